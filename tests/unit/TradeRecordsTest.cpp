/*
 * Checks trade rows, order results, live quotes and the last price log, both as JSON and in
 * memory. Replies go through read or rows into optionals, and written text is compared byte for
 * byte. A trade row also carries live state that stays out of the JSON: a quote of its own, a
 * record shared with other rows of its symbol, or a feed it follows. The last price log takes
 * prices through note and then answers whether a symbol's price is too old for an order. Its times
 * come from secondsAfterStart, so no result depends on the clock.
 */
#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/myTradeListModelClass.h"
#include "model/tradeExecuteModelClass.h"
#include "support/Printers.h"

namespace trade_records_test {

namespace {

using getScriptFromSocket::ScriptData;
using myTradeListModelClass::LtpLog;
using myTradeListModelClass::LtpUpdateModel;
using myTradeListModelClass::MyTradeListModel;
using myTradeListModelClass::TradeData;
using tradeExecuteModelClass::TradeExecuteModel;

template <class R>
std::optional<R> read(const std::string& doc) {
    json::Parser parser;
    return parser.read<R>(QByteArray::fromStdString(doc));
}

// A list reply holding the given rows (a JSON array text).
template <class R>
std::optional<R> rows(const std::string& data) {
    // The status is an integer and meta an object because the reader refuses the other forms tried
    // below, so a refusal points to the rows.
    return read<R>(R"({"meta": {"message": "ok"}, "data": )" + data + R"(, "statusCode": 200})");
}

// Every key in the writer's order, numbers of both kinds, one local and two UTC dates.
const std::string fullTrade =
    R"({"tradeId":501,"userId":12,"naOfUser":"Client One","sequence":3,"userName":"c1","symbolId":88,)"
    R"("symbolName":"GOLD24APRFUT","symbolTitle":"GOLD APR","price":62450.5,"quantity":2,"parentUserName":"m1",)"
    R"("lotSize":100,"totalQuantity":200,"stopLoss":0,"total":12490100.0,"orderType":"limit",)"
    R"("orderTypeValue":"Limit","tradeType":"buy","tradeTypeValue":"Buy","exchangeId":4,"exchangeName":"MCX",)"
    R"("productTypeMain":"main","productType":"intraday","productTypeValue":"Intraday","brokerageAmount":12.5,)"
    R"("ipAddress":"10.0.0.1","deviceId":"d-1","orderMethod":"DESK-1","status":"pending",)"
    R"("createdAt":"2024-03-05T09:15:00.000Z","updatedAt":"2024-03-05T14:45:30.250",)"
    R"("executionDateTime":"2024-03-05T09:15:00.123456Z","profitLoss":-250.75,"oddLotTrade":0,)"
    R"("referencePrice":62450})";

TEST(TradeRecordsTest, ATradeRowReadsAndWritesEveryKeyInOrder) {
    const std::string text = R"({"meta":{"message":"ok","totalCount":1,"currentPage":1,"limit":40,"totalPage":1},)"
                             R"("data":[)" +
                             fullTrade + R"(],"statusCode":200})";
    const auto reply = read<MyTradeListModel>(text);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->data.size(), 1u);
    const TradeData& t = reply->data[0];
    EXPECT_EQ(t.tradeId, Num::integer(501));
    EXPECT_EQ(t.price, Num::real(62450.5));
    EXPECT_EQ(t.total, Num::real(12490100.0));
    EXPECT_EQ(t.symbolName, QString("GOLD24APRFUT"));
    // The last argument marks UTC and matches the Z in the sample; updatedAt has no Z and is
    // expected with false. The seventh holds the milliseconds, 250 for .250.
    EXPECT_EQ(t.createdAt, DateTime::fromFields(2024, 3, 5, 9, 15, 0, 0, 0, true));
    EXPECT_EQ(t.updatedAt, DateTime::fromFields(2024, 3, 5, 14, 45, 30, 250, 0, false));
    // Text equality also guards number form: stopLoss stays 0, total stays 12490100.0, and the
    // six-digit fraction of executionDateTime is not cut to three.
    EXPECT_EQ(reply->toJson().dump(), text);
}

// Live state is made with the row, not read from the reply. The first row has price 10 and still
// reports a current price of 0.0, so the traded price must not stand in for a live one.
TEST(TradeRecordsTest, ARowStartsWithItsOwnLiveState) {
    const auto reply = rows<MyTradeListModel>(R"([{"symbolName": "GOLD", "price": 10}, {"symbolName": "GOLD"}])");
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->data.size(), 2u);
    const TradeData& first = reply->data[0];
    EXPECT_EQ(first.currentPrice(), 0.0);
    EXPECT_FALSE(first.isSelected);
    const ScriptData& q = first.scriptData.value();
    for (const Num* p : {&q.bid, &q.ask, &q.ch, &q.chp, &q.ltp, &q.open, &q.high, &q.low, &q.close})
        EXPECT_EQ(*p, Num::real(0));
    for (const auto* o : {&q.volume, &q.oi, &q.tbq, &q.tsq, &q.ts, &q.ls, &q.lc, &q.uc, &q.strikePrice})
        EXPECT_EQ(*o, Num::real(0));
    for (const QString* s : {&q.exchange, &q.name, &q.masterName, &q.instrumentType, &q.symbol}) EXPECT_EQ(*s, "");
    // These four start absent, while the numbers above start at zero and the texts empty, so code
    // reading a placeholder must test them first.
    EXPECT_FALSE(q.expiry || q.ltt || q.tickTime || q.depth);
    // Rows of one symbol do not share a placeholder: one row's quote is not another's.
    EXPECT_NE(first.scriptData.quote(), reply->data[1].scriptData.quote());

    // Made here, with only the fields given.
    const TradeData made{.tradeId = Num::integer(7), .symbolName = QString("SILVER")};
    const auto written = made.toJson();
    ASSERT_EQ(written.size(), 35u);
    EXPECT_EQ(written["tradeId"], 7);
    EXPECT_EQ(written["symbolName"], "SILVER");
    EXPECT_TRUE(written["createdAt"].is_null());
    EXPECT_TRUE(written["executionDateTime"].is_null());
    EXPECT_EQ(written.find("currentPrice"), written.end());
    EXPECT_EQ(written.find("scriptData"), written.end());
    EXPECT_EQ(written.find("isSelected"), written.end());
}

// A price that is no number ("n/a", true, {}) leaves the field empty and the row survives.
// createdAt accepts an empty text, null or a bare date, but "yesterday" or a number refuses the
// whole reply, as does a number where a text belongs.
TEST(TradeRecordsTest, FieldKinds) {
    struct Case {
        const char* name;
        const char* row;
        bool reads;
        std::optional<Num> price;
        bool hasCreatedAt;
    };
    const Case cases[] = {
        {"price as real text", R"({"price": "1234.50"})", true, Num::real(1234.5), false},
        {"price as integer", R"({"price": 1234})", true, Num::integer(1234), false},
        {"price as integer text with blanks", R"({"price": " 1234 "})", true, Num::integer(1234), false},
        {"price as other text", R"({"price": "n/a"})", true, std::nullopt, false},
        {"price as boolean", R"({"price": true})", true, std::nullopt, false},
        {"price as object", R"({"price": {}})", true, std::nullopt, false},
        {"created empty", R"({"createdAt": ""})", true, std::nullopt, false},
        {"created null", R"({"createdAt": null})", true, std::nullopt, false},
        {"created a date", R"({"createdAt": "2024-03-05"})", true, std::nullopt, true},
        {"created not a date", R"({"createdAt": "yesterday"})", false, std::nullopt, false},
        {"created a number", R"({"createdAt": 1709630100000})", false, std::nullopt, false},
        {"execution not a date", R"({"executionDateTime": "soon"})", false, std::nullopt, false},
        {"user name a number", R"({"userName": 12345})", false, std::nullopt, false},
        {"user name digits as text", R"({"userName": "12345"})", true, std::nullopt, false},
        {"status a boolean", R"({"status": true})", false, std::nullopt, false},
        {"trade id as text", R"({"tradeId": "501"})", true, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tried row comes second, behind an empty object. This shows that a row with no keys
        // is valid, and that one bad row refuses the reply along with the good row before it.
        const auto reply = rows<MyTradeListModel>(std::string("[{}, ") + c.row + "]");
        ASSERT_EQ(reply.has_value(), c.reads);
        if (!reply) continue;
        EXPECT_EQ(reply->data[1].price, c.price);
        EXPECT_EQ(reply->data[1].createdAt.has_value(), c.hasCreatedAt);
    }
    const auto idText = rows<MyTradeListModel>(R"([{"tradeId": "501"}])");
    ASSERT_TRUE(idText);
    EXPECT_EQ(idText->data[0].tradeId, Num::integer(501));
}

// Missing or null parts are fine, wrong kinds are not. The total count cases also show that
// statusCode may be left out. totalCount takes "41" but refuses 41.0, whereas statusCode refuses
// both the text and the real form.
TEST(TradeRecordsTest, ReplyEnvelope) {
    struct Case {
        const char* name;
        const char* text;
        bool reads;
        std::size_t rowCount;
    };
    const Case cases[] = {
        {"no data", R"({"meta": {"message": "ok"}, "statusCode": 200})", true, 0},
        {"null data", R"({"data": null, "statusCode": 200})", true, 0},
        {"no meta", R"({"data": [{}], "statusCode": 200})", true, 1},
        {"data an object", R"({"data": {}, "statusCode": 200})", false, 0},
        {"a row not an object", R"({"data": [{}, 5], "statusCode": 200})", false, 0},
        {"status as text", R"({"data": [], "statusCode": "200"})", false, 0},
        {"status as real", R"({"data": [], "statusCode": 200.0})", false, 0},
        {"meta not an object", R"({"meta": "ok", "data": []})", false, 0},
        {"total count as text", R"({"meta": {"totalCount": "41"}, "data": []})", true, 0},
        {"total count a real", R"({"meta": {"totalCount": 41.0}, "data": []})", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = read<MyTradeListModel>(c.text);
        ASSERT_EQ(reply.has_value(), c.reads);
        if (reply) {
            EXPECT_EQ(reply->data.size(), c.rowCount);
        }
    }
    const auto empty = read<MyTradeListModel>(R"({"statusCode": 200})");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->toJson().dump(), R"({"meta":null,"data":[],"statusCode":200})");
}

// After a quote the rows of its symbol hold that one record, so a change made to it reaches them all.
TEST(TradeRecordsTest, RowsOfASymbolShareTheQuoteThatArrives) {
    TradeData gold1{.symbolName = QString("GOLD")};
    TradeData gold2{.symbolName = QString("GOLD")};
    TradeData silver{.symbolName = QString("SILVER")};
    const auto silverPlaceholder = silver.scriptData.quote();

    int notices = 0;
    ASSERT_NE(gold1.scriptData.observable(), nullptr);
    gold1.scriptData.observable()->listen(nullptr, [&](const LiveQuote::Quote&) { ++notices; });

    auto quote = std::make_shared<ScriptData>();
    quote->symbol = "GOLD";
    quote->ask = Num::real(62450.5);
    for (TradeData* row : {&gold1, &gold2}) row->scriptData.set(quote);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(gold1.scriptData.quote(), gold2.scriptData.quote());

    ScriptData newer;
    newer.symbol = "GOLD";
    newer.ask = Num::real(62451.0);
    ASSERT_NE(gold1.scriptData.editable(), nullptr);
    // Writes into the shared record in place. gold2 shows 62451.0 without a set call, and gold1's
    // listener stays silent: the count is still 1 afterwards. Code that needs a notice has to go
    // through set with another record.
    gold1.scriptData.editable()->copyObject(newer);
    EXPECT_EQ(gold2.scriptData.value().ask, Num::real(62451.0));
    EXPECT_EQ(silver.scriptData.quote(), silverPlaceholder);
    EXPECT_EQ(silver.scriptData.value().ask, Num::real(0));

    gold1.scriptData.set(quote);
    EXPECT_EQ(notices, 1) << "the record it already holds is no change";
    // A null quote neither clears the row nor counts as a change; the count is still 1 further
    // down.
    gold1.scriptData.set(nullptr);
    EXPECT_EQ(gold1.scriptData.quote(), quote);

    // A copied row shares the record but not the observable: its listeners and later quotes are its own.
    TradeData copy = gold1;
    EXPECT_EQ(copy.scriptData.quote(), quote);
    copy.scriptData.set(std::make_shared<ScriptData>());
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(gold1.scriptData.quote(), quote);
    // A moved row keeps the observable its cells watch.
    TradeData moved = std::move(gold1);
    // Heard by the listener added to gold1 before the move, hence the count of 2: moving a row
    // does not cut off its listeners.
    moved.scriptData.set(std::make_shared<ScriptData>());
    EXPECT_EQ(notices, 2);
}

// Copying rows that never saw a quote makes no quote for the copy or for the row copied: a Delete after
// select-all copies every row of the day's trades.
TEST(TradeRecordsTest, CopyingRowsWithoutAQuoteAllocatesNoQuote) {
#if defined(__GLIBC__)
    constexpr std::size_t count = 2000;
    // LiveQuote is used without a TradeData around it, so the growth measured comes from the
    // quotes and not from a row's texts.
    const std::vector<LiveQuote> rows(count);
    std::vector<LiveQuote> copies;
    // Reserved before the first reading; otherwise growing the buffer would count as memory taken
    // by the copies.
    copies.reserve(count);
    // uordblks is the number of bytes malloc has in use. It is unsigned, so it is cast before the
    // subtraction: memory freed meanwhile would otherwise turn the difference into a huge number.
    const auto inUse = [] { return static_cast<long long>(mallinfo2().uordblks); };
    const long long before = inUse();
    for (const LiveQuote& row : rows) copies.push_back(row);
    // A quote made for each copy would add 2000 records, and as many again if copying made one for
    // the source too. The bound below is the size of 500.
    const long long grown = inUse() - before;
    // A quote a row is far more than the bound; other threads' allocations meanwhile far less.
    EXPECT_LT(grown, static_cast<long long>(count * sizeof(ScriptData) / 4));
    // Each still reads the zero quote, and the copy's first quote is its own.
    EXPECT_EQ(copies.front().value().ask, Num::real(0));
    auto quote = std::make_shared<ScriptData>();
    quote->ask = Num::real(7);
    ASSERT_TRUE(copies.front().set(quote));
    EXPECT_EQ(copies.front().quote(), quote);
    EXPECT_EQ(rows.front().value().ask, Num::real(0));
#else
    // The measurement needs mallinfo2, so elsewhere the test reports itself as skipped instead of
    // passing without having checked anything.
    GTEST_SKIP() << "reads the allocator's figures of the GNU C library";
#endif
}

// A row that follows its symbol's feed shows the feed's quote once it takes one after the row joined,
// and has no quote of its own to write or watch: every way in says no, before that quote and after,
// on the row, its copy and where it was moved to, so nothing written or watched there is lost unseen.
TEST(TradeRecordsTest, ARowFollowingAFeedRefusesAQuoteOfItsOwn) {
    const auto feed = std::make_shared<LiveQuote::Feed>();
    // Makes a new record on each call, so an offered quote is not the one already held, which set
    // would not count as a change.
    auto quoteAsking = [](double ask) {
        auto quote = std::make_shared<ScriptData>();
        quote->symbol = "GOLD";
        quote->ask = Num::real(ask);
        return quote;
    };
    TradeData row{.symbolName = QString("GOLD")};
    // The 3 is the mark at which the row joins. The feed's quote is shown once its count is above
    // that: with count 3 the row still shows 0 and not the ask of 2, with count 4 it shows
    // 62450.5.
    row.scriptData.follow(feed, 3);

    // Offers an ask of 1, which the feed does not carry here, so the value check can tell the
    // refused quote from the expected one. A null from editable or observable is how a caller
    // learns that the row has no record of its own.
    const auto refusesItsOwn = [&](LiveQuote& live, double shownAsk) {
        EXPECT_EQ(live.editable(), nullptr);
        EXPECT_EQ(live.observable(), nullptr);
        EXPECT_FALSE(live.set(quoteAsking(1)));
        EXPECT_EQ(live.value().ask, Num::real(shownAsk)) << "the refused quote is not shown";
    };
    {
        SCOPED_TRACE("before the feed takes a quote");
        refusesItsOwn(row.scriptData, 0);
    }
    feed->latest = quoteAsking(2);
    feed->count = 3;
    {
        SCOPED_TRACE("a quote the feed took before the row joined");
        refusesItsOwn(row.scriptData, 0);
    }
    feed->latest = quoteAsking(62450.5);
    feed->count = 4;
    {
        SCOPED_TRACE("after");
        refusesItsOwn(row.scriptData, 62450.5);
    }
    TradeData copy = row;
    {
        SCOPED_TRACE("a copy");
        refusesItsOwn(copy.scriptData, 62450.5);
    }
    TradeData moved = std::move(row);
    {
        SCOPED_TRACE("moved");
        refusesItsOwn(moved.scriptData, 62450.5);
    }

    // A row of its own quote takes them all.
    TradeData own{.symbolName = QString("GOLD")};
    // Without follow the three ways in work. set returns true and is heard once; the edit through
    // editable changes the ask to 8 without a second notice.
    ASSERT_NE(own.scriptData.observable(), nullptr);
    int notices = 0;
    own.scriptData.observable()->listen(nullptr, [&](const LiveQuote::Quote&) { ++notices; });
    EXPECT_TRUE(own.scriptData.set(quoteAsking(7)));
    ASSERT_NE(own.scriptData.editable(), nullptr);
    own.scriptData.editable()->ask = Num::real(8);
    EXPECT_EQ(own.scriptData.value().ask, Num::real(8));
    EXPECT_EQ(notices, 1);
}

// An absent symbolId is written as null, while -1 is an ordinary value and is written as it
// stands. The price keeps its form, 22450.5 or 62450 without a decimal point.
TEST(TradeRecordsTest, LastPriceLogEntry) {
    const DateTime at = DateTime::fromFields(2024, 3, 5, 9, 15, 0, 0, 0, true);
    const LtpUpdateModel watch{-1, "NIFTY", Num::real(22450.5), at};
    EXPECT_EQ(watch.toJson().dump(),
              R"({"symbolId":-1,"symbolTitle":"NIFTY","ltp":22450.5,"dateTime":"2024-03-05T09:15:00.000Z"})");
    const LtpUpdateModel other{std::nullopt, "GOLD", Num::integer(62450), at};
    EXPECT_EQ(other.toJson().dump(),
              R"({"symbolId":null,"symbolTitle":"GOLD","ltp":62450,"dateTime":"2024-03-05T09:15:00.000Z"})");
}

// Gives a time the stated seconds after a fixed local start. The offset is cut to whole
// microseconds, so 41.5 adds 41500000.
DateTime secondsAfterStart(double seconds) {
    const DateTime start = DateTime::fromFields(2024, 3, 5, 10, 0, 0, 0, 0, false);
    return DateTime::fromEpochMicros(start.epochMicros() + static_cast<std::int64_t>(seconds * 1e6), false);
}

// An entry's time marks the last change of price, not the last quote. Equality goes by value: 100
// followed by 100.0 keeps the integer and time 0. A new price overwrites the entry where it
// stands, so GOLD at 100.75 takes time 7 and stays ahead of SILVER.
TEST(TradeRecordsTest, LastPriceLogKeepsOneEntryPerSymbolTimedAtItsLastChange) {
    struct Quote {
        const char* symbol;
        Num ltp;
        double at;
    };
    struct Entry {
        const char* symbol;
        Num ltp;
        double at;
    };
    struct Case {
        const char* name;
        std::vector<Quote> quotes;
        std::vector<Entry> log;
    };
    const Case cases[] = {
        {"first quote is appended", {{"GOLD", Num::real(100.5), 0}}, {{"GOLD", Num::real(100.5), 0}}},
        {"same price keeps the first time",
         {{"GOLD", Num::real(100.5), 0}, {"GOLD", Num::real(100.5), 5}},
         {{"GOLD", Num::real(100.5), 0}}},
        {"same price as an integer keeps the entry",
         {{"GOLD", Num::integer(100), 0}, {"GOLD", Num::real(100.0), 5}},
         {{"GOLD", Num::integer(100), 0}}},
        {"a new price replaces the entry in place",
         {{"GOLD", Num::real(100.5), 0}, {"SILVER", Num::integer(70), 1}, {"GOLD", Num::real(100.75), 7}},
         {{"GOLD", Num::real(100.75), 7}, {"SILVER", Num::integer(70), 1}}},
        {"two equal then a new one",
         {{"GOLD", Num::real(100.5), 0}, {"GOLD", Num::real(100.5), 3}, {"GOLD", Num::real(99.0), 9}},
         {{"GOLD", Num::real(99.0), 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LtpLog log;
        for (const Quote& q : c.quotes) log.note(q.symbol, q.ltp, secondsAfterStart(q.at));
        ASSERT_EQ(log.entries().size(), c.log.size());
        for (std::size_t i = 0; i < c.log.size(); ++i) {
            EXPECT_EQ(log.entries()[i].symbolTitle, c.log[i].symbol);
            EXPECT_EQ(log.entries()[i].ltp, c.log[i].ltp);
            EXPECT_EQ(log.entries()[i].dateTime, secondsAfterStart(c.log[i].at));
        }
    }

    LtpLog watch;
    // The fourth argument ends up as the entry's symbolId; the calls above leave it out.
    watch.note("NIFTY", Num::real(1), secondsAfterStart(0), -1);
    ASSERT_TRUE(watch.find("NIFTY"));
    EXPECT_EQ(watch.find("NIFTY")->symbolId, -1);
    EXPECT_FALSE(watch.find("GOLD"));
}

// An age equal to the limit is already too old: 39.999 s passes a limit of 40, 40 s does not. Had
// the equal price at 30 s renewed the entry, its age at 40 s would be 10 and the order would pass.
// A symbol without an entry is stale at once.
TEST(TradeRecordsTest, AnOrderIsRefusedWhenThePriceHasStoodStillTooLong) {
    LtpLog log;
    log.note("GOLD", Num::real(100.5), secondsAfterStart(0));
    // The same price later does not make the entry younger.
    log.note("GOLD", Num::real(100.5), secondsAfterStart(30));
    struct Case {
        const char* symbol;
        std::int64_t limit;
        double now;
        bool stale;
    };
    const Case cases[] = {
        {"SILVER", 40, 0, true},  // never quoted
        {"GOLD", 40, 0, false},   {"GOLD", 40, 39.999, false}, {"GOLD", 40, 40, true},
        {"GOLD", 40, 41.5, true}, {"GOLD", 5, 4.9, false},     {"GOLD", 5, 5.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.symbol) + " limit " + std::to_string(c.limit) + " at " + std::to_string(c.now));
        EXPECT_EQ(log.isStale(c.symbol, c.limit, secondsAfterStart(c.now)), c.stale);
    }
    // A changed price restarts the age: at 50 s it is 5 s old, well within the limit of 40.
    log.note("GOLD", Num::real(101.0), secondsAfterStart(45));
    EXPECT_FALSE(log.isStale("GOLD", 40, secondsAfterStart(50)));
}

// The limit is rounded up before the age is compared: 0.5 becomes 1, so 0.999 s passes and 1.0 s
// is refused; 4.2 becomes 5. Absent or zero means no check, even for a symbol never quoted. The
// zero test looks at the number before rounding, since -0.5 rounds up to 0 and is still checked,
// refusing at age 0.
TEST(TradeRecordsTest, ASymbolsTradeSecondIsCheckedRoundedUpToWholeSeconds) {
    LtpLog log;
    log.note("GOLD", Num::real(100.5), secondsAfterStart(0));
    constexpr double never = -1;  // a symbol with no price seen
    struct Case {
        const char* name;
        std::optional<Num> tradeSecond;
        double age;
        bool refused;
    };
    // 1e300 does not fit a 64-bit count of seconds, and converting it directly to one would be
    // undefined. The last case expects it to act as a limit that an age of a million seconds does
    // not reach.
    const Case cases[] = {
        {"absent: no check", std::nullopt, never, false},
        {"0: no check", Num::integer(0), never, false},
        {"0.0: no check", Num::real(0.0), never, false},
        {"0.5, never quoted", Num::real(0.5), never, true},
        {"0.5 within the first second", Num::real(0.5), 0.999, false},
        {"0.5 after a whole second", Num::real(0.5), 1.0, true},
        {"4.2 after four whole seconds", Num::real(4.2), 4.999, false},
        {"4.2 after five", Num::real(4.2), 5.0, true},
        {"5.0 after four", Num::real(5.0), 4.999, false},
        {"5 after five", Num::integer(5), 5.0, true},
        {"-0.5: any age", Num::real(-0.5), 0, true},
        {"beyond every age", Num::real(1e300), 1e6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SILVER is never noted, so it stands for a symbol without a price. Its time is set to 0
        // because -1 is a marker and not an age.
        const char* symbol = c.age == never ? "SILVER" : "GOLD";
        EXPECT_EQ(log.refusesOrder(symbol, c.tradeSecond, secondsAfterStart(c.age == never ? 0 : c.age)), c.refused);
    }
}

TEST(TradeRecordsTest, AnOrderResultReadsAndWritesEveryKeyInOrder) {
    const std::string text =
        R"({"meta":{"message":"Order placed"},"data":{"tradeId":501,"userId":12,"naOfUser":"Client One",)"
        R"("userName":"c1","symbolId":88,"symbolName":"GOLD24APRFUT","price":62450.5,"quantity":2,"lotSize":100,)"
        R"("totalQuantity":200,"stopLoss":0,"total":12490100.0,"orderType":"market","orderTypeValue":"Market",)"
        R"("tradeType":"sell","tradeTypeValue":"Sell","exchangeId":4,"exchangeName":"MCX","productType":"intraday",)"
        R"("productTypeValue":"Intraday","status":"executed"},"statusCode":200,"message":null})";
    const auto reply = read<TradeExecuteModel>(text);
    ASSERT_TRUE(reply && reply->data && reply->meta);
    EXPECT_TRUE(reply->isSuccess());
    EXPECT_EQ(reply->meta->message, QString("Order placed"));
    EXPECT_EQ(reply->data->price, Num::real(62450.5));
    EXPECT_EQ(reply->toJson().dump(), text);
    // An empty result still writes its four keys, and an empty order its 21, the same number as in
    // the sample above.
    EXPECT_EQ(TradeExecuteModel{}.toJson().dump(), R"({"meta":null,"data":null,"statusCode":null,"message":null})");
    EXPECT_EQ(tradeExecuteModelClass::tradeExecuteData{}.toJson().size(), 21u);
}

// Trouble inside data costs the data alone: userName 12345 drops the order, yet the reply still
// reads. A price of "market" does not even drop the order. Trouble outside data, in statusCode,
// meta or message, refuses the reply, as the last case shows with both broken at once.
TEST(TradeRecordsTest, AnOrderResultReadsItsOrderLenientlyAndTheRestStrictly) {
    struct Case {
        const char* name;
        const char* text;
        bool reads;
        bool hasData;
    };
    const Case cases[] = {
        {"no data", R"({"meta": {"message": "Order placed"}, "statusCode": 200})", true, false},
        {"null data with a message", R"({"data": null, "statusCode": 400, "message": "Market closed"})", true, false},
        {"price as real text", R"({"data": {"price": "250.75"}, "statusCode": 200})", true, true},
        {"price as other text", R"({"data": {"price": "market"}, "statusCode": 200})", true, true},
        {"names of digits as text", R"({"data": {"userName": "12345", "naOfUser": "678"}, "statusCode": 200})", true,
         true},
        // An accepted order whose echo does not read is still an accepted order.
        {"user name a number",
         R"({"meta": {"message": "Order placed"}, "data": {"userName": 12345}, "statusCode": 200})", true, false},
        {"name a number", R"({"data": {"naOfUser": 5}, "statusCode": 200, "message": "ok"})", true, false},
        {"data a text", R"({"data": "placed", "statusCode": 200})", true, false},
        {"data a list", R"({"data": [{}], "statusCode": 200})", true, false},
        {"status as text", R"({"data": {}, "statusCode": "200"})", false, false},
        {"status as real", R"({"statusCode": 200.0})", false, false},
        {"meta not an object", R"({"meta": "Order placed", "statusCode": 200})", false, false},
        {"meta message a number", R"({"meta": {"message": 1}, "statusCode": 200})", false, false},
        {"message a number", R"({"data": {"userName": 5}, "statusCode": 400, "message": 7})", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = read<TradeExecuteModel>(c.text);
        ASSERT_EQ(reply.has_value(), c.reads);
        if (reply) {
            EXPECT_EQ(reply->data.has_value(), c.hasData);
        }
    }

    // With its echo dropped, the result still reports success and carries the server's message. A
    // caller must therefore go by isSuccess, not by the presence of data, to decide whether the
    // order went through.
    const auto accepted = read<TradeExecuteModel>(
        R"({"meta": {"message": "Order placed"}, "data": {"userName": 12345}, "statusCode": 200, "message": null})");
    ASSERT_TRUE(accepted && accepted->meta);
    EXPECT_TRUE(accepted->isSuccess());
    EXPECT_EQ(accepted->meta->message, QString("Order placed"));

    // A refused order arrives as a reply that reads well: the optional is filled, and the refusal
    // shows in isSuccess and in the top-level message, not in meta.
    const auto refused = read<TradeExecuteModel>(R"({"data": null, "statusCode": 400, "message": "Market closed"})");
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->isSuccess());
    EXPECT_EQ(refused->message, QString("Market closed"));

    // No statusCode is sent and the order still reads. The price text becomes a real, while
    // userName keeps its digits as text.
    const auto lenient = read<TradeExecuteModel>(R"({"data": {"price": "250.75", "userName": "12345"}})");
    ASSERT_TRUE(lenient && lenient->data);
    EXPECT_EQ(lenient->data->price, Num::real(250.75));
    EXPECT_EQ(lenient->data->userName, QString("12345"));
}

}  // namespace

}  // namespace trade_records_test
