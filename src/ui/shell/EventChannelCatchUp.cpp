/*
 * Turns the event channel's reconnected signal into a reload of six lists, each controller looked
 * up in the registry when the signal fires. One that is not registered at that moment is skipped.
 */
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

void install(AppCore& core) {
    // Passing core as the context makes Qt drop the connection when core is destroyed, so the
    // captured reference cannot dangle. Each call adds another connection: installing twice would
    // reload every list twice per reconnect.
    QObject::connect(&SocketIOService::of(core), &SocketIOService::reconnected, &core, [&core] { reloadLists(core); });
}

void reloadLists(AppCore& core) {
    ControllerRegistry& registry = core.registry();
    if (auto* c = registry.find<TradeListController>()) c->reloadForEvent();
    if (auto* c = registry.find<SuccessTradeListController>()) c->reloadForEvent();
    if (auto* c = registry.find<PositionController>()) c->reloadForEvent();
    // A hidden tab of the user window loads once it is shown.
    if (auto* c = registry.find<OrderListPopUpController>()) c->loadAgainForEvent();
    if (auto* c = registry.find<TradeListPopUpController>()) c->loadAgainForEvent();
    if (auto* c = registry.find<PositionPopUpController>()) c->loadAgainForEvent();
}

}  // namespace eventChannelCatchUp
