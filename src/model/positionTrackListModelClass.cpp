/*
 * Reads a tracked position from JSON and writes it back. fromJson lays one field set over the 20
 * keys and fromFields builds the struct from it, while toJson assigns the same keys in the same
 * order. The record has no live state, so the wire fields are all there is to carry over.
 */
#include "model/positionTrackListModelClass.h"

namespace positionTrackListModelClass {

using json::orNull;
using nlohmann::ordered_json;

PositionTrackData PositionTrackData::fromJson(const json::Object& o) { return fromFields(json::Fields(o, keys)); }

PositionTrackData PositionTrackData::fromFields(const json::FieldSet& f) {
    constexpr const auto& k = keys;
    // Every number here is lenient: positionDays may come as 3 or as the text 3, and a word in its
    // place leaves it unset. The dates have no such leeway. The user's names, address and device
    // go through text, while the symbol, order type and status go through recurringText.
    return {
        .tradeId = f.lenientNumber(k("tradeId")),
        .positionId = f.lenientNumber(k("positionId")),
        .userId = f.lenientNumber(k("userId")),
        .parentId = f.lenientNumber(k("parentId")),
        .naOfUser = f.text(k("naOfUser")),
        .userName = f.text(k("userName")),
        .symbolId = f.lenientNumber(k("symbolId")),
        .symbolName = f.recurringText(k("symbolName")),
        .symbolTitle = f.recurringText(k("symbolTitle")),
        .quantity = f.lenientNumber(k("quantity")),
        .lotSize = f.lenientNumber(k("lotSize")),
        .price = f.lenientNumber(k("price")),
        .totalQuantity = f.lenientNumber(k("totalQuantity")),
        .orderType = f.recurringText(k("orderType")),
        .ipAddress = f.text(k("ipAddress")),
        .deviceId = f.text(k("deviceId")),
        .status = f.recurringText(k("status")),
        .createdAt = f.dateTime(k("createdAt")),
        .updatedAt = f.dateTime(k("updatedAt")),
        .positionDays = f.lenientNumber(k("positionDays")),
    };
}

ordered_json PositionTrackData::toJson() const {
    // Insertion order is output order in an ordered_json, so these lines follow keys.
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
    out["quantity"] = orNull(quantity);
    out["lotSize"] = orNull(lotSize);
    out["price"] = orNull(price);
    out["totalQuantity"] = orNull(totalQuantity);
    out["orderType"] = orNull(orderType);
    out["ipAddress"] = orNull(ipAddress);
    out["deviceId"] = orNull(deviceId);
    out["status"] = orNull(status);
    out["createdAt"] = orNull(createdAt);
    out["updatedAt"] = orNull(updatedAt);
    out["positionDays"] = orNull(positionDays);
    return out;
}

}  // namespace positionTrackListModelClass
