/*
 * Converts one bulk-trade alert between JSON and optional fields. fromJson picks a reader for each
 * field (text, number or date), and toJson writes the fields back under the same keys, with null
 * for the empty ones.
 */
#include "model/bulkTradeModelClass.h"

namespace bulkTradeModelClass {

using json::orNull;
using nlohmann::ordered_json;

BulkTradeData BulkTradeData::fromJson(const json::Object& o) {
    // Designated initializers must follow the declaration order, and a field left out here would
    // stay empty without a compile error.
    return {
        .bulkTradeAlertId = o.lenientNumber("bulkTradeAlertId"),
        .symbolName = o.text("symbolName"),
        .symbolId = o.lenientNumber("symbolId"),
        .symbolTitle = o.text("symbolTitle"),
        .exchangeId = o.lenientNumber("exchangeId"),
        .exchangeName = o.text("exchangeName"),
        .buyTotalQuantity = o.number("buyTotalQuantity"),
        .sellTotalQuantity = o.lenientNumber("sellTotalQuantity"),
        .totalQuantity = o.lenientNumber("totalQuantity"),
        .startDate = o.dateTime("startDate"),
        .endDate = o.dateTime("endDate"),
        .status = o.lenientNumber("status"),
    };
}

ordered_json BulkTradeData::toJson() const {
    // Keys come out in the order they are first assigned, which here is the declaration order.
    ordered_json out = ordered_json::object();
    out["bulkTradeAlertId"] = orNull(bulkTradeAlertId);
    out["symbolName"] = orNull(symbolName);
    out["symbolId"] = orNull(symbolId);
    out["symbolTitle"] = orNull(symbolTitle);
    out["exchangeId"] = orNull(exchangeId);
    out["exchangeName"] = orNull(exchangeName);
    out["buyTotalQuantity"] = orNull(buyTotalQuantity);
    out["sellTotalQuantity"] = orNull(sellTotalQuantity);
    out["totalQuantity"] = orNull(totalQuantity);
    out["startDate"] = orNull(startDate);
    out["endDate"] = orNull(endDate);
    out["status"] = orNull(status);
    return out;
}

}  // namespace bulkTradeModelClass
