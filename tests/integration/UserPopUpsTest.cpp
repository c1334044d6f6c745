/*
 * Runs the whole application against a local test server and checks the pop-ups that change one
 * user: access switches, account limit and leverage. The fixture signs in and waits until the
 * session is quiet; a test then opens a pop-up over a user record, queues the server's answer,
 * clicks, and waits until no request is in flight. What counts is checked in several places at
 * once: the request body sent, the toast told, the pop-up's own record, and the row in the user
 * list behind it. Order matters throughout: an answer is queued before the click that uses it, and
 * requests and toasts are cleared just before the action they are counted for.
 */
#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>

#include "app/AppWindow.h"
#include "app/MyApp.h"
#include "core/AppCore.h"
#include "core/MissingIds.h"
#include "core/WritesInFlight.h"
#include "net/AllApiCallService.h"
#include "net/ApiService.h"
#include "net/calls/Writes.h"
#include "support/ChannelSettled.h"
#include "support/FakeProbe.h"
#include "support/FakeTimeSource.h"
#include "support/RecordingToasts.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "ui/grid/GridCell.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/shell/MainContainerController.h"
#include "ui/shell/MainContainerScreen.h"
#include "ui/shell/SignInScreen.h"
#include "ui/users/CreateUserController.h"
#include "ui/users/CreateUserScreen.h"
#include "ui/users/InActiveUserListController.h"
#include "ui/users/UserListController.h"
#include "ui/users/UserPopUpScreens.h"
#include "ui/users/UserPopUps.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/DropDownButton.h"
#include "ui/widgets/FloatingDialog.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/WindowStack.h"

namespace user_pop_ups_test {

namespace {

using UserData = myUserListModelClass::UserData;
using nlohmann::json;

// The same constant queues an answer and counts the requests that came, so a test cannot queue on
// one path and count on another.
constexpr const char* statusPath = "/api/v1/user/change-status";
constexpr const char* limitPath = "/api/v1/user/change-user-limit";
constexpr const char* leveragePath = "/api/v1/user/change-leverage";
constexpr const char* creditPath = "/api/v1/add-credit";
constexpr const char* profilePath = "/api/v1/user/view-profile";
constexpr const char* editPath = "/api/v1/user/edit";

// A user admin1 may not see (under admin3): the stand-in refuses changes to it.
UserData foreignUser() {
    // Every flag is set outright, so the access switches start from known values. Status 1 is the
    // value that shows the status switch on; 2 shows it off. Tests that only open pop-ups use this
    // record without loading a list, and change its role, name, id or leverage as they need.
    UserData u;
    u.userId = Num::integer(23);
    u.userName = QStringLiteral("client12");
    u.role = Num::integer(4);
    u.status = 1;
    u.bet = false;
    u.closeOnly = false;
    u.viewOnly = false;
    u.leverage = QStringLiteral("1:5");
    u.fifteenDays = myUserListModelClass::ObservableFlag(false);
    u.freshLimitSL = myUserListModelClass::ObservableFlag(false);
    return u;
}

// Holds one signed-in application per test. The application and the toast recorder sit behind
// pointers so that SetUp and TearDown decide when each begins and ends, rather than the order of
// the members.
class UserPopUpsTest : public StandInTest {
protected:
    // The base set-up runs first, before the server is handed to the settings. An assertion that
    // fails inside signIn leaves only signIn, so the recorder is still made; GoogleTest then skips
    // the test body but still runs TearDown.
    void SetUp() override {
        StandInTest::SetUp();
        app = std::make_unique<MyApp>(testSettings(dir, &server()), std::make_unique<FakeProbe>());
        app->start();
        signIn("admin1");
        // After the window: toasts come here, not to its layer.
        toasts = std::make_unique<RecordingToasts>();
    }
    void TearDown() override {
        // Taken down in the reverse order of SetUp: the recorder goes while the application it was
        // put over still lives.
        toasts.reset();
        // The market watch's grid must lose the focus while its controller still lives: the window's
        // teardown would otherwise tell a controller already gone.
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        app.reset();
    }

    AppCore& core() { return app->core(); }
    MainState& state() { return core().state(); }
    WindowStack& stack() { return app->window().windowStack(); }

    // Signs in through the real screen and then waits in steps, each for something the tests lean
    // on: the route, the main screen, the leverage options, the market watch's grid, the event
    // channel and the last replies. Without these waits a late start-up request would be counted
    // as one the test caused, or would keep the in-flight count above zero.
    void signIn(const QString& user) {
        auto* screen = qobject_cast<SignInScreen*>(app->window().screen());
        ASSERT_NE(screen, nullptr);
        screen->userNameField()->setText(user);
        screen->passwordField()->setText("Demo@123");
        QTest::mouseClick(screen->logInButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return core().router().currentRoute() == routes::dashboard; }, startUpBoundMs))
            << "the main window after signing in, for " << startUpBoundMs / 1000 << " s";
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<MainContainerScreen*>(app->window().screen()); }));
        // The leverage pop-up matches a user's leverage against these options, and some tests take
        // an option straight from the list, so it must be filled before a test body starts.
        ASSERT_TRUE(waitUntil([&] { return !state().dropdownLists.arrLeverageList.empty(); }));
        // Settled: the market watch has started and what the new session asked the server for is in.
        ASSERT_TRUE(waitUntil([&] {
            auto* watch = core().registry().find<MarketWatchController>();
            return watch && watch->gridWidth > 0;
        }));
        // No first connection of the event channel still to come: it would catch up what a test opens next.
        ASSERT_TRUE(waitUntil([&] { return channelSettled(core()); }));
        ASSERT_TRUE(waitForReplies());
    }

    // A User List of the signed-in user, its first page loaded.
    UserListController* userList() {
        // Uses EXPECT, not ASSERT, because GoogleTest's fatal assertions need a function returning
        // void. On a timeout the failure is noted and the list is handed back as it stands.
        auto* list = popUpFunctions::registerController<UserListController>();
        EXPECT_TRUE(waitUntil([&] { return !list->userList().empty() && settled(); }, 8000));
        return list;
    }
    // A copy of the list's first row of that role, as the list's menu hands it over.
    static UserData rowOfRole(UserListController* list, std::int64_t role) {
        // Hands back a copy on purpose: it keeps the values from before the action, so a test can
        // later compare the live row with it. The first match in list order wins; with none, a
        // failure is added and an empty record comes back.
        for (const UserData& row : list->userList())
            if (row.role && row.role->toInt() == role) return row;
        ADD_FAILURE() << "no row of role " << role;
        return {};
    }
    // Like rowOfRole but with every match, in list order, for tests that need several different
    // users. No match gives an empty vector, so callers check the size themselves.
    static std::vector<UserData> rowsOfRole(UserListController* list, std::int64_t role) {
        std::vector<UserData> out;
        for (const UserData& row : list->userList())
            if (row.role && row.role->toInt() == role) out.push_back(row);
        return out;
    }
    // Points at the row as the list holds it now, unlike the copies above, and is null when the
    // user is not listed. Look it up again after each wait rather than keeping the pointer, since
    // a reply can change or replace the rows.
    static const UserData* rowOf(UserListController* list, const std::optional<Num>& userId) {
        for (const UserData& row : list->userList())
            if (row.userId == userId) return &row;
        return nullptr;
    }

    // The main window's form, filled for `user` by the list's Edit.
    CreateUserController* openEdit(UserListController* list, const UserData& user) {
        // The form's controller is looked up after onEdit, since that call is what opens the form.
        // The wait compares user ids because a test that edits several users in turn may find the
        // form still holding the one before; only a matching id with its data loaded counts as
        // ready.
        list->onEdit(user.userId->toInt());
        auto* form = core().registry().find<CreateUserController>();
        EXPECT_NE(form, nullptr);
        if (!form) return nullptr;
        EXPECT_TRUE(waitUntil(
            [&] {
                return form->selectedUserData && form->selectedUserData->userId == user.userId &&
                       form->isDataLoaded() && settled();
            },
            8000));
        return form;
    }
    // The leverage pop-up over `user`, `option` picked and saved.
    void saveLeverage(const UserData& user, const constantModelClass::AddMaster& option) {
        // Picks through the controller instead of the menu, which keeps the helper short; the menu
        // itself is tested in LeverageIsPreselectedByNameAndSavedById. It returns right after the
        // click without waiting for the reply, so callers can look at the save while it is on its
        // way. After a refused or held-back save the pop-up is still open and the caller closes
        // it.
        popUpFunctions::showLeverageUpdatePopUp(user);
        auto* screen = topScreen<LeverageUpdateScreen>();
        ASSERT_NE(screen, nullptr);
        core().registry().find<LeverageUpdateController>()->pickLeverage(option);
        QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    }

    // Counts the requests of the shared service, not those of one window, so a list reload or a
    // profile load set off by a reply is waited for too. A test that holds an answer on the server
    // cannot use this until it has released it.
    static bool settled() { return ApiService::shared().inFlight() == 0; }
    void waitSettled() {
        ASSERT_TRUE(waitUntil([] { return settled(); }, 5000));
        flushEvents();
    }

    // Finds the screen of type V inside the topmost window's frame. Null means either that no
    // floating dialog is on top or that it holds another screen, which is why callers assert on
    // the result. It waits for the frame to be placed before handing the screen out, so clicks and
    // positions are taken from a laid-out window.
    template <class V>
    V* topScreen() {
        auto* frame = qobject_cast<FloatingDialog*>(stack().topMost());
        if (!frame) return nullptr;
        EXPECT_TRUE(waitUntil([&] { return frame->isPlaced(); }));
        return frame->findChild<V*>();
    }

    // Finds the button by its object name below the given widget, so either the screen or its
    // whole frame can be passed. Closing this way takes the path a user takes, including the
    // clearing of the flag and the controller.
    static void clickClose(QWidget* screen) {
        auto* close = screen->findChild<QToolButton*>(QStringLiteral("closeButton"));
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(close, Qt::LeftButton);
    }

    // Gives the bodies as raw text, in the order they were received. Comparing text pins the key
    // order and the types as well as the values: 12 and "12" are different bodies here. A request
    // without a body counts as an empty string.
    json bodiesOf(const char* path) {
        json out = json::array();
        for (const json& r : server().requests(path)) out.push_back(r.value("body", ""));
        return out;
    }

    // An answer that is no reply the program can read (a server error of the server's own would be an
    // unknown outcome).
    void queueNoReply(const char* path, int delayMs = 0) {
        server().queue({{"method", "POST"}, {"path", path}, {"status", 200}, {"body", "down"}, {"delayMs", delayMs}});
    }
    // The connection closes once the stand-in has read the request, before a byte of the answer.
    void queueDrop(const char* path) { server().queue({{"method", "POST"}, {"path", path}, {"drop", true}}); }
    // The refusal lies in the body: a readable reply with statusCode 400 and its words in the
    // top-level message, while the message under meta stays empty. That makes it a known outcome,
    // unlike queueNoReply and queueDrop, so the toast shows these words.
    void queueRefusal(const char* path, const QString& message, int delayMs = 0) {
        server().queue(
            {{"method", "POST"},
             {"path", path},
             {"body", {{"meta", {{"message", ""}}}, {"statusCode", 400}, {"message", message.toStdString()}}},
             {"delayMs", delayMs}});
    }

    // Null when nothing was told, so tests assert on it before reading. It points into the
    // recorder's vector, so a later toast or a clear makes the pointer stale.
    const ToastRequest* lastToast() const { return toasts->shown.empty() ? nullptr : &toasts->shown.back(); }

    // Declared before the application so that it is destroyed after it: the settings the
    // application runs on are made from this folder.
    QTemporaryDir dir;
    std::unique_ptr<MyApp> app;
    std::unique_ptr<RecordingToasts> toasts;
};

// Opens the access pop-up once for each role and compares the switches it shows, in their order on
// the screen, with the table. A missing switch, an extra one or two swapped rows all fail the same
// comparison.
TEST_F(UserPopUpsTest, AccessSwitchesFollowTheUsersRole) {
    struct Case {
        std::int64_t role;
        QStringList keys;
    };
    // The keys stand in the order expected from top to bottom. A change to which role gets which
    // switch, or to the order of the rows, has to be made here as well.
    const Case cases[] = {
        {1, {"bet", "closeOnly", "viewOnly", "status"}},
        {2, {"bet", "closeOnly", "status"}},
        {3, {"bet", "closeOnly", "viewOnly", "status", "allowChatWithSuperAdmin", "fifteenDays", "freshLimitSL"}},
        {4, {"bet", "closeOnly", "viewOnly", "status", "fifteenDays", "freshLimitSL"}},
        {5, {"bet", "closeOnly", "viewOnly", "status"}},
    };
    // The order in this list does not matter, because the switches found are sorted by position
    // below. A key left out here would never be looked for, so a new switch must be added.
    const QStringList every{"bet",         "closeOnly",   "viewOnly", "status", "allowChatWithSuperAdmin",
                            "fifteenDays", "freshLimitSL"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        UserData user = foreignUser();
        user.role = Num::integer(c.role);
        user.userName = QStringLiteral("u%1").arg(c.role);
        popUpFunctions::showUserAccessUpdatePopUp(user);
        auto* screen = topScreen<UserAccessUpdatePopUpScreen>();
        ASSERT_NE(screen, nullptr);
        QStringList shown;
        // Top to bottom, as the rows stand.
        std::vector<std::pair<int, QString>> placed;
        // Maps each switch's corner to the screen's coordinates, since a position relative to its
        // own parent would not compare between rows. The pair puts y first, so sorting the pairs
        // gives the order from top to bottom.
        for (const QString& key : every)
            if (UserAccessSwitch* s = screen->switchOf(key)) placed.emplace_back(s->mapTo(screen, QPoint()).y(), key);
        std::sort(placed.begin(), placed.end());
        for (const auto& [y, key] : placed) shown << key;
        EXPECT_EQ(shown, c.keys);
        // The trailing space belongs to the window's name: role 3 gives "Update Access [u3] ".
        EXPECT_EQ(stack().names().back(), QStringLiteral("Update Access [u%1] ").arg(c.role));
        EXPECT_TRUE(state().isUserAccessUpdatePopupOpen);
        // Closing has to clear the flag and drop the controller before the next role opens its own
        // pop-up; a controller left over would still hold the user of the case before.
        clickClose(screen);
        EXPECT_FALSE(state().isUserAccessUpdatePopupOpen);
        EXPECT_FALSE(core().registry().isRegistered<UserAccessUpdatePopUpController>());
    }
}

// Follows three flips on one user from the click to the request, the pop-up's record, the list's
// row and the toast. The user comes from a loaded list, so the server accepts the changes.
TEST_F(UserPopUpsTest, EachFlipIsSentAtOnceAndAcceptedFlipsReachTheUserListRow) {
    UserListController* list = userList();
    const UserData client = rowOfRole(list, 4);
    const qint64 id = client.userId->toInt();
    const bool bet = client.bet.value_or(false);
    // The expected bodies below turn status from 1 to 2, so the user must start out active.
    ASSERT_EQ(client.status, 1);
    popUpFunctions::showUserAccessUpdatePopUp(client);
    auto* screen = topScreen<UserAccessUpdatePopUpScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->switchOf("status")->isChecked());
    EXPECT_EQ(screen->switchOf("bet")->isChecked(), bet);
    // Cleared once the pop-up is open, so the bodies compared later are those of the flips alone.
    server().clearRequests();

    // One write on a user at a time: each flip after the last one's reply.
    QTest::mouseClick(screen->switchOf("bet"), Qt::LeftButton);
    waitSettled();
    QTest::mouseClick(screen->switchOf("status"), Qt::LeftButton);
    waitSettled();
    QTest::mouseClick(screen->switchOf("fifteenDays"), Qt::LeftButton);
    waitSettled();

    // The bet flip must send the opposite of what the row held. For a user 33 with bet off the
    // first body is {"userId":33,"bet":true,"logStatus":"bet"}: one changed value, with logStatus
    // naming which one it is.
    const std::string b = bet ? "false" : "true";
    const std::string i = std::to_string(id);
    EXPECT_EQ(bodiesOf(statusPath),
              json::array({R"({"userId":)" + i + R"(,"bet":)" + b + R"(,"logStatus":"bet"})",
                           R"({"userId":)" + i + R"(,"status":2,"logStatus":"status"})",
                           R"({"userId":)" + i + R"(,"fifteenDays":true,"logStatus":"fifteenDays"})"}));
    auto* c = core().registry().find<UserAccessUpdatePopUpController>();
    ASSERT_NE(c, nullptr);
    // Status is a number and not a flag: on is 1 and off is 2, so the flip sends 2 and the switch
    // reads 2 as off.
    EXPECT_EQ(c->userData.status, 2) << "the record keeps the status sent";
    EXPECT_FALSE(screen->switchOf("status")->isChecked());
    EXPECT_TRUE(screen->switchOf("fifteenDays")->isChecked());
    const UserData* row = rowOf(list, client.userId);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->status, 2);
    EXPECT_EQ(row->bet, !bet);
    // The body expected above sends true, so the row must have started with this flag off.
    EXPECT_EQ(row->fifteenDays.value(), true);
    // Each accepted flip is told once, in the server's words.
    ASSERT_EQ(toasts->shown.size(), 3u);
    for (const ToastRequest& toast : toasts->shown) {
        EXPECT_EQ(toast.kind, ToastKind::Success);
        EXPECT_EQ(toast.message, "Updated successfully");
    }

    // Back on: 1 goes out and comes back into the row.
    server().clearRequests();
    QTest::mouseClick(screen->switchOf("status"), Qt::LeftButton);
    waitSettled();
    EXPECT_EQ(bodiesOf(statusPath), json::array({R"({"userId":)" + i + R"(,"status":1,"logStatus":"status"})"}));
    EXPECT_EQ(rowOf(list, client.userId)->status, 1);
}

// Sends the same flip into three kinds of failure and expects the switch, the pop-up's record and
// the list's row to end where they began. The kinds differ in the toast: a refusal shows the
// server's words, while an unreadable or missing answer says the outcome is unknown.
TEST_F(UserPopUpsTest, AFailedFlipPutsTheSwitchAndTheRecordBack) {
    enum class Fails { unreadable, refused, dropped };
    struct Case {
        const char* name;
        Fails fails;
        QString toast;
    };
    const Case cases[] = {
        // Something other than the server answered, or nothing: the server may have flipped it. The trader
        // is told so, once, and the user loads again.
        {"not the server's answer", Fails::unreadable, ApiService::unknownOutcomeText(writes::userChangeStatus())},
        {"refused", Fails::refused, "Not allowed now"},
        {"dropped", Fails::dropped, ApiService::unknownOutcomeText(writes::userChangeStatus())},
    };
    UserListController* list = userList();
    // One copy serves all cases. That works because each case must leave the user unchanged; a
    // flip that stuck would also make the following case fail.
    const UserData master = rowOfRole(list, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toasts->shown.clear();
        popUpFunctions::showUserAccessUpdatePopUp(master);
        auto* screen = topScreen<UserAccessUpdatePopUpScreen>();
        ASSERT_NE(screen, nullptr);
        const bool chat = master.allowChatWithSuperAdmin.value_or(false);
        if (c.fails == Fails::refused) {
            queueRefusal(statusPath, "Not allowed now");
        } else if (c.fails == Fails::dropped) {
            queueDrop(statusPath);
        } else {
            // A status of 200 with a body that is not JSON. The answer did arrive, so what makes
            // the outcome unknown is that it cannot be read.
            queueNoReply(statusPath);
        }
        QTest::mouseClick(screen->switchOf("allowChatWithSuperAdmin"), Qt::LeftButton);
        // Checked before waiting, while the answer is still to come: the switch moves on the click
        // and not on the reply. With chat off it shows on here and must be off again after the
        // wait.
        EXPECT_EQ(screen->switchOf("allowChatWithSuperAdmin")->isChecked(), !chat) << "the switch moves at once";
        waitSettled();
        EXPECT_EQ(screen->switchOf("allowChatWithSuperAdmin")->isChecked(), chat);
        EXPECT_EQ(core().registry().find<UserAccessUpdatePopUpController>()->userData.allowChatWithSuperAdmin,
                  master.allowChatWithSuperAdmin);
        // The outcome is unknown for two of the cases, so the user is loaded again. The test
        // server never changed the value, so the loaded one equals the old one.
        EXPECT_EQ(rowOf(list, master.userId)->allowChatWithSuperAdmin, master.allowChatWithSuperAdmin);
        ASSERT_EQ(toasts->shown.size(), 1u);
        EXPECT_EQ(toasts->shown[0].kind, ToastKind::Error);
        EXPECT_EQ(toasts->shown[0].message, c.toast);
        clickClose(screen);
    }
    // A user the signed-in one may not see: the stand-in's own refusal.
    toasts->shown.clear();
    // Nothing is queued here, so the test server judges the request itself and refuses it, because
    // the signed-in user has no right to see this user.
    popUpFunctions::showUserAccessUpdatePopUp(foreignUser());
    auto* screen = topScreen<UserAccessUpdatePopUpScreen>();
    ASSERT_NE(screen, nullptr);
    QTest::mouseClick(screen->switchOf("closeOnly"), Qt::LeftButton);
    waitSettled();
    EXPECT_FALSE(screen->switchOf("closeOnly")->isChecked());
    ASSERT_NE(lastToast(), nullptr);
    EXPECT_EQ(lastToast()->message, "User not found");
}

// A flip whose outcome is unknown shows what the server holds, loaded again, not the value before it
// as if that were known; the User List row takes it too.
TEST_F(UserPopUpsTest, AFlipOfUnknownOutcomeShowsTheValueTheServerHolds) {
    UserListController* list = userList();
    const UserData master = rowOfRole(list, 3);
    const bool chat = master.allowChatWithSuperAdmin.value_or(false);
    popUpFunctions::showUserAccessUpdatePopUp(master);
    auto* screen = topScreen<UserAccessUpdatePopUpScreen>();
    ASSERT_NE(screen, nullptr);
    // The server carries the flip out (here: already holds its value), but its reply never comes.
    AllApiCallService calls;
    bool changed = false;
    calls.userChangeStatusCall({{"userId", master.userId->toInt()},
                                {"allowChatWithSuperAdmin", !chat},
                                {"logStatus", "allowChatWithSuperAdmin"}},
                               &app->window(),
                               [&](std::optional<AllApiCallService::CommonModel> r) { changed = r && r->isSuccess(); });
    ASSERT_TRUE(waitUntil([&] { return changed; }));
    // The direct call may have left toasts and requests of its own; from here on only the dropped
    // flip counts.
    toasts->shown.clear();
    server().clearRequests();
    queueDrop(statusPath);
    QTest::mouseClick(screen->switchOf("allowChatWithSuperAdmin"), Qt::LeftButton);
    waitSettled();
    EXPECT_FALSE(server().requests("/api/v1/user/view-profile").empty()) << "the user is loaded again";
    // In AFailedFlipPutsTheSwitchAndTheRecordBack the same dropped answer ends at the old value,
    // because there the server still held it. Here it ends at the new one, which shows that the
    // value comes from the load and not from a plain undo.
    EXPECT_EQ(screen->switchOf("allowChatWithSuperAdmin")->isChecked(), !chat);
    EXPECT_EQ(core().registry().find<UserAccessUpdatePopUpController>()->userData.allowChatWithSuperAdmin, !chat);
    EXPECT_EQ(rowOf(list, master.userId)->allowChatWithSuperAdmin, !chat);
    ASSERT_EQ(toasts->shown.size(), 1u);
    EXPECT_EQ(toasts->shown[0].message, ApiService::unknownOutcomeText(writes::userChangeStatus()));
}

// Presses a switch, the same switch again and then another, all while the first flip is
// unanswered. One request may go out; the later presses must change nothing and be explained by a
// single warning.
TEST_F(UserPopUpsTest, AFlipWhileAWriteOnTheUserIsOnItsWaySendsNothingAndTheSwitchShowsTheRecord) {
    UserListController* list = userList();
    const UserData client = rowOfRole(list, 4);
    popUpFunctions::showUserAccessUpdatePopUp(client);
    auto* screen = topScreen<UserAccessUpdatePopUpScreen>();
    ASSERT_NE(screen, nullptr);
    const bool closeOnly = client.closeOnly.value_or(false);
    const bool bet = client.bet.value_or(false);
    // The first flip's refusal comes after the later flips were pressed.
    queueRefusal(statusPath, "Late refusal", 400);
    UserAccessSwitch* toggle = screen->switchOf("closeOnly");
    // Starts the one flip that is sent. Busy is checked on a second switch too, because the limit
    // holds for the user as a whole and not for a single switch.
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(toggle->isBusy() && screen->switchOf("bet")->isBusy()) << "every switch of the user looks busy";
    // This press must neither send anything nor undo what is shown: the switch goes on showing the
    // flip that is on its way.
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_EQ(toggle->isChecked(), !closeOnly) << "the switch shows the flip on its way";
    QTest::mouseClick(screen->switchOf("bet"), Qt::LeftButton);
    EXPECT_EQ(screen->switchOf("bet")->isChecked(), bet) << "another switch of the user waits too";
    waitSettled();
    // Three presses, one request. The delayed refusal then takes the first switch back to its old
    // value.
    EXPECT_EQ(server().requests(statusPath).size(), 1u);
    EXPECT_EQ(toggle->isChecked(), closeOnly) << "the refused flip went back";
    EXPECT_FALSE(toggle->isBusy());
    EXPECT_EQ(core().registry().find<UserAccessUpdatePopUpController>()->userData.closeOnly, client.closeOnly);
    EXPECT_EQ(rowOf(list, client.userId)->closeOnly, client.closeOnly);
    // The presses held back say why, once for the burst; then the refusal in the server's words.
    ASSERT_EQ(toasts->shown.size(), 2u);
    EXPECT_EQ(toasts->shown[0].kind, ToastKind::Warning);
    EXPECT_EQ(toasts->shown[0].message, ApiService::busyText(writeRecords::user(*client.userId)));
    EXPECT_EQ(toasts->shown[1].kind, ToastKind::Error);
    EXPECT_EQ(toasts->shown[1].message, "Late refusal");

    // Once it ended, a flip goes out.
    QTest::mouseClick(toggle, Qt::LeftButton);
    waitSettled();
    EXPECT_EQ(server().requests(statusPath).size(), 2u);
    EXPECT_EQ(toggle->isChecked(), !closeOnly);
}

// A credit on the user on its way (from its window) holds every access flip back: the switches look busy,
// a flip says why and sends nothing, and the switch shows the record again. Once it ended, flips go.
TEST_F(UserPopUpsTest, AFlipWhileACreditOnTheUserIsOnItsWaySaysWhyAndSendsNothing) {
    UserListController* list = userList();
    const UserData client = rowOfRole(list, 4);
    popUpFunctions::showUserAccessUpdatePopUp(client);
    auto* screen = topScreen<UserAccessUpdatePopUpScreen>();
    ASSERT_NE(screen, nullptr);
    UserAccessSwitch* bet = screen->switchOf("bet");
    const bool was = bet->isChecked();
    EXPECT_FALSE(bet->isBusy());
    // Held under the name "credit": the server reads the request but answers only once release is
    // called with the same name. That keeps the write open for as long as the checks need, with no
    // timing to tune.
    server().queue({{"method", "POST"},
                    {"path", creditPath},
                    {"hold", "credit"},
                    {"body", {{"meta", {{"message", "Credit saved"}}}, {"statusCode", 200}}}});
    server().clearRequests();
    toasts->shown.clear();
    // Sent through a service object of the test's own, not by the pop-up. The pop-up's switches
    // must turn busy all the same, so the write has to be noted per user and not per window.
    AllApiCallService calls;
    bool credited = false;
    calls.addCreditCall("5", QString(), "credit", *client.userId, &app->window(),
                        [&](std::optional<AllApiCallService::CommonModel> r) { credited = r && r->isSuccess(); });
    // Waits until the server has the request, so the credit is surely on its way before the
    // switches are checked; then the queued events run so that the switches can take it in.
    ASSERT_TRUE(waitUntil([&] { return server().requests(creditPath).size() == 1u; }));
    flushEvents();
    EXPECT_TRUE(bet->isBusy()) << "what would be refused looks busy";
    EXPECT_EQ(bet->toolTip(), UserAccessSwitch::busyTip);

    QTest::mouseClick(bet, Qt::LeftButton);
    // No flip of its own is on its way here, so the switch falls back to the record, unlike a
    // switch whose own flip is still unanswered.
    EXPECT_EQ(bet->isChecked(), was) << "the switch shows the record again";
    QTest::mouseClick(bet, Qt::LeftButton);
    flushEvents();
    ASSERT_EQ(toasts->shown.size(), 1u) << "said once for the burst";
    EXPECT_EQ(toasts->shown[0].kind, ToastKind::Warning);
    EXPECT_EQ(toasts->shown[0].message, ApiService::busyText(writeRecords::user(*client.userId)));
    // Pins the words themselves. The line above takes both sides from the program's own text, so a
    // change in the wording would pass it unnoticed.
    EXPECT_EQ(toasts->shown[0].message, "A request on this user is still on its way.");
    EXPECT_EQ(bet->isChecked(), was);
    EXPECT_EQ(core().registry().find<UserAccessUpdatePopUpController>()->userData.bet, client.bet);

    server().release("credit");
    waitSettled();
    // Shows that the credit ended as a success, so the switches are freed by a write that went
    // through and not by one that was given up.
    ASSERT_TRUE(credited);
    EXPECT_TRUE(server().requests(statusPath).empty()) << "no flip went out";
    EXPECT_FALSE(bet->isBusy());
    QTest::mouseClick(bet, Qt::LeftButton);
    waitSettled();
    EXPECT_EQ(server().requests(statusPath).size(), 1u);
    EXPECT_EQ(bet->isChecked(), !was);
    EXPECT_EQ(rowOf(list, client.userId)->bet, !was);
}

// A flip whose outcome is unknown and whose user does not load either: the value is not known. The
// switch takes no flip and says so, with a way to load the user again; the User List row keeps its last
// loaded value, marked. A load that succeeds shows what the server holds.
TEST_F(UserPopUpsTest, AFlipThatCannotBeReadBackShowsNotKnownUntilTheUserLoads) {
    const QString key = "allowChatWithSuperAdmin";
    UserListController* list = userList();
    const UserData master = rowOfRole(list, 3);
    const bool chat = master.allowChatWithSuperAdmin.value_or(false);
    const qint64 id = master.userId->toInt();
    // Looks the cell up afresh on every call, by user id and column name, so the answer stays
    // right if rows have moved since. The mark is read from the cell's background.
    const auto marked = [&] {
        const GridCell cell = list->rows.cellAt(list->rows.rowOf(id), list->rows.columnOf("USERNAME"));
        return cell.background == userListCells::notKnownMark;
    };
    popUpFunctions::showUserAccessUpdatePopUp(master);
    auto* screen = topScreen<UserAccessUpdatePopUpScreen>();
    ASSERT_NE(screen, nullptr);
    // isHidden asks whether the widget itself was hidden, whatever its parents' state, so the
    // check does not depend on the window being shown.
    EXPECT_TRUE(screen->notKnownOf(key)->isHidden());
    EXPECT_TRUE(screen->loadAgainOf(key)->isHidden());
    EXPECT_FALSE(marked());
    // The server carries the flip out (here: already holds its value) and its answer is lost; the user's
    // load fails too, and so does the list's reload after the unknown outcome (it keeps its rows).
    AllApiCallService calls;
    bool changed = false;
    calls.userChangeStatusCall({{"userId", id}, {key.toStdString(), !chat}, {"logStatus", key.toStdString()}},
                               &app->window(),
                               [&](std::optional<AllApiCallService::CommonModel> r) { changed = r && r->isSuccess(); });
    ASSERT_TRUE(waitUntil([&] { return changed; }));
    toasts->shown.clear();
    queueDrop(statusPath);
    // Each queued failure serves one request: this one the load of the user, the next one the
    // reload of the list. Later loads get the server's own answer unless another failure is
    // queued.
    server().queue({{"method", "POST"}, {"path", profilePath}, {"status", 500}, {"body", "down"}});
    server().queue({{"method", "POST"}, {"path", "/api/v1/user/child-list"}, {"status", 500}, {"body", "down"}});
    QTest::mouseClick(screen->switchOf(key), Qt::LeftButton);
    waitSettled();
    // Told once that the server may have flipped it (the list's failed reload says so on its own).
    ASSERT_FALSE(toasts->shown.empty());
    EXPECT_EQ(toasts->shown[0].message, ApiService::unknownOutcomeText(writes::userChangeStatus()));
    // Counted by its text instead of by the number of toasts, because the list's failed reload may
    // add one of its own.
    EXPECT_EQ(std::count_if(toasts->shown.begin(), toasts->shown.end(),
                            [](const ToastRequest& t) {
                                return t.message == ApiService::unknownOutcomeText(writes::userChangeStatus());
                            }),
              1);
    // Takes the screen as a parameter because the pop-up is closed and opened again below, which
    // makes the first pointer stale. All signs of a value not known are checked together: the
    // switch is off limits, the words are shown and the button to load again can be used.
    const auto showsNotKnown = [&](UserAccessUpdatePopUpScreen* s) {
        EXPECT_TRUE(s->switchOf(key)->isNotKnown());
        EXPECT_FALSE(s->switchOf(key)->isEnabled());
        EXPECT_FALSE(s->notKnownOf(key)->isHidden());
        EXPECT_EQ(s->notKnownOf(key)->text(), "Not known");
        EXPECT_FALSE(s->loadAgainOf(key)->isHidden());
        EXPECT_TRUE(s->loadAgainOf(key)->isEnabled());
    };
    showsNotKnown(screen);
    EXPECT_FALSE(screen->switchOf("bet")->isNotKnown()) << "the others are known";
    EXPECT_EQ(rowOf(list, master.userId)->allowChatWithSuperAdmin, master.allowChatWithSuperAdmin)
        << "the row is not rewritten";
    EXPECT_TRUE(marked()) << "the row says its user's access is not known";

    // Opened again from the row, the window does not take the row's value as known either.
    clickClose(screen);
    // The row still carries its last loaded value, which alone would look like a known one. That
    // the new window shows "Not known" means the mark is kept outside the window that was closed.
    popUpFunctions::showUserAccessUpdatePopUp(*rowOf(list, master.userId));
    screen = topScreen<UserAccessUpdatePopUpScreen>();
    ASSERT_NE(screen, nullptr);
    showsNotKnown(screen);
    server().clearRequests();
    // The switch is disabled, so the click has no effect; the request count proves it.
    QTest::mouseClick(screen->switchOf(key), Qt::LeftButton);
    waitSettled();
    EXPECT_TRUE(server().requests(statusPath).empty()) << "a value not known takes no flip";

    // A load that fails again says so; the value stays not known.
    toasts->shown.clear();
    // Fails one more load, so the first press of the button ends in the error and the second one
    // gets through.
    server().queue({{"method", "POST"}, {"path", profilePath}, {"status", 500}, {"body", "down"}});
    QTest::mouseClick(screen->loadAgainOf(key), Qt::LeftButton);
    waitSettled();
    ASSERT_EQ(toasts->shown.size(), 1u);
    EXPECT_EQ(toasts->shown[0].kind, ToastKind::Error);
    EXPECT_EQ(toasts->shown[0].message, UserAccessUpdatePopUpController::loadFailedText);
    showsNotKnown(screen);
    EXPECT_TRUE(marked());

    // Loaded: the switch shows what the server holds (the flip it carried out), and so does the row.
    QTest::mouseClick(screen->loadAgainOf(key), Qt::LeftButton);
    waitSettled();
    EXPECT_FALSE(screen->switchOf(key)->isNotKnown());
    EXPECT_TRUE(screen->switchOf(key)->isEnabled());
    EXPECT_TRUE(screen->notKnownOf(key)->isHidden());
    EXPECT_TRUE(screen->loadAgainOf(key)->isHidden());
    EXPECT_EQ(screen->switchOf(key)->isChecked(), !chat);
    EXPECT_EQ(rowOf(list, master.userId)->allowChatWithSuperAdmin, !chat);
    EXPECT_FALSE(marked());
    // And flips again.
    QTest::mouseClick(screen->switchOf(key), Qt::LeftButton);
    waitSettled();
    EXPECT_EQ(server().requests(statusPath).size(), 1u);
    EXPECT_EQ(rowOf(list, master.userId)->allowChatWithSuperAdmin, chat);
}

// A done save is never silence: without the server's words the trader reads the write's own.
TEST_F(UserPopUpsTest, ADoneWriteWithoutTheServersWordsSaysItWasDone) {
    UserListController* list = userList();
    const UserData master = rowOfRole(list, 3);
    struct Case {
        const char* name;
        const char* path;
        QString doneText;
        // Opens the pop-up and sets off its write. An assertion that fails inside leaves only this
        // function; the toast count after it then fails as well.
        std::function<void()> act;
    };
    const Case cases[] = {
        {"account limit", limitPath, writes::userLimit().doneText(),
         [&] {
             popUpFunctions::showAccountLimitPopUp(master);
             auto* screen = topScreen<AccountLimitScreen>();
             ASSERT_NE(screen, nullptr);
             // The fields are filled some time after the pop-up opens. Saving sooner would send
             // whatever the fields hold before that.
             ASSERT_TRUE(waitUntil([&] { return !screen->clientsField()->text().isEmpty(); }));
             QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
         }},
        {"leverage", leveragePath, writes::userLeverage().doneText(),
         [&] {
             popUpFunctions::showLeverageUpdatePopUp(master);
             auto* screen = topScreen<LeverageUpdateScreen>();
             ASSERT_NE(screen, nullptr);
             core().registry().find<LeverageUpdateController>()->pickLeverage({"1:2", 2});
             QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
         }},
        {"access", statusPath, writes::userChangeStatus().doneText(),
         [&] {
             popUpFunctions::showUserAccessUpdatePopUp(master);
             auto* screen = topScreen<UserAccessUpdatePopUpScreen>();
             ASSERT_NE(screen, nullptr);
             QTest::mouseClick(screen->switchOf("bet"), Qt::LeftButton);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toasts->shown.clear();
        // A success whose meta is empty and which has no message at all, so the words in the toast
        // can only be the write's own.
        server().queue(
            {{"method", "POST"}, {"path", c.path}, {"body", {{"meta", json::object()}, {"statusCode", 200}}}});
        c.act();
        waitSettled();
        ASSERT_EQ(toasts->shown.size(), 1u);
        EXPECT_EQ(toasts->shown[0].kind, ToastKind::Success);
        EXPECT_EQ(toasts->shown[0].message, c.doneText);
        // A done save closes its pop-up, but the access window stays open after a flip. Closing
        // whatever is left gives each case an empty stack.
        stack().closeAll();
    }
}

// Covers one save of the account limit from the fill to the row: what the fields show, which keys
// they take, the exact body, and what is cleaned up afterwards.
TEST_F(UserPopUpsTest, AccountLimitFillsItsFieldsAndSendsTheTextsAsTyped) {
    UserListController* list = userList();
    const UserData master = rowOfRole(list, 3);
    popUpFunctions::showAccountLimitPopUp(master);
    auto* screen = topScreen<AccountLimitScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(stack().names().back(), "Account Limit [" + master.userName.value_or("") + "] ");
    EXPECT_TRUE(state().isAccountLimitPopupOpen);
    const auto text = [](const std::optional<Num>& n) { return n ? QString::number(n->toInt()) : QString(); };
    // The test must not type before the fill has come, or the fill would overwrite what it typed.
    ASSERT_TRUE(waitUntil([&] { return screen->clientsField()->text() == text(master.maximumAllowedClients); }));
    EXPECT_EQ(screen->mastersField()->text(), text(master.maximumAllowedMasters));

    screen->mastersField()->setText(QString());
    screen->clientsField()->setText(QString());
    // Key events are sent to the line edit inside the field, so that is the widget given the
    // focus. Typing, unlike setText, passes through the filter that drops the letter.
    screen->mastersField()->lineEdit()->setFocus();
    QTest::keyClicks(screen->mastersField()->lineEdit(), "x12");
    EXPECT_EQ(screen->mastersField()->text(), "12") << "digits only";
    server().clearRequests();
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    waitSettled();

    // Both limits go out as text, just as typed, so an emptied field is sent as "" and not left
    // out or turned into 0.
    EXPECT_EQ(bodiesOf(limitPath),
              json::array({R"({"maximumAllowedClients":"","maximumAllowedMasters":"12","userId":)" +
                           std::to_string(master.userId->toInt()) + "}"}));
    EXPECT_FALSE(state().isAccountLimitPopupOpen);
    EXPECT_EQ(stack().count(), 0);
    EXPECT_FALSE(core().registry().isRegistered<AccountLimitController>());
    const UserData* row = rowOf(list, master.userId);
    ASSERT_NE(row, nullptr);
    // The row takes the texts back as values: "12" becomes the number 12, and the empty text
    // becomes no value.
    EXPECT_EQ(row->maximumAllowedMasters, Num::integer(12));
    EXPECT_EQ(row->maximumAllowedClients, std::nullopt);
    ASSERT_NE(lastToast(), nullptr);
    EXPECT_EQ(lastToast()->kind, ToastKind::Success);
    EXPECT_EQ(lastToast()->message, "Updated successfully");
}

// Runs both saving pop-ups through a refusal, an unreadable answer and a dropped connection. Each
// time the window must stay, its button must stop loading, the row must keep its values, and a
// second click must send again.
TEST_F(UserPopUpsTest, AFailedSaveKeepsThePopUpOpenWithSaveUsable) {
    enum class Fails { unreadable, refused, dropped };
    struct Case {
        const char* path;
        const char* name;
        Fails fails;
        QString toast;
    };
    const Case cases[] = {
        {limitPath, "limit, not the server's answer", Fails::unreadable,
         ApiService::unknownOutcomeText(writes::userLimit())},
        {limitPath, "limit, refused", Fails::refused, "Please enter valid limit"},
        {limitPath, "limit, dropped", Fails::dropped, ApiService::unknownOutcomeText(writes::userLimit())},
        {leveragePath, "leverage, not the server's answer", Fails::unreadable,
         ApiService::unknownOutcomeText(writes::userLeverage())},
        {leveragePath, "leverage, refused", Fails::refused, "Please select valid leverage"},
        {leveragePath, "leverage, dropped", Fails::dropped, ApiService::unknownOutcomeText(writes::userLeverage())},
    };
    UserListController* list = userList();
    const UserData master = rowOfRole(list, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toasts->shown.clear();
        // Compares the text of the path; comparing the two pointers would not be reliable.
        const bool limit = std::string(c.path) == limitPath;
        CustomButton* save = nullptr;
        if (limit) {
            popUpFunctions::showAccountLimitPopUp(master);
            auto* screen = topScreen<AccountLimitScreen>();
            ASSERT_NE(screen, nullptr);
            save = screen->saveButton();
            ASSERT_TRUE(waitUntil([&] { return !screen->clientsField()->text().isEmpty(); }));
            screen->mastersField()->setText("7");
        } else {
            popUpFunctions::showLeverageUpdatePopUp(master);
            auto* screen = topScreen<LeverageUpdateScreen>();
            ASSERT_NE(screen, nullptr);
            save = screen->saveButton();
            core().registry().find<LeverageUpdateController>()->pickLeverage({"1:2", 2});
        }
        // Both Saves below fail alike.
        for (int i = 0; i < 2; ++i) {
            if (c.fails == Fails::refused) {
                queueRefusal(c.path, c.toast);
            } else if (c.fails == Fails::dropped) {
                queueDrop(c.path);
            } else {
                queueNoReply(c.path);
            }
        }
        QTest::mouseClick(save, Qt::LeftButton);
        waitSettled();
        EXPECT_EQ(stack().count(), 1) << "the pop-up stays open";
        EXPECT_FALSE(save->isLoading());
        EXPECT_EQ(toasts->shown.size(), 1u);
        ASSERT_NE(lastToast(), nullptr);
        EXPECT_EQ(lastToast()->kind, ToastKind::Error);
        EXPECT_EQ(lastToast()->message, c.toast);
        // The row may only change on an accepted reply, so both limits and leverage are compared
        // with the copy taken before the first case.
        const UserData* row = rowOf(list, master.userId);
        EXPECT_EQ(row->maximumAllowedMasters, master.maximumAllowedMasters);
        EXPECT_EQ(row->leverage, master.leverage);
        // Usable again: the next Save goes out.
        const std::size_t sent = server().requests(c.path).size();
        QTest::mouseClick(save, Qt::LeftButton);
        waitSettled();
        EXPECT_EQ(server().requests(c.path).size(), sent + 1);
        EXPECT_EQ(stack().count(), 1);
        // The pop-up is still open after two failures. Closing it through the stack must clear the
        // flags as its own button does.
        stack().closeAll();
        EXPECT_FALSE(state().isAccountLimitPopupOpen);
        EXPECT_FALSE(state().isLeverageUpdatePopupOpen);
    }
}

// Checks both directions of the choice: the user record carries a name such as "1:50", which
// selects the option, while a save sends the option's id. A name that is not among the options
// selects nothing.
TEST_F(UserPopUpsTest, LeverageIsPreselectedByNameAndSavedById) {
    struct Case {
        const char* leverage;
        std::optional<QString> shown;
    };
    const Case cases[] = {{"1:20", QString("1:20")}, {"1:50", QString("1:50")}, {"1:7", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leverage);
        UserData user = foreignUser();
        user.leverage = QString(c.leverage);
        popUpFunctions::showLeverageUpdatePopUp(user);
        auto* screen = topScreen<LeverageUpdateScreen>();
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(state().isLeverageUpdatePopupOpen);
        EXPECT_TRUE(screen->leverageDropDown()->showsHint()) << "nothing chosen before the fill";
        if (c.shown) {
            // The choice comes in after the pop-up is open, so the hint seen first is not yet the
            // answer.
            ASSERT_TRUE(waitUntil([&] { return !screen->leverageDropDown()->showsHint(); }));
            EXPECT_EQ(screen->leverageDropDown()->shownText(), *c.shown);
        } else {
            // Once the fill has come, still nothing is chosen.
            auto* leverage = core().registry().find<LeverageUpdateController>();
            ASSERT_NE(leverage, nullptr);
            // The hint shows both before the fill and after a fill without a match, so waiting for
            // it would prove nothing. The controller's own state tells when the fill is over.
            ASSERT_TRUE(waitUntil([&] { return !leverage->isFillDue(); }));
            flushEvents();
            EXPECT_TRUE(screen->leverageDropDown()->showsHint());
            server().clearRequests();
            // With nothing chosen, Save must stop before the request; the warning is there at
            // once, so no wait is needed.
            QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
            ASSERT_NE(lastToast(), nullptr);
            EXPECT_EQ(lastToast()->kind, ToastKind::Warning);
            EXPECT_EQ(lastToast()->message, "Please select leverage");
            EXPECT_TRUE(server().requests(leveragePath).empty());
        }
        clickClose(screen);
        EXPECT_FALSE(state().isLeverageUpdatePopupOpen);
        EXPECT_FALSE(core().registry().isRegistered<LeverageUpdateController>());
    }

    UserListController* list = userList();
    const UserData client = rowOfRole(list, 4);
    // Picked, then closed without Save: nothing is sent and nothing changes.
    popUpFunctions::showLeverageUpdatePopUp(client);
    auto* screen = topScreen<LeverageUpdateScreen>();
    ASSERT_NE(screen, nullptr);
    server().clearRequests();
    screen->leverageDropDown()->openMenu();
    ASSERT_TRUE(screen->leverageDropDown()->isMenuOpen());
    const QStringList options = screen->leverageDropDown()->listedOptions();
    // Looks the place up by name, so the test does not depend on the order of the options. The
    // same index is used again for the second pop-up below.
    const int pick = static_cast<int>(options.indexOf("1:50"));
    ASSERT_GE(pick, 0);
    screen->leverageDropDown()->pickListed(pick);
    EXPECT_EQ(screen->leverageDropDown()->shownText(), "1:50");
    clickClose(screen);
    EXPECT_TRUE(server().requests(leveragePath).empty());
    // Picking changes only the pop-up's own choice; the row waits for an accepted save.
    EXPECT_EQ(rowOf(list, client.userId)->leverage, client.leverage);

    // Picked and saved: the option's id goes out, and the row takes its name after the reply.
    popUpFunctions::showLeverageUpdatePopUp(client);
    screen = topScreen<LeverageUpdateScreen>();
    ASSERT_NE(screen, nullptr);
    screen->leverageDropDown()->openMenu();
    screen->leverageDropDown()->pickListed(pick);
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    waitSettled();
    // Both values are numbers here, unlike the limits. The option shown as "1:50" has the id 6, so
    // 6 goes out and the row gets "1:50" back.
    EXPECT_EQ(bodiesOf(leveragePath),
              json::array({R"({"leverage":6,"userId":)" + std::to_string(client.userId->toInt()) + "}"}));
    EXPECT_EQ(rowOf(list, client.userId)->leverage, QString("1:50"));
    EXPECT_EQ(stack().count(), 0);
    EXPECT_FALSE(state().isLeverageUpdatePopupOpen);
    EXPECT_FALSE(core().registry().isRegistered<LeverageUpdateController>());
    ASSERT_NE(lastToast(), nullptr);
    EXPECT_EQ(lastToast()->kind, ToastKind::Success);
}

// Saves from a pop-up while no user list is registered. The save must not depend on a row to
// update, and it must not create a list in order to have one.
TEST_F(UserPopUpsTest, WithoutAUserListASaveStillClosesWithItsToast) {
    UserData user = foreignUser();
    // A user the server lets admin1 change is needed, or the save would be refused and the pop-up
    // would stay open.
    user.userId = Num::integer(33);  // client18, under admin1
    user.userName = QStringLiteral("client18");
    ASSERT_FALSE(core().registry().isRegistered<UserListController>());
    popUpFunctions::showLeverageUpdatePopUp(user);
    auto* screen = topScreen<LeverageUpdateScreen>();
    ASSERT_NE(screen, nullptr);
    core().registry().find<LeverageUpdateController>()->pickLeverage({"1:10", 4});
    QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
    waitSettled();
    EXPECT_EQ(stack().count(), 0);
    ASSERT_NE(lastToast(), nullptr);
    EXPECT_EQ(lastToast()->kind, ToastKind::Success);
    EXPECT_FALSE(core().registry().isRegistered<UserListController>());
}

// A pop-up over a user record that came without its id sends nothing, says so and stays open.
TEST_F(UserPopUpsTest, APopUpOverAUserWithoutItsIdSendsNothing) {
    UserData user = foreignUser();
    // Takes the id away while everything else stays filled in, so the missing id is the one reason
    // left for holding the write back.
    user.userId.reset();
    user.role = Num::integer(3);
    user.isRent = true;
    struct Case {
        const char* name;
        std::function<void()> act;
        const char* path;
    };
    const Case cases[] = {
        {"leverage",
         [&] {
             popUpFunctions::showLeverageUpdatePopUp(user);
             auto* screen = topScreen<LeverageUpdateScreen>();
             ASSERT_NE(screen, nullptr);
             core().registry().find<LeverageUpdateController>()->pickLeverage({"1:10", 4});
             QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
         },
         leveragePath},
        {"account limit",
         [&] {
             popUpFunctions::showAccountLimitPopUp(user);
             auto* screen = topScreen<AccountLimitScreen>();
             ASSERT_NE(screen, nullptr);
             screen->mastersField()->setText("12");
             QTest::mouseClick(screen->saveButton(), Qt::LeftButton);
         },
         limitPath},
        {"access",
         [&] {
             popUpFunctions::showUserAccessUpdatePopUp(user);
             auto* screen = topScreen<UserAccessUpdatePopUpScreen>();
             ASSERT_NE(screen, nullptr);
             const bool bet = screen->switchOf("bet")->isChecked();
             QTest::mouseClick(screen->switchOf("bet"), Qt::LeftButton);
             // The switch may show the press for a moment before the record is put back, so this
             // waits for the old value instead of reading it once.
             EXPECT_TRUE(waitUntil([&] { return screen->switchOf("bet")->isChecked() == bet; }))
                 << "the switch shows the record again";
             EXPECT_EQ(core().registry().find<UserAccessUpdatePopUpController>()->userData.bet, user.bet);
         },
         statusPath},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        toasts->shown.clear();
        c.act();
        // Gives a request sent by mistake the time to arrive before the count is checked for none.
        waitSettled();
        EXPECT_TRUE(server().requests(c.path).empty()) << server().requests(c.path).dump();
        ASSERT_NE(lastToast(), nullptr);
        EXPECT_EQ(lastToast()->kind, ToastKind::Warning);
        EXPECT_EQ(lastToast()->message, missingIds::user);
        ASSERT_EQ(stack().count(), 1) << "the pop-up stays";
        // Passes the frame, not a screen, since the kind of screen differs from case to case.
        clickClose(stack().topMost());
        EXPECT_EQ(stack().count(), 0);
    }
}

// A flip from the In-Active User List's access pop-up: an accepted flip to active takes the user out of
// that list and its count; any other end leaves the row, and one whose outcome is not known loads the
// list again.
TEST_F(UserPopUpsTest, AnAcceptedFlipToActiveTakesTheUserOutOfTheInActiveList) {
    auto* inactive = popUpFunctions::registerController<InActiveUserListController>();
    ASSERT_TRUE(waitUntil([&] { return !inactive->userList().empty() && settled(); }, 8000));
    // A copy, because the last case takes this user out of the list while its id is still needed.
    const UserData user = inactive->userList().front();
    ASSERT_EQ(user.status, 2);
    const qint64 id = user.userId->toInt();
    const std::int64_t counted = inactive->totalRecord();
    struct Case {
        const char* name;
        const char* key;
        std::function<void()> answer;  // queues the flip's answer; none: the stand-in's own
        bool leaves;
        bool loadsAgain;
    };
    // The order counts: the same user serves every case, so the accepted flip to active, which
    // removes it, has to come last.
    const Case cases[] = {
        {"another switch, accepted", "bet", [] {}, false, false},
        {"refused", "status", [&] { queueRefusal(statusPath, "Not now"); }, false, false},
        {"of unknown outcome", "status", [&] { queueDrop(statusPath); }, false, true},
        {"accepted", "status", [] {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UserRowsController::MenuItem* action = nullptr;
        // Kept in a local variable because the pointer picked below leads into it.
        const std::vector<UserRowsController::MenuItem> menu = inactive->actionMenu(id);
        for (const auto& item : menu)
            if (item.text == UserRowsController::menuAction) action = &item;
        ASSERT_NE(action, nullptr);
        // The row's own "Action" entry opens the access pop-up for it.
        inactive->onActionMenu(id, action->value);
        auto* screen = topScreen<UserAccessUpdatePopUpScreen>();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(core().registry().find<UserAccessUpdatePopUpController>()->userData.userId, user.userId);
        EXPECT_FALSE(screen->switchOf("status")->isChecked());
        server().clearRequests();
        toasts->shown.clear();
        c.answer();
        QTest::mouseClick(screen->switchOf(c.key), Qt::LeftButton);
        waitSettled();
        ASSERT_EQ(server().requests(statusPath).size(), 1u);
        ASSERT_FALSE(toasts->shown.empty()) << "the flip is told";
        // The row and the total must agree. With 5 users counted at the start, the first three
        // cases leave 5 and the last gives 4.
        EXPECT_EQ(inactive->rows.find(id) == nullptr, c.leaves);
        EXPECT_EQ(inactive->totalRecord(), c.leaves ? counted - 1 : counted);
        // Only an unknown outcome needs a fresh list. An accepted flip is applied to the rows at
        // hand, and a refused one changes nothing.
        EXPECT_EQ(server().requests("/api/v1/user/child-list").size(), c.loadsAgain ? 1u : 0u);
        clickClose(screen);
        ASSERT_EQ(stack().count(), 0);
    }
}

// An accepted flip sends no event: a list of users asked before its reply and landing after it was made
// before the flip, and shows the user as the flip left it (in the User List, its new value; in the
// In-Active User List, a user made active is gone).
TEST_F(UserPopUpsTest, AnAcceptedFlipStaysInAUserListAskedBeforeItsReply) {
    constexpr const char* listPath = "/api/v1/user/child-list";
    constexpr const char* heldList = "users before the flip";
    struct Case {
        const char* name;
        bool inactive;
        const char* key;
    };
    const Case cases[] = {{"the User List, a bet flip", false, "bet"},
                          {"the In-Active User List, a flip to active", true, "status"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        UserRowsController* list = nullptr;
        if (k.inactive) {
            auto* inactive = popUpFunctions::registerController<InActiveUserListController>();
            ASSERT_TRUE(waitUntil([&] { return !inactive->userList().empty() && settled(); }, 8000));
            list = inactive;
        } else {
            list = userList();
        }
        const UserData user =
            k.inactive ? list->userList().front() : rowOfRole(static_cast<UserListController*>(list), 4);
        const bool bet = user.bet.value_or(false);
        // The list as the server made it before the flip.
        const json row = {{"userId", user.userId->toInt()},
                          {"userName", user.userName.value_or(QString()).toStdString()},
                          {"role", 4},
                          {"status", user.status.value_or(1)},
                          {"bet", bet}};
        server().clearRequests();
        server().queue(
            {{"method", "POST"},
             {"path", listPath},
             {"hold", heldList},
             {"body",
              {{"statusCode", 200}, {"meta", {{"totalPage", 1}, {"totalCount", 1}}}, {"data", json::array({row})}}}});
        if (k.inactive) {
            // The two lists have no load call in common here, so each is asked through its own.
            static_cast<InActiveUserListController*>(list)->getUserList();
        } else {
            static_cast<UserListController*>(list)->onView();
        }
        // Fixes the order the test is about: the server has the list's request before the flip is
        // even sent.
        ASSERT_TRUE(waitUntil([&] { return server().requests(listPath).size() == 1; }));
        popUpFunctions::showUserAccessUpdatePopUp(user);
        auto* screen = topScreen<UserAccessUpdatePopUpScreen>();
        ASSERT_NE(screen, nullptr);
        toasts->shown.clear();
        QTest::mouseClick(screen->switchOf(k.key), Qt::LeftButton);
        // The held list request is still in flight, so waiting for all replies would run into its
        // time limit. The toast is what tells that the flip's reply has come.
        ASSERT_TRUE(waitUntil([&] { return !toasts->shown.empty(); })) << "the flip's reply";
        EXPECT_EQ(toasts->shown.back().kind, ToastKind::Success);
        server().release(QString::fromLatin1(heldList));
        waitSettled();
        const UserData* shown = nullptr;
        for (const UserData& r : list->userList())
            if (r.userId == user.userId) shown = &r;
        if (k.inactive) {
            EXPECT_EQ(shown, nullptr) << "made active";
            // The held answer names a total of 1 with this very user in it. Dropping the user must
            // lower the total as well, which leaves 0.
            EXPECT_EQ(list->totalRecord(), 0);
        } else {
            ASSERT_NE(shown, nullptr);
            // The answer said the old bet, yet the row has to show the new one: the accepted flip
            // is laid over a list asked before its reply.
            EXPECT_EQ(shown->bet, !bet);
        }
        clickClose(screen);
        ASSERT_EQ(stack().count(), 0);
    }
}

// One write on a user at a time, whichever window sends it: while a leverage save, an access flip, a
// credit or the Edit's Save of a user is on its way, the Edit's Save or a leverage save of that user
// sends nothing and says why.
TEST_F(UserPopUpsTest, AnEditAndAnotherWriteOfItsUserNeverOverlap) {
    const std::vector<UserData> clients = rowsOfRole(userList(), 4);
    const auto& leverages = state().dropdownLists.arrLeverageList;
    ASSERT_FALSE(leverages.empty());
    AllApiCallService calls;
    // The writes below capture these two by reference, so the table is built once and each pass of
    // the loop points them at its own user and form. They must be set before a write is sent.
    CreateUserController* form = nullptr;
    const UserData* user = nullptr;
    struct Write {
        const char* path;
        std::function<void()> send;
    };
    // The Edit's Save and the leverage save go through their windows; the flip and the credit go
    // straight through the service. The rule has to hold for every pairing of the two ways that is
    // listed.
    const Write edit{editPath, [&] { form->onSavePressed(); }};
    const Write leverage{leveragePath, [&] { saveLeverage(*user, leverages.front()); }};
    const Write flip{statusPath, [&] {
                         calls.userChangeStatusCall(
                             {{"userId", user->userId->toInt()}, {"bet", true}, {"logStatus", "bet"}}, &app->window(),
                             [](auto) {});
                     }};
    const Write credit{
        creditPath, [&] { calls.addCreditCall("5", QString(), "credit", *user->userId, &app->window(), [](auto) {}); }};
    struct Case {
        const char* name;
        const Write& first;
        const Write& second;
    };
    const Case cases[] = {
        {"a leverage save, then the Edit's Save", leverage, edit}, {"an access flip, then the Edit's Save", flip, edit},
        {"a credit, then the Edit's Save", credit, edit},          {"a credit, then a leverage save", credit, leverage},
        {"the Edit's Save, then a leverage save", edit, leverage},
    };
    // A user of its own for each case: the busy word is said once a user in a while.
    ASSERT_GE(clients.size(), std::size(cases));
    std::size_t next = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user = &clients[next++];
        // A save that went through leaves the form, and the User List unseen with it.
        form = openEdit(userList(), *user);
        ASSERT_NE(form, nullptr);
        server().clearRequests();
        toasts->shown.clear();
        // The first write is held and then refused, so it leaves the user as it was, and the hold
        // gives the second write a sure moment to overlap it. The name can be used again in the
        // next pass because it is released before that.
        server().queue({{"method", "POST"},
                        {"path", c.first.path},
                        {"hold", "first"},
                        {"body", {{"meta", {{"message", ""}}}, {"statusCode", 400}, {"message", "Held"}}}});
        c.first.send();
        // The second write is sent only when the server has the first, so the refusal cannot
        // depend on which of the two was quicker.
        ASSERT_TRUE(waitUntil([&] { return server().requests(c.first.path).size() == 1u; }));
        c.second.send();
        ASSERT_TRUE(waitUntil([&] { return !toasts->shown.empty(); }));
        EXPECT_EQ(toasts->shown[0].kind, ToastKind::Warning);
        EXPECT_EQ(toasts->shown[0].message, ApiService::busyText(writeRecords::user(*user->userId)));
        server().release("first");
        waitSettled();
        // Checked after the release and the wait, so a second write that was merely put off until
        // the first had ended would be caught too.
        EXPECT_TRUE(server().requests(c.second.path).empty()) << server().requests(c.second.path).dump();
        // A held-back or refused leverage save leaves its pop-up open. The bound of 3 ends the
        // loop even if a window does not close.
        for (int i = 0; i < 3 && stack().count() > 0; ++i) clickClose(stack().topMost());
    }
}

// A leverage saved from its pop-up for the user the Edit form holds sets the form's leverage, so the
// form's Save sends it instead of undoing it; a refused save, or one for another user, leaves the form's.
TEST_F(UserPopUpsTest, ALeverageSavedForTheEditedUserSetsTheFormsLeverage) {
    UserListController* list = userList();
    const std::vector<UserData> clients = rowsOfRole(list, 4);
    ASSERT_GE(clients.size(), 2u);
    const UserData& edited = clients[0];
    CreateUserController* form = openEdit(list, edited);
    ASSERT_NE(form, nullptr);
    CreateUserScreen* screen = nullptr;
    for (QWidget* w : app->window().findChildren<QWidget*>())
        if (auto* found = dynamic_cast<CreateUserScreen*>(w)) screen = found;
    ASSERT_NE(screen, nullptr);
    // A copy, so it still tells the leverage from before once the form's own has changed.
    const constantModelClass::AddMaster before = form->selectedLeverage();
    ASSERT_TRUE(before.id) << "the form shows the user's leverage";
    const auto& options = state().dropdownLists.arrLeverageList;
    // Needs an option with an id that differs from the current one in both id and name: the id is
    // what the form sends, the name is what the drop-down and the record show, so a change has to
    // be visible in both.
    const auto other = std::find_if(options.begin(), options.end(), [&](const constantModelClass::AddMaster& o) {
        return o.id && o.id != before.id && o.name != edited.leverage;
    });
    ASSERT_NE(other, options.end());
    struct Case {
        const char* name;
        const UserData& user;
        bool refused;
        bool sets;
    };
    // The two cases that must leave the form alone come first, while it still holds its first
    // leverage; the one that sets it comes last and prepares the Save below.
    const Case cases[] = {
        {"another user's, saved", clients[1], false, false},
        {"the edited user's, refused", edited, true, false},
        {"the edited user's, saved", edited, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.refused) queueRefusal(leveragePath, "Not now");
        server().clearRequests();
        saveLeverage(c.user, *other);
        waitSettled();
        ASSERT_EQ(server().requests(leveragePath).size(), 1u);
        for (int i = 0; i < 3 && stack().count() > 0; ++i) clickClose(stack().topMost());
        // Three places have to agree: the form's chosen option, the text in its drop-down and the
        // leverage in the record it holds.
        const constantModelClass::AddMaster& shown = c.sets ? *other : before;
        EXPECT_EQ(form->selectedLeverage().id, shown.id);
        EXPECT_EQ(screen->leverageDropDown()->shownText(), shown.name.value_or(QString()));
        EXPECT_EQ(form->selectedUserData->leverage, c.sets ? other->name : edited.leverage);
    }
    server().clearRequests();
    form->onSavePressed();
    waitSettled();
    const json sent = server().requests(editPath);
    ASSERT_EQ(sent.size(), 1u);
    // The recorded body is text and is parsed first. The Save must carry the id of the leverage
    // set by the pop-up; the one loaded with the form would undo that save.
    EXPECT_EQ(json::parse(sent[0]["body"].get<std::string>())["leverage"], *other->id);
}

// Esc does not simply close the topmost window: a user pop-up goes before a plain window lying
// above it. With no pop-up open, the plain window is closed.
TEST_F(UserPopUpsTest, EscClosesThePopUpsFirstAndThenWhatLiesBelow) {
    using Kind = MainState::WindowKind;
    auto* main = core().registry().find<MainContainerController>();
    ASSERT_NE(main, nullptr);
    // The close rule's wait runs on this clock.
    auto keys = std::make_shared<FakeTimeSource>();
    main->setTimeSource(keys);
    // Plays one Esc: the key handler starts its delay, the fake clock jumps to the end of it, and
    // the number of windows must drop to `left`. The count is read again after the pending events,
    // because a second close set off by the same key would show only then.
    const auto esc = [&](int left) {
        main->onKeyHite();
        keys->advance(main->keyDebouncer.delayMs());
        ASSERT_TRUE(waitUntil([&] { return stack().count() == left; }));
        // The close rule has no step left that could close another.
        EXPECT_FALSE(main->keyDebouncer.isPending());
        flushEvents();
        EXPECT_EQ(stack().count(), left) << "one window per Esc";
    };
    const UserData user = foreignUser();
    struct Case {
        const char* name;
        std::function<void()> open;
        Kind kind;
        // Points into the shared state, so the loop can read the flag of whichever pop-up the case
        // opens.
        bool* flag;
    };
    const Case cases[] = {
        {"account limit", [&] { popUpFunctions::showAccountLimitPopUp(user); }, Kind::AccountLimit,
         &state().isAccountLimitPopupOpen},
        {"leverage", [&] { popUpFunctions::showLeverageUpdatePopUp(user); }, Kind::LeverageUpdate,
         &state().isLeverageUpdatePopupOpen},
        {"access", [&] { popUpFunctions::showUserAccessUpdatePopUp(user); }, Kind::UserAccessUpdate,
         &state().isUserAccessUpdatePopupOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A plain window below, and one above the pop-up: the pop-up still goes first.
        QWidget* below = popUpFunctions::showPopup(new QWidget, {.name = "below"});
        c.open();
        ASSERT_TRUE(*c.flag);
        QWidget* above = popUpFunctions::showPopup(new QWidget, {.name = "above"});
        // Three windows are open, so 2 must be left: the plain ones below and above, with the
        // pop-up between them gone.
        esc(2);
        EXPECT_FALSE(*c.flag);
        EXPECT_EQ(stack().countOf(c.kind), 0);
        EXPECT_TRUE(stack().isOpen(below));
        EXPECT_TRUE(stack().isOpen(above));
        EXPECT_FALSE(core().registry().isRegistered<AccountLimitController>());
        EXPECT_FALSE(core().registry().isRegistered<LeverageUpdateController>());
        EXPECT_FALSE(core().registry().isRegistered<UserAccessUpdatePopUpController>());
        // Leaves only the plain window below, so the pop-up opened next is the topmost window and
        // can be found as such.
        stack().close(above);

        // Closed by its own button, the pop-up leaves Esc to the window below.
        c.open();
        ASSERT_TRUE(*c.flag);
        auto* frame = qobject_cast<FloatingDialog*>(stack().topMost());
        ASSERT_NE(frame, nullptr);
        clickClose(frame);
        EXPECT_FALSE(*c.flag);
        // The pop-up is already gone, so the one window left takes the Esc and the stack is empty.
        // A flag left set would make the key look for a pop-up that no longer exists.
        esc(0);
        EXPECT_FALSE(stack().isOpen(below));
    }
}

}  // namespace

}  // namespace user_pop_ups_test
