/*
 * Turns the JSON of net positions into structs and back. fromJson lays a field set over the type's
 * own keys and hands it to fromFields, which builds the whole struct in one braced initializer; a
 * positionListData reads its nested AllPositionData rows on the way, through its list field.
 * toJson goes the other way and assigns every wire key in the same order, whether or not the
 * member has a value. The constant key tables are the only state the calls have in common. The
 * live members of positionListData take no part in either direction.
 */
#include "model/positionModelClass.h"

namespace positionModelClass {

using json::orNull;
using nlohmann::ordered_json;

// The json::Fields is a temporary that lives until fromFields has returned, which is long enough
// because the result is a struct of values. A caller that already holds a field set over these
// keys can go straight to fromFields.
AllPositionData AllPositionData::fromJson(const json::Object& o) { return fromFields(json::Fields(o, keys)); }

// Each member is initialised straight from what reads it, in wire order.
AllPositionData AllPositionData::fromFields(const json::FieldSet& f) {
    // k is another name for the static key table, not a copy of it. f has to be laid over this
    // same table: the two types here place the names they share differently, quantity being the
    // 17th name in AllPositionData but the 15th in positionListData, so a field set made for one
    // must not be handed to the other.
    constexpr const auto& k = keys;
    // Designators must follow the order in which the struct declares its members, or this does not
    // compile. The reader called is the rule for the field: number is strict, so a quantity sent
    // as text fails here although positionListData takes the same name leniently, real turns a
    // tradeMarginPrice of 250 into 250.0, and any takes profitLoss and brokerageTotal in whatever
    // JSON type they come.
    return {
        .id = f.number(k("_id")),
        .userId = f.number(k("userId")),
        .symbolId = f.number(k("symbolId")),
        .symbolName = f.recurringText(k("symbolName")),
        .buyQuantity = f.number(k("buyQuantity")),
        .buyPrice = f.number(k("buyPrice")),
        .buyLotSize = f.number(k("buyLotSize")),
        .buyTotalQuantity = f.number(k("buyTotalQuantity")),
        .buyTotal = f.number(k("buyTotal")),
        .buyStopLoss = f.number(k("buyStopLoss")),
        .sellQuantity = f.number(k("sellQuantity")),
        .sellPrice = f.number(k("sellPrice")),
        .sellLotSize = f.number(k("sellLotSize")),
        .sellTotalQuantity = f.number(k("sellTotalQuantity")),
        .sellTotal = f.number(k("sellTotal")),
        .sellStopLoss = f.number(k("sellStopLoss")),
        .quantity = f.number(k("quantity")),
        .price = f.number(k("price")),
        .lotSize = f.number(k("lotSize")),
        .totalQuantity = f.number(k("totalQuantity")),
        .totalSLQuantity = f.number(k("totalSLQuantity")),
        .slQuantity = f.number(k("slQuantity")),
        .totalLimitQuantity = f.number(k("totalLimitQuantity")),
        .limitQuantity = f.number(k("limitQuantity")),
        .total = f.number(k("total")),
        .stopLoss = f.number(k("stopLoss")),
        .productType = f.recurringText(k("productType")),
        .tradeType = f.recurringText(k("tradeType")),
        .tradeMargin = f.number(k("tradeMargin")),
        .tradeMarginPrice = f.real(k("tradeMarginPrice")),
        .tradeMarginTotal = f.number(k("tradeMarginTotal")),
        .profitLoss = f.any(k("profitLoss")),
        .brokerageTotal = f.any(k("brokerageTotal")),
        .isRunCarryForward = f.boolean(k("isRunCarryForward")),
        .exchangeId = f.number(k("exchangeId")),
        .createdAt = f.dateTime(k("createdAt")),
        .updatedAt = f.dateTime(k("updatedAt")),
        .v = f.number(k("__v")),
        .profitAndLossSharing = f.number(k("profitAndLossSharing")),
    };
}

// Assigns all 39 keys on each call. An empty optional is left to orNull and its key is not
// dropped, so a position that arrived with ten of the keys is written with 39.
ordered_json AllPositionData::toJson() const {
    // ordered_json keeps keys in the order they are inserted, where plain nlohmann::json would
    // sort them by name. The order of the statements below is therefore the order of the output.
    ordered_json out = ordered_json::object();
    // The member is id but the wire name is _id, and v and __v differ in the same way. The wire
    // spelling has to agree in keys, in fromFields and here.
    out["_id"] = orNull(id);
    out["userId"] = orNull(userId);
    out["symbolId"] = orNull(symbolId);
    out["symbolName"] = orNull(symbolName);
    out["buyQuantity"] = orNull(buyQuantity);
    out["buyPrice"] = orNull(buyPrice);
    out["buyLotSize"] = orNull(buyLotSize);
    out["buyTotalQuantity"] = orNull(buyTotalQuantity);
    out["buyTotal"] = orNull(buyTotal);
    out["buyStopLoss"] = orNull(buyStopLoss);
    out["sellQuantity"] = orNull(sellQuantity);
    out["sellPrice"] = orNull(sellPrice);
    out["sellLotSize"] = orNull(sellLotSize);
    out["sellTotalQuantity"] = orNull(sellTotalQuantity);
    out["sellTotal"] = orNull(sellTotal);
    out["sellStopLoss"] = orNull(sellStopLoss);
    out["quantity"] = orNull(quantity);
    out["price"] = orNull(price);
    out["lotSize"] = orNull(lotSize);
    out["totalQuantity"] = orNull(totalQuantity);
    out["totalSLQuantity"] = orNull(totalSLQuantity);
    out["slQuantity"] = orNull(slQuantity);
    out["totalLimitQuantity"] = orNull(totalLimitQuantity);
    out["limitQuantity"] = orNull(limitQuantity);
    out["total"] = orNull(total);
    out["stopLoss"] = orNull(stopLoss);
    out["productType"] = orNull(productType);
    out["tradeType"] = orNull(tradeType);
    out["tradeMargin"] = orNull(tradeMargin);
    out["tradeMarginPrice"] = orNull(tradeMarginPrice);
    out["tradeMarginTotal"] = orNull(tradeMarginTotal);
    out["profitLoss"] = orNull(profitLoss);
    out["brokerageTotal"] = orNull(brokerageTotal);
    out["isRunCarryForward"] = orNull(isRunCarryForward);
    out["exchangeId"] = orNull(exchangeId);
    out["createdAt"] = orNull(createdAt);
    out["updatedAt"] = orNull(updatedAt);
    out["__v"] = orNull(v);
    out["profitAndLossSharing"] = orNull(profitAndLossSharing);
    return out;
}

// The field set covers the 49 keys of this type. The objects inside positionData have their own
// table of 39, so a name such as userId can occur on both levels without a clash.
positionListData positionListData::fromJson(const json::Object& o) { return fromFields(json::Fields(o, keys)); }

// A user's names, address, device and desk recur from row to row and event to event, as a symbol does.
positionListData positionListData::fromFields(const json::FieldSet& f) {
    constexpr const auto& k = keys;
    // m2m, ourShare, scriptData and isSelected are not named here, so they take the defaults from
    // the header. Most numbers are lenient: a tradeId may come as 17 or as the text 17.
    // clientCount, brokerageAmount, oddLotTrade, profitAndLossSharing and tradeSecond go through
    // the strict number, where such text fails, so changing one reader changes which replies are
    // accepted.
    return {
        .positionData = f.list<AllPositionData>(k("positionData")),
        .tradeId = f.lenientNumber(k("tradeId")),
        .userId = f.lenientNumber(k("userId")),
        .parentId = f.lenientNumber(k("parentId")),
        .role = f.lenientNumber(k("role")),
        .naOfUser = f.recurringText(k("naOfUser")),
        .userName = f.recurringText(k("userName")),
        .symbolId = f.lenientNumber(k("symbolId")),
        .buyQuantity = f.lenientNumber(k("buyQuantity")),
        .sellQuantity = f.lenientNumber(k("sellQuantity")),
        .symbolName = f.recurringText(k("symbolName")),
        .symbolTitle = f.recurringText(k("symbolTitle")),
        .price = f.lenientNumber(k("price")),
        .clientCount = f.number(k("clientCount")),
        .quantity = f.lenientNumber(k("quantity")),
        .lotSize = f.lenientNumber(k("lotSize")),
        .totalQuantity = f.lenientNumber(k("totalQuantity")),
        .stopLoss = f.lenientNumber(k("stopLoss")),
        .total = f.lenientNumber(k("total")),
        .buyTotalQuantity = f.lenientNumber(k("buyTotalQuantity")),
        .buyTotal = f.lenientNumber(k("buyTotal")),
        .buyPrice = f.lenientNumber(k("buyPrice")),
        .ask = f.lenientNumber(k("ask")),
        .bid = f.lenientNumber(k("bid")),
        .ltp = f.lenientNumber(k("ltp")),
        .sellTotalQuantity = f.lenientNumber(k("sellTotalQuantity")),
        .sellTotal = f.lenientNumber(k("sellTotal")),
        .sellPrice = f.lenientNumber(k("sellPrice")),
        .orderType = f.recurringText(k("orderType")),
        .orderTypeValue = f.recurringText(k("orderTypeValue")),
        .tradeType = f.recurringText(k("tradeType")),
        .tradeTypeValue = f.recurringText(k("tradeTypeValue")),
        .exchangeId = f.lenientNumber(k("exchangeId")),
        .exchangeName = f.recurringText(k("exchangeName")),
        .productType = f.recurringText(k("productType")),
        .productTypeValue = f.recurringText(k("productTypeValue")),
        .brokerageAmount = f.number(k("brokerageAmount")),
        .ipAddress = f.recurringText(k("ipAddress")),
        .deviceId = f.recurringText(k("deviceId")),
        .orderMethod = f.recurringText(k("orderMethod")),
        .status = f.recurringText(k("status")),
        .createdAt = f.dateTime(k("createdAt")),
        .updatedAt = f.dateTime(k("updatedAt")),
        .oddLotTrade = f.number(k("oddLotTrade")),
        .parentUserName = f.recurringText(k("parentUserName")),
        .profitAndLossSharing = f.number(k("profitAndLossSharing")),
        .tradeSecond = f.number(k("tradeSecond")),
        .positionDays = f.lenientNumber(k("positionDays")),
        .positionUsers = f.lenientNumber(k("positionUsers")),
    };
}

// Writes the wire fields alone, so a trip through JSON loses the live state: a selected row with
// an m2m of 120 is read back unselected and with an m2m of 0.
ordered_json positionListData::toJson() const {
    ordered_json out = ordered_json::object();
    // positionData is a plain vector and not an optional, so it goes through listToJson where the
    // other members go through orNull.
    out["positionData"] = json::listToJson(positionData);
    out["tradeId"] = orNull(tradeId);
    out["userId"] = orNull(userId);
    out["parentId"] = orNull(parentId);
    out["role"] = orNull(role);
    out["naOfUser"] = orNull(naOfUser);
    out["userName"] = orNull(userName);
    out["symbolId"] = orNull(symbolId);
    out["buyQuantity"] = orNull(buyQuantity);
    out["sellQuantity"] = orNull(sellQuantity);
    out["symbolName"] = orNull(symbolName);
    out["symbolTitle"] = orNull(symbolTitle);
    out["price"] = orNull(price);
    out["clientCount"] = orNull(clientCount);
    out["quantity"] = orNull(quantity);
    out["lotSize"] = orNull(lotSize);
    out["totalQuantity"] = orNull(totalQuantity);
    out["stopLoss"] = orNull(stopLoss);
    out["total"] = orNull(total);
    out["buyTotalQuantity"] = orNull(buyTotalQuantity);
    out["buyTotal"] = orNull(buyTotal);
    out["buyPrice"] = orNull(buyPrice);
    // ask, bid and ltp go out as they stand at the time of the call. Once quotes have overwritten
    // them, the output holds the latest quote and no longer the prices of the reply.
    out["ask"] = orNull(ask);
    out["bid"] = orNull(bid);
    out["ltp"] = orNull(ltp);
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
    out["createdAt"] = orNull(createdAt);
    out["updatedAt"] = orNull(updatedAt);
    out["oddLotTrade"] = orNull(oddLotTrade);
    out["parentUserName"] = orNull(parentUserName);
    out["profitAndLossSharing"] = orNull(profitAndLossSharing);
    out["tradeSecond"] = orNull(tradeSecond);
    out["positionDays"] = orNull(positionDays);
    out["positionUsers"] = orNull(positionUsers);
    return out;
}

}  // namespace positionModelClass
