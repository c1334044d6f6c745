// The market watch's own grid with 2,000 rows and all 21 columns shown, taking 10,000 quotes a second
// through the watch: the share of each second the UI thread spends on them (design budget: under a
// quarter). One iteration is one frame of 16.7 ms: a sixtieth of the second's quotes arrive, each goes
// through the watch's quote step to its row, and the grid repaints the cells they changed.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <algorithm>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "BenchSupport.h"
#include "PaintBench.h"
#include "WatchTab.h"
#include "model/Json.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/MarketWatchGrid.h"
#include "ui/widgets/Fonts.h"

namespace watch_grid_bench {

namespace {

constexpr int watchGridRows = 2000;
constexpr int watchUpdatesPerSecond = 10000;
constexpr int watchFramesPerSecond = 60;
constexpr int watchUpdatesPerFrame = (watchUpdatesPerSecond + watchFramesPerSecond - 1) / watchFramesPerSecond;

// The watch's columns, every one shown.
const std::vector<std::pair<const char*, double>> watchColumns = {
    {"ARROW", 30},       {"EXCHANGE", 102},     {"SYMBOL", 120},     {"BUY QTY", 102},      {"BUY PRICE", 102},
    {"SELL PRICE", 102}, {"SELL QTY", 102},     {"NET CHANGE", 120}, {"HIGH", 102},         {"LOW", 102},
    {"OPEN", 102},       {"CLOSE", 102},        {"LTP", 102},        {"NET CHANGE %", 120}, {"EXPIRY", 102},
    {"LUT", 210},        {"STRIKE PRICE", 155}, {"LOWER CKT", 120},  {"UPPER CKT", 120},    {"TBQ", 102},
    {"TSQ", 102}};

QString watchBenchSymbol(int i) { return QStringLiteral("SYM%1FUT").arg(i, 4, 10, QLatin1Char('0')); }

// The live part of one symbol's quote, walking at random.
struct WatchWalk {
    double ltp = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    std::int64_t tbq = 0;
    std::int64_t tsq = 0;
};

struct WatchWindow {
    WatchWindow() : watch(bench::benchClock()) {
        fonts::loadBundledFonts();
        for (const auto& [title, width] : watchColumns) {
            BaseController::ColumnItem c;
            c.title = QString::fromLatin1(title);
            c.width = c.updatedWidth = width;
            watch.columnList.push_back(c);
        }
        watch.gridWidth = 2500;
        depth = std::make_shared<getScriptFromSocket::Depth>();
        depth->buy.push_back({Num::integer(4), Num::real(100.05), Num::integer(25)});
        depth->sell.push_back({Num::integer(2), Num::real(100.10), Num::integer(40)});

        std::vector<watchRows::WatchRow> rows;
        std::vector<MarketWatchController::SymbolData> tab;
        json::Parser parser;
        for (int i = 0; i < watchGridRows; ++i) {
            const QString symbol = watchBenchSymbol(i);
            watchRows::WatchRow row = watchRows::blankRow();
            for (const auto& q : {row.script, row.previous}) {
                q->symbol = q->name = q->masterName = symbol;
                q->exchange = QStringLiteral("MCX");
            }
            rows.push_back(std::move(row));
            const std::string text = R"({"userTabSymbolId":)" + std::to_string(i + 1) + R"(,"symbolName":")" +
                                     symbol.toStdString() + R"(","strikePrice":0,"instrumentType":"FUT"})";
            tab.push_back(MarketWatchController::SymbolData::fromJson(*parser.parseObject(text)));
            const double price = 100.0 + i;
            walks.push_back({price, price, price, price, 1000 + i, 900 + i});
        }
        watch.rows.insert(0, std::move(rows));
        watch.setTabSymbols(std::move(tab));

        grid = std::make_unique<MarketWatchGrid>(watch);
        grid->resize(1600, 860);
        grid->installEventFilter(&counter);
        grid->show();
        paintBench::settle();
        counter.paints = 0;
    }

    // The next quote of row `i`'s symbol, as the stream delivers it decoded.
    SocketService::Message quote(int i, double step) {
        WatchWalk& w = walks[static_cast<std::size_t>(i)];
        w.ltp = std::max(0.05, w.ltp + step);
        w.high = std::max(w.high, w.ltp);
        w.low = std::min(w.low, w.ltp);
        w.tbq += 5;
        w.tsq += 3;
        SocketService::Message m;
        m.status = true;
        Quote& q = m.data.emplace();
        q.symbol = q.name = watchBenchSymbol(i);
        q.exchange = QStringLiteral("MCX");
        q.ltp = Num::real(w.ltp);
        q.bid = Num::real(w.ltp - 0.05);
        q.ask = Num::real(w.ltp + 0.05);
        q.high = Num::real(w.high);
        q.low = Num::real(w.low);
        q.open = q.close = Num::real(w.close);
        q.ch = Num::real(w.ltp - w.close);
        q.chp = Num::real((w.ltp - w.close) / w.close * 100);
        q.tbq = Num::integer(w.tbq);
        q.tsq = Num::integer(w.tsq);
        q.depth = depth;
        return m;
    }

    using Quote = getScriptFromSocket::ScriptData;
    MarketWatchController watch;
    std::shared_ptr<getScriptFromSocket::Depth> depth;
    std::vector<WatchWalk> walks;
    std::unique_ptr<MarketWatchGrid> grid;
    paintBench::PaintCounter counter;
};

// `rowsInPlay` rows take the quotes: all of them, or only those in view (the worst case for painting).
void runWatchFrames(benchmark::State& state, int rowsInPlay) {
    WatchWindow window;
    std::mt19937 random(11);
    std::uniform_int_distribution<int> pick(0, rowsInPlay - 1);
    std::uniform_int_distribution<int> ticks(-3, 3);
    std::int64_t updates = 0;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        for (int i = 0; i < watchUpdatesPerFrame; ++i)
            window.watch.listenScriptFromSocket(window.quote(pick(random), 0.05 * ticks(random)));
        updates += watchUpdatesPerFrame;
        // The turn of the event loop that follows: the repaint of what changed.
        QApplication::processEvents();
    }
    const double nanosPerFrame = static_cast<double>(clock.nsecsElapsed()) / static_cast<double>(state.iterations());
    if (window.counter.paints == 0) state.SkipWithError("the grid never painted");
    state.counters[benchSupport::uiBusyCounter] =
        benchmark::Counter(100.0 * nanosPerFrame * watchFramesPerSecond / 1e9);
    state.counters["paints_per_frame"] =
        benchmark::Counter(static_cast<double>(window.counter.paints) / state.iterations());
    state.counters["updates_per_frame"] = benchmark::Counter(static_cast<double>(updates) / state.iterations());
}

using benchSupport::fastest;

void BM_watch_grid_2000_rows_10k_quotes_per_second(benchmark::State& state) { runWatchFrames(state, watchGridRows); }
BENCHMARK(BM_watch_grid_2000_rows_10k_quotes_per_second)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest);

// Every quote for a row in view (36 rows of 24 at 860 high).
void BM_watch_grid_2000_rows_10k_quotes_per_second_in_view(benchmark::State& state) { runWatchFrames(state, 36); }
BENCHMARK(BM_watch_grid_2000_rows_10k_quotes_per_second_in_view)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest);

}  // namespace

}  // namespace watch_grid_bench
