/*
 * Checks how three kinds of JSON record (account balances, an IP alert, a bulk-trade alert) are
 * read and what exact text they write back. Documents pass through read(), which gives an empty
 * optional when the record is refused, so strict fields show as a missing record and lenient ones
 * as an absent field inside a record that did read. The field cases of the IP alert change one key
 * at a time on a common sample, and the sample's own text is also the expected output of its round
 * trip.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/ipTradeAlertModelClass.h"
#include "model/superAdminPopUpModelClass.h"
#include "model/userDataFromScoketModelClass.h"
#include "support/Printers.h"

namespace live_alert_records_test {

namespace {

using ipTradeAlertModelClass::IpTradeAlertModel;
using superAdminPopUpModelClass::SuperAdminPopUpModel;
using userDataFromScoketModelClass::UserDataFromScoket;

// Parses with a fresh parser on each call, so no case depends on an earlier one. An empty result
// means the record was refused, which is different from a record whose fields are absent.
template <class R>
std::optional<R> read(const std::string& doc) {
    json::Parser parser;
    return parser.read<R>(QByteArray::fromStdString(doc));
}

// The moment that "2024-03-05T09:15:00.000Z" in the sample alerts has to read as.
const DateTime marchFifthOpen = DateTime::fromFields(2024, 3, 5, 9, 15, 0, 0, 0, true);

// The same value goes under all five keys at once, so one figure turning strict would fail the
// whole record and show up here.
TEST(LiveAlertRecordsTest, BalancesReadEveryFigureLeniently) {
    struct Case {
        const char* value;
        std::optional<Num> expected;
    };
    // A number in quotes counts as a number and keeps its kind: "3" gives the integer 3 and
    // "1500.5" a real. Text that is no number, a boolean, a list and null all give an absent
    // figure.
    const Case cases[] = {
        {R"("1500.5")", Num::real(1500.5)},
        {"-20", Num::integer(-20)},
        {R"("3")", Num::integer(3)},
        {"0", Num::integer(0)},
        {"2.50", Num::real(2.5)},
        {R"("n/a")", std::nullopt},
        {"true", std::nullopt},
        {"[1]", std::nullopt},
        {"null", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string v = c.value;
        const auto u = read<UserDataFromScoket>(R"({"credit": )" + v + R"(, "tradeMarginBalance": )" + v +
                                                R"(, "marginBalance": )" + v + R"(, "profitLoss": )" + v +
                                                R"(, "brokerageTotal": )" + v + "}");
        // Stops here if the record is missing, since the lines below dereference it.
        ASSERT_TRUE(u) << "a balance never fails";
        EXPECT_EQ(u->credit, c.expected);
        EXPECT_EQ(u->tradeMarginBalance, c.expected);
        EXPECT_EQ(u->marginBalance, c.expected);
        EXPECT_EQ(u->profitLoss, c.expected);
        EXPECT_EQ(u->brokerageTotal, c.expected);
    }
}

TEST(LiveAlertRecordsTest, BalancesWriteInTheServersOrder) {
    // Keys given in declaration order; the writer puts them back in the server's.
    const auto u = read<UserDataFromScoket>(
        R"({"credit": "1500.5", "profitLoss": -20, "brokerageTotal": "3", "tradeMarginBalance": 0})");
    ASSERT_TRUE(u);
    // A key that was not sent is absent after the read, yet the writer still puts it out as null
    // in its own place, between tradeMarginBalance and profitLoss.
    EXPECT_FALSE(u->marginBalance);
    EXPECT_EQ(u->toJson().dump(),
              R"({"credit":1500.5,"tradeMarginBalance":0,"marginBalance":null,"profitLoss":-20,"brokerageTotal":3})");

    // A gap in the middle of the record leaves the figures around it readable.
    const auto noProfit = read<UserDataFromScoket>(R"({"credit": 1, "brokerageTotal": 2, "tradeMarginBalance": 3})");
    ASSERT_TRUE(noProfit);
    EXPECT_FALSE(noProfit->profitLoss);
    EXPECT_EQ(noProfit->credit, Num::integer(1));
}

// The keys stand in the writer's order and the numbers in the writer's form, because the round
// trip compares its output with this text character by character. The user ids are strings in the
// outer list but a number inside userWiseData.
const std::string ipAlert =
    R"({"totalQuantity":40,"symbolId":71,"ipAddress":"203.0.113.9","userId":["15","16"],"userWiseData":[)"
    R"({"totalQuantity":25,"symbolId":71,"ipAddress":"203.0.113.9","userId":15,"userName":"c15","symbolName":"GOLD",)"
    R"("symbolTitle":"GOLD 05MAR","exchangeId":3,"exchangeName":"MCX","startDate":"2024-03-05T09:15:00.000Z",)"
    R"("endDate":"2024-03-05T15:30:00.000Z"}],)"
    R"("symbolName":"GOLD","symbolTitle":"GOLD 05MAR","exchangeId":3,"exchangeName":"MCX",)"
    R"("startDate":"2024-03-05T09:15:00.000Z","endDate":"2024-03-05T15:30:00.000Z"})";

// The IP alert above with one of its top-level keys set to `value`.
std::string ipAlertWith(const std::string& key, const std::string& value) {
    // Starts from the record as written, so all the other keys stay valid and only the changed one
    // can decide whether the result reads.
    const auto r = read<IpTradeAlertModel>(ipAlert);
    nlohmann::ordered_json o = r->toJson();
    // An ordered object replaces an existing key in place. `value` is JSON text, so a string needs
    // its own quotes: "71" in quotes is text, a bare 71 is a number.
    o[key] = nlohmann::ordered_json::parse(value);
    return o.dump();
}

TEST(LiveAlertRecordsTest, IpAlertReadsAndWritesEveryKeyInOrder) {
    const auto a = read<IpTradeAlertModel>(ipAlert);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->totalQuantity, 40);
    EXPECT_EQ(a->userId, (std::vector<QString>{"15", "16"}));
    // Must stop on a wrong size, as the next lines index the first element.
    ASSERT_EQ(a->userWiseData.size(), 1u);
    EXPECT_EQ(a->userWiseData[0].userId, Num::integer(15));
    EXPECT_EQ(a->userWiseData[0].userName, QString("c15"));
    EXPECT_EQ(a->startDate, marchFifthOpen);
    EXPECT_EQ(a->toJson().dump(), ipAlert);

    // With nothing sent, the two lists are empty and are written as [], while each other key is
    // written as null.
    const auto bare = read<IpTradeAlertModel>("{}");
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->userId.empty());
    EXPECT_TRUE(bare->userWiseData.empty());
    EXPECT_EQ(bare->toJson().dump(),
              R"({"totalQuantity":null,"symbolId":null,"ipAddress":null,"userId":[],"userWiseData":[],)"
              R"("symbolName":null,"symbolTitle":null,"exchangeId":null,"exchangeName":null,"startDate":null,)"
              R"("endDate":null})");
}

// Tells the strict fields from the lenient ones by whether the whole alert still reads with one
// key changed.
TEST(LiveAlertRecordsTest, IpAlertFieldKinds) {
    struct Case {
        const char* key;
        const char* value;
        bool reads;
    };
    // The outer userId takes a list of strings and refuses numbers, and a single bad line in
    // userWiseData refuses the whole alert. Ids such as symbolId are lenient, so "MCX" as an
    // exchangeId still reads. A date may be null, but empty text, other words or a bare number
    // refuse the alert.
    const Case cases[] = {
        // The quantity is strict here, unlike the bulk-trade alert's.
        {"totalQuantity", "40", true},
        {"totalQuantity", "40.0", false},
        {"totalQuantity", R"("40")", false},
        {"totalQuantity", "null", true},
        {"userId", R"(["7", "9"])", true},
        {"userId", "[7, 9]", false},
        {"userId", R"("7")", false},
        {"userId", "null", true},
        {"userWiseData", "null", true},
        {"userWiseData", R"([{"totalQuantity": 2.5}])", false},
        {"userWiseData", R"([{"userName": 5}])", false},
        {"userWiseData", R"([{"userId": "15"}])", true},
        {"userWiseData", R"([{"userId": "many"}])", true},
        {"userWiseData", "[3]", false},
        {"symbolId", R"("71")", true},
        {"exchangeId", R"("MCX")", true},
        {"ipAddress", "203", false},
        {"symbolTitle", "false", false},
        {"startDate", R"("")", false},
        {"startDate", R"("soon")", false},
        {"endDate", "null", true},
        {"endDate", "20240305", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        EXPECT_EQ(read<IpTradeAlertModel>(ipAlertWith(c.key, c.value)).has_value(), c.reads);
    }
    // Reading is not enough for the lenient ids, so this looks at what they became: "15" is the
    // number 15, and "x" is absent.
    const auto line = read<IpTradeAlertModel>(ipAlertWith("userWiseData", R"([{"userId": "15", "exchangeId": "x"}])"));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->userWiseData.at(0).userId, Num::integer(15));
    EXPECT_FALSE(line->userWiseData.at(0).exchangeId);
}

TEST(LiveAlertRecordsTest, BulkTradeAlertQuantitiesAreLenient) {
    struct Case {
        const char* value;
        std::optional<Num> expected;
    };
    // 250.0 is accepted here and expected as a real, where the IP alert refuses 40.0 for its
    // totalQuantity.
    const Case cases[] = {
        {R"("250")", Num::integer(250)},
        {"250", Num::integer(250)},
        {"250.0", Num::real(250)},
        {R"("12.5")", Num::real(12.5)},
        {R"("lots")", std::nullopt},
        {"false", std::nullopt},
        {"{}", std::nullopt},
        {"null", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const std::string v = c.value;
        const auto a = read<SuperAdminPopUpModel>(R"({"buyTotalQuantity": )" + v + R"(, "sellTotalQuantity": )" + v +
                                                  R"(, "totalQuantity": )" + v + "}");
        ASSERT_TRUE(a);
        EXPECT_EQ(a->buyTotalQuantity, c.expected);
        EXPECT_EQ(a->sellTotalQuantity, c.expected);
        EXPECT_EQ(a->totalQuantity, c.expected);
    }
}

TEST(LiveAlertRecordsTest, BulkTradeAlertReadsInTheServersOrderAndWritesInItsOwn) {
    // Here exchangeId comes before the names and as text; the writer puts it after symbolTitle and
    // as the number 3. The quoted "150" likewise comes out as 150.
    const std::string sent =
        R"({"buyTotalQuantity":"150","sellTotalQuantity":100,"totalQuantity":250,"symbolId":71,"exchangeId":"3",)"
        R"("symbolName":"GOLD","symbolTitle":"GOLD 05MAR","exchangeName":"MCX",)"
        R"("startDate":"2024-03-05T09:15:00.000Z","endDate":null})";
    const auto a = read<SuperAdminPopUpModel>(sent);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->exchangeId, Num::integer(3));
    EXPECT_EQ(a->startDate, marchFifthOpen);
    EXPECT_FALSE(a->endDate);
    const std::string written = a->toJson().dump();
    EXPECT_EQ(written, R"({"buyTotalQuantity":150,"sellTotalQuantity":100,"totalQuantity":250,"symbolId":71,)"
                       R"("symbolName":"GOLD","symbolTitle":"GOLD 05MAR","exchangeId":3,"exchangeName":"MCX",)"
                       R"("startDate":"2024-03-05T09:15:00.000Z","endDate":null})");
    // A second pass over the written text must change nothing, which shows that the key order does
    // not matter to the reader and that the writer's own number forms are accepted.
    const auto again = read<SuperAdminPopUpModel>(written);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->toJson().dump(), written) << "the writer's order reads back the same";

    // The leniency covers numbers only: a wrong kind in a text field, or a date that does not
    // parse, refuses the record even when it is the only key.
    for (const char* bad : {R"({"startDate": ""})", R"({"endDate": "later"})", R"({"symbolName": 71})",
                            R"({"exchangeName": ["MCX"]})", R"({"symbolTitle": true})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(read<SuperAdminPopUpModel>(bad));
    }
}

}  // namespace

}  // namespace live_alert_records_test
