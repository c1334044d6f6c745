/*
 * Keeps the token in memory and, when the keychain is in use, starts a background job for each
 * change, so memory is up to date at once while the keychain follows later and its result is not
 * reported.
 */
#include "storage/CredentialStore.h"

#include <qt6keychain/keychain.h>

namespace {
const QString keychainService = QStringLiteral("zoliq");
}

CredentialStore::CredentialStore(bool useKeychain, QObject* parent) : QObject(parent), useKeychain_(useKeychain) {}

void CredentialStore::setToken(const QString& token) {
    token_ = token;
    if (useKeychain_) writeKeychain(token);
}

void CredentialStore::clearToken() {
    token_.reset();
    if (useKeychain_) deleteKeychain();
}

void CredentialStore::writeKeychain(const QString& token) {
    // Owned by the store as its parent and deleted by itself once finished, so no pointer is kept.
    auto* job = new QKeychain::WritePasswordJob(keychainService, this);
    job->setAutoDelete(true);
    // Never fall back to a plain file: without a keychain the token stays in memory only.
    job->setInsecureFallback(false);
    job->setKey(tokenKey);
    job->setTextData(token);
    job->start();
}

void CredentialStore::deleteKeychain() {
    auto* job = new QKeychain::DeletePasswordJob(keychainService, this);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(tokenKey);
    job->start();
}
