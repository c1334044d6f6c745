/*
 * Gives the symbol-wise position window its eleven columns and five totals, on top of the base
 * controller that loads, values and sums the rows. Column titles are the keys throughout: text,
 * colour, alignment, sort value and repainting each pick their case by title, so a renamed column
 * must change in all of them. Quotes pass from the socket receiver to the base's takeQuote, which
 * revalues one row and later hands the new sums to setTotals.
 */
#include "ui/reports/SymbolWisePositionReportController.h"

#include <QColor>

#include "model/NumText.h"
#include "ui/reports/ReportAmounts.h"

namespace {

using swpFigures = symbolWiseFigures::Data;

// SYMBOL is here for its colour, not its text: getTextColor paints it by the sign of m2m, which a
// quote can turn. The span from liveTitles points at this array.
const QString swpLive[] = {QStringLiteral("CMP"), QStringLiteral("SYMBOL"), QStringLiteral("P/L"),
                           QStringLiteral("P/L (%)")};

// Blue at 0 too: these cells have no colour of their own for no profit.
QColor swpSignColour(double value) {
    return reportAmounts::sign(value) == reportAmounts::Sign::below ? QColor(0xFFFF0000) : QColor(0xFF2173FD);
}

// Titles not named here fall to the right, where the money and price columns belong.
Qt::Alignment swpAlignment(const QString& title) {
    if (title == QLatin1String("EXCH") || title == QLatin1String("SYMBOL")) return Qt::AlignLeft | Qt::AlignVCenter;
    if (title == QLatin1String("N. QTY") || title == QLatin1String("N. QTY %")) return Qt::AlignCenter;
    return Qt::AlignRight | Qt::AlignVCenter;
}

// The number a cell shows; only EXCH and SYMBOL are not numbers.
double swpNumber(const QString& title, const swpFigures& r) {
    using namespace symbolWiseFigures;
    // EXCH, SYMBOL and unknown titles end at 0.0, so callers must sort out the text columns before
    // asking.
    if (title == QLatin1String("N. QTY")) return netQuantity(r);
    if (title == QLatin1String("N. QTY %")) return netShareQuantity(r);
    if (title == QLatin1String("A PRICE")) return averagePrice(r);
    if (title == QLatin1String("BRK")) return value(r.brokerageTotal);
    if (title == QLatin1String("W.B.A. PRICE")) return wbaPrice(r);
    if (title == QLatin1String("CMP")) return r.currentPrice;
    if (title == QLatin1String("P/L")) return r.m2m;
    if (title == QLatin1String("P/L (%)")) return r.shareM2m;
    if (title == QLatin1String("BRK %")) return value(r.adminBrokerageTotal);
    return 0.0;
}

// Must name the same titles that getDecimalText returns as plain text; a text column left out here
// would sort as 0.0 in each row.
bool swpIsText(const QString& title) { return title == QLatin1String("EXCH") || title == QLatin1String("SYMBOL"); }

}  // namespace

// `true` has the base value the share figures as well. The listed titles are the ones greyed when
// a row's price isn't live; SYMBOL is left out, so it keeps its blue or red. No holder for the
// controller is needed, as these cells take no taps.
SymbolWisePositionReportController::SymbolWisePositionReportController(QObject* parent)
    : SymbolWiseReportController(symbolWisePositionReportDataSource::make(), gridScreen, true,
                                 {QStringLiteral("CMP"), QStringLiteral("P/L"), QStringLiteral("P/L (%)")}, parent) {}

void SymbolWisePositionReportController::onInit() {
    // Column titles are set in the base's onInit, so it runs before quotes can come in.
    SymbolWiseReportController::onInit();
    SocketService::shared().attachReceiver(
        QuoteReceiver::SymbolWisePositionReport,
        &SymbolWisePositionReportController::listenSymbolWisePositionScriptFromSocket);
}

void SymbolWisePositionReportController::listenSymbolWisePositionScriptFromSocket(const Message& message) {
    takeQuote(message);
}

SymbolWiseReportController::Sums SymbolWisePositionReportController::sumsOf(const Data& row) const {
    using namespace symbolWiseFigures;
    // Slot order is shared with setTotals: P/L, its share, admin brokerage, net share quantity,
    // brokerage. The share is taken with the opposite sign: m2m 200 at a sharing of 25 gives -50,
    // and m2m -80 gives 20. It is worked out from m2m here, not read from the row's shareM2m.
    return {row.m2m, -row.m2m * value(row.profitAndLossSharing) / 100.0, value(row.adminBrokerageTotal),
            netShareQuantity(row), value(row.brokerageTotal)};
}

bool SymbolWisePositionReportController::setTotals(const Sums& t) {
    // Has to run before the sets, which would make both sides equal. The result tells sumTotals
    // whether a quote's new sum is worth announcing.
    const bool changed = totalProfitLoss() != t[0] || totalProfitLossShare() != t[1] || totalAdminBrokerage() != t[2] ||
                         totalNetShareQuantity() != t[3] || totalBrokerage() != t[4];
    totalProfitLoss.set(t[0]);
    totalProfitLossShare.set(t[1]);
    totalAdminBrokerage.set(t[2]);
    totalNetShareQuantity.set(t[3]);
    totalBrokerage.set(t[4]);
    return changed;
}

std::span<const QString> SymbolWisePositionReportController::liveTitles() const { return swpLive; }

reportExports::Table SymbolWisePositionReportController::exportTable(const std::vector<Data>& records) const {
    return reportExports::symbolWisePositionReport(columnList, records);
}

const reportExports::Files& SymbolWisePositionReportController::exportFiles() const {
    return reportExports::symbolWisePositionReportFiles;
}

namespace symbolWisePositionReportDataSource {

QString getDecimalText(const QString& title, const SymbolWiseRow& row) {
    // A missing name or title becomes an empty text, which is also what the column sorts by.
    if (title == QLatin1String("EXCH")) return row.record.exchangeName.value_or(QString());
    if (title == QLatin1String("SYMBOL")) return row.record.symbolTitle.value_or(QString());
    const double number = swpNumber(title, row.record);
    // The average and CMP are prices as received; W.B.A. PRICE is worked out, so it keeps two decimals.
    if (title == QLatin1String("A PRICE") || title == QLatin1String("CMP")) return numText::price(Num::real(number));
    return reportAmounts::text(number);
}

QColor getTextColor(const QString& title, const SymbolWiseRow& row) {
    // CMP and SYMBOL follow the row's profit, not the price's own movement: with m2m at -5 all
    // three are red, at 0 or above blue.
    if (title == QLatin1String("CMP") || title == QLatin1String("SYMBOL") || title == QLatin1String("P/L"))
        return swpSignColour(row.record.m2m);
    if (title == QLatin1String("P/L (%)")) return swpSignColour(row.record.shareM2m);
    return QColor(0xFF000000);
}

GridColumnSet<SymbolWiseRow> make() {
    // The order here is the order in which the columns are added to the set.
    const QString titles[] = {QStringLiteral("EXCH"),         QStringLiteral("SYMBOL"),  QStringLiteral("N. QTY"),
                              QStringLiteral("N. QTY %"),     QStringLiteral("A PRICE"), QStringLiteral("BRK"),
                              QStringLiteral("W.B.A. PRICE"), QStringLiteral("CMP"),     QStringLiteral("P/L"),
                              QStringLiteral("P/L (%)"),      QStringLiteral("BRK %")};
    GridColumnSet<SymbolWiseRow> set;
    for (const QString& title : titles) {
        GridColumnDef<SymbolWiseRow> def;
        def.title = title;
        // `title` is copied into the lambda because the array it refers to is gone once make
        // returns.
        def.cell = [title](const SymbolWiseRow& row) {
            return commonWidgets::gridBodyItemContainer(getDecimalText(title, row), std::nullopt,
                                                        getTextColor(title, row), swpAlignment(title));
        };
        // The unrounded figure is sorted, so two rows that both show 1.00 can still be in a
        // definite order.
        def.sortValue = [title](const SymbolWiseRow& row) {
            return swpIsText(title) ? QVariant(getDecimalText(title, row)) : QVariant(swpNumber(title, row.record));
        };
        set.push_back(std::move(def));
    }
    return set;
}

}  // namespace symbolWisePositionReportDataSource
