/*
 * Lists the viewed user's trade margins of one exchange page by page, lets rows be ticked, and
 * sends one new margin for the ticked rows in a single request. A load starts in tradeMarginList,
 * takes its query from listRequest and ends in pageLoaded or pageFailed, which lower isLoading. A
 * save passes validateUpdateMargin first and holds isSaving until the reply; a successful one
 * loads the list again. The ticks live in the rows themselves (isSelected), so the select-all
 * state, the validation and the save read the same flag.
 */
#include "ui/userdetails/TradeMarginPopUpController.h"

#include <QPointer>
#include <cmath>

#include "core/AppCore.h"
#include "core/MissingIds.h"
#include "core/ScreenColumnData.h"
#include "core/ScreenIds.h"
#include "export/Exports.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "net/calls/Writes.h"
#include "ui/userdetails/TradeMarginPopUpCells.h"

// The check-box column calls back with the record id that rowKey makes, and toggleRow finds the
// row again by that same key.
TradeMarginPopUpController::TradeMarginPopUpController()
    : GridListController(tradeMarginPopUpCells::columns([this](qint64 key) { toggleRow(key); }),
                         &tradeMarginPopUpCells::rowKey) {
    filterBoxes.add(selectedExchange);
}

void TradeMarginPopUpController::onInit() {
    BaseController::onInit();
    const auto& constants = core().state().constants;
    // Without constants or without a listed type, marginType keeps no id, and validateUpdateMargin
    // then refuses the save.
    if (constants && !constants->marginType.empty()) marginType.set(constants->marginType.front());
    screenColumnData::getColumnListFromDB(ScreenIds::userTradeMargin, columnList);
    QStringList titles;
    // A column without a title still gives an empty entry, so the titles after it keep their
    // positions.
    for (const ColumnItem& column : columnList) titles.push_back(column.title.value_or(QString()));
    rows.setColumnTitles(titles);
    update();
}

// ---- the list

void TradeMarginPopUpController::tradeMarginList() {
    // An exchange id below 0 counts as no choice, just like a missing one.
    const std::optional<Num>& exchangeId = selectedExchange().exchangeId;
    if (!exchangeId || exchangeId->toDouble() < 0) {
        utilities::showWarningToast(QStringLiteral("Please seclect a excahnge."));
        return;
    }
    // The new rows come unticked: no row may stay marked as chosen.
    rows.selection().clear();
    reload();
    update();
}

// Resets the list and its filters; the margin type, percentage and amount are not among the things
// emptied here.
void TradeMarginPopUpController::onClear() {
    endLoads();
    selectedExchange.set({});
    searchText.set(QString());
    rows.clear();
    listEmptied();
    rows.selection().clear();
    totalRecord.set(0);
    update();
}

TradeMarginPopUpController::PageRequest TradeMarginPopUpController::listRequest() {
    // Exchange, search and user are copied now, so each page fetched through this request belongs
    // to the same query even if the boxes change in between. With "GOLD" searched and "SILVER"
    // typed later, page 2 still asks for "GOLD".
    return [this, exchange = selectedExchange().exchangeId, search = searchText(), user = userId()](std::int64_t page,
                                                                                                    PageDone done) {
        dropdownFunctions::service().userTradeMarginListCall(
            exchange, page, search, user, this, [done](std::optional<AllApiCallService::TradeMarginListModel> reply) {
                // No reply goes on as nullopt, which keeps a failed load apart from a reply that
                // holds zero rows.
                if (!reply) {
                    done(std::nullopt);
                    return;
                }
                // The rows count whatever the reply's status.
                Page loaded;
                loaded.rows = std::move(reply->data);
                if (reply->meta) {
                    loaded.totalPage = listPages::count(reply->meta->totalPage);
                    loaded.totalCount = listPages::count(reply->meta->totalCount);
                }
                done(std::move(loaded));
            });
    };
}

void TradeMarginPopUpController::pageLoaded(const GridPaging::Ticket& ticket, int firstRow) {
    (void)ticket;
    (void)firstRow;
    isLoading.set(false);
}

// A failure has to lower isLoading just as a loaded page does: updateTradeMarginList returns at
// once while it is up, so a flag left set would block saving.
void TradeMarginPopUpController::pageFailed(const GridPaging::Ticket& ticket) {
    (void)ticket;
    isLoading.set(false);
}

// ---- selection

void TradeMarginPopUpController::isAllSelectedUpdate(bool selected) {
    const int column = rows.columnOf(checkBoxTitle);
    const int columns[] = {column};
    for (int i = 0; i < rows.rowCount(); ++i) {
        rows.updateAt(
            i,
            [selected](Row& r) {
                // Tells updateAt whether this row really changed: with two of five rows already
                // ticked, ticking all answers true for three of them.
                const bool changed = r.isSelected != selected;
                r.isSelected = selected;
                return changed;
            },
            columns);
    }
    update();
}

void TradeMarginPopUpController::toggleRow(qint64 key) {
    // When updateRow answers false, neither the select-all state nor the view is touched.
    if (!rows.updateRow(key, [](Row& r) { r.isSelected = !r.isSelected; }, {checkBoxTitle})) return;
    if (rows.rowCount() > 0) {
        // Select-all follows the rows held so far, not totalRecord: with 50 of 200 loaded, ticking
        // those 50 sets it, and unticking one drops it again.
        bool every = true;
        for (const Row& r : rows.rows())
            if (!r.isSelected) every = false;
        setIsAllSelected(every);
    }
    update();
}

// ---- the update

std::optional<Num> TradeMarginPopUpController::numberOf(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    bool ok = false;
    // Whole numbers are tried first: "25" becomes an integer, while "25.5" fails here and is read
    // as a real. So is a digit text beyond the 64-bit range, such as one of 20 nines.
    const qlonglong whole = trimmed.toLongLong(&ok);
    if (ok) return Num::integer(whole);
    const double real = trimmed.toDouble(&ok);
    if (ok && std::isfinite(real)) return Num::real(real);
    return std::nullopt;
}

// Gives the warning to show, or an empty text when the save may go on. The first failed check
// wins: a ticked row, then a margin type, then the value belonging to that type.
QString TradeMarginPopUpController::validateUpdateMargin() const {
    bool any = false;
    for (const Row& r : rows.rows())
        if (r.isSelected) any = true;
    if (!any) return QStringLiteral("Please select an item to update.");
    // The server's constants listed no margin type: nothing to save as.
    if (!marginType().id) return QStringLiteral("Please select margin type.");
    const std::int64_t type = *marginType().id;
    // Just the field of the chosen type is checked, so a text left in the other one does not stop
    // the save. Here 100 passes and 101 is refused.
    if (type == percentType) {
        const QString text = marginPercent().trimmed();
        if (text.isEmpty()) return QStringLiteral("Please enter marign %.");
        bool ok = false;
        const qlonglong value = text.toLongLong(&ok);
        // A digit text too long for a whole number is far above 100.
        if (!ok || value > 100) return QStringLiteral("Mardign % can't more 100.");
    } else if (type == amountType) {
        // An amount that reads as no number would go as 0, and one below 0 is no margin: refused like
        // an empty one.
        const std::optional<Num> amount = numberOf(marginAmount());
        if (!amount || amount->toDouble() < 0) return QStringLiteral("Please enter marign amount.");
    }
    return QString();
}

void TradeMarginPopUpController::updateTradeMarginList() {
    // A save waits for a running load because the ticked rows may be about to be replaced, and for
    // a running save so that a second press sends nothing twice.
    if (isLoading() || isSaving()) return;
    const QString message = validateUpdateMargin();
    if (!message.isEmpty()) {
        utilities::showWarningToast(message);
        return;
    }
    std::vector<Num> ids;
    for (const Row& r : rows.rows()) {
        if (!r.isSelected) continue;
        // One ticked row without a setting id stops the whole save; this happens before isSaving
        // goes up, so nothing has to be undone.
        if (!r.userWiseSymbolMarginId) {
            utilities::showWarningToast(missingIds::margin);
            return;
        }
        ids.push_back(*r.userWiseSymbolMarginId);
    }
    // Raised before the request goes out, so the reply's reset comes after it however early the
    // reply arrives.
    isSaving.set(true);
    update();
    QPointer<TradeMarginPopUpController> self(this);
    // Both values are handed over whatever the type; an empty field goes as nullopt.
    dropdownFunctions::service().updateTaradeMargin(marginType().id, ids, numberOf(marginPercent()),
                                                    numberOf(marginAmount()), userId(), this,
                                                    [self](std::optional<AllApiCallService::CommonModel> reply) {
                                                        if (!self) return;
                                                        // The API layer tells every end; the inputs stay for another
                                                        // try.
                                                        if (reply && reply->isSuccess()) {
                                                            // Not waited for: saving ends now.
                                                            self->tradeMarginList();
                                                            // The reloaded rows come unticked, so select-all has
                                                            // to drop with them.
                                                            self->setIsAllSelected(false);
                                                            self->marginPercent.set(QString());
                                                            self->marginAmount.set(QString());
                                                        }
                                                        // Lowered after success and failure alike; left up,
                                                        // it would make the guard at the top refuse each
                                                        // later save.
                                                        self->isSaving.set(false);
                                                        self->update();
                                                    });
}

// ---- exports

QStringList TradeMarginPopUpController::exportHeaders() const {
    QStringList headers;
    // The titles are also what exportLines looks cells up by, so headers and cells stay in the
    // same order.
    for (const ColumnItem& column : columnList) headers.push_back(column.title.value_or(QString()));
    return headers;
}

QList<QStringList> TradeMarginPopUpController::exportLines() const {
    // Just the rows the grid holds are exported: with page 1 of 4 loaded, the file has the rows of
    // page 1.
    std::vector<Row> all(rows.rows().begin(), rows.rows().end());
    return utilities::exportLines(exportHeaders(), all, tradeMarginPopUpCells::exportText);
}

void TradeMarginPopUpController::onClickPDF() {
    utilities::exportPDFFile(exportLines(), QStringLiteral("TradeMargin"), QStringLiteral("Trade Margin"),
                             exportHeaders(), core().state().exportPageWidth);
}

void TradeMarginPopUpController::onClickExcel() {
    utilities::exportExcelFile(QStringLiteral("TradeMargin.xlsx"), exportHeaders(), exportLines());
}
