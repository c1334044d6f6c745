/*
 * Loads the user's own profile into the run's state and has the net positions screen, if there is
 * one, update. Loads and edits both pass through `bound_`, which is told when a load starts, fails
 * or lands.
 */
#include "net/OwnProfileLoads.h"

#include <memory>
#include <utility>

#include "core/AppCore.h"
#include "core/TradeEventTargets.h"
#include "model/myUserListModelClass.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"

OwnProfileLoads& OwnProfileLoads::of(AppCore& core) {
    MainState& state = core.state();
    if (!state.ownProfileLoads) state.ownProfileLoads = std::make_shared<OwnProfileLoads>(core);
    return *state.ownProfileLoads;
}

OwnProfileLoads::OwnProfileLoads(AppCore& core, QObject* parent) : QObject(parent), core_(core) {}

void OwnProfileLoads::load() {
    BoundedLoad::Load out = bound_.started();
    dropdownFunctions::service().profileInfoCall(
        this, [this, out](std::optional<AllApiCallService::ViewProfileModel> reply) mutable {
            if (!reply || !reply->isSuccess() || !reply->data) {
                // The profile shown before stays, and `landed` is not emitted.
                out.failed();
                return;
            }
            core_.state().ownProfile = std::make_shared<myUserListModelClass::UserData>(std::move(*reply->data));
            // The new profile must already be stored, since the edits made again work on the one
            // in the state.
            out.landed();
            redraw();
            emit landed();
        });
}

void OwnProfileLoads::edit(const std::function<void(myUserListModelClass::UserData&)>& change) {
    bound_.edit([this, change] {
        // Looked up when the change runs, so a repeated change reaches the newly loaded profile.
        if (const auto& profile = core_.state().ownProfile) change(*profile);
    });
    redraw();
}

void OwnProfileLoads::redraw() {
    using tradeEventTargets::Kind;
    if (const auto positions = tradeEventTargets::find<Kind::NetPositions>(core_.registry()))
        positions.controller->update();
}
