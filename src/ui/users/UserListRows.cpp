/*
 * Turns a user row into grid cells, click actions and export texts, chosen by column title, and
 * carries out what a click on a row asks for. The column set is built while the controller is
 * constructed; its cell functions read the row they are handed, and the clickable ones keep the
 * row's key. A click or menu choice therefore looks the row up again by id and does nothing if it
 * is gone. Windows open through the hooks, which the constructor fills with defaults. The role of
 * the signed-in user decides whether USED MARGIN is in the layout and whether Account limit is
 * offered.
 */
#include "ui/users/UserListRows.h"

#include <QLoggingCategory>
#include <QPointer>
#include <cmath>

#include "core/AppCore.h"
#include "core/OpeningSteps.h"
#include "core/ScreenColumnData.h"
#include "core/TimeSource.h"
#include "model/DateFormats.h"
#include "model/NumText.h"
#include "ui/grid/GridCell.h"
#include "ui/shell/ChangePasswordScreen.h"
#include "ui/userdetails/UserDetailsPopUpController.h"
#include "ui/users/UserPopUpCommon.h"
#include "ui/users/UserPopUps.h"

Q_LOGGING_CATEGORY(userListLog, "zoliq.users", QtWarningMsg)

using myUserListModelClass::UserData;

namespace userListCells {

namespace {

// These titles are keys as well as headings. Several methods below compare against the same words
// written as literals ("EDIT", "ACTION", "USED MARGIN", "USERNAME", "CREDIT", "LVRJ"), so a
// changed title must be changed there too, or its cell loses its image or its click.
const QString tEdit = QStringLiteral("EDIT");
const QString tAction = QStringLiteral("ACTION");
const QString tUserName = QStringLiteral("USERNAME");
const QString tParent = QStringLiteral("PAR. USER");
const QString tType = QStringLiteral("TYPE");
const QString tName = QStringLiteral("NAME");
const QString tShare = QStringLiteral("%");
const QString tBrk = QStringLiteral("BRK %");
const QString tLeverage = QStringLiteral("LVRJ");
const QString tCredit = QStringLiteral("CREDIT");
const QString tPL = QStringLiteral("P/L");
const QString tEquity = QStringLiteral("EQUITY");
const QString tTotalMargin = QStringLiteral("TOT. MARGIN");
const QString tUsedMargin = QStringLiteral("USED MARGIN");
const QString tFreeMargin = QStringLiteral("FREE MARGIN");
const QString tCreated = QStringLiteral("CREATED DATE");
const QString tLastLogin = QStringLiteral("LAST LOGIN D/T");
const QString tDevice = QStringLiteral("TY. OFF DEVICE");
const QString tIp = QStringLiteral("IP ADDRESS");

// A row without a role counts as not a client: its brokerage is added to the P/L and its used
// margin is 0.
bool userListIsClient(const UserData& row) { return row.role && row.role->toInt() == 4; }

QString userListText(const std::optional<QString>& text) { return text.value_or(QString()); }
QString userListDashed(const std::optional<QString>& text) { return text ? *text : QStringLiteral("--"); }
QString userListFixed(const std::optional<Num>& n) { return n ? numText::fixed2(*n) : QString(); }
QString userListDate(const std::optional<DateTime>& at) { return at ? utilities::shortFullDateTime(*at) : QString(); }

// The amount a cell computes from two others; none (and a line in the debug output) when the row lacks
// one, so a bad row shows an empty cell instead of stopping the grid.
std::optional<double> userListCombined(const UserData& row, const QString& title, const std::optional<Num>& a,
                                       const std::optional<Num>& b, double sign) {
    if (!a || !b) {
        qCDebug(userListLog).noquote() << "user" << (row.userId ? numText::asReceived(*row.userId) : QString())
                                       << "lacks an amount of" << title;
        return std::nullopt;
    }
    // The sign is 1 or -1 here: amounts of 100 and 30 give 130 or 70.
    return a->toDouble() + sign * b->toDouble();
}

// P/L: a client's brokerage is a cost, everyone else's an income.
std::optional<double> userListPL(const UserData& row) {
    // With a profit of 500 and a brokerage of 40, a client's cell comes from 460 and anyone else's
    // from 540.
    return userListCombined(row, tPL, row.profitLoss, row.brokerageTotal, userListIsClient(row) ? -1 : 1);
}

// For anyone but a client this is 0 without looking at the margins, so a row lacking them writes
// no debug line. For a client it is the margin balance less the trade margin balance: 1000 and 300
// give 700.
std::optional<double> userListUsedMargin(const UserData& row) {
    if (!userListIsClient(row)) return 0.0;
    return userListCombined(row, tUsedMargin, row.marginBalance, row.tradeMarginBalance, -1);
}

// Overload for the computed amounts. A missing value becomes an empty text, so it can be told from
// a real zero.
QString userListFixed(const std::optional<double>& value) { return value ? numText::fixed2(*value) : QString(); }

}  // namespace

// userListColumns builds the columns in this order. A title added here also needs a branch in
// getDecimalText and exportText, which otherwise return an empty text for it.
QStringList titles() {
    return {tEdit, tAction, tUserName,    tParent,     tType,       tName,    tShare,     tBrk,    tLeverage, tCredit,
            tPL,   tEquity, tTotalMargin, tUsedMargin, tFreeMargin, tCreated, tLastLogin, tDevice, tIp};
}

QString wholeText(const Num& n) {
    // Integers skip the double below, which can't hold every whole number above 2^53 exactly.
    if (n.isInteger()) return QString::number(n.toInt());
    // std::round takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    const double rounded = std::round(n.toDouble());
    // A value such as -0.4 rounds to negative zero, which would print as "-0". It compares equal
    // to 0, so a plain 0.0 is printed in its place.
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', 0);
}

QString plainText(const Num& n) {
    QString text = numText::asReceived(n);
    // Just a real number loses its ending: "2450.0" becomes "2450", while "12.5" stays as it is.
    if (n.isReal() && text.endsWith(QLatin1String(".0"))) text.chop(2);
    return text;
}

// Picks the text by comparing titles one after another. The two image columns and unknown titles
// have none.
QString getDecimalText(const QString& title, const UserData& row) {
    if (title == tEdit || title == tAction) return {};
    if (title == tUserName) return userListText(row.userName);
    if (title == tParent) return userListText(row.parentUser);
    if (title == tType) return userListText(row.roleName);
    if (title == tName) return userListText(row.name);
    if (title == tLeverage) return userListText(row.leverage);
    // A missing device or address shows "--", but one that is present and empty stays empty.
    if (title == tDevice) return userListDashed(row.deviceType);
    if (title == tIp) return userListDashed(row.ipAddress);
    // Credit is shown without decimals, so 1250.75 reads "1251" here; exportText keeps the
    // decimals.
    if (title == tCredit) return row.credit ? wholeText(*row.credit) : QString();
    if (title == tCreated) return userListDate(row.createdAt);
    if (title == tLastLogin) return userListDate(row.lastLoginTime);
    if (title == tShare) return userListFixed(row.ourProfitAndLossSharing);
    if (title == tBrk) return userListFixed(row.ourBrkSharing);
    if (title == tPL) return userListFixed(userListPL(row));
    // A missing balance is formatted as zero, unlike the other amounts, which leave the cell
    // empty.
    if (title == tEquity) return numText::fixed2(row.balance.value_or(Num::integer(0)));
    if (title == tTotalMargin) return userListFixed(row.marginBalance);
    if (title == tUsedMargin) return userListFixed(userListUsedMargin(row));
    if (title == tFreeMargin) return userListFixed(row.tradeMarginBalance);
    return {};
}

// USERNAME and CREDIT can be clicked too, yet they stay black: the underline marks a clickable
// cell, not the blue.
QColor textColor(const QString& title) {
    static const QStringList blueTitles = {tShare,  tBrk,         tLeverage,   tPL,
                                           tEquity, tTotalMargin, tUsedMargin, tFreeMargin};
    return blueTitles.contains(title) ? blue : QColor(0xFF000000);
}

// EDIT and ACTION would fall to the right-aligned side, but their cells don't ask here and pass a
// centred alignment themselves.
Qt::Alignment alignment(const QString& title) {
    static const QStringList leftTitles = {tUserName, tParent, tType, tName, tCreated, tLastLogin, tDevice, tIp};
    return (leftTitles.contains(title) ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
}

std::optional<QColor> background(const QString& title, bool accessNotKnown) {
    // The LVRJ and CREDIT cells pass the same flag and get no mark, so a user is marked once per
    // row.
    if (accessNotKnown && title == tUserName) return notKnownMark;
    return std::nullopt;
}

// userListColumns gives these titles a click that ends in handleClickEvent. A title added here
// needs a branch there as well, or its cell looks clickable and does nothing.
bool isUnderlined(const QString& title) { return title == tUserName || title == tLeverage || title == tCredit; }

// Differs from the grid's text on purpose of use: a missing device or address is empty instead of
// "--", and the two sharing values and the credit keep their received decimals. A credit of
// 1250.75 is exported as "1250.75" where the grid shows "1251".
QString exportText(const QString& title, const UserData& row) {
    if (title == tUserName) return userListText(row.userName);
    if (title == tParent) return userListText(row.parentUser);
    if (title == tType) return userListText(row.roleName);
    if (title == tName) return userListText(row.name);
    if (title == tDevice) return userListText(row.deviceType);
    if (title == tIp) return userListText(row.ipAddress);
    if (title == tLeverage) return userListText(row.leverage);
    if (title == tShare) return row.ourProfitAndLossSharing ? plainText(*row.ourProfitAndLossSharing) : QString();
    if (title == tBrk) return row.ourBrkSharing ? plainText(*row.ourBrkSharing) : QString();
    if (title == tCredit) return row.credit ? plainText(*row.credit) : QString();
    if (title == tPL) return userListFixed(userListPL(row));
    if (title == tEquity) return numText::fixed2(row.balance.value_or(Num::integer(0)));
    if (title == tTotalMargin) return userListFixed(row.marginBalance);
    if (title == tFreeMargin) return userListFixed(row.tradeMarginBalance);
    // For anyone but a client the export has a bare "0", while the grid sends its zero through
    // fixed2.
    if (title == tUsedMargin)
        return userListIsClient(row) ? userListFixed(userListUsedMargin(row)) : QStringLiteral("0");
    if (title == tCreated) return userListDate(row.createdAt);
    if (title == tLastLogin) return userListDate(row.lastLoginTime);
    return {};
}

}  // namespace userListCells

namespace {

// Runs while the controller's base class is still being constructed, so `self` may be stored here
// but not used. The functions below use it later, when a cell is clicked.
GridColumnSet<UserData> userListColumns(UserRowsController* self) {
    using namespace userListCells;
    GridColumnSet<UserData> columns;
    for (const QString& title : titles()) {
        GridColumnDef<UserData> def;
        def.title = title;
        if (title == QLatin1String("EDIT")) {
            def.cell = [self](const UserData& row) {
                // The key is taken now and captured by value, so the click doesn't depend on this
                // row reference still being valid. A row without a user id still shows the image,
                // but its click does nothing.
                const std::optional<qint64> key = UserRowsController::userKey(row);
                return commonWidgets::gridBodyItemContainer({}, std::nullopt, QColor(0xFF000000), Qt::AlignCenter,
                                                            {.isImage = true,
                                                             .onClickImage =
                                                                 [self, key] {
                                                                     // A virtual call made at click time, so it reaches
                                                                     // the override of the finished controller.
                                                                     if (key) self->onEdit(*key);
                                                                 },
                                                             .strImage = editImage});
            };
        } else if (title == QLatin1String("ACTION")) {
            def.cell = [self](const UserData& row) {
                const std::optional<qint64> key = UserRowsController::userKey(row);
                return commonWidgets::gridBodyItemContainer({}, std::nullopt, QColor(0xFF000000), Qt::AlignCenter,
                                                            {.isImage = true,
                                                             .onClickImage =
                                                                 [self, key] {
                                                                     // The controller just announces the tap.
                                                                     // UserActionMenu listens for it, then asks
                                                                     // actionMenu for the items and shows them.
                                                                     if (key) emit self->actionMenuRequested(*key);
                                                                 },
                                                             .strImage = actionImage});
            };
        } else if (isUnderlined(title)) {
            def.cell = [self, title](const UserData& row) {
                const std::optional<qint64> key = UserRowsController::userKey(row);
                // Looked up whenever the cell is built, not stored in the row. Without a user id
                // or a running AppCore the user counts as known and the cell has no mark.
                const bool notKnown = row.userId && AppCore::exists() &&
                                      userPopUps::AccessNotKnown::of(AppCore::current()).anyMarked(*row.userId);
                return commonWidgets::gridBodyItemContainer(getDecimalText(title, row), background(title, notKnown),
                                                            textColor(title), alignment(title),
                                                            {.isUnderlined = true, .onClickValue = [self, title, key] {
                                                                 if (key) self->handleClickEvent(title, *key);
                                                             }});
            };
        } else {
            // These cells have no click, so they capture the title and not the controller.
            def.cell = [title](const UserData& row) {
                return commonWidgets::gridBodyItemContainer(getDecimalText(title, row), std::nullopt, textColor(title),
                                                            alignment(title));
            };
        }
        columns.push_back(std::move(def));
    }
    return columns;
}

}  // namespace

// The hooks are plain public members set to defaults here, so replacing one after construction
// changes where a click or menu choice leads.
UserRowsController::UserRowsController(QObject* parent)
    : GridListController(userListColumns(this), &UserRowsController::userKey, parent) {
    hooks.userDetails = [](const popUpFunctions::UserDetailsArgs& a) { popUpFunctions::showUserDetailsPopUp(a); };
    hooks.later = [this](int ms, std::function<void()> step) {
        openingSteps::schedule(*TimeSource::system(), ms, this, std::move(step));
    };
    hooks.selectUserDetailsTab = [](const popUpFunctions::UserWindow& window, int tab) {
        UserDetailsPopUpController::selectIn(window, tab);
    };
    hooks.changePassword = [](std::int64_t userId) { popUpFunctions::showChangePasswordPopUp(userId); };
    hooks.leverage = [](const UserData& row) { popUpFunctions::showLeverageUpdatePopUp(row); };
    hooks.accountLimit = [](const UserData& row) { popUpFunctions::showAccountLimitPopUp(row); };
    hooks.access = [](const UserData& row) { popUpFunctions::showUserAccessUpdatePopUp(row); };
    // A row whose access values became, or are no longer, not known shows it.
    if (AppCore::exists())
        connect(&userPopUps::AccessNotKnown::of(AppCore::current()), &userPopUps::AccessNotKnown::changed, this,
                [this](const QString&, qint64 userId) {
                    // The edit is empty because the mark isn't part of the row: the cell reads it
                    // from AccessNotKnown. Naming the USERNAME column is enough, as background
                    // gives no other column a mark.
                    rows.updateRow(userId, [](UserData&) {}, {userListCells::tUserName});
                });
}

// Rows are found again by this key. Without a user id there is none, and the cells' clicks check
// for that.
std::optional<qint64> UserRowsController::userKey(const UserData& row) {
    if (!row.userId) return std::nullopt;
    return row.userId->toInt();
}

// None when there is no AppCore, no profile or no role in it. Callers take that as having no extra
// rights: isSuperAdmin is false and actionMenu leaves out Account limit.
std::optional<Num> UserRowsController::viewerRole() const {
    if (!AppCore::exists()) return std::nullopt;
    const auto& profile = AppCore::current().state().ownProfile;
    return profile ? profile->role : std::nullopt;
}

bool UserRowsController::isSuperAdmin() const {
    const std::optional<Num> role = viewerRole();
    return role && role->toInt() == 1;
}

// The order matters: the column list is filled first, then trimmed for the role, and the titles
// handed to the rows are read last. With no role known, USED MARGIN stays in.
void UserRowsController::loadLayout(int screenId) {
    screenColumnData::getColumnListFromDB(screenId, columnList);
    if (isSuperAdmin())
        std::erase_if(columnList, [](const ColumnItem& c) { return c.title == QLatin1String("USED MARGIN"); });
    QStringList shown;
    for (const GridColumn& column : updatetitles()) shown.push_back(column.name);
    rows.setColumnTitles(shown);
}

// The values are fixed names for the choices, not positions, so onActionMenu works the same
// whether or not Account limit is there. For a rented row of role 3, a viewer of role 2 gets 1, 2,
// 3, 4 and a viewer of role 3 gets 1, 2, 4.
std::vector<UserRowsController::MenuItem> UserRowsController::actionMenu(const UserData& row,
                                                                         const std::optional<Num>& viewerRole) {
    std::vector<MenuItem> items{{menuChangePassword, QStringLiteral("1")}, {menuUpdateLeverage, QStringLiteral("2")}};
    // A row that doesn't say whether it is rented counts as not rented.
    const bool rentedMaster = row.role && row.role->toInt() == 3 && row.isRent.value_or(false);
    const bool viewerMayLimit = viewerRole && (viewerRole->toInt() == 1 || viewerRole->toInt() == 2);
    if (rentedMaster && viewerMayLimit) items.push_back({menuAccountLimit, QStringLiteral("3")});
    items.push_back({menuAction, QStringLiteral("4")});
    return items;
}

std::vector<UserRowsController::MenuItem> UserRowsController::actionMenu(qint64 userId) const {
    const UserData* row = rowOf(userId);
    return row ? actionMenu(*row, viewerRole()) : std::vector<MenuItem>{};
}

// A value outside "1" to "4" matches no branch and is ignored.
void UserRowsController::onActionMenu(qint64 userId, const QString& value) {
    const UserData* found = rowOf(userId);
    if (!found) return;
    // The pop-ups keep their own copy: a page reply may grow the list while they are open.
    const UserData row = *found;
    if (value == QLatin1String("1")) {
        hooks.changePassword(userId);
    } else if (value == QLatin1String("2")) {
        hooks.leverage(row);
    } else if (value == QLatin1String("3")) {
        // Asked again: the menu may have been built before the row or the session changed.
        const std::vector<MenuItem> items = actionMenu(row, viewerRole());
        // The other three choices are in every menu actionMenu builds, so this one alone is looked
        // up again.
        const bool offered = std::any_of(items.begin(), items.end(), [](const MenuItem& i) { return i.value == "3"; });
        if (offered) hooks.accountLimit(row);
    } else if (value == QLatin1String("4")) {
        hooks.access(row);
    }
}

void UserRowsController::handleClickEvent(const QString& title, qint64 userId) {
    const UserData* row = rowOf(userId);
    if (!row) return;
    popUpFunctions::UserDetailsArgs args;
    args.userId = row->userId;
    args.userName = row->userName.value_or(QString());
    // -1 stands for a row without a role.
    args.roll = row->role ? static_cast<int>(row->role->toInt()) : -1;
    if (title == QLatin1String("USERNAME")) {
        hooks.userDetails(args);
    } else if (title == QLatin1String("CREDIT")) {
        args.selectedCurrentTab = creditTab;
        args.selectedMenuName = QStringLiteral("Credit");
        // An empty holder shared by the opening and the delayed step below. The step can then
        // reach the window this click made, not whichever user window is in front a second later.
        args.window = std::make_shared<QPointer<QObject>>();
        hooks.userDetails(args);
        // The lambda's copy keeps the holder alive until the step runs, but not the window: the
        // QPointer inside turns null when its object is destroyed.
        hooks.later(creditTabDelayMs, [this, window = args.window] { hooks.selectUserDetailsTab(window, creditTab); });
    } else if (title == QLatin1String("LVRJ")) {
        hooks.leverage(*row);
    }
}
