/*
 * Runs the program through losses of the quote server and checks the retries, the resent
 * subscription list, the warning count and the status bar text. Most tests sign in until the
 * stream is live, start an outage, move a fake clock past the reconnect wait and then let the
 * real, shortened retry waits run. A dropped stream is retried until it is back or the session
 * ends, whereas a first connect that fails at sign-in waits for a manual reconnect. The stream is
 * a shared object, so the helpers reach it only while the program built in SetUp exists.
 */
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "app/AppWindow.h"
#include "app/MyApp.h"
#include "core/AppCore.h"
#include "net/ForcedLogout.h"
#include "net/SocketService.h"
#include "support/FakeProbe.h"
#include "support/FakeTimeSource.h"
#include "support/RecordingToasts.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "ui/shell/MainContainerController.h"
#include "ui/shell/MainContainerScreen.h"
#include "ui/shell/SignInScreen.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/ToastHost.h"

namespace quote_outage_test {

namespace {

const QStringList watched = {"GOLD26DECFUT", "NIFTY26DECFUT"};
const std::string wholeList = R"({"symbols":["GOLD26DECFUT","NIFTY26DECFUT"]})";
constexpr TestServer::Outage quotesDown{.quotes = true};

// The whole program against the stand-in, signed in, while the quote server goes away and comes back.
class QuoteOutageTest : public StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        Settings settings = testSettings(dir, &server());
        // Short waits between attempts, so one outage holds several of them.
        settings.quoteRetryInitialMs = 100;
        settings.quoteRetryMaxMs = 400;
        app = std::make_unique<MyApp>(std::move(settings), std::make_unique<FakeProbe>());
        app->start();
        app->window().toasts().setAnimationsEnabled(false);
        toasts = std::make_unique<RecordingToasts>();
    }
    void TearDown() override {
        toasts.reset();
        app.reset();
    }

    AppCore& core() { return app->core(); }
    MainState& state() { return core().state(); }
    SocketService& stream() { return SocketService::shared(); }
    MainContainerScreen* mainScreen() { return qobject_cast<MainContainerScreen*>(app->window().screen()); }
    // Looked up at each call, so no pointer is kept across a logout and the next sign-in.
    MainContainerController* controller() { return core().registry().find<MainContainerController>(); }

    // Needs the sign-in screen to be showing. A failed ASSERT in here ends only this helper, and
    // the calling test runs on.
    void signIn(const QString& user) {
        auto* screen = qobject_cast<SignInScreen*>(app->window().screen());
        ASSERT_NE(screen, nullptr);
        screen->userNameField()->setText(user);
        screen->passwordField()->setText("Demo@123");
        QTest::mouseClick(screen->logInButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return core().router().currentRoute() == routes::dashboard; }, startUpBoundMs))
            << "the main window after signing in, for " << startUpBoundMs / 1000 << " s";
        ASSERT_TRUE(waitUntil([&] { return mainScreen() != nullptr; }));
    }

    // Signed in with the stream open and a subscription list to resend.
    void signInLive() {
        signIn("admin1");
        ASSERT_TRUE(waitUntil([&] { return state().isMarketSocketConnected(); }));
        // The market watch subscribes its first tab just after the main window opens; the list is
        // set once it has, so nothing else changes it during the test.
        ASSERT_TRUE(waitUntil([&] { return !state().arrSymbolNames.isEmpty(); }));
        state().arrSymbolNames = watched;
        // Drops toasts from signing in or from an earlier round, so warnings() counts from zero.
        toasts->shown.clear();
        stream().bouncer().setTimeSource(clock);
    }

    // The stream heard its channel drop and waits to reconnect: that wait is passed at once.
    void passReconnectWait() {
        // The wait must be set before the clock moves; an advance made earlier would not count
        // towards it.
        ASSERT_TRUE(waitUntil([&] { return stream().bouncer().isPending(); }));
        clock->advance(stream().bouncer().delayMs());
    }

    bool connected() { return state().isMarketSocketConnected(); }
    // What the trader sees in the status bar.
    bool statusSaysDisconnected() {
        // Valid only while the main window is up, since mainScreen() is null on the sign-in
        // screen.
        QLabel* label = mainScreen()->livePricesLabel();
        return label->isVisible() && label->text() == "Live prices disconnected";
    }
    std::size_t warnings() {
        return std::count_if(toasts->shown.begin(), toasts->shown.end(),
                             [](const ToastRequest& t) { return t.kind == ToastKind::Warning; });
    }
    // Counts closed connections too, so a drop followed by one reconnect gives 2. Refused attempts
    // are counted apart, by quoteRefused().
    int connectionCount() { return static_cast<int>(server().quoteConnections().size()); }

    QTemporaryDir dir;
    std::unique_ptr<MyApp> app;
    std::unique_ptr<RecordingToasts> toasts;
    // The clock of the 2 s wait between a dropped stream and its reconnect.
    std::shared_ptr<FakeTimeSource> clock = std::make_shared<FakeTimeSource>();
};

TEST_F(QuoteOutageTest, AnOutageIsRetriedUntilTheStreamIsBackWithOneWarning) {
    signInLive();
    EXPECT_FALSE(statusSaysDisconnected());

    server().outage(20000, quotesDown);
    ASSERT_TRUE(waitUntil([&] { return !connected(); }));
    EXPECT_TRUE(controller()->livePricesDisconnected());
    EXPECT_TRUE(statusSaysDisconnected());
    EXPECT_EQ(mainScreen()->livePricesLabel()->palette().color(QPalette::WindowText), QColor(0xFFFF0000));

    passReconnectWait();
    // The fake clock moved only once, which accounts for the first attempt. The others come from
    // the retry waits of 100 to 400 ms, which run in real time.
    ASSERT_TRUE(waitUntil([&] { return server().quoteRefused() >= 3; }, 6000)) << "a failed reconnect is tried again";
    EXPECT_FALSE(connected());
    EXPECT_TRUE(statusSaysDisconnected());

    server().outage(0, {});
    ASSERT_TRUE(waitUntil([&] { return connected(); }, 8000));
    ASSERT_TRUE(peerHasRead(*stream().channel()));
    const auto connections = server().quoteConnections();
    ASSERT_EQ(connections.size(), 2u) << "refused attempts open nothing; the one after the outage does";
    // Connections are numbered from 1 here, so 2 is the same connection as connections[1] below.
    EXPECT_EQ(server().quoteMessages(2), std::vector<std::string>{wholeList});
    EXPECT_EQ(connections[1]["subscriptions"],
              nlohmann::json(std::vector<std::string>{"GOLD26DECFUT", "NIFTY26DECFUT"}));
    EXPECT_EQ(warnings(), 1u) << "one warning for the outage, not one per attempt";
    EXPECT_FALSE(controller()->livePricesDisconnected());
    EXPECT_FALSE(statusSaysDisconnected());
    // A successful connect sets the count of failures back to zero.
    EXPECT_EQ(stream().failedAttempts(), 0);
}

TEST_F(QuoteOutageTest, LogoutAndForcedLogoutDuringAnOutageStopTheAttempts) {
    // Built before any sign-in, so each lambda looks up what it needs only when it is called.
    const std::pair<const char*, std::function<void()>> endings[] = {
        {"menu logout", [this] { controller()->logout(); }},
        {"forced logout", [this] { session::forcedLogout(core(), session::expiredMessage); }},
    };
    for (const auto& [name, endSession] : endings) {
        SCOPED_TRACE(name);
        signInLive();
        const int refusedBefore = server().quoteRefused();
        server().outage(20000, quotesDown);
        passReconnectWait();
        ASSERT_TRUE(waitUntil([&] { return server().quoteRefused() >= refusedBefore + 2; }, 6000));
        // Between two attempts, so none is on its way to the stand-in.
        ASSERT_TRUE(waitUntil([&] { return stream().isRetryPending(); }));

        endSession();
        // Checked before events are processed: ending the session must itself cancel both waits,
        // not leave that to a later event.
        EXPECT_FALSE(stream().isRetryPending());
        EXPECT_FALSE(stream().bouncer().isPending());
        flushEvents();
        const int refusedAtEnd = server().quoteRefused();
        const int connectionsAtEnd = connectionCount();
        // Past the outage's end, with nothing left that could make an attempt.
        server().outage(0, {});
        flushEvents();
        EXPECT_FALSE(stream().isRetryPending());
        EXPECT_FALSE(stream().bouncer().isPending());
        EXPECT_EQ(stream().channel(), nullptr);
        EXPECT_EQ(server().quoteRefused(), refusedAtEnd) << "no attempt after the session ended";
        EXPECT_EQ(connectionCount(), connectionsAtEnd);
        EXPECT_FALSE(connected());
        // The next round's signIn() starts from this screen, so going on without it would be
        // pointless.
        ASSERT_EQ(core().router().currentRoute(), routes::signIn);
    }
}

TEST_F(QuoteOutageTest, FileReconnectRestartsTheCycleWithAFreshWarning) {
    signInLive();
    server().outage(20000, quotesDown);
    passReconnectWait();
    // Two refusals and one warning show that the retry cycle is well under way before the manual
    // reconnect interrupts it.
    ASSERT_TRUE(waitUntil([&] { return warnings() == 1 && server().quoteRefused() >= 2; }, 6000));

    const int refusedBefore = server().quoteRefused();
    controller()->reconnect();
    ASSERT_TRUE(waitUntil([&] { return warnings() == 2; })) << "a restarted cycle is a new outage";
    EXPECT_GT(server().quoteRefused(), refusedBefore);
    EXPECT_TRUE(statusSaysDisconnected());

    server().outage(0, {});
    ASSERT_TRUE(waitUntil([&] { return connected(); })) << "the restarted cycle keeps trying";
    ASSERT_TRUE(peerHasRead(*stream().channel()));
    // The newest connection's number equals the count, because refused attempts open none.
    EXPECT_EQ(server().quoteMessages(connectionCount()), std::vector<std::string>{wholeList});
    EXPECT_EQ(warnings(), 2u);
    EXPECT_FALSE(statusSaysDisconnected());
}

TEST_F(QuoteOutageTest, AFailedFirstConnectAtSignInWarnsOnceAndWaitsForFileReconnect) {
    // The outage starts before signing in, so the first connect is refused. signInLive() cannot
    // serve here, as it waits for an open stream.
    server().outage(20000, quotesDown);
    signIn("admin1");
    // Read with no further wait, so the failure must have been reported by the time the main
    // window is up.
    EXPECT_EQ(warnings(), 1u);
    EXPECT_TRUE(statusSaysDisconnected()) << "the stream the session asked for is down";
    const int refusedAtSignIn = server().quoteRefused();
    // Only a wait set for a retry could make another attempt.
    flushEvents();
    EXPECT_FALSE(stream().bouncer().isPending());
    EXPECT_EQ(server().quoteRefused(), refusedAtSignIn);
    EXPECT_FALSE(stream().isRetryPending());

    server().outage(0, {});
    // Nothing retries by itself in this case, so ending the outage is not enough and the reconnect
    // has to be asked for.
    controller()->reconnect();
    ASSERT_TRUE(waitUntil([&] { return connected(); }));
    EXPECT_FALSE(statusSaysDisconnected());
    EXPECT_EQ(warnings(), 1u);
}

TEST_F(QuoteOutageTest, WithTheQuoteStreamSwitchOffTheStatusBarSaysNothing) {
    // Set before signing in, so that the session starts with the stream switched off.
    server().setState({{"isSocketConnect", false}});
    signIn("admin1");
    // The stream would be opened by a step of the sign-in's replies.
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(stream().channel(), nullptr);
    EXPECT_EQ(connectionCount(), 0);
    EXPECT_FALSE(connected());
    // False although connected() is false too: the flag stands for a stream that was asked for and
    // is down, not for one never opened.
    EXPECT_FALSE(controller()->livePricesDisconnected());
    EXPECT_FALSE(statusSaysDisconnected());
}

}  // namespace

}  // namespace quote_outage_test
