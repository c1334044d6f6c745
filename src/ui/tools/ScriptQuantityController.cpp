/*
 * Runs the script quantity list, which is loaded for one group and one user. `callforGroupList`
 * fetches the groups of an exchange and selects the first; `onView` then starts a load, for which
 * `listRequest` supplies the page calls. When a page has come in, `dynamicTitles` narrows the
 * columns to either the quantity pair or the lot pair, depending on the exchange. It picks them
 * from `allColumnList`, the full set kept by `onInit`, so columns dropped for one exchange can
 * return for another.
 */
#include "ui/tools/ScriptQuantityController.h"

#include "core/ScreenIds.h"
#include "core/Toasts.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"

namespace reportWindows {

// The local static is built on the first call and lives until the program ends, so the returned
// reference stays valid.
const Differences& scriptQuantity() {
    static const Differences d{
        .title = QStringLiteral("Script Quantity"),
        .screenId = ScreenIds::scriptQuantity,
        .notFoundText = QStringLiteral("Script quantity not found"),
        .files = {QStringLiteral("Script Quantity"), QStringLiteral("ScriptQuantity"),
                  QStringLiteral("ScriptQuantity.xlsx")},
        .clearLoads = false,
        .loadsOnOpen = false,
    };
    return d;
}

}  // namespace reportWindows

using scriptQuantityModelClass::scriptQuantityData;

ScriptQuantityController::ScriptQuantityController()
    : ReportListController(reportWindows::scriptQuantity(), quantityCells(),
                           [](const scriptQuantityData& row) { return row.symbolName; }) {}

reportWindows::Cells<scriptQuantityData> ScriptQuantityController::quantityCells() {
    using namespace reportWindows;
    using R = const scriptQuantityData&;
    // Makes one limit column from a pointer to the field it shows. The lambdas capture that
    // pointer by value, because they run long after this function has returned.
    const auto limit = [](const QString& title, std::optional<Num> scriptQuantityData::*field) {
        return Cell<scriptQuantityData>{title, [field](R r) { return fixed2(r.*field); }, true,
                                        [field](R r) { return byNumber(r.*field); },
                                        [field](R r) { return plain(r.*field); }};
    };
    return {
        // The grid shows the title, the exports the symbol's name.
        {QStringLiteral("SYMBOL"),
         [](R r) { return text(r.symbolTitle); },
         false,
         {},
         [](R r) { return text(r.symbolName); }},
        limit(QStringLiteral("BREAKUP QTY"), &scriptQuantityData::breakQuantity),
        limit(QStringLiteral("MAX QTY"), &scriptQuantityData::quantityMax),
        limit(QStringLiteral("BREAKUP LOT"), &scriptQuantityData::breakUpLot),
        limit(QStringLiteral("MAX LOT"), &scriptQuantityData::lotMax),
    };
}

// Compared in lower case, so "MCX" and "mcx" both match; a missing name becomes an empty string
// and gives false.
bool ScriptQuantityController::isLotExchange(const ExchangeData& exchange) {
    const QString name = exchange.name.value_or(QString()).toLower();
    return name == QStringLiteral("mcx") || name == QStringLiteral("ce/pe");
}

// A missing id and an id of -1 both count as no group. The missing case is tested first, so the
// dereference is valid.
bool ScriptQuantityController::isNoGroup(const groupListModelData& group) {
    return !group.groupId || *group.groupId == Num::integer(-1);
}

void ScriptQuantityController::onInit() {
    setIsFilterOpen(true);
    ReportListController::onInit();
    // For this role the list is asked for with the user's own id, since `listRequest` reads
    // `selectedUser`.
    if (core().state().ownRole() == 4 && core().state().ownProfile)
        selectedUser.set({.userId = core().state().ownProfile->userId});
    // Copied before any page has narrowed `columnList`; a later copy would lose the columns that
    // `dynamicTitles` had dropped.
    allColumnList = columnList;
    update();
}

void ScriptQuantityController::callforGroupList(const std::optional<Num>& exchangeId) {
    update();
    const std::optional<Num> own = core().state().ownProfile ? core().state().ownProfile->userId : std::nullopt;
    dropdownFunctions::service().getGroupListCall(exchangeId, own, this, [this, exchangeId](auto reply) {
        // The groups of an exchange no longer chosen would stand under the wrong exchange.
        if (selectedExchange().exchangeId != exchangeId) return;
        // No reply at all carries no message, so it gets a fixed text; a refused one shows the
        // server's. Either way the groups and the selection stay as they were.
        if (!reply) {
            utilities::showErrorToast(QStringLiteral("Something Went Wrong."));
            return;
        }
        if (!reply->isSuccess()) {
            utilities::showErrorToast(reply->meta ? reply->meta->message.value_or(QString()) : QString());
            return;
        }
        groupList = std::move(reply->data);
        // `front()` is undefined on an empty list, hence the check.
        if (!groupList.empty()) selectedGroup.set(groupList.front());
        update();
    });
}

void ScriptQuantityController::onView() {
    if (isNoGroup(selectedGroup())) {
        utilities::showWarningToast(QStringLiteral("Please select group"));
        return;
    }
    load();
}

// Group and user are read once, here, and captured by value, so every page asked through the
// returned function uses the same pair even if a picker changes meanwhile.
ScriptQuantityController::PageRequest ScriptQuantityController::listRequest() {
    const groupListModelData group = selectedGroup();
    // Without a group the request finishes at once and calls no service. This also makes the
    // dereference of `groupId` below valid.
    if (isNoGroup(group)) return [](std::int64_t, PageDone done) { done(Outcome::askedNothing()); };
    return [this, groupId = numText::asReceived(*group.groupId), user = selectedUser().userId](std::int64_t page,
                                                                                               PageDone done) {
        dropdownFunctions::service().getScriptQuantityListCall(
            groupId, page, user, this, [done](std::optional<AllApiCallService::ScriptQuantityModel> reply) {
                done(listPages::fromReply(std::move(reply)));
            });
    };
}

void ScriptQuantityController::pageLoaded(const GridPaging::Ticket& ticket, int firstRow) {
    (void)ticket;
    (void)firstRow;
    // Runs before `update`, so the redraw already has the columns that fit the exchange.
    dynamicTitles();
    update();
}

// Keeps the symbol column and one pair of limits. With exchange "MCX" these are SYMBOL, BREAKUP
// LOT and MAX LOT; with a name that is not a lot exchange, or none, they are SYMBOL, BREAKUP QTY
// and MAX QTY.
void ScriptQuantityController::dynamicTitles() {
    const bool lots = isLotExchange(selectedExchange());
    const QString breakup = lots ? QStringLiteral("BREAKUP LOT") : QStringLiteral("BREAKUP QTY");
    const QString most = lots ? QStringLiteral("MAX LOT") : QStringLiteral("MAX QTY");
    // A width the user set lasts for the life of the window, as the same items come back.
    for (ColumnItem& item : allColumnList)
        for (const ColumnItem& was : columnList)
            if (was.title == item.title && was.updatedWidth) item.updatedWidth = was.updatedWidth;
    std::vector<ColumnItem> shown;
    // Going through the full set keeps its column order. The symbol title matches in any case, the
    // other two only exactly as spelled above, and an item without a title is dropped.
    for (const ColumnItem& item : allColumnList) {
        const QString title = item.title.value_or(QString());
        if (title.toLower() == QStringLiteral("symbol") || title == breakup || title == most) shown.push_back(item);
    }
    // Replaced last, because the loop above still reads the user's widths from the old list.
    columnList = std::move(shown);
}

// Leaves `selectedUser` alone, so the id that `onInit` may have set survives a clear. With the
// exchange emptied, `isLotExchange` gives false.
void ScriptQuantityController::clearFilters() {
    selectedExchange.set({});
    selectedGroup.set(groupListModelData::placeholder());
    totalRecord.set(0);
}
