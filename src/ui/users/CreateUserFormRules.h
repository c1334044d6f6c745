#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "model/Num.h"
#include "ui/users/CreateUserController.h"

// Everything the create/edit user form decides: which sections show, what a field accepts, where
// Enter moves the focus, and what a tap on a box, switch or option changes. The view only draws
// the controller's state and forwards taps here, so these rules are tested without widgets.
namespace createUserRules {

// The sections that come and go; the role drop-down, "User Details" with name, user name and
// password, "Allowed Devices For Login" and the buttons always show.
struct Sections {
    bool isRent = false;
    bool addMaster = false;
    bool adminPermissions = false;
    bool retype = false;
    bool mobile = false;
    bool cutOff = false;
    bool masterCredit = false;  // beside the mobile number
    bool clientCredit = false;  // in the row under the cut-off
    bool remark = false;
    bool masterLeverage = false;  // beside the remark
    bool clientLeverage = false;  // on a line of its own
    bool maximumAllowedMasters = false;
    bool maximumAllowedClients = false;
    bool exchangeHeading = false;
    bool exchangeGap = false;
    bool clientTable = false;
    bool masterTable = false;
    bool partnership = false;
    bool highLow = false;
    bool autoSquareOff = false;
    bool marketOrder = false;
    bool symbolWiseSL = false;
    bool allowChat = false;
    bool freshLimitSL = false;
    bool fifteenDays = false;
    bool gapBeforeFirstLogin = false;
    bool changePasswordOnFirstLogin = false;

    bool credit() const { return masterCredit || clientCredit; }
    bool leverage() const { return masterLeverage || clientLeverage; }
};

// The form's shape for the chosen role (none before a role with an id is chosen), the mode, the
// signed-in user's role and the "Is Rent" and "Add Master" flags.
Sections sectionsFor(std::optional<std::int64_t> role, bool editing, std::optional<std::int64_t> signedInRole,
                     bool isRent, bool addMaster);
// The same, read from the controller and the signed-in profile as they stand.
Sections sectionsOf(const CreateUserController& c);

enum class Field {
    name,
    userName,
    password,
    retype,
    mobile,
    cutOff,
    credit,
    remark,
    leverage,  // a drop-down: Enter in the remark opens it
    allowedDevices,
    maximumAllowedMasters,
    maximumAllowedClients,
    profitAndLossSharing,
    brkSharing,
};

struct FieldFormat {
    QString label;
    QString hint;
    QString pattern;  // the shared text field's allow-pattern; empty takes anything
    int maxLength = 0;
    bool numeric = false;
};

// The text fields' labels, hints, filters and limits. The sharing fields' limit follows their text
// (sharingMaxLength); this gives the longest.
FieldFormat fieldFormat(Field field);

// The P/L and brokerage sharing fields: 3 characters while the text is empty or starts with "1"
// (so 100 to 199 can be typed), otherwise 2.
int sharingMaxLength(const QString& text);

bool isShown(Field field, const Sections& s, bool editing);
// Where Enter in `from` moves the focus; none keeps it where it is (also when the target is not
// shown or cannot be edited).
std::optional<Field> nextFocus(Field from, const Sections& s, std::optional<std::int64_t> role, bool editing);

// A three-state Yes/No choice: a tap on the option already chosen clears it, any other tap chooses.
CreateUserController::Choice tapYes(const CreateUserController::Choice& value);
CreateUserController::Choice tapNo(const CreateUserController::Choice& value);

// The line under a sharing field and its warning, for the signed-in user's share S.
struct SharingLine {
    QString line;     // "Our: x | Downline: y"
    QString warning;  // empty while the entered share is within S
    bool enabled = false;
};
SharingLine sharingLine(const std::optional<Num>& share, const QString& entered, const QString& warningText);

inline const QString plWarning = QStringLiteral("Profit and Loss should be between 0 to ");
inline const QString brkWarning = QStringLiteral("Brokerage sharing should be between 0 to ");
inline const QString selectGroup = QStringLiteral("Select Group");

// The controller's taps. Each returns whether the form changed (and was asked to rebuild).
// The cut-off text changed: a cut-off forces auto square off on and locks it; none frees it.
void cutOffChanged(CreateUserController& c);
bool autoSquareOffTapped(CreateUserController& c);
bool addMasterTapped(CreateUserController& c);
bool symbolWiseSLTapped(CreateUserController& c);
bool symbolWiseSLLocked();

// The exchange tables; rows by index into exchangeList.
bool isSymbolWiseByRule(const CreateUserController::ExchangeData& row);
void applyBrokerageMode(CreateUserController::ExchangeData& row);
bool masterRowTapped(CreateUserController& c, std::size_t index);
void masterSelectAllTapped(CreateUserController& c);
bool clientRowChanged(CreateUserController& c, std::size_t index, bool ticked);
void clientSelectAllChanged(CreateUserController& c, bool on);
bool turnoverTapped(CreateUserController& c, std::size_t index);
bool symbolTapped(CreateUserController& c, std::size_t index);
bool highLowTapped(CreateUserController& c, std::size_t index);

// One pass of a client row's group drop-down at a rebuild: true when it shows the drop-down, false
// in the passes that first set the placeholder up (the cell stays empty then).
bool groupDropDownPass(CreateUserController::ExchangeData& row);
// A pick in that drop-down: a copy of the group becomes the row's choice.
void pickClientGroup(CreateUserController::ExchangeData& row, std::size_t groupIndex);

// Cancel and the close icon: back to create mode, form cleared, market watch shown.
void cancelForm(CreateUserController& c);

}  // namespace createUserRules
