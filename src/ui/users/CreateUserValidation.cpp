/*
 * Runs the Create/Edit User form's checks one after another and stops at the first that fails, so
 * the user is told of one problem at a time. Three controller methods, one for each role, pass the
 * controller, a role and the signed-in user's own profile to one shared routine. That routine
 * holds the order of the checks, and the role decides which of them are skipped. Nothing is
 * changed here: an empty result means the form may be sent.
 */
#include <optional>

#include "model/Json.h"
#include "model/NumText.h"
#include "ui/users/CreateUserController.h"

// The form's checks per role: the first failing one's message, or the empty text.

namespace {

// Admin skips the credit, exchange and sharing checks, Master adds the two sharing limits, and
// Client adds the cut-off checks.
enum class ValidateRole { Admin, Master, Client };

// A text read as a number (whole or not); none when it is not one.
std::optional<double> validateNumberOf(const QString& text) {
    const std::optional<Num> n = json::numberFromText(text.trimmed().toStdString());
    if (!n) return std::nullopt;
    return n->toDouble();
}

// Checks 5 to 9. In edit mode an empty password means "unchanged"; a typed one is checked as a new one.
// Lengths count the trimmed text, as it is sent.
QString validatePasswords(const QString& password, const QString& retype, bool editMode) {
    // Spaces alone count as no password. In edit mode this returns before the retype field is
    // looked at, so whatever stands there has no effect.
    if (password.trimmed().isEmpty()) {
        if (editMode) return {};
        return QStringLiteral("Please Enter Your password.");
    }
    // The spaces around do not help to reach six: " abc12 " counts as 5 and is refused.
    if (password.trimmed().size() < 6) return QStringLiteral("Password Should be Atleast 6 Characters.");
    if (retype.trimmed().isEmpty()) return QStringLiteral("Please Confirm Your Password.");
    if (retype.size() < 6) return QStringLiteral("Retype Password Should be Atleast 6 Characters.");
    // Both sides are trimmed, so "secret1 " and "secret1" match.
    if (password.trimmed() != retype.trimmed())
        return QStringLiteral("Your Password And Retype Password Doesn't Match.");
    return {};
}

}  // namespace

namespace {

// Borrows the controller and the profile for one call and owns neither; own may be null.
struct ValidateInput {
    const CreateUserController& c;
    ValidateRole role;
    const myUserListModelClass::UserData* own;
};

QString validateCommon(const ValidateInput& in) {
    const CreateUserController& c = in.c;
    if (!c.selectedUserType().roleId) return QStringLiteral("Please Select User Type.");
    if (c.nameController().trimmed().isEmpty()) return QStringLiteral("Please Enter Name.");
    if (c.userNameController().trimmed().isEmpty()) return QStringLiteral("Please Enter User Name.");
    if (c.userNameController().size() < 4) return QStringLiteral("User Name Should Be Min 4 Characters.");
    // A selected user record is what makes this an edit, and so lets the password stay empty.
    QString message =
        validatePasswords(c.passwordController(), c.retypePasswordController(), c.selectedUserData.has_value());
    if (!message.isEmpty()) return message;
    // An empty cut-off passes here, and the last check decides whether it was required. Both ends
    // are allowed: 60 and 100 pass, 59.5 and text that is no number do not.
    if (in.role == ValidateRole::Client && !c.cutOffController().isEmpty()) {
        const std::optional<double> cutOff = validateNumberOf(c.cutOffController());
        if (!cutOff || *cutOff < 60 || *cutOff > 100) return QStringLiteral("Cut Off Should be Between 60% to 100%.");
    }
    if (in.role != ValidateRole::Admin) {
        if (c.creditController().trimmed().isEmpty()) return QStringLiteral("Please enter Credit.");
        // Each role has its own list of allowed exchanges; looking at the other role's list would
        // judge choices this form does not use.
        const bool none =
            in.role == ValidateRole::Master ? c.masterExchangeAllowList.empty() : c.clientExchangeAllowList.empty();
        if (none) return QStringLiteral("Please select atleast one exchange group");
    }
    if (in.role == ValidateRole::Master) {
        // The limits come from the signed-in user's profile, not from the user being edited. A
        // missing profile or value counts as a limit of 0. With a limit of 25, 25 passes and 25.5
        // is refused.
        const std::optional<Num> plDownLine = in.own ? in.own->profitAndLossSharingDownLine : std::nullopt;
        const std::optional<Num> brkDownLine = in.own ? in.own->brkSharingDownLine : std::nullopt;
        if (c.profitAndLossSharingController().trimmed().isEmpty())
            return QStringLiteral("Please Enter Profit and Loss Sharing .");
        const std::optional<double> pl = validateNumberOf(c.profitAndLossSharingController());
        if (pl && *pl > (plDownLine ? plDownLine->toDouble() : 0))
            return QStringLiteral("Profit and Loss should be between 0 to ") +
                   (plDownLine ? numText::asReceived(*plDownLine) : QStringLiteral("null"));
        if (c.brkSharingController().trimmed().isEmpty()) return QStringLiteral("Please Enter Brokerage Sharing.");
        const std::optional<double> brk = validateNumberOf(c.brkSharingController());
        // Same comparison as for profit and loss, against the separate brokerage limit.
        if (brk && *brk > (brkDownLine ? brkDownLine->toDouble() : 0))
            return QStringLiteral("Brokerage sharing should be between 0 to ") +
                   (brkDownLine ? numText::asReceived(*brkDownLine) : QStringLiteral("null"));
    }
    if (c.allowedDevicesController().trimmed().isEmpty()) return QStringLiteral("Please enter allowed device.");
    // Needed only when a new Client is made with this switch on; an edit may leave the cut-off
    // empty. A filled one has passed the range check above.
    if (in.role == ValidateRole::Client && !c.selectedUserData && c.isAutoSquareOffOrAddMaster &&
        c.cutOffController().isEmpty())
        return QStringLiteral("Please enter Cut Off.");
    return {};
}

}  // namespace

QString CreateUserController::validateFieldForAdmin() const {
    return validateCommon({*this, ValidateRole::Admin, ownProfile()});
}

QString CreateUserController::validateFieldForMaster() const {
    return validateCommon({*this, ValidateRole::Master, ownProfile()});
}

QString CreateUserController::validateFieldForUser() const {
    return validateCommon({*this, ValidateRole::Client, ownProfile()});
}
