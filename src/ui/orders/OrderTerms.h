#pragma once

#include <QString>

// What an order from the market watch's order window is sent as: its type, prices and product, from
// the chosen type, the typed price and the selected quote's ask and bid.
namespace orderTerms {

inline const QString market = QStringLiteral("market");
inline const QString limit = QStringLiteral("limit");
inline const QString stopLoss = QStringLiteral("stopLoss");
inline const QString intraday = QStringLiteral("123");

// False when a limit price is marketable: a buy above the ask, a sell below the bid.
bool isFromLimitCheck(bool isBuy, double price, double ask, double bid);
// The price capped at the ask for a buy and floored at the bid for a sell.
double getLimitPrice(bool isBuy, double price, double ask, double bid);

struct Terms {
    QString orderType;      // "market", "limit" or "stopLoss"
    QString productType;    // "intraday" or "longTerm"
    QString tradeType;      // "buy" or "sell"
    double workingPrice;    // the price of every type but a limit
    double enteredPrice;    // the typed price: a limit's price, a stop-loss's trigger
    bool isStopLoss;        // the typed price goes as "stopLoss", else the text "0"
    double referencePrice;  // the ask for a buy, the bid for a sell

    // The "price" the order carries.
    double price() const { return orderType == limit ? enteredPrice : workingPrice; }
};

// `typeId` is the chosen type's id, `typed` the number in the Price box.
Terms forWatchOrder(const QString& typeId, bool isBuy, double typed, double ask, double bid);

}  // namespace orderTerms
