/*
 * Checks the window that lists trades: which filter rows and delete bar a role gets, when a ticked
 * order counts as busy, which view fills the main area, and how a picked date reaches its box.
 * Each test goes through openWindow, which signs a role in, opens the window and takes the
 * controller from the registry. The tests then set rows and flags on that controller by hand, call
 * update() where the widgets must follow, and read the widgets.
 */
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QLabel>
#include <QtTest/QTest>

#include "core/WritesInFlight.h"
#include "support/FakeTimeSource.h"
#include "support/UiFixture.h"
#include "support/Wait.h"
#include "ui/grid/GridFrame.h"
#include "ui/orders/SuccessTradeListController.h"
#include "ui/orders/SuccessTradeListScreen.h"
#include "ui/orders/TradesWindows.h"
#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/widgets/CalendarPopUp.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/FilterDateBox.h"
#include "ui/widgets/FloatingDialog.h"

namespace trades_list_view_test {

using myTradeListModelClass::TradeData;

namespace {

TradeData tlvTrade(qint64 id) {
    return TradeData{.tradeId = Num::integer(id), .symbolName = QString("GOLD"), .tradeType = QString("buy")};
}

// The view classes carry no meta-object of their own, so they are found by their C++ type.
template <class T>
T* tlvFind(QWidget* root) {
    // A null root gives null, so a caller can pass on a window lookup unchecked and assert on the
    // result. The search covers descendants at any depth but not the root itself.
    if (!root) return nullptr;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (auto* found = dynamic_cast<T*>(w)) return found;
    return nullptr;
}

}  // namespace

class TradesListViewTest : public UiFixture {
protected:
    void signInAs(int role) {
        auto profile = std::make_shared<myUserListModelClass::UserData>();
        profile->role = Num::integer(role);
        state().ownProfile = profile;
    }
    // The window as the menu opens it, with its own first load skipped (there is no server).
    SuccessTradeListScreen* openWindow(int role) {
        // The role must be in the profile before the window is built, since the filter rows and
        // the delete bar follow it.
        signInAs(role);
        openTradesWindow({.isFirstLoadSkipped = true}, true);
        list = core->registry().find<SuccessTradeListController>();
        return tlvFind<SuccessTradeListScreen>(stack().topMost());
    }
    QStringList labels(SuccessTradeListScreen* screen) {
        QStringList out;
        // There is no count to ask for: the loop ends at the first index without a label.
        for (int i = 0; screen->body()->filterPanel()->labelAt(i); ++i)
            out << screen->body()->filterPanel()->labelAt(i)->text();
        return out;
    }

    // Set again by each openWindow. Closing the window takes the controller out of the registry,
    // so the pointer must not be used between closeAll and the next openWindow.
    SuccessTradeListController* list = nullptr;
};

TEST_F(TradesListViewTest, TheFilterRowsAndTheDeleteBarFollowTheRole) {
    struct Case {
        int role;
        bool deleteBar;
        QStringList labels;
    } cases[] = {
        {1, true, {"From:", "To:", "Username:", "Exchange:", "Symbols:", "Type:", "Status:"}},
        {2, false, {"From:", "To:", "Username:", "Exchange:", "Symbols:", "Type:", "Status:"}},
        {4, false, {"From:", "To:", "Exchange:", "Symbols:", "Type:", "Status:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        SuccessTradeListScreen* screen = openWindow(c.role);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(labels(screen), c.labels);
        EXPECT_EQ(screen->deleteBar() != nullptr, c.deleteBar);
        if (c.deleteBar) {
            EXPECT_TRUE(screen->deleteBar()->isVisible());
            EXPECT_EQ(screen->deleteBar()->height(), SuccessTradeListScreen::deleteBarHeight);
            EXPECT_EQ(screen->deleteTradeBtn()->size(), QSize(180, 35));
            // Busy with View.
            list->isViewLoading.set(true);
            list->update();
            EXPECT_TRUE(screen->deleteTradeBtn()->isLoading());
            list->isViewLoading.set(false);
            list->update();
        }
        // The next case opens its window under another role, so the window and its controller must
        // both be gone by then.
        stack().closeAll();
        EXPECT_FALSE(core->registry().isRegistered<SuccessTradeListController>());
    }
}

// The Delete button looks busy exactly when a ticked row's order has a write on its way, its id as
// received: a real id is not its integer, and ids past a double's precision stay apart.
TEST_F(TradesListViewTest, DeleteIsBusyOnlyForATickedOrderWithAWriteOnItsWay) {
    ASSERT_NE(openWindow(1), nullptr);
    const auto trade = [](Num id, bool ticked) {
        TradeData row{.tradeId = id, .symbolName = QString("GOLD"), .tradeType = QString("buy")};
        row.isSelected = ticked;
        return row;
    };
    const Num one = Num::integer(1);
    const Num two = Num::integer(2);
    const Num real = Num::real(2450.0);
    // As a double this number rounds to 9007199254740992, the neighbour below, so comparing ids
    // through doubles would take the two orders for one.
    const Num large = Num::integer(9007199254740993);  // 2^53 + 1
    const Num largeNeighbour = Num::integer(9007199254740992);
    struct Case {
        const char* name;
        QStringList busy;
        std::vector<TradeData> rows;
        bool expected;
    };
    // A case is busy when a ticked row's own record is among the writes. With a write on order 1,
    // rows 1 ticked and 2 unticked give true, and the ticks the other way round give false. A
    // position's record made from the same number 1 does not count as order 1.
    const Case cases[] = {
        {"nothing on its way", {}, {trade(one, true)}, false},
        {"a ticked order's write", {writeRecords::order(one)}, {trade(one, true), trade(two, false)}, true},
        {"a write on an order not ticked", {writeRecords::order(one)}, {trade(one, false), trade(two, true)}, false},
        {"a write on an order not listed", {writeRecords::order(Num::integer(7))}, {trade(one, true)}, false},
        {"a real id", {writeRecords::order(real)}, {trade(real, true)}, true},
        {"the integer of a real id", {writeRecords::order(Num::integer(2450))}, {trade(real, true)}, false},
        {"an id past a double's precision", {writeRecords::order(large)}, {trade(largeNeighbour, true)}, false},
        {"that id itself", {writeRecords::order(large)}, {trade(largeNeighbour, false), trade(large, true)}, true},
        {"a position's write", {writeRecords::position(one, one)}, {trade(one, true)}, false},
    };
    WritesInFlight& writes = core->writesInFlight();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->rows.setRows(c.rows);
        // The ticket ends exactly this write, so no case leaves one behind for the next. No
        // update() comes between, so isTickedBusy must answer from the rows and writes as they
        // stand.
        const std::uint64_t ticket = writes.enter(c.busy);
        EXPECT_EQ(list->isTickedBusy(), c.expected);
        writes.leave(ticket);
        EXPECT_FALSE(list->isTickedBusy()) << "free once the write ended";
    }
}

TEST_F(TradesListViewTest, TheMainAreaShowsNotFoundTheGridOrTheLoadingView) {
    SuccessTradeListScreen* screen = openWindow(1);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->body()->filterPanel()->isOpen());
    EXPECT_TRUE(screen->body()->isNotFoundShown());
    EXPECT_EQ(screen->body()->notFound()->text(), "Trade not found");

    // Rows that come before anything else show at once.
    list->rows.setRows({tlvTrade(1), tlvTrade(2)});
    list->update();
    EXPECT_TRUE(screen->body()->isGridShown());
    // The two rows are still there, so this shows that loading takes precedence over the grid.
    list->isClearLoading.set(true);
    list->update();
    EXPECT_TRUE(screen->body()->isBusyShown());
    EXPECT_TRUE(screen->clearButton()->isLoading());
    list->isClearLoading.set(false);
    list->rows.clear();
    list->update();
    EXPECT_TRUE(screen->body()->isNotFoundShown());
}

TEST_F(TradesListViewTest, ADatePickGoesToItsBoxAndClearPutsThePlaceholdersBack) {
    SuccessTradeListScreen* screen = openWindow(2);
    ASSERT_NE(screen, nullptr);
    // The filter panel starts closed, so it is opened before a date box is clicked.
    list->onCLickFilter();
    EXPECT_EQ(screen->fromBox()->text(), "Start Date");
    EXPECT_EQ(screen->toBox()->text(), "End Date");
    EXPECT_EQ(screen->fromBox()->size(), QSize(FilterDateBox::boxWidth, FilterDateBox::boxHeight));

    QTest::mouseClick(screen->fromBox(), Qt::LeftButton);
    auto* calendar = tlvFind<CalendarPopUpView>(stack().topMost());
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->lastDay(), QDate::currentDate());
    const QDate yesterday = QDate::currentDate().addDays(-1);
    // Setting the date in code does not emit clicked, which Qt sends for a mouse click on a day,
    // so the signal is emitted by hand.
    calendar->calendar()->setSelectedDate(yesterday);
    emit calendar->calendar()->clicked(yesterday);
    // The placeholder text doubles as the controller's value for no date, so a change from it
    // means the pick has arrived.
    ASSERT_TRUE(waitUntil([&] { return list->startDate() != "Start Date"; }));
    EXPECT_EQ(list->startDate(), yesterday.toString("yyyy-MM-dd"));
    EXPECT_EQ(screen->fromBox()->text(), list->startDate());

    list->onClear();
    EXPECT_EQ(screen->fromBox()->text(), "Start Date");
    EXPECT_EQ(screen->toBox()->text(), "End Date");
}

}  // namespace trades_list_view_test
