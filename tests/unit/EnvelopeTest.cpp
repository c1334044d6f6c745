/*
 * Checks how reply envelopes are read from JSON and written back: an optional meta part, data as a
 * list or a single record, a status code and, in one shape, a message. Documents go through read,
 * which parses them into one of three reply types built over the small Row record and gives
 * nothing when a value has a type the shape does not accept. Missing and null parts are no errors.
 * Writing is compared with the exact text, which makes key order and explicit nulls part of the
 * contract.
 */
#include <gtest/gtest.h>

#include "model/Envelope.h"
#include "model/Meta.h"
#include "support/Printers.h"

namespace envelope_test {

namespace {

// The smallest record the envelopes here can carry: fromJson for reading and toJson for writing.
// An absent id is written as null, not left out.
struct Row {
    std::optional<std::int64_t> id;
    static Row fromJson(const json::Object& o) { return {o.integer("id")}; }
    nlohmann::ordered_json toJson() const { return {{"id", json::orNull(id)}}; }
};

using PagedList = envelope::ListReply<meta::PagedMeta, Row>;
using ExchangeList = envelope::ListReply<meta::PagedRealCountMeta, Row>;
using SingleWithMessage = envelope::RecordReply<meta::MessageMeta, Row, envelope::Message::With>;

// R cannot be deduced and must be named by the caller. The parser ends with the call, so the
// result has to hold its own data.
template <class R>
std::optional<R> read(const char* doc, std::string* error = nullptr) {
    json::Parser parser;
    return parser.read<R>(QByteArray(doc), error);
}

TEST(EnvelopeTest, MissingPartsReadAsNothingOrEmpty) {
    const auto list = read<PagedList>(R"({"data": null, "statusCode": 200})");
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->meta);
    EXPECT_TRUE(list->data.empty());
    EXPECT_TRUE(list->isSuccess());

    // The message inside meta and the one beside it are separate values, here "ok" and "no", and
    // must not be mixed up.
    const auto single = read<SingleWithMessage>(R"({"meta": {"message": "ok"}, "statusCode": 500, "message": "no"})");
    ASSERT_TRUE(single);
    EXPECT_FALSE(single->data);
    EXPECT_EQ(single->meta->message, QString("ok"));
    EXPECT_EQ(single->message, QString("no"));
    EXPECT_FALSE(single->isSuccess());
}

TEST(EnvelopeTest, PagedCountersFollowTheirShape) {
    // The two flags differ only where the count is a real number: 120.0 and "25.5" fail the
    // integer shape and pass the other. Page numbers are strict in both, so "1" and 3.0 fail
    // everywhere.
    struct Case {
        const char* name;
        const char* meta;
        bool pagedReads;     // integer counters
        bool exchangeReads;  // integer pages, real count allowed
    };
    const Case cases[] = {
        {"plain", R"({"totalCount": 120, "currentPage": 1, "limit": 40, "totalPage": 3})", true, true},
        {"count as text", R"({"totalCount": "120", "currentPage": 1})", true, true},
        {"count not numeric", R"({"totalCount": "lots"})", true, true},
        {"count 120.0", R"({"totalCount": 120.0})", false, true},
        {"count text 25.5", R"({"totalCount": "25.5"})", false, true},
        {"page as text", R"({"currentPage": "1"})", false, false},
        {"page as real", R"({"totalPage": 3.0})", false, false},
        {"message not text", R"({"message": 5})", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything around the meta part is valid, so a failed read can only come from the meta
        // under test.
        const std::string doc = std::string(R"({"meta": )") + c.meta + R"(, "data": [], "statusCode": 200})";
        EXPECT_EQ(read<PagedList>(doc.c_str()).has_value(), c.pagedReads);
        EXPECT_EQ(read<ExchangeList>(doc.c_str()).has_value(), c.exchangeReads);
    }
    // The table tells only whether a read succeeds; these check the value. The text "120" becomes
    // 120, while "lots" is accepted but leaves the count absent.
    const auto text = read<PagedList>(R"({"meta": {"totalCount": "120"}})");
    EXPECT_EQ(text->meta->totalCount, 120);
    const auto junk = read<PagedList>(R"({"meta": {"totalCount": "lots"}})");
    EXPECT_FALSE(junk->meta->totalCount);
    const auto real = read<ExchangeList>(R"({"meta": {"totalCount": 120.0}})");
    EXPECT_EQ(real->meta->totalCount, Num::real(120));
}

TEST(EnvelopeTest, StatusCodeMustBeAnInteger) {
    // Stricter than totalCount, which may also come as text: both "200" and 200.0 make the whole
    // read fail.
    EXPECT_FALSE(read<PagedList>(R"({"statusCode": "200"})"));
    EXPECT_FALSE(read<PagedList>(R"({"statusCode": 200.0})"));
    std::string why;
    // One bad record fails the whole list. The error names its place with an index from 0, so the
    // second record is data[1].
    EXPECT_FALSE(read<PagedList>(R"({"data": [{"id": 1}, {"id": "x"}]})", &why));
    EXPECT_NE(why.find("data[1].id"), std::string::npos) << why;
}

TEST(EnvelopeTest, OtherMetaShapes) {
    json::Parser parser;
    auto credit =
        parser.parseObject(std::string_view(R"({"creditAmount": 150.75, "debitAmount": 10, "totalAmount": null})"));
    const auto c = meta::CreditListMeta::fromJson(*credit);
    // The kind of number is kept for each amount: 150.75 reads as a real and 10 as an integer.
    EXPECT_EQ(c.creditAmount, Num::real(150.75));
    EXPECT_EQ(c.debitAmount, Num::integer(10));
    auto creditText = parser.parseObject(std::string_view(R"({"creditAmount": "150"})"));
    // Calling fromJson directly throws, where read would return nothing. Amounts given as text are
    // not converted.
    EXPECT_THROW(meta::CreditListMeta::fromJson(*creditText), json::ReadError);

    auto settlement = parser.parseObject(std::string_view(R"({"totalCount": 4, "currentPage": 1})"));
    const auto s = meta::SettlementListMeta::fromJson(*settlement);
    // This shape counts under totalProfitCount, so the 4 given as totalCount is ignored and no
    // error.
    EXPECT_FALSE(s.totalProfitCount);
    EXPECT_EQ(s.currentPage, 1);
    auto settlementText = parser.parseObject(std::string_view(R"({"totalProfitCount": "4"})"));
    EXPECT_THROW(meta::SettlementListMeta::fromJson(*settlementText), json::ReadError);

    auto signIn = parser.parseObject(std::string_view(R"({"token": "t0k", "message": "Login"})"));
    EXPECT_EQ(meta::SignInMeta::fromJson(*signIn).token, QString("t0k"));
}

TEST(EnvelopeTest, WritersUseTheShapesKeyOrderWithNulls) {
    EXPECT_EQ(meta::PagedMeta{}.toJson().dump(),
              R"({"message":null,"totalCount":null,"currentPage":null,"limit":null,"totalPage":null})");
    EXPECT_EQ(meta::SettlementListMeta{}.toJson().dump(),
              R"({"message":null,"totalProfitCount":null,"currentPage":null,"limit":null,"totalPage":null})");
    EXPECT_EQ(meta::CreditListMeta{}.toJson().dump(),
              R"({"message":null,"creditAmount":null,"debitAmount":null,"totalAmount":null})");
    EXPECT_EQ(meta::SymbolListMeta{}.toJson().dump(), R"({"message":null,"totalCount":null})");
    const meta::SignInMeta signIn{QString("m"), QString("t")};
    EXPECT_EQ(signIn.toJson().dump(), R"({"message":"m","token":"t"})");

    PagedList list;
    // The second record has no id and must still be written, as {"id":null}.
    list.data = {Row{1}, Row{}};
    list.statusCode = 200;
    EXPECT_EQ(list.toJson().dump(), R"({"meta":null,"data":[{"id":1},{"id":null}],"statusCode":200})");
    // An empty reply writes all its keys with null. The message key appears here but not in the
    // list above, whose type was declared without envelope::Message::With.
    SingleWithMessage single;
    EXPECT_EQ(single.toJson().dump(), R"({"meta":null,"data":null,"statusCode":null,"message":null})");
}

}  // namespace

}  // namespace envelope_test
