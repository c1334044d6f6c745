/*
 * Loads the dashboard lists when the controller starts and whenever asked again, numbering each
 * load so that only the latest reply changes the state.
 */
#include "ui/shell/DashboardController.h"

#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "ui/grid/FilterBoxes.h"

void DashboardController::onInit() {
    BaseController::onInit();
    getDashboardList();
}

void DashboardController::getDashboardList() {
    // If load 2 starts while load 1 runs, the reply to 1 finds 1 != 2 and leaves both the lists
    // and isLoading to load 2.
    const std::uint64_t generation = ++loadGeneration_;
    isLoading.set(true);
    update();
    dropdownFunctions::service().getDashBoardListCall(
        this, [this, generation](std::optional<AllApiCallService::DashboardListModel> reply) {
            // The newer load still runs and ends the busy state itself.
            if (generation != loadGeneration_) return;
            isLoading.set(false);
            if (reply && reply->isSuccess()) {
                dashboardData = std::move(reply->data);
            } else {
                // The lists shown stay.
                listLoads::sayFailed(reply);
            }
            update();
        });
}
