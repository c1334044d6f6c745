#include "net/SocketService.h"

#include <QLoggingCategory>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QWebSocket>

#if defined(Q_OS_UNIX)
#include <sys/ioctl.h>
#endif

#include <exception>

#include "core/AppCore.h"
#include "core/Toasts.h"
#include "model/SymbolIds.h"
#include "net/socketio/SocketIoPacket.h"

Q_LOGGING_CATEGORY(quoteLog, "zoliq.quotes", QtWarningMsg)

namespace {
constexpr int reconnectDelayMs = 2000;
// Spreads the attempts of many terminals after one back-end restart.
constexpr double retryJitter = 0.2;
// However long a backlog takes to read, what has been read of it is handed out at least this often.
constexpr int longestHoldMs = 250;

// Bytes the system has received on a socket that nobody has read yet; 0 when it cannot tell.
qint64 unreadBytes(const QAbstractSocket& socket) {
    qint64 waiting = socket.bytesAvailable();
#if defined(Q_OS_UNIX)
    int pending = 0;
    const qintptr descriptor = socket.socketDescriptor();
    if (descriptor >= 0 && ::ioctl(static_cast<int>(descriptor), FIONREAD, &pending) == 0) waiting += pending;
#endif
    return waiting;
}
}  // namespace

SocketService& SocketService::shared() {
    MainState& state = AppCore::current().state();
    if (!state.socket) state.socket = std::make_shared<SocketService>(AppCore::current());
    return *state.socket;
}

SocketService::SocketService(AppCore& core, QObject* parent)
    : QObject(parent), core_(core), bouncer_(reconnectDelayMs) {
    core.sessionHooks().closeQuoteStream = [this] {
        stopReconnecting();
        closeStream();
        // The session's screens go with it: nothing waits for them any more.
        turns_.cancel();
        backlog_.clear();
        bytesSinceTurn_ = 0;
        holding_.invalidate();
        // The next session's screens load their prices afresh.
        ++watchRun_;
        lost_ = false;
        liveFrom_ = 0;
        quoted_.clear();
    };
    turns_.setBudgetUs(turnSliceUs);
    turns_.setTurnGate([this] { return handOutThisTurn(); });
    retryTimer_.setSingleShot(true);
    connect(&retryTimer_, &QTimer::timeout, this, [this] {
        if (wantsLivePrices()) reconnect();
    });
}

SocketService::~SocketService() {
    if (core_.sessionHooks().closeQuoteStream) core_.sessionHooks().closeQuoteStream = nullptr;
    dropChannel();
}

bool SocketService::isOpen() const { return channel_ && channel_->state() == QAbstractSocket::ConnectedState; }

void SocketService::dropChannel() {
    if (!channel_) return;
    QWebSocket* old = channel_;
    channel_ = nullptr;
    old->disconnect(this);
    old->abort();
    old->deleteLater();
}

void SocketService::connectSocket(std::function<void(bool)> done) {
    open([done = std::move(done)](bool established) {
        if (!established) utilities::showWarningToast(connectFailedText);
        if (done) done(established);
    });
}

void SocketService::open(std::function<void(bool)> done) {
    if (channel_ && channel_->property("established").toBool()) noteLoss();
    dropChannel();
    // Nothing is open while the new channel connects.
    core_.state().isMarketSocketConnected.set(false);
    auto* channel = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    channel->setReadBufferSize(readChunkBytes);
    channel_ = channel;

    QNetworkRequest request(core_.settings().quoteUrl);
    const std::optional<QString> token = core_.credentials().token();
    request.setRawHeader("Authorization", "Bearer " + (token ? token->toUtf8() : QByteArray("null")));

    auto pending = std::make_shared<std::function<void(bool)>>(std::move(done));
    auto finish = [pending](bool ok) {
        if (*pending) {
            auto f = std::move(*pending);
            *pending = nullptr;
            f(ok);
        }
    };
    connect(channel, &QWebSocket::connected, this, [this, channel, finish] {
        onConnected(channel);
        finish(true);
    });
    connect(channel, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            [this, channel, finish](QAbstractSocket::SocketError) {
                if (channel != channel_) return;
                if (channel->property("established").toBool()) {
                    core_.state().isMarketSocketConnected.set(false);
                    return;
                }
                // Opening failed: report it once (a refused handshake reports more than one error).
                if (channel->property("failed").toBool()) return;
                channel->setProperty("failed", true);
                qCDebug(quoteLog).noquote() << "quote stream connect failed:" << channel->errorString();
                finish(false);
            });
    channel->open(request);
}

void SocketService::onConnected(QWebSocket* channel) {
    channel->setProperty("established", true);
    core_.state().isMarketSocketConnected.set(true);
    connect(channel, &QWebSocket::textMessageReceived, this, &SocketService::receive);
    connect(channel, &QWebSocket::pong, this, [this] {
        pingUnanswered_ = false;
        readSinceCheck_ = true;
    });
    // Only an established stream reconnects when it ends: a failed open also reports a disconnect.
    connect(channel, &QWebSocket::disconnected, this, [this, channel] { onClosed(channel); });
    watchStream();
    if (lost_) {
        lost_ = false;
        // Quotes and snapshots from now on are live.
        ++mark_;
        emit livenessChanged();
        emit streamBack();
    }
}

void SocketService::noteLoss() {
    if (lost_) return;
    lost_ = true;
    // Nothing marked before the stream is back counts as live: not even a snapshot asked meanwhile.
    ++mark_;
    liveFrom_ = mark_ + 1;
    emit livenessChanged();
}

void SocketService::setClock(std::shared_ptr<TimeSource> clock) {
    clock_ = clock ? std::move(clock) : TimeSource::system();
    if (isOpen()) watchStream();
}

void SocketService::watchStream() {
    const std::uint64_t run = ++watchRun_;
    pingUnanswered_ = false;
    readSinceCheck_ = false;
    lastReadAt_ = clock_->now();
    clock_->singleShot(pingIntervalMs, this, [this, run] { watchTick(run); });
}

void SocketService::watchTick(std::uint64_t run) {
    if (run != watchRun_ || !isOpen()) return;
    const DateTime now = clock_->now();
    // What was read since the last check is counted as read now: the silence is measured from a check,
    // so it is found within a check's interval of its true length, never shorter than it is.
    if (std::exchange(readSinceCheck_, false) || readsWaiting()) lastReadAt_ = now;
    const std::int64_t silentMs = (now.epochMicros() - lastReadAt_.epochMicros()) / 1000;
    if (pingUnanswered_ && silentMs >= silentDeadMs) {
        declareDead();
        return;
    }
    channel_->ping();
    pingUnanswered_ = true;
    clock_->singleShot(pingIntervalMs, this, [this, run] { watchTick(run); });
}

bool SocketService::readsWaiting() const {
    if (!backlog_.isEmpty()) return true;
    // A window held busy reads nothing meanwhile: quotes that came in that time wait in the connection
    // (QWebSocket keeps it as a child socket), ahead of the pong.
    const auto* socket = channel_ ? channel_->findChild<QAbstractSocket*>() : nullptr;
    return socket && unreadBytes(*socket) > 0;
}

void SocketService::declareDead() {
    qCWarning(quoteLog) << "quote stream silent for" << silentDeadMs / 1000 << "s with a ping unanswered: reconnecting";
    ++watchRun_;
    // A path that carries nothing carries no close handshake either.
    dropChannel();
    core_.state().isMarketSocketConnected.set(false);
    if (core_.state().isLoggedOut) return;
    noteLoss();
    bouncer_.run([this] { reconnect(); });
}

void SocketService::onClosed(QWebSocket* channel) {
    if (channel != channel_) return;
    // Whoever ended it, the prices on screen are no longer live.
    core_.state().isMarketSocketConnected.set(false);
    if (core_.state().isLoggedOut) return;
    noteLoss();
    closeStream();
    bouncer_.run([this] { reconnect(); });
}

void SocketService::closeStream() {
    if (channel_ && channel_->state() != QAbstractSocket::UnconnectedState)
        channel_->close(QWebSocketProtocol::CloseCodeNormal);
}

void SocketService::reconnect() {
    retryTimer_.stop();
    open([this](bool established) {
        if (established) {
            failedAttempts_ = 0;
            outageWarned_ = false;
            subscribeAll();
            return;
        }
        // One warning per outage: the attempts after it fail the same way and say nothing new.
        if (!outageWarned_) utilities::showWarningToast(connectFailedText);
        outageWarned_ = retryLater();
    });
}

bool SocketService::wantsLivePrices() const {
    const MainState& state = core_.state();
    return state.isSignedIn() && state.isSocketConnect.value_or(false);
}

bool SocketService::retryLater() {
    if (!wantsLivePrices()) return false;
    const Settings& settings = core_.settings();
    const int delay =
        socketio::reconnectDelayMs(failedAttempts_, settings.quoteRetryInitialMs, settings.quoteRetryMaxMs, retryJitter,
                                   QRandomGenerator::global()->generateDouble());
    ++failedAttempts_;
    qCDebug(quoteLog) << "quote stream attempt" << failedAttempts_ << "failed; next in" << delay << "ms";
    retryTimer_.start(delay);
    return true;
}

void SocketService::recover() {
    // The network is back: the next attempt comes 2 s from now, and the waits start short again.
    retryTimer_.stop();
    failedAttempts_ = 0;
    closeStream();
    bouncer_.run([this] { reconnect(); });
}

void SocketService::restartReconnecting() {
    stopReconnecting();
    reconnect();
}

void SocketService::stopReconnecting() {
    bouncer_.cancel();
    retryTimer_.stop();
    failedAttempts_ = 0;
    outageWarned_ = false;
    // An attempt still connecting must not open a stream for a session that has ended.
    if (channel_ && !channel_->property("established").toBool()) dropChannel();
}

void SocketService::connectScript(const QString& text) {
    if (!isOpen()) return;
    channel_->sendTextMessage(text);
}

QString SocketService::symbolsMessage(const QStringList& names) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const QString& name : names) list.push_back(name.toStdString());
    nlohmann::ordered_json message = {{"symbols", std::move(list)}};
    return QString::fromStdString(message.dump());
}

void SocketService::subscribeAll() {
    const SymbolNameList& names = core_.state().arrSymbolNames;
    if (names.isEmpty()) return;
    connectScript(symbolsMessage(names.names()));
}

void SocketService::addSymbolInSocket(const QString& name) {
    SymbolNameList& names = core_.state().arrSymbolNames;
    if (names.contains(name)) return;
    names.prepend(name);
    connectScript(symbolsMessage({name}));
}

void SocketService::receive(const QString& text) {
    readSinceCheck_ = true;
    const QByteArray utf8 = text.toUtf8();
    bytesSinceTurn_ += utf8.size();
    backlog_.take(utf8);
    if (!backlog_.isEmpty()) turns_.schedule();
}

bool SocketService::handOutThisTurn() {
    // A socket event that handed over nearly a whole read buffer most likely left more behind: a
    // backlog comes a read buffer a turn. It is read through before anything is handed out, merging
    // as it comes, so it costs each symbol one update rather than one a buffer, and nothing is
    // painted meanwhile.
    const bool moreBehind = bytesSinceTurn_ >= readChunkBytes * 3 / 4;
    bytesSinceTurn_ = 0;
    if (!moreBehind) {
        holding_.invalidate();
        return true;
    }
    if (!holding_.isValid()) {
        holding_.start();
        return false;
    }
    if (holding_.elapsed() < longestHoldMs) return false;
    holding_.start();
    return true;
}

void SocketService::dispatch(const QString& text) { dispatch(text.toUtf8()); }

void SocketService::dispatch(const QByteArray& utf8) {
    if (backlog_.isEmpty()) {
        if (std::optional<Message> message = backlog_.read(utf8)) deliver(*message);
        return;
    }
    backlog_.take(utf8);
    while (deliverNext()) {
    }
}

bool SocketService::deliverNext() {
    std::optional<Message> message = backlog_.next();
    if (!message) return false;
    deliver(*message);
    return true;
}

void SocketService::refreshReach() {
    ControllerRegistry& registry = core_.registry();
    if (reachKnown_ && reachGeneration_ == registry.generation()) return;
    for (std::size_t i = 0; i < quoteReceiverCount; ++i)
        reach_[i] = {receivers_[i].listen && registry.isRegisteredType(receivers_[i].type), false, nullptr};
    reachGeneration_ = registry.generation();
    reachKnown_ = true;
}

BaseController* SocketService::controllerOf(std::size_t slot) {
    // Checked before every call: a receiver may remove its own controller or another's (the registry
    // deletes it later), and a removed controller is never called.
    refreshReach();
    Reach& reach = reach_[slot];
    if (reach.found) return reach.controller;
    ControllerRegistry& registry = core_.registry();
    BaseController* controller = registry.findType(receivers_[slot].type);
    // Creating a lazy controller (its factory may register others) is a change: kept only when nothing changed.
    if (registry.generation() == reachGeneration_) {
        reach.found = true;
        reach.controller = controller;
    }
    return controller;
}

bool SocketService::isPriceLive(const QString& symbol, std::optional<Mark> snapshot) const {
    if (liveFrom_ == 0) return true;
    if (snapshot && isLiveMark(*snapshot)) return true;
    const int id = symbolIds::find(symbol);
    if (id < 0 || static_cast<std::size_t>(id) >= quoted_.size()) return false;
    const std::optional<Quoted>& quoted = quoted_[static_cast<std::size_t>(id)];
    return quoted && isLiveMark(quoted->mark);
}

std::optional<DateTime> SocketService::quotedAt(const QString& symbol) const {
    const int id = symbolIds::find(symbol);
    if (id < 0 || static_cast<std::size_t>(id) >= quoted_.size() || !quoted_[static_cast<std::size_t>(id)])
        return std::nullopt;
    return quoted_[static_cast<std::size_t>(id)]->at;
}

void SocketService::noteQuote(const Message& message) {
    if (!message.isLive() || !message.data) return;
    const auto id = static_cast<std::size_t>(QuoteBacklog::symbolNumberOf(message));
    if (id >= quoted_.size()) quoted_.resize(id + 1);
    quoted_[id] = Quoted{mark_, clock_->now()};
}

void SocketService::deliver(const Message& message) {
    noteQuote(message);
    // Who is registered is decided once per message.
    refreshReach();
    std::array<bool, quoteReceiverCount> registered{};
    for (std::size_t i = 0; i < quoteReceiverCount; ++i) registered[i] = reach_[i].registered;

    // Each receiver gets its own copy and may keep it; a receiver's failure stays its own.
    const auto callbacks = core_.state().arrSocketInterface;
    for (const auto& entry : callbacks) {
        try {
            entry.callback(message);
        } catch (const std::exception& e) {
            qCWarning(quoteLog) << "quote callback failed:" << e.what();
        }
    }
    for (std::size_t i = 0; i < quoteReceiverCount; ++i) {
        if (!registered[i]) continue;
        BaseController* controller = controllerOf(i);
        // Detached while this message was on its way.
        if (!controller || !receivers_[i].listen) continue;
        try {
            receivers_[i].listen(controller, message);
        } catch (const std::exception& e) {
            qCWarning(quoteLog) << "quote receiver failed:" << e.what();
        }
    }
    emit quoteDispatched();
}
