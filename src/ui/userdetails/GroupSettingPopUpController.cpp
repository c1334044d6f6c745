/*
 * Lists the groups assigned to one user and opens a chosen group on the quantity tab.
 * groupSettingList() queues its callback and calls reload(); listRequest() supplies the request,
 * and success and failure both end in loadEnded(), which runs the queue. A tap on a VIEW cell goes
 * to handleImageClick(), which switches the window's menu, hands the group to the quantity
 * controller and starts that controller's load. userId must be set before loading, since the
 * request copies it.
 */
#include "ui/userdetails/GroupSettingPopUpController.h"

#include "core/AppCore.h"
#include "core/ScreenColumnData.h"
#include "core/ScreenIds.h"
#include "model/DateFormats.h"
#include "model/NumText.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "ui/userdetails/QuantitySettingPopUpController.h"
#include "ui/userdetails/UserDetailsPopUpController.h"
#include "ui/widgets/Assets.h"

namespace {

// The VIEW cell keeps the bare owner pointer, so these columns must not be used after the
// controller is gone.
GridColumnSet<GroupSettingPopUpController::Row> gspColumns(GroupSettingPopUpController* owner) {
    using Row = GroupSettingPopUpController::Row;
    GridColumnSet<Row> set;
    for (const QString& title : {QStringLiteral("GROUP"), QStringLiteral("LAST UPDATED")}) {
        GridColumnDef<Row> def;
        def.title = title;
        def.cell = [title](const Row& row) {
            return commonWidgets::gridBodyItemContainer(GroupSettingPopUpController::getDecimalText(title, row),
                                                        std::nullopt, QColor(0xFF000000),
                                                        Qt::AlignLeft | Qt::AlignVCenter);
        };
        // Sorted by the time itself, because the order of the formatted text need not be the order
        // in time. A missing time gives an invalid QVariant.
        if (title == QLatin1String("LAST UPDATED")) {
            def.sortValue = [](const Row& row) -> QVariant {
                return row.updatedAt ? QVariant(static_cast<qlonglong>(row.updatedAt->epochMicros())) : QVariant();
            };
        }
        set.push_back(std::move(def));
    }
    // The tap acts on the record the cell was drawn from, so a sorted grid opens the group it shows.
    set.push_back(
        {QStringLiteral("VIEW"), [owner](const Row& row) {
             // The id and name are copied into the tap handler, so it does not depend on the row
             // still being there when the tap comes.
             return commonWidgets::gridBodyItemContainer(
                 QString(), std::nullopt, QColor(0xFF000000), Qt::AlignCenter,
                 {.isImage = true,
                  .onClickImage = [owner, id = row.groupId,
                                   name = row.groupName.value_or(QString())] { owner->handleImageClick(id, name); },
                  .strImage = assets::viewIcon});
         }});
    return set;
}

}  // namespace

// The controller is still under construction when its pointer is passed here; gspColumns() only
// stores it and calls nothing on it.
GroupSettingPopUpController::GroupSettingPopUpController()
    : GridListController(gspColumns(this), &GroupSettingPopUpController::rowKey) {}

std::optional<qint64> GroupSettingPopUpController::rowKey(const Row& row) {
    if (!row.assignGroupId) return std::nullopt;
    // The key is the id of the assignment, while a tap passes on groupId, the group itself; the
    // two are not interchangeable.
    return row.assignGroupId->toInt();
}

QString GroupSettingPopUpController::getDecimalText(const QString& title, const Row& row) {
    if (title == QLatin1String("GROUP")) return row.groupName.value_or(QString());
    if (title == QLatin1String("LAST UPDATED"))
        return row.updatedAt ? utilities::shortFullDateTime(*row.updatedAt) : QString();
    return QString();
}

void GroupSettingPopUpController::onInit() {
    BaseController::onInit();
    screenColumnData::getColumnListFromDB(ScreenIds::userGroupSetting, columnList);
    QStringList titles;
    for (const ColumnItem& column : columnList) titles.push_back(column.title.value_or(QString()));
    rows.setColumnTitles(titles);
    update();
}

void GroupSettingPopUpController::groupSettingList(std::function<void()> done) {
    // Callbacks of calls made before a load has ended collect here and run together in the next
    // loadEnded().
    if (done) loadDone_.push_back(std::move(done));
    reload();
    update();
}

GroupSettingPopUpController::PageRequest GroupSettingPopUpController::listRequest() {
    return [this, user = userId](std::int64_t page, PageDone done) {
        (void)page;
        dropdownFunctions::service().groupSettingListCall(
            user, this, [done](std::optional<AllApiCallService::GroupSettingListModel> reply) {
                Outcome loaded = listPages::fromReply(std::move(reply));
                // Only the first page is shown: the grid never asks for more.
                if (loaded) loaded->totalPage = 1;
                done(std::move(loaded));
            });
    };
}

void GroupSettingPopUpController::pageLoaded(const GridPaging::Ticket& ticket, int firstRow) {
    (void)ticket;
    (void)firstRow;
    loadEnded();
}

void GroupSettingPopUpController::pageFailed(const GridPaging::Ticket& ticket) {
    (void)ticket;
    loadEnded();
}

void GroupSettingPopUpController::loadEnded() {
    // Cleared before the callbacks run, so that they see the load as ended.
    isLoading.set(false);
    // Taken out of the member first, because a callback may start another load and append to
    // loadDone_ during the loop.
    std::vector<std::function<void()>> waiting = std::move(loadDone_);
    for (auto& step : waiting)
        if (step) step();
}

void GroupSettingPopUpController::handleImageClick(const std::optional<Num>& groupId, const QString& groupName) {
    // Checked before anything is switched, so a tap on a row without a group leaves the window on
    // this tab.
    if (!groupId || !AppCore::exists()) return;
    ControllerRegistry& registry = core().registry();
    if (auto* window = registry.find<UserDetailsPopUpController>()) {
        window->selectedMenuIndex = quantityMenuIndex;
        window->onMenuItemClecked(quantityMenuIndex);
        window->updateUnSelectedView();
        window->updateSelectedView();
        window->update();
    }
    // Looked up after the menu switch, so a controller registered by that switch would be found
    // too. If there is none, the tab has changed but no load starts.
    auto* quantity = registry.find<QuantitySettingPopUpController>();
    if (!quantity) return;
    quantity->groupId = numText::asReceived(*groupId);
    quantity->groupName = groupName;
    // Has to come last: the group id and name are set first so that the load starts with the
    // tapped group and not the one before it.
    quantity->quantitySettingList();
}
