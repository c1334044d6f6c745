/*
 * Feeds chosen lookup outcomes to an InternetCheck through a fake probe and watches what the user
 * would see. Most tests go through tick(), which runs one check by hand and returns once its
 * answer has been handled, so the dialog, the window stack and the recovery counter can be read
 * straight away. One test leaves the checking to the timer instead.
 */
#include <QLabel>
#include <QSignalSpy>

#include "support/FakeProbe.h"
#include "support/UiFixture.h"
#include "support/Wait.h"
#include "ui/shell/InternetCheck.h"

namespace internet_check_test {

namespace {

class InternetCheckTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        check = std::make_unique<InternetCheck>(*core, probe);
        check->setQuoteStreamRecovery([this] { ++recoveries; });
    }
    void TearDown() override {
        // The check goes before the base fixture is torn down, so it does not outlive the core it
        // was built on.
        check.reset();
        UiFixture::TearDown();
    }
    // The check's timer comes soon: what is tested is that it runs, not how long it waits.
    Settings runSettings() override {
        Settings s = UiFixture::runSettings();
        s.internetCheckIntervalMs = 100;
        return s;
    }

    // One tick of the check, answered.
    void tick(ProbeOutcome outcome) {
        probe.outcome = outcome;
        // Taken before the call, so the assertion proves that this tick started exactly one
        // lookup. A failed ASSERT here leaves tick() only; the calling test carries on.
        const int before = probe.lookups;
        check->internetConnectivity();
        ASSERT_EQ(probe.lookups, before + 1);
        ASSERT_TRUE(waitUntil([&] { return probe.answered() == probe.lookups; }));
        flushEvents();
    }

    FakeProbe probe;
    std::unique_ptr<InternetCheck> check;
    int recoveries = 0;
};

TEST_F(InternetCheckTest, TheDialogShowsOnceAndClosesAtTheFirstGoodLookup) {
    QSignalSpy shown(check.get(), &InternetCheck::dialogShown);
    tick(ProbeOutcome::SocketError);
    ASSERT_TRUE(check->isDialogShowing());
    EXPECT_EQ(stack().count(), 1);
    auto* text = check->dialog()->findChild<QLabel*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "There is no internet connection");

    // Further failures, of either kind, must neither stack a second dialog nor close the first.
    tick(ProbeOutcome::SocketError);
    tick(ProbeOutcome::OtherError);
    EXPECT_EQ(shown.count(), 1);
    EXPECT_EQ(stack().count(), 1);

    tick(ProbeOutcome::Reachable);
    EXPECT_FALSE(check->isDialogShowing());
    EXPECT_EQ(stack().count(), 0);
}

TEST_F(InternetCheckTest, ItCannotBeDismissedByAClickOutside) {
    tick(ProbeOutcome::SocketError);
    ASSERT_TRUE(check->isDialogShowing());
    QTest::mouseClick(check->dialog()->parentWidget(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(check->isDialogShowing());
}

TEST_F(InternetCheckTest, RecoveryReconnectsTheQuoteStreamOnlyForASessionThatUsesIt) {
    struct Case {
        const char* name;
        bool signedIn;
        bool loggedOut;
        // Three states: an empty value means the switch is not known, and is expected to count as
        // no stream.
        std::optional<bool> socketSwitch;
        int expected;
    };
    const Case cases[] = {
        {"signed in with the stream", true, false, true, 1},
        {"signed in without the stream", true, false, false, 0},
        {"switch unknown", true, false, std::nullopt, 0},
        {"on the sign-in screen", false, false, true, 0},
        {"logged out", true, true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recoveries = 0;
        // All cases share one fixture, so the counter and the user id left by the previous case
        // are cleared first.
        state().signedInUserId.reset();
        if (c.signedIn) state().signedInUserId = 7;
        state().isLoggedOut = c.loggedOut;
        state().isSocketConnect = c.socketSwitch;

        // For the first case the failure opens the dialog, the first good lookup closes it and
        // raises recoveries to 1, and the second leaves it at 1.
        tick(ProbeOutcome::SocketError);
        tick(ProbeOutcome::Reachable);
        tick(ProbeOutcome::Reachable);  // no dialog any more: nothing more to recover
        EXPECT_EQ(recoveries, c.expected);
    }
}

TEST_F(InternetCheckTest, TheTimerChecksEveryIntervalWithTheBuildsProbeHost) {
    check->start();
    // start() itself looks nothing up; the first lookup has to come from the timer.
    EXPECT_EQ(probe.lookups, 0);
    ASSERT_TRUE(waitUntil([&] { return probe.lookups >= 1; }));
    EXPECT_EQ(probe.lastHost, "localhost");
    check->stop();
}

TEST_F(InternetCheckTest, ADialogClosedWithTheWindowsIsShownAgainByTheNextFailure) {
    tick(ProbeOutcome::SocketError);
    // Closes the dialog from outside the check, which must notice and not treat it as still
    // showing.
    stack().closeAll();
    EXPECT_FALSE(check->isDialogShowing());
    tick(ProbeOutcome::SocketError);
    EXPECT_TRUE(check->isDialogShowing());
}

}  // namespace

}  // namespace internet_check_test
