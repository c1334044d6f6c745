/*
 * Declares a pair of volume totals with its JSON conversions, and the reply that carries one such
 * record.
 */
#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"

// The traded volume of one exchange.
namespace totalVolumeModelClass {

using Meta = meta::MessageMeta;

struct VolumnData {
    // Declaration order matters: fromJson fills both by position.
    std::optional<Num> totalSum;
    std::optional<Num> ourTotalSum;

    static VolumnData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using TotalVolumeModel = envelope::RecordReply<Meta, VolumnData>;

}  // namespace totalVolumeModelClass
