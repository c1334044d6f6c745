/*
 * Turns filter ids into the JSON values that list bodies carry, treating -1 and a missing id by
 * each key's rule.
 */
#include "net/calls/IdRules.h"

#include "model/Json.h"

namespace idRules {

bool isAll(const Num& id) { return id.isInteger() ? id.toInt() == -1 : id.toDouble() == -1.0; }

std::optional<Num> chosenId(const std::optional<Num>& id) {
    if (!id || isAll(*id)) return std::nullopt;
    return id;
}

nlohmann::ordered_json idFor(const std::optional<Num>& id, Empty rule) {
    // A missing id is settled first, since the lines below read *id.
    if (!id) return rule == Empty::MinusOne ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json("");
    if (rule != Empty::None && isAll(*id)) return "";
    return json::toJson(*id);
}

nlohmann::ordered_json idTexts(const QStringList& ids) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const QString& id : ids) out.push_back(id.toStdString());
    return out;
}

}  // namespace idRules
