/*
 * Drives the order window of the position list through its controller, from key press to the JSON
 * that reaches the test server and the toast that comes back. Keys go through the shared key
 * handler, prices arrive as socket quotes, and replies are queued on the server before the order
 * that will take them. One fake clock feeds the key debouncer and the controller, so debounce ends
 * and quote ages are set by advancing it. The later tests cover the same ground for Square Off and
 * Roll Over, which act on ticked rows instead of the selected one.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>
#include <functional>
#include <nlohmann/json.hpp>

#include "core/AppColors.h"
#include "core/MissingIds.h"
#include "model/NumText.h"
#include "net/ApiService.h"
#include "net/calls/Writes.h"
#include "support/FakeTimeSource.h"
#include "support/SessionTest.h"
#include "ui/orders/OrderForm.h"
#include "ui/orders/PositionController.h"
#include "ui/orders/PositionKeys.h"
#include "ui/shell/MainContainerController.h"

namespace position_order_test {

using Js = nlohmann::json;
using positionModelClass::positionListData;

namespace {

// These ids come back as the symbolId in the expected order bodies, where they are written out as
// 501 and 502, so a change here must be made there too.
constexpr qint64 poWheat = 501;
constexpr qint64 poSilver = 502;

// A row as the list reply leaves it: prices of its own, no quote yet.
positionListData poRow(qint64 symbolId, const char* symbol, double bid, double ask, double ltp) {
    // The amounts agree with each other: 2 lots of 50 make the total of 100. A tradeSecond of 0
    // turns the quote-age rule off, so a test that does not set it can order without sending a
    // quote first. Bid, ask and ltp are passed in with different values, which lets a test tell
    // which of them ended up in a box or a body.
    return positionListData{.symbolId = Num::integer(symbolId),
                            .symbolName = QString(symbol),
                            .symbolTitle = QString(symbol),
                            .price = Num::real(100),
                            .quantity = Num::integer(2),
                            .lotSize = Num::integer(50),
                            .totalQuantity = Num::integer(100),
                            .ask = Num::real(ask),
                            .bid = Num::real(bid),
                            .ltp = Num::real(ltp),
                            .tradeType = QString("buy"),
                            .exchangeId = Num::integer(7),
                            .exchangeName = QString("NCDEX"),
                            .tradeSecond = Num::integer(0)};
}

// Builds the quote as JSON text and reads it back through the socket's own message parser, so
// field names and number handling are exercised as for a streamed quote. The default ls of 50 fits
// WHEAT; a SILVERM quote needs 4 passed in wherever its lot size matters.
SocketService::Message poQuote(const QString& symbol, double bid, double ask, double ltp, double ls = 50) {
    const QByteArray text = QByteArray::fromStdString(
        Js{{"status", true},
           {"data", {{"symbol", symbol.toStdString()}, {"bid", bid}, {"ask", ask}, {"ltp", ltp}, {"ls", ls}}}}
            .dump());
    json::Parser parser;
    return SocketService::Message::fromJson(*parser.parseObject(text));
}

// The name comes first, then the id. The validation tests pass "x" as the name, which shows that
// the rules look at the id.
constantModelClass::Type poType(const char* name, const char* id) { return {QString(name), QString(id)}; }

}  // namespace

// Fixture with a signed-in client, a controller holding a WHEAT row in whole 50-unit lots and a
// SILVERM row in odd lots of 4, WHEAT selected and the Market type chosen. Tests change this state
// directly, and those that loop over cases reset what the previous case touched.
class PositionOrderTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        // The clock must exist before the debouncer and the controller are given it. Sharing one
        // object means that a single advance moves both the debounce and the age of the last
        // quote.
        clock = std::make_shared<FakeTimeSource>(DateTime::now());
        main.keyDebouncer.setTimeSource(clock);
        signIn("client1");
        // Drops what the sign-in sent, so the request counts in the tests start from zero.
        server().clearRequests();
        c = core->registry().put(std::make_unique<PositionController>(clock));
        // Waits out the controller's own loading before any rows are set, as a list reply arriving
        // later could replace them.
        ASSERT_TRUE(waitUntil([&] { return !c->isApplyLoading() && !c->isApiCallRunning; }));
        positionListData silver = poRow(poSilver, "SILVERM", 70000, 70010, 70005);
        // SILVERM differs from WHEAT on purpose: odd lots allow a fraction such as 10 / 4 = 2.5
        // lots, and the absent exchange name tests how the window shows a missing value.
        silver.oddLotTrade = Num::integer(1);
        silver.lotSize = Num::integer(4);
        silver.exchangeName.reset();
        c->takeRows({poRow(poWheat, "WHEAT", 2400.5, 2401.25, 2400.75), silver});
        c->selectPosition(poWheat);
        c->selectedOrderType.set(poType("Market", "market"));
    }
    // Writes the role straight into the shared profile, where the key handler finds it. Role 4 is
    // the client, the one role in the key test that can open an order window.
    void setRole(int role) { core->state().ownProfile->role = Num::integer(role); }
    // Hands the event to the handler directly, so no widget needs the focus. Whatever the handler
    // defers stays in main.keyDebouncer until the clock is advanced.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        positionKeys::handlePositionKeyEvent(main, &event);
    }
    // The Quantity box typed to `quantity`, as the window leaves the Lot box.
    void typeQuantity(const QString& quantity) {
        // The focus flag must be set before the text changes. While it is set, a lot change does
        // not write the quantity back; without it, the lots worked out from the typed text could
        // overwrite that text.
        c->qtyFocus = true;
        c->qtyController.set(quantity);
        c->onQuantityEdited(quantity);
        c->qtyFocus = false;
    }
    // Parses the body of the newest order. A wrong count fails the test but does not stop it, and
    // with no request at all the result is a null Js instead of a read past the end.
    Js lastTradeBody(std::size_t expectedCount = 1) {
        Js sent = server().requests("/api/v1/trade/create");
        EXPECT_EQ(sent.size(), expectedCount);
        return sent.empty() ? Js() : Js::parse(sent.back()["body"].get<std::string>());
    }
    // Gives the body unparsed, so a comparison also covers key order and number form, such as 50
    // against 50.0, which parsed values would treat as equal.
    std::string lastTradeText() {
        Js sent = server().requests("/api/v1/trade/create");
        return sent.empty() ? std::string() : sent.back()["body"].get<std::string>();
    }
    // Queues one reply for an order, so it has to be called before initiateTrade and once for each
    // order sent.
    void queueTradeReply(int status, const Js& body) {
        server().queue({{"method", "POST"}, {"path", "/api/v1/trade/create"}, {"status", status}, {"body", body}});
    }

    std::shared_ptr<FakeTimeSource> clock;
    MainContainerController main;
    // Not owned: the registry holds the controller, so this pointer dangles once the registry
    // removes it and must be set to null at that point.
    PositionController* c = nullptr;
};

TEST_F(PositionOrderTest, OrderKeysOpenOnlyAClientsWindowForASelectedRowWithNoneOpen) {
    // orderWindowType is -1 with no window, 1 for buy and 2 for sell. The key opens a window when
    // the role is 4, a row is selected and openBefore is -1; in the other cases expected equals
    // openBefore.
    struct Case {
        const char* what;
        int role;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool selected;
        int openBefore;
        int expected;  // orderWindowType after the key
    } cases[] = {
        {"F1 client", 4, Qt::Key_F1, Qt::NoModifier, true, -1, 1},
        {"keypad + client", 4, Qt::Key_Plus, Qt::KeypadModifier, true, -1, 1},
        {"F2 client", 4, Qt::Key_F2, Qt::NoModifier, true, -1, 2},
        {"keypad - client", 4, Qt::Key_Minus, Qt::KeypadModifier, true, -1, 2},
        {"+ of the main keys", 4, Qt::Key_Plus, Qt::NoModifier, true, -1, -1},
        {"another key", 4, Qt::Key_F3, Qt::NoModifier, true, -1, -1},
        {"no row", 4, Qt::Key_F1, Qt::NoModifier, false, -1, -1},
        {"sell window open", 4, Qt::Key_F1, Qt::NoModifier, true, 2, 2},
        {"buy window open", 4, Qt::Key_F2, Qt::NoModifier, true, 1, 1},
        {"super admin", 1, Qt::Key_F1, Qt::NoModifier, true, -1, -1},
        {"admin", 2, Qt::Key_F2, Qt::NoModifier, true, -1, -1},
        {"master", 3, Qt::Key_F1, Qt::NoModifier, true, -1, -1},
        {"role 5", 5, Qt::Key_F2, Qt::NoModifier, true, -1, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        setRole(k.role);
        c->selectPosition(k.selected ? std::optional<qint64>(poWheat) : std::nullopt);
        c->orderWindowType = k.openBefore;
        // Marker values: if the key is ignored, both boxes must still read "kept" and the flag
        // must still be false, so an opening that half ran would show up.
        c->qtyController.set("kept");
        c->priceController.set("kept");
        c->isValidQty.set(false);
        key(k.key, k.modifiers);
        EXPECT_EQ(c->orderWindowType, k.expected);
        // A window that was already open does not count as opened. With the sell window open, F1
        // leaves 2 as 2, so nothing may be pending and the boxes stay untouched.
        const bool opened = k.openBefore == -1 && k.expected != -1;
        EXPECT_EQ(main.keyDebouncer.isPending(), opened);
        if (opened) {
            // The quantity starts at one lot of the selected row, here its lotSize of 50.
            EXPECT_EQ(c->qtyController(), "50");
            // Both sides start at the row's own bid: no quote has come yet.
            EXPECT_EQ(c->priceController(), "2400.5");
            EXPECT_EQ(c->symbolController(), "WHEAT");
            EXPECT_EQ(c->exchangeController(), "NCDEX");
            EXPECT_TRUE(c->isValidQty());
        } else {
            EXPECT_EQ(c->qtyController(), "kept");
            EXPECT_EQ(c->priceController(), "kept");
            EXPECT_FALSE(c->isValidQty());
        }
        // Drops the pending showing of the window, which would otherwise carry over into the next
        // case and make its isPending check wrong.
        main.keyDebouncer.cancel();
    }
}

TEST_F(PositionOrderTest, TheWindowTakesTheLatestBidAndAnAbsentExchangeAsEmpty) {
    setRole(4);
    // The quote's bid of 71000.25 must win over the row's 70000. Its ls is left at 50 while the
    // row's lotSize is 4, so the expected quantity of 4 proves that the box is filled from the row
    // and not from the quote.
    c->listenPositionScriptFromSocket(poQuote("SILVERM", 71000.25, 71002, 71001));
    c->selectPosition(poSilver);
    // A leftover text, so the empty string expected below has to be written by the opening and
    // cannot just be the box's initial state.
    c->exchangeController.set("old");
    key(Qt::Key_F1);
    EXPECT_EQ(c->priceController(), "71000.25");
    EXPECT_EQ(c->qtyController(), "4");
    EXPECT_EQ(c->exchangeController(), "");
}

TEST_F(PositionOrderTest, EscapeClosesTheOrderWindowFirstForEveryRole) {
    for (int role = 1; role <= 5; ++role) {
        SCOPED_TRACE(role);
        setRole(role);
        // Odd roles get a buy window and even ones a sell window, so both kinds are closed. The
        // type is set directly because the keys would open a window for role 4 alone.
        c->orderWindowType = role % 2 ? 1 : 2;
        key(Qt::Key_Escape);
        // Only after the debounce.
        EXPECT_NE(c->orderWindowType, -1);
        // Closing runs when the debounce ends, and 300 ms is enough for that.
        clock->advance(300);
        EXPECT_EQ(c->orderWindowType, -1);
        // Nothing else was asked to close.
        EXPECT_FALSE(main.keyDebouncer.isPending());

        // With no window the main window's close rule runs, itself after its own debounce.
        key(Qt::Key_Escape);
        // Two debounces follow each other on the same debouncer. The first 300 ms end the Escape
        // itself, which finds no order window and starts the main window's close rule; that one is
        // then pending and needs another 300 ms.
        clock->advance(300);
        EXPECT_TRUE(main.keyDebouncer.isPending());
        clock->advance(300);
        EXPECT_FALSE(main.keyDebouncer.isPending());
        // The position controller is still registered, so the second Escape did not take the list
        // away with it.
        EXPECT_TRUE(core->registry().isRegistered<PositionController>());
    }
}

TEST_F(PositionOrderTest, EscapeBeforeTheDebounceEndsCancelsTheOpening) {
    setRole(4);
    // The key sets orderWindowType at once, but the window is shown after the debounce. Escape
    // uses the same debouncer, so its action takes the place of the pending showing and the window
    // never appears.
    key(Qt::Key_F2);
    ASSERT_EQ(c->orderWindowType, 2);
    key(Qt::Key_Escape);
    clock->advance(300);
    EXPECT_EQ(c->orderWindowType, -1);
    EXPECT_FALSE(c->isOrderWindowShown());
    // A new F1 opens again.
    key(Qt::Key_F1);
    EXPECT_EQ(c->orderWindowType, 1);
}

TEST_F(PositionOrderTest, ValidateFormAppliesTheStaleRuleToEveryTypeButLimitThenTheInputChecks) {
    // The cases fix the order of the checks: quote age, empty quantity, the validity flag, zero
    // quantity, lots against quantity, then price. The age must be below tradeSecond, so with 3 a
    // quote 2 s old passes and one 3 s old is refused. In the mismatch case 100 / 50 gives 2 lots,
    // not the 3 entered. A tradeSecond of 0 skips the age check even if no quote was seen.
    struct Case {
        const char* what;
        const char* typeId;
        int tradeSecond;
        int quotedSecondsAgo;  // -1: no quote of the symbol seen
        const char* quantity;
        const char* lots;
        bool valid;
        const char* price;
        const char* expected;
    } cases[] = {
        {"limit, never seen", "limit", 3, -1, "100", "2", true, "2400", ""},
        {"limit, old quote", "limit", 3, 60, "100", "2", true, "2400", ""},
        {"market, never seen", "market", 3, -1, "100", "2", true, "2400", "INVALID SERVER TIME"},
        {"stop loss, never seen", "stopLoss", 3, -1, "100", "2", true, "2400", "INVALID SERVER TIME"},
        {"market, 3 s old", "market", 3, 3, "100", "2", true, "2400", "INVALID SERVER TIME"},
        {"stop loss, 3 s old", "stopLoss", 3, 3, "100", "2", true, "2400", "INVALID SERVER TIME"},
        {"market, 2 s old", "market", 3, 2, "100", "2", true, "2400", ""},
        {"rule off", "market", 0, -1, "100", "2", true, "2400", ""},
        {"stale before the inputs", "market", 3, -1, "", "2", true, "", "INVALID SERVER TIME"},
        {"no quantity", "limit", 0, -1, "", "2", true, "2400", "Please Enter Quantity."},
        {"marked invalid", "limit", 0, -1, "75", "2", false, "2400", "Please Enter valid Quantity."},
        {"zero quantity", "limit", 0, -1, "0", "0", true, "2400", "Please Enter valid Quantity."},
        {"lots do not match", "limit", 0, -1, "100", "3", true, "2400", "Please Enter valid Quantity."},
        {"no price", "limit", 0, -1, "100", "2", true, "", "Please Enter Price."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A controller per case: the last-price log starts empty.
        PositionController fresh(clock);
        positionListData row = poRow(poWheat, "WHEAT", 2400.5, 2401.25, 2400.75);
        row.tradeSecond = Num::integer(k.tradeSecond);
        fresh.takeRows({row});
        fresh.selectPosition(poWheat);
        if (k.quotedSecondsAgo >= 0) {
            fresh.listenPositionScriptFromSocket(poQuote("WHEAT", 2400, 2401, 2400.5));
            // Advancing after the quote makes it exactly that many seconds old. A case with -1
            // skips both steps, so the symbol stays unquoted.
            clock->advance(k.quotedSecondsAgo * 1000);
        }
        fresh.selectedOrderType.set(poType("x", k.typeId));
        fresh.qtyController.set(k.quantity);
        fresh.lotController.set(k.lots);
        // Set after the two boxes, so the flag the case asks for is the one validateForm reads,
        // whatever the changes to the boxes did to it.
        fresh.isValidQty.set(k.valid);
        fresh.priceController.set(k.price);
        EXPECT_EQ(fresh.validateForm(), k.expected);
    }
}

// A row whose price is from before the quote stream was lost (greyed) takes no order at the market, as
// the watch refuses one; a limit and a stop-loss carry their own price and still go. Its next quote
// makes it live again.
TEST_F(PositionOrderTest, AMarketOrderOnARowNotLiveSinceTheStreamCameBackIsRefused) {
    // The sequence is connect, lose the stream, reconnect, and then order before any new quote has
    // come. The rows have a tradeSecond of 0, so the refusal comes from the lost stream and not
    // from the quote-age rule.
    SocketService& stream = SocketService::shared();
    stream.connectSocket();
    ASSERT_TRUE(waitUntil([&] { return core->state().isMarketSocketConnected(); }));
    // The reconnect delay has to run on the fake clock before the stream is dropped; otherwise the
    // advance below would not bring the connection back.
    stream.bouncer().setTimeSource(clock);
    // The list's own load for the stream's return stays out: the rows are the ones set here.
    server().queue({{"method", "POST"},
                    {"path", "/api/v1/position/list"},
                    {"status", 200},
                    {"body", {{"statusCode", 200}, {"data", Js::array()}}},
                    {"hold", "positions after the stream"}});
    server().dropQuotes("terminate");
    ASSERT_TRUE(waitUntil([&] { return !core->state().isMarketSocketConnected(); }));
    // Asks the bouncer for its current delay instead of assuming a number, so the advance reaches
    // the reconnect exactly.
    clock->advance(stream.bouncer().delayMs());
    ASSERT_TRUE(waitUntil([&] { return core->state().isMarketSocketConnected(); }));
    // Makes sure the reload has started and taken the held reply. Its empty list would clear the
    // rows if it were let through before the checks are done.
    ASSERT_TRUE(waitUntil([&] { return c->isApiCallRunning; }));
    c->selectPosition(poWheat);
    c->qtyController.set("100");
    c->lotController.set("2");
    c->isValidQty.set(true);
    c->priceController.set("2400");
    const auto check = [&](const char* typeId) {
        c->selectedOrderType.set(poType("x", typeId));
        return c->validateForm();
    };
    EXPECT_EQ(check("market"), PositionController::staleOrderText);
    EXPECT_EQ(check("limit"), "");
    EXPECT_EQ(check("stopLoss"), "");
    server().clearRequests();
    c->selectedOrderType.set(poType("Market", "market"));
    c->initiateTrade(true);
    // Gives a wrongly sent request the chance to go out, so the empty list below means refused and
    // not merely late.
    finishTurn();
    EXPECT_TRUE(server().requests("/api/v1/trade/create").empty());

    // One quote for the symbol is enough to lift the refusal, even without an ls field.
    stream.dispatch(QByteArray::fromStdString(
        Js{{"status", true}, {"data", {{"symbol", "WHEAT"}, {"bid", 2400}, {"ask", 2401}, {"ltp", 2400.5}}}}.dump()));
    EXPECT_EQ(check("market"), "");
    // The held reply is let go and waited for, so the reload does not outlive the test.
    server().release(QStringLiteral("positions after the stream"));
    ASSERT_TRUE(waitUntil([&] { return !c->isApiCallRunning; }));
}

TEST_F(PositionOrderTest, TheOrderBodyCarriesTheRowsPricesByTypeAndSide) {
    // No quote arrives here, so prices come from the row. A limit sends the typed price. A
    // stop-loss sends the ltp as price and the typed value as stopLoss. A market order ignores the
    // typed 1 and sends the ask to buy or the bid to sell. The reference price is the ask or bid
    // by side for all types. Lots are the quantity over the lot size: 150 / 50 = 3.0, and 10 / 4 =
    // 2.5 for odd lots.
    struct Case {
        const char* what;
        const char* typeName;
        const char* typeId;
        bool isBuy;
        bool oddLots;
        const char* quantity;
        const char* price;
        // Compared as exact text: stopLoss is the string "0" unless the order is a stop-loss,
        // quantity and prices are written as reals, and lotSize stays an integer.
        const char* body;
    } cases[] = {
        // Far above the ask, yet a limit: no cap, no change to market.
        {"buy limit above the ask", "Limit", "limit", true, false, "100", "2500",
         R"({"symbolId":501,"quantity":2.0,"totalQuantity":100.0,"price":2500.0,"lotSize":50,"stopLoss":"0",)"
         R"("orderType":"limit","tradeType":"buy","exchangeId":7,"productType":"longTerm",)"
         R"("ipAddress":"203.0.113.5","deviceId":"0F1E2D3C-0000-4000-8000-00000000ABCD","orderMethod":"DESK-7",)"
         R"("referencePrice":2401.25})"},
        {"sell stop loss", "Stop Loss", "stopLoss", false, false, "150", "2390.5",
         R"({"symbolId":501,"quantity":3.0,"totalQuantity":150.0,"price":2400.75,"lotSize":50,"stopLoss":2390.5,)"
         R"("orderType":"stopLoss","tradeType":"sell","exchangeId":7,"productType":"longTerm",)"
         R"("ipAddress":"203.0.113.5","deviceId":"0F1E2D3C-0000-4000-8000-00000000ABCD","orderMethod":"DESK-7",)"
         R"("referencePrice":2400.5})"},
        {"buy market", "Market", "market", true, false, "50", "1",
         R"({"symbolId":501,"quantity":1.0,"totalQuantity":50.0,"price":2401.25,"lotSize":50,"stopLoss":"0",)"
         R"("orderType":"market","tradeType":"buy","exchangeId":7,"productType":"longTerm",)"
         R"("ipAddress":"203.0.113.5","deviceId":"0F1E2D3C-0000-4000-8000-00000000ABCD","orderMethod":"DESK-7",)"
         R"("referencePrice":2401.25})"},
        {"sell market, odd lots", "Market", "market", false, true, "10", "1",
         R"({"symbolId":502,"quantity":2.5,"totalQuantity":10.0,"price":70000.0,"lotSize":4,"stopLoss":"0",)"
         R"("orderType":"market","tradeType":"sell","exchangeId":7,"productType":"longTerm",)"
         R"("ipAddress":"203.0.113.5","deviceId":"0F1E2D3C-0000-4000-8000-00000000ABCD","orderMethod":"DESK-7",)"
         R"("referencePrice":70000.0})"},
    };
    setRole(4);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        server().clearRequests();
        queueTradeReply(200, {{"statusCode", 200}, {"meta", {{"message", "Order placed"}}}});
        c->selectPosition(k.oddLots ? poSilver : poWheat);
        c->selectedOrderType.set(poType(k.typeName, k.typeId));
        c->orderWindowType = k.isBuy ? 1 : 2;
        typeQuantity(k.quantity);
        c->priceController.set(k.price);
        c->initiateTrade(k.isBuy);
        // Closed before the request goes.
        EXPECT_EQ(c->orderWindowType, -1);
        // The boxes are emptied when the reply is handled, so an empty quantity tells that the
        // round trip is over and the next case can start.
        ASSERT_TRUE(waitUntil([&] { return c->qtyController().isEmpty(); }));
        EXPECT_EQ(lastTradeText(), k.body);
    }
}

TEST_F(PositionOrderTest, PricesFollowTheQuotesOnceTheyCome) {
    setRole(4);
    queueTradeReply(200, {{"statusCode", 200}, {"meta", {{"message", "Order placed"}}}});
    // The quote differs from the row in bid, ask and ltp, so the row's old 2400.75 or 2401.25 in
    // the body would fail. For this buy stop-loss, price must be the quoted ltp of 2410.75 and
    // referencePrice the quoted ask of 2411.5.
    c->listenPositionScriptFromSocket(poQuote("WHEAT", 2410, 2411.5, 2410.75));
    c->selectedOrderType.set(poType("Stop Loss", "stopLoss"));
    typeQuantity("50");
    c->priceController.set("2405");
    c->initiateTrade(true);
    ASSERT_TRUE(waitUntil([&] { return c->qtyController().isEmpty(); }));
    const Js body = lastTradeBody();
    EXPECT_EQ(body["price"], 2410.75);
    EXPECT_EQ(body["stopLoss"], 2405.0);
    EXPECT_EQ(body["referencePrice"], 2411.5);
}

TEST_F(PositionOrderTest, RepliesToastAndEmptyTheBoxesButKeepTheType) {
    setRole(4);
    const QColor blue = AppColors().primaryBlue;
    // Buy and sell both report success in the primary blue, so the toast's colour does not follow
    // the side.
    for (const bool isBuy : {true, false}) {
        SCOPED_TRACE(isBuy);
        toasts.shown.clear();
        queueTradeReply(200, {{"statusCode", 200}, {"meta", {{"message", "Order placed"}}}});
        c->selectedOrderType.set(poType("Limit", "limit"));
        typeQuantity("100");
        c->priceController.set("2399");
        c->initiateTrade(isBuy);
        ASSERT_TRUE(waitUntil([&] { return !toasts.shown.empty(); }));
        EXPECT_EQ(toasts.shown.back().kind, ToastKind::Success);
        EXPECT_EQ(toasts.shown.back().message, "Order placed");
        EXPECT_EQ(toasts.shown.back().bgColor, blue);
        EXPECT_EQ(c->qtyController(), "");
        EXPECT_EQ(c->priceController(), "");
        EXPECT_EQ(c->selectedOrderType().id, "limit");
    }

    toasts.shown.clear();
    // A refusal by the server is a definite answer, so the boxes are emptied as after a success.
    // An answer that leaves the outcome unknown keeps them instead.
    queueTradeReply(400, {{"statusCode", 400}, {"message", "Insufficient margin"}});
    typeQuantity("100");
    c->priceController.set("2399");
    c->initiateTrade(false);
    ASSERT_TRUE(waitUntil([&] { return !toasts.shown.empty(); }));
    EXPECT_EQ(toasts.shown.back().kind, ToastKind::Error);
    EXPECT_EQ(toasts.shown.back().message, "Insufficient margin");
    EXPECT_EQ(c->qtyController(), "");
    EXPECT_EQ(c->priceController(), "");
}

// Net Position closed while its order is on its way: the order's outcome is still told, once, as the
// server gave it (the window that sent it is gone, so the API layer tells it).
TEST_F(PositionOrderTest, AnOrdersOutcomeIsToldOnceAfterNetPositionClosed) {
    // The text is the server's message where there is one, and the write's own doneText when meta
    // is empty, so a silent success is still reported.
    struct Case {
        const char* what;
        int status;
        Js body;
        ToastKind kind;
        QString text;
    };
    const Case cases[] = {
        {"placed",
         200,
         {{"statusCode", 200}, {"meta", {{"message", "Order placed"}}}},
         ToastKind::Success,
         "Order placed"},
        {"placed, the server saying nothing",
         200,
         {{"statusCode", 200}, {"meta", Js::object()}},
         ToastKind::Success,
         writes::tradeCreate().doneText()},
        {"refused",
         400,
         {{"statusCode", 400}, {"message", "Insufficient margin"}},
         ToastKind::Error,
         "Insufficient margin"},
    };
    setRole(4);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The previous case removed the controller, so from the second case on a new one is
        // registered and given its row. The first case uses the one from SetUp.
        if (!c) {
            c = core->registry().put(std::make_unique<PositionController>(clock));
            ASSERT_TRUE(waitUntil([&] { return !c->isApplyLoading() && !c->isApiCallRunning; }));
            c->takeRows({poRow(poWheat, "WHEAT", 2400.5, 2401.25, 2400.75)});
            c->selectPosition(poWheat);
        }
        server().queue({{"method", "POST"},
                        {"path", "/api/v1/trade/create"},
                        {"status", k.status},
                        {"body", k.body},
                        {"hold", "order"}});
        // The request log is not cleared between cases, so the wait below looks for one more than
        // the count taken here.
        const std::size_t sent = server().requests("/api/v1/trade/create").size();
        c->orderWindowType = 1;
        c->selectedOrderType.set(poType("Limit", "limit"));
        typeQuantity("100");
        c->priceController.set("2399");
        c->initiateTrade(true);
        // The order must have reached the server before the controller goes, and its held reply
        // keeps it in flight. Removing the controller earlier would not test an order already
        // under way.
        ASSERT_TRUE(waitUntil([&] { return server().requests("/api/v1/trade/create").size() == sent + 1; }));
        toasts.shown.clear();
        // The registry owns the controller, so this destroys it while the reply is outstanding.
        // The member is cleared at once, as it would point to a deleted object.
        core->registry().remove<PositionController>();
        c = nullptr;
        server().release("order");
        ASSERT_TRUE(waitForReplies());
        // Waits until the API layer has no call left, so that a second toast for the same order
        // would be there to be counted.
        ASSERT_TRUE(waitUntil([&] { return ApiService::shared().inFlight() == 0; }));
        ASSERT_EQ(toasts.shown.size(), 1u);
        EXPECT_EQ(toasts.shown[0].kind, k.kind);
        EXPECT_EQ(toasts.shown[0].message, k.text);
    }
}

TEST_F(PositionOrderTest, AFailingCheckWarnsKeepsTheWindowAndSendsNothing) {
    setRole(4);
    c->orderWindowType = 1;
    c->selectedOrderType.set(poType("Limit", "limit"));
    // 75 / 50 is 1.5 lots, so the edit marks the quantity invalid and initiateTrade stops at that
    // flag.
    typeQuantity("75");  // not a whole number of 50-unit lots
    c->priceController.set("2399");
    c->initiateTrade(true);
    ASSERT_EQ(toasts.shown.size(), 1u);
    EXPECT_EQ(toasts.shown[0].kind, ToastKind::Warning);
    EXPECT_EQ(toasts.shown[0].message, "Please Enter valid Quantity.");
    EXPECT_EQ(c->orderWindowType, 1);
    EXPECT_EQ(c->qtyController(), "75");
    // The absence of a request means something only after waiting, since a request sent by mistake
    // would take time to arrive.
    ASSERT_TRUE(waitForReplies());
    EXPECT_TRUE(server().requests("/api/v1/trade/create").empty());
}

TEST_F(PositionOrderTest, QuantityAndLotFollowTheRowsLotSizeWithoutTheZeroRewrite) {
    // Whole-lot rows show the lots without decimals, 150 / 50 = 3, and a quantity that does not
    // divide leaves the Lot box alone. Odd-lot rows accept a fraction and show two decimals, so 10
    // / 4 is "2.50" and 8 / 4 is "2.00".
    struct Case {
        const char* what;
        qint64 symbolId;
        const char* quantity;
        const char* lotsAfter;
        bool valid;
    } cases[] = {
        {"whole lots", poWheat, "150", "3", true},
        {"not a whole number of lots", poWheat, "75", "kept", false},
        {"odd lots, two decimals", poSilver, "10", "2.50", true},
        {"odd lots, whole", poSilver, "8", "2.00", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c->selectPosition(k.symbolId);
        c->lotController.set("kept");
        // Starts from the opposite of the expected flag, so the edit has to set it in both
        // directions.
        c->isValidQty.set(!k.valid);
        typeQuantity(k.quantity);
        EXPECT_EQ(c->lotController(), k.lotsAfter);
        EXPECT_EQ(c->isValidQty(), k.valid);
        // The typed quantity stays as typed.
        EXPECT_EQ(c->qtyController(), k.quantity);
    }

    // An empty box changes nothing.
    c->selectPosition(poWheat);
    c->lotController.set("4");
    c->isValidQty.set(false);
    c->onQuantityEdited("");
    EXPECT_EQ(c->lotController(), "4");
    EXPECT_FALSE(c->isValidQty());

    // A lot change writes whole lots of the quote's ls; "0" stays "0".
    c->listenPositionScriptFromSocket(poQuote("WHEAT", 2400, 2401, 2400.5, 50));
    c->isValidQty.set(true);
    c->qtyController.set("75");
    c->lotController.set("0");
    EXPECT_EQ(c->lotController(), "0");
    // 3 lots at the quoted ls of 50 replace the 75 in the Quantity box with 150.
    c->lotController.set("3");
    EXPECT_EQ(c->qtyController(), "150");
    // Not while the Quantity box has the focus.
    c->qtyFocus = true;
    c->lotController.set("5");
    EXPECT_EQ(c->qtyController(), "150");
    c->qtyFocus = false;

    // A stepper press marks the quantity valid.
    c->isValidQty.set(false);
    c->onLotStepped();
    EXPECT_TRUE(c->isValidQty());
}

TEST_F(PositionOrderTest, CancelEmptiesTheBoxesAndTheCloseIconKeepsThem) {
    setRole(4);
    key(Qt::Key_F1);
    c->cancelOrderWindow();
    EXPECT_EQ(c->orderWindowType, -1);
    EXPECT_EQ(c->qtyController(), "");
    EXPECT_EQ(c->priceController(), "");
    // The second key press fills the boxes again after the cancel emptied them, which gives the
    // close something to keep.
    key(Qt::Key_F2);
    c->closeOrderWindow();
    EXPECT_EQ(c->orderWindowType, -1);
    EXPECT_EQ(c->qtyController(), "50");
    EXPECT_EQ(c->priceController(), "2400.5");
}

TEST_F(PositionOrderTest, AnAnswerNotTheServersSaysTheOrderMayStandAndKeepsTheBoxes) {
    setRole(4);
    const QString unknown = ApiService::unknownOutcomeText(writes::tradeCreate());
    // Not a JSON object: something answered in the server's place, after the order went out.
    server().queue({{"method", "POST"}, {"path", "/api/v1/trade/create"}, {"body", "Bad Gateway"}});
    c->orderWindowType = 2;
    c->selectedOrderType.set(poType("Limit", "limit"));
    typeQuantity("100");
    c->priceController.set("2399");
    c->initiateTrade(false);
    EXPECT_EQ(c->orderWindowType, -1);
    ASSERT_TRUE(waitUntil([&] { return server().requests("/api/v1/trade/create").size() == 1; }));
    ASSERT_TRUE(waitForReplies());
    ASSERT_EQ(toasts.shown.size(), 1u);
    EXPECT_EQ(toasts.shown[0].message, unknown);
    EXPECT_EQ(c->qtyController(), "100");
    EXPECT_EQ(c->priceController(), "2399");
    toasts.shown.clear();

    // A gateway answered: the order may have been placed, which the trader reads once.
    server().queue({{"method", "POST"}, {"path", "/api/v1/trade/create"}, {"status", 502}, {"body", "Bad Gateway"}});
    c->orderWindowType = 2;
    // Sends again without typing anything, relying on the boxes the first unknown answer left in
    // place. The log is not cleared, so two requests are expected.
    c->initiateTrade(false);
    ASSERT_TRUE(waitUntil([&] { return server().requests("/api/v1/trade/create").size() == 2; }));
    ASSERT_TRUE(waitForReplies());
    ASSERT_EQ(toasts.shown.size(), 1u);
    EXPECT_EQ(toasts.shown[0].message, unknown);
    EXPECT_EQ(c->qtyController(), "100");
}

TEST_F(PositionOrderTest, TheOrderStaysOnTheRowOfTheKeyPressWhateverChangesBeforeTheWindowShows) {
    setRole(4);
    const positionListData wheat = poRow(poWheat, "WHEAT", 2400.5, 2401.25, 2400.75);
    positionListData silver = poRow(poSilver, "SILVERM", 70000, 70010, 70005);
    silver.oddLotTrade = Num::integer(1);
    silver.lotSize = Num::integer(4);
    // Each change runs between the key press and the end of the debounce. The order is bound to
    // the row selected when the key was pressed, so a new selection or a reload must not move it.
    // Only the removal of that row stops the order.
    struct Case {
        const char* what;
        std::function<void()> during;
        bool sent;
    } cases[] = {
        {"a tap on another row", [&] { c->selectPosition(poSilver); }, true},
        {"the selection cleared", [&] { c->selectPosition(std::nullopt); }, true},
        {"a reload in another order",
         [&] {
             c->takeRows({silver, wheat});
             c->selectPosition(poSilver);
         },
         true},
        {"the row gone", [&] { c->removePosition(tradeEventTargets::RowKey(Num::integer(poWheat))); }, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Puts both rows back in their first order and selects WHEAT again, since the previous
        // case may have reordered or removed them.
        c->takeRows({wheat, silver});
        c->selectPosition(poWheat);
        c->selectedOrderType.set(poType("Market", "market"));
        server().clearRequests();
        toasts.shown.clear();
        key(Qt::Key_F1);
        ASSERT_EQ(c->orderWindowType, 1);

        k.during();
        // The latest quote of the bound row counts; another row's quotes move nothing.
        c->listenPositionScriptFromSocket(poQuote("WHEAT", 2405, 2406, 2405.5));
        c->listenPositionScriptFromSocket(poQuote("WHEAT", 2410, 2411.5, 2410.75));
        // The SILVERM quote comes last, so if the window followed the selection or the latest
        // message, its price would show in the box.
        c->listenPositionScriptFromSocket(poQuote("SILVERM", 71000, 71002, 71001, 4));
        clock->advance(300);
        EXPECT_EQ(c->orderWindowType, 1);
        typeQuantity("100");
        if (!k.sent) {
            // The price stays at the bid the window opened with, as the removed row no longer
            // passes its quotes on to the window.
            EXPECT_EQ(c->priceController(), "2400.5") << "no row to follow";
            c->initiateTrade(true);
            ASSERT_EQ(toasts.shown.size(), 1u);
            EXPECT_EQ(toasts.shown[0].kind, ToastKind::Warning);
            EXPECT_EQ(toasts.shown[0].message, PositionController::pleaseSelectPosition);
            // Checks run before the window closes and the request goes.
            EXPECT_EQ(c->orderWindowType, 1);
            c->closeOrderWindow();
            continue;
        }
        // The buy window opened at the bid and moved to the ask of the newest WHEAT quote, 2411.5
        // and not the 2406 before it.
        EXPECT_EQ(c->priceController(), "2411.5");
        // Bound to SILVERM with its lot size of 4, the same 100 units would have given 25 lots.
        EXPECT_EQ(c->lotController(), "2") << "whole 50-unit lots of the bound row";
        queueTradeReply(200, {{"statusCode", 200}, {"meta", {{"message", "Order placed"}}}});
        c->initiateTrade(true);
        ASSERT_TRUE(waitUntil([&] { return !server().requests("/api/v1/trade/create").empty(); }));
        const Js body = lastTradeBody();
        EXPECT_EQ(body["symbolId"], poWheat);
        EXPECT_EQ(body["exchangeId"], 7);
        EXPECT_EQ(body["lotSize"], 50);
        EXPECT_EQ(body["quantity"], 2.0);
        EXPECT_EQ(body["totalQuantity"], 100.0);
        EXPECT_EQ(body["price"], 2411.5);
        EXPECT_EQ(body["referencePrice"], 2411.5);
        // Waits until the reply has emptied the boxes, so that it cannot empty those of the next
        // case.
        ASSERT_TRUE(waitUntil([&] { return c->qtyController().isEmpty(); }));
    }
}

TEST_F(PositionOrderTest, ASquareOffChecksAFractionalTradeSecondRoundedUp) {
    setRole(4);
    // The allowed age is tradeSecond rounded up, and the quote's age counts whole seconds elapsed.
    // So 4.2 becomes 5: a quote 4999 ms old counts as 4 and passes, one 5000 ms old counts as 5
    // and is refused. Likewise 0.5 becomes 1, while 0.0 stays 0 and leaves the rule off.
    struct Case {
        const char* what;
        Num tradeSecond;
        int quotedMsAgo;  // -1: no quote of the symbol seen
        bool refused;
    } cases[] = {
        {"half a second, fresh", Num::real(0.5), 999, false},
        {"half a second, one whole second old", Num::real(0.5), 1000, true},
        {"half a second, never quoted", Num::real(0.5), -1, true},
        {"4.2 s, four whole seconds old", Num::real(4.2), 4999, false},
        {"4.2 s, five whole seconds old", Num::real(4.2), 5000, true},
        {"0.0 s, never quoted", Num::real(0.0), -1, false},
        {"5 s, five whole seconds old", Num::integer(5), 5000, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A controller per case: the last-price log starts empty.
        PositionController fresh(clock);
        positionListData row = poRow(poWheat, "WHEAT", 2400.5, 2401.25, 2400.75);
        row.tradeSecond = k.tradeSecond;
        fresh.takeRows({row});
        // Square Off works on ticked rows, so the row is ticked here and not selected.
        fresh.toggleSelected(poWheat);
        if (k.quotedMsAgo >= 0) {
            fresh.listenPositionScriptFromSocket(poQuote("WHEAT", 2400, 2401, 2400.5));
            clock->advance(k.quotedMsAgo);
        }
        server().clearRequests();
        toasts.shown.clear();
        fresh.squareOff();
        if (k.refused) {
            // The refusal is raised inside squareOff itself, so the toast can be checked without
            // waiting.
            ASSERT_EQ(toasts.shown.size(), 1u);
            EXPECT_EQ(toasts.shown[0].message, PositionController::invalidServerTime);
            continue;
        }
        EXPECT_TRUE(toasts.shown.empty());
        // Waits for the request to arrive before the case's controller goes out of scope and the
        // next case clears the log.
        ASSERT_TRUE(waitUntil([&] { return !server().requests("/api/v1/trade/square-off-position").empty(); }));
    }
}

// An order, Square Off or Roll Over on a row that lacks an id its request needs sends nothing, says
// so, and leaves the window and its boxes as they were.
TEST_F(PositionOrderTest, ActionsOnARowWithoutItsIdsSendNothing) {
    setRole(4);
    struct Case {
        const char* what;
        std::function<void(positionListData&)> drop;
        bool ticked;  // Square Off and Roll Over act on the ticked rows, the order on the selected one
        std::function<void(PositionController&)> act;
        const char* path;
        QString warning;
    };
    // The order is valid apart from the missing id: 100 is 2 lots of 50, and a limit price is
    // given. Because the check fails before the window closes, the type stays 1 and the quantity
    // stays "100".
    const auto order = [](PositionController& p) {
        p.orderWindowType = 1;
        p.selectedOrderType.set(poType("Limit", "limit"));
        p.qtyFocus = true;
        p.qtyController.set("100");
        p.onQuantityEdited("100");
        p.qtyFocus = false;
        p.priceController.set("2399");
        p.initiateTrade(true);
        EXPECT_EQ(p.orderWindowType, 1);
        EXPECT_EQ(p.qtyController(), "100");
    };
    const auto noSymbol = [](positionListData& r) { r.symbolId.reset(); };
    const auto noExchange = [](positionListData& r) { r.exchangeId.reset(); };
    const Case cases[] = {
        {"order, no exchange id", noExchange, false, order, "/api/v1/trade/create", missingIds::script},
        {"Square Off, no symbol id", noSymbol, true, [](PositionController& p) { p.squareOff(); },
         "/api/v1/trade/square-off-position", missingIds::position},
        {"Square Off, no exchange id", noExchange, true, [](PositionController& p) { p.squareOff(); },
         "/api/v1/trade/square-off-position", missingIds::position},
        {"Roll Over, no symbol id", noSymbol, true, [](PositionController& p) { p.rollOver(); },
         "/api/v1/trade/roll-over", missingIds::position},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        PositionController fresh(clock);
        // Built without the odd-lot changes made in SetUp, so this row has whole lots of 50 and
        // its exchange name; the dropped id is what it lacks.
        positionListData lacking = poRow(poSilver, "SILVERM", 70000, 70010, 70005);
        k.drop(lacking);
        fresh.takeRows({poRow(poWheat, "WHEAT", 2400.5, 2401.25, 2400.75), lacking});
        if (k.ticked) {
            // Ticks both rows. WHEAT has its ids, yet nothing may be sent, so one row without an
            // id holds back the whole request.
            fresh.isAllSelectedUpdate(true);
        } else {
            fresh.selectPosition(poSilver);
        }
        fresh.listenPositionScriptFromSocket(poQuote("WHEAT", 2400, 2401, 2400.5));
        fresh.listenPositionScriptFromSocket(poQuote("SILVERM", 70000, 70010, 70005));
        server().clearRequests();
        toasts.shown.clear();
        k.act(fresh);
        ASSERT_TRUE(waitForReplies());
        EXPECT_TRUE(server().requests(k.path).empty()) << server().requests(k.path).dump();
        ASSERT_EQ(toasts.shown.size(), 1u);
        EXPECT_EQ(toasts.shown[0].kind, ToastKind::Warning);
        EXPECT_EQ(toasts.shown[0].message, k.warning);
        // Both rows must still be listed: a refused action removes none of them.
        EXPECT_EQ(fresh.arrPosition().size(), 2u);
    }
}

}  // namespace position_order_test
