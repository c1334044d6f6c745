/*
 * Drives the Trade and Order tabs of the user window as plain floating pop-ups and checks what
 * they display. Each test registers the tab's controller before it shows the screen, then changes
 * the controller's fields and calls update(), after which the screen must match. The tab name held
 * by the user window's controller decides whether a tab's content is visible, so the show helper
 * sets it before the screen is built. The pending test also clicks real grid rows and follows the
 * selection into the context menu and the info window.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QTest>

#include "support/FakeTimeSource.h"
#include "support/UiFixture.h"
#include "support/Wait.h"
#include "ui/grid/GridFrame.h"
#include "ui/grid/GridStrips.h"
#include "ui/orders/TradeInfoPopUpScreen.h"
#include "ui/orders/TradeListController.h"
#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/userdetails/OrderListPopUpController.h"
#include "ui/userdetails/OrderListPopUpScreen.h"
#include "ui/userdetails/TradeListPopUpController.h"
#include "ui/userdetails/TradeListPopUpScreen.h"
#include "ui/userdetails/UserDetailsPopUpController.h"
#include "ui/widgets/ContextMenuRegion.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/PopUpFunctions.h"

namespace user_trade_tabs_view_test {

using myTradeListModelClass::TradeData;

// Only the id and the side differ between rows, so a selection can be recognised by its tradeId
// alone.
TradeData uttvOrder(qint64 id, const char* side) {
    return TradeData{.tradeId = Num::integer(id),
                     .symbolName = QString("GOLD"),
                     .symbolTitle = QString("GOLD"),
                     .price = Num::integer(100),
                     .totalQuantity = Num::integer(200),
                     .tradeType = QString(side)};
}

// Goes through all descendants of root and returns the first whose dynamic type is T. The root
// itself is not tested, and the result is null when root is null or nothing matches.
template <class T>
T* uttvFind(QWidget* root) {
    if (!root) return nullptr;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (auto* found = dynamic_cast<T*>(w)) return found;
    return nullptr;
}

// The two tabs shown in a plain floating window, with the user window's controller naming the tab.
class UserTradeTabsViewTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        auto profile = std::make_shared<myUserListModelClass::UserData>();
        // Role 3 is the master whose menu the pending test expects: cancel entries without a
        // modify entry.
        profile->role = Num::integer(3);
        profile->userId = Num::integer(5);
        state().ownProfile = profile;
        // put() takes over the controller, so userWindow is a borrowed pointer and must not be
        // deleted here.
        userWindow = core->registry().put(std::make_unique<UserDetailsPopUpController>(clock));
    }
    template <class Screen>
    Screen* show(const QString& label) {
        // Named before build(), so the tab is already the selected one when the screen first needs
        // to know.
        userWindow->selectedMenuName = label;
        auto* screen = new Screen;
        screen->build();
        popUpFunctions::generalContainerPopup(label, screen, {});
        return screen;
    }

    // The same fake time serves the user window's controller and the order controller of the
    // pending test.
    std::shared_ptr<FakeTimeSource> clock = std::make_shared<FakeTimeSource>();
    UserDetailsPopUpController* userWindow = nullptr;
};

TEST_F(UserTradeTabsViewTest, TradesTabShowsNotFoundSpinnerAndRows) {
    auto* c = core->registry().put(std::make_unique<TradeListPopUpController>());
    auto* screen = show<TradeListPopUpScreen>(TradeListPopUpController::tabLabel);
    ReportBody* body = screen->body();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->filterPanel()->isOpen());
    EXPECT_TRUE(body->isNotFoundShown());
    EXPECT_EQ(body->notFound()->text(), "Trade not found");
    // The Clear button's loading flag also puts the whole body into its busy state.
    c->isClearLoading.set(true);
    c->update();
    EXPECT_TRUE(body->isBusyShown());
    EXPECT_TRUE(screen->clearButton()->isLoading());
    c->isClearLoading.set(false);
    c->rows.setRows({uttvOrder(1, "buy"), uttvOrder(2, "sell")});
    // The total is set apart from the rows: the strip has to show 7 while the grid holds two rows.
    c->totalRecord.set(7);
    c->update();
    EXPECT_TRUE(body->isGridShown());
    EXPECT_TRUE(body->recordStrip()->text().contains("7"));
    // Another tab selected: the content hides, the rows stay.
    userWindow->selectedMenuName = QStringLiteral("Position");
    // The name belongs to the user window's controller, but the refresh goes through the tab's own
    // controller.
    c->update();
    EXPECT_FALSE(screen->content()->isVisible());
    userWindow->selectedMenuName = TradeListPopUpController::tabLabel;
    c->update();
    EXPECT_TRUE(body->isGridShown());
}

TEST_F(UserTradeTabsViewTest, PendingTabSelectsOnEitherClickAndOpensItsOwnInfoWindow) {
    auto* c = core->registry().put(std::make_unique<OrderListPopUpController>(clock));
    auto* screen = show<OrderListPopUpScreen>(OrderListPopUpController::tabLabel);
    // Unlike the Trade tab, this one starts with its filter panel closed until onCLickFilter()
    // opens it.
    EXPECT_FALSE(screen->body()->filterPanel()->isOpen());
    EXPECT_EQ(screen->body()->notFound()->text(), "Order not found");
    EXPECT_TRUE(screen->body()->isNotFoundShown());
    c->onCLickFilter();
    EXPECT_TRUE(screen->body()->filterPanel()->isOpen());
    c->isViewLoading.set(true);
    c->update();
    EXPECT_TRUE(screen->body()->isBusyShown());
    EXPECT_TRUE(screen->viewButton()->isLoading());
    c->isViewLoading.set(false);
    c->rows.setRows({uttvOrder(1, "buy"), uttvOrder(2, "sell")});
    c->update();

    QTableView* view = screen->grid()->view();
    // The clicks below take their positions from the grid's layout, so the view has to be visible
    // first.
    ASSERT_TRUE(waitUntil([&] { return view->isVisible(); }));
    // Model row 1 is the second order, so the click must select id 2.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center());
    ASSERT_EQ(c->selectedTradeId(), 2);
    const QPoint first = view->visualRect(view->model()->index(0, 0)).center();
    // Row 0 is clicked while order 2 is selected, so the right click itself has to move the
    // selection from 2 to 1.
    QTest::mousePress(view->viewport(), Qt::RightButton, {}, first);
    QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, first);
    EXPECT_TRUE(screen->isMenuShown());
    // The menu acts on the row it opened on.
    EXPECT_EQ(c->selectedTradeId(), 1);
    QWidget* menu = ContextMenuController::shownMenu();
    ASSERT_NE(menu, nullptr);
    QStringList entries;
    for (auto* b : menu->findChildren<QPushButton*>()) entries << b->text();
    // A master may not modify, and may cancel.
    EXPECT_EQ(entries, (QStringList{"Cancel Order", "Cancel All Order"}));

    // The info window opened through the tab shows the tab's order, and no Pending Orders window's
    // controller comes with it.
    QWidget* frame = popUpFunctions::showPendingTradeInfoPopup(*c);
    auto* info = uttvFind<TradeInfoPopUpScreen>(frame);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->valueAt(0)->text(), "1");
    EXPECT_FALSE(core->registry().isRegistered<TradeListController>());
    // The open window follows the selection: value 0 changes from "1" to "2" without opening it
    // again.
    c->selectTrade(2);
    EXPECT_EQ(info->valueAt(0)->text(), "2");
    stack().closeKind(MainState::WindowKind::TradeInfo);
    // Closing the info window must not take the tab's controller along, as the tab stays open.
    EXPECT_TRUE(core->registry().isRegistered<OrderListPopUpController>());
}

}  // namespace user_trade_tabs_view_test
