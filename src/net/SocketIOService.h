#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <deque>
#include <functional>
#include <optional>

#include "core/TurnWork.h"
#include "model/Observable.h"
#include "net/socketio/SocketIoClient.h"

class AppCore;
namespace myUserListModelClass {
struct UserData;
}
namespace constantModelClass {
struct ConstantData;
}

// The event channel: a Socket.IO connection to the event server, opened at sign-in with the
// constants' token. On every (re)connection it leaves and rejoins the user's room and joins the
// role's announcement channel; the events sent before it joined are lost, so a connection tells what
// follows the day to catch up (`joined`); the logouts leave the room and close it, the
// sign-in screen closes it without leaving. Each sign-in gets a new socket; a released socket keeps
// no handler, and its "trade" events still waiting are dropped. The events wait for the turn after
// they arrive and are applied in order, never merged, a few milliseconds' worth a turn, so a burst
// never freezes the window.
class SocketIOService : public QObject {
    Q_OBJECT
public:
    // Takes the "trade" event's argument as its JSON text.
    using TradeHandler = std::function<void(const QByteArray& eventJson)>;

    static inline const QString unsubscribeEvent = QStringLiteral("unsubscribe");
    static inline const QString subscribeEvent = QStringLiteral("subscribe");
    static inline const QString tradeEvent = QStringLiteral("trade");

    // The run's holder (`MainState::socketIO`), created at first use with the event server's address.
    static SocketIOService& shared();
    static SocketIOService& of(AppCore& core);
    // Fills the session's start, leave and release steps; they reach the holder only when it exists
    // (start creates it).
    static void installSessionHooks(AppCore& core);

    explicit SocketIOService(AppCore& core, QObject* parent = nullptr);
    ~SocketIOService() override;

    // Opens a new channel with the held constants' token and installs the handlers. Without server
    // constants (or with no usable address) nothing changes and the failure goes to the debug output.
    SocketIOService& init();
    // Leave and close: "unsubscribe" with the user's room, then disconnect and release.
    void leaveAndClose();
    // Close without leaving: disconnect and release.
    void closeWithoutLeaving();

    // The handler of the "trade" event; the latest one given is used by every socket.
    void setTradeHandler(TradeHandler handler) { tradeHandler_ = std::move(handler); }
    // Applies the waiting "trade" events, a time budget a turn.
    TurnWork& tradeTurns() { return tradeTurns_; }

    // The session's channel dropped (or its attempts fail) and is not back yet; false while none is
    // open and while the first attempt is on its way.
    Observable<bool> isDown{false};
    // The session asked for a channel and none could be started (no server constants, no usable address).
    Observable<bool> isOff{false};

    // The socket of the current session; none before init and after a release.
    SocketIoClient* socket() const { return socket_; }
    // Where the sockets made from now on wait before a reconnection: Qt's timer by default; tests
    // move a clock by hand.
    void setReconnectClock(std::shared_ptr<TimeSource> clock) { reconnectClock_ = std::move(clock); }

    // The user's room: the parent user's name for an Admin (role 2), the own name otherwise.
    static std::optional<QString> userRoom(const myUserListModelClass::UserData& profile);
    // The role's announcement channel from the constants.
    static std::optional<QString> announcementChannel(const myUserListModelClass::UserData& profile,
                                                      const constantModelClass::ConstantData& constants);

signals:
    // The session's channel connected and joined its rooms: what was sent before is lost to it.
    // `afterGap`: it had been connected or had failed before in this session.
    void joined(bool afterGap);

private:
    void joinRooms(SocketIoClient& socket);
    void release();
    // Applies the oldest waiting "trade" event; false when none waits.
    bool applyNextTradeEvent();

    AppCore& core_;
    QUrl address_;
    QPointer<SocketIoClient> socket_;
    TradeHandler tradeHandler_;
    std::shared_ptr<TimeSource> reconnectClock_;
    std::deque<QByteArray> tradeEvents_;
    TurnWork tradeTurns_{[this] { return applyNextTradeEvent(); }};
};
