#pragma once

#include <QString>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/DateTime.h"
#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"

// The roles a user may be given, for the user-type drop-downs and the user forms.
namespace userRoleListModelClass {

using Meta = meta::MessageMeta;

// A role made here with every field empty is the forms' "no role chosen".
struct userRoleListData {
    std::optional<std::int64_t> status;
    std::optional<Num> roleId;
    std::optional<QString> name;
    std::optional<DateTime> createdAt;
    std::optional<DateTime> updatedAt;

    static userRoleListData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;

    // Roles are the same when their ids are numerically equal (3 and 3.0 alike); two roles without an id
    // are the same, so any id-less role matches the forms' empty selection.
    friend bool operator==(const userRoleListData& a, const userRoleListData& b);
};

using UserRoleListModel = envelope::ListReply<Meta, userRoleListData>;

}  // namespace userRoleListModelClass
