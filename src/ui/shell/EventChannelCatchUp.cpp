#include "ui/shell/EventChannelCatchUp.h"

#include "core/AppCore.h"
#include "net/SocketIOService.h"
#include "ui/orders/PositionController.h"
#include "ui/orders/SuccessTradeListController.h"
#include "ui/orders/TradeListController.h"
#include "ui/userdetails/OrderListPopUpController.h"
#include "ui/userdetails/PositionPopUpController.h"
#include "ui/userdetails/TradeListPopUpController.h"

namespace eventChannelCatchUp {

namespace {

// The controller of a registered screen; none when the screen is not open.
template <class C>
C* ecuOpen(ControllerRegistry& registry) {
    return registry.isRegistered<C>() ? registry.find<C>() : nullptr;
}

}  // namespace

void install(AppCore& core) {
    QObject::connect(&SocketIOService::of(core), &SocketIOService::reconnected, &core, [&core] { reloadLists(core); });
}

void reloadLists(AppCore& core) {
    ControllerRegistry& registry = core.registry();
    if (auto* c = ecuOpen<TradeListController>(registry)) c->reloadForEvent();
    if (auto* c = ecuOpen<SuccessTradeListController>(registry)) c->reloadForEvent();
    if (auto* c = ecuOpen<PositionController>(registry)) c->reloadForEvent();
    // A hidden tab of the user window loads once it is shown.
    if (auto* c = ecuOpen<OrderListPopUpController>(registry)) c->loadAgainForEvent();
    if (auto* c = ecuOpen<TradeListPopUpController>(registry)) c->loadAgainForEvent();
    if (auto* c = ecuOpen<PositionPopUpController>(registry)) c->loadAgainForEvent();
}

}  // namespace eventChannelCatchUp
