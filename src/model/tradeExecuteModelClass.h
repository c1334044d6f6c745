#pragma once

#include <QString>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"

// The answer to placing or changing an order.
namespace tradeExecuteModelClass {

using Meta = meta::MessageMeta;

// The order as the server stored it.
struct tradeExecuteData {
    std::optional<Num> tradeId;
    std::optional<Num> userId;
    std::optional<QString> naOfUser;
    std::optional<QString> userName;
    std::optional<Num> symbolId;
    std::optional<QString> symbolName;
    std::optional<Num> price;
    std::optional<Num> quantity;
    std::optional<Num> lotSize;
    std::optional<Num> totalQuantity;
    std::optional<Num> stopLoss;
    std::optional<Num> total;
    std::optional<QString> orderType;
    std::optional<QString> orderTypeValue;
    std::optional<QString> tradeType;
    std::optional<QString> tradeTypeValue;
    std::optional<Num> exchangeId;
    std::optional<QString> exchangeName;
    std::optional<QString> productType;
    std::optional<QString> productTypeValue;
    std::optional<QString> status;

    static tradeExecuteData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

struct TradeExecuteModel {
    std::optional<Meta> meta;  // its message is the success text
    std::optional<tradeExecuteData> data;
    std::optional<std::int64_t> statusCode;
    std::optional<QString> message;  // the failure text

    bool isSuccess() const { return statusCode == 200; }

    // No screen uses the stored order, so an order part that does not read is left out rather than
    // failing the reply: an accepted order is still reported as accepted. The rest is read strictly.
    static TradeExecuteModel fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

}  // namespace tradeExecuteModelClass
