/*
 * Reads small JSON replies into the profit-and-loss and settlement models and checks which inputs
 * are accepted, what values come out and what toJson writes back. The helpers build on each other:
 * onePosition wraps a position in a row, oneRow wraps a row in a reply, and read parses the
 * document, so a refusal at any depth reaches the test as an empty optional. Fixed documents check
 * writing by exact text or key order, while tables of cases check how each kind of field treats
 * text, reals, null and wrong types. Each test builds its own replies; the tests share nothing but
 * the two constant position texts.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "model/alluserWiseProfitandLossModelClass.h"
#include "model/settelementListModelClass.h"
#include "model/userWiseProfitLossSummaryModelClass.h"
#include "support/Printers.h"

namespace profit_loss_records_test {

// The user-wise and all-user-wise profit-and-loss rows with their two kinds of position, and the settlement.

namespace {

using alluserWiseProfitandLossModelClass::AllUserWiseProfitAndLossModel;
using alluserWiseProfitandLossModelClass::AllUserWiseProfitLossData;
using settelementListModelClass::Profit;
using settelementListModelClass::SettelementData;
using settelementListModelClass::SettlementListModel;
using userWiseProfitLossSummaryModelClass::UserWiseProfitLossData;
using userWiseProfitLossSummaryModelClass::UserWiseProfitLossSummaryModel;
using AllUserPosition = profitLossListModelClass::ChildUserDataPosition;
using UserPosition = userWiseProfitLossSummaryModelClass::ChildUserDataPosition;

// R appears in no parameter, so callers must name the reply type. The result is empty when the
// parser turns the document down, which is how the tests below observe a rejection.
template <class R>
std::optional<R> read(const std::string& doc) {
    // A new parser for each document, so no parser state passes from one case to the next.
    json::Parser parser;
    return parser.read<R>(QByteArray::fromStdString(doc));
}

// The row type is taken from the element type of the reply's data list, so the same helper serves
// both profit-and-loss replies. The settlement reply cannot use it, because its data is an object
// and not a list.
template <class Reply>
auto oneRow(const std::string& row) -> std::optional<typename decltype(Reply::data)::value_type> {
    // The row is pasted in unescaped and must itself be valid JSON: {"userId": 1} becomes {"data":
    // [{"userId": 1}], "statusCode": 200}.
    const auto reply = read<Reply>(R"({"data": [)" + row + R"(], "statusCode": 200})");
    if (!reply) return std::nullopt;
    // The document was built with one row, so at(0) finds it; if the reader ever dropped the row,
    // at would throw and the test would fail instead of reading past the end.
    return reply->data.at(0);
}

// The one position of a row of either reply.
template <class Reply, class Row = typename decltype(Reply::data)::value_type>
auto onePosition(const std::string& position)
    -> std::optional<typename decltype(Row::childUserDataPosition)::value_type> {
    // Two levels of wrapping: {"price": 100} becomes a row whose childUserDataPosition holds that
    // single object, and oneRow then puts the row in a reply.
    const auto row = oneRow<Reply>(R"({"childUserDataPosition": [)" + position + "]}");
    // An empty result here means the whole reply was refused, since one unacceptable position is
    // enough to fail the document around it.
    if (!row) return std::nullopt;
    return row->childUserDataPosition.at(0);
}

// An ordered_json iterates in insertion order, so comparing two of these lists checks the order of
// the keys as well as their presence.
std::vector<std::string> keysOf(const nlohmann::ordered_json& o) {
    std::vector<std::string> keys;
    for (auto it = o.begin(); it != o.end(); ++it) keys.push_back(it.key());
    return keys;
}

// A user-wise position in the writer's order, its reals written as reals.
const std::string userPosition =
    R"({"_id":7001,"userId":12,"symbolId":88,"symbolName":"GOLD24APRFUT","buyQuantity":2,"buyPrice":62450.5,)"
    R"("buyLotSize":100,"buyTotalQuantity":200,"buyTotal":12490100.0,"buyStopLoss":0,"sellQuantity":0,)"
    R"("sellPrice":0.0,"sellLotSize":100,"sellTotalQuantity":0,"sellTotal":0.0,"sellStopLoss":0,"quantity":2,)"
    R"("price":62450.5,"lotSize":100,"totalQuantity":200,"total":12490100.0,"stopLoss":0,"productType":"intraday",)"
    R"("tradeType":"buy","tradeMargin":10,"tradeMarginPrice":5.0,"tradeMarginTotal":624505.0,"exchangeId":4,)"
    R"("createdAt":"2024-03-05T09:15:00.000Z","updatedAt":"2024-03-05T14:45:30.250Z","__v":3})";

// The all-user-wise one: three more keys, and the sell price and total as received.
const std::string allUserPosition =
    R"({"_id":7001,"userId":12,"symbolId":88,"symbolName":"GOLD24APRFUT","buyQuantity":2,"buyPrice":62450.5,)"
    R"("buyLotSize":100,"buyTotalQuantity":200,"buyTotal":12490100.0,"buyStopLoss":0,"sellQuantity":0,)"
    R"("sellPrice":0,"sellLotSize":100,"sellTotalQuantity":0,"sellTotal":0,"sellStopLoss":0,"quantity":2,)"
    R"("price":62450.5,"lotSize":100,"totalQuantity":200,"totalSLQuantity":0,"slQuantity":0,"total":12490100.0,)"
    R"("stopLoss":0,"productType":"intraday","tradeType":"buy","tradeMargin":10,"tradeMarginPrice":5.0,)"
    R"("tradeMarginTotal":624505.0,"exchangeId":4,"createdAt":"2024-03-05T09:15:00.000Z",)"
    R"("updatedAt":"2024-03-05T14:45:30.250Z","__v":3,"userPositionTotalVolume":12490100.0})";

// A full round trip: the input is written exactly as the writer would write it, then read, changed
// in its live fields only and dumped again. Two copies of the position show that the list keeps
// more than its first element.
TEST(ProfitLossRecordsTest, AUserWiseRowWritesItsEighteenKeysAndNoLiveField) {
    const std::string row =
        R"({"userId":12,"parentId":3,"role":4,"roleName":"Client","userName":"c1","name":"Client One",)"
        R"("profitLoss":-125.5,"brokerageTotal":24,"childUserProfitLossTotal":0,"childUserBrokerageTotal":0,)"
        R"("parentBrokerageTotal":6,"profitAndLossSharing":20,"profitAndLossSharingDownLine":10,"brkSharing":25,)"
        R"("brkSharingDownLine":5,"createdAt":"2024-01-02T03:04:05.000Z","childUserDataPosition":[)" +
        userPosition + "," + userPosition + R"(],"symbolData":[]})";
    // Compared with dump() below, so it must stay compact, with no spaces, with its keys in the
    // writer's order and with reals such as 62450.5 or 5.0 spelled the way the writer spells them.
    const std::string text =
        R"({"meta":{"message":"ok","totalCount":1,"currentPage":1,"limit":1000000,"totalPage":1},"data":[)" + row +
        R"(],"statusCode":200})";
    // Not const, because the live fields are changed through a reference into this reply before it
    // is written.
    auto reply = read<UserWiseProfitLossSummaryModel>(text);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->data.size(), 1u);
    // A reference and not a copy: the changes made through r have to land in the reply for the
    // dump of the whole reply to prove anything.
    UserWiseProfitLossData& r = reply->data[0];
    ASSERT_EQ(r.childUserDataPosition.size(), 2u);
    EXPECT_EQ(r.childUserDataPosition[1].id, Num::integer(7001));
    EXPECT_EQ(r.childUserDataPosition[1].v, Num::integer(3));
    EXPECT_EQ(r.createdAt, DateTime::fromFields(2024, 1, 2, 3, 4, 5, 0, 0, true));

    // Fresh live state, which the writer never shows.
    EXPECT_EQ(r.m2mTotal, Num::integer(0));
    EXPECT_EQ(r.netPL, Num::integer(0));
    EXPECT_EQ(r.ourShare, Num::integer(0));
    EXPECT_EQ(r.plShare, 0.0);
    EXPECT_EQ(r.childUserDataPosition[0].m2m, 0.0);
    // Non-zero values go into the live fields of the row and its first position; if the writer let
    // one through, the dump would no longer equal the input text.
    r.m2mTotal = Num::real(10.5);
    r.plShare = 2.1;
    r.childUserDataPosition[0].m2m = 10.5;
    EXPECT_EQ(reply->toJson().dump(), text);
    EXPECT_EQ(r.toJson().size(), 18u);
    // A default-built position still writes its full set of keys, in the same order as the sample,
    // so unset fields are not left out of the output.
    EXPECT_EQ(keysOf(UserPosition{}.toJson()), keysOf(nlohmann::ordered_json::parse(userPosition)));
}

// Checks the richer row by comparing against the parsed input instead of its raw text, because one
// field, marginLevel, arrives as text and leaves as a number. A null createdAt also has to survive
// the trip as null.
TEST(ProfitLossRecordsTest, AnAllUserWiseRowWritesItsTwentyKeysAndNoLiveField) {
    const std::string row =
        R"({"userId":12,"parentId":3,"role":4,"roleName":"Client","userName":"c1","name":"Client One",)"
        R"("parentUserName":"m1","profitLoss":-125.5,"brokerageTotal":24,"createdAt":null,)"
        R"("childUserDataPosition":[)" +
        allUserPosition +
        R"(],"symbolData":[],"credit":50000,"equity":49874.5,"marginBalance":40000,"usedMargin":624505.0,)"
        R"("freeMargin":0,"marginLevel":"12.5","tradeMarginBalance":0,"userPositionTotalVolume":12490100.0})";
    const auto r = oneRow<AllUserWiseProfitAndLossModel>(row);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->m2mTotal, Num::integer(0));
    EXPECT_EQ(r->netPL, Num::integer(0));
    EXPECT_EQ(r->childUserDataPosition.at(0).m2m, 0.0);
    // The row carries "12.5" in quotes; the reader turns numeric text into a real for this field.
    EXPECT_EQ(r->marginLevel, Num::real(12.5));

    auto expected = nlohmann::ordered_json::parse(row);
    // Assigning to a key that already exists keeps its place in an ordered_json, so the expected
    // dump differs from the input in this value alone and the key order is still checked.
    expected["marginLevel"] = 12.5;
    EXPECT_EQ(r->toJson().dump(), expected.dump());
    const auto position = AllUserPosition{}.toJson();
    EXPECT_EQ(keysOf(position), keysOf(nlohmann::ordered_json::parse(allUserPosition)));
    // The 31 keys of the user-wise position plus totalSLQuantity, slQuantity and
    // userPositionTotalVolume make 34.
    EXPECT_EQ(position.size(), 34u);
    EXPECT_EQ(keysOf(position).back(), "userPositionTotalVolume");
}

// One position text, read as each of the two kinds: the same key may be a real in one and as received
// in the other, and only the all-user-wise kind knows the stop-loss quantities.
TEST(ProfitLossRecordsTest, TheTwoPositionKindsReadTheirOwnWay) {
    const auto both = onePosition<AllUserWiseProfitAndLossModel>(R"({"sellPrice": 250, "buyPrice": 250})");
    const auto user = onePosition<UserWiseProfitLossSummaryModel>(R"({"sellPrice": 250, "buyPrice": 250})");
    ASSERT_TRUE(both && user);
    // The same 250 stays an integer for sellPrice here but becomes a double for buyPrice, and the
    // user-wise kind makes both doubles. The dumps below show the effect: "250" against "250.0".
    EXPECT_EQ(both->sellPrice, Num::integer(250));
    EXPECT_EQ(both->buyPrice, 250.0);
    EXPECT_EQ(user->sellPrice, 250.0);
    EXPECT_EQ(user->buyPrice, 250.0);
    EXPECT_EQ(both->toJson()["sellPrice"].dump(), "250");
    EXPECT_EQ(user->toJson()["sellPrice"].dump(), "250.0");

    // One position text with the expected outcome for each kind: true when the reply around it is
    // read, false when it is refused.
    struct Case {
        const char* name;
        const char* position;
        bool userReads;
        bool allUserReads;
    };
    // Text in a number field that a kind knows refuses the reply, while a key it does not know is
    // ignored whatever its value. That is why slQuantity as "2" fails the all-user-wise kind only.
    // The version field takes a real such as 1.5.
    const Case cases[] = {
        {"price an integer", R"({"price": 100})", true, true},
        {"price as text", R"({"price": "100"})", false, false},
        {"quantity as text", R"({"quantity": "5"})", false, false},
        {"id as text", R"({"_id": "7001"})", false, false},
        {"stop-loss quantity as text, a key only one kind has", R"({"slQuantity": "2"})", true, false},
        {"standing volume a boolean", R"({"userPositionTotalVolume": true})", true, false},
        {"sell total as text", R"({"sellTotal": "0"})", false, false},
        {"side a number", R"({"tradeType": 1})", false, false},
        {"opened at the empty text", R"({"createdAt": ""})", false, false},
        {"opened at no date", R"({"createdAt": "soon"})", false, false},
        {"version a real", R"({"__v": 1.5})", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(onePosition<UserWiseProfitLossSummaryModel>(c.position).has_value(), c.userReads);
        EXPECT_EQ(onePosition<AllUserWiseProfitAndLossModel>(c.position).has_value(), c.allUserReads);
    }
    // Both fields hold reals, so the integers 100 and 5 are written as "100.0" and "5.0", which
    // joined together give "100.05.0".
    const auto real = onePosition<AllUserWiseProfitAndLossModel>(R"({"price": 100, "total": 5})");
    ASSERT_TRUE(real);
    EXPECT_EQ(real->toJson()["price"].dump() + real->toJson()["total"].dump(), "100.05.0");
}

// Rows are lenient about the user id and strict about shape. An id that cannot be read as a number
// becomes none and the row survives, whereas a list, string or date field of the wrong kind
// refuses the reply. Both row types are held to the same table.
TEST(ProfitLossRecordsTest, UserRowFieldKinds) {
    struct Case {
        const char* name;
        const char* row;
        bool reads;
        // Compared only when the row is read; for the refused cases it is a placeholder.
        std::optional<Num> userId;
    };
    // Numeric text is accepted with surrounding spaces, so " 15 " gives 15, and a null list counts
    // as an absent one. An empty createdAt is refused, although a null or missing one is allowed.
    const Case cases[] = {
        {"id as text", R"({"userId": "15"})", true, Num::integer(15)},
        {"id as padded text", R"({"userId": " 15 "})", true, Num::integer(15)},
        {"id other text", R"({"userId": "abc"})", true, std::nullopt},
        {"id a boolean", R"({"userId": true})", true, std::nullopt},
        {"id a real", R"({"userId": 15.0})", true, Num::real(15)},
        {"no positions and no symbols", R"({"childUserDataPosition": null, "symbolData": null, "userId": 1})", true,
         Num::integer(1)},
        {"positions an object", R"({"childUserDataPosition": {}})", false, std::nullopt},
        {"symbols a list of numbers", R"({"symbolData": [1]})", false, std::nullopt},
        {"role name a number", R"({"roleName": 4})", false, std::nullopt},
        {"created the empty text", R"({"createdAt": ""})", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto user = oneRow<UserWiseProfitLossSummaryModel>(c.row);
        const auto all = oneRow<AllUserWiseProfitAndLossModel>(c.row);
        // An ASSERT inside the loop leaves the whole test, so the cases after a mismatch are not
        // run; the trace names the case that stopped it.
        ASSERT_EQ(user.has_value(), c.reads);
        ASSERT_EQ(all.has_value(), c.reads);
        if (user) {
            EXPECT_EQ(user->userId, c.userId);
        }
        if (all) {
            EXPECT_EQ(all->userId, c.userId);
        }
    }

    // A missing data key and a null one both read as an empty list, but an object in its place is
    // refused, as checked after the loop.
    for (const char* doc : {R"({"statusCode": 200})", R"({"data": null, "statusCode": 200})"}) {
        SCOPED_TRACE(doc);
        const auto empty = read<UserWiseProfitLossSummaryModel>(doc);
        ASSERT_TRUE(empty);
        EXPECT_TRUE(empty->data.empty());
    }
    EXPECT_FALSE(read<UserWiseProfitLossSummaryModel>(R"({"data": {}, "statusCode": 200})"));
    // A row with no keys at all is still accepted. It writes null for the missing date and an
    // empty list, not null, for the missing positions.
    const auto undated = oneRow<UserWiseProfitLossSummaryModel>("{}");
    ASSERT_TRUE(undated);
    EXPECT_TRUE(undated->toJson()["createdAt"].is_null());
    EXPECT_EQ(undated->toJson()["childUserDataPosition"].dump(), "[]");
}

// The eight account figures of an all-user-wise row: absent and null read 0, text that is no number none.
TEST(ProfitLossRecordsTest, AccountFiguresAreZeroWhenAbsent) {
    // Each value is raw JSON pasted after the key, so text needs its own quotes: "2500.75" in
    // quotes gives {"credit": "2500.75"}, and the same value is tried on all eight figures in
    // turn.
    struct Case {
        const char* name;
        const char* value;  // nullptr: the key is left out
        std::optional<Num> expected;
    };
    const Case cases[] = {
        {"absent", nullptr, Num::integer(0)},
        {"null", "null", Num::integer(0)},
        {"other text", R"("abc")", std::nullopt},
        {"empty text", R"("")", std::nullopt},
        {"a boolean", "false", std::nullopt},
        {"real text", R"("2500.75")", Num::real(2500.75)},
        {"integer text", R"("2500")", Num::integer(2500)},
        {"a real", "2500.0", Num::real(2500)},
        {"a negative integer", "-40", Num::integer(-40)},
    };
    // Must stay in step with the figures array below, as both are indexed by the same position:
    // index 5 is marginLevel in each. Reordering one alone would check a key against another
    // field.
    const char* keys[] = {"credit",     "equity",      "marginBalance",      "usedMargin",
                          "freeMargin", "marginLevel", "tradeMarginBalance", "userPositionTotalVolume"};
    for (const Case& c : cases) {
        for (std::size_t at = 0; at < std::size(keys); ++at) {
            const char* key = keys[at];
            SCOPED_TRACE(std::string(c.name) + " " + key);
            const std::string row =
                c.value ? std::string(R"({")") + key + R"(": )" + c.value + "}" : std::string(R"({"userId": 1})");
            // The row has to be read in every case, since an unusable figure becomes none and does
            // not refuse the reply.
            const auto r = oneRow<AllUserWiseProfitAndLossModel>(row);
            ASSERT_TRUE(r);
            const AllUserWiseProfitLossData& d = *r;
            const std::optional<Num> figures[] = {
                d.credit,     d.equity,      d.marginBalance,      d.usedMargin,
                d.freeMargin, d.marginLevel, d.tradeMarginBalance, d.userPositionTotalVolume};
            EXPECT_EQ(figures[at], c.expected);
            // The written side must agree with the read side: 0 for an absent or null figure, and
            // JSON null for one that could not be read.
            EXPECT_EQ(d.toJson()[key], json::orNull(c.expected));
        }
    }
    // Built in code, an account figure left out is none, as every other field.
    EXPECT_TRUE(AllUserWiseProfitLossData{}.toJson()["credit"].is_null());
}

// The all-user-wise reply's meta has number counters; the user-wise one's are integers.
TEST(ProfitLossRecordsTest, AllUserWiseCountersMayBeReals) {
    // One meta value pasted into an otherwise identical reply, with the expected outcome for each
    // reply type.
    struct Case {
        const char* name;
        const char* meta;
        bool allUserReads;
        bool userReads;
        std::optional<Num> totalCount;
    };
    // The total is more forgiving than the page counters. Text "120" reads as 120 and "many" as
    // none, while a currentPage of "1" refuses both replies. A real such as 120.0 or 1.0 is
    // refused by the user-wise reply alone.
    const Case cases[] = {
        {"integers", R"({"totalCount": 3, "currentPage": 1, "limit": 1000, "totalPage": 1})", true, true,
         Num::integer(3)},
        {"real counters", R"({"totalCount": 3, "currentPage": 1.0, "limit": 1000.0, "totalPage": 1.0})", true, false,
         Num::integer(3)},
        {"real total", R"({"totalCount": 120.0})", true, false, Num::real(120)},
        {"total as text", R"({"totalCount": "120"})", true, true, Num::integer(120)},
        {"total other text", R"({"totalCount": "many"})", true, true, std::nullopt},
        {"page as text", R"({"currentPage": "1"})", false, false, std::nullopt},
        {"meta a list", "[]", false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string doc = std::string(R"({"meta": )") + c.meta + R"(, "data": [], "statusCode": 200})";
        const auto all = read<AllUserWiseProfitAndLossModel>(doc);
        ASSERT_EQ(all.has_value(), c.allUserReads);
        EXPECT_EQ(read<UserWiseProfitLossSummaryModel>(doc).has_value(), c.userReads);
        // The total is checked on the all-user-wise reply only. Each case that this reply accepts
        // supplies a meta object, so meta can be dereferenced here.
        if (all) {
            EXPECT_EQ(all->meta->totalCount, c.totalCount);
        }
    }
    // The tolerance for reals stops at the meta counters: a status code of 200.0 is not accepted.
    EXPECT_FALSE(read<AllUserWiseProfitAndLossModel>(R"({"statusCode": 200.0})"));
}

// --- settlement ---

TEST(ProfitLossRecordsTest, ASettlementIsOneObjectWithTwoLists) {
    const std::string line =
        R"({"userId":31,"userName":"c1","name":"Client One","displayName":"c1 - Client One","profitLoss":1500.5,)"
        R"("brokerageTotal":24,"total":1476.5,"createdAt":"2024-03-05T09:15:00.000Z"})";
    const std::string text =
        R"({"meta":{"message":"ok","totalProfitCount":1,"currentPage":1,"limit":40,"totalPage":1},)"
        R"("data":{"profit":[)" +
        line + R"(],"loss":[],"plStatus":1,"myPLTotal":1476.5},"statusCode":200})";
    const auto reply = read<SettlementListModel>(text);
    ASSERT_TRUE(reply && reply->data && reply->meta);
    const SettelementData& s = *reply->data;
    EXPECT_EQ(reply->meta->totalProfitCount, 1);
    ASSERT_EQ(s.profit.size(), 1u);
    // A settlement line keeps its date as the text received, unlike the profit-and-loss rows,
    // which parse theirs into a DateTime.
    EXPECT_EQ(s.profit[0].createdAt, QString("2024-03-05T09:15:00.000Z"));
    EXPECT_EQ(s.plStatus, 1);
    EXPECT_EQ(s.myPLTotal, Num::real(1476.5));
    // These six totals are not in the reply and start at zero; reading the lines does not add them
    // up.
    for (const double total :
         {s.profitPLTotal, s.profitBrkTotal, s.profitTotal, s.lossPLTotal, s.lossBrkTotal, s.lossTotal}) {
        EXPECT_EQ(total, 0.0);
    }
    EXPECT_EQ(reply->toJson().dump(), text);
    // Even with profitPLTotal set to 5.0 the writer emits just the four keys of the reply, so the
    // six totals stay in memory.
    EXPECT_EQ(keysOf(SettelementData{.profitPLTotal = 5.0}.toJson()),
              (std::vector<std::string>{"profit", "loss", "plStatus", "myPLTotal"}));
    EXPECT_EQ(keysOf(Profit{}.toJson()), keysOf(nlohmann::ordered_json::parse(line)));
}

// The strictness differs by level. A line's total may be numeric text and its date any text, but
// the totals, status and counters of the reply itself must be real JSON numbers, and the status,
// counts and pages must be integers.
TEST(ProfitLossRecordsTest, SettlementFieldKinds) {
    struct Case {
        const char* name;
        const char* reply;
        bool reads;
    };
    // Several of the accepted cases have no statusCode, so its absence does not refuse a reply,
    // though text in its place does.
    const Case cases[] = {
        {"no data", R"({"statusCode": 200})", true},
        {"data a list", R"({"data": [], "statusCode": 200})", false},
        {"no loss list", R"({"data": {"profit": []}})", true},
        {"loss an object", R"({"data": {"loss": {}}})", false},
        {"a line that is no object", R"({"data": {"profit": [3]}})", false},
        {"status as text", R"({"data": {"plStatus": "1"}})", false},
        {"status a real", R"({"data": {"plStatus": 1.0}})", false},
        {"total a real", R"({"data": {"myPLTotal": -250.75}})", true},
        {"total as text", R"({"data": {"myPLTotal": "-250.75"}})", false},
        {"line total as text", R"({"data": {"loss": [{"total": "1500.5"}]}})", true},
        {"line date no date", R"({"data": {"loss": [{"createdAt": "last week"}]}})", true},
        {"line date a number", R"({"data": {"loss": [{"createdAt": 1709630100}]}})", false},
        {"line name a number", R"({"data": {"loss": [{"displayName": 1}]}})", false},
        {"profit count as text", R"({"meta": {"totalProfitCount": "3"}})", false},
        {"profit count a real", R"({"meta": {"totalProfitCount": 3.0}})", false},
        {"page a real", R"({"meta": {"currentPage": 1.0}})", false},
        {"status code as text", R"({"statusCode": "200"})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read<SettlementListModel>(c.reply).has_value(), c.reads);
    }

    // With only a status code, data stays none instead of becoming an empty settlement, and the
    // writer still emits meta and data, as null.
    const auto none = read<SettlementListModel>(R"({"statusCode": 200})");
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->data);
    EXPECT_EQ(none->toJson().dump(), R"({"meta":null,"data":null,"statusCode":200})");

    // Combines the tolerated oddities in one reply: a count under a key the settlement meta does
    // not use, no profit list, a total given as text and a date that is not one.
    const auto lines = read<SettlementListModel>(
        R"({"meta": {"totalCount": 3}, "data": {"loss": [{"total": "1500.5", "createdAt": "last week"}]}})");
    ASSERT_TRUE(lines && lines->data && lines->meta);
    // The settlement meta takes its count from totalProfitCount, so the 3 sent as totalCount is
    // ignored and the count remains none.
    EXPECT_EQ(lines->meta->totalProfitCount, std::nullopt);
    EXPECT_TRUE(lines->data->profit.empty());
    const Profit& loss = lines->data->loss.at(0);
    EXPECT_EQ(loss.total, Num::real(1500.5));
    EXPECT_EQ(loss.createdAt, QString("last week"));
    // The unparsed date is written back exactly as it came in.
    EXPECT_EQ(loss.toJson()["createdAt"], "last week");
}

}  // namespace

}  // namespace profit_loss_records_test
