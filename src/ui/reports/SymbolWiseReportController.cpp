/*
 * Loads the symbol-wise reports page by page, values their rows and keeps rows and totals current
 * as quotes arrive. A reply becomes rows in listRequest; pageLoaded then values them, fills sums_
 * and subscribes to their symbols. A quote finds its row through firstRowOf_, replaces that row's
 * entry in sums_ and schedules a new total. rows, firstRowOf_ and sums_ go by the same row index
 * and must change together. Derived controllers supply the figures to sum and the place to store
 * them.
 */
#include "ui/reports/SymbolWiseReportController.h"

#include <QPointer>
#include <algorithm>
#include <span>

#include "core/AppCore.h"
#include "core/ScreenColumnData.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "net/SymbolSubscription.h"
#include "ui/grid/NotLiveCells.h"

namespace {

// The filters' "ALL" and nothing chosen both go as the empty text.
Num swIdOrAll(const std::optional<Num>& id) { return id ? *id : Num::integer(-1); }

}  // namespace

// The liveness lambda captures `this` while the base is still being built, so it must not run
// before construction ends: isRowLive reads shownMark_, which is made after the base.
SymbolWiseReportController::SymbolWiseReportController(GridColumnSet<SymbolWiseRow> columns, int gridScreen,
                                                       bool withShare, const QStringList& pricedTitles, QObject* parent)
    : GridListController<SymbolWiseRow, qint64>(
          notLiveCells::greyed<SymbolWiseRow>(std::move(columns), pricedTitles,
                                              [this](const SymbolWiseRow& row) { return isRowLive(row); }),
          [](const SymbolWiseRow& row) -> std::optional<qint64> { return row.place; }, parent),
      gridScreen_(gridScreen),
      withShare_(withShare) {
    filterBoxes.add(startDate, endDate, selectedUser, selectedExchange, selectedSymbol, selectedProductType);
}

void SymbolWiseReportController::onInit() {
    GridListController<SymbolWiseRow, qint64>::onInit();
    screenColumnData::getColumnListFromDB(gridScreen_, columnList);
    // The cells are found by title before a grid shows them (quotes and taps read them too).
    QStringList titles;
    for (const GridColumn& column : updatetitles()) titles.push_back(column.name);
    rows.setColumnTitles(titles);
    // A change in price liveness alters colours but no figures, so nothing else would repaint the
    // cells; each row is marked and the footer told.
    priceLiveness::follow(this, [this] {
        for (int i = 0; i < rows.rowCount(); ++i) rows.markChanged(i);
        emit totalsChanged();
    });
    update();
}

bool SymbolWiseReportController::isRowLive(const SymbolWiseRow& row) const {
    return shownMark_.isLive(row.record.symbolName.value_or(QString()));
}

bool SymbolWiseReportController::areTotalsLive() const {
    // Spares the walk over the rows in the usual case. Otherwise one row that isn't live is enough
    // for false; an empty list gives true.
    if (priceLiveness::noneLost()) return true;
    const auto held = rows.rows();
    return std::all_of(held.begin(), held.end(), [this](const SymbolWiseRow& row) { return isRowLive(row); });
}

void SymbolWiseReportController::getAccountSummaryNewList(bool isFromPaging, bool isFromfilter) {
    // Scrolling adds the next page; a filter change starts from the first page even when the
    // paging flag is set too.
    if (isFromPaging && !isFromfilter) {
        loadMore();
        return;
    }
    reload();
    update();
}

void SymbolWiseReportController::onClear() {
    // Replies still on their way compare this count with the one they left with. A request sent at
    // 3 finds 4 after a Clear and drops its rows, which would otherwise refill the emptied list.
    ++clears_;
    selectedExchange.set({});
    selectedSymbol.set({});
    selectedUser.set({});
    startDate.set({});
    endDate.set({});
    forget();
    listEmptied();
    isLoading.set(false);
    // With sums_ empty the totals become 0; `true` announces them even if they were 0 before.
    sumTotals(true);
    update();
}

// Left behind, firstRowOf_ would send a late quote to a row that no longer exists.
void SymbolWiseReportController::forget() {
    rows.clear();
    firstRowOf_.clear();
    sums_.clear();
}

void SymbolWiseReportController::onExchangeChosen() {
    const std::optional<Num> exchangeId = selectedExchange().exchangeId;
    // The symbol list comes later, so the view is updated now for the exchange and again when the
    // list is in. Without an exchange id nothing is fetched and arrSymbol stays as it is.
    if (exchangeId) {
        QPointer<SymbolWiseReportController> self(this);
        dropdownFunctions::getScriptList(
            this,
            [self](bool) {
                if (self) self->update();
            },
            arrSymbol, exchangeId);
    }
    update();
}

SymbolWiseReportController::PageRequest SymbolWiseReportController::listRequest() {
    // The filters are copied when the request is made, so later pages ask with the same values as
    // the first, whatever the boxes show by then.
    return [this, start = startDate(), end = endDate(), exchange = swIdOrAll(selectedExchange().exchangeId),
            symbol = swIdOrAll(selectedSymbol().symbolId), product = selectedProductType().id.value_or(QString()),
            user = selectedUser().userId](std::int64_t page, PageDone done) {
        // Read for each page, not once for the list, so it is the count at the time this page is
        // asked for.
        const std::uint64_t clears = clears_;
        if (page == 1) shownMark_.asked();
        dropdownFunctions::service().symbolWisePositionListCall(
            page, start, end, exchange, symbol, product, user, this,
            [this, clears, done = std::move(done)](std::optional<AllApiCallService::AccountSummaryNewListModel> reply) {
                // A Clear since dropped this load.
                if (clears != clears_) {
                    done(Outcome::askedNothing());
                    return;
                }
                // A page whose reply lacks its page count adds nothing, like a failure.
                if (!reply || !reply->isSuccess() || !reply->meta || !reply->meta->totalPage) {
                    done(Outcome::refusal(reply));
                    return;
                }
                Page out;
                out.totalPage = reply->meta->totalPage->toInt();
                if (reply->meta->totalCount) out.totalCount = reply->meta->totalCount->toInt();
                out.rows.reserve(reply->data.size());
                // Places come from a running counter, so they serve as row keys across pages: two
                // rows of one symbol still differ.
                for (Data& record : reply->data) out.rows.push_back({std::move(record), nextPlace_++});
                done(std::move(out));
            });
    };
}

void SymbolWiseReportController::takeRows(std::vector<SymbolWiseRow> held) {
    // The rows may carry places from an earlier list; new numbers keep them from clashing with
    // keys already handed out.
    for (SymbolWiseRow& row : held) row.place = nextPlace_++;
    rows.setRows(std::move(held));
    valueRows(0);
}

void SymbolWiseReportController::pageLoaded(const GridPaging::Ticket&, int firstRow) {
    // Row 0 means a new list has landed; later pages leave the mark alone.
    if (firstRow == 0) shownMark_.landed();
    valueRows(firstRow);
    QStringList names;
    // Just the new page's symbols: with firstRow 50 and 80 rows held, rows 50 to 79.
    for (std::size_t i = static_cast<std::size_t>(firstRow); i < rows.rows().size(); ++i)
        names.push_back(rows.rows()[i].record.symbolName.value_or(QString()));
    symbolSubscription::subscribe(names);
}

void SymbolWiseReportController::valueRows(int firstRow) {
    // A later page only adds to the index. The first row of a symbol keeps its entry: with the
    // same symbol at rows 2 and 60, quotes go to row 2.
    if (firstRow == 0) firstRowOf_.clear();
    const int count = rows.rowCount();
    for (int i = firstRow; i < count; ++i) {
        const QString name = rows.rows()[static_cast<std::size_t>(i)].record.symbolName.value_or(QString());
        firstRowOf_.noteIfFirst(name, i);
    }
    // Every row of every page is valued again from the prices it holds now.
    sums_.assign(static_cast<std::size_t>(count), {});
    for (int i = 0; i < count; ++i) {
        // No columns are named here, as the changes are announced separately below.
        rows.updateAt(i,
                      [&](SymbolWiseRow& row) {
                          symbolWiseFigures::valueRow(row.record, withShare_);
                          sums_[static_cast<std::size_t>(i)] = sumsOf(row.record);
                          return true;
                      },
                      {});
    }
    // The rows of earlier pages changed in place; the new ones are announced by their insertion.
    for (int i = 0; i < firstRow; ++i) rows.markChanged(i);
    sumTotals(true);
}

void SymbolWiseReportController::pageFailed(const GridPaging::Ticket&) { update(); }

void SymbolWiseReportController::takeQuote(const Message& message) {
    if (!message.isLive()) return;
    if (message.data) {
        // Negative when no row holds the symbol, and the quote is ignored.
        const int row = firstRowOf_.find(message.data->symbol);
        if (row >= 0) {
            // Made at the first quote, since liveTitles is virtual and can't reach the derived
            // class from this constructor, and the column titles are set in onInit.
            if (!liveColumns_) {
                const std::span<const QString> titles = liveTitles();
                liveColumns_.emplace(rows, QStringList(titles.begin(), titles.end()));
            }
            rows.updateAt(
                row,
                [&](SymbolWiseRow& held) {
                    symbolWiseFigures::takeQuote(held.record, message.data->bid, message.data->ask, message.data->ltp,
                                                 withShare_);
                    sums_[static_cast<std::size_t>(row)] = sumsOf(held.record);
                    return true;
                },
                liveColumns_->all());
            // The row changes at once but the sum waits, so a burst of quotes can share one pass
            // over the rows.
            totalsSoon_.schedule([this] { sumTotals(false); });
        }
    }
}

void SymbolWiseReportController::sumTotals(bool always) {
    // This sum covers whatever quotes asked for meanwhile.
    totalsSoon_.cancel();
    // Added up afresh from sums_ instead of adjusted by differences, so rounding errors don't
    // build up from quote to quote.
    Sums total{};
    for (const Sums& s : sums_)
        for (std::size_t i = 0; i < total.size(); ++i) total[i] += s[i];
    // setTotals must stay on the left: with `always` first, || would skip it and the new totals
    // would not be stored.
    if (setTotals(total) || always) emit totalsChanged();
}

namespace {

// Copies the records without their places, which matter to the grid alone.
std::vector<SymbolWiseReportController::Data> swRecords(const std::vector<SymbolWiseRow>& rows) {
    std::vector<SymbolWiseReportController::Data> records;
    records.reserve(rows.size());
    for (const SymbolWiseRow& row : rows) records.push_back(row.record);
    return records;
}

}  // namespace

// Exports the rows loaded so far; pages not yet fetched are not in it.
void SymbolWiseReportController::onClickPDF() {
    reportExports::writePDF(exportTable(swRecords(rows.rows())), exportFiles(), core().state().exportPageWidth);
}

void SymbolWiseReportController::onClickExcel() {
    reportExports::writeExcel(exportTable(swRecords(rows.rows())), exportFiles());
}
