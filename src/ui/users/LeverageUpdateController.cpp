/*
 * Sends one user's new leverage to the server and, once accepted, carries it to each place that
 * shows it: the pop-up's record, the User List row and an open Create/Edit form. Opening
 * preselects the current leverage after a short delay, a pick only changes the selection, and Save
 * does the rest.
 */
#include "ui/users/LeverageUpdateController.h"

#include "core/AppCore.h"
#include "core/MissingIds.h"
#include "core/OpeningSteps.h"
#include "core/TimeSource.h"
#include "core/Toasts.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "net/calls/Writes.h"
#include "ui/users/CreateUserController.h"
#include "ui/users/UserPopUpCommon.h"

void LeverageUpdateController::onInit() {
    BaseController::onInit();
    update();
    fillDue_ = true;
    openingSteps::schedule(*TimeSource::system(), selectDelayMs, this, [this] {
        fillDue_ = false;
        for (const constantModelClass::AddMaster& option : core().state().dropdownLists.arrLeverageList) {
            // The name is tested first because two missing names compare equal: an option without
            // a name would match a record without a leverage.
            if (option.name && option.name == userData.leverage) {
                selectedLeverage.set(option);
                break;
            }
        }
        update();
    });
}

void LeverageUpdateController::pickLeverage(const constantModelClass::AddMaster& option) {
    selectedLeverage.set(option);
    update();
}

void LeverageUpdateController::callForUpdateLeverage() {
    // A second Save while one is under way does nothing.
    if (isLoading()) return;
    // Copied so that the id sent and the name written after the reply belong to the same option,
    // even if the selection changes meanwhile.
    const constantModelClass::AddMaster chosen = selectedLeverage();
    if (!chosen.id) {
        utilities::showWarningToast(selectLeverage);
        return;
    }
    const std::optional<Num> userId = userData.userId;
    if (!userId) {
        utilities::showWarningToast(missingIds::user);
        return;
    }
    isLoading.set(true);
    update();
    dropdownFunctions::service().updateLeverageCall(
        *chosen.id, *userId, this, [this, chosen, userId](std::optional<AllApiCallService::CommonModel> reply) {
            isLoading.set(false);
            // The API layer tells every end; the pop-up stays for another try.
            if (!reply || !reply->isSuccess()) {
                update();
                return;
            }
            userData.leverage = chosen.name;
            userPopUps::patchUserListRow(
                userId, [name = chosen.name](myUserListModelClass::UserData& row) { row.leverage = name; });
            ControllerRegistry& registry = core().registry();
            if (registry.isRegistered<CreateUserController>())
                if (auto* form = registry.find<CreateUserController>()) form->takeSavedLeverage(*userId, chosen);
            emit closeRequested();
            // Comes last, and only if the registry still holds this very controller, as closing
            // may already have removed or replaced it.
            if (registry.find<LeverageUpdateController>() == this) registry.remove<LeverageUpdateController>();
        });
}
