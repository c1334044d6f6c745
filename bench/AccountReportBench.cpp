// What one quote costs the Account Report holding 1,000 rows, from the stream's text to the changed
// cells, against the bare parse of the same quote. The sums follow once per event-loop turn, which the
// loop never ends.

#include <benchmark/benchmark.h>

#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

#include "BenchSupport.h"
#include "QuoteBook.h"
#include "model/Json.h"
#include "model/Num.h"
#include "model/getScriptFromSocket.h"
#include "ui/reports/ClientAccountReportController.h"
#include "ui/reports/ClientAccountReportDataSource.h"

namespace {

using benchSupport::fastest;
using ArbMessage = getScriptFromSocket::GetScriptFromSocket;
using ArbRow = ClientAccountReportController::Row;

constexpr int arbRows = 1000;
constexpr int arbSymbols = 100;

// Symbol 0 is the one the bench quote carries, so it reaches ten rows.
QString arbSymbolName(int symbol) {
    return symbol == 0 ? bench::quoteSymbol() : QStringLiteral("ARB%1FUT").arg(symbol, 3, 10, QLatin1Char('0'));
}

// Longs, shorts and flat rows of many users, a lot exchange among them.
std::vector<ArbRow> arbAccountRows() {
    std::vector<ArbRow> rows(arbRows);
    for (int i = 0; i < arbRows; ++i) {
        ArbRow& r = rows[static_cast<std::size_t>(i)];
        const int symbol = i % arbSymbols;
        r.userId = Num::integer(1000 + i / arbSymbols);
        r.userName = QStringLiteral("arb%1").arg(i / arbSymbols);
        r.parentUserName = QStringLiteral("master1");
        r.exchangeName = symbol % 4 == 0 ? QStringLiteral("MCX") : QStringLiteral("NSE");
        r.symbolId = Num::integer(symbol + 1);
        r.symbolName = arbSymbolName(symbol);
        r.symbolTitle = r.symbolName;
        const int quantity = i % 3 == 0 ? 0 : i % 3 == 1 ? 200 : -100;
        r.totalQuantity = Num::integer(quantity);
        r.totalLot = Num::integer(quantity / 100);
        r.buyTotalQuantity = Num::integer(300);
        r.sellTotalQuantity = Num::integer(300 - quantity);
        r.buyTotalPrice = Num::real(18735150.5);
        r.sellTotalPrice = Num::real(12490100.25);
        r.avgPrice = Num::real(62450.5 + symbol);
        r.bid = Num::real(62449.5 + symbol);
        r.ask = Num::real(62451.5 + symbol);
        r.brokerageTotal = Num::real(125.25);
        r.profitLoss = Num::real(-1250.5 + i);
        r.profitAndLossSharing = Num::integer(20);
        r.adminBrokerageTotal = Num::real(25.05);
    }
    return rows;
}

// Parse, decode, the window's quote step and the announcement of the changed cells; each iteration
// must end in one announcement, or the loop measured something else.
void BM_account_report_quote(benchmark::State& state) {
    ClientAccountReportController controller;
    QStringList titles;
    for (const auto& column : ClientAccountReportDataSource::columns()) titles.push_back(column.title);
    controller.rows.setColumnTitles(titles);
    controller.takeRows(arbAccountRows());
    const QByteArray message = bench::quoteMessage();
    json::Parser parser;
    std::size_t flushes = 0;
    QObject::connect(&controller.rows, &GridTableModel::changesFlushed, [&flushes](int, int) { ++flushes; });
    for (auto _ : state) {
        std::optional<json::Object> root = parser.parseObject(message);
        if (!root) {
            state.SkipWithError("the quote does not parse");
            break;
        }
        try {
            controller.listenClientAccountScriptFromSocket(ArbMessage::fromJson(*root));
        } catch (const json::ReadError& e) {
            state.SkipWithError(e.what());
            break;
        }
        controller.rows.flushChanges();
    }
    if (flushes != static_cast<std::size_t>(state.iterations())) state.SkipWithError("a quote changed no cell");
    benchSupport::countBytes(state, message);
}
BENCHMARK(BM_account_report_quote)->ComputeStatistics("min", fastest);

// The baseline, under the same filter.
void BM_account_report_bare_parse(benchmark::State& state) { benchSupport::bareParse(state, bench::quoteMessage()); }
BENCHMARK(BM_account_report_bare_parse)->ComputeStatistics("min", fastest);

}  // namespace
