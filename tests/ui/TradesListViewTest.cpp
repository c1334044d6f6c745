#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QLabel>
#include <QtTest/QTest>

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
        signInAs(role);
        openTradesWindow({.isFirstLoadSkipped = true}, true);
        list = core->registry().find<SuccessTradeListController>();
        return tlvFind<SuccessTradeListScreen>(stack().topMost());
    }
    QStringList labels(SuccessTradeListScreen* screen) {
        QStringList out;
        for (int i = 0; screen->body()->filterPanel()->labelAt(i); ++i)
            out << screen->body()->filterPanel()->labelAt(i)->text();
        return out;
    }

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
        stack().closeAll();
        EXPECT_FALSE(core->registry().isRegistered<SuccessTradeListController>());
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
    list->onCLickFilter();
    EXPECT_EQ(screen->fromBox()->text(), "Start Date");
    EXPECT_EQ(screen->toBox()->text(), "End Date");
    EXPECT_EQ(screen->fromBox()->size(), QSize(FilterDateBox::boxWidth, FilterDateBox::boxHeight));

    QTest::mouseClick(screen->fromBox(), Qt::LeftButton);
    auto* calendar = tlvFind<CalendarPopUpView>(stack().topMost());
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->lastDay(), QDate::currentDate());
    const QDate yesterday = QDate::currentDate().addDays(-1);
    calendar->calendar()->setSelectedDate(yesterday);
    emit calendar->calendar()->clicked(yesterday);
    ASSERT_TRUE(waitUntil([&] { return list->startDate() != "Start Date"; }));
    EXPECT_EQ(list->startDate(), yesterday.toString("yyyy-MM-dd"));
    EXPECT_EQ(screen->fromBox()->text(), list->startDate());

    list->onClear();
    EXPECT_EQ(screen->fromBox()->text(), "Start Date");
    EXPECT_EQ(screen->toBox()->text(), "End Date");
}

}  // namespace trades_list_view_test
