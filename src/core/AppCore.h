#pragma once

#include <QNetworkAccessManager>
#include <QObject>

#include <functional>
#include <memory>

#include "core/ControllerRegistry.h"
#include "core/MainState.h"
#include "core/Router.h"
#include "core/Settings.h"
#include "core/WritesInFlight.h"
#include "storage/CredentialStore.h"
#include "storage/DbService.h"
#include "storage/KeyValueStore.h"

namespace routes {
inline const QString signIn = QStringLiteral("/SignInScreen");
inline const QString dashboard = QStringLiteral("/DashbaordScreen");
}  // namespace routes

// What the session's end needs of the live channels and the window layer; each is filled by the
// part that owns the thing to close, and does nothing until then.
struct SessionHooks {
    std::function<void()> closeQuoteStream;   // close code 1000 when open; no reconnect after
    std::function<void()> leaveEventChannel;  // "unsubscribe" the user's room, disconnect, release
    std::function<void()> resetWindowState;   // open-window name, window flags and counters, shared lists
    std::function<void()> startEventChannel;  // sign-in: a new event socket for the session
    std::function<void()> releaseEventChannel;  // the sign-in screen: disconnect and drop, no "unsubscribe"
};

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
    DbService& db() { return db_; }
    QNetworkAccessManager& network() { return network_; }
    SessionHooks& sessionHooks() { return sessionHooks_; }
    WritesInFlight& writesInFlight() { return writesInFlight_; }

private:
    Settings settings_;
    KeyValueStore store_;
    CredentialStore credentials_;
    DbService db_;
    // Declared before the network and the screens, so it outlives whatever ends as they close.
    WritesInFlight writesInFlight_;
    QNetworkAccessManager network_;
    MainState state_;
    SessionHooks sessionHooks_;
    // Declared after the state: controllers are removed (onClose) while the state still exists.
    ControllerRegistry registry_;
    Router router_;
};
