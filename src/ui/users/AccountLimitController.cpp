/*
 * Edits a user's two account limits through text fields. The fields are filled from the record
 * after a delay, and Save sends their texts. On success the new limits go into the record and the
 * matching user list row before the window is asked to close. userData must be set before the
 * delayed fill runs, since the fill reads it then.
 */
#include "ui/users/AccountLimitController.h"

#include "core/AppCore.h"
#include "core/MissingIds.h"
#include "core/OpeningSteps.h"
#include "core/TimeSource.h"
#include "core/Toasts.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "net/calls/Writes.h"
#include "ui/users/UserPopUpCommon.h"

namespace {

// Whole numbers print without decimals: 5 gives "5", 2.5 gives "2.5", and none gives an empty
// text.
QString accountLimitText(const std::optional<Num>& n) {
    if (!n) return {};
    return n->isInteger() ? QString::number(n->toInt()) : QString::number(n->toDouble());
}

}  // namespace

void AccountLimitController::onInit() {
    BaseController::onInit();
    update();
    // The fields take their text only once the pop-up's fields exist.
    openingSteps::schedule(*TimeSource::system(), fillDelayMs, this, [this] {
        maximumAllowedClientsController.set(accountLimitText(userData.maximumAllowedClients));
        maximumAllowedMastersController.set(accountLimitText(userData.maximumAllowedMasters));
        update();
    });
}

// "12" gives 12, while an empty text, "1.5" or a value beyond 64 bits gives none.
std::optional<Num> AccountLimitController::limitOf(const QString& text) {
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return Num::integer(value);
}

void AccountLimitController::callForUpdateAccountLimit() {
    if (isLoading()) return;
    const std::optional<Num> userId = userData.userId;
    if (!userId) {
        utilities::showWarningToast(missingIds::user);
        return;
    }
    isLoading.set(true);
    update();
    // Copied before the request, so what is stored on success is what was sent, even if the fields
    // change meanwhile.
    const QString clients = maximumAllowedClientsController();
    const QString masters = maximumAllowedMastersController();
    dropdownFunctions::service().updateAccountLimitCall(
        clients, masters, *userId, this,
        [this, clients, masters, userId](std::optional<AllApiCallService::CommonModel> reply) {
            isLoading.set(false);
            // The API layer tells every end; the pop-up stays for another try.
            if (!reply || !reply->isSuccess()) {
                update();
                return;
            }
            // A text that is no whole number leaves the limit as none here and in the list row.
            userData.maximumAllowedClients = limitOf(clients);
            userData.maximumAllowedMasters = limitOf(masters);
            userPopUps::patchUserListRow(userId, [clients, masters](myUserListModelClass::UserData& row) {
                row.maximumAllowedClients = limitOf(clients);
                row.maximumAllowedMasters = limitOf(masters);
            });
            emit closeRequested();
            // Without a window to close, the controller still goes.
            ControllerRegistry& registry = core().registry();
            // The comparison keeps a different instance registered in the meantime from being
            // removed.
            if (registry.find<AccountLimitController>() == this) registry.remove<AccountLimitController>();
        });
}
