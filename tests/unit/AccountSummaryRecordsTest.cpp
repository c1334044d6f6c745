/*
 * Checks how position tracking and account summary replies are read from JSON and written back.
 * Each test builds a reply as text, parses it through a small helper, then inspects the fields,
 * the output of toJson() or the absence of a result. The fixture strings serve both as input and
 * as the expected output, so key order and number spelling matter in them. Tables of cases settle
 * which JSON kinds a field takes, which ones become no value and which ones make the whole reply
 * fail.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/accountSummaryNewListModelClass.h"
#include "model/positionTrackListModelClass.h"
#include "support/Printers.h"

namespace account_summary_records_test {

// The account report's rows with the trades and positions behind them, and the position tracking rows.

namespace {

using accountSummaryNewListModelClass::AccountSummaryNewListData;
using accountSummaryNewListModelClass::AccountSummaryNewListModel;
using accountSummaryNewListModelClass::PositionDatum;
using accountSummaryNewListModelClass::TradeDatum;
using positionTrackListModelClass::PositionTrackData;
using positionTrackListModelClass::PositionTrackListModel;

// A fresh parser serves each call, so nothing carries over from one document to the next. An empty
// optional means the document was refused as a whole, which is what the negative cases look for.
template <class R>
std::optional<R> read(const std::string& doc) {
    json::Parser parser;
    return parser.read<R>(QByteArray::fromStdString(doc));
}

// Wraps one row in a complete reply with status 200, so a refusal can only come from the row
// itself. The row {"tradeId": 1} is parsed as {"data": [{"tradeId": 1}], "statusCode": 200}. The
// return type comes from the element type of the reply's data member, so one helper serves both
// models.
template <class Reply>
auto oneRow(const std::string& row) -> std::optional<typename decltype(Reply::data)::value_type> {
    const auto reply = read<Reply>(R"({"data": [)" + row + R"(], "statusCode": 200})");
    if (!reply) return std::nullopt;
    return reply->data.at(0);
}

// An ordered_json iterates in insertion order, so the result shows the order in which the writer
// added its keys. The plain json type would sort them and hide a wrong order.
std::vector<std::string> keysOf(const nlohmann::ordered_json& o) {
    std::vector<std::string> keys;
    for (auto it = o.begin(); it != o.end(); ++it) keys.push_back(it.key());
    return keys;
}

// --- position tracking ---

const std::string fullTrack =
    R"({"tradeId":501,"positionId":"7001","userId":12,"parentId":3,"naOfUser":"Client One","userName":"c1",)"
    R"("symbolId":88,"symbolName":"GOLD24APRFUT","symbolTitle":"GOLD APR","quantity":2,"lotSize":100,)"
    R"("price":62450.5,"totalQuantity":200,"orderType":"buy","ipAddress":"10.0.0.1","deviceId":"d-1",)"
    R"("status":"open","createdAt":"2024-03-05T09:15:00.000Z","updatedAt":"2024-03-05T14:45:30.250",)"
    R"("positionDays":"12"})";

TEST(AccountSummaryRecordsTest, APositionTrackRowWritesItsTwentyKeysInOrder) {
    const auto row = oneRow<PositionTrackListModel>(fullTrack);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->positionId, Num::integer(7001));
    EXPECT_EQ(row->price, Num::real(62450.5));
    EXPECT_EQ(row->positionDays, Num::integer(12));
    // The last argument follows the trailing Z of the text: true for createdAt, which has one, and
    // false for updatedAt, which has none. The fraction .250 arrives as 250 in the milliseconds
    // place.
    EXPECT_EQ(row->createdAt, DateTime::fromFields(2024, 3, 5, 9, 15, 0, 0, 0, true));
    EXPECT_EQ(row->updatedAt, DateTime::fromFields(2024, 3, 5, 14, 45, 30, 250, 0, false));

    // The numeric texts go back as the numbers they were read as.
    auto expected = nlohmann::ordered_json::parse(fullTrack);
    // Assigning to a key that exists replaces its value in place, so the order of fullTrack
    // survives and the comparison below still covers it.
    expected["positionId"] = 7001;
    expected["positionDays"] = 12;
    // Comparing the dumped text is stricter than comparing JSON values, because == takes 12 and
    // 12.0 as equal while the text does not. It also requires both dates to come back exactly as
    // sent, one with its Z and one without.
    EXPECT_EQ(row->toJson().dump(), expected.dump());

    // A row with nothing set still writes the full key list, so a reader of the output can't tell
    // an unset field by a missing key, only by its null.
    const auto empty = PositionTrackData{}.toJson();
    EXPECT_EQ(keysOf(empty), keysOf(expected));
    for (const auto& value : empty) EXPECT_TRUE(value.is_null());
}

TEST(AccountSummaryRecordsTest, PositionTrackFieldKinds) {
    // positionDays is compared only when the row reads, so the nullopt in the failing cases is
    // just a filler. In the cases that do read, nullopt means the value was dropped and the row
    // kept.
    struct Case {
        const char* name;
        const char* row;
        bool reads;
        std::optional<Num> positionDays;
    };
    // Number fields are lenient: " 12 " gives 12, while "twelve" or true gives no value and a list
    // in tradeId doesn't disturb the fields beside it. Dates and text fields are strict, so an
    // empty date or a number where text belongs loses the whole reply.
    const Case cases[] = {
        {"days as text", R"({"positionDays": " 12 "})", true, Num::integer(12)},
        {"days other text", R"({"positionDays": "twelve"})", true, std::nullopt},
        {"days a boolean", R"({"positionDays": true})", true, std::nullopt},
        {"days a real", R"({"positionDays": 1.5})", true, Num::real(1.5)},
        {"ids a list", R"({"tradeId": [1], "positionDays": 3})", true, Num::integer(3)},
        {"created empty", R"({"createdAt": ""})", false, std::nullopt},
        {"updated not a date", R"({"updatedAt": "yesterday"})", false, std::nullopt},
        {"created a number", R"({"createdAt": 1709630100})", false, std::nullopt},
        {"order type a number", R"({"orderType": 1})", false, std::nullopt},
        {"user name a boolean", R"({"userName": false})", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto row = oneRow<PositionTrackListModel>(c.row);
        // ASSERT_EQ leaves the test function, so the cases after a mismatch do not run. The trace
        // above names the case that stopped it.
        ASSERT_EQ(row.has_value(), c.reads);
        if (row) {
            EXPECT_EQ(row->positionDays, c.positionDays);
        }
    }

    // A reply without a data key reads as an empty list, and a null meta leaves meta unset. A data
    // member that is present but not a list is refused, as is a status given as text.
    const auto noData = read<PositionTrackListModel>(R"({"meta": null, "statusCode": 200})");
    ASSERT_TRUE(noData);
    EXPECT_TRUE(noData->data.empty());
    EXPECT_FALSE(noData->meta);
    EXPECT_FALSE(read<PositionTrackListModel>(R"({"data": [], "statusCode": "200"})"));
    EXPECT_FALSE(read<PositionTrackListModel>(R"({"data": {}, "statusCode": 200})"));

    // Read without dates, a row writes them as null.
    const auto undated = oneRow<PositionTrackListModel>(R"({"tradeId": 1})");
    ASSERT_TRUE(undated);
    // The object is const, so operator[] cannot insert a missing key: the writer must already have
    // put both dates there.
    const auto written = undated->toJson();
    EXPECT_TRUE(written["createdAt"].is_null());
    EXPECT_TRUE(written["updatedAt"].is_null());
}

// --- account summary ---

// Every key of the two nested records in their writers' orders.
const std::string fullTrade =
    R"({"_id":9001,"userId":12,"symbolId":88,"symbolName":"GOLD24APRFUT","quantity":2,"price":62450.5,)"
    R"("brokerageAmount":12,"isTurnoverWise":true,"isSymbolWise":false,"isBrokerageCalculated":true,"lotSize":100,)"
    R"("totalQuantity":200,"stopLoss":0,"total":12490100.0,"productType":"intraday","tradeType":"buy",)"
    R"("exchangeId":4,"orderType":"market","ipAddress":"10.0.0.1","deviceId":"d-1","orderMethod":"DESK-1",)"
    R"("tradeMargin":10.0,"tradeMarginPrice":5.0,"tradeMarginTotal":624505.0,)"
    R"("executionDateTime":"2024-03-05T09:15:00.000Z","carryforwardOldStatus":false,"carryforwardNewStatus":false,)"
    R"("squareOff":false,"profitLoss":-125.5,"pendingToExecuted":false,"modified":true,"status":"executed",)"
    R"("parentId":"3","symbolTitle":"GOLD APR","createdAt":"2024-03-05T09:15:00.000Z",)"
    R"("updatedAt":"2024-03-05T09:15:00.000Z","__v":0})";

// Number spelling is part of the fixture. tradeMargin has to be 10.0 because it is always written
// as a real, while tradeMarginPrice and tradeMarginTotal keep the integers they came as. Writing
// 10 instead would break the round trip, which compares text.
const std::string fullPositionDatum =
    R"({"_id":7001,"userId":12,"symbolId":88,"symbolName":"GOLD24APRFUT","buyQuantity":2,"buyPrice":62450.5,)"
    R"("buyLotSize":100,"buyTotalQuantity":200,"buyTotal":12490100,"buyStopLoss":0,"sellQuantity":0,)"
    R"("sellPrice":0,"sellLotSize":100,"sellTotalQuantity":0,"sellTotal":0,"sellStopLoss":0,"quantity":2,)"
    R"("price":62450.5,"lotSize":100,"totalQuantity":200,"totalSLQuantity":0,"slQuantity":0,"total":12490100,)"
    R"("stopLoss":0,"productType":"intraday","tradeType":"buy","tradeMargin":10.0,"tradeMarginPrice":5,)"
    R"("tradeMarginTotal":624505,"profitLoss":{"realised":-125.5},"exchangeId":4,)"
    R"("createdAt":"2024-03-05T09:15:00.000Z","updatedAt":"2024-03-05T14:45:30.250","__v":0})";

// A row in the writer's key order; {dates} stands for the two dates' values.
std::string accountRow(const std::string& dates) {
    // The same builder makes the input and the expected output, which differ only in the date
    // pairs passed in. The trade goes in twice so that a test can look at a second list element,
    // and shareQuantity follows the dates because the writer puts it last.
    return R"({"userId":12,"userName":"c1","parentUserName":"m1","naOfUser":"Client One",)"
           R"("symbolTitle":"GOLD APR","symbolName":"GOLD24APRFUT","exchangeName":"MCX","symbolId":88,)"
           R"("buyQuantity":2,"sellQuantity":1,"quantity":1,"profitLoss":-125.5,"brokerageTotal":24,)"
           R"("buyTotalQuantity":200,"buyTotalLot":2,"buyTotalPrice":62450.5,"buyPrice":62450.5,"sellTotalLot":1,)"
           R"("exchangeId":4,"sellPrice":62500,"sellTotalPrice":62500,"sellTotalQuantity":100,"totalQuantity":-100,)"
           R"("totalLot":-1,"avgPrice":62450.5,"ask":62455,"bid":62450.0,"ltp":62452.5,"adminBrokerageTotal":6,)"
           R"("totalShareQuantity":20,"profitAndLossSharing":20,"positionBrokerageTotal":12,"positionData":[)" +
           fullPositionDatum + R"(],"tradeData":[)" + fullTrade + "," + fullTrade + "]," + dates +
           R"(,"shareQuantity":0.2})";
}

// Only the row's own dates are lost. Those inside the nested trades and position must survive,
// since the expected text holds fullTrade and fullPositionDatum unchanged.
TEST(AccountSummaryRecordsTest, AnAccountRowWritesItsKeysInOrderAndNeverItsDates) {
    const std::string sent = accountRow(R"("createdAt":"2024-03-05T09:15:00.000Z","updatedAt":"")");
    const auto reply = read<AccountSummaryNewListModel>(
        R"({"meta":{"message":"ok","totalCount":1,"currentPage":1,"limit":40,"totalPage":1},"data":[)" + sent +
        R"(],"statusCode":200})");
    ASSERT_TRUE(reply) << "the row's own dates are never read, so not even an empty one fails it";
    ASSERT_EQ(reply->data.size(), 1u);
    const AccountSummaryNewListData& row = reply->data[0];
    EXPECT_EQ(row.totalQuantity, Num::integer(-100));
    EXPECT_EQ(row.bid, Num::real(62450.0));
    EXPECT_EQ(row.shareQuantity, Num::real(0.2));
    ASSERT_EQ(row.tradeData.size(), 2u);
    const TradeDatum& trade = row.tradeData[1];
    // A trade keeps its parentId as text, and the quotes return on writing. In the tracking row
    // above, the same key carries a number.
    EXPECT_EQ(trade.parentId, QString("3"));
    EXPECT_EQ(trade.executionDateTime, DateTime::fromFields(2024, 3, 5, 9, 15, 0, 0, 0, true));
    ASSERT_EQ(row.positionData.size(), 1u);
    // A position's profitLoss is held as raw JSON, so an object is kept whole instead of being
    // read as a number.
    EXPECT_EQ(row.positionData[0].profitLoss, nlohmann::ordered_json::parse(R"({"realised":-125.5})"));

    EXPECT_EQ(row.toJson().dump(), accountRow(R"("createdAt":null,"updatedAt":null)"));
    EXPECT_EQ(keysOf(TradeDatum{}.toJson()), keysOf(nlohmann::ordered_json::parse(fullTrade)));
    EXPECT_EQ(keysOf(PositionDatum{}.toJson()), keysOf(nlohmann::ordered_json::parse(fullPositionDatum)));
    // The counts are fixed separately because the key comparisons above would still pass if a key
    // were dropped from both the fixture and the writer.
    EXPECT_EQ(TradeDatum{}.toJson().size(), 37u);
    EXPECT_EQ(PositionDatum{}.toJson().size(), 34u);
    EXPECT_EQ(row.toJson().size(), 37u);

    // The first pair holds a number and an object, kinds that no date could be read from. The
    // second leaves updatedAt out entirely, and the writer must still give it a null.
    for (const char* dates : {R"("createdAt": 5, "updatedAt": {"a": 1})", R"("createdAt": "not a date")"}) {
        SCOPED_TRACE(dates);
        const auto odd = oneRow<AccountSummaryNewListModel>(std::string("{") + dates + "}");
        ASSERT_TRUE(odd);
        EXPECT_TRUE(odd->toJson()["createdAt"].is_null());
        EXPECT_TRUE(odd->toJson()["updatedAt"].is_null());
    }
}

// Compares a parsed row with one built directly in code, so the zeros must come from the record
// itself and not from the parsing step.
TEST(AccountSummaryRecordsTest, AnAccountRowStartsWithItsComputedStateAtZero) {
    const auto row = oneRow<AccountSummaryNewListModel>(R"({"symbolName": "GOLD24APRFUT", "avgPrice": 10})");
    ASSERT_TRUE(row);
    // Designated initializers must follow the declaration order of the members, so moving
    // symbolName after totalShareQuantity in the record would stop this from compiling.
    const AccountSummaryNewListData made{.symbolName = QString("GOLD24APRFUT"), .totalShareQuantity = Num::integer(5)};
    for (const AccountSummaryNewListData* r : {&*row, &made}) {
        EXPECT_EQ(r->currentPrice, 0.0);
        EXPECT_EQ(r->m2m, 0.0);
        EXPECT_EQ(r->shareM2m, 0.0);
        EXPECT_EQ(r->netTotal, 0.0);
        EXPECT_EQ(r->ourShare, 0.0);
        EXPECT_EQ(r->ourVolume, Num::real(0));
        EXPECT_EQ(r->shareQuantity, Num::real(0));
        EXPECT_TRUE(r->tradeData.empty());
        EXPECT_TRUE(r->positionData.empty());
    }
    // The screens change the computed state; the writer never shows it.
    AccountSummaryNewListData changed = *row;
    changed.m2m = 125.5;
    changed.currentPrice = 62450.0;
    changed.ourVolume = Num::real(99.0);
    EXPECT_EQ(changed.toJson(), row->toJson());
    // The text 0.0 shows that the default share quantity is a real and not an integer. Lists that
    // were never sent are written as [] and not as null.
    EXPECT_EQ(row->toJson()["shareQuantity"].dump(), "0.0");
    EXPECT_EQ(row->toJson()["tradeData"].dump(), "[]");
    EXPECT_EQ(row->toJson()["positionData"].dump(), "[]");
}

// Each case reads one row and checks one field (or that the whole reply fails).
TEST(AccountSummaryRecordsTest, AccountRowFieldKinds) {
    using Check = std::function<void(const AccountSummaryNewListData&)>;
    // The row is a std::string because the nested cases build theirs at run time, and a plain
    // pointer to such a temporary would dangle. check stays empty where the reply must fail, as
    // there is no row to look at.
    struct Case {
        const char* name;
        std::string row;
        bool reads;
        Check check;
    };
    // Puts the fields into a single nested record: "price": 100 becomes {"tradeData": [{"price":
    // 100}]}. A field refused at that depth still fails the whole reply.
    const auto trade = [](const std::string& fields) { return R"({"tradeData": [{)" + fields + "}]}"; };
    const auto position = [](const std::string& fields) { return R"({"positionData": [{)" + fields + "}]}"; };
    // Neighbouring fields differ in strictness, so each needs its own case. avgPrice takes "99.5"
    // as 99.5 and turns "n/a" into no value, but shareQuantity refuses text and falls back to 0
    // only when absent or null. In a trade, lotSize takes text while quantity and price do not.
    const Case cases[] = {
        {"share quantity absent", "{}", true, [](const auto& r) { EXPECT_EQ(r.shareQuantity, Num::real(0)); }},
        {"share quantity null", R"({"shareQuantity": null})", true,
         [](const auto& r) { EXPECT_EQ(r.shareQuantity, Num::real(0)); }},
        {"share quantity an integer stays one", R"({"shareQuantity": 3})", true,
         [](const auto& r) { EXPECT_EQ(r.shareQuantity, Num::integer(3)); }},
        {"share quantity as text", R"({"shareQuantity": "3"})", false, nullptr},
        {"average price as text", R"({"avgPrice": "99.5"})", true,
         [](const auto& r) { EXPECT_EQ(r.avgPrice, Num::real(99.5)); }},
        {"average price other text", R"({"avgPrice": "n/a"})", true,
         [](const auto& r) { EXPECT_EQ(r.avgPrice, std::nullopt); }},
        {"user id as text", R"({"userId": "12"})", true, [](const auto& r) { EXPECT_EQ(r.userId, Num::integer(12)); }},
        {"exchange name a number", R"({"exchangeName": 4})", false, nullptr},
        {"trades not a list", R"({"tradeData": {}})", false, nullptr},
        {"a trade that is not an object", R"({"tradeData": [1]})", false, nullptr},
        {"trade price an integer is a real", trade(R"("price": 100)"), true,
         [](const auto& r) {
             // A failed ASSERT inside a lambda returns from the lambda only, so the loop goes on
             // with the next case.
             ASSERT_TRUE(r.tradeData.at(0).price);
             // The dump is what tells 100.0 from 100, since JSON numbers of both kinds compare
             // equal.
             EXPECT_EQ(r.tradeData.at(0).toJson()["price"].dump(), "100.0");
         }},
        {"trade price as text", trade(R"("price": "100")"), false, nullptr},
        {"trade flag as 1", trade(R"("isTurnoverWise": 1)"), false, nullptr},
        {"trade parent id a number", trade(R"("parentId": 3)"), false, nullptr},
        {"trade quantity as text", trade(R"("quantity": "2")"), false, nullptr},
        {"trade lot size as text", trade(R"("lotSize": "100")"), true,
         [](const auto& r) { EXPECT_EQ(r.tradeData.at(0).lotSize, Num::integer(100)); }},
        {"trade execution empty", trade(R"("executionDateTime": "")"), false, nullptr},
        {"trade margins are all reals", trade(R"("tradeMargin": 10, "tradeMarginPrice": 5, "tradeMarginTotal": 50)"),
         true,
         [](const auto& r) {
             const auto t = r.tradeData.at(0).toJson();
             // The three dumps 10.0, 5.0 and 50.0 are joined without a separator, which gives
             // 10.05.050.0. An integer left among them would lose its .0 and change the text.
             EXPECT_EQ(t["tradeMargin"].dump() + t["tradeMarginPrice"].dump() + t["tradeMarginTotal"].dump(),
                       "10.05.050.0");
         }},
        {"position margin real, its price and total as received",
         position(R"("tradeMargin": 10, "tradeMarginPrice": 5, "tradeMarginTotal": 50)"), true,
         [](const auto& r) {
             const PositionDatum& p = r.positionData.at(0);
             EXPECT_EQ(p.tradeMargin, 10.0);
             EXPECT_EQ(p.tradeMarginPrice, Num::integer(5));
             EXPECT_EQ(p.tradeMarginTotal, Num::integer(50));
         }},
        {"position margin price as text", position(R"("tradeMarginPrice": "5")"), false, nullptr},
        {"position quantity as text", position(R"("quantity": "2")"), false, nullptr},
        {"position id as text", position(R"("_id": "7001")"), true,
         [](const auto& r) { EXPECT_EQ(r.positionData.at(0).id, Num::integer(7001)); }},
        {"position profit as text kept as text", position(R"("profitLoss": "-1.50")"), true,
         [](const auto& r) { EXPECT_EQ(r.positionData.at(0).toJson()["profitLoss"], "-1.50"); }},
        {"position version as text", position(R"("__v": "0")"), false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto row = oneRow<AccountSummaryNewListModel>(c.row);
        ASSERT_EQ(row.has_value(), c.reads);
        // Calling an empty std::function throws, so a case without a check must be skipped here.
        if (row && c.check) c.check(*row);
    }
}

// The account reply alone takes any number as its status; the other lists and their integer counters do not.
TEST(AccountSummaryRecordsTest, OnlyTheAccountReplyTakesARealStatus) {
    // account and tracking tell whether each model accepts the status. success is compared only
    // when the account reply reads, so its false in the text and boolean cases is a filler.
    struct Case {
        const char* name;
        const char* status;
        bool account;
        bool tracking;
        bool success;
    };
    // Reading and succeeding are separate: 500.5 and null are accepted by the account reply
    // without counting as success, while 200 and 200.0 both count.
    const Case cases[] = {
        {"integer", "200", true, true, true},          {"real", "200.0", true, false, true},
        {"another real", "500.5", true, false, false}, {"text", R"("200")", false, false, false},
        {"boolean", "true", false, false, false},      {"null", "null", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both models parse the same text, so a different outcome can only come from how each
        // treats the status.
        const std::string doc = std::string(R"({"data": [], "statusCode": )") + c.status + "}";
        const auto account = read<AccountSummaryNewListModel>(doc);
        EXPECT_EQ(account.has_value(), c.account);
        if (account) {
            EXPECT_EQ(account->isSuccess(), c.success);
        }
        EXPECT_EQ(read<PositionTrackListModel>(doc).has_value(), c.tracking);
    }
    // The real status keeps its form through the round trip: 200.0 is written as 200.0, not 200.
    // The absent data and meta come back as [] and null.
    const auto real = read<AccountSummaryNewListModel>(R"({"statusCode": 200.0})");
    ASSERT_TRUE(real);
    EXPECT_EQ(real->statusCode, Num::real(200));
    EXPECT_EQ(real->toJson().dump(), R"({"meta":null,"data":[],"statusCode":200.0})");

    // Its meta has number counters: reals read where the tracking list wants integers.
    const std::string realCounters =
        R"({"meta":{"message":"ok","totalCount":"120","currentPage":1.0,"limit":40.0,"totalPage":3.0},)"
        R"("data":[],"statusCode":200})";
    const auto counted = read<AccountSummaryNewListModel>(realCounters);
    ASSERT_TRUE(counted && counted->meta);
    // totalCount may come as text, so "120" becomes the integer 120, while totalPage keeps 3.0 as
    // a real. currentPage is stricter and refuses text, as the last check of this test shows.
    EXPECT_EQ(counted->meta->totalCount, Num::integer(120));
    EXPECT_EQ(counted->meta->totalPage, Num::real(3));
    EXPECT_FALSE(read<PositionTrackListModel>(realCounters));
    EXPECT_FALSE(read<AccountSummaryNewListModel>(R"({"meta":{"currentPage":"1"},"statusCode":200})"));
}

}  // namespace

}  // namespace account_summary_records_test
