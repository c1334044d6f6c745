/*
 * Converts profit and loss rows, each with nested lists of positions and symbols, between JSON and
 * structs. For both record types fromJson only gathers the object's fields by the type's key
 * table, and fromFields builds the struct from them. A row's fromFields reads its two lists in
 * turn, so one call on a row yields the whole tree. The live figures take no part in either
 * direction: they start at their defaults after reading and are left out when writing.
 */
#include "model/userWiseProfitLossSummaryModelClass.h"

namespace userWiseProfitLossSummaryModelClass {

using json::orNull;
using nlohmann::ordered_json;

// An entry point for a whole JSON object; the field-by-field work is in fromFields, which takes
// fields already gathered by the same keys.
ChildUserDataPosition ChildUserDataPosition::fromJson(const json::Object& o) {
    return fromFields(json::Fields(o, keys));
}

ChildUserDataPosition ChildUserDataPosition::fromFields(const json::FieldSet& f) {
    // A short name for the key table. The names looked up through it must be spelled as in keys,
    // which is also what fromJson gathers the fields by.
    constexpr const auto& k = keys;
    // Designated initializers must follow the declaration order, so a member moved in the struct
    // has to move here too. m2m is not named and so keeps its default of 0.0. Prices and totals
    // are read as reals, while ids, quantities, lot sizes and stop losses stay Num.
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
        .sellPrice = f.real(k("sellPrice")),
        .sellLotSize = f.number(k("sellLotSize")),
        .sellTotalQuantity = f.number(k("sellTotalQuantity")),
        .sellTotal = f.real(k("sellTotal")),
        .sellStopLoss = f.number(k("sellStopLoss")),
        .quantity = f.number(k("quantity")),
        .price = f.real(k("price")),
        .lotSize = f.number(k("lotSize")),
        .totalQuantity = f.number(k("totalQuantity")),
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
    };
}

// Writes the 31 wire keys in the order of the key table. m2m is left out, so a position written
// and read back has it at 0.0 until it is computed again.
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
    return out;
}

UserWiseProfitLossData UserWiseProfitLossData::fromJson(const json::Object& o) {
    return fromFields(json::Fields(o, keys));
}

// Rows are more tolerant than the positions inside them: a userId sent as the text "12" reads as
// 12 in a row, but the same text fails as the userId of a position.
UserWiseProfitLossData UserWiseProfitLossData::fromFields(const json::FieldSet& f) {
    constexpr const auto& k = keys;
    // m2mTotal, netPL, plShare and ourShare are not named here, so they keep their zero defaults.
    // The first three are declared between the two lists, which is why symbolData still has to
    // come after childUserDataPosition. Only the role name is read as recurring text; the user's
    // own names are read as plain text.
    return {
        .userId = f.lenientNumber(k("userId")),
        .parentId = f.lenientNumber(k("parentId")),
        .role = f.lenientNumber(k("role")),
        .roleName = f.recurringText(k("roleName")),
        .userName = f.text(k("userName")),
        .name = f.text(k("name")),
        .profitLoss = f.lenientNumber(k("profitLoss")),
        .brokerageTotal = f.lenientNumber(k("brokerageTotal")),
        .childUserProfitLossTotal = f.lenientNumber(k("childUserProfitLossTotal")),
        .childUserBrokerageTotal = f.lenientNumber(k("childUserBrokerageTotal")),
        .parentBrokerageTotal = f.lenientNumber(k("parentBrokerageTotal")),
        .profitAndLossSharing = f.lenientNumber(k("profitAndLossSharing")),
        .profitAndLossSharingDownLine = f.lenientNumber(k("profitAndLossSharingDownLine")),
        .brkSharing = f.lenientNumber(k("brkSharing")),
        .brkSharingDownLine = f.lenientNumber(k("brkSharingDownLine")),
        .createdAt = f.dateTime(k("createdAt")),
        .childUserDataPosition = f.list<ChildUserDataPosition>(k("childUserDataPosition")),
        .symbolData = f.list<tabWiseSymbolListModelClass::SymbolData>(k("symbolData")),
    };
}

// Every key is written, including those whose member is empty. The four live figures are skipped,
// so they do not survive a round trip.
ordered_json UserWiseProfitLossData::toJson() const {
    ordered_json out = ordered_json::object();
    out["userId"] = orNull(userId);
    out["parentId"] = orNull(parentId);
    out["role"] = orNull(role);
    out["roleName"] = orNull(roleName);
    out["userName"] = orNull(userName);
    out["name"] = orNull(name);
    out["profitLoss"] = orNull(profitLoss);
    out["brokerageTotal"] = orNull(brokerageTotal);
    out["childUserProfitLossTotal"] = orNull(childUserProfitLossTotal);
    out["childUserBrokerageTotal"] = orNull(childUserBrokerageTotal);
    out["parentBrokerageTotal"] = orNull(parentBrokerageTotal);
    out["profitAndLossSharing"] = orNull(profitAndLossSharing);
    out["profitAndLossSharingDownLine"] = orNull(profitAndLossSharingDownLine);
    out["brkSharing"] = orNull(brkSharing);
    out["brkSharingDownLine"] = orNull(brkSharingDownLine);
    out["createdAt"] = orNull(createdAt);
    // The lists are plain vectors, not optionals, so they go through listToJson instead of orNull.
    // A row therefore cannot record whether an empty list was sent or left out.
    out["childUserDataPosition"] = json::listToJson(childUserDataPosition);
    out["symbolData"] = json::listToJson(symbolData);
    return out;
}

}  // namespace userWiseProfitLossSummaryModelClass
