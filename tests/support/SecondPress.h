/*
 * Readies windows and controllers over a signed-in session and hands back, for each action that
 * sends a call, a function that makes the press and, where there is one, a function that reads the
 * busy state. Signing in and loading happen at once, when the preparing method is called, while
 * whatever a reply may undo (a tick, a typed text, an open window) is put in place again inside
 * the press. A test can therefore press repeatedly, answer a question through act() and count the
 * requests with sent(). The registry owns the controllers and the presses hold plain pointers to
 * them, so a press must not be used after the session's teardown.
 */
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest/QTest>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/AppWindow.h"
#include "model/Json.h"
#include "model/constantModelClass.h"
#include "model/tabWiseSymbolListModelClass.h"
#include "net/ApiService.h"
#include "support/FakeTimeSource.h"
#include "support/OrderContracts.h"
#include "support/SessionWindowTest.h"
#include "support/Wait.h"
#include "ui/marketwatch/AddAlertPopUpScreen.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/WatchWindows.h"
#include "ui/orders/ModifyOrderWindow.h"
#include "ui/orders/OrderTerms.h"
#include "ui/orders/PendingOrderRowMenu.h"
#include "ui/orders/PositionController.h"
#include "ui/orders/PositionScreen.h"
#include "ui/orders/SuccessTradeListController.h"
#include "ui/orders/SuccessTradeListScreen.h"
#include "ui/orders/TradeInfoPopUpScreen.h"
#include "ui/orders/TradeListController.h"
#include "ui/orders/manualOrderController.h"
#include "ui/settings/NotificationSettingsController.h"
#include "ui/shell/ChangePasswordController.h"
#include "ui/shell/ChangePasswordScreen.h"
#include "ui/tools/AdminSupportChatController.h"
#include "ui/tools/UserSupportChatController.h"
#include "ui/userdetails/BrkPopUpController.h"
#include "ui/userdetails/CreditPopUpController.h"
#include "ui/userdetails/OrderListPopUpController.h"
#include "ui/userdetails/QuantitySettingPopUpController.h"
#include "ui/userdetails/ShiftMasterPopUpController.h"
#include "ui/userdetails/TradeMarginPopUpController.h"
#include "ui/users/AccountLimitController.h"
#include "ui/users/CreateUserController.h"
#include "ui/users/LeverageUpdateController.h"
#include "ui/users/UserPopUpScreens.h"
#include "ui/users/UserPopUps.h"
#include "ui/widgets/ConfirmationDialog.h"
#include "ui/widgets/ContextMenuRegion.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/FloatingDialog.h"
#include "ui/widgets/ToastHost.h"
#include "ui/widgets/WindowStack.h"

// The fixture of the second-press tests: the main window over a signed-in session, a clock the test
// moves, and how the trader readies and presses each action that sends a call.
namespace second_press {

using Js = nlohmann::json;

// How the trader presses an action of a ready window.
struct Presses {
    // One press as the trader makes it; a confirmation it opens is left open.
    std::function<void()> press;
    // Whether the action's button shows it is busy; empty where nothing shows it (a row-menu entry, a
    // watch row's Delete, a chat's Send).
    std::function<bool()> busyShown;
};

// Goes through JSON text and the program's own parser, so the message is built by the same
// fromJson as a decoded one. The last price is set to the bid: a bid of 10 and an ask of 11 give
// an ltp of 10.
inline SocketService::Message spQuote(const QString& symbol, double bid, double ask) {
    const QByteArray text = QByteArray::fromStdString(
        Js{{"status", true}, {"data", {{"symbol", symbol.toStdString()}, {"bid", bid}, {"ask", ask}, {"ltp", bid}}}}
            .dump());
    json::Parser parser;
    // The parsed object can be dereferenced at once, since dump() writes a well-formed object.
    return SocketService::Message::fromJson(*parser.parseObject(text));
}

class SecondPressFixture : public SessionWindowTest {
public:
    void TearDown() override {
        // The menu and the screen go before the base class's teardown, while the session and the
        // controllers they were built on still exist.
        menus.remove();
        screen.reset();
        SessionWindowTest::TearDown();
    }

    // A screen of its own window, built from its registered controller.
    template <class View>
    View* show() {
        auto* view = new View;
        // Owned before it is built, so TearDown destroys it whatever happens next. Only one screen
        // is kept: another call to show() deletes the one before it.
        screen.reset(view);
        view->resize(1200, 500);
        view->build();
        view->show();
        return view;
    }

    // The price alert window over a client's watch, for a chosen row, a price typed.
    Presses addPriceAlert() {
        // Only the sign-in and the watch are prepared here; the alert window itself is opened by
        // the first press.
        signIn("client1");
        auto* watch = core->registry().put(std::make_unique<MarketWatchController>(clock));
        json::Parser parser;
        // The chosen row is set directly instead of being clicked, so the watch's list need not
        // have loaded.
        watch->selectedSymbolData = MarketWatchController::SymbolData::fromJson(
            *parser.parseObject(std::string(R"({"symbolId":1101,"symbol":"GOLD"})")));
        // Both functions share this one pointer, so the busy check looks at the window the press
        // found. The QPointer inside turns null when that window is deleted, which is how the next
        // press knows that it has to open another.
        auto alert = std::make_shared<QPointer<AddAlertPopUpScreen>>();
        return {[alert] {
                    // A window closed by its accepted alert is opened again, as the trader would.
                    if (alert->isNull()) {
                        popUpFunctions::showAddAlertPopup();
                        // The new window is looked for among all widgets of the application; if
                        // several match, the last one found is kept.
                        for (QWidget* w : QApplication::allWidgets())
                            if (auto* found = qobject_cast<AddAlertPopUpScreen*>(w)) *alert = found;
                        // An ASSERT returns only from the function it stands in, so here it ends
                        // this press and not the whole test. The same holds for the assertions in
                        // the other presses.
                        ASSERT_FALSE(alert->isNull());
                        (*alert)->priceBox()->setText(QStringLiteral("134500.50"));
                    }
                    QTest::mouseClick((*alert)->addButton(), Qt::LeftButton);
                },
                [alert] {
                    // A closed window counts as not busy, and unlike the press this check does not
                    // open a new one.
                    const auto* add =
                        alert->isNull() ? nullptr : qobject_cast<const CustomButton*>((*alert)->addButton());
                    return add && add->isLoading();
                }};
    }

    // Net Position of a client, its button pressed with a position ticked that has no price-age rule.
    Presses netPosition(CustomButton* (PositionScreen::*button)() const) {
        // The button comes as a pointer to a member function, so the same preparation serves
        // whichever button of the screen a caller names, as positionOrderWindow() does with
        // squareOffButton.
        signIn("client1");
        auto* c = core->registry().put(std::make_unique<PositionController>(clock));
        // The first load has to be over before the press looks for a row to tick.
        EXPECT_TRUE(waitUntil([&] { return !c->isApplyLoading() && !c->isApiCallRunning; }));
        auto* view = show<PositionScreen>();
        QPointer<CustomButton> pressed = (view->*button)();
        return {[c, pressed] {
                    const auto& rows = c->arrPosition();
                    // Ticks a row only when none is ticked, because toggleSelected() on a row
                    // still ticked from an earlier press would untick it.
                    if (std::none_of(rows.begin(), rows.end(), [](const auto& r) { return r.isSelected; })) {
                        // Takes the first row whose tradeSecond is present and 0 and which has a
                        // symbol id. A row without tradeSecond is passed over too, and the id is
                        // needed for the toggle below.
                        const auto untimed = std::find_if(rows.begin(), rows.end(), [](const auto& r) {
                            return r.tradeSecond && r.tradeSecond->toInt() == 0 && r.symbolId;
                        });
                        ASSERT_NE(untimed, rows.end());
                        c->toggleSelected(untimed->symbolId->toInt());
                    }
                    QTest::mouseClick(pressed, Qt::LeftButton);
                },
                [pressed] { return pressed->isLoading(); }};
    }

    // Trades of the super admin, "Delete Trade" pressed with a trade ticked.
    Presses deleteTrade() {
        signIn("superadmin");
        auto* c = core->registry().put(std::make_unique<SuccessTradeListController>(QString(), clock));
        // The first load waits for a delay on the test's clock, so the clock is moved on before
        // waiting for rows.
        clock->advance(SuccessTradeListController::firstLoadDelayMs);
        EXPECT_TRUE(waitUntil([&] { return !c->isApiCallRunning() && !c->arrTradeList().empty(); }));
        QPointer<CustomButton> pressed = show<SuccessTradeListScreen>()->deleteTradeBtn();
        EXPECT_FALSE(pressed.isNull());
        return {[c, pressed] {
                    // Waited for at each press, not just once, because the list may be loading
                    // again after an earlier delete, and the first row is read below.
                    ASSERT_TRUE(waitUntil([&] { return !c->isApiCallRunning() && !c->arrTradeList().empty(); }));
                    // A copy, so the rows read here stay valid whatever toggleSelected() does to
                    // the controller's list.
                    const auto rows = c->arrTradeList();
                    if (std::none_of(rows.begin(), rows.end(), [](const auto& r) { return r.isSelected; }))
                        c->toggleSelected(rows[0].tradeId);
                    QTest::mouseClick(pressed, Qt::LeftButton);
                },
                [pressed] { return pressed->isLoading(); }};
    }

    // A pending-order list's row menu entry, tapped with an order selected.
    Presses rowMenuEntry(PendingOrderListController* c, const QString& entry) {
        EXPECT_GE(c->arrTradeList().size(), 2u) << "one order for the accepted cancel, one for after";
        return {[this, c, entry] {
                    // A selection left by an earlier press is kept, so pressing again hits the
                    // same order. Only when nothing is selected, as after a cancelled order has
                    // gone, is the first order of the list taken.
                    if (!c->selectedTrade() && !c->arrTradeList().empty())
                        c->selectTrade(PendingOrderListController::tradeKey(c->arrTradeList()[0]));
                    // The menu is built anew for each press, so its entries reflect the state of
                    // the controller at that moment.
                    menus.show(window.get(), QPoint(40, 40),
                               [c](QWidget* host, QPoint at) { return pendingOrderRowMenu::make(c, host, at); });
                    QWidget* menu = ContextMenuController::shownMenu();
                    ASSERT_NE(menu, nullptr);
                    // The entry is found by its object name, so the name passed in must match it
                    // exactly.
                    auto* button = menu->findChild<QPushButton*>(entry);
                    ASSERT_NE(button, nullptr);
                    QTest::mouseClick(button, Qt::LeftButton);
                },
                {}};
    }
    // A window of kind T on top of the window stack, if one is.
    template <class T>
    T* onTop() {
        // Only the topmost window counts: a T in a window further down the stack gives null, just
        // as an empty stack does.
        QWidget* top = window->windowStack().topMost();
        if (!top) return nullptr;
        // The window itself is tried before its children, so onTop<QWidget>() returns the topmost
        // window. A dynamic_cast also works for a T that has no Q_OBJECT macro.
        if (auto* found = dynamic_cast<T*>(top)) return found;
        for (QWidget* w : top->findChildren<QWidget*>())
            if (auto* found = dynamic_cast<T*>(w)) return found;
        return nullptr;
    }
    // The order info window of the selected order, opened from the row menu when none is open.
    TradeInfoPopUpScreen* orderInfo(PendingOrderListController* c) {
        // An info window already on top is reused, so a second press reaches the same button as
        // the first.
        if (auto* open = onTop<TradeInfoPopUpScreen>()) return open;
        if (!c->selectedTrade() && !c->arrTradeList().empty())
            c->selectTrade(PendingOrderListController::tradeKey(c->arrTradeList()[0]));
        // Goes the trader's way, through the row menu, instead of calling the function that opens
        // the window.
        menus.show(window.get(), QPoint(40, 40),
                   [c](QWidget* host, QPoint at) { return pendingOrderRowMenu::make(c, host, at); });
        QWidget* menu = ContextMenuController::shownMenu();
        auto* entry = menu ? menu->findChild<QPushButton*>(QStringLiteral("Modify Order")) : nullptr;
        // Null tells the caller that there was no menu or no such entry. The callers check for it,
        // each in its own way: a press fails, a busy check reports false.
        if (!entry) return nullptr;
        QTest::mouseClick(entry, Qt::LeftButton);
        return onTop<TradeInfoPopUpScreen>();
    }
    // "Pending To Success" of the order info window, the order's price fresh.
    Presses pendingToSuccess(PendingOrderListController* c, std::function<void(const QString&)> quote) {
        EXPECT_FALSE(c->arrTradeList().empty());
        return {[this, c, quote] {
                    TradeInfoPopUpScreen* info = orderInfo(c);
                    ASSERT_NE(info, nullptr);
                    ASSERT_NE(c->selectedTrade(), nullptr);
                    // The quote is sent right before the click, at every press, so the price is
                    // fresh however much time the test has let pass. An order without a symbol
                    // name passes an empty string.
                    quote(c->selectedTrade()->symbolName.value_or(QString()));
                    // A click on a hidden button would do nothing and the press would seem to have
                    // been refused, so visibility is checked first.
                    ASSERT_TRUE(info->pendingToSuccessButton()->isVisible());
                    QTest::mouseClick(info->pendingToSuccessButton(), Qt::LeftButton);
                },
                // Looked at in a window opened for it, closed again.
                [this, c] {
                    // The check has side effects: it opens the info window when none is on top,
                    // and closes it afterwards even if it was open before. The flag has to be read
                    // before the closing.
                    TradeInfoPopUpScreen* info = orderInfo(c);
                    const bool loading = info && info->pendingToSuccessButton()->isLoading();
                    popUpFunctions::closePendingTradeInfoPopup();
                    return loading;
                }};
    }
    // Submit of the modify window, opened from the order info window when none is open.
    Presses modifySubmit(PendingOrderListController* c) {
        EXPECT_FALSE(c->arrTradeList().empty());
        // Gets to the modify window in up to two steps: one already on top is returned, otherwise
        // the order info window is found or opened and its Modify button clicked. Null means that
        // the info window or a visible button was not there. The press and the busy check share
        // it, so both reach the same window.
        const auto modifyWindow = [this, c]() -> ModifyOrderWindow* {
            if (auto* open = onTop<ModifyOrderWindow>()) return open;
            TradeInfoPopUpScreen* info = orderInfo(c);
            if (!info || !info->modifyButton()->isVisible()) return nullptr;
            QTest::mouseClick(info->modifyButton(), Qt::LeftButton);
            return onTop<ModifyOrderWindow>();
        };
        return {[modifyWindow] {
                    ModifyOrderWindow* modify = modifyWindow();
                    ASSERT_NE(modify, nullptr);
                    QTest::mouseClick(modify->submitButton(), Qt::LeftButton);
                },
                // Looked at in a window opened for it, closed again (its reply empties its boxes).
                [modifyWindow] {
                    ModifyOrderWindow* modify = modifyWindow();
                    // Read before Cancel is clicked, as the window may be gone afterwards.
                    const bool loading = modify && modify->submitButton()->isLoading();
                    if (modify) QTest::mouseClick(modify->cancelButton(), Qt::LeftButton);
                    return loading;
                }};
    }
    // The Pending Orders window of a client.
    PendingOrderListController* pendingOrders() {
        signIn("client1");
        // Handed back as a PendingOrderListController, like the list of userPendingOrders(), so
        // the row menu, order info and modify presses work on either window.
        auto* c = core->registry().put(std::make_unique<TradeListController>(clock));
        // Rows are waited for as well as the flag, since the presses select the first order of the
        // list.
        EXPECT_TRUE(waitUntil([&] { return !c->isClearLoading() && !c->arrTradeList().empty(); }));
        return c;
    }
    // The user window's Pending Orders tab of a master viewing its client.
    PendingOrderListController* userPendingOrders(const char* viewer = "master1") {
        signIn(viewer);
        auto* c = core->registry().put(std::make_unique<OrderListPopUpController>(clock));
        // Set before the list is asked for, because the list is that of this user.
        c->userId = Num::integer(client1Id);
        bool loaded = false;
        // The completion raises the flag, so the wait ends with this very load and not with some
        // other call.
        c->getTradeList(false, false, false, [&] { loaded = true; });
        EXPECT_TRUE(waitUntil([&] { return loaded; }));
        return c;
    }

    // A pop-up form, opened and filled when none is open, its button pressed; its button shows it is busy.
    template <class Screen>
    Presses popUpForm(std::function<void()> open, std::function<void()> fill, CustomButton* (Screen::*button)() const) {
        // Finds the form or makes it, for the press and the busy check alike. A form still open is
        // returned untouched, without filling it again, so a second press while the call is under
        // way meets the form as the first press left it.
        const auto shown = [this, open, fill]() -> Screen* {
            if (auto* screen = onTop<Screen>()) return screen;
            open();
            auto* frame = qobject_cast<FloatingDialog*>(window->windowStack().topMost());
            if (frame) {
                // The click needs the dialog at its final place, so filling and pressing wait
                // until it has been placed.
                EXPECT_TRUE(waitUntil([&] { return frame->isPlaced(); }));
            }
            // Filled only after opening, because the fill functions look their controller up in
            // the registry and fail when it is not there yet.
            fill();
            // Looked up again after the filling, so null comes back if the form did not open or is
            // no longer on top.
            return onTop<Screen>();
        };
        return {[shown, button] {
                    Screen* screen = shown();
                    ASSERT_NE(screen, nullptr);
                    QTest::mouseClick((screen->*button)(), Qt::LeftButton);
                },
                [shown, button] {
                    // When the form has closed, this opens and fills a new one and reads that
                    // one's button. Calling the check can therefore change the window stack.
                    Screen* screen = shown();
                    return screen && (screen->*button)()->isLoading();
                }};
    }
    // A user of the tree as the user list hands it to its windows.
    static myUserListModelClass::UserData user(std::int64_t id, const char* name) {
        myUserListModelClass::UserData u;
        u.userId = Num::integer(id);
        u.userName = QString::fromLatin1(name);
        // The role is 4 for client1Id and 3 for any other id: user(8, "client1") gets 4, user(4,
        // "master1") gets 3.
        u.role = Num::integer(id == client1Id ? 4 : 3);
        return u;
    }
    // Signs in as the super admin and sets the limits of master1. The inputs go straight into the
    // controller, while Save is clicked in the window.
    Presses accountLimit() {
        signIn("superadmin");
        return popUpForm<AccountLimitScreen>([] { popUpFunctions::showAccountLimitPopUp(user(master1Id, "master1")); },
                                             [this] {
                                                 auto* c = core->registry().find<AccountLimitController>();
                                                 ASSERT_NE(c, nullptr);
                                                 c->maximumAllowedClientsController.set(QStringLiteral("12"));
                                                 c->maximumAllowedMastersController.set(QStringLiteral("3"));
                                             },
                                             &AccountLimitScreen::saveButton);
    }
    // master1 changes the leverage of its own client. The choice is handed to the controller as
    // label and value together, without opening the drop-down.
    Presses leverage() {
        signIn("master1");
        return popUpForm<LeverageUpdateScreen>(
            [] { popUpFunctions::showLeverageUpdatePopUp(user(client1Id, "client1")); },
            [this] {
                auto* c = core->registry().find<LeverageUpdateController>();
                ASSERT_NE(c, nullptr);
                c->pickLeverage({QStringLiteral("1:50"), 50});
            },
            &LeverageUpdateScreen::saveButton);
    }
    // A user changing their own password has to give the current one too, and the new one twice
    // alike.
    Presses changePassword() {
        signIn("client1");
        return popUpForm<ChangePasswordScreen>([] { popUpFunctions::showChangePasswordPopUp(); },
                                               [this] {
                                                   auto* c = core->registry().find<ChangePasswordController>();
                                                   ASSERT_NE(c, nullptr);
                                                   c->currentPasswordController.set(QStringLiteral("Demo@123"));
                                                   c->newPasswordController.set(QStringLiteral("Demo@456"));
                                                   c->confirmPasswordController.set(QStringLiteral("Demo@456"));
                                               },
                                               &ChangePasswordScreen::saveButton);
    }

    // A manager setting a client's password.
    Presses changeUserPassword() {
        signIn("master1");
        // With a user id the window is for somebody else's password, so the current one is not
        // filled in here, unlike in changePassword().
        return popUpForm<ChangePasswordScreen>([] { popUpFunctions::showChangePasswordPopUp(client1Id); },
                                               [this] {
                                                   auto* c = core->registry().find<ChangePasswordController>();
                                                   ASSERT_NE(c, nullptr);
                                                   c->newPasswordController.set(QStringLiteral("Demo@456"));
                                                   c->confirmPasswordController.set(QStringLiteral("Demo@456"));
                                               },
                                               &ChangePasswordScreen::saveButton);
    }

    // A form's controller, its inputs filled again at each press (a reply may empty them) and its action
    // run as its button runs it; the flag its button shows.
    template <class C>
    static Presses form(C* c, std::function<void(C&)> fillAndPress, Observable<bool> C::*busy) {
        // No window is involved: the press calls the controller, and the busy state is read from
        // the flag named by the member pointer. Since the inputs are filled in before every press,
        // a second press is never turned away merely because a reply has emptied them.
        return {[c, fillAndPress] { fillAndPress(*c); }, [c, busy] { return (c->*busy)(); }};
    }
    Presses manualOrderBuy() {
        signIn("admin1");
        // The constants are fetched and stored in the session's state before the controller is
        // made, so it finds them there from the start.
        const auto constants =
            await<AllApiCallService::ConstantListModel>([&](auto done) { calls.getConstantCall(&context, done); });
        EXPECT_TRUE(constants && constants->data);
        // EXPECT_TRUE above lets the test go on after a failure, so the reply is checked again
        // before it is dereferenced.
        if (constants && constants->data)
            core->state().constants = std::make_shared<constantModelClass::ConstantData>(*constants->data);
        auto* c = core->registry().put(std::make_unique<manualOrderController>(clock));
        EXPECT_TRUE(waitUntil([&] { return !c->isScriptListLoading(); }));
        // User and exchange are set once, outside the press, as fillManualOrder() leaves them
        // alone. The side is the third thing it leaves open, and the press gives it.
        c->selectedUser.set(user(client1Id, "client1"));
        c->selectedExchange.set({.exchangeId = Num::integer(1), .name = QString("MCX")});
        return form<manualOrderController>(
            c,
            [](manualOrderController& f) {
                orderContracts::fillManualOrder(f);
                // True stands for the buy side, so the flag to watch is isBuyLoading.
                f.initiateManualTrade(true);
            },
            &manualOrderController::isBuyLoading);
    }
    // A tab of master1's window on client1.
    template <class C>
    C* tab() {
        signIn("master1");
        // Set before the controller is built, so the tab sees from the start that its user belongs
        // to master1.
        core->state().selectedUserForUserDetailPopupParentID = master1Id;
        auto* c = core->registry().put<C>(std::make_unique<C>());
        return c;
    }
    Presses addCredit() {
        auto* c = tab<CreditPopUpController>();
        c->userId = Num::integer(client1Id);
        // Busy while a write on the user is on its way.
        return {[c] {
                    // The amount is typed in anew each time, and the action is called on the
                    // controller directly, as no window is open here.
                    c->amountController.set(QStringLiteral("250"));
                    c->callForAddAmount();
                },
                [c] { return c->isSaving(); }};
    }
    Presses brkUpdate() {
        auto* c = tab<BrkPopUpController>();
        c->userId = Num::integer(client1Id);
        bool loaded = false;
        // The brokerage list is asked for only in the completion of the exchange list, and the
        // flag rises after the second reply, so the wait below covers both loads.
        c->getExchangeListUserWise(c->userId, [&] { c->exchangeWiseBrkList(false, [&] { loaded = true; }); });
        EXPECT_TRUE(waitUntil([&] { return loaded; }));
        // Select-all in the press would tick nothing in an empty list.
        EXPECT_FALSE(c->rows.rows().empty());
        return form<BrkPopUpController>(
            c,
            [](BrkPopUpController& f) {
                // All rows are ticked at each press, so the update still has rows to work on if a
                // reply has replaced them.
                f.setIsAllSelected(true);
                f.isAllSelectedUpdate(true);
                f.firstPriceController.set(QStringLiteral("3"));
                f.secondPriceController.set(QStringLiteral("25"));
                f.onUpdate();
            },
            &BrkPopUpController::isUpdateLoading);
    }
    // The Brk tab's symbol-wise list of one exchange.
    Presses symbolBrkUpdate() {
        auto* c = tab<BrkPopUpController>();
        c->userId = Num::integer(client1Id);
        c->onMenuClick(1);
        // Lets the calls started by the tab change finish first, so a late reply cannot disturb
        // the list of the exchange picked next.
        EXPECT_TRUE(waitUntil([&] { return settled(); }));
        exchangeListModelClass::ExchangeData exchange;
        exchange.exchangeId = Num::integer(3);
        exchange.name = QStringLiteral("CE/PE");
        c->selectedExchange.set(exchange);
        // Setting the value does not stand in for the pick: the handler is called after it, with
        // the chosen exchange already in place.
        c->onExchangePicked();
        // Both conditions are needed: no call under way does not prove that rows came, and rows
        // alone do not prove that the loading is over.
        EXPECT_TRUE(waitUntil([&] { return settled() && !c->rows.rows().empty(); }));
        return form<BrkPopUpController>(
            c,
            [](BrkPopUpController& f) {
                f.setIsAllSelected(true);
                f.isAllSelectedUpdate(true);
                // This list gets one price, where the exchange-wise update in brkUpdate() fills in
                // two.
                f.firstPriceController.set(QStringLiteral("40"));
                f.onUpdate();
            },
            &BrkPopUpController::isUpdateLoading);
    }
    Presses quantityUpdate() {
        auto* c = tab<QuantitySettingPopUpController>();
        c->userId = Num::integer(client1Id);
        QuantitySettingPopUpController::Row row;
        row.userWiseGroupDataAssociationId = Num::integer(71);
        // The row is put in by hand instead of being loaded. The association id is the only field
        // it has, so the update can name the row but has no old values to show.
        c->rows.setRows({row});
        return form<QuantitySettingPopUpController>(
            c,
            [](QuantitySettingPopUpController& f) {
                f.setIsAllSelected(true);
                f.isAllSelectedUpdate(true);
                f.lotMax.set(QStringLiteral("10"));
                f.breakupLot.set(QStringLiteral("2"));
                f.updateQuantity();
            },
            &QuantitySettingPopUpController::isUpdating);
    }
    Presses tradeMarginUpdate() {
        auto* c = tab<TradeMarginPopUpController>();
        // The user id is an observable in this controller, hence set() instead of the assignment
        // used in the other tabs.
        c->userId.set(Num::integer(client1Id));
        TradeMarginPopUpController::Row row;
        row.userWiseSymbolMarginId = Num::integer(41);
        row.symbolId = Num::integer(1);
        // One handmade row with a margin id and a symbol id takes the place of a loaded list, so
        // there is no load to wait for.
        c->rows.setRows({row});
        return form<TradeMarginPopUpController>(
            c,
            [](TradeMarginPopUpController& f) {
                f.isAllSelectedUpdate(true);
                f.marginType.set({QStringLiteral("Percent"), 1});
                f.marginPercent.set(QStringLiteral("50"));
                f.updateTradeMarginList();
            },
            &TradeMarginPopUpController::isSaving);
    }
    Presses shiftMaster() {
        signIn("superadmin");
        auto* c = core->registry().put(std::make_unique<ShiftMasterPopUpController>());
        c->userId = Num::integer(client1Id);
        return form<ShiftMasterPopUpController>(
            c,
            [](ShiftMasterPopUpController& f) {
                // The target is master2, a different master from the master1 whose window the tabs
                // above use for client1. It is chosen again at each press, in case a reply has
                // cleared it.
                f.selectedMaster.set(user(master2Id, "master2"));
                f.onShiftMaster();
            },
            &ShiftMasterPopUpController::isShiftLoading);
    }
    Presses notificationSettings(bool reset) {
        signIn("client1");
        auto* c = core->registry().put(std::make_unique<NotificationSettingsController>());
        // The settings must be there before the press, since it changes the one at index 0.
        EXPECT_TRUE(waitUntil([&] { return !c->settingList.empty() && settled(); }));
        return form<NotificationSettingsController>(
            c,
            [reset](NotificationSettingsController& f) {
                // One preparation serves two buttons: the argument picks the action here and the
                // matching busy flag below.
                if (reset) {
                    f.onReset();
                } else {
                    f.setValue(0, false);
                    f.updateNotificationSettings();
                }
            },
            reset ? &NotificationSettingsController::isResetLoading : &NotificationSettingsController::isSubmitLoading);
    }
    Presses supportChatSend() {
        signIn("client1");
        auto* c = core->registry().put(std::make_unique<UserSupportChatController>());
        // Lets the calls made on opening the chat finish, so they do not mix with the send.
        EXPECT_TRUE(waitUntil([&] { return settled(); }));
        return {[c] {
                    // The text is typed again for each press, so a send is not refused just
                    // because the box was emptied by the one before.
                    c->messageController.set(QStringLiteral("Is the market open?"));
                    c->sendMessage();
                },
                // Send shows nothing; its press is refused meanwhile.
                {}};
    }

    // The user form of the super admin, its windows around it stood in for.
    CreateUserController* userForm() {
        signIn("superadmin");
        auto* c = core->registry().put(std::make_unique<CreateUserController>());
        // The hooks are replaced before init() and before any save, so that nothing the form does
        // afterwards reaches for windows that this fixture has not opened.
        CreateUserController::Hooks& h = c->hooks;
        h.navigateBack = [] {};
        h.closeShownToast = [] {};
        // Drops the function it is given, so work the form puts off through this hook never runs
        // in these tests.
        h.later = [](int, std::function<void()>) {};
        h.refreshSharedUserList = [] {};
        // Returns an empty window handle, which the tab-selecting hook below accepts and ignores.
        h.showUserDetails = [](const Num&, const QString&) { return popUpFunctions::UserWindow(); };
        h.selectUserDetailsTab = [](const popUpFunctions::UserWindow&, int) {};
        h.reloadUserList = [] {};
        h.openUserList = [] {};
        h.backToMarketWatch = [] {};
        bool done = false;
        // The form is ready only when init() has called back, so the presses are built on a
        // finished form.
        c->init([&] { done = true; });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return c;
    }
    // Save of a new admin, typed in again at each press.
    Presses createAdmin() {
        return form<CreateUserController>(
            userForm(),
            [](CreateUserController& f) {
                // The role is chosen and its reset run before anything is typed, so the texts go
                // into the form as the reset leaves it and are not lost to it.
                userRoleListModelClass::userRoleListData role;
                role.roleId = Num::integer(2);
                f.selectedUserType.set(role);
                f.resetByUserTypeDropDown();
                f.nameController.set(QStringLiteral("New Admin"));
                f.userNameController.set(QStringLiteral("newadmin9"));
                f.passwordController.set(QStringLiteral("Secret@1"));
                f.retypePasswordController.set(QStringLiteral("Secret@1"));
                f.mobileNumberController.set(QStringLiteral("9800000009"));
                f.allowedDevicesController.set(QStringLiteral("2"));
                f.onSavePressed();
            },
            &CreateUserController::isLoading);
    }
    // Update of admin1's record, filled from it again at each press.
    Presses editAdmin() {
        CreateUserController* c = userForm();
        // The record is fetched once and kept by the press, so every refill starts from the same
        // data, whatever an earlier save has changed.
        const auto profile = await<AllApiCallService::ViewProfileModel>(
            [&](auto done) { calls.profileInfoByUserIdCall(Num::integer(admin1Id), &context, done); });
        // A failed fetch is reported here, and the made-up user below only keeps the rest from
        // dereferencing nothing.
        EXPECT_TRUE(profile && profile->data);
        const myUserListModelClass::UserData admin =
            profile && profile->data ? *profile->data : user(admin1Id, "admin1");
        return form<CreateUserController>(
            c,
            [admin](CreateUserController& f) {
                // While a save is under way the form is not filled again: the second press goes
                // straight to Save on the form as it stands, as a trader's double click would.
                if (!f.isLoading()) {
                    f.selectedUserData = admin;
                    bool filled = false;
                    f.fillUserDataForEdit(std::nullopt, false, [&] { filled = true; });
                    // Filling ends in a callback, so Save must wait for it or it would work on a
                    // half-filled form.
                    ASSERT_TRUE(waitUntil([&] { return filled; }));
                }
                f.onSavePressed();
            },
            &CreateUserController::isLoading);
    }

    // The watch's order window of a client, a limit order on a chosen contract typed in.
    QWidget* watchOrderWindow() {
        signIn("client1");
        auto* watch = core->registry().put(std::make_unique<MarketWatchController>(clock));
        // The watch's opening calls are finished before the contract is bound, so that a late
        // reply cannot replace what is set below.
        EXPECT_TRUE(waitUntil([&] { return settled(); }));
        // Binds the contract and its quote before the window opens on them.
        orderContracts::bindGold(*watch);
        watch->selectedOrderType.set({QStringLiteral("Limit"), orderTerms::limit});
        watch->orderWindowType = MarketWatchController::buyWindow;
        watch->adminBuySellPopupDialog(true);
        // The inputs agree with the bound contract: 100 is one lot of 100, and the price of 134250
        // lies between the bid of 134249 and the ask of 134251.
        watch->qtyController.set(QStringLiteral("100"));
        watch->lotController.set(QStringLiteral("1"));
        watch->priceController.set(QStringLiteral("134250.0"));
        EXPECT_EQ(watch->validateForm(), QString());
        return onTop<QWidget>();
    }
    // Net Position's order window of a client on its first position, a limit order typed in.
    QWidget* positionOrderWindow() {
        // Called for its preparation alone (sign-in, loaded positions, shown screen). The presses
        // it returns are dropped, so which button is named does not matter.
        netPosition(&PositionScreen::squareOffButton);
        auto* c = core->registry().find<PositionController>();
        EXPECT_FALSE(c->arrPosition().empty());
        // The expectation above does not stop the function, so an empty list is left here before
        // its first row is read.
        if (c->arrPosition().empty()) return nullptr;
        // A position without a symbol id selects nothing, instead of reading a missing number.
        c->selectPosition(c->arrPosition()[0].symbolId ? std::optional<qint64>(c->arrPosition()[0].symbolId->toInt())
                                                       : std::nullopt);
        EXPECT_TRUE(c->prepareOrderWindow(true));
        // Opened only after prepareOrderWindow() has succeeded; the order type and price follow,
        // so that opening the window cannot overwrite them.
        c->buySellPopupDialog(true);
        c->selectedOrderType.set({QStringLiteral("Limit"), orderTerms::limit});
        c->priceController.set(QStringLiteral("100"));
        EXPECT_EQ(c->validateForm(), QString());
        return onTop<QWidget>();
    }

    // A client's watch with its first tab's rows loaded.
    MarketWatchController* loadedWatch() {
        signIn("client1");
        auto* watch = core->registry().put(std::make_unique<MarketWatchController>(clock));
        // The watch starts loading after a delay on the test's clock, which stands still until it
        // is moved.
        clock->advance(MarketWatchController::startDelayMs);
        // Rows can be blank, so the tab's symbols are checked as well as the row count. Waiting
        // until no call is under way keeps a late reply from moving rows under a press.
        EXPECT_TRUE(waitUntil([&] { return !watch->arrTabSymbol().empty() && watch->rows.size() > 1 && settled(); }))
            << watch->arrTabSymbol().size() << " tab symbols, " << watch->rows.size() << " rows";
        return watch;
    }
    // The row menu's Delete on the watch's first row of a symbol.
    Presses watchDelete() {
        MarketWatchController* watch = loadedWatch();
        return {[watch] {
                    // Searched for again at each press, as an accepted delete changes the rows.
                    // With row 0 blank and a symbol in row 1, row 1 is deleted.
                    int row = 0;
                    while (row < watch->rows.size() && watch->rows.isBlank(row)) ++row;
                    // When all rows are blank the search ends at the row count, which is no valid
                    // index, so the press fails here.
                    ASSERT_LT(row, watch->rows.size());
                    watch->deleteScriptRow(row);
                },
                {}};
    }
    // A contract picked from the search's offers (or the option chain) into the shown tab.
    Presses watchAdd() {
        MarketWatchController* watch = loadedWatch();
        // Each press adds the same contract, so a second one repeats the first exactly.
        return {[watch] { watch->addSymbolToTab(Num::integer(1102)); }, {}};
    }

    // The super admin's support chat, a client's conversation open.
    Presses adminChatSend() {
        signIn("superadmin");
        auto* c = core->registry().put(std::make_unique<AdminSupportChatController>(clock));
        EXPECT_TRUE(waitUntil([&] { return settled(); }));
        chatUserListModelClass::chatChannelData chat;
        chat.senderId = Num::integer(client1Id);
        chat.senderUserName = QStringLiteral("client1");
        // Stored directly as the open conversation, so no user list has to be loaded or clicked.
        // The sender is the client, which makes the client the other side of the chat.
        c->selectedChat = chat;
        return {[this, c] {
                    c->messageController.set(QStringLiteral("The market opens at nine."));
                    c->sendMessage();
                    // Sent once the send's debounce ran out.
                    clock->advance(AdminSupportChatController::sendDelayMs);
                },
                {}};
    }

    // Counts the requests the test server has recorded for the path, so comparing the number
    // before and after a press shows whether that press sent a call.
    std::size_t sent(const char* path) { return server().requests(path).size(); }
    // Every request sent so far has had its reply (or failed), and its completion has run.
    bool settled() { return ApiService::shared().inFlight() == 0; }
    // Gives the frame and not its content. Any other window on top gives null, including a
    // floating dialog that holds something else.
    FloatingDialog* confirmationOnTop() {
        auto* frame = qobject_cast<FloatingDialog*>(window->windowStack().topMost());
        return frame && qobject_cast<ConfirmationContent*>(frame->content()) ? frame : nullptr;
    }
    // "Yes" on the confirmation on top, if one is.
    void answerYes() {
        // Does nothing when no question is on top, so act() also suits actions that ask nothing.
        if (FloatingDialog* frame = confirmationOnTop())
            QTest::mouseClick(qobject_cast<ConfirmationContent*>(frame->content())->yesButton(), Qt::LeftButton);
    }
    // A press answered "Yes" when it asks.
    void act(const Presses& presses) {
        // The question is looked for once, right after the press and without waiting, so it must
        // be open by the time the press returns.
        presses.press();
        answerYes();
    }

    // These ids go out in the calls, so they must agree with the accounts that the test server
    // knows under the same names.
    static constexpr std::int64_t client1Id = 8;
    static constexpr std::int64_t admin1Id = 2;
    static constexpr std::int64_t master1Id = 4;
    static constexpr std::int64_t master2Id = 5;
    // The screen shown by show(), a window apart from the main one; empty for actions pressed
    // without a screen of their own.
    std::unique_ptr<QWidget> screen;
    // Kept in the fixture so that the shown menu outlives the statement that opens it, until
    // TearDown removes it.
    ContextMenuController menus;
};

}  // namespace second_press
