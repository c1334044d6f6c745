/*
 * Converts the data-less command reply to and from JSON.
 */
#include "model/commonModelClass.h"

namespace commonModelClass {

using json::orNull;
using nlohmann::ordered_json;

CommonModel CommonModel::fromJson(const json::Object& o) {
    // Values follow the declaration order; an empty statusCode makes isSuccess false.
    return {o.record<Meta>("meta"), o.integer("statusCode"), o.text("message")};
}

ordered_json CommonModel::toJson() const {
    return {{"meta", orNull(meta)}, {"statusCode", orNull(statusCode)}, {"message", orNull(message)}};
}

}  // namespace commonModelClass
