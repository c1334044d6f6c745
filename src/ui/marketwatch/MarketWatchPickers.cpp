// The market watch's symbol pickers: the row's exchange, symbol, expiry, CE/PE and strike choices,
// the lists behind them, and the market picture's symbol-list load that shares them.

#include <memory>

#include "core/MissingIds.h"
#include "core/Toasts.h"
#include "model/DateFormats.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "ui/marketwatch/MarketWatchController.h"

namespace {

// Each choice clears the ones that depend on it: an exchange loads its symbols, a symbol its
// expiries, CE/PE the strikes, and a strike adds its contract to the tab. On an exchange without
// isCallPut the chain ends at the symbol, which is toggled in the tab at once. Every list request
// takes a number from a counter, and a reply whose number is no longer the newest is dropped. The
// market picture has its own symbol list and exchange but shares the expiry and strike lists with
// the row. Ids are matched by pickerSameId, where a missing id matches nothing, not even another
// missing one.
bool pickerSameId(const std::optional<Num>& a, const std::optional<Num>& b) {
    // Ids are compared by value: 5 and 5.0 are one symbol.
    return a && b && a->toDouble() == b->toDouble();
}

}  // namespace

// Serves both the row and, with isFromF5, the market picture. The shared expiry, CE/PE and strike
// choices are reset for either.
void MarketWatchController::getScriptList(bool isFromF5) {
    isScriptListLoading = true;
    // The list is cleared and later refilled in place, so other holders of the same pointer see
    // the new content.
    const std::shared_ptr<SymbolList> target = isFromF5 ? arrScriptListForF5 : arrScriptList;
    target->clear();
    arrExpiry.clear();
    // An expiry reply asked for before this reset belongs to choices that are gone.
    ++expiryLoad_;
    selectedExpiry.set(std::make_shared<const ExpiryData>());
    selectedCallPut.set(Type{});
    selectedStrike.set(StrikePriceData{});
    update();

    // Each path applies only its newest load: after quick exchange choices the last choice's list
    // wins, whatever order the replies come in.
    const std::uint64_t load = isFromF5 ? ++f5ScriptLoad_ : ++rowScriptLoad_;
    (isFromF5 ? f5ScriptListPending_ : rowScriptListPending_) = true;
    const ExchangeData& exchange = isFromF5 ? selectedExchangeForF5() : selectedExchange();
    dropdownFunctions::service().allSymbolListCallForMarket(
        QString(), exchange.exchangeId, this,
        [this, isFromF5, load, target](std::optional<AllApiCallService::AllSymbolListModel> reply) {
            // An outdated reply leaves before touching the pending flag, because that flag now
            // stands for the newer load.
            if (load != (isFromF5 ? f5ScriptLoad_ : rowScriptLoad_)) return;
            (isFromF5 ? f5ScriptListPending_ : rowScriptListPending_) = false;
            target->clear();
            // Without a reply the list stays empty.
            if (reply) *target = std::move(reply->data);
            if (isFromF5) {
                // The market picture preselects the contract in selectedSymbolData. If the new
                // list doesn't hold its id, found stays empty, which clears the selection and asks
                // for no expiries.
                GlobalSymbolData found;
                std::optional<Num> wanted;
                if (selectedSymbolData) wanted = selectedSymbolData->symbolId;
                for (const GlobalSymbolData& symbol : *target) {
                    if (pickerSameId(symbol.symbolId, wanted)) {
                        found = symbol;
                        break;
                    }
                }
                selectedSymbolForF5.set(found);
                if (found.symbolId) requestExpiries(selectedExchangeForF5(), found);
                update();
            }
            // Runs on both paths, or the loading flag would stay on after a market picture load.
            finishScriptListLoad();
        });
}

void MarketWatchController::finishScriptListLoad() {
    // The flag is shared with the market picture: it ends when neither has a load on its way.
    isScriptListLoading = rowScriptListPending_ || f5ScriptListPending_;
    update();
}

void MarketWatchController::getExpiryListForTop() { requestExpiries(selectedExchange(), selectedSymbol()); }

void MarketWatchController::requestExpiries(const ExchangeData& exchange, const GlobalSymbolData& symbol) {
    // Returns before the counter is raised, so an incomplete choice does not cancel a load already
    // on its way.
    if (!exchange.exchangeId || !symbol.symbolId) return;
    const std::uint64_t load = ++expiryLoad_;
    dropdownFunctions::service().expiryListCall(*exchange.exchangeId, *symbol.symbolId, this,
                                                [this, load](std::optional<AllApiCallService::ExpiryListmodel> reply) {
                                                    // A failed reply leaves the current expiries as they
                                                    // are.
                                                    if (load != expiryLoad_ || !reply || !reply->isSuccess()) return;
                                                    arrExpiry = std::move(reply->data);
                                                    update();
                                                });
}

void MarketWatchController::getStrikePriceListForTop() {
    requestStrikes(selectedExchange(), selectedSymbol(), selectedCallPut(), *selectedExpiry());
}

void MarketWatchController::requestStrikes(const ExchangeData& exchange, const GlobalSymbolData& symbol,
                                           const Type& callPut, const ExpiryData& expiry) {
    // Strikes depend on all four choices, so picking CE/PE before an expiry asks for nothing.
    if (!exchange.exchangeId || !symbol.symbolId || !callPut.id || !expiry.name) return;
    const QString expiryDate = expiry.expiryDate ? utilities::shortDateForBackend(*expiry.expiryDate) : QString();
    // One strike list for the row and the market picture: the newest load of either wins.
    const std::uint64_t load = ++strikeLoad_;
    dropdownFunctions::service().strikePriceListCall(
        *exchange.exchangeId, *symbol.symbolId, *callPut.id, expiryDate, this,
        [this, load](std::optional<AllApiCallService::StrikePriceListModel> reply) {
            if (load != strikeLoad_ || !reply || !reply->isSuccess()) return;
            arrStrikePrice = std::move(reply->data);
            update();
        });
}

// The symbol is cleared here because getScriptList resets only the choices below it.
void MarketWatchController::chooseExchange(const ExchangeData& exchange) {
    selectedExchange.set(exchange);
    selectedSymbol.set(GlobalSymbolData{});
    // The option drop-downs appear or vanish with the new exchange.
    update();
    getScriptList();
}

void MarketWatchController::chooseSymbol(const GlobalSymbolData& symbol) {
    // Here the symbol is already the whole contract, so choosing it adds it to the tab, or removes
    // it if it is there.
    if (!selectedExchange().isCallPut) {
        const SymbolList& list = *arrScriptList;
        for (std::size_t i = 0; i < list.size(); ++i) {
            // toggleScriptInTab works by position in arrScriptList, so the id is first turned into
            // an index. A symbol not in the list changes nothing in the tab.
            if (pickerSameId(list[i].symbolId, symbol.symbolId)) {
                toggleScriptInTab(static_cast<int>(i));
                break;
            }
        }
        // Cleared after the toggle, since the pick was an action and not a lasting choice.
        selectedSymbol.set(GlobalSymbolData{});
        return;
    }
    selectedSymbol.set(symbol);
    selectedExpiry.set(std::make_shared<const ExpiryData>());
    arrExpiry.clear();
    selectedCallPut.set(Type{});
    selectedStrike.set(StrikePriceData{});
    arrStrikePrice.clear();
    // A strike reply still on its way would otherwise fill the list just cleared with the previous
    // symbol's strikes.
    ++strikeLoad_;
    update();
    getExpiryListForTop();
}

void MarketWatchController::chooseExpiry(const ExpiryData& expiry) {
    selectedExpiry.set(std::make_shared<const ExpiryData>(expiry));
    // CE/PE has to be chosen again after each expiry, and it is chooseCallPut that asks for the
    // strikes.
    selectedCallPut.set(Type{});
    selectedStrike.set(StrikePriceData{});
    arrStrikePrice.clear();
    ++strikeLoad_;
    update();
}

void MarketWatchController::chooseCallPut(const Type& callPut) {
    selectedCallPut.set(callPut);
    arrStrikePrice.clear();
    ++strikeLoad_;
    selectedStrike.set(StrikePriceData{});
    update();
    // Comes last, because the request reads the CE/PE choice set above.
    getStrikePriceListForTop();
}

void MarketWatchController::chooseStrike(const StrikePriceData& strike) {
    selectedStrike.set(strike);
    update();
    if (!strike.symbolId) {
        utilities::showWarningToast(missingIds::script);
        return;
    }
    // Sent also when the tab already holds the contract: the server's reply decides.
    addSymbolToTab(*strike.symbolId);
}

void MarketWatchController::toggleScriptInTab(int index, std::function<void()> done) {
    // This copy of the pointer keeps the list alive until the server's answer has been handled.
    const std::shared_ptr<SymbolList> list = arrScriptList;
    // A symbol whose toggle is still running is not toggled twice. The callback runs on these
    // early exits too, so a caller waiting for it is not left hanging.
    if (index < 0 || static_cast<std::size_t>(index) >= list->size() || (*list)[index].isUpdating) {
        if (done) done();
        return;
    }
    GlobalSymbolData& item = (*list)[static_cast<std::size_t>(index)];
    if (!item.symbolId) {
        utilities::showWarningToast(missingIds::script);
        if (done) done();
        return;
    }
    item.isUpdating = true;
    update();
    // Copied out, because a reload can replace the list's items and leave the reference to this
    // one dangling.
    const std::optional<Num> symbolId = item.symbolId;
    auto finish = [this, list, symbolId, done = std::move(done)] {
        // Found again by id: the list may have been reloaded meanwhile.
        for (GlobalSymbolData& symbol : *list) {
            if (pickerSameId(symbol.symbolId, symbolId)) symbol.isUpdating = false;
        }
        update();
        if (done) done();
    };
    // The tab's own entry decides the direction: with a userTabSymbolId the symbol is deleted by
    // that id, otherwise it is added by its symbolId.
    const SymbolData* inTab = tabSymbolOf(symbolId);
    if (inTab && inTab->userTabSymbolId) {
        deleteSymbolFromTab(*inTab->userTabSymbolId, std::move(finish));
    } else {
        addSymbolToTab(*symbolId, std::move(finish));
    }
}

// The pointer leads into arrTabSymbol_ and is good only until that list changes.
const MarketWatchController::SymbolData* MarketWatchController::tabSymbolOf(const std::optional<Num>& symbolId) const {
    for (const SymbolData& symbol : arrTabSymbol_) {
        if (pickerSameId(symbol.symbolId, symbolId)) return &symbol;
    }
    return nullptr;
}

// Matches the start of the text without regard to case: "nif" lists "NIFTY" but not "BANKNIFTY".
// With nothing typed everything is listed.
bool MarketWatchController::isListedBySearch(const QString& text) const {
    return text.toLower().startsWith(symbolSearchController().toLower());
}
