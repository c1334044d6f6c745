/*
 * Feeds small JSON reply texts to the parser and checks what each record type accepts, refuses and
 * writes back. A text goes through the read helper into an optional record: an empty optional
 * means the whole reply was refused, while a missing value inside a record only leaves that member
 * unset. Replies that keep their shape are written out again and compared with the input as text,
 * so key order and number form count as well. The tables of cases separate strict members, where a
 * wrong type refuses the reply, from lenient amounts, where it only leaves the amount unset. The
 * tests share no state, since each read makes its own parser.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/billGenerateModelClass.h"
#include "model/billSummaryListModelClass.h"
#include "model/bulkBillGenerateModelClass.h"
#include "model/loginHistoryModelClass.h"
#include "model/sameIpListModelClass.h"
#include "model/totalVolumeModelClass.h"
#include "model/tradeExcelDownloadModelClass.h"
#include "support/Printers.h"

namespace report_records_test {

namespace {

using billGenerateModelClass::BillGenerateModel;
using billSummaryListModelClass::BillSummaryListModel;
using bulkBillGenerateModelClass::BulkBillGenerateModel;
using loginHistoryModelClass::LoginHistoryData;
using loginHistoryModelClass::LoginHistoryModel;
using sameIpListModelClass::SameIpListModel;
using totalVolumeModelClass::TotalVolumeModel;
using tradeExcelDownloadModelClass::TradeExcelDownloadModel;

template <class R>
std::optional<R> read(const std::string& doc) {
    // A parser is made for each call, so nothing from a refused document can carry over into the
    // next one.
    json::Parser parser;
    return parser.read<R>(QByteArray::fromStdString(doc));
}

// A list reply holding the given rows (a JSON array text).
template <class R>
std::optional<R> rows(const std::string& data) {
    // The rows are pasted in unchecked, so the argument has to be a complete array text. The meta
    // and status code around them stay the same, which leaves the rows as what decides between
    // accepted and refused.
    return read<R>(R"({"meta": {"message": "ok"}, "data": )" + data + R"(, "statusCode": 200})");
}

TEST(ReportRecordsTest, BillSummaryLines) {
    // Written without spaces and in the order the record writes its keys, because the round trip
    // below compares the dump with this very text.
    const std::string text =
        R"({"meta":{"message":"ok"},"data":[{"buyTotal":1000,"sellTotal":1250.5,"profitLoss":250.5,)"
        R"("userName":"c1","parentUserName":"m1"}],"statusCode":200})";
    const auto reply = read<BillSummaryListModel>(text);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->data.size(), 1u);
    EXPECT_EQ(reply->data[0].parentUserName, QString("m1"));
    EXPECT_EQ(reply->toJson().dump(), text);

    // A list that is absent and one that is null both read as an empty list, so code that loops
    // over the rows needs no separate check.
    for (const char* doc : {R"({"statusCode": 200})", R"({"data": null})"}) {
        SCOPED_TRACE(doc);
        const auto empty = read<BillSummaryListModel>(doc);
        ASSERT_TRUE(empty);
        EXPECT_TRUE(empty->data.empty());
    }

    struct Case {
        const char* name;
        const char* profitLoss;
        std::optional<Num> expected;
    };
    // Amounts may come as numbers or as text, and blanks around the digits are dropped: " 40 "
    // gives 40. Text that is no number, or an object, leaves the amount unset and the row is still
    // read.
    const Case cases[] = {
        {"real text", R"("-125.50")", Num::real(-125.5)},
        {"integer text", R"(" 40 ")", Num::integer(40)},
        {"number", "-125.5", Num::real(-125.5)},
        {"letters", R"("n/a")", std::nullopt},
        {"object", "{}", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same value goes into two amounts, which holds both to one rule. For "real text" the
        // row becomes [{"profitLoss": "-125.50", "buyTotal": "-125.50"}].
        const auto r = rows<BillSummaryListModel>(std::string(R"([{"profitLoss": )") + c.profitLoss +
                                                  R"(, "buyTotal": )" + c.profitLoss + "}]");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->data[0].profitLoss, c.expected);
        EXPECT_EQ(r->data[0].buyTotal, c.expected);
    }
    // Names are strict where amounts are not: a number as the user name refuses the whole reply.
    // So does a list entry that is no object, even when the entry before it is good.
    EXPECT_FALSE(rows<BillSummaryListModel>(R"([{"userName": 1}])"));
    EXPECT_FALSE(rows<BillSummaryListModel>(R"([{}, 3])"));
}

TEST(ReportRecordsTest, LoginHistoryRows) {
    const std::string text =
        R"({"meta":{"message":null,"totalCount":41,"currentPage":1,"limit":40,"totalPage":2},"data":[)"
        R"({"loginHistoryId":9,"userId":12,"loginBy":"DESK-1","deviceToken":"kkkkk","deviceId":"d-1",)"
        R"("systemToken":"","ip":"10.0.0.1","loginDate":"2024-03-05T09:15:00.000Z","logoutDate":null,)"
        R"("userName":"c1","name":"Client One","city":"Pune","country":"IN","role":"Client"}],"statusCode":200})";
    const auto reply = read<LoginHistoryModel>(text);
    ASSERT_TRUE(reply && reply->meta);
    EXPECT_EQ(reply->meta->totalPage, 2);
    ASSERT_EQ(reply->data.size(), 1u);
    const LoginHistoryData& row = reply->data[0];
    // The Z at the end of the text has to give a UTC value; the dump below must end in Z again,
    // with its three digits of milliseconds.
    EXPECT_EQ(row.loginDate, DateTime::fromFields(2024, 3, 5, 9, 15, 0, 0, 0, true));
    EXPECT_TRUE(row.loginDate->isUtc());
    EXPECT_FALSE(row.logoutDate);
    EXPECT_EQ(row.role, QString("Client"));
    EXPECT_EQ(reply->toJson().dump(), text);
}

TEST(ReportRecordsTest, LoginHistoryFieldKinds) {
    struct Case {
        const char* name;
        const char* row;
        bool reads;
        bool hasLogout;
    };
    // Empty date text counts as no date, for login and logout alike, but a number or unreadable
    // text refuses the reply. Ids must be numbers: 9.0 passes as a whole one, while "12" in quotes
    // does not.
    const Case cases[] = {
        {"logout empty text", R"({"logoutDate": ""})", true, false},
        {"logout null", R"({"logoutDate": null})", true, false},
        {"logout absent", R"({})", true, false},
        {"logout with offset", R"({"logoutDate": "2024-03-05T15:00:00+05:30"})", true, true},
        {"login empty text", R"({"loginDate": ""})", true, false},
        {"login as number", R"({"loginDate": 1709630100000})", false, false},
        {"login unreadable", R"({"loginDate": "5 March"})", false, false},
        {"user id as text", R"({"userId": "12"})", false, false},
        {"history id as real", R"({"loginHistoryId": 9.0})", true, false},
        {"role as number", R"({"role": 4})", false, false},
        {"ip as number", R"({"ip": 10})", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row under test comes second, after an empty one, so its index below is 1. A refusal
        // here also shows that one bad row costs the whole reply and is not just skipped.
        const auto reply = rows<LoginHistoryModel>(std::string("[{}, ") + c.row + "]");
        ASSERT_EQ(reply.has_value(), c.reads);
        if (reply) {
            EXPECT_EQ(reply->data[1].logoutDate.has_value(), c.hasLogout);
        }
    }
    EXPECT_FALSE(read<LoginHistoryModel>(R"({"meta": {"totalCount": 25.5}})")) << "paged meta counts are whole";
}

TEST(ReportRecordsTest, SameIpRows) {
    const std::string text =
        R"({"meta":{"message":null,"totalCount":1,"currentPage":1,"limit":1000000,"totalPage":1},"data":[)"
        R"({"userNames":["c1","c2"],"userCount":"2","userNamesCSV":"c1,c2","ipAddress":"10.0.0.1","deviceId":null,)"
        R"("userDetails":[{"userId":7,"userName":"c1","role":4},{"id":8,"userName":"c2","role":4}]}],"statusCode":200})";
    const auto reply = read<SameIpListModel>(text);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->data.size(), 1u);
    const auto& row = reply->data[0];
    ASSERT_EQ(row.userNames.size(), 2u);
    EXPECT_EQ(row.userNames[1], QString("c2"));
    ASSERT_EQ(row.userDetails.size(), 2u);
    EXPECT_EQ(row.userDetails[0].userName, QString("c1"));
    // The second user carries its number under "id" instead of "userId", and both keys end up in
    // the same member.
    EXPECT_EQ(row.userDetails[1].userId, Num::integer(8));
    EXPECT_EQ(row.userCount, QString("2"));

    // The user details are written with members the input did not have, such as a null status, so
    // the dump is longer than the text read. Only its beginning, up to the first user's name, is
    // compared.
    const std::string written = reply->toJson().dump();
    const std::string head =
        R"({"meta":{"message":null,"totalCount":1,"currentPage":1,"limit":1000000,"totalPage":1},"data":[)"
        R"({"userNames":["c1","c2"],"userCount":"2","userNamesCSV":"c1,c2","ipAddress":"10.0.0.1","deviceId":null,)"
        R"("userDetails":[{"status":null,"userId":7,"name":null,"userName":"c1",)";
    EXPECT_EQ(written.substr(0, head.size()), head);

    struct Case {
        const char* name;
        const char* row;
        bool reads;
    };
    // A wrong type deep inside, such as a text id in one user's details, refuses the reply as
    // surely as one at the top of the row. The count is text here, so a plain 2 is refused.
    const Case cases[] = {
        {"name list holds a number", R"({"userNames": ["c1", 2]})", false},
        {"name list not a list", R"({"userNames": "c1,c2"})", false},
        {"count as number", R"({"userCount": 2})", false},
        {"details not objects", R"({"userDetails": ["c1"]})", false},
        {"bad user inside details", R"({"userDetails": [{"userId": "7"}]})", false},
        {"everything absent", R"({})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rows<SameIpListModel>(std::string("[") + c.row + "]").has_value(), c.reads);
    }
    // From an empty row the two lists are written as [] and the absent texts as null.
    const auto bare = rows<SameIpListModel>("[{}]");
    EXPECT_EQ(
        bare->toJson()["data"][0].dump(),
        R"({"userNames":[],"userCount":null,"userNamesCSV":null,"ipAddress":null,"deviceId":null,"userDetails":[]})");
}

TEST(ReportRecordsTest, BillGenerateReply) {
    const std::string text =
        R"({"meta":{"message":"Generated"},"data":{"pdfUrl":"https://f/b.pdf","excelUrl":null,"htmlUrl":null,)"
        R"("html":"<table></table>"},"statusCode":200,"message":null})";
    const auto reply = read<BillGenerateModel>(text);
    ASSERT_TRUE(reply && reply->data);
    EXPECT_EQ(reply->data->html, QString("<table></table>"));
    EXPECT_EQ(reply->toJson().dump(), text);

    // A refusal from the server is still a readable reply: without meta or data it keeps the
    // top-level message, which is a different member from the one inside meta.
    const auto refused = read<BillGenerateModel>(R"({"statusCode": 400, "message": "No trades in period"})");
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->data);
    EXPECT_EQ(refused->message, QString("No trades in period"));

    EXPECT_FALSE(read<BillGenerateModel>(R"({"data": {"pdfUrl": 1}})"));
    EXPECT_FALSE(read<BillGenerateModel>(R"({"message": ["x"]})"));
}

TEST(ReportRecordsTest, DownloadAddressReplies) {
    const std::string zip = R"({"meta":{"message":null},"data":{"zipUrl":"https://f/all.zip"},"statusCode":200})";
    const auto bulk = read<BulkBillGenerateModel>(zip);
    ASSERT_TRUE(bulk && bulk->data);
    EXPECT_EQ(bulk->data->zipUrl, QString("https://f/all.zip"));
    EXPECT_EQ(bulk->toJson().dump(), zip);
    EXPECT_FALSE(read<BulkBillGenerateModel>(R"({"statusCode": 200})")->data);
    EXPECT_FALSE(read<BulkBillGenerateModel>(R"({"data": {"zipUrl": 0}})"));
    // The key is passed over without refusing the reply, and the member stays unset.
    EXPECT_FALSE(read<BulkBillGenerateModel>(R"({"message": "not read"})")->message) << "this reply has no message";

    const std::string excel = R"({"meta":{"message":null},"data":{"excelUrl":"https://f/t.xlsx"},"statusCode":200})";
    const auto trades = read<TradeExcelDownloadModel>(excel);
    ASSERT_TRUE(trades && trades->data);
    EXPECT_EQ(trades->data->excelUrl, QString("https://f/t.xlsx"));
    EXPECT_EQ(trades->toJson().dump(), excel);
    // An empty data object still counts as data, only without an address. The line after it shows
    // that a bare address in place of the object is refused.
    EXPECT_FALSE(read<TradeExcelDownloadModel>(R"({"data": {}})")->data->excelUrl);
    EXPECT_FALSE(read<TradeExcelDownloadModel>(R"({"data": "https://f/t.xlsx"})"));
}

TEST(ReportRecordsTest, TotalVolumeIsLenient) {
    struct Case {
        const char* name;
        const char* value;
        std::optional<Num> expected;
    };
    const Case cases[] = {
        {"real text", R"("950.75")", Num::real(950.75)},
        {"integer", "950", Num::integer(950)},
        {"letters", R"("none")", std::nullopt},
        {"null", "null", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sums get the same value, and the two closing braces end the data object and the
        // reply.
        const auto reply = read<TotalVolumeModel>(std::string(R"({"data": {"totalSum": )") + c.value +
                                                  R"(, "ourTotalSum": )" + c.value + "}}");
        ASSERT_TRUE(reply && reply->data);
        EXPECT_EQ(reply->data->totalSum, c.expected);
        EXPECT_EQ(reply->data->ourTotalSum, c.expected);
    }
    const auto reply =
        read<TotalVolumeModel>(R"({"data": {"totalSum": "950.75", "ourTotalSum": 10}, "statusCode": 200})");
    // An amount that came as text goes out as a number, so "950.75" loses its quotes and the input
    // text does not come back. The absent meta is written as null.
    EXPECT_EQ(reply->toJson().dump(), R"({"meta":null,"data":{"totalSum":950.75,"ourTotalSum":10},"statusCode":200})");
}

}  // namespace

}  // namespace report_records_test
