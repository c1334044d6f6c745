/*
 * Turns one reject-log row from JSON into a RejectLogData and back. fromJson builds the whole row
 * in a single expression and toJson writes its keys one at a time; the two share no key table, so
 * a key added or renamed in one must be changed by hand in the other. The row holds no state
 * beyond its fields, and neither direction checks one field against another, such as a total
 * against price and quantity.
 */
#include "model/rejectLogLisTModelClass.h"

namespace rejectLogLisTModelClass {

using json::orNull;
using nlohmann::ordered_json;

// Designated initializers must follow the declaration order of the struct, so moving a field there
// means moving its line here, or the code no longer compiles. A field left out here does compile
// and simply stays empty. The struct must also remain an aggregate: giving it a constructor of its
// own would break this form. The two unit quantities go through lenientInteger because they are
// stored as 64-bit integers, while quantity and totalQuantity are Num and can hold a fraction such
// as 12.5.
RejectLogData RejectLogData::fromJson(const json::Object& o) {
    return {
        .tradeId = o.lenientNumber("tradeId"),
        .positionId = o.lenientNumber("positionId"),
        .userId = o.lenientNumber("userId"),
        .parentId = o.lenientNumber("parentId"),
        .naOfUser = o.text("naOfUser"),
        .userName = o.text("userName"),
        .symbolId = o.lenientNumber("symbolId"),
        .symbolName = o.text("symbolName"),
        .symbolTitle = o.text("symbolTitle"),
        .price = o.lenientNumber("price"),
        .quantity = o.lenientNumber("quantity"),
        .lotSize = o.lenientNumber("lotSize"),
        .totalQuantity = o.lenientNumber("totalQuantity"),
        .stopLoss = o.lenientNumber("stopLoss"),
        .total = o.lenientNumber("total"),
        .buyTotalQuantity = o.lenientInteger("buyTotalQuantity"),
        .buyTotal = o.lenientNumber("buyTotal"),
        .buyPrice = o.lenientNumber("buyPrice"),
        .sellTotalQuantity = o.lenientInteger("sellTotalQuantity"),
        .sellTotal = o.lenientNumber("sellTotal"),
        .sellPrice = o.lenientNumber("sellPrice"),
        .orderType = o.text("orderType"),
        .orderTypeValue = o.text("orderTypeValue"),
        .tradeType = o.text("tradeType"),
        .tradeTypeValue = o.text("tradeTypeValue"),
        .exchangeId = o.lenientNumber("exchangeId"),
        .exchangeName = o.text("exchangeName"),
        .productType = o.text("productType"),
        .productTypeValue = o.text("productTypeValue"),
        .brokerageAmount = o.lenientNumber("brokerageAmount"),
        .ipAddress = o.text("ipAddress"),
        .deviceId = o.text("deviceId"),
        .orderMethod = o.text("orderMethod"),
        .status = o.text("status"),
        .comment = o.text("comment"),
        .createdAt = o.dateTime("createdAt"),
        .updatedAt = o.dateTime("updatedAt"),
    };
}

// Each key is assigned whether or not its field has a value, so the set of keys is the same for
// every row. ordered_json keeps insertion order, which makes the order of these statements the
// order of the output.
ordered_json RejectLogData::toJson() const {
    ordered_json out = ordered_json::object();
    out["tradeId"] = orNull(tradeId);
    out["positionId"] = orNull(positionId);
    out["userId"] = orNull(userId);
    out["parentId"] = orNull(parentId);
    out["naOfUser"] = orNull(naOfUser);
    out["userName"] = orNull(userName);
    out["symbolId"] = orNull(symbolId);
    out["symbolName"] = orNull(symbolName);
    out["symbolTitle"] = orNull(symbolTitle);
    out["price"] = orNull(price);
    out["quantity"] = orNull(quantity);
    out["lotSize"] = orNull(lotSize);
    out["totalQuantity"] = orNull(totalQuantity);
    out["stopLoss"] = orNull(stopLoss);
    out["total"] = orNull(total);
    out["buyTotalQuantity"] = orNull(buyTotalQuantity);
    out["buyTotal"] = orNull(buyTotal);
    out["buyPrice"] = orNull(buyPrice);
    out["sellTotalQuantity"] = orNull(sellTotalQuantity);
    out["sellTotal"] = orNull(sellTotal);
    out["sellPrice"] = orNull(sellPrice);
    out["orderType"] = orNull(orderType);
    out["orderTypeValue"] = orNull(orderTypeValue);
    out["tradeType"] = orNull(tradeType);
    out["tradeTypeValue"] = orNull(tradeTypeValue);
    out["exchangeId"] = orNull(exchangeId);
    out["exchangeName"] = orNull(exchangeName);
    out["productType"] = orNull(productType);
    out["productTypeValue"] = orNull(productTypeValue);
    out["brokerageAmount"] = orNull(brokerageAmount);
    out["ipAddress"] = orNull(ipAddress);
    out["deviceId"] = orNull(deviceId);
    out["orderMethod"] = orNull(orderMethod);
    out["status"] = orNull(status);
    // The times are written before the comment although the struct declares them after it, so the
    // output ends with status, createdAt, updatedAt, comment.
    out["createdAt"] = orNull(createdAt);
    out["updatedAt"] = orNull(updatedAt);
    // The server's note goes last.
    out["comment"] = orNull(comment);
    return out;
}

}  // namespace rejectLogLisTModelClass
