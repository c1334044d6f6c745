/*
 * Converts one expiry row of a symbol between JSON and expiryData, keeping absent fields as null
 * on the way out.
 */
#include "model/expiryListModelClass.h"

#include "model/NumText.h"

namespace expiryListModelClass {

using json::orNull;
using nlohmann::ordered_json;

expiryData expiryData::fromJson(const json::Object& o) {
    expiryData e;
    e.symbolId = o.lenientNumber("symbolId");
    e.expiryDate = o.dateTime("expiryDate");
    e.masterName = o.text("masterName");
    e.name = o.text("name");
    return e;
}

ordered_json expiryData::toJson() const {
    ordered_json out = ordered_json::object();
    // The id is read leniently as a number but written as text, so its JSON type can change in a
    // round trip.
    out["symbolId"] = symbolId ? json::toJson(numText::asReceived(*symbolId)) : ordered_json(nullptr);
    out["expiryDate"] = orNull(expiryDate);
    out["masterName"] = orNull(masterName);
    out["name"] = orNull(name);
    return out;
}

}  // namespace expiryListModelClass
