/*
 * Converts the two volume totals to and from JSON; fromJson fills them by position, in the
 * declared order.
 */
#include "model/totalVolumeModelClass.h"

namespace totalVolumeModelClass {

using json::orNull;

VolumnData VolumnData::fromJson(const json::Object& o) {
    return {o.lenientNumber("totalSum"), o.lenientNumber("ourTotalSum")};
}

nlohmann::ordered_json VolumnData::toJson() const {
    return {{"totalSum", orNull(totalSum)}, {"ourTotalSum", orNull(ourTotalSum)}};
}

}  // namespace totalVolumeModelClass
