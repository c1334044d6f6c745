/*
 * Converts one entry of the trade change log between JSON and a typed record. Reading and writing
 * run through the same keys in the same order, with each current value next to its former one.
 * Identifiers and amounts are read leniently, texts as optional texts, and the three dates with
 * empty text counted as absent. Whatever is empty after reading is written as null, so the output
 * carries the full set of keys.
 */
#include "model/tradeLogsModelClass.h"

namespace tradeLogsModelClass {

using json::EmptyDate;
using json::orNull;
using nlohmann::ordered_json;

TradeLogData TradeLogData::fromJson(const json::Object& o) {
    // Members in declaration order, each read as the server sends it; "exchangeName" comes after
    // "price" on the wire, so it is read there.
    TradeLogData d;
    // The members are assigned one by one, which leaves the reading order free to differ from the
    // declaration order; a designated initializer list would not allow that.
    d.tradeId = o.lenientNumber("tradeId");
    d.positionId = o.lenientNumber("positionId");
    d.userId = o.lenientNumber("userId");
    d.parentId = o.lenientNumber("parentId");
    d.parentUserName = o.text("parentUserName");
    d.naOfUser = o.text("naOfUser");
    d.userName = o.text("userName");
    // These two texts name whoever made the change, while the two above belong to the trade's
    // user.
    d.naOfUpdatedUser = o.text("naOfUpdatedUser");
    d.userUpdatedName = o.text("userUpdatedName");
    d.symbolId = o.lenientNumber("symbolId");
    d.symbolName = o.text("symbolName");
    d.symbolTitle = o.text("symbolTitle");
    // The current value comes first here and the former one second: a change from 5 to 8 arrives
    // as quantity 8 and oldQuantity 5.
    d.quantity = o.lenientNumber("quantity");
    d.oldQuantity = o.lenientNumber("oldQuantity");
    // From here the order within a pair varies: price and brokerage put the former value first,
    // the total quantity and the total put it second. Match members to keys by name, not by
    // pattern.
    d.oldPrice = o.lenientNumber("oldPrice");
    d.price = o.lenientNumber("price");
    d.exchangeName = o.text("exchangeName");
    d.oldBrokerageAmount = o.lenientNumber("oldBrokerageAmount");
    d.brokerageAmount = o.lenientNumber("brokerageAmount");
    d.totalQuantity = o.lenientNumber("totalQuantity");
    d.oldTotalQuantity = o.lenientNumber("oldTotalQuantity");
    d.lotSize = o.lenientNumber("lotSize");
    d.total = o.lenientNumber("total");
    d.oldTotal = o.lenientNumber("oldTotal");
    d.productType = o.text("productType");
    d.productTypeValue = o.text("productTypeValue");
    d.tradeType = o.text("tradeType");
    d.tradeTypeValue = o.text("tradeTypeValue");
    // For the order type the "Value" text precedes the plain one, the reverse of the product and
    // trade types above.
    d.orderTypeValue = o.text("orderTypeValue");
    d.orderType = o.text("orderType");
    d.oldOrderTypeValue = o.text("oldOrderTypeValue");
    d.oldOrderType = o.text("oldOrderType");
    d.ipAddress = o.text("ipAddress");
    d.deviceId = o.text("deviceId");
    d.orderMethod = o.text("orderMethod");
    // IsAbsent makes the empty text count as no date, so an unset date does not have to parse.
    d.executionDateTime = o.dateTime("executionDateTime", EmptyDate::IsAbsent);
    d.createdAt = o.dateTime("createdAt", EmptyDate::IsAbsent);
    d.updatedAt = o.dateTime("updatedAt", EmptyDate::IsAbsent);
    return d;
}

ordered_json TradeLogData::toJson() const {
    // Keys come out in assignment order, so moving a line changes the layout of the output.
    ordered_json out = ordered_json::object();
    out["tradeId"] = orNull(tradeId);
    out["positionId"] = orNull(positionId);
    out["userId"] = orNull(userId);
    out["parentId"] = orNull(parentId);
    out["parentUserName"] = orNull(parentUserName);
    out["naOfUser"] = orNull(naOfUser);
    out["userName"] = orNull(userName);
    out["naOfUpdatedUser"] = orNull(naOfUpdatedUser);
    out["userUpdatedName"] = orNull(userUpdatedName);
    out["symbolId"] = orNull(symbolId);
    out["symbolName"] = orNull(symbolName);
    out["symbolTitle"] = orNull(symbolTitle);
    out["quantity"] = orNull(quantity);
    out["oldQuantity"] = orNull(oldQuantity);
    out["oldPrice"] = orNull(oldPrice);
    out["price"] = orNull(price);
    out["exchangeName"] = orNull(exchangeName);
    out["oldBrokerageAmount"] = orNull(oldBrokerageAmount);
    out["brokerageAmount"] = orNull(brokerageAmount);
    out["totalQuantity"] = orNull(totalQuantity);
    out["oldTotalQuantity"] = orNull(oldTotalQuantity);
    out["lotSize"] = orNull(lotSize);
    out["total"] = orNull(total);
    out["oldTotal"] = orNull(oldTotal);
    out["productType"] = orNull(productType);
    out["productTypeValue"] = orNull(productTypeValue);
    out["tradeType"] = orNull(tradeType);
    out["tradeTypeValue"] = orNull(tradeTypeValue);
    out["orderTypeValue"] = orNull(orderTypeValue);
    out["orderType"] = orNull(orderType);
    out["oldOrderTypeValue"] = orNull(oldOrderTypeValue);
    out["oldOrderType"] = orNull(oldOrderType);
    out["ipAddress"] = orNull(ipAddress);
    out["deviceId"] = orNull(deviceId);
    out["orderMethod"] = orNull(orderMethod);
    // A date that arrived as empty text is written as null, so the output can differ from the
    // input here.
    out["executionDateTime"] = orNull(executionDateTime);
    out["createdAt"] = orNull(createdAt);
    out["updatedAt"] = orNull(updatedAt);
    return out;
}

}  // namespace tradeLogsModelClass
