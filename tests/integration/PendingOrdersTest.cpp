#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/TradeEventTargets.h"
#include "model/DateFormats.h"
#include "model/NumText.h"
#include "model/constantModelClass.h"
#include "net/SocketIOService.h"
#include "net/TradeEventDispatcher.h"
#include "support/FakeTimeSource.h"
#include "support/LiveEventChannel.h"
#include "support/SessionTest.h"
#include "ui/orders/TradeListController.h"

using Js = nlohmann::json;
using myTradeListModelClass::TradeData;

namespace {

SocketService::Message poiQuote(const QString& symbol, double bid, double ask, double ltp) {
    const QByteArray text = QByteArray::fromStdString(
        Js{{"status", true}, {"data", {{"symbol", symbol.toStdString()}, {"bid", bid}, {"ask", ask}, {"ltp", ltp}}}}
            .dump());
    json::Parser parser;
    return SocketService::Message::fromJson(*parser.parseObject(text));
}

}  // namespace

class PendingOrdersTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        clock = std::make_shared<FakeTimeSource>(DateTime::now());
    }

    TradeListController* open(const QString& user) {
        signIn(user);
        server().clearRequests();
        auto* c = core->registry().put(std::make_unique<TradeListController>(clock));
        EXPECT_TRUE(waitUntil([&] { return !c->isClearLoading(); }));
        return c;
    }
    Js listBodies() {
        Js bodies = Js::array();
        for (const Js& r : server().requests("/api/v1/trade/list"))
            bodies.push_back(Js::parse(r["body"].get<std::string>()));
        return bodies;
    }
    void queueReply(const std::string& path, const Js& body, int status = 200, int delayMs = 0) {
        Js entry = {{"method", "POST"}, {"path", "/api/v1/" + path}, {"status", status}, {"body", body}};
        if (delayMs > 0) entry["delayMs"] = delayMs;
        server().queue(entry);
    }
    static std::string day(const DateTime& at) { return utilities::shortDateForBackend(at).toStdString(); }

    std::shared_ptr<FakeTimeSource> clock;
};

TEST_F(PendingOrdersTest, FirstLoadViewAndClearSendTheFilters) {
    TradeListController* c = open("admin1");
    const DateTime now = clock->now();
    const std::string today = day(now);
    const std::string from = day(DateTime::fromEpochMicros(now.epochMicros() - 172800LL * 1000000, false));
    ASSERT_EQ(server().requests("/api/v1/trade/list").size(), 1u);
    EXPECT_EQ(server().requests("/api/v1/trade/list")[0]["body"],
              R"({"status":"pending","page":1,"limit":40,"search":"","userId":"","symbolId":"","exchangeId":"",)"
              R"("startDate":")" +
                  from + R"(","endDate":")" + today +
                  R"(","orderTypeFilter":"","tradeStatusFilter":"","tradeTypeFilter":""})");
    EXPECT_FALSE(c->isFilterApplied);
    EXPECT_GT(c->arrTradeList().size(), 0u);

    // An "ALL" exchange counts as a filter and goes as -1.
    c->selectedExchange.set({.exchangeId = Num::integer(-1), .name = QString("ALL")});
    c->selectedOrderType.set({.name = QString("Limit"), .id = QString("limit")});
    c->onView();
    EXPECT_TRUE(c->isViewLoading());
    EXPECT_TRUE(c->arrTradeList().empty());
    ASSERT_TRUE(waitUntil([&] { return !c->isViewLoading(); }));
    EXPECT_TRUE(c->isFilterApplied);
    Js sent = listBodies().back();
    EXPECT_EQ(sent["exchangeId"], -1);
    EXPECT_EQ(sent["orderTypeFilter"], "limit");
    EXPECT_EQ(sent["page"], 1);

    c->onClear();
    ASSERT_TRUE(waitUntil([&] { return !c->isClearLoading(); }));
    EXPECT_FALSE(c->isFilterApplied);
    sent = listBodies().back();
    EXPECT_EQ(sent["exchangeId"], "");
    EXPECT_EQ(sent["orderTypeFilter"], "");
}

TEST_F(PendingOrdersTest, PagingAsksOnlyWhenAllowedAndRetriesAFailedPage) {
    TradeListController* c = open("superadmin");
    ASSERT_GT(c->paging.totalPage(), 1) << "the seeded book has more than one page for the super admin";
    const std::size_t firstPage = c->arrTradeList().size();

    queueReply("trade/list", {{"statusCode", 500}, {"message", "down"}}, 500);
    bool ended = false;
    c->loadMore([&] { ended = true; });
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_EQ(c->arrTradeList().size(), firstPage);
    EXPECT_EQ(c->paging.currentPage(), 1);

    ended = false;
    c->getTradeList(false, true);
    c->loadMore([&] { ended = true; });  // refused while the page loads
    EXPECT_TRUE(ended);
    ASSERT_TRUE(waitUntil([&] { return !c->paging.isPageLoading(); }));
    EXPECT_GT(c->arrTradeList().size(), firstPage);
    const Js bodies = listBodies();
    EXPECT_EQ(bodies[bodies.size() - 1]["page"], 2);
    EXPECT_EQ(bodies[bodies.size() - 2]["page"], 2);

    // A reply without paging numbers allows no further page.
    queueReply("trade/list", {{"statusCode", 200}, {"meta", {{"message", "ok"}}}, {"data", Js::array()}});
    c->onView();
    ASSERT_TRUE(waitUntil([&] { return !c->isViewLoading(); }));
    EXPECT_EQ(c->totalRecord(), 0);
    const std::size_t asked = listBodies().size();
    ended = false;
    c->loadMore([&] { ended = true; });
    EXPECT_TRUE(ended);
    EXPECT_EQ(listBodies().size(), asked);
}

TEST_F(PendingOrdersTest, AReplyForASupersededLoadIsDropped) {
    TradeListController* c = open("admin1");
    queueReply("trade/list",
               {{"statusCode", 200},
                {"meta", {{"totalPage", 1}, {"totalCount", 1}}},
                {"data", Js::array({{{"tradeId", 999001}}})}},
               200, 600);
    c->onView();
    c->onClear();
    ASSERT_TRUE(waitUntil([&] { return !c->isClearLoading(); }));
    EXPECT_FALSE(c->isViewLoading());
    QTest::qWait(800);
    for (const TradeData& row : c->arrTradeList()) EXPECT_NE(row.tradeId->toInt(), 999001);
    EXPECT_GT(c->arrTradeList().size(), 1u);
}

TEST_F(PendingOrdersTest, CancelAndCancelAllSendTheirBodiesAndEditTheList) {
    TradeListController* c = open("client1");
    ASSERT_GE(c->arrTradeList().size(), 3u);
    const qint64 first = *TradeListController::tradeKey(c->arrTradeList()[0]);
    const std::int64_t records = c->totalRecord();
    c->selectTrade(first);
    server().clearRequests();
    c->cancelTrade();
    ASSERT_TRUE(waitUntil([&] { return !c->rows.find(first); }));
    EXPECT_EQ(server().requests("/api/v1/trade/cancel")[0]["body"], "{\"tradeId\":" + std::to_string(first) + "}");
    EXPECT_EQ(c->totalRecord(), records - 1);
    EXPECT_FALSE(c->selectedTradeId());
    ASSERT_FALSE(toasts.shown.empty());
    EXPECT_EQ(toasts.shown.back().kind, ToastKind::Success);

    // A refused cancel changes nothing and shows nothing.
    const std::size_t shown = toasts.shown.size();
    const qint64 second = *TradeListController::tradeKey(c->arrTradeList()[0]);
    c->selectTrade(second);
    queueReply("trade/cancel", {{"statusCode", 400}, {"message", "No pending orders"}});
    c->cancelTrade();
    ASSERT_TRUE(waitUntil([&] { return server().requests("/api/v1/trade/cancel").size() == 2; }));
    QTest::qWait(200);
    EXPECT_NE(c->rows.find(second), nullptr);
    EXPECT_EQ(toasts.shown.size(), shown);

    Js ids = Js::array();
    for (const TradeData& r : c->arrTradeList()) ids.push_back(numText::asReceived(*r.tradeId).toStdString());
    c->cancelAllTrade();
    ASSERT_TRUE(waitUntil([&] { return c->arrTradeList().empty(); }));
    const Js body = Js::parse(server().requests("/api/v1/trade/all-cancel")[0]["body"].get<std::string>());
    EXPECT_EQ(body["userId"], core->state().ownProfile->userId->toInt());
    EXPECT_EQ(body["tradeId"], ids);
    EXPECT_EQ(c->totalRecord(), 0);
}

TEST_F(PendingOrdersTest, PendingToSuccessNeedsAFreshQuote) {
    TradeListController* c = open("client1");
    ASSERT_FALSE(c->arrTradeList().empty());
    const TradeData row = c->arrTradeList()[0];
    const QString symbol = *row.symbolName;
    c->selectTrade(TradeListController::tradeKey(row));
    server().clearRequests();

    // No log entry yet.
    c->pendingToSuccessTrade(row.tradeType == QLatin1String("buy"));
    EXPECT_EQ(toasts.shown.back().message, "INVALID SERVER TIME");

    // A price logged but 40 s old.
    c->listenTradeScriptFromSocket(poiQuote(symbol, 100, 101, 100.5));
    clock->advance(40000);
    c->pendingToSuccessTrade(true);
    EXPECT_EQ(toasts.shown.back().message, "INVALID SERVER TIME");

    // A fresh price, but the row was reloaded since and has had no quote.
    c->listenTradeScriptFromSocket(poiQuote(symbol, 100, 101, 100.75));
    c->rows.setRows(std::vector<TradeData>{row});
    c->refresh();
    c->pendingToSuccessTrade(true);
    EXPECT_EQ(toasts.shown.back().message, "INVALID SERVER TIME");
    QTest::qWait(100);
    EXPECT_TRUE(server().requests("/api/v1/trade/update").empty());

    // 39 s after the last change, with a quote on the row: sent at the row's CMP as a market order.
    c->listenTradeScriptFromSocket(poiQuote(symbol, 100, 101, 100.75));
    clock->advance(39000);
    const bool isBuy = row.tradeType == QLatin1String("buy");
    c->pendingToSuccessTrade(isBuy);
    ASSERT_TRUE(waitUntil([&] { return server().requests("/api/v1/trade/update").size() == 1; }));
    const Js body = Js::parse(server().requests("/api/v1/trade/update")[0]["body"].get<std::string>());
    EXPECT_EQ(body["orderType"], "market");
    EXPECT_EQ(body["price"], isBuy ? 101.0 : 100.0);
    EXPECT_EQ(body["referencePrice"], isBuy ? 101.0 : 100.0);
    EXPECT_EQ(body["stopLoss"], "0");
    EXPECT_EQ(body["tradeId"], row.tradeId->toInt());
    ASSERT_TRUE(waitUntil([&] { return !toasts.shown.empty() && toasts.shown.back().kind != ToastKind::Warning; }));
    EXPECT_EQ(c->qtyController(), "");
    EXPECT_EQ(c->priceController(), "");
}

TEST_F(PendingOrdersTest, ModifySendsTheFifteenKeys) {
    TradeListController* c = open("client1");
    ASSERT_FALSE(c->arrTradeList().empty());
    const TradeData row = c->arrTradeList()[0];
    c->selectTrade(TradeListController::tradeKey(row));
    c->listenTradeScriptFromSocket(poiQuote(*row.symbolName, 100, 101, 100.5));
    c->openModifyWindow();
    const double lotSize = row.lotSize->toDouble();
    c->priceController.set("99.5");
    server().clearRequests();
    ASSERT_TRUE(c->initiateTrade(row.tradeType == QLatin1String("buy")));
    ASSERT_TRUE(waitUntil([&] { return server().requests("/api/v1/trade/update").size() == 1; }));
    const nlohmann::ordered_json body =
        nlohmann::ordered_json::parse(server().requests("/api/v1/trade/update")[0]["body"].get<std::string>());
    std::vector<std::string> keys;
    for (const auto& [key, value] : body.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"tradeId", "symbolId", "quantity", "totalQuantity", "price", "lotSize",
                                              "stopLoss", "orderType", "tradeType", "exchangeId", "productType",
                                              "ipAddress", "deviceId", "orderMethod", "referencePrice"}));
    EXPECT_EQ(body["price"], 99.5);
    EXPECT_TRUE(body["lotSize"].is_number_float());
    EXPECT_DOUBLE_EQ(body["totalQuantity"].get<double>(), body["quantity"].get<double>() * lotSize);
    EXPECT_EQ(body["orderType"], row.orderType->toStdString());
    EXPECT_EQ(body["referencePrice"], row.tradeType == QLatin1String("buy") ? 101.0 : 100.0);
    ASSERT_TRUE(waitUntil([&] { return c->priceController().isEmpty(); }));
    EXPECT_TRUE(c->qtyController().isEmpty());
}

// Two sides of one order book: client1 places, modifies and executes an order while the Pending Orders
// window of its master, a registered target of the event channel, follows over the "trade" events. The
// fixture has one core: it signs client1 in for the calls and lets the event channel join master1's
// rooms with master1's profile.
class PendingOrdersLiveTest : public SessionTest {
protected:
    static constexpr int polWaitMs = 15000;
    // client1 of master1 holds nothing in this symbol.
    static inline const Num polExchange = Num::integer(2);
    static inline const Num polSymbol = Num::integer(2103);
    static inline const QString polSymbolName = QStringLiteral("BANKNIFTY26DECFUT");
    static constexpr std::int64_t polLotSize = 35;

    void SetUp() override {
        SessionTest::SetUp();
        tradeEventTargets::clear();
        tradeEventTargets::add<tradeEventTargets::Kind::PendingOrders, TradeListController>();
        SocketIOService::installSessionHooks(*core);
        TradeEventDispatcher::install(*core);
    }
    void TearDown() override {
        SessionTest::TearDown();
        tradeEventTargets::clear();
    }

    void signInAsMasterOfClient1() {
        signIn("master1");
        if (HasFatalFailure()) return;
        const auto master = core->state().ownProfile;
        signIn("client1");
        if (HasFatalFailure()) return;
        core->state().ownProfile = master;
        const auto constants =
            await<AllApiCallService::ConstantListModel>([&](auto done) { calls.getConstantCall(&context, done); });
        ASSERT_TRUE(constants && constants->data);
        core->state().constants = std::make_shared<constantModelClass::ConstantData>(std::move(*constants->data));
    }

    void startEventChannel() {
        core->sessionHooks().startEventChannel();
        ASSERT_TRUE(waitUntil(
            [&] {
                return server()
                           .send("GET", QStringLiteral("/__control/events"))
                           .json()
                           .value("events", Js::array())
                           .size() >= 3;
            },
            polWaitMs));
    }

    static const TradeData* polRow(const TradeListController& c, std::int64_t id) {
        for (const TradeData& r : c.arrTradeList())
            if (r.tradeId == Num::integer(id)) return &r;
        return nullptr;
    }

    std::optional<AllApiCallService::TradeExecuteModel> modify(std::int64_t id, const QString& orderType, double price,
                                                               double quote) {
        return await<AllApiCallService::TradeExecuteModel>([&](auto done) {
            calls.modifyTradeCall(polExchange, orderType, "intraday", polSymbol, Num::integer(id), double(polLotSize),
                                  price, 1.0, quote, double(polLotSize), "buy", &context, done);
        });
    }
};

TEST_F(PendingOrdersLiveTest, TheMastersListFollowsTheClientsOrderFromPlacedToExecuted) {
    signInAsMasterOfClient1();
    auto* list = core->registry().put(std::make_unique<TradeListController>(std::make_shared<FakeTimeSource>()));
    ASSERT_TRUE(waitUntil([&] { return !list->isClearLoading(); }));
    const std::size_t before = list->arrTradeList().size();
    startEventChannel();
    const double ask = server().quotePrice(polSymbolName, 52000)["quote"].value("ask", 0.0);
    ASSERT_GT(ask, 0);

    // Placed: a limit buy under the market waits, and comes in at the top of the list.
    const double limit = ask - 200;
    const auto placed = await<AllApiCallService::TradeExecuteModel>([&](auto done) {
        calls.tradeCall(polExchange, false, polLotSize, "limit", "intraday", ask, limit, 1.0, ask, double(polLotSize),
                        polSymbol, "buy", &context, done);
    });
    ASSERT_TRUE(placed && placed->isSuccess() && placed->data && placed->data->tradeId);
    const std::int64_t id = placed->data->tradeId->toInt();
    ASSERT_TRUE(waitUntil([&] { return polRow(*list, id) != nullptr; }, polWaitMs));
    EXPECT_EQ(list->arrTradeList().front().tradeId, Num::integer(id));
    EXPECT_EQ(list->arrTradeList().size(), before + 1);
    EXPECT_EQ(list->arrTradeList().front().userName, QStringLiteral("client1"));
    EXPECT_DOUBLE_EQ(list->arrTradeList().front().price->toDouble(), limit);

    // Modified: the one row takes the new price, still at the top.
    const double lower = limit - 50;
    const auto modified = modify(id, "limit", lower, ask);
    ASSERT_TRUE(modified && modified->isSuccess());
    ASSERT_TRUE(waitUntil(
        [&] {
            const TradeData* row = polRow(*list, id);
            return row && row->price && row->price->toDouble() == lower;
        },
        polWaitMs));
    EXPECT_EQ(list->arrTradeList().front().tradeId, Num::integer(id));
    EXPECT_EQ(list->arrTradeList().size(), before + 1);

    // Executed at the market: the row goes.
    const auto executed = modify(id, "market", ask, ask);
    ASSERT_TRUE(executed && executed->isSuccess());
    ASSERT_TRUE(waitUntil([&] { return polRow(*list, id) == nullptr; }, polWaitMs));
    EXPECT_EQ(list->arrTradeList().size(), before);
}

// The Pending Orders window as the event channel's target while a new list of it loads: the stand-in
// holds the list's reply back while events come in.
class PendingOrdersDuringLoadTest : public PendingOrdersTest {
protected:
    static constexpr int replyDelayMs = 3000;

    void SetUp() override {
        PendingOrdersTest::SetUp();
        tradeEventTargets::clear();
        tradeEventTargets::add<tradeEventTargets::Kind::PendingOrders, TradeListController>();
        channel = std::make_unique<LiveEventChannel>(*core);
    }
    void TearDown() override {
        channel.reset();
        PendingOrdersTest::TearDown();
        tradeEventTargets::clear();
    }

    static Js order(std::int64_t id, double price, const char* symbol = "BANKNIFTY26DECFUT",
                    const char* status = "pending") {
        return {{"tradeId", id},        {"symbolName", symbol}, {"status", status}, {"tradeType", "buy"},
                {"orderType", "limit"}, {"price", price},       {"quantity", 1},    {"lotSize", 35}};
    }
    // The rows as "tradeId@price", top first.
    static std::vector<std::string> shown(const TradeListController& c, std::size_t count) {
        std::vector<std::string> out;
        for (const TradeData& r : c.arrTradeList()) {
            if (out.size() == count) break;
            out.push_back(numText::asReceived(*r.tradeId).toStdString() + "@" +
                          numText::asReceived(*r.price).toStdString());
        }
        return out;
    }

    std::unique_ptr<LiveEventChannel> channel;
};

TEST_F(PendingOrdersDuringLoadTest, EventsDuringAViewAreMadeAgainOnTheRowsOfItsReply) {
    TradeListController* c = open("client1");
    ASSERT_TRUE(channel->start(server()));
    // A short list lands at once; a long one is indexed off the UI thread first.
    for (const std::size_t size : {std::size_t{3}, TradeListController::largeListRows}) {
        SCOPED_TRACE(size);
        Js rows = Js::array({order(990001, 100), order(990002, 100), order(990003, 100)});
        for (std::size_t i = rows.size(); i < size; ++i)
            rows.push_back(order(static_cast<std::int64_t>(991000 + i), 100, "NIFTY26DECFUT"));
        queueReply("trade/list",
                   {{"statusCode", 200}, {"meta", {{"totalPage", 1}, {"totalCount", size}}}, {"data", rows}}, 200,
                   replyDelayMs);
        c->onView();
        ASSERT_TRUE(channel->push(
            server(), "client1",
            {
                {{"trade", order(990004, 101)}},                     // placed
                {{"trade", order(990002, 100)}},                     // placed, and in the reply already
                {{"trade", order(990003, 95)}, {"tradeStatus", 0}},  // modified
                {{"trade", order(990001, 100, "BANKNIFTY26DECFUT", "executed")}, {"tradeStatus", 1}},  // executed
            },
            toasts));
        ASSERT_TRUE(c->isViewLoading()) << "the events came while the list loaded";
        ASSERT_TRUE(waitUntil([&] { return !c->isViewLoading(); }, LiveEventChannel::waitMs));

        // What the server said plus what happened since, each order once.
        std::vector<std::string> expected{"990003@95", "990004@101", "990002@100"};
        if (size > 3) expected.push_back("991003@100");
        EXPECT_EQ(shown(*c, expected.size()), expected);
        EXPECT_EQ(c->arrTradeList().size(), size);
        // The rows quotes reach follow the edits: a quote of the orders' symbol reaches the three.
        c->listenTradeScriptFromSocket(poiQuote("BANKNIFTY26DECFUT", 200, 201, 200.5));
        for (std::size_t row = 0; row < 3; ++row) EXPECT_EQ(c->arrTradeList()[row].currentPrice, 201) << row;
        if (size > 3) {
            EXPECT_EQ(c->arrTradeList()[3].currentPrice, 0.0);
        }
    }
}
