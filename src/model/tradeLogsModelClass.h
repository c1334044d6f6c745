#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/DateTime.h"
#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"

// The changes made to trades, one log entry per change, page by page.
namespace tradeLogsModelClass {

using Meta = meta::PagedMeta;

// One change of a trade: its values after and before. Built by designated initializers.
struct TradeLogData {
    std::optional<Num> tradeId;
    std::optional<Num> positionId;
    std::optional<Num> userId;
    std::optional<Num> parentId;
    std::optional<QString> parentUserName;
    std::optional<QString> naOfUser;
    std::optional<QString> userName;
    // Who made the change.
    std::optional<QString> naOfUpdatedUser;
    std::optional<QString> userUpdatedName;
    std::optional<Num> symbolId;
    std::optional<QString> symbolName;
    std::optional<QString> symbolTitle;
    std::optional<Num> quantity;
    std::optional<Num> oldQuantity;
    std::optional<Num> oldPrice;
    std::optional<Num> price;
    std::optional<Num> oldBrokerageAmount;
    std::optional<Num> brokerageAmount;
    std::optional<Num> totalQuantity;
    std::optional<Num> oldTotalQuantity;
    std::optional<Num> lotSize;
    std::optional<Num> total;
    std::optional<Num> oldTotal;
    std::optional<QString> productType;
    std::optional<QString> productTypeValue;
    std::optional<QString> tradeType;
    std::optional<QString> tradeTypeValue;
    std::optional<QString> orderTypeValue;
    std::optional<QString> orderType;
    std::optional<QString> oldOrderTypeValue;
    std::optional<QString> exchangeName;  // on the wire, right after "price"
    std::optional<QString> oldOrderType;
    std::optional<QString> ipAddress;
    std::optional<QString> deviceId;
    std::optional<QString> orderMethod;
    // "" arrives for a date not set.
    std::optional<DateTime> executionDateTime;
    std::optional<DateTime> createdAt;
    std::optional<DateTime> updatedAt;

    static TradeLogData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using TradeLogsModel = envelope::ListReply<Meta, TradeLogData>;

}  // namespace tradeLogsModelClass
