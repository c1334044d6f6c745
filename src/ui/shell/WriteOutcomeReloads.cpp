/*
 * Connects the REST client's writeOutcomeUnknown signal to a reload of the screens concerned. The
 * signal carries a set of Touch flags; reloadTouched tests them group by group and asks each
 * registered controller to load again. Screens that are not registered are skipped, so nothing is
 * fetched for them.
 */
#include "ui/shell/WriteOutcomeReloads.h"

#include "core/AppCore.h"
#include "net/ApiService.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/orders/AuditTradeListController.h"
#include "ui/orders/PositionController.h"
#include "ui/orders/SuccessTradeListController.h"
#include "ui/orders/TradeListController.h"
#include "ui/shell/MainContainerController.h"
#include "ui/userdetails/BrkPopUpController.h"
#include "ui/userdetails/CreditPopUpController.h"
#include "ui/userdetails/OrderListPopUpController.h"
#include "ui/userdetails/PositionPopUpController.h"
#include "ui/userdetails/QuantitySettingPopUpController.h"
#include "ui/userdetails/RejectionLogPopUpController.h"
#include "ui/userdetails/TradeListPopUpController.h"
#include "ui/userdetails/TradeMarginPopUpController.h"
#include "ui/userdetails/UserDetailsPopUpController.h"
#include "ui/users/InActiveUserListController.h"
#include "ui/users/UserListController.h"

namespace writeOutcomeReloads {

namespace {

using callKinds::Touch;

// The controller of a registered screen; none when the screen is not registered (a lazy registration
// makes its controller here).
template <class C>
C* open(ControllerRegistry& registry) {
    // The test has to come first: find is reached only for a registered type, and the null result
    // lets each caller skip a screen with a plain if.
    return registry.isRegistered<C>() ? registry.find<C>() : nullptr;
}

}  // namespace

void install(AppCore& core) {
    // The core is the receiver context, so Qt drops the connection when the core is destroyed and
    // the captured reference is not used after that.
    QObject::connect(&ApiService::shared(), &ApiService::writeOutcomeUnknown, &core,
                     [&core](const QString&, callKinds::Touches touches) { reloadTouched(core, touches); });
}

void reloadTouched(AppCore& core, callKinds::Touches touches) {
    ControllerRegistry& registry = core.registry();
    // The groups are separate ifs, not a chain, because one write may carry several flags.
    // Balances alone, for example, reloads the own profile, the user details, both user lists and
    // the credit list, but no order list.
    if (touches & Touch::Orders) {
        if (auto* c = open<TradeListController>(registry)) c->getTradeList();
        if (auto* c = open<SuccessTradeListController>(registry)) c->getTradeList();
        if (auto* c = open<PositionController>(registry)) c->getPositionList();
        // The query of the list shown, not the filter boxes as they stand.
        if (auto* c = open<OrderListPopUpController>(registry)) c->reloadShown();
        if (auto* c = open<TradeListPopUpController>(registry)) c->reloadShown();
        if (auto* c = open<PositionPopUpController>(registry)) c->reloadShown();
        if (auto* c = open<ManualTradesController>(registry)) c->reloadShown();
        if (auto* c = open<DeletedTeadesController>(registry)) c->reloadShown();
        if (auto* c = open<RejectionLogController>(registry)) c->reloadShown();
        if (auto* c = open<RejectionLogPopUpController>(registry)) c->reloadShown();
    }
    // The own profile holds the margin an order uses, and the balance.
    if (touches & (Touch::Orders | Touch::Balances)) {
        // Tested against both flags in one condition, so a write that touches orders and balances
        // loads the profile once, not twice.
        if (auto* c = open<MainContainerController>(registry)) c->getOwnProfile();
    }
    // Shared by two flags for the same reason. A write with only Users set reloads these three and
    // leaves the own profile and the credit list alone.
    if (touches & (Touch::Balances | Touch::Users)) {
        if (auto* c = open<UserDetailsPopUpController>(registry)) c->getUSerInfo();
        if (auto* c = open<UserListController>(registry)) c->updateUser();
        if (auto* c = open<InActiveUserListController>(registry)) c->reloadShown();
    }
    if (touches & Touch::Balances) {
        if (auto* c = open<CreditPopUpController>(registry)) c->getCreditList();
    }
    if (touches & Touch::Brokerage) {
        if (auto* c = open<BrkPopUpController>(registry)) c->reloadShown();
    }
    if (touches & Touch::Quantities) {
        // Its rows come with a group; before one was handed over there is nothing shown to load.
        if (auto* c = open<QuantitySettingPopUpController>(registry); c && !c->groupId.isEmpty()) c->reloadShown();
    }
    if (touches & Touch::Margins) {
        if (auto* c = open<TradeMarginPopUpController>(registry)) c->reloadShown();
    }
    if (touches & Touch::WatchRows) {
        // Reached only through WatchRows; an order write without that flag does not reload the
        // market watch.
        if (auto* c = open<MarketWatchController>(registry)) c->getSymbolListTabWise();
    }
}

}  // namespace writeOutcomeReloads
