/*
 * Drives the user list and user search controllers through a test server and compares the exact
 * request bodies, the rows kept, the grid cells and the windows opened. The usual path is to sign
 * in, create a controller or search state, which asks for data, wait until its busy flags drop,
 * then act and look at what was sent and shown. Prepared replies are queued before the action that
 * sends the request. Helper fixtures hold the sign-in, waiting and request reading; small
 * recorders stand in for windows, so taps and menu choices can be checked without opening any.
 */
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "model/DateFormats.h"
#include "support/DebugCapture.h"
#include "support/FakeSaveChooser.h"
#include "support/GridRecords.h"
#include "support/SessionTest.h"
#include "ui/grid/GridFrame.h"
#include "ui/userdetails/UserWindowOpeners.h"
#include "ui/users/InActiveUserListController.h"
#include "ui/users/InActiveUserListScreen.h"
#include "ui/users/SearchUserScreen.h"
#include "ui/users/UserListController.h"
#include "ui/users/UserListScreen.h"
#include "ui/users/UserPopUpCommon.h"

namespace user_list_test {

using Js = nlohmann::json;
using myUserListModelClass::UserData;

namespace {

// Default path for reading request bodies. Both the User List and the In-Active User List load
// from it, so a test using both clears the recorded requests in between.
const std::string childList = "/api/v1/user/child-list";

// Builds a row whose amounts make the derived columns easy to tell apart: for role 4, P/L is
// -1500.25 - 100.5 = -1600.75 and used margin is 50000 - 42000.75 = 7999.25. Leverage, rent,
// status and creation date stay unset, so a test that needs one sets it itself.
UserData userRow(std::int64_t id, std::int64_t role) {
    UserData u;
    u.userId = Num::integer(id);
    u.role = Num::integer(role);
    u.userName = QStringLiteral("user%1").arg(id);
    u.credit = Num::integer(100000);
    u.ourProfitAndLossSharing = Num::integer(70);
    u.ourBrkSharing = Num::real(12.5);
    u.profitLoss = Num::real(-1500.25);
    u.brokerageTotal = Num::real(100.5);
    u.balance = Num::real(99000.5);
    u.marginBalance = Num::integer(50000);
    u.tradeMarginBalance = Num::real(42000.75);
    u.deviceType = QStringLiteral("Desk");
    u.ipAddress = QStringLiteral("10.0.0.1");
    return u;
}

// What the row taps and menu choices opened, in order.
struct Opened {
    std::vector<popUpFunctions::UserDetailsArgs> details;
    // Delays and steps are stored at matching indexes, so laterMs[i] belongs to laterSteps[i].
    std::vector<int> laterMs;
    std::vector<std::function<void()>> laterSteps;
    std::vector<int> tabs;
    std::vector<std::int64_t> passwords;
    std::vector<std::pair<std::string, std::int64_t>> popUps;  // which pop-up, for which user

    // Replaces the controller's hooks with recorders. They capture this object by address, so it
    // has to stay in place, neither moved nor destroyed, while the hooks can still be called.
    void attach(UserRowsController& c) {
        c.hooks.userDetails = [this](const popUpFunctions::UserDetailsArgs& a) { details.push_back(a); };
        // The step is kept instead of being run, so a test can check that nothing happened yet and
        // then run it by hand without waiting out the delay.
        c.hooks.later = [this](int ms, std::function<void()> step) {
            laterMs.push_back(ms);
            laterSteps.push_back(std::move(step));
        };
        c.hooks.selectUserDetailsTab = [this](const popUpFunctions::UserWindow&, int tab) { tabs.push_back(tab); };
        c.hooks.changePassword = [this](std::int64_t id) { passwords.push_back(id); };
        c.hooks.leverage = [this](const UserData& u) { popUps.emplace_back("leverage", u.userId->toInt()); };
        c.hooks.accountLimit = [this](const UserData& u) { popUps.emplace_back("limit", u.userId->toInt()); };
        c.hooks.access = [this](const UserData& u) { popUps.emplace_back("access", u.userId->toInt()); };
    }
};

}  // namespace

class UserListTest : public SessionTest {
protected:
    // Has to run before a list controller is created, because the controller picks its first
    // status from this list as it opens. The in-active entry stands first on purpose: taking the
    // first entry instead of matching the name would give 2, not 1.
    void signInWithStatuses(const QString& user) {
        signIn(user);
        // The shared status list as the constants fill it at sign-in.
        core->state().dropdownLists.arrStatuslist = {{QString("In-Active"), 2}, {QString("ACTIVE"), 1}};
        // Drops what the sign-in itself sent, so request counts and indexes in the tests start at
        // the first request of the list.
        server().clearRequests();
    }
    // Creating the controller starts the first load, and this returns once that load is over. The
    // registry owns the controller; the returned pointer is good until it is removed there.
    UserListController* open(const QString& user) {
        signInWithStatuses(user);
        auto* c = core->registry().put(std::make_unique<UserListController>());
        // EXPECT is used because the ASSERT macros return without a value, which a function
        // returning a pointer can't do. A timeout is therefore reported while the test goes on.
        EXPECT_TRUE(waitUntil([&] { return !c->isLoading() && !c->isPageLoading(); }));
        return c;
    }
    // Returns the bodies as raw text in the order they were received, so comparisons also cover
    // key order and the difference between 1, "1" and null.
    static std::vector<std::string> bodies(const std::string& path = childList) {
        std::vector<std::string> out;
        for (const Js& r : server().requests(QString::fromStdString(path))) out.push_back(r["body"].get<std::string>());
        return out;
    }
    // Prepares one reply for a coming POST to the path. It is used up by a single request, after
    // which the server answers from its own data again; this is how a test fails one load and lets
    // the next succeed. It must be queued before the request is sent.
    void queueReply(const std::string& path, const Js& body, int status = 200, int delayMs = 0) {
        Js entry = {{"method", "POST"}, {"path", path}, {"status", status}, {"body", body}};
        if (delayMs > 0) entry["delayMs"] = delayMs;
        server().queue(entry);
    }
    // Writes -1 for a row without a user id, so such a row still counts and can't be mistaken for
    // a real user.
    static std::vector<std::int64_t> ids(const std::vector<UserData>& rows) {
        std::vector<std::int64_t> out;
        for (const UserData& u : rows) out.push_back(u.userId ? u.userId->toInt() : -1);
        return out;
    }
};

TEST_F(UserListTest, OpeningViewClearAndReloadSendTheirBodies) {
    UserListController* c = open("admin1");
    EXPECT_EQ(c->selectedStatus().id, 1) << "the status named active in any letter case";
    ASSERT_EQ(bodies().size(), 1u);
    // The role and user filters go out as empty strings when unset, while the status is a number.
    EXPECT_EQ(bodies()[0], R"({"page":1,"limit":40,"search":"","filterType":"","roleId":"","status":1,"userId":""})");
    EXPECT_EQ(c->userList().size(), 40u);
    EXPECT_EQ(c->totalPage(), 2);
    EXPECT_EQ(c->totalRecord(), c->totalCount());
    EXPECT_GT(c->totalCount(), 40);

    // The role is set as the number 4 but sent as the string "4", and the search text is sent
    // without its surrounding spaces. Setting the filters sends nothing; View does.
    c->selectedUserType.set({.roleId = Num::integer(4)});
    c->searchController.set(QStringLiteral("  client3 "));
    c->onView();
    EXPECT_TRUE(c->isLoading());
    EXPECT_EQ(c->userList().size(), 40u) << "the rows shown stay until the new list comes";
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading(); }));
    EXPECT_EQ(bodies().back(),
              R"({"page":1,"limit":40,"search":"client3","filterType":"","roleId":"4","status":1,"userId":""})");
    ASSERT_FALSE(c->userList().empty());
    for (const UserData& u : c->userList()) EXPECT_TRUE(u.userName->contains("client3"));

    // A save in the form reloads with the filters kept.
    c->updateUser();
    EXPECT_TRUE(c->isClearLoading());
    ASSERT_TRUE(waitUntil([&] { return !c->isClearLoading(); }));
    // Compares the last body with the one before it: the reload after a save has to repeat View's
    // request, filters and page included.
    EXPECT_EQ(bodies().back(), bodies()[bodies().size() - 2]);

    c->onClear();
    // Clear and the reload after a save raise their own busy flag and leave the View one down, so
    // code that waits for a load must look at the right flag.
    EXPECT_TRUE(c->isClearLoading());
    EXPECT_FALSE(c->isLoading());
    ASSERT_TRUE(waitUntil([&] { return !c->isClearLoading(); }));
    EXPECT_EQ(c->searchController(), QString());
    EXPECT_FALSE(c->selectedUserType().roleId);
    // Every status now, also the in-active users.
    EXPECT_EQ(bodies().back(),
              R"({"page":1,"limit":40,"search":"","filterType":"","roleId":"","status":"","userId":""})");
}

// Covers a list of two pages: page 2 fails, is asked for again and succeeds, and then no further
// page is requested.
TEST_F(UserListTest, PagesLoadWhileTheyRemainAndAFailedPageIsAskedAgain) {
    UserListController* c = open("admin1");
    const std::int64_t total = c->totalCount();
    ASSERT_EQ(c->totalPage(), 2);

    // Queued after the opening load, so it hits the request for page 2.
    queueReply(childList, {{"statusCode", 500}, {"message", "down"}}, 500);
    bool ended = false;
    // With these arguments the call asks for the next page and adds its rows to those shown,
    // instead of loading the list anew.
    c->getUserList(false, false, true);
    EXPECT_TRUE(c->isPageLoading());
    EXPECT_FALSE(c->isLoading()) << "load-more shows no spinner of the window";
    // The callback has to run even when the call is refused, otherwise whoever waits for the end
    // of the load would wait forever. The request count checked below shows that nothing was sent
    // for it.
    c->loadMore([&] { ended = true; });  // refused while the page loads
    EXPECT_TRUE(ended);
    ASSERT_TRUE(waitUntil([&] { return !c->isPageLoading(); }));
    EXPECT_EQ(c->userList().size(), 40u);
    EXPECT_EQ(c->currentPage(), 1) << "the failed page is given back";
    EXPECT_EQ(c->totalCount(), total) << "the strip keeps the last successful count";

    c->getUserList(false, false, true);
    ASSERT_TRUE(waitUntil([&] { return !c->isPageLoading(); }));
    EXPECT_EQ(static_cast<std::int64_t>(c->userList().size()), total);
    const auto sent = bodies();
    // Three requests: page 1 on opening, page 2 failing, page 2 again. Had the failure kept the
    // page number raised, the last one would have asked for page 3 and the rows of page 2 would be
    // missing.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[1], sent[2]);
    EXPECT_EQ(sent[2], R"({"page":2,"limit":40,"search":"","filterType":"","roleId":"","status":1,"userId":""})");

    // No page beyond the last.
    c->getUserList(false, false, true);
    EXPECT_FALSE(c->isPageLoading());
    EXPECT_EQ(bodies().size(), 3u);
}

// A newer load wins over an older one whatever order the replies come in, and a failed load
// changes no rows.
TEST_F(UserListTest, AReplyToASupersededLoadIsDroppedAndAFailedViewKeepsTheRows) {
    UserListController* c = open("admin1");
    // This reply goes to View and is held back 600 ms, so the reload started right after it is
    // answered first. User 999001 appears nowhere else, so finding it in the list would prove that
    // the old reply was used.
    queueReply(childList,
               {{"statusCode", 200},
                {"meta", {{"message", "ok"}, {"totalPage", 1}, {"totalCount", 1}}},
                {"data", Js::array({{{"userId", 999001}, {"userName", "stale"}}})}},
               200, 600);
    c->onView();
    c->updateUser();
    ASSERT_TRUE(waitUntil([&] { return !c->isClearLoading(); }));
    EXPECT_FALSE(c->isLoading()) << "the superseded View's busy state ended with it";
    // The held reply has to arrive before the rows are read. Without this wait the check would
    // pass simply because the old reply was still on its way.
    ASSERT_TRUE(waitForReplies());
    const auto loaded = ids(c->userList());
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), 999001), 0);
    EXPECT_EQ(loaded.size(), 40u);

    queueReply(childList, {{"statusCode", 400}, {"message", "bad"}}, 400);
    c->onView();
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading(); }));
    EXPECT_EQ(ids(c->userList()), loaded);
    EXPECT_FALSE(c->isPageLoading()) << "paging is not left dead";
}

// The column has to be missing from both the grid and the export, since each gives its own list of
// titles. For superadmin that makes 18 export headers, for admin1 19.
TEST_F(UserListTest, SuperAdminHasNoUsedMarginInTheGridOrTheExport) {
    struct Case {
        const char* user;
        bool usedMargin;
    };
    for (const Case& k : {Case{"superadmin", false}, Case{"admin1", true}}) {
        SCOPED_TRACE(k.user);
        UserListController* c = open(k.user);
        EXPECT_EQ(c->rows.columnTitles().contains("USED MARGIN"), k.usedMargin);
        const QStringList headers = c->exportHeaders();
        EXPECT_EQ(headers.contains("USED MARGIN"), k.usedMargin);
        EXPECT_EQ(headers.mid(0, 3), (QStringList{"EDIT", "ACTION", "USERNAME"}));
        EXPECT_EQ(headers.size(), k.usedMargin ? 19 : 18);
        // Removes the controller so that the next user's sign-in opens a new one, with columns
        // chosen for that user.
        core->registry().remove<UserListController>();
    }
}

// Checks the cell texts computed from a row, with one row for each situation: a client, a master,
// a row lacking plain fields and a row lacking amounts that a calculation needs.
TEST_F(UserListTest, CellsFollowTheRoleAndShowEmptyForAMissingAmount) {
    using userListCells::getDecimalText;
    UserData client = userRow(1, 4);
    UserData master = userRow(2, 3);
    UserData bare = userRow(3, 4);
    // A missing balance is shown as 0.00, unlike the missing parts of a calculation in the row
    // below, which leave the cell empty.
    bare.balance.reset();
    bare.deviceType.reset();
    bare.ipAddress.reset();
    // Half a unit shows the rounding of the CREDIT column: 125000.5 is displayed as 125001,
    // without decimals.
    bare.credit = Num::real(125000.5);
    // The factor turns seconds into the microseconds the function takes; the LL suffix keeps the
    // product in 64 bits.
    bare.createdAt = DateTime::fromEpochMicros(1711935900LL * 1000000, true);
    UserData broken = userRow(4, 4);
    // Without brokerage P/L can't be worked out, and without the trade margin used margin can't.
    // Total margin reads only marginBalance, so it still shows 50000.00.
    broken.brokerageTotal.reset();
    broken.tradeMarginBalance.reset();

    struct Case {
        const UserData* row;
        const char* title;
        QString text;
    };
    // The role decides the sign of the brokerage: a client's is taken off, -1500.25 - 100.5 =
    // -1600.75, and a master's is added, -1500.25 + 100.5 = -1399.75. Used margin is 50000 -
    // 42000.75 = 7999.25 for the client and 0.00 for the master.
    const Case cases[] = {
        {&client, "P/L", "-1600.75"},
        {&master, "P/L", "-1399.75"},
        {&client, "USED MARGIN", "7999.25"},
        {&master, "USED MARGIN", "0.00"},
        {&client, "EQUITY", "99000.50"},
        {&bare, "EQUITY", "0.00"},
        {&client, "CREDIT", "100000"},
        {&bare, "CREDIT", "125001"},
        {&client, "BRK %", "12.50"},
        {&client, "%", "70.00"},
        {&client, "TY. OFF DEVICE", "Desk"},
        {&bare, "TY. OFF DEVICE", "--"},
        {&bare, "IP ADDRESS", "--"},
        {&client, "LVRJ", ""},
        {&client, "CREATED DATE", ""},
        {&bare, "CREATED DATE", utilities::shortFullDateTime(*bare.createdAt)},
        {&client, "EDIT", ""},
        {&broken, "P/L", ""},
        {&broken, "USED MARGIN", ""},
        {&broken, "TOT. MARGIN", "50000.00"},
    };
    // Has to exist before the loop, because the message about the missing amount is written while
    // the cell text is computed.
    DebugCapture debug("zoliq.users", true);
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.title) + " of user " + std::to_string(k.row->userId->toInt()));
        EXPECT_EQ(getDecimalText(k.title, *k.row), k.text);
    }
    EXPECT_TRUE(debug.saw("lacks an amount of P/L"));

    // Money and share columns are blue whatever the sign; names left, numbers right.
    for (const char* title : {"%", "BRK %", "LVRJ", "P/L", "EQUITY", "TOT. MARGIN", "USED MARGIN", "FREE MARGIN"})
        EXPECT_EQ(userListCells::textColor(title), QColor(0xFF2173FD)) << title;
    for (const char* title : {"USERNAME", "CREDIT", "NAME", "IP ADDRESS"})
        EXPECT_EQ(userListCells::textColor(title), QColor(Qt::black)) << title;
    EXPECT_TRUE(userListCells::alignment("LAST LOGIN D/T") & Qt::AlignLeft);
    EXPECT_TRUE(userListCells::alignment("CREDIT") & Qt::AlignRight);
}

// The export writes values with their own precision, where the grid rounds or pads them: credit
// 125000.75 stays as it is, 70.0 becomes 70, 12.5 stays 12.5 and a master's used margin is 0
// rather than 0.00.
TEST_F(UserListTest, ExportWritesTheLoadedRowsInServerOrder) {
    UserListController* c = open("admin1");
    UserData client = userRow(1, 4);
    client.credit = Num::real(125000.75);
    client.ourProfitAndLossSharing = Num::real(70.0);
    UserData master = userRow(2, 3);
    master.deviceType.reset();
    c->rows.setRows({client, master});
    const QStringList headers = c->exportHeaders();
    const QList<QStringList> lines = c->exportRows();
    ASSERT_EQ(lines.size(), 2);
    // Looks the column up by title, so a change in column order doesn't disturb the checks. The
    // title must be among the headers: indexOf gives -1 for an unknown one, which is no valid
    // index.
    auto cell = [&](int row, const char* title) { return lines[row][headers.indexOf(title)]; };
    EXPECT_EQ(cell(0, "EDIT"), "");
    EXPECT_EQ(cell(0, "CREDIT"), "125000.75");
    EXPECT_EQ(cell(1, "CREDIT"), "100000");
    EXPECT_EQ(cell(0, "%"), "70");
    EXPECT_EQ(cell(0, "BRK %"), "12.5");
    EXPECT_EQ(cell(0, "USED MARGIN"), "7999.25");
    EXPECT_EQ(cell(1, "USED MARGIN"), "0");
    EXPECT_EQ(cell(1, "P/L"), "-1399.75");
    EXPECT_EQ(cell(1, "TY. OFF DEVICE"), "") << "the export writes an absent device as empty";
    EXPECT_EQ(cell(0, "USERNAME"), "user1");

    // Has to be in place before the export clicks, as it receives their requests for a file name.
    FakeSaveChooser chooser;
    c->onClickExcel();
    c->onClickPDF();
    ASSERT_EQ(chooser.asked.size(), 2u);
    EXPECT_EQ(chooser.asked[0].suggestedName, "UserList.xlsx");
    EXPECT_EQ(chooser.asked[1].suggestedName, "Userlist.pdf");
}

// Account limit is offered only when the row is rented, has role 3 and is viewed by role 1 or 2.
// Each case that expects no such entry breaks one of these conditions.
TEST_F(UserListTest, ActionMenuFollowsTheRowAndTheViewer) {
    UserData rented = userRow(1, 3);
    rented.isRent = true;
    UserData owned = userRow(2, 3);
    owned.isRent = false;
    // Its rent flag is left unset, which has to count as not rented.
    UserData unknown = userRow(3, 3);
    UserData rentedClient = userRow(4, 4);
    rentedClient.isRent = true;
    struct Case {
        const UserData* row;
        std::int64_t viewer;
        bool limit;
    };
    const Case cases[] = {
        {&rented, 1, true}, {&rented, 2, true},   {&rented, 3, false},
        {&owned, 1, false}, {&unknown, 2, false}, {&rentedClient, 1, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("user " + std::to_string(k.row->userId->toInt()) + " seen by role " + std::to_string(k.viewer));
        // The ids are fixed to the choices, not to positions: Action stays "4" when Account limit
        // is left out. The handler of the menu depends on that.
        std::vector<UserRowsController::MenuItem> expected = {{"Change password", "1"}, {"Update Leverage", "2"}};
        if (k.limit) expected.push_back({"Account limit", "3"});
        expected.push_back({"Action", "4"});
        EXPECT_EQ(UserRowsController::actionMenu(*k.row, Num::integer(k.viewer)), expected);
    }
}

// Follows taps and menu choices from the grid to the recorded windows. The ids 501 and 502 differ
// from the row indexes, so passing a position by mistake would show.
TEST_F(UserListTest, TapsAndMenuChoicesOpenTheirWindowsForTheRowOfTheirUserId) {
    UserListController* c = open("admin1");
    Opened opened;
    opened.attach(*c);
    UserData rented = userRow(501, 3);
    rented.isRent = true;
    UserData client = userRow(502, 4);
    c->rows.setRows({rented, client});

    // Taps through the cell's own click callback. A failing ASSERT leaves only this lambda, and
    // that is enough to keep an empty callback from being called.
    auto tap = [&](const char* title, int row) {
        const GridCell cell = c->rows.cellAt(row, c->rows.columnOf(title));
        ASSERT_TRUE(cell.onClickValue) << title;
        cell.onClickValue();
    };
    tap("USERNAME", 1);
    ASSERT_EQ(opened.details.size(), 1u);
    EXPECT_EQ(opened.details[0].userId, Num::integer(502));
    EXPECT_EQ(opened.details[0].userName, "user502");
    EXPECT_EQ(opened.details[0].roll, 4);
    EXPECT_EQ(opened.details[0].selectedCurrentTab, 0);

    tap("CREDIT", 0);
    ASSERT_EQ(opened.details.size(), 2u);
    EXPECT_EQ(opened.details[1].selectedCurrentTab, 5);
    EXPECT_EQ(opened.details[1].selectedMenuName, "Credit");
    EXPECT_EQ(opened.details[1].roll, 3);
    // Tapping CREDIT opens the details first and leaves the choice of tab 5 to a step delayed by
    // 1000 ms. The tab list therefore has to be empty until the stored step is run.
    ASSERT_EQ(opened.laterMs, std::vector<int>{1000});
    EXPECT_TRUE(opened.tabs.empty());
    opened.laterSteps[0]();
    EXPECT_EQ(opened.tabs, std::vector<int>{5});

    // Opens the leverage window of user 501, the first entry of the expected pop-ups below.
    tap("LVRJ", 0);
    // A sorted grid or a reload moves rows: the choice acts on its user id, not on a position.
    c->rows.setRows({client, rented});
    c->onActionMenu(501, "1");
    c->onActionMenu(501, "3");
    c->onActionMenu(502, "3");  // not offered for a client: nothing
    c->onActionMenu(502, "4");
    c->onActionMenu(777, "2");  // a row no longer there: nothing
    EXPECT_EQ(opened.passwords, std::vector<std::int64_t>{501});
    // Three entries for one tap and four choices: the password change is recorded on its own, and
    // the limit choice for the client and the choice for the missing user 777 add nothing.
    const std::vector<std::pair<std::string, std::int64_t>> expected = {
        {"leverage", 501}, {"limit", 501}, {"access", 502}};
    EXPECT_EQ(opened.popUps, expected);

    // The ACTION image asks the screen for the row's menu.
    std::vector<qint64> asked;
    QObject::connect(c, &UserRowsController::actionMenuRequested, c, [&](qint64 id) { asked.push_back(id); });
    // Row 0 now belongs to user 502, because the rows were swapped above. The signal carries the
    // user id, not the row.
    c->rows.cellAt(0, c->rows.columnOf("ACTION")).onClickImage();
    EXPECT_EQ(asked, std::vector<qint64>{502});
}

// No hooks are replaced here, so the tap runs through the controller's default hook to the shared
// openers.
TEST_F(UserListTest, UserNameTapReachesTheUserWindowOpener) {
    UserListController* c = open("admin1");
    std::vector<popUpFunctions::UserDetailsArgs> seen;
    // The call returns the openers set so far. They must be put back, because the recorder refers
    // to a local vector that is gone when the test ends.
    const popUpFunctions::UserWindowOpeners before = popUpFunctions::setUserWindowOpeners(
        {.userDetails = [&](const popUpFunctions::UserDetailsArgs& a) { seen.push_back(a); }});
    const UserData first = c->userList().front();
    c->handleClickEvent("USERNAME", first.userId->toInt());
    // Restored before the first ASSERT, so that a failing check can't leave the test with the
    // local recorder still installed.
    popUpFunctions::setUserWindowOpeners(before);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].userId, first.userId);
    EXPECT_EQ(seen[0].roll, first.role->toInt());
}

// A patch changes the row data and the grid cell together, leaves the neighbouring row alone, and
// reports false when the id is unknown or absent.
TEST_F(UserListTest, PatchChangesOnlyTheRowOfThatUser) {
    UserListController* c = open("admin1");
    const UserData target = c->userList()[3];
    EXPECT_TRUE(c->patchUserRow(target.userId, [](UserData& u) { u.leverage = QStringLiteral("1:500"); }));
    EXPECT_EQ(c->userList()[3].leverage, QStringLiteral("1:500"));
    EXPECT_EQ(c->rows.cellAt(3, c->rows.columnOf("LVRJ")).text, "1:500");
    EXPECT_NE(c->userList()[2].leverage, QStringLiteral("1:500"));
    EXPECT_FALSE(c->patchUserRow(Num::integer(987654), [](UserData& u) { u.leverage = QStringLiteral("x"); }));
    EXPECT_FALSE(c->patchUserRow(std::nullopt, [](UserData&) {}));
}

// Both controllers live side by side. The filters set on the User List must not leak into the
// request of the in-active one, which sends empty filters and its fixed status 2.
TEST_F(UserListTest, InActiveListAsksForStatusTwoWhateverTheUserListFilters) {
    UserListController* list = open("admin1");
    list->selectedUserType.set({.roleId = Num::integer(3)});
    list->searchController.set("master");
    // Both lists use the same path, so the User List's opening request is dropped to leave the
    // single request checked below.
    server().clearRequests();
    auto* c = core->registry().put(std::make_unique<InActiveUserListController>());
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading(); }));
    const auto sent = bodies();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], R"({"page":1,"limit":40,"search":"","filterType":"","roleId":"","status":2,"userId":""})");
    ASSERT_FALSE(c->userList().empty());
    for (const UserData& u : c->userList()) EXPECT_EQ(u.status, 2);
    EXPECT_FALSE(c->rows.columnTitles().contains("EDIT"));
    EXPECT_TRUE(c->rows.columnTitles().contains("ACTION"));

    // A pop-up's result goes to the User List only: this list neither changes nor asks again.
    const UserData before = c->userList().front();
    server().clearRequests();
    // Returns false because the User List was loaded with status 1 and holds no row for this
    // in-active user.
    EXPECT_FALSE(userPopUps::patchUserListRow(before.userId, [](UserData& u) { u.leverage = QStringLiteral("1:1"); }));
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(c->userList().front().leverage, before.leverage);
    EXPECT_TRUE(bodies().empty());

    // Its rows open the same windows.
    Opened opened;
    opened.attach(*c);
    const std::int64_t first = c->userList().front().userId->toInt();
    c->onActionMenu(first, "2");
    EXPECT_EQ(opened.popUps, (std::vector<std::pair<std::string, std::int64_t>>{{"leverage", first}}));
}

TEST_F(UserListTest, InActiveListOpeningAsksForNoRoles) {
    signInWithStatuses("admin1");
    auto* c = core->registry().put(std::make_unique<InActiveUserListController>());
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading(); }));
    // Waits for any other reply still under way as well, so a role request sent beside the list
    // would be recorded before the check.
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(bodies().size(), 1u);
    EXPECT_TRUE(server().requests("/api/v1/role/list").empty()) << "nothing on the list reads the roles";
}

TEST_F(UserListTest, InActiveFirstLoadFailingShowsNoRowsAndSuperAdminHasNoUsedMargin) {
    signInWithStatuses("superadmin");
    // Queued before the controller is created, because creating it already sends the first
    // request.
    queueReply(childList, {{"statusCode", 500}, {"message", "down"}}, 500);
    auto* c = core->registry().put(std::make_unique<InActiveUserListController>());
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading(); }));
    EXPECT_TRUE(c->userList().empty());
    EXPECT_FALSE(c->rows.columnTitles().contains("USED MARGIN"));
}

// Both user lists' grids on screen over admin1's users: the tapped user stays selected through
// reloads and sorts, and nothing is selected once a reload leaves the user out (the User List shows
// active users only until Clear, the In-Active User List in-active ones).
TEST_F(UserListTest, TheTappedUserStaysSelectedUntilAReloadLeavesItOut) {
    // Changes the user on the server only. The lists learn of it with their next reload, which is
    // why the cases using it reload afterwards.
    const auto setStatus = [&](std::int64_t userId, int status) {
        nlohmann::ordered_json body = {{"userId", userId}, {"status", status}, {"logStatus", "status"}};
        const auto reply =
            await<AllApiCallService::CommonModel>([&](auto done) { calls.userChangeStatusCall(body, &context, done); });
        // A fatal failure here leaves the lambda but not the test, so the loop below checks for it
        // after each change.
        ASSERT_TRUE(reply && reply->isSuccess());
    };
    // One way of changing a list after a tap, and whether the tapped user should still be selected
    // afterwards.
    struct Case {
        const char* name;
        bool inActiveList;
        std::function<void(UserRowsController& list, GridFrame& grid, std::int64_t it)> change;
        bool stays;
    };
    // Reloads whichever list it is given. Anything that isn't a UserListController is cast to the
    // in-active one unchecked, so only these two types may be passed.
    const auto view = [](UserRowsController& list, GridFrame&, std::int64_t) {
        if (auto* c = qobject_cast<UserListController*>(&list)) {
            c->onView();
        } else {
            static_cast<InActiveUserListController&>(list).getUserList();
        }
    };
    const auto sort = [](UserRowsController&, GridFrame& grid, std::int64_t) {
        ASSERT_TRUE(gridRecords::tapHeader(grid, "NAME"));
    };
    // The cases share both controllers and the server, so their order counts. Clear asks for users
    // of every status, so the case in which an in-active user has to drop out of the User List
    // stands before it.
    const Case cases[] = {
        {"User List: View reloads it", false, view, true},
        {"User List: a save in the form reloads it", false,
         [](UserRowsController& list, GridFrame&, std::int64_t) {
             static_cast<UserListController&>(list).updateUser();
         },
         true},
        {"User List: its user is made in-active, then View reloads it", false,
         [&](UserRowsController& list, GridFrame& grid, std::int64_t it) {
             setStatus(it, 2);
             view(list, grid, it);
         },
         false},
        {"User List: Clear reloads it", false,
         [](UserRowsController& list, GridFrame&, std::int64_t) { static_cast<UserListController&>(list).onClear(); },
         true},
        {"User List: a header tap sorts it", false, sort, true},
        {"In-Active User List: a reload", true, view, true},
        {"In-Active User List: its user is made active, then a reload", true,
         [&](UserRowsController& list, GridFrame& grid, std::int64_t it) {
             setStatus(it, 1);
             view(list, grid, it);
         },
         false},
        {"In-Active User List: a header tap sorts it", true, sort, true},
    };
    UserListController* users = open("admin1");
    auto usersScreen = std::make_unique<UserListScreen>();
    usersScreen->build();
    auto* inActive = core->registry().put(std::make_unique<InActiveUserListController>());
    auto inActiveScreen = std::make_unique<InActiveUserListScreen>();
    inActiveScreen->build();
    // The grids are tapped as real widgets, so both windows need a size and must be on screen
    // before the first case.
    for (QWidget* screen : {static_cast<QWidget*>(usersScreen.get()), static_cast<QWidget*>(inActiveScreen.get())}) {
        screen->resize(1200, 600);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserRowsController& list = c.inActiveList ? static_cast<UserRowsController&>(*inActive) : *users;
        GridFrame& grid = c.inActiveList ? *inActiveScreen->grid() : *usersScreen->grid();
        const auto settled = [&] {
            return waitUntil([&] { return !list.isLoading() && !list.paging.isPageLoading(); });
        };
        // Each case starts with a fresh load, so status changes made by earlier cases are already
        // reflected in the rows it picks from.
        view(list, grid, 0);
        ASSERT_TRUE(settled());
        list.update();
        ASSERT_GE(list.userList().size(), 2u);
        // Takes the second loaded user and from then on uses its id alone, since a sort or reload
        // may move the row.
        const std::int64_t it = list.userList()[1].userId->toInt();
        ASSERT_TRUE(gridRecords::tap(grid, it, "NAME"));
        ASSERT_EQ(gridRecords::highlighted(grid), it);

        c.change(list, grid, it);
        // Stops if the change itself failed. Its ASSERT returned only from the lambda, and the
        // checks below would otherwise judge a change that never took place.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(settled());
        // A save or Clear raises only this third flag, which the wait above doesn't look at.
        // Without this line the selection could be read before the reload has finished.
        ASSERT_TRUE(waitUntil([&] { return !users->isClearLoading(); }));
        EXPECT_EQ(gridRecords::highlighted(grid), c.stays ? std::optional<qint64>(it) : std::nullopt);
        // The controller's selected row and the row highlighted in the grid are kept apart, so
        // both are checked.
        EXPECT_EQ(list.rows.selectedRow() != nullptr, c.stays);
    }
}

// ---- Search User

class SearchUserTest : public UserListTest {
protected:
    void SetUp() override {
        // The base set-up comes first, because signing in uses the core and the server.
        UserListTest::SetUp();
        signInWithStatuses("admin1");
    }
    // Index 0 is the first tree request of the test. Asking for one that wasn't sent throws, which
    // fails the test instead of reading past the end.
    static std::string treeRequest(std::size_t i) { return bodies("/api/v1/user/search-tree-list").at(i); }
    static std::vector<std::string> searches() { return bodies("/api/v1/user/search-masters-and-clients-list"); }
};

// Walks one search state from the opening tree through a search without a pick, a picked user and
// Clear. Without a pick the request carries a null userId, and Clear has to return to exactly that
// request.
TEST_F(SearchUserTest, TreeLoadsForNoUserThenForThePickedOne) {
    SearchUserState state;
    state.getData();
    EXPECT_TRUE(state.isLoading);
    ASSERT_TRUE(waitUntil([&] { return !state.isLoading; }));
    EXPECT_EQ(treeRequest(0), R"({"userId":null,"page":1,"limit":1000,"sortKey":"createdAt","sortBy":-1})");
    // The signed-in admin's direct users, each with its whole downline nested.
    const auto master9 = std::find_if(state.userTreeList.begin(), state.userTreeList.end(),
                                      [](const UserData& u) { return u.userName == QStringLiteral("master9"); });
    // Has to stop the test, because the iterator is dereferenced right below.
    ASSERT_NE(master9, state.userTreeList.end());
    ASSERT_EQ(master9->childeren.size(), 3u);
    EXPECT_TRUE(master9->childeren[0].childeren.empty());

    state.onSearch();
    EXPECT_EQ(bodies("/api/v1/user/search-tree-list").size(), 1u) << "no request without a pick";
    ASSERT_EQ(toasts.shown.size(), 1u);
    EXPECT_EQ(toasts.shown[0].message, "Please select User");
    EXPECT_EQ(toasts.shown[0].kind, ToastKind::Warning);

    state.onTextChanged("master9");
    ASSERT_TRUE(waitUntil([&] { return !state.searchResultList.empty(); }));
    // The index points into the current options, so the wait above for a filled list is required.
    state.pick(0);
    EXPECT_EQ(state.selectedUser().userName, QStringLiteral("master9"));
    state.onTextChanged("zz");  // editing the text keeps the pick
    // Two quick Searches: the tree shows once.
    state.onSearch();
    state.onSearch();
    // Both searches are sent, as requests 1 and 2. The wait for all replies lets the second tree
    // arrive, so a tree appended twice would show as two entries.
    ASSERT_TRUE(waitUntil([&] { return !state.isLoading; }));
    ASSERT_TRUE(waitForReplies());
    ASSERT_EQ(state.userTreeList.size(), 1u);
    EXPECT_EQ(state.userTreeList[0].userName, QStringLiteral("master9"));
    const std::int64_t master9Id = state.selectedUser().userId->toInt();
    EXPECT_EQ(treeRequest(2), R"({"userId":)" + std::to_string(master9Id) +
                                  R"(,"page":1,"limit":1000,"sortKey":"createdAt","sortBy":-1})");

    state.onClear();
    EXPECT_FALSE(state.selectedUser().userId);
    ASSERT_TRUE(waitUntil([&] { return !state.isLoading; }));
    EXPECT_EQ(bodies("/api/v1/user/search-tree-list").back(), treeRequest(0));
}

// Search and Clear, failing, leave the tree shown; succeeding, they show only the new tree.
TEST_F(SearchUserTest, AFailedSearchOrClearLeavesTheTreeShown) {
    const std::string path = "/api/v1/user/search-tree-list";
    // Builds a successful reply of users without children. Ids are counted up before use, so "a"
    // and "b" get 999101 and 999102.
    const auto tree = [](std::initializer_list<const char*> names) {
        Js users = Js::array();
        int id = 999100;
        for (const char* name : names) users.push_back({{"userId", ++id}, {"userName", name}});
        return Js{{"statusCode", 200}, {"data", users}};
    };
    const auto namesOf = [](const SearchUserState& state) {
        std::vector<QString> out;
        for (const UserData& u : state.userTreeList) out.push_back(u.userName.value_or(QString()));
        return out;
    };
    struct Way {
        const char* name;
        std::function<void(SearchUserState&)> start;
    };
    const Way ways[] = {
        {"Search",
         [](SearchUserState& state) {
             // Sets the pick directly, without typing, because Search without a picked user only
             // shows a warning and sends nothing.
             state.selectedUser.set(UserData{.userId = Num::integer(41), .userName = QString("client1")});
             state.onSearch();
         }},
        {"Clear", [](SearchUserState& state) { state.onClear(); }},
    };
    // Two kinds of failure: a JSON object with status and message, and a bare string that has no
    // fields to read.
    const Js failures[] = {{{"statusCode", 500}, {"message", "down"}}, "down"};
    for (const Way& way : ways) {
        for (const Js& failure : failures) {
            SCOPED_TRACE(std::string(way.name) + " " + failure.dump());
            // A new state for each of the four combinations, so no tree is carried over from the
            // one before.
            SearchUserState state;
            queueReply(path, tree({"a", "b"}));
            state.getData();
            ASSERT_TRUE(waitUntil([&] { return !state.isLoading; }));
            ASSERT_EQ(namesOf(state), (std::vector<QString>{"a", "b"}));

            queueReply(path, failure, 500);
            way.start(state);
            // Checked before anything has waited for the reply: starting a load must not empty the
            // tree.
            EXPECT_EQ(namesOf(state), (std::vector<QString>{"a", "b"})) << "the tree shown stays until the reply";
            ASSERT_TRUE(waitUntil([&] { return !state.isLoading; }));
            ASSERT_TRUE(waitForReplies());
            EXPECT_EQ(namesOf(state), (std::vector<QString>{"a", "b"})) << "and on a failure";

            // The same action succeeds after its failure, so the failure mustn't block later
            // loads. The result is "c" alone, which shows that the tree is replaced and not
            // extended.
            queueReply(path, tree({"c"}));
            way.start(state);
            ASSERT_TRUE(waitUntil([&] { return !state.isLoading; }));
            EXPECT_EQ(namesOf(state), (std::vector<QString>{"c"}));
        }
    }
}

// Short texts are held back: "m" sends nothing, " ma" does, and so does an empty text. The leading
// space is sent as typed, unlike in the User List's search, and the page goes out as the string
// "1".
TEST_F(SearchUserTest, TypeAheadAsksFromTwoCharactersAndForAnEmptyText) {
    SearchUserState state;
    state.onTextChanged("m");
    ASSERT_TRUE(waitForReplies());
    EXPECT_TRUE(searches().empty()) << "one character asks nothing";
    state.onTextChanged(" ma");
    ASSERT_TRUE(waitUntil([&] { return searches().size() == 1; }));
    EXPECT_EQ(searches()[0],
              R"({"page":"1","limit":20,"search":" ma","filterType":"","roleId":"3","status":"","userId":""})");
    state.onTextChanged("");
    ASSERT_TRUE(waitUntil([&] { return searches().size() == 2; }));
    EXPECT_EQ(searches()[1],
              R"({"page":"1","limit":20,"search":"","filterType":"","roleId":"3","status":"","userId":""})");
    // The request names role 3 only, yet the options may hold users of role 3 or 4.
    ASSERT_TRUE(waitUntil([&] { return !state.searchResultList.empty(); }));
    for (const UserData& u : state.searchResultList)
        EXPECT_TRUE(u.role && (u.role->toInt() == 3 || u.role->toInt() == 4));
}

// The options follow the latest text, not the latest reply, and a failed request empties them,
// whereas a failed tree load keeps the tree.
TEST_F(SearchUserTest, LateOptionsNeverReplaceNewerOnesAndAFailureOffersNone) {
    SearchUserState state;
    const std::string path = "/api/v1/user/search-masters-and-clients-list";
    // Held back 600 ms for the first text, so the options for "master10" arrive before it.
    queueReply(path,
               {{"statusCode", 200},
                {"meta", {{"message", "ok"}}},
                {"data", Js::array({{{"userId", 999002}, {"userName", "late"}}})}},
               200, 600);
    state.onTextChanged("ma");
    state.onTextChanged("master10");
    ASSERT_TRUE(waitUntil([&] { return !state.searchResultList.empty(); })) << Js(searches()).dump();
    // Lets the late reply come in before the options are read; otherwise the check would prove
    // nothing about it.
    ASSERT_TRUE(waitForReplies());
    ASSERT_EQ(state.searchResultList.size(), 1u);
    EXPECT_EQ(state.searchResultList[0].userName, QStringLiteral("master10"));

    queueReply(path, {{"statusCode", 500}, {"message", "down"}}, 500);
    state.onTextChanged("master1");
    // Counts the two texts typed earlier and this one. Once the request is known to be sent, the
    // next wait covers the handling of its failure.
    ASSERT_TRUE(waitUntil([&] { return searches().size() == 3; }));
    ASSERT_TRUE(waitUntil([&] { return state.searchResultList.empty(); }));
}

}  // namespace user_list_test
