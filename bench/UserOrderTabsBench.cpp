// What one quote costs the user window's Pending Orders tab holding 1,000 rows, from the stream's text
// to the changed cells, against the bare parse of the same quote (the Trades tab takes no quotes). Two quotes of the
// symbol take turns, so every one moves the prices of its pending orders.

#include <benchmark/benchmark.h>

#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

#include "BenchSupport.h"
#include "QuoteBook.h"
#include "WatchTab.h"
#include "model/Json.h"
#include "model/getScriptFromSocket.h"
#include "ui/orders/TradeListCells.h"
#include "ui/userdetails/OrderListPopUpController.h"

namespace user_order_tabs_bench {

namespace {

using benchSupport::fastest;
using UotMessage = getScriptFromSocket::GetScriptFromSocket;

constexpr int uotRows = 1000;

// 1,000 orders, two a symbol (a buy and a sell), the quoted symbol's at the book's quote row.
std::vector<myTradeListModelClass::TradeData> uotOrders() {
    std::vector<myTradeListModelClass::TradeData> rows;
    rows.reserve(uotRows);
    for (int i = 0; i < uotRows; ++i) {
        const int symbol = i / 2;
        const QString name = symbol == bench::quoteRow / 2 ? bench::quoteSymbol()
                                                            : QStringLiteral("UOT%1FUT").arg(symbol, 4, 10, QLatin1Char('0'));
        myTradeListModelClass::TradeData t;
        t.tradeId = Num::integer(700000 + i);
        t.symbolName = name;
        t.symbolTitle = name;
        t.exchangeName = i % 3 ? QStringLiteral("NSE") : QStringLiteral("MCX");
        t.tradeType = i % 2 ? QStringLiteral("sell") : QStringLiteral("buy");
        t.totalQuantity = Num::integer(100);
        t.quantity = Num::integer(1);
        t.price = Num::real(2400.25);
        rows.push_back(std::move(t));
    }
    return rows;
}

QByteArray uotLowerQuote() {
    QByteArray text = bench::quoteMessage();
    text.replace("\"bid\":2450.5", "\"bid\":2449.5");
    text.replace("\"ask\":2451.0", "\"ask\":2450.0");
    text.replace("\"ltp\":2450.75", "\"ltp\":2449.75");
    return text;
}

template <class Listen>
bool uotRun(benchmark::State& state, const QByteArray (&messages)[2], Listen listen) {
    if (messages[0] == messages[1]) {
        state.SkipWithError("the two quotes are the same");
        return false;
    }
    json::Parser parser;
    std::size_t turn = 0;
    const benchSupport::SlowDown slow(&messages[0]);
    for (auto _ : state) {
        const benchSupport::SlowDown::Iteration slowed(slow);
        std::optional<json::Object> root = parser.parseObject(messages[turn++ % 2]);
        if (!root) {
            state.SkipWithError("the quote does not parse");
            return false;
        }
        try {
            listen(UotMessage::fromJson(*root));
        } catch (const json::ReadError& e) {
            state.SkipWithError(e.what());
            return false;
        }
    }
    benchSupport::countBytes(state, messages[0]);
    return true;
}

// The Pending Orders tab: the last-price log, the look-up by symbol, CMP and its colour on the two
// rows, the changed cells announced and the selected order's change signal.
void BM_popup_orders_quote(benchmark::State& state) {
    OrderListPopUpController controller(bench::benchClock());
    QStringList titles;
    for (const auto& column : tradeListCells::popUpColumns()) titles.push_back(column.title);
    controller.rows.setColumnTitles(titles);
    std::vector<myTradeListModelClass::TradeData> rows = uotOrders();
    const qint64 selected = rows[bench::quoteRow].tradeId->toInt();
    controller.rows.setRows(std::move(rows));
    controller.selectTrade(selected);
    std::size_t flushes = 0;
    std::size_t announced = 0;
    QObject::connect(&controller.rows, &GridTableModel::changesFlushed, [&flushes](int, int) { ++flushes; });
    QObject::connect(&controller, &PendingOrderListController::selectedOrderChanged, [&announced] { ++announced; });
    const QByteArray messages[] = {bench::quoteMessage(), uotLowerQuote()};
    if (!uotRun(state, messages, [&](UotMessage m) {
            controller.listenTradePopUpScriptFromSocket(m);
            controller.rows.flushChanges();
        }))
        return;
    if (flushes != static_cast<std::size_t>(state.iterations())) state.SkipWithError("a quote changed no cell");
    if (announced != static_cast<std::size_t>(state.iterations())) state.SkipWithError("a quote left the selection");
    if (!controller.arrLtpUpdate().find(bench::quoteSymbol())) state.SkipWithError("no last price logged");
}
BENCHMARK(BM_popup_orders_quote)->ComputeStatistics("min", fastest)->ZOLIQ_COUNTED("BM_popup_orders_quote");

void BM_popup_orders_bare_parse(benchmark::State& state) { benchSupport::bareParse(state, bench::quoteMessage()); }
BENCHMARK(BM_popup_orders_bare_parse)->ComputeStatistics("min", fastest)->ZOLIQ_COUNTED("BM_popup_orders_bare_parse");

}  // namespace

}  // namespace user_order_tabs_bench
