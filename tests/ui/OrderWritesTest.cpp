/*
 * Presses the order writes through their controllers and windows, lets a scripted server answer,
 * and compares the toasts and the names announced by writeStarted with what each case expects. The
 * tests are table-driven: a case opens its windows, queues a reply, presses, waits for the request
 * to be counted and then reads what was recorded. Those records and the request counts carry over
 * from case to case, so a case empties the toasts and counts requests from a starting figure.
 * Replies that must arrive late are queued under a hold name and let go with release(), which is
 * how a window gets closed, replaced or retyped while a write is still on its way.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QString>
#include <QtTest/QTest>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/AppColors.h"
#include "model/NumText.h"
#include "net/ApiService.h"
#include "net/calls/Writes.h"
#include "support/SecondPress.h"
#include "ui/orders/ModifyOrderWindow.h"
#include "ui/orders/PositionController.h"
#include "ui/orders/PositionScreen.h"
#include "ui/orders/TradeInfoPopUpScreen.h"
#include "ui/orders/TradeListCells.h"
#include "ui/orders/TradeListController.h"
#include "ui/orders/WriteNames.h"
#include "ui/orders/manualOrderController.h"

namespace order_writes_test {

using namespace second_press;
using TradeData = myTradeListModelClass::TradeData;
using Type = constantModelClass::Type;

// The order writes of the order windows and lists, each pressed as the trader presses it.
class OrderWritesTest : public SecondPressFixture {
protected:
    template <class C>
    C* find() {
        // Look the controller up again in each case: the loops clear the registry between cases,
        // so a pointer kept from an earlier case no longer belongs to the current windows.
        return core->registry().find<C>();
    }
    // A success of the server's, with its text or (none) saying nothing but its code.
    void queueSuccess(const char* path, const std::optional<std::string>& text,
                      const std::optional<std::string>& hold = std::nullopt) {
        // Without a text the reply still carries an empty meta object and no "message" key at all,
        // which differs from sending an empty message.
        Js meta = Js::object();
        if (text) meta["message"] = *text;
        Js reply = {{"method", "POST"},
                    {"path", path},
                    {"body", {{"statusCode", 200}, {"meta", meta}, {"data", Js::object()}}}};
        // A held reply is kept back until release() is called with the same name.
        if (hold) reply["hold"] = *hold;
        server().queue(reply);
    }
    // The count is cumulative over the test, so callers compare it with a figure taken before the
    // press or allow for earlier passes.
    std::size_t sent(const char* path) { return server().requests(path).size(); }

    // A pending order's contract as its row and its windows show it.
    static QString contractOf(const TradeData& row) {
        // The title wins over the symbol name; with neither set the result is an empty string.
        return row.symbolTitle.value_or(row.symbolName.value_or(QString()));
    }
    // The list's first buy order, selected.
    static void selectABuy(PendingOrderListController* c) {
        // The expected names say "Buy" and the expected colour is buyColor, so a sell order picked
        // here would break both checks.
        for (const TradeData& row : c->arrTradeList())
            if (row.tradeType == QLatin1String("buy")) {
                c->selectTrade(PendingOrderListController::tradeKey(row));
                return;
            }
        ADD_FAILURE() << "no buy order in the list";
    }
};

// Every order write ends told: a success the server says nothing of reads as the write's declared done text,
// in the window's colour, once; and while it is on its way the status line names it as the trader knows it.
TEST_F(OrderWritesTest, EachWriteIsNamedOnItsWayAndItsSuccessNeverLooksLikeSilence) {
    // One row of the table. The two functions run late: ready after the previous case's windows
    // are gone, named at the moment the write starts. An unset colour means the toast must carry
    // no background colour of its own.
    struct Write {
        const char* name;
        const char* path;
        const callKinds::Call& declared;
        std::optional<QColor> colour;
        // Readies the window and tells how to press the write.
        std::function<Presses()> ready;
        // What the write is called, read from the windows as it goes.
        std::function<QString()> named;
    };
    const QColor blue = AppColors().primaryBlue;
    // Resolved at each call, because this lambda is created before any case has opened its list.
    const auto pendingList = [this] { return find<TradeListController>(); };
    const Write writes[] = {
        {"watch order", "/api/v1/trade/create", writes::tradeCreate(), blue,
         [this] {
             watchOrderWindow();
             auto* watch = find<MarketWatchController>();
             // The controller is captured when the window is ready, so the press reuses that
             // instance and does not look it up again.
             return Presses{[watch] { watch->submitOrder(true); }, {}};
         },
         // The quantity typed and the contract as the watch shows it, not lots and the contract's code.
         [] { return QStringLiteral("Buy 100 GOLD DEC"); }},
        {"Net Position order", "/api/v1/trade/create", writes::tradeCreate(), blue,
         [this] {
             positionOrderWindow();
             auto* c = find<PositionController>();
             return Presses{[c] { c->initiateTrade(true); }, {}};
         },
         [this] {
             // Quantity and title are read from the live controller, so the expected name follows
             // whatever the window was filled with rather than a fixed figure.
             auto* c = find<PositionController>();
             const auto rows = c->arrPosition();
             return QStringLiteral("Buy %1 %2").arg(c->qtyController(), rows[0].symbolTitle.value_or(QString()));
         }},
        {"modify", "/api/v1/trade/update", writes::tradeUpdate(), tradeListCells::buyColor,
         [this] {
             PendingOrderListController* c = pendingOrders();
             selectABuy(c);
             // The whole path is part of the press: info popup, Modify button, new values, submit.
             // An ASSERT in here leaves just this lambda, which is why the loop checks
             // HasFatalFailure() after act().
             return Presses{[this, c] {
                                TradeInfoPopUpScreen* info = orderInfo(c);
                                ASSERT_NE(info, nullptr);
                                QTest::mouseClick(info->modifyButton(), Qt::LeftButton);
                                ModifyOrderWindow* modify = onTop<ModifyOrderWindow>();
                                ASSERT_NE(modify, nullptr);
                                // Lots are typed, but the expected name reads qtyController(), so
                                // the status line has to show the quantity and not the 2 entered
                                // here.
                                c->lotController.set(QStringLiteral("2"));
                                c->priceController.set(QStringLiteral("99.5"));
                                QTest::mouseClick(modify->submitButton(), Qt::LeftButton);
                            },
                            {}};
         },
         [pendingList] {
             PendingOrderListController* c = pendingList();
             return QStringLiteral("Modify Buy %1 %2 at 99.5").arg(c->qtyController(), contractOf(*c->modifyRow()));
         }},
        {"Pending To Success", "/api/v1/trade/update", writes::tradeUpdate(), tradeListCells::buyColor,
         [this] {
             PendingOrderListController* c = pendingOrders();
             selectABuy(c);
             // The callback feeds a quote of 100 and 101 for the symbol it is given. Neither
             // figure appears in the expected name, which says "at market".
             return pendingToSuccess(c, [c](const QString& symbol) {
                 static_cast<TradeListController*>(c)->listenTradeScriptFromSocket(spQuote(symbol, 100, 101));
             });
         },
         [pendingList] {
             // Both optionals are dereferenced unchecked, so a trade must still be selected, with
             // its total quantity set, when the write starts.
             const TradeData& row = *pendingList()->selectedTrade();
             return QStringLiteral("Execute Buy %1 %2 at market")
                 .arg(numText::asReceived(*row.totalQuantity), contractOf(row));
         }},
        {"cancel", "/api/v1/trade/cancel", writes::tradeCancel(), std::nullopt,
         [this] { return rowMenuEntry(pendingOrders(), QStringLiteral("Cancel Order")); },
         [pendingList] { return QStringLiteral("Cancel ") + contractOf(*pendingList()->selectedTrade()); }},
        {"cancel all", "/api/v1/trade/all-cancel", writes::tradeCancelAll(), std::nullopt,
         [this] { return rowMenuEntry(pendingOrders(), QStringLiteral("Cancel All Order")); },
         [pendingList] { return QStringLiteral("Cancel %1 orders").arg(pendingList()->arrTradeList().size()); }},
        {"square-off", "/api/v1/trade/square-off-position", writes::squareOff(), std::nullopt,
         [this] { return netPosition(&PositionScreen::squareOffButton); },
         [] { return QStringLiteral("Square off 1 position"); }},
        {"roll-over", "/api/v1/trade/roll-over", writes::rollOver(), std::nullopt,
         [this] { return netPosition(&PositionScreen::rollOverButton); },
         [] { return QStringLiteral("Roll over 1 position"); }},
        {"trade delete", "/api/v1/trade/delete", writes::tradeDelete(), std::nullopt, [this] { return deleteTrade(); },
         [] { return QStringLiteral("Delete 1 trade"); }},
        {"manual trade", "/api/v1/manually-trade-super-admin/create", writes::manualTradeSuperAdminCreate(), blue,
         [this] { return manualOrderBuy(); }, [] { return QStringLiteral("Buy 100 SYM1101 for client1"); }},
    };
    // Cases share paths (two post to trade/create, two to trade/update), so each pass measures its
    // own request against the count taken just before its press.
    for (const Write& w : writes) {
        SCOPED_TRACE(w.name);
        // Menus and screen go before the registry is cleared, so that no widget of the last case
        // is left standing over controllers that have been removed.
        menus.remove();
        screen.reset();
        core->registry().clear();
        const Presses presses = w.ready();
        ASSERT_FALSE(HasFatalFailure());
        // Let the traffic of opening the window end first; the toasts are emptied and the requests
        // counted after this point.
        ASSERT_TRUE(waitUntil([&] { return settled(); }));
        // No text is given, so the toast has to fall back on the declared done text.
        queueSuccess(w.path, std::nullopt);
        std::vector<QString> named;
        std::vector<QString> expected;
        // The connection lives as long as this object. Since it is destroyed with each pass, the
        // handler, which refers to this pass's vectors, cannot run for a later case's write.
        QObject listener;
        QObject::connect(&ApiService::shared(), &ApiService::writeStarted, &listener,
                         [&](std::uint64_t, const QString& description) {
                             named.push_back(description);
                             // Taken inside the signal, while the fields and the selection still
                             // hold what was sent; by the time the reply is handled they may have
                             // changed.
                             expected.push_back(w.named());
                         });
        toasts.shown.clear();
        const std::size_t before = sent(w.path);
        act(presses);
        ASSERT_FALSE(HasFatalFailure());
        // Both conditions are needed: the program may also count as settled before the request has
        // gone out. The exact count keeps a doubled request from passing.
        ASSERT_TRUE(waitUntil([&] { return sent(w.path) == before + 1 && settled(); }));
        // Checked before the indexing below, and it also proves that one press announces one
        // write.
        ASSERT_EQ(named.size(), 1u);
        EXPECT_EQ(named[0], expected[0]);
        std::vector<ToastRequest> told;
        // Warnings are left out of the count, but an Error is kept, so a failure toast beside the
        // success would break the size check below.
        for (const ToastRequest& t : toasts.shown)
            if (t.kind != ToastKind::Warning) told.push_back(t);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].kind, ToastKind::Success);
        EXPECT_EQ(told[0].message, w.declared.doneText());
        // Optionals are compared whole: an unset colour matches just an unset one, not some
        // default colour.
        EXPECT_EQ(told[0].bgColor, w.colour);
    }
}

// A reply speaks to the window that sent it, and only to it: an order window opened (and typed into) while
// an earlier order's reply was held keeps what it holds when that reply comes.
TEST_F(OrderWritesTest, AReplyLeavesTheOrderWindowOpenedSinceAsTyped) {
    // The three functions run in this order, with the first reply released between openNext and
    // expectKept.
    struct Window {
        const char* name;
        const char* path;
        // Opens the window, fills it and sends; the reply is held.
        std::function<void()> sendFirst;
        // Opens the next window and types into it.
        std::function<void()> openNext;
        // What the next window holds after the first reply.
        std::function<void()> expectKept;
    };
    // Captured by value in the lambdas below. The next window is switched to this type so that a
    // reply resetting the form would show in the type as well as in the numbers.
    const Type limit{QStringLiteral("Limit"), QStringLiteral("limit")};
    const Window windows[] = {
        {"watch", "/api/v1/trade/create",
         [this] {
             watchOrderWindow();
             find<MarketWatchController>()->submitOrder(false);
         },
         [this, limit] {
             auto* watch = find<MarketWatchController>();
             // The side is set before the dialog opens, and the false passed to the dialog goes
             // with it.
             watch->orderWindowType = MarketWatchController::sellWindow;
             watch->adminBuySellPopupDialog(false);
             watch->selectedOrderType.set(limit);
             watch->qtyController.set(QStringLiteral("200"));
             watch->priceController.set(QStringLiteral("24550"));
         },
         [this] {
             auto* watch = find<MarketWatchController>();
             EXPECT_TRUE(watch->isOrderWindowShown());
             EXPECT_EQ(watch->selectedOrderType().id, QStringLiteral("limit"));
             EXPECT_EQ(watch->qtyController(), "200");
             EXPECT_EQ(watch->priceController(), "24550");
         }},
        {"Net Position", "/api/v1/trade/create",
         [this] {
             positionOrderWindow();
             find<PositionController>()->initiateTrade(true);
         },
         [this, limit] {
             auto* c = find<PositionController>();
             // The window is prepared before it is shown; if that fails, the ASSERT leaves this
             // lambda and the loop stops the test.
             ASSERT_TRUE(c->prepareOrderWindow(false));
             c->buySellPopupDialog(false);
             c->selectedOrderType.set(limit);
             c->priceController.set(QStringLiteral("24550"));
         },
         [this] {
             auto* c = find<PositionController>();
             EXPECT_TRUE(c->isOrderWindowShown());
             EXPECT_EQ(c->selectedOrderType().id, QStringLiteral("limit"));
             // The test typed no quantity into this window, so it can require just that the one
             // filled in is still there.
             EXPECT_FALSE(c->qtyController().isEmpty());
             EXPECT_EQ(c->priceController(), "24550");
         }},
        {"modify", "/api/v1/trade/update",
         [this] {
             PendingOrderListController* c = pendingOrders();
             // The first write takes row 0 and the next window row 1, so the list must hold at
             // least two orders.
             c->selectTrade(PendingOrderListController::tradeKey(c->arrTradeList()[0]));
             modifySubmit(c).press();
         },
         [this] {
             auto* c = find<TradeListController>();
             // Another order, which no write keeps busy.
             c->selectTrade(PendingOrderListController::tradeKey(c->arrTradeList()[1]));
             TradeInfoPopUpScreen* info = orderInfo(c);
             ASSERT_NE(info, nullptr);
             QTest::mouseClick(info->modifyButton(), Qt::LeftButton);
             ASSERT_NE(onTop<ModifyOrderWindow>(), nullptr);
             c->priceController.set(QStringLiteral("24550"));
         },
         [this] {
             auto* c = find<TradeListController>();
             // The reply belongs to the earlier modify window; closing whichever one is on top
             // would take away the wrong one and fail here.
             EXPECT_NE(onTop<ModifyOrderWindow>(), nullptr);
             EXPECT_FALSE(c->qtyController().isEmpty());
             EXPECT_EQ(c->priceController(), "24550");
         }},
        {"manual trade", "/api/v1/manually-trade-super-admin/create", [this] { act(manualOrderBuy()); },
         [this] {
             // The form stays open: the trader types the next trade while the first is on its way.
             find<manualOrderController>()->priceController.set(QStringLiteral("2460"));
         },
         [this] {
             // Only the price was retyped. Quantity 100 and the symbol are left from the first
             // trade, so a reply that cleared the form would be caught by them.
             auto* c = find<manualOrderController>();
             EXPECT_EQ(c->priceController(), "2460");
             EXPECT_EQ(c->qtyController(), "100");
             EXPECT_TRUE(c->selectedSymbol().symbolId.has_value());
         }},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        menus.remove();
        screen.reset();
        core->registry().clear();
        queueSuccess(w.path, "Done", "first");
        const std::size_t before = sent(w.path);
        w.sendFirst();
        ASSERT_FALSE(HasFatalFailure());
        // Only the sending is awaited, since the reply is still held and the next window has to
        // open before it arrives.
        ASSERT_TRUE(waitUntil([&] { return sent(w.path) == before + 1; }));
        w.openNext();
        ASSERT_FALSE(HasFatalFailure());
        // Emptied after the next window is open, so a toast raised by opening it cannot be taken
        // for the first order's outcome.
        toasts.shown.clear();
        server().release("first");
        ASSERT_TRUE(waitUntil([&] { return settled() && !toasts.shown.empty(); }));
        EXPECT_EQ(toasts.shown.back().kind, ToastKind::Success) << "the first order's outcome is told";
        w.expectKept();
        // The next window is still open here; close it before the following pass clears the
        // controllers.
        window->windowStack().closeAll();
    }
}

// What a write's end says beyond the server's word, through the windows that send it: Cancel All says for how
// many of the orders it counted it was sent when some were held back as busy, after the server's text; an
// empty answer reads as one, not as none; the status line names the watch row a delete takes away.
TEST_F(OrderWritesTest, TheProgramsOwnWordsFollowTheServersText) {
    // An empty reply leaves it unknown whether the write was carried out, so the error must carry
    // this warning after its own text.
    const std::string unknownTail = ". It may have been carried out: check before sending it again.";
    struct Case {
        const char* name;
        const char* path;
        Js body;  // null: an empty body
        // Readies the window and presses the write; returns what the status line names it.
        std::function<QString()> press;
        std::string told;
        ToastKind kind;
    };
    // The two texts differ on purpose: the expected toasts quote the top-level message, so reading
    // the one in meta instead would fail.
    const Js done = {{"statusCode", 200}, {"message", "Top says done."}, {"meta", {{"message", "Meta says done."}}}};
    // Set by the first case's press and read again in the loop, where the expected toast is built
    // from it.
    std::size_t listed = 0;
    const Case cases[] = {
        {"Cancel All with an order held back", "/api/v1/trade/all-cancel", done,
         [&] {
             PendingOrderListController* c = pendingOrders();
             // Counted before anything is cancelled. With 5 orders listed and one busy, the write
             // is named "Cancel 4 orders" and the toast ends "Sent for 4 of 5 orders."
             listed = c->arrTradeList().size();
             // A cancel on the first order is on its way.
             server().queue({{"method", "POST"}, {"path", "/api/v1/trade/cancel"}, {"body", done}, {"hold", "cancel"}});
             act(rowMenuEntry(c, QStringLiteral("Cancel Order")));
             // The single cancel must have reached the server before Cancel All is pressed, or no
             // order would be busy. The count is absolute, so no earlier case in this table may
             // post to this path.
             EXPECT_TRUE(waitUntil([&] { return sent("/api/v1/trade/cancel") == 1; }));
             act(rowMenuEntry(c, QStringLiteral("Cancel All Order")));
             return QStringLiteral("Cancel ") + writeNames::count(static_cast<qsizetype>(listed - 1),
                                                                  QStringLiteral("order"), QStringLiteral("orders"));
         },
         "", ToastKind::Success},
        {"an empty answer to a cancel", "/api/v1/trade/cancel", nullptr,
         [&] {
             PendingOrderListController* c = pendingOrders();
             act(rowMenuEntry(c, QStringLiteral("Cancel Order")));
             return QStringLiteral("Cancel ") + contractOf(*c->selectedTrade());
         },
         "Cancel: an empty reply from the server" + unknownTail, ToastKind::Error},
        {"a watch row deleted", "/api/v1/user/delete-user-tab-symbol", done,
         [&] {
             MarketWatchController* watch = loadedWatch();
             // Blank rows have no contract to name: with rows 0 and 1 blank, row 2 is deleted. The
             // watch needs at least one filled row for the lookup below.
             int row = 0;
             while (row < watch->rows.size() && watch->rows.isBlank(row)) ++row;
             // Copied before the delete, because the row is gone from the model afterwards.
             const QString contract = watch->rows.at(row)->name;
             EXPECT_FALSE(contract.isEmpty());
             watch->deleteScriptRow(row);
             return QStringLiteral("Delete %1 from the watch").arg(contract);
         },
         // The row leaves the watch shown: nothing more is said.
         "", ToastKind::Success},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        menus.remove();
        screen.reset();
        core->registry().clear();
        Js reply = {{"method", "POST"}, {"path", c.path}};
        // A null body leaves the key out of the scripted reply altogether, which is how the empty
        // answer is asked for.
        if (!c.body.is_null()) reply["body"] = c.body;
        server().queue(reply);
        std::vector<QString> named;
        QObject listener;
        QObject::connect(&ApiService::shared(), &ApiService::writeStarted, &listener,
                         [&](std::uint64_t, const QString& description) { named.push_back(description); });
        toasts.shown.clear();
        const std::size_t before = sent(c.path);
        const QString expectedName = c.press();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(waitUntil([&] { return sent(c.path) == before + 1; }));
        // The first case holds a cancel under this name, and it is let go after Cancel All has
        // been sent so that its order stays busy until then. The other cases hold nothing.
        server().release("cancel");
        ASSERT_TRUE(waitUntil([&] { return settled(); }));
        flushEvents();
        // The first case starts two writes, the single cancel and then Cancel All; the last name
        // is the one under test.
        EXPECT_EQ(named.back(), expectedName);
        std::vector<QString> told;
        for (const ToastRequest& t : toasts.shown)
            if (t.kind == c.kind) told.push_back(t.message);
        std::string expected = c.told;
        // This text depends on how many orders were listed, which is known only after the press,
        // so it is built here and not in the table.
        if (std::string(c.name) == "Cancel All with an order held back")
            expected =
                QStringLiteral("Top says done. Sent for %1 of %2 orders.").arg(listed - 1).arg(listed).toStdString();
        // The erase matches whole strings, so the Cancel All toast, which begins with the same
        // words but goes on, stays in the list.
        if (c.kind == ToastKind::Success) {
            // The held cancel's own success is told too, on its own.
            std::erase(told, QStringLiteral("Top says done."));
        }
        EXPECT_EQ(told,
                  expected.empty() ? std::vector<QString>{} : std::vector<QString>{QString::fromStdString(expected)});
    }
}

// One reply reads the same whether the window that sent it is still open or was closed before it came.
TEST_F(OrderWritesTest, AReplyReadsTheSameWithItsWindowOpenOrClosed) {
    const Presses presses = leverage();
    ASSERT_FALSE(HasFatalFailure());
    std::vector<QString> told;
    // The open pass has to come first: the closed pass destroys the window that both passes press.
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        server().queue({{"method", "POST"},
                        {"path", "/api/v1/user/change-leverage"},
                        {"body",
                         {{"statusCode", 200},
                          {"message", "Top says done."},
                          {"meta", {{"message", "Meta says done."}}},
                          {"data", nullptr}}},
                        {"hold", "leverage"}});
        toasts.shown.clear();
        act(presses);
        ASSERT_FALSE(HasFatalFailure());
        // The request count runs on across passes, so it is 1 after the open pass's press and 2
        // after the closed one's.
        ASSERT_TRUE(waitUntil([&] { return sent("/api/v1/user/change-leverage") == (closed ? 2u : 1u); }));
        if (closed) {
            window->windowStack().closeAll();
            // Wait until the controller has really left the registry; releasing the reply sooner
            // could still find it there and test the open case twice.
            ASSERT_TRUE(waitUntil([&] { return !core->registry().isRegistered<LeverageUpdateController>(); }));
        }
        server().release("leverage");
        ASSERT_TRUE(waitUntil([&] { return settled(); }));
        flushEvents();
        std::vector<QString> success;
        for (const ToastRequest& t : toasts.shown)
            if (t.kind == ToastKind::Success) success.push_back(t.message);
        // Exactly one success per pass: a closed window must neither swallow the reply nor have it
        // told twice.
        ASSERT_EQ(success.size(), 1u);
        told.push_back(success[0]);
    }
    EXPECT_EQ(told, (std::vector<QString>{QStringLiteral("Top says done."), QStringLiteral("Top says done.")}));
}

}  // namespace order_writes_test
