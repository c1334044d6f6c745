/*
 * Drives the user detail window and its tabs through the running application against a test
 * server, and checks the requests sent, the grids, the toasts and what is left after closing. The
 * fixture signs in and gives the windows a fake clock, so their delayed load and teardown happen
 * when a test advances that clock. Tests fetch the tab controllers from the core's registry, call
 * them or click their widgets, then wait until the server has recorded the request and no call is
 * in flight. Replies queued on the server can fail, or be held and released later, which lets a
 * test choose the order in which answers arrive. Request counts run from the last clearRequests,
 * so the place of that call in a test matters.
 */
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "app/AppWindow.h"
#include "app/MyApp.h"
#include "core/AppCore.h"
#include "net/ApiService.h"
#include "net/calls/Writes.h"
#include "support/ChannelSettled.h"
#include "support/FakeProbe.h"
#include "support/FakeTimeSource.h"
#include "support/RecordingToasts.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "ui/grid/GridFrame.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/orders/AuditTradeListCells.h"
#include "ui/reports/ReportBody.h"
#include "ui/shell/MainContainerController.h"
#include "ui/shell/MainContainerScreen.h"
#include "ui/shell/SignInScreen.h"
#include "ui/userdetails/BrkPopUpController.h"
#include "ui/userdetails/CreditPopUpController.h"
#include "ui/userdetails/GroupSettingPopUpController.h"
#include "ui/userdetails/OrderListPopUpController.h"
#include "ui/userdetails/PositionPopUpController.h"
#include "ui/userdetails/QuantitySettingPopUpController.h"
#include "ui/userdetails/RejectionLogPopUpController.h"
#include "ui/userdetails/RejectionLogPopUpScreen.h"
#include "ui/userdetails/ShareDetailPopUpController.h"
#include "ui/userdetails/ShiftMasterPopUpController.h"
#include "ui/userdetails/ShiftMasterPopUpScreen.h"
#include "ui/userdetails/TradeListPopUpController.h"
#include "ui/userdetails/TradeMarginPopUpController.h"
#include "ui/userdetails/UserDetailWindows.h"
#include "ui/userdetails/UserDetailsPopUpController.h"
#include "ui/userdetails/UserDetailsPopUpScreen.h"
#include "ui/userdetails/UserListPopUpController.h"
#include "ui/userdetails/UserListPopUpScreen.h"
#include "ui/users/CreateUserController.h"
#include "ui/users/UserListRows.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/UserTypeAhead.h"
#include "ui/widgets/WindowStack.h"

namespace user_detail_tabs_test {

using nlohmann::json;

constexpr const char* profilePath = "/api/v1/user/view-profile";
constexpr const char* childListPath = "/api/v1/user/child-list";
constexpr const char* rejectPath = "/api/v1/reject-trade/list";
constexpr const char* searchPath = "/api/v1/user/search-list";
constexpr const char* shiftPath = "/api/v1/user/shift";

class UserDetailTabsTest : public StandInTest {
protected:
    // The fake clock goes in before the app is built, so no user detail window can start its load
    // or teardown on real time. The toast recorder is made after sign-in, so anything told during
    // start-up is not among the toasts a test counts.
    void SetUp() override {
        StandInTest::SetUp();
        userDetailWindows::setTimeSource(clock);
        app = std::make_unique<MyApp>(testSettings(dir, &server()), std::make_unique<FakeProbe>());
        app->start();
        signIn("superadmin");
        toasts = std::make_unique<RecordingToasts>();
    }
    // Takes things down in reverse: the recorder goes while the app still lives, and the fake
    // clock is withdrawn after the app is gone, so windows closed by the app's destruction still
    // find it.
    void TearDown() override {
        toasts.reset();
        // A field that holds the focus gives it up here, while its window and controllers still
        // exist. Otherwise its focus-out would come in the middle of the app's destruction.
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        app.reset();
        userDetailWindows::setTimeSource(nullptr);
    }

    AppCore& core() { return app->core(); }
    // Null when no such controller is registered. Tests wait for that to know that a closed window
    // has finished its teardown.
    UserDetailsPopUpController* window() { return core().registry().find<UserDetailsPopUpController>(); }
    WindowStack& stack() { return app->window().windowStack(); }
    // Looks the controller up anew at each call. Reopening the window brings new controllers, so a
    // pointer fetched before a reopen must not be used after it.
    template <class C>
    C* tab() {
        return core().registry().find<C>();
    }

    // Signs in through the form, then waits in stages: the dashboard route, a market watch grid
    // that has a width, the event channel, and last the replies still out. Ending sooner would let
    // start-up requests mix with those a test counts.
    void signIn(const QString& user) {
        auto* screen = qobject_cast<SignInScreen*>(app->window().screen());
        ASSERT_NE(screen, nullptr);
        screen->userNameField()->setText(user);
        screen->passwordField()->setText("Demo@123");
        QTest::mouseClick(screen->logInButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return core().router().currentRoute() == routes::dashboard; }, startUpBoundMs))
            << "the main window after signing in, for " << startUpBoundMs / 1000 << " s";
        ASSERT_TRUE(waitUntil([&] {
            auto* watch = core().registry().find<MarketWatchController>();
            return watch && watch->gridWidth > 0;
        }));
        // No first connection of the event channel still to come: it would catch up what a test opens next.
        ASSERT_TRUE(waitUntil([&] { return channelSettled(core()); }));
        ASSERT_TRUE(waitForReplies());
    }

    // True when no call is out, which also holds before a request has been sent. Waits for a load
    // therefore join it with a request count or a loading flag, or they would end at once.
    static bool settled() { return ApiService::shared().inFlight() == 0; }

    // The window through the program's opener, its loader run to the end (Share Details' profile last).
    UserDetailsPopUpController* openLoaded(int userId, const QString& userName, int roll) {
        // Cleared before opening, so the record the caller sees afterwards holds the requests of
        // this window's load and not those of sign-in or of an earlier window.
        server().clearRequests();
        popUpFunctions::showUserDetailsPopUp(Num::integer(userId), userName, roll, 0, QStringLiteral("Position"));
        // The load starts once the fake clock has passed this delay. Advancing by exactly that
        // much starts it without any real waiting.
        clock->advance(UserDetailsPopUpController::loadDelayMs);
        // The first profile request is the window's own and the second is that of the loader's
        // last step, so two of them with nothing in flight mean the loader has finished. EXPECT is
        // used because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(waitUntil([&] { return server().requests(profilePath).size() >= 2 && settled(); }, 8000));
        flushEvents();
        return window();
    }

    // Selects a tab by its label through the window's own menu handler, so callers need not know
    // menu positions. A label the menu lacks gives index -1 and stops here, before the handler is
    // called with it.
    void select(const QString& label) {
        UserDetailsPopUpController* w = window();
        ASSERT_NE(w, nullptr);
        const int index = static_cast<int>(w->menu().indexOf(label));
        ASSERT_GE(index, 0) << label.toStdString();
        w->onMenuItemClecked(index);
        flushEvents();
    }

    // Returns the first widget of type View inside the shown user detail window, or null if no
    // window is shown or none matches. The dynamic_cast over plain widgets also works for a View
    // without a meta-object of its own, which findChildren<View*> would need.
    template <class View>
    View* view() {
        QWidget* frame = userDetailWindows::shownWindow();
        if (!frame) return nullptr;
        for (QWidget* child : frame->findChildren<QWidget*>())
            if (auto* found = dynamic_cast<View*>(child)) return found;
        return nullptr;
    }

    // The server keeps each body as the raw text it received. Parsed, it can be compared field by
    // field; tests that compare the text itself also pin the order of the fields.
    static json bodyOf(const json& request) { return json::parse(request["body"].get<std::string>()); }
    // Gives a null value when nothing was sent to the path, because back() on an empty array is
    // undefined.
    json lastBody(const char* path) {
        const json all = server().requests(path);
        return all.empty() ? json() : bodyOf(all.back());
    }
    // Texts come in the order they were shown. Comparing the whole vector with one expected text
    // therefore also proves that there was no second toast of that kind.
    std::vector<std::string> toastTexts(ToastKind kind) const {
        std::vector<std::string> texts;
        for (const ToastRequest& t : toasts->shown)
            if (t.kind == kind) texts.push_back(t.message.toStdString());
        return texts;
    }

    // Declared before app, which is started with settings made from it. Members are destroyed in
    // reverse order, so the folder outlives the app even if TearDown did not reset it.
    QTemporaryDir dir;
    std::unique_ptr<MyApp> app;
    std::unique_ptr<RecordingToasts> toasts;
    // The same clock object that SetUp hands to the windows; advancing it here is what makes their
    // delayed steps run.
    std::shared_ptr<FakeTimeSource> clock = std::make_shared<FakeTimeSource>();
};

// ---- User List

TEST_F(UserDetailTabsTest, UserListAsksForTheViewedUsersChildrenAndPagesPastAFailedPage) {
    ASSERT_NE(openLoaded(2, "admin1", 2), nullptr);
    UserListPopUpController* c = tab<UserListPopUpController>();
    ASSERT_NE(c, nullptr);
    // The loader has already asked for page 1 by the time openLoaded returns, so the count starts
    // at 1 and each load below adds one.
    ASSERT_EQ(server().requests(childListPath).size(), 1u);
    // Compared as text, so the field order and the empty filters are checked too. The viewed
    // user's id goes as the number 2.
    EXPECT_EQ(server().requests(childListPath)[0]["body"],
              R"({"page":1,"limit":40,"search":"","filterType":"","roleId":"","status":"","userId":2})");
    ASSERT_EQ(c->userList().size(), 40u) << "admin1 has more children than one page";
    // The server's own count of children. All that is required of it is that it exceeds one page;
    // the later row counts are worked out from it.
    const std::int64_t total = c->totalRecord();
    EXPECT_GT(total, 40);

    // A page that fails keeps the rows and is asked for again by the next scroll.
    server().queue({{"method", "POST"}, {"path", childListPath}, {"status", 500}, {"body", "down"}});
    c->handleLoadMoreRows();
    ASSERT_TRUE(waitUntil([&] { return server().requests(childListPath).size() == 2 && settled(); }));
    flushEvents();
    // The failed request was for page 2. The next scroll below asks for page 2 again, so the page
    // number moves on after a page has arrived and not when it is asked for.
    EXPECT_EQ(bodyOf(server().requests(childListPath)[1])["page"], 2);
    EXPECT_EQ(c->userList().size(), 40u);
    EXPECT_FALSE(c->isLoading()) << "the load guard clears on a failure";

    c->handleLoadMoreRows();
    ASSERT_TRUE(waitUntil([&] { return server().requests(childListPath).size() == 3 && settled(); }));
    flushEvents();
    json second = bodyOf(server().requests(childListPath)[2]);
    EXPECT_EQ(second["page"], 2);
    // With the page set back to 1 the body must equal that of the first request, which shows that
    // scrolling changes the page number and nothing else.
    second["page"] = 1;
    EXPECT_EQ(second, bodyOf(server().requests(childListPath)[0])) << "the same body otherwise";
    // Two pages of 40 rows hold at most 80. With a total of 55 the second page brings 15 rows and
    // 55 are expected; with 120 the list stands at 80.
    EXPECT_EQ(static_cast<std::int64_t>(c->userList().size()), std::min<std::int64_t>(total, 80));
    EXPECT_EQ(c->userList()[0].userId, c->userList()[0].userId);

    // Past the last page nothing more is asked for.
    while (c->paging.currentPage() < c->paging.totalPage()) {
        // Each round expects one more request than before. If a scroll sent nothing, the ASSERT
        // would end the test after its wait instead of letting the loop run for ever.
        const std::size_t before = server().requests(childListPath).size();
        c->handleLoadMoreRows();
        ASSERT_TRUE(waitUntil([&] { return server().requests(childListPath).size() == before + 1 && settled(); }));
        flushEvents();
    }
    EXPECT_EQ(static_cast<std::int64_t>(c->userList().size()), total);
    // The current page now equals the last one, so the extra scroll must leave this count as it
    // is.
    const std::size_t asked = server().requests(childListPath).size();
    c->handleLoadMoreRows();
    flushEvents();
    EXPECT_EQ(server().requests(childListPath).size(), asked);
}

TEST_F(UserDetailTabsTest, UserListShowsUserNotFoundWithoutRowsAndTheGridWithThem) {
    // A master without children: no loading view, "User not found" and a count of 0.
    server().queue(
        {{"method", "POST"},
         {"path", childListPath},
         {"hold", "children"},
         {"body", {{"meta", {{"totalCount", 0}, {"totalPage", 0}}}, {"data", json::array()}, {"statusCode", 200}}}});
    // Clears the record of requests but not the queued replies: the empty list queued just above
    // still answers the coming child list request.
    server().clearRequests();
    // The opener is called directly because openLoaded waits for the loader's last step, which
    // cannot come while the child list reply is held.
    popUpFunctions::showUserDetailsPopUp(Num::integer(4), "master1", 3, 0, QStringLiteral("Position"));
    clock->advance(UserDetailsPopUpController::loadDelayMs);
    // This request shows that the loader has reached User List and is now waiting there for the
    // held reply.
    ASSERT_TRUE(waitUntil([&] { return server().requests(childListPath).size() == 1; }, 8000));
    select(UserListPopUpController::tabLabel);
    auto* shown = view<UserListPopUpScreen>();
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->body(), nullptr);
    EXPECT_TRUE(shown->body()->isNotFoundShown()) << "while the first load runs";
    EXPECT_FALSE(shown->body()->isBusyShown());
    server().release("children");
    // With the reply released the loader goes on to its end, marked by the second profile request
    // as in openLoaded.
    ASSERT_TRUE(waitUntil([&] { return server().requests(profilePath).size() >= 2 && settled(); }, 8000));
    flushEvents();
    UserListPopUpController* c = tab<UserListPopUpController>();
    EXPECT_TRUE(shown->body()->isNotFoundShown());
    EXPECT_EQ(shown->body()->notFound()->text(), "User not found");
    EXPECT_EQ(c->totalRecord(), 0);

    // The queued empty reply has been used up, so this load gets the server's own list of
    // master1's children and the tab must change over to its grid.
    c->getUserList();
    ASSERT_TRUE(waitUntil([&] { return !c->userList().empty() && settled(); }));
    flushEvents();
    EXPECT_TRUE(shown->body()->isGridShown());
    // These children fit on one page, so the count reported by the server equals the number of
    // rows held.
    EXPECT_EQ(c->totalRecord(), static_cast<std::int64_t>(c->userList().size()));

    // The pointer over the two underlined cells only.
    GridFrame* grid = shown->body()->gridFrame();
    ASSERT_NE(grid, nullptr);
    QTableView* table = grid->view();
    // Returns the cursor shape over the first row's cell in the column with the given title.
    // Header text is simplified first, so extra spaces or line breaks in it do not prevent a
    // match. A missing title adds a failure and returns a shape that none of the checks below
    // expects.
    const auto cursorOver = [&](const QString& title) {
        for (int column = 0; column < table->model()->columnCount(); ++column) {
            if (table->model()->headerData(column, Qt::Horizontal).toString().simplified() != title) continue;
            // Scrolled into view first, because visualRect gives a place outside the viewport, or
            // an empty one, for a cell that is not visible.
            table->scrollTo(table->model()->index(0, column));
            const QPoint at = table->visualRect(table->model()->index(0, column)).center();
            QMouseEvent move(QEvent::MouseMove, at, table->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            // The move is sent straight to the viewport, so the result does not depend on where
            // the machine's real pointer is.
            QApplication::sendEvent(table->viewport(), &move);
            return table->viewport()->cursor().shape();
        }
        ADD_FAILURE() << "no column " << title.toStdString();
        return Qt::BlankCursor;
    };
    EXPECT_EQ(cursorOver("U. NAME"), Qt::PointingHandCursor);
    EXPECT_EQ(cursorOver("NAME"), Qt::ArrowCursor);
    EXPECT_EQ(cursorOver("CREDIT"), Qt::PointingHandCursor);
    EXPECT_EQ(cursorOver("BALANCE"), Qt::ArrowCursor);
}

// Tests the cell functions without the app. One row has its fields filled and the other is nearly
// bare, to show what a column falls back to when its value is missing.
TEST(UserListPopUpCellsTest, CellsShowTheTabsTextsColoursAndAlignment) {
    using myUserListModelClass::UserData;
    UserData full;
    full.userId = Num::integer(8);
    full.userName = "client1";
    full.parentUser = "master1";
    full.credit = Num::integer(100000);
    full.balance = Num::real(2450.125);
    full.ourBrkSharing = Num::integer(10);
    full.ourProfitAndLossSharing = Num::real(12.5);
    full.deviceId = "dev-8";
    full.ipAddress = "10.0.0.8";
    UserData bare;
    bare.credit = Num::real(0.5);
    bare.ourBrkSharing = Num::real(10.0);
    // Credit and balance get two decimals: 100000 becomes 100000.00, and 2450.125, exactly
    // halfway, becomes 2450.13. A missing balance reads 0.00, while a missing P/L. % stays empty.
    // Percentages keep the number's own form, so the integer 10 gives 10% and the real 10.0 gives
    // 10.0%. A missing device or address shows as two dashes.
    const struct {
        const char* title;
        const UserData& row;
        QString text;
    } cases[] = {
        {"U. NAME", full, "client1"},
        {"P. USER", full, "master1"},
        {"CREDIT", full, "100000.00"},
        {"CREDIT", bare, "0.50"},
        {"BALANCE", full, "2450.13"},
        {"BALANCE", bare, "0.00"},
        {"BRK. %", full, "10%"},
        {"BRK. %", bare, "10.0%"},
        {"P/L. %", full, "12.5%"},
        {"P/L. %", bare, ""},
        {"DEVICE ID", full, "dev-8"},
        {"DEVICE ID", bare, "--"},
        {"IP ADDRESS", full, "10.0.0.8"},
        {"IP ADDRESS", bare, "--"},
        {"NAME", bare, ""},
        {"CREATED DATE", bare, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " " + c.text.toStdString());
        EXPECT_EQ(userListPopUpCells::getDecimalText(c.title, c.row), c.text);
    }
    const QColor blue(0xFF2173FD), black(0xFF000000);
    for (const char* title : {"BALANCE", "BRK. %", "P/L. %"}) EXPECT_EQ(userListPopUpCells::getTextColor(title), blue);
    for (const char* title : {"U. NAME", "CREDIT", "DEVICE ID"})
        EXPECT_EQ(userListPopUpCells::getTextColor(title), black);
    // Tested with a mask, because an alignment value can carry a vertical flag beside the
    // horizontal one.
    for (const char* title : {"CREDIT", "BALANCE", "BRK. %", "P/L. %", "DEVICE ID"})
        EXPECT_TRUE(userListPopUpCells::getTextAlignment(title) & Qt::AlignRight) << title;
    for (const char* title : {"U. NAME", "NAME", "TYPE", "P. USER", "CREATED DATE", "IP ADDRESS"})
        EXPECT_TRUE(userListPopUpCells::getTextAlignment(title) & Qt::AlignLeft) << title;
}

TEST_F(UserDetailTabsTest, ACreditTapOpensTheUserOnCreditAndSelectsItAgainASecondLater) {
    ASSERT_NE(openLoaded(2, "admin1", 2), nullptr);
    UserListPopUpController* c = tab<UserListPopUpController>();
    ASSERT_NE(c, nullptr);
    // A second clock, for the delayed tab selection alone. The window's load and teardown stay on
    // the fixture's clock, so a test step can move either without setting off the other.
    auto later = std::make_shared<FakeTimeSource>();
    // The hook keeps its own share of the clock, while the test uses its copy to run the step
    // after the tap has replaced the window and this controller.
    c->hooks.later = [later](int ms, std::function<void()> step) { later->singleShot(ms, nullptr, std::move(step)); };
    const myUserListModelClass::UserData master1 = *c->rows.find(4);
    ASSERT_EQ(master1.userName, "master1");

    c->handleClickEvent("CREDIT", 4);
    // With a window already open, a tap first has the old one torn down. The new window is there
    // once this delay has passed, and it starts loading after the load delay further down.
    clock->advance(UserDetailsPopUpController::teardownDelayMs);
    flushEvents();
    UserDetailsPopUpController* w = window();
    ASSERT_NE(w, nullptr);
    // Credit is selected by the opening itself, since the second clock has not moved yet. This
    // separates it from the delayed selection checked below.
    EXPECT_EQ(w->selectedMenuName, "Credit");
    EXPECT_EQ(w->selectedMenuIndex, 5);
    clock->advance(UserDetailsPopUpController::loadDelayMs);
    ASSERT_TRUE(waitUntil([&] { return w->profile.has_value() && settled(); }, 8000));
    flushEvents();
    EXPECT_EQ(w->role, 3) << "opened with the row's role";
    EXPECT_EQ(w->userId, Num::integer(4));
    // Moved away meanwhile: the delayed step selects entry 5 again on the window registered now.
    w->onMenuItemClecked(0);
    ASSERT_EQ(w->selectedMenuName, "Position");
    // One millisecond short of the delay nothing may change, and the next one must bring Credit
    // back. Together the two steps pin the delay exactly.
    later->advance(UserRowsController::creditTabDelayMs - 1);
    EXPECT_EQ(w->selectedMenuName, "Position");
    later->advance(1);
    EXPECT_EQ(w->selectedMenuName, "Credit");

    // U. NAME opens the window on Position and selects nothing later.
    UserListPopUpController* again = tab<UserListPopUpController>();
    // The controller of the reopened window, which shows master1's children; the one fetched at
    // the top belonged to the window that was replaced.
    ASSERT_NE(again, nullptr);
    // Takes the row key of the first child. The optional stays empty for an empty list, so the
    // ASSERT below stops the test before the key is read.
    const auto child =
        again->userList().empty() ? std::optional<qint64>() : UserRowsController::userKey(again->userList()[0]);
    ASSERT_TRUE(child.has_value());
    again->handleClickEvent("U. NAME", *child);
    clock->advance(UserDetailsPopUpController::teardownDelayMs);
    flushEvents();
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->selectedMenuName, "Position");
    EXPECT_EQ(later->pendingCount(), 0u);
    // Taps on other titles do nothing.
    const int windows = stack().count();
    if (UserListPopUpController* tabNow = tab<UserListPopUpController>()) tabNow->handleClickEvent("NAME", *child);
    EXPECT_EQ(stack().count(), windows);
}

// ---- every tab before the loader reaches it

// The profile came and the Position list is held, so the loader waits at its first tab: each tab,
// opened then, reads and writes for the user the window shows, never for user -1.
TEST_F(UserDetailTabsTest, EveryTabActsOnTheViewedUserBeforeTheLoaderReachesIt) {
    constexpr const char* positionPath = "/api/v1/position/list";
    struct Viewed {
        int id;
        const char* name;
        int role;
    };
    const Viewed client1{8, "client1", 4};
    const Viewed master1{4, "master1", 3};
    // Runs the step `start` begins and waits for its `done`.
    const auto await = [](const char* what, const std::function<void(std::function<void()>)>& start) {
        // The flag is shared with the callback instead of living on the stack, so a callback that
        // arrives after the wait has given up still writes to live memory.
        auto done = std::make_shared<bool>(false);
        start([done] { *done = true; });
        EXPECT_TRUE(waitUntil([done] { return *done; }, 8000)) << what;
    };
    struct Case {
        QString label;
        Viewed user;
        // The tab's read and write, in that order, each waited for.
        std::function<void()> act;
        // The requests they make, each of which must name the viewed user.
        std::vector<std::string> paths;
    };
    // Each lambda looks its controller up when it runs and not while the table is built, because
    // no user window is open yet and the loop replaces the window for each case. The captures by
    // reference are valid because the lambdas run inside this test.
    const std::vector<Case> cases{
        {PositionPopUpController::tabLabel,
         client1,
         [&] {
             auto* c = tab<PositionPopUpController>();
             await("Apply", [c](auto done) { c->getPositionList(true, false, done); });
         },
         {positionPath}},
        {TradeListPopUpController::tabLabel,
         client1,
         [&] {
             auto* c = tab<TradeListPopUpController>();
             await("View", [c](auto done) { c->getTradeList(false, true, false, done); });
         },
         {"/api/v1/trade/list"}},
        {OrderListPopUpController::tabLabel,
         client1,
         [&] {
             auto* c = tab<OrderListPopUpController>();
             await("View", [c](auto done) { c->getTradeList(false, true, false, done); });
         },
         {"/api/v1/trade/list"}},
        {CreditPopUpController::tabLabel,
         client1,
         [&] {
             auto* c = tab<CreditPopUpController>();
             await("history", [c](auto done) { c->getCreditList(done); });
             await("profile", [c](auto done) { c->getUSerInfo(done); });
             c->amountController.set("100");
             c->callForAddAmount();
             // This write takes no callback. The wait therefore asks both for the request at the
             // server, since the flag is also false before anything is sent, and for the flag to
             // clear, which shows that the answer has been handled.
             EXPECT_TRUE(waitUntil([&] { return !server().requests("/api/v1/add-credit").empty() && !c->isSaving(); }));
         },
         {"/api/v1/list-credit", "/api/v1/add-credit"}},
        {RejectionLogPopUpController::tabLabel,
         client1,
         [&] {
             auto* c = tab<RejectionLogPopUpController>();
             await("View", [c](auto done) { c->rejectLogList(done); });
         },
         {rejectPath}},
        {GroupSettingPopUpController::tabLabel,
         client1,
         [&] {
             auto* c = tab<GroupSettingPopUpController>();
             await("list", [c](auto done) { c->groupSettingList(done); });
         },
         {"/api/v1/assign-group/list"}},
        {QuantitySettingPopUpController::tabLabel,
         client1,
         [&] {
             // Its rows come through a group's VIEW in Group Settings.
             auto* groups = tab<GroupSettingPopUpController>();
             // The groups are loaded here because the loader is still held at Position and has not
             // yet filled Group Settings.
             await("groups", [groups](auto done) { groups->groupSettingList(done); });
             ASSERT_GT(groups->rows.rowCount(), 0);
             // A reference into the grid's rows, so it is used before anything loads the groups
             // again.
             const auto& group = groups->rows.rows().front();
             auto* c = tab<QuantitySettingPopUpController>();
             groups->handleImageClick(group.groupId, group.groupName.value_or(QString()));
             ASSERT_TRUE(waitUntil([&] { return !c->isLoading() && c->rows.rowCount() > 0; }));
             // VIEW on a group moves the window to Quantity Setting by itself; this checks that
             // the tab is still the selected one when its rows are in.
             EXPECT_EQ(window()->selectedMenuName, QuantitySettingPopUpController::tabLabel);
             c->toggleRow(c->rows.keyAt(0).toLongLong());
             c->lotMax.set("5");
             c->breakupLot.set("1");
             c->updateQuantity();
             EXPECT_TRUE(waitUntil([&] {
                 return !server().requests("/api/v1/user-wise-group-data-association/create-edit").empty() &&
                        !c->isUpdating();
             }));
         },
         {"/api/v1/user-wise-group-data-association/list", "/api/v1/user-wise-group-data-association/create-edit"}},
        {BrkPopUpController::tabLabel,
         client1,
         [&] {
             auto* c = tab<BrkPopUpController>();
             await("list", [c](auto done) { c->exchangeWiseBrkList(false, done); });
             // The update below works through the select-all of the grid, so an empty list would
             // leave it nothing to act on.
             ASSERT_GT(c->rows.rowCount(), 0);
             c->setIsAllSelected(true);
             c->isAllSelectedUpdate(true);
             c->firstPriceController.set("3");
             c->secondPriceController.set("25");
             c->onUpdate();
             EXPECT_TRUE(waitUntil([&] {
                 return !server().requests("/api/v1/user-wise-exchange/create-edit").empty() && !c->isUpdateLoading();
             }));
         },
         {"/api/v1/user-wise-exchange/list", "/api/v1/user-wise-exchange/create-edit"}},
        {UserListPopUpController::tabLabel,
         master1,
         [&] {
             auto* c = tab<UserListPopUpController>();
             await("list", [c](auto done) { c->getUserList(false, done); });
         },
         {childListPath}},
        {ShareDetailPopUpController::tabLabel,
         master1,
         [&] {
             auto* c = tab<ShareDetailPopUpController>();
             await("profile", [c](auto done) { c->getUSerInfo(done); });
             EXPECT_TRUE(c->profile.has_value());
         },
         {profilePath}},
        {ShiftMasterPopUpController::tabLabel,
         client1,
         [&] {
             auto* c = tab<ShiftMasterPopUpController>();
             // Shared with the callback for the same reason as the flag in await. The wait below
             // ends on a non-empty result, so front() has a user to give.
             auto found = std::make_shared<std::vector<myUserListModelClass::UserData>>();
             c->getUserList("master2", [found](std::vector<myUserListModelClass::UserData> users) { *found = users; });
             ASSERT_TRUE(waitUntil([&] { return !found->empty(); }));
             c->selectedMaster.set(found->front());
             // Refused, so the window stays for the other checks.
             server().queue({{"method", "POST"},
                             {"path", shiftPath},
                             {"body", {{"meta", {{"message", "No"}}}, {"data", nullptr}, {"statusCode", 400}}}});
             c->onShiftMaster();
             EXPECT_TRUE(waitUntil([&] { return !server().requests(shiftPath).empty() && !c->isShiftLoading(); }));
         },
         {shiftPath}},
        {TradeMarginPopUpController::tabLabel,
         client1,
         [&] {
             auto* c = tab<TradeMarginPopUpController>();
             // Only the id is filled in: that is enough for the tab to ask for its margin list.
             exchangeListModelClass::ExchangeData mcx;
             mcx.exchangeId = Num::integer(1);
             c->selectedExchange.set(mcx);
             c->tradeMarginList();
             ASSERT_TRUE(waitUntil([&] { return !c->isLoading() && c->rows.rowCount() > 0; }));
             c->toggleRow(c->rows.keyAt(0).toLongLong());
             c->marginPercent.set("10");
             c->marginAmount.set("10");
             c->updateTradeMarginList();
             EXPECT_TRUE(waitUntil([&] {
                 return !server().requests("/api/v1/user/edit-user-wise-symbol-margin").empty() && !c->isSaving();
             }));
         },
         {"/api/v1/user/get-user-wise-symbol-margin-list", "/api/v1/user/edit-user-wise-symbol-margin"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.label.toStdString());
        // Any window left by the case before goes first.
        if (window()) {
            // With a window still open, the new one is there after the old one's teardown delay.
            // The branch without a window skips that advance, since there is nothing to tear down.
            popUpFunctions::showUserDetailsPopUp(Num::integer(k.user.id), k.user.name, k.user.role);
            clock->advance(UserDetailsPopUpController::teardownDelayMs);
        } else {
            popUpFunctions::showUserDetailsPopUp(Num::integer(k.user.id), k.user.name, k.user.role);
        }
        flushEvents();
        // The last case's window may still have a load out; its request must not count for this one.
        ASSERT_TRUE(waitUntil([] { return settled(); }, 8000));
        // The new window's load delay has not passed yet, so the record is cleared before its
        // first request and everything counted from here belongs to this case.
        server().clearRequests();
        server().queue({{"method", "POST"},
                        {"path", positionPath},
                        {"body", {{"meta", {{"message", "ok"}}}, {"data", json::array()}, {"statusCode", 200}}},
                        {"hold", "positions"}});
        clock->advance(UserDetailsPopUpController::loadDelayMs);
        // The profile is in and the Position request is out but held. The loader is now stuck at
        // its first tab, which is the state this test is about.
        ASSERT_TRUE(
            waitUntil([&] { return window() && window()->profile && !server().requests(positionPath).empty(); }, 8000));
        flushEvents();
        // Makes sure that the registered window is this case's and not one left from the case
        // before, which would make the id checks below meaningless.
        ASSERT_EQ(window()->userId, Num::integer(k.user.id));
        select(k.label);
        EXPECT_EQ(window()->selectedMenuName, k.label);
        // A tab whose own data the loader has not brought yet shows the loading view in its place.
        const bool waitsForItsLoad = k.label != QuantitySettingPopUpController::tabLabel &&
                                     k.label != ShiftMasterPopUpController::tabLabel &&
                                     k.label != TradeMarginPopUpController::tabLabel;
        auto* shownWindow = view<UserDetailsPopUpScreen>();
        ASSERT_NE(shownWindow, nullptr);
        ASSERT_NE(shownWindow->tabView(k.label), nullptr);
        EXPECT_EQ(shownWindow->content()->currentWidget() == shownWindow->loadingView(), waitsForItsLoad);

        k.act();
        for (const std::string& path : k.paths) {
            SCOPED_TRACE(path);
            const json sent = server().requests(QString::fromStdString(path));
            EXPECT_FALSE(sent.empty());
            // Every request to the path is checked, not just the last, so a first request with a
            // wrong user cannot hide behind a later right one. For Position this takes in the
            // loader's own request as well.
            for (const json& r : sent) {
                // Parsing without exceptions turns malformed text into a discarded value. That is
                // no object, so the next line fails with the raw body in its message instead of
                // the test ending in an exception.
                const json body = json::parse(r["body"].get<std::string>(), nullptr, false);
                ASSERT_TRUE(body.is_object() && body.contains("userId")) << r["body"];
                // Requests differ in how they write the id: as a number or as text. For client1
                // both 8 and "8" are accepted.
                EXPECT_TRUE(body["userId"] == json(k.user.id) || body["userId"] == json(std::to_string(k.user.id)))
                    << r["body"];
            }
        }
        // Lets the loader go past Position. It also frees the held call, without which the next
        // round's wait for nothing in flight would run out.
        server().release("positions");
        EXPECT_TRUE(
            waitUntil([&] { return shownWindow->content()->currentWidget() == shownWindow->tabView(k.label); }, 8000))
            << "the tab shows once the loader has passed it";
    }
}

// ---- Rejection Log

// ---- Credit

// An Add Credit whose answer comes after its user window closed is told all the same, once.
TEST_F(UserDetailTabsTest, ACreditAnsweredAfterItsWindowClosedIsToldOnce) {
    constexpr const char* creditPath = "/api/v1/add-credit";
    struct Case {
        const char* name;
        json reply;
        ToastKind kind;
        std::string text;
    };
    // The cases show where the toast gets its words. In the first, the text in meta is empty, so
    // the reply's top-level message is told; in the second, the text in meta is told; in the third
    // the server says nothing, so the write's own text for success is used.
    const Case cases[] = {
        {"refused",
         {{"meta", {{"message", ""}}}, {"message", "Credit refused here"}, {"statusCode", 400}},
         ToastKind::Error,
         "Credit refused here"},
        {"done", {{"meta", {{"message", "Credit saved"}}}, {"statusCode", 200}}, ToastKind::Success, "Credit saved"},
        {"done without words",
         {{"meta", json::object()}, {"statusCode", 200}},
         ToastKind::Success,
         writes::addCredit().doneText().toStdString()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        popUpFunctions::showUserDetailsPopUp(Num::integer(8), "client1", 4);
        clock->advance(UserDetailsPopUpController::loadDelayMs);
        ASSERT_TRUE(waitUntil([&] { return window() && window()->profile && settled(); }, 8000));
        flushEvents();
        server().clearRequests();
        select(CreditPopUpController::tabLabel);
        auto* c = tab<CreditPopUpController>();
        ASSERT_NE(c, nullptr);
        // Held, so the answer is still on its way when the window closes below.
        server().queue({{"method", "POST"}, {"path", creditPath}, {"hold", "credit"}, {"body", k.reply}});
        c->amountController.set("7");
        c->callForAddAmount();
        ASSERT_TRUE(waitUntil([&] { return server().requests(creditPath).size() == 1u; }));
        // Closing removes the shown window and takes the Credit tab's controller out of the
        // registry, while the amount is still being saved. The late answer therefore has to be
        // told by something that does not depend on that controller.
        stack().closeKind(MainState::WindowKind::UserDetail);
        ASSERT_TRUE(waitUntil([&] { return !core().registry().isRegistered<CreditPopUpController>(); }));
        EXPECT_EQ(userDetailWindows::shownWindow(), nullptr);
        // Runs the teardown to its end before the answer comes. The next round can then open its
        // window directly and needs to advance the clock by the load delay alone.
        clock->advance(UserDetailsPopUpController::teardownDelayMs);
        ASSERT_TRUE(waitUntil([&] { return window() == nullptr; }));
        // Emptied just before the release, so the count of 1 below covers the late answer and
        // nothing told earlier.
        toasts->shown.clear();
        server().release("credit");
        ASSERT_TRUE(waitUntil([&] { return settled(); }));
        flushEvents();
        ASSERT_EQ(toasts->shown.size(), 1u);
        EXPECT_EQ(toasts->shown[0].kind, k.kind);
        EXPECT_EQ(toasts->shown[0].message.toStdString(), k.text);
    }
}

TEST_F(UserDetailTabsTest, RejectionLogSendsItsFiltersAndTheStatusOfTheSignedInRole) {
    ASSERT_NE(openLoaded(8, "client1", 4), nullptr);
    RejectionLogPopUpController* c = tab<RejectionLogPopUpController>();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(server().requests(rejectPath).size(), 1u) << "the loader's step";
    // The loader's request carries no filter at all. Comparing the text pins the field order and
    // shows that unset ids and dates go as empty text and are not left out.
    EXPECT_EQ(server().requests(rejectPath)[0]["body"],
              R"({"page":1,"limit":40,"status":"","search":"","userId":8,"symbolId":"","exchangeId":"",)"
              R"("startDate":"","endDate":""})");

    struct Case {
        int role;
        std::optional<int> exchangeId;
        std::optional<int> symbolId;
        json expected;  // status, exchangeId, symbolId
    };
    // Role 1 sends an empty status; 2, 3 and 4 send "rejected". An id of -1 and a missing id both
    // go as empty text, while other ids go as numbers: role 3 with exchange 2 and symbol 7 must
    // send "rejected", 2 and 7.
    const Case cases[] = {
        {1, -1, std::nullopt, {"", "", ""}},
        {2, std::nullopt, -1, {"rejected", "", ""}},
        {3, 2, 7, {"rejected", 2, 7}},
        {4, 1, std::nullopt, {"rejected", 1, ""}},
    };
    // A reference into the app's own state, so setting role below changes whom the program takes
    // as signed in. The viewed user stays client1, which shows that the status follows the
    // signed-in role.
    auto& profile = *core().state().ownProfile;
    // Kept so that the role can be put back after the loop, before the check of Clear.
    const std::optional<Num> ownRole = profile.role;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.role);
        profile.role = Num::integer(k.role);
        exchangeListModelClass::ExchangeData exchange;
        if (k.exchangeId) exchange.exchangeId = Num::integer(*k.exchangeId);
        c->selectedExchange.set(exchange);
        allSymbolListModelClass::GlobalSymbolData symbol;
        if (k.symbolId) symbol.symbolId = Num::integer(*k.symbolId);
        c->selectedSymbol.set(symbol);
        // One date is a real value and the other still holds the field's placeholder, so each case
        // covers both ways a date can be sent.
        c->fromDate.set("2026-12-01");
        c->toDate.set("End Date");
        server().clearRequests();
        c->onView();
        ASSERT_TRUE(waitUntil([&] { return server().requests(rejectPath).size() == 1 && settled(); }));
        const json body = lastBody(rejectPath);
        EXPECT_EQ(json({body["status"], body["exchangeId"], body["symbolId"]}), k.expected);
        EXPECT_EQ(body["startDate"], "2026-12-01");
        EXPECT_EQ(body["endDate"], "") << "the placeholder goes as empty text";
        EXPECT_EQ(body["page"], 1);
    }
    profile.role = ownRole;

    // Clear empties the filters and the dates and loads.
    server().clearRequests();
    c->onClear();
    ASSERT_TRUE(waitUntil([&] { return server().requests(rejectPath).size() == 1 && settled(); }));
    // Cleared dates are empty text; they do not go back to the placeholder.
    EXPECT_EQ(c->fromDate(), "");
    EXPECT_EQ(c->toDate(), "");
    EXPECT_FALSE(c->selectedExchange().exchangeId.has_value());
    const json cleared = lastBody(rejectPath);
    EXPECT_EQ(json({cleared["exchangeId"], cleared["symbolId"], cleared["startDate"], cleared["endDate"]}),
              json({"", "", "", ""}));
}

TEST_F(UserDetailTabsTest, RejectionLogKeepsItsRowsOnAFailureAndDropsAnOverTakenReply) {
    ASSERT_NE(openLoaded(8, "client1", 4), nullptr);
    // The tab is brought to the front so that its screen can be found and its buttons and body
    // checked, not just the controller.
    select(RejectionLogPopUpController::tabLabel);
    RejectionLogPopUpController* c = tab<RejectionLogPopUpController>();
    ASSERT_NE(c, nullptr);
    auto* shown = view<RejectionLogPopUpScreen>();
    ASSERT_NE(shown, nullptr);
    const json row = {{"tradeId", 71},
                      {"symbolTitle", "GOLD DEC"},
                      {"status", "Insufficient balance"},
                      {"totalQuantity", 250},
                      {"quantity", 2.5},
                      {"price", 2450.125},
                      {"updatedAt", "2026-12-14T04:30:00.000Z"},
                      {"createdAt", "2026-12-14T04:29:00.000Z"}};
    // A reply that reports an error status is still shown, with the server's whole count.
    server().queue({{"method", "POST"},
                    {"path", rejectPath},
                    {"body", {{"meta", {{"totalCount", 75}}}, {"data", {row}}, {"statusCode", 400}}}});
    c->onView();
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading() && settled(); }));
    flushEvents();
    ASSERT_EQ(c->arrRejectLog().size(), 1u);
    EXPECT_EQ(c->totalRecordCount(), 75);
    EXPECT_TRUE(shown->body()->isGridShown());

    // No reply: the loading state ends, the rows stay.
    server().queue({{"method", "POST"}, {"path", rejectPath}, {"status", 500}, {"body", "not json"}});
    c->onView();
    // Checked straight after the call, before any event has run: onView itself must mark the
    // button busy, and View alone, not Clear.
    EXPECT_TRUE(shown->viewButton()->isLoading());
    EXPECT_FALSE(shown->clearButton()->isLoading());
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading() && settled(); }));
    flushEvents();
    // The row that stays is the one from the reply before, so a failed load replaces nothing.
    EXPECT_EQ(c->arrRejectLog().size(), 1u);
    EXPECT_FALSE(shown->viewButton()->isLoading());

    // A Clear during a View: the View's reply, arriving last, is dropped.
    server().queue({{"method", "POST"},
                    {"path", rejectPath},
                    {"hold", "old"},
                    {"body", {{"meta", {{"totalCount", 1}}}, {"data", {row}}, {"statusCode", 200}}}});
    server().queue({{"method", "POST"},
                    {"path", rejectPath},
                    {"body", {{"meta", {{"totalCount", 0}}}, {"data", json::array()}, {"statusCode", 200}}}});
    // Queued replies are used in order: View gets the held one with a row and Clear the empty one.
    // Clear is called while View's request is still out, so it must not be turned away as a load
    // already running.
    c->onView();
    c->onClear();
    // Clear's answer has arrived and ended the loading state while View's is still held. Releasing
    // that one now makes the older request the last to be answered.
    ASSERT_TRUE(waitUntil([&] { return c->arrRejectLog().empty() && !c->isLoading(); }));
    server().release("old");
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    flushEvents();
    // The late reply carried one row, so a list that is still empty proves that the reply was
    // thrown away.
    EXPECT_TRUE(c->arrRejectLog().empty());
    EXPECT_TRUE(shown->body()->isNotFoundShown());
    EXPECT_EQ(shown->body()->notFound()->text(), "Rejection data not found");
}

TEST_F(UserDetailTabsTest, RejectionLogExportsWhatItsGridShows) {
    ASSERT_NE(openLoaded(8, "client1", 4), nullptr);
    RejectionLogPopUpController* c = tab<RejectionLogPopUpController>();
    ASSERT_NE(c, nullptr);
    // The first row fills every exported column. The second has just an id and numbers, so its
    // other columns show what is written for a missing value.
    const json rows = json::array({{{"tradeId", 1},
                                    {"userName", "client1"},
                                    {"symbolTitle", "GOLD DEC"},
                                    {"tradeTypeValue", "Buy"},
                                    {"status", "Insufficient balance"},
                                    {"totalQuantity", 250},
                                    {"quantity", 2.5},
                                    {"price", 2450.125},
                                    {"comment", "margin"},
                                    {"ipAddress", "10.0.0.8"},
                                    {"deviceId", "dev-8"},
                                    {"updatedAt", "2026-12-14T04:30:00.000Z"},
                                    {"createdAt", "2026-12-14T04:29:00.000Z"}},
                                   {{"tradeId", 2}, {"totalQuantity", 1.005}, {"quantity", 1}, {"price", 10}}});
    server().queue({{"method", "POST"},
                    {"path", rejectPath},
                    {"body", {{"meta", {{"totalCount", 2}}}, {"data", rows}, {"statusCode", 200}}}});
    c->onView();
    ASSERT_TRUE(waitUntil([&] { return c->arrRejectLog().size() == 2 && !c->isLoading(); }));

    const QStringList headers = c->exportHeaders();
    EXPECT_EQ(headers, (QStringList{"ORDER D/T", "MESSAGE", "U. NAME", "SYMBOL", "TYPE", "QTY", "PRICE", "COMMENT",
                                    "IP ADDRESS", "DEVICE ID", "DATE"}));
    // Times arrive in UTC and are written five and a half hours later: 04:29 becomes 09:59 and
    // 04:30 becomes 10:00. DATE comes from updatedAt and ORDER D/T from createdAt.
    const QList<QStringList> lines = c->exportLines();
    ASSERT_EQ(lines.size(), 2);
    // Both dates as the grid shows them; QTY the lots; the price as received.
    EXPECT_EQ(lines[0], (QStringList{"14/12/2026 09:59:00 AM", "Insufficient balance", "client1", "GOLD DEC", "Buy",
                                     "2.50", "2450.125", "margin", "10.0.0.8", "dev-8", "14/12/2026 10:00:00 AM"}));
    // Missing texts and dates are exported as empty cells, though the grid shows a dash for the
    // dates, as checked below. Whole numbers get two decimals, so a price of 10 becomes 10.00,
    // while 2450.125 above keeps its three.
    EXPECT_EQ(lines[1], (QStringList{"", "", "", "", "", "1.00", "10.00", "", "", "", ""}));

    using auditTradeListCells::text;
    const auto& first = c->arrRejectLog()[0];
    const auto& second = c->arrRejectLog()[1];
    EXPECT_EQ(text("DATE", first), "14/12/2026 10:00:00 AM");
    EXPECT_EQ(text("ORDER D/T", first), "14/12/2026 09:59:00 AM");
    EXPECT_EQ(text("MESSAGE", first), "Insufficient balance");
    // QTY is the column where grid and export differ: the grid reads totalQuantity, 250 here, and
    // the export reads quantity, 2.5.
    EXPECT_EQ(text("QTY", first), "250.00") << "the grid shows units";
    EXPECT_EQ(text("PRICE", first), "2450.125");
    EXPECT_EQ(text("DATE", second), "-");
    EXPECT_EQ(text("ORDER D/T", second), "-");
    // The stored value of 1.005 lies slightly below it in binary, so two decimals give 1.00 and
    // not 1.01.
    EXPECT_EQ(text("QTY", second), "1.00");
    EXPECT_EQ(text("COMMENT", second), "");
}

// ---- Shift Master

class ShiftMasterTabTest : public UserDetailTabsTest {
protected:
    // Each test starts with client1's loaded window on the Shift Master tab. The record is cleared
    // last, so the requests of opening it do not count.
    void SetUp() override {
        UserDetailTabsTest::SetUp();
        ASSERT_NE(openLoaded(8, "client1", 4), nullptr);
        select(ShiftMasterPopUpController::tabLabel);
        c = tab<ShiftMasterPopUpController>();
        ASSERT_NE(c, nullptr);
        shown = view<ShiftMasterPopUpScreen>();
        ASSERT_NE(shown, nullptr);
        ASSERT_NE(shown->searchuserView(), nullptr);
        server().clearRequests();
    }
    // Sets the search field's text in one change instead of key by key, so "mas" can cause one
    // search and not one for each letter. The flush lets what follows from the change run before
    // the test goes on.
    void type(const QString& text) {
        shown->searchuserView()->text().set(text);
        flushEvents();
    }
    // Waiting for exactly one option makes sure that the answer for the full name is in, so entry
    // 0 is master2 and not a match of an earlier text.
    void pickMaster2() {
        type("master2");
        ASSERT_TRUE(waitUntil([&] { return shown->searchuserView()->options().size() == 1; }));
        shown->searchuserView()->pick(0);
    }
    void tapShift() {
        QTest::mouseClick(shown->shiftButton(), Qt::LeftButton);
        flushEvents();
    }

    // Both pointers belong to the open window. After a shift that closes it they must not be used.
    ShiftMasterPopUpController* c = nullptr;
    ShiftMasterPopUpScreen* shown = nullptr;
};

TEST_F(ShiftMasterTabTest, SearchesFromTheThirdCharacterAndAPickHoldsOnlyWhileItsNameIsShown) {
    type("ma");
    flushEvents();
    EXPECT_TRUE(server().requests(searchPath).empty());
    type("mas");
    ASSERT_TRUE(waitUntil([&] { return server().requests(searchPath).size() == 1 && settled(); }));
    // The search is limited to role 3, the role master1 is opened with in these tests, and it
    // names no user: userId goes as empty text.
    EXPECT_EQ(server().requests(searchPath)[0]["body"],
              R"({"page":1,"limit":20,"search":"mas","filterType":"","roleId":3,"status":"","userId":""})");
    // A separate wait, because the reply can be in before the list has been opened on screen.
    ASSERT_TRUE(waitUntil([&] { return shown->searchuserView()->isOverlayOpen(); }));
    QListWidget* list = shown->searchuserView()->list();
    ASSERT_NE(list, nullptr);
    QStringList names;
    for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
    EXPECT_TRUE(names.contains("master2")) << names.join(",").toStdString();
    EXPECT_EQ(shown->searchuserView()->overlay()->height(), ShiftMasterPopUpScreen::listHeight);

    // "mas" can match several users, so the position is looked up by name and not assumed.
    shown->searchuserView()->pick(static_cast<int>(names.indexOf("master2")));
    EXPECT_EQ(shown->searchuserView()->field()->text(), "master2");
    EXPECT_EQ(c->selectedMaster().userId, Num::integer(5));
    // The field first shows a part of the picked name and then a text unlike it. The check waits
    // for any search these set off, so it sees the state after the last reply.
    type("master");
    type("xyz");
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(c->selectedMaster().userId, std::nullopt) << "a name typed over is no pick";
    tapShift();
    EXPECT_EQ(toastTexts(ToastKind::Warning), std::vector<std::string>{"Please select new master"});
    EXPECT_TRUE(server().requests(shiftPath).empty());
}

TEST_F(ShiftMasterTabTest, AReplyForAnOlderTextIsDropped) {
    server().queue(
        {{"method", "POST"},
         {"path", searchPath},
         {"hold", "old"},
         {"body",
          {{"meta", {{"totalCount", 1}}}, {"data", {{{"userId", 99}, {"userName", "stale"}}}}, {"statusCode", 200}}}});
    // The search for "mast" takes the held reply. "master1" is asked for while that one is still
    // out and gets the server's own answer, so the replies arrive in the opposite order to the
    // requests.
    type("mast");
    ASSERT_TRUE(waitUntil([&] { return server().requests(searchPath).size() == 1; }));
    type("master1");
    ASSERT_TRUE(waitUntil([&] {
        return server().requests(searchPath).size() == 2 && !shown->searchuserView()->options().empty();
    })) << server().requests(searchPath).dump();
    server().release("old");
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    flushEvents();
    // The stored results and the list are those of "master1"; the older reply changed neither.
    ASSERT_FALSE(c->arrUserList.empty());
    QListWidget* list = shown->searchuserView()->list();
    ASSERT_NE(list, nullptr);
    // The widget and the controller keep their results separately, so both are compared entry by
    // entry; equal sizes also make the index into arrUserList valid.
    ASSERT_EQ(list->count(), static_cast<int>(c->arrUserList.size()));
    for (int i = 0; i < list->count(); ++i) {
        EXPECT_TRUE(list->item(i)->text().contains("master1")) << list->item(i)->text().toStdString();
        EXPECT_EQ(c->arrUserList[static_cast<std::size_t>(i)].userName, list->item(i)->text());
    }
}

TEST_F(ShiftMasterTabTest, WithoutAPickItWarnsAndSendsNothing) {
    tapShift();
    EXPECT_EQ(toastTexts(ToastKind::Warning), std::vector<std::string>{"Please select new master"});
    EXPECT_TRUE(server().requests(shiftPath).empty());
}

TEST_F(ShiftMasterTabTest, EachRefusalEndsTheBusyStateWithItsToastAndKeepsTheWindow) {
    // One pick serves all cases: a refusal leaves the window open and the master picked, so each
    // round can tap Shift again.
    pickMaster2();
    struct Case {
        const char* name;
        int status;
        json body;
        std::optional<ToastKind> kind;
        std::string text;
    };
    const std::string unknown = ApiService::unknownOutcomeText(writes::userShift()).toStdString();
    // The HTTP status and the statusCode in the body are separate things. A 200 that does not
    // confirm the move gives a warning. In the 400 case the top-level message is told, not the
    // text in meta. The last two bodies are plain JSON strings and not objects, so the outcome
    // counts as unknown even with a status of 200.
    const std::vector<Case> cases = {
        {"200 not shifted", 200,
         json{{"meta", {{"message", "Shift is pending approval"}}},
              {"data", {{"shiftingStatus", false}}},
              {"statusCode", 200}},
         ToastKind::Warning, "Shift is pending approval"},
        {"200 without data", 200, json{{"meta", {{"message", "Nothing to do"}}}, {"statusCode", 200}},
         ToastKind::Warning, "Nothing to do"},
        // Not moved, and no word of the server's: never silence.
        {"200 not shifted without a text", 200, json{{"data", {{"shiftingStatus", false}}}, {"statusCode", 200}},
         ToastKind::Warning, ShiftMasterPopUpController::notShiftedText.toStdString()},
        {"400", 400,
         json{{"meta", {{"message", "meta text"}}},
              {"message", "User is already under this master"},
              {"statusCode", 400}},
         ToastKind::Error, "User is already under this master"},
        // Not the server's answer: the server may have moved the user. The trader is told, and the window
        // loads the user again.
        {"an answer that is not the server's", 200, json("down"), ToastKind::Error, unknown},
        {"a gateway's answer", 502, json("bad gateway"), ToastKind::Error, unknown},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        toasts->shown.clear();
        server().queue(
            {{"method", "POST"}, {"path", shiftPath}, {"status", k.status}, {"body", k.body}, {"hold", "shift"}});
        server().clearRequests();
        tapShift();
        ASSERT_TRUE(waitUntil([&] { return server().requests(shiftPath).size() == 1; }));
        // The moved user's id goes as a number and the new master's as text.
        EXPECT_EQ(server().requests(shiftPath)[0]["body"], R"({"userId":8,"newMasterId":"5"})");
        // The reply is held until the next step, which keeps the busy state in place long enough
        // to be checked.
        EXPECT_TRUE(shown->shiftButton()->isLoading());
        server().release("shift");
        ASSERT_TRUE(waitUntil([&] { return !c->isShiftLoading() && settled(); }));
        flushEvents();
        EXPECT_FALSE(shown->shiftButton()->isLoading());
        if (k.kind) {
            ASSERT_EQ(toasts->shown.size(), 1u);
            EXPECT_EQ(toasts->shown[0].kind, *k.kind);
            EXPECT_EQ(toasts->shown[0].message.toStdString(), k.text);
        } else {
            EXPECT_TRUE(toasts->shown.empty());
        }
        EXPECT_NE(userDetailWindows::shownWindow(), nullptr);
        // Cases with an unknown outcome are told apart by their text. The wait above ended with
        // nothing in flight, so the profile request they cause is already on record.
        if (k.text == unknown) {
            EXPECT_FALSE(server().requests(profilePath).empty()) << "the user loaded again";
        } else {
            EXPECT_TRUE(server().requests(profilePath).empty()) << "no hand-over";
        }
    }
}

TEST_F(ShiftMasterTabTest, TheHandOverRunsInItsOrderInTheFormsContext) {
    pickMaster2();
    // The hooks below write into these locals by reference. The wait for "rebuild", the last step,
    // lets the sequence finish before they go out of scope.
    QStringList steps;
    // Stands in for the form's context object. Calls queued on it are dropped if it dies, which is
    // why the hand-over must tie its replies to it and not to the window it closes on the way.
    QObject form;
    // Each step of the hand-over is a hook. Here each one notes its name or arguments instead of
    // doing the full work, so the order can be compared as a list.
    auto& h = c->hooks;
    h.showContent = [&](int content) { steps << QStringLiteral("content %1").arg(content); };
    h.loadAdminRoles = [&](QObject* context, std::function<void(ShiftMasterPopUpController::RoleList)> done) {
        steps << (context == &form ? "admin roles in the form's context" : "admin roles elsewhere");
        // Awaited: the rest runs only once the roles are in.
        QMetaObject::invokeMethod(
            context, [done] { done({}); }, Qt::QueuedConnection);
    };
    // This one really closes the window, which takes the tab's controller out of the registry. The
    // steps after it must still run without that controller being registered.
    h.closeWindow = [&] {
        steps << "close";
        if (WindowStack* stack = WindowStack::current()) stack->closeKind(MainState::WindowKind::UserDetail);
    };
    h.startFormUse = [&]() -> QObject* { return &form; };
    // The note includes the parent, because the user handed over must already carry the new
    // master: 5, picked above, and not the one from before the shift.
    h.holdUser = [&](const myUserListModelClass::UserData& user, ShiftMasterPopUpController::RoleList) {
        steps << "hold " + user.userName.value_or("") + " under " +
                     (user.parentId ? QString::number(user.parentId->toInt()) : QString("none"));
    };
    // Answers through the event loop like the roles do, so "fill" can follow in the right place
    // just when the hand-over waits for this reply.
    h.getExchangeList = [&](const Num& parent, ShiftMasterPopUpController::Done done) {
        steps << QStringLiteral("exchanges of %1").arg(parent.toInt());
        QMetaObject::invokeMethod(
            &form, [done] { done(); }, Qt::QueuedConnection);
    };
    h.fillUserDataForEdit = [&] { steps << "fill"; };
    h.rebuildMain = [&] { steps << "rebuild"; };

    tapShift();
    ASSERT_TRUE(waitUntil([&] { return steps.contains("rebuild"); }, 8000));
    // The roles are fetched before the window closes and the exchanges after the user is held, for
    // that user's new parent. A step that did not wait for the one before it would change this
    // list.
    EXPECT_EQ(steps, (QStringList{"content 2", "admin roles in the form's context", "close", "hold client1 under 5",
                                  "exchanges of 5", "fill", "rebuild"}));
    EXPECT_EQ(toastTexts(ToastKind::Success), std::vector<std::string>{"User shifted successfully"});
    EXPECT_EQ(userDetailWindows::shownWindow(), nullptr);
    EXPECT_FALSE(core().registry().isRegistered<ShiftMasterPopUpController>()) << "closed with its teardown";
}

TEST_F(ShiftMasterTabTest, ASuccessfulShiftEndsInTheEditFormOfTheMovedClient) {
    pickMaster2();
    tapShift();
    // Looked up without a wait, so the form's controller must be registered as soon as the tap
    // returns, whether or not the shift has been answered.
    auto* form = core().registry().find<CreateUserController>();
    ASSERT_NE(form, nullptr);
    // With the hooks left as they are, the hand-over makes its own requests. The wait asks for
    // loaded form data, a selected user and nothing in flight, so the checks below see the
    // finished state.
    ASSERT_TRUE(waitUntil([&] { return form->isDataLoaded() && form->selectedUserData && settled(); }, 8000));
    EXPECT_EQ(userDetailWindows::shownWindow(), nullptr);
    // The same content number that the hand-over test sees in its first step.
    EXPECT_EQ(core().registry().find<MainContainerController>()->contentIndex(), 2);
    EXPECT_EQ(form->selectedUserData->userName, "client1");
    // Id 5 is master2, so the form holds the client as it stands after the move.
    EXPECT_EQ(form->selectedUserData->parentId, Num::integer(5));
    EXPECT_TRUE(form->isFromShift);
}

}  // namespace user_detail_tabs_test
