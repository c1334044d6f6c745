#pragma once

#include <QNetworkAccessManager>
#include <QObject>

#include <memory>

#include "core/ControllerRegistry.h"
#include "core/MainState.h"
#include "core/Router.h"
#include "core/Settings.h"
#include "storage/CredentialStore.h"
#include "storage/KeyValueStore.h"

namespace routes {
inline const QString signIn = QStringLiteral("/SignInScreen");
inline const QString dashboard = QStringLiteral("/DashbaordScreen");
}  // namespace routes

// The services of one run, reached by screens and services alike. One exists at a time: the
// program makes one at start-up, each test its own (with its own settings), so no state leaks.
class AppCore : public QObject {
    Q_OBJECT
public:
    explicit AppCore(Settings settings, QObject* parent = nullptr);
    ~AppCore() override;

    static AppCore& current();
    static bool exists();

    const Settings& settings() const { return settings_; }
    MainState& state() { return state_; }
    ControllerRegistry& registry() { return registry_; }
    Router& router() { return router_; }
    KeyValueStore& store() { return store_; }
    CredentialStore& credentials() { return credentials_; }
    QNetworkAccessManager& network() { return network_; }

private:
    Settings settings_;
    KeyValueStore store_;
    CredentialStore credentials_;
    QNetworkAccessManager network_;
    MainState state_;
    // Declared after the state: controllers are removed (onClose) while the state still exists.
    ControllerRegistry registry_;
    Router router_;
};
