/*
 * Starts the whole application against a local test server and a fake network probe, then checks
 * what a user would find: the route and its controller, the window, the session values and the
 * no-internet dialog. What start-up must see, such as a stored setting, a queued reply or the
 * probe's outcome, is put in place before start(). Values that arrive later are polled with
 * waitUntil.
 */
#include <QTemporaryDir>

#include "app/AppWindow.h"
#include "app/MyApp.h"
#include "core/AppCore.h"
#include "support/FakeProbe.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "ui/shell/InternetCheck.h"
#include "ui/shell/MainContainerController.h"
#include "ui/shell/SignInController.h"
#include "ui/shell/SignInScreen.h"

namespace startup_test {

namespace {

class StartupTest : public StandInTest {
protected:
    // probe is taken before the fake moves into the app, so it is valid only while that app lives.
    // An interval of 100 ms lets repeated checks fall within the waits.
    std::unique_ptr<MyApp> makeApp() {
        auto fake = std::make_unique<FakeProbe>();
        probe = fake.get();
        Settings settings = testSettings(dir, &server());
        settings.internetCheckIntervalMs = 100;
        return std::make_unique<MyApp>(settings, std::move(fake));
    }

    QTemporaryDir dir;
    FakeProbe* probe = nullptr;
};

TEST_F(StartupTest, StartUpEndsOnTheSignInScreenWithTheSessionValuesFilled) {
    {
        // The store's scope ends before the app is built. Dark mode must come from this value: the
        // next test stores none and expects false.
        KeyValueStore store(dir.filePath("store.ini"));
        store.setValue(storeKeys::isDarkMode, true);
    }
    auto app = makeApp();
    app->start();
    AppCore& core = app->core();

    EXPECT_EQ(core.router().currentRoute(), "/SignInScreen");
    EXPECT_TRUE(core.registry().isRegistered<SignInController>());
    EXPECT_NE(qobject_cast<SignInScreen*>(app->window().screen()), nullptr);
    EXPECT_EQ(app->window().windowTitle(), "ZOLIQ");
    EXPECT_EQ(app->window().size(), QSize(400, 490));
    EXPECT_TRUE(core.state().isDarkMode);

    // Not awaited by start-up, filled once they answer.
    EXPECT_TRUE(waitUntil([&] { return core.state().publicIp == "127.0.0.1"; }));
    EXPECT_TRUE(waitUntil([&] { return !core.state().computerName.isEmpty(); }));
    EXPECT_EQ(server().requests("/ip").size(), 1u);

    // The internet check runs on its own timer.
    EXPECT_TRUE(waitUntil([&] { return probe->lookups >= 2; }));
}

TEST_F(StartupTest, AFailedPublicIpLookupLeavesZeros) {
    server().queue({{"method", "GET"}, {"path", "/ip"}, {"status", 502}, {"body", "bad gateway"}});
    auto app = makeApp();
    app->start();
    EXPECT_TRUE(waitUntil([&] { return app->core().state().publicIp == "0.0.0.0"; }));
    EXPECT_FALSE(app->core().state().isDarkMode);
}

TEST_F(StartupTest, TheNoInternetDialogAppearsAtStartAndGoesWhenTheNetworkReturns) {
    auto app = makeApp();
    // Set before start(), so the first check already fails; the change to Reachable must then
    // close the dialog by a later check.
    probe->outcome = ProbeOutcome::SocketError;
    app->start();
    EXPECT_FALSE(app->internetCheck().isDialogShowing());  // the first check runs one interval after start
    ASSERT_TRUE(waitUntil([&] { return app->internetCheck().isDialogShowing(); }));
    probe->outcome = ProbeOutcome::Reachable;
    EXPECT_TRUE(waitUntil([&] { return !app->internetCheck().isDialogShowing(); }));
}

TEST_F(StartupTest, ReturningToSignInGivesAFreshControllerAndClearsTheSession) {
    auto app = makeApp();
    app->start();
    AppCore& core = app->core();
    core.state().signedInUserId = 12;
    ASSERT_TRUE(core.router().offAllNamed("/DashbaordScreen"));
    EXPECT_FALSE(core.registry().isRegistered<SignInController>());
    EXPECT_NE(core.registry().find<MainContainerController>(), nullptr);

    // The id 12 set above must not outlive the return to sign-in.
    core.router().offAllNamed("/SignInScreen");
    EXPECT_FALSE(core.registry().isRegistered<MainContainerController>());
    EXPECT_FALSE(core.state().signedInUserId.has_value());
    EXPECT_EQ(app->window().size(), QSize(400, 490));
}

}  // namespace

}  // namespace startup_test
