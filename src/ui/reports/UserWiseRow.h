#pragma once

#include <QString>
#include <optional>

#include "model/alluserWiseProfitandLossModelClass.h"

// One row of the User wise Profit & Loss window: the server's record (its margins and equity replaced
// by the window's own at the load), the figures computed from quotes, and whether it was loaded for a
// period, which keeps its MTM at 0 whatever the filter shows later.
struct UserWiseRow {
    alluserWiseProfitandLossModelClass::AllUserWiseProfitLossData record;
    double mtm = 0.0;
    double netPL = 0.0;
    bool isPeriod = false;
};

// The row figures of the User wise Profit & Loss window, as pure functions of a row.
namespace userWiseFigures {

// Values each position against the first snapshot entry of its symbol id.
void valueFromSnapshot(UserWiseRow& row);
void valuePosition(profitLossListModelClass::ChildUserDataPosition& position, double bid, double ask);
// The load's figures: used and free margin, margin level, MTM, NET P/L and equity.
void computeOnLoad(UserWiseRow& row);
// A quote's figures: MTM and NET P/L only.
void computeOnQuote(UserWiseRow& row);
// The margin level as a figure: none when absent or not a number.
std::optional<double> marginLevel(const UserWiseRow& row);
// "yyyy-MM-dd" of createdAt in the time base it came in; empty when absent.
QString createDate(const UserWiseRow& row);

}  // namespace userWiseFigures
