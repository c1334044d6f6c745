#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/BaseController.h"
#include "model/Observable.h"
#include "model/exchangeListModelClass.h"
#include "model/totalVolumeModelClass.h"

// "Total Volume": the traded volume of one exchange, the market's and the brokerage's own, for the
// exchange picked in the window's own list.
class TotalVolumeController : public BaseController {
    Q_OBJECT
public:
    using ExchangeData = exchangeListModelClass::ExchangeData;
    using VolumnData = totalVolumeModelClass::VolumnData;

    static inline const QString zeroText = QStringLiteral("0.00");

    void onInit() override;
    void getExchangeList();
    // A pick: its figures are asked for; the figures shown stay until they arrive, and when they fail
    // to, the exchange shown is picked again and the failure said.
    void onExchangePicked(const ExchangeData& exchange);
    void getTotalVolume();

    // The short form of an amount: crore, lakh or thousand with 2 decimals, a negative without a unit.
    static QString formatIndianCurrency(double x);

    std::vector<ExchangeData> exchangeList;
    Observable<ExchangeData> selectedExchange;
    Observable<QString> totalVolumeText{zeroText};
    Observable<QString> ourTotalVolumeText{zeroText};
    std::optional<VolumnData> volumeData;

private:
    // The exchange whose figures are shown (none before the first came), and the newest pick asked.
    ExchangeData shownExchange_;
    std::uint64_t generation_ = 0;
};
