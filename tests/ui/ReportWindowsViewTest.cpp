/*
 * Opens the three report windows through their menu entries and checks what the user sees in them
 * against the state of the controller behind each. The usual path is to sign in with a role, open
 * the window, wait for its first load to end, then read the screen's body and the controller taken
 * from the registry. Sign-in comes before opening, because the filter panel expected depends on
 * the role. Later tests change the controller directly and call update() before looking at the
 * widgets.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QtTest/QTest>

#include "support/GridRecords.h"
#include "support/UiFixture.h"
#include "support/Wait.h"
#include "ui/grid/GridFrame.h"
#include "ui/grid/GridStrips.h"
#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/reports/ReportWindows.h"
#include "ui/shell/ScreenRegistrations.h"
#include "ui/shell/WindowEntries.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/FilterDateBox.h"

namespace report_windows_view_test {

using tradeLogsModelClass::TradeLogData;

namespace {

// The screens carry no meta-object of their own, so they are found by their C++ type.
template <class Screen>
Screen* rwvScreen(QWidget* root) {
    // findChildren searches the whole tree below root but not root itself, and the first match
    // wins, so two screens of one type open together could not be told apart.
    for (QWidget* w : root->findChildren<QWidget*>())
        if (auto* found = dynamic_cast<Screen*>(w)) return found;
    return nullptr;
}

QStringList rwvLabels(ReportFilterPanel* panel) {
    QStringList labels;
    // The panel gives no count here: the loop ends at the first index for which labelAt returns
    // null. The labels come out in panel order, which the test compares exactly.
    for (int i = 0; panel->labelAt(i); ++i) labels.push_back(panel->labelAt(i)->text());
    return labels;
}

QToolButton* rwvTitleButton(QWidget* root, const char* name) {
    // Buttons of this name that exist but are hidden are passed over, so null means that the user
    // sees no such button.
    for (QToolButton* b : root->findChildren<QToolButton*>(name))
        if (b->isVisible()) return b;
    return nullptr;
}

}  // namespace

class ReportWindowsViewTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        registerReportWindows();
    }
    // Installs a fresh profile with the given role and user id 5. Call it before open(), so that
    // the window is built for that role.
    void signInAs(int role) {
        auto profile = std::make_shared<myUserListModelClass::UserData>();
        profile->role = Num::integer(role);
        profile->userId = Num::integer(5);
        state().ownProfile = profile;
    }
    // Opens the window as its menu entry does; the stand-in is not running, so the first load fails.
    template <class Screen, class C>
    Screen* open(const QString& name) {
        // A missing entry or controller is reported with EXPECT and a null return, because ASSERT
        // cannot be used in a function that returns a value. Callers therefore assert on the
        // pointer they get.
        const windowEntries::Entry* entry = windowEntries::find(name);
        EXPECT_NE(entry, nullptr);
        if (!entry) return nullptr;
        entry->open(name, true);
        C* c = core->registry().find<C>();
        EXPECT_NE(c, nullptr);
        if (!c) return nullptr;
        // Both flags must drop before the screen is read; otherwise a check of the empty-list text
        // could run while the first load is still going.
        EXPECT_TRUE(waitUntil([&] { return !c->isViewLoading() && !c->isLoadRunning(); }));
        return rwvScreen<Screen>(window.get());
    }
    void closeAll() {
        stack().closeAll();
        ASSERT_TRUE(waitUntil([&] { return stack().count() == 0; }));
    }
};

// Each window's filter panel per role, its buttons, its title bar, its empty-list text and its
// record strip.
TEST_F(ReportWindowsViewTest, PanelsTitleBarsAndStripsPerWindow) {
    struct Case {
        const char* name;
        int role;
        QStringList labels;  // empty: no panel
        // Text of the screen's viewButton(): "View" on Trade Logs, "Apply" on Login History.
        const char* firstButton;
        const char* notFound;
        const char* strip;
    };
    const Case cases[] = {
        {"Trade Logs",
         1,
         {"From:", "To:", "Username:", "Exchange:", "Symbols:"},
         "View",
         "Trade log not found",
         "Record : 0"},
        {"Trade Logs", 4, {"From:", "To:", "Exchange:", "Symbols:"}, "View", "Trade log not found", "Record : 0"},
        {"Login History", 4, {"Username:"}, "Apply", "Login history not found", ""},
        {"Bill Summery", 2, {}, "", "Bill summary not found", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " role " + std::to_string(c.role));
        signInAs(c.role);
        ReportBody* body = nullptr;
        QString first;
        if (QString(c.name) == "Trade Logs") {
            auto* screen = open<TradeLogScreen, TradeLogController>(c.name);
            ASSERT_NE(screen, nullptr);
            body = screen->body();
            if (screen->viewButton()) first = screen->viewButton()->text();
        } else if (QString(c.name) == "Login History") {
            auto* screen = open<LoginHistoryScreen, LoginHistoryController>(c.name);
            ASSERT_NE(screen, nullptr);
            body = screen->body();
            if (screen->viewButton()) first = screen->viewButton()->text();
        } else {
            auto* screen = open<BillSummaryScreen, Billsummarycontroller>(c.name);
            ASSERT_NE(screen, nullptr);
            body = screen->body();
        }
        EXPECT_EQ(first, c.firstButton);
        if (c.labels.isEmpty()) {
            EXPECT_EQ(body->filterPanel(), nullptr);
        } else {
            ASSERT_NE(body->filterPanel(), nullptr);
            EXPECT_TRUE(body->filterPanel()->isOpen());
            EXPECT_EQ(body->filterPanel()->maximumWidth(), 250);
            EXPECT_EQ(rwvLabels(body->filterPanel()), c.labels);
        }
        // The filter button belongs to the panel: a window without a panel must not show one,
        // while the pdf and excel buttons are expected in every case.
        EXPECT_EQ(rwvTitleButton(window.get(), "filterButton") != nullptr, !c.labels.isEmpty());
        EXPECT_NE(rwvTitleButton(window.get(), "pdfButton"), nullptr);
        EXPECT_NE(rwvTitleButton(window.get(), "excelButton"), nullptr);
        EXPECT_TRUE(body->isNotFoundShown());
        EXPECT_EQ(body->notFound()->text(), c.notFound);
        EXPECT_EQ(body->recordStrip()->text(), c.strip);
        // The next case must start with no window open. The first two cases both open Trade Logs,
        // and rwvScreen would otherwise be able to return the screen built for role 1 while role 4
        // is being checked.
        closeAll();
    }
}

// The panel's close icon and the title bar's filter button hide and show it; the values chosen stay
// as they were, and the date boxes show them.
TEST_F(ReportWindowsViewTest, ClosingAndReopeningThePanelKeepsTheFilters) {
    signInAs(2);
    TradeLogScreen* screen = open<TradeLogScreen, TradeLogController>("Trade Logs");
    ASSERT_NE(screen, nullptr);
    TradeLogController* c = core->registry().find<TradeLogController>();
    // The filters are set on the controller, not typed in, and the end date is left alone so that
    // a chosen and an unchosen date are both followed through closing and reopening.
    c->startDateText.set("2026-12-01");
    c->selectedExchange.set({.exchangeId = Num::integer(2), .name = QString("NSE")});
    c->selectedUser.set({.userId = Num::integer(8)});
    c->update();

    ReportFilterPanel* panel = screen->body()->filterPanel();
    QTest::mouseClick(panel->closeIcon(), Qt::LeftButton);
    EXPECT_FALSE(c->isFilterOpen());
    EXPECT_FALSE(panel->isOpen());
    // Looked up after the panel has closed, which also proves that the button stays visible while
    // the panel is hidden.
    QToolButton* filter = rwvTitleButton(window.get(), "filterButton");
    ASSERT_NE(filter, nullptr);
    QTest::mouseClick(filter, Qt::LeftButton);
    EXPECT_TRUE(c->isFilterOpen());
    EXPECT_TRUE(panel->isOpen());
    EXPECT_EQ(c->startDateText(), "2026-12-01");
    EXPECT_EQ(c->endDateText(), "End Date");
    EXPECT_EQ(c->selectedExchange().exchangeId, Num::integer(2));
    EXPECT_EQ(c->selectedUser().userId, Num::integer(8));
    const QList<FilterDateBox*> boxes = panel->findChildren<FilterDateBox*>();
    // The size is checked before indexing; box 0 is the start date and box 1 the end date.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0]->text(), "2026-12-01");
    EXPECT_EQ(boxes[1]->text(), "End Date");

    // Clear leaves both boxes blank.
    c->onClear();
    EXPECT_EQ(boxes[0]->text(), "");
    EXPECT_EQ(boxes[1]->text(), "");
    // Read before any wait, so the button has to show loading as soon as onClear returns, and to
    // stop once the controller's clear has ended.
    EXPECT_TRUE(screen->clearButton()->isLoading());
    ASSERT_TRUE(waitUntil([&] { return !c->isClearLoading(); }));
    EXPECT_FALSE(screen->clearButton()->isLoading());
}

// Rows are striped by their shown place, also after a sort moved them; the strip counts the
// server's total.
TEST_F(ReportWindowsViewTest, StripesFollowTheShownOrderAfterASort) {
    signInAs(1);
    TradeLogScreen* screen = open<TradeLogScreen, TradeLogController>("Trade Logs");
    ASSERT_NE(screen, nullptr);
    TradeLogController* c = core->registry().find<TradeLogController>();
    // The names arrive as b, a, c, so sorting by name shows source rows 1, 0, 2. The first two
    // swap parity, which is what lets the stripe check tell shown order from source order.
    c->rows.setRows({TradeLogData{.tradeId = Num::integer(1), .userName = QString("b")},
                     TradeLogData{.tradeId = Num::integer(2), .userName = QString("a")},
                     TradeLogData{.tradeId = Num::integer(3), .userName = QString("c")}});
    // 57 differs from the three rows on purpose: a strip that counted rows would read 3.
    c->totalRecord.set(57);
    c->update();
    ASSERT_TRUE(screen->body()->isGridShown());
    EXPECT_EQ(screen->body()->recordStrip()->text(), "Record : 57");
    GridFrame& grid = *screen->grid();
    ASSERT_TRUE(gridRecords::tapHeader(grid, "U. NAME"));
    ASSERT_EQ(grid.sourceRow(0), 1) << "the grid shows a, b, c";

    QTableView* view = grid.view();
    const int column = grid.model().columnOf("U. NAME");
    // Samples 6 pixels inside the column's right edge, at mid-height of the row. A column starting
    // at 100 and 80 wide gives x = 174.
    const int x = view->columnViewportPosition(column) + view->columnWidth(column) - 6;
    const QImage shot = view->viewport()->grab().toImage();
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        // Shown rows 0 and 2 take the darker shade and row 1 the lighter. Striping by source row
        // would give shown row 0, which is source row 1, the lighter one and fail here.
        const QColor expected = row % 2 == 0 ? QColor(0xFFEBECED) : QColor(0xFFFEFFFE);
        EXPECT_EQ(shot.pixelColor(x, view->rowViewportPosition(row) + view->rowHeight(row) / 2).rgb(), expected.rgb());
    }
}

}  // namespace report_windows_view_test
