#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/ListsOnScreen.h"

namespace day_during_loads_test {

using namespace lists_on_screen;
using myUserListModelClass::UserData;

// The order and position lists as the trader's own writes and the event channel's events meet a load
// of them that is out, against the stand-in: what the day removed stays removed, and what cannot be
// told loads again.
class DayDuringLoadsTest : public ListsOnScreen {
protected:
    static constexpr const char* gone = "Order not found";

    // The reply of the write at `path`: done, or refused in the server's words.
    void queueWrite(const char* path, bool done) {
        const Js body = done ? Js{{"statusCode", 200}, {"meta", {{"message", "done"}}}}
                             : Js{{"statusCode", 400}, {"message", gone}, {"meta", {{"message", gone}}}};
        server().queue({{"method", "POST"}, {"path", std::string("/api/v1/") + path}, {"status", 200}, {"body", body}});
    }
    std::size_t loads() const { return server().requests(QString("/api/v1/") + list->path()).size(); }
    std::size_t said(const QString& text) const {
        return static_cast<std::size_t>(std::count_if(toasts.shown.begin(), toasts.shown.end(),
                                                      [&](const ToastRequest& t) { return t.message == text; }));
    }
    // The orders of the list of pending orders under test.
    PendingOrderListController& orders() const {
        if (auto* window = dynamic_cast<PendingOrders*>(list.get())) return window->controller();
        return dynamic_cast<UserPendingOrders&>(*list).controller();
    }
    // Cancels the order of that id and waits until the reply took its row out.
    void cancelListed(std::int64_t id) {
        queueWrite("trade/cancel", true);
        orders().selectTrade(id);
        orders().cancelTrade();
        ASSERT_TRUE(waitUntil([&] { return !orders().rows.find(id); })) << "the cancel's reply";
    }
    // Once no load is out: the rows shown, and the lists asked since `before`.
    void expectSettled(const Ids& after, std::size_t before, std::size_t asked) {
        ASSERT_TRUE(settled());
        EXPECT_EQ(list->ids(), after);
        EXPECT_EQ(loads(), before + asked);
    }
    bool pushTo(const char* room, const std::vector<Js>& events) {
        return channel->push(server(), room, events, toasts);
    }
    // A "trade" event whose position part closes that symbol: the sum of the room's down-line is zero.
    static Js closed(std::int64_t symbolId) {
        Js data = losPosition(symbolId);
        data["totalQuantity"] = 0;
        return {{"trade", {{"tradeId", 1}, {"status", "executed"}}},
                {"position", {{"data", data}, {"positionStatus", 1}}}};
    }
};

// A cancel sends no event, so the row its success took out stays out of a list (or a next page) that
// was asked before its reply and lands after it, whatever that list holds; so does an order an event
// placed while the list loaded and the trader cancelled before it landed. A list asked after the reply
// holds what the server holds.
TEST_F(DayDuringLoadsTest, ACancelledOrderStaysOutOfALoadAskedBeforeTheCancelsReply) {
    signIn(user);
    ASSERT_TRUE(channel->start(server()));
    enum class Load { View, NextPage, ViewAfterTheReply };
    struct Case {
        const char* name;
        std::function<std::unique_ptr<List>()> make;
        Load load;
        std::int64_t placed;  // placed by an event while the load is out (0: none)
        std::int64_t cancelled;
        Ids loaded;  // the rows the load brings
        Ids after;
        std::int64_t count;
    };
    const auto pending = [] { return std::make_unique<PendingOrders>(); };
    const auto tab = [] { return std::make_unique<UserPendingOrders>(); };
    const std::vector<Case> cases = {
        {"a View out", pending, Load::View, 0, 2, {1, 2, 3}, {1, 3}, 5},
        {"page 2 out, bringing the order the server's offset moved",
         pending,
         Load::NextPage,
         0,
         2,
         {2, 4, 5},
         {1, 3, 4, 5},
         5},
        {"an order placed while a View is out", pending, Load::View, 9, 9, {1, 2, 3}, {1, 2, 3}, 6},
        {"the user window's tab, a View out", tab, Load::View, 0, 2, {1, 2, 3}, {1, 3}, 5},
        {"a View asked after the reply", pending, Load::ViewAfterTheReply, 0, 2, {1, 2, 3}, {1, 2, 3}, 6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        list = k.make();
        open({1, 2, 3}, 2, 6);
        if (k.load == Load::ViewAfterTheReply) {
            cancelListed(k.cancelled);
            ASSERT_FALSE(HasFatalFailure());
            queue(reply(k.loaded, 2, 6));
            view();
        } else {
            const std::size_t before = loads();
            queue(reply(k.loaded, 2, 6), held);
            if (k.load == Load::View) {
                list->view();
            } else {
                list->nextPage();
            }
            ASSERT_TRUE(waitUntil([&] { return loads() == before + 1; }));
            if (k.placed) push(k.placed);
            cancelListed(k.cancelled);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_FALSE(list->settled()) << "the cancel's reply came while the list loaded";
            server().release(QString::fromLatin1(held));
            ASSERT_TRUE(settled());
        }
        EXPECT_EQ(list->ids(), k.after);
        EXPECT_EQ(list->recordCount(), k.count);
        list.reset();
    }
}

// A write on a listed record that the server refuses (its record gone: filled, cancelled or squared off
// elsewhere) is told once in the server's words, and the list shown loads again: the record leaves with
// the server's list.
TEST_F(DayDuringLoadsTest, AWriteRefusedOnAListedRecordLoadsTheListAgain) {
    signIn("admin1");
    struct Case {
        const char* name;
        std::function<std::unique_ptr<List>()> make;
        const char* path;
        std::function<void()> run;  // acts on record 2
    };
    const auto action = [this](const char* name) {
        return [this, name] {
            for (const List::Action& a : list->actions())
                if (std::string(a.name) == name) a.run({2});
        };
    };
    const auto pending = [] { return std::make_unique<PendingOrders>(); };
    const auto tab = [] { return std::make_unique<UserPendingOrders>(); };
    const auto positions = [] { return std::make_unique<NetPosition>(); };
    const auto cancel = [this] {
        orders().selectTrade(2);
        orders().cancelTrade();
    };
    const std::vector<Case> cases = {
        {"Pending Orders, Cancel", pending, "trade/cancel", cancel},
        {"Pending Orders, Cancel All", pending, "trade/all-cancel", [this] { orders().cancelAllTrade(); }},
        {"Pending Orders, Pending To Success", pending, "trade/update", action("Pending To Success")},
        {"the user window's tab, Cancel", tab, "trade/cancel", cancel},
        {"the user window's tab, Pending To Success", tab, "trade/update", action("Pending To Success")},
        {"Net Position, Square Off", positions, "trade/square-off-position", action("Square Off")},
        {"Net Position, Roll Over", positions, "trade/roll-over", action("Roll Over")},
        {"Trades, Delete Trade", [] { return std::make_unique<Trades>(); }, "trade/delete", action("Delete Trade")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        list = k.make();
        open({1, 2, 3}, 1, 3);
        const std::size_t before = loads();
        const std::size_t sent = server().requests(QString("/api/v1/") + k.path).size();
        const std::size_t told = said(gone);
        queueWrite(k.path, false);
        queue(reply({1, 3}, 1, 2));
        k.run();
        ASSERT_TRUE(waitUntil([&] { return server().requests(QString("/api/v1/") + k.path).size() == sent + 1; }))
            << "the write went";
        ASSERT_TRUE(waitUntil([&] { return loads() == before + 1; })) << "the list loads again";
        ASSERT_TRUE(settled());
        EXPECT_EQ(list->ids(), (Ids{1, 3}));
        EXPECT_EQ(said(gone), told + 1) << "the refusal, once";
        list.reset();
    }
}

// A client's Net Position and a "closed" position event: its own row leaves, and a closed position the
// list does not hold stays out, also when the event meets a load whose list no longer holds it (the
// reload after a Square Off, which the close's event follows).
TEST_F(DayDuringLoadsTest, AClosedPositionTheListDoesNotHoldStaysOut) {
    signIn(user);
    ASSERT_TRUE(channel->start(server()));
    struct Case {
        const char* name;
        bool squaredOff;  // the event meets the reload after a Square Off of the closed position
        std::int64_t closes;
        Ids after;
        std::size_t loads;  // lists asked after the list opened
    };
    const std::vector<Case> cases = {
        {"a row the list holds", false, 2, {1, 3}, 0},
        {"a position the list does not hold", false, 9, {1, 2, 3}, 0},
        {"the position squared off, its event meeting the reload", true, 2, {1, 3}, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        list = std::make_unique<NetPosition>();
        open({1, 2, 3}, 1, 3);
        const std::size_t before = loads();
        if (k.squaredOff) {
            queueWrite("trade/square-off-position", true);
            queue(reply({1, 3}, 1, 2), held);
            for (const List::Action& a : list->actions())
                if (std::string(a.name) == "Square Off") a.run({k.closes});
            ASSERT_TRUE(waitUntil([&] { return loads() == before + 1; })) << "the Square Off's reload";
            ASSERT_TRUE(pushTo(user, {closed(k.closes)}));
            ASSERT_FALSE(list->settled()) << "the event came while the list loaded";
            server().release(QString::fromLatin1(held));
        } else {
            ASSERT_TRUE(pushTo(user, {closed(k.closes)}));
        }
        expectSettled(k.after, before, k.loads);
        list.reset();
    }
}

// A manager's Net Position sums its down-line: an event's zero may net holders still open, which the
// server lists. A closed event for a row loads the list again and shows what the server lists; one for a
// position the list does not hold changes nothing.
TEST_F(DayDuringLoadsTest, AManagersClosedRowLoadsAgainInsteadOfLeaving) {
    signIn("master1");
    ASSERT_TRUE(channel->start(server()));
    struct Case {
        const char* name;
        std::int64_t closes;
        Ids after;
        std::size_t loads;
    };
    const std::vector<Case> cases = {
        {"a row the list holds", 2, {1, 2, 3}, 1},
        {"a position the list does not hold", 9, {1, 2, 3}, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        list = std::make_unique<NetPosition>();
        open({1, 2, 3}, 1, 3);
        const std::size_t before = loads();
        if (k.loads) queue(reply({1, 2, 3}, 1, 3));
        ASSERT_TRUE(pushTo("master1", {closed(k.closes)}));
        ASSERT_TRUE(waitUntil([&] { return loads() == before + k.loads; }));
        expectSettled(k.after, before, k.loads);
        list.reset();
    }
}

// A change event on a row of a filtered Pending Orders is told as a new row would be, on what the change
// moved: a row the change took out of the filter leaves, one still in it is replaced where it stands,
// and one that cannot be told loads the list again with its own query.
TEST_F(DayDuringLoadsTest, AChangedOrderUnderAFilterIsToldAgainstIt) {
    signIn("master1");
    ASSERT_TRUE(channel->start(server()));
    constexpr std::int64_t client = 3001;
    const auto row = [&](std::int64_t id) {
        Js r = losOrder(id, "pending");
        r["userId"] = client;
        return r;
    };
    struct Case {
        const char* name;
        std::function<void(TradeListController&)> filter;
        std::function<void(Js&)> change;  // made to row 2
        Ids after;
        std::size_t loads;
    };
    const auto limit = [](TradeListController& c) {
        c.selectedOrderType.set(constantModelClass::Type{.name = QString("Limit"), .id = QString("limit")});
    };
    const std::vector<Case> cases = {
        {"a Limit filter, the order turned into a stop-loss",
         limit,
         [](Js& r) { r["orderType"] = "stopLoss"; },
         {1, 3},
         0},
        {"a Limit filter, the order's price changed", limit, [](Js& r) { r["price"] = 95; }, {1, 2, 3}, 0},
        {"a master's filter, an order of its down-line changed",
         [](TradeListController& c) {
             c.selectedUser.set(UserData{.userId = Num::integer(client + 100), .role = Num::integer(3)});
         },
         [](Js& r) { r["price"] = 95; },
         {1, 2, 3},
         0},
        {"a client's filter, a change that names no user",
         [](TradeListController& c) {
             c.selectedUser.set(UserData{.userId = Num::integer(client), .role = Num::integer(4)});
         },
         [](Js& r) { r.erase("userId"); },
         {1, 2, 3},
         1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        list = std::make_unique<PendingOrders>();
        open({1, 2, 3}, 1, 3);
        TradeListController& c = dynamic_cast<PendingOrders&>(*list).controller();
        k.filter(c);
        const Js rows = Js::array({row(1), row(2), row(3)});
        queue({{"statusCode", 200}, {"meta", {{"totalPage", 1}, {"totalCount", 3}}}, {"data", rows}});
        view();
        ASSERT_TRUE(c.isFilterApplied);
        const std::size_t before = loads();
        if (k.loads) queue({{"statusCode", 200}, {"meta", {{"totalPage", 1}, {"totalCount", 3}}}, {"data", rows}});
        Js changed = row(2);
        k.change(changed);
        ASSERT_TRUE(pushTo("master1", {{{"trade", changed}, {"tradeStatus", 0}}}));
        ASSERT_TRUE(waitUntil([&] { return loads() == before + k.loads; }));
        expectSettled(k.after, before, k.loads);
        EXPECT_EQ(list->recordCount(), static_cast<std::int64_t>(k.after.size()));
        list.reset();
    }
}

}  // namespace day_during_loads_test
