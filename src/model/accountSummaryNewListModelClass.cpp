/*
 * Turns the account summary reply into C++ records and writes those records back as JSON. Reading
 * starts at AccountSummaryNewListModel::fromJson, which reads the list of report rows; each row in
 * turn reads its own lists of positions and trades. The three record types share one pattern:
 * fromJson pairs the object with the type's key table, and fromFields takes each value through
 * that table. Writing goes the same way down, and the order of the assignments in each toJson sets
 * the order of the keys in the output. Nothing is shared between calls except the constant key
 * tables.
 */
#include "model/accountSummaryNewListModelClass.h"

namespace accountSummaryNewListModelClass {

using json::orNull;
using nlohmann::ordered_json;

// The temporary Fields lives until the end of the full expression, so it outlasts the call that
// reads from it. The record is returned by value.
TradeDatum TradeDatum::fromJson(const json::Object& o) { return fromFields(json::Fields(o, keys)); }

// Expects a field set made over this type's own key table, as fromJson makes it, since the names
// below are looked up in that same table. The initializers have to stay in the order the members
// are declared, as C++20 requires, so moving a member in the struct means moving its line here
// too. The reader chosen for a field decides what input it accepts: quantity takes number while
// lotSize takes lenientNumber, so a line copied from one field to another can change that.
TradeDatum TradeDatum::fromFields(const json::FieldSet& f) {
    constexpr const auto& k = keys;
    return {
        .id = f.lenientNumber(k("_id")),
        .userId = f.lenientNumber(k("userId")),
        .symbolId = f.lenientNumber(k("symbolId")),
        .symbolName = f.recurringText(k("symbolName")),
        .quantity = f.number(k("quantity")),
        .price = f.real(k("price")),
        .brokerageAmount = f.number(k("brokerageAmount")),
        .isTurnoverWise = f.boolean(k("isTurnoverWise")),
        .isSymbolWise = f.boolean(k("isSymbolWise")),
        .isBrokerageCalculated = f.boolean(k("isBrokerageCalculated")),
        .lotSize = f.lenientNumber(k("lotSize")),
        .totalQuantity = f.lenientNumber(k("totalQuantity")),
        .stopLoss = f.lenientNumber(k("stopLoss")),
        .total = f.real(k("total")),
        .productType = f.recurringText(k("productType")),
        .tradeType = f.recurringText(k("tradeType")),
        .exchangeId = f.lenientNumber(k("exchangeId")),
        .orderType = f.recurringText(k("orderType")),
        .ipAddress = f.text(k("ipAddress")),
        .deviceId = f.text(k("deviceId")),
        .orderMethod = f.text(k("orderMethod")),
        .tradeMargin = f.real(k("tradeMargin")),
        .tradeMarginPrice = f.real(k("tradeMarginPrice")),
        .tradeMarginTotal = f.real(k("tradeMarginTotal")),
        .executionDateTime = f.dateTime(k("executionDateTime")),
        .carryforwardOldStatus = f.boolean(k("carryforwardOldStatus")),
        .carryforwardNewStatus = f.boolean(k("carryforwardNewStatus")),
        .squareOff = f.boolean(k("squareOff")),
        .profitLoss = f.lenientNumber(k("profitLoss")),
        .pendingToExecuted = f.boolean(k("pendingToExecuted")),
        .modified = f.boolean(k("modified")),
        .status = f.recurringText(k("status")),
        .parentId = f.text(k("parentId")),
        .symbolTitle = f.recurringText(k("symbolTitle")),
        .createdAt = f.dateTime(k("createdAt")),
        .updatedAt = f.dateTime(k("updatedAt")),
        .v = f.lenientNumber(k("__v")),
    };
}

// ordered_json keeps keys in the order they are inserted, where the plain json type would sort
// them by name, so these lines follow the order of the key table. Each key is assigned whether or
// not its member holds a value; an empty member does not make its key disappear.
ordered_json TradeDatum::toJson() const {
    ordered_json out = ordered_json::object();
    out["_id"] = orNull(id);
    out["userId"] = orNull(userId);
    out["symbolId"] = orNull(symbolId);
    out["symbolName"] = orNull(symbolName);
    out["quantity"] = orNull(quantity);
    // A double by now: a price received as the integer 990 was stored as 990.0, and the output can
    // no longer tell that it came without a point.
    out["price"] = orNull(price);
    out["brokerageAmount"] = orNull(brokerageAmount);
    out["isTurnoverWise"] = orNull(isTurnoverWise);
    out["isSymbolWise"] = orNull(isSymbolWise);
    out["isBrokerageCalculated"] = orNull(isBrokerageCalculated);
    out["lotSize"] = orNull(lotSize);
    out["totalQuantity"] = orNull(totalQuantity);
    out["stopLoss"] = orNull(stopLoss);
    out["total"] = orNull(total);
    out["productType"] = orNull(productType);
    out["tradeType"] = orNull(tradeType);
    out["exchangeId"] = orNull(exchangeId);
    out["orderType"] = orNull(orderType);
    out["ipAddress"] = orNull(ipAddress);
    out["deviceId"] = orNull(deviceId);
    out["orderMethod"] = orNull(orderMethod);
    out["tradeMargin"] = orNull(tradeMargin);
    out["tradeMarginPrice"] = orNull(tradeMarginPrice);
    out["tradeMarginTotal"] = orNull(tradeMarginTotal);
    out["executionDateTime"] = orNull(executionDateTime);
    out["carryforwardOldStatus"] = orNull(carryforwardOldStatus);
    out["carryforwardNewStatus"] = orNull(carryforwardNewStatus);
    out["squareOff"] = orNull(squareOff);
    out["profitLoss"] = orNull(profitLoss);
    out["pendingToExecuted"] = orNull(pendingToExecuted);
    out["modified"] = orNull(modified);
    out["status"] = orNull(status);
    out["parentId"] = orNull(parentId);
    out["symbolTitle"] = orNull(symbolTitle);
    out["createdAt"] = orNull(createdAt);
    out["updatedAt"] = orNull(updatedAt);
    out["__v"] = orNull(v);
    return out;
}

PositionDatum PositionDatum::fromJson(const json::Object& o) { return fromFields(json::Fields(o, keys)); }

// Only the ids (_id, userId, symbolId, exchangeId) are read with lenientNumber here; the other
// numeric fields take number, apart from tradeMargin, a real, and profitLoss, which takes any
// value. TradeDatum differs for the same names: its lotSize, totalQuantity, stopLoss and __v are
// lenient. Check the reader when moving a field between the two types.
PositionDatum PositionDatum::fromFields(const json::FieldSet& f) {
    constexpr const auto& k = keys;
    return {
        .id = f.lenientNumber(k("_id")),
        .userId = f.lenientNumber(k("userId")),
        .symbolId = f.lenientNumber(k("symbolId")),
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
        .total = f.number(k("total")),
        .stopLoss = f.number(k("stopLoss")),
        .productType = f.recurringText(k("productType")),
        .tradeType = f.recurringText(k("tradeType")),
        .tradeMargin = f.real(k("tradeMargin")),
        .tradeMarginPrice = f.number(k("tradeMarginPrice")),
        .tradeMarginTotal = f.number(k("tradeMarginTotal")),
        .profitLoss = f.any(k("profitLoss")),
        .exchangeId = f.lenientNumber(k("exchangeId")),
        .createdAt = f.dateTime(k("createdAt")),
        .updatedAt = f.dateTime(k("updatedAt")),
        .v = f.number(k("__v")),
    };
}

// Has one assignment for each of the 34 names in the key table, in the same order. A new member
// needs its declaration, its key, its line in fromFields and its line here; forgetting this last
// one compiles and silently drops the value from the output.
ordered_json PositionDatum::toJson() const {
    ordered_json out = ordered_json::object();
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
    out["total"] = orNull(total);
    out["stopLoss"] = orNull(stopLoss);
    out["productType"] = orNull(productType);
    out["tradeType"] = orNull(tradeType);
    out["tradeMargin"] = orNull(tradeMargin);
    out["tradeMarginPrice"] = orNull(tradeMarginPrice);
    out["tradeMarginTotal"] = orNull(tradeMarginTotal);
    // Already a JSON value rather than a Num, so it goes out in the kind it was received in, be it
    // a number, a text or an object.
    out["profitLoss"] = orNull(profitLoss);
    out["exchangeId"] = orNull(exchangeId);
    out["createdAt"] = orNull(createdAt);
    out["updatedAt"] = orNull(updatedAt);
    out["__v"] = orNull(v);
    return out;
}

// Covers the wire fields only. Reading a row again therefore gives a record whose quote-driven
// figures are back at their starting zeros, and they have to be computed anew.
AccountSummaryNewListData AccountSummaryNewListData::fromJson(const json::Object& o) {
    return fromFields(json::Fields(o, keys));
}

// The computed members are not named in the initializer list, so they take their default member
// initializers. Numbers are read leniently, except shareQuantity: it is taken with number and
// falls back to a real zero when there is none, which is why that member needs no optional. A row
// sent without shareQuantity and a row sent with 0.0 look the same afterwards.
AccountSummaryNewListData AccountSummaryNewListData::fromFields(const json::FieldSet& f) {
    constexpr const auto& k = keys;
    return {
        .userId = f.lenientNumber(k("userId")),
        .userName = f.text(k("userName")),
        .parentUserName = f.recurringText(k("parentUserName")),
        .naOfUser = f.text(k("naOfUser")),
        .symbolTitle = f.recurringText(k("symbolTitle")),
        .symbolName = f.recurringText(k("symbolName")),
        .exchangeName = f.recurringText(k("exchangeName")),
        .symbolId = f.lenientNumber(k("symbolId")),
        .buyQuantity = f.lenientNumber(k("buyQuantity")),
        .sellQuantity = f.lenientNumber(k("sellQuantity")),
        .quantity = f.lenientNumber(k("quantity")),
        .profitLoss = f.lenientNumber(k("profitLoss")),
        .brokerageTotal = f.lenientNumber(k("brokerageTotal")),
        .buyTotalQuantity = f.lenientNumber(k("buyTotalQuantity")),
        .buyTotalLot = f.lenientNumber(k("buyTotalLot")),
        .buyTotalPrice = f.lenientNumber(k("buyTotalPrice")),
        .buyPrice = f.lenientNumber(k("buyPrice")),
        .sellTotalLot = f.lenientNumber(k("sellTotalLot")),
        .exchangeId = f.lenientNumber(k("exchangeId")),
        .sellPrice = f.lenientNumber(k("sellPrice")),
        .sellTotalPrice = f.lenientNumber(k("sellTotalPrice")),
        .sellTotalQuantity = f.lenientNumber(k("sellTotalQuantity")),
        .totalQuantity = f.lenientNumber(k("totalQuantity")),
        .totalLot = f.lenientNumber(k("totalLot")),
        .avgPrice = f.lenientNumber(k("avgPrice")),
        .ask = f.lenientNumber(k("ask")),
        .bid = f.lenientNumber(k("bid")),
        .ltp = f.lenientNumber(k("ltp")),
        .adminBrokerageTotal = f.lenientNumber(k("adminBrokerageTotal")),
        .totalShareQuantity = f.lenientNumber(k("totalShareQuantity")),
        .profitAndLossSharing = f.lenientNumber(k("profitAndLossSharing")),
        .positionBrokerageTotal = f.lenientNumber(k("positionBrokerageTotal")),
        .positionData = f.list<PositionDatum>(k("positionData")),
        .tradeData = f.list<TradeDatum>(k("tradeData")),
        .shareQuantity = f.number(k("shareQuantity")).value_or(Num::real(0)),
    };
}

// Writes the members as they stand now, not as they were received: once a quote has replaced ask,
// bid or ltp, the new prices go out. The figures computed from quotes are left out altogether. The
// result has 37 keys, the 35 of the key table and the two dates.
ordered_json AccountSummaryNewListData::toJson() const {
    ordered_json out = ordered_json::object();
    out["userId"] = orNull(userId);
    out["userName"] = orNull(userName);
    out["parentUserName"] = orNull(parentUserName);
    out["naOfUser"] = orNull(naOfUser);
    out["symbolTitle"] = orNull(symbolTitle);
    out["symbolName"] = orNull(symbolName);
    out["exchangeName"] = orNull(exchangeName);
    out["symbolId"] = orNull(symbolId);
    out["buyQuantity"] = orNull(buyQuantity);
    out["sellQuantity"] = orNull(sellQuantity);
    out["quantity"] = orNull(quantity);
    out["profitLoss"] = orNull(profitLoss);
    out["brokerageTotal"] = orNull(brokerageTotal);
    out["buyTotalQuantity"] = orNull(buyTotalQuantity);
    out["buyTotalLot"] = orNull(buyTotalLot);
    out["buyTotalPrice"] = orNull(buyTotalPrice);
    out["buyPrice"] = orNull(buyPrice);
    out["sellTotalLot"] = orNull(sellTotalLot);
    out["exchangeId"] = orNull(exchangeId);
    out["sellPrice"] = orNull(sellPrice);
    out["sellTotalPrice"] = orNull(sellTotalPrice);
    out["sellTotalQuantity"] = orNull(sellTotalQuantity);
    out["totalQuantity"] = orNull(totalQuantity);
    out["totalLot"] = orNull(totalLot);
    out["avgPrice"] = orNull(avgPrice);
    out["ask"] = orNull(ask);
    out["bid"] = orNull(bid);
    out["ltp"] = orNull(ltp);
    out["adminBrokerageTotal"] = orNull(adminBrokerageTotal);
    out["totalShareQuantity"] = orNull(totalShareQuantity);
    out["profitAndLossSharing"] = orNull(profitAndLossSharing);
    out["positionBrokerageTotal"] = orNull(positionBrokerageTotal);
    // A vector has no separate state for a missing list, so a row received without positions is
    // written just like one received with an empty list. The same holds for the trades.
    out["positionData"] = json::listToJson(positionData);
    out["tradeData"] = json::listToJson(tradeData);
    // These two keys are absent from the row's key table, so any dates the server sent are lost on
    // a round trip. They are written here, between the trades and shareQuantity, to keep their
    // place in the key order.
    out["createdAt"] = nullptr;
    out["updatedAt"] = nullptr;
    // A plain Num that holds a value at all times, hence toJson instead of the orNull used for the
    // optional members.
    out["shareQuantity"] = json::toJson(shareQuantity);
    return out;
}

// Reads the three members straight from the object by name, without a key table, so the names here
// and in toJson are the only places that spell them. Starting from a default record leaves the
// order of these assignments free, unlike the initializer lists above.
AccountSummaryNewListModel AccountSummaryNewListModel::fromJson(const json::Object& o) {
    AccountSummaryNewListModel r;
    r.meta = o.record<Meta>("meta");
    r.data = o.list<AccountSummaryNewListData>("data");
    // Uses number rather than lenientNumber, so the allowance for numeric text that the rows enjoy
    // does not extend to the status.
    r.statusCode = o.number("statusCode");
    return r;
}

// Each row is written through its own toJson rules, so the output carries null dates and current
// quote prices even when the reply held something else.
ordered_json AccountSummaryNewListModel::toJson() const {
    ordered_json out = ordered_json::object();
    out["meta"] = orNull(meta);
    out["data"] = json::listToJson(data);
    out["statusCode"] = orNull(statusCode);
    return out;
}

}  // namespace accountSummaryNewListModelClass
