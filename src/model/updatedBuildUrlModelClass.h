#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"

// Where the newer desktop builds are downloaded from, asked for when sign-in is refused with 403.
namespace updatedBuildUrlModelClass {

using Meta = meta::MessageMeta;

struct BuildData {
    std::optional<QString> macBuildUrl;
    std::optional<QString> windowBuildUrl;

    static BuildData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

struct UpdatedBuildUrlData {
    std::optional<BuildData> buildData;

    static UpdatedBuildUrlData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using UpdatedBuildUrlModel = envelope::RecordReply<Meta, UpdatedBuildUrlData>;

}  // namespace updatedBuildUrlModelClass
