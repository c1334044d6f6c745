#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/AppCore.h"
#include "net/SocketService.h"
#include "support/FakeTimeSource.h"
#include "support/RecordingToasts.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "support/UnreachablePorts.h"
#include "support/Wait.h"

namespace quote_stream_test {

namespace {

class WatchLike : public BaseController {
public:
    void listenScriptFromSocket(SocketService::Message m) {
        if (m.data) symbols.push_back(m.data->symbol);
    }
    QStringList symbols;
};

// Keeps, per symbol, the number (the volume) of every live quote it is handed, as a screen's rows would
// take them, with the number of the quote it brings as the previous one (-1 for none) and whether it
// says the last price moved.
struct Handed {
    int number = 0;
    int previous = -1;
    bool moved = false;
    friend bool operator==(const Handed&, const Handed&) = default;
};

template <int N>
class NumberedRows : public BaseController {
public:
    void listen(const SocketService::Message& m) {
        if (!m.isLive() || !m.data) return;
        const int number = static_cast<int>(m.data->volume->toInt());
        seen[m.data->symbol].push_back(number);
        handed[m.data->symbol].push_back(
            {number, m.previousData ? static_cast<int>(m.previousData->volume->toInt()) : -1, m.ltpChangedMeanwhile});
    }
    std::map<QString, std::vector<int>> seen;
    std::map<QString, std::vector<Handed>> handed;
};

class QuoteStreamTest : public StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        core = std::make_unique<AppCore>(testSettings(dir, &server()));
        core->credentials().setToken("quote-token");
        server().acceptToken("quote-token");
        stream = &SocketService::shared();
        stream->attachReceiver(QuoteReceiver::MarketWatch, &WatchLike::listenScriptFromSocket);
        watch = core->registry().put(std::make_unique<WatchLike>());
    }
    void TearDown() override { core.reset(); }

    // Connects and waits for the answer.
    bool connectNow() {
        std::optional<bool> result;
        stream->connectSocket([&](bool ok) { result = ok; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result.value_or(false);
    }

    // Everything this end sent on the open channel has been read and logged by the stand-in.
    bool standInHasRead() { return stream->channel() && peerHasRead(*stream->channel()); }

    // The channel in hand has been closed, and the stream has heard so.
    bool channelClosed() {
        return waitUntil(
            [&] { return !stream->channel() || stream->channel()->state() == QAbstractSocket::UnconnectedState; });
    }

    // The reconnect's wait runs on this clock; set by the tests that move it.
    void holdReconnects() { stream->bouncer().setTimeSource(clock); }

    int openConnections() {
        int open = 0;
        for (const auto& c : server().quoteConnections()) open += c.value("open", false) ? 1 : 0;
        return open;
    }

    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    RecordingToasts toasts;
    std::shared_ptr<FakeTimeSource> clock = std::make_shared<FakeTimeSource>();
    SocketService* stream = nullptr;
    WatchLike* watch = nullptr;
};

TEST_F(QuoteStreamTest, TheHandshakeCarriesTheBearerTokenAndQuotesReachTheWatch) {
    ASSERT_TRUE(connectNow());
    EXPECT_TRUE(core->state().isMarketSocketConnected());
    const auto connections = server().quoteConnections();
    ASSERT_EQ(connections.size(), 1u);
    std::string authorization;
    for (const auto& h : connections[0]["headers"]) {
        if (h[0] == "Authorization") authorization = h[1];
    }
    EXPECT_EQ(authorization, "Bearer quote-token");

    server().pushQuoteText("this is not json");
    server().pushQuoteText(R"({"status":true,"data":{"symbol":"GOLD","bid":1.5}})");
    ASSERT_TRUE(waitUntil([&] { return !watch->symbols.isEmpty(); }));
    EXPECT_EQ(watch->symbols, QStringList({"GOLD"})) << "a bad message is dropped, the stream stays";
    EXPECT_TRUE(stream->isOpen());
}

TEST_F(QuoteStreamTest, AfterABusySpellEveryRowShowsTheLastQuotePushedAndNoneWentBack) {
    ASSERT_TRUE(connectNow());
    stream->attachReceiver(QuoteReceiver::Position, &NumberedRows<6>::listen);
    stream->attachReceiver(QuoteReceiver::SymbolWisePL, &NumberedRows<12>::listen);
    NumberedRows<6>* positions = core->registry().put(std::make_unique<NumberedRows<6>>());
    NumberedRows<12>* report = core->registry().put(std::make_unique<NumberedRows<12>>());

    // A backlog of several socket reads: messages of about a kilobyte, as the stream sends them.
    QStringList symbols;
    for (int i = 0; i < 24; ++i) symbols << QStringLiteral("SYM%1").arg(i);
    const int count = 2400;
    ASSERT_GT(count * 1000, 4 * SocketService::readChunkBytes);
    const QString name(900, QLatin1Char('n'));
    const auto symbolOf = [&](int number) { return symbols[number % symbols.size()]; };
    // The price moves now and then, so some merged runs hold a move and some none.
    const auto ltpOf = [](int number) { return 100 + (number / 97) % 2; };
    const auto quote = [&](const QString& symbol, int number, const char* status) {
        return QStringLiteral(R"({"status":%1,"message":"","data":{"symbol":"%2","ltp":%3,"volume":%4,"name":"%5"}})")
            .arg(QLatin1String(status), symbol)
            .arg(ltpOf(number))
            .arg(number)
            .arg(name)
            .toUtf8();
    };
    std::vector<QByteArray> texts;
    for (int number = 1; number <= count; ++number) texts.push_back(quote(symbolOf(number), number, "true"));
    // Messages no receiver acts on come last.
    texts.push_back(quote(symbols[0], count + 1, "false"));
    texts.push_back("not json");
    texts.push_back(R"({"status":true,"message":"no data"})");

    // Pushed from another thread while this one is held busy, as a long paint or a stalled machine
    // holds it.
    std::unique_ptr<QThread> pusher(QThread::create([&] { server().pushQuoteTexts(texts); }));
    pusher->start();
    QElapsedTimer busy;
    busy.start();
    while (!pusher->isFinished() && busy.elapsed() < 60000) {
    }
    ASSERT_TRUE(pusher->wait(60000));

    std::map<QString, std::vector<int>> pushed;
    for (int number = 1; number <= count; ++number) pushed[symbolOf(number)].push_back(number);
    const auto showsLast = [&](const std::map<QString, std::vector<int>>& seen) {
        for (const auto& [symbol, numbers] : pushed) {
            const auto rows = seen.find(symbol);
            if (rows == seen.end() || rows->second.empty() || rows->second.back() != numbers.back()) return false;
        }
        return true;
    };
    const auto allTaken = [&] { return stream->backlogCounts().taken == texts.size(); };
    ASSERT_TRUE(waitUntil([&] { return allTaken() && showsLast(positions->seen) && showsLast(report->seen); }, 20000));
    for (const auto* seen : {&positions->seen, &report->seen}) {
        for (const auto& [symbol, numbers] : *seen) {
            SCOPED_TRACE(symbol.toStdString());
            EXPECT_TRUE(std::adjacent_find(numbers.begin(), numbers.end(), std::greater_equal<int>()) == numbers.end())
                << "a quote older than one already applied";
        }
    }
    EXPECT_EQ(positions->handed, report->handed) << "every receiver is handed the same quotes";

    // Each quote handed out stands for those of its symbol pushed since the one before it: it brings
    // the second newest of them as its previous quote, and says whether the price moved among them.
    for (const auto& [symbol, handed] : positions->handed) {
        SCOPED_TRACE(symbol.toStdString());
        const std::vector<int>& all = pushed[symbol];
        auto from = all.begin();
        for (const auto& h : handed) {
            const auto to = std::find(from, all.end(), h.number);
            ASSERT_NE(to, all.end());
            const std::vector<int> run(from, to + 1);
            from = to + 1;
            EXPECT_EQ(h.previous, run.size() > 1 ? run[run.size() - 2] : -1) << "handed #" << h.number;
            bool moved = false;
            for (std::size_t i = 1; i < run.size(); ++i) moved = moved || ltpOf(run[i]) != ltpOf(run[i - 1]);
            EXPECT_EQ(h.moved, moved) << "handed #" << h.number;
        }
    }
    EXPECT_GT(stream->backlogCounts().merged, 0u);
}

TEST_F(QuoteStreamTest, ARefusedConnectWarnsOnceAndIsNotRetried) {
    core->credentials().setToken("wrong");
    EXPECT_FALSE(connectNow());
    ASSERT_EQ(toasts.shown.size(), 1u);
    EXPECT_FALSE(toasts.shown[0].message.isEmpty());
    EXPECT_FALSE(core->state().isMarketSocketConnected());
    // A retry could only come from the refused channel's last word or a wait set for it.
    ASSERT_TRUE(channelClosed());
    flushEvents();
    EXPECT_FALSE(stream->isRetryPending());
    EXPECT_EQ(toasts.shown.size(), 1u);
    EXPECT_FALSE(stream->bouncer().isPending());
}

// A connect that fails is told in the program's own words, never the socket's: the status bar already
// says that live prices are off.
TEST_F(QuoteStreamTest, AFailedConnectIsToldInTheProgramsOwnWords) {
    UnreachablePorts ports;
    ASSERT_TRUE(ports.ready());
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {"the token refused", [&] { core->credentials().setToken("wrong"); }},
        {"nothing listening",
         [&] {
             Settings settings = testSettings(dir, &server());
             settings.quoteUrl.setPort(ports.refusing());
             core.reset();
             core = std::make_unique<AppCore>(settings);
             core->credentials().setToken("quote-token");
             stream = &SocketService::shared();
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.spoil();
        toasts.shown.clear();
        EXPECT_FALSE(connectNow());
        ASSERT_EQ(toasts.shown.size(), 1u);
        EXPECT_EQ(toasts.shown[0].kind, ToastKind::Warning);
        EXPECT_EQ(toasts.shown[0].message, "Live prices could not connect.");
    }
}

TEST_F(QuoteStreamTest, SubscriptionsGoOutByteForByte) {
    ASSERT_TRUE(connectNow());
    core->state().arrSymbolNames = {"SILVER", "GOLD"};
    stream->subscribeAll();
    stream->addSymbolInSocket("CRUDE");
    stream->addSymbolInSocket("GOLD");  // already held: nothing goes out
    ASSERT_TRUE(waitUntil([&] { return server().quoteMessages().size() >= 2; }));
    ASSERT_TRUE(standInHasRead());
    EXPECT_EQ(server().quoteMessages(),
              (std::vector<std::string>{R"({"symbols":["SILVER","GOLD"]})", R"({"symbols":["CRUDE"]})"}));
    EXPECT_EQ(core->state().arrSymbolNames.names(), QStringList({"CRUDE", "SILVER", "GOLD"}));
}

TEST_F(QuoteStreamTest, AServerCloseReconnectsAfterTwoSecondsWithTheWholeList) {
    ASSERT_TRUE(connectNow());
    holdReconnects();
    core->state().arrSymbolNames = {"GOLD", "NIFTY"};
    server().dropQuotes("close");
    ASSERT_TRUE(waitUntil([&] { return stream->bouncer().isPending(); }));
    QWebSocket* dropped = stream->channel();
    clock->advance(1999);
    EXPECT_EQ(stream->channel(), dropped) << "the reconnect waits for the debouncer";
    clock->advance(1);
    ASSERT_TRUE(waitUntil([&] { return server().quoteConnections().size() == 2 && openConnections() == 1; }, 6000));
    ASSERT_TRUE(waitUntil([&] { return !server().quoteMessages(2).empty(); }));
    ASSERT_TRUE(standInHasRead());
    EXPECT_EQ(server().quoteMessages(2), std::vector<std::string>{R"({"symbols":["GOLD","NIFTY"]})"});
    EXPECT_TRUE(core->state().isMarketSocketConnected());
}

TEST_F(QuoteStreamTest, AnAbnormalDropAlsoReconnectsAndAnEmptyListSendsNothing) {
    ASSERT_TRUE(connectNow());
    holdReconnects();
    server().dropQuotes("terminate");
    ASSERT_TRUE(waitUntil([&] { return !core->state().isMarketSocketConnected(); }));
    ASSERT_TRUE(waitUntil([&] { return stream->bouncer().isPending(); }));
    clock->advance(2000);
    ASSERT_TRUE(waitUntil([&] { return openConnections() == 1 && server().quoteConnections().size() == 2; }, 6000));
    ASSERT_TRUE(waitUntil([&] { return core->state().isMarketSocketConnected(); }));
    ASSERT_TRUE(standInHasRead());
    EXPECT_TRUE(server().quoteMessages().empty());
}

TEST_F(QuoteStreamTest, ABurstOfRecoveriesGivesOneReconnect) {
    ASSERT_TRUE(connectNow());
    holdReconnects();
    for (int i = 0; i < 3; ++i) {
        stream->recover();
        // The closed channel's end also asks for a reconnect.
        ASSERT_TRUE(channelClosed());
        flushEvents();
        clock->advance(150);
    }
    clock->advance(2000);
    ASSERT_TRUE(waitUntil([&] { return openConnections() == 1 && server().quoteConnections().size() == 2; }, 6000));
    // Past every wait the burst set: no second channel is opened.
    QWebSocket* reconnected = stream->channel();
    clock->advance(2500);
    flushEvents();
    EXPECT_EQ(stream->channel(), reconnected);
    EXPECT_FALSE(stream->bouncer().isPending());
    EXPECT_EQ(server().quoteConnections().size(), 2u);
}

TEST_F(QuoteStreamTest, NoReconnectOnceLoggedOut) {
    ASSERT_TRUE(connectNow());
    core->state().isLoggedOut = true;
    stream->closeStream();
    ASSERT_TRUE(waitUntil([&] { return openConnections() == 0; }));
    // A reconnect could only be set when the channel's end reaches the stream.
    ASSERT_TRUE(channelClosed());
    flushEvents();
    EXPECT_FALSE(stream->isRetryPending());
    EXPECT_EQ(server().quoteConnections().size(), 1u);
    EXPECT_FALSE(stream->bouncer().isPending());
}

// A path that carries nothing back is noticed by its unanswered pings; a stream that answers is kept.
TEST_F(QuoteStreamTest, AStreamThatStopsAnsweringIsDeclaredDeadWithinFortySeconds) {
    ASSERT_TRUE(connectNow());
    stream->setClock(clock);
    holdReconnects();
    QWebSocket* first = stream->channel();
    // Moves the clock a second at a time until the stream drops its channel or `boundMs` passed; the
    // milliseconds it took, 0 when it kept the channel. A pong on its way is read before the clock
    // moves on, as the second of real time would allow.
    const auto msUntilDropped = [&](int boundMs, bool answering) {
        for (int ms = 1000; ms <= boundMs; ms += 1000) {
            clock->advance(1000);
            if (stream->channel() != first) return ms;
            if (answering && ms % SocketService::pingIntervalMs == 0 &&
                !waitOnEvents([&] { return !stream->isPingUnanswered(); }))
                return -1;
        }
        return 0;
    };
    EXPECT_EQ(msUntilDropped(120000, true), 0) << "a stream that answers its pings stays";
    EXPECT_TRUE(core->state().isMarketSocketConnected());

    server().answerQuotePings(false);
    const int deadAtMs = msUntilDropped(60000, false);
    EXPECT_GE(deadAtMs, 30000) << "not before 30 s of silence";
    EXPECT_LE(deadAtMs, 40000);
    EXPECT_FALSE(core->state().isMarketSocketConnected()) << "the status line says so";
    // It reconnects the way a dropped stream does: after the debouncer's wait.
    ASSERT_TRUE(stream->bouncer().isPending());
    clock->advance(stream->bouncer().delayMs());
    ASSERT_TRUE(waitUntil([&] { return server().quoteConnections().size() == 2 && openConnections() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return core->state().isMarketSocketConnected(); }));
}

// Quotes that wait to be read are the stream speaking: a window busy for longer than the silence allowed,
// with megabytes of quotes and then the pong behind it, keeps its stream.
TEST_F(QuoteStreamTest, QuotesWaitingAheadOfALatePongKeepTheStreamAlive) {
    ASSERT_TRUE(connectNow());
    stream->setClock(clock);
    holdReconnects();
    QWebSocket* first = stream->channel();
    server().answerQuotePings(false);
    clock->advance(SocketService::pingIntervalMs);
    ASSERT_TRUE(waitUntil([&] { return server().quoteConnections()[0].value("pingsHeld", 0) == 1; }));

    std::vector<QByteArray> texts;
    const QString name(900, QLatin1Char('n'));
    for (int i = 0; texts.size() * 1000 < 2 * 1024 * 1024; ++i)
        texts.push_back(QStringLiteral(R"({"status":true,"message":"","data":{"symbol":"SYM%1","ltp":%2,"name":"%3"}})")
                            .arg(i % 40)
                            .arg(100 + i % 7)
                            .arg(name)
                            .toUtf8());
    // Pushed, and the pong let go after them, while this thread is held busy as a long paint holds it.
    int answered = -1;
    std::unique_ptr<QThread> pusher(QThread::create([&] {
        server().pushQuoteTexts(texts);
        answered = server().answerQuotePings(true);
    }));
    pusher->start();
    QElapsedTimer busy;
    busy.start();
    while (!pusher->isFinished() && busy.elapsed() < 60000) {
    }
    ASSERT_TRUE(pusher->wait(60000));
    ASSERT_EQ(answered, 1);
    // Past the silence allowed before this thread could read a byte of it.
    clock->advance(SocketService::silentDeadMs);
    EXPECT_EQ(stream->channel(), first);

    ASSERT_TRUE(
        waitUntil([&] { return stream->backlogCounts().taken == texts.size() && !stream->isPingUnanswered(); }, 20000));
    clock->advance(SocketService::silentDeadMs);
    EXPECT_EQ(stream->channel(), first);
    EXPECT_TRUE(core->state().isMarketSocketConnected());
    EXPECT_EQ(server().quoteConnections().size(), 1u);
}

TEST_F(QuoteStreamTest, SendingWithoutAChannelDoesNothing) {
    stream->connectScript(R"({"symbols":["X"]})");
    stream->addSymbolInSocket("X");
    EXPECT_EQ(core->state().arrSymbolNames.names(), QStringList({"X"}));
    EXPECT_TRUE(toasts.shown.empty());
}

}  // namespace

}  // namespace quote_stream_test
