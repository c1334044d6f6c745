#include "ui/shell/SignInController.h"

#include "core/AppCore.h"

void SignInController::onInit() {
    MainState& state = core().state();
    state.ownProfile.reset();
    state.signedInUserId.reset();
}
