/*
 * Converts one user's report line between JSON and optional fields, writing empty ones as null.
 */
#include "model/billSummaryListModelClass.h"

namespace billSummaryListModelClass {

using json::orNull;
using nlohmann::ordered_json;

BillSummaryData BillSummaryData::fromJson(const json::Object& o) {
    // Values land in declaration order; the three figures share a type, so swapping two would
    // still compile.
    return {o.lenientNumber("buyTotal"), o.lenientNumber("sellTotal"), o.lenientNumber("profitLoss"),
            o.text("userName"), o.text("parentUserName")};
}

ordered_json BillSummaryData::toJson() const {
    return {{"buyTotal", orNull(buyTotal)},
            {"sellTotal", orNull(sellTotal)},
            {"profitLoss", orNull(profitLoss)},
            {"userName", orNull(userName)},
            {"parentUserName", orNull(parentUserName)}};
}

}  // namespace billSummaryListModelClass
