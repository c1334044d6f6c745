/*
 * Converts one brokerage setting between JSON and a struct that serves both the per-exchange and
 * the per-symbol list. Reading gathers the object's fields by the key table and then builds the
 * struct in one expression. Writing assigns key by key, because its order differs from the
 * table's.
 */
#include "model/userwiseBrokerageListModelClass.h"

namespace userwiseBrokerageListModelClass {

using json::orNull;
using nlohmann::ordered_json;

userWiseBrokerageData userWiseBrokerageData::fromJson(const json::Object& o) {
    return fromFields(json::Fields(o, keys));
}

// Each member straight from what reads it, in declaration order. The exchange and the user are the
// same few texts in every row, so they share their characters.
userWiseBrokerageData userWiseBrokerageData::fromFields(const json::FieldSet& f) {
    constexpr const auto& k = keys;
    // The language requires this order to match the declarations. isRowSelected is not named, so a
    // row that has just been read is unselected.
    return {
        .userWiseExchangeId = f.integer(k("userWiseExchangeId")),
        .userWiseBrokerageId = f.integer(k("userWiseBrokerageId")),
        .exchangeId = f.integer(k("exchangeId")),
        .exchangeName = f.recurringText(k("exchangeName")),
        .userId = f.integer(k("userId")),
        .userName = f.recurringText(k("userName")),
        .brokerageTurnoverwise = f.text(k("brokerageTurnoverwise")),
        .brokerageSymbolwiseAmount = f.text(k("brokerageSymbolwiseAmount")),
        .brokeragePrice = f.lenientNumber(k("brokeragePrice")),
        .symbolId = f.integer(k("symbolId")),
        .symbolName = f.text(k("symbolName")),
        .status = f.integer(k("status")),
        .createdAt = f.dateTime(k("createdAt")),
        .updatedAt = f.dateTime(k("updatedAt")),
    };
}

// Both setting ids and the symbol keys are written for every row, whichever list it came from,
// even when their members are empty.
ordered_json userWiseBrokerageData::toJson() const {
    ordered_json out = ordered_json::object();
    out["userWiseExchangeId"] = orNull(userWiseExchangeId);
    out["userWiseBrokerageId"] = orNull(userWiseBrokerageId);
    out["exchangeId"] = orNull(exchangeId);
    out["exchangeName"] = orNull(exchangeName);
    out["userId"] = orNull(userId);
    out["userName"] = orNull(userName);
    // Insertion order decides the output, so this must stay ahead of the two brokerage texts,
    // although it is read after them.
    out["brokeragePrice"] = orNull(brokeragePrice);
    out["brokerageTurnoverwise"] = orNull(brokerageTurnoverwise);
    out["brokerageSymbolwiseAmount"] = orNull(brokerageSymbolwiseAmount);
    out["status"] = orNull(status);
    out["createdAt"] = orNull(createdAt);
    out["updatedAt"] = orNull(updatedAt);
    out["symbolId"] = orNull(symbolId);
    out["symbolName"] = orNull(symbolName);
    return out;
}

}  // namespace userwiseBrokerageListModelClass
