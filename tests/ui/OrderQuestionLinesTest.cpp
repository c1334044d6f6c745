/*
 * Asks the Cancel and Pending To Success questions for pending orders and compares the dialogs'
 * label texts with an expected line. Each case turns plain Order values into TradeData rows, puts
 * them into one shared TradeListController and selects the first. Both questions are answered No
 * through answerNo, which reads the texts on the way. The controller and window stack are reused
 * from case to case, so a round must end with its popups gone.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QtTest/QTest>
#include <memory>
#include <vector>

#include "model/getScriptFromSocket.h"
#include "support/FakeTimeSource.h"
#include "support/UiFixture.h"
#include "support/Wait.h"
#include "ui/orders/TradeInfoPopUpScreen.h"
#include "ui/orders/TradeListController.h"
#include "ui/widgets/ConfirmationDialog.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/FloatingDialog.h"
#include "ui/widgets/PopUpFunctions.h"

namespace order_question_lines_test {

using myTradeListModelClass::TradeData;

namespace {

// What the cases vary in a row. The text pointers are borrowed, which suits the string literals
// used here. An order without a trigger leaves the last member out, and it stays empty.
struct Order {
    qint64 userId;
    const char* user;
    const char* contract;
    const char* side;
    Num quantity;
    const char* type;
    const char* typeName;
    Num price;
    std::optional<Num> trigger;
};

// Makes the list row for an order. The contract serves as both symbol name and title, so the
// expected line is the same whichever of them the question uses.
TradeData oqlRow(qint64 id, const Order& o) {
    TradeData row{.tradeId = Num::integer(id),
                  .userId = Num::integer(o.userId),
                  .userName = QString(o.user),
                  .symbolName = QString(o.contract),
                  .symbolTitle = QString(o.contract),
                  .price = o.price,
                  .totalQuantity = o.quantity,
                  .stopLoss = o.trigger,
                  .orderType = QString(o.type),
                  .orderTypeValue = QString(o.typeName),
                  .tradeType = QString(o.side)};
    // A live quote far from the order's price: a line that quoted it would show it.
    auto quote = std::make_shared<getScriptFromSocket::ScriptData>();
    quote->symbol = o.contract;
    quote->bid = Num::real(1001.5);
    quote->ask = Num::real(1002.5);
    row.scriptData = LiveQuote(quote);
    return row;
}

}  // namespace

class OrderQuestionLinesTest : public UiFixture {
protected:
    // The profile is in place before the controller is made, and no test adds rows until
    // isClearLoading() has turned false.
    void SetUp() override {
        UiFixture::SetUp();
        auto profile = std::make_shared<myUserListModelClass::UserData>();
        profile->role = Num::integer(1);
        profile->userId = Num::integer(1);
        state().ownProfile = profile;
        // The registry takes ownership; list is a borrowed pointer into it.
        list = core->registry().put(std::make_unique<TradeListController>(std::make_shared<FakeTimeSource>()));
        ASSERT_TRUE(waitUntil([&] { return !list->isClearLoading(); }));
    }

    // The question on top: its texts, then No.
    QStringList answerNo() {
        // Both casts give null when something else, or nothing, is on top. The placeholder text
        // then makes the caller's comparison fail with a readable message instead of a crash. The
        // texts are copied before the click, because the click may take the labels away. They come
        // in child order, and the callers expect the question first and the order's line second.
        auto* frame = qobject_cast<FloatingDialog*>(stack().topMost());
        auto* question = frame ? qobject_cast<ConfirmationContent*>(frame->content()) : nullptr;
        if (!question) return {QStringLiteral("(no question)")};
        QStringList texts;
        for (QLabel* label : question->findChildren<QLabel*>()) texts << label->text();
        QTest::mouseClick(question->noButton(), Qt::LeftButton);
        return texts;
    }

    TradeListController* list = nullptr;
};

// The Cancel and Pending To Success questions name the order's user where the list holds several
// users' orders, its type and the price it waits for; Pending To Success says it goes at the market
// price, quoting none.
TEST_F(OrderQuestionLinesTest, TheQuestionNamesTheUserTheTypeAndThePriceTheOrderWaitsFor) {
    const Order limit{7, "client1", "NIFTY DEC 24500 CE", "buy", Num::integer(1), "limit", "Limit", Num::integer(990)};
    // User 8, where the other orders belong to user 7: a case with this order in its rows is a
    // case of several users.
    const Order stop{8,          "client2",   "GOLD 27FEB",      "sell",           Num::integer(1400),
                     "stopLoss", "Stop Loss", Num::real(1423.4), Num::real(1423.4)};
    const Order tick{7, "client1", "USDINR 26DEC", "buy", Num::integer(1000), "limit", "Limit", Num::real(83.2525)};
    // A stop loss of user 7, so that it can share a list with limit and still be one user's.
    const Order oldStop{7, "client1", "GOLD 27FEB", "buy", Num::integer(5), "stopLoss", "Stop Loss", Num::real(1423.4)};
    // Whether the line starts with a user depends on all the rows, not on the one asked about. The
    // same limit order reads "NIFTY DEC 24500 CE, ..." beside tick, but "client1: NIFTY DEC 24500
    // CE, ..." beside stop.
    struct Case {
        const char* what;
        std::vector<Order> rows;  // the first is asked about
        const char* line;
    } cases[] = {
        {"one user's limit", {limit, tick}, "NIFTY DEC 24500 CE, Buy 1, limit 990"},
        {"one user's stop loss", {oldStop, limit}, "GOLD 27FEB, Buy 5, stop loss, trigger 1423.4"},
        {"several users' limit", {limit, stop}, "client1: NIFTY DEC 24500 CE, Buy 1, limit 990"},
        {"several users' stop loss", {stop, limit}, "client2: GOLD 27FEB, Sell 1400, stop loss, trigger 1423.4"},
        {"several users', four decimals", {tick, stop}, "client1: USDINR 26DEC, Buy 1000, limit 83.2525"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TradeData> rows;
        // Ids count from 1, so the first row gets trade id 1, the number given to selectTrade
        // below.
        for (std::size_t i = 0; i < c.rows.size(); ++i) rows.push_back(oqlRow(static_cast<qint64>(i) + 1, c.rows[i]));
        list->rows.setRows(std::move(rows));
        list->update();
        list->selectTrade(1);

        list->onCancelOrderMenu();
        // The whole list is compared, so an extra label or a quoted 1001.5 or 1002.5 fails as
        // well.
        EXPECT_EQ(answerNo(), (QStringList{PendingOrderListController::cancelQuestion, c.line}));

        auto* info = qobject_cast<QWidget*>(popUpFunctions::showPendingTradeInfoPopup());
        ASSERT_NE(info, nullptr);
        TradeInfoPopUpScreen* screen = nullptr;
        // dynamic_cast goes by the C++ type, so the search works whether or not the screen class
        // has a Qt meta-object of its own.
        for (QWidget* w : info->findChildren<QWidget*>())
            if ((screen = dynamic_cast<TradeInfoPopUpScreen*>(w))) break;
        ASSERT_NE(screen, nullptr);
        // The click needs a button that is on screen, and it may not be there as soon as the popup
        // returns.
        ASSERT_TRUE(waitUntil([&] { return screen->pendingToSuccessButton()->isVisible(); }));
        QTest::mouseClick(screen->pendingToSuccessButton(), Qt::LeftButton);
        // Here the second label holds two lines: the order's line as in the Cancel question, then
        // the note on the market price.
        EXPECT_EQ(answerNo(),
                  (QStringList{tradeInfo::pendingToSuccessQuestion, QString(c.line) + "\n" + tradeInfo::atMarketNote}));
        // After No the info popup has to go too. Otherwise the next case's answerNo could find
        // this round's window on top.
        ASSERT_TRUE(waitUntil([&] { return state().tradeInfoPopupCount == 0 && !stack().topMost(); }));
    }
}

}  // namespace order_question_lines_test
