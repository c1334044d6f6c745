/*
 * Converts a watch-list tab to and from JSON and instantiates its list reply, which the header
 * declares extern.
 */
#include "model/tabListModelClass.h"

namespace tabListModelClass {

using json::orNull;
using nlohmann::ordered_json;

TabData TabData::fromJson(const json::Object& o) {
    // Filled by position, so the order must match the member declarations.
    return {o.number("userTabId"), o.text("title"), o.integer("status")};
}

ordered_json TabData::toJson() const {
    return {{"userTabId", orNull(userTabId)}, {"title", orNull(title)}, {"status", orNull(status)}};
}

}  // namespace tabListModelClass

template struct envelope::ListReply<tabListModelClass::Meta, tabListModelClass::TabData>;
