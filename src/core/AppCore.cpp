/*
 * Builds one run's services and publishes the core through a plain pointer that current() and
 * exists() read.
 */
#include "core/AppCore.h"

#include <QtGlobal>

namespace {
AppCore* currentCore = nullptr;
}

AppCore::AppCore(Settings settings, QObject* parent)
    : QObject(parent),
      settings_(std::move(settings)),
      store_(settings_.keyValueFile),
      credentials_(settings_.useKeychain),
      db_(settings_.databaseDirectory),
      registry_(),
      router_(registry_) {
    Q_ASSERT_X(!currentCore, "AppCore", "only one AppCore may exist at a time");
    currentCore = this;
}

AppCore::~AppCore() {
    // Cleared here, while the other services and current() still work, because controllers may use
    // them as they close.
    registry_.clear();
    if (currentCore == this) currentCore = nullptr;
}

AppCore& AppCore::current() {
    Q_ASSERT_X(currentCore, "AppCore::current", "no AppCore exists");
    return *currentCore;
}

bool AppCore::exists() { return currentCore != nullptr; }
