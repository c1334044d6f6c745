/*
 * Drives the pending orders list, its row menu, the trade info window and the modify window with
 * mouse and key events, and checks texts, sizes, colours and pixels. The fixture puts one
 * TradeListController with three GOLD orders into the registry; the windows read from that
 * controller, so selecting, removing or quoting an order there is how a test changes what is on
 * screen. povFind() then fetches a view from its frame or from the window stack. Windows close and
 * panels widen over time, so the tests wait with waitUntil() before they go on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include <QImage>
#include <QLabel>
#include <QLayout>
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
#include "ui/widgets/ConfirmationDialog.h"
#include "ui/widgets/ContextMenuRegion.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/FloatingDialog.h"
#include "ui/widgets/StepField.h"
#include "ui/widgets/PopUpFunctions.h"

namespace pending_orders_view_test {

using myTradeListModelClass::TradeData;

namespace {

// Orders differ only in id and side: each is a GOLD limit order for 200 at 100 with a lot size of
// 100, which makes two lots. Later checks depend on these numbers, such as the question text
// "GOLD, Sell 200, limit 100" and the quantity 150, which is no whole number of lots.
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

// Builds the quote as JSON text and reads it back through the parser, so the controller gets a
// message made by Message::fromJson() and not one put together by hand. The ltp field repeats the
// bid.
SocketService::Message povQuote(int bid, int ask, int close) {
    const QByteArray text = QByteArray::fromStdString(
        nlohmann::json{{"status", true},
                       {"data", {{"symbol", "GOLD"}, {"bid", bid}, {"ask", ask}, {"close", close}, {"ltp", bid}}}}
            .dump());
    json::Parser parser;
    return SocketService::Message::fromJson(*parser.parseObject(text));
}

// The view classes carry no meta-object of their own, so they are found by their C++ type.
template <class T>
T* povFind(QWidget* root) {
    // A null root gives null, so callers can pass a popup's result or stack().topMost() unchecked
    // and assert only on what comes back.
    if (!root) return nullptr;
    // findChildren() goes through the descendants at every depth but not the root itself, so a
    // root that is a T is not found; with several matches the first one wins.
    for (QWidget* w : root->findChildren<QWidget*>())
        if (auto* found = dynamic_cast<T*>(w)) return found;
    return nullptr;
}

}  // namespace

class PendingOrdersViewTest : public UiFixture {
protected:
    // Order matters: the profile is in place before the controller is created, and the rows go in
    // only after isClearLoading() has turned false, so the loading phase at the start is over by
    // then. If the wait fails, GoogleTest does not run the test body.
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

    // The registry owns the controller, so this pointer must not be used once a test has removed
    // the controller.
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
    // isOpen() holds right after the call, while the width still has to reach openWidth. The click
    // waits for that, so the close icon is in its settled place.
    ASSERT_TRUE(waitUntil([&] { return screen->body()->filterPanel()->width() == ReportFilterPanel::openWidth; }));
    QTest::mouseClick(screen->body()->filterPanel()->closeIcon(), Qt::LeftButton);
    EXPECT_FALSE(list->isFilterOpen());
    EXPECT_TRUE(screen->body()->isGridShown());
}

TEST_F(PendingOrdersViewTest, RightClickSelectsItsRowAndOpensTheMenu) {
    auto* screen = new TradeListScreen;
    screen->build();
    popUpFunctions::generalContainerPopup("Pending Orders", screen, {.controller = typeid(TradeListController)});
    QTableView* view = screen->grid()->view();
    ASSERT_TRUE(waitUntil([&] { return view->isVisible(); }));
    // Selects order 1 first, so that the later change to order 2 can only come from the right
    // click.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
    ASSERT_EQ(list->selectedTradeId(), 1);
    const QPoint second = view->visualRect(view->model()->index(1, 0)).center();
    QTest::mousePress(view->viewport(), Qt::RightButton, {}, second);
    QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, second);
    EXPECT_TRUE(screen->isMenuShown());
    // The menu acts on the row it opened on.
    EXPECT_EQ(list->selectedTradeId(), 2);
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
    // The count may drop some time after closeKind(), so the test waits for 0 before it opens the
    // window again; otherwise the next wait for 1 could be met by the window that is closing.
    ASSERT_TRUE(waitUntil([&] { return state().tradeInfoPopupCount == 0; }));
    QWidget* frame = popUpFunctions::showPendingTradeInfoPopup();
    ASSERT_TRUE(waitUntil([&] { return state().tradeInfoPopupCount == 1; }));
    auto* info = povFind<TradeInfoPopUpScreen>(frame);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->valueAt(0)->text(), "2");
    list->selectTrade(3);
    EXPECT_EQ(info->valueAt(0)->text(), "3");
    QTest::mouseClick(info->closeIcon(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return state().tradeInfoPopupCount == 0; }));
    // The controller was there before the info window, so closing that window must leave it
    // registered.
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
    // Fixes the premise of the title bar case: that widget is no descendant of the screen, so a
    // tap on it can close the menu only if presses are noticed beyond the screen itself.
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
        // Checked between press and release, so it shows that neither the finished tap on the menu
        // nor the secondary press closes it.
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

TEST_F(PendingOrdersViewTest, AnInfoWindowWhoseOrderLeftSaysSoAndItsQuestionNamesTheOrder) {
    list->selectTrade(2);
    auto* info = povFind<TradeInfoPopUpScreen>(popUpFunctions::showPendingTradeInfoPopup());
    ASSERT_NE(info, nullptr);
    // Both lambdas of this test hold info by reference, so after info is set to the reopened
    // window they look into that one. The cast on the last return gives the lambda a single return
    // type; a bare nullptr would not compile here.
    const auto goneNote = [&info] {
        for (QLabel* label : info->findChildren<QLabel*>())
            if (label->text() == "This order is no longer pending.") return label;
        return static_cast<QLabel*>(nullptr);
    };
    ASSERT_NE(goneNote(), nullptr);
    EXPECT_FALSE(goneNote()->isVisible());

    // Pending To Success asks about the order shown, by name.
    ASSERT_TRUE(waitUntil([&] { return info->pendingToSuccessButton()->isVisible(); }));
    QTest::mouseClick(info->pendingToSuccessButton(), Qt::LeftButton);
    // The question is expected on top of the stack. Its frame may be missing, so the content is
    // read through a null check and the assertion reports the failure instead of a crash.
    auto* frame = qobject_cast<FloatingDialog*>(stack().topMost());
    auto* question = frame ? qobject_cast<ConfirmationContent*>(frame->content()) : nullptr;
    ASSERT_NE(question, nullptr);
    QStringList texts;
    for (QLabel* label : question->findChildren<QLabel*>()) texts << label->text();
    EXPECT_EQ(texts, (QStringList{tradeInfo::pendingToSuccessQuestion,
                                  "GOLD, Sell 200, limit 100\n" + tradeInfo::atMarketNote}));
    QTest::mouseClick(question->noButton(), Qt::LeftButton);

    // The order leaves the list (executed or cancelled elsewhere) while its window is open: the window
    // still says which order it was, as it last was, and its buttons are drawn as ones that do nothing.
    info = povFind<TradeInfoPopUpScreen>(popUpFunctions::showPendingTradeInfoPopup());
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(waitUntil([&] { return info->isVisible(); }));
    const auto values = [&info] {
        QStringList out;
        for (int row = 0; row < 14; ++row) out << info->valueAt(row)->text();
        return out;
    };
    const QStringList before = values();
    ASSERT_EQ(before.at(0), "2");
    ASSERT_EQ(before.at(2), "GOLD");
    // Reference picture of the enabled button: it has to differ once the order is gone and to
    // match again, pixel by pixel, after another order is selected.
    const QImage enabledLook = info->pendingToSuccessButton()->grab().toImage();
    list->removeTrades(tradeEventTargets::RowKey(Num::integer(2)));
    list->refresh();
    ASSERT_NE(goneNote(), nullptr);
    EXPECT_TRUE(goneNote()->isVisible());
    EXPECT_EQ(values(), before);
    EXPECT_FALSE(info->modifyButton()->isEnabled());
    EXPECT_FALSE(info->pendingToSuccessButton()->isEnabled());
    EXPECT_TRUE(info->pendingToSuccessButton()->grab().toImage() != enabledLook) << "drawn as one that acts";

    // Another order picked in the list: the window shows it, and its buttons act again.
    list->selectTrade(3);
    EXPECT_FALSE(goneNote()->isVisible());
    EXPECT_EQ(info->valueAt(0)->text(), "3");
    EXPECT_TRUE(info->pendingToSuccessButton()->isEnabled());
    EXPECT_TRUE(info->pendingToSuccessButton()->grab().toImage() == enabledLook);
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
    // Here the window brought the controller, so the controller goes with it. One that was there
    // before stays, as the row menu test shows.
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
        // Stands in for typing: the field is marked as focused, its text is set and the edit
        // handler is called by hand. With a lot size of 100 the 150 is one and a half lots, so the
        // caption turns to "Invalid Qty".
        list->qtyController.set("150");
        list->quantityEdited();
        EXPECT_EQ(window->quantityLabel()->text(), "Invalid Qty");
        // The other side's colour.
        EXPECT_TRUE(window->quantityLabel()->styleSheet().contains(isBuy ? "#ff0000" : "#2173fd"));
        list->lotStepped();
        EXPECT_EQ(window->quantityLabel()->text(), "Quantity");
        QTest::mouseClick(window->cancelButton(), Qt::LeftButton);
        // The next pass searches the top window by type, so the old modify window has to be gone
        // first. An empty stack counts as gone too.
        ASSERT_TRUE(waitUntil([&] { return !stack().topMost() || !povFind<ModifyOrderWindow>(stack().topMost()); }));
    }
}

TEST_F(PendingOrdersViewTest, ModifyWindowKeepsEveryBoxAtItsSizeInsideItsWidthAndShowsTheQuantity) {
    for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(screen.width());
        window->resize(screen);
        list->selectTrade(1);
        list->openModifyWindow();
        auto* modify = povFind<ModifyOrderWindow>(stack().topMost());
        ASSERT_NE(modify, nullptr);
        QCoreApplication::processEvents();
        EXPECT_EQ(modify->width(), ModifyOrderWindow::windowWidth);
        // Every child stands inside the window, none over another of the same row.
        for (QWidget* child : modify->findChildren<QWidget*>()) {
            if (!child->isVisible()) continue;
            const QRect at(child->mapTo(modify, QPoint(0, 0)), child->size());
            EXPECT_TRUE(modify->rect().contains(at))
                << child->metaObject()->className() << " " << child->objectName().toStdString() << " at "
                << at.x() << "," << at.y() << " " << at.width() << "x" << at.height();
        }
        struct Box {
            const char* name;
            QWidget* widget;
            QSize size;  // a height of 0 is not checked
        };
        const Box boxes[] = {
            {"Quantity", modify->quantityBox(), {100, 0}},
            {"Lot", modify->lotStepper(), {100, 0}},
            {"Price", modify->priceStepper(), {210, 0}},
            {"Submit", modify->submitButton(), {210, 42}},
            {"Cancel", modify->cancelButton(), {210, 42}},
        };
        for (const Box& box : boxes) {
            SCOPED_TRACE(box.name);
            EXPECT_EQ(box.widget->width(), box.size.width());
            if (box.size.height() > 0) {
                EXPECT_EQ(box.widget->height(), box.size.height());
            }
        }
        // Quantity stands level with Lot and Price: one height, one top, and captions on one line.
        const auto top = [&](const QWidget* w) { return w->mapTo(modify, QPoint(0, 0)).y(); };
        // Takes the first item in the layout of the box's parent as its caption. This holds only
        // while each box sits in a container whose layout starts with the caption.
        const auto caption = [](const QWidget* box) { return box->parentWidget()->layout()->itemAt(0)->widget(); };
        // Entries 0 and 2 are Quantity and Price, each measured against Lot. They are picked by
        // position, so a new entry at the front of the table would shift them.
        for (const Box& box : {boxes[0], boxes[2]}) {
            SCOPED_TRACE(box.name);
            EXPECT_EQ(box.widget->height(), modify->lotStepper()->height());
            EXPECT_EQ(top(box.widget), top(modify->lotStepper()));
            EXPECT_EQ(top(caption(box.widget)), top(caption(modify->lotStepper())));
        }
        // The read-only values, 210 wide, 10 apart.
        std::vector<QRect> values;
        for (QLabel* label : modify->findChildren<QLabel*>("modifyValue")) {
            EXPECT_EQ(label->width(), ModifyOrderWindow::valueWidth);
            values.emplace_back(label->mapTo(modify, QPoint(0, 0)), label->size());
        }
        ASSERT_EQ(values.size(), 4u);
        // Sorts by top edge and then by left edge, so 0 and 1 are the upper row from left to right
        // and 2 and 3 the lower one.
        std::sort(values.begin(), values.end(),
                  [](const QRect& a, const QRect& b) { return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x()); });
        // QRect::right() is left + width - 1, hence the extra 1: a label at 0 with width 210 has
        // right() 209, and with the next one at 220 the gap is 220 - 209 - 1 = 10.
        EXPECT_EQ(values[1].left() - values[0].right() - 1, ModifyOrderWindow::gap);  // Client Name, Order Type
        // Client Name and Order Type stand level with Quantity, Lot and Price too.
        for (QLabel* label : modify->findChildren<QLabel*>("modifyValue")) {
            if (label->mapTo(modify, QPoint(0, 0)).y() != values[0].y()) continue;
            EXPECT_EQ(top(label), top(modify->lotStepper()));
            EXPECT_EQ(label->height(), modify->lotStepper()->height());
            EXPECT_EQ(top(caption(label)), top(caption(modify->lotStepper())));
        }
        EXPECT_EQ(values[3].left() - values[2].right() - 1, ModifyOrderWindow::gap);  // Exchange, Symbol
        // Submit and Cancel are two buttons side by side, not one block.
        const QRect submit(modify->submitButton()->mapTo(modify, QPoint(0, 0)), modify->submitButton()->size());
        const QRect cancel(modify->cancelButton()->mapTo(modify, QPoint(0, 0)), modify->cancelButton()->size());
        EXPECT_EQ(cancel.left() - submit.right() - 1, ModifyOrderWindow::gap);

        // The quantity the box holds is drawn: dark pixels on its white.
        ASSERT_EQ(list->qtyController(), "200");
        // The string check above would pass even if nothing were painted, so the rendered picture
        // is examined. Pixels with a grey value under 100 count as dark, and more than 20 are
        // needed.
        const QImage drawn = modify->quantityBox()->grab().toImage();
        int dark = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) dark += qGray(drawn.pixel(x, y)) < 100 ? 1 : 0;
        EXPECT_GT(dark, 20);

        QTest::mouseClick(modify->cancelButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !stack().topMost() || !povFind<ModifyOrderWindow>(stack().topMost()); }));
    }
}

TEST_F(PendingOrdersViewTest, TheInfoWindowsButtonsAre180By40AtEveryWindowSize) {
    list->selectTrade(1);
    QWidget* frame = popUpFunctions::showPendingTradeInfoPopup();
    ASSERT_NE(frame, nullptr);
    auto* info = povFind<TradeInfoPopUpScreen>(frame);
    ASSERT_NE(info, nullptr);
    // The info window is opened once and stays open while the main window changes size, so the
    // button sizes must survive a resize and not only a fresh layout.
    for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(screen.width());
        window->resize(screen);
        QCoreApplication::processEvents();
        EXPECT_EQ(info->modifyButton()->size(), QSize(180, 40));
        EXPECT_EQ(info->pendingToSuccessButton()->size(), QSize(180, 40));
    }
}

TEST_F(PendingOrdersViewTest, AQuoteAnnouncesOnlyTheRowsOnScreenAndEveryReaderTakesIt) {
    std::vector<TradeData> orders;
    // Order id sits in row id - 1; odd ids are buys and even ones sells.
    for (qint64 id = 1; id <= 1000; ++id) orders.push_back(povOrder(id, id % 2 ? "buy" : "sell"));
    list->rows.setRows(std::move(orders));
    list->refresh();
    auto* screen = new TradeListScreen;
    screen->build();
    popUpFunctions::generalContainerPopup("Pending Orders", screen, {.controller = typeid(TradeListController)});
    QTableView* view = screen->grid()->view();
    ASSERT_TRUE(waitUntil([&] { return view->isVisible() && view->rowAt(0) == 0; }));
    const int lastShown = view->rowAt(view->viewport()->height() - 1);
    // Guards the premise: more than one row is on screen, and rows 998 and 999, read later, are
    // far below the last one shown.
    ASSERT_GT(lastShown, 0);
    ASSERT_LT(lastShown, 900);
    // The info window stays on an order far off screen.
    list->selectTrade(1000);
    // Collects the range of each dataChanged signal: announced adds up the rows, lowest and
    // highest keep the outer edges. The start values 1000 and -1 lie outside the rows 0 to 999, so
    // the first signal replaces both.
    int announced = 0;
    int lowest = 1000, highest = -1;
    QObject::connect(&list->rows, &QAbstractItemModel::dataChanged, screen,
                     [&](const QModelIndex& top, const QModelIndex& bottom) {
                         announced += bottom.row() - top.row() + 1;
                         lowest = std::min(lowest, top.row());
                         highest = std::max(highest, bottom.row());
                     });
    list->listenTradeScriptFromSocket(povQuote(2450, 2451, 2449));
    ASSERT_TRUE(waitUntil([&] { return announced > 0; }));
    EXPECT_EQ(lowest, 0);
    EXPECT_LE(highest, lastShown);
    const int cmp = list->rows.columnOf("CMP");
    // Row 0 is a buy and shows the ask, 2451; row 1 is a sell and shows the bid, 2450.
    EXPECT_EQ(view->model()->index(0, cmp).data().toString(), "2451.00");
    EXPECT_EQ(view->model()->index(1, cmp).data().toString(), "2450.00");
    // Rows off screen read the same quote once scrolled to.
    EXPECT_EQ(list->rows.cellAt(998, cmp).text, "2451.00");
    EXPECT_EQ(list->rows.cellAt(999, cmp).text, "2450.00");
    // The selected order is 1000, a sell, so entry 7 of its trade info reads the bid, although its
    // table row lies off screen and was not announced.
    EXPECT_EQ(tradeInfo::rows(list->selectedTrade())[7].second, "2450.00");
    view->scrollToBottom();
    EXPECT_EQ(view->model()->index(999, cmp).data().toString(), "2450.00");
}

}  // namespace pending_orders_view_test
