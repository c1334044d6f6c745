#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QtTest/QTest>

#include "support/FakeTimeSource.h"
#include "support/UiFixture.h"
#include "support/Wait.h"
#include "ui/grid/GridFrame.h"
#include "ui/grid/GridStrips.h"
#include "ui/orders/ModifyOrderWindow.h"
#include "ui/orders/TradeInfoPopUpScreen.h"
#include "ui/orders/TradeListController.h"
#include "ui/orders/TradeListScreen.h"
#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/widgets/ContextMenuRegion.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/PopUpFunctions.h"

namespace pending_orders_view_test {

using myTradeListModelClass::TradeData;

namespace {

TradeData povOrder(qint64 id, const char* side) {
    return TradeData{.tradeId = Num::integer(id),
                     .symbolName = QString("GOLD"),
                     .symbolTitle = QString("GOLD"),
                     .price = Num::integer(100),
                     .lotSize = Num::integer(100),
                     .totalQuantity = Num::integer(200),
                     .orderTypeValue = QString("Limit"),
                     .tradeType = QString(side)};
}

// The view classes carry no meta-object of their own, so they are found by their C++ type.
template <class T>
T* povFind(QWidget* root) {
    if (!root) return nullptr;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (auto* found = dynamic_cast<T*>(w)) return found;
    return nullptr;
}

}  // namespace

class PendingOrdersViewTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        auto profile = std::make_shared<myUserListModelClass::UserData>();
        profile->role = Num::integer(4);
        state().ownProfile = profile;
        list = core->registry().put(std::make_unique<TradeListController>(std::make_shared<FakeTimeSource>()));
        ASSERT_TRUE(waitUntil([&] { return !list->isClearLoading(); }));
        list->rows.setRows({povOrder(1, "buy"), povOrder(2, "sell"), povOrder(3, "buy")});
        list->update();
    }

    TradeListController* list = nullptr;
};

TEST_F(PendingOrdersViewTest, FilterButtonTogglesThePanel) {
    auto* screen = new TradeListScreen;
    screen->build();
    popUpFunctions::generalContainerPopup("Pending Orders", screen, {.controller = typeid(TradeListController)});
    EXPECT_FALSE(screen->body()->filterPanel()->isOpen());
    list->onCLickFilter();
    EXPECT_TRUE(screen->body()->filterPanel()->isOpen());
    // No "Username:" row for a client.
    EXPECT_EQ(screen->body()->filterPanel()->labelAt(0)->text(), "Exchange:");
    ASSERT_TRUE(waitUntil([&] { return screen->body()->filterPanel()->width() == ReportFilterPanel::openWidth; }));
    QTest::mouseClick(screen->body()->filterPanel()->closeIcon(), Qt::LeftButton);
    EXPECT_FALSE(list->isFilterOpen());
    EXPECT_TRUE(screen->body()->isGridShown());
}

TEST_F(PendingOrdersViewTest, RightClickOpensTheMenuAndKeepsTheSelection) {
    auto* screen = new TradeListScreen;
    screen->build();
    popUpFunctions::generalContainerPopup("Pending Orders", screen, {.controller = typeid(TradeListController)});
    QTableView* view = screen->grid()->view();
    ASSERT_TRUE(waitUntil([&] { return view->isVisible(); }));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
    ASSERT_EQ(list->selectedTradeId(), 1);
    const QPoint second = view->visualRect(view->model()->index(1, 0)).center();
    QTest::mousePress(view->viewport(), Qt::RightButton, {}, second);
    QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, second);
    EXPECT_TRUE(screen->isMenuShown());
    EXPECT_EQ(list->selectedTradeId(), 1);
    QWidget* menu = ContextMenuController::shownMenu();
    ASSERT_NE(menu, nullptr);
    QStringList entries;
    for (auto* b : menu->findChildren<QPushButton*>()) entries << b->text();
    EXPECT_EQ(entries, (QStringList{"Modify Order", "Cancel Order", "Cancel All Order"}));

    // "Modify Order" opens the trade info window, which counts itself while open, by any way of closing.
    menu->findChild<QPushButton*>("Modify Order")->click();
    EXPECT_FALSE(screen->isMenuShown());
    EXPECT_EQ(state().tradeInfoPopupCount, 1);
    stack().closeKind(MainState::WindowKind::TradeInfo);
    ASSERT_TRUE(waitUntil([&] { return state().tradeInfoPopupCount == 0; }));
    QWidget* frame = popUpFunctions::showPendingTradeInfoPopup();
    ASSERT_TRUE(waitUntil([&] { return state().tradeInfoPopupCount == 1; }));
    auto* info = povFind<TradeInfoPopUpScreen>(frame);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->valueAt(0)->text(), "1");
    list->selectTrade(3);
    EXPECT_EQ(info->valueAt(0)->text(), "3");
    QTest::mouseClick(info->closeIcon(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return state().tradeInfoPopupCount == 0; }));
    EXPECT_TRUE(core->registry().isRegistered<TradeListController>());
}

TEST_F(PendingOrdersViewTest, ATapAnywhereInTheWindowClosesTheRowMenu) {
    auto* screen = new TradeListScreen;
    screen->build();
    QWidget* frame =
        popUpFunctions::generalContainerPopup("Pending Orders", screen, {.controller = typeid(TradeListController)});
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(waitUntil([&] { return screen->grid()->view()->isVisible(); }));
    QWidget* strip = screen->body()->recordStrip();
    QWidget* title = frame->findChild<QWidget*>("headerViewContent");
    ASSERT_NE(title, nullptr);
    ASSERT_FALSE(screen->isAncestorOf(title)) << "the title bar lies outside the screen";
    const struct {
        const char* where;
        QWidget* target;
    } taps[] = {{"title bar", title}, {"record strip", strip}, {"grid", screen->grid()->view()->viewport()}};
    for (const auto& tap : taps) {
        SCOPED_TRACE(tap.where);
        screen->showRowMenu(QPoint(300, 300));
        QWidget* menu = ContextMenuController::shownMenu();
        ASSERT_NE(menu, nullptr);
        // A tap on the menu's own edge, and a secondary press elsewhere, leave it open.
        QTest::mousePress(menu, Qt::LeftButton, {}, QPoint(1, 1));
        QTest::mouseRelease(menu, Qt::LeftButton, {}, QPoint(1, 1));
        QTest::mousePress(tap.target, Qt::RightButton, {}, QPoint(2, 2));
        EXPECT_TRUE(screen->isMenuShown());
        QTest::mouseRelease(tap.target, Qt::RightButton, {}, QPoint(2, 2));
        QTest::mouseClick(tap.target, Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_FALSE(screen->isMenuShown());
        EXPECT_EQ(ContextMenuController::shownMenu(), nullptr);
    }
    // A tap on the dimmed barrier around the window is outside it: the menu stays.
    screen->showRowMenu(QPoint(300, 300));
    QTest::mouseClick(frame->parentWidget(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(screen->isMenuShown());
}

TEST_F(PendingOrdersViewTest, AnInfoWindowWithoutTheListBringsAndTakesItsController) {
    core->registry().remove<TradeListController>();
    QWidget* frame = popUpFunctions::showPendingTradeInfoPopup();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(core->registry().isRegistered<TradeListController>());
    auto* info = povFind<TradeInfoPopUpScreen>(frame);
    // No order selected: empty values, buttons that do nothing.
    EXPECT_EQ(info->valueAt(0)->text(), "");
    EXPECT_EQ(info->valueAt(13)->text(), "Not Available");
    EXPECT_FALSE(info->modifyButton()->isEnabled());
    EXPECT_FALSE(info->pendingToSuccessButton()->isEnabled());
    QTest::keyClick(window.get(), Qt::Key_Escape);
    stack().closeKind(MainState::WindowKind::TradeInfo);
    ASSERT_TRUE(waitUntil([&] { return !core->registry().isRegistered<TradeListController>(); }));
    EXPECT_EQ(state().tradeInfoPopupCount, 0);
}

TEST_F(PendingOrdersViewTest, ModifyWindowCaptionsAndColours) {
    for (const bool isBuy : {true, false}) {
        SCOPED_TRACE(isBuy);
        list->selectTrade(isBuy ? 1 : 2);
        list->openModifyWindow();
        auto* window = povFind<ModifyOrderWindow>(stack().topMost());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->titleLabel()->text(), isBuy ? "Modify Buy Order" : "Modify Sell Order");
        EXPECT_EQ(window->width(), 890);
        EXPECT_EQ(window->quantityLabel()->text(), "Quantity");
        EXPECT_EQ(list->qtyController(), "200");
        list->qtyFocus = true;
        list->qtyController.set("150");
        list->quantityEdited();
        EXPECT_EQ(window->quantityLabel()->text(), "Invalid Qty");
        // The other side's colour.
        EXPECT_TRUE(window->quantityLabel()->styleSheet().contains(isBuy ? "#ff0000" : "#2173fd"));
        list->lotStepped();
        EXPECT_EQ(window->quantityLabel()->text(), "Quantity");
        QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !stack().topMost() || !povFind<ModifyOrderWindow>(stack().topMost()); }));
    }
}

}  // namespace pending_orders_view_test
