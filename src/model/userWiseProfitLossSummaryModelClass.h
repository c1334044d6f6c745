#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "model/DateTime.h"
#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"
#include "model/tabWiseSymbolListModelClass.h"

// The profit and loss of the users under one user: realised profit and loss, brokerage and sharing
// per row, with the row's open positions and their symbols. The reports compute the live figures from
// quotes.
namespace userWiseProfitLossSummaryModelClass {

using Meta = meta::PagedMeta;

// One open position of a row (this file's own kind: its prices and totals are reals). "_id" and "__v"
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
    std::optional<double> sellPrice;
    std::optional<Num> sellLotSize;
    std::optional<Num> sellTotalQuantity;
    std::optional<double> sellTotal;
    std::optional<Num> sellStopLoss;
    std::optional<Num> quantity;
    std::optional<double> price;  // the mark-to-market is taken against it
    std::optional<Num> lotSize;
    std::optional<Num> totalQuantity;  // and on this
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

    static constexpr json::Keys<31> keys{{"_id",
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
                                          "__v"}};
    static ChildUserDataPosition fromFields(const json::FieldSet& f);
    static ChildUserDataPosition fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

// One user row. Numbers may arrive as numeric text; one that is no number reads as none. Built by
// designated initializers (every wire field may be left out); the live figures always start at zero.
struct UserWiseProfitLossData {
    std::optional<Num> userId;
    std::optional<Num> parentId;
    std::optional<Num> role;
    std::optional<QString> roleName;
    std::optional<QString> userName;
    std::optional<QString> name;
    std::optional<Num> profitLoss;
    std::optional<Num> brokerageTotal;
    std::optional<Num> childUserProfitLossTotal;
    std::optional<Num> childUserBrokerageTotal;
    std::optional<Num> parentBrokerageTotal;
    std::optional<Num> profitAndLossSharing;
    std::optional<Num> profitAndLossSharingDownLine;
    std::optional<Num> brkSharing;
    std::optional<Num> brkSharingDownLine;
    std::optional<DateTime> createdAt;
    std::vector<ChildUserDataPosition> childUserDataPosition;
    // Live, from quotes; never on the wire. The share goes to the screens both as a real and as a number.
    Num m2mTotal = Num::integer(0);
    Num netPL = Num::integer(0);
    double plShare = 0.0;
    std::vector<tabWiseSymbolListModelClass::SymbolData> symbolData;
    Num ourShare = Num::integer(0);

    static constexpr json::Keys<18> keys{{"userId", "parentId", "role", "roleName", "userName", "name", "profitLoss",
                                          "brokerageTotal", "childUserProfitLossTotal", "childUserBrokerageTotal",
                                          "parentBrokerageTotal", "profitAndLossSharing",
                                          "profitAndLossSharingDownLine", "brkSharing", "brkSharingDownLine",
                                          "createdAt", "childUserDataPosition", "symbolData"}};
    static UserWiseProfitLossData fromFields(const json::FieldSet& f);
    static UserWiseProfitLossData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using UserWiseProfitLossSummaryModel = envelope::ListReply<Meta, UserWiseProfitLossData>;

}  // namespace userWiseProfitLossSummaryModelClass
