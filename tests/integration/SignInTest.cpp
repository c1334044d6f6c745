/*
 * Runs a complete program against the fixture's test server and signs in through the real fields
 * and button. The tests then check the route, the session state, the stored values and the toasts.
 * Server replies arrive asynchronously, so a test sets the server state and the connectivity probe
 * before it presses the button, then waits for a condition instead of reading the result at once.
 * The screen is swapped on sign-in and logout, which is why it is looked up again on each use.
 * Toast messages collect in one list that the tests read in order.
 */
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>

#include "app/AppWindow.h"
#include "app/MyApp.h"
#include "core/AppCore.h"
#include "net/AllApiCallService.h"
#include "net/Connectivity.h"
#include "net/DropdownFunctions.h"
#include "net/SocketService.h"
#include "support/FakeProbe.h"
#include "support/FakeTimeSource.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "ui/shell/MainContainerController.h"
#include "ui/shell/SignInController.h"
#include "ui/shell/SignInScreen.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/ToastHost.h"

namespace sign_in_test {

namespace {

// Answers with the same list on each call, so the outcome of the VPN check depends on the test and
// not on the machine's network.
class FakeConnectivity : public ConnectivityProbe {
public:
    explicit FakeConnectivity(QList<ConnectionType> types) : types_(std::move(types)) {}
    QList<ConnectionType> connectionTypes() override { return types_; }

private:
    QList<ConnectionType> types_;
};

class SignInTest : public StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        // The probe is in place before the program is built, so start() already sees a plain
        // Ethernet connection.
        connectivity::setProbe(std::make_unique<FakeConnectivity>(QList<ConnectionType>{ConnectionType::Ethernet}));
        app = std::make_unique<MyApp>(testSettings(dir, &server()), std::make_unique<FakeProbe>());
        app->start();
        app->window().toasts().setAnimationsEnabled(false);
        app->window().toasts().setTimeSource(toastClock);
        // Connected after start(), so the list holds only toasts shown from here on. The window is
        // the context object, which ends the connection when the window goes.
        QObject::connect(&app->window().toasts(), &ToastHost::toastShown, &app->window(),
                         [this](ToastCard* card) { toasts << card->request().message; });
    }
    void TearDown() override {
        // The program goes first: toasts is declared after app and would otherwise be destroyed
        // before it, while the connected lambda still writes to the list.
        app.reset();
        connectivity::setProbe(nullptr);
    }

    AppCore& core() { return app->core(); }
    // Null while a screen other than sign-in is shown, for example once the dashboard is reached.
    SignInScreen* screen() { return qobject_cast<SignInScreen*>(app->window().screen()); }

    // Keys add to what the fields already hold, so a test that types twice on the same screen
    // clears them in between.
    void type(const QString& user, const QString& password) {
        ASSERT_NE(screen(), nullptr);
        screen()->userNameField()->lineEdit()->setFocus();
        QTest::keyClicks(screen()->userNameField()->lineEdit(), user);
        QTest::keyClicks(screen()->passwordField()->lineEdit(), password);
    }

    // The main window's start after a sign-in: the bound only catches a hang.
    bool reachesDashboard() {
        // The route is read anew on each poll; a timeout comes back as false, for the caller to
        // assert on.
        return waitUntil([&] { return core().router().currentRoute() == routes::dashboard; }, startUpBoundMs);
    }

    QTemporaryDir dir;
    std::unique_ptr<MyApp> app;
    // Toasts show one at a time, each for its display time on this clock.
    std::shared_ptr<FakeTimeSource> toastClock = std::make_shared<FakeTimeSource>();
    // Messages in the order shown. Nothing empties the list during a test, so its size counts the
    // toasts so far.
    QStringList toasts;
};

TEST_F(SignInTest, EachRoleReachesTheMainWindowWithTheSessionFilled) {
    struct Case {
        const char* user;
        std::int64_t role;
    };
    for (const Case& c : {Case{"client1", 4}, Case{"master1", 3}, Case{"admin1", 2}}) {
        SCOPED_TRACE(c.user);
        // One program serves the three cases, so each starts by going back to a sign-in screen.
        core().router().offAllNamed(routes::signIn);
        type(c.user, "  Demo@123 ");
        QTest::mouseClick(screen()->logInButton(), Qt::LeftButton);
        ASSERT_TRUE(reachesDashboard());
        const MainState& state = core().state();
        ASSERT_NE(state.ownProfile, nullptr);
        EXPECT_EQ(state.ownProfile->role, Num::integer(c.role));
        EXPECT_NE(state.constants, nullptr);
        EXPECT_NE(state.serverSettings, nullptr);
        EXPECT_EQ(state.isSocketConnect, true);
        EXPECT_TRUE(state.signedInUserId.has_value());
        EXPECT_TRUE(core().credentials().token().has_value());
        // Both sides are optional; the has_value check above keeps two empty values from passing
        // as equal.
        EXPECT_EQ(core().store().intValue(storeKeys::userId), state.signedInUserId);
        EXPECT_TRUE(core().store().contains(storeKeys::userData));
        // The market socket and the exchange list may still be on their way when the route
        // changes, so they are waited for.
        EXPECT_TRUE(waitUntil([&] { return core().state().isMarketSocketConnected(); }));
        EXPECT_TRUE(waitUntil([&] { return !core().state().dropdownLists.arrExchange.empty(); }));
        EXPECT_TRUE(toasts.isEmpty()) << toasts.join("; ").toStdString();
        // The password went without its surrounding blanks.
        const auto login = server().requests("/api/v1/user/login");
        ASSERT_FALSE(login.empty());
        // The request log grows over the loop, so the last entry is this case's. The search runs
        // on the raw body text and includes the closing quote, which a trailing blank would push
        // away.
        EXPECT_NE(login.back()["body"].get<std::string>().find(R"("password":"Demo@123")"), std::string::npos);
        core().state().isLoggedOut = true;  // leave the stream closed between cases
    }
}

TEST_F(SignInTest, ChecksComeFirstAndReturnInEitherFieldSignsIn) {
    // A name of three blanks has to count as no name at all.
    type("   ", "");
    QTest::keyClick(screen()->userNameField()->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !toasts.isEmpty(); }));
    EXPECT_EQ(toasts.last(), "Please Enter User Name.");

    screen()->userNameField()->lineEdit()->clear();
    type("client1", "");
    QTest::keyClick(screen()->userNameField()->lineEdit(), Qt::Key_Return);
    // Without this step the second message would stay queued behind the first, as real time does
    // not move the toast clock.
    toastClock->advance(3000);  // the first toast's time is up
    ASSERT_TRUE(waitUntil([&] { return toasts.size() == 2; }, 8000));
    EXPECT_EQ(toasts.last(), "Please Enter Your password.");
    // Both refusals were decided locally: no login request has left the program yet.
    EXPECT_TRUE(server().requests("/api/v1/user/login").empty());

    QTest::keyClicks(screen()->passwordField()->lineEdit(), "Demo@123");
    QTest::keyClick(screen()->passwordField()->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(reachesDashboard());
}

TEST_F(SignInTest, AWrongPasswordShowsTheServersMessageAndLeavesTheButtonUsable) {
    type("client1", "wrong");
    QTest::mouseClick(screen()->logInButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !toasts.isEmpty(); }, 8000));
    // The wording belongs to the server, so only the presence of a text is checked.
    EXPECT_FALSE(toasts.last().isEmpty());
    EXPECT_EQ(core().router().currentRoute(), routes::signIn);
    EXPECT_FALSE(screen()->logInButton()->isLoading());
}

TEST_F(SignInTest, ARestrictedClientOnAVpnIsRefused) {
    server().setState({{"vpnRestrictionForClient", 1}});
    // Replaces the Ethernet probe from SetUp; it must happen before the click, as the sign-in
    // consults it.
    connectivity::setProbe(std::make_unique<FakeConnectivity>(QList<ConnectionType>{ConnectionType::Vpn}));
    type("client1", "Demo@123");
    QTest::mouseClick(screen()->logInButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !toasts.isEmpty(); }, 8000));
    EXPECT_EQ(toasts.last(), "Please deactivate VPN for use this application");
    EXPECT_EQ(core().router().currentRoute(), routes::signIn);
    // The refusal leaves no half-open session: no user id and no token remain, and the session is
    // marked as expired.
    EXPECT_FALSE(core().state().signedInUserId.has_value());
    EXPECT_FALSE(core().credentials().token().has_value());
    EXPECT_TRUE(core().state().isSessionExpired);
    EXPECT_FALSE(screen()->logInButton()->isLoading());

    // A master is not bound by the client rule.
    screen()->userNameField()->lineEdit()->clear();
    screen()->passwordField()->lineEdit()->clear();
    // The VPN probe and the server's restriction are both still in force here; only the role
    // differs.
    type("master1", "Demo@123");
    QTest::mouseClick(screen()->logInButton(), Qt::LeftButton);
    EXPECT_TRUE(reachesDashboard());
}

TEST_F(SignInTest, A403OffersTheUpdateWindow) {
    // Set before the click, so that this very login is the one answered with 403.
    server().setState({{"nextLoginStatus", 403}});
    type("client1", "Demo@123");
    QTest::mouseClick(screen()->logInButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return screen()->updateWindow() != nullptr; }, 8000));
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_FALSE(screen()->logInButton()->isLoading());
    EXPECT_FALSE(core().state().isSessionExpired) << "no forced logout on the sign-in window";
}

// ---- what a new user meets first ----

TEST_F(SignInTest, TheUserNameFieldHasTheFocusAndTabNeverReachesTheCloseIcon) {
    ASSERT_NE(screen(), nullptr);
    QWidget* userName = screen()->userNameField()->lineEdit();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == userName; }));
    // Typing right away fills the name.
    QTest::keyClicks(QApplication::focusWidget(), "client1");
    // The typed text has to reach the controller, not just the line edit.
    EXPECT_EQ(core().registry().find<SignInController>()->userNameController(), "client1");

    auto* close = screen()->findChild<QToolButton*>("closeProgram");
    ASSERT_NE(close, nullptr);
    QList<QWidget*> reached;
    // Six steps are enough to come round to the name field again, which the checks below rely on.
    for (int i = 0; i < 6; ++i) {
        // Tab goes to whichever widget has the focus now, so the loop follows the real focus
        // chain.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget();
    }
    EXPECT_EQ(reached.first(), screen()->passwordField()->lineEdit());
    EXPECT_TRUE(reached.contains(screen()->logInButton()));
    EXPECT_TRUE(reached.contains(userName)) << "Tab goes round the fields and the button";
    EXPECT_FALSE(reached.contains(close)) << "Space on a focused close icon would end the program";
}

// The window's middle is the middle of the screen's free area.
bool isCentred(const QWidget& window) {
    const QRect area = window.screen()->availableGeometry();
    const QPoint offset = window.frameGeometry().center() - area.center();
    // QRect::center() works in whole pixels: a width of 400 starting at 0 has its centre at 199.
    // One pixel of difference is therefore accepted.
    return std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1;
}

TEST_F(SignInTest, TheSignInWindowIsCentredAfterLogoutAndAfterTheForcedLogout) {
    AppWindow& window = app->window();
    ASSERT_TRUE(waitUntil([&] { return isCentred(window); }));

    type("master1", "Demo@123");
    QTest::mouseClick(screen()->logInButton(), Qt::LeftButton);
    ASSERT_TRUE(reachesDashboard());
    // Shows that the window really left the middle, so that finding it centred later proves a
    // move.
    ASSERT_FALSE(isCentred(window)) << "the main window sits at the top of the screen";
    core().registry().find<MainContainerController>()->logout();
    ASSERT_EQ(core().router().currentRoute(), routes::signIn);
    EXPECT_EQ(window.size(), QSize(400, 490));
    EXPECT_TRUE(waitUntil([&] { return isCentred(window); }));
    EXPECT_TRUE(
        waitUntil([&] { return screen() && QApplication::focusWidget() == screen()->userNameField()->lineEdit(); }));

    // Forced out by the server: the same window, in the same place.
    type("master1", "Demo@123");
    QTest::mouseClick(screen()->logInButton(), Qt::LeftButton);
    ASSERT_TRUE(reachesDashboard());
    ASSERT_FALSE(isCentred(window));
    // The tokens end on the server only; the program learns of it from the next call, whose own
    // result is of no interest here.
    server().send("POST", "/__control/expire-tokens", "{}");
    dropdownFunctions::service().profileInfoCall(&core(), [](auto) {});
    ASSERT_TRUE(waitUntil([&] { return core().router().currentRoute() == routes::signIn; }, 8000));
    EXPECT_EQ(window.size(), QSize(400, 490));
    EXPECT_TRUE(waitUntil([&] { return isCentred(window); }));
}

}  // namespace

}  // namespace sign_in_test
