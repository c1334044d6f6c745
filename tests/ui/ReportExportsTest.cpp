/*
 * Checks what the report windows export, from the table of texts up to the finished files. The
 * first tests call the table builders directly with hand-made rows and compare whole rows of
 * strings. The next fixture presses the controllers' PDF and Excel buttons with a recording
 * exporter in place, which shows which rows, columns, names and widths are handed over. The last
 * fixture leaves the real writers in and answers the save dialog with a path, then reads the
 * spreadsheet and the PDF back. An exporter that a test installs is held by pointer and must be
 * taken out before the recorder dies.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPdfDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest/QTest>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/AppCore.h"
#include "model/DateTime.h"
#include "support/FakeSaveChooser.h"
#include "support/RecordingToasts.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "ui/grid/GridFrame.h"
#include "ui/grid/GridSortModel.h"
#include "ui/reports/ClientAccountReportController.h"
#include "ui/reports/ProfitAndLossController.h"
#include "ui/reports/ReportExports.h"
#include "ui/reports/UserWiseProfitAndLossController.h"

namespace report_exports_test {

namespace {

using ColumnItem = tableColumnsModelClass::ColumnItem;
using AccountRow = accountSummaryNewListModelClass::AccountSummaryNewListData;

// Keeps the order of the titles, which fixes the order of the cells in every exported row. The
// title is what the builders match on.
std::vector<ColumnItem> rxColumns(const QStringList& titles) {
    std::vector<ColumnItem> columns;
    for (const QString& title : titles) {
        ColumnItem item;
        item.title = title;
        item.width = 130;
        columns.push_back(item);
    }
    return columns;
}

// The column of `title` in a built table, row by row.
QStringList rxColumn(const reportExports::Table& table, const QString& title) {
    // A title that is not in the headers gives -1, and the result then holds "<no column>" once
    // per row. It cannot be mistaken for a column of empty texts, which is a valid result for some
    // titles.
    const qsizetype at = table.headers.indexOf(title);
    QStringList out;
    for (const QStringList& row : table.rows) out.push_back(at < 0 ? QStringLiteral("<no column>") : row.at(at));
    return out;
}

// Every title of a window's column set, plus one the window has no text for.
const QStringList plTitles{"VIEW", "USERNAME", "%", "RELEASE P/L", "BRK", "M2M", "NET P/L", "OUR BRK", "OUR", "EXTRA"};
// The order counts here: the expected rows are compared cell by cell, and one test reads the cell
// at index 2 as MTM.
const QStringList uwTitles{"USERNAME",    "P.USER",       "MTM",           "REL.PL",     "BRK",
                           "NET P/L",     "CRD",          "EQTY",          "MARGIN",     "USED MARGIN",
                           "FREE MARGIN", "STANDING VOL", "MARGIN LEVEL%", "CREATE DATE"};
const QStringList swplTitles{"SYMBOL", "RELEASE PL", "M2M", "BRK", "NET PL"};
// The expected rows of the position report follow this order of eleven titles, so inserting a
// title means extending each of them at the same place.
const QStringList swprTitles{"EXCH",         "SYMBOL", "N. QTY", "N. QTY %", "A PRICE", "BRK",
                             "W.B.A. PRICE", "CMP",    "P/L",    "P/L (%)",  "BRK %"};
// The full column set of the account report, in the order its expected rows use. It includes MTM,
// which the grid hides in one of the tests while the export keeps it.
const QStringList arTitles{"U. NAME",  "P. USER",      "EXCH",   "SYMBOL",       "T.B. QTY", "T.B. A PRICE",
                           "T.S. QTY", "T.S. A PRICE", "N. QTY", "N. A PRICE",   "CMP",      "BRK",
                           "P/L",      "REL. P/L",     "MTM",    "MTM WITH BRK", "TOTAL",    "OUR %"};

// The sharing percentage goes into the downline field for role 4 and into the other sharing field
// for the rest, so the "%" column is right only if it picks the field by role. An empty optional
// leaves the chosen field absent.
ProfitLossRow rxPl(int userId, int role, std::optional<Num> sharing, double m2m) {
    ProfitLossRow row;
    auto& r = row.record;
    r.userId = Num::integer(userId);
    r.userName = QStringLiteral("user%1").arg(userId);
    r.role = Num::integer(role);
    (role == 4 ? r.profitAndLossSharingDownLine : r.profitAndLossSharing) = sharing;
    // The user's own totals and the child totals differ on purpose: 1000 against 500.5 for profit,
    // 20 against 25 for brokerage. The exported text therefore tells which of the two a column
    // used.
    r.profitLoss = Num::integer(1000);
    r.childUserProfitLossTotal = Num::real(500.5);
    r.brokerageTotal = Num::integer(20);
    r.childUserBrokerageTotal = Num::integer(25);
    r.parentBrokerageTotal = Num::integer(10);
    // The three figures are simple functions of m2m and not a real valuation: 12.5 gives a net of
    // 11.5 and an own share of -12.5. Each column thus has a text that can be told from the
    // others.
    row.m2m = m2m;
    row.netPL = m2m - 1;
    row.ourPL = -m2m;
    return row;
}

// Fills a complete row by hand without running any valuation, so the derived figures are exactly
// those set here. Tests change or reset single fields afterwards to reach one case at a time.
AccountRow rxAccount(const char* exchange, double totalQuantity, double avgPrice) {
    AccountRow r;
    r.userId = Num::integer(41);
    r.userName = QStringLiteral("client1");
    r.parentUserName = QStringLiteral("master1");
    r.exchangeName = QString::fromLatin1(exchange);
    r.symbolTitle = QStringLiteral("GOLD DEC");
    r.symbolName = QStringLiteral("GOLD");
    r.symbolId = Num::integer(7);
    r.buyTotalQuantity = Num::integer(300);
    r.buyTotalLot = Num::integer(3);
    r.buyTotalPrice = Num::real(30000.5);
    r.sellTotalQuantity = Num::integer(100);
    r.sellTotalLot = Num::integer(1);
    r.sellTotalPrice = Num::integer(10000);
    // Held as a real, so a quantity of 200 is exported as "200.0". A test that wants "200" has to
    // overwrite the field with an integer.
    r.totalQuantity = Num::real(totalQuantity);
    r.totalLot = Num::integer(2);
    r.totalShareQuantity = Num::integer(40);
    r.avgPrice = Num::real(avgPrice);
    // Bid, ask and the stored current price further down are three different numbers, 99.5, 100.5
    // and 101.25. The CMP text therefore shows its source: the position report exports 101.25, the
    // account report the bid or the ask.
    r.bid = Num::real(99.5);
    r.ask = Num::real(100.5);
    // The third decimal makes early rounding visible. With the m2m below, 100.006 - 50.004 is
    // 50.002 and shows as 50.00, while subtracting the rounded 100.01 and 50.00 would give 50.01.
    r.brokerageTotal = Num::real(50.004);
    r.profitLoss = Num::integer(-70);
    r.profitAndLossSharing = Num::integer(20);
    r.adminBrokerageTotal = Num::real(1.5);
    r.m2m = 100.006;
    r.netTotal = 30;
    r.ourShare = -6;
    r.currentPrice = 101.25;
    return r;
}

}  // namespace

// An unknown title has to keep its place as an empty cell; if it were dropped, SYMBOL would move
// under the wrong header. Three builders run over the same columns and row, because the rule is
// common to them.
TEST(ReportExportTables, HeadersAreEveryTitleInOrderAndUnknownTitlesGiveEmptyCells) {
    const std::vector<ColumnItem> columns = rxColumns({"CMP", "NOT A COLUMN", "SYMBOL"});
    const std::vector<AccountRow> rows{rxAccount("NSE", 200, 100)};
    for (const auto& table : {reportExports::accountReport(columns, rows), reportExports::symbolWisePL(columns, rows),
                              reportExports::symbolWisePositionReport(columns, rows)}) {
        EXPECT_EQ(table.headers, QStringList({"CMP", "NOT A COLUMN", "SYMBOL"}));
        // The row count is asserted before the cells are indexed, since the next lines read
        // rows[0].
        ASSERT_EQ(table.rows.size(), 1);
        EXPECT_EQ(table.rows[0].size(), 3);
        EXPECT_EQ(table.rows[0][1], "");
        EXPECT_EQ(table.rows[0][2], "GOLD DEC");
    }
    // No rows: the header only.
    const auto empty = reportExports::profitAndLoss(rxColumns(plTitles), {});
    EXPECT_EQ(empty.headers, plTitles);
    EXPECT_TRUE(empty.rows.isEmpty());
}

TEST(ReportExportTables, ProfitAndLossTexts) {
    // Has a role and nothing else. Its optional fields come out as empty texts, while m2m, net and
    // own share are plain numbers that start at zero and come out as "0.00".
    ProfitLossRow absent;
    absent.record.role = Num::integer(2);
    // Two rows of role 4, one of role 3 and one of role 2, then the bare row. The value -3.125 is
    // a tie that binary can hold exactly, so its text "-3.13" shows that halves round away from
    // zero.
    const std::vector<ProfitLossRow> rows{rxPl(41, 4, Num::integer(20), 12.5), rxPl(42, 4, Num::real(20.5), 0),
                                          rxPl(31, 3, Num::integer(50), -3.125), rxPl(21, 2, Num::real(20.0), 1),
                                          absent};
    const auto table = reportExports::profitAndLoss(rxColumns(plTitles), rows);
    EXPECT_EQ(table.headers, plTitles);
    // Holds one column's texts from top to bottom, in the order of the rows above, so a failure
    // names the column and not just a row number.
    struct Expect {
        const char* title;
        QStringList texts;
    };
    // Release profit is the user's own 1000 for role 4 and the child total 500.5 for roles 3 and
    // 2. Brokerage splits differently, with only role 3 taking the child total, so the two columns
    // cannot share one test of the role.
    const Expect expected[] = {
        {"VIEW", {"", "", "", "", ""}},
        {"USERNAME", {"user41", "user42", "user31", "user21", ""}},
        // Plain, as the record holds it: 20, 20.5, and 20.0 for a real whole number.
        {"%", {"20", "20.5", "50", "20.0", ""}},
        {"RELEASE P/L", {"1000.00", "1000.00", "500.50", "500.50", ""}},
        // The brokerage NET P/L takes off: a master's downline total, every other role's own.
        {"BRK", {"20.00", "20.00", "25.00", "20.00", ""}},
        {"M2M", {"12.50", "0.00", "-3.13", "1.00", "0.00"}},
        {"NET P/L", {"11.50", "-1.00", "-4.13", "0.00", "0.00"}},
        {"OUR BRK", {"10.00", "10.00", "10.00", "10.00", ""}},
        {"OUR", {"-12.50", "0.00", "3.13", "-1.00", "0.00"}},
        {"EXTRA", {"", "", "", "", ""}},
    };
    for (const Expect& e : expected) EXPECT_EQ(rxColumn(table, e.title), e.texts) << e.title;
}

TEST(ReportExportTables, UserWiseTexts) {
    // A row with each exported field present, to pin the format of all fourteen columns at once.
    UserWiseRow full;
    auto& r = full.record;
    r.userName = QStringLiteral("client1");
    r.parentUserName = QStringLiteral("master1");
    r.profitLoss = Num::real(-12.5);
    r.brokerageTotal = Num::integer(3);
    r.credit = Num::integer(100000);
    r.equity = Num::real(99990.25);
    r.marginBalance = Num::integer(5000);
    // Together with the free margin below this is an exact half at the third decimal: 1200.125
    // becomes "1200.13" and 3799.875 becomes "3799.88".
    r.usedMargin = Num::real(1200.125);
    r.freeMargin = Num::real(3799.875);
    r.userPositionTotalVolume = Num::integer(62450);
    r.marginLevel = Num::real(8332.5);
    // Late evening in UTC is the next day in India: the date stays the one received.
    r.createdAt = DateTime::fromFields(2026, 12, 1, 20, 30, 0, 0, 0, true);
    // Both figures lie outside the record and are set by hand. They fit together as -12.5 - 3 +
    // 5.5 = -10, but the export merely prints them.
    full.mtm = 5.5;
    full.netPL = -10;
    // This row and the next differ only in the margin level, which is not a number here and absent
    // there. Both must end as "0.00", so their expected rows are identical.
    UserWiseRow bare;
    bare.record.marginLevel = Num::real(std::numeric_limits<double>::quiet_NaN());
    UserWiseRow none;
    const auto table = reportExports::userWiseProfitAndLoss(rxColumns(uwTitles), {full, bare, none});
    // Absent fields do not all behave alike. Names, released profit, brokerage and date become
    // empty, while credit, equity, the margin figures and the volume fall back to "0.00".
    const QStringList expected[] = {
        {"client1", "master1", "5.50", "-12.50", "3.00", "-10.00", "100000.00", "99990.25", "5000.00", "1200.13",
         "3799.88", "62450.00", "8332.50", "2026-12-01"},
        // Without margin figures: 0.00, and "0.00" for a margin level that is no number or absent.
        {"", "", "0.00", "", "", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", ""},
        {"", "", "0.00", "", "", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", ""},
    };
    ASSERT_EQ(table.rows.size(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(table.rows[i], expected[i]) << i;
}

TEST(ReportExportTables, SymbolWiseTexts) {
    // The exchange is in lower case and is exported as received. The quantity is replaced by an
    // integer, so the text is "200" where the other rows show "10.0" or "0.0".
    AccountRow mcx = rxAccount("mcx", 200, 100);
    mcx.totalQuantity = Num::integer(200);
    // A quantity of zero is the case where spreading the brokerage over the units would divide by
    // zero. The average keeps its 100 in the record, yet both price columns are expected to show
    // 0.00.
    AccountRow flat = rxAccount("NSE", 0, 100);
    // The round brokerage makes W.B.A. PRICE easy to follow: 50 over 10 units adds 5 to the
    // average of 100 and gives 105.00.
    AccountRow withBrk = rxAccount("NSE", 10, 100);
    withBrk.brokerageTotal = Num::integer(50);
    // Lacks profit, brokerage and sharing, which shows that the two symbol wise exports treat
    // absence differently. The position report leaves the dependent cells empty; the profit and
    // loss table counts them as zero.
    AccountRow lacking = rxAccount("NSE", 10, 100);
    lacking.profitLoss.reset();
    lacking.brokerageTotal.reset();
    lacking.profitAndLossSharing.reset();

    const auto positions =
        reportExports::symbolWisePositionReport(rxColumns(swprTitles), {mcx, flat, withBrk, lacking});
    // In the first row the brokerage 50.004 over 200 units adds about 0.25 to the average of 100,
    // hence 100.25. CMP is the stored 101.25 in all four rows, not the bid or the ask.
    const QStringList expected[] = {
        // Units and the share quantity for an mcx row, not lots.
        {"mcx", "GOLD DEC", "200", "40.00", "100.00", "50.00", "100.25", "101.25", "100.01", "-20.00", "1.50"},
        // A flat row: 0.00 for both prices.
        {"NSE", "GOLD DEC", "0.0", "40.00", "0.00", "50.00", "0.00", "101.25", "100.01", "-20.00", "1.50"},
        {"NSE", "GOLD DEC", "10.0", "40.00", "100.00", "50.00", "105.00", "101.25", "100.01", "-20.00", "1.50"},
        // What the record lacks is left empty; the rest is still exported.
        {"NSE", "GOLD DEC", "10.0", "40.00", "100.00", "", "", "101.25", "100.01", "", "1.50"},
    };
    ASSERT_EQ(positions.rows.size(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(positions.rows[i], expected[i]) << i;

    const auto pl = reportExports::symbolWisePL(rxColumns(swplTitles), {withBrk, lacking});
    // The net is worked out before rounding: -70 + 100.006 - 50 is -19.994 and shows as -19.99.
    // Adding the rounded texts would give -19.99 as well here, so the rounding order is pinned by
    // the account report test.
    EXPECT_EQ(pl.rows[0], QStringList({"GOLD DEC", "-70.00", "100.01", "50.00", "-19.99"}));
    // Here an absent profit or brokerage counts 0.
    EXPECT_EQ(pl.rows[1], QStringList({"GOLD DEC", "0.00", "100.01", "0.00", "100.01"}));
}

TEST(ReportExportTables, AccountReportTexts) {
    // The negative quantity makes this row short, so its CMP is the ask, 100.50. The second row
    // holds 10 units and is long, so it shows the bid, 99.50.
    AccountRow mcxShort = rxAccount("MCX", -200, 100);
    AccountRow lacking = rxAccount("NSE", 10, 100);
    // Without a brokerage neither BRK nor MTM WITH BRK can be given, and both cells are expected
    // empty. MTM and TOTAL do not depend on it here and keep their figures.
    lacking.brokerageTotal.reset();
    lacking.userName.reset();
    const auto table = reportExports::accountReport(rxColumns(arTitles), {mcxShort, lacking});
    ASSERT_EQ(table.rows.size(), 2);
    // Quantities as units for every exchange; CMP the ask of a short row, the bid of a long one; MTM WITH
    // BRK 100.006 - 50.004, rounded only as shown.
    EXPECT_EQ(table.rows[0],
              QStringList({"client1", "master1", "MCX", "GOLD DEC", "300", "30000.50", "100", "10000.00", "-200.0",
                           "100.00", "100.50", "50.00", "-70.00", "-70.00", "100.01", "50.00", "30.00", "-6.00"}));
    EXPECT_EQ(table.rows[1],
              QStringList({"", "master1", "NSE", "GOLD DEC", "300", "30000.50", "100", "10000.00", "10.0", "100.00",
                           "99.50", "", "-70.00", "-70.00", "100.01", "", "30.00", "-6.00"}));
}

TEST(ReportExportTables, FileNamesTitlesAndPageWidths) {
    // One report's fixed names next to the page width its PDF should get. The PDF name has no
    // extension while the Excel name has one, which is how the writers receive them.
    struct Case {
        const reportExports::Files* files;
        const char* title;
        const char* pdf;
        const char* excel;
        double width;
    };
    const Case cases[] = {
        {&reportExports::profitAndLossFiles, "User Wise P&L Summary", "UserWisePLSummary", "UserwisePLSummary.xlsx",
         2500},
        {&reportExports::userWiseProfitAndLossFiles, "User Wise P&L Summary", "UserWisePLSummary",
         "UserwisePLSummary.xlsx", 2500},
        {&reportExports::symbolWisePLFiles, "Symbol Wise PL", "SymbolWisePL", "SymbolWisePL.xlsx", 2500},
        {&reportExports::symbolWisePositionReportFiles, "Symbol Wise Position Report", "SymbolWisePositionReport",
         "SymbolWisePositionReport.xlsx", 2500},
        {&reportExports::accountReportFiles, "Client Account Report", "ClientAccountReport", "AccountReport.xlsx",
         2700},
    };
    // Collects what the two callbacks received. It is shared by all cases, and each case
    // overwrites it before it is compared.
    struct Sent {
        QString fileName, title;
        double width = 0;
        QString excelName;
    } sent;
    // Stands in for the real writers, so no dialog opens and no file is made. The PDF callback
    // replaces the whole record and therefore passes the previous Excel name along; the Excel
    // callback changes that one field.
    const reportExports::Exporter recorder{
        [&](const QList<QStringList>&, const QString& fileName, const QString& title, const QStringList&,
            double width) {
            sent = {fileName, title, width, sent.excelName};
        },
        [&](const QString& fileName, const QStringList&, const QList<QStringList>&) { sent.excelName = fileName; }};
    // The exporter is registered by address, so the recorder has to stay alive until the pointer
    // is cleared at the end of the test.
    reportExports::setExporter(&recorder);
    for (const Case& c : cases) {
        // The same width of 2500 is passed for each report. The account report alone expects 2700,
        // so its files add 200 to the width while the others pass it on unchanged.
        reportExports::writePDF({}, *c.files, 2500);
        reportExports::writeExcel({}, *c.files);
        EXPECT_EQ(sent.title, c.title);
        EXPECT_EQ(sent.fileName, c.pdf);
        EXPECT_EQ(sent.excelName, c.excel);
        EXPECT_EQ(sent.width, c.width) << c.pdf;
    }
    // Must be reached, or later tests would call through a pointer to a dead local. The loop uses
    // EXPECT and not ASSERT, so a failed comparison does not leave the test before this line.
    reportExports::setExporter(nullptr);
}

// The controllers' buttons, with the tables caught before the writers.
class ReportExportsTest : public testing::Test {
protected:
    // Serves both exports. The Excel callback receives no title or width, so these stay empty and
    // zero in its copy.
    struct Caught {
        QStringList headers;
        QList<QStringList> rows;
        QString fileName;
        QString title;
        double width = 0;
    };

    // The core has to exist before a test creates its controller. The page width of 3000 differs
    // from the 2500 used elsewhere, so a width that ignored this setting would be noticed.
    void SetUp() override {
        core = std::make_unique<AppCore>(testSettings(dir));
        core->state().exportPageWidth = 3000;
        reportExports::setExporter(&recorder);
    }
    // The exporter is taken out while the recorder, a member of the fixture, still exists. Only
    // then is the core destroyed.
    void TearDown() override {
        reportExports::setExporter(nullptr);
        core.reset();
    }

    // Both buttons must hand over the same texts.
    template <class Controller>
    Caught clickBoth(Controller& c) {
        // Both records are emptied first, so a button that hands over nothing cannot pass on the
        // tables of an earlier click. The comparison runs straight after the clicks, so the
        // recorder must be called within them. The PDF record is returned, and the Excel one stays
        // readable in the fixture.
        pdf = {};
        excel = {};
        c.onClickPDF();
        c.onClickExcel();
        EXPECT_EQ(pdf.headers, excel.headers);
        EXPECT_EQ(pdf.rows, excel.rows);
        return pdf;
    }

    // Declared before the core so that it is destroyed after it, because the core's settings are
    // made from this folder.
    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    Caught pdf;
    Caught excel;
    // The two callbacks take their arguments in different orders, rows first for the PDF and
    // headers first for Excel. Both are sorted into the same record here, which is what makes them
    // comparable.
    const reportExports::Exporter recorder{
        [this](const QList<QStringList>& rows, const QString& fileName, const QString& title,
               const QStringList& headers, double width) {
            pdf = {headers, rows, fileName, title, width};
        },
        [this](const QString& fileName, const QStringList& headers, const QList<QStringList>& rows) {
            excel = {headers, rows, fileName, {}, 0};
        }};
};

TEST_F(ReportExportsTest, ProfitAndLossExportsLoadOrderAfterASortAndTheFiguresWithQuotesOff) {
    core->state().isSocketConnect = false;
    ProfitAndLossController c;
    c.columnList = rxColumns(plTitles);
    c.dataSource.setColumnTitles(plTitles);
    // Loaded as user2, user3, user1, an order that no sort by name would produce. The export can
    // therefore be told apart from the sorted grid.
    c.takeRows({rxPl(2, 4, Num::integer(20), 12.5), rxPl(3, 4, Num::integer(20), 1), rxPl(1, 4, Num::integer(20), 2)});
    GridFrame grid(c, c.dataSource, {.isSortingAvailable = true});
    // Sorting changes the grid's view and leaves the controller's rows where they were, so the
    // grid's first row is then source row 2.
    grid.sortModel()->sort(c.dataSource.columnOf("USERNAME"), Qt::AscendingOrder);
    ASSERT_EQ(grid.sourceRow(0), 2);  // the grid shows user1 first

    // The grid shows 0.00 while quotes are off; the export the computed figure.
    EXPECT_EQ(c.dataSource.cellAt(0, c.dataSource.columnOf("M2M")).text, "0.00");
    // The export reads the controller's rows and not the grid, which is why it keeps the load
    // order and the figure 12.50 that the grid shows as 0.00.
    const Caught got = clickBoth(c);
    EXPECT_EQ(got.headers, plTitles);
    // Header and rows are put back into a table so the same column lookup can be used as for the
    // builders.
    EXPECT_EQ(rxColumn({got.headers, got.rows}, "USERNAME"), QStringList({"user2", "user3", "user1"}));
    EXPECT_EQ(rxColumn({got.headers, got.rows}, "M2M"), QStringList({"12.50", "1.00", "2.00"}));
    EXPECT_EQ(got.fileName, "UserWisePLSummary");
    EXPECT_EQ(got.title, "User Wise P&L Summary");
    EXPECT_EQ(got.width, 3000);
    EXPECT_EQ(excel.fileName, "UserwisePLSummary.xlsx");
}

TEST_F(ReportExportsTest, UserWiseExportsItsOwnColumns) {
    // Shares its PDF and Excel names with the other profit and loss window, so the headers are
    // what prove that this window exports its own columns.
    userWiseProfitAndLossController c;
    c.columnList = rxColumns(uwTitles);
    UserWiseRow row;
    row.record.userName = QStringLiteral("client1");
    row.mtm = 7;
    c.takeRows({row});
    const Caught got = clickBoth(c);
    EXPECT_EQ(got.headers, uwTitles);
    ASSERT_EQ(got.rows.size(), 1);
    EXPECT_EQ(got.rows[0][0], "client1");
    EXPECT_EQ(got.rows[0][2], "7.00");
    EXPECT_EQ(got.fileName, "UserWisePLSummary");
    EXPECT_EQ(excel.fileName, "UserwisePLSummary.xlsx");
}

TEST_F(ReportExportsTest, AccountReportExportsHiddenColumnsInLoadOrderOnAWiderPage) {
    ClientAccountReportController c;
    c.columnList = rxColumns(arTitles);
    // The average prices 300, 100 and 200 put the second row first after an ascending sort, while
    // the export should still give NSE, MCX, BSE.
    c.rows.setRows({rxAccount("NSE", 10, 300), rxAccount("MCX", 5, 100), rxAccount("BSE", 1, 200)});
    GridFrame grid(c, c.rows, {.isSortingAvailable = true});
    grid.sortModel()->sort(c.rows.columnOf("N. A PRICE"), Qt::AscendingOrder);
    ASSERT_EQ(grid.sourceRow(0), 1);
    // This choice, once update has run, takes MTM out of the grid. The check below confirms that
    // it is hidden, as otherwise finding it in the export would prove nothing.
    c.selectedPlType.set(ClientAccountReportController::plTypeOnlyRelease);
    c.update();
    EXPECT_FALSE(grid.shownTitles().contains("MTM"));

    const Caught got = clickBoth(c);
    EXPECT_EQ(got.headers, arTitles);
    EXPECT_EQ(rxColumn({got.headers, got.rows}, "EXCH"), QStringList({"NSE", "MCX", "BSE"}));
    EXPECT_EQ(rxColumn({got.headers, got.rows}, "MTM"), QStringList({"100.01", "100.01", "100.01"}));
    EXPECT_EQ(rxColumn({got.headers, got.rows}, "TOTAL"), QStringList({"30.00", "30.00", "30.00"}));
    EXPECT_EQ(got.fileName, "ClientAccountReport");
    EXPECT_EQ(got.title, "Client Account Report");
    // The set width of 3000 plus the 200 that this report adds.
    EXPECT_EQ(got.width, 3200);
    EXPECT_EQ(excel.fileName, "AccountReport.xlsx");
}

namespace {

// Reads one member of the workbook, which is a zip archive, by running the unzip program, so that
// program must be installed where the tests run. A failed start, a timeout or a non-zero exit
// gives an empty result, which the waits below take to mean that the file is not ready yet.
QByteArray rxMember(const QString& workbook, const QString& name) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), workbook, name});
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0) return {};
    return unzip.readAllStandardOutput();
}

// The first sheet's cells by reference ("A1"), shared strings resolved.
QHash<QString, QString> rxCells(const QString& workbook) {
    // A text cell of a workbook stores an index into this list and not the text. One entry is
    // added per text element, so the position in the list equals that index as long as a string is
    // written as a single element.
    QStringList strings;
    QXmlStreamReader shared(rxMember(workbook, "xl/sharedStrings.xml"));
    while (!shared.atEnd()) {
        shared.readNext();
        if (shared.isStartElement() && shared.name() == u"t") strings.append(shared.readElementText());
    }
    QHash<QString, QString> cells;
    QXmlStreamReader xml(rxMember(workbook, "xl/worksheets/sheet1.xml"));
    QString ref;
    // The reference and the type stand on the cell element, while the value is a child element
    // that comes later. Both are therefore kept from one step of the loop to the next.
    bool isString = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == u"c") {
            ref = xml.attributes().value("r").toString();
            // The type "s" marks a shared string. Without it the value is taken as it is written,
            // so a number would show up as its raw text.
            isString = xml.attributes().value("t") == u"s";
        } else if (xml.name() == u"v") {
            // An entry is made only when a value is found, so a cell without one is missing from
            // the result. An index beyond the list gives an empty text and not a crash.
            const QString v = xml.readElementText();
            cells[ref] = isString ? strings.value(v.toInt()) : v;
        }
    }
    return cells;
}

}  // namespace

// The real writers behind a save dialog answered without a window.
class ReportExportFilesTest : public testing::Test {
protected:
    // No exporter is set here, so the real writers run. The controller is made after the core and,
    // in TearDown, destroyed before it, and three columns are enough to check a text, a quantity
    // and a figure.
    void SetUp() override {
        core = std::make_unique<AppCore>(testSettings(dir));
        core->state().exportPageWidth = 2500;
        controller = std::make_unique<ClientAccountReportController>();
        controller->columnList = rxColumns({"EXCH", "N. QTY", "MTM"});
    }
    void TearDown() override {
        controller.reset();
        core.reset();
    }

    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    std::unique_ptr<ClientAccountReportController> controller;
    // Answers the save dialog: pick is the path to return, or empty for a cancelled dialog, and
    // asked records each request. The pick has to be set before a button is pressed.
    FakeSaveChooser chooser;
    RecordingToasts toasts;
};

TEST_F(ReportExportFilesTest, TheSpreadsheetHoldsTheTextsTheTableGave) {
    controller->rows.setRows({rxAccount("MCX", 200, 100), rxAccount("NSE", -3, 100)});
    const QString path = dir.filePath("account.xlsx");
    chooser.pick = path;
    controller->onClickExcel();
    // The file may exist before it is complete, so existence alone is not enough. The wait also
    // needs the sheet to be readable, which fails while the archive is unfinished, and gives up
    // after 30 seconds.
    ASSERT_TRUE(
        waitUntil([&] { return QFile::exists(path) && !rxMember(path, "xl/worksheets/sheet1.xml").isEmpty(); }, 30000));
    ASSERT_EQ(chooser.asked.size(), 1u);
    EXPECT_EQ(chooser.asked[0].suggestedName, "AccountReport.xlsx");
    const QHash<QString, QString> cells = rxCells(path);
    // The header takes row 1 and the data starts in row 2. The quantities keep the form the table
    // gave them, "200.0" and "-3.0", and are not turned into numbers of another format.
    const std::pair<const char*, const char*> expected[] = {{"A1", "EXCH"}, {"B1", "N. QTY"}, {"C1", "MTM"},
                                                            {"A2", "MCX"},  {"B2", "200.0"},  {"C2", "100.01"},
                                                            {"A3", "NSE"},  {"B3", "-3.0"},   {"C3", "100.01"}};
    for (const auto& [ref, text] : expected) EXPECT_EQ(cells.value(ref), text) << ref;
    // Two data rows end at row 3, so anything in A4 would be an extra row.
    EXPECT_FALSE(cells.contains("A4"));
}

TEST_F(ReportExportFilesTest, ThePdfIsTitledOnTheWiderPageAndAnEmptyListGivesTheHeaderOnly) {
    const QString path = dir.filePath("account.pdf");
    // No rows were set on the controller, so this click exports an empty list. The file has to be
    // written all the same, with the title and the column headers.
    chooser.pick = path;
    controller->onClickPDF();
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(path); }, 30000));
    EXPECT_EQ(chooser.asked.at(0).suggestedName, "ClientAccountReport.pdf");
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(path), QPdfDocument::Error::None);
    ASSERT_EQ(pdf.pageCount(), 1);
    // The set width of 2500 plus this report's extra 200, read back from the page in points. Half
    // a point is allowed for rounding in the PDF.
    EXPECT_NEAR(pdf.pagePointSize(0).width(), 2700, 0.5);
    // Runs of spaces and line breaks are folded into single spaces, so a title that the PDF splits
    // over several pieces of text can still be found.
    const QString text = pdf.getAllText(0).text().simplified();
    EXPECT_TRUE(text.contains("Client Account Report")) << text.toStdString();
    EXPECT_TRUE(text.contains("N. QTY")) << text.toStdString();
    EXPECT_FALSE(text.contains("NSE"));
}

TEST_F(ReportExportFilesTest, ACancelledDialogWritesNothing) {
    controller->rows.setRows({rxAccount("NSE", 1, 1)});
    // An empty pick is how the fake dialog reports a cancel. The dialog must still have been
    // opened once for each button.
    chooser.pick.reset();
    controller->onClickExcel();
    controller->onClickPDF();
    EXPECT_EQ(chooser.asked.size(), 2u);
    // The same two saved elsewhere, after: a write the cancelled ones had started would have begun
    // before these, so once these are written and reported it has had its turn.
    QTemporaryDir later;
    // Saved in a folder of its own, so these two files cannot be mistaken for something the
    // cancelled clicks had written into the fixture's folder.
    const QString xlsx = later.filePath("account.xlsx");
    chooser.pick = xlsx;
    controller->onClickExcel();
    const QString pdf = later.filePath("account.pdf");
    chooser.pick = pdf;
    controller->onClickPDF();
    ASSERT_TRUE(
        waitUntil([&] { return QFile::exists(pdf) && !rxMember(xlsx, "xl/worksheets/sheet1.xml").isEmpty(); }, 30000));
    flushEvents();
    EXPECT_EQ(chooser.asked.size(), 4u);
    // Only spreadsheet and PDF files are counted, because the folder is also used for the core's
    // settings and need not be empty.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).filter(QRegularExpression("\\.(xlsx|pdf)$")).isEmpty());
    // No toast is expected after any of the four clicks, the two completed saves included.
    EXPECT_TRUE(toasts.shown.empty());
}

}  // namespace report_exports_test
