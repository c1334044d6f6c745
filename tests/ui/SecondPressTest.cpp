/*
 * Runs each action of one table through two tests: one presses it again while its first call is
 * still out, the other counts the success toasts it leaves. A row's ready function prepares the
 * window on the running test's fixture and returns the Presses to work with. Both tests then wait
 * for settled(), so that loading traffic is over before requests are counted by path. The replies
 * are queued on the test server ahead of the press that uses them.
 */
#include <gtest/gtest.h>

#include <QString>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/SecondPress.h"
#include "ui/orders/PositionScreen.h"
#include "ui/orders/TradeListController.h"
#include "ui/userdetails/OrderListPopUpController.h"

namespace second_press_test {

using namespace second_press;

// An action that sends one call, and the window it is pressed in.
struct Action {
    // Becomes the test's name suffix, and the success test also compares it to choose its reply
    // and its expectation.
    const char* name;
    // Selects the queued reply and the requests that are counted. It need not be unique: both
    // windows' Cancel Order rows share one path.
    const char* path;
    // Readies the window (signed in, its rows loaded) and tells how to press the action.
    std::function<Presses(SecondPressFixture&)> ready;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Action. Failure messages then show the row's name instead of its raw bytes.
void PrintTo(const Action& row, std::ostream* out) { *out << row.name; }

class SecondPressTest : public SecondPressFixture, public testing::WithParamInterface<Action> {};

// The first call is held until the test lets it go: a press meanwhile opens no confirmation and sends
// nothing, a button shows it is busy until the call ended, and the call ending (refused, unanswered or
// accepted) lets the next press act.
TEST_P(SecondPressTest, ActsOnceWhileItsCallIsOut) {
    const Action& row = GetParam();
    const Presses presses = row.ready(*this);
    // A failed assertion inside ready() returns from that helper alone, so the test has to stop
    // itself here.
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    server().clearRequests();

    enum class Outcome { refused, noReply, accepted };
    // Accepted comes last, so the press after the loop follows a call that succeeded.
    for (const Outcome outcome : {Outcome::refused, Outcome::noReply, Outcome::accepted}) {
        SCOPED_TRACE(outcome == Outcome::refused ? "refused" : outcome == Outcome::noReply ? "no reply" : "accepted");
        Js reply = {{"method", "POST"}, {"path", row.path}};
        if (outcome == Outcome::noReply) {
            // This call is left unanswered instead of held under a tag, so release() cannot end
            // it; the outage further down does.
            reply["noAnswer"] = true;
        } else {
            const int status = outcome == Outcome::refused ? 400 : 200;
            reply["status"] = status;
            reply["body"] = {{"statusCode", status}, {"message", "held"}, {"meta", {{"message", "held"}}}};
            // The tag that release("first") names below; until then the reply stays back and the
            // call counts as out.
            reply["hold"] = "first";
        }
        server().queue(reply);
        // Taken anew in each round because the count keeps growing: the three rounds start from 0,
        // 1 and 2, and the press after the loop brings it from 3 to 4.
        const std::size_t before = sent(row.path);

        act(presses);
        ASSERT_FALSE(HasFatalFailure());
        // The second press means something only once the first request has reached the server.
        ASSERT_TRUE(waitUntil([&] { return sent(row.path) == before + 1; }));
        // Empty for an action without a busy state to look at; calling an empty std::function
        // would throw.
        if (presses.busyShown) {
            EXPECT_TRUE(presses.busyShown());
        }

        // Uses press() and not act(), so that the check for a confirmation runs before anything
        // answers one.
        presses.press();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(confirmationOnTop(), nullptr) << "no second confirmation";
        // Had one opened, its "Yes" would show in the count of requests.
        answerYes();

        if (outcome == Outcome::noReply) {
            // The outage ends the unanswered call. It is lifted once all has settled, or the next
            // round's call would meet it too.
            server().outage(5000, {.rest = true});
            ASSERT_TRUE(waitUntil([&] { return settled(); }));
            server().outage(0, {});
        } else {
            server().release("first");
            ASSERT_TRUE(waitUntil([&] { return settled(); }));
        }
        // Checked after the call has ended, so a press that was merely postponed until then would
        // be counted as well.
        EXPECT_EQ(sent(row.path), before + 1);
        if (presses.busyShown) {
            // Waited for, as the button may be freed a little after the call ends, and the next
            // round needs it to take a press.
            EXPECT_TRUE(waitUntil([&] { return !presses.busyShown() && settled(); }));
        }
    }

    // After the accepted call, a press acts again.
    const std::size_t before = sent(row.path);
    // No reply is queued for this press: what counts is that one more request goes out, not how it
    // is answered.
    act(presses);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(waitUntil([&] { return sent(row.path) == before + 1 && settled(); }));
}

// A success reads by one rule whichever window sent it: the server's own text (its top-level message before
// its meta's), once, and nothing where the change shows itself on screen (a chat message that comes back, a
// watch row that appears or leaves).
TEST_P(SecondPressTest, ItsSuccessIsToldOnceByTheOneRule) {
    const Action& row = GetParam();
    const std::string name = row.name;
    // These names must match the table below. A row renamed there alone would be expected to show
    // a toast.
    const bool showsItself = name == "SupportChatSend" || name == "AdminSupportChatSend" || name == "WatchRowDelete" ||
                             name == "WatchSymbolAdd";
    const Presses presses = row.ready(*this);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    // A chat message is answered by the stand-in as it is, so it comes back; the others with texts of their own.
    if (name != "SupportChatSend" && name != "AdminSupportChatSend") {
        // An empty object serves for the rows whose reply needs no data; the two cases below fill
        // it in.
        Js data = Js::object();
        if (name == "UserWindowShiftMaster") data = {{"shiftingStatus", true}};
        // The contract added, as the tab's record of it reads, under a row id of its own.
        if (name == "WatchSymbolAdd")
            for (const auto& symbol : core->registry().find<MarketWatchController>()->arrTabSymbol())
                if (symbol.symbolId && symbol.symbolId->toInt() == 1102) {
                    // Goes through text to turn the record into the test's own JSON type. If no
                    // listed symbol has id 1102, data stays empty.
                    data = Js::parse(symbol.toJson().dump());
                    data["userTabSymbolId"] = 99001;
                }
        // The two messages differ so that the toast reveals which one was read: "Top says done."
        // has to win over the meta text.
        server().queue({{"method", "POST"},
                        {"path", row.path},
                        {"body",
                         {{"statusCode", 200},
                          {"message", "Top says done."},
                          {"meta", {{"message", "Meta says done."}}},
                          {"data", data}}}});
    }
    // Drops whatever was shown while the window was being readied, so the list below holds this
    // action's toasts alone.
    toasts.shown.clear();
    const std::size_t before = sent(row.path);
    act(presses);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitUntil([&] { return sent(row.path) == before + 1 && settled(); }));
    // Lets events still in the queue run, so that a late or repeated toast is recorded before the
    // list is read.
    flushEvents();
    std::vector<QString> told;
    // An error toast fails the test at once, and kinds other than success are passed over.
    // Comparing the whole list below also catches a success told twice.
    for (const ToastRequest& t : toasts.shown) {
        EXPECT_NE(t.kind, ToastKind::Error) << t.message.toStdString();
        if (t.kind == ToastKind::Success) told.push_back(t.message);
    }
    EXPECT_EQ(told, showsItself ? std::vector<QString>{} : std::vector<QString>{QStringLiteral("Top says done.")});
}

// To cover another action, add a row: both tests pick it up. The lambdas capture nothing and take
// the fixture as an argument, because the table outlives each test's fixture.
const Action actions[] = {
    {"AddPriceAlertAdd", "/api/v1/user/create-symbol-price-alert",
     [](SecondPressFixture& t) { return t.addPriceAlert(); }},
    {"NetPositionSquareOff", "/api/v1/trade/square-off-position",
     [](SecondPressFixture& t) { return t.netPosition(&PositionScreen::squareOffButton); }},
    {"NetPositionRollOver", "/api/v1/trade/roll-over",
     [](SecondPressFixture& t) { return t.netPosition(&PositionScreen::rollOverButton); }},
    {"PendingOrdersCancelOrder", "/api/v1/trade/cancel",
     [](SecondPressFixture& t) { return t.rowMenuEntry(t.pendingOrders(), QStringLiteral("Cancel Order")); }},
    {"PendingOrdersCancelAllOrder", "/api/v1/trade/all-cancel",
     [](SecondPressFixture& t) { return t.rowMenuEntry(t.pendingOrders(), QStringLiteral("Cancel All Order")); }},
    {"UserWindowPendingOrdersCancelOrder", "/api/v1/trade/cancel",
     [](SecondPressFixture& t) { return t.rowMenuEntry(t.userPendingOrders(), QStringLiteral("Cancel Order")); }},
    {"UserWindowPendingOrdersCancelAllOrder", "/api/v1/trade/all-cancel",
     [](SecondPressFixture& t) { return t.rowMenuEntry(t.userPendingOrders(), QStringLiteral("Cancel All Order")); }},
    {"TradesDeleteTrade", "/api/v1/trade/delete", [](SecondPressFixture& t) { return t.deleteTrade(); }},
    {"PendingOrdersPendingToSuccess", "/api/v1/trade/update",
     [](SecondPressFixture& t) {
         // The cast is unchecked, so pendingOrders() has to return a TradeListController. It is
         // needed for the quote listener, which the two windows' controllers name differently;
         // pendingToSuccess() gets it as a callback taking the symbol.
         auto* c = static_cast<TradeListController*>(t.pendingOrders());
         return t.pendingToSuccess(c, [c](const QString& s) { c->listenTradeScriptFromSocket(spQuote(s, 100, 101)); });
     }},
    {"UserWindowPendingOrdersPendingToSuccess", "/api/v1/trade/update",
     [](SecondPressFixture& t) {
         // Signs in as superadmin explicitly, where the cancel rows of this window use the
         // helper's default.
         auto* c = static_cast<OrderListPopUpController*>(t.userPendingOrders("superadmin"));
         return t.pendingToSuccess(
             c, [c](const QString& s) { c->listenTradePopUpScriptFromSocket(spQuote(s, 100, 101)); });
     }},
    {"PendingOrdersModifySubmit", "/api/v1/trade/update",
     [](SecondPressFixture& t) { return t.modifySubmit(t.pendingOrders()); }},
    {"ManualOrderBuy", "/api/v1/manually-trade-super-admin/create",
     [](SecondPressFixture& t) { return t.manualOrderBuy(); }},
    {"AccountLimitSave", "/api/v1/user/change-user-limit", [](SecondPressFixture& t) { return t.accountLimit(); }},
    {"LeverageSave", "/api/v1/user/change-leverage", [](SecondPressFixture& t) { return t.leverage(); }},
    {"ChangePasswordSave", "/api/v1/user/change-password", [](SecondPressFixture& t) { return t.changePassword(); }},
    {"ChangeUserPasswordSave", "/api/v1/user/change-password-to-admin",
     [](SecondPressFixture& t) { return t.changeUserPassword(); }},
    {"UserWindowCreditAdd", "/api/v1/add-credit", [](SecondPressFixture& t) { return t.addCredit(); }},
    {"UserWindowBrkUpdate", "/api/v1/user-wise-exchange/create-edit",
     [](SecondPressFixture& t) { return t.brkUpdate(); }},
    {"UserWindowSymbolBrkUpdate", "/api/v1/user-wise-brokerage/create-edit",
     [](SecondPressFixture& t) { return t.symbolBrkUpdate(); }},
    {"UserWindowQuantityUpdate", "/api/v1/user-wise-group-data-association/create-edit",
     [](SecondPressFixture& t) { return t.quantityUpdate(); }},
    {"UserWindowTradeMarginUpdate", "/api/v1/user/edit-user-wise-symbol-margin",
     [](SecondPressFixture& t) { return t.tradeMarginUpdate(); }},
    {"UserWindowShiftMaster", "/api/v1/user/shift", [](SecondPressFixture& t) { return t.shiftMaster(); }},
    {"NotificationSettingsSubmit", "/api/v1/notification/create-user-setting",
     [](SecondPressFixture& t) { return t.notificationSettings(false); }},
    {"NotificationSettingsReset", "/api/v1/notification/create-user-setting",
     [](SecondPressFixture& t) { return t.notificationSettings(true); }},
    {"SupportChatSend", "/api/v1/chat-support/send-message", [](SecondPressFixture& t) { return t.supportChatSend(); }},
    {"AdminSupportChatSend", "/api/v1/chat-support/send-message",
     [](SecondPressFixture& t) { return t.adminChatSend(); }},
    {"CreateUserSave", "/api/v1/user/create", [](SecondPressFixture& t) { return t.createAdmin(); }},
    {"EditUserUpdate", "/api/v1/user/edit", [](SecondPressFixture& t) { return t.editAdmin(); }},
    {"WatchRowDelete", "/api/v1/user/delete-user-tab-symbol", [](SecondPressFixture& t) { return t.watchDelete(); }},
    {"WatchSymbolAdd", "/api/v1/user/post-user-tab-wise-symbols", [](SecondPressFixture& t) { return t.watchAdd(); }},
};

// GoogleTest accepts only unique names of letters, digits and underscores here. The row
// LeverageSave runs as EveryAction/SecondPressTest.ActsOnceWhileItsCallIsOut/LeverageSave.
INSTANTIATE_TEST_SUITE_P(EveryAction, SecondPressTest, testing::ValuesIn(actions),
                         [](const testing::TestParamInfo<Action>& row) { return std::string(row.param.name); });

}  // namespace second_press_test
