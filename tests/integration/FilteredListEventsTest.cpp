#include <gtest/gtest.h>

#include <QDate>
#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/TradeEventTargets.h"
#include "core/UnaskedLoads.h"
#include "model/NumText.h"
#include "net/AllApiCallService.h"
#include "support/FakeTimeSource.h"
#include "support/LiveEventChannel.h"
#include "support/SessionTest.h"
#include "ui/grid/FilterBoxes.h"
#include "ui/orders/PositionController.h"
#include "ui/orders/SuccessTradeListController.h"
#include "ui/orders/TradeListController.h"

namespace filtered_list_events_test {

using Js = nlohmann::json;
using allSymbolListModelClass::GlobalSymbolData;
using constantModelClass::Type;
using exchangeListModelClass::ExchangeData;
using myTradeListModelClass::TradeData;
using myUserListModelClass::UserData;
using positionModelClass::positionListData;

// The order and trade lists and Net Position under a filter, as the event channel edits them: master1 is
// signed in, its rooms get the events, and the stand-in gives each list the rows a case needs.
class FilteredListEventsTest : public SessionTest {
protected:
    static constexpr int fleClient = 3001;  // a client of the filter
    static constexpr int fleOther = 3002;   // another user
    static constexpr int fleExchange = 2;
    static constexpr int fleSymbol = 2103;

    void SetUp() override {
        SessionTest::SetUp();
        clock = std::make_shared<FakeTimeSource>(DateTime::now());
        tradeEventTargets::clear();
        tradeEventTargets::add<tradeEventTargets::Kind::PendingOrders, TradeListController>();
        tradeEventTargets::add<tradeEventTargets::Kind::Trades, SuccessTradeListController>();
        tradeEventTargets::add<tradeEventTargets::Kind::NetPositions, PositionController>();
        channel = std::make_unique<LiveEventChannel>(*core);
        signIn("master1");
        if (HasFatalFailure()) return;
        ASSERT_TRUE(channel->start(server()));
    }
    void TearDown() override {
        channel.reset();
        SessionTest::TearDown();
        tradeEventTargets::clear();
    }

    // An order or trade of the filter's client, exchange, symbol and order type unless changed.
    static Js order(std::int64_t id, const char* status = "pending", double price = 100) {
        return {{"tradeId", id},
                {"userId", fleClient},
                {"exchangeId", fleExchange},
                {"symbolId", fleSymbol},
                {"symbolName", "BANKNIFTY26DECFUT"},
                {"orderType", "limit"},
                {"tradeType", "buy"},
                {"status", status},
                {"price", price},
                {"quantity", 1},
                {"lotSize", 35}};
    }
    static Js listReply(const Js& rows, int totalCount) {
        return {{"statusCode", 200}, {"meta", {{"totalPage", 2}, {"totalCount", totalCount}}}, {"data", rows}};
    }
    void queueReply(const std::string& path, const Js& body) {
        server().queue({{"method", "POST"}, {"path", "/api/v1/" + path}, {"status", 200}, {"body", body}});
    }
    std::size_t asked(const char* path) { return server().requests(QString("/api/v1/") + path).size(); }
    Js lastBody(const char* path) {
        const Js requests = server().requests(QString("/api/v1/") + path);
        return requests.empty() ? Js() : Js::parse(requests.back()["body"].get<std::string>());
    }
    bool push(const std::vector<Js>& events) { return channel->push(server(), "master1", events, toasts); }

    // The rows as "id" or "id@price", top first.
    template <class C>
    static std::vector<std::string> shown(const C& c) {
        std::vector<std::string> out;
        for (const TradeData& r : c.arrTradeList())
            out.push_back(
                numText::asReceived(*r.tradeId).toStdString() +
                (r.price && r.price->toDouble() != 100 ? "@" + numText::asReceived(*r.price).toStdString() : ""));
        return out;
    }

    TradeListController* openPending() {
        server().clearRequests();
        auto* c = core->registry().put(std::make_unique<TradeListController>(clock));
        EXPECT_TRUE(waitUntil([&] { return !c->isClearLoading(); }));
        return c;
    }
    SuccessTradeListController* openTrades() {
        server().clearRequests();
        auto* c = core->registry().put(std::make_unique<SuccessTradeListController>(QString(), clock));
        clock->advance(SuccessTradeListController::firstLoadDelayMs);
        EXPECT_TRUE(waitUntil([&] { return !c->isApiCallRunning(); }));
        return c;
    }
    PositionController* openPositions() {
        server().clearRequests();
        auto* c = core->registry().put(std::make_unique<PositionController>(clock));
        EXPECT_TRUE(waitUntil([&] { return !c->isApplyLoading() && !c->isApiCallRunning; }));
        return c;
    }

    std::shared_ptr<FakeTimeSource> clock;
    std::unique_ptr<LiveEventChannel> channel;
};

// Under each filter a row the list holds follows its order: one that fills leaves, one modified is
// replaced where it stands; a new order joins when its own fields match the query of the rows shown (not
// the boxes as they stand now) and stays out when they differ. The record count follows.
TEST_F(FilteredListEventsTest, PendingOrdersUnderAFilterFollowTheirOrders) {
    struct Case {
        const char* name;
        std::function<void(TradeListController&)> filter;
        std::function<void(TradeListController&)> boxesAfter;  // a later choice, not viewed
        Js otherField;                                         // a field that puts a row out of the filter
    };
    const Case cases[] = {
        {"a client",
         [](TradeListController& c) {
             c.selectedUser.set(UserData{.userId = Num::integer(fleClient), .role = Num::integer(4)});
         },
         [](TradeListController& c) {
             c.selectedUser.set(UserData{.userId = Num::integer(fleOther), .role = Num::integer(4)});
         },
         {{"userId", fleOther}}},
        {"an exchange",
         [](TradeListController& c) { c.selectedExchange.set(ExchangeData{.exchangeId = Num::integer(fleExchange)}); },
         [](TradeListController& c) { c.selectedExchange.set(ExchangeData{.exchangeId = Num::integer(1)}); },
         {{"exchangeId", 1}}},
        {"a symbol",
         [](TradeListController& c) { c.selectedSymbol.set(GlobalSymbolData{.symbolId = Num::integer(fleSymbol)}); },
         [](TradeListController& c) { c.selectedSymbol.set(GlobalSymbolData{.symbolId = Num::integer(2104)}); },
         {{"symbolId", 2104}}},
        {"an order type",
         [](TradeListController& c) {
             c.selectedOrderType.set(Type{.name = QString("Limit"), .id = QString("limit")});
         },
         [](TradeListController& c) {
             c.selectedOrderType.set(Type{.name = QString("Stop Loss"), .id = QString("stopLoss")});
         },
         {{"orderType", "stopLoss"}}},
    };
    TradeListController* c = openPending();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c->onClear();
        ASSERT_TRUE(waitUntil([&] { return !c->isClearLoading(); }));
        k.filter(*c);
        queueReply("trade/list", listReply(Js::array({order(990001), order(990002), order(990003)}), 50));
        c->onView();
        ASSERT_TRUE(waitUntil([&] { return !c->isViewLoading(); }));
        ASSERT_TRUE(c->isFilterApplied);
        ASSERT_EQ(c->totalRecord(), 50);
        // The boxes change after the View: the rows shown are still those of the filter viewed.
        k.boxesAfter(*c);
        const std::size_t loads = asked("trade/list");

        Js outside = order(990005);
        outside.update(k.otherField);
        ASSERT_TRUE(push({
            {{"trade", order(990001, "executed")}, {"tradeStatus", 1}},     // filled
            {{"trade", order(990003, "pending", 95)}, {"tradeStatus", 0}},  // modified
            {{"trade", order(990004)}},                                     // placed, of the filter
            {{"trade", outside}},                                           // placed, out of it
        }));
        EXPECT_EQ(shown(*c), (std::vector<std::string>{"990004", "990002", "990003@95"}));
        EXPECT_EQ(c->totalRecord(), 50) << "one order left, one came";
        EXPECT_EQ(asked("trade/list"), loads) << "every row was told against the filter";

        ASSERT_TRUE(push({{{"trade", order(990002, "executed")}, {"tradeStatus", 1}}}));
        EXPECT_EQ(shown(*c), (std::vector<std::string>{"990004", "990003@95"}));
        EXPECT_EQ(c->totalRecord(), 49);
    }
}

// A new order a filter cannot tell (of another user under a master's filter, or without the field the
// filter reads) loads the list again with the query of the rows shown.
TEST_F(FilteredListEventsTest, PendingOrdersLoadAgainForAnOrderTheirFilterCannotTell) {
    struct Case {
        const char* name;
        UserData user;
        Js order;
    };
    Js withoutUser = order(990004);
    withoutUser.erase("userId");
    Js ofOther = order(990004);
    ofOther["userId"] = fleOther;
    const Case cases[] = {
        {"a master's filter, another user's order",
         UserData{.userId = Num::integer(fleClient + 100), .role = Num::integer(3)}, ofOther},
        {"a client's filter, an order without its user",
         UserData{.userId = Num::integer(fleClient), .role = Num::integer(4)}, withoutUser},
        {"a filter of a user of no known role", UserData{.userId = Num::integer(fleClient + 100)}, ofOther},
    };
    TradeListController* c = openPending();
    c->eventReloads().setClock(clock);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case starts its own span of the bound.
        clock->advance(EventReloads::spanMs);
        c->selectedUser.set(k.user);
        queueReply("trade/list", listReply(Js::array({order(990001), order(990002)}), 2));
        c->onView();
        ASSERT_TRUE(waitUntil([&] { return !c->isViewLoading(); }));
        const Js viewed = lastBody("trade/list");
        c->selectedUser.set({});
        const std::size_t loads = asked("trade/list");
        queueReply("trade/list", listReply(Js::array({order(990004), order(990001), order(990002)}), 3));
        ASSERT_TRUE(push({{{"trade", k.order}}}));
        ASSERT_TRUE(waitUntil([&] { return asked("trade/list") == loads + 1 && !c->paging.isPageLoading(); }));
        EXPECT_EQ(lastBody("trade/list"), viewed) << "the query of the rows shown";
        EXPECT_EQ(shown(*c), (std::vector<std::string>{"990004", "990001", "990002"}));
        EXPECT_EQ(c->totalRecord(), 3);
    }
}

// A trade deleted leaves a filtered Trades list; one executed joins when it matches the filter shown: its
// symbol, the days chosen (executed now, it is of today) and the status. A list of deleted trades takes a
// trade deleted now. Only a search, which the server matches, loads the list again.
TEST_F(FilteredListEventsTest, TradesUnderAFilterFollowTheDay) {
    SuccessTradeListController* c = openTrades();
    c->selectedSymbol.set(GlobalSymbolData{.symbolId = Num::integer(fleSymbol)});
    queueReply("trade/list", listReply(Js::array({order(990001, "executed"), order(990002, "executed")}), 60));
    c->onView();
    ASSERT_TRUE(waitUntil([&] { return !c->isViewLoading(); }));
    ASSERT_TRUE(c->isFilterApplied);
    const std::size_t loads = asked("trade/list");
    Js elsewhere = order(990004, "executed");
    elsewhere["symbolId"] = 2104;
    ASSERT_TRUE(push({
        {{"trade", order(990002, "deleted")}},   // deleted
        {{"trade", order(990003, "executed")}},  // executed, of the filter
        {{"trade", elsewhere}},                  // executed, out of it
    }));
    EXPECT_EQ(shown(*c), (std::vector<std::string>{"990003", "990001"}));
    EXPECT_EQ(c->totalRecord(), 60);
    EXPECT_EQ(asked("trade/list"), loads);
    ASSERT_TRUE(push({{{"trade", order(990001, "deleted")}}}));
    EXPECT_EQ(shown(*c), (std::vector<std::string>{"990003"}));
    EXPECT_EQ(c->totalRecord(), 59) << "Record : N follows the rows";

    // Days reaching today (the end left open): a trade executed now is of them and joins, no load.
    c->startDate.set(QStringLiteral("2026-12-01"));
    queueReply("trade/list", listReply(Js::array({order(990001, "executed")}), 1));
    c->onView();
    ASSERT_TRUE(waitUntil([&] { return !c->isViewLoading(); }));
    ASSERT_TRUE(push({{{"trade", order(990005, "executed")}}}));
    EXPECT_EQ(shown(*c), (std::vector<std::string>{"990005", "990001"}));
    EXPECT_EQ(asked("trade/list"), loads + 1) << "no load for a trade the days tell";

    // Days that ended yesterday: a trade executed now is not of them, and nothing loads.
    c->endDate.set(QDate::currentDate().addDays(-1).toString(Qt::ISODate));
    queueReply("trade/list", listReply(Js::array({order(990001, "executed")}), 1));
    c->onView();
    ASSERT_TRUE(waitUntil([&] { return !c->isViewLoading(); }));
    ASSERT_TRUE(push({{{"trade", order(990006, "executed")}}}));
    EXPECT_EQ(shown(*c), (std::vector<std::string>{"990001"}));
    EXPECT_EQ(asked("trade/list"), loads + 2);

    // A status is the row's: the deleted trades take a trade deleted now, and no executed one.
    c->startDate.set(SuccessTradeListController::startDatePlaceholder);
    c->endDate.set(SuccessTradeListController::endDatePlaceholder);
    c->selectedTradeStatus.set(Type{.name = QString("Deleted"), .id = QString("deleted")});
    queueReply("trade/list", listReply(Js::array({order(990001, "deleted")}), 1));
    c->onView();
    ASSERT_TRUE(waitUntil([&] { return !c->isViewLoading(); }));
    ASSERT_TRUE(push({{{"trade", order(990002, "deleted")}}, {{"trade", order(990007, "executed")}}}));
    EXPECT_EQ(shown(*c), (std::vector<std::string>{"990002", "990001"}));
    EXPECT_EQ(asked("trade/list"), loads + 3);

    // A search loads the list again (the server matches it), keeping the ticks by tradeId.
    c->selectedTradeStatus.set({});
    c->searchText = QStringLiteral("10.0.0.7");
    queueReply("trade/list", listReply(Js::array({order(990001, "executed")}), 1));
    c->onView();
    ASSERT_TRUE(waitUntil([&] { return !c->isViewLoading(); }));
    c->toggleSelected(Num::integer(990001));
    queueReply("trade/list", listReply(Js::array({order(990005, "executed"), order(990001, "executed")}), 2));
    ASSERT_TRUE(push({{{"trade", order(990005, "executed")}}}));
    ASSERT_TRUE(waitUntil([&] { return asked("trade/list") == loads + 5 && !c->paging.isPageLoading(); }));
    EXPECT_EQ(shown(*c), (std::vector<std::string>{"990005", "990001"}));
    ASSERT_EQ(c->arrTradeList().size(), 2u);
    EXPECT_FALSE(c->arrTradeList()[0].isSelected);
    EXPECT_TRUE(c->arrTradeList()[1].isSelected);
    EXPECT_FALSE(c->isAllSelected());
}

// Net Position: an event's position is the signed-in user's down-line summed. Under a user's filter its
// figures go into no row and its "closed" removes nothing: the list loads again, with its own query. Under
// an exchange filter the event's row is the row shown, but a sum closed at zero, which may net holders
// still open, loads the list again.
TEST_F(FilteredListEventsTest, NetPositionTakesAnEventsFiguresOnlyWhenTheyAreTheRowsShown) {
    const auto row = [](int symbolId, double quantity, int exchangeId = fleExchange) {
        return Js{{"symbolId", symbolId},
                  {"symbolName", "SYM" + std::to_string(symbolId)},
                  {"exchangeId", exchangeId},
                  {"totalQuantity", quantity},
                  {"price", 100},
                  {"bid", 101},
                  {"ask", 102}};
    };
    const auto withTrade = [](const Js& part) {
        return Js{{"trade", {{"tradeId", 1}, {"status", "executed"}}}, {"position", part}};
    };
    const auto quantities = [](const PositionController& c) {
        std::vector<std::string> out;
        for (const positionListData& r : c.arrPosition())
            out.push_back(numText::asReceived(*r.symbolId).toStdString() + "x" +
                          numText::asReceived(*r.totalQuantity).toStdString());
        return out;
    };
    const std::vector<Js> events = {
        withTrade({{"data", row(99001, 30)}}),                        // changed: the down-line's sum
        withTrade({{"data", row(99002, 0)}, {"positionStatus", 1}}),  // closed for the down-line
        withTrade({{"data", row(99003, 4)}}),                         // opened
        withTrade({{"data", row(99004, 4, 1)}}),                      // opened on another exchange
    };
    PositionController* c = openPositions();
    c->eventReloads().setClock(clock);
    const Js shownRows = Js::array({row(99001, 10), row(99002, -20)});

    // A client's filter.
    c->selectedUser.set(UserData{.userId = Num::integer(fleClient), .role = Num::integer(4)});
    queueReply("position/list", {{"statusCode", 200}, {"data", shownRows}});
    c->onApply();
    ASSERT_TRUE(waitUntil([&] { return !c->isApplyLoading() && !c->isApiCallRunning; }));
    const Js applied = lastBody("position/list");
    c->selectedUser.set({});
    std::size_t loads = asked("position/list");
    queueReply("position/list", {{"statusCode", 200}, {"data", Js::array({row(99001, 12)})}});
    ASSERT_TRUE(push(events));
    ASSERT_TRUE(waitUntil([&] { return asked("position/list") == loads + 1 && !c->isApiCallRunning; }));
    EXPECT_EQ(lastBody("position/list"), applied) << "the query of the rows shown";
    EXPECT_EQ(quantities(*c), (std::vector<std::string>{"99001x12"})) << "the user's own figures, from the server";

    // The events that came while that load was out load the list once more when the span ends.
    clock->advance(EventReloads::spanMs);
    ASSERT_TRUE(waitUntil([&] { return asked("position/list") == loads + 2 && !c->isApiCallRunning; }));

    // An exchange filter.
    c->selectedExchange.set(ExchangeData{.exchangeId = Num::integer(fleExchange)});
    queueReply("position/list", {{"statusCode", 200}, {"data", shownRows}});
    c->onApply();
    ASSERT_TRUE(waitUntil([&] { return !c->isApplyLoading() && !c->isApiCallRunning; }));
    const Js byExchange = lastBody("position/list");
    loads = asked("position/list");
    server().queue(
        {{"method", "POST"},
         {"path", "/api/v1/position/list"},
         {"status", 200},
         {"body", {{"statusCode", 200}, {"data", Js::array({row(99003, 4), row(99001, 30), row(99002, 0)})}}},
         {"hold", "closed sum"}});
    ASSERT_TRUE(push(events));
    EXPECT_EQ(quantities(*c), (std::vector<std::string>{"99003x4", "99001x30", "99002x-20"}));
    clock->advance(EventReloads::spanMs);
    ASSERT_TRUE(waitUntil([&] { return asked("position/list") == loads + 1; }));
    server().release("closed sum");
    ASSERT_TRUE(waitUntil([&] { return !c->isApiCallRunning; }));
    EXPECT_EQ(quantities(*c), (std::vector<std::string>{"99003x4", "99001x30", "99002x0"}));
    EXPECT_EQ(lastBody("position/list"), byExchange) << "the query of the rows shown";
}

// 50 events a second for 10 s on filtered lists: each loads again at most once per span (3 loads), the
// last load completes, and Net Position keeps its ticks.
TEST_F(FilteredListEventsTest, FiftyEventsASecondLoadAFilteredListAtABoundedPace) {
    TradeListController* pending = openPending();
    pending->eventReloads().setClock(clock);
    // A master's filter: no new order of its down-line can be told against it.
    pending->selectedUser.set(UserData{.userId = Num::integer(fleClient + 100), .role = Num::integer(3)});
    pending->onView();
    ASSERT_TRUE(waitUntil([&] { return !pending->isViewLoading(); }));
    PositionController* positions = openPositions();
    positions->eventReloads().setClock(clock);
    const auto& me = *core->state().ownProfile;
    positions->selectedUser.set(UserData{.userId = me.userId, .role = me.role});
    positions->onApply();
    ASSERT_TRUE(waitUntil([&] { return !positions->isApplyLoading() && !positions->isApiCallRunning; }));
    ASSERT_GE(positions->arrPosition().size(), 2u) << "master1's down-line holds positions";
    const qint64 ticked = positions->arrPosition()[1].symbolId->toInt();
    positions->toggleSelected(ticked);
    const std::size_t pendingLoads = asked("trade/list");
    const std::size_t positionLoads = asked("position/list");

    std::int64_t next = 995000;
    for (int second = 0; second < 10; ++second) {
        std::vector<Js> events;
        for (int i = 0; i < 50; ++i) {
            Js placed = order(++next);
            placed["userId"] = fleOther;
            events.push_back(
                {{"trade", placed}, {"position", {{"data", {{"symbolId", ticked}, {"totalQuantity", i + 1}}}}}});
        }
        ASSERT_TRUE(push(events));
        ASSERT_TRUE(waitUntil([&] { return !pending->paging.isPageLoading() && !positions->isApiCallRunning; }));
        clock->advance(1000);
    }
    // The trailing loads go when their span ends, and end.
    clock->advance(EventReloads::spanMs);
    ASSERT_TRUE(waitUntil([&] { return !pending->paging.isPageLoading() && !positions->isApiCallRunning; }));
    clock->advance(2 * EventReloads::spanMs);
    EXPECT_LE(asked("trade/list") - pendingLoads, 3u);
    EXPECT_LE(asked("position/list") - positionLoads, 3u);
    EXPECT_GE(asked("position/list") - positionLoads, 2u) << "the events were not followed";
    EXPECT_FALSE(pending->eventReloads().isWaiting());
    EXPECT_FALSE(positions->eventReloads().isWaiting());
    EXPECT_FALSE(pending->paging.isPageLoading());
    EXPECT_FALSE(positions->isApiCallRunning);

    const auto& rows = positions->arrPosition();
    const auto at = std::find_if(rows.begin(), rows.end(), [&](const positionListData& r) {
        return r.symbolId && r.symbolId->toInt() == ticked;
    });
    ASSERT_NE(at, rows.end());
    EXPECT_TRUE(at->isSelected) << "the tick stays with its position";
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const positionListData& r) { return r.isSelected; }), 1);
    EXPECT_NE(at->totalQuantity, Num::integer(50)) << "no event's figures went into the user's row";
}

// With the server failing every list load, a flood of events the filtered lists cannot follow row by row
// keeps each list's rows and marks it not updated with the time of its rows. Each list says so once,
// however many of its loads fail, in words that wait behind the trader's own, never as a failure of the
// trader's; the outcome of an order the trader sent in the middle is told as ever. A list that lands a
// load drops its mark, and says so again at the next failure.
TEST_F(FilteredListEventsTest, UnderAFailingServerEachListSaysOnceThatItIsNotUpdatedBehindTheTradersOwnWords) {
    TradeListController* pending = openPending();
    SuccessTradeListController* trades = openTrades();
    PositionController* positions = openPositions();
    pending->eventReloads().setClock(clock);
    trades->eventReloads().setClock(clock);
    positions->eventReloads().setClock(clock);
    // Filters no event's row can be told against: a master's down-line, a search, a user's positions.
    const UserData master{.userId = Num::integer(fleClient + 100), .role = Num::integer(3)};
    const DateTime before = DateTime::now();
    pending->selectedUser.set(master);
    queueReply("trade/list", listReply(Js::array({order(990001)}), 1));
    pending->onView();
    ASSERT_TRUE(waitUntil([&] { return !pending->isViewLoading(); }));
    trades->searchText = QStringLiteral("10.0.0.1");
    queueReply("trade/list", listReply(Js::array({order(990002, "executed")}), 1));
    trades->onView();
    ASSERT_TRUE(waitUntil([&] { return !trades->isViewLoading(); }));
    positions->selectedUser.set(master);
    queueReply("position/list",
               {{"statusCode", 200}, {"data", Js::array({{{"symbolId", fleSymbol}, {"totalQuantity", 5}}})}});
    positions->onApply();
    ASSERT_TRUE(waitUntil([&] { return !positions->isApplyLoading() && !positions->isApiCallRunning; }));
    const DateTime after = DateTime::now();
    ASSERT_EQ(shown(*pending), std::vector<std::string>{"990001"});
    ASSERT_EQ(shown(*trades), std::vector<std::string>{"990002"});
    ASSERT_EQ(positions->arrPosition().size(), 1u);

    const auto idle = [&] { return !pending->isLoading() && !trades->isLoading() && !positions->isApiCallRunning; };
    // Every list load of that many rounds fails.
    const auto failing = [&](int rounds) {
        for (int i = 0; i < rounds; ++i) {
            for (int list = 0; list < 2; ++list)
                server().queue({{"method", "POST"}, {"path", "/api/v1/trade/list"}, {"status", 500}, {"body", "down"}});
            server().queue({{"method", "POST"}, {"path", "/api/v1/position/list"}, {"status", 500}, {"body", "down"}});
        }
    };
    std::int64_t next = 991000;
    // Each round makes every list load again once, past the bound's span.
    const auto round = [&] {
        clock->advance(EventReloads::spanMs);
        const std::size_t tradeLoads = asked("trade/list");
        const std::size_t positionLoads = asked("position/list");
        ASSERT_TRUE(push({{{"trade", order(++next)}},
                          {{"trade", order(++next, "executed")},
                           {"position", {{"data", {{"symbolId", fleSymbol}, {"totalQuantity", 6}}}}}}}));
        ASSERT_TRUE(waitUntil([&] {
            return asked("trade/list") == tradeLoads + 2 && asked("position/list") == positionLoads + 1 && idle();
        }));
    };
    const auto saying = [&](const QString& text) {
        return std::count_if(toasts.shown.begin(), toasts.shown.end(),
                             [&](const ToastRequest& t) { return t.message == text; });
    };

    failing(6);
    toasts.shown.clear();
    for (int i = 0; i < 3; ++i) {
        round();
        if (HasFatalFailure()) return;
    }
    // The trader's order, refused in the server's words, in the middle of the flood.
    server().queue({{"method", "POST"},
                    {"path", "/api/v1/trade/create"},
                    {"status", 400},
                    {"body", {{"statusCode", 400}, {"message", "Insufficient margin"}}}});
    AllApiCallService calls;
    QObject context;
    bool ended = false;
    calls.tradeCall(Num::integer(1), false, 35, "market", "longTerm", 100, 0, 1, 100, 35, Num::integer(fleSymbol),
                    "buy", &context, [&](std::optional<AllApiCallService::TradeExecuteModel>) { ended = true; });
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    for (int i = 0; i < 3; ++i) {
        round();
        if (HasFatalFailure()) return;
    }

    EXPECT_EQ(saying(QStringLiteral("Insufficient margin")), 1) << "the trader's outcome is told";
    EXPECT_EQ(saying(listLoads::failedMessage), 0) << "no failure of the trader's";
    EXPECT_EQ(saying(unaskedLoads::notUpdatedMessage), 3) << "once a list";
    for (const ToastRequest& t : toasts.shown)
        EXPECT_EQ(t.background, t.message == unaskedLoads::notUpdatedMessage) << t.message.toStdString();
    EXPECT_EQ(shown(*pending), std::vector<std::string>{"990001"}) << "the rows stay";
    EXPECT_EQ(shown(*trades), std::vector<std::string>{"990002"});
    EXPECT_EQ(positions->arrPosition().size(), 1u);
    for (const std::optional<DateTime>& since :
         {pending->freshness().notUpdatedSince(), trades->freshness().notUpdatedSince(),
          positions->freshness().notUpdatedSince()}) {
        ASSERT_TRUE(since) << "marked not updated";
        EXPECT_GE(*since, before) << "with the time of the rows shown";
        EXPECT_LE(*since, after);
    }
    EXPECT_TRUE(unaskedLoads::statusLine()().startsWith(QStringLiteral("Not updated since ")));

    // The server answers again: each list lands its load and drops its mark; a later failure says so again.
    queueReply("trade/list", listReply(Js::array({order(990001)}), 1));
    queueReply("trade/list", listReply(Js::array({order(990002, "executed")}), 1));
    queueReply("position/list",
               {{"statusCode", 200}, {"data", Js::array({{{"symbolId", fleSymbol}, {"totalQuantity", 5}}})}});
    round();
    if (HasFatalFailure()) return;
    EXPECT_FALSE(pending->freshness().isMarked());
    EXPECT_FALSE(trades->freshness().isMarked());
    EXPECT_FALSE(positions->freshness().isMarked());
    EXPECT_TRUE(unaskedLoads::statusLine()().isEmpty());
    failing(1);
    round();
    if (HasFatalFailure()) return;
    EXPECT_EQ(saying(unaskedLoads::notUpdatedMessage), 6);
}

}  // namespace filtered_list_events_test
