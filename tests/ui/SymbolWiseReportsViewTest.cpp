/*
 * Drives the two symbol-wise report screens, position and P/L, through real widgets and checks the
 * totals footer, the loading state and the sorted grid. A controller goes into the core registry
 * before the screen is built; after the window is exposed, changes to the controller's rows or
 * loading flag reach the screen through update(). Footer cells are mostly looked up through the
 * controller's column list, because a cell's index follows the column order and changes when a
 * column is moved.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QtTest/QTest>

#include "support/UiFixture.h"
#include "support/Wait.h"
#include "ui/grid/GridFrame.h"
#include "ui/grid/GridSortModel.h"
#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/reports/ReportFooter.h"
#include "ui/reports/SymbolWisePLScreen.h"
#include "ui/reports/SymbolWisePositionReportScreen.h"
#include "ui/userdetails/UserWindowOpeners.h"
#include "ui/widgets/CustomButton.h"

namespace symbol_wise_reports_view_test {

namespace {

// The symbol serves as both name and title, and the exchange is the same for every row, so rows
// differ only in place, id, profit and M2M. Callers number place from 0 in the order they list the
// rows, before any sorting.
SymbolWiseRow swvRow(qint64 place, const char* symbol, qint64 symbolId, double profit, double m2m) {
    SymbolWiseRow row;
    row.place = place;
    row.record.symbolName = QString(symbol);
    row.record.symbolTitle = QString(symbol);
    row.record.exchangeName = QString("NSE");
    row.record.symbolId = Num::integer(symbolId);
    row.record.exchangeId = Num::integer(4);
    row.record.profitLoss = Num::real(profit);
    row.record.m2m = m2m;
    return row;
}

// The footer cell under `title`: one cell per entry of the column list, in its order.
QLabel* swvFooterCell(const ReportBody& body, const std::vector<tableColumnsModelClass::ColumnItem>& columns,
                      const QString& title) {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].title == title) return body.footer()->cell(static_cast<int>(i));
    // An unknown title gives null, which is why the loading test asserts on the result before it
    // reads the text.
    return nullptr;
}

}  // namespace

class SymbolWiseReportsViewTest : public UiFixture {
protected:
    void TearDown() override {
        // The sorted-grid test installs an opener that captures a local vector by reference, so
        // the openers are emptied after every test before the fixture itself is torn down.
        popUpFunctions::setUserWindowOpeners({});
        UiFixture::TearDown();
    }

    // While View loads, the loading view takes the grid's place only: the totals row (with its label
    // under `labelTitle`) and the strip under it stay, and stay after the load.
    template <class Controller, class Screen>
    void totalsRowStaysWhileViewLoads(const QString& labelTitle) {
        auto* c = core->registry().put(std::make_unique<Controller>());
        c->rows.setRows({swvRow(0, "GOLD", 1, 10, 5), swvRow(1, "SILVER", 2, -4, -5)});
        {
            Screen screen;
            screen.resize(900, 500);
            screen.build();
            screen.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
            c->update();
            const ReportBody& body = *screen.parts().body();
            // Baseline: with two rows and no load running the grid is up, so the busy state
            // checked below really replaces something.
            ASSERT_TRUE(body.isGridShown());
            for (const bool busy : {true, false}) {
                SCOPED_TRACE(busy ? "loading" : "loaded");
                c->isLoading.set(busy);
                c->update();
                EXPECT_EQ(body.isBusyShown(), busy);
                EXPECT_TRUE(body.footer()->isVisible());
                EXPECT_TRUE(body.bottomStrip()->isVisible());
                QLabel* label = swvFooterCell(body, c->columnList, labelTitle);
                ASSERT_NE(label, nullptr);
                EXPECT_EQ(label->text(), "Total");
            }
        }
        // The inner scope has destroyed the screen by now, so the screen goes before the
        // controller it was built against.
        core->registry().removeType(typeid(Controller));
    }
};

TEST_F(SymbolWiseReportsViewTest, TheTotalsRowAndStripStayWhileViewLoads) {
    {
        SCOPED_TRACE("Symbol Wise Position Report");
        // The two reports carry the "Total" label under different columns: EXCH here, SYMBOL in
        // the P/L report.
        totalsRowStaysWhileViewLoads<SymbolWisePositionReportController, SymbolWisePositionReportScreen>("EXCH");
    }
    {
        SCOPED_TRACE("Symbol Wise PL");
        totalsRowStaysWhileViewLoads<SymbolWisePLController, SymbolWisePLScreen>("SYMBOL");
    }
}

TEST_F(SymbolWiseReportsViewTest, OpensWithTheFilterAnEmptyBodyAndAZeroFooter) {
    // No rows are set, which is what brings up the not-found message and the zero totals checked
    // below.
    auto* c = core->registry().put(std::make_unique<SymbolWisePositionReportController>());
    SymbolWisePositionReportScreen screen;
    screen.resize(900, 500);
    screen.build();
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    const ReportBody& body = *screen.parts().body();
    EXPECT_TRUE(body.filterPanel()->isOpen());
    EXPECT_EQ(body.filterPanel()->labelAt(0)->text(), "Exchange:");
    EXPECT_EQ(body.filterPanel()->labelAt(1)->text(), "Symbols:");
    EXPECT_TRUE(body.isNotFoundShown());
    EXPECT_EQ(body.notFound()->text(), "Symbol wise position report not found");
    ASSERT_EQ(body.footer()->cellCount(), 11);
    EXPECT_EQ(swvFooterCell(body, c->columnList, "EXCH")->text(), "Total");
    EXPECT_EQ(swvFooterCell(body, c->columnList, "EXCH")->width(),
              static_cast<int>(ReportFooter::columnWidth(c->columnList, "EXCH")) + 15);
    // Without rows these totals are a formatted zero rather than blank, and zero is drawn in
    // black.
    for (const char* title : {"N. QTY %", "BRK", "P/L", "P/L (%)", "BRK %"}) {
        QLabel* cell = swvFooterCell(body, c->columnList, title);
        EXPECT_EQ(cell->text(), "0.00") << title;
        EXPECT_TRUE(cell->styleSheet().contains("#000000")) << title;
    }
    // A PRICE has no total, so its cell stays empty instead of showing 0.00.
    EXPECT_TRUE(swvFooterCell(body, c->columnList, "A PRICE")->text().isEmpty());

    // View: busy, the loading view, the button busy.
    c->isLoading.set(true);
    c->update();
    EXPECT_TRUE(body.isBusyShown());
    EXPECT_TRUE(screen.parts().viewButton()->isLoading());
}

TEST_F(SymbolWiseReportsViewTest, FooterStaysUnderExchAfterAMoveAndDoesNotScrollWithTheGrid) {
    auto* c = core->registry().put(std::make_unique<SymbolWisePositionReportController>());
    c->rows.setRows({swvRow(0, "GOLD", 1, 0, 5), swvRow(1, "SILVER", 2, 0, -5)});
    SymbolWisePositionReportScreen screen;
    screen.resize(600, 400);  // narrower than the columns: the grid scrolls
    screen.build();
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    c->update();
    const ReportBody& body = *screen.parts().body();
    ASSERT_TRUE(body.isGridShown());

    QHeaderView* header = screen.parts().grid()->view()->horizontalHeader();
    const int exch = c->rows.columnOf("EXCH");
    // columnOf gives the logical column, while moveSection works on visual positions, hence the
    // conversion through visualIndex.
    header->moveSection(header->visualIndex(exch), 3);
    // The move in the header must be written back to the column list, since the footer takes its
    // cell order from there. Without that, cell 3 would not hold the label.
    ASSERT_EQ(c->columnList[3].title, "EXCH");
    EXPECT_EQ(body.footer()->cell(3)->text(), "Total");
    EXPECT_NE(body.footer()->cell(0)->text(), "Total");

    QScrollBar* bar = screen.parts().grid()->view()->horizontalScrollBar();
    // If the columns fitted the window there would be nothing to scroll, and the offset check
    // below would pass without proving anything.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    flushEvents();
    EXPECT_EQ(body.footer()->offset(), 0);
}

TEST_F(SymbolWiseReportsViewTest, ASortedGridShadesByPlaceAndTapsActOnTheRowClicked) {
    std::vector<popUpFunctions::OpenPositionArgs> opened;
    popUpFunctions::UserWindowOpeners openers;
    openers.openPosition = [&](const popUpFunctions::OpenPositionArgs& a) { opened.push_back(a); };
    popUpFunctions::setUserWindowOpeners(openers);
    auto* c = core->registry().put(std::make_unique<SymbolWisePLController>());
    // The profits 10, 300, 20 are deliberately out of order: sorted downwards, the shown rows come
    // from source rows 1, 2, 0, so shown and source positions differ in every row.
    c->rows.setRows({swvRow(0, "AAA", 1, 10, 1), swvRow(1, "BBB", 2, 300, 2), swvRow(2, "CCC", 3, 20, 3)});
    SymbolWisePLScreen screen;
    screen.resize(900, 400);
    screen.build();
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    c->update();
    EXPECT_EQ(screen.parts().body()->footer()->cell(0)->text(), "Total");
    EXPECT_EQ(screen.getColumnWidth("RELEASE PL"), ReportFooter::columnWidth(c->columnList, "RELEASE PL"));
    // A title that is not in the column list falls back to a width of 120.
    EXPECT_EQ(screen.getColumnWidth("NO SUCH"), 120.0);

    GridFrame& grid = *screen.parts().grid();
    grid.sortModel()->sort(c->rows.columnOf("RELEASE PL"), Qt::DescendingOrder);
    flushEvents();
    const qint64 shownIds[] = {2, 3, 1};  // 300, 20, 10
    const QImage image = grid.view()->viewport()->grab().toImage();
    for (int shown = 0; shown < 3; ++shown) {
        // Cells are read by source row, so the shown position has to be mapped back through the
        // sort first: shown 0 is source 1, the row with 300.
        const int source = grid.sourceRow(shown);
        // Samples one pixel in from the left edge at half the row's height, clear of the borders
        // between rows.
        const QColor stripe = image.pixelColor(1, GridFrame::rowHeight * shown + GridFrame::rowHeight / 2);
        // Stripes alternate by shown position. Following source rows 1, 2, 0 instead would start
        // with the light colour and put two dark stripes together.
        EXPECT_EQ(stripe, shown % 2 == 0 ? QColor(0xFFEBECED) : QColor(0xFFFEFFFE)) << shown;
        const GridCell m2m = c->rows.cellAt(source, c->rows.columnOf("M2M"));
        EXPECT_TRUE(m2m.isUnderlined);
        ASSERT_TRUE(m2m.onClickValue);
        m2m.onClickValue();
        // The click has to carry the id of the row the user sees, so the ids arrive as 2, 3, 1 and
        // not in source order.
        EXPECT_EQ(opened.back().symbolId->toInt(), shownIds[shown]);
    }
}

}  // namespace symbol_wise_reports_view_test
