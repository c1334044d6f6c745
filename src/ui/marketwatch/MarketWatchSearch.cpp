// The search box's query.

#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "ui/marketwatch/MarketWatchController.h"

void MarketWatchController::getSymbolListByKeyword(const QString& text) {
    // Every change of the text makes the replies to the earlier texts stale, an emptied box too.
    const std::uint64_t generation = ++keywordGeneration_;
    arrSearchSymbol.clear();
    update();
    if (text.isEmpty()) return;
    dropdownFunctions::service().allSymbolListCallForMarket(
        text, std::nullopt, this, [this, generation](std::optional<AllApiCallService::AllSymbolListModel> reply) {
            if (generation != keywordGeneration_) return;
            // A failed search offers nothing and says nothing.
            if (!reply || !reply->isSuccess()) return;
            arrSearchSymbol = std::move(reply->data);
            update();
        });
}
