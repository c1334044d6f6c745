/*
 * Reads and writes one option strike and compares strikes by symbol id alone, so rows with
 * different names or prices can still be equal.
 */
#include "model/strikePriceModelClass.h"

namespace strikePriceModelClass {

using json::orNull;
using nlohmann::ordered_json;

StrikePriceData StrikePriceData::fromJson(const json::Object& o) {
    StrikePriceData s;
    s.symbolId = o.number("symbolId");
    s.expiryDate = o.dateTime("expiryDate");
    s.masterName = o.text("masterName");
    s.strikePrice = o.lenientNumber("strikePrice");
    s.name = o.text("name");
    return s;
}

ordered_json StrikePriceData::toJson() const {
    ordered_json out = ordered_json::object();
    out["symbolId"] = orNull(symbolId);
    out["expiryDate"] = orNull(expiryDate);
    out["masterName"] = orNull(masterName);
    out["strikePrice"] = orNull(strikePrice);
    out["name"] = orNull(name);
    return out;
}

bool operator==(const StrikePriceData& a, const StrikePriceData& b) {
    // If either id is absent, the rows are equal only when both are.
    if (!a.symbolId || !b.symbolId) return !a.symbolId && !b.symbolId;
    // Integers are compared exactly, since as doubles 9007199254740993 and 9007199254740992 would
    // look equal.
    if (a.symbolId->isInteger() && b.symbolId->isInteger()) return a.symbolId->toInt() == b.symbolId->toInt();
    return a.symbolId->toDouble() == b.symbolId->toDouble();
}

}  // namespace strikePriceModelClass
