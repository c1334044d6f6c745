// The Net Position window with 2,000 positions on screen (the real controller and its view, totals row
// and summary strip included), taking 10,000 quotes a second: the share of each second the UI thread
// spends on them (design budget: under a quarter). One iteration is one frame of 16.7 ms: a sixtieth of
// the second's quotes are parsed, decoded and handed to the controller's quote slot (each revalues its
// row and re-sums both totals over all rows), then the event loop turns once for the model's flush and
// the repaint.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "PaintBench.h"
#include "core/AppCore.h"
#include "model/Json.h"
#include "model/Num.h"
#include "model/positionModelClass.h"
#include "net/SocketService.h"
#include "ui/grid/GridFrame.h"
#include "ui/orders/PositionController.h"
#include "ui/orders/PositionScreen.h"
#include "ui/widgets/Fonts.h"

namespace {

using benchSupport::fastest;

constexpr int npbRows = 2000;
constexpr int npbQuotesPerSecond = 10000;
constexpr int npbFramesPerSecond = 60;
constexpr int npbQuotesPerFrame = (npbQuotesPerSecond + npbFramesPerSecond - 1) / npbFramesPerSecond;
// Price steps a symbol cycles through, so successive quotes of one symbol move its M2M.
constexpr int npbSteps = 8;

QString npbSymbol(int row) { return QStringLiteral("NPB%1FUT").arg(row, 4, 10, QLatin1Char('0')); }

std::vector<positionModelClass::positionListData> npbRowsList() {
    std::vector<positionModelClass::positionListData> rows;
    rows.reserve(npbRows);
    for (int i = 0; i < npbRows; ++i) {
        const double price = 1000.0 + i;
        const int units = (i % 2 ? -1 : 1) * 100 * (1 + i % 5);
        positionModelClass::positionListData p{.symbolId = Num::integer(100000 + i),
                                               .buyQuantity = Num::integer(1 + i % 5),
                                               .sellQuantity = Num::integer(0),
                                               .symbolName = npbSymbol(i),
                                               .symbolTitle = npbSymbol(i),
                                               .price = Num::real(price + 0.25),
                                               .quantity = Num::integer(units / 100),
                                               .lotSize = Num::integer(100),
                                               .totalQuantity = Num::integer(units),
                                               .buyTotalQuantity = Num::integer(100 * (1 + i % 5)),
                                               .ask = Num::real(price + 0.05),
                                               .bid = Num::real(price - 0.05),
                                               .sellTotalQuantity = Num::integer(0),
                                               .tradeType = units < 0 ? QStringLiteral("sell") : QStringLiteral("buy"),
                                               .exchangeId = Num::integer(i % 3 ? 2 : 1),
                                               .exchangeName = i % 3 ? QStringLiteral("NSE") : QStringLiteral("MCX"),
                                               .profitAndLossSharing = Num::integer(30),
                                               .tradeSecond = Num::integer(0),
                                               .positionUsers = Num::integer(1 + i % 4)};
        rows.push_back(std::move(p));
    }
    return rows;
}

std::vector<QByteArray> npbQuoteTexts() {
    std::vector<QByteArray> texts;
    texts.reserve(static_cast<std::size_t>(npbRows) * npbSteps);
    for (int row = 0; row < npbRows; ++row) {
        for (int step = 0; step < npbSteps; ++step) {
            const double ltp = 1000.0 + row + 0.05 * (step - npbSteps / 2);
            const nlohmann::ordered_json data = {
                {"symbol", npbSymbol(row).toStdString()},
                {"bid", ltp - 0.05},
                {"ask", ltp + 0.05},
                {"ltp", ltp},
                {"open", 1000.0 + row},
                {"high", 1001.0 + row},
                {"low", 999.0 + row},
                {"close", 1000.0 + row},
                {"ch", ltp - 1000.0 - row},
                {"chp", (ltp - 1000.0 - row) / (1000.0 + row) * 100},
                {"volume", 125000 + step},
                {"ls", 100},
            };
            texts.push_back(QByteArray::fromStdString(nlohmann::ordered_json{{"status", true}, {"data", data}}.dump()));
        }
    }
    return texts;
}

// The window as an administrator has it: the controller registered (its first load fails against no
// server and leaves the rows alone), 2,000 positions in it and its view shown as large as a window.
struct NpbWindow {
    NpbWindow() : core(benchSupport::offlineSettings(dir)) {
        fonts::loadBundledFonts();
        auto profile = std::make_shared<myUserListModelClass::UserData>();
        profile->role = Num::integer(2);
        profile->credit = Num::integer(1000000);
        core.state().ownProfile = profile;
        controller = core.registry().put(std::make_unique<PositionController>());
        QElapsedTimer waited;
        waited.start();
        while ((controller->isApplyLoading() || controller->isApiCallRunning) && waited.elapsed() < 5000)
            QApplication::processEvents();
        controller->takeRows(npbRowsList());
        controller->update();
        screen = std::make_unique<PositionScreen>();
        screen->build();
        screen->resize(1600, 860);
        screen->show();
        paintBench::settle();
        if (screen->grid()) screen->grid()->view()->viewport()->installEventFilter(&counter);
        paintBench::settle();
        counter.paints = 0;
    }

    QTemporaryDir dir;
    AppCore core;
    PositionController* controller = nullptr;
    std::unique_ptr<PositionScreen> screen;
    paintBench::PaintCounter counter;
};

void BM_net_position_2000_rows_10k_quotes_per_second(benchmark::State& state) {
    NpbWindow window;
    if (window.controller->isApplyLoading()) {
        state.SkipWithError("the first load never ended");
        return;
    }
    if (!window.screen->isGridShown() || !window.screen->grid()->isVisible()) {
        state.SkipWithError("the grid is not on screen");
        return;
    }
    const std::vector<QByteArray> texts = npbQuoteTexts();
    json::Parser parser;
    std::mt19937 random(13);
    std::uniform_int_distribution<int> pickRow(0, npbRows - 1);
    std::vector<int> nextStep(npbRows, 0);
    const double totalBefore = window.controller->totalM2M();
    std::int64_t quotes = 0;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        for (int i = 0; i < npbQuotesPerFrame; ++i) {
            const int row = pickRow(random);
            const int step = nextStep[static_cast<std::size_t>(row)]++ % npbSteps;
            std::optional<json::Object> root =
                parser.parseObject(texts[static_cast<std::size_t>(row * npbSteps + step)]);
            if (!root) {
                state.SkipWithError("a quote does not parse");
                return;
            }
            window.controller->listenPositionScriptFromSocket(SocketService::Message::fromJson(*root));
        }
        quotes += npbQuotesPerFrame;
        // The turn of the event loop that follows: the model's flush, then the repaint.
        QApplication::processEvents();
        QApplication::processEvents();
    }
    const double nanosPerFrame = static_cast<double>(clock.nsecsElapsed()) / static_cast<double>(state.iterations());
    if (window.counter.paints == 0) state.SkipWithError("the grid never painted");
    if (window.controller->totalM2M() == totalBefore) state.SkipWithError("no quote moved the totals");
    // The share of each second the UI thread spends on a second's quotes, in percent (budget: 25).
    state.counters["ui_busy_pct"] = benchmark::Counter(100.0 * nanosPerFrame * npbFramesPerSecond / 1e9);
    state.counters["paints_per_frame"] =
        benchmark::Counter(static_cast<double>(window.counter.paints) / static_cast<double>(state.iterations()));
    state.counters["quotes_per_frame"] =
        benchmark::Counter(static_cast<double>(quotes) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_net_position_2000_rows_10k_quotes_per_second)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest);

}  // namespace
