// The Net Position window with 2,000 positions on screen (the real controller and its view, totals row
// and summary strip included), taking 10,000 quotes a second: the share of each second the UI thread
// spends on them (design budget: under a quarter). One iteration is one frame of 16.7 ms: a sixtieth of
// the second's quotes are parsed, decoded and handed to the controller's quote slot (each revalues its
// row), then the event loop turns once for the totals' re-sum over all rows, the model's flush and the
// repaint.

#include <benchmark/benchmark.h>

#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "PaintBench.h"
#include "model/Num.h"
#include "model/myUserListModelClass.h"
#include "model/positionModelClass.h"
#include "ui/orders/PositionController.h"
#include "ui/orders/PositionScreen.h"

namespace net_position_bench {

namespace {

constexpr int npbRows = 2000;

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

void BM_net_position_2000_rows_10k_quotes_per_second(benchmark::State& state) {
    // The window as an administrator has it; the controller's first load fails against no server and
    // leaves the rows alone.
    paintBench::Window<PositionController, PositionScreen> window;
    paintBench::asAdministrator(window.core);
    window.open([](const PositionController& c) { return c.isApplyLoading() || c.isApiCallRunning; });
    window.controller->takeRows(npbRowsList());
    window.controller->update();
    window.show();
    if (window.controller->isApplyLoading()) {
        state.SkipWithError("the first load never ended");
        return;
    }
    if (!window.screen->isGridShown() || !window.screen->grid()->isVisible()) {
        state.SkipWithError("the grid is not on screen");
        return;
    }
    const std::vector<QByteArray> texts = paintBench::quoteTexts(npbRows, npbSymbol, 100);
    const double totalBefore = window.controller->totalM2M();
    const std::optional<paintBench::Frames> frames =
        paintBench::runFrames(state, texts, 13, [&window](SocketService::Message quote) {
            window.controller->listenPositionScriptFromSocket(std::move(quote));
        });
    if (!frames) return;
    if (window.counter.paints == 0) state.SkipWithError("the grid never painted");
    if (window.controller->totalM2M() == totalBefore) state.SkipWithError("no quote moved the totals");
    paintBench::report(state, *frames, window.counter.paints);
}
BENCHMARK(BM_net_position_2000_rows_10k_quotes_per_second)->Apply(paintBench::asFrames);

}  // namespace

}  // namespace net_position_bench
