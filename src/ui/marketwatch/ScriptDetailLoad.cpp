// The market picture's state: its opening on the selected row, its close steps, the contracts its
// own pickers load into it, and their expiry and strike lists.

#include <algorithm>
#include <memory>

#include "core/AppCore.h"
#include "model/DateFormats.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "net/SocketService.h"
#include "net/SymbolSubscription.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/TabMerge.h"
#include "ui/marketwatch/WatchWindows.h"

namespace {

bool scriptDetailSameId(const std::optional<Num>& a, const std::optional<Num>& b) {
    // Ids are compared by value: 5 and 5.0 are one exchange.
    return a && b && a->toDouble() == b->toDouble();
}

}  // namespace

bool MarketWatchController::openScriptDetail() {
    const QuotePtr row = rowAtSelection();
    if (!row || !selectedSymbolData) return false;
    const auto& exchanges = core().state().dropdownLists.arrExchange;
    const auto exchange = std::find_if(exchanges.begin(), exchanges.end(), [this](const ExchangeData& e) {
        return scriptDetailSameId(e.exchangeId, selectedSymbolData->exchangeId);
    });
    if (exchange == exchanges.end()) return false;

    isScriptPopupOpen = true;
    ++f5DetailLoad_;
    selectedExpiryForF5.set(std::make_shared<const ExpiryData>());
    selectedCallPutForF5.set(Type{});
    selectedStrikeForF5.set(StrikePriceData{});
    arrExpiry.clear();
    arrStrikePrice.clear();
    ++strikeLoad_;
    selectedExchangeForF5.set(*exchange);
    getScriptList(true);
    // A record of its own: the live refresh replaces it, nothing done to it reaches the row.
    auto shown = std::make_shared<Quote>(*row);
    shown->tickTime = clock_->now();
    selectedScriptForF5.set(std::move(shown));
    popUpFunctions::showScriptDetailPopUp();
    update();
    return true;
}

void MarketWatchController::onScriptDetailClosed() {
    isScriptPopupOpen = false;
    // A symbol/view reply still on its way belongs to the window that went.
    ++f5DetailLoad_;
    selectedScriptForF5.set(watchRows::blankQuote());
    update();
}

void MarketWatchController::getselectedSymbolDetailFromF5PopUp(const Num& symbolId) {
    const std::uint64_t load = ++f5DetailLoad_;
    dropdownFunctions::service().getSymbolDetailCall(
        symbolId, this, [this, load](std::optional<AllApiCallService::AddSymbolListModel> reply) {
            if (load != f5DetailLoad_ || !isScriptPopupOpen) return;
            if (!reply || !reply->isSuccess() || !reply->data) return;
            QuotePtr loaded;
            try {
                loaded = tabMerge::quoteFromSymbol(*reply->data);
            } catch (const json::ReadError&) {
                return;
            }
            // Taken into a record of its own, which keeps the shown quote's master name, instrument
            // type, strike and last trade time.
            auto shown = std::make_shared<Quote>(*selectedScriptForF5());
            shown->copyObject(*loaded);
            shown->tickTime = clock_->now();
            selectedScriptForF5.set(std::move(shown));
            // The whole list goes again even when the name was there already.
            const QString name = reply->data->symbolName.value_or(QString());
            if (!name.isEmpty() && !core().state().arrSymbolNames.contains(name))
                core().state().arrSymbolNames.prepend(name);
            update();
            SocketService::shared().subscribeAll();
        });
}

void MarketWatchController::getExpiryList() { requestExpiries(selectedExchangeForF5(), selectedSymbolForF5()); }

void MarketWatchController::getStrikePriceList() {
    requestStrikes(selectedExchangeForF5(), selectedSymbolForF5(), selectedCallPutForF5(), *selectedExpiryForF5());
}

void MarketWatchController::chooseExchangeForF5(const ExchangeData& exchange) {
    selectedExchangeForF5.set(exchange);
    update();
    // The list's load makes the symbol choice again.
    getScriptList(true);
}

void MarketWatchController::chooseSymbolForF5(const GlobalSymbolData& symbol) {
    selectedSymbolForF5.set(symbol);
    if (!selectedExchangeForF5().isCallPut) {
        if (symbol.symbolId) getselectedSymbolDetailFromF5PopUp(*symbol.symbolId);
        update();
        return;
    }
    arrExpiry.clear();
    selectedExpiryForF5.set(std::make_shared<const ExpiryData>());
    selectedCallPutForF5.set(Type{});
    selectedStrikeForF5.set(StrikePriceData{});
    arrStrikePrice.clear();
    ++strikeLoad_;
    update();
    getExpiryList();
}

void MarketWatchController::chooseExpiryForF5(const ExpiryData& expiry) {
    selectedExpiryForF5.set(std::make_shared<const ExpiryData>(expiry));
    selectedCallPutForF5.set(Type{});
    selectedStrikeForF5.set(StrikePriceData{});
    arrStrikePrice.clear();
    ++strikeLoad_;
    update();
}

void MarketWatchController::chooseCallPutForF5(const Type& callPut) {
    selectedCallPutForF5.set(callPut);
    arrStrikePrice.clear();
    ++strikeLoad_;
    selectedStrikeForF5.set(StrikePriceData{});
    update();
    getStrikePriceList();
}

void MarketWatchController::chooseStrikeForF5(const StrikePriceData& strike) {
    selectedStrikeForF5.set(strike);
    update();
    if (strike.symbolId) getselectedSymbolDetailFromF5PopUp(*strike.symbolId);
}
