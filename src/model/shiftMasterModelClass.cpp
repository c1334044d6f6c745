/*
 * Reads and writes the single flag that tells whether a user was moved.
 */
#include "model/shiftMasterModelClass.h"

namespace shiftMasterModelClass {

shiftData shiftData::fromJson(const json::Object& o) { return {o.boolean("shiftingStatus")}; }

// The double braces make an object; single ones would give a two-element array.
nlohmann::ordered_json shiftData::toJson() const { return {{"shiftingStatus", json::orNull(shiftingStatus)}}; }

}  // namespace shiftMasterModelClass
