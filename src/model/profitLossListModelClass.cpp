/*
 * Reads one open position of a user from JSON and writes it back. fromJson makes a field set over
 * the 34 keys, and fromFields picks a strict reader for each member and builds the struct in one
 * go. toJson assigns the same 34 keys in the same order. The live m2m is outside both paths, so
 * whoever reads a position again has to work it out anew from quotes.
 */
#include "model/profitLossListModelClass.h"

namespace profitLossListModelClass {

using json::orNull;
using nlohmann::ordered_json;

ChildUserDataPosition ChildUserDataPosition::fromJson(const json::Object& o) {
    return fromFields(json::Fields(o, keys));
}

ChildUserDataPosition ChildUserDataPosition::fromFields(const json::FieldSet& f) {
    constexpr const auto& k = keys;
    // In the struct m2m stands between v and userPositionTotalVolume. Designated initializers may
    // skip a member, so it is passed over here and starts at 0.0. The buy side and the sell side
    // differ in kind: a buyTotal of 1500 is held as the double 1500.0, while sellPrice and
    // sellTotal go through number and stay a Num. Swapping number and real on a field means
    // changing its type in the header too.
    return {
        .id = f.number(k("_id")),
        .userId = f.number(k("userId")),
        .symbolId = f.number(k("symbolId")),
        .symbolName = f.recurringText(k("symbolName")),
        .buyQuantity = f.number(k("buyQuantity")),
        .buyPrice = f.real(k("buyPrice")),
        .buyLotSize = f.number(k("buyLotSize")),
        .buyTotalQuantity = f.number(k("buyTotalQuantity")),
        .buyTotal = f.real(k("buyTotal")),
        .buyStopLoss = f.number(k("buyStopLoss")),
        .sellQuantity = f.number(k("sellQuantity")),
        .sellPrice = f.number(k("sellPrice")),
        .sellLotSize = f.number(k("sellLotSize")),
        .sellTotalQuantity = f.number(k("sellTotalQuantity")),
        .sellTotal = f.number(k("sellTotal")),
        .sellStopLoss = f.number(k("sellStopLoss")),
        .quantity = f.number(k("quantity")),
        .price = f.real(k("price")),
        .lotSize = f.number(k("lotSize")),
        .totalQuantity = f.number(k("totalQuantity")),
        .totalSLQuantity = f.number(k("totalSLQuantity")),
        .slQuantity = f.number(k("slQuantity")),
        .total = f.real(k("total")),
        .stopLoss = f.number(k("stopLoss")),
        .productType = f.recurringText(k("productType")),
        .tradeType = f.recurringText(k("tradeType")),
        .tradeMargin = f.number(k("tradeMargin")),
        .tradeMarginPrice = f.real(k("tradeMarginPrice")),
        .tradeMarginTotal = f.real(k("tradeMarginTotal")),
        .exchangeId = f.number(k("exchangeId")),
        .createdAt = f.dateTime(k("createdAt")),
        .updatedAt = f.dateTime(k("updatedAt")),
        .v = f.number(k("__v")),
        .userPositionTotalVolume = f.real(k("userPositionTotalVolume")),
    };
}

// Each of the 34 keys is assigned even when its member is unset, so the set of keys does not
// depend on what the server sent.
ordered_json ChildUserDataPosition::toJson() const {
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
    out["exchangeId"] = orNull(exchangeId);
    out["createdAt"] = orNull(createdAt);
    out["updatedAt"] = orNull(updatedAt);
    out["__v"] = orNull(v);
    // m2m is declared just before this member but has no key, so nothing is written for it between
    // __v and here.
    out["userPositionTotalVolume"] = orNull(userPositionTotalVolume);
    return out;
}

}  // namespace profitLossListModelClass
