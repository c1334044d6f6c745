/*
 * Turns a role, a mode and the signed-in user's role into the set of visible sections, and turns
 * taps into changes on the controller. sectionsOf gathers the inputs for sectionsFor, whose result
 * isShown and nextFocus then read. No state is held here: the tap functions change the
 * controller's flags and exchange rows, then call update() so the form is rebuilt from them. Two
 * pieces of shared state need care: isAutoSquareOffOrAddMaster serves two different switches, and
 * isSelectAllExchange has to follow the row ticks. groupDropDownPass and pickClientGroup work on
 * one row and leave the rebuild to their caller.
 */
#include "ui/users/CreateUserFormRules.h"

#include <algorithm>
#include <cmath>

#include "core/AppCore.h"
#include "core/MainState.h"
#include "model/NumText.h"

namespace createUserRules {

namespace {

// An absent value is in no set, so a negated test such as "not 2 or 5" holds while no role is
// chosen.
bool formRulesIn(std::optional<std::int64_t> v, std::initializer_list<std::int64_t> set) {
    return v && std::find(set.begin(), set.end(), *v) != set.end();
}

// A borrowed pointer into the app state, null before the core exists or while no profile is held.
// Callers test it and read it at once; do not keep it.
const myUserListModelClass::UserData* formRulesOwnProfile() {
    return AppCore::exists() ? AppCore::current().state().ownProfile.get() : nullptr;
}

bool formRulesHasGroups(const CreateUserController::ExchangeData& row) { return !row.exchangeGroups.empty(); }

// Both callers check a row index first, so there is at least one row here; all_of alone would also
// be true for an empty list. A row without groups cannot be ticked by a tap, and while it stays
// unticked the answer stays false.
bool formRulesEveryRowTicked(const CreateUserController& c) {
    return std::all_of(c.exchangeList.begin(), c.exchangeList.end(),
                       [](const CreateUserController::ExchangeData& r) { return r.isExchangeSelected; });
}

QString formRulesLower(const std::optional<QString>& text) { return text.value_or(QString()).toLower(); }

}  // namespace

// Depends on its arguments alone. Comparing an absent role gives false for == and true for !=, so
// with no role chosen the master and client sections are hidden, while those ruled out only for
// certain roles, such as retype, mobile and symbolWiseSL, show.
Sections sectionsFor(std::optional<std::int64_t> role, bool editing, std::optional<std::int64_t> signedInRole,
                     bool isRent, bool addMaster) {
    const bool creating = !editing;
    const bool master = role == 3;
    const bool client = role == 4;
    // Renting is offered only when a user with role 1 or 2 creates a role 3 user. A signed-in role
    // 3 never gets it, nor the two maximum fields below, whatever isRent says.
    const bool rentAllowed = master && creating && formRulesIn(signedInRole, {1, 2});
    const bool notAdminNorFifth = !formRulesIn(role, {2, 5});
    Sections s;
    s.isRent = rentAllowed;
    s.addMaster = master;
    s.adminPermissions = role == 2;
    s.retype = role != 5;
    s.mobile = role != 5;
    s.cutOff = client;
    // Credit and leverage are tied to creating, so an edit shows neither, and nextFocus then finds
    // no target there.
    s.masterCredit = master && creating;
    s.clientCredit = client && creating;
    s.remark = master || client;
    s.masterLeverage = master && creating;
    s.clientLeverage = client && creating;
    // The two limits nest: with renting allowed and isRent on, the clients' limit shows, and the
    // masters' limit joins it only when addMaster is on too.
    s.maximumAllowedMasters = rentAllowed && isRent && addMaster;
    s.maximumAllowedClients = rentAllowed && isRent;
    s.exchangeHeading = notAdminNorFifth;
    s.exchangeGap = role != 5;
    s.clientTable = client;
    s.masterTable = master;
    s.partnership = master && creating;
    s.highLow = notAdminNorFifth;
    s.autoSquareOff = client;
    s.marketOrder = master;
    s.symbolWiseSL = role != 2;
    s.allowChat = master && creating;
    s.freshLimitSL = (master || client) && creating;
    s.fifteenDays = (master || client) && creating;
    s.gapBeforeFirstLogin = notAdminNorFifth;
    s.changePasswordOnFirstLogin = role != 2 && creating;
    return s;
}

// Holding a selected user is what makes this an edit. The last flag doubles as auto square off for
// a client, which does no harm here because sectionsFor reads it only where renting is allowed, so
// for role 3.
Sections sectionsOf(const CreateUserController& c) {
    std::optional<std::int64_t> role;
    if (const auto& id = c.selectedUserType().roleId) role = id->toInt();
    std::optional<std::int64_t> signedIn;
    if (const auto* own = formRulesOwnProfile(); own && own->role) signedIn = own->role->toInt();
    return sectionsFor(role, c.selectedUserData.has_value(), signedIn, c.isRent(), c.isAutoSquareOffOrAddMaster);
}

// There is no default label, so a compiler that checks enum switches can point out a new Field
// left without a case. Where the last value is omitted, numeric keeps its false.
FieldFormat fieldFormat(Field field) {
    switch (field) {
        case Field::name:
            return {QStringLiteral("Name*"), QStringLiteral("Enter Name"), QStringLiteral("[a-zA-Z ]"), 20};
        case Field::userName:
            return {QStringLiteral("UserName*"), QStringLiteral("Enter UserName"), QStringLiteral("[a-zA-Z,#@!0-9]"),
                    20};
        case Field::password:
            return {QStringLiteral("Password*"), QStringLiteral("Enter Password"), QString(), 20};
        case Field::retype:
            return {QStringLiteral("Retype Password*"), QStringLiteral("Retype Password"), QString(), 20};
        case Field::mobile:
            return {QStringLiteral("Mobile Number"), QStringLiteral("Mobile Number"), QStringLiteral("[0-9]"), 10,
                    true};
        case Field::cutOff:
            return {QStringLiteral("Cut Off(%)"), QStringLiteral("Cut off(%)"), QStringLiteral("[0-9]"), 3};
        case Field::credit:
            return {QStringLiteral("Credit*"), QStringLiteral("Credit"), QStringLiteral("[0-9]"), 9, true};
        case Field::remark:
            return {QStringLiteral("Remark"), QStringLiteral("Remark"), QString(), 100};
        case Field::leverage:
            // A drop-down takes no typed text, hence the empty hint and pattern and the limit of
            // 0.
            return {QStringLiteral("Leverage"), QString(), QString(), 0};
        case Field::allowedDevices:
            // Matched against the whole text, so any other character empties the field.
            return {QStringLiteral("Allowed Devices For Login"), QStringLiteral("Number of allowed devices"),
                    QStringLiteral("^\\d+$"), 100, true};
        case Field::maximumAllowedMasters:
            return {QStringLiteral("Maximum Allowed Masters"), QStringLiteral("Maximum Allowed Masters"),
                    QStringLiteral("^\\d+$"), 100, true};
        case Field::maximumAllowedClients:
            return {QStringLiteral("Maximum Allowed Clients"), QStringLiteral("Maximum Allowed Clients"),
                    QStringLiteral("^\\d+$"), 100, true};
        case Field::profitAndLossSharing:
            return {QStringLiteral("P/L Sharing (%)*"), QStringLiteral("P/L Sharing (%)"), QStringLiteral("[0-9]"), 3,
                    true};
        case Field::brkSharing:
            return {QStringLiteral("Brokerage Sharing (%)*"), QStringLiteral("Brokerage Sharing (%)"),
                    QStringLiteral("[0-9]"), 3, true};
    }
    return {};
}

// Looks at the first character only: "" and "1" allow 3, "0" and "45" allow 2. The value itself is
// not checked, so "150" fits, and it is sharingLine that warns when that is above the share.
int sharingMaxLength(const QString& text) { return text.isEmpty() || text.startsWith(QLatin1Char('1')) ? 3 : 2; }

bool isShown(Field field, const Sections& s, bool editing) {
    switch (field) {
        case Field::name:
        case Field::password:
        case Field::allowedDevices:
            return true;
        case Field::userName:
            return !editing;  // read-only while editing: it takes no focus
        case Field::retype:
            return s.retype;
        case Field::mobile:
            return s.mobile;
        case Field::cutOff:
            return s.cutOff;
        case Field::credit:
            return s.credit();
        case Field::remark:
            return s.remark;
        case Field::leverage:
            return s.leverage();
        case Field::maximumAllowedMasters:
            return s.maximumAllowedMasters;
        case Field::maximumAllowedClients:
            return s.maximumAllowedClients;
        case Field::profitAndLossSharing:
        case Field::brkSharing:
            return s.partnership;
    }
    return false;
}

// Picks the one candidate that follows `from`, then tests it with isShown. It does not look
// further down the form: while editing, Enter in the name leads to the user name, which takes no
// focus, so the answer is none and not the password.
std::optional<Field> nextFocus(Field from, const Sections& s, std::optional<std::int64_t> role, bool editing) {
    std::optional<Field> to;
    switch (from) {
        case Field::name:
            to = Field::userName;
            break;
        case Field::userName:
            to = Field::password;
            break;
        case Field::password:
            to = Field::retype;
            break;
        case Field::retype:
            to = Field::mobile;
            break;
        case Field::mobile:
            // Only roles 3 and 4 have a field to go to after the mobile number; for another role
            // the focus stays. A master being edited has no credit field, so the check at the end
            // turns this into none.
            if (role == 3) to = Field::credit;
            if (role == 4) to = Field::cutOff;
            break;
        case Field::cutOff:
            to = Field::credit;
            break;
        case Field::credit:
            to = Field::remark;
            break;
        case Field::remark:
            // A client's remark has no Done action.
            if (role == 3) to = Field::leverage;
            break;
        case Field::profitAndLossSharing:
            to = Field::brkSharing;
            break;
        default:
            break;
    }
    if (to && !isShown(*to, s, editing)) return std::nullopt;
    return to;
}

// An unset choice equals neither true nor false, so both unset and No become Yes here; tapNo is
// the mirror image.
CreateUserController::Choice tapYes(const CreateUserController::Choice& value) {
    if (value == true) return std::nullopt;
    return true;
}

CreateUserController::Choice tapNo(const CreateUserController::Choice& value) {
    if (value == false) return std::nullopt;
    return false;
}

// Example with a share of 80: nothing entered gives "Our: 80 | Downline: 0", 30 gives "Our: 30 |
// Downline: 50", and 90 gives "Our: 90 | Downline: -10" together with the warning ending in 80.
SharingLine sharingLine(const std::optional<Num>& share, const QString& entered, const QString& warningText) {
    SharingLine out;
    if (!share) return out;  // without the signed-in user's share the block cannot say anything
    out.enabled = share->toDouble() >= 0;
    const QString s = numText::asReceived(*share);
    if (entered.isEmpty()) {
        out.line = QStringLiteral("Our: %1 | Downline: 0").arg(s);
        return out;
    }
    // Text that is no whole number converts to 0, so the difference is then the full share.
    const qlonglong n = entered.toLongLong();
    // The difference keeps the form of the server's number: 80 - 30 = 50, 80.0 - 30 = 50.0.
    const Num rest = share->isInteger() ? Num::integer(share->toInt() - n) : Num::real(share->toDouble() - n);
    // Passing both texts in a single arg call fills the two places at once, so a percent sign in
    // the entered text is not taken for a placeholder.
    out.line = QStringLiteral("Our: %1 | Downline: %2").arg(entered, numText::asReceived(rest));
    // The limit is the whole part of the share and is itself allowed: with 80.5, entering 80 gives
    // no warning and 81 does.
    if (n > static_cast<qlonglong>(std::trunc(share->toDouble()))) out.warning = warningText + s;
    return out;
}

// Emptying the text turns the flag off as well; whatever was tapped before the cut-off was typed
// is not restored.
void cutOffChanged(CreateUserController& c) {
    const bool locked = !c.cutOffController().isEmpty();
    c.isAutoSquareOffLocked.set(locked);
    c.isAutoSquareOffOrAddMaster = locked;
    c.update();
}

bool autoSquareOffTapped(CreateUserController& c) {
    if (c.isAutoSquareOffLocked()) return false;
    c.isAutoSquareOffOrAddMaster = !c.isAutoSquareOffOrAddMaster;
    c.update();
    return true;
}

// Flips the same flag as autoSquareOffTapped and so obeys the same lock. The masters' limit is
// emptied in both directions, so a number typed earlier does not come back when the field shows
// again.
bool addMasterTapped(CreateUserController& c) {
    if (c.isAutoSquareOffLocked()) return false;
    c.maximumAllowedMastersController.set(QString());
    c.isAutoSquareOffOrAddMaster = !c.isAutoSquareOffOrAddMaster;
    c.update();
    return true;
}

// A signed-in user who has the limit passes it on, so it cannot be tapped away. No profile, or a
// profile without the setting, leaves the switch free.
bool symbolWiseSLLocked() {
    const auto* own = formRulesOwnProfile();
    return own && own->highLowSLLimitPercentage.value_or(false);
}

bool symbolWiseSLTapped(CreateUserController& c) {
    if (symbolWiseSLLocked()) return false;
    c.isHighLowSLLimitPercentage = !c.isHighLowSLLimitPercentage;
    c.update();
    return true;
}

// The exchange name is compared without regard to case, the brokerage type exactly. A row with
// neither match, including one of type "both", counts as turnover.
bool isSymbolWiseByRule(const CreateUserController::ExchangeData& row) {
    return formRulesLower(row.name) == QStringLiteral("mcx") || row.brokarageType == QStringLiteral("symbolwise");
}

// Sets both flags together so that exactly one is on. An unticked row has both off, so call this
// only for a ticked row.
void applyBrokerageMode(CreateUserController::ExchangeData& row) {
    const bool symbolWise = isSymbolWiseByRule(row);
    row.isSymbolSelected = symbolWise;
    row.isTurnOverSelected = !symbolWise;
}

// Toggles one row of the master table. A row without groups cannot change its tick, since there
// would be nothing to choose for it.
bool masterRowTapped(CreateUserController& c, std::size_t index) {
    if (index >= c.exchangeList.size()) return false;
    auto& row = c.exchangeList[index];
    // The high/low mark belongs to a ticked row, as highLowTapped requires, so it goes before the
    // tick does.
    if (row.isExchangeSelected) row.isHighLowTradeSelected = false;
    if (!formRulesHasGroups(row)) return false;
    row.isExchangeSelected = !row.isExchangeSelected;
    // Unticking a row ends "select all", and ticking the last open row sets it. The two steps
    // cannot undo each other, because a row just unticked makes the second test fail.
    if (!row.isExchangeSelected && c.isSelectAllExchange()) c.isSelectAllExchange.set(false);
    if (formRulesEveryRowTicked(c)) c.isSelectAllExchange.set(true);
    // An unticked row keeps no groups, so ticking it again starts with an empty choice.
    if (!row.isExchangeSelected) {
        row.selectedGroupList.clear();
        row.selectedGroup->set(CreateUserController::Group::placeholder());
    }
    c.update();
    return true;
}

// Turning it on ticks only the rows that have groups and keeps the groups already chosen; turning
// it off clears the choices in each row. The flag itself goes on even when some rows stay
// unticked.
void masterSelectAllTapped(CreateUserController& c) {
    const bool on = !c.isSelectAllExchange();
    c.isSelectAllExchange.set(on);
    for (auto& row : c.exchangeList) {
        if (on) {
            row.isExchangeSelected = formRulesHasGroups(row);
        } else {
            row.isExchangeSelected = false;
            row.selectedGroupList.clear();
            row.selectedGroup->set(CreateUserController::Group::placeholder());
            row.isHighLowTradeSelected = false;
        }
    }
    c.update();
}

// Unlike masterRowTapped, this is told the new tick state and does not toggle. Ticking also picks
// a brokerage mode, and unticking clears both modes.
bool clientRowChanged(CreateUserController& c, std::size_t index, bool ticked) {
    if (index >= c.exchangeList.size()) return false;
    auto& row = c.exchangeList[index];
    if (row.isExchangeSelected) row.isHighLowTradeSelected = false;
    if (!formRulesHasGroups(row)) return false;
    row.isExchangeSelected = ticked;
    if (ticked) {
        applyBrokerageMode(row);
    } else {
        row.isTurnOverSelected = false;
        row.isSymbolSelected = false;
        if (c.isSelectAllExchange()) c.isSelectAllExchange.set(false);
    }
    if (formRulesEveryRowTicked(c)) c.isSelectAllExchange.set(true);
    if (!ticked) {
        row.selectedGroupList.clear();
        // A client row falls back to the first entry of its own list, not to a blank group. The
        // group check above guarantees that the entry exists.
        row.selectedGroup->set(row.exchangeGroups.front());
    }
    c.update();
    return true;
}

void clientSelectAllChanged(CreateUserController& c, bool on) {
    c.isSelectAllExchange.set(on);
    for (auto& row : c.exchangeList) {
        if (on) {
            row.isExchangeSelected = formRulesHasGroups(row);
            // The mode is worked out afresh for each ticked row, so a "both" row that was switched
            // to symbol goes back to turnover.
            if (row.isExchangeSelected) applyBrokerageMode(row);
        } else {
            row.isExchangeSelected = false;
            row.isTurnOverSelected = false;
            row.isSymbolSelected = false;
            row.isHighLowTradeSelected = false;
            row.selectedGroupList.clear();
            // front() on an empty list is undefined, so a row without groups keeps its current
            // choice.
            if (formRulesHasGroups(row)) row.selectedGroup->set(row.exchangeGroups.front());
        }
    }
    c.update();
}

// A "symbolwise" row can never be turnover. An MCX row of type "both" starts as symbol by rule but
// may be switched here.
bool turnoverTapped(CreateUserController& c, std::size_t index) {
    if (index >= c.exchangeList.size()) return false;
    auto& row = c.exchangeList[index];
    if (!row.isExchangeSelected || row.brokarageType == QStringLiteral("symbolwise")) return false;
    row.isTurnOverSelected = true;
    row.isSymbolSelected = false;
    c.update();
    return true;
}

// Goes by the brokerage type alone, not by the exchange name: only "symbolwise" and "both" accept
// the switch.
bool symbolTapped(CreateUserController& c, std::size_t index) {
    if (index >= c.exchangeList.size()) return false;
    auto& row = c.exchangeList[index];
    const bool allowed =
        row.brokarageType == QStringLiteral("symbolwise") || row.brokarageType == QStringLiteral("both");
    if (!row.isExchangeSelected || !allowed) return false;
    row.isSymbolSelected = true;
    row.isTurnOverSelected = false;
    c.update();
    return true;
}

bool highLowTapped(CreateUserController& c, std::size_t index) {
    if (index >= c.exchangeList.size()) return false;
    auto& row = c.exchangeList[index];
    if (!row.isExchangeSelected) return false;
    // An unset mark counts as off, so the first tap turns it on.
    row.isHighLowTradeSelected = !row.isHighLowTradeSelected.value_or(false);
    c.update();
    return true;
}

// Takes one step per call, so it has to be called again after a false. With groups A and B and a
// blank choice, the first pass makes "Select Group" the choice, the second puts it at the front of
// the list, and the third returns true. If the list already has the placeholder, the second step
// is not needed.
bool groupDropDownPass(CreateUserController::ExchangeData& row) {
    auto& groups = row.exchangeGroups;
    const auto named = [](const CreateUserController::Group& g) { return g.name == selectGroup; };
    const bool listHasPlaceholder = std::any_of(groups.begin(), groups.end(), named);
    // A copy, because the set calls below replace the value being examined.
    const CreateUserController::Group chosen = row.selectedGroup.value();
    if (chosen.name.value_or(QString()).isEmpty()) {
        if (listHasPlaceholder) {
            row.selectedGroup->set(*std::find_if(groups.begin(), groups.end(), named));
        } else {
            CreateUserController::Group renamed = chosen;
            renamed.name = selectGroup;
            row.selectedGroup->set(renamed);
        }
        return false;
    }
    if (chosen.name == selectGroup && !listHasPlaceholder) {
        // The placeholder takes index 0 and moves the real groups up by one; indexes given to
        // pickClientGroup count it.
        groups.insert(groups.begin(), CreateUserController::Group::placeholder(selectGroup));
        return false;
    }
    return true;
}

// An index past the end is ignored. The placeholder can be picked like any other entry, which puts
// the row back to no real group.
void pickClientGroup(CreateUserController::ExchangeData& row, std::size_t groupIndex) {
    if (groupIndex >= row.exchangeGroups.size()) return;
    // A copy: the list's own entry is never the row's choice, so a later reset cannot change it.
    const CreateUserController::Group copy = row.exchangeGroups[groupIndex];
    if (row.selectedGroup.value() == copy) {
        // Groups compare by name; set the whole record even when the name is the same.
        row.selectedGroup->set(CreateUserController::Group{});
    }
    row.selectedGroup->set(copy);
}

// The selected user goes first, so everything after it already runs in create mode.
void cancelForm(CreateUserController& c) {
    c.selectedUserData.reset();
    c.resetData();
    // resetData has started a load of the same exchanges. This one raises the load generation, so
    // the earlier reply is dropped and only the later one fills the rows.
    if (const std::optional<Num> own = c.ownUserId()) c.getExchangeList(*own);
    c.hooks.backToMarketWatch();
    c.update();
}

}  // namespace createUserRules
