/*
 * Turns one user's profit-and-loss row from JSON into a struct and back. Reading first resolves
 * the object against the fixed key table in the header, then fetches each field by its position in
 * that table. The eight account figures take a detour through a helper that tells a missing value
 * from an unreadable one. The two live totals take no part in either direction.
 */
#include "model/alluserWiseProfitandLossModelClass.h"

namespace alluserWiseProfitandLossModelClass {

using json::orNull;
using nlohmann::ordered_json;

namespace {

// Absent or null is 0; any other value is read leniently, so text that is no number is none.
std::optional<Num> allUserWiseZeroWhenAbsent(const json::FieldSet& f, std::size_t at) {
    // Three outcomes, with credit as the example: the text "12.5" gives 12.5, the text "abc" gives
    // none, and a missing key gives 0.
    std::optional<Num> n = f.lenientNumber(at);
    // This tests presence, not value, so a received 0 returns here as well.
    if (n) return n;
    // Only a value that is there but no number is told apart, the rare case.
    if (f.any(at)) return std::nullopt;
    return Num::integer(0);
}

}  // namespace

AllUserWiseProfitLossData AllUserWiseProfitLossData::fromJson(const json::Object& o) {
    // The temporary field set lives until the full expression ends, so the reference taken by
    // fromFields stays valid throughout the call.
    return fromFields(json::Fields(o, keys));
}

AllUserWiseProfitLossData AllUserWiseProfitLossData::fromFields(const json::FieldSet& f) {
    // k turns a key name into its position in the table, which the field readers take instead of
    // the name. A name used below therefore has to be listed in keys.
    constexpr const auto& k = keys;
    // Designated initializers must follow the declaration order of the members. m2mTotal and netPL
    // are skipped and so keep their default of zero.
    return {
        .userId = f.lenientNumber(k("userId")),
        .parentId = f.lenientNumber(k("parentId")),
        .role = f.lenientNumber(k("role")),
        .roleName = f.recurringText(k("roleName")),
        .userName = f.text(k("userName")),
        .name = f.text(k("name")),
        .parentUserName = f.recurringText(k("parentUserName")),
        .profitLoss = f.lenientNumber(k("profitLoss")),
        .brokerageTotal = f.lenientNumber(k("brokerageTotal")),
        .createdAt = f.dateTime(k("createdAt")),
        .childUserDataPosition = f.list<profitLossListModelClass::ChildUserDataPosition>(k("childUserDataPosition")),
        .symbolData = f.list<tabWiseSymbolListModelClass::SymbolData>(k("symbolData")),
        .credit = allUserWiseZeroWhenAbsent(f, k("credit")),
        .equity = allUserWiseZeroWhenAbsent(f, k("equity")),
        .marginBalance = allUserWiseZeroWhenAbsent(f, k("marginBalance")),
        .usedMargin = allUserWiseZeroWhenAbsent(f, k("usedMargin")),
        .freeMargin = allUserWiseZeroWhenAbsent(f, k("freeMargin")),
        .marginLevel = allUserWiseZeroWhenAbsent(f, k("marginLevel")),
        .tradeMarginBalance = allUserWiseZeroWhenAbsent(f, k("tradeMarginBalance")),
        .userPositionTotalVolume = allUserWiseZeroWhenAbsent(f, k("userPositionTotalVolume")),
    };
}

ordered_json AllUserWiseProfitLossData::toJson() const {
    // The output can differ from what was read: an account figure that was missing is written as
    // 0, since reading already replaced it.
    ordered_json out = ordered_json::object();
    out["userId"] = orNull(userId);
    out["parentId"] = orNull(parentId);
    out["role"] = orNull(role);
    out["roleName"] = orNull(roleName);
    out["userName"] = orNull(userName);
    out["name"] = orNull(name);
    out["parentUserName"] = orNull(parentUserName);
    out["profitLoss"] = orNull(profitLoss);
    out["brokerageTotal"] = orNull(brokerageTotal);
    out["createdAt"] = orNull(createdAt);
    out["childUserDataPosition"] = json::listToJson(childUserDataPosition);
    out["symbolData"] = json::listToJson(symbolData);
    out["credit"] = orNull(credit);
    out["equity"] = orNull(equity);
    out["marginBalance"] = orNull(marginBalance);
    out["usedMargin"] = orNull(usedMargin);
    out["freeMargin"] = orNull(freeMargin);
    out["marginLevel"] = orNull(marginLevel);
    out["tradeMarginBalance"] = orNull(tradeMarginBalance);
    out["userPositionTotalVolume"] = orNull(userPositionTotalVolume);
    return out;
}

}  // namespace alluserWiseProfitandLossModelClass
