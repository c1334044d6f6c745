// A grid of 2,000 rows with its view on screen, taking 10,000 row updates a second: the share of each
// second the UI thread spends on them (design budget: under a quarter). One iteration is one frame of
// 16.7 ms: a sixtieth of the second's updates arrive, the model announces them at its flush, and the
// view repaints what changed.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "BenchSupport.h"
#include "PaintBench.h"
#include "core/BaseController.h"
#include "model/NumText.h"
#include "ui/grid/GridFrame.h"
#include "ui/grid/GridRowModel.h"
#include "ui/widgets/Fonts.h"

namespace grid_bench {

namespace {

constexpr int gridRows = 2000;
constexpr int updatesPerSecond = 10000;
constexpr int framesPerSecond = 60;
// Rounded up, as 10,000 / 60 is not whole: 10,059 / 60 gives 167 updates a frame, or 10,020 a
// second, so the load is never below the one stated.
constexpr int updatesPerFrame = (updatesPerSecond + framesPerSecond - 1) / framesPerSecond;

// A live position row, as the trades and positions grids keep them.
struct Position {
    int id = 0;
    QString symbol;
    QString side;
    int qty = 0;
    double price = 0;
    double ltp = 0;
    double bid = 0;
    double ask = 0;
    double high = 0;
    double low = 0;
    double open = 0;
    double close = 0;
    double change = 0;
    double changePercent = 0;
    double m2m = 0;
    std::int64_t volume = 0;
};

// The order here is the order of the columns on screen: PositionsController numbers their
// positions from it.
const QStringList titles = {"SYMBOL", "B/S",  "QTY", "PRICE", "CMP",   "M2M",    "BID", "ASK",
                            "LTP",    "HIGH", "LOW", "OPEN",  "CLOSE", "VOLUME", "CH",  "CHP"};
// The columns fed by the fields an update changes, passed along with each updateRow(). Keep it in
// step with the lambda in runFrames(): a changed field whose title is not listed would go
// unannounced.
const QStringList liveTitles = {"CMP", "M2M", "BID", "ASK", "LTP", "HIGH", "LOW", "VOLUME", "CH", "CHP"};

// Red below zero, blue from zero up. The sign is taken from the unrounded value, so -0.001 is red
// although it shows no more than two decimals.
GridCell money(double value) {
    return commonWidgets::gridBodyItemContainer(numText::fixed2(value), std::nullopt,
                                                value < 0 ? QColor(0xFFFF0000) : QColor(0xFF2173FD),
                                                Qt::AlignRight | Qt::AlignVCenter);
}

GridCell text(const QString& value) {
    return commonWidgets::gridBodyItemContainer(value, std::nullopt, Qt::black, Qt::AlignLeft | Qt::AlignVCenter);
}

GridColumnSet<Position> positionColumns() {
    // Builds a column from a pointer to one of the double fields: one function gives the formatted
    // cell, the other the plain number. The title stays empty until the loop below fills it in.
    auto number = [](double Position::*field) {
        return GridColumnDef<Position>{{},
                                       [field](const Position& p) { return money(p.*field); },
                                       [field](const Position& p) { return QVariant(p.*field); }};
    };
    // This order differs from that of titles, VOLUME being fourth here and fourteenth there. The
    // title strings are what the two lists share, so they must be spelled alike.
    GridColumnSet<Position> set = {
        {"SYMBOL", [](const Position& p) { return text(p.symbol); }},
        {"B/S", [](const Position& p) { return text(p.side); }},
        {"QTY", [](const Position& p) { return text(QString::number(p.qty)); }},
        {"VOLUME", [](const Position& p) { return text(QString::number(p.volume)); }},
    };
    // CMP and LTP both read ltp, so one price change alters two cells of the row.
    const std::pair<const char*, double Position::*> numbers[] = {
        {"PRICE", &Position::price}, {"CMP", &Position::ltp},   {"M2M", &Position::m2m},
        {"BID", &Position::bid},     {"ASK", &Position::ask},   {"LTP", &Position::ltp},
        {"HIGH", &Position::high},   {"LOW", &Position::low},   {"OPEN", &Position::open},
        {"CLOSE", &Position::close}, {"CH", &Position::change}, {"CHP", &Position::changePercent}};
    for (const auto& [title, field] : numbers) {
        GridColumnDef<Position> def = number(field);
        def.title = title;
        set.push_back(std::move(def));
    }
    return set;
}

class PositionsController : public BaseController {
public:
    PositionsController() {
        for (int i = 0; i < titles.size(); ++i) {
            ColumnItem item;
            item.title = titles[i];
            // Sixteen columns of 100 add up to 1,600, the width Window gives the grid, which is
            // how all of them come to be shown.
            item.width = 100;
            item.updatedWidth = 100;
            item.position = i;
            columnList.push_back(item);
        }
    }
};

using PositionRows = GridRowModel<Position, int>;

std::vector<Position> positions() {
    std::vector<Position> rows;
    rows.reserve(gridRows);
    for (int i = 0; i < gridRows; ++i) {
        Position p;
        // The ids run from 10000 to 11999 without a gap. runFrames() relies on this when it draws
        // an id, so each update finds its row.
        p.id = 10000 + i;
        p.symbol = QStringLiteral("SYM%1FUT").arg(i);
        p.side = i % 2 ? QStringLiteral("BUY") : QStringLiteral("SELL");
        p.qty = 1 + i % 50;
        // The prices start equal within a row and run from 100 to 2,099 across the rows. As close
        // never changes afterwards, the division for changePercent does not meet a zero.
        p.price = p.ltp = p.open = p.close = p.high = p.low = 100.0 + i;
        p.bid = p.ltp - 0.05;
        p.ask = p.ltp + 0.05;
        rows.push_back(p);
    }
    return rows;
}

// One window: the grid of 2,000 rows, every column shown, as large as a report window.
struct Window {
    // The order matters: the rows and the paint counter are in place before the grid is shown, and
    // the events of opening and sorting are settled before the count starts.
    explicit Window(bool sorted) : rows(positionColumns(), [](const Position& p) { return std::optional<int>(p.id); }) {
        fonts::loadBundledFonts();
        grid.reset(commonWidgets::customGridTable(controller, rows, {.isSortingAvailable = sorted}));
        grid->resize(1600, 860);
        rows.setRows(positions());
        grid->view()->viewport()->installEventFilter(&counter);
        grid->show();
        paintBench::settle();
        // Emits the header's signal as a user's click would, so the sort takes the grid's own way.
        // CMP changes with nearly every update, which keeps rows moving.
        if (sorted) grid->view()->horizontalHeader()->sectionClicked(rows.columnOf("CMP"));
        paintBench::settle();
        // Leaves out the paints of opening and sorting, so that paints_per_frame speaks of the
        // measured frames alone.
        counter.paints = 0;
    }

    // Members are destroyed in reverse order, so the grid goes before the controller and the rows
    // it was built on. Keep those two declared above it.
    PositionsController controller;
    PositionRows rows;
    std::unique_ptr<GridFrame> grid;
    paintBench::PaintCounter counter;
};

void runFrames(benchmark::State& state, bool sorted) {
    Window window(sorted);
    // A fixed seed draws the same rows and steps in every run, so two runs differ in time and not
    // in work.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, gridRows - 1);
    // Steps go from -0.15 to +0.15. One in seven is zero, an update that leaves the price as it
    // was.
    std::uniform_int_distribution<int> ticks(-3, 3);
    std::int64_t updates = 0;
    paintBench::FramePace pace;
    for (auto _ : state) {
        for (int i = 0; i < updatesPerFrame; ++i) {
            // Rows are drawn with repeats, so a frame's 167 updates may touch fewer than 167 rows.
            const int id = 10000 + pick(random);
            const double step = 0.05 * ticks(random);
            window.rows.updateRow(
                id,
                [step](Position& p) {
                    // The new price comes first, as the fields below derive from it. The floor of
                    // 0.05 keeps bid from going below zero.
                    p.ltp = std::max(0.05, p.ltp + step);
                    p.bid = p.ltp - 0.05;
                    p.ask = p.ltp + 0.05;
                    p.high = std::max(p.high, p.ltp);
                    p.low = std::min(p.low, p.ltp);
                    p.change = p.ltp - p.close;
                    p.changePercent = p.change / p.close * 100;
                    // A sale gains when the price falls: with 2 bought at 100.00 and the price at
                    // 100.10 this gives +0.20, with 2 sold -0.20.
                    p.m2m = (p.side == QLatin1String("BUY") ? 1 : -1) * (p.ltp - p.price) * p.qty;
                    p.volume += 10;
                },
                liveTitles);
        }
        updates += updatesPerFrame;
        pace.endFrame(state);
    }
    // Turned into a share of a second below: 2 ms busy per frame is 120 ms in 60 frames, or 12 %.
    const double nanosPerFrame = pace.busyNanosPerFrame(state);
    // A grid that never painted would show a low share for work it did not do, so the run counts
    // as an error.
    if (window.counter.paints == 0) state.SkipWithError("the grid never painted");
    // The share of each second the UI thread spends on a second's updates.
    state.counters[benchSupport::uiBusyCounter] = benchmark::Counter(100.0 * nanosPerFrame * framesPerSecond / 1e9);
    state.counters["paints_per_frame"] =
        benchmark::Counter(static_cast<double>(window.counter.paints) / state.iterations());
    state.counters["updates_per_frame"] = benchmark::Counter(static_cast<double>(updates) / state.iterations());
}

using benchSupport::fastest;

// Unsorted, so a price change does not move its row. Set against the sorted run below, it shows
// what moving rows adds.
void BM_grid_2000_rows_10k_updates_per_second(benchmark::State& state) { runFrames(state, false); }
BENCHMARK(BM_grid_2000_rows_10k_updates_per_second)->Apply(paintBench::asFrames);

// The same, sorted by a live column, so updates also move rows.
void BM_grid_2000_rows_10k_updates_per_second_sorted(benchmark::State& state) { runFrames(state, true); }
BENCHMARK(BM_grid_2000_rows_10k_updates_per_second_sorted)->Apply(paintBench::asFrames);

}  // namespace

}  // namespace grid_bench
