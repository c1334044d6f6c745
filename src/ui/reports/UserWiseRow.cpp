/*
 * Computes the figures of a report row from its record and from quotes. The order matters:
 * positions get their m2m first, through valueFromSnapshot or valuePosition, and only then do
 * computeOnLoad or computeOnQuote sum them. computeOnLoad also derives the margins and ends with
 * equity, which a later quote leaves alone.
 */
#include "ui/reports/UserWiseRow.h"

#include <QDate>
#include <cmath>

#include "ui/reports/ProfitLossRow.h"
#include "ui/reports/ReportValuation.h"

namespace userWiseFigures {

using profitLossFigures::value;

void valuePosition(profitLossListModelClass::ChildUserDataPosition& position, double bid, double ask) {
    position.m2m = reportValuation::positionM2m(position.tradeType, value(position.totalQuantity),
                                                position.price.value_or(0.0), bid, ask);
}

void valueFromSnapshot(UserWiseRow& row) {
    // Ids are compared as numbers. A position without an id, or with no matching quote, keeps the
    // m2m it had.
    for (auto& position : row.record.childUserDataPosition) {
        for (const auto& quote : row.record.symbolData) {
            if (!quote.id || !position.symbolId || quote.id->toDouble() != position.symbolId->toDouble()) continue;
            valuePosition(position, value(quote.bid), value(quote.ask));
            break;
        }
    }
}

// A period row ignores its positions' m2m. With profitLoss 500, brokerage 20 and an MTM of 30,
// netPL is 510.
void computeOnQuote(UserWiseRow& row) {
    double mtm = 0.0;
    if (!row.isPeriod)
        for (const auto& position : row.record.childUserDataPosition) mtm += position.m2m;
    row.mtm = mtm;
    row.netPL = value(row.record.profitLoss) - value(row.record.brokerageTotal) + mtm;
}

void computeOnLoad(UserWiseRow& row) {
    auto& r = row.record;
    std::optional<double> used;
    // Used margin needs both balances; with one absent it stays unset instead of counting the
    // absent one as 0.
    if (r.marginBalance && r.tradeMarginBalance) used = r.marginBalance->toDouble() - r.tradeMarginBalance->toDouble();
    r.usedMargin = used ? std::optional<Num>(Num::real(*used)) : std::nullopt;
    r.freeMargin =
        r.tradeMarginBalance ? std::optional<Num>(Num::real(r.tradeMarginBalance->toDouble())) : std::nullopt;
    // Balances of 1000 and 750 give 250 used and a level of 400. A used margin that is absent,
    // zero or negative gives 0, which also avoids dividing by zero.
    const double level = used && *used > 0 ? value(r.marginBalance) / *used * 100 : 0.0;
    r.marginLevel = Num::real(level);
    // Must run before the equity line, which adds the fresh netPL to the credit.
    computeOnQuote(row);
    r.equity = Num::real(value(r.credit) + row.netPL);
}

std::optional<double> marginLevel(const UserWiseRow& row) {
    if (!row.record.marginLevel) return std::nullopt;
    const double level = row.record.marginLevel->toDouble();
    return std::isnan(level) ? std::nullopt : std::optional<double>(level);
}

QString createDate(const UserWiseRow& row) {
    if (!row.record.createdAt) return {};
    const DateTime& at = *row.record.createdAt;
    return QDate(at.year(), at.month(), at.day()).toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace userWiseFigures
