/*
 * Checks how expiry and strike rows are read from JSON, which inputs each refuses, and the exact
 * text they write. Expiry rows travel inside a whole list reply, whereas a strike row is parsed as
 * a single object and given straight to StrikePriceData::fromJson. The two treat the symbol id
 * differently: an expiry row takes almost anything and writes text, while a strike row refuses
 * text and writes a number.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/expiryListModelClass.h"
#include "model/strikePriceModelClass.h"
#include "support/Printers.h"

namespace expiry_records_test {

namespace {

using expiryListModelClass::expiryData;
using expiryListModelClass::ExpiryListmodel;
using strikePriceModelClass::StrikePriceData;

template <class R>
std::optional<R> read(const std::string& doc, std::string* error = nullptr) {
    json::Parser parser;
    return parser.read<R>(QByteArray::fromStdString(doc), error);
}

// A row can fail in two ways, and both end as an empty optional: text that does not parse gives no
// object, and a field of the wrong kind makes fromJson throw. Only ReadError is caught, so any
// other exception still fails the test.
std::optional<StrikePriceData> readStrike(const std::string& row) {
    json::Parser parser;
    std::optional<json::Object> o = parser.parseObject(std::string_view(row));
    if (!o) return std::nullopt;
    try {
        return StrikePriceData::fromJson(*o);
    } catch (const json::ReadError&) {
        return std::nullopt;
    }
}

TEST(ExpiryRecordsTest, ReadsAndWritesTheExpiryList) {
    const auto reply = read<ExpiryListmodel>(
        R"({"meta": {"message": "ok", "totalCount": "2", "currentPage": 1, "limit": 5000, "totalPage": 1},)"
        R"( "data": [{"symbolId": 1234, "expiryDate": "2025-03-27T00:00:00.000Z", "masterName": "NIFTY",)"
        R"( "name": "NIFTY 27MAR"}, {"symbolId": "  77.5 ", "expiryDate": null}], "statusCode": 200})");
    ASSERT_TRUE(reply);
    EXPECT_TRUE(reply->isSuccess());
    // The count was sent as the text "2" but is held as a number, and the dump below writes it
    // without quotes.
    EXPECT_EQ(reply->meta->totalCount, 2);
    ASSERT_EQ(reply->data.size(), 2u);
    EXPECT_EQ(reply->data[0].symbolId, Num::integer(1234));
    EXPECT_EQ(reply->data[0].expiryDate, DateTime::fromFields(2025, 3, 27, 0, 0, 0, 0, 0, true));
    EXPECT_EQ(reply->data[0].masterName, QString("NIFTY"));
    // The blanks around "  77.5 " do not stop it from being read as a number, and they are gone
    // when it is written.
    EXPECT_EQ(reply->data[1].symbolId, Num::real(77.5));
    EXPECT_FALSE(reply->data[1].expiryDate);

    // The symbol id goes back as text, the integer as digits and the real with its point.
    EXPECT_EQ(reply->toJson().dump(),
              R"({"meta":{"message":"ok","totalCount":2,"currentPage":1,"limit":5000,"totalPage":1},)"
              R"("data":[{"symbolId":"1234","expiryDate":"2025-03-27T00:00:00.000Z","masterName":"NIFTY",)"
              R"("name":"NIFTY 27MAR"},{"symbolId":"77.5","expiryDate":null,"masterName":null,"name":null}],)"
              R"("statusCode":200})");
    EXPECT_EQ(expiryData{}.toJson().dump(), R"({"symbolId":null,"expiryDate":null,"masterName":null,"name":null})");
}

TEST(ExpiryRecordsTest, ExpiryRowKinds) {
    struct Case {
        const char* name;
        const char* row;
        bool reads;
        std::optional<Num> symbolId;
    };
    // The symbolId column is compared only for rows that read, so its nullopt means nothing where
    // reads is false. An unusable symbol id merely leaves the field unset, but a bad date or name
    // refuses the whole reply. A date without a time is accepted.
    const Case cases[] = {
        {"symbol id as text", R"({"symbolId": "1234"})", true, Num::integer(1234)},
        {"symbol id as a word", R"({"symbolId": "NIFTY"})", true, std::nullopt},
        {"symbol id as boolean", R"({"symbolId": true})", true, std::nullopt},
        {"symbol id as object", R"({"symbolId": {"id": 1}})", true, std::nullopt},
        {"date only", R"({"expiryDate": "2025-03-27"})", true, std::nullopt},
        {"empty date", R"({"expiryDate": ""})", false, std::nullopt},
        {"date not a date", R"({"expiryDate": "27/03/2025"})", false, std::nullopt},
        {"date as number", R"({"expiryDate": 20250327})", false, std::nullopt},
        {"master name as number", R"({"masterName": 5})", false, std::nullopt},
        {"name as list", R"({"name": []})", false, std::nullopt},
        {"row not an object", R"("x")", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = read<ExpiryListmodel>(std::string(R"({"data": [)") + c.row + "]}");
        ASSERT_EQ(reply.has_value(), c.reads);
        if (reply) {
            EXPECT_EQ(reply->data[0].symbolId, c.symbolId);
        }
    }
    // A missing list and a null one both read as no rows, but an object in its place is refused.
    // The meta count takes the text "2" in the test above, yet not 2.5, which is no whole number.
    EXPECT_TRUE(read<ExpiryListmodel>(R"({"statusCode": 200})")->data.empty());
    EXPECT_TRUE(read<ExpiryListmodel>(R"({"data": null})")->data.empty());
    EXPECT_FALSE(read<ExpiryListmodel>(R"({"data": {}})"));
    EXPECT_FALSE(read<ExpiryListmodel>(R"({"meta": {"totalCount": 2.5}})"));
}

TEST(ExpiryRecordsTest, StrikeRowKinds) {
    struct Case {
        const char* name;
        const char* row;
        bool reads;
        std::optional<Num> strikePrice;
    };
    // The strike price is the lenient field here: "17500.5" becomes a real, and a word leaves it
    // unset without losing the row. The symbol id is strict, so even "1234", which an expiry row
    // accepts, is refused.
    const Case cases[] = {
        {"strike as number", R"({"strikePrice": 17500})", true, Num::integer(17500)},
        {"strike as text", R"({"strikePrice": "17500"})", true, Num::integer(17500)},
        {"strike as real text", R"({"strikePrice": "17500.5"})", true, Num::real(17500.5)},
        {"strike as a word", R"({"strikePrice": "ATM"})", true, std::nullopt},
        {"symbol id as text", R"({"symbolId": "1234"})", false, std::nullopt},
        {"empty expiry", R"({"expiryDate": ""})", false, std::nullopt},
        {"expiry as number", R"({"expiryDate": 1})", false, std::nullopt},
        {"name as number", R"({"name": 1})", false, std::nullopt},
        {"master name as boolean", R"({"masterName": false})", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto row = readStrike(c.row);
        ASSERT_EQ(row.has_value(), c.reads);
        if (row) {
            EXPECT_EQ(row->strikePrice, c.strikePrice);
        }
    }
}

TEST(ExpiryRecordsTest, StrikeWritesItsSymbolIdAsANumber) {
    // Serves as both input and expected output, so it must have the key order and the spacing
    // without blanks that dump() produces.
    const std::string text = R"({"symbolId":1234,"expiryDate":"2025-03-27T15:30:00.000Z","masterName":"NIFTY",)"
                             R"("strikePrice":17500.5,"name":"NIFTY 27MAR 17500.5 CE"})";
    const auto row = readStrike(text);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->toJson().dump(), text);
    EXPECT_EQ(StrikePriceData{}.toJson().dump(),
              R"({"symbolId":null,"expiryDate":null,"masterName":null,"strikePrice":null,"name":null})");
}

// Each pair differs in a field other than the id, or agrees in one, to show that such fields carry
// no weight: a and other share the name "A" yet are unequal, while integer 7 and real 7 match
// despite different names and strikes.
TEST(ExpiryRecordsTest, StrikesAreEqualByNumericSymbolId) {
    StrikePriceData a;
    a.symbolId = Num::integer(7);
    a.name = QString("A");
    StrikePriceData sameAsReal;
    sameAsReal.symbolId = Num::real(7);
    sameAsReal.strikePrice = Num::integer(100);
    StrikePriceData other;
    other.symbolId = Num::integer(8);
    other.name = QString("A");
    StrikePriceData none;
    StrikePriceData alsoNone;
    alsoNone.name = QString("A");

    EXPECT_TRUE(a == sameAsReal);
    EXPECT_FALSE(a == other);
    EXPECT_TRUE(none == alsoNone);
    // A record without an id is compared from both sides, since a comparison that looked at only
    // one side for a missing id could pass one of these and fail the other.
    EXPECT_FALSE(none == a);
    EXPECT_FALSE(a == none);
}

}  // namespace

}  // namespace expiry_records_test
