#include "ui/shell/WriteOutcomeReloads.h"

#include <QSet>

#include "core/AppCore.h"
#include "net/ApiService.h"
#include "ui/orders/PositionController.h"
#include "ui/orders/SuccessTradeListController.h"
#include "ui/orders/TradeListController.h"
#include "ui/shell/MainContainerController.h"
#include "ui/userdetails/CreditPopUpController.h"
#include "ui/userdetails/OrderListPopUpController.h"
#include "ui/userdetails/PositionPopUpController.h"
#include "ui/userdetails/TradeListPopUpController.h"
#include "ui/userdetails/UserDetailsPopUpController.h"
#include "ui/users/UserListController.h"

namespace writeOutcomeReloads {

namespace {

// Orders placed, changed, cancelled or deleted, and positions closed or rolled.
const QSet<QString>& orderWrites() {
    static const QSet<QString> paths = {
        QStringLiteral("trade/create"),          QStringLiteral("trade/update"),
        QStringLiteral("manually-trade/create"), QStringLiteral("manually-trade-super-admin/create"),
        QStringLiteral("trade/cancel"),          QStringLiteral("trade/all-cancel"),
        QStringLiteral("trade/delete"),          QStringLiteral("trade/square-off-position"),
        QStringLiteral("trade/roll-over"),
    };
    return paths;
}

// A user's credit and limits.
const QSet<QString>& balanceWrites() {
    static const QSet<QString> paths = {
        QStringLiteral("add-credit"),
        QStringLiteral("user/change-user-limit"),
        QStringLiteral("user/change-leverage"),
    };
    return paths;
}

// Users made, edited, switched or moved.
const QSet<QString>& userWrites() {
    static const QSet<QString> paths = {
        QStringLiteral("user/create"),
        QStringLiteral("user/edit"),
        QStringLiteral("user/change-status"),
        QStringLiteral("user/shift"),
    };
    return paths;
}

// The controller of an open screen; none when it is closed (a lazy one is not made for this).
template <class C>
C* open(ControllerRegistry& registry) {
    return registry.isRegistered<C>() ? registry.find<C>() : nullptr;
}

}  // namespace

void install(AppCore& core) {
    QObject::connect(&ApiService::shared(), &ApiService::writeOutcomeUnknown, &core,
                     [&core](const QString& path) { reloadFor(core, path); });
}

void reloadFor(AppCore& core, const QString& path) {
    ControllerRegistry& registry = core.registry();
    if (orderWrites().contains(path)) {
        if (auto* c = open<TradeListController>(registry)) c->getTradeList();
        if (auto* c = open<SuccessTradeListController>(registry)) c->getTradeList();
        if (auto* c = open<PositionController>(registry)) c->getPositionList();
        // The query of the list shown, not the filter boxes as they stand.
        if (auto* c = open<OrderListPopUpController>(registry)) c->reloadShown();
        if (auto* c = open<TradeListPopUpController>(registry)) c->reloadShown();
        if (auto* c = open<PositionPopUpController>(registry)) c->reloadShown();
    }
    const bool balances = balanceWrites().contains(path);
    if (balances) {
        if (auto* c = open<MainContainerController>(registry)) c->getOwnProfile();
        if (auto* c = open<CreditPopUpController>(registry)) c->getCreditList();
    }
    if (balances || userWrites().contains(path)) {
        if (auto* c = open<UserDetailsPopUpController>(registry)) c->getUSerInfo();
        if (auto* c = open<UserListController>(registry)) c->updateUser();
    }
}

}  // namespace writeOutcomeReloads
