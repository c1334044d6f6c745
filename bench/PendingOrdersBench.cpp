// The Pending Orders window with 2,000 orders on screen (the real controller and its view), taking
// 10,000 quotes a second: the share of each second the UI thread spends on them (design budget: under a
// quarter). One iteration is one frame of 16.7 ms: a sixtieth of the second's quotes are parsed, decoded
// and handed to the controller's quote slot, then the event loop turns once for the model's flush and
// the repaint. Every quote is decoded here, though the dispatcher shares one decode among all
// receivers, so the share is an upper bound for this window.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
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
#include "model/myTradeListModelClass.h"
#include "net/SocketService.h"
#include "ui/grid/GridFrame.h"
#include "ui/orders/TradeListController.h"
#include "ui/orders/TradeListScreen.h"
#include "ui/widgets/Fonts.h"

namespace {

using benchSupport::fastest;

constexpr int pobOrders = 2000;
// Each symbol has a buy and a sell order, so a quote reaches two rows that take different sides.
constexpr int pobSymbols = pobOrders / 2;
constexpr int pobQuotesPerSecond = 10000;
constexpr int pobFramesPerSecond = 60;
constexpr int pobQuotesPerFrame = (pobQuotesPerSecond + pobFramesPerSecond - 1) / pobFramesPerSecond;
// Price steps a symbol cycles through, so successive quotes of one symbol move its CMP.
constexpr int pobSteps = 8;

QString pobSymbol(int symbol) { return QStringLiteral("POB%1FUT").arg(symbol, 4, 10, QLatin1Char('0')); }

std::vector<myTradeListModelClass::TradeData> pobOrdersList() {
    std::vector<myTradeListModelClass::TradeData> rows;
    rows.reserve(pobOrders);
    for (int i = 0; i < pobOrders; ++i) {
        const int symbol = i / 2;
        myTradeListModelClass::TradeData t;
        t.tradeId = Num::integer(500000 + i);
        t.userName = QStringLiteral("client%1").arg(i % 40);
        t.parentUserName = QStringLiteral("master%1").arg(i % 7);
        t.exchangeName = i % 3 ? QStringLiteral("NSE") : QStringLiteral("MCX");
        t.symbolName = pobSymbol(symbol);
        t.symbolTitle = pobSymbol(symbol);
        t.tradeType = i % 2 ? QStringLiteral("sell") : QStringLiteral("buy");
        t.tradeTypeValue = i % 2 ? QStringLiteral("Sell") : QStringLiteral("Buy");
        t.quantity = Num::integer(1 + i % 5);
        t.lotSize = Num::integer(100);
        t.totalQuantity = Num::integer(100 * (1 + i % 5));
        t.price = Num::real(1000.5 + symbol);
        t.referencePrice = Num::real(1000.0 + symbol);
        t.productTypeValue = QStringLiteral("Intraday");
        t.orderTypeValue = QStringLiteral("Limit");
        rows.push_back(std::move(t));
    }
    return rows;
}

// The stream's text of every quote the run sends: each symbol at each of its price steps.
std::vector<QByteArray> pobQuoteTexts() {
    std::vector<QByteArray> texts;
    texts.reserve(static_cast<std::size_t>(pobSymbols) * pobSteps);
    for (int symbol = 0; symbol < pobSymbols; ++symbol) {
        for (int step = 0; step < pobSteps; ++step) {
            const double ltp = 1000.0 + symbol + 0.05 * (step - pobSteps / 2);
            const nlohmann::ordered_json data = {
                {"symbol", pobSymbol(symbol).toStdString()},
                {"bid", ltp - 0.05},
                {"ask", ltp + 0.05},
                {"ltp", ltp},
                {"open", 1000.0 + symbol},
                {"high", 1001.0 + symbol},
                {"low", 999.0 + symbol},
                {"close", 1000.0 + symbol},
                {"ch", ltp - 1000.0 - symbol},
                {"chp", (ltp - 1000.0 - symbol) / (1000.0 + symbol) * 100},
                {"volume", 125000 + step},
            };
            const nlohmann::ordered_json message = {{"status", true}, {"data", data}};
            texts.push_back(QByteArray::fromStdString(message.dump()));
        }
    }
    return texts;
}

// The window as a user has it: the controller registered (its first load fails against no server and
// leaves the rows alone), 2,000 orders in it and its view shown as large as a report window.
struct PobWindow {
    PobWindow() : core(benchSupport::offlineSettings(dir)) {
        fonts::loadBundledFonts();
        controller = core.registry().put(std::make_unique<TradeListController>());
        QElapsedTimer waited;
        waited.start();
        while (controller->isClearLoading() && waited.elapsed() < 5000) QApplication::processEvents();
        controller->rows.setRows(pobOrdersList());
        controller->refresh();
        screen = std::make_unique<TradeListScreen>();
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
    TradeListController* controller = nullptr;
    std::unique_ptr<TradeListScreen> screen;
    paintBench::PaintCounter counter;
};

void BM_pending_orders_2000_rows_10k_quotes_per_second(benchmark::State& state) {
    PobWindow window;
    if (window.controller->isClearLoading()) {
        state.SkipWithError("the first load never ended");
        return;
    }
    if (!window.screen->grid() || !window.screen->grid()->isVisible()) {
        state.SkipWithError("the grid is not on screen");
        return;
    }
    const std::vector<QByteArray> texts = pobQuoteTexts();
    json::Parser parser;
    std::mt19937 random(11);
    std::uniform_int_distribution<int> pickSymbol(0, pobSymbols - 1);
    std::vector<int> nextStep(pobSymbols, 0);
    std::int64_t quotes = 0;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        for (int i = 0; i < pobQuotesPerFrame; ++i) {
            const int symbol = pickSymbol(random);
            const int step = nextStep[static_cast<std::size_t>(symbol)]++ % pobSteps;
            std::optional<json::Object> root =
                parser.parseObject(texts[static_cast<std::size_t>(symbol * pobSteps + step)]);
            if (!root) {
                state.SkipWithError("a quote does not parse");
                return;
            }
            window.controller->listenTradeScriptFromSocket(SocketService::Message::fromJson(*root));
        }
        quotes += pobQuotesPerFrame;
        // The turn of the event loop that follows: the model's flush, then the repaint.
        QApplication::processEvents();
        QApplication::processEvents();
    }
    const double nanosPerFrame = static_cast<double>(clock.nsecsElapsed()) / static_cast<double>(state.iterations());
    if (window.counter.paints == 0) state.SkipWithError("the grid never painted");
    const auto& orders = window.controller->arrTradeList();
    if (std::none_of(orders.begin(), orders.end(), [](const auto& r) { return r.currentPrice != 0; }))
        state.SkipWithError("no quote reached a row");
    // The share of each second the UI thread spends on a second's quotes, in percent (budget: 25).
    state.counters["ui_busy_pct"] = benchmark::Counter(100.0 * nanosPerFrame * pobFramesPerSecond / 1e9);
    state.counters["paints_per_frame"] =
        benchmark::Counter(static_cast<double>(window.counter.paints) / static_cast<double>(state.iterations()));
    state.counters["quotes_per_frame"] =
        benchmark::Counter(static_cast<double>(quotes) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_pending_orders_2000_rows_10k_quotes_per_second)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", fastest);

}  // namespace
