#pragma once

#include <optional>

#include "model/Num.h"
#include "model/userWiseProfitLossSummaryModelClass.h"

// One row of the Profit & Loss window: the server's record and the figures the window computes from
// quotes (never on the wire, 0 until computed). Positions keep their own live value on the record.
struct ProfitLossRow {
    userWiseProfitLossSummaryModelClass::UserWiseProfitLossData record;
    double m2m = 0.0;
    double netPL = 0.0;
    double ourPL = 0.0;
};

// The row figures of the Profit & Loss window, as pure functions of a row.
namespace profitLossFigures {

double value(const std::optional<Num>& n);  // 0 when absent
int role(const ProfitLossRow& row);
// Realised profit and loss: a client's own, every other role's downline total.
double realised(const ProfitLossRow& row);
// The brokerage NET P/L takes off: a master's downline total, every other role's own.
double brokerage(const ProfitLossRow& row);
// The sharing percentage: a client's down-line share, every other role's own.
double sharing(const ProfitLossRow& row);
// The BRK cell, the downline brokerage for every role.
double brkCell(const ProfitLossRow& row);

// Values each position against the first snapshot entry of its symbol id; a row without a snapshot
// keeps its positions' values.
void valueFromSnapshot(ProfitLossRow& row);
// Values one position with a bid and an ask.
void valuePosition(userWiseProfitLossSummaryModelClass::ChildUserDataPosition& position, double bid, double ask);
// m2m, netPL and ourPL from the positions' values.
void computeRow(ProfitLossRow& row);

}  // namespace profitLossFigures
