#include "model/sameIpListModelClass.h"

namespace sameIpListModelClass {

using json::orNull;
using nlohmann::ordered_json;

SameIPData SameIPData::fromJson(const json::Object& o) {
    SameIPData s;
    s.userNames = o.textList("userNames");
    s.userCount = o.text("userCount");
    s.userNamesCSV = o.text("userNamesCSV");
    s.ipAddress = o.text("ipAddress");
    s.deviceId = o.text("deviceId");
    s.userDetails = o.list<loginModelClass::SignInData>("userDetails");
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
