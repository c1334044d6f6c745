#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/DateTime.h"
#include "model/Json.h"
#include "model/Num.h"

// The open positions of the all-user-wise profit-and-loss rows.
namespace profitLossListModelClass {

// One open position of a user (this file's own kind: unlike the user-wise one it keeps the sell price
// and total as received, and carries stop-loss quantities and the standing volume). "_id" and "__v"
// give `id` and `v`. Nothing here is lenient: numeric text fails.
struct ChildUserDataPosition {
    std::optional<Num> id;
    std::optional<Num> userId;
    std::optional<Num> symbolId;
    std::optional<QString> symbolName;  // quotes find the position by it
    std::optional<Num> buyQuantity;
    std::optional<double> buyPrice;
    std::optional<Num> buyLotSize;
    std::optional<Num> buyTotalQuantity;
    std::optional<double> buyTotal;
    std::optional<Num> buyStopLoss;
    std::optional<Num> sellQuantity;
    std::optional<Num> sellPrice;
    std::optional<Num> sellLotSize;
    std::optional<Num> sellTotalQuantity;
    std::optional<Num> sellTotal;
    std::optional<Num> sellStopLoss;
    std::optional<Num> quantity;
    std::optional<double> price;  // the mark-to-market is taken against it
    std::optional<Num> lotSize;
    std::optional<Num> totalQuantity;  // and on this
    std::optional<Num> totalSLQuantity;
    std::optional<Num> slQuantity;
    std::optional<double> total;
    std::optional<Num> stopLoss;
    std::optional<QString> productType;
    std::optional<QString> tradeType;
    std::optional<Num> tradeMargin;
    std::optional<double> tradeMarginPrice;
    std::optional<double> tradeMarginTotal;
    std::optional<Num> exchangeId;
    std::optional<DateTime> createdAt;
    std::optional<DateTime> updatedAt;
    std::optional<Num> v;
    double m2m = 0.0;  // live, from quotes; never on the wire
    std::optional<double> userPositionTotalVolume;

    static constexpr json::Keys<34> keys{{"_id",
                                          "userId",
                                          "symbolId",
                                          "symbolName",
                                          "buyQuantity",
                                          "buyPrice",
                                          "buyLotSize",
                                          "buyTotalQuantity",
                                          "buyTotal",
                                          "buyStopLoss",
                                          "sellQuantity",
                                          "sellPrice",
                                          "sellLotSize",
                                          "sellTotalQuantity",
                                          "sellTotal",
                                          "sellStopLoss",
                                          "quantity",
                                          "price",
                                          "lotSize",
                                          "totalQuantity",
                                          "totalSLQuantity",
                                          "slQuantity",
                                          "total",
                                          "stopLoss",
                                          "productType",
                                          "tradeType",
                                          "tradeMargin",
                                          "tradeMarginPrice",
                                          "tradeMarginTotal",
                                          "exchangeId",
                                          "createdAt",
                                          "updatedAt",
                                          "__v",
                                          "userPositionTotalVolume"}};
    static ChildUserDataPosition fromFields(const json::FieldSet& f);
    static ChildUserDataPosition fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

}  // namespace profitLossListModelClass
