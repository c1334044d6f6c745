/*
 * Drives the order window of a market watch from key press or direct call to the request that
 * reaches the test server, and checks the fields, toasts and selection left behind. The fixture
 * signs a user in, registers a watch controller on a fake clock and records window openings, so
 * debounces and quote ages pass only when a test advances that clock. Tests either open the window
 * through the controller or write the order's fields straight into it with fill(), then call
 * submitOrder() or validateForm(). Where order type, chosen client or window state matter, they
 * are set after fill(), which leaves them alone. Loops that change the user clear the registry
 * between cases, after which references to the earlier controller are dead.
 */
#include <QKeyEvent>
#include <QSizeF>
#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/MissingIds.h"
#include "model/NumText.h"
#include "net/ApiService.h"
#include "net/calls/Writes.h"
#include "support/FakeTimeSource.h"
#include "support/Printers.h"
#include "support/SessionTest.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/MarketWatchKeys.h"
#include "ui/shell/MainContainerController.h"
#include "ui/widgets/UserTypeAhead.h"

namespace order_window_test {

namespace {

using nlohmann::json;
using Quote = MarketWatchController::Quote;
using QuotePtr = MarketWatchController::QuotePtr;
using SymbolData = MarketWatchController::SymbolData;
using Type = MarketWatchController::Type;
using UserData = MarketWatchController::UserData;

// Requests are looked up in the server's log by these exact strings. client1's own orders are
// expected on the first path, orders placed by a master or an admin for a client on the second.
constexpr const char* tradePath = "/api/v1/trade/create";
constexpr const char* manualPath = "/api/v1/manually-trade/create";
constexpr const char* searchPath = "/api/v1/user/search-list";

// The first argument is the label, the second the id. Validation and sending go by the id: a type
// labelled "any" with the id "limit" is checked as a limit.
Type typeOf(const char* name, const char* id) { return Type{QString::fromUtf8(name), QString::fromUtf8(id)}; }

// A quote of the stream, as the watch's receiver is handed it.
SocketService::Message quoteOf(const QString& symbol, double bid, double ask, std::int64_t ls) {
    // The last price is the bid again, so a quote of 289.5 / 290.5 carries ltp 289.5. A price
    // field that shows 290.5 can therefore only have come from the ask.
    const json message = {
        {"status", true},
        {"data", {{"symbol", symbol.toStdString()}, {"bid", bid}, {"ask", ask}, {"ltp", bid}, {"ls", ls}}}};
    ::json::Parser parser;
    // fromJson() takes the object of the application's own parser, not nlohmann's, so the message
    // goes through its text form once.
    return SocketService::Message::fromJson(*parser.parseObject(QByteArray::fromStdString(message.dump())));
}

// The watch of a signed-in demo user against the stand-in, on a clock the test moves; the order
// window's openings are recorded instead of shown.
class OrderWindowTest : public SessionTest {
protected:
    // One call of the window builder. atMs counts milliseconds of the fake clock from startMicros,
    // so a test that times an opening has to set startMicros just before it asks for the window.
    struct Opening {
        bool isBuy;
        std::int64_t atMs;
    };

    // The builder is a static of the controller class, so it outlives a single controller and
    // serves each one that start() makes in this test. It returns no widget: the tests look only
    // at when it was called and for which side.
    void SetUp() override {
        SessionTest::SetUp();
        startMicros = clock->now().epochMicros();
        MarketWatchController::orderWindowBuilder = [this](MarketWatchController&, bool isBuy) -> QWidget* {
            // The clock gives microseconds: a difference of 1,300,000 is recorded as 1300 ms.
            openings.push_back({isBuy, (clock->now().epochMicros() - startMicros) / 1000});
            return nullptr;
        };
    }
    // The order matters. The static builder holds a pointer to this fixture and must go before the
    // fixture does, and the registry lets go of the controller while the session that the base
    // class takes down still stands.
    void TearDown() override {
        MarketWatchController::orderWindowBuilder = nullptr;
        core->registry().clear();
        SessionTest::TearDown();
    }

    // Signs in, registers a new controller and returns once its first tab shows symbols. The
    // registry owns the controller, so the reference is good until registry().clear(); a loop that
    // clears it must take a new reference from the next start(). With waitForRows false the rows
    // may still be loading on return.
    MarketWatchController& start(const QString& user, bool waitForRows = true) {
        signIn(user);
        auto fresh = std::make_unique<MarketWatchController>(clock);
        // Set before the controller is registered, so its layout does not depend on the screen of
        // the machine that runs the test.
        fresh->screenSize = [] { return QSizeF(1920, 1080); };
        watch = core->registry().put(std::move(fresh));
        // The controller's start delay runs on the fake clock, so without this step the wait for
        // rows below would run into its timeout.
        clock->advance(MarketWatchController::startDelayMs);
        if (waitForRows) {
            // EXPECT and not ASSERT, because a fatal assertion can only return from a function
            // without a result. If the rows do not come, the test goes on and fails at its own
            // checks.
            EXPECT_TRUE(waitUntil([&] { return !watch->isTabLoading() && !watch->arrTabSymbol().empty(); }));
        }
        // Taken again after the start delay, so that delay is not counted in the opening times.
        startMicros = clock->now().epochMicros();
        return *watch;
    }

    // A contract of client1's first tab, with a quote of the test's own.
    struct Contract {
        // Bid and ask differ in both contracts, which lets a test tell the side a price was taken
        // from: for gold a buy shows 134251 and a sell 134249. The lot sizes differ too, 100
        // against 75, so a quantity worked out with the wrong contract's lot is visible.
        std::int64_t symbolId;
        std::int64_t exchangeId;
        std::int64_t lotSize;
        const char* symbol;
        const char* exchange;
        double ask;
        double bid;
    };
    static constexpr Contract gold{1101, 1, 100, "GOLD26DECFUT", "MCX", 134251.0, 134249.0};
    // Cheap enough for the demo client's margin.
    static constexpr Contract niftyCall{3105, 3, 75, "NIFTY26DEC24500CE", "CE/PE", 286.0, 285.0};

    // The order's fields as an opening on that contract would leave them.
    void fill(MarketWatchController& w, const Contract& k, const char* quantity, const char* lots, const char* price) {
        // Writes the order's fields without openOrderWindow(), so neither the gates nor the
        // debounce are involved. Window type, order type and client keep their earlier values and
        // are up to the caller. Whatever a test wants different, such as tradeSecond or
        // oddLotTrade, it must change after this call, since the whole symbol record is replaced
        // here.
        SymbolData symbol;
        symbol.symbolId = Num::integer(k.symbolId);
        symbol.exchangeId = Num::integer(k.exchangeId);
        symbol.lotSize = Num::integer(k.lotSize);
        symbol.ls = Num::integer(k.lotSize);
        // With odd lots off, the quantity has to equal lots times lot size: 150 of gold with 1 lot
        // is refused.
        symbol.oddLotTrade = Num::integer(0);
        // Zero switches the age check of the quote off, so market orders pass without a last-price
        // entry unless the test sets another value.
        symbol.tradeSecond = Num::integer(0);
        symbol.symbolName = QString::fromUtf8(k.symbol);
        symbol.symbol = QString::fromUtf8(k.symbol);
        symbol.exchange = QString::fromUtf8(k.exchange);
        w.orderSymbolData = symbol;
        auto quote = std::make_shared<Quote>();
        quote->symbol = QString::fromUtf8(k.symbol);
        quote->ask = Num::real(k.ask);
        quote->bid = Num::real(k.bid);
        quote->ls = Num::integer(k.lotSize);
        w.orderScript.set(quote);
        // The lots first: their change would rewrite the quantity.
        w.lotController.set(QString::fromUtf8(lots));
        // For gold, the lots "1" would write 100 here. A test that needs 150 beside 1 lot gets it
        // only because the quantity comes second.
        w.qtyController.set(QString::fromUtf8(quantity));
        w.priceController.set(QString::fromUtf8(price));
        // Set after the text fields, so a verdict their changes may have left does not count. A
        // test that wants an invalid quantity sets this to false after the fill.
        w.isValidQty.set(true);
        w.arrOrderType = {typeOf("Market", "market"), typeOf("Limit", "limit"), typeOf("Stop Loss", "stopLoss")};
    }
    void fillGold(MarketWatchController& w, const char* quantity, const char* lots, const char* price) {
        fill(w, gold, quantity, lots, price);
    }

    // Runs `act` and returns the body of the one request it made on `path`.
    std::string bodyOf(const char* path, const std::function<void()>& act) {
        // The count is taken before acting, so a request left in the log by an earlier case cannot
        // satisfy the wait. If no request comes, the wait fails the test, and the body returned is
        // then that of the last older request, or empty text if there is none.
        const std::size_t before = server().requests(path).size();
        act();
        EXPECT_TRUE(waitUntil([&] { return server().requests(path).size() > before; }));
        const json log = server().requests(path);
        return log.empty() ? std::string() : log.back().value("body", "");
    }

    // Changes the signed-in profile in place, without a new sign-in, so the watch and its rows
    // stay as they are. The roles used in the tables are 1 super admin, 2 admin, 3 master and 4
    // client. An empty cmpOrder means that the profile has no such flag, which is a case apart
    // from 0.
    void setRole(std::int64_t role, std::optional<std::int64_t> cmpOrder) {
        core->state().ownProfile->role = Num::integer(role);
        core->state().ownProfile->cmpOrder = cmpOrder;
    }

    // Shared with the controllers and, in some tests, with debouncers and the quote stream, so one
    // advance moves them all together.
    std::shared_ptr<FakeTimeSource> clock = std::make_shared<FakeTimeSource>();
    std::int64_t startMicros = 0;
    // Not owned: the registry holds the controller, and clearing the registry leaves this pointer
    // dangling until the next start().
    MarketWatchController* watch = nullptr;
    std::vector<Opening> openings;
};

// The selection is kept by index while rows can move under it. The opening has to read the row at
// that index again instead of using the record taken earlier, or the order would go to a contract
// the user no longer sees highlighted.
TEST_F(OrderWindowTest, TheOpeningBindsTheWindowToTheRowShownAfterRowsMoved) {
    MarketWatchController& w = start("client1");
    w.selectedScriptIndex = 1;
    w.retakeSelection();
    const QString before = w.selectedScript()->symbol;
    // Another contract now stands at the selected index.
    w.rows.move(0, 4);
    const QuotePtr shown = w.rows.at(1);
    ASSERT_NE(shown->symbol, before);

    ASSERT_TRUE(w.openOrderWindow(false));
    ASSERT_TRUE(w.orderSymbolData);
    EXPECT_EQ(w.orderSymbolData->symbolName, shown->symbol);
    ASSERT_TRUE(w.selectedSymbolData);
    EXPECT_EQ(w.selectedSymbolData->symbolName, shown->symbol);
    EXPECT_EQ(w.selectedScript()->symbol, shown->symbol);
    // This check and the next compare pointers, not contents. The selection is a separate record
    // with the same symbol, while the order's quote is the very object the row holds.
    EXPECT_NE(w.selectedScript(), shown) << "the selection holds a record of its own";
    EXPECT_EQ(w.orderScript(), shown);
    // A sell starts from the bid and from the quantity in the contract's ls.
    EXPECT_EQ(w.priceController(), numText::asReceived(shown->bid));
    EXPECT_EQ(w.qtyController(), numText::asReceived(*w.orderSymbolData->ls));
    EXPECT_TRUE(w.isValidQty());
    EXPECT_EQ(w.orderWindowType, MarketWatchController::sellWindow);
}

// A sell opens 300 ms after the call. A buy waits the same 300 ms and then 1000 more, so 1300. The
// two cancel times fall one in each stage: 100 lies inside the debounce, 800 between 300 and 1300.
TEST_F(OrderWindowTest, TheSellWindowComesAfterTheDebounceAndTheBuyWindowASecondLaterUnlessCancelled) {
    MarketWatchController& w = start("client1");
    w.selectedScriptIndex = 0;
    w.retakeSelection();
    struct Case {
        const char* name;
        bool isBuy;
        std::optional<int> cancelAtMs;
        std::optional<std::int64_t> openedAtMs;
    };
    const Case cases[] = {
        {"sell", false, std::nullopt, 300},
        {"buy", true, std::nullopt, 1300},
        {"buy cancelled during the extra second", true, 800, std::nullopt},
        {"buy cancelled during the debounce", true, 100, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openings.clear();
        // The window type of the previous case would make the next opening refuse, since one
        // window at a time is allowed.
        w.orderWindowType = MarketWatchController::noOrderWindow;
        startMicros = clock->now().epochMicros();
        ASSERT_TRUE(w.openOrderWindow(c.isBuy));
        if (c.cancelAtMs) {
            clock->advance(*c.cancelAtMs);
            w.closeOrderWindow();
            // Both branches add up to 3000 ms, for example 800 + 2200, so a timer that survived
            // the cancel would have fired well before the check.
            clock->advance(3000 - *c.cancelAtMs);
        } else {
            clock->advance(3000);
        }
        if (!c.openedAtMs) {
            EXPECT_TRUE(openings.empty());
            continue;
        }
        ASSERT_EQ(openings.size(), 1u);
        EXPECT_EQ(openings[0].isBuy, c.isBuy);
        // The clock stands at 3000 by now, yet 300 or 1300 is expected: the builder has to run
        // when its timer is due, not at the end of the advance.
        EXPECT_EQ(openings[0].atMs, *c.openedAtMs);
        EXPECT_FALSE(w.selectedUser().userId) << "each window starts with no client";
    }
}

// The order is bound to the contract when F1 is pressed, but the window comes 1300 ms later. In
// between the user can move the selection, undo a paste or delete the row. Each case does one of
// these and then checks that quotes, lot size and the sent body still belong to the contract of
// the key press.
TEST_F(OrderWindowTest, WhatTheUserDoesBeforeTheWindowShowsLeavesTheOrderOnTheRowOfTheKeyPress) {
    const QString bound = QString::fromUtf8(niftyCall.symbol);
    MainContainerController main;
    // Calls the key handler directly with an event on the stack, so the key is handled before
    // press() returns and no widget needs the focus.
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        marketWatchKeys::handleMarketWatchKeyEvents(main, &event);
    };
    struct Case {
        const char* name;
        // With the bound row selected, before F1.
        std::function<void(MarketWatchController&)> before;
        // Between F1 and the window.
        std::function<void(MarketWatchController&)> during;
    };
    const auto nothing = [](MarketWatchController&) {};
    const Case cases[] = {
        {"a tap on another row", nothing,
         [](MarketWatchController& w) { w.tapScript(w.rows.firstRowOf(QStringLiteral("GOLD26DECFUT"))); }},
        {"the type-ahead", nothing, [&](MarketWatchController&) { press(Qt::Key_S); }},
        {"Undo of a paste",
         [&](MarketWatchController& w) {
             // Cut, select the top row, paste: the bound symbol ends up in row 0 and is selected,
             // which gives Undo something to take away after F1. The assertions in here leave only
             // this lambda when they fail, not the test.
             press(Qt::Key_X, Qt::ControlModifier);
             w.tapScript(0);
             press(Qt::Key_V, Qt::ControlModifier);
             ASSERT_EQ(w.rows.firstRowOf(bound), 0);
             ASSERT_EQ(w.selectedScript()->symbol, bound);
         },
         [&](MarketWatchController&) { press(Qt::Key_Z, Qt::ControlModifier); }},
        // Last: the stand-in keeps the tab without the symbol until the next test.
        {"Delete", nothing,
         [&](MarketWatchController& w) {
             press(Qt::Key_Delete);
             // The row leaves once the server took the symbol off the tab.
             ASSERT_TRUE(waitUntil([&] { return w.rows.firstRowOf(bound) < 0; }));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the controller of the previous case, so each case starts with its own rows,
        // selection and timers.
        core->registry().clear();
        MarketWatchController& w = start("client1");
        // The container outlives the loop's controllers, and its debouncers have to run on the
        // same fake clock, or the advance below would not move them.
        main.keyDebouncer.setTimeSource(clock);
        main.typeAheadDebouncer.setTimeSource(clock);
        marketWatchKeys::attach(main);
        w.gridFocusNode.set(true);
        // The type must be market before quotes arrive, since the check below relies on the price
        // field following the ask.
        w.selectedOrderType.set(typeOf("Market", "market"));
        w.tapScript(w.rows.firstRowOf(bound));
        c.before(w);
        openings.clear();
        press(Qt::Key_F1);
        // The type is set as soon as the key is handled, ahead of the window itself.
        ASSERT_EQ(w.orderWindowType, MarketWatchController::buyWindow);

        c.during(w);
        // The input took the selection elsewhere, with quotes of its own.
        const QString other = w.selectedScript()->symbol;
        // These are preconditions: if the input had left the selection on the bound row, the
        // checks that follow would pass without showing anything.
        ASSERT_FALSE(other.isEmpty());
        ASSERT_NE(other, bound);
        ASSERT_TRUE(w.selectedSymbolData);
        ASSERT_NE(w.selectedSymbolData->symbolName, bound);
        // Both symbols tick, the bound one first. If the price followed the selection, the second
        // quote would put 5001 into the field instead of leaving 290.5.
        w.listenScriptFromSocket(quoteOf(bound, 289.5, 290.5, niftyCall.lotSize));
        w.listenScriptFromSocket(quoteOf(other, 5000, 5001, 30));
        EXPECT_EQ(w.priceController(), "290.5") << "a market order's price follows the bound symbol alone";

        clock->advance(MarketWatchController::orderKeyDebounceMs + MarketWatchController::buyWindowDelayMs);
        ASSERT_EQ(openings.size(), 1u);
        EXPECT_EQ(w.orderScript()->symbol, bound);
        ASSERT_TRUE(w.orderSymbolData);
        EXPECT_EQ(w.orderSymbolData->exchange, niftyCall.exchange);

        // The Lot box counts the bound contract's lots.
        w.lotController.set(QStringLiteral("2"));
        // Two lots of 75. The other symbol's quote came with 30, which would have given 60.
        EXPECT_EQ(w.qtyController(), "150");
        const json body = json::parse(bodyOf(tradePath, [&] { w.submitOrder(true); }));
        EXPECT_EQ(body["symbolId"], niftyCall.symbolId);
        EXPECT_EQ(body["exchangeId"], niftyCall.exchangeId);
        EXPECT_EQ(body["lotSize"], niftyCall.lotSize);
        // The request counts lots in quantity and units in totalQuantity: 150 / 75 = 2.
        EXPECT_EQ(body["quantity"], 2.0);
        EXPECT_EQ(body["totalQuantity"], 150.0);
        EXPECT_EQ(body["orderType"], "market");
        EXPECT_EQ(body["price"], 290.5);
        EXPECT_EQ(body["referencePrice"], 290.5);
    }
}

// Each row changes one condition of the opening: role, flag, selection, an open window or the open
// picture. A refusal must be complete: false is returned, no window comes later, and the quantity
// and window type keep what they had.
TEST_F(OrderWindowTest, TheGatesRefuseAndChangeNothing) {
    MarketWatchController& w = start("client1");
    struct Case {
        const char* name;
        std::int64_t role;
        std::optional<std::int64_t> cmpOrder;
        int index;  // -2: a blank row inserted at 0 and selected
        int windowType;
        bool picture;
        bool opens;
    };
    const Case cases[] = {
        {"a client", 4, 1, 0, -1, false, true},
        {"a master", 3, std::nullopt, 0, -1, false, true},
        {"an admin with cmpOrder 1", 2, 1, 0, -1, false, true},
        {"an admin with cmpOrder 0", 2, 0, 0, -1, false, false},
        {"an admin without the flag", 2, std::nullopt, 0, -1, false, false},
        {"the super admin", 1, 1, 0, -1, false, false},
        {"no row selected", 4, 1, -1, -1, false, false},
        {"a blank row", 4, 1, -2, -1, false, false},
        {"a window already open", 4, 1, 0, MarketWatchController::sellWindow, false, false},
        {"the market picture open", 4, 1, 0, -1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setRole(c.role, c.cmpOrder);
        if (c.index == -2) w.rows.insert(0, watchRows::blankRow());
        // An index of -1 means no selection. The blank row case points at 0, where the row was
        // inserted a line earlier.
        w.selectedScriptIndex = c.index == -2 ? 0 : c.index;
        w.orderWindowType = c.windowType;
        w.isScriptPopupOpen = c.picture;
        // A marker no opening would write: a successful one replaces it with the contract's
        // quantity.
        w.qtyController.set(QStringLiteral("untouched"));
        openings.clear();
        EXPECT_EQ(w.openOrderWindow(true), c.opens);
        // Longer than the 1300 ms a buy needs, so a refused call that had still started the timer
        // would be caught.
        clock->advance(2000);
        EXPECT_EQ(openings.size(), c.opens ? 1u : 0u);
        if (!c.opens) {
            EXPECT_EQ(w.qtyController(), "untouched");
            EXPECT_EQ(w.orderWindowType, c.windowType);
        }
        // The watch is shared by all cases, so the inserted row, the window type and the picture
        // flag are put back. Otherwise a later case could be refused for the wrong reason.
        if (c.index == -2) w.rows.remove(0);
        w.orderWindowType = MarketWatchController::noOrderWindow;
        w.isScriptPopupOpen = false;
    }
}

// Only the first failing check is reported, so the order is part of the behaviour. The age of the
// quote comes first, for market and intraday. Then a client's inputs are checked. A master's
// market order has its inputs checked before the client, while its limit order asks for the client
// first.
TEST_F(OrderWindowTest, ValidateFormChecksInOrderPerRoleAndType) {
    MarketWatchController& w = start("client1");
    struct Case {
        const char* name;
        std::int64_t role;
        const char* typeId;
        std::int64_t tradeSecond;
        std::optional<int> quoteAgeMs;  // none: no last-price entry
        const char* quantity;
        bool validQty;
        const char* price;
        bool client;
        const char* message;
    };
    // Age is compared in whole seconds: with tradeSecond 5, 4999 ms counts as 4 and passes, while
    // 5000 ms counts as 5 and is refused. "Lots out of step" has 300 typed beside 2 lots of 100,
    // which make 200.
    const Case cases[] = {
        {"fresh market order", 4, "market", 5, 4999, "200", true, "1.00", false, ""},
        {"stale by whole seconds", 4, "market", 5, 5000, "200", true, "1.00", false, "INVALID SERVER TIME"},
        {"no price seen", 4, "market", 5, std::nullopt, "200", true, "1.00", false, "INVALID SERVER TIME"},
        {"tradeSecond 0 never stale", 4, "market", 0, std::nullopt, "200", true, "1.00", false, ""},
        {"intraday is checked", 4, "123", 5, 9000, "200", true, "1.00", false, "INVALID SERVER TIME"},
        {"limit is not", 4, "limit", 5, std::nullopt, "200", true, "1.00", false, ""},
        {"stop-loss is not", 4, "stopLoss", 5, std::nullopt, "200", true, "1.00", false, ""},
        {"client: empty quantity", 4, "limit", 0, 0, "", true, "1.00", false, "Please Enter Quantity."},
        {"client: invalid quantity", 4, "limit", 0, 0, "150", false, "1.00", false, "Please Enter valid Quantity."},
        {"client: zero quantity", 4, "limit", 0, 0, "0", true, "1.00", false, "Please Enter valid Quantity."},
        {"client: lots out of step", 4, "limit", 0, 0, "300", true, "1.00", false, "Please Enter valid Quantity."},
        {"client: empty price", 4, "limit", 0, 0, "200", true, "", false, "Please Enter Price."},
        {"master, market: inputs first", 3, "market", 0, 0, "", true, "1.00", false, "Please Enter Quantity."},
        {"master, market: then the client", 3, "market", 0, 0, "200", true, "1.00", false, "Please select User Name."},
        {"master, limit: the client first", 3, "limit", 0, 0, "", true, "1.00", false, "Please select User Name."},
        {"master, limit with a client", 3, "limit", 0, 0, "", true, "1.00", true, "Please Enter Quantity."},
        {"master, all given", 3, "stopLoss", 0, 0, "200", true, "1.00", true, ""},
        {"admin, stale first", 2, "market", 5, 6000, "", true, "", false, "INVALID SERVER TIME"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setRole(c.role, 1);
        fillGold(w, c.quantity, "2", c.price);
        // From here on the case's values replace the defaults of the fill; done before it, they
        // would be lost.
        w.isValidQty.set(c.validQty);
        w.orderSymbolData->tradeSecond = Num::integer(c.tradeSecond);
        w.selectedOrderType.set(typeOf("any", c.typeId));
        w.selectedUser.set(c.client ? UserData{.userId = Num::integer(8)} : UserData{});
        // Emptied so that a last-price entry from an earlier case cannot stand in for one this
        // case says is absent.
        w.arrLtpUpdate = {};
        if (c.quoteAgeMs) {
            // Noted at the present time and then aged by moving the clock, so quoteAgeMs is
            // exactly the entry's age when the form is checked.
            w.arrLtpUpdate.note(QStringLiteral("GOLD26DECFUT"), Num::integer(134250), clock->now());
            clock->advance(*c.quoteAgeMs);
        }
        EXPECT_EQ(w.validateForm(), QString::fromUtf8(c.message));
    }
}

// The whole text is compared, so the order of the fields and the form of numbers count:
// "price":134240.0 is a number, "stopLoss":"0" a string. The 200 typed become 2.0 lots of 100, the
// limit price is sent as typed, and the reference price is the ask, 134251, because this is a buy.
TEST_F(OrderWindowTest, AClientsOrderGoesToTradeCreateByteForByte) {
    MarketWatchController& w = start("client1");
    fillGold(w, "200", "2", "134240.00");
    w.selectedOrderType.set(typeOf("Limit", "limit"));
    // Submitting does not need an opened window, but the check at the end needs a type that can be
    // seen to change.
    w.orderWindowType = MarketWatchController::buyWindow;
    const std::string body = bodyOf(tradePath, [&] { w.submitOrder(true); });
    EXPECT_EQ(
        body,
        R"({"symbolId":1101,"quantity":2.0,"totalQuantity":200.0,"price":134240.0,"lotSize":100,"stopLoss":"0",)"
        R"("orderType":"limit","tradeType":"buy","exchangeId":1,"productType":"longTerm","ipAddress":"203.0.113.5",)"
        R"("deviceId":"0F1E2D3C-0000-4000-8000-00000000ABCD","orderMethod":"DESK-7","referencePrice":134251.0})");
    EXPECT_EQ(w.orderWindowType, MarketWatchController::noOrderWindow) << "the window closes before sending";
}

// In a stop-loss order the typed 134300 goes into stopLoss as a number, and price takes the bid,
// 134249, since this is a sell. Compared with a client's own order, the body gains userId at the
// front and an execution time.
TEST_F(OrderWindowTest, AnOrderForAClientGoesToManualTradeCreateByteForByte) {
    MarketWatchController& w = start("master1");
    fillGold(w, "200", "2", "134300.00");
    w.selectedOrderType.set(typeOf("Stop Loss", "stopLoss"));
    w.selectedUser.set(UserData{.userId = Num::integer(8)});
    const std::string body = bodyOf(manualPath, [&] { w.submitOrder(false); });
    EXPECT_EQ(
        body,
        R"({"userId":8,"symbolId":1101,"quantity":2.0,"totalQuantity":200.0,"price":134249.0,"stopLoss":134300.0,)"
        R"("lotSize":100,"orderType":"stopLoss","tradeType":"sell","exchangeId":1,"productType":"longTerm",)"
        R"("ipAddress":"203.0.113.5","deviceId":"0F1E2D3C-0000-4000-8000-00000000ABCD","orderMethod":"DESK-7",)"
        R"("executionDateTime":"2026-12-14 10:00:00","referencePrice":134249.0})");
}

// With odd lots allowed, 150 / 100 is sent as 1.5 instead of being refused. The type with the id
// "123" reaches the server as orderType "market" and shows only in productType. The typed 1.00 is
// ignored in favour of the bid.
TEST_F(OrderWindowTest, AnOddLotOrderCarriesTheExactQuotientAndIntradayGoesAsMarket) {
    MarketWatchController& w = start("client1");
    fillGold(w, "150", "1.50", "1.00");
    w.orderSymbolData->oddLotTrade = Num::integer(1);
    w.selectedOrderType.set(typeOf("Intraday", "123"));
    const json body = json::parse(bodyOf(tradePath, [&] { w.submitOrder(false); }));
    EXPECT_EQ(body["quantity"], 1.5);
    EXPECT_EQ(body["orderType"], "market");
    EXPECT_EQ(body["productType"], "intraday");
    EXPECT_EQ(body["price"], 134249.0);
}

// A clear answer, accepted or refused, empties quantity and price. An unreadable one keeps them,
// because the order may or may not stand. After an unreadable answer the order type goes back to
// market for client1 but stays on limit for master1.
TEST_F(OrderWindowTest, TheReplyDecidesWhatTheWindowsFieldsKeep) {
    struct Case {
        const char* name;
        const char* user;
        json queued;  // null: the stand-in's own answer
        bool isBuy;
        std::optional<ToastKind> toast;
        QString toastText;  // empty: any
        bool emptied;
        bool typeReset;
    };
    // An answer that is not the server's: the order may stand, which the trader is told.
    const QString clientUnknown = ApiService::unknownOutcomeText(writes::tradeCreate());
    const QString masterUnknown = ApiService::unknownOutcomeText(writes::manualTradeCreate());
    const Case cases[] = {
        {"client, accepted", "client1", nullptr, true, ToastKind::Success, "", true, true},
        {"client, refused",
         "client1",
         {{"body", {{"meta", {{"message", "m"}}}, {"statusCode", 400}, {"message", "Market is closed"}}}},
         false,
         ToastKind::Error,
         "Market is closed",
         true,
         true},
        {"client, no reply", "client1", {{"body", "not json"}}, true, ToastKind::Error, clientUnknown, false, true},
        {"master, accepted", "master1", nullptr, false, ToastKind::Success, "", true, true},
        {"master, no reply", "master1", {{"body", "not json"}}, true, ToastKind::Error, masterUnknown, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core->registry().clear();
        MarketWatchController& w = start(c.user);
        fill(w, niftyCall, "75", "1", "285.00");
        w.selectedOrderType.set(typeOf("Limit", "limit"));
        w.selectedUser.set(UserData{.userId = Num::integer(8)});
        const char* path = QString(c.user) == "client1" ? tradePath : manualPath;
        if (!c.queued.is_null()) {
            json reply = c.queued;
            // The queued answer is tied to this method and path, so another request the watch
            // makes does not use it up.
            reply["method"] = "POST";
            reply["path"] = path;
            server().queue(reply);
        }
        toasts.shown.clear();
        // Called for its wait only: the request is certain to have been logged before the toast is
        // looked for.
        bodyOf(path, [&] { w.submitOrder(c.isBuy); });
        ASSERT_TRUE(waitUntil([&] { return c.toast ? !toasts.shown.empty() : true; }));
        // Waiting for outstanding replies after the first toast lets a second one show itself
        // before the count is checked.
        ASSERT_TRUE(waitForReplies());
        if (c.toast) {
            ASSERT_EQ(toasts.shown.size(), 1u);
            EXPECT_EQ(toasts.shown[0].kind, *c.toast);
            if (!c.toastText.isEmpty()) {
                EXPECT_EQ(toasts.shown[0].message, c.toastText);
            }
            if (*c.toast == ToastKind::Success) {
                EXPECT_FALSE(toasts.shown[0].message.isEmpty());
                // The toast's colour tells the side, one for buy and one for sell.
                EXPECT_EQ(toasts.shown[0].bgColor, c.isBuy ? QColor(0xFF2173FD) : QColor(0xFFFF0000));
            }
        } else {
            EXPECT_TRUE(toasts.shown.empty());
        }
        // Compared as a yes or no, so fields emptied when they should be kept fail as well.
        EXPECT_EQ(w.qtyController().isEmpty(), c.emptied);
        EXPECT_EQ(w.priceController().isEmpty(), c.emptied);
        EXPECT_EQ(w.lotController(), "1") << "the Lot box keeps its text";
        EXPECT_EQ(w.selectedOrderType().id, c.typeReset ? QString("market") : QString("limit"));
    }
}

// The status line names the order on its way as the window showed it: side, the quantity typed, contract,
// and the client an order is placed for.
TEST_F(OrderWindowTest, AnOrderOnItsWayIsNamedAsTheWindowShowedIt) {
    struct Case {
        const char* user;
        bool isBuy;
        const char* lots;
        const char* quantity;
        QString named;
    };
    const Case cases[] = {
        {"client1", true, "1", "75", QStringLiteral("Buy 75 NIFTY26DEC24500CE")},
        {"master1", false, "2", "150", QStringLiteral("Sell 150 NIFTY26DEC24500CE for client1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        core->registry().clear();
        MarketWatchController& w = start(c.user);
        fill(w, niftyCall, c.quantity, c.lots, "285.00");
        w.selectedOrderType.set(typeOf("Limit", "limit"));
        // A client is chosen in both cases, but client1's order is expected without a "for" part:
        // only an order placed on behalf of someone names the person.
        w.selectedUser.set(UserData{.userId = Num::integer(8), .userName = QStringLiteral("client1")});
        std::vector<QString> named;
        // Serves as the connection's context. It is declared after the list, so it is destroyed
        // first and ends the connection before the list the lambda writes to is gone.
        QObject listener;
        QObject::connect(&ApiService::shared(), &ApiService::writeStarted, &listener,
                         [&](std::uint64_t, const QString& description) { named.push_back(description); });
        bodyOf(QString(c.user) == "client1" ? tradePath : manualPath, [&] { w.submitOrder(c.isBuy); });
        ASSERT_TRUE(waitForReplies());
        // Compares the whole list, so a second write started by the same order would fail the test
        // too.
        EXPECT_EQ(named, std::vector<QString>{c.named});
    }
}

// The fill marks the quantity valid, so the refusal comes from the comparison with the lots: 1 lot
// of 100 does not make 150.
TEST_F(OrderWindowTest, AFailingCheckSendsNothing) {
    MarketWatchController& w = start("client1");
    fillGold(w, "150", "1", "1.00");
    w.orderWindowType = MarketWatchController::buyWindow;
    server().clearRequests();
    w.submitOrder(true);
    ASSERT_TRUE(waitForReplies());
    EXPECT_TRUE(server().requests(tradePath).empty());
    ASSERT_EQ(toasts.shown.size(), 1u);
    EXPECT_EQ(toasts.shown[0].kind, ToastKind::Warning);
    EXPECT_EQ(toasts.shown[0].message, "Please Enter valid Quantity.");
    EXPECT_EQ(w.orderWindowType, MarketWatchController::buyWindow) << "the window stays";
}

// A limit priced through the market goes as a market order at the watch's quote: it is checked and told as
// one.
TEST_F(OrderWindowTest, ALimitThatGoesAsAMarketOrderIsCheckedAndToldAsOne) {
    struct Case {
        const char* name;
        bool isBuy;
        const char* price;
        int quoteAgeMs;
        const char* refusal;  // empty: sent
        const char* sentAs;
        const char* serverText;  // none: the stand-in's own
        const char* told;
    };
    const char* asMarket = "Its limit price was through the market, so it went as a market order.";
    const Case cases[] = {
        {"buy above the ask, old quote", true, "290.00", 6000, "INVALID SERVER TIME", "", nullptr, ""},
        {"sell below the bid, old quote", false, "280.00", 6000, "INVALID SERVER TIME", "", nullptr, ""},
        {"buy below the ask, old quote", true, "284.00", 6000, "", "limit", nullptr, "Order placed successfully"},
        {"buy above the ask, fresh quote", true, "290.00", 1000, "", "market", nullptr,
         "Order executed successfully. Its limit price was through the market, so it went as a market order."},
        {"the server's text ends its sentence", true, "290.00", 1000, "", "market", "Done!",
         "Done! Its limit price was through the market, so it went as a market order."},
    };
    MarketWatchController& w = start("client1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fill(w, niftyCall, "75", "1", c.price);
        // The fill has just set this to 0, which would let old quotes through and empty the
        // refusal cases of meaning.
        w.orderSymbolData->tradeSecond = Num::integer(5);
        w.selectedOrderType.set(typeOf("Limit", "limit"));
        w.orderWindowType = c.isBuy ? MarketWatchController::buyWindow : MarketWatchController::sellWindow;
        w.arrLtpUpdate = {};
        w.arrLtpUpdate.note(QString::fromUtf8(niftyCall.symbol), Num::integer(285), clock->now());
        clock->advance(c.quoteAgeMs);
        server().clearRequests();
        toasts.shown.clear();
        // Queued only when the case brings its own text. An answer queued for a refused order
        // would stay behind and be given to the next case.
        if (c.serverText)
            server().queue({{"method", "POST"},
                            {"path", tradePath},
                            {"body", {{"statusCode", 200}, {"meta", {{"message", c.serverText}}}}}});
        w.submitOrder(c.isBuy);
        // Tests the first character, so an empty text means that the order is expected to be sent.
        if (*c.refusal) {
            ASSERT_TRUE(waitForReplies());
            EXPECT_TRUE(server().requests(tradePath).empty());
            ASSERT_EQ(toasts.shown.size(), 1u);
            EXPECT_EQ(toasts.shown[0].kind, ToastKind::Warning);
            EXPECT_EQ(toasts.shown[0].message, c.refusal);
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return !server().requests(tradePath).empty() && !toasts.shown.empty(); }));
        ASSERT_TRUE(waitForReplies());
        EXPECT_EQ(json::parse(server().requests(tradePath).back().value("body", ""))["orderType"], c.sentAs);
        ASSERT_EQ(toasts.shown.size(), 1u);
        EXPECT_EQ(toasts.shown[0].kind, ToastKind::Success);
        EXPECT_EQ(toasts.shown[0].message, c.told);
        // Holds both ways: the sentence must be there for a market order and must not appear when
        // the limit stayed a limit.
        EXPECT_EQ(toasts.shown[0].message.contains(asMarket), QString(c.sentAs) == "market");
    }
}

// After the quote stream was lost and came back, a row's price is live again only once its quote or the
// tab's snapshot came; until then it is marked, and a market order on it is refused as on a stale quote.
TEST_F(OrderWindowTest, AfterAReconnectAPriceIsNotLiveUntilItsQuoteOrTheSnapshotCame) {
    MarketWatchController& w = start("client1");
    SocketService& stream = SocketService::shared();
    stream.connectSocket();
    ASSERT_TRUE(waitUntil([&] { return core->state().isMarketSocketConnected(); }));
    // The stream changes to the fake clock only once it is connected. From then on its reconnect
    // waits until the test advances the clock, which leaves time to look at the rows while it is
    // down.
    stream.setClock(clock);
    stream.bouncer().setTimeSource(clock);
    std::vector<int> symbolRows;
    for (int i = 0; i < w.rows.size() && symbolRows.size() < 2; ++i)
        if (!w.rows.isBlank(i)) symbolRows.push_back(i);
    ASSERT_EQ(symbolRows.size(), 2u);
    const QString ticking = w.rows.at(symbolRows[0])->symbol;
    const QString quiet = w.rows.at(symbolRows[1])->symbol;
    // Looks the row up by symbol at each call, so the result does not depend on the row's
    // position.
    const auto liveOf = [&](const QString& symbol) { return w.isPriceLive(w.rows.firstRowOf(symbol)); };
    EXPECT_TRUE(liveOf(ticking));
    EXPECT_TRUE(liveOf(quiet));

    // The tab's snapshot after the reconnect waits until the test lets it go, with a price of its own.
    json snapshot = {{"statusCode", 200}, {"message", ""}, {"data", json::array()}};
    // The snapshot repeats the tab as it stands, with one price changed. 777.5 on the quiet symbol
    // shows whether it was applied, while the ticking symbol keeps its old price in it, which must
    // not win over the newer quote.
    for (const SymbolData& symbol : w.arrTabSymbol()) {
        json entry = json::parse(symbol.toJson().dump());
        if (symbol.symbol == quiet) entry["ltp"] = 777.5;
        snapshot["data"].push_back(entry);
    }
    const char* tabPath = "/api/v1/user/get-user-tab-wise-symbols-list";
    server().queue({{"method", "POST"}, {"path", tabPath}, {"body", snapshot}, {"hold", "snapshot"}});
    // Counted before the connection drops, so that exactly one further load can be checked after
    // the reconnect and again at the end.
    const std::size_t tabLoads = server().requests(tabPath).size();

    server().dropQuotes("terminate");
    ASSERT_TRUE(waitUntil([&] { return !core->state().isMarketSocketConnected(); }));
    EXPECT_FALSE(liveOf(ticking)) << "nothing is live while the stream is down";
    EXPECT_FALSE(liveOf(quiet));
    ASSERT_TRUE(stream.bouncer().isPending());
    // Advances by the delay the debouncer itself reports, so the test does not depend on its
    // length.
    clock->advance(stream.bouncer().delayMs());
    ASSERT_TRUE(waitUntil([&] { return core->state().isMarketSocketConnected(); }));
    ASSERT_TRUE(waitUntil([&] { return server().requests(tabPath).size() == tabLoads + 1; }))
        << "the tab shown loads its snapshot once";

    ASSERT_TRUE(waitUntil([&] { return !server().quoteMessages(2).empty(); }));
    // Five above the price shown, so the new quote differs from the one in the held snapshot.
    server().quotePrice(ticking, w.rows.at(w.rows.firstRowOf(ticking))->ltp.toDouble() + 5);
    ASSERT_TRUE(waitUntil([&] { return liveOf(ticking); }));
    EXPECT_FALSE(liveOf(quiet)) << "a symbol that has not ticked since stays marked";
    EXPECT_NE(w.rows.at(w.rows.firstRowOf(quiet))->ltp.toDouble(), 777.5);

    // A market order on either: the marked one is refused as a stale quote is.
    for (const QString& symbol : {quiet, ticking}) {
        fill(w, niftyCall, "75", "1", "0");
        // The fill leaves tradeSecond at 0, so the age check is off and a refusal can only come
        // from the row not being live. The quote is a copy of the row's, which makes the order
        // belong to that symbol.
        w.orderScript.set(std::make_shared<Quote>(*w.rows.at(w.rows.firstRowOf(symbol))));
        w.selectedOrderType.set(typeOf("Market", "market"));
        EXPECT_EQ(w.validateForm(true) == "INVALID SERVER TIME", symbol == quiet) << symbol.toStdString();
    }

    // Read before the release, to have the price of the new quote for comparison once the snapshot
    // is in.
    const double tickingLtp = w.rows.at(w.rows.firstRowOf(ticking))->ltp.toDouble();
    server().release("snapshot");
    ASSERT_TRUE(waitUntil([&] { return liveOf(quiet); }));
    EXPECT_EQ(w.rows.at(w.rows.firstRowOf(quiet))->ltp.toDouble(), 777.5) << "the snapshot's price is shown";
    EXPECT_EQ(w.rows.at(w.rows.firstRowOf(ticking))->ltp.toDouble(), tickingLtp)
        << "a quote newer than the snapshot stays";
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(server().requests(tabPath).size(), tabLoads + 1);
}

// An order on a contract that lacks its symbol or exchange id sends nothing, says so and keeps its window.
TEST_F(OrderWindowTest, AnOrderOnAContractWithoutItsIdsSendsNothing) {
    struct Case {
        const char* what;
        const char* user;
        bool noSymbol;  // else no exchange
        const char* path;
    };
    const Case cases[] = {
        {"client, no symbol id", "client1", true, tradePath},
        {"client, no exchange id", "client1", false, tradePath},
        {"for a client, no symbol id", "master1", true, manualPath},
        {"for a client, no exchange id", "master1", false, manualPath},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        MarketWatchController& w = start(k.user);
        fillGold(w, "200", "2", "134240.00");
        if (k.noSymbol) {
            // The fill always gives both ids, so one is taken away afterwards. The other stays,
            // which shows that each is required by itself.
            w.orderSymbolData->symbolId.reset();
        } else {
            w.orderSymbolData->exchangeId.reset();
        }
        w.selectedOrderType.set(typeOf("Limit", "limit"));
        w.selectedUser.set(UserData{.userId = Num::integer(8)});
        w.orderWindowType = MarketWatchController::buyWindow;
        // Both the log and the toasts still hold what sign-in and earlier cases left, and the
        // checks below want none and exactly one.
        server().clearRequests();
        toasts.shown.clear();
        w.submitOrder(true);
        ASSERT_TRUE(waitForReplies());
        EXPECT_TRUE(server().requests(k.path).empty()) << server().requests(k.path).dump();
        ASSERT_EQ(toasts.shown.size(), 1u);
        EXPECT_EQ(toasts.shown[0].kind, ToastKind::Warning);
        EXPECT_EQ(toasts.shown[0].message, missingIds::script);
        EXPECT_EQ(w.orderWindowType, MarketWatchController::buyWindow) << "the window stays";
        // The typed quantity stays with the window.
        EXPECT_EQ(w.qtyController(), "200");
        // The next pass starts a new watch for its own user; the last one is cleared again by
        // TearDown(), which does no harm.
        core->registry().clear();
    }
}

TEST_F(OrderWindowTest, TheClientPickerSearchesClientsFromTheThirdCharacter) {
    MarketWatchController& w = start("master1");
    // The picker is given the watch's selected client to write to, which is why pick() below shows
    // up in selectedUser. The test owns the widget, and it is destroyed before the controller it
    // refers to.
    std::unique_ptr<QWidget> view(w.userListView(w.selectedUser));
    auto* picker = static_cast<UserTypeAhead*>(view.get());
    server().clearRequests();
    picker->text().set(QStringLiteral("cl"));
    ASSERT_TRUE(waitForReplies());
    EXPECT_TRUE(server().requests(searchPath).empty()) << "two characters send nothing";
    picker->text().set(QStringLiteral("cli"));
    ASSERT_TRUE(waitUntil([&] { return !picker->options().empty(); }));
    // One search in all: the two-character text must not have been sent late either.
    ASSERT_EQ(server().requests(searchPath).size(), 1u);
    const json body = json::parse(server().requests(searchPath).back().value("body", ""));
    EXPECT_EQ(body["roleId"], 4);
    EXPECT_EQ(body["search"], "cli");
    for (const UserData& user : picker->options()) EXPECT_EQ(user.role, Num::integer(4));
    EXPECT_EQ(w.arrUser.size(), picker->options().size());
    // Copied before the pick, so the comparison does not depend on what picking does to the list
    // of options.
    const std::optional<Num> first = picker->options().front().userId;
    picker->pick(0);
    EXPECT_EQ(w.selectedUser().userId, first);

    // A refused search lists nothing and keeps the last result.
    const std::size_t kept = w.arrUser.size();
    server().queue({{"method", "POST"}, {"path", searchPath}, {"body", {{"statusCode", 400}, {"message", "no"}}}});
    bool done = false;
    // Starts with one entry, so an empty list at the end proves that the callback delivered one.
    std::vector<UserData> found{UserData{}};
    w.getUserList(QStringLiteral("mas"), std::nullopt, [&](std::vector<UserData> users) {
        found = std::move(users);
        done = true;
    });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(found.empty());
    // The callback gets nothing, but the list the watch keeps is that of the last search that
    // succeeded.
    EXPECT_EQ(w.arrUser.size(), kept);
}

TEST_F(OrderWindowTest, TheBarSearchLooksThroughEveryRole) {
    MarketWatchController& w = start("admin1");
    std::unique_ptr<QWidget> view(w.searchuserView());
    auto* box = static_cast<UserTypeAhead*>(view.get());
    EXPECT_EQ(box->width(), 210);
    server().clearRequests();
    box->text().set(QStringLiteral("mas"));
    ASSERT_TRUE(waitUntil([&] { return !box->options().empty(); }));
    const json body = json::parse(server().requests(searchPath).back().value("body", ""));
    // An empty text in place of a role number asks for all roles. That the results are all masters
    // comes from the text "mas", not from a filter.
    EXPECT_EQ(body["roleId"], "");
    for (const UserData& user : box->options()) EXPECT_EQ(user.role, Num::integer(3));
}

// The same client is used for both users, and the server has to accept the order from each of
// them, which it reports with a success toast.
TEST_F(OrderWindowTest, AMasterAndAnAdminPlaceOrdersForClientsOfTheirDownLine) {
    for (const char* user : {"master1", "admin1"}) {
        SCOPED_TRACE(user);
        core->registry().clear();
        MarketWatchController& w = start(user);
        fill(w, niftyCall, "75", "1", "285.00");
        w.selectedOrderType.set(typeOf("Market", "market"));
        w.selectedUser.set(UserData{.userId = Num::integer(8)});
        toasts.shown.clear();
        bodyOf(manualPath, [&] { w.submitOrder(true); });
        ASSERT_TRUE(waitUntil([&] { return !toasts.shown.empty(); }));
        EXPECT_EQ(toasts.shown[0].kind, ToastKind::Success) << toasts.shown[0].message.toStdString();
    }
}

// Trading and searching are separate rights: admin3 and admin4 are refused the order window, yet
// the search for clients answers them as it does admin1.
TEST_F(OrderWindowTest, OnlyAnAdminWithCmpOrderTradesFromTheWatchAndEachFindsItsClients) {
    struct Case {
        const char* admin;
        bool trades;
    };
    for (const Case& c : {Case{"admin1", true}, Case{"admin3", false}, Case{"admin4", false}}) {
        SCOPED_TRACE(c.admin);
        core->registry().clear();
        MarketWatchController& w = start(c.admin);
        EXPECT_EQ(w.mayTradeFromWatch(), c.trades);
        w.selectedScriptIndex = 0;
        EXPECT_EQ(w.openOrderWindow(true), c.trades);
        // The clock is not advanced after the opening, so no window is built; the type is put back
        // by hand.
        w.orderWindowType = MarketWatchController::noOrderWindow;
        bool done = false;
        std::vector<UserData> found;
        // The role is passed as a filter, so each result must be a client. The list must also not
        // be empty, or the loop over it would check nothing.
        w.getUserList(QStringLiteral("cli"), json(4), [&](std::vector<UserData> users) {
            found = std::move(users);
            done = true;
        });
        ASSERT_TRUE(waitUntil([&] { return done; }));
        EXPECT_FALSE(found.empty());
        for (const UserData& user : found) EXPECT_EQ(user.role, Num::integer(4));
    }
}

}  // namespace

}  // namespace order_window_test
