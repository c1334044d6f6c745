// The two stand-alone windows that take quotes, on screen, fed 100 quotes a second of their symbols:
// the share of each second the UI thread spends on them (design budget: under a tenth each), and what
// one quote costs each against the bare parse of the same message.
// - the profit-and-loss summary window with 1,000 user rows of four positions each (50 symbols);
// - the open-position window with 200 rows of its one symbol.
// One iteration is one frame of 16.7 ms: the frame's share of the second's quotes is parsed, decoded and
// handed to the window's quote step, then the event loop turns for the flush, the totals and the paint.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "PaintBench.h"
#include "model/Num.h"
#include "model/myUserListModelClass.h"
#include "ui/grid/GridFrame.h"
#include "ui/userdetails/OpenPositionPopUpScreen.h"
#include "ui/userdetails/UserWisePLSummaryPopUpScreen.h"

namespace stand_alone_windows_bench {

namespace {

constexpr int sawQuotesPerSecond = 100;
constexpr int sawSummaryUsers = 1000;
constexpr int sawPositionsPerUser = 4;
// 1000 x 4 = 4000 positions over 50 symbols put each symbol in 80 positions, each of a different
// user, so one quote concerns 80 rows of the summary.
constexpr int sawSummarySymbols = 50;
constexpr int sawOpenPositionRows = 200;

// Also passed to quoteTexts(), so the rows and the quotes take their symbol names from one place.
QString sawSymbol(int i) { return QStringLiteral("SAW%1FUT").arg(i, 3, 10, QLatin1Char('0')); }

// A core that reaches no server, a signed-in administrator and fonts, as on screen.
struct SawDesk {
    SawDesk() : core(benchSupport::offlineSettings(dir)) {
        fonts::loadBundledFonts();
        // The profile is filled in before it is put into the state; role 2 is the administrator's.
        auto profile = std::make_shared<myUserListModelClass::UserData>();
        profile->role = Num::integer(2);
        core.state().ownProfile = profile;
        // Set by hand, as no server is there to connect to.
        core.state().isSocketConnect = true;
    }
    // Must stay above core: members are built in the order declared, and core's settings need the
    // directory. In the reverse order at the end, core goes before the directory is removed.
    QTemporaryDir dir;
    AppCore core;
};

// Turns the event loop until the window's first load has ended, for 5 seconds at the most, and
// tells whether it did. The benchmarks put in their own rows only after that, so no load is still
// out that could end on top of them.
template <class State>
bool sawLoaded(State& s) {
    QElapsedTimer waited;
    waited.start();
    while (s.isLoading() && waited.elapsed() < 5000) QApplication::processEvents();
    return !s.isLoading();
}

// Makes plain records first and lets ProfitLossBook::valuedRows() turn them into rows, so the
// window is given valued rows.
std::vector<ProfitLossRow> sawSummaryRows() {
    std::vector<userWiseProfitLossSummaryModelClass::UserWiseProfitLossData> records(sawSummaryUsers);
    for (int u = 0; u < sawSummaryUsers; ++u) {
        auto& r = records[static_cast<std::size_t>(u)];
        r.userId = Num::integer(1000 + u);
        r.role = Num::integer(u % 5 == 0 ? 3 : 4);
        r.userName = QStringLiteral("saw%1").arg(u);
        r.profitLoss = Num::real(-1250.5 + u);
        r.brokerageTotal = Num::real(125.25);
        r.childUserProfitLossTotal = Num::real(3200.75 - u);
        r.childUserBrokerageTotal = Num::real(410.5);
        r.parentBrokerageTotal = Num::real(82.1);
        r.profitAndLossSharing = Num::integer(20);
        r.profitAndLossSharingDownLine = Num::integer(30);
        for (int p = 0; p < sawPositionsPerUser; ++p) {
            // Runs on from user to user and wraps at 50: user 12 holds symbols 48, 49, 0 and 1.
            const int symbol = (u * sawPositionsPerUser + p) % sawSummarySymbols;
            userWiseProfitLossSummaryModelClass::ChildUserDataPosition position;
            position.symbolId = Num::integer(symbol + 1);
            position.symbolName = sawSymbol(symbol);
            position.tradeType = p % 2 ? QStringLiteral("sell") : QStringLiteral("buy");
            // The sign agrees with the trade type. As 4 and 50 are both even, an even symbol is
            // only ever bought and an odd one only sold, so the quantities in one symbol do not
            // cancel out.
            position.totalQuantity = Num::integer(p % 2 ? -100 : 100);
            position.price = 1000.0 + symbol + 0.25;
            r.childUserDataPosition.push_back(std::move(position));
        }
    }
    return ProfitLossBook::valuedRows(std::move(records));
}

std::vector<positionModelClass::positionListData> sawOpenPositionList() {
    std::vector<positionModelClass::positionListData> rows;
    rows.reserve(sawOpenPositionRows);
    for (int i = 0; i < sawOpenPositionRows; ++i) {
        positionModelClass::positionListData p;
        p.userId = Num::integer(5000 + i);
        p.role = Num::integer(i % 3 ? 4 : 3);
        p.userName = QStringLiteral("saw%1").arg(i);
        // All 200 rows share this one symbol, so each quote concerns the whole list, unlike the
        // summary, where it concerns 80 rows of 1000.
        p.symbolId = Num::integer(1);
        p.exchangeId = Num::integer(1);
        p.symbolName = sawSymbol(0);
        p.symbolTitle = sawSymbol(0);
        p.exchangeName = QStringLiteral("NSE");
        p.totalQuantity = Num::integer(i % 2 ? -100 : 100);
        p.price = Num::real(2000.5);
        p.clientCount = Num::integer(2);
        p.ask = Num::real(1000.05);
        p.bid = Num::real(999.95);
        p.profitAndLossSharing = Num::integer(25);
        // Values the row while p still holds it; the next line moves it away.
        OpenPositionPopUpScreenState::valueAtLoad(p);
        rows.push_back(std::move(p));
    }
    return rows;
}

// Frames at 100 quotes a second: each frame takes the quotes due by its end.
template <class Deliver>
std::optional<paintBench::Frames> sawRunFrames(benchmark::State& state, const std::vector<QByteArray>& texts,
                                               Deliver deliver) {
    // The texts lie symbol by symbol, paintBench::steps of them for each. The list must hold at
    // least one full set, as this count is a divisor below.
    const int symbols = static_cast<int>(texts.size()) / paintBench::steps;
    json::Parser parser;
    paintBench::Frames frames;
    paintBench::FramePace pace;
    std::int64_t sent = 0;
    std::int64_t frame = 0;
    for (auto _ : state) {
        ++frame;
        // Worked out from the frame number and not added up frame by frame, so rounding never
        // builds up. At 60 frames a second the totals due are 1, 3 and 5 after three frames, so
        // these frames send 1, 2 and 2 quotes.
        const std::int64_t due = frame * sawQuotesPerSecond / paintBench::framesPerSecond;
        for (; sent < due; ++sent) {
            // Goes round the symbols first and moves on a step after each full round: with 50
            // symbols, quote 53 is symbol 3 in round 53 / 50 = 1. Quotes in a row thus spread over
            // the symbols.
            const int symbol = static_cast<int>(sent % symbols);
            const int step = static_cast<int>(sent / symbols % paintBench::steps);
            std::optional<json::Object> root =
                parser.parseObject(texts[static_cast<std::size_t>(symbol * paintBench::steps + step)]);
            if (!root) {
                state.SkipWithError("a quote does not parse");
                // The run is already marked as failed; the empty result tells the caller to leave
                // without reporting figures.
                return std::nullopt;
            }
            deliver(SocketService::Message::fromJson(*root));
            ++frames.quotes;
        }
        // Ends the frame after its quotes are delivered, so the changes of one frame can share a
        // flush and a paint.
        pace.endFrame(state);
    }
    frames.nanosPerFrame = pace.busyNanosPerFrame(state);
    return frames;
}

void BM_stand_alone_bare_parse(benchmark::State& state) {
    // The first text of symbol 0, the same one that the summary's one-quote benchmark sends, so
    // the two can be set side by side.
    benchSupport::bareParse(state, paintBench::quoteTexts(1, sawSymbol).front());
}
BENCHMARK(BM_stand_alone_bare_parse)->ComputeStatistics("min", benchSupport::fastest);

// One quote through the summary window's step, its flush included.
void BM_pl_summary_one_quote(benchmark::State& state) {
    // Declared before the window's state, so the core outlives it: locals are destroyed in reverse
    // order.
    SawDesk desk;
    UserWisePLSummaryPopUpScreenState s(Num::integer(2), Num::integer(21), "admin1");
    s.initState();
    if (!sawLoaded(s)) return state.SkipWithError("the load never ended");
    s.takeRows(sawSummaryRows());
    // Copied out, since the vector it comes from is gone at the end of this statement.
    const QByteArray text = paintBench::quoteTexts(1, sawSymbol).front();
    json::Parser parser;
    for (auto _ : state) {
        std::optional<json::Object> root = parser.parseObject(text);
        s.listenUserWiseProfitLossScriptFromSocket(SocketService::Message::fromJson(*root));
        // Called directly, because the event loop does not turn between these iterations.
        s.dataSource.flushChanges();
    }
    benchSupport::countBytes(state, text);
}
BENCHMARK(BM_pl_summary_one_quote)->ComputeStatistics("min", benchSupport::fastest);

void BM_open_position_one_quote(benchmark::State& state) {
    SawDesk desk;
    OpenPositionPopUpScreenState s(Num::integer(1), Num::integer(21), Num::integer(1));
    s.initState();
    if (!sawLoaded(s)) return state.SkipWithError("the load never ended");
    s.dataSource.setRows(sawOpenPositionList());
    const std::vector<QByteArray> texts = paintBench::quoteTexts(1, sawSymbol);
    json::Parser parser;
    std::size_t i = 0;
    for (auto _ : state) {
        // Cycles through the symbol's texts, so the window is not given one and the same quote
        // each time.
        std::optional<json::Object> root = parser.parseObject(texts[i++ % texts.size()]);
        s.listenPositionScriptFromSocket(SocketService::Message::fromJson(*root));
        s.dataSource.flushChanges();
    }
    benchSupport::countBytes(state, texts.front());
}
BENCHMARK(BM_open_position_one_quote)->ComputeStatistics("min", benchSupport::fastest);

void BM_pl_summary_1000_users_100_quotes_per_second(benchmark::State& state) {
    SawDesk desk;
    auto* s = new UserWisePLSummaryPopUpScreenState(Num::integer(2), Num::integer(21), "admin1");
    UserWisePLSummaryPopUpScreen screen(s);
    s->initState();
    if (!sawLoaded(*s)) return state.SkipWithError("the load never ended");
    // Put in after the first load has ended and before the window is shown, so the first paint
    // already has the 1,000 rows.
    s->takeRows(sawSummaryRows());
    s->update();
    screen.resize(1600, 860);
    screen.show();
    paintBench::settle();
    paintBench::PaintCounter counter;
    // Qt delivers a scroll area's paint events to its viewport, so the filter has to sit there and
    // not on the view.
    screen.grid()->view()->viewport()->installEventFilter(&counter);
    paintBench::settle();
    // Drops the paints caused by showing the window, so that only those of the timed frames are
    // reported.
    counter.paints = 0;
    const double before = s->totalM2M();
    const auto frames = sawRunFrames(state, paintBench::quoteTexts(sawSummarySymbols, sawSymbol),
                                     [s](const SocketService::Message& m) { s->listenUserWiseProfitLossScriptFromSocket(m); });
    if (!frames) return;
    // Quotes that matched no row would cost little and look like a good result, so a total that
    // has not moved fails the run.
    if (s->totalM2M() == before) state.SkipWithError("no quote moved the totals");
    paintBench::report(state, *frames, counter.paints);
}
BENCHMARK(BM_pl_summary_1000_users_100_quotes_per_second)->Apply(paintBench::asFrames);

void BM_open_position_200_rows_100_quotes_per_second(benchmark::State& state) {
    SawDesk desk;
    auto* s = new OpenPositionPopUpScreenState(Num::integer(1), Num::integer(21), Num::integer(1));
    OpenPositionPopUpScreen screen(s);
    s->initState();
    if (!sawLoaded(*s)) return state.SkipWithError("the load never ended");
    // Replaces whatever the first load left with the 200 rows, already valued by
    // sawOpenPositionList().
    s->dataSource.setRows(sawOpenPositionList());
    s->update();
    screen.resize(1600, 860);
    screen.show();
    paintBench::settle();
    paintBench::PaintCounter counter;
    screen.grid()->view()->viewport()->installEventFilter(&counter);
    paintBench::settle();
    counter.paints = 0;
    // One symbol only, so each quote sent is for the symbol of all the rows and moves on by one
    // step.
    const auto frames = sawRunFrames(state, paintBench::quoteTexts(1, sawSymbol),
                                     [s](const SocketService::Message& m) { s->listenPositionScriptFromSocket(m); });
    if (!frames) return;
    // The paint is part of what is measured here, so a run without a single one is failed.
    if (counter.paints == 0) state.SkipWithError("the grid never painted");
    paintBench::report(state, *frames, counter.paints);
}
BENCHMARK(BM_open_position_200_rows_100_quotes_per_second)->Apply(paintBench::asFrames);

}  // namespace

}  // namespace stand_alone_windows_bench
