/*
 * Converts one sign-in record between JSON and a struct of optional fields. Each key has one
 * reader and one matching assignment in the output, in the same order. The two dates are the
 * exception to a plain copy, since an empty text there is read as no date at all.
 */
#include "model/loginHistoryModelClass.h"

namespace loginHistoryModelClass {

using json::orNull;
using nlohmann::ordered_json;

LoginHistoryData LoginHistoryData::fromJson(const json::Object& o) {
    LoginHistoryData h;
    // Both ids are read with number, not with the lenientNumber that the group and alert records
    // use for their ids.
    h.loginHistoryId = o.number("loginHistoryId");
    h.userId = o.number("userId");
    h.loginBy = o.text("loginBy");
    h.deviceToken = o.text("deviceToken");
    h.deviceId = o.text("deviceId");
    h.systemToken = o.text("systemToken");
    h.ip = o.text("ip");
    // The extra argument is needed on both dates. With it, a logoutDate of "" leaves the field
    // unset, so toJson later writes null and the empty text does not come back.
    h.loginDate = o.dateTime("loginDate", json::EmptyDate::IsAbsent);
    h.logoutDate = o.dateTime("logoutDate", json::EmptyDate::IsAbsent);
    h.userName = o.text("userName");
    h.name = o.text("name");
    h.city = o.text("city");
    h.country = o.text("country");
    h.role = o.text("role");
    return h;
}

ordered_json LoginHistoryData::toJson() const {
    ordered_json out = ordered_json::object();
    out["loginHistoryId"] = orNull(loginHistoryId);
    out["userId"] = orNull(userId);
    out["loginBy"] = orNull(loginBy);
    out["deviceToken"] = orNull(deviceToken);
    out["deviceId"] = orNull(deviceId);
    out["systemToken"] = orNull(systemToken);
    out["ip"] = orNull(ip);
    out["loginDate"] = orNull(loginDate);
    out["logoutDate"] = orNull(logoutDate);
    out["userName"] = orNull(userName);
    out["name"] = orNull(name);
    out["city"] = orNull(city);
    out["country"] = orNull(country);
    out["role"] = orNull(role);
    return out;
}

}  // namespace loginHistoryModelClass
