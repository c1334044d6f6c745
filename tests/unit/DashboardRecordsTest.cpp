/*
 * Runs dashboard replies as JSON text through the record reader and writer and checks what comes
 * out. read() parses a reply into a DashboardListModel, whose data holds eight lists of user,
 * master or symbol rows. Amounts and ids are read leniently, an unusable value becoming an unset
 * one, while names, lists and the status code must have the right kind or the whole reply fails.
 * The last test sends a reply through toJson() and back, so reader and writer have to agree on how
 * ids are written.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/dashbaordLisTModelClass.h"
#include "support/Printers.h"

namespace dashboard_records_test {

namespace {

using dashbaordLisTModelClass::dashboardData;
using dashbaordLisTModelClass::DashboardListModel;
using dashbaordLisTModelClass::Top5;
using dashbaordLisTModelClass::Top5Symbol;

// Each call uses a fresh parser, so no state passes from one reply to the next. An empty result
// means the reply was refused; error, if given, then receives the reason.
std::optional<DashboardListModel> read(const std::string& text, std::string* error = nullptr) {
    json::Parser parser;
    return parser.read<DashboardListModel>(QByteArray::fromStdString(text), error);
}

TEST(DashboardRecordsTest, ReadsEveryListInTheServersOrder) {
    const auto reply = read(R"({
        "meta": {"message": "Dashboard"},
        "data": {
            "top5ProfitUser": [
                {"totalProfitLoss": 700, "userName": "u1", "name": "One", "userId": 1},
                {"totalProfitLoss": 600, "userName": "u2"}, {"totalProfitLoss": 500, "userName": "u3"},
                {"totalProfitLoss": 400, "userName": "u4"}, {"totalProfitLoss": 300, "userName": "u5"},
                {"totalProfitLoss": 200, "userName": "u6"}, {"totalProfitLoss": 100, "userName": "u7"}
            ],
            "top5LossUser": [{"totalProfitLoss": -152.5, "userName": "loser", "userId": "17"}],
            "top5ProfitSymbol": [{"totalProfitLoss": "88.25", "symbolTitle": "GOLD 05JUN", "symbolName": "GOLD24JUNFUT",
                                  "symbolId": 42}],
            "top5LossMaster": [{"name": "M1", "userId": 3}],
            "top5ProfitMaster": [{"name": "M2"}],
            "top5WeekWiseLossMaster": [],
            "top5WeekWiseProfitMaster": [{"name": "M3"}, {"name": "M4"}]
        },
        "statusCode": 200
    })");
    // ASSERT ends the test here on failure, because the lines below dereference both reply and
    // data.
    ASSERT_TRUE(reply && reply->data);
    EXPECT_TRUE(reply->isSuccess());
    EXPECT_EQ(reply->meta->message, QString("Dashboard"));
    const dashboardData& d = *reply->data;

    ASSERT_EQ(d.top5ProfitUser.size(), 7u) << "rows are not cut to five";
    for (std::size_t i = 0; i < d.top5ProfitUser.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(d.top5ProfitUser[i].userName, QString("u%1").arg(i + 1));
        // The amounts fall by 100 a row, so the last one is 700 - 100 * 6 = 100; together with the
        // names this shows that the order is kept. The cast makes the subtraction signed.
        EXPECT_EQ(d.top5ProfitUser[i].totalProfitLoss, Num::integer(700 - 100 * static_cast<std::int64_t>(i)));
    }
    EXPECT_EQ(d.top5ProfitUser[0].name, QString("One"));
    EXPECT_EQ(d.top5ProfitUser[0].userId, Num::integer(1));
    // The second row has no userId key: the field stays unset rather than becoming 0.
    EXPECT_FALSE(d.top5ProfitUser[1].userId);

    ASSERT_EQ(d.top5LossUser.size(), 1u);
    EXPECT_EQ(d.top5LossUser[0].totalProfitLoss, Num::real(-152.5));
    // Sent as the text "17" but stored as a number, equal to an id sent as 17.
    EXPECT_EQ(d.top5LossUser[0].userId, Num::integer(17));

    // This key is missing from the reply, and it reads the same as top5WeekWiseLossMaster, which
    // is sent as [].
    EXPECT_TRUE(d.top5LossSymbol.empty());
    ASSERT_EQ(d.top5ProfitSymbol.size(), 1u);
    EXPECT_EQ(d.top5ProfitSymbol[0].totalProfitLoss, Num::real(88.25));
    EXPECT_EQ(d.top5ProfitSymbol[0].symbolTitle, QString("GOLD 05JUN"));
    EXPECT_EQ(d.top5ProfitSymbol[0].symbolName, QString("GOLD24JUNFUT"));
    EXPECT_EQ(d.top5ProfitSymbol[0].symbolId, Num::integer(42));

    ASSERT_EQ(d.top5LossMaster.size(), 1u);
    EXPECT_EQ(d.top5LossMaster[0].name, QString("M1"));
    ASSERT_EQ(d.top5ProfitMaster.size(), 1u);
    EXPECT_TRUE(d.top5WeekWiseLossMaster.empty());
    ASSERT_EQ(d.top5WeekWiseProfitMaster.size(), 2u);
    EXPECT_EQ(d.top5WeekWiseProfitMaster[1].name, QString("M4"));
}

TEST(DashboardRecordsTest, AmountsAndIdsAreLenient) {
    struct Case {
        const char* value;
        // Unset when the value cannot be used as a number; the reply as a whole still reads.
        std::optional<Num> expected;
    };
    // A number inside quotes counts as one, with outer spaces dropped, so " 17 " gives the integer
    // 17. Other texts, booleans, objects and lists leave the field unset, just as null does.
    const Case cases[] = {
        {"-152.5", Num::real(-152.5)},
        {R"("-152.5")", Num::real(-152.5)},
        {R"(" 17 ")", Num::integer(17)},
        {R"("17")", Num::integer(17)},
        {"17", Num::integer(17)},
        {R"("abc")", std::nullopt},
        {R"("")", std::nullopt},
        {"true", std::nullopt},
        {"{}", std::nullopt},
        {"[1]", std::nullopt},
        {"null", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // One value goes into three keys, and the same row is put in a user list and in a symbol
        // list. Top5 has no symbolId and Top5Symbol no userId, so each row also carries a key
        // foreign to its type, which must not fail the read.
        const std::string row = std::string(R"({"totalProfitLoss": )") + c.value + R"(, "userId": )" + c.value +
                                R"(, "symbolId": )" + c.value + "}";
        const auto reply = read(R"({"data": {"top5ProfitUser": [)" + row + R"(], "top5ProfitSymbol": [)" + row + "]}}");
        ASSERT_TRUE(reply && reply->data);
        // at() throws if the list came back empty, where [0] would be undefined behaviour.
        const Top5& user = reply->data->top5ProfitUser.at(0);
        const Top5Symbol& symbol = reply->data->top5ProfitSymbol.at(0);
        EXPECT_EQ(user.totalProfitLoss, c.expected);
        EXPECT_EQ(user.userId, c.expected);
        EXPECT_EQ(symbol.totalProfitLoss, c.expected);
        EXPECT_EQ(symbol.symbolId, c.expected);
    }
}

TEST(DashboardRecordsTest, WrongKindsFailTheWholeReply) {
    struct Case {
        const char* name;
        const char* data;
        const char* where;  // empty when the reply reads
    };
    // Null is accepted for a list and for a text. For the failing rows the error has to give the
    // path to the bad value, with indexes from zero, so a bad second element ends in [1].
    const Case cases[] = {
        {"null lists and texts", R"({"top5LossUser": null, "top5ProfitUser": [{"userName": null, "name": null}]})", ""},
        {"userName as number", R"({"top5ProfitUser": [{"userName": 5}]})", "data.top5ProfitUser[0].userName"},
        {"name as boolean", R"({"top5LossMaster": [{"name": true}]})", "data.top5LossMaster[0].name"},
        {"symbolTitle as number", R"({"top5LossSymbol": [{"symbolTitle": 1}]})", "data.top5LossSymbol[0].symbolTitle"},
        {"symbolName as object", R"({"top5ProfitSymbol": [{"symbolName": {}}]})",
         "data.top5ProfitSymbol[0].symbolName"},
        {"list not a list", R"({"top5WeekWiseLossMaster": {"name": "M"}})", "data.top5WeekWiseLossMaster"},
        {"element not an object", R"({"top5WeekWiseProfitMaster": [{"name": "M"}, "M2"]})",
         "data.top5WeekWiseProfitMaster[1]"},
        {"data not an object", R"([])", "data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Passed for every case, so that a reply refused unexpectedly prints its reason too.
        std::string why;
        const auto reply = read(std::string(R"({"data": )") + c.data + "}", &why);
        if (*c.where == '\0') {
            EXPECT_TRUE(reply) << why;
        } else {
            EXPECT_FALSE(reply);
            // Searches for the path inside the message, so the wording around it may change
            // without breaking the test.
            EXPECT_NE(why.find(c.where), std::string::npos) << why;
        }
    }
    // The status code does not get the leniency of the ids: the text "200" fails the reply,
    // although "17" is fine for userId.
    EXPECT_FALSE(read(R"({"statusCode": "200"})"));
    // Without a data key the reply still reads, with data unset, so a caller must check data
    // before using it.
    const auto bare = read(R"({"statusCode": 200})");
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->data);
}

TEST(DashboardRecordsTest, WritersKeepKeyOrderAndWriteIdsAsText) {
    // The whole text is compared, so a changed key order fails too. In an empty record lists are
    // written as [] and unset single values as null; no key is left out.
    EXPECT_EQ(
        dashboardData{}.toJson().dump(),
        R"({"top5ProfitUser":[],"top5LossUser":[],"top5LossSymbol":[],"top5ProfitSymbol":[],)"
        R"("top5LossMaster":[],"top5ProfitMaster":[],"top5WeekWiseLossMaster":[],"top5WeekWiseProfitMaster":[]})");
    EXPECT_EQ(DashboardListModel{}.toJson().dump(), R"({"meta":null,"data":null,"statusCode":null})");
    EXPECT_EQ(Top5{}.toJson().dump(), R"({"totalProfitLoss":null,"userName":null,"name":null,"userId":null})");
    EXPECT_EQ(Top5Symbol{}.toJson().dump(),
              R"({"totalProfitLoss":null,"symbolTitle":null,"symbolName":null,"symbolId":null})");

    // The ids arrive as the text "17", as 17.5 and as 42, and one amount as the text "3".
    const auto reply = read(R"({"meta": {"message": "ok"}, "data": {
        "top5ProfitUser": [{"totalProfitLoss": -152.5, "userName": "u", "name": "N", "userId": "17"},
                           {"totalProfitLoss": 10, "userId": 17.5}],
        "top5LossSymbol": [{"totalProfitLoss": "3", "symbolTitle": "T", "symbolName": "S", "symbolId": 42}]
    }, "statusCode": 200})");
    ASSERT_TRUE(reply);
    // Ids come out as text whatever form they had, so 42 becomes "42", while amounts come out as
    // numbers, so "3" becomes 3. Lists the reply did not have are written as []. The adjacent
    // literals join into one string.
    EXPECT_EQ(reply->toJson().dump(),
              R"({"meta":{"message":"ok"},"data":{"top5ProfitUser":[)"
              R"({"totalProfitLoss":-152.5,"userName":"u","name":"N","userId":"17"},)"
              R"({"totalProfitLoss":10,"userName":null,"name":null,"userId":"17.5"}],"top5LossUser":[],)"
              R"("top5LossSymbol":[{"totalProfitLoss":3,"symbolTitle":"T","symbolName":"S","symbolId":"42"}],)"
              R"("top5ProfitSymbol":[],"top5LossMaster":[],"top5ProfitMaster":[],"top5WeekWiseLossMaster":[],)"
              R"("top5WeekWiseProfitMaster":[]},"statusCode":200})");

    // Ids written as text read back as the same numbers.
    const auto again = read(reply->toJson().dump());
    ASSERT_TRUE(again && again->data);
    EXPECT_EQ(again->data->top5ProfitUser[0].userId, Num::integer(17));
    // A fraction in an id survives both trips: 17.5 to "17.5" and back to 17.5.
    EXPECT_EQ(again->data->top5ProfitUser[1].userId, Num::real(17.5));
    EXPECT_EQ(again->data->top5LossSymbol[0].symbolId, Num::integer(42));
}

}  // namespace

}  // namespace dashboard_records_test
