/*
 * Carries out the trader's actions on the positions shown: ticking rows, squaring off or rolling
 * over the ticked ones, and exporting the list. A click copies the ticked rows into a Named value
 * (acting user, symbol ids, contracts), which the question dialog holds while quotes, events and
 * reloads go on changing the grid. Once confirmed, stillListed finds the named rows again, their
 * prices are checked, and request items are built and sent. A check that fails ends the action
 * with a toast and nothing sent. A successful reply reloads the list.
 */
#include <QPointer>
#include <algorithm>

#include "core/AppCore.h"
#include "core/MissingIds.h"
#include "core/Toasts.h"
#include "core/WritesInFlight.h"
#include "export/Exports.h"
#include "model/NumText.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "net/calls/Writes.h"
#include "ui/orders/PositionCells.h"
#include "ui/orders/PositionController.h"
#include "ui/orders/WriteNames.h"
#include "ui/widgets/Dialogs.h"

using positionModelClass::positionListData;

// ---- who may act, and the ticks

bool PositionController::isHiddenTitle(const QString& title) {
    // The client sees every column. For other roles the tick column needs both a client type and a
    // user applied; both marks come from the query that brought the rows, so a choice in the
    // filter boxes changes nothing until its list lands.
    if (role() == 4) return false;
    return title == positionCells::checkBox && !(isClientTypeApplied && isUserApplied);
}

// Rows are ticked even when the grid has no tick column; there is then just no cell to announce.
void PositionController::isAllSelectedUpdate(bool selected) {
    setIsAllSelected(selected);
    const int column = dataSource.columnOf(positionCells::checkBox);
    for (int i = 0; i < dataSource.rowCount(); ++i) {
        dataSource.rows()[static_cast<std::size_t>(i)].isSelected = selected;
        if (column >= 0) dataSource.markChanged(i, column, column);
    }
    update();
}

// The row is looked up by symbol id, and an id no longer in the list is ignored. The header tick
// is recomputed by followTicks, so unticking one row of a fully ticked list clears it.
void PositionController::toggleSelected(qint64 symbolId) {
    const int row = dataSource.rowOf(symbolId);
    if (row < 0) return;
    positionListData& held = dataSource.rows()[static_cast<std::size_t>(row)];
    held.isSelected = !held.isSelected;
    followTicks();
    dataSource.cellsChanged(row, QStringList{positionCells::checkBox});
    update();
}

// all_of is true for an empty range, so the emptiness test keeps an empty list from showing as all
// selected. Anything that adds, removes or replaces rows has to call this: an unticked row
// inserted into a fully ticked list must clear the header tick.
void PositionController::followTicks() {
    const auto& rows = arrPosition();
    setIsAllSelected(!rows.empty() &&
                     std::all_of(rows.begin(), rows.end(), [](const positionListData& r) { return r.isSelected; }));
}

// ---- square-off and roll-over

std::optional<Num> PositionController::actingUserId() const {
    // A client acts for itself. Without a loaded profile the result is empty.
    if (role() == 4) {
        const auto& profile = core().state().ownProfile;
        return profile ? profile->userId : std::nullopt;
    }
    // The rows belong to the user of the list shown, not to one chosen since.
    return appliedUserId_;
}

// Copies ids and names instead of keeping row pointers, because the rows may be moved or replaced
// before the question is answered. The contract falls back from the symbol's title to its name,
// then to an empty text.
PositionController::Named PositionController::tickedPositions() const {
    Named named{.userId = actingUserId()};
    for (const positionListData& row : arrPosition()) {
        if (!row.isSelected) continue;
        named.positions.push_back(
            {.symbolId = row.symbolId, .contract = row.symbolTitle.value_or(row.symbolName.value_or(QString()))});
    }
    return named;
}

// The verb follows the number of contracts passed in, not the number of names printed: one gives
// "is", five give "are".
QString PositionController::leftText(const QStringList& contracts, const QString& notDone) {
    return QStringLiteral("%1 %2 no longer open: %3")
        .arg(writeNames::firstThree(contracts), contracts.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"),
             notDone);
}

// Finds the named positions in the list as it is now, in the order they were named. The pointers
// lead into the grid's own rows, so callers must finish with them before anything can change the
// list. An empty result means stop, and the trader has already been told why.
std::vector<const positionListData*> PositionController::stillListed(const Named& named, const QString& notDone) const {
    if (named.positions.empty()) {
        utilities::showWarningToast(pleaseSelectPosition);
        return {};
    }
    // The rows shown now are another user's: none of them is a named position.
    if (tradeEventTargets::RowKey(named.userId) != tradeEventTargets::RowKey(actingUserId())) {
        utilities::showWarningToast(otherUserText);
        return {};
    }
    std::vector<const positionListData*> rows;
    QStringList left;
    for (const Named::Position& position : named.positions) {
        // Ids match by RowKey, so 5 and 5.0 are the same position.
        const int slot = slotOfKey(tradeEventTargets::RowKey(position.symbolId));
        if (slot == SymbolSlots::none) {
            left.push_back(position.contract);
        } else {
            rows.push_back(&dataSource.atSlot(slot));
        }
    }
    // Positions that are gone do not stop the others: with three named and one closed meanwhile,
    // the toast names that one and the other two are returned.
    if (!left.isEmpty()) utilities::showWarningToast(leftText(left, notDone));
    return rows;
}

namespace {

// Missing quantity, ask or bid go into the closing price as 0; missing ids stay empty, for the
// callers to check.
PositionController::SymbolRequestData requestOf(const positionListData& row) {
    return {.exchangeId = row.exchangeId,
            .symbolId = row.symbolId,
            .price = PositionController::SymbolRequestData::closingPrice(row.totalQuantity.value_or(Num::integer(0)),
                                                                         row.ask.value_or(Num::integer(0)),
                                                                         row.bid.value_or(Num::integer(0)))};
}

}  // namespace

// True means refused, with the toast already shown. An empty list would pass, so callers test for
// that first.
bool PositionController::refusesNotLive(const std::vector<const positionListData*>& rows) const {
    // One price from before the quote stream was lost refuses the whole action, as a stale one does.
    if (std::all_of(rows.begin(), rows.end(), [this](const positionListData* row) { return isPriceLive(*row); }))
        return false;
    utilities::showWarningToast(invalidServerTime);
    return true;
}

// A write is recorded under user and symbol together, so the same symbol on its way for another
// user does not count. Rows without a symbol id have no record to look up and are skipped.
bool PositionController::isTickedBusy() const {
    // Asked at every repaint of the window's buttons: no walk of the rows while nothing is on its way.
    if (WritesInFlight::shared().isEmpty()) return false;
    const std::optional<Num> user = actingUserId();
    for (const positionListData& row : arrPosition())
        if (row.isSelected && row.symbolId &&
            WritesInFlight::shared().isBusy(writeRecords::position(user, *row.symbolId)))
            return true;
    return false;
}

// The common path of both clicks. `act` runs only after the trader confirms, and gets the
// positions named before the dialog opened, so ticks changed while it is open have no effect.
void PositionController::askOnTicked(const QString& question, const QString& verb,
                                     void (PositionController::*act)(const Named&)) {
    if (isTickedBusy()) return;
    Named named = tickedPositions();
    if (named.positions.empty()) {
        utilities::showWarningToast(pleaseSelectPosition);
        return;
    }
    QStringList contracts;
    for (const Named::Position& position : named.positions) contracts.push_back(position.contract);
    const QString line = writeNames::question(verb, contracts, QStringLiteral("position"), QStringLiteral("positions"));
    // The dialog can outlive the controller; the QPointer is then null and the answer does
    // nothing.
    QPointer<PositionController> self(this);
    utilities::showPermissionDialog(question, line, {}, [self, act, named = std::move(named)] {
        if (self) (self->*act)(named);
    });
}

void PositionController::onSquareOffClick() {
    // squareOff is overloaded; the type of askOnTicked's parameter selects the one taking a Named.
    askOnTicked(squareOffQuestion, QStringLiteral("Square off"), &PositionController::squareOff);
}

void PositionController::onRollOverClick() {
    askOnTicked(rollOverQuestion, QStringLiteral("Roll over"), &PositionController::rollOver);
}

// Acts at once on the ticks as they stand, without a question. With nothing ticked, stillListed
// shows the toast.
void PositionController::squareOff() { squareOff(tickedPositions()); }

void PositionController::rollOver() { rollOver(tickedPositions()); }

// The checks run from cheap to specific: still listed, prices live, last trade recent enough, ids
// present. Nothing is sent unless all the rows found pass.
void PositionController::squareOff(const Named& named) {
    const std::vector<const positionListData*> rows = stillListed(named, notSquaredOff);
    if (rows.empty() || refusesNotLive(rows)) return;
    // One reading of the clock for the whole loop, so all rows are judged at the same moment.
    const DateTime now = clock().now();
    for (const positionListData* row : rows) {
        if (arrLtpUpdate().refusesOrder(row->symbolName.value_or(QString()), row->tradeSecond, now)) {
            // One stale price refuses the whole square-off.
            utilities::showWarningToast(invalidServerTime);
            return;
        }
    }
    // The items are copies, so the row pointers are not needed once the request goes out.
    std::vector<SymbolRequestData> items;
    for (const positionListData* row : rows) items.push_back(requestOf(*row));
    if (std::any_of(items.begin(), items.end(),
                    [](const SymbolRequestData& i) { return !i.symbolId || !i.exchangeId; })) {
        utilities::showWarningToast(missingIds::position);
        return;
    }
    squareOffPosition(items);
}

// Asks for live prices, but not for the age of each last trade as squareOff does. Missing symbol
// ids are caught in rollOverPosition.
void PositionController::rollOver(const Named& named) {
    const std::vector<const positionListData*> rows = stillListed(named, notRolledOver);
    if (rows.empty() || refusesNotLive(rows)) return;
    std::vector<SymbolRequestData> items;
    for (const positionListData* row : rows) items.push_back(requestOf(*row));
    rollOverPosition(items);
}

// There are three ends: a success gives true; a refusal gives false and reloads the list, as the
// rows may no longer match the server; no reply at all gives false and leaves the list alone.
bool PositionController::succeeded(const std::optional<commonModelClass::CommonModel>& reply) {
    if (reply && !reply->isSuccess()) reloadForEvent();
    return reply && reply->isSuccess();
}

void PositionController::squareOffPosition(const std::vector<SymbolRequestData>& items) {
    dropdownFunctions::service().squareOffPositionCall(
        items, actingUserId(), this,
        [this](std::optional<AllApiCallService::CommonModel> reply) {
            // The API layer tells every end, a success too.
            if (!succeeded(reply)) return;
            // positionListReplied clears this flag when the reload ends, whether it succeeded or
            // failed.
            isApplyLoading.set(true);
            // Repeats the query behind the rows shown, not what the filter boxes say now. If a
            // load is already running, the new one is queued behind it.
            reloadShown();
            update();
        },
        {.description = QStringLiteral("Square off ") + writeNames::count(static_cast<qsizetype>(items.size()),
                                                                          QStringLiteral("position"),
                                                                          QStringLiteral("positions"))});
}

// Only the symbol ids are sent, as text in the form they were received. The first missing id stops
// the whole request before anything goes out.
void PositionController::rollOverPosition(const std::vector<SymbolRequestData>& items) {
    QStringList ids;
    for (const SymbolRequestData& item : items) {
        if (!item.symbolId) {
            utilities::showWarningToast(missingIds::position);
            return;
        }
        ids.push_back(numText::asReceived(*item.symbolId));
    }
    dropdownFunctions::service().rollOverTradeCall(
        ids, actingUserId(), this,
        [this](std::optional<AllApiCallService::CommonModel> reply) {
            // The API layer tells every end, a success too.
            if (!succeeded(reply)) return;
            reloadShown();
            update();
        },
        {.description = QStringLiteral("Roll over ") +
                        writeNames::count(ids.size(), QStringLiteral("position"), QStringLiteral("positions"))});
}

// ---- exports

void PositionController::onClickPDF() {
    // The same header list labels the columns and picks each cell's text, so the two stay lined up
    // in the order of columnList.
    const QStringList headers = positionCells::exportHeaders(columnList);
    utilities::exportPDFFile(positionCells::exportLines(headers, arrPosition()), QStringLiteral("NetPositionList"),
                             QStringLiteral("Net Position"), headers, core().state().exportPageWidth);
}

void PositionController::onClickExcel() {
    const QStringList headers = positionCells::exportHeaders(columnList);
    utilities::exportExcelFile(QStringLiteral("Position.xlsx"), headers,
                               positionCells::exportLines(headers, arrPosition()));
}
