/*
 * Checks how replies holding two kinds of log, user changes and back-office activity, are read
 * from JSON text and written back. The tests build a small reply document with withRows or
 * withEntry, which both end in read, and then look at the parsed entries or at whether the reply
 * was refused. The two long literals hold one full entry each, and their key order is the
 * yardstick for what toJson writes. User-log fields have fixed types, while most back-office
 * fields hold whatever kind of value arrives, so the tables of accepted and refused input differ
 * between the two models.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/backOfficeActivityReportListModelClass.h"
#include "model/userLogListModelClass.h"
#include "support/Printers.h"

namespace json {
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// AnyValue. A failed comparison then prints the value as JSON, where the number 7 and the text "7"
// can be told apart.
inline void PrintTo(const AnyValue& v, std::ostream* os) { *os << v.toJson().dump(); }
}  // namespace json

namespace change_log_records_test {

namespace {

using backOfficeActivityReportListModelClass::BackOfficeActivityData;
using backOfficeActivityReportListModelClass::BackOfficeActivityReportListModel;
using json::AnyValue;
using nlohmann::ordered_json;
using userLogListModelClass::UserLogData;
using userLogListModelClass::UserLogListModel;

// An empty result means the document was refused; `error` may be null when the caller only wants
// to know whether it reads. The parser and the byte array are gone once this returns, so the model
// has to own its texts and lists.
template <class R>
std::optional<R> read(const std::string& doc, std::string* error = nullptr) {
    json::Parser parser;
    return parser.read<R>(QByteArray::fromStdString(doc), error);
}

// `data` is pasted in as raw JSON, so the caller passes the whole array with its brackets, not one
// entry.
template <class R>
std::optional<R> withRows(const std::string& data, std::string* error = nullptr) {
    return read<R>(R"({"meta": {"message": "ok"}, "data": )" + data + R"(, "statusCode": 200})", error);
}

// One entry as `data`, fields laid over an entry that holds nothing else.
template <class R>
std::optional<R> withEntry(const std::string& fields, std::string* error = nullptr) {
    // `fields` goes between the braces as it is: key and value pairs without braces of their own,
    // separated by commas.
    return withRows<R>("[{" + fields + "}]", error);
}

// Relies on ordered_json keeping keys in the order they were inserted or parsed. The plain
// nlohmann::json type sorts its keys, and comparing its lists would say nothing about the written
// order.
std::vector<std::string> keysOf(const ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

// Every key of a user-log entry, in the order the server sends them.
const std::string userLogEntry =
    R"({"logId":501,"userId":12,"userName":"client1","parentId":3,"oldParentId":4,)"
    R"("parentName":"master2","oldParentName":"master1","oldStatus":0,"oldStatusValue":"Inactive",)"
    R"("status":1,"statusValue":"Active","oldAutoSquareOff":0,"oldAutoSquareOffValue":"No",)"
    R"("autoSquareOff":1,"autoSquareOffValue":"Yes","oldViewOnly":false,"oldViewOnlyValue":"No",)"
    R"("viewOnly":true,"viewOnlyValue":"Yes","oldBet":true,"oldBetValue":"Yes","fifteenDays":false,)"
    R"("fifteenDaysValue":"No","bet":false,"betValue":"No","oldCloseOnly":false,)"
    R"("oldCloseOnlyValue":"No","closeOnly":true,"closeOnlyValue":"Yes","oldUpdatedBy":false,)"
    R"("updatedBy":2,"updatedByName":"Admin One","logStatus":"parentShift",)"
    R"("createdAt":"2024-03-05T09:15:30.250Z","userWiseBrokerageId":7,"exchangeName":"NSE",)"
    R"("symbolId":44,"symbolName":"NIFTY","brokerageType":"perCrore","brokerageTypeValue":"Per Crore",)"
    R"("brokeragePrice":9,"oldBrokeragePrice":12.5,"oldName":"Client Old","oldPhone":"9000000001",)"
    R"("phone":"9000000002","oldGroupName":"G1","groupName":"G2","name":"Client New","leverage":10.0,)"
    R"("oldLeverage":5})";

// Every key of a back-office entry, in the order the server sends them, values of every kind.
const std::string backOfficeEntry =
    R"({"backOfficeLogId":7,"oldStatus":"Active","oldStatusValue":2.5,"updatedByUserName":true,)"
    R"("updatedByName":"12:30","updatedById":null,"status":0,"statusValue":"","oldName":-3,)"
    R"("name":"NSE","oldHighLowSLLimitPercentage":true,"highLowSLLimitPercentage":false,)"
    R"("exchangeId":2.5,"exchangeName":true,"oldExchangeName":"12:30","oldExchangeId":null,)"
    R"("symbolId":0,"symbolName":"","tradeAttribute":-3,"oldTradeAttribute":"NSE",)"
    R"("orderType":["MARKET","LIMIT"],"oldOrderType":[],"highLowBetweenTradeLimit":7,)"
    R"("oldHighLowBetweenTradeLimit":"Active","highLowBetweenTradeLimitValue":2.5,)"
    R"("oldHighLowBetweenTradeLimitValue":true,"oddLotTrade":"12:30","oldOddLotTrade":null,)"
    R"("oddLotTradeValue":0,"oldOddLotTradeValue":"","brokerageType":-3,"brokerageTypeValue":"NSE",)"
    R"("oldBrokerageType":7,"oldBrokerageTypeValue":"Active","brokeragePrice":2.5,)"
    R"("oldBrokeragePrice":true,"tradeMarginAmount":"12:30","oldTradeMarginAmount":null,)"
    R"("tradeMargin":0,"oldTradeMargin":"","tradeSecond":-3,"oldTradeSecond":"NSE","sequence":7,)"
    R"("oldSequence":"Active","restrictAfterMarketOpenSLAndLimitMinutes":2.5,)"
    R"("oldRestrictAfterMarketOpenSLAndLimitMinutes":true,"expiryDate":"2024-03-21T10:00:00.000Z",)"
    R"("oldExpiryDate":"2024-03-22T10:00:00.000Z","cutDate":"2024-03-23T10:00:00.000Z",)"
    R"("oldCutDate":"2024-03-24T10:00:00.000Z","closeDate":"2024-03-25T10:00:00.000Z",)"
    R"("oldCloseDate":"2024-03-26T10:00:00.000Z","launchDate":"2024-03-27T10:00:00.000Z",)"
    R"("oldLaunchDate":"2024-03-28T10:00:00.000Z","newPositionSquareOffTimeLimit":"12:30",)"
    R"("oldNewPositionSquareOffTimeLimit":null,"intervalTime":0,"oldIntervalTime":"",)"
    R"("alertTotalQuantity":-3,"oldAlertTotalQuantity":"NSE","masterName":7,"oldMasterName":"Active",)"
    R"("title":2.5,"oldTitle":true,"description":"12:30","oldDescription":null,"lotSize":0,)"
    R"("oldLotSize":"","allowTrade":-3,"oldAllowTrade":"NSE","defaultInWatchlist":true,)"
    R"("oldDefaultInWatchlist":false,"autoTickSize":2.5,"oldAutoTickSize":true,"groupDefault":"12:30",)"
    R"("oldGroupDefault":null,"remark":0,"oldRemark":"","leverageId":-3,"oldLeverageId":"NSE",)"
    R"("updatedBy":7,"logStatus":"Active","createdAt":"2024-03-05T09:15:30.250Z","userName":2.5,)"
    R"("naOfUser":true,"userId":"12:30","groupId":null,"groupName":0,"quantityMax":"",)"
    R"("oldQuantityMax":-3,"lotMax":"NSE","oldLotMax":7,"breakQuantity":"Active",)"
    R"("oldBreakQuantity":2.5,"breakUpLot":true,"oldBreakUpLot":"12:30","allowTradeValue":null,)"
    R"("oldAllowTradeValue":0,"autoTickSizeValue":"","oldAutoTickSizeValue":-3})";

// Reads the full entry, then compares the written keys with the server's order after two
// deliberate moves. Any other key that changes place, goes missing or is added makes the test
// fail.
TEST(ChangeLogRecordsTest, UserLogEntryReadsAndWritesTwoKeysElsewhere) {
    const auto reply = withRows<UserLogListModel>("[" + userLogEntry + "]");
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->data.size(), 1u);
    const UserLogData& e = reply->data[0];
    EXPECT_EQ(e.logId, Num::integer(501));
    EXPECT_EQ(e.parentName, QString("master2"));
    EXPECT_EQ(e.oldParentName, QString("master1"));
    EXPECT_EQ(e.oldStatus, Num::integer(0));
    EXPECT_EQ(e.viewOnly, true);
    EXPECT_EQ(e.fifteenDays, false);
    EXPECT_EQ(e.fifteenDaysValue, QString("No"));
    // The fraction ".250" arrives as 250 milliseconds.
    EXPECT_EQ(e.createdAt, DateTime::fromFields(2024, 3, 5, 9, 15, 30, 250, 0, true));
    EXPECT_EQ(e.oldBrokeragePrice, Num::real(12.5));
    // The entry spells this value 10.0 and a real is expected, while oldLeverage is spelled 5 and
    // is expected as an integer.
    EXPECT_EQ(e.leverage, Num::real(10.0));
    EXPECT_EQ(e.oldLeverage, Num::integer(5));
    EXPECT_EQ(e.name, QString("Client New"));
    EXPECT_EQ(e.oldName, QString("Client Old"));

    // Written back: the same values, with "fifteenDays" right after "oldBet" and "name" right after
    // "oldName".
    const ordered_json in = ordered_json::parse(userLogEntry);
    // Starts from the server's order and applies the two moves to it, so a new key in the literal
    // is covered without a second list to maintain.
    std::vector<std::string> expected = keysOf(in);
    // Both names must be in the list, since the results of the two searches are used unchecked.
    // The anchor is looked up after the erase because erasing shifts the elements and invalidates
    // iterators. For example, "fifteenDays" stands behind "oldBetValue" in the entry and ends up
    // between "oldBet" and "oldBetValue".
    auto moveAfter = [&expected](const std::string& key, const std::string& anchor) {
        expected.erase(std::find(expected.begin(), expected.end(), key));
        expected.insert(std::find(expected.begin(), expected.end(), anchor) + 1, key);
    };
    moveAfter("fifteenDays", "oldBet");
    moveAfter("name", "oldName");
    const ordered_json out = e.toJson();
    EXPECT_EQ(keysOf(out), expected);
    // nlohmann compares integers and reals by value, so 10 and 10.0 count as equal here. This loop
    // proves the values, not the kinds of number.
    for (const auto& item : in.items()) EXPECT_EQ(out.at(item.key()), item.value()) << item.key();

    // An empty entry writes every key as null.
    const ordered_json empty = UserLogData{}.toJson();
    // Absent values must not drop their keys: the empty entry has the same keys in the same order
    // as the full one.
    EXPECT_EQ(keysOf(empty), expected);
    // all_of is also true for an object without keys; the key comparison just before rules that
    // case out.
    EXPECT_TRUE(std::all_of(empty.begin(), empty.end(), [](const ordered_json& v) { return v.is_null(); }));
}

// Shows that acceptance depends on the field and not only on the value. The table covers whether a
// reply reads at all, and the checks after it cover what the accepted values turn into.
TEST(ChangeLogRecordsTest, UserLogFieldKinds) {
    struct Case {
        const char* name;
        const char* fields;
        bool reads;
    };
    // Lenient numbers such as status and logId take text, and logId even takes letters. The strict
    // number oldStatus refuses text but takes 0 and 2.0. Flags, names and dates refuse the other
    // kinds tried here, and createdAt takes null but not empty text.
    const Case cases[] = {
        {"status as text, old status as integer", R"("status": "1", "oldStatus": 0)", true},
        {"old status as text", R"("oldStatus": "0")", false},
        {"old status as real", R"("oldStatus": 2.0)", true},
        {"flag as integer", R"("viewOnly": 1)", false},
        {"flag as boolean", R"("viewOnly": true)", true},
        {"fifteen days as text", R"("fifteenDays": "true")", false},
        {"name as number", R"("name": 5)", false},
        {"lenient ids as letters", R"("logId": "n/a", "userId": {}, "leverage": [1])", true},
        {"created at empty", R"("createdAt": "")", false},
        {"created at null", R"("createdAt": null)", true},
        {"created at unreadable", R"("createdAt": "yesterday")", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(withEntry<UserLogListModel>(c.fields).has_value(), c.reads);
    }

    // Text is trimmed and converted for the lenient fields: " 1 " becomes the integer 1 and
    // "12.75" the real 12.75.
    const auto mixed =
        withEntry<UserLogListModel>(R"("status": " 1 ", "oldStatus": 0, "logId": "n/a", "brokeragePrice": "12.75")");
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->data[0].status, Num::integer(1));
    EXPECT_EQ(mixed->data[0].oldStatus, Num::integer(0));
    // Letters in a lenient field leave it absent instead of refusing the entry, so a caller has to
    // check the field before using it.
    EXPECT_FALSE(mixed->data[0].logId);
    EXPECT_EQ(mixed->data[0].brokeragePrice, Num::real(12.75));

    const auto shift = withEntry<UserLogListModel>(R"("parentName": "master2")");
    ASSERT_TRUE(shift);
    EXPECT_EQ(shift->data[0].parentName, QString("master2"));
    // An old value that was not sent stays absent; it is not filled in from the new one.
    EXPECT_FALSE(shift->data[0].oldParentName);

    // One bad entry loses the whole log, and the error says where.
    std::string error;
    EXPECT_FALSE(withRows<UserLogListModel>(R"([{}, {"viewOnly": 1}])", &error));
    // The index counts from zero. The first entry {} is valid, so the integer flag in the second
    // one is reported as data[1]. Only the path is looked for, which leaves the rest of the
    // message free to change.
    EXPECT_NE(error.find("data[1].viewOnly"), std::string::npos) << error;
}

// Feeds the same document to both models, because totalCount is typed differently in them: the
// user log accepts a real, the back-office log refuses the whole reply for it.
TEST(ChangeLogRecordsTest, TheTwoLogsCountTheirPagesApart) {
    // The expected counts are compared only when the reply reads. In the "real" rows the empty
    // back-office count is just a filler, while in the "letters" row it is the expected result.
    struct Case {
        const char* name;
        const char* totalCount;
        bool userLogReads;
        std::optional<Num> userLogCount;
        bool backOfficeReads;
        std::optional<std::int64_t> backOfficeCount;
    };
    // The totals are pasted into the document as raw JSON, so the rows for text carry their own
    // quotes. 12.5 separates the two models, 25 reads as an integer in both, and "many" leaves the
    // count absent without losing either reply.
    const Case cases[] = {
        {"real", "12.5", true, Num::real(12.5), false, std::nullopt},
        {"real text", R"("12.5")", true, Num::real(12.5), false, std::nullopt},
        {"integer", "25", true, Num::integer(25), true, 25},
        {"integer text", R"("25")", true, Num::integer(25), true, 25},
        {"letters", R"("many")", true, std::nullopt, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string doc =
            std::string(R"({"meta": {"message": "ok", "totalCount": )") + c.totalCount +
            R"(, "currentPage": 1, "limit": 10000000, "totalPage": 1}, "data": [], "statusCode": 200})";
        const auto userLog = read<UserLogListModel>(doc);
        ASSERT_EQ(userLog.has_value(), c.userLogReads);
        if (userLog) {
            EXPECT_EQ(userLog->meta->totalCount, c.userLogCount);
        }
        const auto backOffice = read<BackOfficeActivityReportListModel>(doc);
        // Stops the test on a mismatch, and the condition after it keeps a refused reply from
        // being dereferenced.
        ASSERT_EQ(backOffice.has_value(), c.backOfficeReads);
        if (backOffice) {
            EXPECT_EQ(backOffice->meta->totalCount, c.backOfficeCount);
        }
    }
    // The page counters are integers in both.
    const char* realPage =
        R"({"meta": {"message": "ok", "totalCount": 1, "currentPage": 1.0, "limit": 10, "totalPage": 1}, "statusCode": 200})";
    EXPECT_FALSE(read<UserLogListModel>(realPage));
    EXPECT_FALSE(read<BackOfficeActivityReportListModel>(realPage));
}

// The literal mixes kinds on purpose, with texts in numeric-looking fields and numbers in names. A
// reader that converted by field name would fail either here or in the dump comparison at the end.
TEST(ChangeLogRecordsTest, BackOfficeEntryKeepsWhatTheServerSent) {
    const auto reply = withRows<BackOfficeActivityReportListModel>("[" + backOfficeEntry + "]");
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->data.size(), 1u);
    const BackOfficeActivityData& e = reply->data[0];
    EXPECT_EQ(e.backOfficeLogId, AnyValue(Num::integer(7)));
    EXPECT_EQ(e.oldStatus, AnyValue("Active"));
    EXPECT_EQ(e.name, AnyValue("NSE"));
    EXPECT_EQ(e.exchangeId, AnyValue(Num::real(2.5)));
    EXPECT_EQ(e.updatedByUserName, AnyValue(true));
    EXPECT_TRUE(e.updatedById.isNull());  // null is absent
    // Empty text is a value of its own and must stay different from null, which counts as absent.
    EXPECT_EQ(e.statusValue, AnyValue(""));
    // These two are plain flags whatever their names suggest, so they are compared with booleans
    // and not with an AnyValue.
    EXPECT_EQ(e.oldHighLowSLLimitPercentage, true);
    EXPECT_EQ(e.highLowSLLimitPercentage, false);
    // The outer parentheses are needed: without them the preprocessor would split the macro
    // argument at the comma inside the braces.
    EXPECT_EQ(e.orderType, (std::vector<AnyValue>{"MARKET", "LIMIT"}));
    EXPECT_TRUE(e.oldOrderType.empty());
    EXPECT_EQ(e.expiryDate, DateTime::fromFields(2024, 3, 21, 10, 0, 0, 0, 0, true));
    EXPECT_EQ(e.oldLaunchDate, DateTime::fromFields(2024, 3, 28, 10, 0, 0, 0, 0, true));
    EXPECT_EQ(e.createdAt, DateTime::fromFields(2024, 3, 5, 9, 15, 30, 250, 0, true));
    EXPECT_TRUE(e.allowTradeValue.isNull());
    // Zero is held as a value, unlike the null in allowTradeValue.
    EXPECT_EQ(e.oldAllowTradeValue, AnyValue(Num::integer(0)));
    EXPECT_EQ(e.autoTickSizeValue, AnyValue(""));
    EXPECT_EQ(e.oldAutoTickSizeValue, AnyValue(Num::integer(-3)));

    // Written back in the same order, kinds kept (2.5 stays real, "" stays text), dates as ISO text.
    EXPECT_EQ(e.toJson().dump(), ordered_json::parse(backOfficeEntry).dump());
    // Goes through the writer of the whole reply, to show that entries nested under "data" come
    // out the same way.
    EXPECT_EQ(reply->toJson()["data"][0], ordered_json::parse(backOfficeEntry));
}

// Covers the back-office fields that do have a fixed type, namely lists, dates and flags, beside
// those that hold any value.
TEST(ChangeLogRecordsTest, BackOfficeFieldKinds) {
    struct Case {
        const char* name;
        const char* fields;
        bool reads;
    };
    // Order types take a list, null or exactly empty text. Blank text " " is refused, so nothing
    // is trimmed here. Dates accept null but not empty text, the opposite of what the order types
    // might lead one to expect.
    const Case cases[] = {
        {"order types empty text", R"("orderType": "")", true},
        {"order types null", R"("orderType": null)", true},
        {"order types of mixed items", R"("oldOrderType": ["LIMIT", 3, {"a": 1}])", true},
        {"order types as number", R"("orderType": 3)", false},
        {"order types as blank text", R"("orderType": " ")", false},
        {"order types as object", R"("oldOrderType": {})", false},
        {"expiry empty text", R"("expiryDate": "")", false},
        {"expiry null", R"("expiryDate": null)", true},
        {"launch date unreadable", R"("oldLaunchDate": "soon")", false},
        {"created at empty text", R"("createdAt": "")", false},
        {"flag as integer", R"("defaultInWatchlist": 1)", false},
        {"flag as text", R"("oldHighLowSLLimitPercentage": "true")", false},
        {"held values of any kind", R"("lotSize": {"x": [1]}, "remark": [null], "title": false)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(withEntry<BackOfficeActivityReportListModel>(c.fields).has_value(), c.reads);
    }

    const auto empty = withEntry<BackOfficeActivityReportListModel>(R"("orderType": "", "expiryDate": null)");
    ASSERT_TRUE(empty);
    // Empty text and a missing key both end as an empty list. The difference is lost on writing,
    // since an empty list is written as [].
    EXPECT_TRUE(empty->data[0].orderType.empty());
    EXPECT_TRUE(empty->data[0].oldOrderType.empty());
    EXPECT_FALSE(empty->data[0].expiryDate);

    const auto mixed = withEntry<BackOfficeActivityReportListModel>(R"("oldOrderType": ["LIMIT", 3, {"a": 1}])");
    ASSERT_TRUE(mixed);
    // List items keep their order and kind, even a number or an object between texts.
    EXPECT_EQ(mixed->data[0].toJson()["oldOrderType"], ordered_json::parse(R"(["LIMIT", 3, {"a": 1}])"));

    // Whatever kind the group default flag arrives in, it is held as it came.
    for (const char* value : {"1", R"("1")", "true", "1.0"}) {
        SCOPED_TRACE(value);
        const auto r = withEntry<BackOfficeActivityReportListModel>(std::string(R"("groupDefault": )") + value);
        ASSERT_TRUE(r);
        // Each sample is already spelled the way dump prints it, so plain text comparison is
        // enough: 1.0 must not come back as 1, nor "1" without its quotes.
        EXPECT_EQ(r->data[0].groupDefault.toJson().dump(), value);
    }
}

// Exercises ownership of held values: copying, moving, outliving the source and being overwritten,
// with short and long texts, a nested object and a list.
TEST(ChangeLogRecordsTest, HeldValuesOfEveryLengthSurviveCopies) {
    // Must stay the same, letter for letter, as the "remark" text in the JSON below.
    const char* longText = "a text well over twenty-two bytes long";
    // Declared outside the inner block so that it outlives the reply it is copied from.
    std::optional<BackOfficeActivityData> copy;
    {
        auto reply = withEntry<BackOfficeActivityReportListModel>(
            R"("remark": "a text well over twenty-two bytes long", "lotSize": {"x": [1, "two"]}, "title": "short",)"
            R"("oldOrderType": ["LIMIT", "a list item longer than twenty-two bytes"])");
        ASSERT_TRUE(reply);
        // The copy has to come before the move below, which empties the source entry.
        copy = reply->data[0];
        BackOfficeActivityData moved = std::move(reply->data[0]);
        EXPECT_EQ(moved.remark.text(), longText);
        // Reads a moved-from value on purpose: a held value must be null after a move, not merely
        // in some unspecified state.
        EXPECT_TRUE(reply->data[0].remark.isNull());
    }
    // The reply and the moved entry are destroyed by now, so a copy that only pointed at their
    // text would fail here.
    EXPECT_EQ(copy->remark.text(), longText);
    EXPECT_EQ(copy->title.text(), "short");
    EXPECT_EQ(copy->lotSize.kind(), json::Kind::Object);
    EXPECT_EQ(copy->lotSize.toJson(), ordered_json::parse(R"({"x": [1, "two"]})"));
    EXPECT_EQ(copy->toJson()["oldOrderType"],
              ordered_json::parse(R"(["LIMIT", "a list item longer than twenty-two bytes"])"));

    // Replacing a held value lets the old one go; copies are deep.
    copy->lotSize = copy->remark;
    // Overwrites the source of the copy made just before. lotSize must still hold the long text
    // afterwards, which it would not if both fields shared one buffer.
    copy->remark = AnyValue(Num::real(1.0));
    EXPECT_EQ(copy->lotSize.text(), longText);
    EXPECT_EQ(copy->remark.kind(), json::Kind::Real);
    // The kind is part of equality for held values, so the real 1.0 and the integer 1 differ
    // although the numbers are equal.
    EXPECT_NE(copy->remark, AnyValue(Num::integer(1)));
}

// Builds an entry in code and checks how fields that were not set are written: held values and
// dates as null, lists as [].
TEST(ChangeLogRecordsTest, BackOfficeEntryBuiltByName) {
    // Designated initializers have to follow the order in which the members are declared. That
    // order is not the JSON order: createdAt comes after allowTradeValue here but before it in the
    // written entry.
    const BackOfficeActivityData made{
        .name = AnyValue("NIFTY"),
        .orderType = {AnyValue("MARKET")},
        .allowTradeValue = AnyValue("YES"),
        .createdAt = DateTime::fromFields(2024, 3, 5, 9, 15, 0, 0, 0, true),
    };
    const ordered_json out = made.toJson();
    // The keys come out in the server's order, independent of the member order and of which fields
    // were set.
    EXPECT_EQ(keysOf(out), keysOf(ordered_json::parse(backOfficeEntry)));
    EXPECT_EQ(out["name"], "NIFTY");
    EXPECT_EQ(out["orderType"], ordered_json::parse(R"(["MARKET"])"));
    EXPECT_EQ(out["oldOrderType"], ordered_json::array());
    EXPECT_EQ(out["allowTradeValue"], "YES");
    // Milliseconds are written with three digits even when they are zero.
    EXPECT_EQ(out["createdAt"], "2024-03-05T09:15:00.000Z");
    EXPECT_TRUE(out["expiryDate"].is_null());
    EXPECT_TRUE(out["backOfficeLogId"].is_null());
}

}  // namespace

}  // namespace change_log_records_test
