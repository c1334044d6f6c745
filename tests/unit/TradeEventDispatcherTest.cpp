/*
 * Sends raw JSON events to a TradeEventDispatcher and compares what reaches the windows with an
 * exact, ordered journal. The fixture builds an AppCore around fake windows, whose calls are noted
 * in one shared journal, while toasts go to a recording list. A test opens the windows it needs,
 * signs in a role where that matters, sends its event and then checks journal, rows and toasts.
 * Table tests rebuild the fixture before each case, because journal, target table and toasts would
 * otherwise carry over. Two tests at the end check the row key and the window finder without a
 * dispatcher.
 */
#include <gtest/gtest.h>

#include <QLoggingCategory>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/AppCore.h"
#include "core/TradeEventTargets.h"
#include "model/NumText.h"
#include "model/constantModelClass.h"
#include "model/myUserListModelClass.h"
#include "net/TradeEventDispatcher.h"
#include "support/FakeTradeEventTargets.h"
#include "support/Printers.h"
#include "support/RecordingToasts.h"
#include "support/TestSettings.h"

namespace trade_event_dispatcher_test {

namespace {

using namespace fakeTargets;

// Takes the id as a pointer to member, so one helper serves trades, positions and conversations. A
// row without an id shows as -1 and keeps its place in the result. Ids are cut to whole numbers
// here, so 11.0 is listed as 11; the journal is where the difference stays visible.
template <class Rows>
std::vector<int> idsOf(const Rows& rows, std::optional<Num> Rows::value_type::*id) {
    std::vector<int> ids;
    for (const auto& r : rows) ids.push_back(r.*id ? static_cast<int>((r.*id)->toInt()) : -1);
    return ids;
}

// The chat tables use these three numbers directly as senders and recipients: 40 is the signed-in
// user, 30 the parent and 1 the super admin.
constexpr std::int64_t ownId = 40;
constexpr std::int64_t parentId = 30;
constexpr std::int64_t superAdminId = 1;

class TradeEventDispatcherTest : public testing::Test {
protected:
    // The journal and the target table are shared by the whole process, so both are emptied before
    // anything is registered, or an earlier test's entries would count here. The core comes before
    // the dispatcher, which is built on it.
    void SetUp() override {
        journal.clear();
        tradeEventTargets::clear();
        toasts.shown.clear();
        core = std::make_unique<AppCore>(testSettings(dir));
        dispatcher = std::make_unique<TradeEventDispatcher>(*core);
        // Stands in for sending the symbol list to the quote stream. The journal then shows that
        // the list was sent and at which point between the row change and the refresh.
        dispatcher->setSubscribeAll([] { note("quote stream: whole list"); });

        fakeTargets::addAll();
        // As the real openers do: each registers its window's controller, and the alert window's
        // opening raises the alert flag.
        tradeEventTargets::Openers& o = tradeEventTargets::openers();
        o.showAnnouncementPopup = [](const QString& text) { note("announcement window: " + text.toStdString()); };
        // Captures the fixture and looks the core up when it is called, so it uses the core of the
        // current case. Registering the controller inside the opener matters: the alert's data is
        // handed over right after the opening, and the window has to be found by then.
        o.showIPTradeAlertPopUp = [this] {
            note("IP-trade alert window");
            core->registry().put(std::make_unique<FakeIpAlert>());
            core->state().isAlertPopupOpen = true;
        };
        o.showSuperAdminTradePopUp = [this] {
            note("bulk-trade alert window");
            core->registry().put(std::make_unique<FakeBulkAlert>());
            core->state().isAlertPopupOpen = true;
        };
        o.showAdminSupportChatPopup = [] { note("admin support chat window"); };
        o.showUserSupportChatPopup = [] { note("user support chat window"); };

        auto constants = std::make_shared<constantModelClass::ConstantData>();
        // The id the super admin's messages carry in the chat cases. It lives in the constants,
        // apart from the own profile, which holds the parent's id.
        constants->superAdminId = Num::integer(superAdminId);
        core->state().constants = constants;
    }
    // The dispatcher goes first because it was built on the core. The openers still hold this
    // fixture and would reach for a core that is gone, so the table is emptied before the fixture
    // ends.
    void TearDown() override {
        dispatcher.reset();
        core.reset();
        tradeEventTargets::clear();
    }
    // A new run for the next case of a table.
    void fresh() {
        // googletest has already run SetUp once, so the first case of a table rebuilds an unused
        // fixture. The core is replaced here: a pointer from open() or a reference into the state
        // must not be kept across this call, and signing in has to be done again after it.
        TearDown();
        SetUp();
    }

    // Role 0: no own profile.
    void signInAs(int role) {
        if (role == 0) {
            core->state().ownProfile.reset();
            return;
        }
        // Only the ids and the role are filled in. The balance figures stay absent until a test
        // sets them.
        auto me = std::make_shared<myUserListModelClass::UserData>();
        me->userId = Num::integer(ownId);
        me->parentId = Num::integer(parentId);
        me->role = Num::integer(role);
        core->state().ownProfile = me;
    }
    template <class F>
    F* open() {
        // Opening a window means registering its controller. The registry owns it, and the pointer
        // returned is for filling in rows and reading them back.
        return core->registry().put(std::make_unique<F>());
    }
    void send(const std::string& event) { dispatcher->handle(QByteArray::fromStdString(event)); }

    // "warning: text" or "success: text", in order.
    std::vector<std::string> toastsShown() const {
        // The kind is put in front of the text, so one comparison checks kind, wording and order
        // together. A kind that is neither warning nor success is shown as an error.
        std::vector<std::string> out;
        for (const ToastRequest& t : toasts.shown) {
            const char* kind = t.kind == ToastKind::Warning   ? "warning: "
                               : t.kind == ToastKind::Success ? "success: "
                                                              : "error: ";
            out.push_back(kind + t.message.toStdString());
        }
        return out;
    }

    // Declared first and so destroyed last: the settings given to the core live in this directory,
    // which has to outlast it.
    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    std::unique_ptr<TradeEventDispatcher> dispatcher;
    RecordingToasts toasts;
};

// ---------------------------------------------------------------------------------------------
// Trades.

// A filtered window's filter is by default one no row can be told against (for the net positions, a
// user's).
struct Rows {
    // The tables fill these by position: {true, false, {7, 8}} is an open, unfiltered window
    // showing rows 7 and 8. The two filters count only when filtered is true. An unfiltered trades
    // window takes a new trade directly although its default filter says untold.
    bool open = true;
    bool filtered = false;
    std::vector<int> ids;
    tradeEventTargets::TradeFilter tradeFilter{.untold = true};
    tradeEventTargets::PositionFilter positionFilter{.byUser = true};
};
// Not open, so no controller is registered for the window and the event has to pass it by without
// a journal entry.
const Rows closed{false};

TEST_F(TradeEventDispatcherTest, TradesAreAppliedByStatusTradeStatusAndFilter) {
    // Both carry tradeStatus 1, so the deleted cases also show that this number takes an order out
    // of the pending list only together with the executed status.
    const std::string executed = R"({"trade":{"tradeId":7,"symbolName":"GOLD","status":"executed"},"tradeStatus":1})";
    const std::string deleted = R"({"trade":{"tradeId":7,"symbolName":"GOLD","status":"deleted"},"tradeStatus":1})";
    // The tail goes in after the trade object has closed, so tradeStatus becomes a member of the
    // event and not of the trade.
    const auto pendingWith = [](const std::string& tail) {
        return R"({"trade":{"tradeId":7,"symbolName":"GOLD","status":"pending"})" + tail + "}";
    };
    struct Case {
        const char* what;
        Rows pending;
        Rows trades;
        std::string event;
        std::vector<int> pendingAfter;
        std::vector<int> tradesAfter;
        Journal effects;
    };
    // Traced for the first case: executed with the number 1 takes order 7 out of the pending rows
    // {7, 8}, leaving {8}, and then puts it on top of {5}, giving {7, 5}. Pending comes before
    // trades in the journal. A pending event with a numeric tradeStatus replaces its row in place;
    // without one the row is removed and the order enters at the top. Under a filter that cannot
    // judge a new row the list is reloaded, but rows already shown can still be replaced or
    // removed.
    const Case cases[] = {
        {"executed with tradeStatus 1 moves to the top of the trades",
         {true, false, {7, 8}},
         {true, false, {5}},
         executed,
         {8},
         {7, 5},
         {"pending -7", "pending refresh", "trades +7", "trades refresh"}},
        {"a second copy of an executed trade adds no second row",
         {true, false, {8}},
         {true, false, {7, 5}},
         executed,
         {8},
         {7, 5},
         {"pending - nothing", "pending refresh"}},
        {"executed without tradeStatus leaves the pending orders alone",
         {true, false, {7, 8}},
         {true, false, {5}},
         R"({"trade":{"tradeId":7,"symbolName":"GOLD","status":"executed"}})",
         {7, 8},
         {7, 5},
         {"trades +7", "trades refresh"}},
        {"the text \"1\" is not tradeStatus 1",
         {true, false, {7, 8}},
         {true, false, {5}},
         R"({"trade":{"tradeId":7,"symbolName":"GOLD","status":"executed"},"tradeStatus":"1"})",
         {7, 8},
         {7, 5},
         {"trades +7", "trades refresh"}},
        {"executed under filters that cannot tell it: it leaves the orders, the trades load again",
         {true, true, {7, 8}},
         {true, true, {5}},
         executed,
         {8},
         {5},
         {"pending -7", "pending refresh", "trades reload", "trades refresh"}},
        {"executed under a filter it matches joins the trades",
         {true, true, {7, 8}},
         {true, true, {5}, {.symbolId = Num::integer(40)}},
         R"({"trade":{"tradeId":7,"symbolId":40,"symbolName":"GOLD","status":"executed"},"tradeStatus":1})",
         {8},
         {7, 5},
         {"pending -7", "pending refresh", "trades +7", "trades refresh"}},
        {"executed under a filter it does not match stays out of the trades",
         closed,
         {true, true, {5}, {.symbolId = Num::integer(41)}},
         R"({"trade":{"tradeId":7,"symbolId":40,"symbolName":"GOLD","status":"executed"},"tradeStatus":1})",
         {},
         {5},
         {"trades refresh"}},
        {"executed while the trade window is closed",
         {true, false, {7, 8}},
         closed,
         executed,
         {8},
         {},
         {"pending -7", "pending refresh"}},
        {"deleted takes the trade row away and leaves the pending orders alone",
         {true, false, {7}},
         {true, false, {7, 5}},
         deleted,
         {7},
         {5},
         {"trades -7", "trades refresh"}},
        {"deleted leaves a filtered list too",
         closed,
         {true, true, {7, 5}},
         deleted,
         {},
         {5},
         {"trades -7", "trades refresh"}},
        {"deleted for a trade not shown does nothing", closed, {true, false, {5}}, deleted, {}, {5}, {}},
        {"pending with tradeStatus 0 replaces the row where it stands",
         {true, false, {8, 7}},
         {true, false, {5}},
         pendingWith(R"(,"tradeStatus":0)"),
         {8, 7},
         {5},
         {"pending =7", "pending refresh"}},
        {"pending with tradeStatus 0 for an order not shown comes in at the top",
         {true, false, {8}},
         closed,
         pendingWith(R"(,"tradeStatus":0)"),
         {7, 8},
         {},
         {"pending +7", "pending subscribe GOLD", "pending refresh"}},
        {"pending without tradeStatus for an order shown takes its row's place at the top",
         {true, false, {8, 7}},
         closed,
         pendingWith(""),
         {7, 8},
         {},
         {"pending -7", "pending +7", "pending subscribe GOLD", "pending refresh"}},
        {"pending with tradeStatus 1 under a filter it cannot be told against replaces the row where it stands "
         "and loads the list again",
         {true, true, {8, 7}},
         closed,
         pendingWith(R"(,"tradeStatus":1)"),
         {8, 7},
         {},
         {"pending =7", "pending reload", "pending refresh"}},
        {"pending without tradeStatus for an order shown under a filter takes its row's place at the top",
         {true, true, {8, 7}},
         closed,
         pendingWith(""),
         {7, 8},
         {},
         {"pending -7", "pending +7", "pending subscribe GOLD", "pending refresh"}},
        {"a new order a filter cannot tell: the orders load again",
         {true, true, {8}},
         closed,
         pendingWith(""),
         {8},
         {},
         {"pending reload", "pending refresh"}},
        {"a new order under a client's filter, of that client, joins",
         {true, true, {8}, {.userId = Num::integer(3), .userIsClient = true}},
         closed,
         R"({"trade":{"tradeId":7,"userId":3,"symbolName":"GOLD","status":"pending"}})",
         {7, 8},
         {},
         {"pending +7", "pending subscribe GOLD", "pending refresh"}},
        {"tradeStatus 1.0 and a tradeId as numeric text match row 7",
         {true, false, {7, 8}},
         closed,
         R"({"trade":{"tradeId":" 7","symbolName":"GOLD","status":"pending"},"tradeStatus":1.0})",
         {7, 8},
         {},
         {"pending =7", "pending refresh"}},
        {"an order without a tradeId adds no row",
         {true, false, {7, 8}},
         closed,
         R"({"trade":{"symbolName":"GOLD","status":"pending"}})",
         {7, 8},
         {},
         {"pending refresh"}},
        {"an order without status is a pending order",
         {true, false, {8}},
         closed,
         R"({"trade":{"tradeId":7,"symbolName":"GOLD"}})",
         {7, 8},
         {},
         {"pending +7", "pending subscribe GOLD", "pending refresh"}},
        {"a pending order while its window is closed touches no other window",
         closed,
         {true, false, {5}},
         pendingWith(R"(,"tradeStatus":1)"),
         {},
         {5},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        // A window is registered only when the case has it open. The filter is set before the
        // event, since the decision to join, stay out or reload is made while the event is
        // handled.
        if (c.pending.open) {
            auto* p = open<FakePending>();
            p->filtered = c.pending.filtered;
            p->filter = c.pending.tradeFilter;
            for (int id : c.pending.ids) p->rows.push_back(tradeRow(id));
        }
        if (c.trades.open) {
            auto* t = open<FakeTrades>();
            t->filtered = c.trades.filtered;
            t->filter = c.trades.tradeFilter;
            for (int id : c.trades.ids) t->rows.push_back(tradeRow(id));
        }
        send(c.event);
        // The whole journal is compared, so a call on a window the case does not mention fails it
        // just as a missing or misplaced call does.
        EXPECT_EQ(journal, c.effects);
        if (c.pending.open) {
            // The window is looked up again because the pointer above ended with its block;
            // finding it also shows that the event left it open.
            EXPECT_EQ(idsOf(core->registry().find<FakePending>()->rows, &TradeData::tradeId), c.pendingAfter);
        }
        if (c.trades.open) {
            EXPECT_EQ(idsOf(core->registry().find<FakeTrades>()->rows, &TradeData::tradeId), c.tradesAfter);
        }
        EXPECT_TRUE(toasts.shown.empty());
    }
}

// Trades under chosen days or a status tell an event's trade by the trade itself: one executed now is of
// the days exactly when they reach today; a trade deleted is of them by its execution time; the status is
// the row's, and a list of deleted trades takes a trade deleted now. Only a search loads the list again.
TEST_F(TradeEventDispatcherTest, TradesTellDaysAndStatusThemselvesAndLoadAgainOnlyForASearch) {
    // Midnight at the start of a December day, not in UTC, like the executionDateTime in the
    // events, which names no zone. As an until value it is the first moment outside the range:
    // until day(19) takes in the whole of the 18th.
    const auto day = [](int d) { return DateTime::fromFields(2026, 12, d, 0, 0, 0, 0, 0, false); };
    // The filter carries its own clock, so a case gives the same result on any day. With 11:30 on
    // the 18th, from day(1) until day(19) holds the trade, while until day(18) ended at midnight,
    // eleven and a half hours too early.
    const DateTime now = DateTime::fromFields(2026, 12, 18, 11, 30, 0, 0, 0, false);
    const std::string executed = R"({"trade":{"tradeId":7,"status":"executed"}})";
    const std::string deleted =
        R"({"trade":{"tradeId":7,"status":"deleted","executionDateTime":"2026-12-10T10:15:00"}})";
    // Without an execution time a deleted trade cannot be placed in a range of days. That leaves
    // the reload as the only way to know, even though its status can be judged.
    const std::string deletedUntimed = R"({"trade":{"tradeId":7,"status":"deleted"}})";
    const std::optional<QString> deletedOnly = QString("deleted");
    struct Case {
        const char* what;
        tradeEventTargets::TradeFilter filter;
        std::vector<int> shown;
        std::string event;
        std::vector<int> after;
        Journal effects;
    };
    // An executed trade is measured against the filter's now, a deleted one against its own
    // execution time. Executed on the 10th at 10:15, it lies inside from day(10) until day(11) and
    // before from day(11). A list of deleted trades gains the row that other lists lose. Staying
    // out is still followed by a refresh, but not by a reload.
    const std::vector<Case> cases = {
        {"executed now, days up to today: it joins",
         {.from = day(1), .until = day(19), .now = now},
         {5},
         executed,
         {7, 5},
         {"trades +7", "trades refresh"}},
        {"executed now, days from today with no end: it joins",
         {.from = day(18), .now = now},
         {5},
         executed,
         {7, 5},
         {"trades +7", "trades refresh"}},
        {"executed now, days that ended yesterday: it stays out and nothing loads",
         {.from = day(1), .until = day(18), .now = now},
         {5},
         executed,
         {5},
         {"trades refresh"}},
        {"executed now, days from tomorrow: it stays out",
         {.from = day(19), .now = now},
         {5},
         executed,
         {5},
         {"trades refresh"}},
        {"executed under the executed status: it joins",
         {.status = QString("executed"), .now = now},
         {5},
         executed,
         {7, 5},
         {"trades +7", "trades refresh"}},
        {"executed under the deleted status: it stays out",
         {.status = deletedOnly, .now = now},
         {5},
         executed,
         {5},
         {"trades refresh"}},
        {"executed under a search: the list loads again",
         {.now = now, .untold = true},
         {5},
         executed,
         {5},
         {"trades reload", "trades refresh"}},
        {"deleted under the deleted status: it joins",
         {.status = deletedOnly, .now = now},
         {5},
         deleted,
         {7, 5},
         {"trades +7", "trades refresh"}},
        {"deleted under the deleted status and the days it was executed in: it joins",
         {.status = deletedOnly, .from = day(10), .until = day(11), .now = now},
         {5},
         deleted,
         {7, 5},
         {"trades +7", "trades refresh"}},
        {"deleted under the deleted status, executed before the days: it stays out",
         {.status = deletedOnly, .from = day(11), .now = now},
         {5},
         deleted,
         {5},
         {"trades refresh"}},
        {"deleted without its time under the deleted status and days: the list loads again",
         {.status = deletedOnly, .from = day(11), .now = now},
         {5},
         deletedUntimed,
         {5},
         {"trades reload", "trades refresh"}},
        {"deleted under the deleted status, its row shown: the row takes the record",
         {.status = deletedOnly, .now = now},
         {7, 5},
         deleted,
         {7, 5},
         {"trades =7", "trades refresh"}},
        {"deleted under another status: it leaves the list",
         {.status = QString("executed"), .now = now},
         {7, 5},
         deleted,
         {5},
         {"trades -7", "trades refresh"}},
    };
    // The windows here are always filtered, so these results come from the filter's own judgement
    // and never from the shortcut an unfiltered list takes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        auto* t = open<FakeTrades>();
        t->filtered = true;
        t->filter = c.filter;
        for (int id : c.shown) t->rows.push_back(tradeRow(id));
        send(c.event);
        EXPECT_EQ(journal, c.effects);
        EXPECT_EQ(idsOf(t->rows, &TradeData::tradeId), c.after);
    }
}

TEST_F(TradeEventDispatcherTest, TheInsertedTradeIsTheEventsRecord) {
    auto* trades = open<FakeTrades>();
    // Price is sent as text and quantity as a number, and both arrive in the row as numbers. The
    // row therefore holds the record read from the event, not merely its id.
    send(R"({"trade":{"tradeId":9,"symbolName":"GOLD","price":"2450.50","quantity":2,"status":"executed"}})");
    ASSERT_EQ(trades->rows.size(), 1u);
    EXPECT_EQ(trades->rows[0].price, Num::real(2450.5));
    EXPECT_EQ(trades->rows[0].quantity, Num::integer(2));
    EXPECT_EQ(trades->rows[0].status, QStringLiteral("executed"));
}

// ---------------------------------------------------------------------------------------------
// Positions.

TEST_F(TradeEventDispatcherTest, PositionsAreInsertedRemovedAndReplacedBySymbolId) {
    // Every position part rides on an event with a trade part, which is what lets it apply.
    const auto withTrade = [](const std::string& position) {
        // Trade 99 is pending and this test opens no pending window, so the trade part leaves no
        // trace and the journal shows the position's effects alone.
        return R"({"trade":{"tradeId":99,"status":"pending"},"position":)" + position + "}";
    };
    const std::string newTwelve = withTrade(R"({"data":{"symbolId":12,"symbolName":"S12","quantity":3}})");
    const std::string elevenReplaced = withTrade(R"({"data":{"symbolId":11,"symbolName":"S11","quantity":3}})");
    // The same row 11 as above, but with quantity 0 and positionStatus 1. It is the status that
    // removes it: the cases with the text "1" keep their row.
    const std::string elevenClosed =
        withTrade(R"({"data":{"symbolId":11,"symbolName":"S11","quantity":0},"positionStatus":1})");
    struct Case {
        const char* what;
        Rows window;
        QStringList subscribed;
        std::string event;
        std::vector<int> after;
        QStringList subscribedAfter;
        Journal effects;
    };
    // Traced for the first case: row 12 goes on top, so the rows are 12, 10, 11. Walking down
    // them, S12 is missing and goes to the front of {S10}, S10 is there already, and S11 goes in
    // front of that: {S11, S12, S10}. The whole list is then sent, and the refresh follows. Under
    // a user's filter no row is touched and the list is reloaded. Exchange and symbol filters can
    // be judged from the event, and a position they exclude does not even cause a refresh.
    const Case cases[] = {
        {"a new position goes to the top and the rows' missing names to the front of the list",
         {true, false, {10, 11}},
         {"S10"},
         newTwelve,
         {12, 10, 11},
         {"S11", "S12", "S10"},
         {"positions +12", "quote stream: whole list", "positions refresh"}},
        {"under a user's filter an event's position goes into no row: the list loads again",
         {true, true, {10, 11}},
         {"S10"},
         newTwelve,
         {10, 11},
         {"S10"},
         {"positions reload"}},
        {"under a user's filter an empty list loads again",
         {true, true, {}},
         {},
         newTwelve,
         {},
         {},
         {"positions reload"}},
        {"under an exchange filter a new position of that exchange joins",
         {true, true, {10, 11}, {}, {.exchangeId = Num::integer(2)}},
         {},
         withTrade(R"({"data":{"symbolId":12,"exchangeId":2,"symbolName":"S12","quantity":3}})"),
         {12, 10, 11},
         {"S11", "S10", "S12"},
         {"positions +12", "quote stream: whole list", "positions refresh"}},
        {"under an exchange filter a new position of another exchange stays out",
         {true, true, {10, 11}, {}, {.exchangeId = Num::integer(2)}},
         {},
         withTrade(R"({"data":{"symbolId":12,"exchangeId":1,"symbolName":"S12","quantity":3}})"),
         {10, 11},
         {},
         {}},
        {"under an exchange filter a new position without its exchange: the list loads again",
         {true, true, {10, 11}, {}, {.exchangeId = Num::integer(2)}},
         {},
         newTwelve,
         {10, 11},
         {},
         {"positions reload"}},
        {"the whole list is sent even when no name was missing",
         {true, false, {10}},
         {"S12", "S10"},
         newTwelve,
         {12, 10},
         {"S12", "S10"},
         {"positions +12", "quote stream: whole list", "positions refresh"}},
        {"positionStatus 1 removes the row",
         {true, false, {10, 11}},
         {},
         elevenClosed,
         {10},
         {},
         {"positions -11", "positions refresh"}},
        {"positionStatus 1 under a user's filter removes nothing: the list loads again",
         {true, true, {10, 11}},
         {},
         elevenClosed,
         {10, 11},
         {},
         {"positions reload"}},
        {"positionStatus 1 under an exchange filter removes the row",
         {true, true, {10, 11}, {}, {.exchangeId = Num::integer(2)}},
         {},
         elevenClosed,
         {10},
         {},
         {"positions -11", "positions refresh"}},
        {"an existing row is replaced",
         {true, false, {10, 11}},
         {},
         elevenReplaced,
         {10, 11},
         {},
         {"positions =11 quantity 3", "positions refresh"}},
        {"an existing row keeps its figures under a user's filter: the list loads again",
         {true, true, {10, 11}},
         {},
         elevenReplaced,
         {10, 11},
         {},
         {"positions reload"}},
        {"an existing row is replaced under a symbol filter",
         {true, true, {10, 11}, {}, {.symbolId = Num::integer(11)}},
         {},
         elevenReplaced,
         {10, 11},
         {},
         {"positions =11 quantity 3", "positions refresh"}},
        {"positionStatus as the text \"1\" replaces",
         {true, false, {10, 11}},
         {},
         withTrade(R"({"data":{"symbolId":11,"quantity":3},"positionStatus":"1"})"),
         {10, 11},
         {},
         {"positions =11 quantity 3", "positions refresh"}},
        {"a symbolId of 11.0 is row 11",
         {true, false, {10, 11}},
         {},
         withTrade(R"({"data":{"symbolId":11.0,"quantity":3}})"),
         {10, 11},
         {},
         {"positions =11.0 quantity 3", "positions refresh"}},
        {"only a symbolId removes that row",
         {true, false, {10, 11}},
         {},
         withTrade(R"({"symbolId":11})"),
         {10},
         {},
         {"positions -11", "positions refresh"}},
        {"only a symbolId as numeric text removes that row",
         {true, false, {10, 11}},
         {},
         withTrade(R"({"symbolId":"11"})"),
         {10},
         {},
         {"positions -11", "positions refresh"}},
        {"only a symbolId under a user's filter removes nothing: the list loads again",
         {true, true, {10, 11}},
         {},
         withTrade(R"({"symbolId":11})"),
         {10, 11},
         {},
         {"positions reload"}},
        {"only a symbolId not shown does nothing",
         {true, false, {10, 11}},
         {},
         withTrade(R"({"symbolId":13})"),
         {10, 11},
         {},
         {}},
        {"a symbolId that is not numeric does nothing",
         {true, false, {10, 11}},
         {},
         withTrade(R"({"symbolId":"eleven"})"),
         {10, 11},
         {},
         {}},
        {"a closed window subscribes nothing", closed, {"S10"}, newTwelve, {}, {"S10"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        // Set before the event because the names already in this list decide which ones are added.
        // A name that is present keeps its place and is not added twice.
        core->state().arrSymbolNames = c.subscribed;
        if (c.window.open) {
            auto* p = open<FakePositions>();
            p->filtered = c.window.filtered;
            p->filter = c.window.positionFilter;
            for (int id : c.window.ids) p->rows.push_back(positionRow(id));
        }
        send(c.event);
        EXPECT_EQ(journal, c.effects);
        // Compares the order as well as the names, since new names have to go in front of those
        // already subscribed.
        EXPECT_EQ(core->state().arrSymbolNames.names(), c.subscribedAfter);
        if (c.window.open) {
            EXPECT_EQ(idsOf(core->registry().find<FakePositions>()->rows, &positionListData::symbolId), c.after);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Events while a window's new list loads.

// A trade row as "id", with "@price" when it is an event's record (the fixture rows have no price).
std::vector<std::string> tradeRowsShown(const std::vector<TradeData>& rows) {
    // The events of the next test all carry price 99, so "7@99" is row 7 as the event described it
    // and a plain "7" is row 7 as the reply brought it. Ids alone could not tell the two apart.
    std::vector<std::string> out;
    for (const TradeData& r : rows) out.push_back(idText(r.tradeId) + (r.price ? "@" + idText(r.price) : ""));
    return out;
}
// A position row as "id x quantity".
std::vector<std::string> positionRowsShown(const std::vector<positionListData>& rows) {
    // The fixture's rows have quantity 1 and the events send 3, so "11x3" is a row taken from an
    // event and "11x1" one from the reply.
    std::vector<std::string> out;
    for (const positionListData& r : rows) out.push_back(idText(r.symbolId) + "x" + idText(r.quantity));
    return out;
}

TEST_F(TradeEventDispatcherTest, EventsDuringALoadAreMadeAgainOnTheNewListsRows) {
    // The tail again belongs to the event and not to the trade, which is why the tradeStatus cases
    // pass it separately.
    const auto trade = [](int id, const char* status, const char* tail = "") {
        return R"({"trade":{"tradeId":)" + std::to_string(id) + R"(,"symbolName":"GOLD","price":99,"status":")" +
               status + R"("})" + tail + "}";
    };
    const auto position = [](const std::string& part) {
        return R"({"trade":{"tradeId":99,"status":"executed"},"position":)" + part + "}";
    };
    enum Window { Pending, Trades, Positions };
    struct Case {
        const char* what;
        Window window;
        bool filtered;
        std::vector<std::string> events;
        std::vector<int> reply;  // the ids of the new list, top first
        std::vector<std::string> after;
    };
    // Reading the cases: with reply {1, 7}, a pending order without tradeStatus gives {7@99, 1},
    // since its row moves to the top, while tradeStatus 0 gives {1, 7@99}, replaced where it
    // stands. An executed trade the reply already holds keeps the reply's row, shown as "7"
    // without a price. Pairs of events check that the edits run in the order they came: executed
    // then deleted leaves nothing, where the reverse order would leave 7 on the list.
    const Case cases[] = {
        {"an executed trade the new list lacks goes to its top",
         Trades,
         false,
         {trade(7, "executed")},
         {1, 2},
         {"7@99", "1", "2"}},
        {"an executed trade the new list holds shows once", Trades, false, {trade(7, "executed")}, {7, 1}, {"7", "1"}},
        {"a deleted trade the old rows did not show leaves the new list",
         Trades,
         false,
         {trade(7, "deleted")},
         {7, 1},
         {"1"}},
        {"an executed trade a filter cannot tell stays out", Trades, true, {trade(7, "executed")}, {1}, {"1"}},
        {"executed, then deleted: not shown", Trades, false, {trade(7, "executed"), trade(7, "deleted")}, {1}, {"1"}},
        {"a new order the new list lacks goes to its top", Pending, false, {trade(7, "pending")}, {1}, {"7@99", "1"}},
        {"a new order the new list holds shows once, at its top",
         Pending,
         false,
         {trade(7, "pending")},
         {1, 7},
         {"7@99", "1"}},
        {"a new order the new list holds under a filter shows once, at its top",
         Pending,
         true,
         {trade(7, "pending")},
         {1, 7},
         {"7@99", "1"}},
        {"a replaced order takes its row's place where it stands",
         Pending,
         false,
         {trade(7, "pending", R"(,"tradeStatus":0)")},
         {1, 7},
         {"1", "7@99"}},
        {"an order executed meanwhile leaves the new list",
         Pending,
         false,
         {trade(7, "executed", R"(,"tradeStatus":1)")},
         {1, 7},
         {"1"}},
        {"placed, then executed: not shown",
         Pending,
         false,
         {trade(7, "pending"), trade(7, "executed", R"(,"tradeStatus":1)")},
         {1},
         {"1"}},
        {"a replaced order under a filter takes its row's place where it stands",
         Pending,
         true,
         {trade(7, "pending", R"(,"tradeStatus":1)")},
         {1, 7},
         {"1", "7@99"}},
        {"a new position the new list lacks goes to its top",
         Positions,
         false,
         {position(R"({"data":{"symbolId":12,"quantity":3}})")},
         {10},
         {"12x3", "10x1"}},
        {"a changed position the new list holds is replaced in place, once",
         Positions,
         false,
         {position(R"({"data":{"symbolId":11,"quantity":3}})")},
         {10, 11},
         {"10x1", "11x3"}},
        {"a position closed meanwhile leaves the new list",
         Positions,
         false,
         {position(R"({"data":{"symbolId":11,"quantity":0},"positionStatus":1})")},
         {10, 11},
         {"10x1"}},
        {"a position gone meanwhile leaves the new list",
         Positions,
         false,
         {position(R"({"symbolId":11})")},
         {10, 11},
         {"10x1"}},
        {"under a filter a gone position stays",
         Positions,
         true,
         {position(R"({"symbolId":11})")},
         {10, 11},
         {"10x1", "11x1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        // The old rows are empty, as View, Clear and Apply leave them; the event comes while the new
        // list loads, which then lands and has the kept edits made on it.
        const auto run = [&](auto* window, auto row, auto shown) {
            // Generic over the window, the maker of its fixture rows and the way its rows are
            // printed, so one sequence of load, events and reply serves the three kinds.
            window->filtered = c.filtered;
            // The position and trade filters are different types, so the branch has to be chosen
            // at compile time: the assignment meant for the other kind would not compile. Both
            // filters are ones the event cannot be judged against.
            if constexpr (std::is_same_v<decltype(window), FakePositions*>) {
                window->filter = {.byUser = true};
            } else {
                window->filter = {.untold = true};
            }
            // Raised before the events are sent, because it is the running load that makes the
            // window keep the edits for later.
            window->loading = true;
            for (const std::string& event : c.events) send(event);
            // A reply replaces the list as a whole, so whatever the events did to the old rows is
            // lost here. Only the kept edits can bring it back.
            window->rows.clear();
            for (int id : c.reply) window->rows.push_back(row(id));
            window->loading = false;
            // Runs the edits in the order they were kept, each against the rows the one before it
            // left behind. The load is already marked as finished by then.
            for (auto& edit : window->kept) edit(*window);
            EXPECT_EQ(shown(window->rows), c.after);
        };
        // Each case names one window and just that one is opened, so the trade part that rides
        // along with a position event has no window to change.
        if (c.window == Pending) run(open<FakePending>(), tradeRow, tradeRowsShown);
        if (c.window == Trades) run(open<FakeTrades>(), tradeRow, tradeRowsShown);
        if (c.window == Positions) run(open<FakePositions>(), positionRow, positionRowsShown);
    }

    // Without a load nothing is kept, and the record goes into the row as it was read.
    fresh();
    // The counterpart to the table: with no load running, the change is made at once and kept
    // stays empty, so a later load has no old edit to make again.
    auto* trades = open<FakeTrades>();
    send(trade(7, "executed"));
    EXPECT_TRUE(trades->kept.empty());
    EXPECT_EQ(tradeRowsShown(trades->rows), std::vector<std::string>{"7@99"});
}

// A position part applies only beside a trade member, and a null trade counts as none. Row 10 is
// shown and the first two events name it, so without this rule they would remove it.
TEST_F(TradeEventDispatcherTest, WithoutATradeMemberNothingReachesTradesOrPositions) {
    auto* pending = open<FakePending>();
    pending->rows = {tradeRow(7)};
    auto* positions = open<FakePositions>();
    positions->rows = {positionRow(10)};
    // The events go to the same windows one after another with no fresh start, so the journal has
    // to stay empty through all three.
    for (const char* event : {R"({"position":{"symbolId":10}})", R"({"trade":null,"position":{"symbolId":10}})",
                              R"({"tradeStatus":1,"position":{"data":{"symbolId":12}}})"}) {
        SCOPED_TRACE(event);
        send(event);
        EXPECT_TRUE(journal.empty()) << testing::PrintToString(journal);
    }
    EXPECT_EQ(positions->rows.size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// Chat.

TEST_F(TradeEventDispatcherTest, AChatMessageGoesToTheRolesWindowWhenItAcceptsItAndScrollsAListThatHadMessages) {
    // Names which chat window is open, independently of the role. That lets a case open the window
    // that is not the role's own and show that it receives nothing.
    enum class Window { None, User, Admin };
    struct Case {
        const char* what;
        int role;
        Window window;
        // In the cases, 1 is the chat with the parent and 2 the chat with the super admin. It
        // decides which of the ids 30 and 1 may stand opposite the user's own 40.
        std::int64_t partner;       // the user chat's
        std::optional<int> opened;  // the admin chat's open conversation's senderId
        int before;                 // messages held before
        int sender;
        int recipient;
        Journal effects;
        std::vector<std::string> shown;
    };
    const std::string adminSays = "warning: You have new message from Admin : hello";
    // Role 4 uses the user chat; roles 1 to 3 use the admin chat. When the role's window is open,
    // the message goes in or is refused, and a refusal raises no toast. With it closed, roles 3
    // and 4 get the toast, while 1, 2 and 5 get nothing. The admin chat accepts a message when the
    // open conversation's senderId, 55 here, is its sender or its recipient. The scroll comes
    // before the rebuild and is left out for a chat that was empty.
    const Case cases[] = {
        {"client, parent chat, own message",
         4,
         Window::User,
         1,
         {},
         1,
         40,
         30,
         {"user chat scroll 100", "user chat rebuild"},
         {}},
        {"client, parent chat, parent's message",
         4,
         Window::User,
         1,
         {},
         2,
         30,
         40,
         {"user chat scroll 100", "user chat rebuild"},
         {}},
        {"client, parent chat, super admin's message refused", 4, Window::User, 1, {}, 1, 1, 40, {}, {}},
        {"client, super admin chat, super admin's message",
         4,
         Window::User,
         2,
         {},
         1,
         1,
         40,
         {"user chat scroll 100", "user chat rebuild"},
         {}},
        {"client, super admin chat, own message",
         4,
         Window::User,
         2,
         {},
         1,
         40,
         1,
         {"user chat scroll 100", "user chat rebuild"},
         {}},
        {"client, super admin chat, parent's message refused", 4, Window::User, 2, {}, 1, 30, 40, {}, {}},
        {"client, first message of an empty chat: no scroll",
         4,
         Window::User,
         1,
         {},
         0,
         30,
         40,
         {"user chat rebuild"},
         {}},
        {"client with the chat closed gets the toast", 4, Window::None, 1, {}, 0, 30, 40, {}, {adminSays}},
        {"client: the admin chat is not the client's window", 4, Window::Admin, 1, 30, 1, 30, 40, {}, {adminSays}},
        {"master with the chat closed gets the toast", 3, Window::None, 1, {}, 0, 30, 40, {}, {adminSays}},
        {"super admin with the chat closed gets nothing", 1, Window::None, 1, {}, 0, 30, 40, {}, {}},
        {"admin with the chat closed gets nothing", 2, Window::None, 1, {}, 0, 30, 40, {}, {}},
        {"role 5 with the chat closed gets nothing", 5, Window::None, 1, {}, 0, 30, 40, {}, {}},
        {"super admin: the user chat is not its window", 1, Window::User, 1, {}, 1, 40, 30, {}, {}},
        {"admin, message to the open conversation's sender",
         2,
         Window::Admin,
         1,
         55,
         1,
         2,
         55,
         {"admin chat scroll 100", "admin chat rebuild"},
         {}},
        {"admin, message from the open conversation's sender",
         2,
         Window::Admin,
         1,
         55,
         1,
         55,
         2,
         {"admin chat scroll 100", "admin chat rebuild"},
         {}},
        {"admin, message of another conversation refused", 2, Window::Admin, 1, 55, 1, 56, 2, {}, {}},
        {"master, first message of the open conversation",
         3,
         Window::Admin,
         1,
         55,
         0,
         55,
         3,
         {"admin chat rebuild"},
         {}},
        {"admin chat with no conversation open accepts nothing", 1, Window::Admin, 1, {}, 1, 55, 1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        // Follows fresh(), which replaces the core and with it any profile signed in before.
        signInAs(c.role);
        // Points into whichever chat is open, so the checks below need not know its kind. It stays
        // null with no window, and the message checks are then skipped.
        std::vector<chatMessageData>* list = nullptr;
        if (c.window == Window::User) {
            auto* chat = open<FakeUserChat>();
            chat->partner = c.partner;
            list = &chat->list;
        } else if (c.window == Window::Admin) {
            auto* chat = open<FakeAdminChat>();
            if (c.opened) chat->open = conversation(*c.opened, 1);
            list = &chat->list;
        }
        // Filler messages: their number decides whether the list scrolls, and their text differs
        // from "hello", so the new message can be told from them.
        if (list) list->assign(static_cast<std::size_t>(c.before), messageRow(9));
        send(R"({"chatStatus":1,"chatSupportData":{"senderId":)" + std::to_string(c.sender) + R"(,"recipientId":)" +
             std::to_string(c.recipient) + R"(,"message":"hello"}})");
        EXPECT_EQ(journal, c.effects);
        EXPECT_EQ(toastsShown(), c.shown);
        if (list) {
            // An accepted message always leaves at least the rebuild in the journal, so a case
            // without effects is one where the list must keep its length.
            const bool inserted = !c.effects.empty();
            ASSERT_EQ(list->size(), static_cast<std::size_t>(c.before + (inserted ? 1 : 0)));
            if (inserted) {
                // The newest message stands at the front of the list, ahead of the ones held
                // before.
                EXPECT_EQ(list->front().message, QStringLiteral("hello"));
                EXPECT_EQ(list->front().senderId, Num::integer(c.sender));
            }
        }
    }
}

// Statuses are compared as numbers: the text "1" and true both fail. The last event has a proper
// status but arrives after the profile is gone, and without a role there is no telling which chat
// it belongs to. No toast stands in for it either.
TEST_F(TradeEventDispatcherTest, AChatStatusThatIsNotTheNumberOneOrAMissingProfileChangesNothing) {
    signInAs(4);
    auto* chat = open<FakeUserChat>();
    send(R"({"chatStatus":"1","chatSupportData":{"senderId":40,"message":"hello"}})");
    send(R"({"chatStatus":true,"chatSupportData":{"senderId":40,"message":"hello"}})");
    signInAs(0);
    send(R"({"chatStatus":1,"chatSupportData":{"senderId":40,"message":"hello"}})");
    EXPECT_TRUE(chat->list.empty());
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(toasts.shown.empty());
}

TEST_F(TradeEventDispatcherTest, AConversationChangeMovesTheConversationToTheTopOfBothLists) {
    signInAs(2);
    const std::string changed =
        R"({"updatedUsersChatListStatus":1,"updatedUsersChatListData":[)"
        R"({"senderId":6,"recipientId":1,"unreadCount":3,"senderUserName":"client6"},{"senderId":99}]})";
    struct Case {
        const char* what;
        std::vector<chatChannelData> all;
        std::vector<chatChannelData> shown;
        std::optional<int> opened;
        std::vector<int> allSenders;
        std::vector<int> shownSenders;
        std::optional<std::int64_t> unread;  // the moved conversation's, in both lists
        bool selected;
    };
    // For the open conversation the event's count of 3 is set to 0 and the row is marked as
    // selected, as it is being read. For another one the 3 stays. In the case where the search
    // hides conversation 6, both lists get it unread and unmarked although it is open. In the last
    // case the row 6 to 2 does not match the event's 6 to 1, so a second row with sender 6 is
    // added and the old one stays below it.
    const Case cases[] = {
        {"the open conversation is read and selected",
         {conversation(5, 1, 0), conversation(6, 1, 2)},
         {conversation(6, 1, 2)},
         6,
         {6, 5},
         {6},
         0,
         true},
        {"another conversation keeps its unread count",
         {conversation(5, 1, 0), conversation(6, 1, 2)},
         {conversation(5, 1, 0), conversation(6, 1, 2)},
         5,
         {6, 5},
         {6, 5},
         3,
         false},
        {"a conversation the search hides is added to the shown ones unmarked",
         {conversation(5, 1, 0), conversation(6, 1, 2)},
         {conversation(5, 1, 0)},
         6,
         {6, 5},
         {6, 5},
         3,
         false},
        {"a conversation matches only with both ids: 6 to 2 stays",
         {conversation(6, 2, 4)},
         {conversation(6, 2, 4)},
         {},
         {6, 6},
         {6, 6},
         3,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        // Needed again in every round, since fresh() drops the profile signed in before the loop.
        signInAs(2);
        auto* chat = open<FakeAdminChat>();
        chat->all = c.all;
        chat->shown = c.shown;
        if (c.opened) chat->open = conversation(*c.opened, 1);
        send(changed);
        EXPECT_EQ(idsOf(chat->all, &chatChannelData::senderId), c.allSenders);
        EXPECT_EQ(idsOf(chat->shown, &chatChannelData::senderId), c.shownSenders);
        // The full list and the searched one hold separate copies of the conversation. Both have
        // to be changed, or clearing the search would bring the old count back.
        for (const auto* list : {&chat->all, &chat->shown}) {
            EXPECT_EQ(list->front().recipientId, Num::integer(1));
            EXPECT_EQ(list->front().unreadCount, c.unread);
            EXPECT_EQ(list->front().isSelected, c.selected);
        }
        // Two lists change, yet the window is rebuilt once.
        EXPECT_EQ(journal, Journal{"admin chat rebuild"});
        EXPECT_TRUE(toasts.shown.empty());
    }
}

TEST_F(TradeEventDispatcherTest, NewMessageToastsAndWhatTheirTapOpensByRole) {
    // The message holds markup characters and has to reach the toast as plain text, unchanged. The
    // change event has chatSupportData but no chatStatus, so it raises the toast about the
    // conversation and not the chat message's own.
    const std::string changed =
        R"({"updatedUsersChatListStatus":1,"updatedUsersChatListData":[{"senderId":6,)"
        R"("recipientId":1,"senderUserName":"client6"}],"chatSupportData":{"message":"hi <b>"}})";
    const std::string message = R"({"chatStatus":1,"chatSupportData":{"senderId":30,"message":"hello"}})";
    struct Case {
        int role;
        const char* opens;
        bool chatToast;  // the chat message's own toast
    };
    // Roles 3 and 4 are led to the user support chat, the others to the admin support chat. The
    // conversation toast is shown to all five roles, while the chat message's own toast appears
    // just for 3 and 4.
    const Case cases[] = {
        {1, "admin support chat window", false}, {2, "admin support chat window", false},
        {3, "user support chat window", true},   {4, "user support chat window", true},
        {5, "admin support chat window", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        fresh();
        signInAs(c.role);
        send(changed);
        send(message);
        // This toast names the sender and breaks the line after "from". The one for a chat message
        // always says Admin and stays on one line, so the two can be told apart by their text.
        std::vector<std::string> expected{"warning: You have new message from\nclient6 : hi <b>"};
        if (c.chatToast) expected.push_back("warning: You have new message from Admin : hello");
        ASSERT_EQ(toastsShown(), expected);
        for (const ToastRequest& t : toasts.shown) {
            EXPECT_FALSE(t.isFromTop);
            ASSERT_TRUE(t.onTap);
            // Cleared before the tap, so the journal afterwards holds what this one tap opened and
            // nothing from the toast before it.
            journal.clear();
            t.onTap();
            EXPECT_EQ(journal, Journal{c.opens});
        }
    }
}

TEST_F(TradeEventDispatcherTest, AConversationChangeWithTheChatClosedNeedsTheMessageForItsToast) {
    signInAs(1);
    // The first event lacks the message part, the second has an empty list, and the third has a
    // list entry that is not an object. None of the three can raise a toast.
    send(R"({"updatedUsersChatListStatus":1,"updatedUsersChatListData":[{"senderId":6,"senderUserName":"c6"}]})");
    send(R"({"updatedUsersChatListStatus":1,"updatedUsersChatListData":[]})");
    send(R"({"updatedUsersChatListStatus":1,"updatedUsersChatListData":["c6"],"chatSupportData":{"message":"x"}})");
    EXPECT_TRUE(toasts.shown.empty());
    // The message part only has to be there: an empty object is enough. The missing name and text
    // come out blank, which leaves just the fixed wording, the line break and the colon.
    send(R"({"updatedUsersChatListStatus":1,"updatedUsersChatListData":[{"senderId":6}],"chatSupportData":{}})");
    EXPECT_EQ(toastsShown(), std::vector<std::string>{"warning: You have new message from\n : "});
}

// ---------------------------------------------------------------------------------------------
// Balances, toasts, alerts.

TEST_F(TradeEventDispatcherTest, BalancesAreCopiedOnlyWhenTheFourFiguresAreAllPresent) {
    struct Case {
        const char* what;
        std::string userData;
        bool copied;
        std::optional<Num> credit;
        std::optional<Num> marginBalance;
    };
    // credit, profitLoss, brokerageTotal and tradeMarginBalance must all read as numbers or
    // nothing is copied; "n/a" counts as missing. marginBalance is not one of the four, so it
    // blocks nothing, but it is copied as it came: when the event leaves it out, the 5 set below
    // is erased. Numeric text is accepted, so "1500.5" becomes 1500.5.
    const Case cases[] = {
        {"numbers and numeric text; marginBalance absent is copied as absent",
         R"({"credit":"1500.5","profitLoss":-20,"brokerageTotal":"3","tradeMarginBalance":0})", true, Num::real(1500.5),
         std::nullopt},
        {"with marginBalance",
         R"({"credit":100,"profitLoss":-20,"brokerageTotal":3,"tradeMarginBalance":0,"marginBalance":7.25})", true,
         Num::integer(100), Num::real(7.25)},
        {"without profitLoss nothing is copied",
         R"({"credit":100,"brokerageTotal":3,"tradeMarginBalance":0})",
         false,
         {},
         {}},
        {"a profitLoss that is not numeric counts as absent",
         R"({"credit":100,"profitLoss":"n/a","brokerageTotal":3,"tradeMarginBalance":0})",
         false,
         {},
         {}},
        {"without tradeMarginBalance nothing is copied",
         R"({"credit":100,"profitLoss":1,"brokerageTotal":3})",
         false,
         {},
         {}},
        {"a null part is no part", "null", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        signInAs(3);
        // A reference into the profile itself, which the dispatcher changes in place. It holds for
        // this round only, since fresh() replaces the core.
        auto& me = *core->state().ownProfile;
        // Known values to begin with. After a refused part, credit must still be 1, profitLoss 2
        // and marginBalance 5, which shows that the copy is all or nothing.
        me.credit = Num::integer(1);
        me.profitLoss = Num::integer(2);
        me.brokerageTotal = Num::integer(3);
        me.tradeMarginBalance = Num::integer(4);
        me.marginBalance = Num::integer(5);
        // The positions window is the one rebuilt when the balances change. It has to be open, or
        // a copied part and a refused one would leave the same empty journal.
        open<FakePositions>();
        send(R"({"userData":)" + c.userData + "}");
        if (c.copied) {
            EXPECT_EQ(me.credit, c.credit);
            EXPECT_EQ(me.profitLoss, Num::integer(-20));
            EXPECT_EQ(me.brokerageTotal, Num::integer(3));
            EXPECT_EQ(me.tradeMarginBalance, Num::integer(0));
            EXPECT_EQ(me.marginBalance, c.marginBalance);
            EXPECT_EQ(journal, Journal{"positions rebuild"});
        } else {
            EXPECT_EQ(me.credit, Num::integer(1));
            EXPECT_EQ(me.profitLoss, Num::integer(2));
            EXPECT_EQ(me.marginBalance, Num::integer(5));
            EXPECT_TRUE(journal.empty());
        }
    }
}

TEST_F(TradeEventDispatcherTest, AnnouncementsAndPriceAlerts) {
    struct Case {
        std::string event;
        Journal effects;
        std::vector<std::string> shown;
    };
    // The announcement text goes to its window with its markup untouched, and the price alert
    // becomes a success toast. Both need the number 1 as status and a real text as data:
    // announcementData 5 and text 2450 are dropped, not turned into text.
    const Case cases[] = {
        {R"({"announcementStatus":1,"announcementData":"Market <i>opens</i> at 9:15"})",
         {"announcement window: Market <i>opens</i> at 9:15"},
         {}},
        {R"({"announcementStatus":"1","announcementData":"x"})", {}, {}},
        {R"({"announcementStatus":1,"announcementData":5})", {}, {}},
        {R"({"symbolPriceAlertStatus":1,"symbolPriceAlertData":{"text":"GOLD crossed 2450"}})",
         {},
         {"success: GOLD crossed 2450"}},
        // An alert without its text has nothing to show.
        {R"({"symbolPriceAlertStatus":1,"symbolPriceAlertData":{}})", {}, {}},
        {R"({"symbolPriceAlertStatus":1,"symbolPriceAlertData":{"text":2450}})", {}, {}},
        {R"({"symbolPriceAlertStatus":true,"symbolPriceAlertData":{"text":"x"}})", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        fresh();
        signInAs(4);
        send(c.event);
        EXPECT_EQ(journal, c.effects);
        EXPECT_EQ(toastsShown(), c.shown);
    }
}

TEST_F(TradeEventDispatcherTest, AlertsOpenForSuperAdminsAndAdminsAndNotificationsForAllButClients) {
    const std::string ipAndNotice = R"({"ipTradeStatus":1,"ipTradeData":{"totalQuantity":40,"symbolTitle":"GOLD APR"},)"
                                    R"("notificationStatus":1,"notificationMessage":"Order placed"})";
    // The order is fixed: the opener runs first and registers the window, the alert's data is
    // handed to it next, and the rebuild shows it. With the first two swapped there would be no
    // window to take the data.
    const Journal ipAlert{"IP-trade alert window", "IP-trade alert takes GOLD APR", "IP-trade alert rebuild"};
    const std::vector<std::string> notice{"success: Order placed"};
    struct Case {
        int role;  // 0: no own profile
        Journal effects;
        std::vector<std::string> shown;
    };
    // Roles 1 and 2 get both parts. Roles 3 and 5 get the notice without the alert window. Role 4
    // gets neither, and so does a user without a profile, although that is not the same as being a
    // client.
    const Case cases[] = {{1, ipAlert, notice}, {2, ipAlert, notice}, {3, {}, notice},
                          {4, {}, {}},          {5, {}, notice},      {0, {}, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        fresh();
        signInAs(c.role);
        send(ipAndNotice);
        EXPECT_EQ(journal, c.effects);
        EXPECT_EQ(toastsShown(), c.shown);
        // The flag is raised by the opener in the fixture, so it must be set exactly in the cases
        // where the alert window was opened.
        EXPECT_EQ(core->state().isAlertPopupOpen, !c.effects.empty());
    }
}

TEST_F(TradeEventDispatcherTest, EveryToastAnEventRaisesCarriesTheEventChannelsMark) {
    // Each event raises one toast for an administrator (role 3) with no chat window open.
    const std::string events[] = {
        R"({"symbolPriceAlertStatus":1,"symbolPriceAlertData":{"text":"GOLD crossed 2450"}})",
        R"({"notificationStatus":1,"notificationMessage":"Order placed"})",
        R"({"chatStatus":1,"chatSupportData":{"senderId":30,"message":"hello"}})",
        R"({"updatedUsersChatListStatus":1,"updatedUsersChatListData":[{"senderId":6,"senderUserName":"c6"}],)"
        R"("chatSupportData":{"message":"hi"}})",
    };
    for (const std::string& event : events) {
        SCOPED_TRACE(event);
        fresh();
        signInAs(3);
        send(event);
        // Stops the test when there is no toast, since the next line reads the first one.
        ASSERT_EQ(toasts.shown.size(), 1u);
        EXPECT_TRUE(toasts.shown[0].fromEventChannel);
    }
}

TEST_F(TradeEventDispatcherTest, ABulkTradeAlertEndsTheEventForEveryRole) {
    // Each part here would show if it were applied: the executed trade would take order 7 out of
    // the pending rows and add it to the trades, the position would remove row 10, and the notice
    // would raise a second toast. That makes the checks below a test of what did not happen.
    const std::string event =
        R"({"symbolPriceAlertStatus":1,"symbolPriceAlertData":{"text":"GOLD crossed 2450"},)"
        R"("alertTradeStatus":1,"alertTradeData":{"totalQuantity":"250","symbolTitle":"SILVER"},)"
        R"("notificationStatus":1,"notificationMessage":"n",)"
        R"("trade":{"tradeId":7,"symbolName":"GOLD","status":"executed"},"tradeStatus":1,"position":{"symbolId":10}})";
    const Journal bulkAlert{"bulk-trade alert window", "bulk-trade alert takes SILVER", "bulk-trade alert rebuild"};
    for (int role : {1, 2, 3, 4, 5, 0}) {
        SCOPED_TRACE(role);
        fresh();
        signInAs(role);
        open<FakePending>()->rows = {tradeRow(7)};
        open<FakeTrades>();
        open<FakePositions>()->rows = {positionRow(10)};
        send(event);
        // The window opens for roles 1 and 2 only, but the event ends at the bulk alert for the
        // other roles too, even though they see nothing of it. The price alert's toast is out by
        // then, because that part is handled earlier.
        EXPECT_EQ(journal, role == 1 || role == 2 ? bulkAlert : Journal{});
        EXPECT_EQ(core->state().isAlertPopupOpen, role == 1 || role == 2);
        // The price alert comes before the bulk-trade alert; nothing after it applies.
        EXPECT_EQ(toastsShown(), std::vector<std::string>{"success: GOLD crossed 2450"});
        EXPECT_EQ(core->registry().find<FakePending>()->rows.size(), 1u);
        EXPECT_TRUE(core->registry().find<FakeTrades>()->rows.empty());
        EXPECT_EQ(core->registry().find<FakePositions>()->rows.size(), 1u);
    }
}

TEST_F(TradeEventDispatcherTest, WithoutItsWindowAPartOnlyWritesADebugLine) {
    signInAs(1);
    // Drops the opener functions but leaves the table of window kinds as it was, so it is the
    // missing opener that is tested here and not a missing kind.
    tradeEventTargets::openers() = {};
    send(R"({"announcementStatus":1,"announcementData":"a","ipTradeStatus":1,"ipTradeData":{"totalQuantity":1},)"
         R"("notificationStatus":1,"notificationMessage":"Order placed"})");
    EXPECT_TRUE(journal.empty());
    // The fixture's opener is what raises this flag. With no opener the alert is not marked as
    // open, and the notice that follows is still shown.
    EXPECT_FALSE(core->state().isAlertPopupOpen);
    EXPECT_EQ(toastsShown(), std::vector<std::string>{"success: Order placed"});
}

// ---------------------------------------------------------------------------------------------
// One part at a time.

std::vector<QString> debugLines;
// Qt takes a plain function pointer as its message handler, which cannot capture anything, so the
// lines are gathered in a variable outside the test. Type and category are both checked, which
// keeps other debug output from changing the count.
void keepDebugLines(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtDebugMsg && QLatin1String(context.category) == QLatin1String("zoliq.events"))
        debugLines.push_back(text);
}

TEST_F(TradeEventDispatcherTest, APartThatDoesNotReadGoesToTheDebugOutputAndTheOthersStillApply) {
    debugLines.clear();
    // The rules and the handler apply to the whole process, so both are put back once the events
    // are sent and before the results are checked.
    QLoggingCategory::setFilterRules(QStringLiteral("zoliq.events.debug=true"));
    const QtMessageHandler previous = qInstallMessageHandler(keepDebugLines);

    signInAs(1);
    auto* pending = open<FakePending>();
    pending->rows = {tradeRow(7)};
    auto* positions = open<FakePositions>();
    positions->rows = {positionRow(10)};
    // Three of the parts cannot be read: the conversation list is a text, the balances are a list,
    // and totalQuantity is 40.0 where a whole number is wanted. The notice, the replaced order 7
    // and the removal of position 10 have to come through all the same. The text "10" is good
    // enough as a symbolId.
    send(R"({"updatedUsersChatListStatus":1,"updatedUsersChatListData":"oops",)"
         R"("userData":[1],)"
         R"("ipTradeStatus":1,"ipTradeData":{"totalQuantity":40.0},)"
         R"("notificationStatus":1,"notificationMessage":"Order placed",)"
         R"("trade":{"tradeId":7,"symbolName":"GOLD","status":"pending"},"tradeStatus":1,)"
         R"("position":{"symbolId":"10"}})");
    // A trade that does not read leaves the position part to apply.
    send(R"({"trade":{"tradeId":8,"userName":5},"position":{"data":{"symbolId":12,"symbolName":"S12"}}})");

    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());

    EXPECT_EQ(toastsShown(), std::vector<std::string>{"success: Order placed"});
    EXPECT_FALSE(core->state().isAlertPopupOpen);
    EXPECT_EQ(idsOf(pending->rows, &TradeData::tradeId), std::vector<int>{7});
    // Row 10 left with the first event and row 12 came with the second. That second trade fails to
    // read because userName is a number, yet it still counts as a trade member, so the position
    // beside it applies. A missing or null trade would have held the position back.
    EXPECT_EQ(idsOf(positions->rows, &positionListData::symbolId), std::vector<int>{12});
    EXPECT_EQ(journal, (Journal{"pending =7", "pending refresh", "positions -10", "positions refresh", "positions +12",
                                "quote stream: whole list", "positions refresh"}));
    const auto logged = [&](const char* part) {
        return std::any_of(debugLines.begin(), debugLines.end(),
                           [&](const QString& l) { return l.contains(QLatin1String(part)); });
    };
    EXPECT_TRUE(logged("conversation change"));
    EXPECT_TRUE(logged("balances"));
    EXPECT_TRUE(logged("IP-trade alert"));
    EXPECT_TRUE(logged("userName")) << "the failing key is named";
    // One line for each unreadable part: three from the first event and the trade from the second.
    // A fifth would mean that a part which applied was reported as well.
    EXPECT_EQ(debugLines.size(), 4u) << testing::PrintToString(debugLines);
}

// Balances, the chat message and the notice depend on the profile and are dropped, the chat even
// with its window open. The price alert and the trade ask for no role and go through. One event
// carries all five, so a missing profile must not end the handling early.
TEST_F(TradeEventDispatcherTest, WithoutAnOwnProfileThePartsThatNeedNoRoleStillApply) {
    signInAs(0);
    auto* trades = open<FakeTrades>();
    open<FakeUserChat>();
    send(R"({"userData":{"credit":1,"profitLoss":1,"brokerageTotal":1,"tradeMarginBalance":1},)"
         R"("chatStatus":1,"chatSupportData":{"senderId":30,"message":"hello"},)"
         R"("symbolPriceAlertStatus":1,"symbolPriceAlertData":{"text":"GOLD crossed 2450"},)"
         R"("notificationStatus":1,"notificationMessage":"n",)"
         R"("trade":{"tradeId":7,"symbolName":"GOLD","status":"executed"}})");
    EXPECT_EQ(toastsShown(), std::vector<std::string>{"success: GOLD crossed 2450"});
    EXPECT_EQ(journal, (Journal{"trades +7", "trades refresh"}));
    EXPECT_EQ(trades->rows.size(), 1u);
}

TEST_F(TradeEventDispatcherTest, AWindowJustClosedReceivesNothing) {
    signInAs(4);
    open<FakePending>()->rows = {tradeRow(7)};
    open<FakeUserChat>();
    open<FakePositions>()->rows = {positionRow(10)};
    // Removed controllers are deleted only once the event loop runs again: still there, but closed.
    core->registry().remove<FakePending>();
    // The dispatcher must go by what the registry calls open and not by whether the object still
    // exists. These three cover the row windows, the chat and the balances' rebuild.
    core->registry().remove<FakeUserChat>();
    core->registry().remove<FakePositions>();
    send(R"({"chatStatus":1,"chatSupportData":{"senderId":30,"message":"hello"},)"
         R"("userData":{"credit":1,"profitLoss":1,"brokerageTotal":1,"tradeMarginBalance":1},)"
         R"("trade":{"tradeId":7,"status":"pending"},"tradeStatus":1,"position":{"symbolId":10}})");
    EXPECT_TRUE(journal.empty()) << testing::PrintToString(journal);
    // The closed chat does not swallow the toast.
    EXPECT_EQ(toastsShown(), std::vector<std::string>{"warning: You have new message from Admin : hello"});

    // A kind no screen has added reaches nothing, registered or not.
    tradeEventTargets::remove(Kind::Trades);
    // The window is registered after its kind was taken out of the table. Being open is not
    // enough: the table is what links a kind to its controller type, so the trade finds no window.
    open<FakeTrades>();
    send(R"({"trade":{"tradeId":7,"status":"executed"}})");
    EXPECT_TRUE(journal.empty());
}

TEST_F(TradeEventDispatcherTest, NotAnObjectIsNoEvent) {
    signInAs(1);
    // No text at all, valid JSON that is not an object, and an object that breaks off. Each has to
    // be passed over quietly, with no toast about it.
    for (const char* event : {"", "null", "[1]", R"("text")", "{"}) {
        SCOPED_TRACE(event);
        send(event);
    }
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(toasts.shown.empty());
}

TEST(RowKeyTest, IdsMatchByNumericValue) {
    struct Case {
        std::optional<Num> a;
        std::optional<Num> b;
        bool same;
    };
    // Whole and real forms of one value are the same key, so 5 matches 5.0 but not 5.5, and 0
    // matches -0.0 although the two doubles differ in their bits. Two missing ids match each
    // other, while a missing id does not match 0. 1e300 lies far beyond a 64-bit integer, so the
    // comparison cannot rest on converting both sides to one.
    const Case cases[] = {
        {Num::integer(5), Num::integer(5), true},   {Num::integer(5), Num::real(5.0), true},
        {Num::integer(5), Num::real(5.5), false},   {Num::real(5.5), Num::real(5.5), true},
        {Num::integer(0), Num::real(-0.0), true},   {std::nullopt, std::nullopt, true},
        {std::nullopt, Num::integer(0), false},     {Num::integer(-1), Num::integer(1), false},
        {Num::real(1e300), Num::real(1e300), true}, {Num::integer(1), Num::real(1e300), false},
    };
    for (const Case& c : cases) {
        const RowKey a(c.a), b(c.b);
        EXPECT_EQ(a == b, c.same) << idText(c.a) << " vs " << idText(c.b);
        if (c.same) {
            // Equal keys must hash alike or a hashed container would miss them. Unequal keys are
            // not checked, as they are allowed to share a hash.
            EXPECT_EQ(a.hash(), b.hash());
        }
    }
}

// A second controller type that may be the pending orders' window.
class OtherPending : public FakePending {};

// The finder keeps its answers between events, yet after each change to the registry or to the table
// of kinds it answers as a fresh look-up does.
TEST(TradeEventFinderTest, AnswersAsAFreshLookUpAfterEveryChange) {
    // The kinds are kept for the whole process, so they are emptied first; the registry and the
    // finder belong to this test alone.
    tradeEventTargets::clear();
    ControllerRegistry registry;
    tradeEventTargets::Finder finder(registry);
    // Asks the finder before the fresh look-up, so its answer cannot profit from what the fresh
    // one does. Controller and target are compared separately, then both answers with the window
    // the step expects.
    const auto pendingIs = [&](BaseController* expected) {
        const tradeEventTargets::Open<Kind::PendingOrders> kept = finder.find<Kind::PendingOrders>();
        const tradeEventTargets::Open<Kind::PendingOrders> fresh =
            tradeEventTargets::find<Kind::PendingOrders>(registry);
        EXPECT_EQ(kept.controller, fresh.controller);
        EXPECT_EQ(kept.target, fresh.target);
        EXPECT_EQ(kept.controller, expected);
        // Asked twice with nothing changed in between: the same answer.
        EXPECT_EQ(finder.find<Kind::PendingOrders>().target, kept.target);
    };

    pendingIs(nullptr);  // no screen added the kind
    // The window is registered, but its kind has no type yet, so the next check still expects
    // nothing. The finder has just answered null, and it must not hold on to that answer once the
    // kind is added.
    FakePending* pending = registry.put(std::make_unique<FakePending>());
    pendingIs(nullptr);
    tradeEventTargets::add<Kind::PendingOrders, FakePending>();
    pendingIs(pending);
    // The target is the same object seen through another of its base classes. The cast spells out
    // which one, because its address need not be that of the controller.
    EXPECT_EQ(finder.find<Kind::PendingOrders>().target, static_cast<tradeEventTargets::TradeRowsTarget*>(pending));
    EXPECT_FALSE(finder.find<Kind::Trades>());

    // Another type for the kind, registered lazily: created by the first look-up, once.
    tradeEventTargets::add<Kind::PendingOrders, OtherPending>();
    // Counts how often the factory runs. Several look-ups follow, and the window must be built by
    // the first of them and then reused.
    int created = 0;
    OtherPending* lazy = nullptr;
    registry.lazyPut<OtherPending>([&] {
        ++created;
        auto made = std::make_unique<OtherPending>();
        lazy = made.get();
        return made;
    });
    // Goes through the finder alone, so it is the finder's own look-up that has to create the
    // window. Calling pendingIs first would leave open which of its two look-ups did so.
    BaseController* const found = finder.find<Kind::PendingOrders>().controller;
    ASSERT_NE(lazy, nullptr);
    EXPECT_EQ(found, lazy);
    pendingIs(lazy);
    EXPECT_EQ(created, 1);

    // The answer becomes null although the FakePending is still registered: the kind now stands
    // for OtherPending, and the finder must not fall back to the type it had before. Adding
    // FakePending again brings the first window back.
    registry.remove<OtherPending>();
    pendingIs(nullptr);
    tradeEventTargets::add<Kind::PendingOrders, FakePending>();
    pendingIs(pending);
    // From here on the registry stays as it is and only the table of kinds changes: one kind
    // removed, all of them added, all cleared. The finder has to notice these changes just as it
    // does those in the registry.
    tradeEventTargets::remove(Kind::PendingOrders);
    pendingIs(nullptr);
    addAll();
    pendingIs(pending);
    tradeEventTargets::clear();
    pendingIs(nullptr);
    registry.clear();
}

}  // namespace

}  // namespace trade_event_dispatcher_test
