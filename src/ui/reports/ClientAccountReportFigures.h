#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "model/Num.h"
#include "model/accountSummaryNewListModelClass.h"

// The figures of the Account Report, as pure functions of one row. The row keeps the window's own
// numbers on the record: `currentPrice` (CMP, the last traded price a quote brought), `m2m`,
// `netTotal` (TOTAL) and `ourShare` (OUR %).
namespace clientAccountFigures {

using Row = accountSummaryNewListModelClass::AccountSummaryNewListData;

// 0 when absent.
double value(const std::optional<Num>& n);
// "mcx" and "ce/pe" in any letter case count lots instead of quantities.
bool isLotExchange(const std::optional<QString>& exchangeName);

// MTM, TOTAL and OUR % from the row's current bid and ask, every operand as received (only what is shown
// is rounded): a short row's MTM is (ask - avgPrice) x quantity, any other (bid - avgPrice) x quantity.
void computeRow(Row& row);
// The price CMP shows: the ask for a short row, else the bid.
std::optional<Num> cmpValue(const Row& row);
// MTM - brokerage; none without a brokerage.
std::optional<double> mtmWithBrk(const Row& row);

// What one row adds to the footer's sums (absent brokerage and profit count 0). The four a quote can
// move sit together, so a quote's re-sum walks one compact list.
struct LiveSums {
    double netPL = 0;
    double ourShare = 0;
    double m2m = 0;
    double m2mLessBrk = 0;  // MTM WITH BRK adds m2m - brokerage per row
};
LiveSums liveSumsOf(const Row& row);
// The sums of `rows`, each from 0.
LiveSums sumLive(const std::vector<LiveSums>& rows);

}  // namespace clientAccountFigures
