#include <gtest/gtest.h>

#include <QPointer>
#include <QPushButton>
#include <QtTest/QTest>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <memory>

#include "app/AppWindow.h"
#include "model/constantModelClass.h"
#include "net/ApiService.h"
#include "support/FakeTimeSource.h"
#include "support/OrderContracts.h"
#include "support/SessionWindowTest.h"
#include "ui/orders/PositionController.h"
#include "ui/orders/SuccessTradeListController.h"
#include "ui/orders/TradeInfoPopUpScreen.h"
#include "ui/orders/TradeListController.h"
#include "ui/orders/manualOrderController.h"
#include "ui/widgets/ConfirmationDialog.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/FloatingDialog.h"
#include "ui/widgets/ToastHost.h"
#include "ui/widgets/WindowStack.h"

namespace confirmation_callers_test {

using Js = nlohmann::json;
using myTradeListModelClass::TradeData;

// Declared ahead because the two types need each other: a row's function takes the fixture, and
// the fixture takes the row as its parameter.
class ConfirmationCallersTest;

// One confirmation of the screens: who asks it, and the request its "Yes" sends.
struct Confirmation {
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits only.
    const char* name;
    // Readies the caller's window (signed in, rows loaded and chosen) and returns what asks.
    std::function<std::function<void()>(ConfirmationCallersTest&)> ready;
    const char* path;
};

// GoogleTest finds this function through the namespace of Confirmation and prints the row's name
// in its messages instead of the raw bytes of the struct.
void PrintTo(const Confirmation& row, std::ostream* out) { *out << row.name; }

// Builds the quote as JSON text and parses it, so the message is made by fromJson like one read
// from text. The text is always a well-formed object, which is why the parse result is used
// without a check.
SocketService::Message ccQuote(const QString& symbol, double bid, double ask, double ltp) {
    const QByteArray text = QByteArray::fromStdString(
        Js{{"status", true}, {"data", {{"symbol", symbol.toStdString()}, {"bid", bid}, {"ask", ask}, {"ltp", ltp}}}}
            .dump());
    json::Parser parser;
    return SocketService::Message::fromJson(*parser.parseObject(text));
}

// Accepts a null root, so the result of an opener can be passed in directly; a window that did not
// open then ends as a null result for the caller to check.
template <class T>
T* ccFind(QWidget* root) {
    if (!root) return nullptr;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (auto* found = dynamic_cast<T*>(w)) return found;
    return nullptr;
}

// The members are public because the functions in the table, which stand outside the class, call
// them. The preparing methods sign in first, then put the controller in the registry, which owns
// it, and wait for its data. They return a value, so they can only use EXPECT, and they guard what
// follows a failed one themselves.
class ConfirmationCallersTest : public SessionWindowTest, public testing::WithParamInterface<Confirmation> {
public:

    // Pending Orders of a client, its first order selected.
    TradeListController* pendingOrders() {
        signIn("client1");
        auto* c = core->registry().put(std::make_unique<TradeListController>(clock));
        // Waits for the rows as well as for the end of loading, since a finished load without
        // orders would leave nothing to select.
        EXPECT_TRUE(waitUntil([&] { return !c->isClearLoading() && !c->arrTradeList().empty(); }));
        if (!c->arrTradeList().empty()) c->selectTrade(TradeListController::tradeKey(c->arrTradeList()[0]));
        return c;
    }
    // Trades of the super admin, its first trade ticked.
    SuccessTradeListController* trades() {
        signIn("superadmin");
        auto* c = core->registry().put(std::make_unique<SuccessTradeListController>(QString(), clock));
        // The first load is due only after a delay measured on the test's clock, so the clock is
        // moved on by that delay before the wait for rows.
        clock->advance(SuccessTradeListController::firstLoadDelayMs);
        EXPECT_TRUE(waitUntil([&] { return !c->isApiCallRunning() && !c->arrTradeList().empty(); }));
        if (!c->arrTradeList().empty()) c->toggleSelected(c->arrTradeList()[0].tradeId);
        return c;
    }
    // Net Position of a client, a position without a price-age rule ticked.
    PositionController* positions() {
        signIn("client1");
        auto* c = core->registry().put(std::make_unique<PositionController>(clock));
        EXPECT_TRUE(waitUntil([&] { return !c->isApplyLoading() && !c->isApiCallRunning; }));
        const auto& rows = c->arrPosition();
        // Picks a row whose tradeSecond is present and 0; a row with 60, or with no value, is
        // passed over. The symbolId must be present too, because it is read without a check when
        // the row is ticked.
        const auto untimed = std::find_if(rows.begin(), rows.end(), [](const auto& r) {
            return r.tradeSecond && r.tradeSecond->toInt() == 0 && r.symbolId;
        });
        EXPECT_NE(untimed, rows.end());
        if (untimed != rows.end()) c->toggleSelected(untimed->symbolId->toInt());
        return c;
    }
    // Manual Order of an administrator, a whole form filled in.
    manualOrderController* manualOrder() {
        signIn("admin1");
        // The constants and the exchange list are fetched here and put into the shared state
        // before the controller is made, so that the form has them from the start.
        const auto constants =
            await<AllApiCallService::ConstantListModel>([&](auto done) { calls.getConstantCall(&context, done); });
        EXPECT_TRUE(constants && constants->data);
        if (constants && constants->data)
            core->state().constants = std::make_shared<constantModelClass::ConstantData>(*constants->data);
        const auto exchanges =
            await<AllApiCallService::ExchangeListModel>([&](auto done) { calls.getExchangeListCall(&context, done); });
        EXPECT_TRUE(exchanges && !exchanges->data.empty());
        if (exchanges) core->state().dropdownLists.arrExchange = exchanges->data;
        auto* c = core->registry().put(std::make_unique<manualOrderController>(clock));
        EXPECT_TRUE(waitUntil([&] { return !c->isScriptListLoading(); }));
        manualOrderController::UserData user;
        user.userId = Num::integer(8);
        user.userName = QStringLiteral("client1");
        c->selectedUser.set(user);
        c->selectedExchange.set({.exchangeId = Num::integer(1), .name = QString("MCX")});
        orderContracts::fillManualOrder(*c);
        c->isBuy.set(true);
        // Checked during preparation, so that an incomplete form fails here and not later as a
        // question that never appears.
        EXPECT_EQ(c->validateForm(), QString());
        return c;
    }

    std::size_t sent(const char* path) { return server().requests(path).size(); }
    // Every request sent so far has had its reply, so the stand-in logged it.
    bool settled() { return ApiService::shared().inFlight() == 0; }
    // Null when nothing is open, when the top window is not a floating dialog, or when its content
    // is something other than a confirmation.
    FloatingDialog* confirmationOnTop() {
        auto* frame = qobject_cast<FloatingDialog*>(stack().topMost());
        return frame && qobject_cast<ConfirmationContent*>(frame->content()) ? frame : nullptr;
    }

};

TEST_P(ConfirmationCallersTest, NoClosesItAndSendsNothingYesClosesItAndSendsOnce) {
    const Confirmation& row = GetParam();
    // The same action is used for both answers, so whatever the preparation selected has to
    // survive a "No".
    const std::function<void()> ask = row.ready(*this);
    // The preparing methods record failures without stopping the test; this line stops it before
    // it works with half-prepared data.
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    // Cleared only after all replies are in, so that no request from signing in or loading is
    // counted below.
    server().clearRequests();

    // The window the confirmation is asked over stays through either answer.
    auto* beneath = new QWidget;
    beneath->resize(600, 400);
    stack().open(beneath);

    ask();
    FloatingDialog* frame = confirmationOnTop();
    ASSERT_NE(frame, nullptr);
    QTest::mouseClick(qobject_cast<ConfirmationContent*>(frame->content())->noButton(), Qt::LeftButton);
    EXPECT_FALSE(stack().isOpen(frame));
    EXPECT_TRUE(stack().isOpen(beneath));
    // A request wrongly sent by "No" gets the time to reach the log here; counting at once could
    // miss it.
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_EQ(sent(row.path), 0u);

    ask();
    frame = confirmationOnTop();
    ASSERT_NE(frame, nullptr);
    // Two taps on "Yes": the second comes while the first's closing is still under way.
    QPointer<QPushButton> yes = qobject_cast<ConfirmationContent*>(frame->content())->yesButton();
    QTest::mouseClick(yes, Qt::LeftButton);
    EXPECT_FALSE(stack().isOpen(frame));
    EXPECT_TRUE(stack().isOpen(beneath));
    // The pointer turns null if the button is deleted. The dialog has left the stack by now, but
    // its button must still exist for the second tap to test anything.
    ASSERT_FALSE(yes.isNull());
    QTest::mouseClick(yes, Qt::LeftButton);
    // The late tap must not bring up another question, nor close the window beneath in place of
    // the one already closed.
    EXPECT_EQ(confirmationOnTop(), nullptr);
    EXPECT_TRUE(stack().isOpen(beneath));

    // Waiting for no calls in flight is not enough alone, as that may hold before the request goes
    // out. Once one is logged and answered, the count shows whether the second tap sent another.
    ASSERT_TRUE(waitUntil([&] { return sent(row.path) >= 1 && settled(); }));
    EXPECT_EQ(sent(row.path), 1u);
}

// The returned actions keep a plain pointer to the controller. The registry owns it, so an action
// may only run while the fixture that prepared it still has that controller registered.
const Confirmation confirmations[] = {
    {"PendingOrdersCancelOrder",
     [](ConfirmationCallersTest& t) -> std::function<void()> {
         TradeListController* c = t.pendingOrders();
         return [c] { c->onCancelOrderMenu(); };
     },
     "/api/v1/trade/cancel"},
    {"PendingOrdersCancelAllOrder",
     [](ConfirmationCallersTest& t) -> std::function<void()> {
         TradeListController* c = t.pendingOrders();
         return [c] { c->onCancelAllOrderMenu(); };
     },
     "/api/v1/trade/all-cancel"},
    {"TradeInfoPendingToSuccess",
     [](ConfirmationCallersTest& t) -> std::function<void()> {
         TradeListController* c = t.pendingOrders();
         // The order has a fresh price, so "Yes" may send it.
         if (const TradeData* order = c->selectedTrade())
             c->listenTradeScriptFromSocket(ccQuote(order->symbolName.value_or(QString()), 100, 101, 100.5));
         return [&t] {
             // Runs for each asking: the info window has closed itself by the time the question
             // shows, so the second asking opens a new one and must find its button again.
             auto* info = ccFind<TradeInfoPopUpScreen>(popUpFunctions::showPendingTradeInfoPopup());
             ASSERT_NE(info, nullptr);
             ASSERT_TRUE(waitUntil([&] { return info->pendingToSuccessButton()->isVisible(); }));
             QTest::mouseClick(info->pendingToSuccessButton(), Qt::LeftButton);
             // The info window closes itself before it asks.
             EXPECT_EQ(t.stack().countOf(MainState::WindowKind::TradeInfo), 0);
         };
     },
     "/api/v1/trade/update"},
    {"TradesDeleteTrade",
     [](ConfirmationCallersTest& t) -> std::function<void()> {
         SuccessTradeListController* c = t.trades();
         return [c] { c->onDeleteTrade(); };
     },
     "/api/v1/trade/delete"},
    {"ManualOrderBuy",
     [](ConfirmationCallersTest& t) -> std::function<void()> {
         manualOrderController* c = t.manualOrder();
         // True asks about a Buy, false about a Sell; the Sell side is asked in the test further
         // down.
         return [c] { c->initiateManualTrade(true); };
     },
     "/api/v1/manually-trade-super-admin/create"},
    {"NetPositionSquareOff",
     [](ConfirmationCallersTest& t) -> std::function<void()> {
         PositionController* c = t.positions();
         return [c] { c->onSquareOffClick(); };
     },
     "/api/v1/trade/square-off-position"},
    {"NetPositionRollOver",
     [](ConfirmationCallersTest& t) -> std::function<void()> {
         PositionController* c = t.positions();
         return [c] { c->onRollOverClick(); };
     },
     "/api/v1/trade/roll-over"},
};

// The Manual Order window over the stand-in, its form filled in.
class ManualOrderQuestionTest : public ConfirmationCallersTest {};

// "Yes" books the trade the question named, also when the other side's reply emptied the form
// while the question was open.
TEST_F(ManualOrderQuestionTest, YesSendsTheTradeTheQuestionNamed) {
    // This test takes no parameter, so GetParam() cannot be used here and the path is written out.
    const char* path = "/api/v1/manually-trade-super-admin/create";
    manualOrderController* c = manualOrder();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    server().clearRequests();

    c->isBuy.set(true);
    // Sends the Buy directly, without a question. While its reply is still out, the Sell question
    // opens on the form as it is filled now.
    c->sendManualTrade();
    ASSERT_TRUE(c->isBuyLoading());
    c->initiateManualTrade(false);
    FloatingDialog* frame = confirmationOnTop();
    ASSERT_NE(frame, nullptr);
    // The Buy's success empties the form beneath the question.
    ASSERT_TRUE(waitUntil([&] { return !c->isBuyLoading(); }));
    // With the form shown to be empty, the values in the Sell request can only be those held since
    // the question was asked.
    ASSERT_FALSE(c->selectedSymbol().symbolId);
    ASSERT_TRUE(c->qtyController().isEmpty());
    // Drops the messages of the Buy, so that the one counted at the end belongs to the Sell.
    toasts.shown.clear();

    QTest::mouseClick(qobject_cast<ConfirmationContent*>(frame->content())->yesButton(), Qt::LeftButton);
    // Two requests are expected under this path: index 0 is the Buy sent at the start, index 1 the
    // Sell confirmed by "Yes".
    ASSERT_TRUE(waitUntil([&] { return sent(path) == 2 && settled(); }));
    // The log keeps the body as text, so it is parsed before its fields are compared. They are the
    // values from before the form was emptied: symbol 1101, quantity 100 and price 2450.5.
    const Js sell = Js::parse(server().requests(path)[1]["body"].get<std::string>());
    EXPECT_EQ(sell["tradeType"], "sell");
    EXPECT_EQ(sell["symbolId"], 1101);
    EXPECT_EQ(sell["totalQuantity"], 100.0);
    EXPECT_EQ(sell["price"], 2450.5);
    EXPECT_EQ(sell["referencePrice"], 2449.0);
    ASSERT_EQ(toasts.shown.size(), 1u);
    EXPECT_EQ(toasts.shown[0].kind, ToastKind::Success);
}

// Runs the parameterised test once per row and names each run after it, so a single confirmation
// can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(EveryConfirmation, ConfirmationCallersTest, testing::ValuesIn(confirmations),
                         [](const testing::TestParamInfo<Confirmation>& row) { return std::string(row.param.name); });

}  // namespace confirmation_callers_test
