#include <QAction>
#include <QLabel>
#include <QTemporaryDir>

#include "app/AppWindow.h"
#include "app/MyApp.h"
#include "core/AppCore.h"
#include "net/AllApiCallService.h"
#include "net/Connectivity.h"
#include "net/DropdownFunctions.h"
#include "net/SocketService.h"
#include "support/FakeProbe.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "ui/shell/MainContainerController.h"
#include "ui/shell/MainContainerScreen.h"
#include "ui/shell/MarketWatchController.h"
#include "ui/shell/MyMenuBar.h"
#include "ui/shell/SignInController.h"
#include "ui/shell/SignInScreen.h"
#include "ui/shell/WindowEntries.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/ToastHost.h"
#include "ui/widgets/WindowStack.h"

namespace {

class FakeConnectivity : public ConnectivityProbe {
public:
    QList<ConnectionType> types{ConnectionType::Ethernet};
    QList<ConnectionType> connectionTypes() override { return types; }
};

// Stand-ins for the report windows the menus open.
class TradesLike : public BaseController {};
class PendingLike : public BaseController {};

void addTestWindow(const QString& name, std::type_index type, std::function<void()> registerIt) {
    windowEntries::add(name, {[registerIt, type](const QString& title, bool tools) {
                                  registerIt();
                                  popUpFunctions::generalContainerPopup(
                                      title, new QWidget, {.isFilterAvailable = tools, .controller = type});
                              },
                              type});
}

class MainWindowTest : public StandInTest {
protected:
    static void SetUpTestSuite() {
        StandInTest::SetUpTestSuite();
        addTestWindow("Trades", typeid(TradesLike), [] { popUpFunctions::registerController<TradesLike>(); });
        addTestWindow("Pending Orders", typeid(PendingLike), [] { popUpFunctions::registerController<PendingLike>(); });
    }

    void SetUp() override {
        StandInTest::SetUp();
        auto fake = std::make_unique<FakeConnectivity>();
        connectivityProbe = fake.get();
        connectivity::setProbe(std::move(fake));
        app = std::make_unique<MyApp>(testSettings(dir, &server()), std::make_unique<FakeProbe>());
        app->start();
        app->window().toasts().setAnimationsEnabled(false);
        QObject::connect(&app->window().toasts(), &ToastHost::toastShown, &app->window(),
                         [this](ToastCard* card) { toasts << card->request().message; });
    }
    void TearDown() override {
        app.reset();
        connectivity::setProbe(nullptr);
    }

    AppCore& core() { return app->core(); }
    WindowStack& stack() { return app->window().windowStack(); }

    void signIn(const QString& user) {
        auto* screen = qobject_cast<SignInScreen*>(app->window().screen());
        ASSERT_NE(screen, nullptr);
        screen->userNameField()->setText(user);
        screen->passwordField()->setText("Demo@123");
        QTest::mouseClick(screen->logInButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return core().router().currentRoute() == routes::dashboard; }, 8000));
        ASSERT_TRUE(waitUntil([&] { return mainScreen() != nullptr; }));
        QTest::qWait(150);
    }

    MainContainerScreen* mainScreen() { return qobject_cast<MainContainerScreen*>(app->window().screen()); }
    MainContainerController* controller() { return core().registry().find<MainContainerController>(); }

    QStringList topMenus() {
        QStringList out;
        for (QAction* a : mainScreen()->menuBar()->actions()) out << a->text();
        return out;
    }

    // Presses a function key where the user would: on the focused widget of the application window.
    void press(Qt::Key key) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &app->window();
        QTest::keyClick(target, key);
    }

    QTemporaryDir dir;
    std::unique_ptr<MyApp> app;
    FakeConnectivity* connectivityProbe = nullptr;
    QStringList toasts;
};

TEST_F(MainWindowTest, MenusFollowTheRole) {
    struct Case {
        const char* user;
        QStringList top;
        QStringList present;
        QStringList absent;
    };
    const Case cases[] = {
        {"client1", {"File", "View", "Report", "Tools"}, {"View/Pending Orders", "Report/Trade Logs"},
         {"View/Deleted Trades", "Report/Settlement", "Report/Symbol Wise PL"}},
        {"master1", {"File", "Dashboard", "View", "Users", "Report", "Tools"},
         {"Users/Search User", "Report/Settlement", "Tools/Script Master"}, {"View/Deleted Trades", "Report/Bulk Trades"}},
        {"admin1", {"File", "Dashboard", "View", "Users", "Report", "Tools"},
         {"View/Deleted Trades", "Report/Bulk Trades", "Report/Same IP-Device List"},
         {"View/Manual Trades", "Report/Back Office Activity Report"}},
        {"superadmin", {"File", "Dashboard", "View", "Users", "Report", "Tools"},
         {"View/Manual Trades", "View/Manual Order", "Report/Back Office Activity Report"}, {}},
        {"broker1", {"File", "Dashboard", "View", "Report", "Tools"}, {"Report/Symbol Wise PL"}, {"Report/Settlement"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        if (core().router().currentRoute() != routes::signIn) controller()->logout();
        QTest::qWait(50);
        signIn(c.user);
        EXPECT_EQ(topMenus(), c.top);
        for (const QString& path : c.present) EXPECT_NE(mainScreen()->menuBar()->findAction(path.split('/')), nullptr) << path.toStdString();
        for (const QString& path : c.absent) EXPECT_EQ(mainScreen()->menuBar()->findAction(path.split('/')), nullptr) << path.toStdString();
    }
}

TEST_F(MainWindowTest, FunctionKeysOpenCloseAndRespectTheOrderWindow) {
    signIn("master1");
    MainState& state = core().state();
    press(Qt::Key_F8);
    ASSERT_TRUE(waitUntil([&] { return state.currentOpenedScreen == "Trades" && stack().count() == 1; }));
    EXPECT_TRUE(core().registry().isRegistered<TradesLike>());

    press(Qt::Key_F8);  // already open: nothing
    QTest::qWait(700);
    EXPECT_EQ(stack().count(), 1);

    press(Qt::Key_F3);  // closes Trades, opens Pending Orders
    ASSERT_TRUE(waitUntil([&] { return state.currentOpenedScreen == "Pending Orders"; }));
    EXPECT_EQ(stack().count(), 1);
    EXPECT_FALSE(core().registry().isRegistered<TradesLike>());
    EXPECT_TRUE(core().registry().isRegistered<PendingLike>());

    // With a buy window open in the watch nothing outside File acts.
    controller()->onKeyHite();
    ASSERT_TRUE(waitUntil([&] { return stack().count() == 0; }));
    core().registry().find<MarketWatchController>()->orderWindowState = 1;
    press(Qt::Key_F8);
    QTest::qWait(700);
    EXPECT_EQ(stack().count(), 0);
}

TEST_F(MainWindowTest, EscClosesTheTopMostPopUpFirst) {
    signIn("master1");
    MainState& state = core().state();
    press(Qt::Key_F8);
    ASSERT_TRUE(waitUntil([&] { return stack().count() == 1; }));
    ++state.settlementPopupCount;
    popUpFunctions::showPopup(new QWidget, {.name = "settlement", .width = popUpFunctions::Length::px(200),
                                            .height = popUpFunctions::Length::px(100)});
    ASSERT_EQ(stack().count(), 2);

    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return stack().count() == 1; }));
    EXPECT_EQ(state.settlementPopupCount, 0);
    EXPECT_TRUE(core().registry().isRegistered<TradesLike>());

    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return stack().count() == 0; }));
    EXPECT_FALSE(core().registry().isRegistered<TradesLike>());
    EXPECT_EQ(state.currentOpenedScreen, "Market Watch");
    EXPECT_FALSE(state.isGeneralPopupOpen);
}

TEST_F(MainWindowTest, LogoutReturnsToSignInWithEverythingClosed) {
    signIn("client1");
    ASSERT_TRUE(waitUntil([&] { return core().state().isMarketSocketConnected(); }));
    press(Qt::Key_F8);
    ASSERT_TRUE(waitUntil([&] { return stack().count() == 1; }));

    controller()->logout();
    const MainState& state = core().state();
    EXPECT_EQ(core().router().currentRoute(), routes::signIn);
    EXPECT_TRUE(state.isLoggedOut);
    EXPECT_FALSE(state.isMarketSocketConnected());
    EXPECT_FALSE(state.ownProfile);
    EXPECT_TRUE(state.arrSymbolNames.isEmpty());
    EXPECT_FALSE(core().db().isOpen());
    EXPECT_EQ(stack().count(), 0);
    EXPECT_EQ(state.currentOpenedScreen, "Market Watch");
    EXPECT_FALSE(core().registry().isRegistered<TradesLike>());
    EXPECT_FALSE(core().credentials().token());
    EXPECT_TRUE(state.isToastsMuted);
    EXPECT_TRUE(waitUntil([&] { return !core().state().isToastsMuted; }, 4000));
    // The stream stays closed.
    QTest::qWait(2300);
    EXPECT_FALSE(core().state().isMarketSocketConnected());
}

TEST_F(MainWindowTest, AForcedLogoutWithAWindowOpenLeavesTheNextSessionsKeysWorking) {
    signIn("master1");
    press(Qt::Key_F8);
    ASSERT_TRUE(waitUntil([&] { return stack().count() == 1; }));
    server().send("POST", "/__control/expire-tokens", "{}");
    dropdownFunctions::service().profileInfoCall(&core(), [](auto) {});
    ASSERT_TRUE(waitUntil([&] { return core().router().currentRoute() == routes::signIn; }));
    EXPECT_EQ(stack().count(), 0);

    signIn("master1");
    press(Qt::Key_F8);
    EXPECT_TRUE(waitUntil([&] { return stack().count() == 1 && core().state().currentOpenedScreen == "Trades"; }));
}

TEST_F(MainWindowTest, TheVpnDialogShowsOnceForARestrictedClientAndGoesWithTheVpn) {
    server().setState({{"vpnRestrictionForClient", 1}});
    signIn("client1");
    connectivityProbe->types = {ConnectionType::Vpn};
    controller()->checkVpn();
    controller()->checkVpn();
    EXPECT_EQ(stack().count(), 1);
    EXPECT_TRUE(core().state().isVpnDialogOpen);
    connectivityProbe->types = {ConnectionType::Ethernet};
    controller()->checkVpn();
    EXPECT_EQ(stack().count(), 0);
    EXPECT_FALSE(core().state().isVpnDialogOpen);
}

TEST_F(MainWindowTest, TheStatusBarShowsTheUserAndTheBanMessage) {
    signIn("master1");
    ASSERT_TRUE(waitUntil([&] { return mainScreen()->userLabel()->text().contains("master1"); }));
    EXPECT_TRUE(mainScreen()->userLabel()->text().startsWith("Username : master1, Role : "));
    mainScreen()->banner()->setText(QString(79, 'x'));
    EXPECT_EQ(mainScreen()->banner()->speed(), 5);
    mainScreen()->banner()->setText(QString(80, 'x'));
    EXPECT_EQ(mainScreen()->banner()->speed(), 30);
}

}  // namespace
