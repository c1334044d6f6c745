#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "support/SecondPress.h"
#include "ui/orders/TradeInfoPopUpScreen.h"
#include "ui/orders/TradeListController.h"
#include "ui/userdetails/OrderListPopUpController.h"

namespace same_order_two_windows_test {

using namespace second_press;

// One order in two windows of the super admin: the Pending Orders window and the user window's Pending
// Orders tab of its client.
struct TwoWindows {
    PendingOrderListController* window = nullptr;
    PendingOrderListController* tab = nullptr;
    std::optional<qint64> order;
};

// A write pressed in one of the two windows, on the order they share.
struct OrderWrite {
    const char* path;
    // The list it is pressed in, and how.
    bool inTab;
    std::function<Presses(SecondPressFixture&, PendingOrderListController*)> ready;
};

struct SameOrderCase {
    const char* name;
    OrderWrite first;
    OrderWrite second;
};

void PrintTo(const SameOrderCase& row, std::ostream* out) { *out << row.name; }

class SameOrderTwoWindowsTest : public SecondPressFixture, public testing::WithParamInterface<SameOrderCase> {
protected:
    TwoWindows openBoth() {
        TwoWindows both;
        signIn("superadmin");
        both.window = core->registry().put(std::make_unique<TradeListController>(clock));
        EXPECT_TRUE(waitUntil([&] { return !both.window->isClearLoading() && !both.window->arrTradeList().empty(); }));
        auto* tab = core->registry().put(std::make_unique<OrderListPopUpController>(clock));
        tab->userId = Num::integer(client1Id);
        bool loaded = false;
        tab->getTradeList(false, false, false, [&] { loaded = true; });
        EXPECT_TRUE(waitUntil([&] { return loaded; }));
        both.tab = tab;
        // An order of the client that both lists show.
        for (const auto& row : tab->arrTradeList()) {
            const auto key = PendingOrderListController::tradeKey(row);
            const auto shown = both.window->arrTradeList();
            if (key && std::any_of(shown.begin(), shown.end(),
                                   [&](const auto& r) { return PendingOrderListController::tradeKey(r) == key; })) {
                both.order = key;
                break;
            }
        }
        EXPECT_TRUE(both.order) << "no order in both lists";
        return both;
    }
};

// While a write on an order is on its way from one window, the same order's write in the other sends
// nothing (and shows its button busy where it has one); the write's end lets it go, whatever the outcome
// and also when the window that sent it was closed meanwhile.
TEST_P(SameOrderTwoWindowsTest, AWriteOnItsWayRefusesTheSameOrdersWriteInTheOtherWindow) {
    const SameOrderCase& row = GetParam();
    TwoWindows both = openBoth();
    ASSERT_FALSE(HasFailure());
    const auto listOf = [&](const OrderWrite& w) { return w.inTab ? both.tab : both.window; };
    const std::optional<qint64> order = both.order;
    // Each press acts on the shared order, selected again (a reload may have moved it).
    const auto onOrder = [&](const OrderWrite& w) {
        PendingOrderListController* c = listOf(w);
        Presses presses = w.ready(*this, c);
        return Presses{[c, order, press = presses.press] {
                           c->selectTrade(order);
                           press();
                       },
                       presses.busyShown ? std::function<bool()>([c, order, busy = presses.busyShown] {
                           c->selectTrade(order);
                           return busy();
                       })
                                         : std::function<bool()>()};
    };
    const Presses first = onOrder(row.first);
    const Presses second = onOrder(row.second);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    server().clearRequests();

    enum class Outcome { refused, dropped, droppedWithItsWindowClosed };
    for (const Outcome outcome : {Outcome::refused, Outcome::dropped, Outcome::droppedWithItsWindowClosed}) {
        SCOPED_TRACE(outcome == Outcome::refused ? "refused" : outcome == Outcome::dropped ? "dropped" : "closed");
        Js reply = {{"method", "POST"}, {"path", row.first.path}, {"hold", "first"}};
        if (outcome == Outcome::refused) {
            reply["status"] = 400;
            reply["body"] = {{"statusCode", 400}, {"message", "held"}, {"meta", {{"message", "held"}}}};
        } else {
            reply["drop"] = true;
        }
        server().queue(reply);
        const std::size_t firstBefore = sent(row.first.path);

        act(first);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(waitUntil([&] { return sent(row.first.path) == firstBefore + 1; }));
        const std::size_t secondSent = sent(row.second.path);

        if (second.busyShown) {
            EXPECT_TRUE(second.busyShown()) << "the other window's button shows the order busy";
        }
        second.press();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(confirmationOnTop(), nullptr) << "no confirmation in the other window";
        answerYes();

        if (outcome == Outcome::droppedWithItsWindowClosed) {
            popUpFunctions::closePendingTradeInfoPopup();
            if (row.first.inTab) {
                core->registry().remove<OrderListPopUpController>();
            } else {
                core->registry().remove<TradeListController>();
            }
        }
        server().release("first");
        ASSERT_TRUE(waitUntil([&] { return settled(); }));
        EXPECT_EQ(sent(row.second.path), secondSent) << "nothing sent from the other window";
        if (second.busyShown) {
            EXPECT_TRUE(waitUntil([&] { return !second.busyShown() && settled(); }));
        }
        if (outcome == Outcome::droppedWithItsWindowClosed) break;
    }

    // The write ended: the other window's press acts (its reply a refusal, the order stays pending).
    server().queue({{"method", "POST"},
                    {"path", row.second.path},
                    {"status", 400},
                    {"body", {{"statusCode", 400}, {"message", "after"}, {"meta", {{"message", "after"}}}}}});
    const std::size_t before = sent(row.second.path);
    act(second);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(waitUntil([&] { return sent(row.second.path) == before + 1 && settled(); }));
}

const OrderWrite cancelIn[] = {
    {"/api/v1/trade/cancel", false,
     [](SecondPressFixture& t, PendingOrderListController* c) { return t.rowMenuEntry(c, QStringLiteral("Cancel Order")); }},
    {"/api/v1/trade/cancel", true,
     [](SecondPressFixture& t, PendingOrderListController* c) { return t.rowMenuEntry(c, QStringLiteral("Cancel Order")); }},
};
const OrderWrite cancelAllInWindow = {"/api/v1/trade/all-cancel", false,
                                      [](SecondPressFixture& t, PendingOrderListController* c) {
                                          return t.rowMenuEntry(c, QStringLiteral("Cancel All Order"));
                                      }};
OrderWrite pendingToSuccessIn(bool inTab) {
    return {"/api/v1/trade/update", inTab, [](SecondPressFixture& t, PendingOrderListController* c) {
                return t.pendingToSuccess(c, [c](const QString& symbol) {
                    if (auto* window = dynamic_cast<TradeListController*>(c)) {
                        window->listenTradeScriptFromSocket(spQuote(symbol, 100, 101));
                    } else if (auto* tab = dynamic_cast<OrderListPopUpController*>(c)) {
                        tab->listenTradePopUpScriptFromSocket(spQuote(symbol, 100, 101));
                    }
                });
            }};
}

const SameOrderCase sameOrderCases[] = {
    {"PendingToSuccessThenPendingToSuccess", pendingToSuccessIn(false), pendingToSuccessIn(true)},
    {"PendingToSuccessThenCancel", pendingToSuccessIn(true), cancelIn[0]},
    {"CancelThenPendingToSuccess", cancelIn[0], pendingToSuccessIn(true)},
    {"CancelAllThenCancel", cancelAllInWindow, cancelIn[1]},
    {"CancelThenCancelAll", cancelIn[1], cancelAllInWindow},
};

INSTANTIATE_TEST_SUITE_P(EveryPair, SameOrderTwoWindowsTest, testing::ValuesIn(sameOrderCases),
                         [](const testing::TestParamInfo<SameOrderCase>& row) { return std::string(row.param.name); });

}  // namespace same_order_two_windows_test
