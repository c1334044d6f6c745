/*
 * Loads the exchange list on init and, on each pick, asks for that exchange's two volume sums and
 * turns them into display texts. selectedExchange follows the pick at once, while shownExchange_
 * moves only with a successful reply, so a failed load has an exchange to go back to. generation_
 * ties each reply to its request.
 */
#include "ui/reports/TotalVolumeController.h"

#include "model/NumText.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "ui/grid/FilterBoxes.h"

void TotalVolumeController::onInit() {
    BaseController::onInit();
    getExchangeList();
    update();
}

void TotalVolumeController::getExchangeList() {
    dropdownFunctions::service().getExchangeListCall(this, [this](auto reply) {
        if (!reply || !reply->isSuccess()) return;
        exchangeList = std::move(reply->data);
        update();
    });
}

void TotalVolumeController::onExchangePicked(const ExchangeData& exchange) {
    selectedExchange.set(exchange);
    getTotalVolume();
    update();
}

void TotalVolumeController::getTotalVolume() {
    const ExchangeData asked = selectedExchange();
    const std::uint64_t load = ++generation_;
    dropdownFunctions::service().totalVolumeCall(asked.exchangeId, this, [this, asked, load](auto reply) {
        // Two quick picks: the figures of an exchange no longer chosen are not shown under it.
        if (load != generation_) return;
        if (!reply || !reply->isSuccess()) {
            // Before the first success shownExchange_ is still empty, so a failed first pick
            // leaves no exchange chosen.
            selectedExchange.set(shownExchange_);
            update();
            listLoads::sayFailed(reply);
            return;
        }
        shownExchange_ = asked;
        volumeData = reply->data;
        update();
        // A successful reply may hold no data, or just one of the sums; whatever is absent reads
        // "0.00".
        if (!volumeData) {
            totalVolumeText.set(zeroText);
            ourTotalVolumeText.set(zeroText);
        } else {
            const auto fixed = [](const std::optional<Num>& n) { return n ? numText::fixed2(*n) : zeroText; };
            totalVolumeText.set(fixed(volumeData->totalSum));
            ourTotalVolumeText.set(fixed(volumeData->ourTotalSum));
        }
        update();
    });
}

QString TotalVolumeController::formatIndianCurrency(double x) {
    // The largest unit is tested first: 12500000 gives "1.25 Cr", 250000 gives "2.50 L" and 1500
    // gives "1.50 K".
    if (x >= 1e7) return numText::fixed2(x / 1e7) + QStringLiteral(" Cr");
    if (x >= 1e5) return numText::fixed2(x / 1e5) + QStringLiteral(" L");
    if (x >= 1e3) return numText::fixed2(x / 1e3) + QStringLiteral(" K");
    return numText::fixed2(x);
}
