/*
 * Checks the typed passwords, sends the change to the server and acts on the reply. A save runs
 * through validateField, raises the busy flag and sends the request; a failed reply leaves the
 * texts alone, while a success clears the first-login demand in the shared profile and asks the
 * window to close. That same profile flag decides whether the title bar's close button is refused.
 */
#include "ui/shell/ChangePasswordController.h"

#include <QPointer>

#include "core/AppCore.h"
#include "core/Toasts.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "net/calls/Writes.h"
#include "ui/widgets/PopUpFunctions.h"

void ChangePasswordController::onInit() {
    BaseController::onInit();
    update();
}

// The order of the checks decides which message shows when several fail. Both new texts are
// trimmed before they are compared, so "abc " and "abc" match, and the trimmed text is also what
// gets sent.
QString ChangePasswordController::validateField() const {
    if (isOwnPassword() && currentPasswordController().trimmed().isEmpty()) return enterCurrentPassword;
    const QString next = newPasswordController().trimmed();
    const QString confirmation = confirmPasswordController().trimmed();
    if (next.isEmpty()) return enterPassword;
    if (confirmation.isEmpty()) return confirmPassword;
    if (next != confirmation) return passwordsDiffer;
    return {};
}

void ChangePasswordController::callForChangePassword() {
    // Return in a field must not start a second request while one runs.
    if (isLoading()) return;
    if (const QString message = validateField(); !message.isEmpty()) {
        utilities::showWarningToast(message);
        return;
    }
    currentPasswordFocus.set(false);
    newPasswordFocus.set(false);
    confirmPasswordFocus.set(false);
    // Raised before the request goes out, so the guard at the top holds until the reply lowers it.
    isLoading.set(true);
    update();

    const QString current = isOwnPassword() ? currentPasswordController().trimmed() : QString();
    dropdownFunctions::service().changePasswordCall(
        current, newPasswordController().trimmed(), selectedUserId, this,
        [this](std::optional<AllApiCallService::ChangePasswordModel> reply) {
            isLoading.set(false);
            // No reply or a refusal: the API layer told it; the texts stay for another try.
            if (!reply || !reply->isSuccess()) {
                update();
                return;
            }
            MainState& state = core().state();
            // The server has dropped its first-login demand; the close button must not keep asking.
            if (isOwnPassword() && state.ownProfile) state.ownProfile->changePasswordOnFirstLogin = false;
            emit closeRequested();
            currentPasswordController.set(QString());
            newPasswordController.set(QString());
            confirmPasswordController.set(QString());
            // Without a window to close, the controller still goes.
            ControllerRegistry& registry = core().registry();
            if (registry.find<ChangePasswordController>() == this) registry.remove<ChangePasswordController>();
            update();
        });
}

// Without a loaded profile this refuses, while mustChangePasswordAtFirstLogin then answers false,
// so neither can stand in for the negation of the other.
bool ChangePasswordController::isCloseRefused() const {
    if (!isOwnPassword()) return false;
    const auto& profile = core().state().ownProfile;
    return !profile || profile->changePasswordOnFirstLogin != false;
}

void ChangePasswordController::closeClick() {
    if (isCloseRefused()) {
        utilities::showWarningToast(changeAtFirstLogin);
        return;
    }
    popUpFunctions::runCloseRule();
}

bool ChangePasswordController::mustChangePasswordAtFirstLogin(const MainState& state) {
    return state.ownProfile && state.ownProfile->changePasswordOnFirstLogin == true;
}
