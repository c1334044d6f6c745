/*
 * Checks how three kinds of list reply, brokerage rows, credit entries and trade margins, are read
 * from JSON text and written back. Each test feeds literal text through the read helpers, then
 * compares the fields held and, for the writing tests, the exact text dumped again. Tables of odd
 * values show which fields tolerate a wrong kind, ending up absent or zero, and which make the
 * whole reply unreadable. No state is shared between tests beyond the constant sample rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/creditListModelClass.h"
#include "model/tradeMarginListModelClass.h"
#include "model/userwiseBrokerageListModelClass.h"
#include "support/Printers.h"

namespace account_records_test {

namespace {

using creditListModelClass::creditData;
using creditListModelClass::CreditListModel;
using tradeMarginListModelClass::TradeMarginData;
using tradeMarginListModelClass::TradeMarginListModel;
using userwiseBrokerageListModelClass::userWiseBrokerageData;
using userwiseBrokerageListModelClass::UserWiseBrokerageListModel;

// Each call uses a parser of its own, so a reply that failed to read can't affect the next case.
// An empty result means the whole reply was refused.
template <class R>
std::optional<R> read(const std::string& doc) {
    json::Parser parser;
    return parser.read<R>(QByteArray::fromStdString(doc));
}

// The one row of a list reply, or nothing when the reply does not read.
template <class Reply>
auto oneRow(const std::string& row) -> std::optional<typename decltype(Reply::data)::value_type> {
    // The wrapper has no meta, and rows still read without one, so a refusal in the tables below
    // comes from the row itself.
    const auto reply = read<Reply>(R"({"data": [)" + row + R"(], "statusCode": 200})");
    if (!reply) return std::nullopt;
    // The row is copied out because the reply that holds it ends with this call.
    return reply->data.at(0);
}

// ordered_json keeps keys in the order they were inserted, so comparing two of these lists checks
// the order as well as the names. A plain json object would sort them and hide a change of order.
std::vector<std::string> keysOf(const nlohmann::ordered_json& o) {
    std::vector<std::string> keys;
    for (auto it = o.begin(); it != o.end(); ++it) keys.push_back(it.key());
    return keys;
}

// --- brokerage ---

// Every key in the writer's order, which is not the declaration order.
const std::string fullBrokerage =
    R"({"userWiseExchangeId":31,"userWiseBrokerageId":77,"exchangeId":4,"exchangeName":"MCX","userId":12,)"
    R"("userName":"c1","brokeragePrice":0.25,"brokerageTurnoverwise":"0.03","brokerageSymbolwiseAmount":"25",)"
    R"("status":1,"createdAt":"2024-03-05T09:15:00.000Z","updatedAt":"2024-03-05T14:45:30.250",)"
    R"("symbolId":88,"symbolName":"GOLD24APRFUT"})";

TEST(AccountRecordsTest, ABrokerageRowWritesInTheServersOrderWithoutItsTick) {
    // Written without any spaces between tokens, as dump() writes, because the last comparison is
    // character by character against this same text.
    const std::string text =
        R"({"meta":{"message":"ok","totalCount":1,"currentPage":1,"limit":1000000,"totalPage":1},"data":[)" +
        fullBrokerage + R"(],"statusCode":200})";
    auto reply = read<UserWiseBrokerageListModel>(text);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->data.size(), 1u);
    // A reference, not a copy: the tick set below must land in the reply that is then written.
    userWiseBrokerageData& b = reply->data[0];
    EXPECT_EQ(b.userWiseBrokerageId, 77);
    EXPECT_EQ(b.brokeragePrice, Num::real(0.25));
    EXPECT_EQ(b.brokerageTurnoverwise, QString("0.03"));
    EXPECT_EQ(b.createdAt, DateTime::fromFields(2024, 3, 5, 9, 15, 0, 0, 0, true));
    // This time came without a Z, so it is held as not UTC, unlike createdAt above. The comparison
    // with the original text also proves that the missing Z is not added on writing.
    EXPECT_EQ(b.updatedAt, DateTime::fromFields(2024, 3, 5, 14, 45, 30, 250, 0, false));
    EXPECT_FALSE(b.isRowSelected);
    // Set before writing, so that a tick that leaked into the output would add a key and break the
    // match.
    b.isRowSelected = true;
    EXPECT_EQ(reply->toJson().dump(), text);

    // An empty row still writes all fourteen keys, absent as null.
    const auto empty = userWiseBrokerageData{}.toJson();
    EXPECT_EQ(keysOf(empty), keysOf(nlohmann::ordered_json::parse(fullBrokerage)));
    for (const auto& value : empty) EXPECT_TRUE(value.is_null());
}

// The price is lenient: numeric text is converted, and a boolean or other text leaves it absent.
// The ids, the status, the texts and the dates are strict, and one bad value refuses the reply.
// For dates null is accepted, but empty text is not.
TEST(AccountRecordsTest, BrokerageFieldKinds) {
    struct Case {
        const char* name;
        const char* row;
        bool reads;
        std::optional<Num> price;
    };
    // An expected price of nullopt has two meanings: in a row that reads, the price must be
    // absent; in a refused row it isn't looked at.
    const Case cases[] = {
        {"price as decimal text", R"({"brokeragePrice": " 0.25 "})", true, Num::real(0.25)},
        {"price as integer text", R"({"brokeragePrice": "2"})", true, Num::integer(2)},
        {"price a boolean", R"({"brokeragePrice": true})", true, std::nullopt},
        {"price other text", R"({"brokeragePrice": "n/a"})", true, std::nullopt},
        {"per-symbol id absent", R"({"userWiseExchangeId": 3})", true, std::nullopt},
        {"per-symbol id a real", R"({"userWiseBrokerageId": 5.0})", false, std::nullopt},
        {"per-symbol id as text", R"({"userWiseBrokerageId": "5"})", false, std::nullopt},
        {"user id as text", R"({"userId": "12"})", false, std::nullopt},
        {"status as text", R"({"status": "1"})", false, std::nullopt},
        {"turnover-wise a number", R"({"brokerageTurnoverwise": 0.03})", false, std::nullopt},
        {"symbol-wise amount a number", R"({"brokerageSymbolwiseAmount": 25})", false, std::nullopt},
        {"created empty", R"({"createdAt": ""})", false, std::nullopt},
        {"updated not a date", R"({"updatedAt": "today"})", false, std::nullopt},
        {"created null", R"({"createdAt": null})", true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto row = oneRow<UserWiseBrokerageListModel>(c.row);
        // A mismatch here ends the test, so later cases don't run; the trace names the case that
        // stopped it.
        ASSERT_EQ(row.has_value(), c.reads);
        if (row) {
            EXPECT_EQ(row->brokeragePrice, c.price);
        }
    }
}

// --- credit ledger ---

TEST(AccountRecordsTest, ACreditEntryWritesItsIdsAsTextAndNeverItsBalance) {
    // Numbers and text swap on the way through: transactionId 42 is written as "42", while amount
    // "5000.50" is written as the number 5000.5. The from and to ids stay numbers.
    const auto reply = read<CreditListModel>(
        R"({"meta":{"message":"ok","creditAmount":150.75,"debitAmount":50,"totalAmount":100.75},)"
        R"("data":[{"transactionId":42,"userId":"12","from":7,"fromName":"Master One","fromUserName":"m1","to":12,)"
        R"("toName":"Client One","toUserName":"c1","amount":"5000.50","transactionType":"credit","type":"credit",)"
        R"("comment":"opening","status":1,"createdAt":"2024-03-05T09:15:00.000Z","updatedAt":null}],)"
        R"("statusCode":200})");
    ASSERT_TRUE(reply);
    ASSERT_TRUE(reply->meta);
    EXPECT_EQ(reply->meta->creditAmount, Num::real(150.75));
    EXPECT_EQ(reply->meta->debitAmount, Num::integer(50));
    ASSERT_EQ(reply->data.size(), 1u);
    creditData entry = reply->data[0];
    EXPECT_EQ(entry.userId, Num::integer(12));
    EXPECT_EQ(entry.amount, Num::real(5000.5));
    EXPECT_EQ(entry.runningBalance, 0.0);
    // A balance other than its default, so that its absence from the text below can't be put down
    // to a zero being skipped.
    entry.runningBalance = 5000.5;
    EXPECT_EQ(entry.toJson().dump(),
              R"({"transactionId":"42","userId":"12","from":7,"fromName":"Master One","fromUserName":"m1","to":12,)"
              R"("toName":"Client One","toUserName":"c1","amount":5000.5,"transactionType":"credit","type":"credit",)"
              R"("comment":"opening","status":1,"createdAt":"2024-03-05T09:15:00.000Z","updatedAt":null})");
    EXPECT_EQ(reply->toJson()["meta"].dump(),
              R"({"message":"ok","creditAmount":150.75,"debitAmount":50,"totalAmount":100.75})");

    // The text of the number as held: a real keeps its point; none stays null.
    const creditData made{.transactionId = Num::real(42.0), .userId = std::nullopt};
    // A whole-numbered real is not shortened: 42.0 gives "42.0", where the integer 42 above gave
    // "42".
    EXPECT_EQ(made.toJson()["transactionId"], "42.0");
    EXPECT_TRUE(made.toJson()["userId"].is_null());
    EXPECT_EQ(made.runningBalance, 0.0);
}

// Only the amount is compared, so the rows about other fields show just whether the reply reads.
// Status accepts the real 1.0 but refuses the text "1".
TEST(AccountRecordsTest, CreditFieldKinds) {
    struct Case {
        const char* name;
        const char* row;
        bool reads;
        std::optional<Num> amount;
    };
    const Case cases[] = {
        {"amount as integer text", R"({"amount": "5000"})", true, Num::integer(5000)},
        {"amount as decimal text", R"({"amount": "5000.50"})", true, Num::real(5000.5)},
        {"amount missing", R"({})", true, std::nullopt},
        {"amount a boolean", R"({"amount": false})", true, std::nullopt},
        {"ids as other text", R"({"transactionId": "t-1", "from": "x"})", true, std::nullopt},
        {"status as text", R"({"status": "1"})", false, std::nullopt},
        {"status a real", R"({"status": 1.0})", true, std::nullopt},
        {"comment a number", R"({"comment": 5})", false, std::nullopt},
        {"transaction type a boolean", R"({"transactionType": true})", false, std::nullopt},
        {"created empty", R"({"createdAt": ""})", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto row = oneRow<CreditListModel>(c.row);
        ASSERT_EQ(row.has_value(), c.reads);
        if (row) {
            EXPECT_EQ(row->amount, c.amount);
        }
    }
    // The sums must be numbers already.
    EXPECT_FALSE(read<CreditListModel>(R"({"meta": {"creditAmount": "150.75"}, "data": []})"));
}

// --- trade margins ---

// Every written key in the writer's order, then the user's own setting id, which is read only.
const std::string writtenMargin =
    R"({"symbolId":88,"symbolName":"GOLD24APRFUT","symbolTitle":"GOLD APR","exchangeId":4,"exchangeName":"MCX",)"
    R"("expiryDate":"2024-04-05T00:00:00.000Z","description":"Gold April","lotSize":100,"tradeMargin":12.5,)"
    R"("tradeMarginAmount":0,"tradeTimingBy":2,"tradeTimingByValue":"Exchange","tradeAttribute":"both",)"
    R"("allowTrade":1,"allowTradeValue":"Yes","modifyStatus":false,"status":1,"brokerageType":"symbolwise"})";

TEST(AccountRecordsTest, ATradeMarginRowWritesEighteenKeys) {
    std::string withId = writtenMargin;
    // Inserts before the last character, the closing brace, so the extra key becomes the last one
    // of the same object.
    withId.insert(withId.size() - 1, R"(,"userWiseSymbolMarginId":9)");
    auto row = oneRow<TradeMarginListModel>(withId);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->userWiseSymbolMarginId, Num::integer(9));
    EXPECT_EQ(row->expiryDate, DateTime::fromFields(2024, 4, 5, 0, 0, 0, 0, 0, true));
    EXPECT_FALSE(row->isSelected);
    row->isSelected = true;
    const auto written = row->toJson();
    EXPECT_EQ(written.size(), 18u);
    // Neither the setting id nor the selection appears, though both were set on the row by now.
    EXPECT_EQ(written.dump(), writtenMargin);

    // A row made in code has no margin and writes null, whereas a row read without one holds zero,
    // as the first case of the next test shows.
    const TradeMarginData made{.symbolName = QString("GOLD")};
    EXPECT_FALSE(made.isSelected);
    EXPECT_TRUE(made.toJson()["tradeMargin"].is_null());
}

TEST(AccountRecordsTest, TradeMarginFieldKinds) {
    struct Case {
        const char* name;
        const char* row;
        bool reads;
        // These defaults are what a row must hold when a margin is missing, null or not numeric:
        // integer zero for both margins, but no value for the lot size. Cases name only what
        // differs.
        Num tradeMargin = Num::integer(0);
        Num tradeMarginAmount = Num::integer(0);
        std::optional<Num> lotSize = std::nullopt;
    };
    const Case cases[] = {
        {"margins missing", R"({})", true},
        {"margin as decimal text", R"({"tradeMargin": "12.5", "tradeMarginAmount": "300"})", true, Num::real(12.5),
         Num::integer(300)},
        {"margin other text", R"({"tradeMargin": "abc", "tradeMarginAmount": true})", true},
        {"margin null", R"({"tradeMargin": null})", true},
        {"margin a real", R"({"tradeMargin": 10.0})", true, Num::real(10.0)},
        {"lot size as text", R"({"lotSize": "100"})", true, Num::integer(0), Num::integer(0), Num::integer(100)},
        {"modify status a number", R"({"modifyStatus": 1})", false},
        {"modify status as text", R"({"modifyStatus": "true"})", false},
        {"timing as text", R"({"tradeTimingBy": "2"})", false},
        {"symbol title a number", R"({"symbolTitle": 5})", false},
        {"expiry empty", R"({"expiryDate": ""})", false},
        {"expiry a number", R"({"expiryDate": 20240405})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto row = oneRow<TradeMarginListModel>(c.row);
        ASSERT_EQ(row.has_value(), c.reads);
        // A refused row has no fields to compare, and the check above has already confirmed that
        // the refusal was expected.
        if (!row) continue;
        EXPECT_EQ(row->tradeMargin, c.tradeMargin);
        EXPECT_EQ(row->tradeMarginAmount, c.tradeMarginAmount);
        EXPECT_EQ(row->lotSize, c.lotSize);
    }
    // A fractional total count fails the integer-counter meta.
    EXPECT_FALSE(read<TradeMarginListModel>(R"({"meta": {"totalCount": 25.5}, "data": []})"));
    // The count may come as text if it is whole: "25" reads, while the number 25.5 above does not.
    EXPECT_TRUE(read<TradeMarginListModel>(R"({"meta": {"totalCount": "25"}, "data": []})"));
}

}  // namespace

}  // namespace account_records_test
