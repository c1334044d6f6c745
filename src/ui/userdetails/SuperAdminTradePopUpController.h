#pragma once

#include <QString>
#include <cstdint>

#include "core/BaseController.h"
#include "core/TradeEventTargets.h"
#include "model/superAdminPopUpModelClass.h"

// The "Trade Details" windows' controller: it receives each bulk-trade alert of the event channel;
// every window keeps the alert it was opened for. The Symbol line opens the Trades window on the
// alert's exchange and symbol.
class SuperAdminTradePopUpController : public BaseController, public tradeEventTargets::BulkTradeAlertTarget {
    Q_OBJECT
public:
    using Alert = superAdminPopUpModelClass::SuperAdminPopUpModel;

    static inline const QString windowTitle = QStringLiteral("Trade Details");

    Alert alert;
    std::uint64_t alertCount = 0;

    void takeAlert(Alert taken) override;

    // The Trades window filtered to the alert's exchange and symbol: nothing while a market-watch order
    // window is open, nor for an alert without its exchange id or symbol id (names it lacks stay
    // empty). Returns whether the window opened.
    static bool redirectTradeScreen(const Alert& shown);
};
