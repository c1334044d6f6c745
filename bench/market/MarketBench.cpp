// The terminal under a full market: the real main window, offscreen, signed in to the stand-in as the
// demo admin with its load option on, every live screen open, while the stand-in pushes quotes and
// "trade" events. Prints one table of what the UI thread went through; see bench/market/README.md.

#include <sys/resource.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebSocket>
#include <QtTest/QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>
#include <vector>

#include "../LoadAverage.h"
#include "MarketBenchSupport.h"
#include "app/AppWindow.h"
#include "app/MyApp.h"
#include "core/AppCore.h"
#include "core/ControllerRegistry.h"
#include "core/MainState.h"
#include "core/Settings.h"
#include "net/ApiService.h"
#include "net/Connectivity.h"
#include "net/QuoteBacklog.h"
#include "net/SocketIOService.h"
#include "net/SocketService.h"
#include "net/TradeEventDispatcher.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/reports/ClientAccountReportController.h"
#include "ui/reports/SymbolWisePLController.h"
#include "ui/reports/SymbolWisePositionReportController.h"
#include "ui/shell/MainContainerController.h"
#include "ui/shell/MainContainerScreen.h"
#include "ui/shell/SignInScreen.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/Fonts.h"

using Json = nlohmann::json;
using namespace marketBench;

namespace {

// Every live screen of the demo admin, as the menus open them.
const char* const liveWindows[] = {"Pending Orders",
                                   "Net Position",
                                   "Trades",
                                   "Profit & Loss",
                                   "User wise Profit & Loss",
                                   "Account Report",
                                   "Symbol Wise Position Report",
                                   "Symbol Wise PL"};

class EthernetOnly : public ConnectivityProbe {
public:
    QList<ConnectionType> connectionTypes() override { return {ConnectionType::Ethernet}; }
};

class AlwaysReachable : public InternetProbe {
public:
    void lookup(const QString&, QObject* context, std::function<void(ProbeOutcome)> done) override {
        QTimer::singleShot(0, context, [done = std::move(done)] { done(ProbeOutcome::Reachable); });
    }
};

Settings benchSettings(const QTemporaryDir& dir, const StandIn& server) {
    Settings s;
    const QString rest = QStringLiteral("http://127.0.0.1:%1").arg(server.restPort());
    s.apiBaseUrl = QUrl(rest + QStringLiteral("/"));
    s.quoteUrl = QUrl(QStringLiteral("ws://127.0.0.1:%1/data").arg(server.quotePort()));
    s.eventUrl = QUrl(rest);
    s.chartBaseUrl = QUrl(rest + QStringLiteral("/chart"));
    s.publicIpUrl = QUrl(rest + QStringLiteral("/ip"));
    s.probeHost = QStringLiteral("localhost");
    s.deviceToken = QStringLiteral("bench");
    s.loginDeviceToken = QStringLiteral("bench");
    s.appVersion = QStringLiteral("1.3");
    s.restTimeoutMs = 60000;
    s.useKeychain = false;
    s.keyValueFile = dir.filePath(QStringLiteral("store.ini"));
    s.databaseDirectory = dir.filePath(QStringLiteral("databases"));
    return s;
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "market bench: %s\n", what);
    std::fflush(stderr);
    std::_Exit(1);
}

double nowEpochMs() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count()) / 1000.0;
}

// The row count of the grid of every open window, by the window's title.
std::map<std::string, int> gridRows(QWidget& root) {
    std::map<std::string, int> rows;
    for (QAbstractItemView* view : root.findChildren<QAbstractItemView*>()) {
        if (!view->model()) continue;
        const QString title = windowTitleOf(view);
        if (title.isEmpty()) continue;
        auto& kept = rows[title.toStdString()];
        kept = std::max(kept, view->model()->rowCount());
    }
    return rows;
}

struct Options {
    int seconds = 20;
    int warmupSeconds = 3;
    int quotesPerSecond = 20000;
    int eventsPerSecond = 50;
    int reportRows = 25000;
    // Trades and pending orders the stand-in holds from earlier in the day (a long day's lists).
    int dayRows = 0;
    // Each large reply's read waits this long on its worker before it starts while the windows open, as
    // on a machine whose readers fall behind the network: the texts wait for them.
    int slowParseMs = 0;
    bool stall = false;
    // Where this run's figures under load go, and an earlier run's (without day rows, same sitting) to
    // judge them against.
    QString figuresOut;
    QString against;
};

// The share of the quotes received that were merged away varies from run to run of the same market:
// four runs without day rows, one after the other on the same two cores of a busy machine, merged 0.83,
// 1.33, 1.82 and 2.37 %, a spread of 1.54 points; a long day's run may merge that much more (rounded up)
// before the day's rows are blamed.
constexpr double mergedSlackPoints = 1.6;

// A long day's run may take this much more of the UI thread's CPU time a quote: the 5 points of a core
// the pair once allowed its CPU share, at 20,000 quotes a second.
constexpr double cpuSlackUsPerQuote = 2.5;

// The figures under load that a long day's run is judged on against a run without one.
struct LoadFigures {
    double busyPct = 0;
    double cpuPct = 0;
    double p99Ms = 0;
    double mergedPct = 0;
    double cpuUsPerQuote = 0;
};

Json toJson(const LoadFigures& f) {
    return Json{{"busyPct", f.busyPct},
                {"cpuPct", f.cpuPct},
                {"p99Ms", f.p99Ms},
                {"mergedPct", f.mergedPct},
                {"cpuUsPerQuote", f.cpuUsPerQuote}};
}

std::optional<LoadFigures> readFigures(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const Json j = Json::parse(file.readAll().toStdString(), nullptr, false);
    if (!j.is_object()) return std::nullopt;
    return LoadFigures{j.value("busyPct", 0.0), j.value("cpuPct", 0.0), j.value("p99Ms", 0.0),
                       j.value("mergedPct", 0.0), j.value("cpuUsPerQuote", 0.0)};
}

// What a stall of the UI thread left behind once it ended.
struct StallOutcome {
    int stallMs = 0;
    int watchedMs = 0;
    // From the stall's end to the point from which the median delay of the watch row changes stayed
    // under 20 ms in every later 100 ms of the watched window; -1 when the last one was not.
    double recoveredMs = -1;
    // The median delay of the row changes after that.
    double medianAfterMs = 0;
    double worstDelayMs = 0;
    double longestNs = 0;
    QString longestWhat;
    long long handedOut = 0;
    long long merged = 0;
    QString loadAverage;
};

Options parseOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The terminal under a full market"));
    parser.addHelpOption();
    const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("Measured seconds (20)."),
                                     QStringLiteral("n"));
    const QCommandLineOption warmup(QStringLiteral("warmup"), QStringLiteral("Seconds of load before (3)."),
                                    QStringLiteral("n"));
    const QCommandLineOption quotes(QStringLiteral("quotes"), QStringLiteral("Quotes a second (20000)."),
                                    QStringLiteral("n"));
    const QCommandLineOption events(QStringLiteral("events"), QStringLiteral("Trade events a second (50)."),
                                    QStringLiteral("n"));
    const QCommandLineOption reportRows(QStringLiteral("report-rows"),
                                        QStringLiteral("Rows of the large report reply (25000, about 20 MB)."),
                                        QStringLiteral("n"));
    const QCommandLineOption dayRows(QStringLiteral("day-rows"),
                                     QStringLiteral("Trades and pending orders from earlier in the day, shown in "
                                                    "their windows from the start (0)."),
                                     QStringLiteral("n"));
    const QCommandLineOption slowParse(
        QStringLiteral("slow-parse"),
        QStringLiteral("While the windows open, hold each large reply's read on its worker this many ms "
                       "before it starts, starving the readers (0)."),
        QStringLiteral("ms"));
    const QCommandLineOption stall(QStringLiteral("stall"),
                                   QStringLiteral("Also block the UI thread for 1 s and for 2 s under load, and time "
                                                  "the way back to live prices."));
    const QCommandLineOption figures(QStringLiteral("figures"),
                                     QStringLiteral("Write the figures under load to this file."),
                                     QStringLiteral("file"));
    const QCommandLineOption against(
        QStringLiteral("against"),
        QStringLiteral("Judge the figures under load against those an earlier run wrote (--figures), as a long "
                       "day's run against one without."),
        QStringLiteral("file"));
    parser.addOptions({seconds, warmup, quotes, events, reportRows, dayRows, slowParse, stall, figures, against});
    parser.process(arguments);
    Options o;
    const auto number = [&](const QCommandLineOption& option, int& into) {
        if (parser.isSet(option)) into = parser.value(option).toInt();
    };
    number(seconds, o.seconds);
    number(warmup, o.warmupSeconds);
    number(quotes, o.quotesPerSecond);
    number(events, o.eventsPerSecond);
    number(reportRows, o.reportRows);
    number(dayRows, o.dayRows);
    number(slowParse, o.slowParseMs);
    o.stall = parser.isSet(stall);
    o.figuresOut = parser.value(figures);
    o.against = parser.value(against);
    return o;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    TimedApplication application(argc, argv);
    const Options options = parseOptions(QCoreApplication::arguments());
    fonts::loadBundledFonts();
    // Before the stand-in and the terminal add their own load.
    const MachineLoad machineAtStart = MachineLoad::now();

    StandIn server;
    if (const QString error = server.start({QStringLiteral("--load"), QStringLiteral("--load-quotes"),
                                            QStringLiteral("0"), QStringLiteral("--load-events"), QStringLiteral("0"),
                                            QStringLiteral("--load-day-rows"), QString::number(options.dayRows)});
        !error.isEmpty())
        fail(qPrintable(error));

    QTemporaryDir dir;
    connectivity::setProbe(std::make_unique<EthernetOnly>());
    auto app = std::make_unique<MyApp>(benchSettings(dir, server), std::make_unique<AlwaysReachable>());
    app->start();
    app->window().resize(1600, 900);

    // Sign in as the demo admin, as a person would.
    if (!runUntil([&] { return qobject_cast<SignInScreen*>(app->window().screen()) != nullptr; }, 20000))
        fail("no sign-in screen");
    auto* signIn = qobject_cast<SignInScreen*>(app->window().screen());
    signIn->userNameField()->setText(QStringLiteral("admin1"));
    signIn->passwordField()->setText(QStringLiteral("Demo@123"));
    QTest::mouseClick(signIn->logInButton(), Qt::LeftButton);
    AppCore& core = app->core();
    if (!runUntil(
            [&] {
                return qobject_cast<MainContainerScreen*>(app->window().screen()) &&
                       core.state().isMarketSocketConnected();
            },
            30000))
        fail("sign-in did not reach the main window with the quote stream up");

    auto* container = core.registry().find<MainContainerController>();
    if (!container) fail("no main container");
    container->contentIndex.set(MainContainerController::MarketWatch);
    auto* watch = core.registry().find<MarketWatchController>();
    if (!watch || !runUntil([&] { return watch->rows.size() >= 200; }, 30000))
        fail("the 200-row watch tab did not load");

    // The windows' opening and their first loads, the day's lists among them, each in its first page.
    if (options.dayRows > 0)
        server.send("POST", QStringLiteral("/__control/state"),
                    QByteArray::fromStdString(Json{{"tradeListPageRows", options.dayRows}}.dump()));
    // The large replies' reads while the windows open, each slowed as asked, and the most taken off the
    // network at once (what the network held of a reply not yet taken).
    struct OpeningReads {
        std::atomic<int> read{0};
        std::atomic<qint64> largestTake{0};
    };
    auto openingReads = std::make_shared<OpeningReads>();
    ApiService::shared().watchLargeReplies(
        [openingReads, slowMs = options.slowParseMs](ApiService::LargeReplyStep step, std::size_t) {
            if (step != ApiService::LargeReplyStep::ReadStarted) return;
            ++openingReads->read;
            if (slowMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(slowMs));
        });
    ApiService::shared().watchBodyReads([openingReads](qint64 bytes) {
        qint64 largest = openingReads->largestTake.load();
        while (bytes > largest && !openingReads->largestTake.compare_exchange_weak(largest, bytes)) {
        }
    });
    application.startMeasuring();
    QElapsedTimer opening;
    opening.start();
    for (const char* name : liveWindows) {
        container->openWindow(QString::fromLatin1(name), true);
        runFor(400);
    }
    // Every list loads (the Trades window waits a second before its first load); the reports that
    // wait for View get it.
    runFor(2000);
    const auto holdsTheDay = [&] {
        const std::map<std::string, int> rows = gridRows(app->window());
        for (const char* title : {"Pending Orders", "Trades"}) {
            const auto found = rows.find(title);
            if (found == rows.end() || found->second < options.dayRows) return false;
        }
        return true;
    };
    if (options.dayRows > 0 && !runUntil(holdsTheDay, 600000)) fail("the day's lists did not load");
    const double openingMs = static_cast<double>(opening.elapsed());
    const Measured openingMeasured = application.stopMeasuring();
    ApiService::shared().watchLargeReplies({});
    ApiService::shared().watchBodyReads({});
    // Later pages, and the large report's, as the terminal asks for them.
    server.send("POST", QStringLiteral("/__control/state"), R"({"tradeListPageRows":0})");
    if (auto* c = core.registry().find<ClientAccountReportController>()) c->onView();
    if (auto* c = core.registry().find<SymbolWisePositionReportController>()) c->onView();
    if (auto* c = core.registry().find<SymbolWisePLController>()) c->onView();
    runFor(2000);
    // Scrolled to the end until every page is in, as a person reading the whole list would, then back.
    for (QAbstractItemView* grid : app->window().findChildren<QAbstractItemView*>()) {
        if (!grid->model() || windowTitleOf(grid) == QLatin1String("Market watch")) continue;
        int stable = 0;
        int last = -1;
        while (stable < 3) {
            grid->scrollToBottom();
            runFor(150);
            const int now = grid->model()->rowCount();
            stable = now == last ? stable + 1 : 0;
            last = now;
        }
        grid->scrollToTop();
    }
    runFor(500);

    // Count every quote the stream receives and every "trade" event the channel hands over.
    QWebSocket* stream = SocketService::shared().findChild<QWebSocket*>();
    if (!stream) fail("no quote stream socket");
    Counters counters;
    QObject::connect(stream, &QWebSocket::textMessageReceived, &application,
                     [&counters](const QString&) { ++counters.quotesReceived; });
    QObject::connect(&SocketService::shared(), &SocketService::quoteDispatched, &application,
                     [&counters] { ++counters.quotesDispatched; });
    auto dispatcher = std::make_shared<TradeEventDispatcher>(core);
    SocketIOService::of(core).setTradeHandler([dispatcher, &counters](const QByteArray& text) {
        ++counters.eventsReceived;
        QElapsedTimer clock;
        clock.start();
        const ThreadTimes cpu = ThreadTimes::now();
        dispatcher->handle(text);
        counters.eventNs.push_back(clock.nsecsElapsed());
        // A busy machine that takes the core away mid-event adds to the wall time only.
        counters.eventCpuNsWorst = std::max(counters.eventCpuNsWorst, ThreadTimes::now().minus(cpu));
    });

    // The delay from the stand-in sending a quote (its `ltt`) to the watch row announcing it.
    std::vector<const void*> lastQuoteOfRow;
    std::vector<double> delays;
    delays.reserve(static_cast<std::size_t>(options.quotesPerSecond) * static_cast<std::size_t>(options.seconds));
    bool recording = false;
    // After a stall: when each row change came, and its delay.
    std::vector<std::pair<double, double>> stallChanges;
    bool stallRecording = false;
    watch->rows.listenQuotes(&application, [&](int row) {
        if ((!recording && !stallRecording) || !watch->rows.isValid(row)) return;
        const auto& quote = watch->rows.at(row);
        if (lastQuoteOfRow.size() <= static_cast<std::size_t>(row))
            lastQuoteOfRow.resize(static_cast<std::size_t>(row) + 1);
        if (!quote || !quote->ltt || lastQuoteOfRow[static_cast<std::size_t>(row)] == quote.get()) return;
        lastQuoteOfRow[static_cast<std::size_t>(row)] = quote.get();
        const double now = nowEpochMs();
        const double delay = now - static_cast<double>(quote->ltt->epochMicros()) / 1000.0;
        if (recording) delays.push_back(delay);
        if (stallRecording) stallChanges.emplace_back(now, delay);
    });

    const std::map<std::string, int> rowsBefore = gridRows(app->window());

    // Load on: warm up, then measure.
    server.setLoad(options.quotesPerSecond, options.eventsPerSecond);
    runFor(options.warmupSeconds * 1000);
    // Counted from a standstill, so nothing on its way is counted on one side only.
    server.setLoad(0, 0);
    runFor(500);
    server.resetLoadCounters();
    counters.reset();
    const QuoteBacklog::Counts backlogBefore = SocketService::shared().backlogCounts();
    delays.clear();
    server.setLoad(options.quotesPerSecond, options.eventsPerSecond);
    Heartbeat heartbeat;
    recording = true;
    application.startMeasuring();
    heartbeat.start();
    const ThreadTimes cpuBefore = ThreadTimes::now();
    // The quotes and "trade" events the terminal received in each minute of the run (the last one may be
    // shorter), timed on the wall clock: a busy machine runs the loop late.
    struct Minute {
        double seconds = 0;
        long long quotes = 0;
        long long events = 0;
    };
    std::vector<Minute> byMinute;
    for (int leftMs = options.seconds * 1000; leftMs > 0;) {
        const int minuteMs = std::min(leftMs, 60000);
        const long long quotesBefore = counters.quotesReceived;
        const long long eventsBefore = counters.eventsReceived;
        QElapsedTimer minuteClock;
        minuteClock.start();
        runFor(minuteMs);
        byMinute.push_back({static_cast<double>(minuteClock.nsecsElapsed()) / 1e9,
                            counters.quotesReceived - quotesBefore, counters.eventsReceived - eventsBefore});
        leftMs -= minuteMs;
    }
    const ThreadTimes cpuAfter = ThreadTimes::now();
    heartbeat.stop();
    const Measured market = application.stopMeasuring();
    const std::vector<WindowPaints> paints = application.paintsByWindow();
    const long long screenUpdates = application.screenUpdates();
    application.printBreakdown();
    recording = false;

    // Load off; what was sent must all have arrived and the rows must show the last prices sent.
    server.setLoad(0, 0);
    QElapsedTimer drain;
    drain.start();
    Json load = server.loadStatus();
    while (counters.quotesReceived < load.value("sent", 0LL) && drain.elapsed() < 60000) {
        runFor(50);
        load = server.loadStatus();
    }
    const double drainMs = static_cast<double>(drain.elapsed());
    runFor(500);
    load = server.loadStatus();
    const std::map<std::string, int> rowsAfter = gridRows(app->window());
    const long peakMarketKb = peakResidentKb();

    int staleRows = 0;
    int watchedLoadRows = 0;
    const Json& lastLtp = load.value("lastLtp", Json::object());
    for (int row = 0; row < watch->rows.size(); ++row) {
        const auto& quote = watch->rows.at(row);
        if (!quote) continue;
        const auto sent = lastLtp.find(quote->symbol.toStdString());
        if (sent == lastLtp.end()) continue;
        ++watchedLoadRows;
        if (std::abs(quote->ltp.toDouble() - sent->get<double>()) > 1e-6) ++staleRows;
    }

    const QuoteBacklog::Counts backlogAfter = SocketService::shared().backlogCounts();
    const Counters underLoad = counters;

    // The UI thread blocked while the stand-in streams on, as a long paint, a loaded machine or a
    // laptop waking up blocks it: how long until the rows show live prices again.
    std::vector<StallOutcome> stalls;
    if (options.stall) {
        server.setLoad(options.quotesPerSecond, options.eventsPerSecond);
        runFor(2000);
        for (const int stallMs : {1000, 2000}) {
            StallOutcome outcome;
            outcome.stallMs = stallMs;
            outcome.watchedMs = stallMs * 3 / 2 + 1500;
            outcome.loadAverage = benchSupport::loadAverage();
            const long long handedBefore = counters.quotesDispatched;
            const std::uint64_t mergedBefore = SocketService::shared().backlogCounts().merged;
            double endedAt = 0;
            QTimer::singleShot(0, &application, [&] {
                QElapsedTimer blocked;
                blocked.start();
                while (blocked.elapsed() < stallMs) {
                }
                endedAt = nowEpochMs();
                stallChanges.clear();
                stallRecording = true;
                // From here on: the stall's own event is not counted.
                application.startMeasuring();
            });
            if (!runUntil([&] { return endedAt > 0; }, stallMs + 10000)) fail("the stall did not run");
            runFor(outcome.watchedMs);
            const Measured after = application.stopMeasuring();
            stallRecording = false;
            outcome.longestNs = after.longestNs;
            outcome.longestWhat = after.longestWhat;
            constexpr double bucketMs = 100;
            std::map<int, std::vector<double>> buckets;
            for (const auto& [at, delay] : stallChanges) {
                outcome.worstDelayMs = std::max(outcome.worstDelayMs, delay);
                buckets[static_cast<int>((at - endedAt) / bucketMs)].push_back(delay);
            }
            // Back from the end of the last bucket of the watched window that was not under 20 ms: every
            // bucket after it is. A bucket without a row change shows no live price, so it is not under.
            const int watchedBuckets = static_cast<int>(outcome.watchedMs / bucketMs);
            int lastOver = -1;
            for (int bucket = 0; bucket < watchedBuckets; ++bucket) {
                const auto found = buckets.find(bucket);
                const bool empty = found == buckets.end() || found->second.empty();
                const double median = empty ? -1 : percentiles(found->second).median;
                if (empty || median >= 20) lastOver = bucket;
                if (qEnvironmentVariableIsSet("MARKET_BENCH_DEBUG"))
                    std::fprintf(stderr, "after the %d ms stall, %5.0f ms: %5zu row changes, median delay %7.1f ms\n",
                                 stallMs, bucket * bucketMs, empty ? std::size_t{0} : found->second.size(), median);
            }
            if (lastOver < watchedBuckets - 1) outcome.recoveredMs = (lastOver + 1) * bucketMs;
            std::vector<double> afterwards;
            for (const auto& [at, delay] : stallChanges)
                if (outcome.recoveredMs >= 0 && at - endedAt >= outcome.recoveredMs) afterwards.push_back(delay);
            outcome.medianAfterMs = percentiles(afterwards).median;
            outcome.handedOut = counters.quotesDispatched - handedBefore;
            outcome.merged = static_cast<long long>(SocketService::shared().backlogCounts().merged - mergedBefore);
            stalls.push_back(outcome);
            runFor(1000);
        }
        server.setLoad(0, 0);
        runFor(1000);
    }

    // A large report reply read and shown.
    const ReportOutcome report = measureLargeReport(application, server, *app, core, options.reportRows);

    Table table;
    table.section("Set-up");
    table.row("watch rows (load symbols among them)",
              QStringLiteral("%1 (%2)").arg(watch->rows.size()).arg(watchedLoadRows), "200");
    for (const auto& [owner, n] : rowsBefore) {
        const auto after = rowsAfter.find(owner);
        table.row(QStringLiteral("grid rows, %1 (before / after)").arg(QString::fromStdString(owner)),
                  QStringLiteral("%1 / %2").arg(n).arg(after == rowsAfter.end() ? -1 : after->second), "");
    }
    if (options.dayRows > 0)
        table.row("the day's lists: Pending Orders and Trades hold them, from the first window's opening",
                  QStringLiteral("%1 rows, %2 s").arg(options.dayRows).arg(openingMs / 1000, 0, 'f', 1), "");
    table.row("large replies read while they opened (each held before its read), the most taken at once",
              QStringLiteral("%1 (%2 ms), %3 MB")
                  .arg(openingReads->read)
                  .arg(options.slowParseMs)
                  .arg(static_cast<double>(openingReads->largestTake) / 1e6, 0, 'f', 1),
              "");
    // The day's lists are taken off the network, read and indexed off the UI thread: what is left on it is
    // the grid taking them.
    judgeLongestEvent(table, QStringLiteral("while the windows open and load"), openingMeasured, machineAtStart);
    table.row("load symbols subscribed",
              QString::number(load.value("connections", Json::array()).empty()
                                  ? 0
                                  : load["connections"][0].value("subscribedLoadSymbols", 0)),
              "500");
    table.section("Under load");
    const double seconds = market.wallNs / 1e9;
    const long long sent = load.value("sent", 0LL);
    table.row("quotes sent by the stand-in a second", QString::number(static_cast<double>(sent) / seconds, 'f', 0),
              QString::number(options.quotesPerSecond));
    // The stand-in falling behind would measure a lighter load than asked for: the whole run and each
    // minute of it must deliver 95 % of the rate asked, so a slow minute cannot hide in the mean.
    const auto judgeRate = [&table](const QString& what, double perSecond, int asked) {
        const double least = asked * 0.95;
        table.judge(what, QString::number(perSecond, 'f', asked < 1000 ? 1 : 0),
                    QStringLiteral(">= %1 (95 %)").arg(least, 0, 'f', asked < 1000 ? 1 : 0), perSecond >= least);
    };
    judgeRate("quotes delivered to the terminal a second", static_cast<double>(underLoad.quotesReceived) / seconds,
              options.quotesPerSecond);
    for (std::size_t m = 0; m < byMinute.size(); ++m)
        judgeRate(QStringLiteral("  in minute %1").arg(m + 1),
                  static_cast<double>(byMinute[m].quotes) / byMinute[m].seconds, options.quotesPerSecond);
    table.row("trade events sent a second (admin's room)",
              QString::number(load["events"].value("toAdmin1Room", 0LL) / seconds, 'f', 1),
              QString::number(options.eventsPerSecond));
    judgeRate("trade events delivered to the terminal a second",
              static_cast<double>(underLoad.eventsReceived) / seconds, options.eventsPerSecond);
    for (std::size_t m = 0; m < byMinute.size(); ++m)
        judgeRate(QStringLiteral("  in minute %1").arg(m + 1),
                  static_cast<double>(byMinute[m].events) / byMinute[m].seconds, options.eventsPerSecond);
    table.check("UI thread busy (event handling / wall)", 100.0 * market.busyNs / market.wallNs, "%", 50);
    table.check("UI thread CPU time / wall", 100.0 * cpuAfter.minus(cpuBefore) / market.wallNs, "%", 50);
    table.check("longest single event", market.longestNs / 1e6, "ms", 50, market.longestWhat);
    table.check("longest single event in CPU time", market.longestCpuNs / 1e6, "ms", 0, market.longestCpuWhat);
    table.check("longest gap of a 10 ms timer, past its period", heartbeat.longestLateMs(), "ms", 50);
    const Percentiles p = percentiles(delays);
    table.row("watch row changes measured", QString::number(delays.size()), "");
    table.check("quote sent -> watch row change, median", p.median, "ms", 0);
    table.check("quote sent -> watch row change, 99th percentile", p.p99, "ms", 20);
    table.check("quote sent -> watch row change, worst", p.max, "ms", 0);
    table.check("backlog left when the load stopped, drained in", drainMs, "ms", 0);
    table.check("quotes dropped (sent - received)", static_cast<double>(sent - underLoad.quotesReceived), "", 0, {},
                true);
    const auto backlogDelta = [&](std::uint64_t QuoteBacklog::Counts::*count) {
        return static_cast<long long>(backlogAfter.*count - backlogBefore.*count);
    };
    table.row("quotes merged with a newer one of their symbol while they waited",
              QString::number(backlogDelta(&QuoteBacklog::Counts::merged)), "");
    table.check(
        "quotes received but neither dispatched, merged nor unreadable",
        static_cast<double>(underLoad.quotesReceived - underLoad.quotesDispatched -
                            backlogDelta(&QuoteBacklog::Counts::merged) - backlogDelta(&QuoteBacklog::Counts::dropped)),
        "", 0, {}, true);
    table.check("trade events dropped (sent to the room - handled)",
                static_cast<double>(load["events"].value("toAdmin1Room", 0LL) - underLoad.eventsReceived), "", 0, {},
                true);
    const Percentiles e = percentiles(underLoad.eventMs());
    table.check("trade event handling, 99th percentile", e.p99, "ms", 0);
    table.check("trade event handling, worst", e.max, "ms", 0);
    table.check("trade event handling, worst CPU time", underLoad.eventCpuNsWorst / 1e6, "ms", 0);
    table.check("watch rows not showing the last price sent", staleRows, "", 0, {}, true);
    // A day's row costs about 1.3 to 1.6 KB: its record of 1,016 bytes, as received and kept whole for the
    // info window, the exports and the row's actions, its texts, its place in the indexes and what the
    // allocator keeps. The market alone stays far under 400 MB (about 110 MB).
    const double memoryBudgetMb = std::max(400.0, std::ceil(160.0 + 2.0 * options.dayRows * 1.5 / 1024.0));
    table.check("peak memory (whole process) under load", peakMarketKb / 1024.0, "MB", memoryBudgetMb);
    const LoadFigures figures{
        .busyPct = 100.0 * market.busyNs / market.wallNs,
        .cpuPct = 100.0 * cpuAfter.minus(cpuBefore) / market.wallNs,
        .p99Ms = p.p99,
        .mergedPct = underLoad.quotesReceived > 0
                         ? 100.0 * static_cast<double>(backlogDelta(&QuoteBacklog::Counts::merged)) /
                               static_cast<double>(underLoad.quotesReceived)
                         : 0.0,
        .cpuUsPerQuote = underLoad.quotesReceived > 0
                             ? cpuAfter.minus(cpuBefore) / 1e3 / static_cast<double>(underLoad.quotesReceived)
                             : 0.0};
    if (!options.figuresOut.isEmpty()) {
        QFile out(options.figuresOut);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(QByteArray::fromStdString(toJson(figures).dump())) < 0)
            fail("the figures could not be written");
    }
    // The comparison has a table and a verdict of its own: with --against it alone gives the exit status,
    // so a busy machine missing an absolute budget still lets the pair say whether the day's rows cost.
    Table compared;
    if (!options.against.isEmpty()) {
        // What a quote costs must not depend on how many rows the day's lists hold.
        const std::optional<LoadFigures> base = readFigures(options.against);
        if (!base) fail("the figures to judge against could not be read");
        compared.section(QStringLiteral("Against the run of %1").arg(options.against));
        const auto within = [&](const char* what, double now, double then, double most, const char* unit) {
            compared.judge(what, QStringLiteral("%1 %2 (%3 then)").arg(now, 0, 'f', 2).arg(unit).arg(then, 0, 'f', 2),
                           QStringLiteral("<= %1 %2 more").arg(most).arg(unit), now <= then + most);
        };
        // Judged: what the machine's other work cannot move. A core taken away lengthens the busy share and
        // the delays, not the CPU time the thread spends on a quote; the merged share varies by its slack.
        within("UI thread CPU time a quote", figures.cpuUsPerQuote, base->cpuUsPerQuote, cpuSlackUsPerQuote, "us");
        within("quotes merged away, of those received", figures.mergedPct, base->mergedPct, mergedSlackPoints, "%");
        const auto shown = [&](const char* what, double now, double then, const char* unit) {
            compared.row(what, QStringLiteral("%1 %2 (%3 then)").arg(now, 0, 'f', 2).arg(unit).arg(then, 0, 'f', 2),
                         QStringLiteral("information"));
        };
        shown("UI thread busy", figures.busyPct, base->busyPct, "%");
        shown("UI thread CPU time / wall", figures.cpuPct, base->cpuPct, "%");
        shown("quote sent -> watch row change, 99th percentile", figures.p99Ms, base->p99Ms, "ms");
    }
    table.section(
        "Paints by window under load: screen updates in which it painted (a second), the shortest gap "
        "between two, those under 12 ms (close); paint events to its widgets (to its pop-up layer), their "
        "CPU time");
    table.row(
        "screen updates that painted anything",
        QStringLiteral("%1 (%2/s)").arg(screenUpdates).arg(static_cast<double>(screenUpdates) / seconds, 0, 'f', 1),
        "");
    constexpr std::size_t shownWindows = 12;
    for (std::size_t i = 0; i < paints.size() && i < shownWindows; ++i) {
        const WindowPaints& w = paints[i];
        QString value = QStringLiteral("%1 (%2/s), %3 ms, %4 close; %5 (%6), %7 ms CPU")
                            .arg(w.updates)
                            .arg(static_cast<double>(w.updates) / seconds, 0, 'f', 1)
                            .arg(w.shortestGapMs, 0, 'f', 1)
                            .arg(w.closeUpdates)
                            .arg(w.widgetPaints)
                            .arg(w.layerPaints)
                            .arg(w.cpuNs / 1e6, 0, 'f', 0);
        if (w.outsideRepaintRequest > 0)
            value += QStringLiteral("; %1 outside its window's repaint request").arg(w.outsideRepaintRequest);
        table.judge(w.window, value, QStringLiteral("0 close"), w.closeUpdates == 0);
        if (qEnvironmentVariableIsSet("MARKET_BENCH_BREAKDOWN")) {
            QStringList classes;
            for (const auto& [name, n] : w.topClasses) classes << QStringLiteral("%1 %2").arg(name).arg(n);
            std::fprintf(stderr, "paints of %s: %s\n", qPrintable(w.window),
                         qPrintable(classes.join(QStringLiteral(", "))));
        }
    }
    if (!stalls.empty()) {
        table.section("The UI thread blocked under load (--stall)");
        for (const StallOutcome& o : stalls) {
            const QString after = QStringLiteral("after a %1 ms stall: ").arg(o.stallMs);
            table.row(after + QStringLiteral("load average (1, 5, 15 min) before it"), o.loadAverage, "");
            if (o.recoveredMs < 0) {
                table.check(after + QStringLiteral("latency back under 20 ms for good in"), o.watchedMs, "ms",
                            o.stallMs / 4.0, QStringLiteral("not back while watched"));
            } else {
                table.check(after + QStringLiteral("latency back under 20 ms for good in"), o.recoveredMs, "ms",
                            o.stallMs / 4.0);
                table.check(after + QStringLiteral("median quote sent -> watch row change from then on"),
                            o.medianAfterMs, "ms", 0);
            }
            table.check(after + QStringLiteral("worst quote sent -> watch row change"), o.worstDelayMs, "ms", 0);
            table.check(after + QStringLiteral("longest single event, the stall excluded"), o.longestNs / 1e6, "ms", 50,
                        o.longestWhat);
            table.row(after + QStringLiteral("quotes handed out / merged away"),
                      QStringLiteral("%1 / %2").arg(o.handedOut).arg(o.merged), "");
        }
    }
    const double replyMb = report.bytes / 1e6;
    table.section(QStringLiteral("A report reply of %1 rows (%2 MB)").arg(options.reportRows).arg(replyMb, 0, 'f', 1));
    table.row("reply size used",
              QStringLiteral("%1 MB (%2 bytes)").arg(replyMb, 0, 'f', 1).arg(report.bytes, 0, 'f', 0), "");
    table.judge("rows shown", QString::number(report.rowsShown), QString::number(options.reportRows),
                report.shown && report.rowsShown == options.reportRows);
    table.check("longest single event while it loads", report.longestNs / 1e6, "ms", 100, report.longestWhat);
    table.check("longest gap of a 10 ms timer, past its period", report.longestLateMs, "ms", 100);
    table.check("from request to rows shown", report.totalMs, "ms", 0);
    // In MB of a million bytes, as the reply's size.
    const auto mb = [](double kb) { return kb * 1024.0 / 1e6; };
    // Memory per byte of the reply.
    const auto perByte = [&](double kb) { return report.bytes > 0 ? kb * 1024.0 / report.bytes : 0.0; };
    const auto mbAndPerByte = [&](double kb) {
        return QStringLiteral("%1 MB (%2 per reply byte)").arg(mb(kb), 0, 'f', 1).arg(perByte(kb), 0, 'f', 2);
    };
    table.check("resident memory right before the request", mb(report.residentBeforeKb), "MB", 0);
    table.row("its buffer: size, times sized",
              QStringLiteral("%1 MB, %2").arg(report.bufferBytes / 1e6, 0, 'f', 1).arg(report.bufferSizings), "1");
    if (!report.shown) {
        table.row("peak memory while it is read and shown", "unknown: the reply's rows did not show", "");
    } else if (!report.peakReset) {
        table.row("peak memory while it is read and shown", "unknown: the peak could not be set back", "");
    } else {
        table.row("while it arrived: resident rise / peak above before",
                  QStringLiteral("%1 / %2").arg(
                      mbAndPerByte(static_cast<double>(report.residentWholeKb - report.residentBeforeKb)),
                      mbAndPerByte(static_cast<double>(report.arrivalPeakKb - report.residentBeforeKb))),
                  "");
        // The rows the worker made, in memory once made, the text it gave back counted back in.
        const double rowsMadeKb =
            static_cast<double>(report.residentReadDoneKb - report.residentReadStartKb) + report.freedBytes / 1024.0;
        const double readKb = static_cast<double>(report.readPeakKb - report.residentWholeKb);
        // The text goes back as the read passes it, so the read's peak is not the rows and the text added.
        table.row("the read on the worker: peak above the body whole", mbAndPerByte(readKb), "");
        table.row("  the rows made (once read, less as it started, the text given back counted in)",
                  mbAndPerByte(rowsMadeKb), "");
        // Negative when the list replaced was larger: it is freed once the new one shows.
        table.row("the rows once shown, the list they replace freed (resident then, less before the request)",
                  mbAndPerByte(static_cast<double>(report.residentShownKb - report.residentBeforeKb)), "");
        table.row("resident once the rows show / peak from the request on",
                  QStringLiteral("%1 MB / %2 MB")
                      .arg(mb(report.residentShownKb), 0, 'f', 1)
                      .arg(mb(report.peakKb), 0, 'f', 1),
                  "");
        table.row("peak above the memory before and once shown",
                  mbAndPerByte(
                      static_cast<double>(report.peakKb - std::max(report.residentShownKb, report.residentBeforeKb))),
                  "");
        // What the reply costs on its way beyond the rows it makes: its text, the parse and the network's
        // buffers. Taken above the memory before plus the rows made, as the list shown stays until the
        // new one replaces it, and the allocator keeps some of a list freed (its resident memory then
        // says little of what the reply cost).
        table.check("peak above the memory before and the rows made, per reply byte",
                    perByte(static_cast<double>(report.peakKb - report.residentBeforeKb) - rowsMadeKb), "bytes/byte",
                    1.5);
    }
    table.check("peak memory (whole process) after the reply",
                mb(static_cast<double>(std::max(report.peakBeforeKb, report.peakKb))), "MB", 0);
    table.print();
    compared.print();
    const auto verdict = [](bool within) { return within ? "within" : "OVER"; };
    std::printf("\nVerdict of this run's own budgets: %s\n", verdict(table.allWithin()));
    if (!options.against.isEmpty())
        std::printf("Verdict against %s (the exit status): %s\n", qPrintable(options.against),
                    verdict(compared.allWithin()));
    std::fflush(stdout);

    app.reset();
    connectivity::setProbe(nullptr);
    server.stop();
    const bool within = options.against.isEmpty() ? table.allWithin() : compared.allWithin();
    return within ? 0 : 2;
}
