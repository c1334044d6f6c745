/*
 * Values a position at the current ask or bid, derives the share from that amount, and adds the
 * figures up, either over all rows at once or step by step.
 */
#include "ui/orders/PositionValuation.h"

#include <cmath>

namespace positionValuation {

std::optional<double> m2m(const std::optional<Num>& totalQuantity, const std::optional<Num>& price,
                          const std::optional<Num>& ask, const std::optional<Num>& bid) {
    if (!totalQuantity || !price) return std::nullopt;
    const double q = totalQuantity->toDouble();
    const double p = price->toDouble();
    // On the prices as received: a contract of a finer tick than 0.01 is valued to its tick.
    if (q < 0) {
        if (!ask) return std::nullopt;
        // Quantity -10 at price 100 with ask 98 gives (98 - 100) * -10 = 20: a short position
        // gains as the ask falls.
        return (ask->toDouble() - p) * q;
    }
    if (!bid) return std::nullopt;
    return (bid->toDouble() - p) * q;
}

double getPlPer(double profitAndLossSharing, double m2mAmount) { return m2mAmount * profitAndLossSharing / 100; }

void valueRow(positionListData& row) {
    const std::optional<double> amount = m2m(row.totalQuantity, row.price, row.ask, row.bid);
    row.m2m = Num::real(amount.value_or(0.0));
    if (!amount || !row.profitAndLossSharing) {
        row.ourShare = Num::real(0.0);
        return;
    }
    // The share runs against the amount: 200 at 25 percent gives -50.
    row.ourShare = Num::real(-getPlPer(row.profitAndLossSharing->toDouble(), *amount));
}

Totals totals(const std::vector<positionListData>& rows) {
    Totals sum;
    for (const positionListData& row : rows) {
        sum.m2m += row.m2m.toDouble();
        sum.our += row.ourShare.toDouble();
    }
    return sum;
}

// Adding 1 to 1e16 leaves sum_ unchanged and puts the lost 1 in carry_; after -1e16 is added,
// value() still gives 1.
void RunningSum::add(double x) {
    const double t = sum_ + x;
    // What the addition lost, from the smaller of the two.
    carry_ += std::abs(sum_) >= std::abs(x) ? (sum_ - t) + x : (x - t) + sum_;
    sum_ = t;
}

}  // namespace positionValuation
