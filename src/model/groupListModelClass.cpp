/*
 * Turns one group's JSON object into a record and back, under the same eight keys. fromJson picks
 * a reader for each key, and toJson assigns every key, so a field that was never set still has its
 * key in the output. placeholder fills the same record without any JSON.
 */
#include "model/groupListModelClass.h"

namespace groupListModelClass {

using json::orNull;
using nlohmann::ordered_json;

groupListModelData groupListModelData::placeholder(const QString& name) {
    // The values go in by position, in the header's member order. Swapping groupId and exchangeId
    // there would still compile, as both are Num. Every optional is set here, so a default name is
    // an empty text and not an absent one, and the two compare unequal.
    return {Num::integer(-1), name,      Num::integer(-1), QString(),
            ordered_json(""), QString(), Num::integer(-1), QString()};
}

groupListModelData groupListModelData::fromJson(const json::Object& o) {
    groupListModelData g;
    g.groupId = o.lenientNumber("groupId");
    g.name = o.text("name");
    g.exchangeId = o.lenientNumber("exchangeId");
    g.exchangeName = o.text("exchangeName");
    g.groupDefault = o.any("groupDefault");
    g.remark = o.text("remark");
    g.status = o.number("status");
    g.updatedAt = o.text("updatedAt");
    return g;
}

ordered_json groupListModelData::toJson() const {
    ordered_json out = ordered_json::object();
    out["groupId"] = orNull(groupId);
    out["name"] = orNull(name);
    out["exchangeId"] = orNull(exchangeId);
    out["exchangeName"] = orNull(exchangeName);
    out["groupDefault"] = orNull(groupDefault);
    out["remark"] = orNull(remark);
    out["status"] = orNull(status);
    out["updatedAt"] = orNull(updatedAt);
    return out;
}

}  // namespace groupListModelClass
