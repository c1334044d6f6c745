/*
 * Works out a row's figures from the server's record and its positions' values. The role decides
 * which record fields are read: 4 is a client and 3 a master. Positions must be valued before
 * computeRow, which only adds up what they hold.
 */
#include "ui/reports/ProfitLossRow.h"

#include "ui/reports/ReportValuation.h"

namespace profitLossFigures {

double value(const std::optional<Num>& n) { return n ? n->toDouble() : 0.0; }

int role(const ProfitLossRow& row) { return row.record.role ? static_cast<int>(row.record.role->toInt()) : 0; }

double realised(const ProfitLossRow& row) {
    return role(row) == 4 ? value(row.record.profitLoss) : value(row.record.childUserProfitLossTotal);
}

double brokerage(const ProfitLossRow& row) {
    return role(row) == 3 ? value(row.record.childUserBrokerageTotal) : value(row.record.brokerageTotal);
}

double sharing(const ProfitLossRow& row) {
    return role(row) == 4 ? value(row.record.profitAndLossSharingDownLine) : value(row.record.profitAndLossSharing);
}

double brkCell(const ProfitLossRow& row) { return value(row.record.childUserBrokerageTotal); }

void valuePosition(userWiseProfitLossSummaryModelClass::ChildUserDataPosition& position, double bid, double ask) {
    position.m2m = reportValuation::positionM2m(position.tradeType, value(position.totalQuantity),
                                                position.price.value_or(0.0), bid, ask);
}

void valueFromSnapshot(ProfitLossRow& row) {
    if (row.record.symbolData.empty()) return;
    for (auto& position : row.record.childUserDataPosition) {
        for (const auto& quote : row.record.symbolData) {
            // An entry or position without an id matches nothing; a position with no match keeps
            // the value it came with.
            if (!quote.id || !position.symbolId || quote.id->toDouble() != position.symbolId->toDouble()) continue;
            valuePosition(position, value(quote.bid), value(quote.ask));
            break;
        }
    }
}

void computeRow(ProfitLossRow& row) {
    const double done = realised(row);
    double m2m = 0.0;
    for (const auto& position : row.record.childUserDataPosition) m2m += position.m2m;
    row.m2m = m2m;
    row.netPL = m2m + done - brokerage(row);
    // The minus turns the users' profit into our loss. With done 500, m2m 100, brokerage 20,
    // sharing 40 and parent brokerage 5, netPL is 100 + 500 - 20 = 580 and ourPL is -(600 * 40 /
    // 100) + 5 = -235.
    row.ourPL = -((done + m2m) * sharing(row) / 100) + value(row.record.parentBrokerageTotal);
}

}  // namespace profitLossFigures
