#pragma once

#include <QString>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/Json.h"
#include "model/Meta.h"

// The reply of a password change, the own one or another user's.
namespace changePasswordModelClass {

using Meta = meta::MessageMeta;

// Differs from the envelope templates: its data is kept as the server sent it.
struct ChangePasswordModel {
    std::optional<Meta> meta;
    std::optional<nlohmann::ordered_json> data;
    std::optional<QString> message;
    std::optional<std::int64_t> statusCode;

    bool isSuccess() const { return statusCode == 200; }

    static ChangePasswordModel fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

}  // namespace changePasswordModelClass
