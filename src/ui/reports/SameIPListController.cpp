/*
 * Drives a report of IP addresses or device ids shared by several users, read from one of four
 * service lists picked by two choices. A load notes the choices in requested_, and listRequest()
 * copies them with the search text and user into the request. When rows arrive, pageLoaded() moves
 * the choices to shown_ and swaps the column layout to match. Cells consult shown_, so taps follow
 * the list on screen even after the filter has been changed.
 */
#include "ui/reports/SameIPListController.h"

#include "core/ScreenIds.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "ui/orders/TradesWindows.h"
#include "ui/userdetails/UserWindowOpeners.h"

namespace reportWindows {

const Differences& sameIpList() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const Differences d{
        .title = QStringLiteral("Same IP-Device List"),
        .screenId = ScreenIds::sameIpList,
        .notFoundText = QStringLiteral("Same IP List Not Found."),
        .files = {QStringLiteral("Same IP Address List"), QStringLiteral("SameIPAddressList"),
                  QStringLiteral("SameIPAddressList.xlsx")},
        .firstButton = QStringLiteral("Apply"),
        .loadsOnOpen = false,
        .bottomColors = std::pair{QColor(0xFFEBECED), QColor(0xFF111111)},
    };
    return d;
}

}  // namespace reportWindows

using sameIpListModelClass::SameIPData;

SameIPListController::SameIPListController()
    : ReportListController(reportWindows::sameIpList(), sameIpCells(this), [](const SameIPData& row) {
          // The device id stands in only when the address is absent; an address that is present
          // but empty is still used.
          const std::optional<QString>& id = row.ipAddress ? row.ipAddress : row.deviceId;
          return id ? std::optional<QString>(*id) : std::nullopt;
      }) {}

// The count is also given as a number, so 9 compares below 12 where text would not; an absent or
// non-numeric count gives 0.
reportWindows::Cells<SameIPData> SameIPListController::sameIpCells(SameIPListController* self) {
    using namespace reportWindows;
    using R = const SameIPData&;
    // The address or device of a frequent-trades row opens the Trades window searching for it.
    auto handOff = [self](const std::optional<QString>& value) -> std::function<void()> {
        // An empty function means no tap action, which is the case for rows of the two user lists.
        if (!self->shown_.byTrade) return {};
        return [text = value.value_or(QString())] { openTradesForSameIp(text); };
    };
    auto exportIp = [](R r) { return text(r.ipAddress); };
    auto exportDevice = [](R r) { return text(r.deviceId); };
    return {
        {QStringLiteral("IP ADDRESS"), exportIp, false, {}, {}, [handOff](R r) { return handOff(r.ipAddress); }},
        {QStringLiteral("DEVICE ID"), exportDevice, false, {}, {}, [handOff](R r) { return handOff(r.deviceId); }},
        {QStringLiteral("COUNT"), [](R r) { return text(r.userCount); }, true,
         [](R r) { return QVariant(r.userCount.value_or(QString()).toLongLong()); }},
        {QStringLiteral("USER NAME"),
         [](R r) {
             // A user without a name still adds an empty entry, so three users always give three
             // comma-separated places.
             QStringList names;
             for (const auto& user : r.userDetails) names << user.userName.value_or(QString());
             return names.join(QStringLiteral(", "));
         },
         false,
         {},
         [](R r) { return text(r.userNamesCSV); },
         {},
         [](R r) {
             return commonWidgets::gridBodyUserNameRow(
                 r.userDetails, std::nullopt, Qt::AlignLeft | Qt::AlignVCenter, true, {}, [](const GridUserName& user) {
                     // A user without a role is passed on with -1.
                     popUpFunctions::showUserDetailsPopUp(user.userId, user.userName,
                                                          user.role ? static_cast<int>(user.role->toInt()) : -1);
                 });
         }},
    };
}

// sameIpList() sets loadsOnOpen to false, so the first load is started here, once the base is
// initialised.
void SameIPListController::onInit() {
    ReportListController::onInit();
    setIsFilterOpen(false);
    load();
}

// Emptying columnList first keeps columns of the previous layout out of the new one. The titles
// are taken from updatetitles() afterwards, because it works on the list just fetched.
void SameIPListController::useLayout(bool byIp) {
    columnList.clear();
    screenColumnData::getColumnListFromDB(byIp ? ScreenIds::sameIpList : ScreenIds::sameDeviceIdList, columnList);
    QStringList titles;
    for (const GridColumn& column : updatetitles()) titles.push_back(column.name);
    rows.setColumnTitles(titles);
}

void SameIPListController::clearFilters() {
    selectedUser.set({});
    if (userSearchController) userSearchController->set(QString());
    isSearchByTrade.set(true);
    searchController.set(QString());
}

// Has to run before listRequest(), which copies requested_ into the request it builds.
void SameIPListController::listRequested() { requested_ = {isSearchByIP(), isSearchByTrade()}; }

SameIPListController::PageRequest SameIPListController::listRequest() {
    // Choices, search text and user are captured by value, so edits in the filter do not alter a
    // request already built.
    return [this, choice = requested_, search = searchController().trimmed(), user = selectedUser().userId](
               std::int64_t page, PageDone done) {
        (void)page;
        // One handler serves all four calls. It holds its own copy of done, since the reply can
        // come after this function has returned.
        auto landed = [done](std::optional<AllApiCallService::SameIpListModel> reply) {
            if (!reply) {
                // A missing reply is reported as no page at all, which differs from a reply with
                // an empty list.
                done(std::nullopt);
                return;
            }
            done(listPages::whole(std::move(reply->data)));
        };
        AllApiCallService& api = dropdownFunctions::service();
        // Device with trades, for example, has byIp false and byTrade true and ends in
        // sameDeviceIdByTradeListCall().
        if (choice.byIp) {
            if (choice.byTrade)
                api.sameIPByTradeListCall(search, user, this, landed);
            else
                api.sameIPListCall(search, user, this, landed);
        } else if (choice.byTrade) {
            api.sameDeviceIdByTradeListCall(search, user, this, landed);
        } else {
            api.sameDeviceIdListCall(search, user, this, landed);
        }
    };
}

void SameIPListController::pageLoaded(const GridPaging::Ticket& ticket, int firstRow) {
    (void)ticket;
    (void)firstRow;
    // Only a load that brought rows changes shown_; until then the old rows keep their own tap
    // behaviour and columns.
    shown_ = requested_;
    useLayout(shown_.byIp);
}
