/*
 * Reads and writes one group of users found under the same IP address or device, with the users
 * both as names and as nested sign-in records. fromJson only wraps the object with the key table;
 * fromFields does the reading.
 */
#include "model/sameIpListModelClass.h"

namespace sameIpListModelClass {

using json::orNull;
using nlohmann::ordered_json;

SameIPData SameIPData::fromJson(const json::Object& o) { return fromFields(json::Fields(o, keys)); }

// Fields are assigned by name, so userDetails can be read last, as in the key table, though it is
// declared second.
SameIPData SameIPData::fromFields(const json::FieldSet& f) {
    SameIPData s;
    s.userNames = f.textList(keys("userNames"));
    // The count is kept as text, so it must be converted before any arithmetic.
    s.userCount = f.recurringText(keys("userCount"));
    s.userNamesCSV = f.text(keys("userNamesCSV"));
    s.ipAddress = f.text(keys("ipAddress"));
    s.deviceId = f.text(keys("deviceId"));
    s.userDetails = f.list<loginModelClass::SignInData>(keys("userDetails"));
    return s;
}

ordered_json SameIPData::toJson() const {
    return {{"userNames", json::listToJson(userNames)},
            {"userCount", orNull(userCount)},
            {"userNamesCSV", orNull(userNamesCSV)},
            {"ipAddress", orNull(ipAddress)},
            {"deviceId", orNull(deviceId)},
            {"userDetails", json::listToJson(userDetails)}};
}

}  // namespace sameIpListModelClass
