/*
 * Lists the child users of the viewed user page by page and opens a user's window from a tapped
 * name or credit. The column set is built first and given to the grid base, which asks listRequest
 * for the way to fetch a page and reports back through pageLoaded or pageFailed. Callbacks waiting
 * for a first-page load gather in loadDone_ and run when such a load ends, well or not. userId has
 * to be set before loading, because the request keeps a copy of it.
 */
#include "ui/userdetails/UserListPopUpController.h"

#include <QHash>

#include "core/AppCore.h"
#include "core/OpeningSteps.h"
#include "core/ScreenColumnData.h"
#include "core/ScreenIds.h"
#include "core/TimeSource.h"
#include "model/NumText.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "ui/grid/GridCell.h"
#include "ui/userdetails/ShareDetailPopUpController.h"
#include "ui/userdetails/UserDetailsPopUpController.h"
#include "ui/users/UserListRows.h"

namespace userListPopUpCells {

namespace {

// The titles double as keys for the text, colour, alignment, sort and tap rules. handleClickEvent
// spells "U. NAME" and "CREDIT" out again, so renaming either here alone would leave its tap
// without effect.
const QString tUserName = QStringLiteral("U. NAME");
const QString tCredit = QStringLiteral("CREDIT");
const QString tBalance = QStringLiteral("BALANCE");
const QString tBrk = QStringLiteral("BRK. %");
const QString tPL = QStringLiteral("P/L. %");
const QString tDevice = QStringLiteral("DEVICE ID");
const QString tCreated = QStringLiteral("CREATED DATE");

// The tab's titles whose cells follow the User List window's rule of another title.
const QHash<QString, QString>& ulpSameAs() {
    static const QHash<QString, QString> same{
        {tUserName, QStringLiteral("USERNAME")},
        {QStringLiteral("NAME"), QStringLiteral("NAME")},
        {QStringLiteral("TYPE"), QStringLiteral("TYPE")},
        {QStringLiteral("P. USER"), QStringLiteral("PAR. USER")},
        {tBalance, QStringLiteral("EQUITY")},
        {tCreated, tCreated},
        {QStringLiteral("IP ADDRESS"), QStringLiteral("IP ADDRESS")},
    };
    return same;
}

QStringList ulpTitles() {
    return {tUserName,
            QStringLiteral("NAME"),
            QStringLiteral("TYPE"),
            QStringLiteral("P. USER"),
            tCredit,
            tBalance,
            tBrk,
            tPL,
            tDevice,
            tCreated,
            QStringLiteral("IP ADDRESS")};
}

// A missing amount sorts as 0, level with a user whose amount really is 0.
double ulpValue(const std::optional<Num>& n) { return n ? n->toDouble() : 0.0; }

}  // namespace

// The tab's own rules come first, then the table: "P. USER" matches none of the four tests, is
// found as "PAR. USER" and takes that cell text. A title in neither place gives an empty text.
QString getDecimalText(const QString& title, const UserData& row) {
    if (title == tCredit) return row.credit ? numText::fixed2(*row.credit) : QString();
    if (title == tBrk) return ShareDetailPopUpController::shareText(row.ourBrkSharing);
    if (title == tPL) return ShareDetailPopUpController::shareText(row.ourProfitAndLossSharing);
    if (title == tDevice) return row.deviceId.value_or(QStringLiteral("--"));
    const auto same = ulpSameAs().constFind(title);
    return same == ulpSameAs().constEnd() ? QString() : userListCells::getDecimalText(*same, row);
}

QColor getTextColor(const QString& title) {
    return title == tBalance || title == tBrk || title == tPL ? userListCells::blue : QColor(0xFF000000);
}

Qt::Alignment getTextAlignment(const QString& title) {
    static const QStringList right{tCredit, tBalance, tBrk, tPL, tDevice};
    return (right.contains(title) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

// Underlining also decides which cells take taps, as ulpColumns attaches the click only to these.
// Another title added here also needs a branch in handleClickEvent.
bool isUnderlined(const QString& title) { return title == tUserName || title == tCredit; }

namespace {

// Called while the controller's base is not yet constructed, so `self` may only be stored here;
// the cells use it when tapped.
GridColumnSet<UserData> ulpColumns(UserListPopUpController* self) {
    GridColumnSet<UserData> columns;
    for (const QString& title : ulpTitles()) {
        GridColumnDef<UserData> def;
        def.title = title;
        if (isUnderlined(title)) {
            def.cell = [self, title](const UserData& row) {
                const std::optional<qint64> key = UserRowsController::userKey(row);
                return commonWidgets::gridBodyItemContainer(getDecimalText(title, row), std::nullopt,
                                                            getTextColor(title), getTextAlignment(title),
                                                            {.isUnderlined = true, .onClickValue = [self, title, key] {
                                                                 // A row without a user id takes no tap.
                                                                 if (key) self->handleClickEvent(title, *key);
                                                             }});
            };
        } else {
            def.cell = [title](const UserData& row) {
                return commonWidgets::gridBodyItemContainer(getDecimalText(title, row), std::nullopt,
                                                            getTextColor(title), getTextAlignment(title));
            };
        }
        // Amounts and dates sort by value, not by their texts.
        if (title == tCredit) def.sortValue = [](const UserData& r) { return QVariant(ulpValue(r.credit)); };
        // As texts "1000" would come before "200"; as doubles 200 comes first.
        if (title == tBalance) def.sortValue = [](const UserData& r) { return QVariant(ulpValue(r.balance)); };
        if (title == tBrk) def.sortValue = [](const UserData& r) { return QVariant(ulpValue(r.ourBrkSharing)); };
        if (title == tPL)
            def.sortValue = [](const UserData& r) { return QVariant(ulpValue(r.ourProfitAndLossSharing)); };
        if (title == tCreated)
            def.sortValue = [](const UserData& r) {
                return QVariant(r.createdAt ? r.createdAt->epochMicros() : qint64(0));
            };
        columns.push_back(std::move(def));
    }
    return columns;
}

}  // namespace

}  // namespace userListPopUpCells

UserListPopUpController::UserListPopUpController()
    : GridListController(userListPopUpCells::ulpColumns(this), &UserRowsController::userKey) {
    hooks.userDetails = [](const popUpFunctions::UserDetailsArgs& a) { popUpFunctions::showUserDetailsPopUp(a); };
    // The step is tied to the AppCore and not to this tab, so it still runs after the tab is torn
    // down. Without an AppCore it is dropped.
    hooks.later = [](int ms, std::function<void()> step) {
        if (AppCore::exists()) openingSteps::schedule(*TimeSource::system(), ms, &AppCore::current(), std::move(step));
    };
    hooks.selectUserDetailsTab = [](const popUpFunctions::UserWindow& window, int tab) {
        UserDetailsPopUpController::selectIn(window, tab);
    };
}

UserListPopUpController::~UserListPopUpController() = default;

void UserListPopUpController::onInit() {
    BaseController::onInit();
    screenColumnData::getColumnListFromDB(ScreenIds::userUserList, columnList);
    QStringList shown;
    for (const GridColumn& column : updatetitles()) shown.push_back(column.name);
    rows.setColumnTitles(shown);
    update();
}

void UserListPopUpController::getUserList(bool isFromPaging, std::function<void()> done) {
    if (isFromPaging) {
        loadMore(std::move(done));
        return;
    }
    // Queued before reload(), so a load that ends inside that call still finds it. Callbacks of
    // several calls gather here, and the next first-page outcome runs them all.
    if (done) loadDone_.push_back(std::move(done));
    // The tab shows no loading view: isLoading is only the load guard.
    reload();
}

UserListPopUpController::PageRequest UserListPopUpController::listRequest() {
    // The user id is copied when this function is made, so changing userId later does not redirect
    // the requests it sends.
    return [this, user = userId](std::int64_t page, PageDone done) {
        dropdownFunctions::service().getChildUserListCall(
            QString(), page, QString(), QString(), QString(), this,
            [done](std::optional<AllApiCallService::UserListModel> reply) {
                Outcome loaded = listPages::fromReply(std::move(reply));
                if (loaded) {
                    // A loaded page leaves here with both totals set, 0 standing for a missing
                    // one; a failed outcome is passed on as it is.
                    if (!loaded->totalPage) loaded->totalPage = 0;
                    if (!loaded->totalCount) loaded->totalCount = 0;
                }
                done(std::move(loaded));
            },
            user);
    };
}

// Only a first-page load releases loadDone_; the callback of a further page went to loadMore
// instead.
void UserListPopUpController::pageLoaded(const GridPaging::Ticket& ticket, int firstRow) {
    (void)firstRow;
    if (!ticket.isFromPaging) loadEnded();
}

// A failure releases the waiting callbacks too, and they are not told which outcome it was.
void UserListPopUpController::pageFailed(const GridPaging::Ticket& ticket) {
    if (!ticket.isFromPaging) loadEnded();
}

void UserListPopUpController::loadEnded() {
    // The list is emptied before anything runs: a callback that calls getUserList again adds to
    // the fresh list, not to the one being walked, and so waits for its own load.
    std::vector<std::function<void()>> waiting = std::move(loadDone_);
    loadDone_.clear();
    for (auto& done : waiting)
        if (done) done();
}

void UserListPopUpController::handleClickEvent(const QString& title, qint64 id) {
    const UserData* row = rows.find(id);
    if (!row) return;
    // `row` points into this tab's rows, so everything needed is copied into args before the
    // opening starts.
    popUpFunctions::UserDetailsArgs args;
    args.userId = row->userId;
    args.userName = row->userName.value_or(QString());
    args.roll = row->role ? static_cast<int>(row->role->toInt()) : -1;
    if (title == QLatin1String("U. NAME")) {
        hooks.userDetails(args);
    } else if (title == QLatin1String("CREDIT")) {
        args.selectedCurrentTab = UserRowsController::creditTab;
        args.selectedMenuName = QStringLiteral("Credit");
        // The slot is shared between args and the delayed step, so a window the opening puts there
        // is the one the step selects in. Its QPointer turns null once that window is destroyed.
        args.window = std::make_shared<QPointer<QObject>>();
        // The opening tears this tab down: what runs later holds copies only.
        const auto select = hooks.selectUserDetailsTab;
        const auto later = hooks.later;
        hooks.userDetails(args);
        later(UserRowsController::creditTabDelayMs,
              [select, window = args.window] { select(window, UserRowsController::creditTab); });
    }
}
