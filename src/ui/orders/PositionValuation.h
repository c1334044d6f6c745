#pragma once

#include <optional>
#include <vector>

#include "model/Num.h"
#include "model/positionModelClass.h"

// How a net position is valued live: its M2M amount from the current ask or bid and its OUR share
// from the profit-and-loss sharing percentage, and the window's two totals.
namespace positionValuation {

using positionModelClass::positionListData;

// The M2M amount of `totalQuantity` at average `price`: a short position (quantity below 0) from the
// ask, any other from the bid, every price as received. None when a figure is missing.
std::optional<double> m2m(const std::optional<Num>& totalQuantity, const std::optional<Num>& price,
                          const std::optional<Num>& ask, const std::optional<Num>& bid);

// The amount x sharing / 100 (its sign is turned by the caller).
double getPlPer(double profitAndLossSharing, double m2mAmount);

// Sets the row's m2m and ourShare from its own figures; a missing figure gives 0 for what needs it.
void valueRow(positionListData& row);

struct Totals {
    double m2m = 0.0;
    double our = 0.0;
};
// Summed afresh over every row; 0 for none.
Totals totals(const std::vector<positionListData>& rows);

// A sum that rows join, leave and change in one step each, with the rounding error of every step
// carried along (Neumaier's compensated sum), so that after any number of steps it shows what a sum
// over the rows held would.
class RunningSum {
public:
    void reset(double value = 0.0) {
        sum_ = value;
        carry_ = 0.0;
    }
    void add(double x);
    double value() const { return sum_ + carry_; }

private:
    double sum_ = 0.0;
    double carry_ = 0.0;
};

class RunningTotals {
public:
    void reset(const Totals& totals = {}) {
        m2m_.reset(totals.m2m);
        our_.reset(totals.our);
    }
    // A row's figures went from `before` to `after` (a row that comes has none before, one that goes
    // none after).
    void move(const Totals& before, const Totals& after) {
        m2m_.add(-before.m2m);
        m2m_.add(after.m2m);
        our_.add(-before.our);
        our_.add(after.our);
    }
    Totals value() const { return {m2m_.value(), our_.value()}; }

private:
    RunningSum m2m_;
    RunningSum our_;
};

}  // namespace positionValuation
