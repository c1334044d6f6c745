#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/AppCore.h"
#include "core/TradeEventTargets.h"
#include "model/constantModelClass.h"
#include "model/loginModelClass.h"
#include "model/myUserListModelClass.h"
#include "model/profileInfoModelClass.h"
#include "model/tradeExecuteModelClass.h"
#include "net/AllApiCallService.h"
#include "net/SocketIOService.h"
#include "net/TradeEventDispatcher.h"
#include "support/FakeTradeEventTargets.h"
#include "support/SessionTest.h"

namespace trade_event_channel_test {

// The "trade" events the stand-in sends for orders and chat, through the real event channel and the
// dispatcher, to fake windows.

namespace {

using namespace fakeTargets;
using S = AllApiCallService;
using nlohmann::json;

// client1 (user 8) of master1 holds nothing in BANKNIFTY26DECFUT.
constexpr std::int64_t kClient = 8;
const Num kExchange = Num::integer(2);
const Num kSymbol = Num::integer(2103);
const QString kSymbolName = QStringLiteral("BANKNIFTY26DECFUT");
// Sent both as the lot size and as the quantity, so an order here is one lot of 35; the master's
// toast accordingly says "1 lot".
constexpr std::int64_t kLotSize = 35;
constexpr int networkWaitMs = 15000;

class TradeEventChannelTest : public SessionTest {
protected:
    // The journal and the registered targets live outside the fixture, so they are emptied before
    // addAll registers the fakes again; otherwise entries from an earlier test would break the
    // exact journal comparisons. The session hooks must be installed before startEventChannel
    // calls through them.
    void SetUp() override {
        SessionTest::SetUp();
        journal.clear();
        tradeEventTargets::clear();
        addAll();
        SocketIOService::installSessionHooks(*core);
        TradeEventDispatcher::install(*core);
    }
    // The toasts the event channel raised.
    std::vector<ToastRequest> fromChannel() const {
        std::vector<ToastRequest> out;
        // Toasts raised elsewhere, such as by the API layer for an order's own outcome, lack this
        // flag and are left out, so the tests can count channel notifications alone.
        for (const ToastRequest& t : toasts.shown)
            if (t.fromEventChannel) out.push_back(t);
        return out;
    }
    void TearDown() override {
        SessionTest::TearDown();
        tradeEventTargets::clear();
    }

    // A REST session of that user, with the server's constants the dispatcher reads.
    void signIn(const QString& userName) {
        SessionTest::signIn(userName);
        // A fatal assertion in the base signIn returns only from that function, so the failure has
        // to be checked here before the session is used.
        if (HasFatalFailure()) return;
        const auto constants = await<S::ConstantListModel>([&](auto done) { calls.getConstantCall(&context, done); });
        ASSERT_TRUE(constants && constants->data);
        // Moves the constants out of the reply into shared state, which keeps them alive after the
        // reply is gone.
        core->state().constants = std::make_shared<constantModelClass::ConstantData>(std::move(*constants->data));
    }

    // Opens the session's event channel and waits until it has joined its rooms.
    void startEventChannel() {
        core->sessionHooks().startEventChannel();
        // Polls the server's own log of events until it holds at least three entries. A reply
        // without "events" counts as empty and the polling goes on until the time limit. On a
        // timeout the assertion leaves only this helper, and the calling test continues with a
        // recorded failure.
        ASSERT_TRUE(waitUntil(
            [&] {
                return server()
                           .send("GET", QStringLiteral("/__control/events"))
                           .json()
                           .value("events", json::array())
                           .size() >= 3;
            },
            networkWaitMs));
    }

    // The registry takes ownership and the caller gets a borrowed pointer, which must not be used
    // once the window is removed from the registry.
    template <class F>
    F* open() {
        return core->registry().put(std::make_unique<F>());
    }

    // Sets the symbol's price; the engine then trades at a tick around it.
    json setPrice(double ltp) {
        json answer = server().quotePrice(kSymbolName, ltp);
        EXPECT_TRUE(answer.contains("quote")) << answer.dump();
        return answer;
    }

    // Places an intraday buy for the client's session. The quote is passed twice, while price is
    // the order's own: equal to the quote for a market order, below it for the limit order.
    std::optional<S::TradeExecuteModel> order(const QString& orderType, double quote, double price) {
        return await<S::TradeExecuteModel>([&](auto done) {
            calls.tradeCall(kExchange, false, kLotSize, orderType, "intraday", quote, price, 1.0, quote,
                            double(kLotSize), kSymbol, "buy", &context, done);
        });
    }

    // Folds a missing reply, missing data and a missing id into -1, so one check for an id above 0
    // covers every way the order can fail.
    static std::int64_t tradeIdOf(const std::optional<S::TradeExecuteModel>& reply) {
        return reply && reply->data && reply->data->tradeId ? reply->data->tradeId->toInt() : -1;
    }

    // The book's balances of the client.
    json balances() {
        // If no entry belongs to the client the result is an empty object; the callers' fallback
        // of -1.0 then stands in for each balance and shows up as a mismatch.
        for (const json& b : server().orders().value("balances", json::array())) {
            if (b.value("userId", 0) == kClient) return b;
        }
        return json::object();
    }
};

TEST_F(TradeEventChannelTest, AMarketOrderReachesTheClientsWindowsAndItsBalances) {
    signIn("client1");
    auto* pending = open<FakePending>();
    auto* trades = open<FakeTrades>();
    auto* positions = open<FakePositions>();
    startEventChannel();
    const double ask = setPrice(52000)["quote"].value("ask", 0.0);

    const std::int64_t id = tradeIdOf(order("market", ask, ask));
    ASSERT_GT(id, 0);
    ASSERT_TRUE(waitUntil([&] { return !trades->rows.empty() && !positions->rows.empty(); }, networkWaitMs))
        << testing::PrintToString(journal);
    // The rows can be filled before the last refresh is journalled, so waiting for rows alone
    // could compare a journal that is still short of its five entries.
    ASSERT_TRUE(waitUntil([&] { return journal.size() >= 5; }));

    ASSERT_EQ(trades->rows.size(), 1u);
    EXPECT_EQ(trades->rows[0].tradeId, Num::integer(id));
    EXPECT_EQ(trades->rows[0].status, QStringLiteral("executed"));
    ASSERT_EQ(positions->rows.size(), 1u);
    EXPECT_EQ(positions->rows[0].symbolId, kSymbol);
    ASSERT_TRUE(positions->rows[0].totalQuantity);
    EXPECT_EQ(positions->rows[0].totalQuantity->toDouble(), double(kLotSize));
    // Executed at once: no "tradeStatus", so the pending orders stay as they were.
    EXPECT_TRUE(pending->rows.empty());
    // The balances come first, then the trade, then the position.
    EXPECT_EQ(journal, (Journal{"positions rebuild", "trades +" + std::to_string(id), "trades refresh",
                                "positions +2103", "positions refresh"}));
    // The new position's symbol joins the quote stream; the trade, which shows no price, subscribes nothing.
    EXPECT_TRUE(core->state().arrSymbolNames.contains(kSymbolName));

    // The owner's copy carried its balances.
    const json book = balances();
    // Only the brokerage and margin totals are compared with the server's book; profitLoss and
    // credit just have to be present.
    const auto& me = *core->state().ownProfile;
    ASSERT_TRUE(me.brokerageTotal && me.tradeMarginBalance && me.profitLoss && me.credit);
    EXPECT_DOUBLE_EQ(me.brokerageTotal->toDouble(), book.value("brokerageTotal", -1.0));
    EXPECT_DOUBLE_EQ(me.tradeMarginBalance->toDouble(), book.value("tradeMarginBalance", -1.0));
    // A client gets no notification toast; the order's own outcome is the API layer's.
    EXPECT_EQ(fromChannel().size(), 0u);
}

TEST_F(TradeEventChannelTest, AMarketOrderReachesTheMastersWindowsWithItsNotification) {
    signIn("master1");
    const auto master = core->state().ownProfile;
    // The order is the client's; the event channel is the master's.
    signIn("client1");
    // Signing in as client1 replaced the profile, so the master's is put back before the channel
    // starts. Orders still go out through client1's REST session, while the channel and the
    // dispatcher work with master1's profile.
    core->state().ownProfile = master;
    auto* trades = open<FakeTrades>();
    auto* positions = open<FakePositions>();
    startEventChannel();
    const double ask = setPrice(52000)["quote"].value("ask", 0.0);

    const std::int64_t id = tradeIdOf(order("market", ask, ask));
    ASSERT_GT(id, 0);
    ASSERT_TRUE(waitUntil([&] { return !trades->rows.empty() && !positions->rows.empty() && !fromChannel().empty(); },
                          networkWaitMs))
        << testing::PrintToString(journal);
    EXPECT_EQ(trades->rows[0].tradeId, Num::integer(id));
    EXPECT_EQ(trades->rows[0].userName, QStringLiteral("client1"));
    EXPECT_EQ(positions->rows[0].symbolId, kSymbol);
    const std::vector<ToastRequest> notified = fromChannel();
    ASSERT_EQ(notified.size(), 1u);
    EXPECT_EQ(notified[0].kind, ToastKind::Success);
    // Only the start and the end of the text are fixed; what stands between them is left open.
    EXPECT_TRUE(notified[0].message.startsWith(QStringLiteral("client1: BUY 1 lot ")))
        << notified[0].message.toStdString();
    EXPECT_TRUE(notified[0].message.endsWith(QStringLiteral(" executed")));
}

TEST_F(TradeEventChannelTest, APendingOrderFilledByThePriceArrivesWithTradeStatusOne) {
    signIn("client1");
    auto* pending = open<FakePending>();
    auto* trades = open<FakeTrades>();
    auto* positions = open<FakePositions>();
    startEventChannel();
    const double ask = setPrice(52000)["quote"].value("ask", 0.0);

    // A limit buy under the market waits as a pending order.
    const double limit = ask - 200;
    const std::int64_t id = tradeIdOf(order("limit", ask, limit));
    ASSERT_GT(id, 0);
    ASSERT_TRUE(waitUntil([&] { return pending->rows.size() == 1; }, networkWaitMs)) << testing::PrintToString(journal);
    EXPECT_EQ(pending->rows[0].tradeId, Num::integer(id));
    EXPECT_EQ(pending->rows[0].status, QStringLiteral("pending"));
    EXPECT_TRUE(trades->rows.empty());

    // The price falls through the limit: the order fills.
    const json filled = setPrice(limit - 100);
    ASSERT_EQ(filled.value("filled", json::array()), json::array({id})) << filled.dump();
    ASSERT_TRUE(waitUntil([&] { return pending->rows.empty() && !trades->rows.empty() && !positions->rows.empty(); },
                          networkWaitMs))
        << testing::PrintToString(journal);
    EXPECT_EQ(trades->rows[0].tradeId, Num::integer(id));
    EXPECT_EQ(trades->rows[0].status, QStringLiteral("executed"));
    json sent;
    // Reads back what the server emitted to the client's room, since the windows show only the
    // effect of tradeStatus and not its value. If several events carry an executed trade, the last
    // one is kept.
    for (const json& e : server()
                             .send("GET", QStringLiteral("/__control/emitted?room=client1"))
                             .json()
                             .value("emitted", json::array())) {
        const json data = e.value("data", json::object());
        if (data.contains("trade") && data["trade"].value("status", "") == "executed") sent = data;
    }
    EXPECT_EQ(sent.value("tradeStatus", json()), 1) << sent.dump();
    const std::string removed = "pending -" + std::to_string(id);
    // Looks for the removal anywhere in the journal, which by now also holds the entries from
    // placing the order.
    EXPECT_NE(std::find(journal.begin(), journal.end(), removed), journal.end())
        << "the pending row goes only with tradeStatus 1: " << testing::PrintToString(journal);
}

TEST_F(TradeEventChannelTest, AChatEventPushedToTheRoomReachesTheOpenChat) {
    signIn("client1");
    const Num parent = *core->state().ownProfile->parentId;
    auto* chat = open<FakeUserChat>();
    // The open chat must be the one with the parent, because the message below carries the
    // parent's id as its sender.
    chat->partner = tradeEventTargets::UserSupportChatTarget::parentPartner;
    startEventChannel();

    // The sender's id is spliced in from the signed-in profile; a parent id of 5 would give
    // "senderId":5. The recipient 8 is the client itself.
    const std::string message =
        R"({"chatStatus":1,"chatSupportData":{"chatSupportId":71,"senderId":)" + std::to_string(parent.toInt()) +
        R"(,"recipientId":8,"message":"Your margin is topped up","senderUserName":"master1","isRead":0,"status":1}})";
    const json body = {{"room", "client1"}, {"event", "trade"}, {"data", json::parse(message)}};
    // A "sent" of 1 shows that the event left the server, so a later timeout points to the
    // receiving side. A reply without the field gives -1 and fails.
    EXPECT_EQ(server()
                  .send("POST", QStringLiteral("/__control/emit"), QByteArray::fromStdString(body.dump()))
                  .json()
                  .value("sent", -1),
              1);
    ASSERT_TRUE(waitUntil([&] { return !chat->list.empty(); }, networkWaitMs));
    EXPECT_EQ(chat->list[0].message, QStringLiteral("Your margin is topped up"));
    EXPECT_EQ(chat->list[0].chatSupportId, Num::integer(71));
    EXPECT_EQ(journal, Journal{"user chat rebuild"});

    // With the chat closed, the same event is a toast.
    core->registry().remove<FakeUserChat>();
    EXPECT_EQ(server()
                  .send("POST", QStringLiteral("/__control/emit"), QByteArray::fromStdString(body.dump()))
                  .json()
                  .value("sent", -1),
              1);
    ASSERT_TRUE(waitUntil([&] { return !toasts.shown.empty(); }, networkWaitMs));
    // The payload names the sender master1, but for a message from the parent the toast says
    // "Admin".
    EXPECT_EQ(toasts.shown[0].message, QStringLiteral("You have new message from Admin : Your margin is topped up"));
}

}  // namespace

}  // namespace trade_event_channel_test
