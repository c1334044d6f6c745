/*
 * Checks how JSON replies are read into the records of a watch list and written back: tabs,
 * strikes, intraday bars, market timings and holidays. Each test builds a reply as text, parses it
 * through two small helpers, and compares either the fields or the exact JSON the record writes. A
 * value of the wrong kind is expected to fail the whole reply, while an absent one leaves its
 * field empty. The exceptions, such as a strike sent as text, are spelled out case by case.
 */
#include <gtest/gtest.h>

#include "model/holidayListModelClass.h"
#include "model/intradayHistoryListModelClass.h"
#include "model/marketTimingModelClass.h"
#include "model/strikePriceListModelClass.h"
#include "model/tabListModelClass.h"
#include "support/Printers.h"
#include "support/ScopedTimeZone.h"

namespace watch_list_records_test {

namespace {

using holidayListModelClass::HolidayData;
using holidayListModelClass::HolidayListModel;
using intradayHistoryListModelClass::IntradayHistoryListModel;
using marketTimingModelClass::MarketTimingModel;
using strikePriceListModelClass::StrikePriceListModel;
using tabListModelClass::TabListModel;

// Gives nullopt when the parser refuses the document, so a test can check refusal and content
// through one result. The error text is optional.
template <class R>
std::optional<R> read(const std::string& doc, std::string* error = nullptr) {
    json::Parser parser;
    return parser.read<R>(QByteArray::fromStdString(doc), error);
}

// A reply whose data is the one row given.
template <class R>
std::optional<R> oneRow(const std::string& fields) {
    // The fields "title": 1, for instance, become {"data": [{"title": 1}]}. There is no meta or
    // statusCode, so these two are written back as null.
    return read<R>(R"({"data": [{)" + fields + "}]}");
}

TEST(WatchListRecordsTest, TabList) {
    // A reply without data still reads, with an empty list rather than a failure.
    const auto none = read<TabListModel>(R"({"meta": {"message": "ok"}, "statusCode": 200})");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->data.empty());
    EXPECT_TRUE(none->isSuccess());

    // The ids 12 and 13.0 show that an integer and a real are kept apart: the second is written
    // back as 13.0, not 13. The title and status missing from the second row become null.
    const auto tabs = read<TabListModel>(R"({"data": [{"status": 1, "title": "Tab 1", "userTabId": 12},
        {"userTabId": 13.0}], "statusCode": 200})");
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->data.size(), 2u);
    EXPECT_EQ(tabs->data[0].userTabId, Num::integer(12));
    EXPECT_EQ(tabs->data[1].userTabId, Num::real(13));
    EXPECT_FALSE(tabs->data[1].title);
    EXPECT_EQ(tabs->toJson().dump(), R"({"meta":null,"data":[{"userTabId":12,"title":"Tab 1","status":1},)"
                                     R"({"userTabId":13.0,"title":null,"status":null}],"statusCode":200})");

    // One wrong kind in a single row is enough to lose the reply. A real is refused for status
    // although userTabId takes one.
    for (const char* bad : {R"("userTabId": "12")", R"("title": 1)", R"("status": 1.0)", R"("status": "1")"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(oneRow<TabListModel>(bad));
    }
    EXPECT_FALSE(read<TabListModel>(R"({"meta": {"message": "ok", "totalCount": 1}, "statusCode": "200"})"));
}

// The strike may come as a number or as text. "17500" becomes an integer, "17500.5" a real, and
// text that is no number, such as "ATM", leaves the strike empty without failing the reply.
TEST(WatchListRecordsTest, StrikeListReadsTheStrikeLeniently) {
    struct Case {
        const char* value;
        std::optional<Num> strike;
    };
    const Case cases[] = {
        {"17500", Num::integer(17500)},
        {R"("17500")", Num::integer(17500)},
        {R"("17500.5")", Num::real(17500.5)},
        {R"("ATM")", std::nullopt},
        {"null", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto reply = oneRow<StrikePriceListModel>(std::string(R"("strikePrice": )") + c.value);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->data.at(0).strikePrice, c.strike);
    }
    // The leniency stops at the strike: the other fields of the same row still refuse a wrong
    // kind, and an empty date counts as wrong, not as absent.
    for (const char* bad : {R"("expiryDate": "")", R"("expiryDate": "soon")", R"("symbolId": "5")",
                            R"("masterName": 5)", R"("name": false)"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(oneRow<StrikePriceListModel>(bad));
    }
}

TEST(WatchListRecordsTest, StrikeListUsesThePagedMeta) {
    // The totalCount and the strike arrive as text and are written back as the numbers 2 and
    // 23500, so writing does not reproduce the input exactly.
    const auto reply = read<StrikePriceListModel>(
        R"({"meta": {"message": "ok", "totalCount": "2", "currentPage": 1, "limit": 5000, "totalPage": 1},
            "data": [{"symbolId": 71, "expiryDate": "2025-01-30T00:00:00.000Z", "masterName": "NIFTY",
            "strikePrice": "23500", "name": "NIFTY25JAN23500CE"}], "statusCode": 200})");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->toJson().dump(),
              R"({"meta":{"message":"ok","totalCount":2,"currentPage":1,"limit":5000,"totalPage":1},)"
              R"("data":[{"symbolId":71,"expiryDate":"2025-01-30T00:00:00.000Z","masterName":"NIFTY",)"
              R"("strikePrice":23500,"name":"NIFTY25JAN23500CE"}],"statusCode":200})");

    // A totalCount has to be whole, both as a number and as text, so 25.5 fails either way. The
    // currentPage takes no text at all.
    for (const char* meta : {R"({"totalCount": 25.5})", R"({"totalCount": "25.5"})", R"({"currentPage": "1"})"}) {
        SCOPED_TRACE(meta);
        EXPECT_FALSE(read<StrikePriceListModel>(std::string(R"({"meta": )") + meta + "}"));
    }
    // Text that is no number leaves totalCount empty, while the numeric but fractional "25.5"
    // above fails the reply.
    EXPECT_FALSE(read<StrikePriceListModel>(R"({"meta": {"totalCount": "many"}})")->meta->totalCount);
}

TEST(WatchListRecordsTest, IntradayBarsReadOnlyCapitalisedKeys) {
    // The lower-case close is there to be ignored: a key must match in case, so the bar ends up
    // without a close and writes null for it.
    const auto reply = oneRow<IntradayHistoryListModel>(
        R"("close": 101, "Date": "2025-01-30 09:15", "Open": 100, "High": 102.5, "Low": 99, "Volume": 1500)");
    ASSERT_TRUE(reply);
    const auto& bar = reply->data.at(0);
    EXPECT_FALSE(bar.close);
    EXPECT_EQ(bar.date, QString("2025-01-30 09:15"));
    EXPECT_EQ(bar.high, Num::real(102.5));
    EXPECT_EQ(reply->toJson().dump(), R"({"meta":null,"data":[{"Close":null,"Date":"2025-01-30 09:15","High":102.5,)"
                                      R"("Low":99,"Open":100,"Volume":1500}],"statusCode":null})");

    // The date of a bar is kept as plain text and not parsed, so any string passes. A number is
    // still refused, as the list below shows.
    EXPECT_EQ(oneRow<IntradayHistoryListModel>(R"("Date": "not a date at all")")->data.at(0).date,
              QString("not a date at all"));
    for (const char* bad : {R"("Date": 20250130)", R"("Close": "101")", R"("Volume": true)"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(oneRow<IntradayHistoryListModel>(bad));
    }
}

// Absent and null both give an empty list, and the order sent is kept. A single item that is not
// an integer, even 6.0, fails the reply rather than being skipped.
TEST(WatchListRecordsTest, TimingWeekOffList) {
    struct Case {
        const char* name;
        const char* fields;
        bool reads;
        // Compared just for the cases that read; for the others it stays empty and unused.
        std::vector<std::int64_t> weekOff;
    };
    const Case cases[] = {
        {"absent", "", true, {}},
        {"null", R"("weekOff": null)", true, {}},
        {"Monday to Friday", R"("weekOff": [1, 2, 3, 4, 5])", true, {1, 2, 3, 4, 5}},
        {"server order kept", R"("weekOff": [7, 1])", true, {7, 1}},
        {"text item", R"("weekOff": [1, "6"])", false, {}},
        {"real item", R"("weekOff": [6.0])", false, {}},
        {"not a list", R"("weekOff": 6)", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = oneRow<MarketTimingModel>(c.fields);
        // Asserted so that the block below sees a reply exactly when the case expects one.
        ASSERT_EQ(reply.has_value(), c.reads);
        if (reply) {
            EXPECT_EQ(reply->data.at(0).weekOff, c.weekOff);
        }
    }
}

TEST(WatchListRecordsTest, TimingKindsAndWriter) {
    // The dates must parse, but the times and the event length are text, so the plain numbers 915
    // and 1 are refused.
    for (const char* bad : {R"("startDate": "")", R"("endDate": "soon")", R"("exchangeId": "1")", R"("startTime": 915)",
                            R"("eventLength": 1)"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(oneRow<MarketTimingModel>(bad));
    }
    // The keys are sent in a different order from the one written, which shows that the writer
    // uses its own. The dates gain milliseconds, while the times and the length come back
    // unchanged as text.
    const auto reply = oneRow<MarketTimingModel>(
        R"("weekOff": [1, 2], "text": "Normal", "eventLength": "375", "endTime": "15:30", "startTime": "09:15",
           "endDate": "2025-12-31T00:00:00Z", "startDate": "2025-01-01T00:00:00Z", "exchangeId": 1,
           "exchangeName": "NSE")");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->data.at(0).toJson().dump(),
              R"({"exchangeName":"NSE","exchangeId":1,"startDate":"2025-01-01T00:00:00.000Z",)"
              R"("endDate":"2025-12-31T00:00:00.000Z","startTime":"09:15","endTime":"15:30","eventLength":"375",)"
              R"("text":"Normal","weekOff":[1,2]})");
    // In an empty record weekOff is written as an empty list; the other fields become null.
    EXPECT_EQ(marketTimingModelClass::TimingData().toJson().dump(),
              R"({"exchangeName":null,"exchangeId":null,"startDate":null,"endDate":null,"startTime":null,)"
              R"("endTime":null,"eventLength":null,"text":null,"weekOff":[]})");
}

TEST(WatchListRecordsTest, HolidayDatesAreWrittenAsCalendarDaysOfTheirOwnZone) {
    // Half past five ahead of UTC, so an evening UTC time falls on the next local day.
    ScopedTimeZone zone("Asia/Kolkata");
    struct Case {
        const char* read;
        const char* written;
    };
    // 20:00 UTC on 5 March is already 01:30 on the 6th in this zone, yet the 5th is written. 01:00
    // at +05:30 is 19:30 UTC the day before, so that one gives the 4th. The year 0800 must keep
    // its leading zero.
    const Case cases[] = {
        {"2025-01-26T00:00:00.000Z", "2025-01-26"},  {"2025-03-05T20:00:00Z", "2025-03-05"},
        {"2025-03-05T23:30:00", "2025-03-05"},       {"2025-03-05", "2025-03-05"},
        {"2025-03-05T01:00:00+05:30", "2025-03-04"}, {"0800-01-26T00:00:00Z", "0800-01-26"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        // The same text serves as start and end, so both date fields are held to the same rule.
        const auto reply = oneRow<HolidayListModel>(std::string(R"("startDate": ")") + c.read + R"(", "endDate": ")" +
                                                    c.read + R"(", "text": "Republic Day")");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->data.at(0).toJson().dump(), std::string(R"({"startDate":")") + c.written + R"(","endDate":")" +
                                                         c.written + R"(","text":"Republic Day"})");
    }
}

TEST(WatchListRecordsTest, HolidayKindsAndMissingDates) {
    // An empty date, a day-first date and a bare number are all refused instead of being read as a
    // missing date.
    for (const char* bad :
         {R"("startDate": "")", R"("endDate": "26/01/2025")", R"("startDate": 20250126)", R"("text": 1)"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(oneRow<HolidayListModel>(bad));
    }
    // The endDate is left out, not sent wrong, so the reply reads and the field is written as
    // null.
    const auto reply = read<HolidayListModel>(
        R"({"meta": {"message": "ok"}, "data": [{"startDate": "2025-08-15T00:00:00Z", "text": "Independence Day"}],
            "statusCode": 200})");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->toJson().dump(), R"({"meta":{"message":"ok"},"data":[{"startDate":"2025-08-15","endDate":null,)"
                                      R"("text":"Independence Day"}],"statusCode":200})");
    EXPECT_EQ(HolidayData().toJson().dump(), R"({"startDate":null,"endDate":null,"text":null})");
}

}  // namespace

}  // namespace watch_list_records_test
