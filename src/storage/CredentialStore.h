#pragma once

#include <QObject>
#include <QString>

#include <optional>

// The session token "userToken". The copy in memory is what every request reads; the platform's
// keychain is written through where one answers. The token never goes to a plain file or a log.
class CredentialStore : public QObject {
    Q_OBJECT
public:
    static inline const QString tokenKey = QStringLiteral("userToken");

    explicit CredentialStore(bool useKeychain, QObject* parent = nullptr);

    std::optional<QString> token() const { return token_; }
    void setToken(const QString& token);
    // Forgets the token here and in the keychain.
    void clearToken();

private:
    void writeKeychain(const QString& token);
    void deleteKeychain();

    bool useKeychain_;
    std::optional<QString> token_;
};
