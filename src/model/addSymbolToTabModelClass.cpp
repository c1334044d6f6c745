/*
 * Carries a one-symbol reply between JSON and a struct; each of the four keys is written even when
 * its member is empty.
 */
#include "model/addSymbolToTabModelClass.h"

namespace addSymbolToTabModelClass {

using json::orNull;
using nlohmann::ordered_json;
using tabWiseSymbolListModelClass::SymbolData;

AddSymbolListModel AddSymbolListModel::fromJson(const json::Object& o) {
    // The values are matched to members by position, so this order must follow the struct's
    // declaration.
    return {o.record<Meta>("meta"), o.record<SymbolData>("data"), o.text("message"), o.integer("statusCode")};
}

ordered_json AddSymbolListModel::toJson() const {
    return {{"meta", orNull(meta)},
            {"data", orNull(data)},
            {"message", orNull(message)},
            {"statusCode", orNull(statusCode)}};
}

}  // namespace addSymbolToTabModelClass
