/*
 * Carries five account figures between a JSON object and a struct of optional numbers.
 */
#include "model/userDataFromScoketModelClass.h"

namespace userDataFromScoketModelClass {

using json::orNull;
using nlohmann::ordered_json;

// All five members share one type and are declared in another order than they are read, so each is
// assigned by name.
UserDataFromScoket UserDataFromScoket::fromJson(const json::Object& o) {
    UserDataFromScoket u;
    // In the order the server writes them.
    u.credit = o.lenientNumber("credit");
    u.tradeMarginBalance = o.lenientNumber("tradeMarginBalance");
    u.marginBalance = o.lenientNumber("marginBalance");
    u.profitLoss = o.lenientNumber("profitLoss");
    u.brokerageTotal = o.lenientNumber("brokerageTotal");
    return u;
}

// ordered_json keeps insertion order, so the order of these assignments is the key order on
// output.
ordered_json UserDataFromScoket::toJson() const {
    ordered_json out = ordered_json::object();
    out["credit"] = orNull(credit);
    out["tradeMarginBalance"] = orNull(tradeMarginBalance);
    out["marginBalance"] = orNull(marginBalance);
    out["profitLoss"] = orNull(profitLoss);
    out["brokerageTotal"] = orNull(brokerageTotal);
    return out;
}

}  // namespace userDataFromScoketModelClass
