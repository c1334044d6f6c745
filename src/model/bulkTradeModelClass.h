#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/DateTime.h"
#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"

// Bulk-trade alerts: per symbol and period, the quantities bought and sold.
namespace bulkTradeModelClass {

using Meta = meta::PagedMeta;

// Built by designated initializers.
struct BulkTradeData {
    std::optional<Num> bulkTradeAlertId;
    std::optional<QString> symbolName;
    std::optional<Num> symbolId;
    std::optional<QString> symbolTitle;
    std::optional<Num> exchangeId;
    std::optional<QString> exchangeName;
    std::optional<Num> buyTotalQuantity;  // a JSON number only, unlike the sold quantity
    std::optional<Num> sellTotalQuantity;
    std::optional<Num> totalQuantity;
    std::optional<DateTime> startDate;
    std::optional<DateTime> endDate;
    std::optional<Num> status;

    static BulkTradeData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using BulkTradeModel = envelope::ListReply<Meta, BulkTradeData>;

}  // namespace bulkTradeModelClass
