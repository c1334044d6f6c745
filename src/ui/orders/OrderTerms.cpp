/*
 * Turns what the order window holds into the terms an order is sent with: the two limit helpers
 * judge and cap the typed price, and forWatchOrder combines them with the quote.
 */
#include "ui/orders/OrderTerms.h"

namespace orderTerms {

bool isFromLimitCheck(bool isBuy, double price, double ask, double bid) {
    return isBuy ? !(price > ask) : !(price < bid);
}

double getLimitPrice(bool isBuy, double price, double ask, double bid) {
    if (isBuy) return price > ask ? ask : price;
    return price < bid ? bid : price;
}

Terms forWatchOrder(const QString& typeId, bool isBuy, double typed, double ask, double bid) {
    const double quote = isBuy ? ask : bid;
    Terms t;
    t.tradeType = isBuy ? QStringLiteral("buy") : QStringLiteral("sell");
    t.productType = typeId == intraday ? QStringLiteral("intraday") : QStringLiteral("longTerm");
    // Intraday and a marketable limit trade at once, at the quote.
    const bool marketable = typeId == limit && !isFromLimitCheck(isBuy, typed, ask, bid);
    // The || binds before the ?:. A buy limit typed at 101 with the ask at 100 becomes "market";
    // at 100 or 99 it stays a limit.
    t.orderType = typeId == intraday || marketable ? market : typeId;
    t.workingPrice = typeId == limit ? getLimitPrice(isBuy, typed, ask, bid) : quote;
    t.enteredPrice = typed;
    t.isStopLoss = typeId == stopLoss;
    t.referencePrice = quote;
    return t;
}

}  // namespace orderTerms
