#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/AppColors.h"
#include "core/TradeEventTargets.h"
#include "net/TradeEventDispatcher.h"
#include "support/FakeTimeSource.h"
#include "support/SessionTest.h"
#include "ui/orders/PositionCells.h"
#include "ui/shell/ScreenRegistrations.h"
#include "ui/userdetails/OrderListPopUpController.h"
#include "ui/userdetails/PositionPopUpController.h"
#include "ui/userdetails/TradeListPopUpController.h"
#include "ui/userdetails/UserDetailTabs.h"
#include "ui/userdetails/UserDetailsPopUpController.h"

namespace user_window_events_test {

using Js = nlohmann::json;
using myTradeListModelClass::TradeData;
using positionModelClass::positionListData;

// client1, viewed by its master.
constexpr int viewedUser = 8;
constexpr int otherUser = 9;
// The symbols each tab shows in a case, and one no tab shows.
constexpr int positionSymbol = 501;
constexpr int tradeSymbol = 502;
constexpr int orderSymbol = 503;
constexpr int noTabsSymbol = 999;

std::string uweName(int symbolId) { return "SYM" + std::to_string(symbolId); }

// A trade the event channel sends, of `user` in `symbolId`.
Js uweTrade(int user, int symbolId, const char* status = "executed") {
    return {{"tradeId", 990000 + symbolId},    {"userId", user},   {"symbolId", symbolId},
            {"symbolName", uweName(symbolId)}, {"status", status}, {"price", 100}};
}

// Who signs in and whose window opens.
struct Viewing {
    const char* signedIn;
    int user;
    const char* userName;
    int role;
};

// The user window open on a user, every tab loaded, the Position tab shown; events go through the real
// dispatcher. By default client1, for its master.
class UserWindowEventsTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        const Viewing v = viewing();
        signIn(v.signedIn);
        if (HasFatalFailure()) return;
        tradeEventTargets::clear();
        registerUserDetailWindows();
        auto made = std::make_unique<UserDetailsPopUpController>(std::make_shared<FakeTimeSource>());
        made->userId = Num::integer(v.user);
        window = core->registry().put(std::move(made));
        bool loaded = false;
        window->loader(Num::integer(v.user), QString::fromLatin1(v.userName), v.role, [&] { loaded = true; });
        ASSERT_TRUE(waitUntil([&] { return loaded; }, 15000));
        ASSERT_TRUE(waitForReplies());
        positions = core->registry().find<PositionPopUpController>();
        trades = core->registry().find<TradeListPopUpController>();
        orders = core->registry().find<OrderListPopUpController>();
        ASSERT_TRUE(positions && trades && orders);
        positions->eventReloads().setClock(clock);
        trades->eventReloads().setClock(clock);
        orders->eventReloads().setClock(clock);
        window->profileReloads().setClock(clock);
    }
    virtual Viewing viewing() const { return {"master1", viewedUser, "client1", 4}; }
    void TearDown() override {
        if (window) window->deleteAllController();
        SessionTest::TearDown();
        tradeEventTargets::clear();
    }

    void event(const Js& body) { TradeEventDispatcher(*core).handle(QByteArray::fromStdString(body.dump())); }

    void select(const QString& label) {
        const int index = static_cast<int>(window->menu().indexOf(label));
        ASSERT_GE(index, 0) << label.toStdString();
        window->onMenuItemClecked(index);
    }

    // Each tab shows one row of its own symbol.
    void showOwnRows() {
        positionListData p;
        p.symbolId = Num::integer(positionSymbol);
        p.symbolName = QString::fromStdString(uweName(positionSymbol));
        p.totalQuantity = Num::integer(50);
        p.price = Num::integer(100);
        positions->takeRows({p});
        const auto trade = [](int id, int symbolId) {
            TradeData t;
            t.tradeId = Num::integer(id);
            t.userId = Num::integer(viewedUser);
            t.symbolId = Num::integer(symbolId);
            t.symbolName = QString::fromStdString(uweName(symbolId));
            return t;
        };
        trades->rows.setRows(std::vector<TradeData>{trade(1, tradeSymbol)});
        orders->rows.setRows(std::vector<TradeData>{trade(2, orderSymbol)});
    }

    // Past the bound of the loads of a case before: a load gathered at its end, then the span after it.
    void passSpans() {
        for (int span = 0; span < 2; ++span) {
            clock->advance(EventReloads::spanMs + 1000);
            ASSERT_TRUE(waitForReplies());
        }
    }

    // The loads of each tab since the requests were cleared.
    int positionLoads() const { return int(server().requests("/api/v1/position/list").size()); }
    int profileLoads() const { return int(server().requests("/api/v1/user/view-profile").size()); }
    int tradeLoads(const char* status) const {
        int n = 0;
        for (const Js& r : server().requests("/api/v1/trade/list"))
            if (Js::parse(r["body"].get<std::string>()).value("status", "") == status) ++n;
        return n;
    }

    UserDetailsPopUpController* window = nullptr;
    PositionPopUpController* positions = nullptr;
    TradeListPopUpController* trades = nullptr;
    OrderListPopUpController* orders = nullptr;
    std::shared_ptr<FakeTimeSource> clock = std::make_shared<FakeTimeSource>();
};

TEST_F(UserWindowEventsTest, AnEventOfTheViewedUserOrOfASymbolATabShowsLoadsThatTabNowOrWhenNextShown) {
    struct Case {
        const char* name;
        Js event;
        bool position;  // the Position tab, shown, loads at once
        bool trades;    // the hidden Trades tab loads once shown
        bool orders;    // the hidden Pending Orders tab loads once shown
    };
    const Js closed = {
        {"data",
         {{"symbolId", positionSymbol}, {"symbolName", uweName(positionSymbol)}, {"totalQuantity", 0}, {"price", 100}}},
        {"positionStatus", 1}};
    const std::vector<Case> cases{
        {"client1 squares its position off elsewhere",
         {{"trade", uweTrade(viewedUser, positionSymbol)}, {"position", closed}},
         true,
         true,
         true},
        {"client1 places an order in a symbol no tab shows",
         {{"trade", uweTrade(viewedUser, noTabsSymbol, "pending")}},
         true,
         true,
         true},
        {"another user trades a symbol the Trades tab shows",
         {{"trade", uweTrade(otherUser, tradeSymbol)}},
         false,
         true,
         false},
        {"another user's order in a symbol the Pending Orders tab shows",
         {{"trade", uweTrade(otherUser, orderSymbol, "pending")}},
         false,
         false,
         true},
        {"another user's position closes in a symbol the Position tab shows",
         {{"trade", uweTrade(otherUser, noTabsSymbol)}, {"position", closed}},
         true,
         false,
         false},
        {"a position gone of a symbol the Position tab shows",
         {{"trade", uweTrade(otherUser, noTabsSymbol)}, {"position", {{"symbolId", positionSymbol}}}},
         true,
         false,
         false},
        {"another user in a symbol no tab shows",
         {{"trade", uweTrade(otherUser, noTabsSymbol)}, {"position", {{"symbolId", noTabsSymbol}}}},
         false,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(PositionPopUpController::tabLabel);
        ASSERT_TRUE(waitForReplies());
        // Past the bound of the loads of the case before: a load gathered at its end, then the span after it.
        for (int span = 0; span < 2; ++span) {
            clock->advance(EventReloads::spanMs + 1000);
            ASSERT_TRUE(waitForReplies());
        }
        showOwnRows();
        server().clearRequests();

        event(c.event);
        ASSERT_TRUE(waitForReplies());
        EXPECT_EQ(positionLoads(), c.position ? 1 : 0);
        // A hidden tab asks nothing yet.
        EXPECT_EQ(tradeLoads("executed"), 0);
        EXPECT_EQ(tradeLoads("pending"), 0);

        select(TradeListPopUpController::tabLabel);
        ASSERT_TRUE(waitForReplies());
        EXPECT_EQ(tradeLoads("executed"), c.trades ? 1 : 0);
        select(OrderListPopUpController::tabLabel);
        ASSERT_TRUE(waitForReplies());
        EXPECT_EQ(tradeLoads("pending"), c.orders ? 1 : 0);
        // Shown once more, a tab loads only for an event since.
        select(TradeListPopUpController::tabLabel);
        ASSERT_TRUE(waitForReplies());
        EXPECT_EQ(tradeLoads("executed"), c.trades ? 1 : 0);
        EXPECT_EQ(positionLoads(), c.position ? 1 : 0);
    }
}

TEST_F(UserWindowEventsTest, AFloodOfEventsLoadsTheShownTabAtMostOncePerSpanAndTheLastLoadCompletes) {
    select(PositionPopUpController::tabLabel);
    showOwnRows();
    server().clearRequests();
    // 50 events a second for 10 s, each of the viewed user in the symbol shown.
    for (int i = 0; i < 500; ++i) {
        event({{"trade", uweTrade(viewedUser, positionSymbol)}});
        clock->advance(20);
        // A second's events, and the replies that came meanwhile.
        if (i % 50 == 49) {
            ASSERT_TRUE(waitForReplies());
        }
    }
    ASSERT_TRUE(waitForReplies());
    while (clock->runNext()) {
        ASSERT_TRUE(waitForReplies());
    }
    EXPECT_EQ(positionLoads(), 3);
    EXPECT_FALSE(positions->eventReloads().isWaiting());
    EXPECT_FALSE(positions->isRequestRunning);
    // The hidden tabs were asked nothing meanwhile; each loads once when shown.
    EXPECT_EQ(tradeLoads("executed"), 0);
    select(TradeListPopUpController::tabLabel);
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(tradeLoads("executed"), 1);
}

// The footer's balances come with the profile and its M2M with the Position tab: an event that loads a
// tab loads the profile again, once for all the lists it reached, and the footer is grey from the event
// until the profile and the Position tab's load for it (when the event asked one) have both landed.
TEST_F(UserWindowEventsTest, AnEventThatLoadsATabLoadsTheProfileTooAndTheFooterIsGreyUntilBothLanded) {
    struct Case {
        const char* name;
        Js event;
        bool positions;     // the Position tab, shown, loads for the event
        bool profileFirst;  // the profile's reply comes before the Position tab's
    };
    const Js closed = {
        {"data",
         {{"symbolId", positionSymbol}, {"symbolName", uweName(positionSymbol)}, {"totalQuantity", 0}, {"price", 100}}},
        {"positionStatus", 1}};
    const Js squaredOff = {{"trade", uweTrade(viewedUser, positionSymbol)}, {"position", closed}};
    const std::vector<Case> cases{
        {"client1 squares off elsewhere, the profile lands first", squaredOff, true, true},
        {"client1 squares off elsewhere, the Position tab lands first", squaredOff, true, false},
        {"another user trades a symbol only the hidden Trades tab shows",
         {{"trade", uweTrade(otherUser, tradeSymbol)}},
         false,
         true},
    };
    const auto greyed = [&] {
        const std::optional<UserDetailsPopUpController::Footer> footer = window->footer();
        if (!footer) return false;
        const QColor grey = QColor::fromRgba(notLiveGrey::onLight);
        for (const auto* half : {&footer->first, &footer->second})
            for (const UserDetailsPopUpController::FooterPiece& piece : *half)
                if (piece.colour != grey) return false;
        return true;
    };
    Js profile = {{"statusCode", 200},
                  {"meta", {{"message", "ok"}}},
                  {"data",
                   {{"userId", viewedUser},
                    {"userName", "client1"},
                    {"role", 4},
                    {"parentId", 4},
                    {"profitLoss", 1234.5},
                    {"brokerageTotal", 10},
                    {"balance", 1000},
                    {"credit", 500},
                    {"children", Js::array()}}}};
    const Js positionList = {{"statusCode", 200},
                             {"meta", {{"message", "ok"}}},
                             {"data", Js::array({{{"symbolId", positionSymbol + 1},
                                                  {"symbolName", uweName(positionSymbol + 1)},
                                                  {"totalQuantity", 10},
                                                  {"price", 100},
                                                  {"bid", 101},
                                                  {"ask", 102}}})}};
    double realised = 1234.5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The Trades tab loads what an event of the case before left due.
        select(TradeListPopUpController::tabLabel);
        ASSERT_TRUE(waitForReplies());
        select(PositionPopUpController::tabLabel);
        ASSERT_TRUE(waitForReplies());
        passSpans();
        showOwnRows();
        ASSERT_FALSE(greyed());
        realised += 1;
        profile["data"]["profitLoss"] = realised;
        server().clearRequests();
        server().queue(
            {{"method", "POST"}, {"path", "/api/v1/user/view-profile"}, {"body", profile}, {"hold", "profile"}});
        if (c.positions)
            server().queue(
                {{"method", "POST"}, {"path", "/api/v1/position/list"}, {"body", positionList}, {"hold", "positions"}});

        event(c.event);
        EXPECT_TRUE(greyed()) << "from the event";
        ASSERT_TRUE(waitOnEvents([&] { return profileLoads() == 1; }));
        ASSERT_EQ(positionLoads(), c.positions ? 1 : 0);

        const bool profileNewer = c.profileFirst || !c.positions;
        server().release(profileNewer ? "profile" : "positions");
        if (c.positions) {
            ASSERT_TRUE(waitOnEvents([&] {
                return c.profileFirst ? window->profile->profitLoss == Num::real(realised)
                                      : !positions->isRequestRunning;
            }));
            EXPECT_TRUE(greyed()) << "one of the two has landed";
            server().release(profileNewer ? "positions" : "profile");
        }
        ASSERT_TRUE(waitForReplies());
        EXPECT_FALSE(greyed());
        ASSERT_TRUE(window->footer());
        EXPECT_EQ(window->footer()->first[1].text, QString::number(realised, 'f', 2)) << "the new Release PL";

        // One profile load for the event, however many lists it reached.
        passSpans();
        EXPECT_EQ(profileLoads(), 1);
    }
}

TEST_F(UserWindowEventsTest, AnEventsLoadKeepsTheSelectedOrderWhileTheListStillHoldsIt) {
    select(OrderListPopUpController::tabLabel);
    ASSERT_FALSE(orders->arrTradeList().empty()) << "client1 has pending orders";
    const qint64 id = orders->arrTradeList().front().tradeId->toInt();
    orders->selectTrade(id);
    server().clearRequests();
    event({{"trade", uweTrade(viewedUser, noTabsSymbol, "pending")}});
    ASSERT_TRUE(waitForReplies());
    ASSERT_EQ(tradeLoads("pending"), 1);
    ASSERT_TRUE(orders->rows.find(id));
    EXPECT_EQ(orders->selectedTradeId(), id);
    // View asks a new list: the selection goes.
    orders->onView();
    ASSERT_TRUE(waitForReplies());
    EXPECT_FALSE(orders->selectedTradeId());
}

// master1's window, for admin1: its tabs list master1's whole down-line.
class ManagerWindowEventsTest : public UserWindowEventsTest {
protected:
    static constexpr int master1 = 4;
    Viewing viewing() const override { return {"admin1", master1, "master1", 3}; }
};

// An event of a user of the viewed user's down-line loads the tab shown (a hidden tab once shown), as one
// of the viewed user does; one of a user the program places elsewhere does not; one of a user it cannot
// place (of no tree it holds, or not named) does.
TEST_F(ManagerWindowEventsTest, AnEventOfTheDownLineOrOfAUserNotPlacedLoadsTheTabsOfAManagersWindow) {
    struct Case {
        const char* name;
        Js event;
        bool loads;
    };
    Js unnamed = uweTrade(0, noTabsSymbol);
    unnamed.erase("userId");
    const std::vector<Case> cases{
        {"client1, of master1, trades a contract no tab shows", {{"trade", uweTrade(viewedUser, noTabsSymbol)}}, true},
        {"master1 itself", {{"trade", uweTrade(master1, noTabsSymbol, "pending")}}, true},
        {"client4, of master2", {{"trade", uweTrade(11, noTabsSymbol)}}, false},
        {"admin1, above master1", {{"trade", uweTrade(2, noTabsSymbol)}}, false},
        {"a user of no tree the program holds", {{"trade", uweTrade(424242, noTabsSymbol)}}, true},
        {"a trade that names no user", {{"trade", unnamed}}, true},
        {"a position whose trade does not read", {{"trade", 5}, {"position", {{"symbolId", noTabsSymbol}}}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(PositionPopUpController::tabLabel);
        ASSERT_TRUE(waitForReplies());
        passSpans();
        showOwnRows();
        server().clearRequests();

        event(c.event);
        ASSERT_TRUE(waitForReplies());
        EXPECT_EQ(positionLoads(), c.loads ? 1 : 0);
        EXPECT_EQ(tradeLoads("executed"), 0) << "a hidden tab asks nothing yet";
        select(TradeListPopUpController::tabLabel);
        ASSERT_TRUE(waitForReplies());
        EXPECT_EQ(tradeLoads("executed"), c.loads ? 1 : 0);
    }
}

// A quote stream lost and back: the Position tab greys CMP and M2M of every row until its symbol's next
// quote or the tab's own load since the stream came back, which the return asks for once; a hidden tab
// asks it when next shown.
TEST_F(UserWindowEventsTest, AfterTheQuoteStreamIsBackThePositionTabIsNotLiveUntilAQuoteOrItsLoad) {
    const auto row = [](int symbolId, const char* name, double bid) {
        return Js{{"symbolId", symbolId}, {"symbolName", name},    {"symbolTitle", name},
                  {"exchangeId", 1},      {"exchangeName", "NSE"}, {"totalQuantity", 10},
                  {"quantity", 10},       {"price", 100},          {"bid", bid},
                  {"ask", bid + 1}};
    };
    const auto list = [&](double bid) {
        return Js{{"statusCode", 200},
                  {"meta", {{"message", "ok"}}},
                  {"data", Js::array({row(99201, "UWQUIET", bid), row(99202, "UWTICKS", bid)})}};
    };
    const auto queueList = [&](double bid, const char* hold) {
        Js reply = {{"method", "POST"}, {"path", "/api/v1/position/list"}, {"status", 200}, {"body", list(bid)}};
        if (hold) reply["hold"] = hold;
        server().queue(reply);
    };
    select(PositionPopUpController::tabLabel);
    queueList(110, nullptr);
    positions->getPositionList();
    ASSERT_TRUE(waitUntil([&] { return !positions->isRequestRunning; }));
    ASSERT_EQ(positions->positionList().size(), 2u);

    SocketService& stream = SocketService::shared();
    stream.connectSocket();
    ASSERT_TRUE(waitUntil([&] { return core->state().isMarketSocketConnected(); }));
    stream.bouncer().setTimeSource(clock);
    const int cmp = static_cast<int>(positions->rows.columnTitles().indexOf("CMP"));
    const int m2m = static_cast<int>(positions->rows.columnTitles().indexOf("M2M AMT"));
    ASSERT_GE(cmp, 0);
    ASSERT_GE(m2m, 0);
    const auto at = [&](const char* name) {
        for (int i = 0; i < positions->rows.rowCount(); ++i)
            if (positions->positionList()[static_cast<std::size_t>(i)].symbolName == QString(name)) return i;
        return -1;
    };
    const auto greyed = [&](const char* name) {
        const int i = at(name);
        return i >= 0 && positions->rows.cellAt(i, cmp).textColor == QColor::fromRgba(notLiveGrey::onLight) &&
               positions->rows.cellAt(i, m2m).textColor == QColor::fromRgba(notLiveGrey::onLight);
    };
    const auto lost = [&] {
        server().dropQuotes("terminate");
        ASSERT_TRUE(waitUntil([&] { return !core->state().isMarketSocketConnected(); }));
    };
    const auto back = [&] {
        clock->advance(stream.bouncer().delayMs());
        ASSERT_TRUE(waitUntil([&] { return core->state().isMarketSocketConnected(); }));
    };
    EXPECT_FALSE(greyed("UWQUIET"));
    EXPECT_FALSE(greyed("UWTICKS"));

    server().clearRequests();
    queueList(120, "user positions after reconnect");
    lost();
    EXPECT_TRUE(greyed("UWQUIET"));
    EXPECT_TRUE(greyed("UWTICKS"));
    EXPECT_FALSE(window->m2mLive()) << "the window's M2M is made of those prices";
    back();
    ASSERT_TRUE(waitUntil([&] { return positionLoads() == 1; })) << "the stream back loads the shown tab";
    EXPECT_TRUE(greyed("UWQUIET")) << "back, with no quote of it since";
    stream.dispatch(QByteArray::fromStdString(
        Js{{"status", true}, {"data", {{"symbol", "UWTICKS"}, {"bid", 130}, {"ask", 131}, {"ltp", 130}}}}.dump()));
    EXPECT_FALSE(greyed("UWTICKS"));
    EXPECT_TRUE(greyed("UWQUIET"));

    server().release(QStringLiteral("user positions after reconnect"));
    ASSERT_TRUE(waitUntil([&] { return !positions->isRequestRunning; }));
    EXPECT_FALSE(greyed("UWQUIET")) << "its price came with the load";
    EXPECT_FALSE(greyed("UWTICKS"));
    EXPECT_TRUE(window->m2mLive());
    EXPECT_EQ(positions->positionList()[static_cast<std::size_t>(at("UWQUIET"))].bid.value_or(Num()).toDouble(), 120.0);

    // Lost and back while another tab is shown: the Position tab loads once it is shown again.
    for (int span = 0; span < 2; ++span) clock->advance(EventReloads::spanMs + 1000);
    ASSERT_TRUE(waitForReplies());
    select(TradeListPopUpController::tabLabel);
    ASSERT_TRUE(waitForReplies());
    server().clearRequests();
    queueList(125, nullptr);
    lost();
    back();
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(positionLoads(), 0);
    select(PositionPopUpController::tabLabel);
    ASSERT_TRUE(waitUntil([&] { return positionLoads() == 1 && !positions->isRequestRunning; }));
    EXPECT_FALSE(greyed("UWQUIET"));
}

}  // namespace user_window_events_test
