/*
 * Pins down how quote messages are read from JSON, copied onto an existing row and written back.
 * Most tests pass text through read(), which yields nothing when a field has the wrong kind, and
 * then look at what the record holds for absent or null fields. The prices of a quote fall back to
 * zero, while fields such as volume stay without a value. Later tests check which fields a row
 * keeps when a new quote is copied onto it, and that writing and reading again lose nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/getScriptFromSocket.h"
#include "support/Printers.h"

namespace quote_records_test {

namespace {

using getScriptFromSocket::GetScriptFromSocket;
using getScriptFromSocket::ScriptData;

// The parser and the bytes are gone by the time the caller looks at the record, so the record must
// not refer to either.
std::optional<GetScriptFromSocket> read(const std::string& text) {
    json::Parser parser;
    return parser.read<GetScriptFromSocket>(QByteArray::fromStdString(text));
}

TEST(QuoteRecordsTest, AnEmptyQuoteHasZeroPricesAndNothingElse) {
    const auto m = read(R"({"status": true, "data": {}})");
    ASSERT_TRUE(m && m->data);
    const ScriptData& q = *m->data;
    // Prices are plain numbers and fall back to a real zero, whereas the fields in the next loop
    // are optional and stay empty, so a missing volume can be told from a volume of zero.
    for (const Num* p : {&q.bid, &q.ask, &q.ch, &q.chp, &q.ltp, &q.open, &q.high, &q.low, &q.close})
        EXPECT_EQ(*p, Num::real(0));
    for (const auto* o : {&q.volume, &q.oi, &q.tbq, &q.tsq, &q.ts, &q.ls, &q.lc, &q.uc, &q.strikePrice})
        EXPECT_FALSE(o->has_value());
    EXPECT_EQ(q.symbol, "");
    EXPECT_FALSE(q.depth);
    EXPECT_FALSE(q.expiry);
    EXPECT_FALSE(q.ltt);
    EXPECT_TRUE(m->isLive());
}

TEST(QuoteRecordsTest, AQuoteMadeHereHoldsZerosWhereTheReaderLeavesGaps) {
    // A quote built in code has zero for volume and strike price, where one read from an empty
    // object has no value. The two are therefore not interchangeable.
    const ScriptData placeholder;
    EXPECT_EQ(placeholder.volume, Num::real(0));
    EXPECT_EQ(placeholder.strikePrice, Num::real(0));
    EXPECT_FALSE(placeholder.expiry);
}

TEST(QuoteRecordsTest, KindsOfEachField) {
    struct Case {
        const char* name;
        const char* text;
        bool reads;
    };
    // The kind of a value decides, not its content: an expiry of "soon" is text and reads, while
    // 20241231 is a number and refuses the message. Null is accepted like an absent field, and a
    // wrong kind deep inside the depth fails the whole message.
    const Case cases[] = {
        {"no data", R"({"status": true})", true},
        {"null data", R"({"status": false, "data": null})", true},
        {"null bid", R"({"data": {"bid": null, "volume": null}})", true},
        {"integer prices", R"({"data": {"bid": 2450, "ask": 2450.5}})", true},
        {"bid as text", R"({"data": {"bid": "2450"}})", false},
        {"volume as text", R"({"data": {"volume": "10"}})", false},
        {"status as text", R"({"status": "true"})", false},
        {"symbol as number", R"({"data": {"symbol": 5}})", false},
        {"empty expiry", R"({"data": {"expiry": ""}})", true},
        {"expiry not a date", R"({"data": {"expiry": "soon"}})", true},
        {"expiry as number", R"({"data": {"expiry": 20241231}})", false},
        {"depth side not a list", R"({"data": {"depth": {"buy": {}}}})", false},
        {"depth level not an object", R"({"data": {"depth": {"sell": [1]}}})", false},
        {"data not an object", R"({"data": [1]})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.text).has_value(), c.reads);
    }
    // The table shows only whether a text reads, so these lines check what it leaves behind. A
    // null bid becomes zero, a null volume stays empty, and 2450 stays an integer.
    EXPECT_FALSE(read(R"({"data": null})")->data);
    EXPECT_EQ(read(R"({"data": {"bid": null}})")->data->bid, Num::real(0));
    EXPECT_FALSE(read(R"({"data": {"volume": null}})")->data->volume);
    EXPECT_EQ(read(R"({"data": {"bid": 2450}})")->data->bid, Num::integer(2450));
    EXPECT_FALSE(read(R"({"data": {"expiry": ""}})")->data->expiry);
    // Data alone does not make a message live, since the status has to agree.
    EXPECT_FALSE(read(R"({"status": false, "data": {}})")->isLive());
}

TEST(QuoteRecordsTest, DepthSidesDefaultToEmpty) {
    // Only the buy side is given, and the missing sell side must come out as an empty list.
    const auto m = read(R"({"data": {"depth": {"buy": [{"orders": 2, "price": 10.5, "quantity": 100}]}}})");
    ASSERT_TRUE(m && m->data && m->data->depth);
    ASSERT_EQ(m->data->depth->buy.size(), 1u);
    EXPECT_EQ(m->data->depth->buy[0].price, Num::real(10.5));
    EXPECT_EQ(m->data->depth->buy[0].orders, Num::integer(2));
    EXPECT_TRUE(m->data->depth->sell.empty());

    // More levels than a side holds inline, and levels with keys out of order or repeated.
    std::string levels;
    // Odd levels start with the quantity and repeat it at the end as 99. Level 3 must still read
    // as quantity 3, so the first of two equal keys counts. Even levels have an integer price
    // equal to their index, odd ones a real 1.5.
    for (int i = 0; i < 8; ++i) {
        if (i) levels += ",";
        levels +=
            i % 2 ? R"({"quantity": )" + std::to_string(i) + R"(, "price": 1.5, "orders": 1, "quantity": 99})"
                  : R"({"orders": 1, "price": )" + std::to_string(i) + R"(, "quantity": )" + std::to_string(i) + "}";
    }
    const auto deep = read(R"({"data": {"depth": {"sell": [)" + levels + R"(]}}})");
    ASSERT_TRUE(deep && deep->data && deep->data->depth);
    const auto& sell = deep->data->depth->sell;
    ASSERT_EQ(sell.size(), 8);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sell[i].quantity, Num::integer(i));
        EXPECT_EQ(sell[i].price, i % 2 ? Num::real(1.5) : Num::integer(i));
    }
}

TEST(QuoteRecordsTest, CopyObjectKeepsTheRowsOwnFields) {
    // The strike price, master name, instrument type and last trade time set here must survive the
    // copy, so the incoming quote brings a different value for each of them.
    ScriptData row;
    row.symbol = "GOLD";
    row.strikePrice = Num::real(62000);
    row.masterName = "GOLD";
    row.instrumentType = "CE";
    row.ltt = DateTime::fromFields(2024, 1, 1, 9, 0, 0, 0, 0, true);

    const auto incoming = read(R"({"data": {"symbol": "GOLD", "bid": 61990.5, "ask": 62001, "strikePrice": 1,
        "masterName": "X", "instrumentType": "PE", "ltt": "2024-06-01T10:00:00Z", "exchange": "MCX",
        "depth": {"buy": [], "sell": []}, "volume": 7}})");
    ASSERT_TRUE(incoming && incoming->data);
    // A copy is needed because the message read is const, and the tick time has to be set by hand
    // to show that it is carried over.
    ScriptData fresh = *incoming->data;
    fresh.tickTime = DateTime::now();
    row.copyObject(fresh);

    EXPECT_EQ(row.bid, Num::real(61990.5));
    EXPECT_EQ(row.ask, Num::integer(62001));
    EXPECT_EQ(row.volume, Num::integer(7));
    // The row had no exchange before, so this value can only have come from the incoming quote.
    EXPECT_EQ(row.exchange, "MCX");
    EXPECT_EQ(row.tickTime, fresh.tickTime);
    EXPECT_EQ(row.depth, fresh.depth) << "the depth is shared, not copied";
    EXPECT_EQ(row.strikePrice, Num::real(62000));
    EXPECT_EQ(row.masterName, "GOLD");
    EXPECT_EQ(row.instrumentType, "CE");
    EXPECT_EQ(row.ltt, DateTime::fromFields(2024, 1, 1, 9, 0, 0, 0, 0, true));
}

TEST(QuoteRecordsTest, WritersKeepKeyOrderAndAWrittenQuoteReadsBackEqual) {
    // Written without spaces and in the writer's key order, because the comparison is on the exact
    // text. Having 0.0 beside 2 shows that real and integer numbers stay apart, and the nulls show
    // that empty fields are written and not left out.
    const char* text =
        R"({"status":true,"message":"ok","data":{"bid":1.5,"ask":2,"ch":0.0,"chp":0.0,"ltp":0.0,)"
        R"("open":0.0,"high":0.0,"low":0.0,"close":0.0,"volume":10,"oi":null,"tbq":null,"tsq":null,)"
        R"("ts":null,"ls":null,"lc":null,"uc":null,"strikePrice":null,)"
        R"("expiry":"2024-12-26T00:00:00.000Z","exchange":"NSE","name":"N","masterName":"",)"
        R"("instrumentType":"","symbol":"NIFTY","depth":{"buy":[{"orders":1,"price":null,"quantity":3}],)"
        R"("sell":[]},"ltt":null}})";
    const auto m = read(text);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->toJson().dump(), text);
    const ScriptData clone =
        ScriptData::fromJson(*json::Parser().parseObject(QByteArray::fromStdString(m->data->toJson().dump())));
    EXPECT_EQ(clone.toJson().dump(), m->data->toJson().dump());
    // The tick time is not among the keys written, so a quote that has been through JSON comes
    // back without one.
    EXPECT_FALSE(clone.tickTime);
}

}  // namespace

}  // namespace quote_records_test
