#pragma once

#include <QString>
#include <cstdint>

#include "core/BaseController.h"
#include "core/TradeEventTargets.h"
#include "model/ipTradeAlertModelClass.h"

// The "IP Alert Trades" windows' controller: it receives each IP-trade alert of the event channel.
// Every window keeps the alert it was opened for (its view takes it at the alert's arrival), so a
// later alert leaves the windows already open as they were.
class IPTradeAlertPopUpController : public BaseController, public tradeEventTargets::IpTradeAlertTarget {
    Q_OBJECT
public:
    using Alert = ipTradeAlertModelClass::IpTradeAlertModel;

    static inline const QString windowTitle = QStringLiteral("IP Alert Trades");

    // The alert received last.
    Alert alert;
    // How many alerts came so far: a window opened at count n shows alert n + 1.
    std::uint64_t alertCount = 0;

    void takeAlert(Alert taken) override;
};
