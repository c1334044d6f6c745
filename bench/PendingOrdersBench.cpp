// The Pending Orders window with 2,000 orders on screen (the real controller and its view), taking
// 10,000 quotes a second: the share of each second the UI thread spends on them (design budget: under a
// quarter). One iteration is one frame of 16.7 ms: a sixtieth of the second's quotes are parsed, decoded
// and handed to the controller's quote slot, then the event loop turns once for the model's flush and
// the repaint. Every quote is decoded here, though the dispatcher shares one decode among all
// receivers, so the share is an upper bound for this window.

#include <benchmark/benchmark.h>

#include <QString>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "PaintBench.h"
#include "model/Num.h"
#include "model/myTradeListModelClass.h"
#include "ui/orders/TradeListController.h"
#include "ui/orders/TradeListScreen.h"

namespace pending_orders_bench {

namespace {

constexpr int pobOrders = 2000;
// Each symbol has a buy and a sell order, so a quote reaches two rows that take different sides.
constexpr int pobSymbols = pobOrders / 2;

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

void BM_pending_orders_2000_rows_10k_quotes_per_second(benchmark::State& state) {
    // The controller's first load fails against no server and leaves the rows alone.
    paintBench::Window<TradeListController, TradeListScreen> window;
    window.open([](const TradeListController& c) { return c.isClearLoading(); });
    window.controller->rows.setRows(pobOrdersList());
    window.controller->refresh();
    window.show();
    if (window.controller->isClearLoading()) {
        state.SkipWithError("the first load never ended");
        return;
    }
    if (!window.screen->grid() || !window.screen->grid()->isVisible()) {
        state.SkipWithError("the grid is not on screen");
        return;
    }
    const std::optional<paintBench::Frames> frames = paintBench::runFrames(
        state, paintBench::quoteTexts(pobSymbols, pobSymbol), 11,
        [&window](SocketService::Message quote) { window.controller->listenTradeScriptFromSocket(std::move(quote)); });
    if (!frames) return;
    if (window.counter.paints == 0) state.SkipWithError("the grid never painted");
    const auto& orders = window.controller->arrTradeList();
    if (std::none_of(orders.begin(), orders.end(), [](const auto& r) { return r.currentPrice() != 0; }))
        state.SkipWithError("no quote reached a row");
    paintBench::report(state, *frames, window.counter.paints);
}
BENCHMARK(BM_pending_orders_2000_rows_10k_quotes_per_second)->Apply(paintBench::asFrames);

}  // namespace

}  // namespace pending_orders_bench
