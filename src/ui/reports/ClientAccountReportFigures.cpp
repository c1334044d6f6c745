#include "ui/reports/ClientAccountReportFigures.h"

namespace clientAccountFigures {

double value(const std::optional<Num>& n) { return n ? n->toDouble() : 0.0; }

bool isLotExchange(const std::optional<QString>& exchangeName) {
    if (!exchangeName) return false;
    return exchangeName->compare(QLatin1String("mcx"), Qt::CaseInsensitive) == 0 ||
           exchangeName->compare(QLatin1String("ce/pe"), Qt::CaseInsensitive) == 0;
}

void computeRow(Row& row) {
    const double quantity = value(row.totalQuantity);
    const double average = value(row.avgPrice);
    row.m2m = ((quantity < 0 ? value(row.ask) : value(row.bid)) - average) * quantity;
    const double profitLoss = value(row.profitLoss);
    row.netTotal = profitLoss + row.m2m - value(row.brokerageTotal);
    row.ourShare = -((row.m2m + profitLoss) * value(row.profitAndLossSharing) / 100) + value(row.adminBrokerageTotal);
}

std::optional<Num> cmpValue(const Row& row) { return value(row.totalQuantity) < 0 ? row.ask : row.bid; }

std::optional<double> mtmWithBrk(const Row& row) {
    if (!row.brokerageTotal) return std::nullopt;
    return row.m2m - row.brokerageTotal->toDouble();
}

LiveSums liveSumsOf(const Row& row) {
    return {row.netTotal, row.ourShare, row.m2m, row.m2m - value(row.brokerageTotal)};
}

LiveSums sumLive(const std::vector<LiveSums>& rows) {
    // Every quote re-sums a thousand rows: two running sums (even and odd rows) keep the adds from
    // waiting on each other, and the load sums the same way, so a repeated quote gives the same totals.
    LiveSums even;
    LiveSums odd;
    const auto add = [](LiveSums& to, const LiveSums& row) {
        to.netPL += row.netPL;
        to.ourShare += row.ourShare;
        to.m2m += row.m2m;
        to.m2mLessBrk += row.m2mLessBrk;
    };
    std::size_t i = 0;
    for (; i + 1 < rows.size(); i += 2) {
        add(even, rows[i]);
        add(odd, rows[i + 1]);
    }
    if (i < rows.size()) add(even, rows[i]);
    add(even, odd);
    return even;
}

}  // namespace clientAccountFigures
