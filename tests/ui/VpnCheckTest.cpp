/*
 * Checks when the VPN dialog opens, that it opens only once, and that its flag goes when it goes.
 * Each test fills the shared state with a profile and server settings, calls VPNConnectivity() and
 * compares the window stack with isVpnDialogOpen, since the two must agree.
 */
#include <QLabel>

#include "model/myUserListModelClass.h"
#include "model/settingsModelClass.h"
#include "support/UiFixture.h"
#include "ui/shell/VpnCheck.h"

namespace vpn_check_test {

namespace {

class VpnCheckTest : public UiFixture {
protected:
    // Replaces both the profile and the settings with new objects, so it also restores whichever
    // of the two a test has set to null.
    void signedInAs(std::int64_t role, std::int64_t clientRule, std::int64_t masterRule) {
        auto profile = std::make_shared<myUserListModelClass::UserData>();
        profile->role = Num::integer(role);
        state().ownProfile = profile;
        auto rules = std::make_shared<settingsModelClass::innerSettingData>();
        rules->vpnRestrictionForClient = clientRule;
        rules->vpnRestrictionForMaster = masterRule;
        state().serverSettings = rules;
    }
};

TEST_F(VpnCheckTest, OnlyARestrictedClientOrMasterSeesTheDialog) {
    struct Case {
        std::int64_t role;
        std::int64_t clientRule;
        std::int64_t masterRule;
        bool shown;
    };
    // Role 4 follows clientRule and role 3 follows masterRule; {4, 0, 1} and {3, 1, 0} show that
    // neither reads the other's. A rule of 2 does not restrict, and roles 1, 2 and 5 see nothing
    // even with both rules at 1.
    const Case cases[] = {
        {4, 1, 0, true},  {4, 0, 1, false}, {4, 2, 0, false}, {3, 0, 1, true}, {3, 1, 0, false},
        {1, 1, 1, false}, {2, 1, 1, false}, {5, 1, 1, false}, {4, 1, 1, true}, {3, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "role " << c.role << ", rules " << c.clientRule << "/" << c.masterRule);
        signedInAs(c.role, c.clientRule, c.masterRule);
        vpnCheck::VPNConnectivity();
        EXPECT_EQ(state().isVpnDialogOpen, c.shown);
        EXPECT_EQ(stack().names(), c.shown ? QStringList{vpnCheck::dialogName} : QStringList{});
        // Also called when no dialog was opened, and it leaves an empty stack for the next case.
        vpnCheck::closeDialog();
        EXPECT_EQ(stack().count(), 0);
        EXPECT_FALSE(state().isVpnDialogOpen);
    }
}

TEST_F(VpnCheckTest, TheDialogShowsOnceAndStaysAgainstEscAndOutsideClicks) {
    signedInAs(4, 1, 0);
    vpnCheck::VPNConnectivity();
    vpnCheck::VPNConnectivity();
    ASSERT_EQ(stack().count(), 1);
    auto* text = stack().topMost()->findChild<QLabel*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Please deactivate VPN for use this application");

    // The point lies near the corner of the dialog's parent, outside the dialog.
    QTest::mouseClick(stack().topMost()->parentWidget(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(stack().closeTopOnEscape());
    EXPECT_EQ(stack().count(), 1);
    EXPECT_TRUE(state().isVpnDialogOpen);

    // However it goes, its flag goes with it.
    stack().closeAll();
    EXPECT_FALSE(state().isVpnDialogOpen);
    // With the flag cleared, the next check can open the dialog again.
    vpnCheck::VPNConnectivity();
    EXPECT_EQ(stack().count(), 1);
}

TEST_F(VpnCheckTest, NothingShowsWithoutAProfileOrSettings) {
    signedInAs(4, 1, 0);
    state().serverSettings = nullptr;
    vpnCheck::VPNConnectivity();
    // This brings the settings back, so the second call lacks only the profile.
    signedInAs(4, 1, 0);
    state().ownProfile = nullptr;
    vpnCheck::VPNConnectivity();
    EXPECT_EQ(stack().count(), 0);
    EXPECT_FALSE(state().isVpnDialogOpen);
}

}  // namespace

}  // namespace vpn_check_test
