/*
 * Turns the rows of the live report windows into tables of text and hands finished tables to the
 * PDF and spreadsheet writers. A builder pairs the window's column list with a cell function
 * through rxBuild, which asks that function for one text per title and row. The cell functions
 * find the value by comparing the title with literal captions, so a caption changed in the column
 * list alone falls through to an empty cell. The write functions consult the installed Exporter at
 * each call and use utilities for a callback it leaves empty; that pointer is the only state here
 * that changes between calls.
 */
#include "ui/reports/ReportExports.h"

#include <optional>

#include "core/AppCore.h"
#include "export/Exports.h"
#include "model/NumText.h"
#include "ui/reports/ClientAccountReportFigures.h"

namespace reportExports {

namespace {

using OptNum = std::optional<Num>;

// Not owned and not copied: whoever installs an Exporter keeps it alive until another one, or
// nullptr, takes its place.
const Exporter* rxInstalled = nullptr;

QString rxText(const std::optional<QString>& text) { return text.value_or(QString()); }
QString rxFixed(double value) { return numText::fixed2(value); }
// A missing figure stays blank here, so it cannot be mistaken for a real 0.00; rxFixedOr0 is the
// choice for columns where the two may look alike.
QString rxFixed(const OptNum& n) { return n ? numText::fixed2(*n) : QString(); }
// The record's own figure, or 0 where the column has that default.
QString rxFixedOr0(const OptNum& n) { return n ? numText::fixed2(*n) : numText::fixed2(0.0); }
QString rxPrice(const OptNum& n) { return n ? numText::price(*n) : QString(); }
// Wrapped in a Num so that a plain double goes through the same numText::price as a received
// figure.
QString rxPrice(double value) { return numText::price(Num::real(value)); }
QString rxPlain(const OptNum& n) { return n ? numText::asReceived(*n) : QString(); }
// For arithmetic only: a missing term counts as 0, so the sum can still be made.
double rxOr0(const OptNum& n) { return n ? n->toDouble() : 0.0; }

// Header and rows of any window: `textOf(title, row)` gives one cell.
template <class Row, class TextOf>
Table rxBuild(const std::vector<ColumnItem>& columns, const std::vector<Row>& rows, TextOf textOf) {
    Table table;
    table.headers.reserve(static_cast<qsizetype>(columns.size()));
    // The titles serve both as the printed header and as the keys the cell functions compare, so
    // they must reach textOf unchanged.
    for (const ColumnItem& column : columns) table.headers.push_back(column.toString());
    table.rows.reserve(static_cast<qsizetype>(rows.size()));
    for (const Row& row : rows) {
        QStringList line;
        line.reserve(table.headers.size());
        // Walking the headers, not the columns, gives each line exactly one text per header. Two
        // columns with the same title get the same text.
        for (const QString& title : table.headers) line.push_back(textOf(title, row));
        table.rows.push_back(std::move(line));
    }
    return table;
}

// A record without a role gives 0, which matches neither 3 nor 4, so it takes the general branch
// of each choice in rxProfitAndLoss.
int rxRole(const ProfitLossRow& row) { return row.record.role ? static_cast<int>(row.record.role->toInt()) : 0; }

// Three titles pick their source by role. A role 4 row reads profitAndLossSharingDownLine,
// profitLoss and brokerageTotal; a role 3 row reads profitAndLossSharing, childUserProfitLossTotal
// and childUserBrokerageTotal. Other roles read as role 3 does, except that BRK is brokerageTotal.
QString rxProfitAndLoss(const QString& t, const ProfitLossRow& row) {
    const auto& r = row.record;
    const int role = rxRole(row);
    if (t == QLatin1String("USERNAME")) return rxText(r.userName);
    if (t == QLatin1String("%")) return rxPlain(role == 4 ? r.profitAndLossSharingDownLine : r.profitAndLossSharing);
    if (t == QLatin1String("RELEASE P/L")) return rxFixed(role == 4 ? r.profitLoss : r.childUserProfitLossTotal);
    // The brokerage NET P/L takes off, not the downline total the grid's cell shows.
    if (t == QLatin1String("BRK")) return rxFixed(role == 3 ? r.childUserBrokerageTotal : r.brokerageTotal);
    // The computed figures, also while the session takes no quotes and the grid shows 0.
    if (t == QLatin1String("M2M")) return rxFixed(row.m2m);
    if (t == QLatin1String("NET P/L")) return rxFixed(row.netPL);
    if (t == QLatin1String("OUR BRK")) return rxFixed(r.parentBrokerageTotal);
    if (t == QLatin1String("OUR")) return rxFixed(row.ourPL);
    return {};
}

QString rxUserWise(const QString& t, const UserWiseRow& row) {
    const auto& r = row.record;
    if (t == QLatin1String("USERNAME")) return rxText(r.userName);
    if (t == QLatin1String("P.USER")) return rxText(r.parentUserName);
    if (t == QLatin1String("MTM")) return rxFixed(row.mtm);
    if (t == QLatin1String("REL.PL")) return rxFixed(r.profitLoss);
    if (t == QLatin1String("BRK")) return rxFixed(r.brokerageTotal);
    if (t == QLatin1String("NET P/L")) return rxFixed(row.netPL);
    // From here to STANDING VOL a missing figure prints as zero, while REL.PL and BRK above stay
    // blank when the record lacks them.
    if (t == QLatin1String("CRD")) return rxFixedOr0(r.credit);
    if (t == QLatin1String("EQTY")) return rxFixedOr0(r.equity);
    if (t == QLatin1String("MARGIN")) return rxFixedOr0(r.marginBalance);
    if (t == QLatin1String("USED MARGIN")) return rxFixedOr0(r.usedMargin);
    if (t == QLatin1String("FREE MARGIN")) return rxFixedOr0(r.freeMargin);
    if (t == QLatin1String("STANDING VOL")) return rxFixedOr0(r.userPositionTotalVolume);
    // marginLevel can come back empty; the cell then shows zero, in line with the balance columns
    // above.
    if (t == QLatin1String("MARGIN LEVEL%")) return rxFixed(userWiseFigures::marginLevel(row).value_or(0.0));
    if (t == QLatin1String("CREATE DATE")) return userWiseFigures::createDate(row);
    return {};
}

QString rxSymbolWisePL(const QString& t, const AccountRow& r) {
    if (t == QLatin1String("SYMBOL")) return rxText(r.symbolTitle);
    if (t == QLatin1String("RELEASE PL")) return rxFixedOr0(r.profitLoss);
    if (t == QLatin1String("M2M")) return rxFixed(r.m2m);
    if (t == QLatin1String("BRK")) return rxFixedOr0(r.brokerageTotal);
    // Worked out here from the unrounded figures: a profitLoss of 120, m2m of -20 and brokerage of
    // 5 give 95. Missing terms count as 0, which agrees with the zeros the RELEASE PL and BRK
    // cells print for them.
    if (t == QLatin1String("NET PL")) return rxFixed(rxOr0(r.profitLoss) + r.m2m - rxOr0(r.brokerageTotal));
    return {};
}

// A PRICE and W.B.A. PRICE: "0.00" for a flat row, else the text `ofOpen` gives for the quantity.
template <class OfOpen>
QString rxOpenPrice(const AccountRow& r, OfOpen ofOpen) {
    // An unknown quantity is not a flat one: it leaves the cell blank instead of "0.00".
    if (!r.totalQuantity) return {};
    const double quantity = r.totalQuantity->toDouble();
    // Must come before ofOpen, because the W.B.A. PRICE text divides by the quantity.
    if (quantity == 0) return rxFixed(0.0);
    return ofOpen(quantity);
}

QString rxSymbolWisePosition(const QString& t, const AccountRow& r) {
    if (t == QLatin1String("EXCH")) return rxText(r.exchangeName);
    if (t == QLatin1String("SYMBOL")) return rxText(r.symbolTitle);
    // Units for every exchange, where the grid shows lots for the lot-counted ones.
    if (t == QLatin1String("N. QTY")) return rxPlain(r.totalQuantity);
    if (t == QLatin1String("N. QTY %")) return rxFixed(r.totalShareQuantity);
    // The quantity itself is not needed, only that the row is open; a missing average still leaves
    // the cell blank.
    if (t == QLatin1String("A PRICE")) return rxOpenPrice(r, [&](double) { return rxPrice(r.avgPrice); });
    if (t == QLatin1String("BRK")) return rxFixed(r.brokerageTotal);
    if (t == QLatin1String("W.B.A. PRICE"))
        return rxOpenPrice(r, [&](double quantity) {
            // Both figures are needed, so lacking either blanks the cell. QString() is spelled out
            // because the lambda's return type is deduced and {} would not compile.
            if (!r.avgPrice || !r.brokerageTotal) return QString();
            const double brokerage = r.brokerageTotal->toDouble();
            const double average = r.avgPrice->toDouble();
            // Spreads the brokerage over the units, keeping the quantity's sign. With an average
            // of 100 and brokerage of 50, a quantity of 10 gives 105 and one of -10 gives 95.
            // Brokerage of zero or less leaves the average as it is.
            return rxFixed(brokerage > 0 ? average + brokerage / quantity : average);
        });
    if (t == QLatin1String("CMP")) return rxPrice(r.currentPrice);
    if (t == QLatin1String("P/L")) return rxFixed(r.m2m);
    if (t == QLatin1String("P/L (%)"))
        return r.profitAndLossSharing ? rxFixed(-(r.m2m * r.profitAndLossSharing->toDouble() / 100)) : QString();
    if (t == QLatin1String("BRK %")) return rxFixed(r.adminBrokerageTotal);
    return {};
}

QString rxAccount(const QString& t, const AccountRow& r) {
    if (t == QLatin1String("U. NAME")) return rxText(r.userName);
    if (t == QLatin1String("P. USER")) return rxText(r.parentUserName);
    if (t == QLatin1String("EXCH")) return rxText(r.exchangeName);
    if (t == QLatin1String("SYMBOL")) return rxText(r.symbolTitle);
    // Units for every exchange, where the grid shows lots for the lot-counted ones.
    if (t == QLatin1String("T.B. QTY")) return rxPlain(r.buyTotalQuantity);
    if (t == QLatin1String("T.B. A PRICE")) return rxPrice(r.buyTotalPrice);
    if (t == QLatin1String("T.S. QTY")) return rxPlain(r.sellTotalQuantity);
    if (t == QLatin1String("T.S. A PRICE")) return rxPrice(r.sellTotalPrice);
    if (t == QLatin1String("N. QTY")) return rxPlain(r.totalQuantity);
    if (t == QLatin1String("N. A PRICE")) return rxPrice(r.avgPrice);
    // A negative net quantity is priced at the ask, where a short position is bought back. A
    // positive, zero or missing quantity takes the bid.
    if (t == QLatin1String("CMP")) return rxPrice(r.totalQuantity && r.totalQuantity->toDouble() < 0 ? r.ask : r.bid);
    if (t == QLatin1String("BRK")) return rxFixed(r.brokerageTotal);
    // Two captions for one figure, so a column list may use either.
    if (t == QLatin1String("P/L") || t == QLatin1String("REL. P/L")) return rxFixed(r.profitLoss);
    if (t == QLatin1String("MTM")) return rxFixed(r.m2m);
    if (t == QLatin1String("MTM WITH BRK")) {
        const std::optional<double> withBrk = clientAccountFigures::mtmWithBrk(r);
        // An empty result from mtmWithBrk leaves the cell blank instead of showing a zero.
        return withBrk ? rxFixed(*withBrk) : QString();
    }
    if (t == QLatin1String("TOTAL")) return rxFixed(r.netTotal);
    if (t == QLatin1String("OUR %")) return rxFixed(r.ourShare);
    return {};
}

}  // namespace

const Files profitAndLossFiles{QStringLiteral("User Wise P&L Summary"), QStringLiteral("UserWisePLSummary"),
                               QStringLiteral("UserwisePLSummary.xlsx")};
const Files userWiseProfitAndLossFiles{QStringLiteral("User Wise P&L Summary"), QStringLiteral("UserWisePLSummary"),
                                       QStringLiteral("UserwisePLSummary.xlsx")};
const Files symbolWisePLFiles{QStringLiteral("Symbol Wise PL"), QStringLiteral("SymbolWisePL"),
                              QStringLiteral("SymbolWisePL.xlsx")};
const Files symbolWisePositionReportFiles{QStringLiteral("Symbol Wise Position Report"),
                                          QStringLiteral("SymbolWisePositionReport"),
                                          QStringLiteral("SymbolWisePositionReport.xlsx")};
// The last value is extraPageWidth, which the other sets leave at 0: writePDF turns an export
// width of 1000 into a 1200 wide page for this report.
const Files accountReportFiles{QStringLiteral("Client Account Report"), QStringLiteral("ClientAccountReport"),
                               QStringLiteral("AccountReport.xlsx"), 200};

Table profitAndLoss(const std::vector<ColumnItem>& columns, const std::vector<ProfitLossRow>& rows) {
    return rxBuild(columns, rows, rxProfitAndLoss);
}

Table userWiseProfitAndLoss(const std::vector<ColumnItem>& columns, const std::vector<UserWiseRow>& rows) {
    return rxBuild(columns, rows, rxUserWise);
}

Table symbolWisePL(const std::vector<ColumnItem>& columns, const std::vector<AccountRow>& rows) {
    return rxBuild(columns, rows, rxSymbolWisePL);
}

Table symbolWisePositionReport(const std::vector<ColumnItem>& columns, const std::vector<AccountRow>& rows) {
    return rxBuild(columns, rows, rxSymbolWisePosition);
}

Table accountReport(const std::vector<ColumnItem>& columns, const std::vector<AccountRow>& rows) {
    return rxBuild(columns, rows, rxAccount);
}

// Reads the state anew at each call, so a changed screen or export width counts from the next
// export. With an export width of 1000 and a screen 1920 wide the page is 1000 - 96 = 904.
double narrowPageWidth() {
    const MainState& state = AppCore::current().state();
    return state.exportPageWidth - 0.05 * state.globalScreenSize.width();
}

void writePDF(const Table& table, const Files& files, double exportPageWidth) {
    const double width = exportPageWidth + files.extraPageWidth;
    // The pointer and the callback are tested separately, so an Exporter may replace just some of
    // the writers. Calling an empty std::function would throw.
    if (rxInstalled && rxInstalled->pdf) {
        // File name and title are both QString, so the compiler will not notice if they are
        // swapped; the file name goes first.
        rxInstalled->pdf(table.rows, files.pdfFileName, files.pdfTitle, table.headers, width);
        return;
    }
    utilities::exportPDFFile(table.rows, files.pdfFileName, files.pdfTitle, table.headers, width);
}

// The argument order differs from the PDF writer's: file name, then headers, then rows. The PDF
// title and extra width play no part.
void writeExcel(const Table& table, const Files& files) {
    if (rxInstalled && rxInstalled->excel) {
        rxInstalled->excel(files.excelFileName, table.headers, table.rows);
        return;
    }
    utilities::exportExcelFile(files.excelFileName, table.headers, table.rows);
}

// Profit rows go before loss rows here and in the workbook writer. Both lists have the same type,
// so a swap would compile and put the figures under the wrong heading.
void writePDFWith2Data(const TwoTables& tables, double pageWidth) {
    if (rxInstalled && rxInstalled->pdfWith2Data) {
        rxInstalled->pdfWith2Data(tables.profitRows, tables.lossRows, tables.headers, pageWidth);
        return;
    }
    utilities::exportPDFWith2DataFile(tables.profitRows, tables.lossRows, tables.headers, pageWidth);
}

void writeExcelWithTwoSheets(const TwoTables& tables, const QString& excelFileName) {
    if (rxInstalled && rxInstalled->excelWithTwoSheets) {
        rxInstalled->excelWithTwoSheets(excelFileName, tables.headers, tables.profitRows, tables.lossRows);
        return;
    }
    utilities::exportExcelWithTwoSheetFile(excelFileName, tables.headers, tables.profitRows, tables.lossRows);
}

// Replaces the whole set of callbacks from the next write on; callbacks left empty in the new
// Exporter go to utilities, not to the previous one.
void setExporter(const Exporter* exporter) { rxInstalled = exporter; }

}  // namespace reportExports
