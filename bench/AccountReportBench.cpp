// What one quote costs the Account Report holding 1,000 rows, from the stream's text to the changed
// cells, against the bare parse of the same quote. The sums follow once per event-loop turn, which the
// loop never ends.

#include <benchmark/benchmark.h>

#include <QString>
#include <cstddef>
#include <optional>

#include "BenchSupport.h"
#include "QuoteBook.h"
#include "ReportRows.h"
#include "model/Json.h"
#include "model/getScriptFromSocket.h"
#include "ui/reports/ClientAccountReportController.h"
#include "ui/reports/ClientAccountReportDataSource.h"

namespace account_report_bench {

namespace {

using benchSupport::fastest;
using ArbMessage = getScriptFromSocket::GetScriptFromSocket;
// Parse, decode, the window's quote step and the announcement of the changed cells; each iteration
// must end in one announcement, or the loop measured something else.
void BM_account_report_quote(benchmark::State& state) {
    ClientAccountReportController controller;
    QStringList titles;
    for (const auto& column : ClientAccountReportDataSource::columns()) titles.push_back(column.title);
    controller.rows.setColumnTitles(titles);
    controller.takeRows(bench::accountReportRows());
    const QByteArray message = bench::quoteMessage();
    json::Parser parser;
    std::size_t flushes = 0;
    QObject::connect(&controller.rows, &GridTableModel::changesFlushed, [&flushes](int, int) { ++flushes; });
    const benchSupport::SlowDown slow(&message);
    for (auto _ : state) {
        const benchSupport::SlowDown::Iteration slowed(slow);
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
BENCHMARK(BM_account_report_quote)->ComputeStatistics("min", fastest)->ZOLIQ_COUNTED("BM_account_report_quote");

// The baseline, under the same filter.
void BM_account_report_bare_parse(benchmark::State& state) { benchSupport::bareParse(state, bench::quoteMessage()); }
BENCHMARK(BM_account_report_bare_parse)
    ->ComputeStatistics("min", fastest)
    ->ZOLIQ_COUNTED("BM_account_report_bare_parse");

}  // namespace

}  // namespace account_report_bench
