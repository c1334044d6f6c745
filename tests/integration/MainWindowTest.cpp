/*
 * Runs the whole application against a test server and drives its main window by menu, tool bar,
 * keys and clicks, then compares three things that must agree: the window stack, the flags and
 * counts in MainState, and the controllers in the registry. The fixture builds and starts the
 * application with fake network probes; a test calls signIn() before it uses the main screen or
 * its controller. signIn() also hands the controller a fake clock, which press() moves until no
 * key step waits, so a key's effects can be checked without real delays. Replies from the server
 * still come in real time, which is why the tests wait for conditions with waitUntil().
 */
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/AppWindow.h"
#include "app/MyApp.h"
#include "core/AppCore.h"
#include "net/AllApiCallService.h"
#include "net/ApiService.h"
#include "net/Connectivity.h"
#include "net/DropdownFunctions.h"
#include "net/SocketService.h"
#include "net/calls/Writes.h"
#include "support/FakeProbe.h"
#include "support/FakeTimeSource.h"
#include "support/Questions.h"
#include "support/RecordingToasts.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/orders/SuccessTradeListController.h"
#include "ui/orders/TradeInfoPopUpScreen.h"
#include "ui/orders/TradeListController.h"
#include "ui/orders/TradeListScreen.h"
#include "ui/shell/AboutUsPopUpController.h"
#include "ui/shell/ChangePasswordController.h"
#include "ui/shell/ChangePasswordScreen.h"
#include "ui/shell/MainContainerController.h"
#include "ui/shell/MainContainerScreen.h"
#include "ui/shell/MyMenuBar.h"
#include "ui/shell/SignInController.h"
#include "ui/shell/SignInScreen.h"
#include "ui/shell/WindowEntries.h"
#include "ui/users/CreateUserController.h"
#include "ui/widgets/ContextMenuRegion.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/DownloadProgressDialog.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/ToastHost.h"
#include "ui/widgets/WindowStack.h"

namespace main_window_test {

namespace {

class FakeConnectivity : public ConnectivityProbe {
public:
    // Read afresh at each call, so a test that changes the list mid-run is seen by the next check.
    // It starts without a VPN.
    QList<ConnectionType> types{ConnectionType::Ethernet};
    QList<ConnectionType> connectionTypes() override { return types; }
};

// A stand-in for the alert window.
class AlertLike : public BaseController {};

// The opener registers the controller first and then opens the window with the same type in its
// options, since that type is what closing the window removes from the registry. The type and
// registerIt must therefore name the same controller class.
void addTestWindow(const QString& name, std::type_index type, std::function<void()> registerIt) {
    windowEntries::add(name, {[registerIt, type](const QString& title, bool tools) {
                                  registerIt();
                                  popUpFunctions::generalContainerPopup(
                                      title, new QWidget, {.isFilterAvailable = tools, .controller = type});
                              },
                              type});
}

// Holds one application per test. The accessors below go through app, so they work only between
// SetUp() and TearDown().
class MainWindowTest : public StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        // Both probes are in place before the application is built and started, so its first
        // network check already meets the fakes and not the machine's real network.
        auto fake = std::make_unique<FakeConnectivity>();
        // Ownership moves away in the next line; the bare pointer is kept so a test can change the
        // answers later. It must not be used once TearDown() has taken the probe away.
        connectivityProbe = fake.get();
        connectivity::setProbe(std::move(fake));
        auto fakeProbe = std::make_unique<FakeProbe>();
        // The application takes this probe over, so the pointer is good only as long as app lives.
        probe = fakeProbe.get();
        Settings settings = testSettings(dir, &server());
        // The internet check comes often, so a lost network shows soon.
        settings.internetCheckIntervalMs = 200;
        app = std::make_unique<MyApp>(std::move(settings), std::move(fakeProbe));
        app->start();
        app->window().toasts().setAnimationsEnabled(false);
        QObject::connect(&app->window().toasts(), &ToastHost::toastShown, &app->window(),
                         [this](ToastCard* card) { toasts << card->request().message; });
    }
    void TearDown() override {
        // The application goes before the connectivity probe does, so whatever it still asks while
        // closing finds a probe there.
        app.reset();
        connectivity::setProbe(nullptr);
    }

    AppCore& core() { return app->core(); }
    WindowStack& stack() { return app->window().windowStack(); }

    // Needs the sign-in screen to be showing, and returns once the main window is up and its
    // market watch has started. The assertions here end only this function: after a failure the
    // calling test still runs on, and its next steps fail too.
    void signIn(const QString& user) {
        auto* screen = qobject_cast<SignInScreen*>(app->window().screen());
        ASSERT_NE(screen, nullptr);
        screen->userNameField()->setText(user);
        screen->passwordField()->setText("Demo@123");
        QTest::mouseClick(screen->logInButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return core().router().currentRoute() == routes::dashboard; }, startUpBoundMs))
            << "the main window after signing in, for " << startUpBoundMs / 1000 << " s";
        // The route can change before the new screen stands in the window, so both are waited for;
        // mainScreen() gives null until then.
        ASSERT_TRUE(waitUntil([&] { return mainScreen() != nullptr; }));
        // Done at each sign-in, since the controller is looked up afresh for the session while the
        // one clock lives as long as the test.
        controller()->setTimeSource(keys);
        // Started: the market watch's delayed start has run (its lists may still be loading).
        ASSERT_TRUE(waitUntil([&] {
            // The controller may not be registered yet, so the pointer is checked before its width
            // is read. A width above zero is the sign that the start has run.
            auto* watch = core().registry().find<MarketWatchController>();
            return watch && watch->gridWidth > 0;
        }));
    }

    // Null while another screen, such as the sign-in screen, stands in the window. Look it up
    // again after a new sign-in and do not keep the pointer.
    MainContainerScreen* mainScreen() { return qobject_cast<MainContainerScreen*>(app->window().screen()); }
    MainContainerController* controller() { return core().registry().find<MainContainerController>(); }

    // The texts come in the order of the menu bar, so comparing the lists checks the order of the
    // menus as well as their names.
    QStringList topMenus() {
        QStringList out;
        for (QAction* a : mainScreen()->menuBar()->actions()) out << a->text();
        return out;
    }

    // Presses a function key where the user would: on the focused widget of the application window.
    // Runs what it set off: the key steps that fall due (the close rule's, a function key's window)
    // have run when it returns.
    void press(Qt::Key key) {
        // With no focused widget the key goes to the window itself, so a key still arrives after
        // the window that had the focus is closed.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &app->window();
        QTest::keyClick(target, key);
        passKeyDelays();
    }

    // Moves the key steps' clock on until nothing waits on it, each step's own work done before the
    // next: whatever a key could still make happen has happened.
    void passKeyDelays() {
        // Events already queued run first, since one of them may schedule the first key step;
        // otherwise the loop could see nothing pending and end too soon.
        flushEvents();
        // The limit keeps a step that always schedules another from hanging the test: 100 rounds
        // of 100 ms make 10 seconds of the fake clock. A step due after 250 ms, for instance, runs
        // in the third round.
        for (int i = 0; i < 100 && keys->pendingCount() > 0; ++i) {
            keys->advance(100);
            flushEvents();
        }
        // Still pending after all the rounds means the loop gave up and did not finish, so that is
        // reported here and not left to confuse a later check.
        EXPECT_EQ(keys->pendingCount(), 0u) << "a key step keeps scheduling another";
    }

    QTemporaryDir dir;
    std::unique_ptr<MyApp> app;
    // The clock of the main window's key steps, moved by press().
    std::shared_ptr<FakeTimeSource> keys = std::make_shared<FakeTimeSource>();
    // Both pointers refer to fakes owned elsewhere: this one by the connectivity module, the next
    // by the application.
    FakeConnectivity* connectivityProbe = nullptr;
    FakeProbe* probe = nullptr;
    QStringList toasts;
};

TEST_F(MainWindowTest, MenusFollowTheRole) {
    struct Case {
        const char* user;
        QStringList top;
        QStringList present;
        QStringList absent;
    };
    // The top menus are compared whole and in order, while the paths are samples of what a role
    // has and lacks. A path is split at its slash, so "View/Deleted Trades" looks for the entry
    // "Deleted Trades" under the menu "View".
    const Case cases[] = {
        {"client1",
         {"File", "View", "Report", "Tools"},
         {"View/Pending Orders", "Report/Trade Logs"},
         {"View/Deleted Trades", "Report/Settlement", "Report/Symbol Wise PL"}},
        {"master1",
         {"File", "Dashboard", "View", "Users", "Report", "Tools"},
         {"Users/Search User", "Report/Settlement", "Tools/Script Master"},
         {"View/Deleted Trades", "Report/Bulk Trades"}},
        {"admin1",
         {"File", "Dashboard", "View", "Users", "Report", "Tools"},
         {"View/Deleted Trades", "Report/Bulk Trades", "Report/Same IP-Device List"},
         {"View/Manual Trades", "Report/Back Office Activity Report"}},
        {"superadmin",
         {"File", "Dashboard", "View", "Users", "Report", "Tools"},
         {"View/Manual Trades", "View/Manual Order", "Report/Back Office Activity Report"},
         {}},
        {"broker1", {"File", "Dashboard", "View", "Report", "Tools"}, {"Report/Symbol Wise PL"}, {"Report/Settlement"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        // The first case starts on the sign-in screen; each later one must first end the session
        // of the user before it, as signIn() needs that screen.
        if (core().router().currentRoute() != routes::signIn) controller()->logout();
        // Lets the work the logout queued run before the next user's name is typed into the
        // sign-in form.
        flushEvents();
        signIn(c.user);
        EXPECT_EQ(topMenus(), c.top);
        for (const QString& path : c.present)
            EXPECT_NE(mainScreen()->menuBar()->findAction(path.split('/')), nullptr) << path.toStdString();
        for (const QString& path : c.absent)
            EXPECT_EQ(mainScreen()->menuBar()->findAction(path.split('/')), nullptr) << path.toStdString();
    }
}

TEST_F(MainWindowTest, CreateUserTakesTheFirstLeverageAndFillsTheFormOnlyAfterTheSwitch) {
    signIn("master1");
    // The form's controller is there as soon as the session is, before its page is ever opened,
    // which is why its leverage can be checked ahead of the menu click.
    auto* form = core().registry().find<CreateUserController>();
    ASSERT_NE(form, nullptr);
    // A reference to the shared list, not a copy, so the wait below sees it fill when the reply
    // arrives.
    const auto& leverages = core().state().dropdownLists.arrLeverageList;
    ASSERT_TRUE(waitUntil([&] { return !leverages.empty(); }));
    ASSERT_TRUE(leverages.front().id.has_value());
    // The form takes it when the list's arrival reaches it, which a loaded machine may finish later.
    waitUntil([&] { return form->selectedLeverage().id == leverages.front().id; });
    // The result of the wait above is not used: if it timed out, this comparison fails and prints
    // both ids, which says more than a failed wait.
    EXPECT_EQ(form->selectedLeverage().id, leverages.front().id);

    QAction* entry = mainScreen()->menuBar()->findAction({"Users", "Create User"});
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    // The content switches at once; the form is filled by a later step, never inside the tap.
    EXPECT_EQ(controller()->contentIndex(), MainContainerController::CreateUser);
    // No events are processed between the trigger and this check, so a form filled inside the
    // click would show here as already initialized.
    EXPECT_FALSE(form->isInitialized);
    // Filling the form needs replies from the server, so it gets a bound of its own, 8 seconds.
    ASSERT_TRUE(waitUntil([&] { return form->isInitialized && form->isDataLoaded(); }, 8000));
    EXPECT_FALSE(form->exchangeList.empty());
}

// The tool bar's Create User is a Create User like the menu's: it starts the form afresh, also
// before any other use of it and after one left it half-filled.
TEST_F(MainWindowTest, TheToolBarsCreateUserStartsTheFormAsTheMenuDoes) {
    signIn("master1");
    auto* form = core().registry().find<CreateUserController>();
    ASSERT_NE(form, nullptr);
    QToolButton* tool = mainScreen()->toolBar()->findChild<QToolButton*>("toolbar_userAdd");
    ASSERT_NE(tool, nullptr);
    // The second round begins with what the first leaves at its end: the user name "halfway" and
    // no user type. Only a form that was really started afresh passes then.
    for (const char* when : {"first use", "after a half-filled form"}) {
        SCOPED_TRACE(when);
        QTest::mouseClick(tool, Qt::LeftButton);
        EXPECT_EQ(controller()->contentIndex(), MainContainerController::CreateUser);
        EXPECT_TRUE(waitUntil(
            [&] {
                // The first two conditions may still hold from the round before, so they alone
                // could end the wait too early. The user type and the empty name are what the
                // half-filled form lacks.
                return form->isInitialized && form->isDataLoaded() && form->selectedUserType().roleId.has_value() &&
                       form->userNameController().isEmpty();
            },
            8000));
        // front() below needs an entry, so an empty list has to stop the test here.
        ASSERT_FALSE(form->userTypeList.empty());
        EXPECT_EQ(form->selectedUserType().roleId, form->userTypeList.front().roleId);
        EXPECT_EQ(form->userNameController(), QString());
        // Spoils the form for the next round.
        form->userNameController.set("halfway");
        form->selectedUserType.set({});
    }
}

TEST_F(MainWindowTest, FunctionKeysOpenCloseAndRespectTheOrderWindow) {
    signIn("master1");
    MainState& state = core().state();
    press(Qt::Key_F8);
    // The name and the count are waited for together, so neither a window without its name nor a
    // name without its window passes.
    ASSERT_TRUE(waitUntil([&] { return state.currentOpenedScreen == "Trades" && stack().count() == 1; }));
    EXPECT_TRUE(core().registry().isRegistered<SuccessTradeListController>());

    press(Qt::Key_F8);  // already open: nothing
    EXPECT_EQ(stack().count(), 1);

    press(Qt::Key_F3);  // closes Trades, opens Pending Orders
    ASSERT_TRUE(waitUntil([&] { return state.currentOpenedScreen == "Pending Orders"; }));
    EXPECT_EQ(stack().count(), 1);
    // The controller of Trades must go with its window; if it stayed, the registry would claim a
    // report that is no longer on the stack.
    EXPECT_FALSE(core().registry().isRegistered<SuccessTradeListController>());
    EXPECT_TRUE(core().registry().isRegistered<TradeListController>());

    // With a buy window open in the watch nothing outside File acts.
    controller()->onKeyHite();
    // The close was asked for by a direct call and not through press(), so the steps it scheduled
    // on the fake clock have to be run here.
    passKeyDelays();
    ASSERT_TRUE(waitUntil([&] { return stack().count() == 0; }));
    // Only the field is set and no order window is opened, so the stack stays empty and a count of
    // 0 after F8 shows that the key did nothing.
    core().registry().find<MarketWatchController>()->orderWindowType = 1;
    press(Qt::Key_F8);
    // Checked without waiting: press() has already run every step the key could have set off.
    EXPECT_EQ(stack().count(), 0);
}

// One window of a mixed stack, opened through its opener, and what shows that it is open.
struct ChainWindow {
    enum Kind { Trades, About, ChangePassword, Settlement, OpenPosition, PLSummary, Alert, Download };
    Kind kind;
    // Serves as the key for finding the window again, so it must be unique within a case; that is
    // why two settlement windows are called "settlement1" and "settlement2".
    const char* label;
};

TEST_F(MainWindowTest, EachEscClosesTheWindowTheChainNamesAndItsHookKeepsTheState) {
    using K = ChainWindow::Kind;
    struct Case {
        const char* name;
        std::vector<ChainWindow> stack;       // bottom first
        std::vector<const char*> closeOrder;  // one label per Esc
    };
    // The closing order is not simply top to bottom. In the first case "settlement1" goes before
    // "position", although "position" was opened over it; in the second "password" goes first
    // although "download" lies on top, and "summary" goes before "download" too.
    const Case cases[] = {
        {"report, counted windows, About and an alert",
         {{K::Trades, "trades"},
          {K::Settlement, "settlement1"},
          {K::OpenPosition, "position"},
          {K::About, "about"},
          {K::Settlement, "settlement2"},
          {K::Alert, "alert"}},
         {"alert", "settlement2", "settlement1", "position", "about", "trades"}},
        {"change password, summary and a download over About over a report",
         {{K::Trades, "trades"},
          {K::About, "about"},
          {K::PLSummary, "summary"},
          {K::ChangePassword, "password"},
          {K::Download, "download"}},
         {"password", "summary", "download", "about", "trades"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        signIn("master1");
        MainState& state = core().state();
        // A QPointer turns null when its widget is deleted, so a closed window can be asked about
        // later without touching freed memory. The keys are strings so that labels are compared by
        // their text and not by address.
        std::map<std::string, QPointer<QWidget>> windows;
        std::map<std::string, K> kinds;
        for (const ChainWindow& w : c.stack) {
            // Remembered so that the check after the switch can tell that the opener really put a
            // new window on top.
            QWidget* before = stack().topMost();
            switch (w.kind) {
                case K::Trades:
                    controller()->openWindow("Trades", true);
                    break;
                case K::About:
                    windowEntries::find("About")->open("About", false);
                    break;
                case K::ChangePassword:
                    popUpFunctions::showChangePasswordPopUp();
                    break;
                case K::Settlement:
                case K::OpenPosition:
                case K::PLSummary: {
                    // The three counted kinds differ only in this value, which decides which count
                    // in MainState goes up on opening and down on closing.
                    const auto kind = w.kind == K::Settlement     ? MainState::WindowKind::Settlement
                                      : w.kind == K::OpenPosition ? MainState::WindowKind::OpenPosition
                                                                  : MainState::WindowKind::PLSummary;
                    popUpFunctions::showPopup(new QWidget, {.name = w.label,
                                                            .width = popUpFunctions::Length::widthPercent(85),
                                                            .height = popUpFunctions::Length::heightPercent(60),
                                                            .clearBarrier = true,
                                                            .kind = kind});
                    break;
                }
                case K::Alert:
                    // Registered by hand, because showPopup() is only told the type. The state
                    // check expects closing the window to remove this controller again.
                    popUpFunctions::registerController<AlertLike>();
                    popUpFunctions::showPopup(new QWidget, {.name = "Trade Details",
                                                            .width = popUpFunctions::Length::px(300),
                                                            .height = popUpFunctions::Length::px(235),
                                                            .clearBarrier = true,
                                                            .controller = typeid(AlertLike),
                                                            .kind = MainState::WindowKind::Alert});
                    break;
                case K::Download:
                    // The flag is set here as part of opening a download; the state check then
                    // expects closing the dialog to clear it.
                    state.isFileDwonloading.set(true);
                    DownloadProgressDialog::open(std::make_shared<Observable<double>>(0.0));
                    break;
            }
            ASSERT_NE(stack().topMost(), before) << w.label;
            windows[w.label] = stack().topMost();
            kinds[w.label] = w.kind;
        }

        // Counts the windows of one kind that are both alive and still on the stack. This is the
        // truth that the flags and counts in MainState are measured against.
        auto openCount = [&](K kind) {
            int n = 0;
            for (const auto& [label, widget] : windows) n += kinds[label] == kind && widget && stack().isOpen(widget);
            return n;
        };
        // Called after opening and again after each Esc, so a flag that goes wrong is reported at
        // the step that caused it. In the first case, after "alert" and "settlement2" have closed,
        // it expects one settlement, one open position and no alert.
        auto checkState = [&] {
            EXPECT_EQ(state.settlementPopupCount, openCount(K::Settlement));
            EXPECT_EQ(state.openPositionPopupCount, openCount(K::OpenPosition));
            EXPECT_EQ(state.plSummaryPopupCount, openCount(K::PLSummary));
            EXPECT_EQ(state.isAlertPopupOpen, openCount(K::Alert) > 0);
            EXPECT_EQ(state.isChangePasswordPopupOpen, openCount(K::ChangePassword) > 0);
            EXPECT_EQ(state.isFileDwonloading(), openCount(K::Download) > 0);
            const bool trades = openCount(K::Trades) > 0;
            EXPECT_EQ(state.isGeneralPopupOpen, trades);
            // The open screen stays "Trades" as long as that report is open, whatever lies over
            // it, since the other windows here do not take the name. With the report gone it falls
            // back to "Market Watch".
            EXPECT_EQ(state.currentOpenedScreen, trades ? "Trades" : "Market Watch");
            EXPECT_EQ(core().registry().isRegistered<SuccessTradeListController>(), trades);
            EXPECT_EQ(core().registry().isRegistered<AboutUsPopUpController>(), openCount(K::About) > 0);
            EXPECT_EQ(core().registry().isRegistered<ChangePasswordController>(), openCount(K::ChangePassword) > 0);
            EXPECT_EQ(core().registry().isRegistered<AlertLike>(), openCount(K::Alert) > 0);
        };
        // The state must already be right before the first Esc, or the later checks would blame
        // the closing for a fault in the opening.
        checkState();

        int left = stack().count();
        for (const char* expected : c.closeOrder) {
            SCOPED_TRACE(expected);
            press(Qt::Key_Escape);
            ASSERT_TRUE(waitUntil([&] { return stack().count() < left; }));
            // One window per Esc (press() ran every step it set off), and the one the chain names.
            EXPECT_EQ(stack().count(), left - 1);
            left = stack().count();
            // Either the widget is already deleted, which makes the pointer null, or it lives on
            // but is off the stack; both count as closed.
            EXPECT_FALSE(windows[expected] && stack().isOpen(windows[expected]));
            checkState();
        }
        EXPECT_EQ(stack().count(), 0);
        press(Qt::Key_Escape);  // nothing left: harmless
        EXPECT_EQ(state.currentOpenedScreen, "Market Watch");
        EXPECT_TRUE(core().registry().isRegistered<MainContainerController>());
        // The next case signs in again, so it needs the sign-in screen back and no session left.
        controller()->logout();
        flushEvents();
    }
}

TEST_F(MainWindowTest, EscPassesTheNoInternetDialogBy) {
    signIn("master1");
    // From now on the repeated internet check fails, and the no-internet dialog becomes the one
    // window on the stack.
    probe->outcome = ProbeOutcome::SocketError;
    ASSERT_TRUE(waitUntil([&] { return stack().count() == 1; }));
    controller()->openWindow("Trades", true);
    // The report lies over the dialog, so the first Esc has something to close and the second
    // finds only the dialog.
    ASSERT_EQ(stack().count(), 2);
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return stack().count() == 1; }));
    EXPECT_FALSE(core().registry().isRegistered<SuccessTradeListController>());
    press(Qt::Key_Escape);
    EXPECT_EQ(stack().count(), 1) << "the no-internet dialog goes only with the network's return";
    // The next check that gets through takes the dialog away, without a key or a click.
    probe->outcome = ProbeOutcome::Reachable;
    EXPECT_TRUE(waitUntil([&] { return stack().count() == 0; }));
}

TEST_F(MainWindowTest, OverPendingOrdersEscClosesATradeInfoWindowAndNothingElse) {
    signIn("master1");
    const MainState& state = core().state();
    controller()->openWindow("Pending Orders", true);
    // A plain widget is enough here: the kind in the options is what makes the window count as a
    // trade info window.
    auto tradeInfo = [] {
        return popUpFunctions::showPopup(new QWidget, {.name = "Update Trade",
                                                       .width = popUpFunctions::Length::px(500),
                                                       .height = popUpFunctions::Length::heightPercent(71),
                                                       .box = {.white = true},
                                                       .tapOutsideCloses = true,
                                                       .kind = MainState::WindowKind::TradeInfo});
    };
    // Two at once, to show that the count goes down by one per Esc and is not just cleared.
    QPointer<QWidget> first = tradeInfo();
    QPointer<QWidget> second = tradeInfo();
    ASSERT_EQ(state.tradeInfoPopupCount, 2);

    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return state.tradeInfoPopupCount == 1; }));
    // The newer one goes first; the older one and the list beneath both stay.
    EXPECT_FALSE(second && stack().isOpen(second));
    EXPECT_TRUE(stack().isOpen(first));
    EXPECT_EQ(state.currentOpenedScreen, "Pending Orders");
    EXPECT_TRUE(core().registry().isRegistered<TradeListController>());

    // A tap outside closes one too, and the count follows.
    QTest::mouseClick(stack().topMost()->parentWidget(), Qt::LeftButton, {}, QPoint(3, 3));
    QApplication::processEvents();
    // The click landed near the corner of the window's parent, outside the window itself. After
    // one round of events the count must have followed, so 1 has become 0 and only the list is
    // left.
    EXPECT_EQ(state.tradeInfoPopupCount, 0);
    EXPECT_EQ(stack().count(), 1);

    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return stack().count() == 0; }));
    EXPECT_FALSE(core().registry().isRegistered<TradeListController>());
}

// The view classes carry no meta-object of their own, so they are found by their C++ type.
template <class T>
T* mwtFind(QWidget* root) {
    // Lets a caller pass stack().topMost() unchecked: with no window open the answer is simply
    // null.
    if (!root) return nullptr;
    // Finds every widget below the root first and then sorts them by dynamic_cast, which needs no
    // meta-object of the class. The first match wins, and the root itself is not among those
    // looked at.
    for (QWidget* w : root->findChildren<QWidget*>())
        if (auto* found = dynamic_cast<T*>(w)) return found;
    return nullptr;
}

TEST_F(MainWindowTest, TheTradeInfoCountFollowsTheRealWindowThroughEscAndAnOutsideTap) {
    signIn("admin1");
    const MainState& state = core().state();
    press(Qt::Key_F3);
    ASSERT_TRUE(waitUntil([&] { return core().registry().isRegistered<TradeListController>(); }));
    auto* list = core().registry().find<TradeListController>();
    // Both conditions are needed: a list that is still loading may be empty or about to be
    // replaced, and front() below needs a trade.
    ASSERT_TRUE(waitUntil([&] { return !list->isClearLoading() && !list->arrTradeList().empty(); }));
    list->selectTrade(TradeListController::tradeKey(list->arrTradeList().front()));
    auto* screen = mwtFind<TradeListScreen>(stack().topMost());
    ASSERT_NE(screen, nullptr);

    // Both rounds use the same screen pointer, which holds only because closing the trade info
    // window leaves the list beneath it open.
    for (const bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape ? "Esc" : "tap outside");
        // Opened the way the user does: the row menu's "Modify Order".
        screen->showRowMenu(QPoint(200, 200));
        QWidget* menu = ContextMenuController::shownMenu();
        ASSERT_NE(menu, nullptr);
        // Looked up by its object name, which for a menu row is the same text the user reads.
        auto* modify = menu->findChild<QPushButton*>("Modify Order");
        ASSERT_NE(modify, nullptr);
        modify->click();
        ASSERT_EQ(state.tradeInfoPopupCount, 1);
        ASSERT_EQ(stack().count(), 2);
        QPointer<QWidget> info = stack().topMost();
        // Makes sure that the window on top is the real trade info screen and not some other
        // window that raised the count.
        ASSERT_NE(mwtFind<TradeInfoPopUpScreen>(info), nullptr);

        if (byEscape) {
            press(Qt::Key_Escape);
            // press() ran every step the key set off: a second Esc step would have closed the list.
            ASSERT_TRUE(waitUntil([&] { return state.tradeInfoPopupCount == 0; }));
        } else {
            // The click goes to the area around the window, near its corner, and so counts as a
            // tap outside.
            QTest::mouseClick(info->parentWidget(), Qt::LeftButton, {}, QPoint(3, 3));
            QApplication::processEvents();
            EXPECT_EQ(state.tradeInfoPopupCount, 0);
        }
        EXPECT_FALSE(info && stack().isOpen(info));
        EXPECT_EQ(stack().count(), 1);
        EXPECT_EQ(state.currentOpenedScreen, "Pending Orders");
        EXPECT_TRUE(core().registry().isRegistered<TradeListController>());
    }
    // With no trade info window left, Esc closes the list itself.
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return stack().count() == 0; }));
    EXPECT_EQ(state.tradeInfoPopupCount, 0);
}

TEST_F(MainWindowTest, TheToolBarOpensPendingOrdersWithoutTheTitleBarButtons) {
    signIn("admin1");
    const QStringList titleButtons{"filterButton", "excelButton", "pdfButton"};
    // Gives the names of the title bar buttons that the top window has, in the order of
    // titleButtons, so the result can be compared with a whole list. With no window open it is
    // empty.
    const auto shownButtons = [&] {
        QStringList shown;
        for (const QString& name : titleButtons)
            if (stack().topMost() && stack().topMost()->findChild<QWidget*>(name)) shown << name;
        return shown;
    };
    // Picked by its tool tip; if no button carries it, the pointer stays null and the assertion
    // below stops the test.
    QToolButton* tool = nullptr;
    for (auto* b : mainScreen()->toolBar()->findChildren<QToolButton*>())
        if (b->toolTip() == "Pending Orders") tool = b;
    ASSERT_NE(tool, nullptr);

    // The same window by two ways: the tool bar gives it none of the three buttons, F3 gives it
    // all three.
    const struct {
        const char* way;
        std::function<void()> open;
        QStringList buttons;
    } cases[] = {
        {"tool bar", [&] { QTest::mouseClick(tool, Qt::LeftButton); }, {}},
        {"F3", [&] { press(Qt::Key_F3); }, titleButtons},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        c.open();
        // Needed for the tool bar's click, which runs no key steps itself; after F3 nothing is
        // left waiting, as press() has already moved the clock.
        passKeyDelays();
        ASSERT_TRUE(waitUntil([&] { return stack().count() == 1; }));
        EXPECT_NE(mwtFind<TradeListScreen>(stack().topMost()), nullptr);
        EXPECT_EQ(core().state().currentOpenedScreen, "Pending Orders");
        EXPECT_TRUE(core().registry().isRegistered<TradeListController>());
        EXPECT_EQ(shownButtons(), c.buttons);
        // Each way has to start from an empty stack, so the window is closed again before the next
        // one.
        press(Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return stack().count() == 0; }));
    }
}

TEST_F(MainWindowTest, OneEscOverAnAlertClosesTheAlertOnly) {
    signIn("master1");
    controller()->openWindow("Trades", true);
    popUpFunctions::showPopup(new QWidget, {.name = "IP Alert Trades",
                                            .width = popUpFunctions::Length::px(300),
                                            .height = popUpFunctions::Length::px(500),
                                            .kind = MainState::WindowKind::Alert});
    ASSERT_TRUE(core().state().isAlertPopupOpen);
    // press() is not used here, since it sends the press and the release together. Sent apart,
    // they show which of the two closes the alert.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &app->window();
    QTest::keyPress(target, Qt::Key_Escape);
    EXPECT_EQ(stack().count(), 1) << "the alert goes at the press";
    EXPECT_FALSE(core().state().isAlertPopupOpen);
    QTest::keyRelease(target, Qt::Key_Escape);
    // Runs whatever the release may have scheduled, so a second close would have happened by the
    // check below.
    passKeyDelays();
    // The count is still 1, the Trades report: one Esc must not close both the alert and the
    // report under it.
    EXPECT_EQ(stack().count(), 1) << "the release does not reach the report beneath";
    EXPECT_TRUE(core().registry().isRegistered<SuccessTradeListController>());
}

TEST_F(MainWindowTest, AReportOverAnotherHandsTheOpenScreenBack) {
    signIn("master1");
    const MainState& state = core().state();
    controller()->openWindow("Trades", true);
    controller()->openWindow("Pending Orders", true);  // a plain menu entry opens over the open one
    ASSERT_EQ(stack().count(), 2);
    EXPECT_EQ(state.currentOpenedScreen, "Pending Orders");
    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return stack().count() == 1; }));
    // Closing the upper report must give back the name of the one beneath, not "Market Watch",
    // because the function keys go by this name.
    EXPECT_EQ(state.currentOpenedScreen, "Trades");
    EXPECT_TRUE(state.isGeneralPopupOpen);
    EXPECT_FALSE(core().registry().isRegistered<TradeListController>());
    EXPECT_TRUE(core().registry().isRegistered<SuccessTradeListController>());
    // F8 sees Trades open and does nothing.
    press(Qt::Key_F8);
    EXPECT_EQ(stack().count(), 1);
}

// Every window flag, count and shared list of a session, as none open and none loaded.
void expectNoSessionLeft(const MainState& state) {
    EXPECT_FALSE(state.isGeneralPopupOpen);
    EXPECT_FALSE(state.isAlertPopupOpen);
    EXPECT_FALSE(state.isUserDetailPopupOpen);
    EXPECT_FALSE(state.isPLSummaryRowPopupOpen);
    EXPECT_FALSE(state.isChangePasswordPopupOpen);
    EXPECT_FALSE(state.isLeverageUpdatePopupOpen);
    EXPECT_FALSE(state.isAccountLimitPopupOpen);
    EXPECT_EQ(state.settlementPopupCount, 0);
    EXPECT_EQ(state.openPositionPopupCount, 0);
    EXPECT_EQ(state.plSummaryPopupCount, 0);
    EXPECT_EQ(state.tradeInfoPopupCount, 0);
    EXPECT_FALSE(state.isFileDwonloading());
    // The name that stands when no report is open.
    EXPECT_EQ(state.currentOpenedScreen, "Market Watch");
    EXPECT_TRUE(state.dropdownLists.arrExchange.empty());
    EXPECT_TRUE(state.dropdownLists.arrAllScript.empty());
    EXPECT_TRUE(state.dropdownLists.arrUserList.empty());
    EXPECT_TRUE(state.dropdownLists.arrLeverageList.empty());
    EXPECT_TRUE(state.dropdownLists.arrStatuslist.empty());
}

TEST_F(MainWindowTest, LogoutAndForcedLogoutLeaveNoWindowStateOrListBehind) {
    // Both ways run in one application, so the second round also shows that a session can start
    // again after a plain logout.
    for (const bool forced : {false, true}) {
        SCOPED_TRACE(forced ? "forced logout" : "logout");
        signIn("admin1");
        MainState& state = core().state();
        // Without a loaded list the later check for an empty one would pass without proving
        // anything.
        ASSERT_TRUE(waitUntil([&] { return !state.dropdownLists.arrExchange.empty(); }));
        controller()->openWindow("Trades", true);
        // One window of each of these eight kinds over the report, so that each flag and count is
        // set before the session ends.
        for (auto kind :
             {MainState::WindowKind::Settlement, MainState::WindowKind::OpenPosition, MainState::WindowKind::PLSummary,
              MainState::WindowKind::Alert, MainState::WindowKind::PLSummaryRow, MainState::WindowKind::UserDetail,
              MainState::WindowKind::LeverageUpdate, MainState::WindowKind::AccountLimit}) {
            popUpFunctions::showPopup(new QWidget, {.name = "w", .kind = kind});
        }
        popUpFunctions::showChangePasswordPopUp(7);
        state.isFileDwonloading.set(true);
        DownloadProgressDialog::open(std::make_shared<Observable<double>>(0.5));
        // Two samples, one count and one flag, showing that the windows really left their mark;
        // otherwise there would be nothing for the logout to clear.
        ASSERT_EQ(state.settlementPopupCount, 1);
        ASSERT_TRUE(state.isAccountLimitPopupOpen);

        if (forced) {
            // The tokens end on the server alone and the application does not know it yet. It
            // learns of it from the reply to the next call, which is what forces the logout.
            server().send("POST", "/__control/expire-tokens", "{}");
            dropdownFunctions::service().profileInfoCall(&core(), [](auto) {});
            ASSERT_TRUE(waitUntil([&] { return core().router().currentRoute() == routes::signIn; }));
        } else {
            controller()->logout();
        }
        // Checked without waiting: by the time the sign-in route stands, the windows must already
        // be closed.
        EXPECT_EQ(stack().count(), 0);
        expectNoSessionLeft(state);
        EXPECT_FALSE(core().registry().isRegistered<SuccessTradeListController>());
        EXPECT_FALSE(core().registry().isRegistered<ChangePasswordController>());
        flushEvents();
    }
}

TEST_F(MainWindowTest, SignInStartsFromNoWindowStateAndNoLists) {
    MainState& state = core().state();
    // What a session that ended badly could leave behind.
    state.isGeneralPopupOpen = true;
    state.isAlertPopupOpen = true;
    state.settlementPopupCount = 2;
    state.tradeInfoPopupCount = 1;
    state.currentOpenedScreen = "Trades";
    state.dropdownLists.arrUserList.resize(3);
    // Taken before signing in, so the check can show that the generation has moved on. A reply
    // that carries the older number belongs to the old list.
    const std::uint64_t users = state.dropdownLists.userGeneration;
    signIn("client1");
    EXPECT_GT(state.dropdownLists.userGeneration, users) << "a reply for the old list is dropped";
    EXPECT_FALSE(state.isGeneralPopupOpen);
    EXPECT_FALSE(state.isAlertPopupOpen);
    EXPECT_EQ(state.settlementPopupCount, 0);
    EXPECT_EQ(state.tradeInfoPopupCount, 0);
    EXPECT_EQ(state.currentOpenedScreen, "Market Watch");
    // The three blank entries must be gone. The size is only compared with 3, as the new list may
    // be still empty or already filled.
    EXPECT_NE(state.dropdownLists.arrUserList.size(), 3u);
}

TEST_F(MainWindowTest, LogoutReturnsToSignInWithEverythingClosed) {
    signIn("client1");
    // The stream must be up first, or finding it disconnected after the logout would say nothing.
    ASSERT_TRUE(waitUntil([&] { return core().state().isMarketSocketConnected(); }));
    press(Qt::Key_F8);
    ASSERT_TRUE(waitUntil([&] { return stack().count() == 1; }));

    controller()->logout();
    // What follows is read straight after logout() with no wait, so closing the windows, the
    // stream and the database and dropping the token must all happen within the call.
    const MainState& state = core().state();
    EXPECT_EQ(core().router().currentRoute(), routes::signIn);
    EXPECT_TRUE(state.isLoggedOut);
    EXPECT_FALSE(state.isMarketSocketConnected());
    EXPECT_FALSE(state.ownProfile);
    EXPECT_TRUE(state.arrSymbolNames.isEmpty());
    EXPECT_FALSE(core().db().isOpen());
    EXPECT_EQ(stack().count(), 0);
    EXPECT_EQ(state.currentOpenedScreen, "Market Watch");
    EXPECT_FALSE(core().registry().isRegistered<SuccessTradeListController>());
    EXPECT_FALSE(core().credentials().token());
    EXPECT_TRUE(state.isToastsMuted);
    // The clock still belongs to the test after the main window is gone. The mute must hold at
    // 1900 ms and end once the clock has reached 2000 ms.
    keys->advance(1900);
    EXPECT_TRUE(state.isToastsMuted);
    keys->advance(100);
    EXPECT_TRUE(waitUntil([&] { return !core().state().isToastsMuted; }));
    // The stream stays closed: once the closed channel has told the stream so, nothing is set to
    // open it again.
    SocketService& stream = SocketService::shared();
    // No channel at all is as good as an unconnected one; the pointer is checked first because it
    // may be null.
    ASSERT_TRUE(
        waitUntil([&] { return !stream.channel() || stream.channel()->state() == QAbstractSocket::UnconnectedState; }));
    // Lets the stream's handlers for the closed channel run, since they are where a new attempt to
    // connect would be scheduled.
    flushEvents();
    EXPECT_FALSE(stream.bouncer().isPending());
    EXPECT_FALSE(stream.isRetryPending());
    EXPECT_FALSE(core().state().isMarketSocketConnected());
}

TEST_F(MainWindowTest, AForcedLogoutWithAWindowOpenLeavesTheNextSessionsKeysWorking) {
    signIn("master1");
    press(Qt::Key_F8);
    ASSERT_TRUE(waitUntil([&] { return stack().count() == 1; }));
    server().send("POST", "/__control/expire-tokens", "{}");
    dropdownFunctions::service().profileInfoCall(&core(), [](auto) {});
    ASSERT_TRUE(waitUntil([&] { return core().router().currentRoute() == routes::signIn; }));
    // A window flag that outlived the session would make the next F8 believe that Trades is still
    // open, and the key would then do nothing.
    EXPECT_EQ(stack().count(), 0);

    signIn("master1");
    press(Qt::Key_F8);
    EXPECT_TRUE(waitUntil([&] { return stack().count() == 1 && core().state().currentOpenedScreen == "Trades"; }));
}

TEST_F(MainWindowTest, TheVpnDialogShowsOnceForARestrictedClientAndGoesWithTheVpn) {
    // Set before signing in, so the session starts with the restriction already in force.
    server().setState({{"vpnRestrictionForClient", 1}});
    signIn("client1");
    connectivityProbe->types = {ConnectionType::Vpn};
    controller()->checkVpn();
    // The second check finds the dialog already open and must not put another one over it, so the
    // count stays at 1.
    controller()->checkVpn();
    EXPECT_EQ(stack().count(), 1);
    EXPECT_TRUE(core().state().isVpnDialogOpen);
    connectivityProbe->types = {ConnectionType::Ethernet};
    // The same check also takes the dialog away once no VPN is among the connections.
    controller()->checkVpn();
    EXPECT_EQ(stack().count(), 0);
    EXPECT_FALSE(core().state().isVpnDialogOpen);
}

TEST_F(MainWindowTest, TheStatusBarShowsTheUserAndTheBanMessage) {
    signIn("master1");
    // The label is filled when the user's data arrives, which may be after the main window shows.
    ASSERT_TRUE(waitUntil([&] { return mainScreen()->userLabel()->text().contains("master1"); }));
    EXPECT_TRUE(mainScreen()->userLabel()->text().startsWith("Username : master1, Role : "));
    // Checks both sides of the limit: 79 characters still give a speed of 5, and 80 give 30.
    mainScreen()->banner()->setText(QString(79, 'x'));
    EXPECT_EQ(mainScreen()->banner()->speed(), 5);
    mainScreen()->banner()->setText(QString(80, 'x'));
    EXPECT_EQ(mainScreen()->banner()->speed(), 30);
}

// A write whose reply is held is named on the status bar from a second after it went until its outcome
// is told, and for a second at least; a status bar the trader hid shows meanwhile, and hides again.
TEST_F(MainWindowTest, AWriteOnItsWayIsNamedOnTheStatusBarUntilItsOutcomeIsTold) {
    signIn("client1");
    MainContainerScreen* screen = mainScreen();
    // Hidden as the user could do it, so that showing it for the write, and hiding it again after,
    // can be told apart from its usual state.
    controller()->isStatusBarVisible.set(false);
    ASSERT_FALSE(screen->statusBar()->isVisible());
    const QString cancel = QStringLiteral("/api/v1/trade/cancel");
    // The server keeps this reply back until release("cancel"), so the write stays on its way as
    // long as the test wants.
    server().queue({{"method", "POST"},
                    {"path", cancel.toStdString()},
                    {"status", 200},
                    {"hold", "cancel"},
                    {"body", {{"meta", {{"message", "Order cancelled."}}}, {"data", nullptr}, {"statusCode", 200}}}});
    QObject caller;
    bool told = false;
    dropdownFunctions::service().cancelTradeCall(Num::integer(42), &caller,
                                                 [&](std::optional<AllApiCallService::CommonModel>) { told = true; },
                                                 {.description = QStringLiteral("Cancel order 42")});
    // Once the request is at the server, the write is surely out; moving the clock earlier could
    // pass the delay before there is anything to name.
    ASSERT_TRUE(waitUntil([&] { return server().requests(cancel).size() == 1; }));

    // One millisecond short of the delay nothing may show; the single millisecond after it brings
    // up both the bar and the line.
    keys->advance(WritesOnTheirWay::showAfterMs - 1);
    EXPECT_FALSE(screen->writesLabel()->isVisible());
    EXPECT_FALSE(screen->statusBar()->isVisible());
    keys->advance(1);
    EXPECT_TRUE(screen->statusBar()->isVisible());
    EXPECT_TRUE(screen->writesLabel()->isVisible());
    EXPECT_EQ(screen->writesLabel()->text(), QStringLiteral("Sending: Cancel order 42\u2026"));

    server().release("cancel");
    ASSERT_TRUE(waitUntil([&] { return told; }));
    // Told at once, so the line has stood its second only when the clock moves on.
    EXPECT_TRUE(screen->writesLabel()->isVisible());
    // The clock has not moved since the line appeared, so the whole shortest showing time is still
    // to run. After it both the line and the bar go, as the bar was hidden before.
    keys->advance(WritesOnTheirWay::shownAtLeastMs);
    EXPECT_FALSE(screen->writesLabel()->isVisible());
    EXPECT_FALSE(screen->statusBar()->isVisible());
}

// What a cancel answers with, held until the test lets it go.
void queueHeldCancel(const TestServer& server, const nlohmann::json& answer, const char* hold = "out") {
    nlohmann::json reply = answer;
    reply["method"] = "POST";
    reply["path"] = "/api/v1/trade/cancel";
    reply["hold"] = hold;
    server.queue(reply);
}

// A successful answer with the given text in both places of the body where a message can stand.
nlohmann::json cancelDone(const char* text) {
    return {{"body", {{"statusCode", 200}, {"message", text}, {"meta", {{"message", text}}}, {"data", nullptr}}}};
}

// The success toasts among those asked for.
std::vector<QString> successes(const RecordingToasts& toasts) {
    std::vector<QString> out;
    for (const ToastRequest& t : toasts.shown)
        if (t.kind == ToastKind::Success) out.push_back(t.message);
    std::sort(out.begin(), out.end());
    return out;
}

// Sign-out with writes on their way asks first, in the singular and the plural; "No" leaves the session as
// it was, "Yes" signs out, and each write is told once when it ends, on the sign-in screen, however soon
// after the sign-out (when other words are muted).
TEST_F(MainWindowTest, SigningOutWithWritesOnTheirWayAsksFirstAndTellsEachOutcomeAfter) {
    signIn("client1");
    // Records the toasts asked for while it lives, muted or not by the window, which lets the test
    // count each outcome exactly.
    RecordingToasts recorded;
    const QString cancel = QStringLiteral("/api/v1/trade/cancel");
    QObject caller;
    const auto sendCancel = [&](std::int64_t id) {
        dropdownFunctions::service().cancelTradeCall(Num::integer(id), &caller,
                                                     [](std::optional<AllApiCallService::CommonModel>) {});
    };
    queueHeldCancel(server(), cancelDone("First cancelled."));
    sendCancel(41);
    ASSERT_TRUE(waitUntil([&] { return server().requests(cancel).size() == 1; }));

    // With a write out this only asks the question; the session goes on until "Yes" is clicked.
    controller()->logout();
    ConfirmationContent* question = questions::onTop(stack());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(questions::texts(question).value(0), QStringLiteral("1 request is still on its way: sign out anyway?"));
    QTest::mouseClick(question->noButton(), Qt::LeftButton);
    EXPECT_EQ(questions::onTop(stack()), nullptr);
    EXPECT_EQ(core().router().currentRoute(), routes::dashboard);
    EXPECT_TRUE(core().credentials().token());

    // The first cancel is still held, so this one makes two and the question changes to the
    // plural.
    queueHeldCancel(server(), cancelDone("Second cancelled."));
    sendCancel(42);
    ASSERT_TRUE(waitUntil([&] { return server().requests(cancel).size() == 2; }));
    controller()->logout();
    question = questions::onTop(stack());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(questions::texts(question).value(0),
              QStringLiteral("2 requests are still on their way: sign out anyway?"));
    QTest::mouseClick(question->yesButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return core().router().currentRoute() == routes::signIn; }));
    // The muting is in force here, so the outcomes recorded below show that a write's result is
    // told in spite of it.
    EXPECT_TRUE(core().state().isToastsMuted);

    // Drops what was said up to the sign-out, so the final count covers only the two outcomes.
    recorded.shown.clear();
    server().release("out");
    ASSERT_TRUE(waitUntil([&] { return successes(recorded).size() >= 2; }));
    // Waits for the remaining replies after both successes are in, so a toast told twice would be
    // recorded before the count of 2 is checked.
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(successes(recorded),
              (std::vector<QString>{QStringLiteral("First cancelled."), QStringLiteral("Second cancelled.")}));
    EXPECT_EQ(recorded.shown.size(), 2u) << "each told once, and nothing else";
}

// A forced logout with a write on its way: the write is told once when it ends, whatever its end, on the
// sign-in screen that stands by then.
TEST_F(MainWindowTest, AWriteOutAtAForcedLogoutIsToldWhenItEnds) {
    struct Ending {
        const char* name;
        nlohmann::json answer;
        ToastKind kind;
        QString told;
    };
    // The server's refusal of an ended session. The user should be told that the cancel was not
    // carried out, not shown the bare "Unauthorized".
    nlohmann::json unauthorized;
    unauthorized["status"] = 401;
    unauthorized["body"] = {{"meta", {{"message", "Unauthorized"}}}, {"data", nullptr}, {"statusCode", 401}};
    nlohmann::json dropped;
    // No reply at all: whether the cancel was carried out cannot be known, so the expected text is
    // the one for an unknown outcome and not for a failure.
    dropped["drop"] = true;
    const Ending endings[] = {
        {"done", cancelDone("Cancelled after all."), ToastKind::Success, QStringLiteral("Cancelled after all.")},
        {"refused for the ended session", unauthorized, ToastKind::Error,
         QStringLiteral("Cancel not carried out: the session had ended.")},
        {"dropped", dropped, ToastKind::Error, ApiService::unknownOutcomeText(writes::tradeCancel())},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.name);
        signIn("client1");
        RecordingToasts recorded;
        QObject caller;
        queueHeldCancel(server(), e.answer);
        dropdownFunctions::service().cancelTradeCall(Num::integer(41), &caller,
                                                     [](std::optional<AllApiCallService::CommonModel>) {});
        ASSERT_TRUE(waitUntil([&] { return server().requests("/api/v1/trade/cancel").size() == 1; }));

        server().send("POST", "/__control/expire-tokens", "{}");
        dropdownFunctions::service().profileInfoCall(&core(), [](auto) {});
        ASSERT_TRUE(waitUntil([&] { return core().router().currentRoute() == routes::signIn; }));
        // The forced logout has a message of its own. It is waited for and cleared, so that the
        // only toast left to count is the write's.
        ASSERT_TRUE(waitUntil([&] { return !recorded.shown.empty(); }));
        recorded.shown.clear();

        server().release("out");
        ASSERT_TRUE(waitUntil([&] { return !recorded.shown.empty(); }));
        ASSERT_TRUE(waitForReplies());
        ASSERT_EQ(recorded.shown.size(), 1u);
        EXPECT_EQ(recorded.shown[0].kind, e.kind);
        EXPECT_EQ(recorded.shown[0].message, e.told);
        // The next ending waits for exactly one cancel request; with this one still on record the
        // count would go to 2 and the wait could miss it.
        server().clearRequests();
    }
}

// Closing the main window with a write on its way asks first: "No" keeps the window, "Yes" closes it.
TEST_F(MainWindowTest, ClosingTheMainWindowWithAWriteOnItsWayAsksFirst) {
    signIn("client1");
    QObject caller;
    queueHeldCancel(server(), cancelDone("Cancelled."));
    dropdownFunctions::service().cancelTradeCall(Num::integer(41), &caller,
                                                 [](std::optional<AllApiCallService::CommonModel>) {});
    ASSERT_TRUE(waitUntil([&] { return server().requests("/api/v1/trade/cancel").size() == 1; }));

    app->window().close();
    // close() was turned down for now: the window stays while the question is open.
    ASSERT_TRUE(app->window().isVisible());
    ConfirmationContent* question = questions::onTop(stack());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(questions::texts(question).value(0), QStringLiteral("1 request is still on its way: close anyway?"));
    QTest::mouseClick(question->noButton(), Qt::LeftButton);
    EXPECT_TRUE(app->window().isVisible());
    EXPECT_EQ(questions::onTop(stack()), nullptr);

    // Asked a second time, because "No" only kept the window and did not settle the matter for
    // later.
    app->window().close();
    question = questions::onTop(stack());
    ASSERT_NE(question, nullptr);
    QTest::mouseClick(question->yesButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return !app->window().isVisible(); }));
    // Lets the held reply go and waits for it, so no request is left open when the application is
    // taken down.
    server().release("out");
    ASSERT_TRUE(waitForReplies());
}

TEST_F(MainWindowTest, TheMainWindowKeepsInsideTheScreensFreeAreaWithItsBannerInSight) {
    signIn("master1");
    AppWindow& window = app->window();
    // The frame the window system puts around the window.
    const QSize frame = window.frameGeometry().size() - window.size();
    struct Case {
        QRect area;     // a screen's available geometry
        QSize shown;    // the window with its frame
        QSize minimum;  // 1280 x 800, or less where the screen has less room
    };
    // Where there is room, the window takes the full width and 50 less than the height: 1080 gives
    // 1030, and 860 gives 810. On the two low screens that would leave less than 800 (768 - 50 =
    // 718), so it takes the whole height. There the minimum shrinks by the frame, as it is
    // measured without one.
    const Case cases[] = {
        {{0, 0, 1366, 768}, {1366, 768}, {1280, 768 - frame.height()}},
        {{0, 0, 1280, 720}, {1280, 720}, {1280 - frame.width(), 720 - frame.height()}},
        {{0, 0, 1920, 1080}, {1920, 1030}, {1280, 800}},
        {{200, 40, 1600, 860}, {1600, 810}, {1280, 800}},  // a screen right of another, a panel above
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area.width() << "x" << c.area.height());
        window.useMainWindowSize(c.area);
        flushEvents();
        const QRect shown = window.frameGeometry();
        EXPECT_EQ(shown, QRect(c.area.topLeft(), c.shown))
            << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
        EXPECT_EQ(window.minimumSize(), c.minimum);
        // The status bar's ban message, the lowest line of the window, is on the screen.
        QWidget* banner = mainScreen()->banner();
        // In the window's own coordinates; adding the top of geometry(), which leaves the frame
        // out, turns the line into a place on the screen.
        const QRect line(banner->mapTo(&window, QPoint(0, 0)), banner->size());
        // Both bottoms are the last row inside their rectangle, as QRect counts them, so being
        // equal still means fully visible. For the area at 40 with a height of 860 that row is
        // 899.
        EXPECT_LE(window.geometry().top() + line.bottom(), c.area.bottom());
    }
}

// A type of its own, so the registry can tell whether exactly this window's controller was
// removed.
class UserListLike : public BaseController {};

TEST_F(MainWindowTest, SearchUserGoesByTheUserListsNameSoClosingItRemovesThatController) {
    auto registerIt = [] { popUpFunctions::registerController<UserListLike>(); };
    // Both names open a window with the same controller type, and they are in place before the
    // menu is used.
    addTestWindow("User List", typeid(UserListLike), registerIt);
    addTestWindow("Search User", typeid(UserListLike), registerIt);
    signIn("master1");
    QAction* searchUser = mainScreen()->menuBar()->findAction({"Users", "Search User"});
    ASSERT_NE(searchUser, nullptr);
    searchUser->trigger();
    ASSERT_EQ(stack().count(), 1);
    // The entry clicked was "Search User", but the state must carry the name "User List", because
    // closing goes by that name to find the controller to remove.
    EXPECT_EQ(core().state().currentOpenedScreen, "User List");
    EXPECT_TRUE(core().state().isGeneralPopupOpen);
    EXPECT_TRUE(core().registry().isRegistered<UserListLike>());

    press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return stack().count() == 0; }));
    EXPECT_FALSE(core().registry().isRegistered<UserListLike>());
    EXPECT_EQ(core().state().currentOpenedScreen, "Market Watch");
    EXPECT_FALSE(core().state().isGeneralPopupOpen);
}

}  // namespace

}  // namespace main_window_test
