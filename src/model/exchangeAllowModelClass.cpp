/*
 * Converts per-exchange permissions to JSON in two shapes, one for clients and one for masters.
 * Only the client shape is also read back, and the two write the exchange id differently, so they
 * are not interchangeable.
 */
#include "model/exchangeAllowModelClass.h"

#include <algorithm>
#include <string>

#include "model/NumText.h"

namespace exchangeAllowModelClass {

using json::orNull;
using nlohmann::ordered_json;

ExchangeAllow ExchangeAllow::fromJson(const json::Object& o) {
    ExchangeAllow e;
    e.exchangeId = o.lenientNumber("exchangeId");
    e.isTurnoverWise = o.boolean("isTurnoverWise");
    e.isSymbolWise = o.boolean("isSymbolWise");
    e.groupId = o.rawList("groupId");
    return e;
}

ordered_json ExchangeAllow::toJson() const {
    ordered_json out = ordered_json::object();
    out["exchangeId"] = exchangeId ? json::toJson(numText::asReceived(*exchangeId)) : ordered_json(nullptr);
    out["isTurnoverWise"] = orNull(isTurnoverWise);
    out["isSymbolWise"] = orNull(isSymbolWise);
    // An empty list is turned into null here, before listToJson is reached.
    out["groupId"] = groupId.empty() ? ordered_json(nullptr) : json::listToJson(groupId);
    return out;
}

nlohmann::ordered_json ExchangeAllowforMaster::toJson() const {
    nlohmann::ordered_json groups = nullptr;
    if (!groupId.empty()) {
        // Changes the member itself although the method is const: ["", 5, "7"] stays behind as [5,
        // "7"].
        std::erase_if(groupId, [](const nlohmann::ordered_json& id) {
            // The type test must come first, since get_ref throws on a value that is not a string.
            return id.is_string() && id.get_ref<const std::string&>().empty();
        });
        groups = json::listToJson(groupId);
    }
    return {{"exchangeId", json::orNull(exchangeId)}, {"groupId", groups}};
}

}  // namespace exchangeAllowModelClass
