#pragma once

#include <QString>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/Json.h"
#include "model/Meta.h"

// The reply of every command that returns no data.
namespace commonModelClass {

using Meta = meta::MessageMeta;

// Differs from the envelope templates: there is no "data", and any the server sends is ignored.
struct CommonModel {
    std::optional<Meta> meta;
    std::optional<std::int64_t> statusCode;
    std::optional<QString> message;  // why the command was refused

    bool isSuccess() const { return statusCode == 200; }

    static CommonModel fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

}  // namespace commonModelClass
