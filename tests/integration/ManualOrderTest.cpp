/*
 * Drives the manual order form's controller against a test server, checking what it asks for, how
 * it derives quantity and lot, which messages it refuses with, and the exact bytes it posts. A
 * test opens the controller through the fixture, which first signs in and loads the session's
 * constants and exchanges, then changes its observable fields or calls its handlers, and reads
 * back fields, toasts and logged request bodies. Replies that must be late, refused or absent are
 * queued on the server before the action that triggers them. The last tests leave the controller
 * out: they check the demo data and follow a booked trade through the event channel to the
 * signed-in client's lists.
 */
#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>
#include <nlohmann/json.hpp>

#include "core/TradeEventTargets.h"
#include "model/DateFormats.h"
#include "model/constantModelClass.h"
#include "model/exchangeListModelClass.h"
#include "net/ApiService.h"
#include "net/SocketIOService.h"
#include "net/TradeEventDispatcher.h"
#include "net/calls/Writes.h"
#include "support/FakeTimeSource.h"
#include "support/FakeTradeEventTargets.h"
#include "support/SessionTest.h"
#include "ui/orders/manualOrderController.h"

namespace manual_order_test {

using Js = nlohmann::json;
using GlobalSymbolData = manualOrderController::GlobalSymbolData;
using ExchangeData = manualOrderController::ExchangeData;
using Type = manualOrderController::Type;
using UserData = manualOrderController::UserData;

namespace {

// client1 (user 8) is in admin1's down-line; 1101 is a whole-lot MCX contract of 100, 1106 one of 5
// that trades in odd lots.
const Num kClient = Num::integer(8);
// These ids come back as exchangeId 1 and 2 in the request bodies, which is how a test tells which
// pick caused a request.
const Num kMcx = Num::integer(1);
const Num kNse = Num::integer(2);

// The two prices differ on purpose of the checks: a buy must post the ask as its referencePrice
// (2450.5) and a sell the bid (2449.0), so a mix-up of sides shows. Passing nullopt for ask, bid
// or lotSize builds a symbol that lacks it.
GlobalSymbolData symbolOf(std::int64_t id, const Num& exchangeId, std::optional<Num> lotSize, bool oddLots,
                          std::optional<Num> ask = Num::real(2450.5), std::optional<Num> bid = Num::integer(2449)) {
    GlobalSymbolData s;
    s.symbolId = Num::integer(id);
    s.exchangeId = exchangeId;
    s.symbolTitle = QStringLiteral("SYM%1").arg(id);
    s.lotSize = lotSize;
    s.oddLotTrade = Num::integer(oddLots ? 1 : 0);
    s.ask = ask;
    s.bid = bid;
    return s;
}

// Opens the form in the state the session would give it and holds the helpers that fill it, send
// it and read the server's log. A test that needs odd session data sets beforeOpen and then calls
// open().
class ManualOrderTest : public SessionTest {
protected:
    // The base set-up runs first because open() relies on the session objects it provides. The
    // clock must exist before open(), which hands it to the controller.
    void SetUp() override {
        SessionTest::SetUp();
        clock = std::make_shared<FakeTimeSource>(DateTime::fromFields(2026, 12, 15, 10, 20, 30, 0, 0, false));
    }

    // The session's constants and exchanges as the main window holds them ("ALL" first), then the window.
    manualOrderController* open(const QString& user = QStringLiteral("admin1")) {
        // Signing in comes before the two list calls, and the controller comes last, since it
        // reads the constants and exchanges when it opens.
        signIn(user);
        const auto constants =
            await<AllApiCallService::ConstantListModel>([&](auto done) { calls.getConstantCall(&context, done); });
        // EXPECT is used here because gtest's fatal ASSERT macros compile only in functions
        // returning void, and this one returns the controller.
        EXPECT_TRUE(constants && constants->data);
        core->state().constants = std::make_shared<constantModelClass::ConstantData>(*constants->data);
        const auto exchanges =
            await<AllApiCallService::ExchangeListModel>([&](auto done) { calls.getExchangeListCall(&context, done); });
        EXPECT_TRUE(exchanges && !exchanges->data.empty());
        // A reference into the shared state, so the assignment and the insert below change the
        // list the controller will read.
        auto& shared = core->state().dropdownLists.arrExchange;
        shared = exchanges->data;
        // The "ALL" entry with id -1 goes in front of the server's exchanges. The controller must
        // leave it out of its own list, as an order needs one real exchange.
        shared.insert(shared.begin(), ExchangeData{.exchangeId = Num::integer(-1), .name = QString("ALL")});
        // The hook runs after the shared lists are filled and before the controller is built, the
        // one moment at which a change to them affects the opening.
        if (beforeOpen) beforeOpen();
        // Drops the sign-in and list requests from the log, so bodies() shows just what was sent
        // from the opening onwards.
        server().clearRequests();
        // The registry takes ownership; the pointer handed to the test is borrowed and must not be
        // deleted.
        auto* c = core->registry().put(std::make_unique<manualOrderController>(clock));
        EXPECT_TRUE(waitUntil([&] { return !c->isScriptListLoading(); }));
        return c;
    }

    // Returns the bodies as raw text in the order the server logged them, so that key order and
    // number format can be compared as well as values. The path is given without its "/api/v1/"
    // prefix.
    std::vector<std::string> bodies(const std::string& path) {
        std::vector<std::string> out;
        for (const Js& r : server().requests(QString::fromStdString("/api/v1/" + path)))
            out.push_back(r["body"].get<std::string>());
        return out;
    }

    // Scripts a reply to a POST on the path. The HTTP status stays 200 even for a refusal: the
    // outcome under test is the statusCode inside the body. The delay and the missing answer are
    // written into the entry only when asked for.
    void queueReply(const std::string& path, const Js& body, int delayMs = 0, bool noAnswer = false) {
        Js entry = {{"method", "POST"}, {"path", "/api/v1/" + path}, {"status", 200}, {"body", body}};
        if (delayMs > 0) entry["delayMs"] = delayMs;
        if (noAnswer) entry["noAnswer"] = true;
        server().queue(entry);
    }

    // Every check passes: client1, MCX, the given symbol, Rate 2450.5, its quantity, Yes, superAdmin, device data.
    void fillForm(manualOrderController* c, const GlobalSymbolData& symbol, const QString& quantity) {
        // The user passes through an empty choice first, so client1 is selected anew even when an
        // earlier fill in the same test left it selected.
        c->selectedUser.set(UserData{});
        UserData user;
        user.userId = kClient;
        user.userName = QStringLiteral("client1");
        c->selectedUser.set(user);
        // The field is set directly because onExchangePicked would also empty the symbol and the
        // script list and send a list request.
        c->selectedExchange.set(ExchangeData{.exchangeId = kMcx, .name = QString("MCX")});
        // The symbol must be picked before the quantity is typed: the edit divides by the symbol's
        // lot size, and the pick itself writes a quantity that the typed one then replaces.
        c->onSymbolPicked(symbol);
        c->priceController.set(QStringLiteral("2450.5"));
        // Focus is held just around the edit, as when a user types. The edit derives the lot from
        // the quantity: 200 on a lot size of 100 gives Lot 2.
        c->qtyFocus.set(true);
        c->qtyController.set(quantity);
        c->onQuantityEdited(quantity);
        c->qtyFocus.set(false);
        // Tapping the option that is already chosen switches it back to 0, so a second fill in the
        // same test must not tap again.
        if (c->brokerageCalculatedOption() != 1) c->onBrokerageTapped(1);
        c->deviceIdController.set(QStringLiteral("dev-9"));
        c->deviceController.set(QStringLiteral("Desk PC"));
        c->ipAddressController.set(QStringLiteral("10.1.2.3"));
        // The afternoon hour tells the two formats apart: bodies carry 14:05:00 while the
        // confirmation shows 02:05:00 PM.
        c->setExecutionTime(QDate(2026, 12, 15), 14, 5);
    }

    // Sends the form for the side and waits until its request ended.
    void send(manualOrderController* c, bool buy) {
        // The side is set first because sendManualTrade reads it from isBuy to choose the
        // tradeType and the busy flag.
        c->isBuy.set(buy);
        c->sendManualTrade();
        // Checked before the event loop runs again, so the busy flag must be set within the call
        // itself and not when the request goes out or ends.
        EXPECT_TRUE(buy ? c->isBuyLoading() : c->isSellLoading());
        // A request the server never answers ends at the client's time-out.
        EXPECT_TRUE(waitUntil([&] { return !c->isBuyLoading() && !c->isSellLoading(); }, 10000));
    }

    // Shared with the controller, so a test can compare the form's default execution time with the
    // very clock that supplied it.
    std::shared_ptr<FakeTimeSource> clock;
    // Empty unless a test sets it, and it has to be set before open() to have an effect.
    std::function<void()> beforeOpen;
};

// Checks what opening alone does: it filters the exchanges, moves past the "ALL" entry to the
// superAdmin choice, sets the defaults and sends no symbol request.
TEST_F(ManualOrderTest, OpeningPreparesTheListsAndDefaults) {
    beforeOpen = [&] {
        // Two "ALL" entries in the session's list: only the first goes.
        auto& list = core->state().constants->manuallyTradeAddedFor;
        // One extra entry goes to the front and one to the back, with different ids, so the checks
        // below can tell which of the two was removed.
        list.insert(list.begin(), Type{.name = QString("ALL"), .id = QString("all")});
        list.push_back(Type{.name = QString("ALL"), .id = QString("all2")});
    };
    manualOrderController* c = open();

    ASSERT_FALSE(c->arrExchangeList.empty());
    for (const ExchangeData& e : c->arrExchangeList) EXPECT_NE(e.name, QString("ALL"));
    // The shared list is still one longer than the controller's, so "ALL" was left out of the
    // controller's own list and not erased from the session's.
    EXPECT_EQ(c->arrExchangeList.size(), core->state().dropdownLists.arrExchange.size() - 1);
    EXPECT_EQ(c->selectedTradeDisplayFor().id, QString("superAdmin"));
    EXPECT_EQ(c->selectedTradeDisplayFor().name, QString("Super Admin"));
    const auto& list = core->state().constants->manuallyTradeAddedFor;
    // The size shows that one entry went: the two added by the hook less the one removed leave a
    // net gain of one. Here, unlike with the exchanges, the session's own list is changed.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list.front().id, QString("superAdmin"));
    EXPECT_EQ(list.back().id, QString("all2"));

    EXPECT_EQ(c->lotController(), QString("1"));
    EXPECT_TRUE(c->qtyController().isEmpty());
    EXPECT_EQ(c->brokerageCalculatedOption(), 0);
    // The clock's fixed time is used whole, seconds included, until setExecutionTime replaces it.
    EXPECT_EQ(c->executionTime(), clock->now());
    EXPECT_TRUE(c->isValidQuantity());
    EXPECT_TRUE(c->isBuy());

    // No exchange is chosen yet: no contracts are asked for.
    EXPECT_TRUE(bodies("symbol/list").empty());
    EXPECT_TRUE(c->arrScriptList().empty());
    EXPECT_FALSE(c->isScriptListLoading());
}

// The Script list is asked only for an exchange chosen with its id; a choice without one asks
// nothing and leaves the list empty.
TEST_F(ManualOrderTest, TheScriptListIsAskedOnlyForAChosenExchange) {
    manualOrderController* c = open();
    // Lets outstanding requests finish first, so that the empty log below cannot be a matter of
    // checking too early.
    ASSERT_TRUE(waitForReplies());
    EXPECT_TRUE(bodies("symbol/list").empty());

    c->onExchangePicked(ExchangeData{.exchangeId = kMcx, .name = QString("MCX")});
    ASSERT_TRUE(waitUntil([&] { return !c->isScriptListLoading(); }));
    auto sent = bodies("symbol/list");
    ASSERT_EQ(sent.size(), 1u);
    // The exact text pins the key order too, and the large limit on page 1 asks for the exchange's
    // contracts in a single page.
    EXPECT_EQ(sent[0], R"({"page":1,"limit":100000,"search":"","sortKey":"createdAt","sortBy":1,"exchangeId":1})");
    ASSERT_FALSE(c->arrScriptList().empty());
    for (const GlobalSymbolData& s : c->arrScriptList()) EXPECT_EQ(s.exchangeId, kMcx);

    // A late reply for MCX does not fill the list of a choice made since.
    queueReply("symbol/list", {{"statusCode", 200}, {"data", Js::array({{{"symbolId", 999}, {"exchangeId", 1}}})}},
               300);
    // This request is held for 300 ms, so it is still out when the next line makes another choice.
    c->onExchangePicked(ExchangeData{.exchangeId = kMcx, .name = QString("MCX")});
    // A choice without an id has nothing to wait for, so loading must end at once although the
    // earlier request is still open.
    c->onExchangePicked(ExchangeData{.name = QString("NOID")});
    EXPECT_FALSE(c->isScriptListLoading());
    // The late MCX reply has to arrive before the list is checked; otherwise an empty list would
    // prove nothing about its being dropped.
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(bodies("symbol/list").size(), 2u) << "the choice without an id asked nothing";
    EXPECT_TRUE(c->arrScriptList().empty());
    EXPECT_FALSE(c->isScriptListLoading());
}

// With the default entry absent, opening must leave the choice unset and still finish its
// remaining steps, shown by a working script list and a working lot rule.
TEST_F(ManualOrderTest, WithoutASuperAdminEntryTheChoiceStartsEmptyAndTheRestRuns) {
    beforeOpen = [&] {
        std::erase_if(core->state().constants->manuallyTradeAddedFor,
                      [](const Type& t) { return t.id == QString("superAdmin"); });
    };
    manualOrderController* c = open();
    // The id is an optional, and here it must hold no value at all.
    EXPECT_FALSE(c->selectedTradeDisplayFor().id);
    c->onExchangePicked(ExchangeData{.exchangeId = kMcx, .name = QString("MCX")});
    ASSERT_TRUE(waitUntil([&] { return !c->isScriptListLoading(); }));
    EXPECT_FALSE(c->arrScriptList().empty());
    // The lot rule is attached.
    c->lotController.set(QStringLiteral("0"));
    // Plain assignment of the text sets off the rule, so the controller watches the field; a lot
    // of 0 is raised to 1.
    EXPECT_EQ(c->lotController(), QString("1"));
}

// Two picks overlap and the first is answered last. The list must follow the latest pick, whatever
// order the replies come in, while the typed quantity, lot and price stay.
TEST_F(ManualOrderTest, AnExchangePickReloadsTheSymbolsAndAnOlderReplyIsDropped) {
    manualOrderController* c = open();
    fillForm(c, symbolOf(1101, kMcx, Num::integer(100), false), QStringLiteral("200"));
    // 200 divided by the lot size of 100. The value differs from the default of 1, so the check
    // that it is kept further down means something.
    ASSERT_EQ(c->lotController(), QString("2"));
    server().clearRequests();

    // The first pick's reply comes late and names one stale symbol.
    queueReply(
        "symbol/list",
        {{"statusCode", 200}, {"data", Js::array({{{"symbolId", 999}, {"exchangeId", 1}, {"symbolTitle", "OLD"}}})}},
        600);
    c->onExchangePicked(ExchangeData{.exchangeId = kMcx, .name = QString("MCX")});
    // Symbol and list are emptied by the pick itself, before a reply, so a contract of the former
    // exchange cannot stay selected meanwhile.
    EXPECT_FALSE(c->selectedSymbol().symbolId);
    EXPECT_TRUE(c->arrScriptList().empty());
    c->onExchangePicked(ExchangeData{.exchangeId = kNse, .name = QString("NSE")});
    ASSERT_TRUE(waitUntil([&] { return !c->isScriptListLoading(); }));
    // Loading ends with the NSE reply, but the delayed MCX one may still be on its way; the checks
    // below must run after it has landed.
    ASSERT_TRUE(waitForReplies());

    ASSERT_FALSE(c->arrScriptList().empty());
    for (const GlobalSymbolData& s : c->arrScriptList()) EXPECT_EQ(s.exchangeId, kNse);
    EXPECT_EQ(c->selectedExchange().name, QString("NSE"));
    const auto sent = bodies("symbol/list");
    ASSERT_EQ(sent.size(), 2u);
    // Both picks sent a request: the older one is not withheld, its reply is just ignored.
    EXPECT_EQ(Js::parse(sent[0])["exchangeId"], 1);
    EXPECT_EQ(Js::parse(sent[1])["exchangeId"], 2);
    EXPECT_EQ(c->qtyController(), QString("200"));
    EXPECT_EQ(c->lotController(), QString("2"));
    EXPECT_EQ(c->priceController(), QString("2450.5"));
}

TEST_F(ManualOrderTest, ASymbolPickSetsTheQuantityInPlainFormAndEmptiesTheSearch) {
    struct Case {
        const char* name;
        QString lot;
        Num lotSize;
        QString quantity;
    };
    const Case cases[] = {
        {"whole lots of an integral size", "3", Num::integer(25), "75"},
        {"a fractional lot text", "1.50", Num::integer(50), "75.0"},
        {"a real lot size", "2", Num::real(2.5), "5.0"},
        {"no number leaves the quantity", "x", Num::integer(25), "12"},
    };
    manualOrderController* c = open();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Clears the former case's symbol before the texts are set, because with a symbol selected
        // a new lot could rewrite the quantity of 12.
        c->onClear();
        c->qtyController.set(QStringLiteral("12"));
        c->lotController.set(k.lot);
        c->scriptSearchController.set(QStringLiteral("SY"));
        c->onSymbolPicked(symbolOf(1101, kMcx, k.lotSize, false));
        // For the lot "x" no product can be formed, so the 12 set above must remain instead of
        // turning into 0 or an empty text.
        EXPECT_EQ(c->qtyController(), k.quantity);
        EXPECT_TRUE(c->scriptSearchController().isEmpty());
        // The symbol is selected even in the case whose lot is not a number.
        EXPECT_EQ(c->selectedSymbol().symbolId, Num::integer(1101));
    }
}

// Quantity and lot derive from each other, so the table fixes which one gives way. A typed
// quantity sets the lot when it divides evenly or the symbol trades in odd lots; a whole lot sets
// the quantity; a fractional lot leaves it.
TEST_F(ManualOrderTest, QuantityAndLotRules) {
    // The three ways a user changes the pair: typing a quantity, typing a lot, and using the lot's
    // stepper.
    enum class Do { TypeQuantity, TypeLot, StepLot };
    struct Case {
        const char* name;
        std::optional<Num> lotSize;
        bool oddLots;
        Do action;
        QString text;
        QString quantity;  // after
        QString lot;       // after
        bool valid;
    };
    // Each starts from Qty 100, Lot 2 and a valid quantity on a symbol of that size.
    const Case cases[] = {
        {"a whole number of lots", Num::integer(50), false, Do::TypeQuantity, "150", "150", "3", true},
        {"not a whole number of lots", Num::integer(50), false, Do::TypeQuantity, "75", "75", "2", false},
        {"odd lots keep two decimals", Num::integer(50), true, Do::TypeQuantity, "75", "75", "1.50", true},
        {"a quantity of 0 sets the lot to 1", Num::integer(50), false, Do::TypeQuantity, "0", "0", "1", true},
        {"no lot size: invalid, nothing divided", std::nullopt, false, Do::TypeQuantity, "75", "75", "2", false},
        {"a lot size of 0: invalid", Num::integer(0), false, Do::TypeQuantity, "75", "75", "2", false},
        {"a lot typed as 0 becomes 1", Num::integer(50), false, Do::TypeLot, "0", "50", "1", true},
        {"a whole lot typed rewrites the quantity", Num::integer(50), false, Do::TypeLot, "4", "200", "4", true},
        {"a fractional lot does not", Num::integer(50), true, Do::TypeLot, "2.5", "100", "2.5", true},
        {"a step from a valid quantity", Num::integer(50), false, Do::StepLot, "3", "150", "3", true},
    };
    manualOrderController* c = open();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c->onClear();
        // Set by hand because onClear leaves the flag alone, and a former case may have ended with
        // an invalid quantity.
        c->isValidQuantity.set(true);
        // The lot is set while no symbol is selected, so the lot rule has no size to work with and
        // writes no quantity.
        c->lotController.set(QStringLiteral("2"));
        c->onSymbolPicked(symbolOf(1101, kMcx, k.lotSize, k.oddLots));
        // Comes after the pick, which writes a quantity of its own (2 x 50 = 100). The cases whose
        // size is missing or 0 would otherwise not start from 100.
        c->qtyController.set(QStringLiteral("100"));
        switch (k.action) {
            case Do::TypeQuantity:
                // Typing: the quantity box holds the focus.
                c->qtyFocus.set(true);
                c->qtyController.set(k.text);
                // The text and the edit handler are separate steps. With a size of 50, 150 gives
                // Lot 3; 75 is 1.5 lots, which is invalid and leaves Lot 2, or becomes "1.50" when
                // odd lots are allowed.
                c->onQuantityEdited(k.text);
                c->qtyFocus.set(false);
                break;
            case Do::TypeLot:
                // No handler is called here: the assignment alone triggers the rule, turning "0"
                // into "1" and the quantity into 50.
                c->lotController.set(k.text);
                break;
            case Do::StepLot:
                // The stepper's new text is in place before onLotStepped runs, the order in which
                // the handler expects them.
                c->lotController.set(k.text);
                c->onLotStepped();
                break;
        }
        EXPECT_EQ(c->qtyController(), k.quantity);
        EXPECT_EQ(c->lotController(), k.lot);
        EXPECT_EQ(c->isValidQuantity(), k.valid);
    }

    // A step makes an invalid quantity valid, and the next whole lot rewrites it.
    c->onClear();
    c->onSymbolPicked(symbolOf(1101, kMcx, Num::integer(50), false));
    c->qtyFocus.set(true);
    c->qtyController.set(QStringLiteral("75"));
    c->onQuantityEdited(QStringLiteral("75"));
    c->qtyFocus.set(false);
    ASSERT_FALSE(c->isValidQuantity());
    // While the quantity is invalid a new lot does not rewrite it, so 75 stays and does not become
    // 100. The step then marks it valid, and from there Lot 3 gives 3 x 50 = 150.
    c->lotController.set(QStringLiteral("2"));
    c->onLotStepped();
    EXPECT_TRUE(c->isValidQuantity());
    EXPECT_EQ(c->qtyController(), QString("75"));
    c->lotController.set(QStringLiteral("3"));
    c->onLotStepped();
    EXPECT_EQ(c->qtyController(), QString("150"));

    // Without a symbol neither rule changes anything.
    c->onClear();
    // An empty symbol has no lot size, so the edit and the lot of 5 below must both leave the 7 as
    // it was typed.
    c->selectedSymbol.set(GlobalSymbolData{});
    c->qtyController.set(QStringLiteral("7"));
    c->onQuantityEdited(QStringLiteral("7"));
    c->lotController.set(QStringLiteral("5"));
    EXPECT_EQ(c->qtyController(), QString("7"));
}

// The two brokerage options exclude each other and can both be off: tapping the chosen one returns
// to 0, tapping the other switches over, so 2, 1, 1 ends at 0.
TEST_F(ManualOrderTest, BrokerageTogglesAndExecutionTime) {
    struct Case {
        std::vector<std::int64_t> taps;
        std::int64_t option;
    };
    const Case cases[] = {{{1}, 1}, {{1, 1}, 0}, {{1, 2}, 2}, {{2, 2}, 0}, {{2, 1, 1}, 0}};
    manualOrderController* c = open();
    for (const Case& k : cases) {
        // Assigned directly, since a tap toggles and its result would depend on what the former
        // case left.
        c->brokerageCalculatedOption.set(0);
        for (std::int64_t tap : k.taps) c->onBrokerageTapped(tap);
        EXPECT_EQ(c->brokerageCalculatedOption(), k.option) << testing::PrintToString(k.taps);
    }

    // Day and month differ, so a swap between the two formats would show, and the seconds become 0
    // although the clock stands at 30.
    c->setExecutionTime(QDate(2027, 3, 4), 14, 5);
    EXPECT_EQ(utilities::serverFormatDateTime(c->executionTime()), QString("2027-03-04 14:05:00"));
    EXPECT_EQ(utilities::shortFullDateTime(c->executionTime()), QString("04/03/2027 02:05:00 PM"));
    // Neither Clear nor anything else of the form moves it.
    c->onClear();
    EXPECT_EQ(utilities::serverFormatDateTime(c->executionTime()), QString("2027-03-04 14:05:00"));
}

// Walks an empty form to a valid one, one failing check at a time, then breaks a valid form in
// single ways. Together they pin both the messages and their order, since validateForm returns
// just the first failure.
TEST_F(ManualOrderTest, TheTwelveChecksInOrder) {
    manualOrderController* c = open();
    const GlobalSymbolData symbol = symbolOf(1101, kMcx, Num::integer(100), false);
    // Opening fills in the display choice and Lot 1, so both are emptied here to let their checks
    // fail.
    c->selectedTradeDisplayFor.set(Type{});
    c->lotController.set(QString());
    // Each step completes the check that failed; the next message is the next check's.
    const std::vector<std::pair<QString, std::function<void()>>> steps = {
        {"Please Enter User Name.",
         [&] { c->selectedUser.set(UserData{.userId = kClient, .userName = QString("client1")}); }},
        {"Please select exchange.",
         [&] { c->selectedExchange.set(ExchangeData{.exchangeId = kMcx, .name = QString("MCX")}); }},
        {"Please select script.", [&] { c->selectedSymbol.set(symbol); }},
        {"Please Enter Price.", [&] { c->priceController.set(QStringLiteral("   ")); }},
        {"Please Enter Price.", [&] { c->priceController.set(QStringLiteral("2450.5")); }},
        {"Please Enter Quantity.",
         [&] {
             c->qtyController.set(QStringLiteral("200"));
             // The flag is cleared along with the entry, so the next failure is about validity and
             // no longer about an empty field.
             c->isValidQuantity.set(false);
         }},
        {"Please Enter valid Quantity.", [&] { c->isValidQuantity.set(true); }},
        {"Please select lot.", [&] { c->lotController.set(QStringLiteral("2")); }},
        {"Is Brokerage Calculated Or Not required", [&] { c->onBrokerageTapped(2); }},
        {"Please select trade display for",
         [&] { c->selectedTradeDisplayFor.set(Type{.name = QString("Admin"), .id = QString("admin")}); }},
        {"Please enter Device ID", [&] { c->deviceIdController.set(QStringLiteral("dev")); }},
        {"Please enter Device", [&] { c->deviceController.set(QStringLiteral(" pc ")); }},
        {"Please enter IP Address", [&] { c->ipAddressController.set(QStringLiteral("1.2.3.4")); }},
    };
    // The message is read before the entry's action runs. There are thirteen entries for twelve
    // checks because a price of blanks fails with the same message as an empty one.
    for (const auto& [message, complete] : steps) {
        EXPECT_EQ(c->validateForm(), message);
        complete();
    }
    EXPECT_EQ(c->validateForm(), QString());

    // What the form's filters let through but cannot be booked.
    struct Refusal {
        const char* name;
        std::function<void()> change;
        QString message;
    };
    // Each case starts from a valid form and spoils one aspect. The price cases are texts made of
    // permitted characters that still are not a number.
    const Refusal refusals[] = {
        {"a rate of two points", [&] { c->priceController.set(QStringLiteral("1.2.3")); }, "Please Enter Price."},
        {"a lone point", [&] { c->priceController.set(QStringLiteral(".")); }, "Please Enter Price."},
        {"no lot size", [&] { c->selectedSymbol.set(symbolOf(1102, kMcx, std::nullopt, false)); },
         "Please Enter valid Quantity."},
        {"a lot size of 0", [&] { c->selectedSymbol.set(symbolOf(1102, kMcx, Num::integer(0), false)); },
         "Please Enter valid Quantity."},
        {"a quantity of 0", [&] { c->qtyController.set(QStringLiteral("0")); }, "Please Enter valid Quantity."},
        {"no price on either side and no symbol id",
         [&] {
             // Both the id and the prices are missing here; the expected message names the script,
             // so the id is checked before the price.
             GlobalSymbolData bare = symbolOf(1102, kMcx, Num::integer(100), false, std::nullopt, std::nullopt);
             bare.symbolId.reset();
             c->selectedSymbol.set(bare);
         },
         "Please select script."},
        {"no ask for a buy",
         [&] { c->selectedSymbol.set(symbolOf(1102, kMcx, Num::integer(100), false, std::nullopt)); },
         "No price for the selected script."},
        {"no bid for a sell",
         [&] {
             // The side changes along with the symbol, and the ask stays present, so the refusal
             // can come only from the missing bid.
             c->isBuy.set(false);
             c->selectedSymbol.set(symbolOf(1102, kMcx, Num::integer(100), false, Num::integer(1), std::nullopt));
         },
         "No price for the selected script."},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        // Selecting an empty symbol and then the good one undoes the former case's change,
        // whichever symbol it had selected.
        c->selectedSymbol.set(GlobalSymbolData{});
        c->selectedSymbol.set(symbol);
        c->isBuy.set(true);
        c->priceController.set(QStringLiteral("2450.5"));
        c->qtyController.set(QStringLiteral("200"));
        // Proves the form is valid before the change, so the message that follows is due to that
        // change alone.
        ASSERT_EQ(c->validateForm(), QString());
        r.change();
        EXPECT_EQ(c->validateForm(), r.message);
    }
    // The side without its price is the only one refused.
    c->isBuy.set(true);
    // Relies on the last table entry, which left a symbol with an ask and no bid: the same symbol
    // that was refused for a sell passes for a buy.
    EXPECT_EQ(c->validateForm(), QString());
}

// The text must show the names rather than the ids, the lot derived from the quantity (200 / 100 =
// 2), and the time in the 12-hour display format.
TEST_F(ManualOrderTest, TheConfirmationListsTheTradeInOrder) {
    manualOrderController* c = open();
    fillForm(c, symbolOf(1101, kMcx, Num::integer(100), false), QStringLiteral("200"));
    EXPECT_EQ(c->confirmationText(), QString("Are you sure you want to trade for following details? \n"
                                             "Username : client1\n"
                                             "Exchange : MCX\n"
                                             "Script : SYM1101\n"
                                             "Rate : 2450.5\n"
                                             "Qty : 200\n"
                                             "Lot : 2\n"
                                             "Execution Time : 15/12/2026 02:05:00 PM\n"
                                             "Trade Display For : Super Admin\n"));
    // Without a window to ask, nothing is sent.
    server().clearRequests();
    // The form is valid at this point, so the empty log shows that a trade needs a confirmed
    // question and is not sent by default.
    c->initiateManualTrade(true);
    ASSERT_TRUE(waitForReplies());
    EXPECT_TRUE(bodies("manually-trade-super-admin/create").empty());
}

// Compares the posted JSON as text, which pins key order and whether a number carries a decimal
// point; a comparison of parsed values would let both slip.
TEST_F(ManualOrderTest, TheTradeBodyByteForByte) {
    struct Case {
        const char* name;
        GlobalSymbolData symbol;
        QString quantity;
        bool buy;
        std::int64_t brokerage;
        Type displayFor;
        const char* body;
    };
    // The body's quantity is the lot count and totalQuantity the units: 200 / 100 gives 2.0 and
    // 200.0, while 7 / 5 gives 1.4 and 7.0. A lot size held as the real 5.0 is still written as 5,
    // whereas the bid of 2449 goes out as 2449.0.
    const Case cases[] = {
        {"a whole-lot buy", symbolOf(1101, kMcx, Num::integer(100), false), "200", true, 1,
         Type{.name = QString("Super Admin"), .id = QString("superAdmin")},
         R"({"userId":8,"symbolId":1101,"quantity":2.0,"totalQuantity":200.0,"price":2450.5,"lotSize":100,)"
         R"("orderType":"market","tradeType":"buy","exchangeId":1,"productType":"longTerm","ipAddress":"10.1.2.3",)"
         R"("deviceId":"dev-9","orderMethod":"Desk PC","executionDateTime":"2026-12-15 14:05:00",)"
         R"("isBrokerageCalculatedOrNot":1,"manuallyTradeAddedFor":"superAdmin","referencePrice":2450.5})"},
        {"an odd-lot sell on a real lot size", symbolOf(1106, kMcx, Num::real(5.0), true), "7", false, 2,
         Type{.name = QString("Master"), .id = QString("master")},
         R"({"userId":8,"symbolId":1106,"quantity":1.4,"totalQuantity":7.0,"price":2450.5,"lotSize":5,)"
         R"("orderType":"market","tradeType":"sell","exchangeId":1,"productType":"longTerm","ipAddress":"10.1.2.3",)"
         R"("deviceId":"dev-9","orderMethod":"Desk PC","executionDateTime":"2026-12-15 14:05:00",)"
         R"("isBrokerageCalculatedOrNot":2,"manuallyTradeAddedFor":"master","referencePrice":2449.0})"},
    };
    manualOrderController* c = open();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fillForm(c, k.symbol, k.quantity);
        // These choices follow fillForm because it sets brokerage option 1 itself. The side comes
        // before validation, which looks for the price of that side.
        c->brokerageCalculatedOption.set(k.brokerage);
        c->selectedTradeDisplayFor.set(k.displayFor);
        c->isBuy.set(k.buy);
        ASSERT_EQ(c->validateForm(), QString());
        server().clearRequests();
        send(c, k.buy);
        const auto sent = bodies("manually-trade-super-admin/create");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], k.body);
    }
}

// After a booking the symbol, lot, price and quantity start afresh, while user, exchange, time,
// brokerage, display choice and device data stay for the next trade. Both sides run on one
// controller, so the second also shows that the form works again after a reset.
TEST_F(ManualOrderTest, ASuccessResetsTheTradePartsAndKeepsTheRest) {
    manualOrderController* c = open();
    for (const bool buy : {true, false}) {
        SCOPED_TRACE(buy ? "buy" : "sell");
        fillForm(c, symbolOf(1101, kMcx, Num::integer(100), false), QStringLiteral("100"));
        // Option 2 differs from both the initial 0 and the 1 set by fillForm, so finding it
        // afterwards shows it was kept.
        c->brokerageCalculatedOption.set(2);
        toasts.shown.clear();
        send(c, buy);
        ASSERT_EQ(toasts.shown.size(), 1u);
        EXPECT_EQ(toasts.shown[0].kind, ToastKind::Success);
        EXPECT_EQ(toasts.shown[0].message, QString("Order executed successfully"));
        // The toast's colour is the one part of it that depends on the side.
        EXPECT_EQ(toasts.shown[0].bgColor, buy ? QColor(0xFF2173FD) : QColor(0xFFFF0000));
        EXPECT_FALSE(c->selectedSymbol().symbolId);
        EXPECT_EQ(c->lotController(), QString("1"));
        EXPECT_TRUE(c->priceController().isEmpty());
        EXPECT_TRUE(c->qtyController().isEmpty());
        EXPECT_EQ(c->selectedUser().userId, kClient);
        EXPECT_EQ(c->selectedExchange().exchangeId, kMcx);
        EXPECT_EQ(utilities::serverFormatDateTime(c->executionTime()), QString("2026-12-15 14:05:00"));
        EXPECT_EQ(c->brokerageCalculatedOption(), 2);
        EXPECT_EQ(c->selectedTradeDisplayFor().id, QString("superAdmin"));
        EXPECT_EQ(c->deviceIdController(), QString("dev-9"));
        EXPECT_EQ(c->deviceController(), QString("Desk PC"));
        EXPECT_EQ(c->ipAddressController(), QString("10.1.2.3"));
        EXPECT_EQ(c->isBuy(), buy);
    }
    // The booked trades are the server's, at the typed rate.
    int booked = 0;
    for (const Js& o : server().orders().value("orders", Js::array())) {
        // The key and its type are tested first: operator[] on a const json requires the key to
        // exist, and value() throws on anything that is not an object.
        if (o.value("userId", 0) == 8 && o.contains("manual") && o["manual"].is_object() &&
            o["manual"].value("kind", "") == "booked")
            ++booked;
    }
    // One buy and one sell from the loop above, counted in the server's own records and not from
    // the toasts.
    EXPECT_EQ(booked, 2);
}

// When a trade fails, the entries must survive so the user can send again, the busy flag must end,
// and exactly one error toast must say why.
TEST_F(ManualOrderTest, ARefusalOrNoReplyKeepsTheFormAndEndsTheBusyState) {
    struct Case {
        const char* name;
        Js reply;
        bool noAnswer;
        std::optional<QString> toast;
    };
    // The toast's text falls back step by step: the reply's message, then the meta's message, then
    // a sentence with the code. The first case carries both texts to show that the reply's own
    // message wins over the "x" in the meta.
    const Case cases[] = {
        {"a refusal with its message",
         {{"statusCode", 400}, {"message", "Not allowed"}, {"meta", {{"message", "x"}}}},
         false,
         QString("Not allowed")},
        // Never silence: the meta's text, else the code.
        {"a refusal with the meta's text only",
         {{"statusCode", 400}, {"meta", {{"message", "x"}}}},
         false,
         QString("x")},
        {"a refusal without any",
         {{"statusCode", 409}, {"meta", Js::object()}},
         false,
         QString("Refused by the server (code 409).")},
        // The order may have been booked: the trader is told so.
        {"no reply", Js::object(), true, ApiService::unknownOutcomeText(writes::manualTradeSuperAdminCreate())},
    };
    manualOrderController* c = open();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fillForm(c, symbolOf(1101, kMcx, Num::integer(100), false), QStringLiteral("200"));
        // Queued before sending, so this scripted reply is the one the trade meets.
        queueReply("manually-trade-super-admin/create", k.reply, 0, k.noAnswer);
        toasts.shown.clear();
        send(c, false);
        if (k.toast) {
            ASSERT_EQ(toasts.shown.size(), 1u);
            EXPECT_EQ(toasts.shown[0].kind, ToastKind::Error);
            EXPECT_EQ(toasts.shown[0].message, *k.toast);
        } else {
            EXPECT_TRUE(toasts.shown.empty());
        }
        // The picked symbol, quantity, lot and price are what a success would have emptied, so
        // these four tell the two outcomes apart.
        EXPECT_EQ(c->selectedSymbol().symbolId, Num::integer(1101));
        EXPECT_EQ(c->qtyController(), QString("200"));
        EXPECT_EQ(c->lotController(), QString("2"));
        EXPECT_EQ(c->priceController(), QString("2450.5"));
    }
}

// Buy and Sell are guarded separately: a side that is still waiting refuses another press, but
// does not hold up the other side.
TEST_F(ManualOrderTest, OnlyThePressedSideIsBusy) {
    manualOrderController* c = open();
    fillForm(c, symbolOf(1101, kMcx, Num::integer(100), false), QStringLiteral("100"));
    // The delay keeps the Buy unanswered while the second Buy and the Sell are tried.
    queueReply("manually-trade-super-admin/create", {{"statusCode", 400}, {"message", "slow"}}, 700);
    c->isBuy.set(true);
    c->sendManualTrade();
    EXPECT_TRUE(c->isBuyLoading());
    EXPECT_FALSE(c->isSellLoading());
    // A second Buy meanwhile sends nothing; Sell goes.
    c->sendManualTrade();
    // The side is switched while the Buy is still out; the Buy's busy flag must not follow the
    // change of isBuy.
    c->isBuy.set(false);
    c->sendManualTrade();
    EXPECT_TRUE(c->isBuyLoading());
    EXPECT_TRUE(c->isSellLoading());
    ASSERT_TRUE(waitUntil([&] { return !c->isBuyLoading() && !c->isSellLoading(); }));
    const auto sent = bodies("manually-trade-super-admin/create");
    // Three presses, two requests: the repeated Buy was dropped and not queued for later.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(Js::parse(sent[0])["tradeType"], "buy");
    EXPECT_EQ(Js::parse(sent[1])["tradeType"], "sell");
}

// A Buy still out when a Sell's reply lands stays busy (and refuses a second Buy) until its own
// request ends; the Sell is free at once. The Buy's request gets no answer and ends at the time-out.
TEST_F(ManualOrderTest, EachReplyFreesOnlyTheSideThatAnswered) {
    manualOrderController* c = open();
    fillForm(c, symbolOf(1101, kMcx, Num::integer(100), false), QStringLiteral("100"));
    const std::string path = "manually-trade-super-admin/create";
    // Counts trades the server has received, which is the proof that a refused press sent nothing.
    const auto sent = [&] { return bodies(path).size(); };

    queueReply(path, Js::object(), 0, true);
    c->isBuy.set(true);
    c->sendManualTrade();
    // The Buy must reach the server before another reply is queued, so that the unanswered entry
    // is spent on it and not on a Sell.
    ASSERT_TRUE(waitUntil([&] { return sent() == 1; }));

    // The second round shows that the freed Sell can really be used again while the same Buy is
    // still waiting.
    for (int sell = 1; sell <= 2; ++sell) {
        SCOPED_TRACE(sell);
        queueReply(path, {{"statusCode", 400}, {"message", "refused"}});
        toasts.shown.clear();
        c->isBuy.set(false);
        c->sendManualTrade();
        EXPECT_TRUE(c->isSellLoading());
        ASSERT_TRUE(waitUntil([&] { return !c->isSellLoading(); }));
        ASSERT_EQ(toasts.shown.size(), 1u) << "the Sell's own reply freed it";
        EXPECT_EQ(toasts.shown[0].message, QString("refused"));
        EXPECT_TRUE(c->isBuyLoading()) << "the Buy has had no reply";
        // The Buy is pressed again after the Sell's reply, the moment at which a busy flag shared
        // by both sides would wrongly have been released.
        c->isBuy.set(true);
        c->sendManualTrade();
        // One Buy plus the Sells so far: 2 requests after the first round and 3 after the second.
        EXPECT_EQ(sent(), 1u + sell) << "a busy Buy sends nothing";
    }
    const auto sides = bodies(path);
    ASSERT_EQ(sides.size(), 3u);
    EXPECT_EQ(Js::parse(sides[0])["tradeType"], "buy");
    EXPECT_EQ(Js::parse(sides[1])["tradeType"], "sell");
    EXPECT_EQ(Js::parse(sides[2])["tradeType"], "sell");

    // No reply ever comes for the Buy, so the wait has to outlast the client's own time-out.
    ASSERT_TRUE(waitUntil([&] { return !c->isBuyLoading(); }, 15000)) << "the Buy is free when its request ends";
    EXPECT_FALSE(c->isSellLoading());
}

// Clear empties typed texts and the user, exchange and symbol, and puts the lot back to 1. It
// leaves the script list, time, brokerage, display choice, side and validity flag as they are.
TEST_F(ManualOrderTest, ClearEmptiesTheEntriesAndKeepsTheChoices) {
    manualOrderController* c = open();
    // 150 on a lot size of 100 is one and a half lots, not allowed for this symbol, so the form
    // starts with an invalid quantity.
    fillForm(c, symbolOf(1101, kMcx, Num::integer(100), false), QStringLiteral("150"));
    ASSERT_FALSE(c->isValidQuantity());
    const auto scripts = c->arrScriptList().size();
    c->isBuy.set(false);
    c->onClear();
    EXPECT_TRUE(c->priceController().isEmpty());
    EXPECT_TRUE(c->qtyController().isEmpty());
    EXPECT_TRUE(c->deviceIdController().isEmpty());
    EXPECT_TRUE(c->deviceController().isEmpty());
    EXPECT_TRUE(c->ipAddressController().isEmpty());
    EXPECT_FALSE(c->selectedUser().userId);
    EXPECT_FALSE(c->selectedExchange().exchangeId);
    EXPECT_FALSE(c->selectedSymbol().symbolId);
    EXPECT_EQ(c->lotController(), QString("1"));
    // The flag survives Clear, so code that reuses the form cannot take an emptied quantity for a
    // valid one.
    EXPECT_FALSE(c->isValidQuantity());
    EXPECT_EQ(c->arrScriptList().size(), scripts);
    EXPECT_EQ(utilities::serverFormatDateTime(c->executionTime()), QString("2026-12-15 14:05:00"));
    EXPECT_EQ(c->brokerageCalculatedOption(), 1);
    EXPECT_EQ(c->selectedTradeDisplayFor().id, QString("superAdmin"));
    EXPECT_FALSE(c->isBuy());
}

// The stand-in's side: the demo tree and symbols the window needs, and the booked trade's event.
class ManualOrderStandInTest : public ManualOrderTest {
protected:
    // The registered targets and the journal are reached through free functions, not through the
    // fixture, so they are emptied before the fakes are added. The hooks and the dispatcher are
    // installed on the core that the base set-up provides, before a test signs in.
    void SetUp() override {
        ManualOrderTest::SetUp();
        fakeTargets::journal.clear();
        tradeEventTargets::clear();
        fakeTargets::addAll();
        SocketIOService::installSessionHooks(*core);
        TradeEventDispatcher::install(*core);
    }
    // The base takes the session down while the targets are still registered; clearing them
    // afterwards leaves none behind for the next test.
    void TearDown() override {
        ManualOrderTest::TearDown();
        tradeEventTargets::clear();
    }
};

// Guards the demo data other tests and the window depend on: one admin with the manual order right
// and one without, and a mix of odd-lot and whole-lot symbols.
TEST_F(ManualOrderStandInTest, TheDemoTreeHasAdminsWithAndWithoutManualOrderAndOddLotSymbols) {
    signIn("admin1");
    EXPECT_EQ(core->state().ownProfile->manualOrder, 1);
    signIn("admin2");
    EXPECT_EQ(core->state().ownProfile->manualOrder, 0);
    // The exchange id of -1 is the one the "ALL" entry carries, so the list is not narrowed to a
    // single exchange.
    const auto symbols = await<AllApiCallService::AllSymbolListModel>(
        [&](auto done) { calls.allSymbolListCall(QString(), Num::integer(-1), &context, done); });
    ASSERT_TRUE(symbols);
    // The optional is tested before it is read, so a symbol without the field counts as not
    // trading in odd lots.
    const auto odd = [](const GlobalSymbolData& s) { return s.oddLotTrade && s.oddLotTrade->toInt() == 1; };
    EXPECT_TRUE(std::any_of(symbols->data.begin(), symbols->data.end(), odd));
    EXPECT_FALSE(std::all_of(symbols->data.begin(), symbols->data.end(), odd));
    // The window's reference prices come from the list.
    EXPECT_TRUE(std::all_of(symbols->data.begin(), symbols->data.end(),
                            [](const GlobalSymbolData& s) { return s.ask && s.bid && s.lotSize; }));
}

// The trade is posted with admin1's token while this session belongs to client1, so the rows can
// reach the client's lists only by way of the server's event and not through the client's own
// request.
TEST_F(ManualOrderStandInTest, ABookedTradeReachesTheClientSignedInElsewhere) {
    signIn("admin1");
    // The token has to be copied now, because the next sign-in replaces the session's credentials.
    const QByteArray adminBearer = "Bearer " + core->credentials().token().value_or("").toUtf8();
    signIn("client1");
    const auto constants =
        await<AllApiCallService::ConstantListModel>([&](auto done) { calls.getConstantCall(&context, done); });
    ASSERT_TRUE(constants && constants->data);
    core->state().constants = std::make_shared<constantModelClass::ConstantData>(*constants->data);
    // The fakes must be in the registry before the event channel starts, so that they are there to
    // receive the trade's event.
    auto* trades = core->registry().put(std::make_unique<fakeTargets::FakeTrades>());
    auto* positions = core->registry().put(std::make_unique<fakeTargets::FakePositions>());
    core->sessionHooks().startEventChannel();
    // Holds the booking back until the server's control endpoint lists at least three events for
    // the channel just started.
    ASSERT_TRUE(waitUntil(
        [&] {
            return server()
                       .send("GET", QStringLiteral("/__control/events"))
                       .json()
                       .value("events", Js::array())
                       .size() >= 3;
        },
        15000));

    // admin1 books from another desk, in 1103 (MCX, lot size 10).
    const auto heldUnits = [&] {
        // Reads the client's units in symbol 1103 from the server, with 0.0 when there is no such
        // position.
        for (const Js& p : server().orders().value("positions", Js::array())) {
            if (p.value("userId", 0) == 8 && p.value("symbolId", 0) == 1103) return p.value("units", 0.0);
        }
        return 0.0;
    };
    // The client may hold units already, so the checks below compare with this figure plus 20 and
    // not with a fixed total.
    const double before = heldUnits();
    // Two lots of 10 make the 20 units that the position must grow by.
    const Js body = {{"userId", 8},
                     {"symbolId", 1103},
                     {"quantity", 2.0},
                     {"totalQuantity", 20.0},
                     {"price", 1234.5},
                     {"lotSize", 10},
                     {"orderType", "market"},
                     {"tradeType", "buy"},
                     {"exchangeId", 1},
                     {"productType", "longTerm"},
                     {"ipAddress", "10.1.2.3"},
                     {"deviceId", "dev-9"},
                     {"orderMethod", "Desk PC"},
                     {"executionDateTime", utilities::serverFormatDateTime(DateTime::now()).toStdString()},
                     {"isBrokerageCalculatedOrNot", 1},
                     {"manuallyTradeAddedFor", "superAdmin"},
                     {"referencePrice", 1234.5}};
    // A separate network manager keeps the request out of the client's session, whose own calls
    // would carry client1's token.
    QNetworkAccessManager network;
    QNetworkRequest request(server().url("/api/v1/manually-trade-super-admin/create"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    request.setRawHeader("Authorization", adminBearer);
    QNetworkReply* reply = network.post(request, QByteArray::fromStdString(body.dump()));
    // The reply arrives through the event loop, which waitUntil keeps running; blocking here would
    // stop it from finishing.
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }));
    const Js answer = Js::parse(reply->readAll().toStdString(), nullptr, false);
    reply->deleteLater();
    ASSERT_EQ(answer.value("statusCode", 0), 200) << answer.dump();

    // Both lists are awaited together since one may fill before the other. On a time-out the
    // journal is printed to show which targets were reached.
    ASSERT_TRUE(waitUntil([&] { return !trades->rows.empty() && !positions->rows.empty(); }, 15000))
        << testing::PrintToString(fakeTargets::journal);
    EXPECT_EQ(trades->rows[0].symbolId, Num::integer(1103));
    // Checked first because the next line dereferences the optional.
    ASSERT_TRUE(trades->rows[0].price);
    EXPECT_DOUBLE_EQ(trades->rows[0].price->toDouble(), 1234.5);
    EXPECT_EQ(positions->rows[0].symbolId, Num::integer(1103));
    ASSERT_TRUE(positions->rows[0].totalQuantity);
    // The position's total after the trade is expected, not the 20 units traded, and the server's
    // own record must agree with it.
    EXPECT_DOUBLE_EQ(positions->rows[0].totalQuantity->toDouble(), before + 20.0);
    EXPECT_DOUBLE_EQ(heldUnits(), before + 20.0);
}

}  // namespace

}  // namespace manual_order_test
