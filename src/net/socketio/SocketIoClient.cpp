/*
 * Keeps a Socket.IO session over a QWebSocket, moving between Closed, Connecting, Connected and
 * Reconnecting. An attempt opens a socket, whose frames pass through onFrame for the engine layer
 * and on to onSocketPacket for connects, refusals and events. A failed attempt or lost transport
 * drops the socket and schedules another attempt unless reconnection is off. Socket callbacks
 * carry their own socket and are ignored once ws_ no longer points to it. Listeners run inside
 * these steps and may change the client, so the new state is set before they are told.
 */
#include "net/socketio/SocketIoClient.h"

#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QWebSocket>

#include <algorithm>
#include <limits>

#include "model/Json.h"

// The default level is warning, so the debug line about dropped events shows only when this
// category is turned on.
Q_LOGGING_CATEGORY(socketIoLog, "zoliq.socketio", QtWarningMsg)

namespace {
// How long a closing transport may take to say goodbye before it is dropped.
constexpr int closeGraceMs = 3000;
}  // namespace

SocketIoClient::SocketIoClient(Options options, QObject* parent)
    : QObject(parent), options_(std::move(options)), parser_(std::make_unique<json::Parser>()) {
    // Single-shot, so each timer fires once per start and has to be started again by the step that
    // needs it.
    for (QTimer* t : {&connectTimer_, &heartbeatTimer_, &reconnectTimer_}) t->setSingleShot(true);
    connect(&connectTimer_, &QTimer::timeout, this, &SocketIoClient::onConnectTimedOut);
    connect(&heartbeatTimer_, &QTimer::timeout, this, &SocketIoClient::onHeartbeatMissed);
    connect(&reconnectTimer_, &QTimer::timeout, this, &SocketIoClient::startAttempt);
}

SocketIoClient::~SocketIoClient() {
    // Cleared before close, which would otherwise tell the disconnect listeners about a client
    // that is being destroyed.
    clearListeners();
    close();
}

void SocketIoClient::onConnecting(Handler handler) { connecting_.push_back(std::move(handler)); }
void SocketIoClient::onConnect(Handler handler) { connect_.push_back(std::move(handler)); }
void SocketIoClient::onDisconnect(TextHandler handler) { disconnect_.push_back(std::move(handler)); }
void SocketIoClient::onConnectError(TextHandler handler) { connectError_.push_back(std::move(handler)); }
void SocketIoClient::onReconnectScheduled(RetryHandler handler) { reconnectScheduled_.push_back(std::move(handler)); }
// The same event may be registered several times; its handlers then run in the order they were
// added.
void SocketIoClient::on(const QString& event, EventHandler handler) { events_.emplace_back(event, std::move(handler)); }

void SocketIoClient::clearListeners() {
    connecting_.clear();
    connect_.clear();
    disconnect_.clear();
    connectError_.clear();
    reconnectScheduled_.clear();
    events_.clear();
}

// A listener may add listeners, close the client or delete it: the list is copied first and the
// walk stops once the client is gone.
template <class List, class... A>
void SocketIoClient::notify(const List& listeners, A&&... args) {
    const List copy = listeners;
    QPointer<SocketIoClient> self(this);
    for (const auto& listener : copy) {
        if (!self) return;
        // The arguments are passed on without std::forward, since forwarding could let the first
        // listener move a value away from the next.
        if (listener) listener(args...);
    }
}

void SocketIoClient::open() {
    // A client that is connecting, connected or waiting to retry is left as it is, so repeated
    // calls don't start a second attempt.
    if (state_ != State::Closed) return;
    attempts_ = 0;
    startAttempt();
}

// Runs for open and for each retry. It first clears what the last attempt left behind, then tells
// the connecting listeners before a socket exists. If one of them closes and reopens the client,
// the inner call has already set ws_, and the outer one stops there.
void SocketIoClient::startAttempt() {
    dropTransport();
    state_ = State::Connecting;
    engineOpen_ = false;
    sid_.clear();
    QPointer<SocketIoClient> self(this);
    notify(connecting_);
    // A listener may have closed the client meanwhile.
    if (!self || state_ != State::Connecting || ws_) return;

    auto* ws = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    ws_ = ws;
    connect(ws, &QWebSocket::textMessageReceived, this, [this, ws](const QString& text) { onFrame(ws, text); });
    connect(ws, &QWebSocket::disconnected, this, [this, ws] { onTransportEnded(ws, QString()); });
    connect(ws, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this, ws](QAbstractSocket::SocketError) { onTransportEnded(ws, ws->errorString()); });
    // Covers the whole attempt up to the Socket.IO connect packet, not just the opening of the
    // WebSocket.
    connectTimer_.start(options_.connectTimeoutMs);
    ws->open(socketio::endpoint(options_.address, options_.path));
}

void SocketIoClient::sendFrame(const QByteArray& frame) {
    if (ws_) ws_->sendTextMessage(QString::fromUtf8(frame));
}

// Nothing is queued: false means the text was dropped. True means it was handed to the socket, not
// that the server has received it.
bool SocketIoClient::send(const QString& event, const QString& text) {
    if (state_ != State::Connected || !ws_) return false;
    sendFrame(socketio::eventFrame(event, text));
    return true;
}

void SocketIoClient::onFrame(QWebSocket* ws, const QString& text) {
    if (ws != ws_) return;
    const std::optional<socketio::EnginePacket> packet = socketio::decodeEngine(text.toUtf8());
    if (!packet) return;
    switch (packet->type) {
        case socketio::EngineType::Open: {
            // A second open packet is ignored, so the heartbeat isn't reconfigured and the connect
            // frame is sent once per transport.
            if (engineOpen_) return;
            const std::optional<socketio::OpenInfo> info = socketio::decodeOpen(packet->data, *parser_);
            if (!info) return attemptFailed(QStringLiteral("bad handshake"));
            engineOpen_ = true;
            // The server pings every pingInterval and gives up pingTimeout after a ping unanswered;
            // no ping within both together means the transport is gone.
            heartbeatTimer_.setInterval(static_cast<int>(
                std::min<std::int64_t>(info->pingInterval + info->pingTimeout, std::numeric_limits<int>::max())));
            // With an interval of 25000 and a timeout of 20000 the wait is 45000 ms. The sum is
            // capped because QTimer takes an int.
            heartbeatTimer_.start();
            sendFrame(socketio::connectFrame(options_.auth));
            return;
        }
        case socketio::EngineType::Ping:
            if (!engineOpen_) return;
            sendFrame(socketio::pongFrame());
            // Each ping restarts the full wait.
            heartbeatTimer_.start();
            return;
        case socketio::EngineType::Close:
            return state_ == State::Connected ? transportLost(QStringLiteral("transport close"))
                                              : attemptFailed(QStringLiteral("transport close"));
        case socketio::EngineType::Message:
            if (engineOpen_) onSocketPacket(packet->data);
            return;
        case socketio::EngineType::Pong:
        case socketio::EngineType::Upgrade:
        case socketio::EngineType::Noop:
            return;
    }
}

void SocketIoClient::onSocketPacket(const QByteArray& message) {
    const std::optional<socketio::Packet> packet = socketio::decodePacket(message);
    if (!packet || packet->nsp != QLatin1String("/")) return;
    switch (packet->type) {
        case socketio::PacketType::Connect: {
            // Accepted only while connecting, so a repeated connect packet can't notify the
            // listeners twice.
            if (state_ != State::Connecting) return;
            connectTimer_.stop();
            if (const std::optional<json::Object> o = parser_->parseObject(packet->data)) {
                // An unreadable sid leaves sid_ empty, as startAttempt set it, and the connection
                // still counts.
                try {
                    sid_ = o->text("sid").value_or(QString());
                } catch (const json::ReadError&) {
                }
            }
            state_ = State::Connected;
            attempts_ = 0;
            notify(connect_);
            return;
        }
        case socketio::PacketType::ConnectError:
            if (state_ != State::Connecting) return;
            // Refused: the client keeps retrying with its back-off.
            return attemptFailed(socketio::connectErrorMessage(packet->data, *parser_));
        // A disconnect sent by the server ends in Closed with no retry scheduled; only a new open
        // starts again.
        case socketio::PacketType::Disconnect: {
            const bool wasConnected = state_ == State::Connected;
            connectTimer_.stop();
            heartbeatTimer_.stop();
            dropTransport();
            state_ = State::Closed;
            sid_.clear();
            if (wasConnected) notify(disconnect_, QStringLiteral("io server disconnect"));
            return;
        }
        case socketio::PacketType::Event: {
            if (state_ != State::Connected) return;
            std::optional<socketio::Event> event = socketio::decodeEvent(packet->data, *parser_);
            if (!event) {
                qCDebug(socketIoLog) << "unreadable event packet dropped";
                return;
            }
            // Handlers are collected first, so one that adds or clears listeners doesn't disturb
            // this event.
            std::vector<EventHandler> matching;
            for (const auto& [name, handler] : events_) {
                if (name == event->name) matching.push_back(handler);
            }
            notify(matching, event->arguments);
            return;
        }
        case socketio::PacketType::Ack:
        case socketio::PacketType::BinaryEvent:
        case socketio::PacketType::BinaryAck:
            return;
    }
}

// An error and a disconnect may both arrive for one socket. The first drops it from ws_, so the
// second is ignored and only one retry is scheduled.
void SocketIoClient::onTransportEnded(QWebSocket* ws, const QString& why) {
    if (ws != ws_) return;
    if (state_ == State::Connected) return transportLost(QStringLiteral("transport close"));
    if (state_ == State::Connecting) return attemptFailed(why.isEmpty() ? QStringLiteral("transport close") : why);
}

void SocketIoClient::onHeartbeatMissed() {
    if (state_ == State::Connected) return transportLost(QStringLiteral("ping timeout"));
    if (state_ == State::Connecting) return attemptFailed(QStringLiteral("ping timeout"));
}

void SocketIoClient::onConnectTimedOut() {
    if (state_ == State::Connecting) attemptFailed(QStringLiteral("timeout"));
}

void SocketIoClient::attemptFailed(const QString& message) {
    connectTimer_.stop();
    heartbeatTimer_.stop();
    // Not connected: nothing to say goodbye to.
    state_ = State::Reconnecting;
    dropTransport();
    scheduleReconnect();
    notify(connectError_, message);
}

void SocketIoClient::transportLost(const QString& reason) {
    heartbeatTimer_.stop();
    // Set before dropTransport, which would otherwise still see Connected and try a closing
    // handshake on a lost transport.
    state_ = State::Reconnecting;
    sid_.clear();
    dropTransport();
    scheduleReconnect();
    notify(disconnect_, reason);
}

void SocketIoClient::scheduleReconnect() {
    if (!options_.reconnection) {
        state_ = State::Closed;
        return;
    }
    // attempts_ is raised only afterwards: the first delay is computed with 0, while the listeners
    // are told 1.
    const int delay =
        socketio::reconnectDelayMs(attempts_, options_.reconnectionDelayMs, options_.reconnectionDelayMaxMs,
                                   options_.randomizationFactor, QRandomGenerator::global()->generateDouble());
    ++attempts_;
    state_ = State::Reconnecting;
    if (options_.reconnectClock) {
        // The run number marks a pending shot as outdated. If close raises it from 4 to 5, the
        // shot holding 4 does nothing.
        const std::uint64_t run = ++reconnectRun_;
        options_.reconnectClock->singleShot(delay, this, [this, run] {
            if (run == reconnectRun_ && state_ == State::Reconnecting) startAttempt();
        });
    } else {
        reconnectTimer_.start(delay);
    }
    notify(reconnectScheduled_, attempts_, delay);
}

void SocketIoClient::dropTransport() {
    QWebSocket* old = ws_;
    // Cleared first, so anything still arriving from the old socket no longer matches ws_.
    ws_ = nullptr;
    engineOpen_ = false;
    if (!old) return;
    // Cuts the signals to this client, so the abort or close below can't come back as a lost
    // transport.
    old->disconnect(this);
    if (state_ == State::Connected && old->state() == QAbstractSocket::ConnectedState) {
        // Frames written just before (an "unsubscribe", the DISCONNECT) must still reach the
        // server, so the transport outlives this client until its closing handshake ends.
        old->setParent(nullptr);
        connect(old, &QWebSocket::disconnected, old, &QObject::deleteLater);
        QTimer::singleShot(closeGraceMs, old, &QObject::deleteLater);
        old->close();
        return;
    }
    old->abort();
    // Deleted later, not at once, because this can run inside one of the socket's own signals.
    old->deleteLater();
}

// Stops the retry and both other timers, then says goodbye if connected. The state must stay
// Connected until dropTransport has run, as that selects the closing handshake over an abort.
// Disconnect listeners are told only if there was a connection.
void SocketIoClient::close() {
    reconnectTimer_.stop();
    ++reconnectRun_;
    connectTimer_.stop();
    heartbeatTimer_.stop();
    const bool wasConnected = state_ == State::Connected;
    if (wasConnected) sendFrame(socketio::disconnectFrame());
    dropTransport();
    state_ = State::Closed;
    attempts_ = 0;
    sid_.clear();
    if (wasConnected) notify(disconnect_, QStringLiteral("io client disconnect"));
}
