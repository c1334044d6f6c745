/*
 * Reads and writes a settlement: two lists of user lines, a status and a net total.
 * SettelementData reads both lists with the same Profit type, so a line does not itself say which
 * list it came from.
 */
#include "model/settelementListModelClass.h"

namespace settelementListModelClass {

using json::orNull;
using nlohmann::ordered_json;

Profit Profit::fromJson(const json::Object& o) {
    return {
        .userId = o.lenientNumber("userId"),
        .userName = o.text("userName"),
        .name = o.text("name"),
        .displayName = o.text("displayName"),
        .profitLoss = o.lenientNumber("profitLoss"),
        .brokerageTotal = o.lenientNumber("brokerageTotal"),
        .total = o.lenientNumber("total"),
        .createdAt = o.text("createdAt"),
    };
}

ordered_json Profit::toJson() const {
    ordered_json out = ordered_json::object();
    out["userId"] = orNull(userId);
    out["userName"] = orNull(userName);
    out["name"] = orNull(name);
    out["displayName"] = orNull(displayName);
    out["profitLoss"] = orNull(profitLoss);
    out["brokerageTotal"] = orNull(brokerageTotal);
    out["total"] = orNull(total);
    out["createdAt"] = orNull(createdAt);
    return out;
}

// The six running totals are skipped by the initializers and take their 0.0 defaults, so they must
// be summed again after each load. The status and net total use the strict readers, unlike the
// numbers in the lines.
SettelementData SettelementData::fromJson(const json::Object& o) {
    return {
        .profit = o.list<Profit>("profit"),
        .loss = o.list<Profit>("loss"),
        .plStatus = o.integer("plStatus"),
        .myPLTotal = o.number("myPLTotal"),
    };
}

// The running totals are left out, so writing and reading back resets them to zero.
ordered_json SettelementData::toJson() const {
    ordered_json out = ordered_json::object();
    out["profit"] = json::listToJson(profit);
    out["loss"] = json::listToJson(loss);
    out["plStatus"] = orNull(plStatus);
    out["myPLTotal"] = orNull(myPLTotal);
    return out;
}

}  // namespace settelementListModelClass
