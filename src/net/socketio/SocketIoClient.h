#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "core/TimeSource.h"
#include "net/socketio/SocketIoPacket.h"

class QWebSocket;
namespace json {
class Parser;
}

// A Socket.IO 5 client (Engine.IO 4, websocket transport only) for the default namespace: auth
// payload on CONNECT, ping answered with pong and the ping time-out kept, events with one text
// argument and no acknowledgement, listeners for connect, disconnect, connect error and named
// events, a connect time-out and automatic reconnection with a randomised back-off.
//
// Reconnection follows a lost transport, a failed or timed-out attempt and a refused CONNECT; it
// does not follow the server's DISCONNECT nor close(). Listeners run on the object's thread, in the
// order they were added; one may close or delete the client.
class SocketIoClient : public QObject {
    Q_OBJECT
public:
    struct Options {
        QUrl address;  // the server's root address: http, https, ws or wss
        QString path = QStringLiteral("/socket.io");
        nlohmann::ordered_json auth;  // the CONNECT payload; null sends none
        int connectTimeoutMs = 20'000;
        bool reconnection = true;
        int reconnectionDelayMs = 1000;
        int reconnectionDelayMaxMs = 5000;
        double randomizationFactor = 0.5;
        // Where the wait before a reconnection runs: Qt's timer when none (tests move a clock by hand).
        std::shared_ptr<TimeSource> reconnectClock;
    };

    enum class State {
        Closed,        // not started, or ended by close() or the server's DISCONNECT
        Connecting,    // an attempt is on its way
        Connected,     // the namespace accepted us
        Reconnecting,  // waiting for the next attempt
    };

    using Arguments = std::vector<socketio::Argument>;
    using Handler = std::function<void()>;
    using TextHandler = std::function<void(const QString&)>;
    using EventHandler = std::function<void(const Arguments&)>;
    using RetryHandler = std::function<void(int attempt, int delayMs)>;

    explicit SocketIoClient(Options options, QObject* parent = nullptr);
    ~SocketIoClient() override;

    // Starts connecting; does nothing unless closed.
    void open();
    // Our own disconnect: DISCONNECT when connected, the transport closed, no reconnection. The
    // disconnect listeners hear "io client disconnect" when it was connected.
    void close();
    // An event with one text argument and no acknowledgement; false (and nothing sent) unless connected.
    bool send(const QString& event, const QString& text);

    // Each attempt starting, the first one and every reconnection.
    void onConnecting(Handler handler);
    // The namespace accepted a connection; runs again after every reconnection.
    void onConnect(Handler handler);
    // A connection ended: "transport close", "ping timeout", "io server disconnect" or
    // "io client disconnect".
    void onDisconnect(TextHandler handler);
    // An attempt failed: the server's CONNECT_ERROR message, "timeout", or the transport's error.
    void onConnectError(TextHandler handler);
    // The next attempt is due in `delayMs`; `attempt` counts from 1 since the last connection.
    void onReconnectScheduled(RetryHandler handler);
    // A named event from the server, with its arguments as they came.
    void on(const QString& event, EventHandler handler);
    void clearListeners();

    State state() const { return state_; }
    bool isConnected() const { return state_ == State::Connected; }
    // The Socket.IO session id while connected.
    QString id() const { return sid_; }
    const Options& options() const { return options_; }

private:
    void startAttempt();
    void onFrame(QWebSocket* ws, const QString& text);
    void onSocketPacket(const QByteArray& message);
    void onTransportEnded(QWebSocket* ws, const QString& why);
    void onHeartbeatMissed();
    void onConnectTimedOut();

    void attemptFailed(const QString& message);
    void transportLost(const QString& reason);
    void scheduleReconnect();
    // Lets go of the transport: a connected one is closed properly (pending frames still go out),
    // any other aborted.
    void dropTransport();
    void sendFrame(const QByteArray& frame);

    template <class List, class... A>
    void notify(const List& listeners, A&&... args);

    Options options_;
    State state_ = State::Closed;
    QPointer<QWebSocket> ws_;
    bool engineOpen_ = false;
    QString sid_;
    int attempts_ = 0;
    QTimer connectTimer_;
    QTimer heartbeatTimer_;
    QTimer reconnectTimer_;
    // With a reconnect clock, only the latest scheduled attempt starts.
    std::uint64_t reconnectRun_ = 0;
    std::unique_ptr<json::Parser> parser_;

    std::vector<Handler> connecting_;
    std::vector<Handler> connect_;
    std::vector<TextHandler> disconnect_;
    std::vector<TextHandler> connectError_;
    std::vector<RetryHandler> reconnectScheduled_;
    std::vector<std::pair<QString, EventHandler>> events_;
};
