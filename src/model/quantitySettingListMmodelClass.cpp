#include "model/quantitySettingListMmodelClass.h"

namespace quantitySettingListMmodelClass {

using json::orNull;
using nlohmann::ordered_json;

QuantitySettingData QuantitySettingData::fromJson(const json::Object& o) {
    QuantitySettingData q;
    static_cast<scriptQuantityData&>(q) = scriptQuantityData::fromJson(o);
    q.createdAt = o.dateTime("createdAt");
    q.updatedAt = o.dateTime("updatedAt");
    return q;
}

// The script quantity row's keys, then the two times.
ordered_json QuantitySettingData::toJson() const {
    ordered_json out = scriptQuantityData::toJson();
    out["createdAt"] = orNull(createdAt);
    out["updatedAt"] = orNull(updatedAt);
    return out;
}

}  // namespace quantitySettingListMmodelClass
