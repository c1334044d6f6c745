/*
 * Runs the whole application against a test server and checks the user-details window from opening
 * to teardown, together with the lists, forms and tabs that open it or reload with it. The fixture
 * signs in before each test and puts fake time sources behind the window's delays and the key
 * debouncer, so those delays pass when a test advances a clock, while replies still arrive through
 * the real event loop. A typical test queues replies, opens the window, advances the load delay,
 * waits until no request is in flight, then inspects controllers, widgets and the server's request
 * log. A reply has to be queued before the request meant to take it, and the log is cleared just
 * before the step whose requests are counted.
 */
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>
#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/AppWindow.h"
#include "app/MyApp.h"
#include "core/AppCore.h"
#include "net/AllApiCallService.h"
#include "net/ApiService.h"
#include "net/DropdownFunctions.h"
#include "support/ChannelSettled.h"
#include "support/FakeProbe.h"
#include "support/FakeTimeSource.h"
#include "support/RecordingToasts.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "ui/grid/GridFrame.h"
#include "ui/grid/GridHeaderView.h"
#include "ui/grid/GridStrips.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/shell/InternetCheck.h"
#include "ui/shell/MainContainerController.h"
#include "ui/shell/MainContainerScreen.h"
#include "ui/shell/SignInScreen.h"
#include "ui/userdetails/BrkPopUpController.h"
#include "ui/userdetails/BrkPopUpScreen.h"
#include "ui/userdetails/CreditPopUpController.h"
#include "ui/userdetails/CreditPopUpScreen.h"
#include "ui/userdetails/PositionPopUpController.h"
#include "ui/userdetails/PositionPopUpScreen.h"
#include "ui/userdetails/ShareDetailPopUpController.h"
#include "ui/userdetails/ShareDetailPopUpScreen.h"
#include "ui/userdetails/ShiftMasterPopUpController.h"
#include "ui/userdetails/TradeAlertWindows.h"
#include "ui/userdetails/TradeMarginPopUpController.h"
#include "ui/userdetails/UserDetailTabs.h"
#include "ui/userdetails/UserDetailWindows.h"
#include "ui/userdetails/UserDetailsPopUpController.h"
#include "ui/userdetails/UserDetailsPopUpScreen.h"
#include "ui/userdetails/UserListPopUpController.h"
#include "ui/users/CreateUserController.h"
#include "ui/users/CreateUserScreen.h"
#include "ui/users/UserListController.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/DropDownButton.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/ToastHost.h"
#include "ui/widgets/WindowStack.h"

namespace user_details_test {

using nlohmann::json;
using Row = positionModelClass::positionListData;

constexpr const char* profilePath = "/api/v1/user/view-profile";
constexpr const char* positionPath = "/api/v1/position/list";

// A tab of this test's own: it logs what the window asks of it. Nothing registers it but the test.
class FakeTabController : public BaseController {
public:
    // Not owned. registerFakeTab points it at the fixture's log; while it is null the tab closes
    // without writing anything.
    QStringList* log = nullptr;
    // Writes down which neighbouring tabs are still registered at the moment this one closes,
    // which turns the teardown order into text: once Position and Share Details have gone, the
    // line reads "position 0, share 0". The base class runs last, after the registry has been
    // read.
    void onClose() override {
        if (log) {
            const ControllerRegistry& registry = AppCore::current().registry();
            *log << QStringLiteral("fake closed; position %1, share %2")
                        .arg(registry.isRegistered<PositionPopUpController>())
                        .arg(registry.isRegistered<ShareDetailPopUpController>());
        }
        BaseController::onClose();
    }
};

// The title-bar test selects this tab by the literal text "Fake Tab", so the two spellings have to
// stay equal or that test would fall into its case of a name no tab answers to.
const QString fakeLabel = QStringLiteral("Fake Tab");

// Gives each test a signed-in application with its own settings directory, clocks and toast
// recorder. The helpers look controllers and widgets up afresh on each call, because closing the
// window removes them; a test that keeps a pointer across a close has to guard it or compare it
// without following it.
class UserDetailsTest : public StandInTest {
protected:
    // The order counts. The window's time source is in place before the application exists, so no
    // window can start on the real clock. The main controller's key clock can be set only after
    // signing in, since signIn is what waits for the main screen, and the toast recorder also
    // comes after it, so toasts from signing in are not in its list.
    void SetUp() override {
        StandInTest::SetUp();
        userDetailWindows::setTimeSource(clock);
        auto fakeProbe = std::make_unique<FakeProbe>();
        // Taken before the move below hands the probe to the application. Tests change the probe's
        // outcome through this pointer, so it is of use only while the application lives.
        probe = fakeProbe.get();
        Settings settings = testSettings(dir, &server());
        // A reply a test holds stays out until it is released, however busy the machine.
        settings.restTimeoutMs = 60'000;
        app = std::make_unique<MyApp>(std::move(settings), std::move(fakeProbe));
        app->start();
        signIn("superadmin");
        toasts = std::make_unique<RecordingToasts>();
        main()->setTimeSource(keys);
        installFakeTab();
    }
    // Undoes SetUp from the outside in. Focus is dropped while the focused widget still exists,
    // before app.reset() destroys the windows. The window's time source is shared by the whole
    // process, so it is set back to null last, once nothing of this application can ask it for the
    // time.
    void TearDown() override {
        toasts.reset();
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        app.reset();
        userDetailWindows::setTimeSource(nullptr);
    }

    AppCore& core() { return app->core(); }
    MainState& state() { return core().state(); }
    WindowStack& stack() { return app->window().windowStack(); }
    MainContainerController* main() { return core().registry().find<MainContainerController>(); }
    // Looked up on each call rather than kept. The registry holds this controller for a while
    // after the window has left the screen, so a null result here means the teardown delay has
    // passed, while a null shownWindow() means only that the window is closed.
    UserDetailsPopUpController* window() { return core().registry().find<UserDetailsPopUpController>(); }
    PositionPopUpController* positionTab() { return core().registry().find<PositionPopUpController>(); }
    ShareDetailPopUpController* shareTab() { return core().registry().find<ShareDetailPopUpController>(); }

    // Signs in through the real screen and returns only when the program has gone quiet: dashboard
    // route, main screen, a market-watch grid that has been given a width, a settled channel and
    // no outstanding replies. Request counts taken later rely on this, as leftover start-up
    // traffic would be counted with theirs. The function returns void because the ASSERT macros
    // need that in order to leave it.
    void signIn(const QString& user) {
        auto* screen = qobject_cast<SignInScreen*>(app->window().screen());
        ASSERT_NE(screen, nullptr);
        screen->userNameField()->setText(user);
        screen->passwordField()->setText("Demo@123");
        QTest::mouseClick(screen->logInButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return core().router().currentRoute() == routes::dashboard; }, startUpBoundMs))
            << "the main window after signing in, for " << startUpBoundMs / 1000 << " s";
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<MainContainerScreen*>(app->window().screen()); }));
        ASSERT_TRUE(waitUntil([&] {
            auto* watch = core().registry().find<MarketWatchController>();
            return watch && watch->gridWidth > 0;
        }));
        // In its rooms before any window opens: a first connection after one opened would catch it up,
        // and its bounded loads would gather the reloads a test then counts.
        ASSERT_TRUE(waitUntil([&] { return channelSettled(core()); }));
        ASSERT_TRUE(waitForReplies());
    }

    // The fake tab: loaded at step 5 (between Position and Share Details), torn down after Share
    // Details, its buttons shown while the viewed user is managed.
    void installFakeTab() {
        userDetailTabs::Tab fake;
        fake.label = fakeLabel;
        fake.controller = typeid(FakeTabController);
        fake.loadStep = 5;
        fake.teardownOrder = 11;
        fake.buttons = userDetailTabs::Buttons::WhenManaged;
        // Notes the user asked for and how many position requests the server had received by then,
        // so the text itself proves the load order. With the Position tab loaded first for user 8
        // it reads "fake load 8 after 1 position lists"; run too early it would say 0. There is no
        // request to wait for, so done() is called at once.
        fake.load = [this](BaseController&, const userDetailTabs::LoadArgs& args, userDetailTabs::Done done) {
            log << QStringLiteral("fake load %1 after %2 position lists")
                       .arg(args.userId.toInt())
                       .arg(server().requests(positionPath).size());
            done();
        };
        fake.filter = [this](BaseController&) { log << "filter"; };
        fake.pdf = [this](BaseController&) { log << "pdf"; };
        fake.excel = [this](BaseController&) { log << "excel"; };
        userDetailTabs::add(std::move(fake));
    }
    // SetUp adds the tab's definition for each test, but its controller exists only after this
    // call. Tests that watch the fake tab call it before opening the window. The registry owns the
    // controller; the returned pointer becomes invalid once teardown or an explicit remove takes
    // it out.
    FakeTabController* registerFakeTab() {
        auto fake = std::make_unique<FakeTabController>();
        fake->log = &log;
        return core().registry().put<FakeTabController>(std::move(fake));
    }

    // True whenever nothing is in flight, and so also before the first request has been sent. That
    // is why the waits usually join it to a sign that the expected request did go out. Being
    // static, it can also be passed to waitUntil directly.
    static bool settled() { return ApiService::shared().inFlight() == 0; }

    // Opens the window through the program's opener and lets its loader run to its end.
    UserDetailsPopUpController* openLoaded(int userId, const QString& userName, int roll = -1, int tab = 0,
                                           const QString& menuName = QStringLiteral("Position")) {
        popUpFunctions::showUserDetailsPopUp(Num::integer(userId), userName, roll, tab, menuName);
        return runLoader();
    }
    // Fires the delayed load and returns when it has finished. The count is taken before the clock
    // moves, because moving it starts the first profile request: with 3 profiles logged earlier,
    // the wait ends at 6 or more with nothing in flight. A refused profile stops the loader after
    // one request, so a test of that case has to advance the clock itself. The window is looked up
    // again at the end, so the result is null if it has gone.
    UserDetailsPopUpController* runLoader() {
        const std::size_t profilesBefore = server().requests(profilePath).size();
        clock->advance(UserDetailsPopUpController::loadDelayMs);
        // The window's profile, then the Credit and Share Details tabs' own.
        EXPECT_TRUE(
            waitUntil([&] { return server().requests(profilePath).size() >= profilesBefore + 3 && settled(); }, 8000));
        flushEvents();
        return window();
    }

    // Sends the key and then moves the key clock by the debouncer's own delay, so the key has been
    // acted on when this returns. The window clock is left alone: after an Esc that closes the
    // user window, its teardown delay has still to be advanced by the test.
    void esc() {
        main()->onKeyHite();
        keys->advance(main()->keyDebouncer.delayMs());
        flushEvents();
    }

    // Null as soon as no user window is on screen, even though window() still finds the controller
    // until the teardown delay ends. Callers that have just closed the window must not use the
    // result unchecked.
    UserDetailsPopUpScreen* screen() {
        QWidget* frame = userDetailWindows::shownWindow();
        if (!frame) return nullptr;
        // The view has no meta-object of its own: found by its C++ type.
        for (QWidget* child : frame->findChildren<QWidget*>())
            if (auto* view = dynamic_cast<UserDetailsPopUpScreen*>(child)) return view;
        return nullptr;
    }

    static json positionReply(const json& rows) {
        return {{"meta", {{"message", "ok"}}}, {"data", rows}, {"statusCode", 200}};
    }
    // Has to be called before the request it should answer; several queued replies are taken in
    // the order they were queued. With a hold name the server receives the request but keeps the
    // reply back until release() is called with the same name, which lets a test act in the middle
    // of a load.
    void queuePositions(const json& rows, const char* hold = nullptr) {
        json q = {{"method", "POST"}, {"path", positionPath}, {"body", positionReply(rows)}};
        if (hold) q["hold"] = hold;
        server().queue(q);
    }
    // One position as the server sends it. The tests vary the symbol, the total quantity and the
    // prices; the remaining quantities are fixed. The sign of the total quantity gives the side:
    // negative is short, positive is long. Ask comes before bid here, the other way round from
    // quote().
    static json row(int symbolId, const char* symbol, const char* exchange, double totalQuantity, double price,
                    double ask, double bid) {
        return {{"symbolId", symbolId},
                {"symbolName", symbol},
                {"symbolTitle", symbol},
                {"exchangeName", exchange},
                {"buyQuantity", 1},
                {"sellQuantity", 0},
                {"quantity", 1},
                {"buyTotalQuantity", 1},
                {"sellTotalQuantity", 0},
                {"totalQuantity", totalQuantity},
                {"price", price},
                {"ask", ask},
                {"bid", bid},
                {"ltp", bid},
                {"positionDays", 2}};
    }
    // A live price message, with bid before ask, unlike row(). Swapping the two would still
    // compile and would value longs and shorts at the wrong side. The status is true; a test that
    // wants a message to be ignored sets it to false afterwards.
    static SocketService::Message quote(const QString& symbol, double bid, double ask) {
        SocketService::Message m;
        m.status = true;
        getScriptFromSocket::ScriptData data;
        data.symbol = symbol;
        data.bid = Num::real(bid);
        data.ask = Num::real(ask);
        data.ltp = Num::real(bid);
        m.data = data;
        return m;
    }
    // Adds the column up afresh from the rows. The tab's own total is updated as quotes arrive, so
    // this gives the tests a second figure, reached by another route, to compare it with.
    static double columnSum(const PositionPopUpController& c) {
        double sum = 0;
        for (const Row& r : c.positionList()) sum += r.m2m.toDouble();
        return sum;
    }

    // Declared first among the members and so destroyed last, after the application whose settings
    // were built on it.
    QTemporaryDir dir;
    std::unique_ptr<MyApp> app;
    FakeProbe* probe = nullptr;
    std::unique_ptr<RecordingToasts> toasts;
    // Time of the user window: advancing it by loadDelayMs starts the loader, and by
    // teardownDelayMs removes the closed window's controller. Waits on the server still run on
    // real time.
    std::shared_ptr<FakeTimeSource> clock = std::make_shared<FakeTimeSource>();
    // Time of the key debouncer, kept apart from the window's clock so that pressing Esc does not
    // also run down the window's teardown delay.
    std::shared_ptr<FakeTimeSource> keys = std::make_shared<FakeTimeSource>();
    QStringList log;
};

// ---- opening, loading and teardown

TEST_F(UserDetailsTest, TheLoaderRunsTheProfileThenEveryTabInStepOrder) {
    // The controller has to be there before the loader reaches the fake tab's step. Clearing the
    // request log as well means the path list below begins with this window's own profile and
    // holds nothing from signing in.
    registerFakeTab();
    server().clearRequests();
    popUpFunctions::showUserDetailsPopUp(Num::integer(8), "client1", 4);
    // On screen at once, empty: the loader waits 200 ms.
    ASSERT_NE(userDetailWindows::shownWindow(), nullptr);
    EXPECT_TRUE(state().isUserDetailPopupOpen);
    ASSERT_NE(window(), nullptr);
    EXPECT_NE(positionTab(), nullptr) << "the window's start registers its Position tab";
    EXPECT_TRUE(server().requests(profilePath).empty());
    // The caller's name and role are not in the title yet, although they were passed in. They take
    // effect when the loader runs: the test with a refused profile sees its caller's name and role
    // there after the delay alone.
    EXPECT_EQ(window()->title(), "User Details [] Super Admin");

    UserDetailsPopUpController* c = runLoader();
    ASSERT_NE(c, nullptr);
    json paths = json::array();
    for (const json& r : server().requests())
        if (r["path"] == profilePath || r["path"] == positionPath) paths.push_back(r["path"]);
    // The Credit tab's profile comes between them.
    EXPECT_EQ(paths, json::array({profilePath, positionPath, profilePath, profilePath}));
    // The fake tab is in no menu and still loaded, after the Position tab's reply and before Share Details.
    EXPECT_EQ(log, QStringList{"fake load 8 after 1 position lists"});
    ASSERT_NE(shareTab(), nullptr);
    ASSERT_TRUE(shareTab()->profile.has_value()) << "Share Details loads for a client too";
    EXPECT_EQ(c->title(), "User Details [client1] Client");
    EXPECT_EQ(c->menu().size(), 12);
    // This 4 is the id of client1's parent, master1, and not the role 4 given to the opener. The
    // two happen to be the same number for this user; for client4, also a client, the value is 5.
    EXPECT_EQ(state().selectedUserForUserDetailPopupParentID, 4);
    EXPECT_TRUE(positionTab()->isViewedClient());
    EXPECT_FALSE(positionTab()->isLoading());
    core().registry().remove<FakeTabController>();
}

// Uses no runLoader, since that waits for three profile requests and here the loader ends after
// the first. The tabs are registered when the window starts, before the profile is known, so
// closing has to remove them even though none of them loaded.
TEST_F(UserDetailsTest, WithoutAProfileNoTabLoadsAndTheCloseButtonStillTearsDown) {
    server().clearRequests();
    // A user the stand-in does not know: its profile is refused.
    popUpFunctions::showUserDetailsPopUp(Num::integer(999), "ghost", 4);
    clock->advance(UserDetailsPopUpController::loadDelayMs);
    ASSERT_TRUE(waitUntil([&] { return server().requests(profilePath).size() == 1 && settled(); }));
    flushEvents();
    UserDetailsPopUpController* c = window();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(server().requests(positionPath).empty());
    EXPECT_TRUE(c->menu().isEmpty());
    EXPECT_EQ(c->title(), "User Details [ghost] Client") << "the caller's role names the window";
    ASSERT_NE(screen(), nullptr);
    EXPECT_TRUE(screen()->menuEntries().empty());
    EXPECT_FALSE(screen()->footer()->isVisibleTo(screen()));
    EXPECT_TRUE(toasts->shown.empty());
    // With an empty menu index 4 is out of range, so the call must leave the selection at 0
    // instead of remembering the tap.
    c->onMenuItemClecked(4);
    EXPECT_EQ(c->selectedMenuIndex, 0);

    auto* close = screen()->header()->findChild<QToolButton*>(QStringLiteral("closeButton"));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(state().isUserDetailPopupOpen);
    EXPECT_FALSE(core().registry().isRegistered<PositionPopUpController>());
    clock->advance(UserDetailsPopUpController::teardownDelayMs);
    EXPECT_EQ(window(), nullptr);
}

// A record without its user's id opens no window: there would be no user for its tabs and title-bar
// filter to ask for. A window already open stays as it is.
TEST_F(UserDetailsTest, NoWindowOpensWithoutAUsersId) {
    // True means that no logged request named user -1, the value an unset id turns into. Both the
    // number and the string are looked for, as requests may carry either. Parsing is told not to
    // throw, so an empty or non-JSON body gives a value that is not an object and is passed over.
    const auto askedForNoUser = [this] {
        for (const json& r : server().requests()) {
            const json sent = json::parse(r.value("body", std::string()), nullptr, false);
            if (sent.is_object() && sent.contains("userId") &&
                (sent["userId"] == json(-1) || sent["userId"] == json("-1")))
                return false;
        }
        return true;
    };
    server().clearRequests();
    popUpFunctions::showUserDetailsPopUp(std::nullopt, "nobody");
    EXPECT_EQ(userDetailWindows::shownWindow(), nullptr);
    EXPECT_EQ(window(), nullptr);
    EXPECT_FALSE(state().isUserDetailPopupOpen);
    EXPECT_FALSE(core().registry().isRegistered<PositionPopUpController>());
    clock->advance(UserDetailsPopUpController::loadDelayMs);
    flushEvents();
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_TRUE(server().requests(profilePath).empty());
    EXPECT_TRUE(askedForNoUser()) << server().requests().dump();

    UserDetailsPopUpController* shown = openLoaded(8, "client1", 4);
    ASSERT_NE(shown, nullptr);
    server().clearRequests();
    popUpFunctions::showUserDetailsPopUp(std::nullopt, "nobody");
    EXPECT_NE(userDetailWindows::shownWindow(), nullptr);
    EXPECT_EQ(window(), shown);
    // Moves past the teardown delay on purpose: had the refused opening begun to close the window
    // that is up, its controller would be gone after this step and not merely hidden.
    clock->advance(UserDetailsPopUpController::teardownDelayMs);
    flushEvents();
    EXPECT_EQ(window(), shown);
    EXPECT_EQ(shown->title(), "User Details [client1] Client");
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_TRUE(server().requests(profilePath).empty());
    EXPECT_TRUE(askedForNoUser()) << server().requests().dump();
}

// Closing has two stages. The tabs go at once, in their teardown order, together with the open
// flag and the parent id, which returns to -1. The window's own controller follows after the
// delay. The log is emptied after loading because the fake tab has written its load line by then.
TEST_F(UserDetailsTest, TeardownRemovesTheTabsInOrderAndTheWindowASecondLater) {
    registerFakeTab();
    ASSERT_NE(openLoaded(8, "client1"), nullptr);
    log.clear();
    esc();
    EXPECT_FALSE(state().isUserDetailPopupOpen);
    EXPECT_EQ(userDetailWindows::shownWindow(), nullptr);
    EXPECT_EQ(state().selectedUserForUserDetailPopupParentID, -1);
    // The fake tab comes after Share Details, which comes after Position.
    EXPECT_EQ(log, QStringList{"fake closed; position 0, share 0"});
    EXPECT_FALSE(core().registry().isRegistered<FakeTabController>());
    // Stops one millisecond short to find the controller still registered, then adds the last one
    // to find it gone. This fixes the length of the delay exactly; a single full advance would
    // also pass with a shorter one.
    clock->advance(UserDetailsPopUpController::teardownDelayMs - 1);
    EXPECT_NE(window(), nullptr);
    clock->advance(1);
    EXPECT_EQ(window(), nullptr);
}

TEST_F(UserDetailsTest, ASecondUserOpensASecondAfterTheFirstWindowClosed) {
    UserDetailsPopUpController* first = openLoaded(8, "client1");
    ASSERT_NE(first, nullptr);
    // The guard turns null only when the object is really deleted. Comparing window() with the old
    // address would prove less, since a new controller may be allocated at the same place.
    QPointer<UserDetailsPopUpController> old(first);
    popUpFunctions::showUserDetailsPopUp(Num::integer(4), "master1", 3);
    EXPECT_EQ(userDetailWindows::shownWindow(), nullptr) << "the first window closes at once";
    EXPECT_EQ(state().selectedUserForUserDetailPopupParentID, -1);
    EXPECT_EQ(window(), old.data());
    // Both windows use the same controller type, of which the registry finds one, so the second
    // cannot be built until the first has been removed. This one advance removes the old
    // controller and lets the waiting opening go ahead; the new window's load delay starts only
    // then, which is why runLoader follows.
    clock->advance(UserDetailsPopUpController::teardownDelayMs);
    flushEvents();
    EXPECT_TRUE(old.isNull());
    ASSERT_NE(window(), nullptr);
    EXPECT_NE(userDetailWindows::shownWindow(), nullptr);
    EXPECT_TRUE(state().isUserDetailPopupOpen);
    ASSERT_NE(runLoader(), nullptr);
    EXPECT_EQ(window()->title(), "User Details [master1] Master");
    EXPECT_EQ(window()->menu().size(), 11);
    EXPECT_EQ(state().selectedUserForUserDetailPopupParentID, 2);
}

// The question is opened after the user window closed, so it is on top of the stack when the next
// opening arrives. An opening that closed whatever is on top while it waits would take the
// question away. It is checked twice, at the request and after the delay, when the new window
// appears beside it.
TEST_F(UserDetailsTest, AnOpeningWithinTheSecondAfterACloseClosesNoOtherWindow) {
    ASSERT_NE(openLoaded(8, "client1"), nullptr);
    screen()->findChild<QToolButton*>(QStringLiteral("closeButton"))->click();
    QWidget* question = utilities::showPermissionDialog(
        "Sure?", [] {}, [] {});
    ASSERT_NE(question, nullptr);
    popUpFunctions::showUserDetailsPopUp(Num::integer(4), "master1", 3);
    EXPECT_TRUE(stack().isOpen(question)) << "only the user window's own teardown is awaited";
    clock->advance(UserDetailsPopUpController::teardownDelayMs);
    EXPECT_NE(userDetailWindows::shownWindow(), nullptr);
    EXPECT_TRUE(stack().isOpen(question));
}

// Two user rows tapped within the second a closed window takes to go: only the last tap opens a
// window, over its own controller, for its own user.
TEST_F(UserDetailsTest, TwoTapsDuringATeardownOpenOnlyTheLastUser) {
    ASSERT_NE(openLoaded(8, "client1"), nullptr);
    esc();
    // An empty stack first, so that the count of 1 below can only be the one window opened
    // afterwards. Without it, a leftover could hide master1's window being opened and left behind.
    ASSERT_EQ(stack().count(), 0);
    popUpFunctions::showUserDetailsPopUp(Num::integer(4), "master1", 3);
    popUpFunctions::showUserDetailsPopUp(Num::integer(11), "client4", 4);
    clock->advance(UserDetailsPopUpController::teardownDelayMs);
    flushEvents();
    EXPECT_EQ(stack().count(), 1);
    ASSERT_NE(runLoader(), nullptr);
    EXPECT_EQ(window()->title(), "User Details [client4] Client");
    EXPECT_EQ(state().selectedUserForUserDetailPopupParentID, 5) << "client4's parent, master2";
}

TEST_F(UserDetailsTest, EveryWayOfClosingClearsTheFlagAndRemovesTheControllers) {
    // Each way is a function that finds the button or controller when it runs, because every round
    // has a new window. Logout stands last: each round begins by opening a user window from the
    // signed-in application, which would no longer be possible after it.
    const std::vector<std::pair<const char*, std::function<void()>>> paths{
        {"close button", [&] { screen()->findChild<QToolButton*>(QStringLiteral("closeButton"))->click(); }},
        {"Esc", [&] { esc(); }},
        {"logout", [&] { main()->logout(); }},
    };
    for (const auto& [name, close] : paths) {
        SCOPED_TRACE(name);
        ASSERT_NE(openLoaded(8, "client1"), nullptr);
        ASSERT_TRUE(state().isUserDetailPopupOpen);
        close();
        // Waited for rather than checked at once, as the three ways need not finish within the
        // call that starts them. Once the flag is down, the tab controllers must already be gone;
        // only the window's own controller may last until the clock moves.
        ASSERT_TRUE(waitUntil([&] { return !state().isUserDetailPopupOpen; }));
        EXPECT_FALSE(core().registry().isRegistered<PositionPopUpController>());
        EXPECT_FALSE(core().registry().isRegistered<ShareDetailPopUpController>());
        EXPECT_EQ(state().selectedUserForUserDetailPopupParentID, -1);
        clock->advance(UserDetailsPopUpController::teardownDelayMs);
        EXPECT_EQ(window(), nullptr);
    }
}

// The Brk tab moved to its symbol mode while the loader waits on its first exchange-wise load (on
// the exchange list or on the list itself), with or without a Clear after it: the loader goes on to
// its last tab, the late mode-0 exchanges are dropped, and no tab ever asks for user -1.
TEST_F(UserDetailsTest, TheLoaderGoesOnWhenTheBrkTabSwitchesModeDuringItsFirstLoad) {
    const char* const exchangesPath = "/api/v1/exchange/user-wise-list";
    const char* const brkListPath = "/api/v1/user-wise-exchange/list";
    // The CE/PE entry works as a marker. When this reply is the one held back, it arrives after
    // the tab has moved to its symbol mode; if it were still applied, CE/PE would turn up in the
    // tab's exchanges and the check after the load would fail.
    const json exchanges = {{"meta", {{"message", "ok"}}},
                            {"data",
                             {{{"exchangeId", 1}, {"name", "MCX"}, {"isCallPut", false}},
                              {{"exchangeId", 3}, {"name", "CE/PE"}, {"isCallPut", true}}}},
                            {"statusCode", 200}};
    const json brkRows = {{"meta", {{"message", "ok"}}},
                          {"data",
                           {{{"userWiseExchangeId", 31},
                             {"exchangeName", "MCX"},
                             {"brokerageTurnoverwise", "1"},
                             {"brokerageSymbolwiseAmount", "2"}}}},
                          {"statusCode", 200}};
    // One point at which the loader is stopped, given by the path whose reply is held, and whether
    // Clear follows the mode switch. The array crosses both values, so each of the two requests is
    // interrupted with and without a Clear.
    struct Case {
        const char* held;
        bool clear;
    };
    const Case cases[] = {{exchangesPath, false}, {exchangesPath, true}, {brkListPath, false}, {brkListPath, true}};
    // The Shift Master tab's profile load below hands the user over to the Create/Edit User form, which
    // has a step of its own a second after its fill. Left on the real clock, that step of one case came
    // in the next, while its loader ran: the steps are kept here and run once the hand-over has reached
    // them.
    auto formSteps = std::make_shared<std::vector<std::function<void()>>>();
    auto* form = core().registry().find<CreateUserController>();
    ASSERT_NE(form, nullptr);
    // The list is shared and captured by value because the form keeps this hook after the test
    // body has ended, until the application is taken down. A reference to a local would be left
    // dangling for any step scheduled in between.
    form->hooks.later = [formSteps](int, std::function<void()> step) { formSteps->push_back(std::move(step)); };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.held << (k.clear ? " then Clear" : ""));
        server().clearRequests();
        server().queue({{"method", "POST"},
                        {"path", k.held},
                        {"body", std::string(k.held) == exchangesPath ? exchanges : brkRows},
                        {"hold", "brk"}});
        popUpFunctions::showUserDetailsPopUp(Num::integer(4), "master1", 3);
        clock->advance(UserDetailsPopUpController::loadDelayMs);
        // Seeing the request at the server proves that the loader now stands still on the held
        // reply. Switching the mode earlier would act on a tab that has not begun its first load,
        // which is a different case.
        ASSERT_TRUE(waitUntil([&] { return server().requests(k.held).size() == 1; }, 8000));
        auto* brk = core().registry().find<BrkPopUpController>();
        ASSERT_NE(brk, nullptr);
        brk->onMenuClick(1);
        if (k.clear) brk->onClear();
        server().release("brk");

        auto* margin = core().registry().find<TradeMarginPopUpController>();
        ASSERT_NE(margin, nullptr);
        // The last tab gets its user id only when the loader reaches it, so 4 here shows that the
        // loader was not left waiting for a reply the mode switch had made useless. A loader stuck
        // on the Brk tab would run into the time limit.
        ASSERT_TRUE(waitUntil([&] { return margin->userId().toInt() == 4 && settled(); }, 8000))
            << "the loader reached its last tab";
        flushEvents();
        auto* shift = core().registry().find<ShiftMasterPopUpController>();
        ASSERT_NE(shift, nullptr);
        EXPECT_EQ(shift->userId.toInt(), 4);
        EXPECT_EQ(core().registry().find<UserListPopUpController>()->userId.toInt(), 4);
        EXPECT_FALSE(server().requests("/api/v1/user/child-list").empty()) << "User List loaded";
        EXPECT_EQ(brk->mode, 1);
        EXPECT_EQ(brk->rows.rowCount(), 0) << "the symbol mode lists nothing before an exchange";
        for (const auto& e : brk->exchanges) EXPECT_NE(e.name, "CE/PE");

        // The tabs the user opens next ask for the viewed user.
        exchangeListModelClass::ExchangeData mcx;
        // Chosen directly instead of through the drop-down, since what matters is the request: it
        // must carry the user the window was opened for, even though the Brk tab's load was
        // interrupted before this tab's turn.
        mcx.exchangeId = Num::integer(1);
        margin->selectedExchange.set(mcx);
        margin->tradeMarginList();
        shift->getUSerInfo();
        ASSERT_TRUE(waitUntil([&] {
            return !server().requests("/api/v1/user/get-user-wise-symbol-margin-list").empty() && !formSteps->empty() &&
                   settled();
        }));
        // The list is emptied before its steps run. A step that schedules another one then adds to
        // the empty list, not to the one being walked, which could otherwise reallocate under the
        // loop. It also leaves nothing over for the next case.
        for (const std::function<void()>& step : std::exchange(*formSteps, {})) step();
        // Goes through everything sent in this case, not just the calls made last, and skips
        // requests without a JSON object or without a user id. An id of -1 is refused both as a
        // number and as a string.
        for (const json& r : server().requests()) {
            if (!r.contains("body") || !r["body"].is_string()) continue;
            const json sent = json::parse(r["body"].get<std::string>(), nullptr, false);
            if (!sent.is_object() || !sent.contains("userId")) continue;
            SCOPED_TRACE(r["path"].get<std::string>());
            EXPECT_NE(sent["userId"], json(-1));
            EXPECT_NE(sent["userId"], json("-1"));
        }
        esc();
        clock->advance(UserDetailsPopUpController::teardownDelayMs);
        ASSERT_EQ(window(), nullptr);
    }
}

// Esc acts on the topmost thing only, one level for each press. The first takes the question and
// must leave the user window, its flag and its tabs as they were; the second closes the window.
TEST_F(UserDetailsTest, EscClosesAPopUpOverTheWindowFirst) {
    ASSERT_NE(openLoaded(8, "client1"), nullptr);
    // Guarded: the closed question is deleted, and asking the stack of a freed widget reads freed memory.
    const QPointer<QWidget> question = utilities::showPermissionDialog(
        "Sure?", [] {}, [] {});
    ASSERT_NE(question, nullptr);
    esc();
    EXPECT_TRUE(question.isNull() || !stack().isOpen(question));
    EXPECT_NE(userDetailWindows::shownWindow(), nullptr);
    EXPECT_TRUE(state().isUserDetailPopupOpen);
    EXPECT_TRUE(core().registry().isRegistered<PositionPopUpController>());
    esc();
    EXPECT_EQ(userDetailWindows::shownWindow(), nullptr);
    EXPECT_FALSE(core().registry().isRegistered<PositionPopUpController>());
}

// ---- what one opening asks

// The requests one opening makes, in the loader's order: the window's profile, then each tab's
// load; the Credit and Share Details tabs each read the profile themselves, so three profiles in all.
// Requests sent in one step may reach the server in either order; each step's set is compared. The
// CREDIT cell's path (Credit shown at once, selected again a second later) asks nothing more, and the
// Login History window asks for its page 1 once.
TEST_F(UserDetailsTest, TheRequestsOfOneOpeningInOrder) {
    // The expected entry contains the exact body, for example view-profile {"userId":8}. A profile
    // request for the wrong user, or one with further fields, therefore counts as a difference and
    // not as a match on the path.
    const auto profile = [](int id) { return "view-profile " + json{{"userId", id}}.dump(); };
    const auto step = [](std::initializer_list<std::string> paths) { return std::multiset<std::string>(paths); };
    // Each request as its path after /api/v1/ and, for a user's profile, its body.
    const auto logged = [this] {
        std::vector<std::string> out;
        for (const json& r : server().requests()) {
            std::string path = r["path"].get<std::string>().substr(std::string("/api/v1/").size());
            if (path == "user/view-profile") path = "view-profile " + r["body"].get<std::string>();
            out.push_back(path);
        }
        return out;
    };
    // Cuts the flat request list into groups as large as the expected steps, in order. Sent a, b,
    // c against the steps {a} and {c, b} gives {a} and {b, c}, which are equal as multisets.
    // Whatever is left over becomes a group of its own, so one request too many makes the result
    // longer than expected, and one too few leaves a group short.
    const auto inSteps = [](const std::vector<std::string>& sent,
                            const std::vector<std::multiset<std::string>>& steps) {
        std::vector<std::multiset<std::string>> grouped;
        std::size_t at = 0;
        for (const auto& s : steps) {
            std::multiset<std::string> got;
            for (std::size_t i = 0; i < s.size() && at < sent.size(); ++i) got.insert(sent[at++]);
            grouped.push_back(got);
        }
        for (; at < sent.size(); ++at) grouped.push_back({sent[at]});
        return grouped;
    };
    struct Case {
        int id;
        const char* name;
        int role;
        int tab;
        const char* menuName;
    };
    for (const Case& k : {Case{8, "client1", 4, 0, "Position"}, Case{4, "master1", 3, 5, "Credit"}}) {
        SCOPED_TRACE(k.name);
        if (window()) {
            esc();
            clock->advance(UserDetailsPopUpController::teardownDelayMs);
            flushEvents();
        }
        server().clearRequests();
        popUpFunctions::showUserDetailsPopUp(Num::integer(k.id), k.name, k.role, k.tab, k.menuName);
        clock->advance(UserDetailsPopUpController::loadDelayMs);
        ASSERT_TRUE(
            waitUntil([&] { return server().requests("/api/v1/user/child-list").size() == 1 && settled(); }, 8000));
        flushEvents();
        // The CREDIT cell selects Credit again a second later.
        if (k.tab == 5) window()->onMenuItemClecked(5);
        // The wait above ends on the User List's request, and the loader still has Share Details
        // to load after it. Asking for the third profile here keeps the comparison from starting
        // in the gap between the two, when nothing may be in flight for a moment.
        ASSERT_TRUE(waitUntil([&] { return server().requests(profilePath).size() >= 3 && settled(); }, 8000));
        flushEvents();
        // The window's profile; Position; Trades; Pending Orders; Credit; Rejection Log; Group Settings;
        // Brk's two; User List; Share Details. No tab reads a role list, so none is asked for.
        std::vector<std::multiset<std::string>> expected;
        expected.push_back(step({profile(k.id)}));
        expected.push_back(step({"position/list"}));
        expected.push_back(step({"trade/list"}));
        expected.push_back(step({"trade/list"}));
        expected.push_back(step({"list-credit", profile(k.id)}));
        expected.push_back(step({"reject-trade/list"}));
        expected.push_back(step({"assign-group/list"}));
        expected.push_back(step({"exchange/user-wise-list"}));
        expected.push_back(step({"user-wise-exchange/list"}));
        expected.push_back(step({"user/child-list"}));
        expected.push_back(step({profile(k.id)}));
        EXPECT_EQ(inSteps(logged(), expected), expected);
    }

    esc();
    clock->advance(UserDetailsPopUpController::teardownDelayMs);
    flushEvents();
    server().clearRequests();
    main()->openWindow(QStringLiteral("Login History"), true);
    ASSERT_TRUE(waitUntil([&] { return !server().requests("/api/v1/user/login-history").empty() && settled(); }, 8000));
    flushEvents();
    // A second wait after the events are flushed gives a request sent from a queued event the
    // chance to finish and be logged. Without it a doubled load of page 1 could arrive after the
    // comparison.
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(logged(), std::vector<std::string>{"user/login-history"});
    EXPECT_EQ(server().requests("/api/v1/user/login-history")[0]["body"], R"({"page":1,"limit":40,"userId":1})");
}

// ---- the Create/Edit User form's step a second after a fill

// What opens within the second after a fill is the trader's: the form's late step closes only the
// toast showing by then. Two fills within the second close no window either.
TEST_F(UserDetailsTest, TheFormsStepASecondAfterAFillClosesOnlyTheToastShowing) {
    // Each case fills the form, which schedules the late step, then opens something and shows a
    // toast before running that step by hand. The opened thing must survive with its flag, and the
    // toast must go. The delay asked for is checked in the hook, and the step itself runs when the
    // test decides, so the order of opening and step is fixed.
    auto* form = core().registry().find<CreateUserController>();
    ASSERT_NE(form, nullptr);
    std::vector<std::function<void()>> steps;
    form->hooks.later = [&steps](int ms, std::function<void()> step) {
        EXPECT_EQ(ms, 1000);
        steps.push_back(std::move(step));
    };
    // The form on screen, filled with a client (whose leverage list the form offers).
    main()->contentIndex.set(MainContainerController::CreateUser);
    flushEvents();
    CreateUserScreen* formView = nullptr;
    for (QWidget* w : app->window().findChildren<QWidget*>())
        if (auto* found = dynamic_cast<CreateUserScreen*>(w)) formView = found;
    ASSERT_NE(formView, nullptr);
    myUserListModelClass::UserData client;
    client.userId = Num::integer(8);
    client.parentId = Num::integer(4);
    client.role = Num::integer(4);
    client.userName = QStringLiteral("client1");
    const auto fill = [&] {
        form->selectedUserData = client;
        bool done = false;
        form->fillUserDataForEdit(Num::integer(4), true, [&done] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done && settled(); }, 8000));
        flushEvents();
    };
    // The real toasts, without their slide.
    toasts.reset();
    ToastHost& toastHost = app->window().toasts();
    toastHost.setAnimationsEnabled(false);
    // The recorder was dropped above, before the real host takes over, so the visible toast can be
    // inspected. The host belongs to the application window, which is why the sink is set back to
    // null at the end of the test.
    utilities::setToastSink(&toastHost);

    struct Opened {
        std::function<bool()> isOpen;  // the window, list or notice is on screen
        std::function<bool()> flag;    // what the program keeps of it
        std::function<void()> close;
    };
    struct Case {
        const char* name;
        int fills;
        std::function<Opened()> open;
    };
    const auto inStack = [this](QWidget* w) {
        // The guard is tested before the stack is asked, so a widget that was closed and deleted
        // in the meantime simply reads as not open. Several cases share this, because their close
        // functions may delete the widget.
        const QPointer<QWidget> held(w);
        return [this, held] { return held && stack().isOpen(held); };
    };
    // Used by two cases, after one fill and after two. Its close function also moves the clock
    // past the teardown delay; otherwise the old controller would still be registered when a later
    // case opens its own window.
    const auto userWindow = [&] {
        popUpFunctions::showUserDetailsPopUp(Num::integer(8), "client1", 4);
        return Opened{[] { return userDetailWindows::shownWindow() != nullptr; },
                      [&] { return state().isUserDetailPopupOpen; },
                      [&] {
                          esc();
                          clock->advance(UserDetailsPopUpController::teardownDelayMs);
                      }};
    };
    const std::vector<Case> cases{
        {"a user window", 1, userWindow},
        {"a confirmation", 1,
         [&] {
             QWidget* question = utilities::showPermissionDialog(
                 "Sure?", [] {}, [] {});
             return Opened{inStack(question), [this] { return stack().count() == 1; }, [this] { esc(); }};
         }},
        {"the form's own drop-down list", 1,
         [&] {
             DropDownButton* leverage = formView->leverageDropDown();
             leverage->openMenu();
             return Opened{[leverage] { return leverage->isMenuOpen(); }, [this] { return stack().count() == 1; },
                           [leverage] { leverage->closeMenu(); }};
         }},
        {"an IP-trade alert", 1,
         [&] {
             // The call hands back no widget, so the alert is taken from the top of the stack.
             // That is sound here because each case begins with an empty stack.
             popUpFunctions::showIPTradeAlertPopUp();
             return Opened{inStack(stack().topMost()), [&] { return state().isAlertPopupOpen; }, [this] { esc(); }};
         }},
        {"a notice", 1,
         [&] {
             // The notice is raised and removed through the program's own connectivity check: a
             // socket error from the probe brings it up, and a reachable result takes it down. The
             // closing step has to set the probe back, or the next check would raise the notice
             // again.
             probe->outcome = ProbeOutcome::SocketError;
             app->internetCheck().internetConnectivity();
             EXPECT_TRUE(waitUntil([&] { return app->internetCheck().isDialogShowing(); }));
             return Opened{inStack(app->internetCheck().dialog()),
                           [&] { return app->internetCheck().isDialogShowing(); },
                           [&] {
                               probe->outcome = ProbeOutcome::Reachable;
                               app->internetCheck().internetConnectivity();
                               EXPECT_TRUE(waitUntil([&] { return !app->internetCheck().isDialogShowing(); }));
                           }};
         }},
        {"a user window after two fills", 2, userWindow},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(stack().count(), 0);
        for (int i = 0; i < k.fills; ++i) fill();
        // One step for each fill, no more and no fewer. An exact count also shows that nothing
        // from the previous case is left, as each round takes the whole list away before running
        // it.
        ASSERT_EQ(steps.size(), static_cast<std::size_t>(k.fills));
        const Opened opened = k.open();
        flushEvents();
        ASSERT_TRUE(opened.isOpen());
        ASSERT_TRUE(opened.flag());
        utilities::showWarningToast("Shown before the step");
        ASSERT_NE(toastHost.visibleToast(), nullptr);

        for (const std::function<void()>& step : std::exchange(steps, {})) step();
        flushEvents();
        EXPECT_TRUE(opened.isOpen());
        EXPECT_TRUE(opened.flag());
        EXPECT_EQ(toastHost.visibleToast(), nullptr) << "the toast of three seconds is gone after one";
        opened.close();
        flushEvents();
        ASSERT_FALSE(opened.isOpen());
    }
    utilities::setToastSink(nullptr);
}

// ---- selection and the title-bar buttons

TEST_F(UserDetailsTest, SelectionFollowsTheMenuShownAndKeepsNothingForLater) {
    popUpFunctions::showUserDetailsPopUp(Num::integer(8), "client1", 4);
    window()->onMenuItemClecked(4);  // before the profile: no menu yet
    UserDetailsPopUpController* c = runLoader();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->selectedMenuIndex, 0);
    EXPECT_EQ(c->selectedMenuName, "Position");
    // A client's menu has 12 entries, so its indexes run from 0 to 11. The values 12 and -1 are
    // the nearest ones outside at either end, and both must leave the selection where it is.
    c->onMenuItemClecked(12);
    c->onMenuItemClecked(-1);
    EXPECT_EQ(c->selectedMenuIndex, 0);

    c->onMenuItemClecked(5);
    EXPECT_EQ(c->selectedMenuName, "Credit");
    EXPECT_EQ(c->selectedViewIndex, 5);
    std::vector<std::int64_t> passwords;
    // Replaced by a recorder, so the action opens nothing and the id handed over can be checked.
    // The expected list has exactly one 8, which also rules out a second call for the same tap.
    c->hooks.changePassword = [&](std::int64_t id) { passwords.push_back(id); };
    c->onMenuItemClecked(9);
    EXPECT_EQ(passwords, std::vector<std::int64_t>{8});
    EXPECT_EQ(c->selectedMenuIndex, 5) << "Change Password leaves the selection";
    EXPECT_EQ(c->selectedMenuName, "Credit");
    // Trade Margin stands after the three client actions; its view after the two without one.
    c->onMenuItemClecked(10);
    EXPECT_EQ(c->selectedMenuName, "Trade Margin");
    // Menu index and view index part ways here. Entries 8 and 9, Edit User and Change Password,
    // are actions without a view, so the entry at index 10 shows view 10 - 2 = 8. Code that used
    // the menu index to pick a view would be two places off from this entry on.
    EXPECT_EQ(c->selectedViewIndex, 8);
}

TEST_F(UserDetailsTest, EditUserHandsTheProfileToTheFormThenTearsTheWindowDown) {
    // The hooks write their names into one list, so the order across them can be compared as a
    // whole: content page, roles, hand-over, close. The window must close last, as the profile
    // handed to the form is the one it holds.
    UserDetailsPopUpController* c = openLoaded(8, "client1");
    ASSERT_NE(c, nullptr);
    QStringList steps;
    std::function<void()> rolesLoaded;
    c->hooks.showContent = [&](int content) { steps << QString("content %1").arg(content); };
    // Keeps the callback instead of answering, which leaves the role list outstanding for as long
    // as the test wants. The first comparison can then show that neither the hand-over nor the
    // close happens before the answer comes.
    c->hooks.loadAdminRoles = [&](QObject*, std::function<void(UserDetailsPopUpController::RoleList)> done) {
        steps << "roles";
        rolesLoaded = [done] { done({}); };
    };
    c->hooks.editUser = [&](const myUserListModelClass::UserData& user, const Num& parentId,
                            UserDetailsPopUpController::RoleList) {
        steps << QString("edit %1 under %2").arg(user.userId->toInt()).arg(parentId.toInt());
    };
    // A copy of the real close function, taken before the hook is overwritten and captured by
    // value. Calling through the hook from inside its replacement would call the replacement again
    // without end; leaving the call out would skip the teardown that the checks below look for.
    const auto close = c->hooks.closeWindow;
    c->hooks.closeWindow = [&, close] {
        steps << "close";
        close();
    };
    c->onMenuItemClecked(8);
    EXPECT_EQ(steps, QStringList({"content 2", "roles"})) << "the hand-over waits for the role list";
    ASSERT_TRUE(rolesLoaded);
    rolesLoaded();
    EXPECT_EQ(steps, QStringList({"content 2", "roles", "edit 8 under 4", "close"}));
    EXPECT_FALSE(state().isUserDetailPopupOpen);
    EXPECT_EQ(state().selectedUserForUserDetailPopupParentID, -1);
    EXPECT_FALSE(core().registry().isRegistered<PositionPopUpController>());
    clock->advance(UserDetailsPopUpController::teardownDelayMs);
    EXPECT_EQ(window(), nullptr);
}

// ---- delayed steps act only on what they were made for

// The tab switch a second after a tap (the User List's CREDIT cell, the Users tab's CREDIT cell, the
// user window an edit from the Shift Master tab saved into) is made for the window that tap opened:
// when that window was closed, or replaced by another user's, before the step runs, nothing happens
// to what is there now. The teardown's second is the test's clock.
TEST_F(UserDetailsTest, ATabSwitchMadeForAUserWindowLeavesTheWindowsOpenedSinceAlone) {
    auto* form = core().registry().find<CreateUserController>();
    ASSERT_NE(form, nullptr);
    std::vector<std::function<void()>> held;
    // Shared by the form, the User List and the Users tab, so whichever of them schedules the
    // step, it ends up in the same list and runs when the test says so.
    const auto hold = [&held](int, std::function<void()> step) { held.push_back(std::move(step)); };
    form->hooks.later = hold;
    // Esc is pressed only when a user window is up, since otherwise it would go to whatever else
    // is on top. The clock moves in either case, which finishes a teardown that was already under
    // way and leaves the registry free for the next window.
    const auto closeWindow = [&] {
        if (userDetailWindows::shownWindow()) esc();
        clock->advance(UserDetailsPopUpController::teardownDelayMs);
        flushEvents();
    };
    struct Case {
        const char* name;
        // Taps and leaves the step held; the window the tap opened is up.
        std::function<void()> tap;
        // What the step selects in that window when it is still up.
        const char* selects;
    };
    const std::vector<Case> cases{
        {"the User List's CREDIT cell",
         [&] {
             main()->openWindow(QStringLiteral("User List"), true);
             auto* list = core().registry().find<UserListController>();
             ASSERT_NE(list, nullptr);
             ASSERT_TRUE(waitUntil([&] { return list->rows.find(8) && settled(); }, 8000));
             list->hooks.later = hold;
             list->handleClickEvent(QStringLiteral("CREDIT"), 8);
             ASSERT_NE(runLoader(), nullptr);
         },
         "Credit"},
        {"the Users tab's CREDIT cell",
         [&] {
             ASSERT_NE(openLoaded(4, "master1", 3), nullptr);
             auto* users = core().registry().find<UserListPopUpController>();
             ASSERT_NE(users, nullptr);
             ASSERT_TRUE(waitUntil([&] { return users->rows.find(8) && settled(); }, 8000));
             users->hooks.later = hold;
             users->handleClickEvent(QStringLiteral("CREDIT"), 8);
             // The tap came from inside master1's window, so that window has to close before
             // client1's can open. The teardown delay is therefore advanced between the tap and
             // the loader, unlike in the User List case, where no user window was up.
             clock->advance(UserDetailsPopUpController::teardownDelayMs);
             flushEvents();
             ASSERT_NE(runLoader(), nullptr);
         },
         "Credit"},
        {"an edit from the Shift Master tab saved",
         [&] {
             // client1 as the Shift Master tab hands it over: its profile read after the shift.
             std::optional<myUserListModelClass::UserData> client;
             bool read = false;
             // Reads the full profile from the server rather than building a few fields by hand,
             // because the form is going to be saved and not only filled. The flag is set on a
             // refusal too, so the wait ends and the assertion below reports the empty result.
             dropdownFunctions::service().profileInfoByUserIdCall(Num::integer(8), form, [&](auto reply) {
                 if (reply && reply->data) client = std::move(reply->data);
                 read = true;
             });
             ASSERT_TRUE(waitUntil([&] { return read; }, 8000));
             ASSERT_TRUE(client);
             form->selectedUserData = client;
             bool filled = false;
             form->fillUserDataForEdit(Num::integer(4), true, [&filled] { filled = true; });
             ASSERT_TRUE(waitUntil([&] { return filled && settled(); }, 8000));
             form->mobileNumberController.set(QStringLiteral("9800000008"));
             form->allowedDevicesController.set(QStringLiteral("2"));
             server().clearRequests();
             form->onSavePressed();
             ASSERT_TRUE(waitUntil([&] { return !form->isLoading() && settled(); }, 8000));
             ASSERT_TRUE(server().requests("/api/v1/user/edit").size() == 1 && window()) << "the saved user's window";
             ASSERT_NE(runLoader(), nullptr);
         },
         "Brk"},
    };
    enum class Then { kept, replaced, closed };
    for (const Case& k : cases) {
        for (const Then then : {Then::kept, Then::replaced, Then::closed}) {
            SCOPED_TRACE(std::string(k.name) + (then == Then::kept       ? ", the window kept"
                                                : then == Then::replaced ? ", the window replaced"
                                                                         : ", the window closed"));
            closeWindow();
            // Steps collected while closing or in an earlier round are dropped, so what the list
            // holds after the tap belongs to this tap. The assertion on a non-empty list would
            // otherwise pass with a stale step.
            held.clear();
            k.tap();
            ASSERT_FALSE(held.empty()) << "the step waits";
            UserDetailsPopUpController* now = window();
            ASSERT_NE(now, nullptr);
            // Whatever it shows by then, the step selects its tab in its own window.
            now->onMenuItemClecked(0);
            ASSERT_EQ(now->selectedMenuName, "Position");
            if (then != Then::kept) {
                closeWindow();
                now = then == Then::replaced ? openLoaded(5, "master2", 3) : nullptr;
                if (now) {
                    ASSERT_EQ(now->selectedMenuName, "Position");
                }
            }
            // Run only now, after the window was kept, replaced or closed. A kept window was put
            // back on Position above, so a change to Credit or Brk can come only from this step. A
            // replacement also starts on Position and has to stay there.
            for (const std::function<void()>& step : std::exchange(held, {})) step();
            flushEvents();
            ASSERT_EQ(window(), now);
            if (then == Then::kept) {
                EXPECT_EQ(now->selectedMenuName, k.selects) << "the step is made for this window";
            } else if (then == Then::replaced) {
                EXPECT_EQ(now->selectedMenuName, "Position");
                EXPECT_EQ(now->selectedMenuIndex, 0);
            } else {
                EXPECT_EQ(userDetailWindows::shownWindow(), nullptr);
            }
        }
    }
    closeWindow();
}

// The fill an Edit asked for once its role list came (the User List's Edit, the user window's Edit
// User) is made for that use of the form: a Create User begun before the list came stays a Create
// User, and its Save would create, not edit the earlier user.
TEST_F(UserDetailsTest, AnEditsLateFillLeavesACreateUserBegunSinceAlone) {
    // Two uses of the one form overlap: an Edit waiting for its role list, and a Create User begun
    // in the meantime. The held reply arrives last, so a fill that did not check which use it
    // belongs to would put client1 into the new form, and the selected user would no longer be
    // empty.
    auto* form = core().registry().find<CreateUserController>();
    ASSERT_NE(form, nullptr);
    // Drops the form's delayed step altogether, so nothing in this test depends on a timer running
    // out while a reply is held.
    form->hooks.later = [](int, std::function<void()>) {};
    const json ownRoles = {{"meta", {{"message", "ok"}}},
                           {"data",
                            {{{"roleId", 2}, {"name", "Admin"}},
                             {{"roleId", 3}, {"name", "Master"}},
                             {{"roleId", 4}, {"name", "Client"}},
                             {{"roleId", 5}, {"name", "Broker"}}}},
                           {"statusCode", 200}};
    struct Case {
        const char* name;
        const char* rolePath;
        // Opens what the Edit is tapped in and returns the tap, on client1.
        std::function<std::function<void()>()> open;
    };
    const std::vector<Case> cases{
        {"the User List's Edit", "/api/v1/role/list",
         [&]() -> std::function<void()> {
             main()->openWindow(QStringLiteral("User List"), true);
             auto* list = core().registry().find<UserListController>();
             EXPECT_NE(list, nullptr);
             EXPECT_TRUE(waitUntil([&] { return list && list->rows.find(8) && settled(); }, 8000));
             return [list] { list->onEdit(8); };
         }},
        {"the user window's Edit User", "/api/v1/role/admin-list",
         [&]() -> std::function<void()> {
             UserDetailsPopUpController* c = openLoaded(8, "client1", 4);
             EXPECT_NE(c, nullptr);
             // Finds the entry by its label, since its place depends on the viewed user's menu.
             // The controller is captured directly, which is valid because the window stays open
             // until after the tap.
             return [c] {
                 c->onMenuItemClecked(static_cast<int>(c->menu().indexOf(UserDetailsPopUpController::editUserLabel)));
             };
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::function<void()> tapEdit = k.open();
        server().clearRequests();
        // Queued just before the tap, and the wait below makes sure the Edit's request has taken
        // it before Create User starts. Create User's own requests may use the same path, and the
        // held reply must not go to them, or the form itself would be the one left waiting.
        server().queue({{"method", "POST"}, {"path", k.rolePath}, {"body", ownRoles}, {"hold", "edit"}});
        tapEdit();
        ASSERT_TRUE(waitUntil([&] { return server().requests(k.rolePath).size() == 1; }, 8000));
        // Users > Create User, as the menu runs it.
        main()->contentIndex.set(MainContainerController::CreateUser);
        bool created = false;
        form->createUserEntry([&created] { created = true; });
        // Only the Edit's role list is still out.
        ASSERT_TRUE(waitUntil([&] { return created && ApiService::shared().inFlight() == 1; }, 8000));
        server().release("edit");
        ASSERT_TRUE(waitUntil([&] { return settled(); }, 8000));
        flushEvents();
        EXPECT_FALSE(form->selectedUserData) << "still a Create User";
        EXPECT_TRUE(form->userNameController().isEmpty());
        EXPECT_TRUE(form->isDataLoaded());
        EXPECT_EQ(main()->contentIndex(), MainContainerController::CreateUser);
        if (userDetailWindows::shownWindow()) esc();
        clock->advance(UserDetailsPopUpController::teardownDelayMs);
        flushEvents();
        // Bounded to three presses, so something that refuses to close ends in the assertion below
        // and not in an endless loop. The next case needs an empty stack.
        for (int i = 0; i < 3 && stack().count() > 0; ++i) esc();
        ASSERT_EQ(stack().count(), 0);
    }
}

TEST_F(UserDetailsTest, TitleBarButtonsAnswerAndRouteByTheSelectedTab) {
    FakeTabController* fake = registerFakeTab();
    UserDetailsPopUpController* c = openLoaded(4, "master1", 3);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(fake, nullptr);
    struct Case {
        const char* select;  // a menu label, or the fake tab
        bool buttons;
    };
    // A name no tab answers to keeps the last answer.
    const Case cases[] = {{"Position", true}, {"Share Details", false}, {"No Such Tab", false},
                          {"Position", true}, {"No Such Tab", true},    {"Group Settings", false},
                          {"Trades", true},   {"Pending Orders", true}, {"Fake Tab", true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.select);
        const int at = static_cast<int>(c->menu().indexOf(k.select));
        if (at >= 0) {
            c->onMenuItemClecked(at);
        } else {
            // indexOf gives -1 for a label that is in no menu, which holds for the fake tab as
            // well as for the made-up name. Such labels are put in place directly, as a menu tap
            // cannot reach them; the answer must then depend on the name alone.
            c->selectedMenuName = k.select;
        }
        EXPECT_EQ(c->isShowFilter(), k.buttons);
    }
    // The loop ended on the fake tab, and these three calls depend on that: each must reach the
    // function of the selected tab. Adding a case after it, or changing the order, would send the
    // clicks to another tab and leave the log empty.
    log.clear();
    c->giveClickEvent();
    c->givePDFClickEvent();
    c->giveExcelClickEvent();
    EXPECT_EQ(log, QStringList({"filter", "pdf", "excel"}));
    // The Position tab's filter button toggles its own panel; a label without a tab reaches nothing.
    c->onMenuItemClecked(0);
    const bool open = positionTab()->isFilterOpen();
    c->giveClickEvent();
    EXPECT_NE(positionTab()->isFilterOpen(), open);
    c->onMenuItemClecked(static_cast<int>(c->menu().indexOf("Group Settings")));
    log.clear();
    c->giveClickEvent();
    c->givePDFClickEvent();
    EXPECT_TRUE(log.isEmpty());
    core().registry().remove<FakeTabController>();
}

// ---- footer, view and the Share Details tab

TEST_F(UserDetailsTest, TheFooterFollowsTheM2MAndAReloadedProfile) {
    // A long position of 10 bought at 100 is valued at the bid: (104 - 100) x 10 = 40.00 in the
    // footer. The ask of 101 would give 10.00, so the figure also shows which price was used.
    queuePositions(json::array({row(1, "GOLD", "MCX", 10, 100, 101, 104)}));
    UserDetailsPopUpController* c = openLoaded(8, "client1");
    ASSERT_NE(c, nullptr);
    ASSERT_NE(screen(), nullptr);
    const auto texts = [&] {
        QStringList t;
        for (QLabel* l : screen()->footerLabels()) t << l->text();
        return t;
    };
    EXPECT_TRUE(screen()->footer()->isVisibleTo(screen()));
    EXPECT_EQ(texts().at(3), "40.00");
    positionTab()->listenPositionPopUpScriptFromSocket(quote("GOLD", 99, 100));
    // The new bid of 99 gives (99 - 100) x 10 = -10. The footer has to follow the quote without a
    // reload, and a negative value changes the label's colour as well as its text.
    EXPECT_EQ(c->m2mValue(), -10.0);
    EXPECT_EQ(texts().at(3), "-10.00");
    EXPECT_EQ(screen()->footerLabels().at(3)->styleSheet(), "color: #ff0000;");
    const QString totalBefore = texts().at(5);

    c->onMenuItemClecked(1);
    server().queue({{"method", "POST"},
                    {"path", profilePath},
                    {"body",
                     {{"meta", {{"message", "ok"}}},
                      {"data",
                       {{"userId", 8},
                        {"userName", "client1"},
                        {"role", 4},
                        {"parentId", 4},
                        {"profitLoss", 100},
                        {"brokerageTotal", 10},
                        {"balance", 700},
                        {"credit", 1234.5}}},
                      {"statusCode", 200}}}});
    bool reloaded = false;
    // Reloads only the profile while Trades is selected, so the selection must come through
    // unchanged. In the total below, the first 10 taken off is the brokerage from this reply and
    // the second is the live M2M of -10: 100 - 10 + (-10) = 80.00. The M2M comes from the Position
    // tab, which has not been reloaded.
    c->getUSerInfo([&](bool found) { reloaded = found; });
    ASSERT_TRUE(waitUntil([&] { return reloaded; }));
    EXPECT_EQ(c->selectedMenuIndex, 1);
    EXPECT_EQ(c->selectedMenuName, "Trades");
    EXPECT_EQ(texts().at(2), "  | BK : 10.00 | BAL :  700.00 | CRD : 1234.50 | M2M : ");
    EXPECT_EQ(texts().at(5), "80.00") << "100 - 10 - 10";
    EXPECT_NE(texts().at(5), totalBefore);
}

TEST_F(UserDetailsTest, TheMenuStripTitleAndKeptTabViews) {
    // Visibility is asked relative to the screen, which tells whether a widget was hidden itself,
    // independent of whether the window around it is really being shown. That is how the hidden
    // menu entry and the content of an unselected tab are told apart from those in use.
    UserDetailsPopUpController* c = openLoaded(8, "client1");
    ASSERT_NE(c, nullptr);
    UserDetailsPopUpScreen* s = screen();
    ASSERT_NE(s, nullptr);
    auto* title = s->header()->findChild<QLabel*>(QStringLiteral("headerTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "User Details [client1] Client");
    ASSERT_EQ(s->menuEntries().size(), 12u);
    EXPECT_EQ(s->menuEntries().at(5)->text(), "Credit");
    EXPECT_FALSE(s->menuEntries().at(3)->isVisibleTo(s)) << "Quantity Settings takes no room";
    EXPECT_TRUE(s->menuEntries().at(4)->isVisibleTo(s));

    auto* position = dynamic_cast<PositionPopUpScreen*>(s->tabView("Position"));
    ASSERT_NE(position, nullptr);
    ASSERT_NE(position->body(), nullptr);
    EXPECT_EQ(s->content()->currentWidget(), position);
    // A closed filter panel stays closed across tab switches.
    positionTab()->setIsFilterOpen(false);
    positionTab()->update();
    QTest::mouseClick(s->menuEntries().at(1), Qt::LeftButton);
    EXPECT_EQ(c->selectedMenuName, "Trades");
    EXPECT_FALSE(position->content()->isVisibleTo(position));
    c->onMenuItemClecked(3);
    EXPECT_TRUE(screen()->menuEntries().at(3)->isVisibleTo(s)) << "shown while selected";
    c->onMenuItemClecked(0);
    // Compares addresses, not contents: coming back must show the same widget that was left. A
    // rebuilt view would look alike but would lose what the view itself keeps, such as its scroll
    // position.
    EXPECT_EQ(s->tabView("Position"), position) << "one view per label for the window's life";
    EXPECT_EQ(s->content()->currentWidget(), position);
    EXPECT_TRUE(position->content()->isVisibleTo(position));
    EXPECT_FALSE(position->body()->filterPanel()->isOpen());
}

TEST_F(UserDetailsTest, ShareDetailsShowsTheSharingValuesInFieldsNobodyCanFocus) {
    // The four fields hold different kinds of share, and none of the expected texts contains a 9.
    // This matters further down, where a 9 is typed into each of them and then looked for.
    UserDetailsPopUpController* c = openLoaded(4, "master1", 3);
    ASSERT_NE(c, nullptr);
    c->onMenuItemClecked(static_cast<int>(c->menu().indexOf("Share Details")));
    auto* share = dynamic_cast<ShareDetailPopUpScreen*>(screen()->tabView("Share Details"));
    ASSERT_NE(share, nullptr);
    ASSERT_NE(share->content(), nullptr);
    EXPECT_EQ(share->field(0)->text(), "70%");
    EXPECT_EQ(share->field(1)->text(), "62.5%");
    EXPECT_EQ(share->field(2)->text(), "70%");
    EXPECT_EQ(share->field(3)->text(), "12.5%");
    EXPECT_EQ(share->masterLabel(0)->text(), "Master (master1)");
    for (int i = 0; i < 4; ++i) {
        CustomTextField* field = share->field(i);
        field->editor()->setFocus();
        EXPECT_FALSE(field->editor()->hasFocus()) << i;
        // The keys go straight to the editor, whether or not it has the focus. The text check
        // therefore proves more than the focus check: the field does not take input even when a
        // key event reaches it.
        QTest::keyClicks(field->editor(), "9");
        EXPECT_FALSE(field->text().contains('9')) << i;
    }
}

TEST_F(UserDetailsTest, ShareDetailsKeepsItsFieldsWhenTheProfileFails) {
    UserDetailsPopUpController* c = openLoaded(4, "master1", 3);
    ASSERT_NE(c, nullptr);
    // Two outcomes that must not be mixed up: a failed request keeps the values already shown,
    // while a good reply that lacks a value clears its field. The callback runs in both cases, so
    // a caller waiting for it is not left hanging by a failure.
    server().queue({{"method", "POST"}, {"path", profilePath}, {"status", 500}, {"body", "down"}});
    bool done = false;
    shareTab()->getUSerInfo([&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(shareTab()->brkMasterText(), "12.5%");
    // An absent value leaves its field empty.
    server().queue({{"method", "POST"},
                    {"path", profilePath},
                    {"body",
                     {{"meta", {{"message", "ok"}}},
                      {"data", {{"userId", 4}, {"userName", "master1"}, {"role", 3}, {"profitAndLossSharing", 12.5}}},
                      {"statusCode", 200}}}});
    done = false;
    shareTab()->getUSerInfo([&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(shareTab()->plAdminText(), "12.5%");
    EXPECT_EQ(shareTab()->plMasterText(), "");
}

// ---- the Position tab

TEST_F(UserDetailsTest, PositionsAreValuedAtTheirSideOnThePricesAsReceived) {
    // The four rows come to 48.74, 41.21, 0 and -1, together 88.95. The third decimals are there
    // on purpose: rounding the short row's ask to 95.13 first would give 48.70, so a valuation on
    // rounded prices would fail the comparison.
    queuePositions(json::array({
        row(1, "SHORTX", "NSE", -10, 100, 95.126, 94),      // short: (ask - price) x q
        row(2, "LONGX", "MCX", 10, 100.004, 200, 104.125),  // long: (bid - price) x q
        row(3, "FLATX", "NSE", 0, 100, 90, 80),             // no quantity, no M2M
        row(4, "SHORTX", "NSE", -1, 90, 91, 89),            // the same symbol again
    }));
    UserDetailsPopUpController* c = openLoaded(8, "client1");
    ASSERT_NE(c, nullptr);
    PositionPopUpController* p = positionTab();
    ASSERT_EQ(p->positionList().size(), 4u);
    const auto m2mOf = [&](int i) { return p->positionList()[static_cast<std::size_t>(i)].m2m.toDouble(); };
    EXPECT_DOUBLE_EQ(m2mOf(0), (95.126 - 100) * -10);
    EXPECT_DOUBLE_EQ(m2mOf(1), (104.125 - 100.004) * 10);
    EXPECT_EQ(m2mOf(2), 0.0);
    EXPECT_DOUBLE_EQ(m2mOf(3), (91 - 90) * -1);
    EXPECT_DOUBLE_EQ(p->totalM2m(), columnSum(*p));
    EXPECT_DOUBLE_EQ(c->m2mValue(), p->totalM2m());
    EXPECT_EQ(p->totalRecord(), 4);

    // Live: the first row of the symbol only, prices as they come.
    p->listenPositionPopUpScriptFromSocket(quote("SHORTX", 94, 95.126));
    EXPECT_DOUBLE_EQ(m2mOf(0), (95.126 - 100) * -10);
    EXPECT_DOUBLE_EQ(m2mOf(3), (91 - 90) * -1) << "only the first row of a symbol takes the quote";
    EXPECT_DOUBLE_EQ(p->totalM2m(), columnSum(*p));
    // Zero quantity stays at zero for a live price just as it did at loading. The unknown symbol
    // and the message with a false status that follow must change nothing, so the total is
    // compared exactly there, without a tolerance.
    p->listenPositionPopUpScriptFromSocket(quote("FLATX", 1, 2));
    EXPECT_EQ(m2mOf(2), 0.0);
    const double before = p->totalM2m();
    p->listenPositionPopUpScriptFromSocket(quote("NOSUCH", 1, 2));
    SocketService::Message dead = quote("LONGX", 1, 2);
    dead.status = false;
    p->listenPositionPopUpScriptFromSocket(dead);
    EXPECT_EQ(p->totalM2m(), before);
    EXPECT_DOUBLE_EQ(c->m2mValue(), p->totalM2m());

    // A long series keeps the running sum on the column's sum.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> price(50, 150);
    const char* symbols[] = {"SHORTX", "LONGX", "FLATX"};
    for (int i = 0; i < 20000; ++i) {
        const double mid = price(random);
        p->listenPositionPopUpScriptFromSocket(quote(symbols[i % 3], mid - 0.05, mid + 0.05));
    }
    // The tolerance grows with the sum but has a floor: a column sum of 500 allows 5e-7, and one
    // of 0.2 still allows 1e-9. Without the floor, a sum that happened to land near zero would
    // demand more precision than adding larger numbers can give.
    EXPECT_NEAR(p->totalM2m(), columnSum(*p), 1e-9 * std::max(1.0, std::abs(columnSum(*p))));
}

TEST_F(UserDetailsTest, ThePositionRequestAndItsSubscription) {
    // Counted before the window opens, so the later figures are differences and do not depend on
    // what signing in has already sent.
    const std::size_t sentBefore = server().quoteMessages().size();
    queuePositions(json::array(
        {row(1, "AAAX", "NSE", 1, 1, 1, 1), row(2, "BBBX", "NSE", 1, 1, 1, 1), row(3, "AAAX", "NSE", 1, 1, 1, 1)}));
    ASSERT_NE(openLoaded(8, "client1"), nullptr);
    const json requests = server().requests(positionPath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front()["body"],
              R"({"page":1,"limit":200000,"search":"","userId":8,"exchangeId":"","symbolId":""})");
    // The Pending Orders tab loads after it and puts its own names in front (the Trades tab, which
    // shows no price, none).
    const QStringList names = state().arrSymbolNames.names();
    ASSERT_GE(names.size(), 2);
    ASSERT_TRUE(names.contains("AAAX") && names.contains("BBBX"));
    // Names are put in front one by one, so AAAX followed by BBBX ends as BBBX, AAAX. The third
    // row repeats AAAX and must neither add it again nor move it forward, which the order and the
    // count check together.
    EXPECT_LT(names.indexOf("BBBX"), names.indexOf("AAAX"));
    EXPECT_EQ(names.count("AAAX"), 1);
    // The whole list once for the positions, then once for the Pending Orders tab.
    const std::size_t loads = 2;
    ASSERT_TRUE(waitUntil([&] { return server().quoteMessages().size() == sentBefore + loads; }));
    flushEvents();
    // The wait above ends as soon as the number is reached, so it could not notice a message too
    // many. Looking again after the queued events have run does.
    EXPECT_EQ(server().quoteMessages().size(), sentBefore + loads);

    // A reply without rows sends nothing.
    queuePositions(json::array());
    bool done = false;
    positionTab()->getPositionList(true, false, [&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    flushEvents();
    EXPECT_EQ(server().quoteMessages().size(), sentBefore + loads);
    EXPECT_EQ(positionTab()->totalM2m(), 0.0);
}

TEST_F(UserDetailsTest, AFailedLoadKeepsTheRowsAndAnApplyDuringALoadSupersedesIt) {
    // Bid 12 against price 10 on a quantity of 2 gives a total of 4. The value is not zero, so a
    // failed load that emptied the list or reset the total would show.
    queuePositions(json::array({row(1, "AAAX", "NSE", 2, 10, 11, 12)}));
    ASSERT_NE(openLoaded(8, "client1"), nullptr);
    PositionPopUpController* p = positionTab();
    ASSERT_EQ(p->positionList().size(), 1u);
    const double total = p->totalM2m();

    server().queue({{"method", "POST"}, {"path", positionPath}, {"status", 500}, {"body", "down"}});
    bool done = false;
    p->getPositionList(true, true, [&] { done = true; });
    // Checked right after the call, before any event has run: the flags must go up together with
    // the request, not with its reply. They have to come down on a failure as well, or the buttons
    // tied to them would stay busy.
    EXPECT_TRUE(p->isClearLoading());
    EXPECT_TRUE(p->isRequestRunning);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(p->isClearLoading());
    EXPECT_FALSE(p->isLoading());
    EXPECT_FALSE(p->isRequestRunning);
    EXPECT_EQ(p->positionList().size(), 1u);
    EXPECT_EQ(p->totalM2m(), total);

    // A load held back, then Apply with another exchange: only Apply's rows land.
    queuePositions(json::array({row(5, "OLDX", "NSE", 1, 1, 1, 1)}), "old");
    queuePositions(json::array({row(6, "NEWX", "MCX", 1, 1, 1, 1)}));
    // Takes the first queued reply, the held one; Apply's request then takes the second. The old
    // reply is released only after Apply's rows have landed, so it arrives last, and a tab that
    // simply trusted the latest reply would show OLDX.
    p->getPositionList();
    exchangeListModelClass::ExchangeData mcx;
    mcx.exchangeId = Num::integer(2);
    mcx.name = QStringLiteral("MCX");
    p->selectedExchange.set(mcx);
    done = false;
    p->getPositionList(true, false, [&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    server().release("old");
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    flushEvents();
    ASSERT_EQ(p->positionList().size(), 1u);
    EXPECT_EQ(p->positionList().front().symbolName, "NEWX");
    EXPECT_FALSE(p->isLoading());
    const json bodies = server().requests(positionPath);
    // The chosen exchange is sent as a number, while a filter that was not chosen remains an empty
    // string, here the symbol. The user id stays in the request, so filtering cannot widen the
    // list beyond the viewed user.
    EXPECT_EQ(bodies.back()["body"],
              R"({"page":1,"limit":200000,"search":"","userId":8,"exchangeId":2,"symbolId":""})");
}

TEST_F(UserDetailsTest, AnEmptyListSaysSoAndOnlyAClientHasDays) {
    queuePositions(json::array());
    UserDetailsPopUpController* c = openLoaded(8, "client1");
    ASSERT_NE(c, nullptr);
    auto* position = dynamic_cast<PositionPopUpScreen*>(screen()->tabView("Position"));
    ASSERT_NE(position, nullptr);
    EXPECT_TRUE(position->body()->isNotFoundShown());
    EXPECT_EQ(position->body()->notFound()->text(), "Positions not found");
    EXPECT_EQ(position->body()->filterPanel()->openedWidth(), 270);
    EXPECT_FALSE(positionTab()->isHiddenTitle("Days"));
    EXPECT_TRUE(positionTab()->exportHeaders().contains("Days"));
    esc();
    clock->advance(UserDetailsPopUpController::teardownDelayMs);

    // A master this time, in a new window after the first has been torn down completely. The grid
    // and the export each decide about the Days column, so both are asked; a file with a column
    // the screen leaves out would otherwise go unnoticed.
    ASSERT_NE(openLoaded(4, "master1", 3), nullptr);
    EXPECT_TRUE(positionTab()->isHiddenTitle("Days"));
    EXPECT_FALSE(positionTab()->exportHeaders().contains("Days"));
}

// ---- the Credit and Brk tabs in the window

TEST_F(UserDetailsTest, AManagersCreditChangesTheFooterAndReloadsEverythingThatShowsIt) {
    UserDetailsPopUpController* c = openLoaded(8, "client1");
    ASSERT_NE(c, nullptr);
    // Put in by hand because no User List is open, so there is a list that has to reload after the
    // credit. The wait after it lets its loads finish before the request log is cleared, and the
    // test takes it out again at the end.
    auto* userList = core().registry().put<UserListController>(std::make_unique<UserListController>());
    ASSERT_TRUE(waitUntil(settled));
    c->onMenuItemClecked(5);
    auto* view = dynamic_cast<CreditPopUpScreen*>(screen()->tabView("Credit"));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->amountField(), nullptr);
    ASSERT_TRUE(view->content()->isVisibleTo(view));
    EXPECT_TRUE(view->body()->filterPanel()->isVisibleTo(view));
    EXPECT_EQ(view->body()->filterPanel()->title(), "Add Credit");
    // Cuts the credit out of the footer text. The marker "CRD : " is 6 characters long, and the
    // figure ends at the next space: "CRD : 1234.50 | M2M : " gives 1234.50. A change to the
    // label's wording or spacing would break this helper first.
    const auto crd = [&] {
        const QString text = screen()->footerLabels().at(2)->text();
        return text.mid(text.indexOf("CRD : ") + 6).section(' ', 0, 0);
    };
    const double before = crd().toDouble();

    QTest::keyClicks(view->amountField()->lineEdit(), "1.250");
    EXPECT_EQ(view->amountField()->text(), "1250") << "a full stop is refused";
    EXPECT_EQ(view->wordsLabel()->text(), "ONE THOUSAND TWO HUNDRED AND FIFTY");
    QTest::keyClicks(view->commentField()->lineEdit(), " bonus ");
    QTest::keyClick(view->amountField()->lineEdit(), Qt::Key_Return);
    server().clearRequests();
    QTest::mouseClick(view->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !server().requests("/api/v1/list-credit").empty() && settled(); }, 8000));
    flushEvents();

    json order = json::array();
    for (const json& r : server().requests()) {
        const std::string path = r["path"];
        if (path == "/api/v1/add-credit" || path == profilePath || path == "/api/v1/user/child-list" ||
            path == "/api/v1/list-credit")
            order.push_back(path.substr(8) + " " + r["body"].get<std::string>().substr(0, 14));
    }
    // The credit first, then every screen that shows it loads again, once each, in no set order.
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), "add-credit {\"userId\":8,\"a");
    // The reloads start together and may be logged in any order, so they are sorted before the
    // comparison. Their number still counts, which catches a screen that loads twice. The entry
    // with nothing after the path is a profile request with an empty body, distinct from the one
    // for user 8.
    std::vector<std::string> reloads(order.begin() + 1, order.end());
    std::sort(reloads.begin(), reloads.end());
    EXPECT_EQ(reloads, (std::vector<std::string>{"list-credit {\"userId\":8}", "user/child-list {\"page\":1,\"lim",
                                                 "user/view-profile ", "user/view-profile {\"userId\":8}"}));
    EXPECT_EQ(json::parse(server().requests("/api/v1/add-credit").back()["body"].get<std::string>()),
              json({{"userId", 8},
                    {"amount", "1250"},
                    {"type", "credit"},
                    {"transactionType", "credit"},
                    {"comment", "bonus"}}));
    // Compared with the figure read before the submit, so the test does not depend on the server's
    // starting credit. The inputs are cleared only after a success; the test of a refused debit
    // below checks that they stay.
    EXPECT_DOUBLE_EQ(crd().toDouble(), before + 1250) << "the footer follows the reloaded profile";
    EXPECT_TRUE(view->amountField()->text().isEmpty());
    EXPECT_TRUE(view->commentField()->text().isEmpty());
    EXPECT_TRUE(view->wordsLabel()->isHidden());
    ASSERT_FALSE(toasts->shown.empty());
    EXPECT_EQ(toasts->shown.back().kind, ToastKind::Success);
    EXPECT_EQ(userList->currentPage(), 1);
    const auto* tab = core().registry().find<CreditPopUpController>();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->creditList().back().amount->toDouble(), 1250);
    core().registry().remove<UserListController>();
}

TEST_F(UserDetailsTest, ARefusedDebitShowsTheServersMessageAndKeepsTheInputs) {
    // The amount fits the field's limit but is more than the server will debit, so the refusal
    // comes from the reply and not from a check in the form. Inputs and the chosen type stay for
    // another try, and the button has to stop loading.
    UserDetailsPopUpController* c = openLoaded(8, "client1");
    ASSERT_NE(c, nullptr);
    c->onMenuItemClecked(5);
    auto* view = dynamic_cast<CreditPopUpScreen*>(screen()->tabView("Credit"));
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(view->debitChoice(), Qt::LeftButton);
    QTest::keyClicks(view->amountField()->lineEdit(), "999999999");
    QTest::keyClicks(view->amountField()->lineEdit(), "9");
    EXPECT_EQ(view->amountField()->text(), "999999999") << "at most 9 characters";
    QTest::keyClicks(view->commentField()->lineEdit(), "too much");
    QTest::mouseClick(view->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !toasts->shown.empty() && settled(); }));
    EXPECT_EQ(toasts->shown.back().kind, ToastKind::Error);
    EXPECT_EQ(toasts->shown.back().message, "Insufficient balance");
    EXPECT_EQ(view->amountField()->text(), "999999999");
    EXPECT_EQ(view->commentField()->text(), "too much");
    EXPECT_TRUE(view->debitChoice()->isChecked());
    EXPECT_FALSE(view->submitButton()->isLoading());
}

TEST_F(UserDetailsTest, TheCreditChoicesMarkInTheirColours) {
    UserDetailsPopUpController* c = openLoaded(8, "client1");
    ASSERT_NE(c, nullptr);
    c->onMenuItemClecked(5);
    auto* view = dynamic_cast<CreditPopUpScreen*>(screen()->tabView("Credit"));
    ASSERT_NE(view, nullptr);
    // Reads one pixel in the middle of the radio's mark. The grabbed image is in device pixels
    // while the centre is in logical ones, so it is scaled: with a ratio of 2, a centre at (8, 8)
    // is read at (16, 16). Without the scaling a high-density screen would sample beside the mark.
    const auto mark = [](TransTypeRadio* radio) {
        const QImage image = radio->grab().toImage();
        const qreal ratio = image.devicePixelRatio();
        return QColor(image.pixel(QPoint(radio->markCentre().x() * ratio, radio->markCentre().y() * ratio)));
    };
    EXPECT_EQ(mark(view->creditChoice()), QColor(0xFF2173FD));
    EXPECT_NE(mark(view->debitChoice()), QColor(0xFFFF0000));
    QTest::mouseClick(view->debitChoice(), Qt::LeftButton);
    EXPECT_EQ(core().registry().find<CreditPopUpController>()->transactionType, TransType::Debit);
    EXPECT_EQ(mark(view->debitChoice()), QColor(0xFFFF0000));
    EXPECT_NE(mark(view->creditChoice()), QColor(0xFF2173FD));
}

TEST_F(UserDetailsTest, WhoDoesNotManageTheUserSeesNoPanelsAndNoCheckColumn) {
    UserDetailsPopUpController* c = openLoaded(8, "client1");
    ASSERT_NE(c, nullptr);
    // Signed in as another master: neither the parent (4) nor an Admin.
    auto own = std::make_shared<myUserListModelClass::UserData>(*state().ownProfile);
    own->userId = Num::integer(5);
    own->role = Num::integer(3);
    // A changed copy takes the place of the profile, so the state has a new object and the old one
    // is left as it was for whoever still holds it. The window is already loaded by then; the tabs
    // opened next must decide by the profile in force now, not by the one they were loaded under.
    state().ownProfile = own;

    c->onMenuItemClecked(5);
    EXPECT_FALSE(c->isShowFilter());
    auto* credit = dynamic_cast<CreditPopUpScreen*>(screen()->tabView("Credit"));
    ASSERT_NE(credit, nullptr);
    EXPECT_TRUE(credit->body()->isGridShown() || credit->body()->isNotFoundShown());
    EXPECT_FALSE(credit->body()->filterPanel()->isVisibleTo(credit));
    EXPECT_FALSE(credit->body()->recordStrip()->isVisibleTo(credit));

    c->onMenuItemClecked(4);
    auto* brk = dynamic_cast<BrkPopUpScreen*>(screen()->tabView("Brk"));
    ASSERT_NE(brk, nullptr);
    ASSERT_NE(brk->content(), nullptr);
    EXPECT_FALSE(brk->editPanel()->isVisibleTo(brk));
    // Switches to the symbol mode without the managing rights. The edit panel and the check column
    // belong to changing values, so neither may appear, and with no exchange to choose the grid
    // has nothing to list.
    QTest::mouseClick(brk->modeButton(1), Qt::LeftButton);
    EXPECT_FALSE(brk->grid()->shownTitles().contains("checkBox"));
    EXPECT_TRUE(brk->isNotFoundShown()) << "no drop-down: the symbol mode stays empty";
    ASSERT_TRUE(waitUntil(settled));
}

// Two separate rules of the Brk tab are covered: the price boxes drop everything but digits, so
// "1a-2.3" leaves 123, and a column width set by the user lasts only until the mode changes.
TEST_F(UserDetailsTest, BrkPriceBoxesTakeDigitsOnlyAndWidthsResetOnAModeSwitch) {
    UserDetailsPopUpController* c = openLoaded(8, "client1");
    ASSERT_NE(c, nullptr);
    c->onMenuItemClecked(4);
    auto* view = dynamic_cast<BrkPopUpScreen*>(screen()->tabView("Brk"));
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->content(), nullptr);
    EXPECT_FALSE(c->isShowFilter());
    EXPECT_TRUE(view->editPanel()->isVisibleTo(view));
    EXPECT_TRUE(view->isGridShown());
    EXPECT_EQ(view->grid()->shownTitles(),
              QStringList({"checkBox", "EXCHANGE", "TURNOVER WISE BRK(RS. PER 1/CR))", "SYMBOL WISE BRK(Rs.)"}));
    EXPECT_EQ(view->firstPriceLabel()->text(), "Exchange Wise Brk");
    EXPECT_TRUE(view->secondPriceField()->isVisibleTo(view));

    QTest::keyClicks(view->firstPriceField()->lineEdit(), "1a-2.3");
    EXPECT_EQ(view->firstPriceField()->text(), "123");
    QTest::keyClicks(view->firstPriceField()->lineEdit(), "45678901234567890");
    EXPECT_EQ(view->firstPriceField()->text(), "12345678901234567890") << "the 21st digit is refused";

    auto* tab = core().registry().find<BrkPopUpController>();
    ASSERT_NE(tab, nullptr);
    GridHeaderView* header = view->grid()->header();
    const int exchange = static_cast<int>(tab->rows.columnOf("EXCHANGE"));
    const int defaultWidth = header->sectionSize(exchange);
    // Sets the stored width the way a dragged column would leave it, then has the view read it.
    // The check for 260 proves that the stored width is used at all; without it, the later return
    // to the default would prove nothing.
    for (auto& item : tab->columnList)
        if (item.title == "EXCHANGE") item.updatedWidth = 260;
    tab->refreshView();
    flushEvents();
    EXPECT_EQ(header->sectionSize(exchange), 260);

    QTest::mouseClick(view->modeButton(1), Qt::LeftButton);
    EXPECT_EQ(view->firstPriceLabel()->text(), "Brokerage Price");
    EXPECT_FALSE(view->secondPriceField()->isVisibleTo(view));
    EXPECT_TRUE(view->isNotFoundShown());
    QTest::mouseClick(view->modeButton(0), Qt::LeftButton);
    // Going back to the exchange mode loads its list again, and the grid has no columns to measure
    // until rows are there. Waiting for the rows as well as for the replies avoids reading the
    // width too early.
    ASSERT_TRUE(waitUntil([&] { return settled() && tab->rows.rowCount() > 0; }));
    flushEvents();
    // The column is looked up again, and the result is compared with the width measured at the
    // start of the test instead of a fixed number, so a change to the default itself does not
    // break this check.
    EXPECT_EQ(view->grid()->header()->sectionSize(static_cast<int>(tab->rows.columnOf("EXCHANGE"))), defaultWidth);
}

}  // namespace user_details_test
