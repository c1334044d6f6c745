/*
 * Builds the list of order types a role is offered from the session's list, and picks the market
 * entry out of such a list.
 */
#include "ui/marketwatch/WatchOrderTypes.h"

#include <algorithm>

namespace watchOrderTypes {

Type intraday() { return {QStringLiteral("Intraday"), QStringLiteral("123")}; }

std::vector<Type> forRole(const std::vector<Type>& sessionTypes, const std::optional<Num>& role) {
    std::vector<Type> types = sessionTypes;
    const std::int64_t r = role ? role->toInt() : 0;
    if (r == 1) std::erase_if(types, [](const Type& t) { return t.id == QStringLiteral("stopLoss"); });
    if (r == 4) types.push_back(intraday());
    // The first entry goes last: [ALL, market, stopLoss] gives [market] for role 1 and [market,
    // stopLoss, Intraday] for role 4.
    if (!types.empty()) types.erase(types.begin());
    return types;
}

std::optional<Type> marketType(const std::vector<Type>& types) {
    const auto found =
        std::find_if(types.begin(), types.end(), [](const Type& t) { return t.id == QStringLiteral("market"); });
    if (found == types.end()) return std::nullopt;
    return *found;
}

}  // namespace watchOrderTypes
