#pragma once

#include <QString>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/DateTime.h"
#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"

// Rejected, deleted and manual trades, one row each (reject-trade/list and manually-trade/list).
namespace rejectLogLisTModelClass {

using Meta = meta::PagedMeta;

// Built by designated initializers.
struct RejectLogData {
    std::optional<Num> tradeId;
    std::optional<Num> positionId;
    std::optional<Num> userId;
    std::optional<Num> parentId;
    std::optional<QString> naOfUser;
    std::optional<QString> userName;
    std::optional<Num> symbolId;
    std::optional<QString> symbolName;
    std::optional<QString> symbolTitle;
    std::optional<Num> price;
    std::optional<Num> quantity;
    std::optional<Num> lotSize;
    std::optional<Num> totalQuantity;
    std::optional<Num> stopLoss;
    std::optional<Num> total;
    // Numeric text is accepted, but the quantities in units must be whole.
    std::optional<std::int64_t> buyTotalQuantity;
    std::optional<Num> buyTotal;
    std::optional<Num> buyPrice;
    std::optional<std::int64_t> sellTotalQuantity;
    std::optional<Num> sellTotal;
    std::optional<Num> sellPrice;
    std::optional<QString> orderType;
    std::optional<QString> orderTypeValue;
    std::optional<QString> tradeType;
    std::optional<QString> tradeTypeValue;
    std::optional<Num> exchangeId;
    std::optional<QString> exchangeName;
    std::optional<QString> productType;
    std::optional<QString> productTypeValue;
    std::optional<Num> brokerageAmount;
    std::optional<QString> ipAddress;
    std::optional<QString> deviceId;
    std::optional<QString> orderMethod;
    std::optional<QString> status;
    std::optional<QString> comment;  // the server's note, such as why it was rejected; written last
    std::optional<DateTime> createdAt;
    std::optional<DateTime> updatedAt;

    static RejectLogData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using RejectLogListModel = envelope::ListReply<Meta, RejectLogData>;

}  // namespace rejectLogLisTModelClass
