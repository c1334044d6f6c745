/*
 * Pins down the rules behind the create-user form: which sections show, how fields filter typing,
 * where Enter moves the focus, how Yes and No choices toggle, and what the sharing line says.
 * These are plain functions, tested from tables of inputs and results. The fixture at the end
 * covers the rules that change a controller: the cut-off lock, and the ticks, brokerage boxes and
 * groups of the exchange rows. There a test calls the rule as the form would, then reads the whole
 * list through a short text, one mark group per row.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "core/AppCore.h"
#include "support/Printers.h"
#include "support/TestSettings.h"
#include "ui/users/CreateUserFormRules.h"
#include "ui/widgets/CustomTextField.h"

namespace create_user_form_rules_test {

namespace {

using namespace createUserRules;
using Group = groupListModelClass::groupListModelData;
using ExchangeData = exchangeListModelClass::ExchangeData;

// The names of the sections that show, in the form's order.
QString shownSections(const Sections& s) {
    // The order of this array is the order of the names in the result, and the expected strings
    // below rely on it. A new section needs a line here, or the tests can't notice it.
    const std::pair<const char*, bool> all[] = {
        {"rent", s.isRent},
        {"addMaster", s.addMaster},
        {"admin", s.adminPermissions},
        {"retype", s.retype},
        {"mobile", s.mobile},
        {"cutOff", s.cutOff},
        {"masterCredit", s.masterCredit},
        {"clientCredit", s.clientCredit},
        {"remark", s.remark},
        {"masterLeverage", s.masterLeverage},
        {"clientLeverage", s.clientLeverage},
        {"maxMasters", s.maximumAllowedMasters},
        {"maxClients", s.maximumAllowedClients},
        {"exchange", s.exchangeHeading},
        {"exchangeGap", s.exchangeGap},
        {"clientTable", s.clientTable},
        {"masterTable", s.masterTable},
        {"partnership", s.partnership},
        {"highLow", s.highLow},
        {"autoSquareOff", s.autoSquareOff},
        {"marketOrder", s.marketOrder},
        {"symbolSL", s.symbolWiseSL},
        {"chat", s.allowChat},
        {"freshSL", s.freshLimitSL},
        {"fifteenDays", s.fifteenDays},
        {"gap", s.gapBeforeFirstLogin},
        {"firstLogin", s.changePasswordOnFirstLogin},
    };
    // Joining the names turns the whole set of flags into one string, so a failure shows a section
    // that is missing as well as one that is there by mistake.
    QStringList names;
    for (const auto& [name, on] : all)
        if (on) names << QString::fromLatin1(name);
    return names.join(' ');
}

TEST(CreateUserSections, FollowRoleModeSignedInRoleRentAndAddMaster) {
    // The rows for role 3 show how the switches combine. The rent section appears for signed-in
    // roles 1 and 2 but not for 3. Rent alone adds maxClients, and rent together with add master
    // adds maxMasters too. Under a signed-in 3 neither maximum shows, even with both switches on.
    // Editing a master also drops the credit, leverage and partnership sections.
    const struct {
        const char* what;
        std::optional<std::int64_t> role;
        bool editing;
        std::int64_t signedIn;
        bool rent;
        bool addMaster;
        const char* shown;
    } cases[] = {
        {"no role chosen yet", std::nullopt, false, 1, false, false,
         "retype mobile exchange exchangeGap highLow symbolSL gap firstLogin"},
        {"admin, create", 2, false, 1, false, false, "admin retype mobile exchangeGap"},
        {"admin, edit", 2, true, 1, false, false, "admin retype mobile exchangeGap"},
        {"master under an admin, rent off", 3, false, 2, false, true,
         "rent addMaster retype mobile masterCredit remark masterLeverage exchange exchangeGap masterTable partnership "
         "highLow marketOrder symbolSL chat freshSL fifteenDays gap firstLogin"},
        {"master under an admin, rent on", 3, false, 2, true, false,
         "rent addMaster retype mobile masterCredit remark masterLeverage maxClients exchange exchangeGap masterTable "
         "partnership highLow marketOrder symbolSL chat freshSL fifteenDays gap firstLogin"},
        {"master under an admin, rent and add master on", 3, false, 1, true, true,
         "rent addMaster retype mobile masterCredit remark masterLeverage maxMasters maxClients exchange exchangeGap "
         "masterTable partnership highLow marketOrder symbolSL chat freshSL fifteenDays gap firstLogin"},
        {"master under a master: no rent, no maximum fields", 3, false, 3, true, true,
         "addMaster retype mobile masterCredit remark masterLeverage exchange exchangeGap masterTable partnership "
         "highLow marketOrder symbolSL chat freshSL fifteenDays gap firstLogin"},
        {"master, edit", 3, true, 2, true, true,
         "addMaster retype mobile remark exchange exchangeGap masterTable highLow marketOrder symbolSL gap"},
        {"client, create", 4, false, 3, false, false,
         "retype mobile cutOff clientCredit remark clientLeverage exchange exchangeGap clientTable highLow "
         "autoSquareOff symbolSL freshSL fifteenDays gap firstLogin"},
        {"client, edit", 4, true, 3, false, false,
         "retype mobile cutOff remark exchange exchangeGap clientTable highLow autoSquareOff symbolSL gap"},
        {"fifth role, create", 5, false, 1, false, false, "symbolSL firstLogin"},
        {"another role meets only the general conditions", 7, false, 1, false, false,
         "retype mobile exchange exchangeGap highLow symbolSL gap firstLogin"},
    };
    // Each row calls sectionsFor afresh with its own five inputs, so no row depends on the one
    // before it.
    for (const auto& c : cases)
        EXPECT_EQ(shownSections(sectionsFor(c.role, c.editing, c.signedIn, c.rent, c.addMaster)),
                  QString::fromLatin1(c.shown))
            << c.what;
}

// What a field holds after the user turns `before` into `after` (caret at the end).
QString typed(Field f, const QString& before, const QString& after) {
    // The limit of the two sharing fields comes from the text before the edit, not after it. From
    // "25" the limit is 2, so typing a 3 keeps "25"; from "19" it is 3, so "199" gets through. The
    // other fields have a fixed limit from their format.
    const FieldFormat format = fieldFormat(f);
    const int limit =
        f == Field::profitAndLossSharing || f == Field::brkSharing ? sharingMaxLength(before) : format.maxLength;
    return textInput::formatEdit(before, after, static_cast<int>(after.size()), QRegularExpression(format.pattern), limit)
        .text;
}

TEST(CreateUserFields, FilterAndCutThroughTheSharedTextFieldRule) {
    // Two kinds of rejection appear here. Most fields drop just the characters that don't fit, so
    // "98a7" becomes "987" in the mobile field. The allowed-devices and maximum-masters fields
    // lose the whole text instead: "12a" and "5-" both end up empty. At the length limit the
    // surplus character is cut and the earlier text stays.
    const struct {
        Field field;
        const char* before;
        const char* after;
        const char* kept;
    } cases[] = {
        {Field::name, "Ravi", "Ravi1 K.", "Ravi K"},
        {Field::name, "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNOPQRST"},
        {Field::userName, "ravi", "ravi #1 x", "ravi#1x"},
        {Field::password, "12345678901234567890", "12345678901234567890x", "12345678901234567890"},
        {Field::mobile, "98", "98a7", "987"},
        {Field::mobile, "9876543210", "98765432101", "9876543210"},
        {Field::cutOff, "", "6x0", "60"},
        {Field::cutOff, "100", "1001", "100"},
        {Field::credit, "123456789", "1234567890", "123456789"},
        {Field::allowedDevices, "12", "123", "123"},
        {Field::allowedDevices, "12", "12a", ""},
        {Field::maximumAllowedMasters, "5", "5-", ""},
        {Field::profitAndLossSharing, "", "1", "1"},
        {Field::profitAndLossSharing, "1", "19", "19"},
        {Field::profitAndLossSharing, "19", "199", "199"},
        {Field::profitAndLossSharing, "199", "1999", "199"},
        {Field::profitAndLossSharing, "2", "25", "25"},
        {Field::brkSharing, "25", "253", "25"},
        {Field::brkSharing, "", "4a", "4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(typed(c.field, c.before, c.after), QString::fromLatin1(c.kept)) << c.before << " -> " << c.after;
}

TEST(CreateUserFields, SharingLimitFollowsTheText) {
    // An empty text or one starting with 1 leaves room for three digits, enough for 100. A first
    // digit of 2 or 9 allows two, so such a share can't pass 99.
    EXPECT_EQ(sharingMaxLength(""), 3);
    EXPECT_EQ(sharingMaxLength("1"), 3);
    EXPECT_EQ(sharingMaxLength("19"), 3);
    EXPECT_EQ(sharingMaxLength("2"), 2);
    EXPECT_EQ(sharingMaxLength("90"), 2);
}

TEST(CreateUserFocus, EnterWalksTheChainAndStaysWhenTheTargetIsNotShown) {
    // An empty `to` means that the focus stays where it is. The same field can lead to different
    // places: from mobile, role 3 goes to credit, role 4 to cut-off, and role 2 nowhere.
    const struct {
        std::optional<std::int64_t> role;
        bool editing;
        Field from;
        std::optional<Field> to;
    } cases[] = {
        {4, false, Field::name, Field::userName},
        {4, true, Field::name, std::nullopt},  // the user name is read-only while editing
        {4, false, Field::userName, Field::password},
        {4, false, Field::password, Field::retype},
        {5, false, Field::password, std::nullopt},  // no retype for the fifth role
        {4, false, Field::retype, Field::mobile},
        {3, false, Field::mobile, Field::credit},
        {3, true, Field::mobile, std::nullopt},  // an edited master has no credit
        {4, false, Field::mobile, Field::cutOff},
        {2, false, Field::mobile, std::nullopt},
        {4, false, Field::cutOff, Field::credit},
        {4, true, Field::cutOff, std::nullopt},
        {3, false, Field::credit, Field::remark},
        {3, false, Field::remark, Field::leverage},
        {3, true, Field::remark, std::nullopt},
        {4, false, Field::remark, std::nullopt},
        {3, false, Field::profitAndLossSharing, Field::brkSharing},
        {3, false, Field::brkSharing, std::nullopt},
        {4, false, Field::allowedDevices, std::nullopt},
    };
    for (const auto& c : cases) {
        // The signed-in role is 1 with rent and add master off for every row, so the results vary
        // with the role, the mode and the starting field alone.
        const Sections s = sectionsFor(c.role, c.editing, 1, false, false);
        EXPECT_EQ(nextFocus(c.from, s, c.role, c.editing), c.to)
            << "role " << c.role.value_or(0) << " from " << static_cast<int>(c.from) << " editing " << c.editing;
    }
}

TEST(CreateUserChoices, TappingTheChosenOptionClearsIt) {
    using Choice = CreateUserController::Choice;
    // A choice has three states: unset, Yes and No. Tapping the other option switches straight
    // over, without passing through unset.
    const struct {
        Choice before;
        bool yes;
        Choice after;
    } cases[] = {
        {std::nullopt, true, true},   {true, true, std::nullopt},   {false, true, true},
        {std::nullopt, false, false}, {false, false, std::nullopt}, {true, false, false},
    };
    // Unset prints as -1 in a failure message, to tell it apart from No, which prints as 0.
    for (const auto& c : cases)
        EXPECT_EQ(c.yes ? tapYes(c.before) : tapNo(c.before), c.after)
            << "before " << (c.before ? int(*c.before) : -1) << (c.yes ? " Yes" : " No");
}

TEST(CreateUserSharing, LineAndWarningKeepTheServersNumberForm) {
    // With nothing entered, the line shows the whole share as ours and 0 for the down-line.
    // Otherwise the down-line is the share minus the entry: 80 and "30" give 50. The form of the
    // number carries over, so a real 80.0 gives "50.0" where the integer gives "50". Going over
    // the share adds a warning but doesn't disable the field; a share of -1 or a missing one does.
    const struct {
        std::optional<Num> share;
        const char* entered;
        const char* line;
        const char* warning;
        bool enabled;
    } cases[] = {
        {Num::integer(80), "", "Our: 80 | Downline: 0", "", true},
        {Num::integer(80), "30", "Our: 30 | Downline: 50", "", true},
        {Num::integer(80), "80", "Our: 80 | Downline: 0", "", true},
        {Num::integer(80), "81", "Our: 81 | Downline: -1", "Profit and Loss should be between 0 to 80", true},
        {Num::real(80.5), "", "Our: 80.5 | Downline: 0", "", true},
        {Num::real(80.5), "30", "Our: 30 | Downline: 50.5", "", true},
        // The warning compares with the share's whole part.
        {Num::real(80.5), "81", "Our: 81 | Downline: -0.5", "Profit and Loss should be between 0 to 80.5", true},
        {Num::real(80.0), "30", "Our: 30 | Downline: 50.0", "", true},
        {Num::real(80.0), "", "Our: 80.0 | Downline: 0", "", true},
        {Num::integer(0), "", "Our: 0 | Downline: 0", "", true},
        {Num::integer(-1), "", "Our: -1 | Downline: 0", "", false},
        {std::nullopt, "30", "", "", false},
    };
    for (const auto& c : cases) {
        // The third argument supplies the wording of the warning, here the one for profit and
        // loss, with the share put in as its upper bound.
        const SharingLine shown = sharingLine(c.share, QString::fromLatin1(c.entered), plWarning);
        EXPECT_EQ(shown.line, QString::fromLatin1(c.line)) << c.entered;
        EXPECT_EQ(shown.warning, QString::fromLatin1(c.warning)) << c.entered;
        EXPECT_EQ(shown.enabled, c.enabled) << c.entered;
    }
}

// The exchange id is 1 in whichever row the group is placed. The tests tell groups apart by group
// id and name.
Group formGroup(std::int64_t id, const char* name) {
    Group g;
    g.groupId = Num::integer(id);
    g.name = QString::fromLatin1(name);
    g.exchangeId = Num::integer(1);
    return g;
}

// Takes the groups by value and moves them in, so each row owns its list and a test can change one
// without touching another.
ExchangeData formExchange(std::int64_t id, const char* name, const char* type, std::vector<Group> groups) {
    ExchangeData e;
    e.exchangeId = Num::integer(id);
    e.name = QString::fromLatin1(name);
    e.brokarageType = QString::fromLatin1(type);
    e.exchangeGroups = std::move(groups);
    return e;
}

// A controller over four exchanges: one whose groups have not arrived, "MCX" of a turnover type, a
// "symbolwise" one and a "both" one.
class CreateUserFormRulesTest : public testing::Test {
protected:
    void SetUp() override {
        core = std::make_unique<AppCore>(testSettings(dir));
        // The profile is kept in a shared pointer that the fixture also holds, so a test can
        // change the signed-in user after the core has been given it.
        own = std::make_shared<myUserListModelClass::UserData>();
        own->userId = Num::integer(2);
        own->role = Num::integer(2);
        core->state().ownProfile = own;
        form = std::make_unique<CreateUserController>();
        // Counts the requests to redraw, which lets a test show that a refused tap asks for none.
        QObject::connect(form.get(), &BaseController::rebuildRequested, [this] { ++rebuilds; });
        const Group placeholder = Group::placeholder(selectGroup);
        // Rows are addressed by position, from 0, while the exchange ids start at 1: row 0 is
        // "NSE" with id 1. Its empty group list is what makes the rules skip it. The other rows
        // begin with the placeholder, as a client's lists do.
        form->exchangeList.push_back(formExchange(1, "NSE", "turnoverwise", {}));
        form->exchangeList.push_back(
            formExchange(2, "MCX", "turnoverwise", {placeholder, formGroup(21, "A"), formGroup(22, "B")}));
        form->exchangeList.push_back(formExchange(3, "OPT", "symbolwise", {placeholder, formGroup(31, "C")}));
        form->exchangeList.push_back(formExchange(4, "CDS", "both", {placeholder, formGroup(41, "D")}));
    }
    // Releases the controller before the core, the reverse of the order in SetUp.
    void TearDown() override {
        form.reset();
        core.reset();
    }
    ExchangeData& row(std::size_t i) { return form->exchangeList[i]; }
    // "t" ticked, then "T" turnover, "S" symbol, "H" high-low; "-" for an unticked row.
    QString rows() {
        // An unset box counts as off, the same as one set to false, so the text doesn't tell the
        // two apart. A letter after "-" would reveal a box left on in an unticked row.
        QStringList out;
        for (const auto& r : form->exchangeList) {
            QString s = r.isExchangeSelected ? "t" : "-";
            if (r.isTurnOverSelected.value_or(false)) s += 'T';
            if (r.isSymbolSelected.value_or(false)) s += 'S';
            if (r.isHighLowTradeSelected.value_or(false)) s += 'H';
            out << s;
        }
        return out.join(' ');
    }

    // Declared first so that it is destroyed last: the core's settings are made from this
    // directory.
    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    std::shared_ptr<myUserListModelClass::UserData> own;
    std::unique_ptr<CreateUserController> form;
    int rebuilds = 0;
};

TEST_F(CreateUserFormRulesTest, CutOffLocksAutoSquareOffAndAddMaster) {
    // One digit is enough to lock, although "7" is no finished cut-off. Setting the text doesn't
    // apply the rule by itself here; cutOffChanged has to follow each change.
    form->cutOffController.set("7");
    cutOffChanged(*form);
    EXPECT_TRUE(form->isAutoSquareOffLocked());
    EXPECT_TRUE(form->isAutoSquareOffOrAddMaster);
    EXPECT_FALSE(autoSquareOffTapped(*form));
    form->maximumAllowedMastersController.set("4");
    EXPECT_FALSE(addMasterTapped(*form));
    EXPECT_TRUE(form->isAutoSquareOffOrAddMaster);
    EXPECT_EQ(form->maximumAllowedMastersController(), "4");  // a locked tap changes nothing

    // Emptying the cut-off does two things: it lifts the lock and turns the switch off again, so
    // the taps that follow start from off.
    form->cutOffController.set("");
    cutOffChanged(*form);
    EXPECT_FALSE(form->isAutoSquareOffLocked());
    EXPECT_FALSE(form->isAutoSquareOffOrAddMaster);
    EXPECT_TRUE(autoSquareOffTapped(*form));
    EXPECT_TRUE(form->isAutoSquareOffOrAddMaster);
    // Auto square off and add master share one flag. The tap before turned it on, so this one
    // turns it off, and it also empties the maximum number of masters, which the locked tap had
    // left at "4".
    EXPECT_TRUE(addMasterTapped(*form));
    EXPECT_FALSE(form->isAutoSquareOffOrAddMaster);
    EXPECT_EQ(form->maximumAllowedMastersController(), "");
}

TEST_F(CreateUserFormRulesTest, SymbolWiseSLIsLockedByTheSignedInUsersSetting) {
    EXPECT_TRUE(symbolWiseSLTapped(*form));
    EXPECT_TRUE(form->isHighLowSLLimitPercentage);
    // Written through the fixture's pointer after the form was built, so the rule must read the
    // profile at the time of the tap. The refused tap leaves the form's switch on, as the first
    // tap had set it.
    own->highLowSLLimitPercentage = true;
    EXPECT_FALSE(symbolWiseSLTapped(*form));
    EXPECT_TRUE(form->isHighLowSLLimitPercentage);
}

TEST_F(CreateUserFormRulesTest, ClientTickAppliesTheBrokerageModeAndSkipsARowWithoutGroups) {
    // A row without groups has nothing to choose from, so the tick is refused, and no rebuild is
    // requested either.
    EXPECT_FALSE(clientRowChanged(*form, 0, true));
    EXPECT_EQ(rebuilds, 0);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_TRUE(clientRowChanged(*form, i, true));
    // "mcx" by name and "symbolwise" by type are symbol-wise; "both" starts turnover-wise.
    EXPECT_EQ(rows(), "- tS tS tT");
    EXPECT_FALSE(form->isSelectAllExchange());  // the row without groups is never ticked
}

TEST_F(CreateUserFormRulesTest, ClientBrokerageBoxesMoveOnlyWhereTheTypeAllows) {
    // Ticking gives "- tS tS tT", and the taps below start from there. They build on each other:
    // each `after` is the state left by all the taps up to that row.
    for (std::size_t i = 1; i < 4; ++i) clientRowChanged(*form, i, true);
    const struct {
        std::size_t row;
        bool symbol;  // else the turnover box
        bool changes;
        const char* after;
    } taps[] = {
        {1, false, true, "- tT tS tT"},   // MCX of a turnover type: turnover may be chosen
        {1, true, false, "- tT tS tT"},   // ... and the symbol box then ignores taps
        {2, false, false, "- tT tS tT"},  // "symbolwise": the turnover box ignores taps
        {3, true, true, "- tT tS tS"},    // "both": either
        {3, true, true, "- tT tS tS"},    // a box already on stays on
        {3, false, true, "- tT tS tT"},  {0, false, false, "- tT tS tT"},  // an unticked row ignores both
    };
    for (const auto& t : taps) {
        // The result says whether the tap was accepted, not whether a box moved. Tapping the
        // symbol box of "both" a second time returns true and leaves the row at "tS".
        EXPECT_EQ(t.symbol ? symbolTapped(*form, t.row) : turnoverTapped(*form, t.row), t.changes) << t.row;
        EXPECT_EQ(rows(), t.after) << t.row;
    }
}

TEST_F(CreateUserFormRulesTest, ClientUntickClearsItsChoicesAndSelectAll) {
    // Select all turns its flag on although row 0 stays unticked. Ticking rows one at a time is
    // stricter: it requires every row, so with row 0 in the list it can't turn the flag on.
    clientSelectAllChanged(*form, true);
    EXPECT_EQ(rows(), "- tS tS tT");
    EXPECT_TRUE(form->isSelectAllExchange());
    // Gives row 3 a high-low switch and a group before it is unticked, so that there is something
    // to clear.
    EXPECT_TRUE(highLowTapped(*form, 3));
    form->exchangeList[3].selectedGroup->set(formGroup(41, "D"));
    EXPECT_TRUE(clientRowChanged(*form, 3, false));
    EXPECT_EQ(rows(), "- tS tS -");
    EXPECT_FALSE(form->isSelectAllExchange());
    EXPECT_EQ(row(3).selectedGroup.value().name, selectGroup);  // back to the placeholder
    EXPECT_FALSE(highLowTapped(*form, 3));                      // ignored while unticked
    EXPECT_TRUE(clientRowChanged(*form, 3, true));
    EXPECT_FALSE(form->isSelectAllExchange());  // the row without groups is not ticked

    // Row 0 still has no groups to offer; only its chosen group is set, to show that clearing all
    // rows passes it over. Rows with groups go back to the placeholder.
    row(0).selectedGroup->set(formGroup(9, "kept"));
    clientSelectAllChanged(*form, false);
    EXPECT_EQ(rows(), "- - - -");
    EXPECT_EQ(row(0).selectedGroup.value().name, QString("kept"));  // a row without groups keeps it
    EXPECT_EQ(row(1).selectedGroup.value().name, selectGroup);
}

TEST_F(CreateUserFormRulesTest, MasterTickAndSelectAll) {
    // As for a client, a row without groups refuses the tick. A master's tick picks no brokerage
    // box, so the row reads "t" with no T or S.
    EXPECT_FALSE(masterRowTapped(*form, 0));
    EXPECT_TRUE(masterRowTapped(*form, 1));
    // A master's row can hold several groups, so it uses this list where a client's row uses the
    // single choice. It is filled by hand to see the untick empty it.
    row(1).selectedGroupList = {formGroup(21, "A")};
    EXPECT_TRUE(highLowTapped(*form, 1));
    EXPECT_EQ(rows(), "- tH - -");
    EXPECT_TRUE(masterRowTapped(*form, 1));  // unticking empties its groups and turns its switch off
    EXPECT_EQ(rows(), "- - - -");
    EXPECT_TRUE(row(1).selectedGroupList.empty());
    // The "x" makes an unset name fail: after a master's untick the name must be present and
    // empty, unlike a client's row, which returns to the placeholder.
    EXPECT_EQ(row(1).selectedGroup.value().name.value_or("x"), QString());

    // Row 0 is treated differently in the two directions. Selecting all leaves its group list
    // alone, and clearing all empties it along with the others.
    row(0).selectedGroupList = {formGroup(9, "kept")};
    masterSelectAllTapped(*form);
    EXPECT_TRUE(form->isSelectAllExchange());
    EXPECT_EQ(rows(), "- t t t");
    EXPECT_EQ(row(0).selectedGroupList.size(), 1u);
    // The first tap unticks row 2 and drops the select-all flag; the second ticks it again, but
    // the flag doesn't come back.
    EXPECT_TRUE(masterRowTapped(*form, 2));
    EXPECT_FALSE(form->isSelectAllExchange());
    EXPECT_TRUE(masterRowTapped(*form, 2));
    EXPECT_FALSE(form->isSelectAllExchange());  // the row without groups is not ticked

    // The tap works from the flag and not from the rows. The flag is off here while rows 1 to 3
    // are ticked, so the tap selects all; the next tap finds it on and clears them.
    masterSelectAllTapped(*form);
    EXPECT_TRUE(form->isSelectAllExchange());
    highLowTapped(*form, 3);
    EXPECT_EQ(rows(), "- t t tH");
    masterSelectAllTapped(*form);
    EXPECT_FALSE(form->isSelectAllExchange());
    EXPECT_EQ(rows(), "- - - -");
    EXPECT_TRUE(row(0).selectedGroupList.empty());
}

TEST_F(CreateUserFormRulesTest, ClientGroupDropDownSetsThePlaceholderUpInTwoPasses) {
    // A list that already holds the placeholder: it becomes the choice, the drop-down shows next time.
    ExchangeData& withPlaceholder = row(1);
    // Starts from a blank choice. The result of a pass says whether the drop-down may show: the
    // first one changes the choice and answers false, the second finds nothing to change and
    // answers true.
    withPlaceholder.selectedGroup->set(Group::placeholder());
    EXPECT_FALSE(groupDropDownPass(withPlaceholder));
    EXPECT_EQ(withPlaceholder.selectedGroup.value().name, selectGroup);
    EXPECT_TRUE(groupDropDownPass(withPlaceholder));

    // A list without it: the blank choice is renamed, then the placeholder is put in front.
    ExchangeData bare = formExchange(5, "BSE", "turnoverwise", {formGroup(51, "E")});
    // This list needs one pass more than the other. The list has 1 entry after the first pass and
    // 2 after the second, and just the third returns true, so a caller has to run the pass again
    // until it does.
    EXPECT_FALSE(groupDropDownPass(bare));
    EXPECT_EQ(bare.selectedGroup.value().name, selectGroup);
    EXPECT_EQ(bare.exchangeGroups.size(), 1u);
    EXPECT_FALSE(groupDropDownPass(bare));
    ASSERT_EQ(bare.exchangeGroups.size(), 2u);
    EXPECT_EQ(bare.exchangeGroups.front().name, selectGroup);
    EXPECT_TRUE(groupDropDownPass(bare));

    // A pick stores a copy of the whole group.
    pickClientGroup(bare, 1);
    // Index 1 is "E" because the placeholder now takes index 0. Comparing the JSON covers the
    // group's fields together and not just its name.
    EXPECT_EQ(bare.selectedGroup.value().toJson(), formGroup(51, "E").toJson());
    // Changing the entry in the list must not reach the choice already made: the list now says 0,
    // the choice still 51.
    bare.exchangeGroups[1].groupId = Num::integer(0);
    EXPECT_EQ(bare.selectedGroup.value().groupId, Num::integer(51));
}

}  // namespace

}  // namespace create_user_form_rules_test
