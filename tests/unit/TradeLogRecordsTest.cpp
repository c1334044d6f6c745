/*
 * Pins down how three kinds of list reply, trade log entries, bulk trade alerts and rejected
 * trades, are read from JSON text and written back. A document goes through read, or through rows
 * when just the data array matters, and comes out as an optional that is empty when the reply is
 * refused. Round-trip tests compare the written text byte for byte, which fixes key order, number
 * form and date form together. Table tests try one odd field at a time and tell apart a value, an
 * empty field and refusal of the whole reply.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "model/bulkTradeModelClass.h"
#include "model/rejectLogLisTModelClass.h"
#include "model/tradeLogsModelClass.h"
#include "support/Printers.h"

namespace trade_log_records_test {

namespace {

using bulkTradeModelClass::BulkTradeData;
using bulkTradeModelClass::BulkTradeModel;
using rejectLogLisTModelClass::RejectLogData;
using rejectLogLisTModelClass::RejectLogListModel;
using tradeLogsModelClass::TradeLogData;
using tradeLogsModelClass::TradeLogsModel;

// The parser is made anew on each call, so nothing carries over from one document to the next. An
// empty optional means the text was refused as a whole; there is no partial result.
template <class R>
std::optional<R> read(const std::string& doc) {
    json::Parser parser;
    return parser.read<R>(QByteArray::fromStdString(doc));
}

// Wraps a JSON array text in an envelope that reads, so a refusal points to the rows. The status
// has to be a bare integer: the trade log reader refuses "200" and the reject list reader refuses
// 200.0.
template <class R>
std::optional<R> rows(const std::string& data) {
    return read<R>(R"({"meta": {"message": "ok"}, "data": )" + data + R"(, "statusCode": 200})");
}

// Ends in a comma, so what is appended must start with the next key. It has no blanks between
// tokens because the round-trip tests compare it with the output of dump.
const char* const pagedMeta = R"({"meta":{"message":"ok","totalCount":1,"currentPage":1,"limit":40,"totalPage":1},)";

TEST(TradeLogRecordsTest, ALogEntryReadsAndWritesEveryKeyInOrder) {
    const std::string text =
        std::string(pagedMeta) +
        R"("data":[{"tradeId":501,"positionId":77,"userId":12,"parentId":3,"parentUserName":"m1",)"
        R"("naOfUser":"Client One","userName":"c1","naOfUpdatedUser":"Master One","userUpdatedName":"m1",)"
        R"("symbolId":88,"symbolName":"GOLD24APRFUT","symbolTitle":"GOLD APR","quantity":3,"oldQuantity":2,)"
        R"("oldPrice":1520.25,"price":1521,"exchangeName":"MCX","oldBrokerageAmount":1.5,"brokerageAmount":2.0,)"
        R"("totalQuantity":300,"oldTotalQuantity":200,"lotSize":100,"total":456300,"oldTotal":304050.0,)"
        R"("productType":"intraday","productTypeValue":"Intraday","tradeType":"buy","tradeTypeValue":"Buy",)"
        R"("orderTypeValue":"Limit","orderType":"limit","oldOrderTypeValue":"Market","oldOrderType":"market",)"
        R"("ipAddress":"10.0.0.1","deviceId":"d-1","orderMethod":"DESK-1",)"
        R"("executionDateTime":"2024-03-05T09:15:00.000Z","createdAt":"2024-03-05T09:16:00.000123Z",)"
        R"("updatedAt":"2024-03-05T14:45:30.250"}],"statusCode":200})";
    const auto reply = read<TradeLogsModel>(text);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->data.size(), 1u);
    EXPECT_EQ(reply->data[0].exchangeName, QString("MCX"));
    EXPECT_EQ(reply->data[0].oldPrice, Num::real(1520.25));
    // Equal text asks for more than equal values: 2.0 must not come back as 2, 456300 must not
    // gain a decimal point, and .000123Z keeps six digits while .250 keeps three and gains no Z.
    EXPECT_EQ(reply->toJson().dump(), text);

    // Written without dates, and "exchangeName" right after "price" whatever the declaration order.
    const auto written = TradeLogData{}.toJson();
    // The sample above has 38 keys too, so a record with nothing set still writes its full set. A
    // field added to the writer changes both.
    ASSERT_EQ(written.size(), 38u);
    std::vector<std::string> keys;
    for (auto it = written.begin(); it != written.end(); ++it) keys.push_back(it.key());
    const auto price = std::find(keys.begin(), keys.end(), "price");
    ASSERT_NE(price, keys.end());
    EXPECT_EQ(*std::next(price), "exchangeName");
    for (const char* date : {"executionDateTime", "createdAt", "updatedAt"}) EXPECT_TRUE(written[date].is_null());
}

// Numbers are read leniently: " 3 " gives integer 3, while "three" or false leaves the field empty
// and the reply still reads. A number in a text field, or a date that does not parse, refuses the
// whole reply. An empty updatedAt reads as no date.
TEST(TradeLogRecordsTest, LogEntryFieldKinds) {
    struct Case {
        const char* name;
        const char* row;
        bool reads;
        std::optional<Num> oldPrice;
        std::optional<Num> quantity;
        std::optional<Num> oldQuantity;
        bool hasUpdatedAt;
    };
    const Case cases[] = {
        {"old price as real text", R"({"oldPrice": "1520.25"})", true, Num::real(1520.25), {}, {}, false},
        {"quantity an integer", R"({"quantity": 3})", true, {}, Num::integer(3), {}, false},
        {"quantity as text with blanks", R"({"quantity": " 3 "})", true, {}, Num::integer(3), {}, false},
        {"old quantity other text", R"({"oldQuantity": "three"})", true, {}, {}, {}, false},
        {"old quantity a boolean", R"({"oldQuantity": false})", true, {}, {}, {}, false},
        {"updated empty", R"({"updatedAt": ""})", true, {}, {}, {}, false},
        {"updated a date", R"({"updatedAt": "2024-03-05 14:45:30"})", true, {}, {}, {}, true},
        {"updated yesterday", R"({"updatedAt": "yesterday"})", false, {}, {}, {}, false},
        {"created a number", R"({"createdAt": 20240305})", false, {}, {}, {}, false},
        {"name a number", R"({"naOfUser": 12})", false, {}, {}, {}, false},
        {"exchange a list", R"({"exchangeName": ["MCX"]})", false, {}, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = rows<TradeLogsModel>(std::string("[") + c.row + "]");
        // ASSERT leaves the whole test function, not just this turn of the loop, so a wrong
        // outcome here also hides the cases after it.
        ASSERT_EQ(reply.has_value(), c.reads);
        if (!reply) continue;
        const TradeLogData& d = reply->data[0];
        EXPECT_EQ(d.oldPrice, c.oldPrice);
        EXPECT_EQ(d.quantity, c.quantity);
        EXPECT_EQ(d.oldQuantity, c.oldQuantity);
        EXPECT_EQ(d.updatedAt.has_value(), c.hasUpdatedAt);
    }
    // The envelope is stricter than the rows: a status in quotes refuses the reply although its
    // data is a valid empty list. A missing data key, tried next, is no error.
    EXPECT_FALSE(read<TradeLogsModel>(R"({"data": [], "statusCode": "200"})"));
    const auto empty = read<TradeLogsModel>(R"({"statusCode": 200})");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->data.empty());
}

TEST(TradeLogRecordsTest, ABulkTradeAlertReadsAndWritesEveryKeyInOrder) {
    const std::string text =
        std::string(pagedMeta) +
        R"("data":[{"bulkTradeAlertId":9,"symbolName":"GOLD24APRFUT","symbolId":88,"symbolTitle":"GOLD APR",)"
        R"("exchangeId":4,"exchangeName":"MCX","buyTotalQuantity":500.0,"sellTotalQuantity":300,"totalQuantity":800,)"
        R"("startDate":"2024-03-05T09:00:00.000Z","endDate":"2024-03-05T09:15:00.000Z","status":1}],"statusCode":200})";
    const auto reply = read<BulkTradeModel>(text);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->data.size(), 1u);
    EXPECT_EQ(reply->data[0].buyTotalQuantity, Num::real(500));
    EXPECT_EQ(reply->toJson().dump(), text);
    // Comparing an empty record as full text fixes the twelve keys and their order without going
    // through the reader.
    EXPECT_EQ(BulkTradeData{}.toJson().dump(),
              R"({"bulkTradeAlertId":null,"symbolName":null,"symbolId":null,"symbolTitle":null,"exchangeId":null,)"
              R"("exchangeName":null,"buyTotalQuantity":null,"sellTotalQuantity":null,"totalQuantity":null,)"
              R"("startDate":null,"endDate":null,"status":null})");
}

// The two quantities follow different rules. sellTotalQuantity takes "500" as integer 500 and
// turns "many" into an empty field, while buyTotalQuantity refuses the whole reply for "500", true
// or a list. An empty startDate refuses too, unlike an empty updatedAt in a log entry.
TEST(TradeLogRecordsTest, BulkTradeFieldKinds) {
    struct Case {
        const char* name;
        const char* row;
        bool reads;
        // Compared with sellTotalQuantity alone, so the status case proves that the reply reads,
        // not which value status ends up with.
        std::optional<Num> sold;
    };
    const Case cases[] = {
        {"sold as text", R"({"sellTotalQuantity": "500"})", true, Num::integer(500)},
        {"sold as other text", R"({"sellTotalQuantity": "many"})", true, std::nullopt},
        {"bought as text", R"({"buyTotalQuantity": "500"})", false, std::nullopt},
        {"bought a boolean", R"({"buyTotalQuantity": true})", false, std::nullopt},
        {"bought a list", R"({"buyTotalQuantity": [500]})", false, std::nullopt},
        {"status as text", R"({"status": "1"})", true, std::nullopt},
        {"start empty", R"({"startDate": ""})", false, std::nullopt},
        {"end not a date", R"({"endDate": "today"})", false, std::nullopt},
        {"symbol a number", R"({"symbolName": 88})", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = rows<BulkTradeModel>(std::string("[") + c.row + "]");
        ASSERT_EQ(reply.has_value(), c.reads);
        if (reply) {
            EXPECT_EQ(reply->data[0].sellTotalQuantity, c.sold);
        }
    }
    const auto empty = read<BulkTradeModel>(R"({"meta": null, "statusCode": 200})");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->data.empty());
}

// Unlike in the other round trips, the expected text is not the input: the parts below are joined
// in one order for reading and in another for writing.
TEST(TradeLogRecordsTest, ARejectedTradeReadsAndWritesItsCommentLast) {
    // Ends in a comma because something follows it in both joins: the comment when reading, the
    // dates when writing.
    const std::string row =
        R"({"tradeId":501,"positionId":77,"userId":12,"parentId":3,"naOfUser":"Client One","userName":"c1",)"
        R"("symbolId":88,"symbolName":"GOLD24APRFUT","symbolTitle":"GOLD APR","price":62450.5,"quantity":2,)"
        R"("lotSize":100,"totalQuantity":200,"stopLoss":0,"total":12490100.0,"buyTotalQuantity":200,)"
        R"("buyTotal":12490100.0,"buyPrice":62450.5,"sellTotalQuantity":0,"sellTotal":0,"sellPrice":0,)"
        R"("orderType":"market","orderTypeValue":"Market","tradeType":"buy","tradeTypeValue":"Buy","exchangeId":4,)"
        R"("exchangeName":"MCX","productType":"intraday","productTypeValue":"Intraday","brokerageAmount":12.5,)"
        R"("ipAddress":"10.0.0.1","deviceId":"d-1","orderMethod":"DESK-1","status":"rejected",)";
    const std::string dates = R"("createdAt":"2024-03-05T09:15:00.000Z","updatedAt":"2024-03-05T14:45:30.250")";
    const std::string comment = R"("comment":"Insufficient margin")";
    // The server sends the comment among the other texts; it is written after the dates.
    const auto reply = read<RejectLogListModel>(std::string(pagedMeta) + R"("data":[)" + row + comment + "," + dates +
                                                R"(}],"statusCode":200})");
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->data.size(), 1u);
    EXPECT_EQ(reply->data[0].comment, QString("Insufficient margin"));
    // Compared with a plain integer, where the same field of a bulk trade alert is compared with a
    // Num.
    EXPECT_EQ(reply->data[0].buyTotalQuantity, 200);
    EXPECT_EQ(reply->toJson().dump(),
              std::string(pagedMeta) + R"("data":[)" + row + dates + "," + comment + R"(}],"statusCode":200})");
    const auto written = RejectLogData{}.toJson();
    EXPECT_EQ(written.size(), 37u);
    EXPECT_EQ(std::prev(written.end()).key(), "comment");
}

// buyTotalQuantity must be whole here. "75" and 75 both give 75 and "abc" leaves the field empty,
// but "7.5" and even 75.0 refuse the reply, so a fraction is not cut off unnoticed. Price stays
// lenient and reads "1234.5" as a real.
TEST(TradeLogRecordsTest, RejectedTradeFieldKinds) {
    struct Case {
        const char* name;
        const char* row;
        bool reads;
        std::optional<std::int64_t> bought;
        std::optional<Num> price;
    };
    const Case cases[] = {
        {"bought as text", R"({"buyTotalQuantity": "75"})", true, 75, std::nullopt},
        {"bought an integer", R"({"buyTotalQuantity": 75})", true, 75, std::nullopt},
        {"bought as real text", R"({"buyTotalQuantity": "7.5"})", false, std::nullopt, std::nullopt},
        {"bought a whole real", R"({"buyTotalQuantity": 75.0})", false, std::nullopt, std::nullopt},
        {"bought other text", R"({"buyTotalQuantity": "abc"})", true, std::nullopt, std::nullopt},
        {"sold a whole real", R"({"sellTotalQuantity": 2.0})", false, std::nullopt, std::nullopt},
        {"sold as real text", R"({"sellTotalQuantity": "2.5"})", false, std::nullopt, std::nullopt},
        {"price as real text", R"({"price": "1234.5"})", true, std::nullopt, Num::real(1234.5)},
        {"comment a number", R"({"comment": 5})", false, std::nullopt, std::nullopt},
        {"created empty", R"({"createdAt": ""})", false, std::nullopt, std::nullopt},
        {"updated not a date", R"({"updatedAt": "later"})", false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = rows<RejectLogListModel>(std::string("[") + c.row + "]");
        ASSERT_EQ(reply.has_value(), c.reads);
        if (!reply) continue;
        EXPECT_EQ(reply->data[0].buyTotalQuantity, c.bought);
        EXPECT_EQ(reply->data[0].price, c.price);
    }
    // A missing data key and a null one must look the same to the caller: an empty list.
    for (const char* doc : {R"({"statusCode": 200})", R"({"data": null, "statusCode": 200})"}) {
        SCOPED_TRACE(doc);
        const auto empty = read<RejectLogListModel>(doc);
        ASSERT_TRUE(empty);
        EXPECT_TRUE(empty->data.empty());
    }
    EXPECT_FALSE(read<RejectLogListModel>(R"({"data": [], "statusCode": 200.0})"));
}

}  // namespace

}  // namespace trade_log_records_test
