// What one quote costs the user window's Position tab holding 1,000 rows, from the stream's text to
// the changed cells and the new total, against the bare parse of the same quote. Two quotes of the
// symbol take turns, so every one moves its row's M2M.

#include <benchmark/benchmark.h>

#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

#include "BenchSupport.h"
#include "QuoteBook.h"
#include "model/Json.h"
#include "model/getScriptFromSocket.h"
#include "ui/userdetails/PositionPopUpCells.h"
#include "ui/userdetails/PositionPopUpController.h"

namespace user_position_bench {

namespace {

using benchSupport::fastest;
using UpbMessage = getScriptFromSocket::GetScriptFromSocket;

constexpr int upbRows = 1000;

// 1,000 positions over as many symbols, longs and shorts; the quote's symbol halfway down.
std::vector<positionModelClass::positionListData> upbPositions() {
    std::vector<positionModelClass::positionListData> rows;
    rows.reserve(upbRows);
    for (int i = 0; i < upbRows; ++i) {
        const QString symbol =
            i == bench::quoteRow ? bench::quoteSymbol() : QStringLiteral("UPB%1FUT").arg(i, 4, 10, QLatin1Char('0'));
        const int units = (i % 2 ? -1 : 1) * 100 * (1 + i % 5);
        positionModelClass::positionListData p;
        p.symbolId = Num::integer(200000 + i);
        p.symbolName = symbol;
        p.symbolTitle = symbol;
        p.exchangeName = i % 3 ? QStringLiteral("NSE") : QStringLiteral("MCX");
        p.totalQuantity = Num::integer(units);
        p.quantity = Num::integer(units / 100);
        p.price = Num::real(2400.25 + i % 7);
        // Off both quotes' prices, so the first quote moves the row too.
        p.ask = Num::real(2452.0);
        p.bid = Num::real(2451.5);
        rows.push_back(std::move(p));
    }
    return rows;
}

// The same quote a point lower, as long as the first.
QByteArray upbLowerQuote() {
    QByteArray text = bench::quoteMessage();
    text.replace("\"bid\":2450.5", "\"bid\":2449.5");
    text.replace("\"ask\":2451.0", "\"ask\":2450.0");
    return text;
}

// Parse, decode, the tab's quote step (look-up by symbol, the row's update, the running sum and its
// change signal) and the announcement of the changed cells; each iteration must end in one.
void BM_popup_position_quote(benchmark::State& state) {
    PositionPopUpController controller;
    QStringList titles;
    for (const auto& column : positionPopUpCells::columns()) titles.push_back(column.title);
    controller.rows.setColumnTitles(titles);
    controller.takeRows(upbPositions());
    const QByteArray messages[] = {bench::quoteMessage(), upbLowerQuote()};
    if (messages[0] == messages[1]) {
        state.SkipWithError("the two quotes are the same");
        return;
    }
    json::Parser parser;
    std::size_t flushes = 0;
    std::size_t totals = 0;
    QObject::connect(&controller.rows, &GridTableModel::changesFlushed, [&flushes](int, int) { ++flushes; });
    controller.totalM2m.listen(nullptr, [&totals](double) { ++totals; });
    std::size_t turn = 0;
    const benchSupport::SlowDown slow(&messages[0]);
    for (auto _ : state) {
        const benchSupport::SlowDown::Iteration slowed(slow);
        std::optional<json::Object> root = parser.parseObject(messages[turn++ % 2]);
        if (!root) {
            state.SkipWithError("the quote does not parse");
            break;
        }
        try {
            controller.listenPositionPopUpScriptFromSocket(UpbMessage::fromJson(*root));
        } catch (const json::ReadError& e) {
            state.SkipWithError(e.what());
            break;
        }
        controller.rows.flushChanges();
    }
    if (flushes != static_cast<std::size_t>(state.iterations())) state.SkipWithError("a quote changed no cell");
    if (totals != static_cast<std::size_t>(state.iterations())) state.SkipWithError("a quote left the total");
    benchSupport::countBytes(state, messages[0]);
}
BENCHMARK(BM_popup_position_quote)->ComputeStatistics("min", fastest)->ZOLIQ_COUNTED("BM_popup_position_quote");

// The baseline, under the same filter.
void BM_popup_position_bare_parse(benchmark::State& state) { benchSupport::bareParse(state, bench::quoteMessage()); }
BENCHMARK(BM_popup_position_bare_parse)
    ->ComputeStatistics("min", fastest)
    ->ZOLIQ_COUNTED("BM_popup_position_bare_parse");

}  // namespace

}  // namespace user_position_bench
