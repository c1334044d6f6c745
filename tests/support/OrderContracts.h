#pragma once

#include <QDate>
#include <QString>
#include <memory>

#include "model/Num.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/orders/manualOrderController.h"

// The contracts the order windows' tests trade, kept in one place so that the tests that count on the
// same lot size and prices cannot drift apart.
namespace orderContracts {

// GOLD26DECFUT ("GOLD DEC" in the watch; 1101 on MCX, 100 a lot) at 134249 / 134251, bound to the watch's
// order window.
inline void bindGold(MarketWatchController& watch) {
    tabWiseSymbolListModelClass::SymbolData gold;
    gold.symbolId = Num::integer(1101);
    gold.exchangeId = Num::integer(1);
    gold.lotSize = gold.ls = Num::integer(100);
    gold.exchange = QStringLiteral("MCX");
    watch.orderSymbolData = gold;
    auto quote = std::make_shared<MarketWatchController::Quote>();
    quote->symbol = QStringLiteral("GOLD26DECFUT");
    quote->name = QStringLiteral("GOLD DEC");
    quote->ask = Num::real(134251.0);
    quote->bid = Num::real(134249.0);
    quote->ls = Num::integer(100);
    watch.orderScript.set(quote);
}

// Manual Order with SYM1101 (1101 on MCX, 100 a lot, 2449 / 2450.5) picked and one lot at 2450.5
// typed in, brokerage by rate, with a device, an IP address and a time of execution: all a send needs
// but its user, exchange and side.
inline void fillManualOrder(manualOrderController& form) {
    manualOrderController::GlobalSymbolData symbol;
    symbol.symbolId = Num::integer(1101);
    symbol.exchangeId = Num::integer(1);
    symbol.symbolTitle = QStringLiteral("SYM1101");
    symbol.lotSize = Num::integer(100);
    symbol.oddLotTrade = Num::integer(0);
    symbol.ask = Num::real(2450.5);
    symbol.bid = Num::integer(2449);
    form.onSymbolPicked(symbol);
    form.priceController.set(QStringLiteral("2450.5"));
    form.qtyFocus.set(true);
    form.qtyController.set(QStringLiteral("100"));
    form.onQuantityEdited(QStringLiteral("100"));
    form.qtyFocus.set(false);
    if (form.brokerageCalculatedOption() != 1) form.onBrokerageTapped(1);
    form.deviceIdController.set(QStringLiteral("dev-9"));
    form.deviceController.set(QStringLiteral("Desk PC"));
    form.ipAddressController.set(QStringLiteral("10.1.2.3"));
    form.setExecutionTime(QDate::currentDate(), 10, 5);
}

}  // namespace orderContracts
