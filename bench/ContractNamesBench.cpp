// Pending Orders, Trades and Net Position with 2,000 rows of option names too long for the SYMBOL
// column at its default width ("BANKNIFTY 27-FEB-2025 52000 CE"), each window taking 10,000 quotes a
// second as the other frame benchmarks do: the share of a frame the contract cut takes. The cut's cost
// per painted cell is the delegate's paint of a cut name less its paint of the text that cut shows,
// as a name of its own that fits the cell; a frame's cut is that times the cut cells the frame painted
// (counted from its paint events). Two frames are judged: a frame of the quote stream (a quote
// repaints only the cells it changed, never a SYMBOL cell) and a whole repaint of the grid (a scroll
// by a page, a resize, the window shown again). Budget: under 5 % of either.
// Beside them, one contract cut against one plain cut of the same name, per call.

#include <benchmark/benchmark.h>

#include <QAbstractItemDelegate>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QString>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "PaintBench.h"
#include "core/ColumnKinds.h"
#include "core/ContractText.h"
#include "model/Num.h"
#include "model/myTradeListModelClass.h"
#include "model/myUserListModelClass.h"
#include "model/positionModelClass.h"
#include "ui/grid/GridCellDelegate.h"
#include "ui/grid/GridTableModel.h"
#include "ui/orders/PositionController.h"
#include "ui/orders/PositionScreen.h"
#include "ui/orders/SuccessTradeListController.h"
#include "ui/orders/SuccessTradeListScreen.h"
#include "ui/orders/TradeListController.h"
#include "ui/orders/TradeListScreen.h"

namespace contract_names_bench {

namespace {

constexpr int cnbRows = 2000;
constexpr double cnbBudgetPct = 5;

QString cnbName(int row) {
    static const char* const underlyings[] = {"BANKNIFTY", "MIDCPNIFTY", "FINNIFTY"};
    return QStringLiteral("%1 27-FEB-2025 %2 %3")
        .arg(QString::fromLatin1(underlyings[row % 3]))
        .arg(20000 + 50 * (row / 2))
        .arg(row % 2 ? QStringLiteral("PE") : QStringLiteral("CE"));
}
// The room of the SYMBOL column at its default width.
int cnbRoom() {
    return GridCellDelegate::textArea(QRect(0, 0, static_cast<int>(columnKinds::width(columnKinds::Kind::contract)), 1))
        .width();
}
// The first name as its cut shows it, drawn whole by the last row: the paint the cut is measured
// against, of the same glyphs.
QString cnbWholeName() {
    return contractText::elided(cnbName(0), QFontMetrics(GridCellDelegate::cellFont()), cnbRoom());
}

std::vector<myTradeListModelClass::TradeData> cnbTrades() {
    std::vector<myTradeListModelClass::TradeData> rows;
    rows.reserve(cnbRows + 1);
    for (int i = 0; i <= cnbRows; ++i) {
        const QString name = i < cnbRows ? cnbName(i) : cnbWholeName();
        myTradeListModelClass::TradeData t;
        t.tradeId = Num::integer(700000 + i);
        t.userName = QStringLiteral("client%1").arg(i % 40);
        t.parentUserName = QStringLiteral("master%1").arg(i % 7);
        t.exchangeName = QStringLiteral("NSE");
        t.symbolName = name;
        t.symbolTitle = name;
        t.tradeType = i % 2 ? QStringLiteral("sell") : QStringLiteral("buy");
        t.tradeTypeValue = i % 2 ? QStringLiteral("Sell") : QStringLiteral("Buy");
        t.quantity = Num::integer(1 + i % 5);
        t.lotSize = Num::integer(25);
        t.totalQuantity = Num::integer(25 * (1 + i % 5));
        t.price = Num::real(1000.5 + i);
        t.referencePrice = Num::real(1000.0 + i);
        t.productTypeValue = QStringLiteral("Intraday");
        t.orderTypeValue = QStringLiteral("Limit");
        rows.push_back(std::move(t));
    }
    return rows;
}

std::vector<positionModelClass::positionListData> cnbPositions() {
    std::vector<positionModelClass::positionListData> rows;
    rows.reserve(cnbRows + 1);
    for (int i = 0; i <= cnbRows; ++i) {
        const QString name = i < cnbRows ? cnbName(i) : cnbWholeName();
        const double price = 1000.0 + i;
        const int units = (i % 2 ? -1 : 1) * 25 * (1 + i % 5);
        rows.push_back({.symbolId = Num::integer(300000 + i),
                        .buyQuantity = Num::integer(1 + i % 5),
                        .sellQuantity = Num::integer(0),
                        .symbolName = name,
                        .symbolTitle = name,
                        .price = Num::real(price + 0.25),
                        .quantity = Num::integer(units / 25),
                        .lotSize = Num::integer(25),
                        .totalQuantity = Num::integer(units),
                        .buyTotalQuantity = Num::integer(25 * (1 + i % 5)),
                        .ask = Num::real(price + 0.05),
                        .bid = Num::real(price - 0.05),
                        .sellTotalQuantity = Num::integer(0),
                        .tradeType = units < 0 ? QStringLiteral("sell") : QStringLiteral("buy"),
                        .exchangeId = Num::integer(2),
                        .exchangeName = QStringLiteral("NSE"),
                        .profitAndLossSharing = Num::integer(30),
                        .tradeSecond = Num::integer(0),
                        .positionUsers = Num::integer(1)});
    }
    return rows;
}

// Counts the SYMBOL cells each paint of the grid's viewport draws.
class SymbolCellCounter : public QObject {
public:
    SymbolCellCounter(QTableView& view, int column) : view_(view), column_(column) {}
    std::int64_t cells = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && column_ >= 0) {
            const QRegion& region = static_cast<QPaintEvent*>(event)->region();
            const QRect bounds = region.boundingRect();
            int first = view_.rowAt(bounds.top());
            int last = view_.rowAt(bounds.bottom());
            if (first < 0) first = 0;
            if (last < 0) last = view_.model()->rowCount() - 1;
            for (int row = first; row <= last; ++row) {
                if (region.intersects(view_.visualRect(view_.model()->index(row, column_)))) ++cells;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QTableView& view_;
    int column_;
};

// The view's row showing `text` in `column`; -1 when none does.
int cnbRowOf(const QTableView& view, int column, const QString& text) {
    for (int row = 0; row < view.model()->rowCount(); ++row)
        if (view.model()->index(row, column).data().toString() == text) return row;
    return -1;
}

// What a painted cut cell costs beyond a painted whole one, in ns: the median over batches of the
// delegate painting the first name, cut, less the same of the row showing that cut text whole.
double cutExtraNanos(QTableView& view, int column) {
    QAbstractItemDelegate* delegate = view.itemDelegate();
    const QModelIndex cut = view.model()->index(cnbRowOf(view, column, cnbName(0)), column);
    const QModelIndex whole = view.model()->index(cnbRowOf(view, column, cnbWholeName()), column);
    const QRect rect(QPoint(0, 0), QSize(view.columnWidth(column), GridCellDelegate::rowHeight));
    QImage image(rect.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = rect;
    constexpr int batches = 31;
    constexpr int paints = 200;
    const auto batch = [&](const QModelIndex& index) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < paints; ++i) delegate->paint(&painter, option, index);
        return static_cast<double>(timer.nsecsElapsed()) / paints;
    };
    batch(cut);
    batch(whole);
    std::vector<double> extra;
    for (int b = 0; b < batches; ++b) extra.push_back(batch(cut) - batch(whole));
    std::nth_element(extra.begin(), extra.begin() + batches / 2, extra.end());
    return std::max(0.0, extra[batches / 2]);
}

// Each window's figures per repetition, judged when the run ends.
struct WindowFigures {
    std::vector<double> frameShares;
    std::vector<double> repaintShares;
    std::vector<double> extraNanos;
    std::vector<double> cellsPerFrame;
    std::vector<double> cellsPerRepaint;
    std::vector<double> repaintMicros;
};
std::map<std::string, WindowFigures>& cnbFigures() {
    static std::map<std::string, WindowFigures> figures;
    return figures;
}
double cnbMedian(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool judgeCutShares(std::FILE* out) {
    const auto& figures = cnbFigures();
    if (figures.empty()) return true;
    std::fprintf(
        out, "\nThe contract cut's share of a frame, long option names at default widths (budget %.0f %%, median)\n",
        cnbBudgetPct);
    std::fprintf(out, "  %-16s %12s %12s %10s %12s %12s %10s\n", "", "cut/cell ns", "cells/frame", "quote fr.",
                 "cells/repnt", "repaint us", "repaint");
    bool within = true;
    for (const auto& [window, f] : figures) {
        const double frame = cnbMedian(f.frameShares);
        const double repaint = cnbMedian(f.repaintShares);
        const bool ok = frame <= cnbBudgetPct && repaint <= cnbBudgetPct;
        within = within && ok;
        std::fprintf(out, "  %-16s %12.0f %12.1f %9.2f%% %12.1f %12.0f %9.2f%%  %s\n", window.c_str(),
                     cnbMedian(f.extraNanos), cnbMedian(f.cellsPerFrame), frame, cnbMedian(f.cellsPerRepaint),
                     cnbMedian(f.repaintMicros), repaint, ok ? "within" : "OVER");
    }
    return within;
}
[[maybe_unused]] const bool cutSharesJudged = benchSupport::addFinalTable(judgeCutShares);

// Runs the quote frames on a window shown, then its whole repaints, and keeps the figures.
template <class Window, class Deliver>
void runWindow(benchmark::State& state, const char* name, Window& window, GridFrame* grid, Deliver deliver) {
    if (!grid || !grid->isVisible()) {
        state.SkipWithError("the grid is not on screen");
        return;
    }
    QTableView& view = *grid->view();
    GridTableModel& model = grid->model();
    const int column = model.columnOf(QStringLiteral("SYMBOL"));
    if (column < 0 || view.isColumnHidden(column)) {
        state.SkipWithError("no SYMBOL column");
        return;
    }
    const int room = GridCellDelegate::textArea(QRect(0, 0, view.columnWidth(column), 1)).width();
    const QFontMetrics metrics(GridCellDelegate::cellFont());
    if (room != cnbRoom() || metrics.horizontalAdvance(cnbName(0)) <= room ||
        metrics.horizontalAdvance(cnbWholeName()) > room) {
        state.SkipWithError("the column is not at its default width, or the names are not cut there");
        return;
    }
    SymbolCellCounter counter(view, column);
    view.viewport()->installEventFilter(&counter);

    std::vector<QString> names;
    for (int i = 0; i < cnbRows; ++i) names.push_back(cnbName(i));
    const std::optional<paintBench::Frames> frames = paintBench::runFrames(
        state, paintBench::quoteTexts(cnbRows, [&names](int i) { return names[static_cast<std::size_t>(i)]; }), 17,
        deliver);
    if (!frames) return;
    const double frameCells = static_cast<double>(counter.cells) / static_cast<double>(state.iterations());
    paintBench::report(state, *frames, window.counter.paints);

    // Whole repaints of the grid, outside the timed frames.
    constexpr int repaints = 20;
    counter.cells = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < repaints; ++i) view.viewport()->repaint();
    const double repaintNanos = static_cast<double>(timer.nsecsElapsed()) / repaints;
    const double repaintCells = static_cast<double>(counter.cells) / repaints;
    view.viewport()->removeEventFilter(&counter);
    if (repaintCells == 0) {
        state.SkipWithError("a repaint drew no SYMBOL cell");
        return;
    }

    if (cnbRowOf(view, column, cnbName(0)) < 0 || cnbRowOf(view, column, cnbWholeName()) < 0) {
        state.SkipWithError("a measured row is missing");
        return;
    }
    const double extra = cutExtraNanos(view, column);
    WindowFigures& f = cnbFigures()[name];
    f.extraNanos.push_back(extra);
    f.cellsPerFrame.push_back(frameCells);
    f.cellsPerRepaint.push_back(repaintCells);
    f.repaintMicros.push_back(repaintNanos / 1000);
    f.frameShares.push_back(frames->nanosPerFrame > 0 ? 100.0 * frameCells * extra / frames->nanosPerFrame : 0);
    f.repaintShares.push_back(100.0 * repaintCells * extra / repaintNanos);
    state.counters["cut_ns_per_cell"] = extra;
    state.counters["cut_cells_per_frame"] = frameCells;
    state.counters["cut_pct_of_frame"] = f.frameShares.back();
    state.counters["cut_pct_of_repaint"] = f.repaintShares.back();
}

void BM_contract_names_pending_orders(benchmark::State& state) {
    paintBench::Window<TradeListController, TradeListScreen> window;
    window.open([](const TradeListController& c) { return c.isClearLoading(); });
    window.controller->rows.setRows(cnbTrades());
    window.controller->refresh();
    window.show();
    runWindow(state, "Pending Orders", window, window.screen->grid(), [&window](SocketService::Message quote) {
        window.controller->listenTradeScriptFromSocket(std::move(quote));
    });
}
BENCHMARK(BM_contract_names_pending_orders)->Apply(paintBench::asFrames);

void BM_contract_names_trades(benchmark::State& state) {
    paintBench::Window<SuccessTradeListController, SuccessTradeListScreen> window;
    window.open([](const SuccessTradeListController& c) { return c.isClearLoading() || c.isLoadingList(); });
    window.controller->rows.setRows(cnbTrades());
    window.controller->refresh();
    window.show();
    // Trades takes no quotes: the stream goes by it, as in the program.
    runWindow(state, "Trades", window, window.screen->grid(), [](SocketService::Message) {});
}
BENCHMARK(BM_contract_names_trades)->Apply(paintBench::asFrames);

void BM_contract_names_net_position(benchmark::State& state) {
    paintBench::Window<PositionController, PositionScreen> window;
    paintBench::asAdministrator(window.core);
    window.open([](const PositionController& c) { return c.isApplyLoading() || c.isApiCallRunning; });
    window.controller->takeRows(cnbPositions());
    window.controller->update();
    window.show();
    runWindow(state, "Net Position", window, window.screen->isGridShown() ? window.screen->grid() : nullptr,
              [&window](SocketService::Message quote) {
                  window.controller->listenPositionScriptFromSocket(std::move(quote));
              });
}
BENCHMARK(BM_contract_names_net_position)->Apply(paintBench::asFrames);

// One cut of a long option name to the SYMBOL column's default room, against the plain cut of it.

void BM_contract_cut_per_call(benchmark::State& state) {
    const QFontMetrics metrics(GridCellDelegate::cellFont());
    const QString name = cnbName(1);
    const int room = cnbRoom();
    for (auto _ : state) benchmark::DoNotOptimize(contractText::elided(name, metrics, room));
}
BENCHMARK(BM_contract_cut_per_call);

void BM_plain_cut_per_call(benchmark::State& state) {
    const QFontMetrics metrics(GridCellDelegate::cellFont());
    const QString name = cnbName(1);
    const int room = cnbRoom();
    for (auto _ : state) benchmark::DoNotOptimize(metrics.elidedText(name, Qt::ElideRight, room));
}
BENCHMARK(BM_plain_cut_per_call);

}  // namespace

}  // namespace contract_names_bench
