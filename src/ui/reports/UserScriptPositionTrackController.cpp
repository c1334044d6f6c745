/*
 * Supplies what a shared report frame needs to show tracked positions: fixed texts and file names,
 * a key for a row, the cells with their sort values and taps, and the request for a page. The
 * constructor hands the first three to the frame, while listRequest returns a function to be run
 * with a page number and a completion callback. The filters are read when that function is made,
 * so the pages it fetches share one set of filters.
 */
#include "ui/reports/UserScriptPositionTrackController.h"

#include "core/ScreenIds.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "ui/userdetails/UserWindowOpeners.h"

namespace reportWindows {

// The static is built at the first call and lives until the program ends, so the reference stays
// good for whoever keeps it.
const Differences& userScriptPositionTracking() {
    static const Differences d{
        .title = QStringLiteral("User Script Position Tracking"),
        .screenId = ScreenIds::userScriptPositionTracking,
        .notFoundText = QStringLiteral("User script position tracking not found"),
        .files = {QStringLiteral("User Screen Position Tracking"), QStringLiteral("UserScriptPositionTracking"),
                  QStringLiteral("UserScriptPositionTracking.xlsx")},
    };
    return d;
}

}  // namespace reportWindows

using positionTrackListModelClass::PositionTrackData;

// trackCells gets `this` before the object is built. It may only store the pointer for a later
// tap, not read through it.
UserScriptPositionTrackController::UserScriptPositionTrackController()
    : ReportListController(reportWindows::userScriptPositionTracking(), trackCells(this),
                           [](const PositionTrackData& row) {
                               // A row without a position id gets no key, not a 0 that several
                               // such rows would share.
                               return row.positionId ? std::optional<qint64>(row.positionId->toInt()) : std::nullopt;
                           }) {}

reportWindows::Cells<PositionTrackData> UserScriptPositionTrackController::trackCells(
    UserScriptPositionTrackController* self) {
    using namespace reportWindows;
    using R = const PositionTrackData&;
    // The entries are positional: the empty braces in USERNAME and SYMBOL fill the fourth and
    // fifth places so that the tap lands in the sixth.
    return {
        {QStringLiteral("POSITION DATE"), [](R r) { return dateTime(r.createdAt); }, false,
         [](R r) { return byTime(r.createdAt); }},
        {QStringLiteral("USERNAME"),
         [](R r) { return text(r.userName); },
         false,
         {},
         {},
         [](R r) -> std::function<void()> {
             // A row that does not name its user opens nobody.
             if (!r.userId || !r.userName) return {};
             // Id and name are copied, because the row reference is gone by the time of the tap.
             return [id = r.userId, name = *r.userName] { popUpFunctions::showUserDetailsPopUp(id, name); };
         }},
        {QStringLiteral("SYMBOL"),
         [](R r) { return text(r.symbolTitle); },
         false,
         {},
         {},
         [self](R r) -> std::function<void()> {
             // The filter's user, not the row's; the exchange is left to the symbol.
             return [self, symbol = r.symbolId] {
                 // The user is read at the tap, so a change in the user box counts even before a
                 // reload. `self` is a plain pointer, so the controller must outlive these cells.
                 popUpFunctions::showOpenPositionPopUp(symbol, self->selectedUser().userId, Num::integer(-1));
             };
         }},
        {QStringLiteral("POSITION"), [](R r) { return text(r.orderType).toUpper(); }},
        {QStringLiteral("OPEN A PRICE"), [](R r) { return price(r.price); }, true,
         [](R r) { return byNumber(r.price); }, [](R r) { return plain(r.price); }},
        {QStringLiteral("DAYS"), [](R r) { return plain(r.positionDays); }, true,
         [](R r) { return byNumber(r.positionDays); }},
    };
}

// The frame clears first, so the placeholder set here is the text that remains.
void UserScriptPositionTrackController::clearFilters() {
    ReportListController::clearFilters();
    endDateText.set(endDatePlaceholder);
}

UserScriptPositionTrackController::PageRequest UserScriptPositionTrackController::listRequest() {
    return
        [this, end = requestEndDate(), exchange = idOrAll(selectedExchange().exchangeId),
         symbol = idOrAll(selectedSymbol().symbolId), user = selectedUser().userId](std::int64_t page, PageDone done) {
            dropdownFunctions::service().positionTrackingListCall(
                page, end, exchange, symbol, user, this,
                [done](std::optional<AllApiCallService::PositionTrackListModel> reply) {
                    // The optional is passed on whole, so a missing reply also reaches `done` and
                    // is not dropped here.
                    done(reportWindows::pageOf(std::move(reply)));
                });
        };
}
