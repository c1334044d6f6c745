#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"

// The reply of moving a user under another master.
namespace shiftMasterModelClass {

using Meta = meta::MessageMeta;

struct shiftData {
    // Only true means the user moved and is worth reloading.
    std::optional<bool> shiftingStatus;

    static shiftData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using ShiftMasterModelModel = envelope::RecordReply<Meta, shiftData, envelope::Message::With>;

}  // namespace shiftMasterModelClass
