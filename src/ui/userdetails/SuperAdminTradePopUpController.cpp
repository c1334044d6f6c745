/*
 * Keeps the latest trade alert for the windows and turns an alert into a filter for the Trades
 * window.
 */
#include "ui/userdetails/SuperAdminTradePopUpController.h"

#include "ui/orders/TradesWindows.h"

void SuperAdminTradePopUpController::takeAlert(Alert taken) {
    alert = std::move(taken);
    // Windows compare this count with the one they were opened at, so it is raised after the new
    // alert is in place.
    ++alertCount;
}

bool SuperAdminTradePopUpController::redirectTradeScreen(const Alert& shown) {
    // The filter needs both ids; a missing name or title only becomes an empty text.
    if (!shown.exchangeId || !shown.symbolId) return false;
    exchangeListModelClass::ExchangeData exchange;
    exchange.exchangeId = shown.exchangeId;
    exchange.name = shown.exchangeName.value_or(QString());
    allSymbolListModelClass::GlobalSymbolData symbol;
    symbol.symbolId = shown.symbolId;
    symbol.symbolName = shown.symbolName.value_or(QString());
    symbol.symbolTitle = shown.symbolTitle.value_or(QString());
    return openTradesFromAlert({.exchange = exchange, .symbol = symbol});
}
