/*
 * Checks what the create-user controller itself decides: how a credit reads in words, which
 * message a wrong form gets, and what the resets clear. The validation tests begin with a form
 * that passes, spoil it in one small way and expect one exact message, or an empty one if the
 * change is allowed. Checks common to all three roles are kept in one list, to which each role's
 * test adds its own. The reset tests fill the form first, so that a field that was kept can be
 * told from one that was cleared.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "core/AppCore.h"
#include "support/Printers.h"
#include "support/TestSettings.h"
#include "ui/users/CreateUserController.h"

namespace create_user_rules_test {

namespace {

using Group = groupListModelClass::groupListModelData;

// The digits split into crore (10,000,000), lakh (100,000), thousand, hundred and the rest. So
// 123456789 is 12 crore, 34 lakh, 56 thousand, 7 hundred and 89. AND comes just before a rest
// below one hundred that follows a larger part: 1005 has it, while 12000 and 40 don't. An empty
// credit gives no words, where "0" gives ZERO.
TEST(CreditInWords, WritesTheIndianSystemInCapitals) {
    const struct {
        const char* credit;
        const char* words;
    } cases[] = {
        {"0", "ZERO"},
        {"7", "SEVEN"},
        {"19", "NINETEEN"},
        {"40", "FORTY"},
        {"100", "ONE HUNDRED"},
        {"105", "ONE HUNDRED AND FIVE"},
        {"1005", "ONE THOUSAND AND FIVE"},
        {"12000", "TWELVE THOUSAND"},
        {"250000", "TWO LAKH FIFTY THOUSAND"},
        {"1000000", "TEN LAKH"},
        {"10000001", "ONE CRORE AND ONE"},
        {"123456789", "TWELVE CRORE THIRTY FOUR LAKH FIFTY SIX THOUSAND SEVEN HUNDRED AND EIGHTY NINE"},
        {"999999999", "NINETY NINE CRORE NINETY NINE LAKH NINETY NINE THOUSAND NINE HUNDRED AND NINETY NINE"},
        // An edited client's fractional credit: the whole part.
        {"2500.75", "TWO THOUSAND FIVE HUNDRED"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(creditInWords(QString::fromLatin1(c.credit)), QString::fromLatin1(c.words)) << c.credit;
}

// One deviation from a valid form. `change` spoils the form, `message` is the exact text the
// validation must return, with an empty text for a form that passes, and `name` labels a failure.
struct RuleCase {
    const char* name;
    std::function<void(CreateUserController&)> change;
    const char* message;
};

// The controller counts as editing once it has a selected user, so filling that in is all it
// takes. The id 9 differs from the signed-in user's 2.
void editMode(CreateUserController& f) {
    f.selectedUserData.emplace();
    f.selectedUserData->userId = Num::integer(9);
}

class CreateUserRulesTest : public testing::Test {
protected:
    void SetUp() override {
        core = std::make_unique<AppCore>(testSettings(dir));
        auto own = std::make_shared<myUserListModelClass::UserData>();
        own->userId = Num::integer(2);
        own->role = Num::integer(2);
        // The signed-in user's own down-line shares are the upper bounds for a new master: 80 for
        // profit and loss, 20 for brokerage.
        own->profitAndLossSharingDownLine = Num::integer(80);
        own->brkSharingDownLine = Num::integer(20);
        core->state().ownProfile = own;
        // Two entries with different ids, 1 and 3. The reset test picks the second, so that going
        // back to the first can be seen.
        core->state().dropdownLists.arrLeverageList = {{QString("1:1"), 1}, {QString("1:5"), 3}};
        // Built last, when the profile and the leverage list are already in the core's state.
        form = std::make_unique<CreateUserController>();
    }
    // Lets go of the controller first and of the core it was built on second.
    void TearDown() override {
        form.reset();
        core.reset();
    }
    // A form that passes every check for `role`.
    void fillValid(std::int64_t role) {
        // Sets every field these checks read, apart from the cut-off, the auto square off switch
        // and the selected user, which run() puts back itself. The shares 30 and 10 lie inside the
        // bounds of 80 and 20.
        userRoleListModelClass::userRoleListData r;
        r.roleId = Num::integer(role);
        form->selectedUserType.set(r);
        form->nameController.set("Ravi");
        form->userNameController.set("ravi01");
        form->passwordController.set("secret1");
        form->retypePasswordController.set("secret1");
        form->allowedDevicesController.set("2");
        form->creditController.set("50000");
        form->profitAndLossSharingController.set("30");
        form->brkSharingController.set("10");
        // Both allow lists get an entry whatever the role, so a test can empty one and see which
        // of them the role's check reads.
        form->masterExchangeAllowList = {{Num::integer(1), {}}};
        form->clientExchangeAllowList = {{Num::integer(1), true, false, {}}};
    }
    // Role 2 uses the admin checks and role 3 the master checks; any other number falls through to
    // those of a client.
    QString validate(std::int64_t role) const {
        if (role == 2) return form->validateFieldForAdmin();
        if (role == 3) return form->validateFieldForMaster();
        return form->validateFieldForUser();
    }
    using Case = RuleCase;
    void run(std::int64_t role, const std::vector<Case>& cases) {
        // One controller serves all the cases, so whatever a case changes must be put back before
        // the next. A field that a new case touches and that isn't restored here or in fillValid
        // would leak into the cases after it.
        for (const Case& c : cases) {
            fillValid(role);
            form->selectedUserData.reset();
            form->isAutoSquareOffOrAddMaster = false;
            form->cutOffController.set("");
            // Comes last, after the resets above, or they would undo an edit mode, a switch or a
            // cut-off that the case sets.
            c.change(*form);
            EXPECT_EQ(validate(role), QString::fromUtf8(c.message)) << "role " << role << ": " << c.name;
        }
    }

    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    std::unique_ptr<CreateUserController> form;
};

// Checks every role runs, in their order.
std::vector<RuleCase> commonCases() {
    // The first check that fails decides the message, so a case shows the order as well as the
    // rule: "secre" is too short and also differs from the password, and the length is what gets
    // reported. Lengths are counted in two ways. The user name counts spaces, so " ab " has 4
    // characters and passes, while the password is trimmed first. The list is built anew on each
    // call, so a test can append to its own copy.
    return {
        {"valid", [](auto&) {}, ""},
        {"no role", [](auto& f) { f.selectedUserType.set({}); }, "Please Select User Type."},
        {"blank name", [](auto& f) { f.nameController.set("   "); }, "Please Enter Name."},
        {"blank user name", [](auto& f) { f.userNameController.set("   "); }, "Please Enter User Name."},
        {"user name of 3", [](auto& f) { f.userNameController.set("abc"); }, "User Name Should Be Min 4 Characters."},
        {"user name of 4", [](auto& f) { f.userNameController.set("abcd"); }, ""},
        {"spaces count toward the length", [](auto& f) { f.userNameController.set(" ab "); }, ""},
        {"no password", [](auto& f) { f.passwordController.set(" "); }, "Please Enter Your password."},
        {"6 typed, 5 trimmed",
         [](auto& f) {
             // Six characters typed, but five after trimming, one below the minimum. The retype is
             // the same text, so the two match and the length is what is wrong.
             f.passwordController.set(" abcde");
             f.retypePasswordController.set(" abcde");
         },
         "Password Should be Atleast 6 Characters."},
        {"no retype", [](auto& f) { f.retypePasswordController.set(""); }, "Please Confirm Your Password."},
        {"short retype", [](auto& f) { f.retypePasswordController.set("secre"); },
         "Retype Password Should be Atleast 6 Characters."},
        {"mismatch", [](auto& f) { f.retypePasswordController.set("secret2"); },
         "Your Password And Retype Password Doesn't Match."},
        {"retype differs only by spaces", [](auto& f) { f.retypePasswordController.set(" secret1 "); }, ""},
        {"no allowed devices", [](auto& f) { f.allowedDevicesController.set(" "); }, "Please enter allowed device."},
        {"edit without password",
         [](auto& f) {
             // While editing, an empty password is accepted as long as the retype is empty too.
             editMode(f);
             f.passwordController.set("");
             f.retypePasswordController.set("");
         },
         ""},
        {"edit with a short password",
         [](auto& f) {
             // A password typed while editing must still meet the minimum. The retype is still
             // "secret1", so the length message also shows that length is checked before the
             // match.
             editMode(f);
             f.passwordController.set("abc");
         },
         "Password Should be Atleast 6 Characters."},
        {"edit with a mismatched retype",
         [](auto& f) {
             // "other12" has 7 characters and passes the length check, which leaves the mismatch
             // as the reason.
             editMode(f);
             f.retypePasswordController.set("other12");
         },
         "Your Password And Retype Password Doesn't Match."},
    };
}

TEST_F(CreateUserRulesTest, AdminChecks) {
    auto cases = commonCases();
    // No credit, exchange or sharing checks for an admin.
    cases.push_back({"no credit nor exchange",
                     [](auto& f) {
                         // Everything that a master or a client would be stopped for is emptied at
                         // once, and the admin form still passes.
                         f.creditController.set("");
                         f.masterExchangeAllowList.clear();
                         f.clientExchangeAllowList.clear();
                         f.profitAndLossSharingController.set("");
                     },
                     ""});
    run(2, cases);
}

TEST_F(CreateUserRulesTest, MasterChecks) {
    auto cases = commonCases();
    // The bound itself is allowed: 80 passes and 81 doesn't. A fraction isn't rounded away, so
    // 80.5 is over the limit as well. The cut-off of "5" is far below a client's minimum, but a
    // master's form doesn't look at it.
    cases.insert(
        cases.end(),
        {
            {"no credit", [](auto& f) { f.creditController.set(" "); }, "Please enter Credit."},
            {"no exchange", [](auto& f) { f.masterExchangeAllowList.clear(); },
             "Please select atleast one exchange group"},
            {"client list does not count",
             [](auto& f) {
                 // Leaves the client list with an entry while the master list is empty. Just the
                 // list of the role being created counts.
                 f.masterExchangeAllowList.clear();
                 f.clientExchangeAllowList = {{}};
             },
             "Please select atleast one exchange group"},
            {"no P/L share", [](auto& f) { f.profitAndLossSharingController.set(""); },
             "Please Enter Profit and Loss Sharing ."},
            {"P/L at the down-line", [](auto& f) { f.profitAndLossSharingController.set("80"); }, ""},
            {"P/L above the down-line", [](auto& f) { f.profitAndLossSharingController.set("81"); },
             "Profit and Loss should be between 0 to 80"},
            {"fractional P/L above", [](auto& f) { f.profitAndLossSharingController.set("80.5"); },
             "Profit and Loss should be between 0 to 80"},
            {"no brokerage share", [](auto& f) { f.brkSharingController.set(""); }, "Please Enter Brokerage Sharing."},
            {"brokerage above the down-line", [](auto& f) { f.brkSharingController.set("21"); },
             "Brokerage sharing should be between 0 to 20"},
            {"cut-off is not checked", [](auto& f) { f.cutOffController.set("5"); }, ""},
        });
    run(3, cases);
}

TEST_F(CreateUserRulesTest, ClientChecks) {
    auto cases = commonCases();
    // The cut-off may be empty as long as auto square off is off, and the valid form relies on
    // that. Once filled in, it must lie from 60 to 100, both ends included. With the switch on it
    // becomes required, but for a new client only: the same form passes while editing.
    cases.insert(
        cases.end(),
        {
            {"cut-off 59", [](auto& f) { f.cutOffController.set("59"); }, "Cut Off Should be Between 60% to 100%."},
            {"cut-off 60", [](auto& f) { f.cutOffController.set("60"); }, ""},
            {"cut-off 100", [](auto& f) { f.cutOffController.set("100"); }, ""},
            {"cut-off 101", [](auto& f) { f.cutOffController.set("101"); }, "Cut Off Should be Between 60% to 100%."},
            {"cut-off range before credit",
             [](auto& f) {
                 // Two things are wrong at once, and the cut-off message wins, which fixes the
                 // order of the two checks.
                 f.cutOffController.set("101");
                 f.creditController.set("");
             },
             "Cut Off Should be Between 60% to 100%."},
            {"no credit", [](auto& f) { f.creditController.set(""); }, "Please enter Credit."},
            {"no exchange", [](auto& f) { f.clientExchangeAllowList.clear(); },
             "Please select atleast one exchange group"},
            {"empty cut-off with auto square off", [](auto& f) { f.isAutoSquareOffOrAddMaster = true; },
             "Please enter Cut Off."},
            {"auto square off with a cut-off",
             [](auto& f) {
                 // The switch asks for a cut-off, and 80 lies within the range, so both conditions
                 // are met.
                 f.isAutoSquareOffOrAddMaster = true;
                 f.cutOffController.set("80");
             },
             ""},
            {"edit: empty cut-off with auto square off",
             [](auto& f) {
                 editMode(f);
                 f.isAutoSquareOffOrAddMaster = true;
             },
             ""},
            {"no sharing checks",
             [](auto& f) {
                 // A master would fail twice here, with 99 above the bound of 80 and no brokerage
                 // share. A client's form reads neither field.
                 f.profitAndLossSharingController.set("99");
                 f.brkSharingController.set("");
             },
             ""},
        });
    run(4, cases);
}

// What each reset clears, left or keeps, field by field.
TEST_F(CreateUserRulesTest, ResetsClearTheirShareOfTheForm) {
    // Each value stands for one of the controller's resets. A failure message prints it as a
    // number, 0 to 2 in this order.
    enum Reset { Data, ByRole, AfterSuccess };
    // Gives each field in the table a value that its `cleared` test calls not cleared. A field
    // left empty here would pass as cleared without the reset having touched it.
    const auto prepare = [this] {
        fillValid(3);
        form->remarkController.set("r");
        form->maximumAllowedMastersController.set("4");
        form->maximumAllowedClientsController.set("9");
        form->selectedLeverage.set({QString("1:5"), 3});
        form->isAutoSquareOffOrAddMaster = form->isModifyOrder = form->isCloseOnlyOrMarketOrder = true;
        form->isChangePasswordOnFirstLogin = form->isAllowChatWithSuperAdmin = true;
        form->isSelectAllExchange.set(true);
        form->isCmpOrder = form->isCancelTrade = form->isOnlyView = true;
        form->highLowBetweenTradeLimitList = {"1"};
    };
    // Fills the form again before each reset, so none of them profits from what an earlier one
    // cleared.
    const auto run = [&](Reset reset) {
        prepare();
        if (reset == Data)
            form->resetData();
        else if (reset == ByRole)
            form->resetByUserTypeDropDown();
        else
            form->resetAfterSuccess(false);
    };
    // The three flags say which resets clear the item. Clearing all data covers every row, and the
    // other two leave parts in place: a change of role keeps the allowed devices and the master
    // allow list, and a successful save keeps select all. The functions read the form when called,
    // so one table serves all three resets.
    const struct {
        const char* item;
        std::function<bool()> cleared;
        bool byData, byRole, afterSuccess;
    } items[] = {
        {"name", [&] { return form->nameController().isEmpty(); }, true, true, true},
        {"P/L sharing", [&] { return form->profitAndLossSharingController().isEmpty(); }, true, true, true},
        {"allowed devices", [&] { return form->allowedDevicesController().isEmpty(); }, true, false, true},
        {"maximum masters", [&] { return form->maximumAllowedMastersController().isEmpty(); }, true, false, false},
        {"leverage back to the first", [&] { return form->selectedLeverage().id == 1; }, true, true, true},
        {"market order", [&] { return !form->isCloseOnlyOrMarketOrder; }, true, true, true},
        {"chat with super admin", [&] { return !form->isAllowChatWithSuperAdmin; }, true, false, false},
        {"select all", [&] { return !form->isSelectAllExchange(); }, true, true, false},
        {"CMP order", [&] { return !form->isCmpOrder.has_value(); }, true, true, true},
        {"cancel order", [&] { return !form->isCancelTrade.has_value(); }, true, false, false},
        {"view only", [&] { return !form->isOnlyView.has_value(); }, true, false, false},
        {"master allow list", [&] { return form->masterExchangeAllowList.empty(); }, true, false, true},
        {"high-low list", [&] { return form->highLowBetweenTradeLimitList.isEmpty(); }, true, true, true},
    };
    for (const Reset reset : {Data, ByRole, AfterSuccess}) {
        run(reset);
        for (const auto& item : items) {
            // Picks the column for the reset that has just run. False is a real expectation too:
            // the item must have kept its value.
            const bool expected = reset == Data ? item.byData : reset == ByRole ? item.byRole : item.afterSuccess;
            EXPECT_EQ(item.cleared(), expected) << item.item << " after reset " << reset;
        }
    }
}

// The group lists after a reset: a client's rows start with the placeholder, chosen; other roles'
// rows offer no placeholder. The list's own entries keep their ids.
TEST_F(CreateUserRulesTest, ResetAppliesTheGroupListRuleByRole) {
    // Starts as a named placeholder and is then given real ids, which makes it an ordinary group
    // that the reset must keep.
    Group standard = Group::placeholder("STANDARD");
    standard.groupId = Num::integer(11);
    standard.exchangeId = Num::integer(1);
    for (const std::int64_t role : {4, 3}) {
        // The two rows start differently: the first already offers the placeholder, the second
        // doesn't. For role 4 the reset must add it to the second without doubling it in the
        // first; for role 3 it must take it out of the first.
        form->exchangeList.assign(2, {});
        form->exchangeList[0].exchangeGroups = {Group::placeholder("Select Group"), standard};
        form->exchangeList[1].exchangeGroups = {standard};
        for (auto& row : form->exchangeList) {
            row.isExchangeSelected = true;
            row.selectedGroup->set(standard);
            row.selectedGroupList = {standard};
            row.selectedGroupIds = {11};
        }
        // The reset looks at the role on the form, so the role has to be set before the call.
        fillValid(role);
        form->resetByUserTypeDropDown();
        for (const auto& row : form->exchangeList) {
            EXPECT_FALSE(row.isExchangeSelected);
            EXPECT_TRUE(row.selectedGroupList.empty());
            EXPECT_TRUE(row.selectedGroupIds.empty());
            // Counting catches a doubled placeholder, which looking for the first match would
            // miss.
            const auto named = std::count_if(row.exchangeGroups.begin(), row.exchangeGroups.end(),
                                             [](const Group& g) { return g.name == QString("Select Group"); });
            EXPECT_EQ(named, role == 4 ? 1 : 0) << "role " << role;
            EXPECT_EQ(row.selectedGroup.value().name, role == 4 ? QString("Select Group") : QString()) << role;
            // The chosen group may have no id at all or an id of -1. The 11 of the group chosen
            // before would fail, which shows that the old choice is gone.
            EXPECT_FALSE(row.selectedGroup.value().groupId.has_value() &&
                         row.selectedGroup.value().groupId->toInt() != -1);
            const auto kept = std::find(row.exchangeGroups.begin(), row.exchangeGroups.end(), standard);
            // Stops the test if the group has vanished, since the next line reads through the
            // iterator and the end of the list has nothing to read.
            ASSERT_NE(kept, row.exchangeGroups.end());
            EXPECT_EQ(kept->groupId, Num::integer(11));
        }
    }
}

}  // namespace

}  // namespace create_user_rules_test
