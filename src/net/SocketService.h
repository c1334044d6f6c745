#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWebSocket>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <typeindex>
#include <vector>

#include "core/ControllerRegistry.h"
#include "core/Debouncer.h"
#include "core/TimeSource.h"
#include "core/TurnWork.h"
#include "model/DateTime.h"
#include "model/getScriptFromSocket.h"
#include "net/QuoteBacklog.h"

class AppCore;

// The screens that take quotes, in the order each message reaches them.
enum class QuoteReceiver {
    ClientAccountReport,
    SymbolWisePositionReport,
    MarketWatch,
    TradeList,
    Position,
    ProfitAndLoss,
    UserWiseProfitAndLoss,
    PositionPopUp,
    OrderListPopUp,
    SymbolWisePL,
};
inline constexpr std::size_t quoteReceiverCount = 10;

// The quote stream: one WebSocket to the quote server, the subscription messages, the dispatch of
// each quote to the pop-up callbacks and then to the registered screens, and the reconnect 2 s
// after the stream ends while a session is signed in. A reconnect that fails is tried again with a
// growing wait while the session is signed in with its quote-stream switch set, so a short back-end
// restart does not leave frozen prices on screen; one warning per outage. Quotes wait for the turn
// after they arrive and are handed out a few milliseconds' worth a turn, those of one symbol that
// waited together merged into one (QuoteBacklog), so a stall never turns into a frozen window that
// then shows old prices.
// While a stream is open it is pinged; one that brings nothing back, not even a pong, is taken for
// dead and reconnected as a dropped one is. Once a stream was lost, a price on screen is live again
// only when its symbol was quoted on the stream since, or the screen loaded its snapshot since.
class SocketService : public QObject {
    Q_OBJECT
public:
    using Message = getScriptFromSocket::GetScriptFromSocket;

    // What one socket event reads and hands over at most: after a stall the socket holds megabytes of
    // quotes, and reading them all in one event would freeze the window for as long.
    static constexpr qint64 readChunkBytes = 512 * 1024;
    // How long one turn hands out quotes at most (past it by one quote's receivers): short enough that
    // a paint, a key and a trade event each find the thread within a frame of 16 ms under a stream that
    // keeps it busy; the turns cost a posted event each, nothing a longer slice would save.
    static constexpr int turnSliceUs = 4000;
    // A ping goes this often while a stream is open; a stream with a ping unanswered that has brought
    // nothing for silentDeadMs is dead. The check comes with each ping, so a stream that went quiet is
    // found within silentDeadMs + pingIntervalMs.
    static constexpr int pingIntervalMs = 10'000;
    static constexpr int silentDeadMs = 30'000;
    // A failed connect's warning; the socket's own words go to the log only.
    static inline const QString connectFailedText = QStringLiteral("Live prices could not connect.");

    // The run's stream holder, created at first use.
    static SocketService& shared();

    explicit SocketService(AppCore& core, QObject* parent = nullptr);
    ~SocketService() override;

    // Opens a new channel; `done` learns whether it was established. A failure shows a warning
    // toast and is not retried.
    void connectSocket(std::function<void(bool established)> done = {});

    // Sends one text message when a channel is open; otherwise nothing.
    void connectScript(const QString& text);

    // {"symbols": the whole list} when the list is not empty.
    void subscribeAll();
    // Puts a name the list lacks at its front and sends {"symbols": [name]}; a known name sends nothing.
    void addSymbolInSocket(const QString& name);
    static QString symbolsMessage(const QStringList& names);

    // Closes the channel's sending side (code 1000) when one is held.
    void closeStream();
    // Connect, then the whole list. A failure warns once per outage and, while the session is signed
    // in with its quote-stream switch set, is tried again after a wait that doubles up to the settings'
    // maximum.
    void reconnect();
    // What the internet check does when the network is back: close and reconnect once, 2 s later.
    void recover();
    // File > Reconnect while disconnected: a fresh outage (its own warning), tried at once.
    void restartReconnecting();
    // The session ended: nothing pending, no attempt after this.
    void stopReconnecting();
    bool isRetryPending() const { return retryTimer_.isActive(); }
    // Failed attempts of the current outage.
    int failedAttempts() const { return failedAttempts_; }

    Debouncer& bouncer() { return bouncer_; }
    // The clock of the pings and the silence (a test's own); the open stream is watched anew on it.
    void setClock(std::shared_ptr<TimeSource> clock);
    bool isPingUnanswered() const { return pingUnanswered_; }

    // Which prices are live. A mark numbers the stream's states: a screen notes liveMark() when it asks
    // for a snapshot of its rows' prices, and that snapshot is live while isLiveMark() holds for it.
    using Mark = std::uint64_t;
    Mark liveMark() const { return mark_; }
    bool isLiveMark(Mark mark) const { return mark >= liveFrom_; }
    // Whether the price of `symbol` a screen shows is live: no stream was lost yet, a quote of it came
    // since the stream was back, or `snapshot` (the mark of the snapshot the screen loaded last; none
    // for a screen whose rows take their prices from the stream alone) is live.
    bool isPriceLive(const QString& symbol, std::optional<Mark> snapshot = std::nullopt) const;
    // Whether every price is live because no stream was lost yet.
    bool neverLost() const { return liveFrom_ == 0; }
    // When the last quote of `symbol` came; none before its first.
    std::optional<DateTime> quotedAt(const QString& symbol) const;
    bool isOpen() const;
    QWebSocket* channel() const { return channel_; }

    // Attaches a screen's listen operation to its place in the dispatch order.
    template <class C>
    void attachReceiver(QuoteReceiver slot, void (C::*listen)(Message)) {
        // The screen's by-value parameter is its own copy, the only one made.
        receivers_[static_cast<std::size_t>(slot)] = {
            typeid(C), [listen](BaseController* c, const Message& m) { (static_cast<C*>(c)->*listen)(m); }};
        reachKnown_ = false;
    }
    // The same for a screen that reads the message and keeps nothing of it: no copy is made for it.
    template <class C>
    void attachReceiver(QuoteReceiver slot, void (C::*listen)(const Message&)) {
        receivers_[static_cast<std::size_t>(slot)] = {
            typeid(C), [listen](BaseController* c, const Message& m) { (static_cast<C*>(c)->*listen)(m); }};
        reachKnown_ = false;
    }
    void detachReceiver(QuoteReceiver slot) {
        receivers_[static_cast<std::size_t>(slot)] = {};
        reachKnown_ = false;
    }

    // A message as the stream delivers it: it waits, merged with what waits for its symbol, and is
    // handed to the receivers from the next turn on.
    void receive(const QString& text);
    // Takes one message and hands it, after whatever still waits, to every receiver now; each
    // receiver gets its own copy.
    void dispatch(const QString& text);
    void dispatch(const QByteArray& utf8);

    // What became of the messages received.
    const QuoteBacklog::Counts& backlogCounts() const { return backlog_.counts(); }
    // Hands out the waiting messages, a time budget a turn.
    TurnWork& turnWork() { return turns_; }

signals:
    void quoteDispatched();
    // Prices stopped being live (the stream was lost) or became live again (it is back).
    void livenessChanged();
    // The stream is open again after it was lost: screens load their prices once.
    void streamBack();

private:
    struct Receiver {
        std::type_index type = typeid(void);
        std::function<void(BaseController*, const Message&)> listen;
    };
    // What the registry answered for a slot, kept while its generation holds, so a quote looks up no
    // type. The controller is asked for at its first call (a lazy one is created then, not before).
    struct Reach {
        bool registered = false;
        bool found = false;
        BaseController* controller = nullptr;
    };

    // Hands one message to the pop-up callbacks and the registered receivers.
    void deliver(const Message& message);
    // Hands out the next waiting message; false when none waits.
    bool deliverNext();
    // Whether this turn hands out waiting messages, or waits for more of a backlog to be read.
    bool handOutThisTurn();

    // Asks the registry again when it changed since the answers were kept.
    void refreshReach();
    // The slot's controller now; nullptr when it has none (removed during this message, say).
    BaseController* controllerOf(std::size_t slot);

    // Opens a new channel; `done` learns whether it was established (why not goes to the debug log).
    void open(std::function<void(bool established)> done);
    void onConnected(QWebSocket* channel);
    void onClosed(QWebSocket* channel);
    void dropChannel();
    // Schedules the next attempt when the session still wants live prices; false when it does not.
    bool retryLater();
    bool wantsLivePrices() const;

    // Pings and silence: watched from the stream's opening on, a check with each ping.
    void watchStream();
    void watchTick(std::uint64_t run);
    // Bytes that have come and wait to be read or handed out: the stream is speaking.
    bool readsWaiting() const;
    void declareDead();
    // An established stream ended, however: its prices are no longer live.
    void noteLoss();
    void noteQuote(const Message& message);

    AppCore& core_;
    Debouncer bouncer_;
    QTimer retryTimer_;
    int failedAttempts_ = 0;
    bool outageWarned_ = false;
    QPointer<QWebSocket> channel_;
    QuoteBacklog backlog_;
    TurnWork turns_{[this] { return deliverNext(); }};
    // Message bytes the socket handed over since the last turn began.
    qint64 bytesSinceTurn_ = 0;
    // Since when a backlog being read holds the hand-out back.
    QElapsedTimer holding_;
    std::array<Receiver, quoteReceiverCount> receivers_;
    std::array<Reach, quoteReceiverCount> reach_;
    std::uint64_t reachGeneration_ = 0;
    bool reachKnown_ = false;

    std::shared_ptr<TimeSource> clock_ = TimeSource::system();
    // Each watch of a stream has its number: the checks of an earlier one stop.
    std::uint64_t watchRun_ = 0;
    bool pingUnanswered_ = false;
    // Something was read since the last check, and the check that last found something read.
    bool readSinceCheck_ = false;
    DateTime lastReadAt_;
    Mark mark_ = 0;
    Mark liveFrom_ = 0;
    bool lost_ = false;
    // By symbol number: the mark and time of its last quote.
    struct Quoted {
        Mark mark = 0;
        DateTime at;
    };
    std::vector<std::optional<Quoted>> quoted_;
};
