// What one quote costs each of the two symbol-wise report windows holding 1,000 rows, from the stream's
// text to the changed cells, against the bare parse of the same quote. The totals are summed again once
// per event-loop turn, which the loop never ends.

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
#include "ui/reports/SymbolWisePLController.h"
#include "ui/reports/SymbolWisePositionReportController.h"

namespace symbol_wise_bench {

namespace {

using benchSupport::fastest;
using SwbMessage = getScriptFromSocket::GetScriptFromSocket;

QStringList swbTitles(const SymbolWiseReportController& c) {
    QStringList titles;
    for (const auto& column : c.columnList) titles.push_back(column.toString());
    return titles;
}

// Parse, decode, the window's quote step (first row of the symbol) and the
// announcement of the changed cells; each iteration must end in one announcement.
template <class Controller, class Listen>
void swbRunQuotes(benchmark::State& state, Controller& controller, Listen listen, const char* liveTitle) {
    controller.columnList.clear();
    for (const QString& title : bench::symbolWiseTitles()) {
        tableColumnsModelClass::ColumnItem item;
        item.title = title;
        controller.columnList.push_back(item);
    }
    controller.rows.setColumnTitles(swbTitles(controller));
    controller.takeRows(bench::symbolWiseRows());
    if (controller.rows.columnOf(QString::fromLatin1(liveTitle)) < 0) state.SkipWithError("no live column");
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
            (controller.*listen)(SwbMessage::fromJson(*root));
        } catch (const json::ReadError& e) {
            state.SkipWithError(e.what());
            break;
        }
        controller.rows.flushChanges();
    }
    if (flushes != static_cast<std::size_t>(state.iterations())) state.SkipWithError("a quote changed no cell");
    benchSupport::countBytes(state, message);
}

void BM_sw_quote_bare_parse(benchmark::State& state) { benchSupport::bareParse(state, bench::quoteMessage()); }
BENCHMARK(BM_sw_quote_bare_parse)->ComputeStatistics("min", fastest);

void BM_sw_quote_position_report(benchmark::State& state) {
    SymbolWisePositionReportController controller;
    swbRunQuotes(state, controller, &SymbolWisePositionReportController::listenSymbolWisePositionScriptFromSocket,
                 "P/L");
}
BENCHMARK(BM_sw_quote_position_report)->ComputeStatistics("min", fastest);

void BM_sw_quote_symbol_wise_pl(benchmark::State& state) {
    SymbolWisePLController controller;
    swbRunQuotes(state, controller, &SymbolWisePLController::listenSymbolWisePLScriptFromSocket, "M2M");
}
BENCHMARK(BM_sw_quote_symbol_wise_pl)->ComputeStatistics("min", fastest);

}  // namespace

}  // namespace symbol_wise_bench
