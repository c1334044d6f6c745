/*
 * Converts an IP trade alert, with its nested per-user lines, between JSON and records. The alert
 * and its lines have similar keys but are read separately: nothing is copied from the alert into a
 * line or added up from the lines. Writing mirrors reading, with the two lists handled apart from
 * the optional fields.
 */
#include "model/ipTradeAlertModelClass.h"

namespace ipTradeAlertModelClass {

using json::orNull;
using nlohmann::ordered_json;

UserWiseDatum UserWiseDatum::fromJson(const json::Object& o) {
    UserWiseDatum d;
    d.totalQuantity = o.integer("totalQuantity");
    // Symbol, exchange and period come from the line's own keys. A line without symbolName stays
    // without one even when the alert names the symbol.
    d.symbolId = o.lenientNumber("symbolId");
    d.ipAddress = o.text("ipAddress");
    d.userId = o.lenientNumber("userId");
    d.userName = o.text("userName");
    d.symbolName = o.text("symbolName");
    d.symbolTitle = o.text("symbolTitle");
    d.exchangeId = o.lenientNumber("exchangeId");
    d.exchangeName = o.text("exchangeName");
    d.startDate = o.dateTime("startDate");
    d.endDate = o.dateTime("endDate");
    return d;
}

ordered_json UserWiseDatum::toJson() const {
    ordered_json out = ordered_json::object();
    out["totalQuantity"] = orNull(totalQuantity);
    out["symbolId"] = orNull(symbolId);
    out["ipAddress"] = orNull(ipAddress);
    out["userId"] = orNull(userId);
    out["userName"] = orNull(userName);
    out["symbolName"] = orNull(symbolName);
    out["symbolTitle"] = orNull(symbolTitle);
    out["exchangeId"] = orNull(exchangeId);
    out["exchangeName"] = orNull(exchangeName);
    out["startDate"] = orNull(startDate);
    out["endDate"] = orNull(endDate);
    return out;
}

IpTradeAlertModel IpTradeAlertModel::fromJson(const json::Object& o) {
    IpTradeAlertModel a;
    // Taken as sent and not checked against the lines: a total of 30 beside lines of 10 and 15
    // stays 30.
    a.totalQuantity = o.integer("totalQuantity");
    a.symbolId = o.lenientNumber("symbolId");
    a.ipAddress = o.text("ipAddress");
    // The ids are texts here but a Num in each line, so matching the two needs a conversion: "7"
    // in this list against the number 7 in a line.
    a.userId = o.textList("userId");
    a.userWiseData = o.list<UserWiseDatum>("userWiseData");
    a.symbolName = o.text("symbolName");
    a.symbolTitle = o.text("symbolTitle");
    a.exchangeId = o.lenientNumber("exchangeId");
    a.exchangeName = o.text("exchangeName");
    a.startDate = o.dateTime("startDate");
    a.endDate = o.dateTime("endDate");
    return a;
}

ordered_json IpTradeAlertModel::toJson() const {
    ordered_json out = ordered_json::object();
    out["totalQuantity"] = orNull(totalQuantity);
    out["symbolId"] = orNull(symbolId);
    out["ipAddress"] = orNull(ipAddress);
    // The two lists are plain vectors with no unset state, so they go through listToJson and not
    // orNull.
    out["userId"] = json::listToJson(userId);
    out["userWiseData"] = json::listToJson(userWiseData);
    out["symbolName"] = orNull(symbolName);
    out["symbolTitle"] = orNull(symbolTitle);
    out["exchangeId"] = orNull(exchangeId);
    out["exchangeName"] = orNull(exchangeName);
    out["startDate"] = orNull(startDate);
    out["endDate"] = orNull(endDate);
    return out;
}

}  // namespace ipTradeAlertModelClass
