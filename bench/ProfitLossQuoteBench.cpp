// What one quote costs each of the two live profit-and-loss windows, from the stream's text to the
// changed cells, against the bare parse of the same quote. The totals follow once per event-loop turn,
// which the loop never ends.

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>

#include "BenchSupport.h"
#include "QuoteBook.h"
#include "ReportRows.h"
#include "model/Json.h"
#include "model/getScriptFromSocket.h"
#include "ui/reports/ProfitAndLossColumns.h"
#include "ui/reports/ProfitAndLossController.h"
#include "ui/reports/UserWiseColumns.h"
#include "ui/reports/UserWiseProfitAndLossController.h"

namespace profit_loss_quote_bench {

namespace {

using benchSupport::fastest;
using PlqMessage = getScriptFromSocket::GetScriptFromSocket;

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
    const benchSupport::SlowDown slow(&message);
    for (auto _ : state) {
        const benchSupport::SlowDown::Iteration slowed(slow);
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
BENCHMARK(BM_pl_quote_bare_parse)->ComputeStatistics("min", fastest)->ZOLIQ_COUNTED("BM_pl_quote_bare_parse");

void BM_pl_quote_profit_and_loss(benchmark::State& state) {
    ProfitAndLossController controller;
    controller.dataSource.setColumnTitles(plqTitles(profitAndLossColumns::make(&controller)));
    controller.takeRows(bench::profitLossRows());
    if (controller.dataSource.columnOf(QStringLiteral("M2M")) < 0) state.SkipWithError("no M2M column");
    plqRunQuotes(state, controller);
}
BENCHMARK(BM_pl_quote_profit_and_loss)->ComputeStatistics("min", fastest)->ZOLIQ_COUNTED("BM_pl_quote_profit_and_loss");

void BM_pl_quote_user_wise(benchmark::State& state) {
    userWiseProfitAndLossController controller;
    controller.dataSource.setColumnTitles(plqTitles(userWiseColumns::make(&controller)));
    controller.takeRows(bench::userWiseRows());
    if (controller.dataSource.columnOf(QStringLiteral("MTM")) < 0) state.SkipWithError("no MTM column");
    plqRunQuotes(state, controller);
}
BENCHMARK(BM_pl_quote_user_wise)->ComputeStatistics("min", fastest)->ZOLIQ_COUNTED("BM_pl_quote_user_wise");

}  // namespace

}  // namespace profit_loss_quote_bench
