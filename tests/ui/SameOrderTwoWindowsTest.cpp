#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/WritesInFlight.h"
#include "net/ApiService.h"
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
    // The orders both lists show.
    std::vector<qint64> orders;
};

// How a press on an order whose write is on its way answers.
enum class Answer {
    // It says why (the API layer refuses the write unsent), and sends nothing.
    says,
    // Its button shows it is busy and takes no press.
    looksBusy,
    // Cancel All: the other orders go, the one that waits is named.
    othersGo,
};

// A write pressed in one of the two windows, on the order they share.
struct OrderWrite {
    const char* path;
    // The list it is pressed in, and how.
    bool inTab;
    std::function<Presses(SecondPressFixture&, PendingOrderListController*)> ready;
    // As the second press, while the first write is on its way.
    Answer whileBusy;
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
        // The orders of the client that both lists show: one for each round, so a busy word told in one
        // round does not keep the next one's quiet.
        for (const auto& row : tab->arrTradeList()) {
            const auto key = PendingOrderListController::tradeKey(row);
            const auto shown = both.window->arrTradeList();
            if (key && std::any_of(shown.begin(), shown.end(),
                                   [&](const auto& r) { return PendingOrderListController::tradeKey(r) == key; }))
                both.orders.push_back(*key);
        }
        EXPECT_GE(both.orders.size(), 3u) << "too few orders in both lists";
        return both;
    }
};

// While a write on an order is on its way from one window, the same order's write in the other sends
// nothing and says why (or shows its button busy where it has one; Cancel All sends the other orders and
// names the one that waits); the write's end lets it go, whatever the outcome and also when the window
// that sent it was closed meanwhile.
TEST_P(SameOrderTwoWindowsTest, AWriteOnItsWayRefusesTheSameOrdersWriteInTheOtherWindow) {
    const SameOrderCase& row = GetParam();
    TwoWindows both = openBoth();
    ASSERT_FALSE(HasFailure());
    const auto listOf = [&](const OrderWrite& w) { return w.inTab ? both.tab : both.window; };
    qint64 order = both.orders.front();
    // Each press acts on the round's order, selected again (a reload may have moved it).
    const auto onOrder = [&](const OrderWrite& w) {
        PendingOrderListController* c = listOf(w);
        Presses presses = w.ready(*this, c);
        return Presses{[c, &order, press = presses.press] {
                           c->selectTrade(order);
                           press();
                       },
                       presses.busyShown ? std::function<bool()>([c, &order, busy = presses.busyShown] {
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
    const auto saying = [&](const QString& text) {
        return std::count_if(toasts.shown.begin(), toasts.shown.end(),
                             [&](const ToastRequest& t) { return t.message == text; });
    };
    const auto refusal = [](const char* path, const char* text) {
        return Js{{"method", "POST"},
                  {"path", path},
                  {"status", 400},
                  {"body", {{"statusCode", 400}, {"message", text}, {"meta", {{"message", text}}}}}};
    };

    enum class Outcome { refused, dropped, droppedWithItsWindowClosed };
    std::size_t round = 0;
    for (const Outcome outcome : {Outcome::refused, Outcome::dropped, Outcome::droppedWithItsWindowClosed}) {
        SCOPED_TRACE(outcome == Outcome::refused ? "refused" : outcome == Outcome::dropped ? "dropped" : "closed");
        ASSERT_LT(round, both.orders.size());
        order = both.orders[round++];
        Js reply = {{"method", "POST"}, {"path", row.first.path}, {"hold", "first"}};
        if (outcome == Outcome::refused) {
            reply["status"] = 400;
            reply["body"] = {{"statusCode", 400}, {"message", "held"}, {"meta", {{"message", "held"}}}};
        } else {
            reply["drop"] = true;
        }
        server().queue(reply);
        // What Cancel All sends meanwhile is refused, so every order stays for the rounds after.
        if (row.second.whileBusy == Answer::othersGo) server().queue(refusal(row.second.path, "others refused"));
        const std::size_t firstBefore = sent(row.first.path);

        act(first);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(waitUntil([&] { return sent(row.first.path) == firstBefore + 1; }));
        const std::size_t secondSent = sent(row.second.path);

        if (second.busyShown) {
            EXPECT_TRUE(second.busyShown()) << "the other window's button shows the order busy";
        }
        toasts.shown.clear();
        second.press();
        ASSERT_FALSE(HasFatalFailure());
        if (row.second.whileBusy == Answer::othersGo) {
            answerYes();
        } else {
            EXPECT_EQ(confirmationOnTop(), nullptr) << "no confirmation in the other window";
            answerYes();
        }
        const QString busy = ApiService::busyText(writeRecords::order(QString::number(order)));
        switch (row.second.whileBusy) {
            case Answer::says:
                EXPECT_TRUE(waitUntil([&] { return saying(busy) == 1; })) << "the other window says why";
                break;
            case Answer::looksBusy:
                break;
            case Answer::othersGo: {
                EXPECT_TRUE(waitUntil([&] { return sent(row.second.path) == secondSent + 1; }));
                EXPECT_EQ(saying(PendingOrderListController::notCancelledText(1)), 1);
                const Js ids =
                    Js::parse(server().requests(row.second.path).back()["body"].get<std::string>())["tradeId"];
                EXPECT_TRUE(std::find(ids.begin(), ids.end(), std::to_string(order)) == ids.end())
                    << "the order that waits is not in it: " << ids.dump();
                EXPECT_FALSE(ids.empty());
                break;
            }
        }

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
        EXPECT_EQ(sent(row.second.path), secondSent + (row.second.whileBusy == Answer::othersGo ? 1 : 0))
            << "nothing of the order sent from the other window";
        EXPECT_EQ(saying(busy), row.second.whileBusy == Answer::says ? 1 : 0) << "said once, by the press alone";
        if (second.busyShown) {
            EXPECT_TRUE(waitUntil([&] { return !second.busyShown() && settled(); }));
        }
        if (outcome == Outcome::droppedWithItsWindowClosed) break;
    }

    // The write ended: the other window's press acts (its reply a refusal, the order stays pending).
    server().queue(refusal(row.second.path, "after"));
    const std::size_t before = sent(row.second.path);
    act(second);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(waitUntil([&] { return sent(row.second.path) == before + 1 && settled(); }));
}

const OrderWrite cancelIn[] = {
    {"/api/v1/trade/cancel", false,
     [](SecondPressFixture& t, PendingOrderListController* c) {
         return t.rowMenuEntry(c, QStringLiteral("Cancel Order"));
     },
     Answer::says},
    {"/api/v1/trade/cancel", true,
     [](SecondPressFixture& t, PendingOrderListController* c) {
         return t.rowMenuEntry(c, QStringLiteral("Cancel Order"));
     },
     Answer::says},
};
const OrderWrite cancelAllInWindow = {"/api/v1/trade/all-cancel", false,
                                      [](SecondPressFixture& t, PendingOrderListController* c) {
                                          return t.rowMenuEntry(c, QStringLiteral("Cancel All Order"));
                                      },
                                      Answer::othersGo};
OrderWrite pendingToSuccessIn(bool inTab) {
    return {"/api/v1/trade/update", inTab,
            [](SecondPressFixture& t, PendingOrderListController* c) {
                return t.pendingToSuccess(c, [c](const QString& symbol) {
                    if (auto* window = dynamic_cast<TradeListController*>(c)) {
                        window->listenTradeScriptFromSocket(spQuote(symbol, 100, 101));
                    } else if (auto* tab = dynamic_cast<OrderListPopUpController*>(c)) {
                        tab->listenTradePopUpScriptFromSocket(spQuote(symbol, 100, 101));
                    }
                });
            },
            Answer::looksBusy};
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
