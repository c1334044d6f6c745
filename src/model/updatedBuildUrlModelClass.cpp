/*
 * Reads and writes the two build links, held as an optional record inside an outer one.
 */
#include "model/updatedBuildUrlModelClass.h"

namespace updatedBuildUrlModelClass {

using json::orNull;
using nlohmann::ordered_json;

// Filled by position: both members share a type, so a swapped order would still compile.
BuildData BuildData::fromJson(const json::Object& o) { return {o.text("macBuildUrl"), o.text("windowBuildUrl")}; }

ordered_json BuildData::toJson() const {
    return {{"macBuildUrl", orNull(macBuildUrl)}, {"windowBuildUrl", orNull(windowBuildUrl)}};
}

UpdatedBuildUrlData UpdatedBuildUrlData::fromJson(const json::Object& o) { return {o.record<BuildData>("buildData")}; }

ordered_json UpdatedBuildUrlData::toJson() const { return {{"buildData", orNull(buildData)}}; }

}  // namespace updatedBuildUrlModelClass
