/*
 * Derives the report's figures from a record, an absent optional number counting as 0. valueRow
 * and takeQuote write the live fields into the row, while the cell functions below them only read,
 * so netPL needs a row that one of those two has valued.
 */
#include "ui/reports/SymbolWiseRow.h"

namespace symbolWiseFigures {

double value(const std::optional<Num>& n) { return n ? n->toDouble() : 0.0; }

bool isLotCounted(const std::optional<QString>& exchangeName) {
    if (!exchangeName) return false;
    const QString name = exchangeName->toLower();
    return name == QLatin1String("mcx") || name == QLatin1String("ce/pe");
}

// With bid 105 and ask 106, 10 held at 100 gives (105 - 100) * 10 = 50, and -10 gives (106 - 100)
// * -10 = -60.
double m2m(double quantity, double avgPrice, double bid, double ask) {
    return ((quantity < 0 ? ask : bid) - avgPrice) * quantity;
}

namespace {

void swValue(Data& row, bool withShare) {
    const double avg = value(row.avgPrice);
    const double bid = value(row.bid);
    const double ask = value(row.ask);
    row.m2m = m2m(value(row.totalQuantity), avg, bid, ask);
    if (withShare) row.shareM2m = m2m(value(row.totalShareQuantity), avg, bid, ask);
}

}  // namespace

void valueRow(Data& row, bool withShare) {
    row.currentPrice = value(row.totalQuantity) < 0 ? value(row.ask) : value(row.bid);
    swValue(row, withShare);
}

void takeQuote(Data& row, const Num& bid, const Num& ask, const Num& ltp, bool withShare) {
    row.bid = bid;
    row.ask = ask;
    row.ltp = ltp;
    row.currentPrice = ltp.toDouble();
    // After an ltp of 0 the row has the new bid and ask but still the earlier m2m.
    if (ltp.toDouble() != 0) swValue(row, withShare);
}

double netQuantity(const Data& row) {
    return isLotCounted(row.exchangeName) ? value(row.totalLot) : value(row.totalQuantity);
}

double netShareQuantity(const Data& row) {
    return isLotCounted(row.exchangeName) ? row.shareQuantity.toDouble() : value(row.totalShareQuantity);
}

double averagePrice(const Data& row) { return value(row.totalQuantity) == 0 ? 0.0 : value(row.avgPrice); }

double wbaPrice(const Data& row) {
    const double quantity = value(row.totalQuantity);
    if (quantity == 0) return 0.0;
    const double brk = value(row.brokerageTotal);
    // The quantity keeps its sign: average 100 and brokerage 20 give 102 for 10 held, and 98 for
    // -10.
    return brk > 0 ? value(row.avgPrice) + brk / quantity : value(row.avgPrice);
}

double releasePL(const Data& row) { return value(row.profitLoss); }
double brokerage(const Data& row) { return value(row.brokerageTotal); }
double netPL(const Data& row) { return releasePL(row) + row.m2m - brokerage(row); }

}  // namespace symbolWiseFigures
