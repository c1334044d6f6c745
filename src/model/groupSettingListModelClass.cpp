/*
 * Converts one group assignment between JSON and a record of optional fields. Reading goes key by
 * key with a reader suited to the field, and writing assigns the same seventeen keys in the same
 * order. A new field has to be added to both methods, or it is lost on the way through.
 */
#include "model/groupSettingListModelClass.h"

namespace groupSettingListModelClass {

using json::orNull;
using nlohmann::ordered_json;

GroupSettingData GroupSettingData::fromJson(const json::Object& o) {
    GroupSettingData g;
    g.assignGroupId = o.lenientNumber("assignGroupId");
    g.groupId = o.lenientNumber("groupId");
    g.groupName = o.text("groupName");
    g.exchangeId = o.lenientNumber("exchangeId");
    g.exchangeName = o.text("exchangeName");
    g.userId = o.lenientNumber("userId");
    g.naOfUser = o.text("naOfUser");
    g.userName = o.text("userName");
    // The ids above go through lenientNumber, while these settings and amounts go through number.
    // The choice belongs to the key, so keep it when moving lines.
    g.autoSquareOff = o.number("autoSquareOff");
    g.onlySquareOff = o.number("onlySquareOff");
    g.credit = o.number("credit");
    g.margin = o.number("margin");
    // These two are read as booleans, whereas autoSquareOff and onlySquareOff are read as numbers.
    g.isTurnoverWise = o.boolean("isTurnoverWise");
    g.isSymbolWise = o.boolean("isSymbolWise");
    g.status = o.number("status");
    g.createdAt = o.dateTime("createdAt");
    g.updatedAt = o.dateTime("updatedAt");
    return g;
}

ordered_json GroupSettingData::toJson() const {
    // ordered_json keeps insertion order, so the order of the assignments is the order of the keys
    // in the output.
    ordered_json out = ordered_json::object();
    out["assignGroupId"] = orNull(assignGroupId);
    out["groupId"] = orNull(groupId);
    out["groupName"] = orNull(groupName);
    out["exchangeId"] = orNull(exchangeId);
    out["exchangeName"] = orNull(exchangeName);
    out["userId"] = orNull(userId);
    out["naOfUser"] = orNull(naOfUser);
    out["userName"] = orNull(userName);
    out["autoSquareOff"] = orNull(autoSquareOff);
    out["onlySquareOff"] = orNull(onlySquareOff);
    out["credit"] = orNull(credit);
    out["margin"] = orNull(margin);
    out["isTurnoverWise"] = orNull(isTurnoverWise);
    out["isSymbolWise"] = orNull(isSymbolWise);
    out["status"] = orNull(status);
    out["createdAt"] = orNull(createdAt);
    out["updatedAt"] = orNull(updatedAt);
    return out;
}

}  // namespace groupSettingListModelClass
