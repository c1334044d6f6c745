/*
 * Converts the password-change reply to and from JSON, with no record type imposed on its data.
 */
#include "model/changePasswordModelClass.h"

namespace changePasswordModelClass {

using json::orNull;
using nlohmann::ordered_json;

ChangePasswordModel ChangePasswordModel::fromJson(const json::Object& o) {
    ChangePasswordModel r;
    r.meta = o.record<Meta>("meta");
    r.data = o.any("data");
    r.message = o.text("message");
    // isSuccess compares this with 200, so an empty code counts as failure.
    r.statusCode = o.integer("statusCode");
    return r;
}

ordered_json ChangePasswordModel::toJson() const {
    return {{"meta", orNull(meta)},
            {"data", orNull(data)},
            {"statusCode", orNull(statusCode)},
            {"message", orNull(message)}};
}

}  // namespace changePasswordModelClass
