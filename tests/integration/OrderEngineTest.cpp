/*
 * Runs orders through their whole life against the test server's engine: placing, filling,
 * modifying, cancelling, deleting, refusing, squaring off, rolling over and manual booking. Each
 * test starts signed in as client1 with the symbol priced at 52000, and `setPrice` keeps the
 * resulting bid and ask for later orders and checks. A test acts through a call, then reads the
 * outcome back through the list calls, and in places from the engine's own order book. Signing in
 * as another user changes who makes the calls that follow, so the order of the steps matters.
 */
#include <QTemporaryDir>

#include "core/AppCore.h"
#include "model/DateFormats.h"
#include "model/bulkTradeModelClass.h"
#include "model/myTradeListModelClass.h"
#include "model/positionModelClass.h"
#include "model/rejectLogLisTModelClass.h"
#include "model/symbolRequestModelClass.h"
#include "model/tradeExecuteModelClass.h"
#include "model/tradeLogsModelClass.h"
#include "net/AllApiCallService.h"
#include "support/SessionTest.h"

namespace order_engine_test {

// Orders, trades and positions through the calls and their records, against the stand-in's engine.

namespace {

using S = AllApiCallService;
using symbolRequestModelClass::SymbolRequestData;

// client1 (user 8, a client of master1 under admin1) holds nothing in BANKNIFTY26DECFUT.
constexpr std::int64_t kClient = 8;
const Num kExchange = Num::integer(2);
const Num kSymbol = Num::integer(2103);
const QString kSymbolName = QStringLiteral("BANKNIFTY26DECFUT");
// Units in one lot of `kSymbol`. Quantities are lots times this: 1 lot is 35 and 2 lots are 70.
constexpr std::int64_t kLotSize = 35;

class OrderEngineTest : public SessionTest {
protected:
    // The base set-up comes first, since signing in and pricing need the server. The fixed price
    // gives every test the same starting quote, with an ask of 52000.05.
    void SetUp() override {
        SessionTest::SetUp();
        signIn("client1");
        setPrice(52000);
    }

    // Moves the symbol's price; keeps the bid and ask the engine now trades at.
    nlohmann::json setPrice(double ltp) {
        // The engine quotes 0.05 to either side of the price: 52000 gives an ask of 52000.05, and
        // 52200 gives a bid of 52199.95. The whole answer is returned because its `filled` entry
        // lists the ids of waiting orders that this move filled.
        nlohmann::json answer = server().quotePrice(kSymbolName, ltp);
        EXPECT_TRUE(answer.contains("quote")) << answer.dump();
        ask = answer["quote"].value("ask", 0.0);
        bid = answer["quote"].value("bid", 0.0);
        return answer;
    }

    // Places an intraday order in `kSymbol` and waits for the reply. Callers pass a price of 0.0
    // for market orders; for limit orders it is the limit.
    std::optional<S::TradeExecuteModel> order(const QString& tradeType, const QString& orderType, double price,
                                              double lots) {
        // A buy trades at the ask and a sell at the bid, so the quote sent follows the side. It is
        // the value from the last `setPrice`.
        const double quote = tradeType == "buy" ? ask : bid;
        return await<S::TradeExecuteModel>([&](auto done) {
            calls.tradeCall(kExchange, orderType == "stopLoss", kLotSize, orderType, "intraday", quote, price, lots,
                            quote, lots * kLotSize, kSymbol, tradeType, &context, done);
        });
    }

    // The order's id; fails the test when it was not accepted.
    std::int64_t accepted(const std::optional<S::TradeExecuteModel>& reply, const char* status) {
        // The server's message is added to the failure output, with null checks because the reply
        // or its message may be absent.
        EXPECT_TRUE(reply && reply->isSuccess()) << (reply && reply->message ? reply->message->toStdString() : "");
        // Without an id there is nothing to look up, so -1 is returned. The check above does not
        // stop the test, so the caller carries on with that value.
        if (!reply || !reply->data || !reply->data->tradeId) return -1;
        EXPECT_EQ(reply->data->status, QString(status));
        return reply->data->tradeId->toInt();
    }

    // Reads the first page of trades in `kSymbol` with the given status, as seen by whoever is
    // signed in.
    std::vector<myTradeListModelClass::TradeData> tradeList(const char* status) {
        const auto reply = await<S::MyTradeListModel>([&](auto done) {
            calls.getMyTradeListCall("", std::nullopt, 1, "", status, kSymbol, "", std::nullopt, &context, done);
        });
        // A failed reply is turned into an empty list, which would satisfy the checks that an
        // order is absent. This expectation makes the test fail in that case.
        EXPECT_TRUE(reply && reply->isSuccess());
        return reply ? reply->data : std::vector<myTradeListModelClass::TradeData>{};
    }

    // The client's own positions, whoever asks.
    std::vector<positionModelClass::positionListData> positions(std::optional<Num> symbol) {
        const auto reply = await<S::PositionModel>(
            [&](auto done) { calls.positionListCall(1, std::nullopt, symbol, Num::integer(kClient), &context, done); });
        EXPECT_TRUE(reply && reply->isSuccess());
        return reply ? reply->data : std::vector<positionModelClass::positionListData>{};
    }

    // The engine's own record of an order.
    nlohmann::json bookOrder(std::int64_t tradeId) {
        for (const auto& o : server().orders().value("orders", nlohmann::json::array())) {
            if (o.value("tradeId", 0) == tradeId) return o;
        }
        return {};
    }

    // Finds a row by trade id in any list whose rows have an optional `tradeId`; rows without one
    // are skipped. The pointer refers into the caller's vector, so keep that vector in a variable
    // if the row is to be read. Passing a temporary list works just for comparing the result with
    // nullptr.
    template <class Row>
    static const Row* row(const std::vector<Row>& rows, std::int64_t tradeId) {
        for (const Row& r : rows) {
            if (r.tradeId && r.tradeId->toInt() == tradeId) return &r;
        }
        return nullptr;
    }

    // The quote from the latest `setPrice`. A price changed by other means would leave these two
    // out of date.
    double ask = 0;
    double bid = 0;
};

TEST_F(OrderEngineTest, AMarketBuyFillsAtTheAskAndShowsInTradesAndPositions) {
    // Confirms the starting quote, because the fill prices below are written out as numbers.
    ASSERT_DOUBLE_EQ(ask, 52000.05);
    const std::int64_t id = accepted(order("buy", "market", 0.0, 1.0), "executed");

    const auto trades = tradeList("executed");
    const auto* trade = row(trades, id);
    ASSERT_NE(trade, nullptr);
    EXPECT_DOUBLE_EQ(trade->price->toDouble(), 52000.05);
    EXPECT_EQ(trade->tradeType, QString("buy"));
    EXPECT_DOUBLE_EQ(trade->totalQuantity->toDouble(), 35.0);
    // `order` passes neither an address nor a method, yet the trade must carry both.
    EXPECT_EQ(trade->ipAddress, QString("203.0.113.5"));
    EXPECT_EQ(trade->orderMethod, QString("DESK-7"));
    EXPECT_EQ(row(tradeList("pending"), id), nullptr);

    const auto open = positions(kSymbol);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].userId, Num::integer(kClient));
    EXPECT_DOUBLE_EQ(open[0].totalQuantity->toDouble(), 35.0);
    EXPECT_DOUBLE_EQ(open[0].price->toDouble(), 52000.05);
}

// Follows a sell limit of 52100 from waiting to filled, moving the price first to just short of
// the limit and then exactly onto it.
TEST_F(OrderEngineTest, ALimitSellWaitsAndFillsWhenTheBidReachesIt) {
    const std::int64_t id = accepted(order("sell", "limit", 52100.0, 1.0), "pending");
    ASSERT_NE(row(tradeList("pending"), id), nullptr);
    EXPECT_EQ(row(tradeList("executed"), id), nullptr);
    EXPECT_TRUE(positions(kSymbol).empty());

    // A price that leaves the bid below the limit fills nothing.
    const nlohmann::json notYet = setPrice(52050)["filled"];
    EXPECT_EQ(std::find(notYet.begin(), notYet.end(), id), notYet.end()) << notYet.dump();
    ASSERT_NE(row(tradeList("pending"), id), nullptr);

    // Price 52100.05 less 0.05 gives a bid of exactly 52100.0, so this also shows that a bid equal
    // to the limit is enough to fill.
    const nlohmann::json filled = setPrice(52100.05)["filled"];
    EXPECT_NE(std::find(filled.begin(), filled.end(), id), filled.end()) << filled.dump();
    ASSERT_DOUBLE_EQ(bid, 52100.0);
    const auto trades = tradeList("executed");
    const auto* trade = row(trades, id);
    ASSERT_NE(trade, nullptr);
    EXPECT_DOUBLE_EQ(trade->price->toDouble(), 52100.0);
    EXPECT_EQ(row(tradeList("pending"), id), nullptr);
    const auto open = positions(kSymbol);
    ASSERT_EQ(open.size(), 1u);
    // A sold position has a negative quantity: one lot short is -35.
    EXPECT_DOUBLE_EQ(open[0].totalQuantity->toDouble(), -35.0);
}

// Takes one order through modify, execute and delete, with three others cancelled on the way. The
// steps build on each other: the trade deleted at the end is the one executed earlier, and the log
// count relies on exactly the changes made before it.
TEST_F(OrderEngineTest, PendingOrdersMoveBetweenListsAsTheyChange) {
    // Modify: new size and price stay pending.
    const std::int64_t modified = accepted(order("buy", "limit", 51000.0, 1.0), "pending");
    // Two lots at 51500 make 70 units. The new limit is still below the ask of 52000.05, so the
    // buy keeps waiting.
    auto reply = await<S::TradeExecuteModel>([&](auto done) {
        calls.modifyTradeCall(kExchange, "limit", "intraday", kSymbol, Num::integer(modified), kLotSize, 51500.0, 2.0,
                              ask, 70.0, "buy", &context, done);
    });
    // A modified order keeps its id, which is what lets the later steps go on following
    // `modified`.
    EXPECT_EQ(accepted(reply, "pending"), modified);
    {
        const auto pending = tradeList("pending");
        const auto* r = row(pending, modified);
        ASSERT_NE(r, nullptr);
        EXPECT_DOUBLE_EQ(r->price->toDouble(), 51500.0);
        EXPECT_DOUBLE_EQ(r->totalQuantity->toDouble(), 70.0);
    }

    // Execute at market: the pending-order window sends the live price.
    reply = await<S::TradeExecuteModel>([&](auto done) {
        calls.modifyTradeCall(kExchange, "market", "intraday", kSymbol, Num::integer(modified), kLotSize, ask, 2.0, ask,
                              70.0, "buy", &context, done);
    });
    EXPECT_EQ(accepted(reply, "executed"), modified);
    EXPECT_EQ(row(tradeList("pending"), modified), nullptr);
    {
        const auto trades = tradeList("executed");
        const auto* r = row(trades, modified);
        ASSERT_NE(r, nullptr);
        EXPECT_DOUBLE_EQ(r->price->toDouble(), ask);
    }
    const auto logs = await<S::TradeLogsModel>(
        [&](auto done) { calls.tradeLogsListCall(1, "", std::nullopt, "", kSymbol, std::nullopt, &context, done); });
    ASSERT_TRUE(logs && logs->isSuccess());
    // Each change adds a log row under the same trade id, so the rows with this id are counted:
    // one for each of the three steps.
    EXPECT_EQ(std::count_if(logs->data.begin(), logs->data.end(),
                            [&](const auto& l) { return l.tradeId && l.tradeId->toInt() == modified; }),
              3)
        << "placed, modified, executed";

    // Cancel one, then the rest at once.
    const std::int64_t one = accepted(order("buy", "limit", 51000.0, 1.0), "pending");
    const std::int64_t two = accepted(order("buy", "limit", 50900.0, 1.0), "pending");
    const std::int64_t three = accepted(order("buy", "limit", 50800.0, 1.0), "pending");
    auto command = await<S::CommonModel>([&](auto done) { calls.cancelTradeCall(Num::integer(one), &context, done); });
    EXPECT_TRUE(command && command->isSuccess());
    command = await<S::CommonModel>([&](auto done) {
        calls.cancelAllTradeCall({QString::number(two), QString::number(three)}, &context, done);
    });
    EXPECT_TRUE(command && command->isSuccess());
    const auto pending = tradeList("pending");
    // Absence from the pending list would also fit an order that had been filled, so the engine's
    // record has to say "cancelled" too.
    for (std::int64_t id : {one, two, three}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(row(pending, id), nullptr);
        EXPECT_EQ(bookOrder(id).value("status", ""), "cancelled");
    }

    // Delete: an Admin above the client removes the executed trade; it moves to the deleted list.
    signIn("admin1");
    command =
        await<S::CommonModel>([&](auto done) { calls.tradeDeleteCall({QString::number(modified)}, &context, done); });
    ASSERT_TRUE(command && command->isSuccess())
        << (command && command->message ? command->message->toStdString() : "");
    // `tradeList` now asks as admin1, so the trade must be gone from the admin's view as well.
    EXPECT_EQ(row(tradeList("executed"), modified), nullptr);
    const auto deleted = await<S::RejectLogListModel>([&](auto done) {
        calls.getTradesListByStatusCall(Num::integer(-1), 1, kSymbol, Num::integer(kClient), &context, done);
    });
    ASSERT_TRUE(deleted && deleted->isSuccess());
    const auto* gone = row(deleted->data, modified);
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gone->status, QString("deleted"));
    EXPECT_TRUE(positions(kSymbol).empty()) << "the position goes with its only trade";
}

TEST_F(OrderEngineTest, ARefusedOrderComesBackWithItsReasonAndIsInTheRejectionLog) {
    struct Case {
        const char* name;
        Num exchange;
        Num symbol;
        std::int64_t lotSize;
        double lots;
        const char* reason;
    };
    // Each case breaks one rule and expects that rule's message. The odd lot is 1.5 lots of 35,
    // which is 52.5 units; the other cases order one whole lot.
    const Case cases[] = {
        {"symbol closed to trading", Num::integer(1), Num::integer(1114), 5000, 1.0,
         "Trading is not allowed in this symbol"},
        {"exchange not allowed", Num::integer(4), Num::integer(4101), 1000, 1.0,
         "You are not allowed to trade in this exchange"},
        {"odd lot", kExchange, kSymbol, kLotSize, 1.5, "Odd lot trading is not allowed in this symbol"},
        {"square off only", Num::integer(1), Num::integer(1107), 100, 1.0, "Only square off is allowed"},
    };
    // Pairs each rejected order's id with its reason, so that the log can be checked once after
    // all the orders have been sent.
    std::vector<std::pair<std::int64_t, const char*>> refused;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = await<S::TradeExecuteModel>([&](auto done) {
            calls.tradeCall(c.exchange, false, c.lotSize, "market", "intraday", 100.0, 0.0, c.lots, 100.0,
                            c.lots * c.lotSize, c.symbol, "buy", &context, done);
        });
        // A refusal is still a readable reply: the record is present, with status code 400 and the
        // reason as its message.
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->statusCode, 400);
        EXPECT_EQ(reply->message, QString(c.reason));
        const auto book = server().orders().value("orders", nlohmann::json::array());
        ASSERT_FALSE(book.empty());
        // The engine keeps refused orders in its book as well, with the latest at the end. The id
        // is taken from there for the log lookup.
        const auto& last = book.back();
        EXPECT_EQ(last.value("status", ""), "rejected");
        EXPECT_EQ(last.value("comment", ""), c.reason);
        refused.emplace_back(last.value("tradeId", 0), c.reason);
    }

    // A client asks for its rejections whatever the status option says.
    const auto log = await<S::RejectLogListModel>([&](auto done) {
        calls.getRejectLogListCall("", Num::integer(-1), 1, "", Num::integer(-1), Num::integer(-1), &context, done,
                                   QString("deleted"));
    });
    ASSERT_TRUE(log && log->isSuccess());
    for (const auto& [id, reason] : refused) {
        SCOPED_TRACE(reason);
        // The log was asked for with the "deleted" option, yet the client's rejected orders must
        // be in it.
        const auto* r = row(log->data, id);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->comment, QString(reason));
        EXPECT_EQ(r->status, QString("rejected"));
    }
}

TEST_F(OrderEngineTest, ASquareOffClosesThePosition) {
    accepted(order("buy", "market", 0.0, 1.0), "executed");
    const auto open = positions(kSymbol);
    ASSERT_EQ(open.size(), 1u);
    setPrice(52200);
    // The sign of the held quantity picks the side. With +35 held and the price at 52200, the
    // result is the bid as text, "52199.95", and not the ask of 52200.05.
    const QString price = SymbolRequestData::closingPrice(*open[0].totalQuantity, Num::real(ask), Num::real(bid));
    EXPECT_EQ(price, "52199.95") << "a long position sells at the bid";

    const auto reply = await<S::CommonModel>([&](auto done) {
        calls.squareOffPositionCall({SymbolRequestData{kExchange, kSymbol, price}}, Num::integer(kClient), &context,
                                    done);
    });
    ASSERT_TRUE(reply && reply->isSuccess()) << (reply && reply->message ? reply->message->toStdString() : "");
    // An offsetting trade leaves no position row at all, not one with a quantity of zero.
    EXPECT_TRUE(positions(kSymbol).empty());
    const auto trades = tradeList("executed");
    ASSERT_FALSE(trades.empty());
    const auto& closing = trades.front();  // newest first
    EXPECT_EQ(closing.tradeType, QString("sell"));
    EXPECT_DOUBLE_EQ(closing.price->toDouble(), 52199.95);
    EXPECT_EQ(closing.orderMethod, QString("DESK-7"));
}

TEST_F(OrderEngineTest, ARollOverMovesThePositionToTheNextExpiry) {
    // client1 starts short one lot of NIFTY26DECFUT (2101); the next expiry is NIFTY27JANFUT (2102).
    const auto held = positions(Num::integer(2101));
    ASSERT_EQ(held.size(), 1u);
    const double units = held[0].totalQuantity->toDouble();
    // Makes sure that the position really is short, so the comparison at the end checks the sign
    // as well as the size.
    ASSERT_LT(units, 0);
    const auto reply = await<S::CommonModel>(
        [&](auto done) { calls.rollOverTradeCall({"2101"}, Num::integer(kClient), &context, done); });
    ASSERT_TRUE(reply && reply->isSuccess()) << (reply && reply->message ? reply->message->toStdString() : "");
    EXPECT_TRUE(positions(Num::integer(2101)).empty());
    const auto next = positions(Num::integer(2102));
    ASSERT_EQ(next.size(), 1u);
    // The same signed quantity must reappear under the next expiry: a short stays short.
    EXPECT_DOUBLE_EQ(next[0].totalQuantity->toDouble(), units);
}

// A master places a manual buy for the client, then an admin books a sell of the same size. Both
// must appear in the manual list and together leave the client with no position.
TEST_F(OrderEngineTest, ManualOrdersAndBookedTradesShowInTheManualList) {
    // Both at this moment: the engine orders a user's trades by their execution time.
    const QString now = utilities::serverFormatDateTime(DateTime::now());
    signIn("master1");
    const auto placed = await<S::TradeExecuteModel>([&](auto done) {
        calls.manualTradeCall(kExchange, false, kLotSize, "market", "intraday", ask, 0.0, 1.0, ask, 35.0, kSymbol,
                              "buy", Num::integer(kClient), now, &context, done);
    });
    const std::int64_t manual = accepted(placed, "executed");

    signIn("admin1");
    // Unlike the manual order before it, this call also takes the device, method and address as
    // arguments; the engine's record must hold these typed values.
    const auto booked = await<S::TradeExecuteModel>([&](auto done) {
        calls.manualTradeFromSACall(Num::integer(kClient), kSymbol, kExchange, 1.0, 35.0, 51950.0, kLotSize, "sell",
                                    now, 1, QString("1"), bid, "typed-device", "typed-method", "10.0.0.9", &context,
                                    done);
    });
    const std::int64_t bookedId = accepted(booked, "executed");
    const nlohmann::json record = bookOrder(bookedId);
    EXPECT_EQ(record.value("deviceId", ""), "typed-device");
    EXPECT_EQ(record.value("orderMethod", ""), "typed-method");
    EXPECT_EQ(record.value("ipAddress", ""), "10.0.0.9");
    EXPECT_EQ(record["manual"].value("addedFor", nlohmann::json()), "1");

    const auto list = await<S::RejectLogListModel>([&](auto done) {
        calls.getManualTradesListByStatusCall(Num::integer(-1), 1, kSymbol, Num::integer(kClient), &context, done);
    });
    ASSERT_TRUE(list && list->isSuccess());
    EXPECT_NE(row(list->data, manual), nullptr);
    const auto* bookedRow = row(list->data, bookedId);
    ASSERT_NE(bookedRow, nullptr);
    // The trade keeps the price typed in, 51950, and not the bid that was passed along with it.
    EXPECT_DOUBLE_EQ(bookedRow->price->toDouble(), 51950.0);
    EXPECT_TRUE(positions(kSymbol).empty()) << "the booked sell closed the manual buy";
}

}  // namespace

}  // namespace order_engine_test
