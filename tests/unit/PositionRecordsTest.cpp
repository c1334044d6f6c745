/*
 * Reads position replies from JSON text into typed records and writes them back, checking both
 * directions against literal documents. The small readers at the top return an optional record,
 * where an empty optional means the document was refused. The tests differ in what they vary: a
 * complete reply, a default row, the kinds of value a field takes, and the envelope around the
 * rows. Field tests put the value under test behind an empty sibling object, so a refusal shows
 * that one bad element turns down the whole reply.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>

#include "model/positionModelClass.h"
#include "support/Printers.h"

namespace position_records_test {

namespace {

using getScriptFromSocket::ScriptData;
using positionModelClass::AllPositionData;
using positionModelClass::positionListData;
using positionModelClass::PositionModel;

// A new parser serves each call, so no case can depend on the document read before it. A refused
// document comes back as an empty optional, which the tables compare with their reads flag.
template <class R>
std::optional<R> read(const std::string& doc) {
    json::Parser parser;
    return parser.read<R>(QByteArray::fromStdString(doc));
}

// The envelope here is itself acceptable, so a refusal is down to the text passed in. That text is
// pasted in as it stands and must be a whole JSON value, such as [{}, {"price": 1}].
std::optional<PositionModel> rows(const std::string& data) {
    return read<PositionModel>(R"({"meta": {"message": "ok"}, "data": )" + data + R"(, "statusCode": 200})");
}

// One user's position with every key in the writer's order.
const std::string fullUserPosition =
    R"({"_id":7001,"userId":12,"symbolId":88,"symbolName":"GOLD24APRFUT","buyQuantity":2,"buyPrice":62450.5,)"
    R"("buyLotSize":100,"buyTotalQuantity":200,"buyTotal":12490100.0,"buyStopLoss":0,"sellQuantity":1,)"
    R"("sellPrice":62500,"sellLotSize":100,"sellTotalQuantity":100,"sellTotal":6250000,"sellStopLoss":0,)"
    R"("quantity":1,"price":62450.5,"lotSize":100,"totalQuantity":100,"totalSLQuantity":0,"slQuantity":0,)"
    R"("totalLimitQuantity":0,"limitQuantity":0,"total":6245050.0,"stopLoss":0,"productType":"intraday",)"
    R"("tradeType":"buy","tradeMargin":10,"tradeMarginPrice":5.0,"tradeMarginTotal":624505.0,)"
    R"("profitLoss":"-125.50","brokerageTotal":{"buy":12.5},"isRunCarryForward":false,"exchangeId":4,)"
    R"("createdAt":"2024-03-05T09:15:00.000Z","updatedAt":"2024-03-05T14:45:30.250","__v":0,)"
    R"("profitAndLossSharing":20})";

// Joined from fullUserPosition at start-up, so it must stay below it: strings at namespace scope
// in one source file are initialised in order of definition. The nested object appears twice to
// cover a list of more than one.
const std::string fullPosition =
    R"({"positionData":[)" + fullUserPosition + "," + fullUserPosition +
    R"(],"tradeId":501,"userId":12,"parentId":3,"role":4,"naOfUser":"Client One","userName":"c1",)"
    R"("symbolId":88,"buyQuantity":2,"sellQuantity":1,"symbolName":"GOLD24APRFUT","symbolTitle":"GOLD APR",)"
    R"("price":62450.5,"clientCount":1,"quantity":1,"lotSize":100,"totalQuantity":-100,"stopLoss":0,)"
    R"("total":6245050.0,"buyTotalQuantity":200,"buyTotal":12490100.0,"buyPrice":62450.5,"ask":62455,)"
    R"("bid":62450.0,"ltp":62452.5,"sellTotalQuantity":100,"sellTotal":6250000,"sellPrice":62500,)"
    R"("orderType":"market","orderTypeValue":"Market","tradeType":"buy","tradeTypeValue":"Buy","exchangeId":4,)"
    R"("exchangeName":"MCX","productType":"intraday","productTypeValue":"Intraday","brokerageAmount":12.5,)"
    R"("ipAddress":"10.0.0.1","deviceId":"d-1","orderMethod":"DESK-1","status":"open",)"
    R"("createdAt":"2024-03-05T09:15:00.000Z","updatedAt":"2024-03-05T14:45:30.250","oddLotTrade":0,)"
    R"("parentUserName":"m1","profitAndLossSharing":20.5,"tradeSecond":40,"positionDays":2,"positionUsers":1})";

TEST(PositionRecordsTest, APositionReadsAndWritesEveryKeyInOrder) {
    // Written without spaces between tokens, as dump() writes none. The text is compared whole at
    // the end, so a reordered key, or 5 in place of 5.0, fails the test.
    const std::string text = R"({"meta":{"message":"ok","totalCount":1,"currentPage":1,"limit":40,"totalPage":1},)"
                             R"("data":[)" +
                             fullPosition + R"(],"statusCode":200})";
    const auto reply = read<PositionModel>(text);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->data.size(), 1u);
    const positionListData& p = reply->data[0];
    ASSERT_EQ(p.positionData.size(), 2u);
    // The second element, so that reading past the first is covered too.
    const AllPositionData& u = p.positionData[1];
    EXPECT_EQ(u.id, Num::integer(7001));
    EXPECT_EQ(u.v, Num::integer(0));
    EXPECT_EQ(u.tradeMarginPrice, 5.0);
    // Received as text and kept as text: as a number, -125.50 would lose its last zero when
    // written back.
    EXPECT_EQ(u.profitLoss, nlohmann::ordered_json("-125.50"));
    EXPECT_EQ(u.isRunCarryForward, false);
    EXPECT_EQ(p.totalQuantity, Num::integer(-100));
    EXPECT_EQ(p.bid, Num::real(62450.0));
    EXPECT_EQ(p.tradeSecond, Num::integer(40));
    // createdAt ends in Z and updatedAt does not; the dump below has to give each back in its own
    // form, milliseconds included.
    EXPECT_EQ(p.createdAt, DateTime::fromFields(2024, 3, 5, 9, 15, 0, 0, 0, true));
    EXPECT_EQ(reply->toJson().dump(), text);
}

TEST(PositionRecordsTest, ARowStartsWithItsOwnLiveState) {
    const positionListData made{.symbolName = QString("GOLD"), .price = Num::integer(10)};
    EXPECT_EQ(made.m2m, Num::integer(0));
    EXPECT_EQ(made.ourShare, Num::integer(0));
    EXPECT_FALSE(made.isSelected);
    // No quote has been set, yet value() can be read: it gives zero figures, an empty symbol and
    // no expiry or depth.
    const ScriptData& q = made.scriptData.value();
    EXPECT_EQ(q.ltp, Num::real(0));
    EXPECT_EQ(q.strikePrice, Num::real(0));
    EXPECT_EQ(q.symbol, "");
    EXPECT_FALSE(q.expiry || q.depth);

    const auto written = made.toJson();
    // The same 49 keys as in fullPosition: unset fields are written too, createdAt as null and
    // positionData as an empty list. A key added to the record changes this count, as one added to
    // a user's position changes the 39 below.
    ASSERT_EQ(written.size(), 49u);
    EXPECT_EQ(written.begin().key(), "positionData");
    EXPECT_EQ(written["positionData"], nlohmann::ordered_json::array());
    EXPECT_EQ(written["price"], 10);
    EXPECT_TRUE(written["createdAt"].is_null());
    // written is const, and operator[] on a const object needs the key to exist, so absence is
    // asked with find().
    for (const char* live : {"m2m", "ourShare", "scriptData", "isSelected"})
        EXPECT_EQ(written.find(live), written.end());
    EXPECT_EQ(AllPositionData{}.toJson().size(), 39u);

    // Each row its own quote until one arrives; then the rows of the symbol hold that one record.
    positionListData other{.symbolName = QString("GOLD")};
    EXPECT_NE(other.scriptData.quote(), made.scriptData.quote());
    const auto quote = std::make_shared<ScriptData>();
    quote->symbol = "GOLD";
    // set() shares the record instead of copying it: the bid changed through quote after both
    // calls shows up in third, and both rows report the same pointer.
    other.scriptData.set(quote);
    positionListData third{.symbolName = QString("GOLD")};
    third.scriptData.set(quote);
    quote->bid = Num::real(62449.5);
    EXPECT_EQ(third.scriptData.value().bid, Num::real(62449.5));
    EXPECT_EQ(other.scriptData.quote(), third.scriptData.quote());
}

TEST(PositionRecordsTest, RowFieldKinds) {
    struct Case {
        const char* name;
        const char* row;
        bool reads;
    };
    // price, totalQuantity, tradeId and positionDays take a number written as text; clientCount,
    // brokerageAmount, oddLotTrade, profitAndLossSharing and tradeSecond refuse it. A null
    // createdAt is accepted, while an empty string is refused.
    const Case cases[] = {
        {"price as real text", R"({"price": "101.25"})", true},
        {"price as other text", R"({"price": "n/a"})", true},
        {"total quantity as text", R"({"totalQuantity": "-100"})", true},
        {"trade id as text", R"({"tradeId": "501"})", true},
        {"positions days as text", R"({"positionDays": "2"})", true},
        {"client count as text", R"({"clientCount": "1"})", false},
        {"brokerage as text", R"({"brokerageAmount": "12.5"})", false},
        {"odd lot as text", R"({"oddLotTrade": "0"})", false},
        {"sharing as text", R"({"profitAndLossSharing": "20"})", false},
        {"trade second as text", R"({"tradeSecond": "40"})", false},
        {"trade second a boolean", R"({"tradeSecond": true})", false},
        {"client count a real", R"({"clientCount": 1.0})", true},
        {"created empty", R"({"createdAt": ""})", false},
        {"updated empty", R"({"updatedAt": ""})", false},
        {"created not a date", R"({"createdAt": "yesterday"})", false},
        {"created null", R"({"createdAt": null})", true},
        {"user name a number", R"({"userName": 12})", false},
        {"positions not a list", R"({"positionData": {}})", false},
        {"a position not an object", R"({"positionData": [{}, 1]})", false},
        {"null positions", R"({"positionData": null})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty row in front reads by itself, so a false result means that one bad row refuses
        // the reply and is not just skipped.
        EXPECT_EQ(rows(std::string("[{}, ") + c.row + "]").has_value(), c.reads);
    }

    struct Lenient {
        const char* row;
        std::optional<Num> price;
    };
    // The number's kind follows its spelling: "101" becomes an integer, "101.25" and 101.0 become
    // reals. A value that holds no number leaves price empty, and the row is still read.
    const Lenient lenient[] = {
        {R"({"price": "101.25"})", Num::real(101.25)}, {R"({"price": "101"})", Num::integer(101)},
        {R"({"price": 101.0})", Num::real(101)},       {R"({"price": "n/a"})", std::nullopt},
        {R"({"price": false})", std::nullopt},
    };
    for (const Lenient& c : lenient) {
        SCOPED_TRACE(c.row);
        const auto reply = rows(std::string("[") + c.row + "]");
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->data[0].price, c.price);
    }
    const auto quantity = rows(R"([{"totalQuantity": "-100"}])");
    ASSERT_TRUE(quantity);
    EXPECT_EQ(quantity->data[0].totalQuantity, Num::integer(-100));
}

TEST(PositionRecordsTest, UserPositionFieldKinds) {
    struct Case {
        const char* name;
        const char* position;
        bool reads;
    };
    // A user's position is stricter than the row that holds it: it refuses quantity and
    // tradeMarginPrice as text. profitLoss is kept as raw JSON, so even an object is taken.
    const Case cases[] = {
        {"id as text", R"({"_id": "7001"})", false},
        {"version as text", R"({"__v": "0"})", false},
        {"quantity as text", R"({"quantity": "1"})", false},
        {"margin price as text", R"({"tradeMarginPrice": "5"})", false},
        {"profit as an object", R"({"profitLoss": {"a": 1}})", true},
        {"carry forward as text", R"({"isRunCarryForward": "true"})", false},
        {"carry forward as number", R"({"isRunCarryForward": 1})", false},
        {"created empty", R"({"createdAt": ""})", false},
        {"symbol a number", R"({"symbolName": 88})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row accepts tradeId as text, as RowFieldKinds shows, so the outcome rests on the
        // nested position alone.
        EXPECT_EQ(rows(std::string(R"([{"tradeId": "501", "positionData": [{}, )") + c.position + "]}]").has_value(),
                  c.reads);
    }

    // _id and __v come last here, yet _id is written first and profitAndLossSharing at the end:
    // the output order does not follow the input's. brokerageTotal is a bare number here and an
    // object in fullUserPosition, and both are kept.
    const auto reply = rows(R"([{"positionData": [{"tradeMarginPrice": 5, "profitLoss": "12.5", "brokerageTotal": 3,)"
                            R"( "_id": 9, "__v": 2}]}])");
    ASSERT_TRUE(reply);
    const AllPositionData& u = reply->data[0].positionData[0];
    EXPECT_EQ(u.tradeMarginPrice, 5.0);
    EXPECT_EQ(u.id, Num::integer(9));
    EXPECT_EQ(u.v, Num::integer(2));
    const auto written = u.toJson();
    EXPECT_EQ(written["tradeMarginPrice"].dump(), "5.0") << "an integer is held as a real";
    EXPECT_EQ(written["profitLoss"].dump(), R"("12.5")") << "kept as received";
    EXPECT_EQ(written["brokerageTotal"].dump(), "3");
    EXPECT_EQ(written.begin().key(), "_id");
    EXPECT_EQ(std::prev(written.end()).key(), "profitAndLossSharing");
    EXPECT_EQ(written["__v"], 2);
}

TEST(PositionRecordsTest, ReplyEnvelope) {
    struct Case {
        const char* name;
        const char* text;
        bool reads;
        std::size_t rowCount;
    };
    // Missing and null data both mean no rows. statusCode must be spelled as an integer: 200.0 is
    // refused, although clientCount takes 1.0. rowCount is compared for replies that read, so in
    // the refused cases its 0 is a filler.
    const Case cases[] = {
        {"no data", R"({"statusCode": 200})", true, 0},
        {"null data", R"({"data": null})", true, 0},
        {"rows", R"({"data": [{}, {}], "statusCode": 200})", true, 2},
        {"status as text", R"({"data": [], "statusCode": "200"})", false, 0},
        {"status as real", R"({"data": [], "statusCode": 200.0})", false, 0},
        {"data an object", R"({"data": {}})", false, 0},
        {"meta not an object", R"({"meta": []})", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = read<PositionModel>(c.text);
        ASSERT_EQ(reply.has_value(), c.reads);
        if (reply) {
            EXPECT_EQ(reply->data.size(), c.rowCount);
        }
    }
}

}  // namespace

}  // namespace position_records_test
