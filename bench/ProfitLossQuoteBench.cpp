// What one quote costs each of the two live profit-and-loss windows, from the stream's text to the
// changed cells, against the bare parse of the same quote. The totals follow once per event-loop turn,
// which the loop never ends.

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "BenchSupport.h"
#include "QuoteBook.h"
#include "model/Json.h"
#include "model/Num.h"
#include "model/getScriptFromSocket.h"
#include "ui/reports/ProfitAndLossColumns.h"
#include "ui/reports/ProfitAndLossController.h"
#include "ui/reports/ProfitLossRow.h"
#include "ui/reports/UserWiseColumns.h"
#include "ui/reports/UserWiseProfitAndLossController.h"
#include "ui/reports/UserWiseRow.h"

namespace {

using benchSupport::fastest;
using PlqMessage = getScriptFromSocket::GetScriptFromSocket;

constexpr int plqUsers = 1000;
constexpr int plqPositionsPerUser = 3;
constexpr int plqSymbols = 300;

// Symbol 0 is the one the bench quote carries, so it reaches ten rows.
QString plqSymbolName(int symbol) {
    return symbol == 0 ? bench::quoteSymbol() : QStringLiteral("PLQ%1FUT").arg(symbol, 3, 10, QLatin1Char('0'));
}

// Longs and shorts, sells and buys, so each case of the valuation runs.
template <class Position>
Position plqPosition(int user, int slot) {
    const int symbol = (user * plqPositionsPerUser + slot) % plqSymbols;
    Position p;
    p.id = Num::integer(user * plqPositionsPerUser + slot + 1);
    p.userId = Num::integer(1000 + user);
    p.symbolId = Num::integer(symbol + 1);
    p.symbolName = plqSymbolName(symbol);
    p.tradeType = slot == 1 ? QStringLiteral("sell") : QStringLiteral("buy");
    const int quantity = slot == 2 && user % 2 ? -3 : 2 + slot;
    p.quantity = Num::integer(quantity);
    p.totalQuantity = Num::integer(quantity * 100);
    p.lotSize = Num::integer(100);
    p.price = 62450.5 + symbol;
    p.exchangeId = Num::integer(1 + symbol % 4);
    return p;
}

// Clients mostly, with masters and admins among them.
int plqRole(int user) { return user % 10 == 0 ? 2 : user % 5 == 0 ? 3 : 4; }

std::vector<ProfitLossRow> plqProfitLossRows() {
    std::vector<ProfitLossRow> rows(plqUsers);
    for (int u = 0; u < plqUsers; ++u) {
        auto& r = rows[u].record;
        r.userId = Num::integer(1000 + u);
        r.parentId = Num::integer(3);
        r.role = Num::integer(plqRole(u));
        r.userName = QStringLiteral("plq%1").arg(u);
        r.profitLoss = Num::real(-1250.5 + u);
        r.brokerageTotal = Num::real(125.25);
        r.childUserProfitLossTotal = Num::real(3200.75 - u);
        r.childUserBrokerageTotal = Num::real(410.5);
        r.parentBrokerageTotal = Num::real(82.1);
        r.profitAndLossSharing = Num::integer(20);
        r.profitAndLossSharingDownLine = Num::integer(30);
        for (int p = 0; p < plqPositionsPerUser; ++p)
            r.childUserDataPosition.push_back(
                plqPosition<userWiseProfitLossSummaryModelClass::ChildUserDataPosition>(u, p));
    }
    for (ProfitLossRow& row : rows) {
        profitLossFigures::valueFromSnapshot(row);
        profitLossFigures::computeRow(row);
    }
    return rows;
}

std::vector<UserWiseRow> plqUserWiseRows() {
    std::vector<UserWiseRow> rows(plqUsers);
    for (int u = 0; u < plqUsers; ++u) {
        auto& r = rows[u].record;
        r.userId = Num::integer(1000 + u);
        r.parentId = Num::integer(3);
        r.role = Num::integer(plqRole(u));
        r.userName = QStringLiteral("plq%1").arg(u);
        r.profitLoss = Num::real(-1250.5 + u);
        r.brokerageTotal = Num::real(125.25);
        r.credit = Num::integer(100000);
        r.marginBalance = Num::real(95000.5);
        r.tradeMarginBalance = Num::real(12000.25 + u);
        r.userPositionTotalVolume = Num::real(6245050.0);
        for (int p = 0; p < plqPositionsPerUser; ++p)
            r.childUserDataPosition.push_back(plqPosition<profitLossListModelClass::ChildUserDataPosition>(u, p));
    }
    for (UserWiseRow& row : rows) {
        userWiseFigures::valueFromSnapshot(row);
        userWiseFigures::computeOnLoad(row);
    }
    return rows;
}

// Every cell the window has, so the changed ones are found among all of them as on screen.
template <class Row>
QStringList plqTitles(const GridColumnSet<Row>& columns) {
    QStringList titles;
    for (const GridColumnDef<Row>& column : columns) titles.push_back(column.title);
    return titles;
}

// Parse, decode, the window's quote step and the announcement of the changed cells; each iteration
// must end in one announcement, or the loop measured something else.
template <class Controller>
void plqRunQuotes(benchmark::State& state, Controller& controller) {
    const QByteArray message = bench::quoteMessage();
    json::Parser parser;
    std::size_t flushes = 0;
    QObject::connect(&controller.dataSource, &GridTableModel::changesFlushed, [&flushes](int, int) { ++flushes; });
    for (auto _ : state) {
        std::optional<json::Object> root = parser.parseObject(message);
        if (!root) {
            state.SkipWithError("the quote does not parse");
            break;
        }
        try {
            controller.listenUserWiseProfitLossScriptFromSocket(PlqMessage::fromJson(*root));
        } catch (const json::ReadError& e) {
            state.SkipWithError(e.what());
            break;
        }
        controller.dataSource.flushChanges();
    }
    if (flushes != static_cast<std::size_t>(state.iterations())) state.SkipWithError("a quote changed no cell");
    benchSupport::countBytes(state, message);
}

// The baseline of both, under the same filter.
void BM_pl_quote_bare_parse(benchmark::State& state) { benchSupport::bareParse(state, bench::quoteMessage()); }
BENCHMARK(BM_pl_quote_bare_parse)->ComputeStatistics("min", fastest);

void BM_pl_quote_profit_and_loss(benchmark::State& state) {
    ProfitAndLossController controller;
    controller.dataSource.setColumnTitles(plqTitles(profitAndLossColumns::make(&controller)));
    controller.takeRows(plqProfitLossRows());
    if (controller.dataSource.columnOf(QStringLiteral("M2M")) < 0) state.SkipWithError("no M2M column");
    plqRunQuotes(state, controller);
}
BENCHMARK(BM_pl_quote_profit_and_loss)->ComputeStatistics("min", fastest);

void BM_pl_quote_user_wise(benchmark::State& state) {
    userWiseProfitAndLossController controller;
    controller.dataSource.setColumnTitles(plqTitles(userWiseColumns::make(&controller)));
    controller.takeRows(plqUserWiseRows());
    if (controller.dataSource.columnOf(QStringLiteral("MTM")) < 0) state.SkipWithError("no MTM column");
    plqRunQuotes(state, controller);
}
BENCHMARK(BM_pl_quote_user_wise)->ComputeStatistics("min", fastest);

}  // namespace
