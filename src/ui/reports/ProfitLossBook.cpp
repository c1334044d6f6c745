/*
 * Holds the rows of a profit-and-loss grid and keeps their figures and five totals in step with
 * quotes. A load passes through valuedRows and takeRows, which replaces the rows, the symbol index
 * and the per-row sums together. A quote then finds its positions through the index, values them,
 * recomputes their rows and asks for one deferred summing. The index and sums_ go by row number,
 * so they are valid only for the rows now in dataSource.
 */
#include "ui/reports/ProfitLossBook.h"

#include <QStringList>
#include <algorithm>

#include "core/AppColors.h"
#include "net/SymbolSubscription.h"
#include "ui/reports/ReportAmounts.h"

ProfitLossBook::ProfitLossBook(GridColumnSet<ProfitLossRow> columns)
    : dataSource(std::move(columns), [](const ProfitLossRow& row) -> std::optional<qint64> {
          // A record without a user id gets no key, so find cannot reach its row, though it still
          // counts in the totals.
          if (!row.record.userId) return std::nullopt;
          return row.record.userId->toInt();
      }) {}

ProfitLossBook::~ProfitLossBook() = default;

std::vector<ProfitLossRow> ProfitLossBook::valuedRows(Records records) {
    std::vector<ProfitLossRow> rows;
    rows.reserve(records.size());
    for (auto& record : records) rows.push_back({std::move(record)});
    for (ProfitLossRow& row : rows) {
        profitLossFigures::valueFromSnapshot(row);
        profitLossFigures::computeRow(row);
    }
    return rows;
}

void ProfitLossBook::takeRows(std::vector<ProfitLossRow> rows) {
    // Pairs these rows with the liveness noted by loadAsked when their request went out, so
    // loadAsked must have been called before.
    shownMark_.landed();
    dataSource.setRows(std::move(rows));
    const auto& held = dataSource.rows();
    // Built from the rows as held, since its places are row and position numbers; an index of the
    // former list would send quotes to the wrong rows or past the end.
    index_.rebuild(
        held, [](const ProfitLossRow& row) -> const auto& { return row.record.childUserDataPosition; },
        [](const auto& position) { return position.symbolName.value_or(QString()); });
    // Sized before the loop because noteSums writes by row number and does not grow the vector.
    sums_.assign(held.size(), {});
    for (int i = 0; i < static_cast<int>(held.size()); ++i) noteSums(i);
    sumTotals();
}

void ProfitLossBook::noteSums(int row) {
    const ProfitLossRow& held = dataSource.rows()[static_cast<std::size_t>(row)];
    // The BRK total is the sum of the BRK cells, after a load as after a quote.
    sums_[static_cast<std::size_t>(row)] = {profitLossFigures::brkCell(held), held.m2m, held.netPL,
                                            profitLossFigures::value(held.record.parentBrokerageTotal), held.ourPL};
}

void ProfitLossBook::sumTotals(bool afterQuote) {
    // This sum covers whatever quotes asked for meanwhile.
    totalsSoon_.cancel();
    // Summed from zero over every row instead of adding each quote's difference, so rounding
    // errors do not pile up from quote to quote.
    Sums total;
    if (afterQuote) {
        for (const Sums& s : sums_) {
            total.m2m += s.m2m;
            total.netPL += s.netPL;
            total.ourPL += s.ourPL;
        }
    } else {
        for (const Sums& s : sums_) {
            total.brk += s.brk;
            total.m2m += s.m2m;
            total.netPL += s.netPL;
            total.ourBrk += s.ourBrk;
            total.ourPL += s.ourPL;
        }
        totalBrk.set(total.brk);
        totalOurBrk.set(total.ourBrk);
    }
    totalM2M.set(total.m2m);
    totalNetPL.set(total.netPL);
    totalOurPL.set(total.ourPL);
    totalsMoved();
}

void ProfitLossBook::listenUserWiseProfitLossScriptFromSocket(const Message& message) {
    if (!message.data) return;
    const double bid = message.data->bid.toDouble();
    const double ask = message.data->ask.toDouble();
    auto rows = dataSource.rows();
    int pending = -1;
    // Order matters: computeRow refreshes the figures that noteSums copies and that the grid reads
    // when told of the change.
    const auto finishRow = [&](int row) {
        profitLossFigures::computeRow(rows[static_cast<std::size_t>(row)]);
        noteSums(row);
        dataSource.cellsChanged(row, liveColumns_.all());
    };
    for (const SymbolIndex::Place& place : index_.find(message.data->symbol)) {
        // A row is finished when the walk moves on to another one. If row 2 holds the symbol twice
        // and row 5 once, both positions of row 2 are valued, row 2 is computed once, then row 5
        // is finished after the loop.
        if (pending >= 0 && place.row != pending) finishRow(pending);
        pending = place.row;
        profitLossFigures::valuePosition(rows[static_cast<std::size_t>(place.row)]
                                             .record.childUserDataPosition[static_cast<std::size_t>(place.position)],
                                         bid, ask);
    }
    // No position holds this symbol, so no totals work is asked for.
    if (pending < 0) return;
    finishRow(pending);
    // The rows are already up to date; only the totals wait, so a burst of quotes costs one pass
    // over sums_.
    totalsSoon_.schedule([this] { sumTotals(true); });
}

void ProfitLossBook::subscribeSymbols() const {
    QStringList names;
    for (const ProfitLossRow& row : dataSource.rows())
        for (const auto& position : row.record.childUserDataPosition)
            names.push_back(position.symbolName.value_or(QString()));
    symbolSubscription::subscribe(names);
}

ReportFooter::Cell ProfitLossBook::totalCell(const QString& title) const {
    const Observable<double>* total = title == QLatin1String("BRK")       ? &totalBrk
                                      : title == QLatin1String("M2M")     ? &totalM2M
                                      : title == QLatin1String("NET P/L") ? &totalNetPL
                                      : title == QLatin1String("OUR BRK") ? &totalOurBrk
                                      : title == QLatin1String("OUR")     ? &totalOurPL
                                                                          : nullptr;
    // An unknown title, USERNAME among them, gives an empty cell.
    if (!total) return {};
    // The brokerage totals take no price.
    const bool fromPrices = total != &totalBrk && total != &totalOurBrk;
    // One row with a price that is not live greys all three price totals, while their amounts stay
    // shown.
    return {reportAmounts::text((*total)()), fromPrices && !areTotalsLive() ? QColor::fromRgba(notLiveGrey::onLight)
                                                                            : reportAmounts::totalColour((*total)())};
}

bool ProfitLossBook::areTotalsLive() const {
    // Skips the walk over all positions in the usual case. With no rows the check below is also
    // true, so an empty grid's totals are not greyed.
    if (priceLiveness::noneLost()) return true;
    const auto rows = dataSource.rows();
    return std::all_of(rows.begin(), rows.end(), [this](const ProfitLossRow& row) { return isRowLive(row); });
}

void ProfitLossBook::followLiveness(QObject* context) {
    priceLiveness::follow(context, [this] {
        // Repaints only: liveness changes the colours, not the figures, so nothing is computed
        // again.
        dataSource.allChanged();
        totalsMoved();
    });
}
