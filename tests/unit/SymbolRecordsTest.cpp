/*
 * Pins down how the symbol replies are read from JSON and written back, for watch-list symbols and
 * for the rows of the master list. The helpers wrap a fragment of fields in the reply it would
 * arrive in, so a case goes through the reply's reader and not straight to the record. Tables then
 * say which wrong kinds refuse the whole reply and which only leave a field empty. Writer tests
 * compare the dumped text, which fixes the key order as well, and feed it back through the same
 * helpers. The equality tests show which single value decides that two records are the same.
 */
#include <gtest/gtest.h>

#include "model/addSymbolToTabModelClass.h"
#include "model/allSymbolListModelClass.h"
#include "model/getScriptFromSocket.h"
#include "model/tabWiseSymbolListModelClass.h"
#include "support/Printers.h"

namespace symbol_records_test {

namespace {

using addSymbolToTabModelClass::AddSymbolListModel;
using allSymbolListModelClass::AllSymbolListModel;
using allSymbolListModelClass::GlobalSymbolData;
using tabWiseSymbolListModelClass::SymbolData;
using tabWiseSymbolListModelClass::TabWiseSymbolListModel;

// Reads a whole document as R with a parser of its own, so nothing left from one case can reach
// the next. nullopt means the document was refused; a caller that passes error also gets the text
// that names the failing path.
template <class R>
std::optional<R> read(const std::string& doc, std::string* error = nullptr) {
    json::Parser parser;
    return parser.read<R>(QByteArray::fromStdString(doc), error);
}

// One watch-list symbol, read through the symbol-view reply it arrives in.
std::optional<SymbolData> symbol(const std::string& fields) {
    // The fragment becomes the members of the data object: "lotSize": 5 is read as {"data":
    // {"lotSize": 5}}. An empty fragment gives an empty object, which is a valid symbol with
    // nothing set.
    const auto reply = read<AddSymbolListModel>(R"({"data": {)" + fields + "}}");
    if (!reply) return std::nullopt;
    return reply->data;
}

// Does for the master list what symbol() does for the watch list, with the fields as the one row
// of an array. Any row count but one gives nullopt, so a row that was silently dropped would fail
// a case just as a refused reply does.
std::optional<GlobalSymbolData> masterRow(const std::string& fields) {
    const auto reply = read<AllSymbolListModel>(R"({"data": [{)" + fields + "}]}");
    if (!reply || reply->data.size() != 1) return std::nullopt;
    return reply->data.front();
}

// Midnight UTC of a day; the last argument marks the fields as UTC, to match the Z of the texts in
// the tables.
DateTime utc(int year, int month, int day) { return DateTime::fromFields(year, month, day, 0, 0, 0, 0, 0, true); }

TEST(SymbolRecordsTest, WatchListSymbolFailsOnlyOnStrictFields) {
    struct Case {
        const char* name;
        const char* fields;
        bool reads;
    };
    // Number fields never refuse the record, whatever they hold. Names, exchange, depth and
    // allowTrade do when their kind is wrong, so allowTrade takes 1 but not "1". A fallback key is
    // judged only when it is consulted: exchangeName 7 fails alone but passes beside exchange
    // "NSE", and expiryDate 20241231 fails after an empty expiry but passes after "soon", which
    // already settled the expiry as no date.
    const Case cases[] = {
        {"lenient numbers of every shape", R"("lotSize": "75", "bid": "", "ask": "n/a", "userTabSymbolId": true,
            "tradeSecond": {}, "quantityMax": [1], "id": " 12 ")",
         true},
        {"symbolName as number", R"("symbolName": 5)", false},
        {"masterName as number", R"("masterName": 5)", false},
        {"tradeAttribute as boolean", R"("tradeAttribute": true)", false},
        {"allowTrade as number", R"("allowTrade": 1)", true},
        {"allowTrade as text", R"("allowTrade": "1")", false},
        {"expiry as number", R"("expiry": 20241231)", false},
        {"empty expiry, expiryDate as number", R"("expiry": "", "expiryDate": 20241231)", false},
        {"expiry not a date", R"("expiry": "soon")", true},
        {"exchange as object", R"("exchange": {})", false},
        {"exchangeName as number, no exchange", R"("exchangeName": 7)", false},
        {"exchangeName as number, exchange given", R"("exchange": "NSE", "exchangeName": 7)", true},
        {"undated expiry, expiryDate as number", R"("expiry": "soon", "expiryDate": 20241231)", true},
        {"depth as list", R"("depth": [])", false},
        {"depth side as object", R"("depth": {"buy": {}})", false},
        {"depth level as number", R"("depth": {"sell": [1]})", false},
        {"depth price as text", R"("depth": {"sell": [{"price": "10"}]})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(symbol(c.fields).has_value(), c.reads);
    }
}

TEST(SymbolRecordsTest, WatchListSymbolReadsNumbersLeniently) {
    struct Case {
        const char* value;
        std::optional<Num> lotSize;
    };
    // Text is trimmed and may be hexadecimal: 0x4B is 4 * 16 + 11 = 75. A fraction, or a JSON
    // number written 75.0, comes out as a real. Empty text, words, false and null all leave the
    // field without a value, while the record itself still reads.
    const Case cases[] = {
        {"75", Num::integer(75)},        {R"("75")", Num::integer(75)},  {R"(" 75 ")", Num::integer(75)},
        {R"("0x4B")", Num::integer(75)}, {R"("75.5")", Num::real(75.5)}, {"75.0", Num::real(75)},
        {R"("")", std::nullopt},         {R"("lots")", std::nullopt},    {"false", std::nullopt},
        {"null", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto s = symbol(std::string(R"("lotSize": )") + c.value);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->lotSize, c.lotSize);
    }
}

TEST(SymbolRecordsTest, WatchListSymbolFallsBackOnlyWhenTheFirstKeyIsMissing) {
    struct Case {
        const char* name;
        const char* fields;
        const char* symbol;
        const char* title;
        const char* exchange;
    };
    // A null first key counts as missing and lets the second one in; an empty text counts as given
    // and wins. So symbol "" beside symbolName "NIFTY" reads as "", not as "NIFTY".
    const Case cases[] = {
        {"first keys", R"("symbol": "NIFTY", "symbolName": "X", "name": "Nifty", "symbolTitle": "Y",
            "exchange": "NSE", "exchangeName": "Z")",
         "NIFTY", "Nifty", "NSE"},
        {"second keys", R"("symbolName": "NIFTY", "symbolTitle": "Nifty", "exchangeName": "NSE")", "NIFTY", "Nifty",
         "NSE"},
        {"null first keys", R"("symbol": null, "symbolName": "NIFTY", "name": null, "symbolTitle": "Nifty",
            "exchange": null, "exchangeName": "NSE")",
         "NIFTY", "Nifty", "NSE"},
        {"empty first keys", R"("symbol": "", "symbolName": "NIFTY", "name": "", "symbolTitle": "Nifty",
            "exchange": "", "exchangeName": "NSE")",
         "", "", ""},
        {"neither key", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = symbol(c.fields);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->symbol, c.symbol);
        EXPECT_EQ(s->name, c.title);
        EXPECT_EQ(s->exchange, c.exchange);
    }
}

TEST(SymbolRecordsTest, WatchListExpiryComesFromEitherKey) {
    struct Case {
        const char* name;
        const char* fields;
        std::optional<DateTime> expiry;
    };
    // Expiry falls back more readily than the names do: an empty expiry also passes on to
    // expiryDate. A text that is no date does not. "soon" ends the search, and the good date in
    // expiryDate is left unused.
    const Case cases[] = {
        {"expiry", R"("expiry": "2024-12-26T00:00:00Z", "expiryDate": "2025-01-30T00:00:00Z")", utc(2024, 12, 26)},
        {"empty expiry", R"("expiry": "", "expiryDate": "2025-01-30T00:00:00Z")", utc(2025, 1, 30)},
        {"null expiry", R"("expiry": null, "expiryDate": "2025-01-30T00:00:00Z")", utc(2025, 1, 30)},
        {"expiry not a date", R"("expiry": "soon", "expiryDate": "2025-01-30T00:00:00Z")", std::nullopt},
        {"expiryDate not a date", R"("expiryDate": "soon")", std::nullopt},
        {"both empty", R"("expiry": "", "expiryDate": "")", std::nullopt},
        {"neither", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = symbol(c.fields);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->expiry, c.expiry);
    }
}

TEST(SymbolRecordsTest, WatchListSymbolWriterOrderAndEmptyExpiry) {
    const auto s = symbol(R"("tradeSecond": "5", "symbolName": "NIFTY25JANFUT", "exchangeName": "NFO",
        "symbolTitle": "NIFTY JAN", "expiryDate": "", "userTabSymbolId": 9, "bid": "101.5", "allowTrade": 1,
        "depth": {"buy": [{"orders": 2, "price": 10.5, "quantity": 100}]})");
    ASSERT_TRUE(s);
    // The writer gives its own fixed order, whatever order the input had. The fallback names come
    // out under the first keys too, so NIFTY25JANFUT stands under symbolName and symbol. Lenient
    // texts are written as numbers ("101.5" as 101.5, "5" as 5), a missing depth side as an empty
    // list and missing fields as null, except expiry, which is written as empty text.
    const std::string expected =
        R"({"id":null,"userTabSymbolId":9,"userTabId":null,"userId":null,"symbolId":null,)"
        R"("symbolName":"NIFTY25JANFUT","symbolTitle":"NIFTY JAN","masterName":null,"exchangeId":null,"status":null,)"
        R"("lotSize":null,"bid":101.5,"ask":null,"ch":null,"chp":null,"ltp":null,"open":null,"high":null,"low":null,)"
        R"("close":null,"volume":null,"oi":null,"tbq":null,"tsq":null,"ts":null,"ls":null,"strikePrice":null,)"
        R"("expiry":"","exchange":"NFO","name":"NIFTY JAN","instrumentType":null,"symbol":"NIFTY25JANFUT",)"
        R"("depth":{"buy":[{"orders":2,"price":10.5,"quantity":100}],"sell":[]},"oddLotTrade":null,)"
        R"("tradeMargin":null,"tradeAttribute":null,"allowTrade":1,"allowTradeValue":null,"quantityMax":null,)"
        R"("lotMax":null,"breakQuantity":null,"breakUpLot":null,"tradeSecond":5})";
    EXPECT_EQ(s->toJson().dump(), expected);

    // The written form reads back to the same record: the empty expiry is absent again.
    const auto again = symbol(expected.substr(1, expected.size() - 2));
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->expiry);
    EXPECT_EQ(again->toJson().dump(), expected);

    // A known expiry is written in UTC with milliseconds, even when they are zero.
    SymbolData dated;
    dated.expiry = DateTime::fromFields(2024, 12, 26, 15, 30, 0, 0, 0, true);
    EXPECT_EQ(dated.toJson()["expiry"], "2024-12-26T15:30:00.000Z");
}

TEST(SymbolRecordsTest, AWatchListSymbolReadsAsAQuote) {
    const auto s = symbol(R"("symbolName": "GOLD25FEBFUT", "symbolTitle": "GOLD FEB", "exchangeName": "MCX",
        "masterName": "GOLD", "instrumentType": "FUT", "ask": "62001", "volume": 1200.5, "strikePrice": "0",
        "expiryDate": "2025-02-05T00:00:00Z", "depth": {"sell": [{"orders": 1, "price": 62001, "quantity": 3}]})");
    ASSERT_TRUE(s);
    // The symbol goes through its written text and not straight across, so this test ties the
    // writer's keys to the ones the quote reader looks for. Renaming a key on one side alone would
    // show here.
    json::Parser parser;
    const auto o = parser.parseObject(QByteArray::fromStdString(s->toJson().dump()));
    ASSERT_TRUE(o);
    const auto q = getScriptFromSocket::ScriptData::fromJson(*o);

    EXPECT_EQ(q.symbol, "GOLD25FEBFUT");
    EXPECT_EQ(q.name, "GOLD FEB");
    EXPECT_EQ(q.exchange, "MCX");
    EXPECT_EQ(q.masterName, "GOLD");
    EXPECT_EQ(q.instrumentType, "FUT");
    EXPECT_EQ(q.ask, Num::integer(62001));
    EXPECT_EQ(q.bid, Num::real(0)) << "a price the symbol lacks is the quote's 0.0";
    EXPECT_EQ(q.volume, Num::real(1200.5));
    EXPECT_EQ(q.strikePrice, Num::integer(0));
    EXPECT_EQ(q.expiry, utc(2025, 2, 5));
    // The symbol's writer has no lc, uc or ltt key. The quote must keep these absent, unlike bid,
    // whose null turns into 0.0.
    EXPECT_FALSE(q.lc);
    EXPECT_FALSE(q.uc);
    EXPECT_FALSE(q.ltt);
    ASSERT_TRUE(q.depth);
    ASSERT_EQ(q.depth->sell.size(), 1u);
    EXPECT_EQ(q.depth->sell[0].price, Num::integer(62001));

    // An absent expiry is written as empty text, which the quote reader must take as no expiry and
    // not as a failure.
    SymbolData undated;
    const auto blank = parser.parseObject(QByteArray::fromStdString(undated.toJson().dump()));
    ASSERT_TRUE(blank);
    EXPECT_FALSE(getScriptFromSocket::ScriptData::fromJson(*blank).expiry);
}

// The symbol text alone decides: a and b match although their ids are 1 and 2, while a and c share
// id 1 and differ by letter case. Two records without a symbol are equal whatever their ids, so a
// search for one of them could find the other.
TEST(SymbolRecordsTest, WatchListSymbolsAreEqualBySymbolText) {
    const auto a = symbol(R"("symbolId": 1, "symbol": "NIFTY")");
    const auto b = symbol(R"("symbolId": 2, "symbolName": "NIFTY")");
    const auto c = symbol(R"("symbolId": 1, "symbol": "nifty")");
    const auto none1 = symbol(R"("symbolId": 1)");
    const auto none2 = symbol(R"("symbolId": 2)");
    ASSERT_TRUE(a && b && c && none1 && none2);
    EXPECT_EQ(*a, *b);
    EXPECT_NE(*a, *c);
    EXPECT_EQ(*none1, *none2);
    EXPECT_NE(*a, *none1);
}

TEST(SymbolRecordsTest, AddSymbolReply) {
    const auto noData = read<AddSymbolListModel>(R"({"meta": {"message": "m"}, "message": "Symbol already added",
        "statusCode": 400})");
    ASSERT_TRUE(noData);
    EXPECT_FALSE(noData->data);
    EXPECT_EQ(noData->message, QString("Symbol already added"));
    EXPECT_FALSE(noData->isSuccess());
    EXPECT_EQ(noData->toJson().dump(),
              R"({"meta":{"message":"m"},"data":null,"message":"Symbol already added","statusCode":400})");

    const auto added = read<AddSymbolListModel>(R"({"data": {"symbol": "NIFTY"}, "statusCode": 200})");
    ASSERT_TRUE(added && added->data);
    EXPECT_EQ(added->data->symbol, "NIFTY");
    EXPECT_TRUE(added->isSuccess());
    EXPECT_EQ(added->toJson()["data"], added->data->toJson());

    // The reply's own fields are strict. A statusCode of 200.0 is refused although its value is
    // whole, and a fault inside meta or data refuses the reply around it.
    for (const char* bad : {R"({"statusCode": "200"})", R"({"statusCode": 200.0})", R"({"message": 1})",
                            R"({"data": []})", R"({"meta": {"message": 1}})", R"({"data": {"symbolName": 1}})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(read<AddSymbolListModel>(bad));
    }
}

TEST(SymbolRecordsTest, TabSymbolListReply) {
    const auto none = read<TabWiseSymbolListModel>(R"({"statusCode": 200})");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->data.empty());
    EXPECT_EQ(none->toJson().dump(), R"({"meta":null,"data":[],"statusCode":200})");

    std::string error;
    EXPECT_FALSE(read<TabWiseSymbolListModel>(R"({"data": [{"symbol": "A"}, {"allowTrade": "1"}]})", &error));
    // The path counts rows from zero, so data[1] is the second row, the one whose allowTrade is
    // text. The good first row does not save the reply.
    EXPECT_NE(error.find("data[1].allowTrade"), std::string::npos) << error;
    EXPECT_FALSE(read<TabWiseSymbolListModel>(R"({"data": [1]})"));
    EXPECT_FALSE(read<TabWiseSymbolListModel>(R"({"data": {}})"));
    EXPECT_FALSE(read<TabWiseSymbolListModel>(R"({"statusCode": 200.0})"));

    const auto two = read<TabWiseSymbolListModel>(R"({"meta": {"message": "ok"}, "data": [{"symbol": "A",
        "userTabSymbolId": "31"}, {"symbolName": "B"}], "statusCode": 200})");
    ASSERT_TRUE(two);
    ASSERT_EQ(two->data.size(), 2u);
    EXPECT_EQ(two->data[0].userTabSymbolId, Num::integer(31));
    EXPECT_EQ(two->data[1].symbol, "B");
    // An ordered object keeps the insertion order, so comparing the two dumps checks the order of
    // meta, data and statusCode along with their values.
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const SymbolData& s : two->data) rows.push_back(s.toJson());
    const nlohmann::ordered_json expected = {{"meta", {{"message", "ok"}}}, {"data", rows}, {"statusCode", 200}};
    EXPECT_EQ(two->toJson().dump(), expected.dump());
}

TEST(SymbolRecordsTest, MasterRowKinds) {
    struct Case {
        const char* name;
        const char* fields;
        bool reads;
    };
    // Master rows are stricter than watch-list symbols. Ids and flags must be numbers,
    // modifyStatus must be a boolean, and an expiryDate that is empty or no date refuses the row
    // where a watch-list symbol would read on without one. lotSize, tradeMargin and the quote
    // figures stay lenient. A bare day is enough for a date.
    const Case cases[] = {
        {"lotSize as text", R"("lotSize": "50")", true},
        {"lenient quote numbers", R"("ask": "1.5", "bid": "x", "tradeMargin": true, "volume": {})", true},
        {"symbolId as text", R"("symbolId": "5")", false},
        {"exchangeId as text", R"("exchangeId": "1")", false},
        {"oddLotTrade as text", R"("oddLotTrade": "1")", false},
        {"tradeTimingBy as text", R"("tradeTimingBy": "1")", false},
        {"allowTrade as text", R"("allowTrade": "1")", false},
        {"status as boolean", R"("status": true)", false},
        {"modifyStatus as text", R"("modifyStatus": "true")", false},
        {"modifyStatus as number", R"("modifyStatus": 1)", false},
        {"description as number", R"("description": 1)", false},
        {"expiryDate empty", R"("expiryDate": "")", false},
        {"expiryDate not a date", R"("expiryDate": "soon")", false},
        {"expiryDate as number", R"("expiryDate": 20250130)", false},
        {"expiryDate null", R"("expiryDate": null)", true},
        {"expiryDate a day", R"("expiryDate": "2025-01-30")", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(masterRow(c.fields).has_value(), c.reads);
    }
    EXPECT_EQ(masterRow(R"("lotSize": "50")")->lotSize, Num::integer(50));
    EXPECT_FALSE(masterRow(R"("bid": "x")")->bid);
}

TEST(SymbolRecordsTest, MasterListReply) {
    const auto none =
        read<AllSymbolListModel>(R"({"meta": {"message": "ok", "totalCount": 120.0}, "statusCode": 200})");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->data.empty());
    // A count sent as 120.0 stays a real and is written as 120.0 again, while the text "120" below
    // becomes an integer. A count that cannot be read is dropped, and its meta is kept.
    EXPECT_EQ(none->meta->totalCount, Num::real(120));
    EXPECT_EQ(none->toJson().dump(), R"({"meta":{"message":"ok","totalCount":120.0},"data":[],"statusCode":200})");

    EXPECT_EQ(read<AllSymbolListModel>(R"({"meta": {"totalCount": "120"}})")->meta->totalCount, Num::integer(120));
    EXPECT_FALSE(read<AllSymbolListModel>(R"({"meta": {"totalCount": "many"}})")->meta->totalCount);
    for (const char* bad :
         {R"({"data": [1]})", R"({"data": {}})", R"({"statusCode": "200"})", R"({"data": [{}, {"expiryDate": ""}]})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(read<AllSymbolListModel>(bad));
    }
}

TEST(SymbolRecordsTest, MasterRowWriterOrderAndRoundTrip) {
    const std::string expected =
        R"({"symbolId":4021,"symbolName":"CRUDEOIL25FEBFUT","symbolTitle":"CRUDEOIL FEB","exchangeId":2,)"
        R"("exchangeName":"MCX","expiryDate":"2025-02-19T00:00:00.000Z","description":"Crude","lotSize":100,)"
        R"("ask":6101.5,"bid":6100,"ch":null,"chp":null,"close":null,"high":null,"low":null,"ls":null,"ltp":null,)"
        R"("oi":null,"open":null,"tbq":null,"ts":null,"tsq":null,"volume":null,"oddLotTrade":0,"tradeMargin":2.5,)"
        R"("tradeTimingBy":1,"tradeTimingByValue":"Exchange","tradeAttribute":"Both","allowTrade":1,)"
        R"("allowTradeValue":"Yes","modifyStatus":false,"status":1})";
    // The same fields in exactly the reverse of the written order, some of the numbers as text,
    // plus a key the record does not have. The written order can therefore not come from the
    // input, and the unknown key has to vanish.
    auto row = masterRow(R"("status": 1, "modifyStatus": false, "allowTradeValue": "Yes", "allowTrade": 1,
        "tradeAttribute": "Both", "tradeTimingByValue": "Exchange", "tradeTimingBy": 1, "tradeMargin": "2.5",
        "oddLotTrade": 0, "bid": "6100", "ask": 6101.5, "lotSize": "100", "description": "Crude",
        "expiryDate": "2025-02-19T00:00:00.000Z", "exchangeName": "MCX", "exchangeId": 2,
        "symbolTitle": "CRUDEOIL FEB", "symbolName": "CRUDEOIL25FEBFUT", "symbolId": 4021, "unknown": 1)");
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->isUpdating);
    row->isUpdating = true;
    EXPECT_EQ(row->toJson().dump(), expected) << "isUpdating is never written";

    // Cuts off the outer braces, since masterRow() puts the fields into an object of its own.
    const auto again = masterRow(expected.substr(1, expected.size() - 2));
    ASSERT_TRUE(again);
    // Equality looks at symbolId alone, so this line says little about the other fields; the dump
    // compared below is what proves the round trip.
    EXPECT_EQ(*again, *row);
    EXPECT_FALSE(again->isUpdating);
    EXPECT_EQ(again->toJson().dump(), expected);

    const GlobalSymbolData placeholder;
    EXPECT_FALSE(placeholder.isUpdating);
    const nlohmann::ordered_json blank = placeholder.toJson();
    // A row with nothing set still writes all its 32 keys as null, expiryDate included, where a
    // watch-list symbol writes its expiry as empty text. A field added to the writer changes this
    // count.
    EXPECT_EQ(blank.size(), 32u);
    for (const auto& field : blank.items()) {
        SCOPED_TRACE(field.key());
        EXPECT_TRUE(field.value().is_null());
    }
}

TEST(SymbolRecordsTest, MasterRowsAreEqualBySymbolIdValue) {
    auto row = [](std::optional<Num> id, const char* title) {
        GlobalSymbolData g;
        g.symbolId = id;
        g.symbolTitle = QString(title);
        return g;
    };
    struct Case {
        const char* name;
        GlobalSymbolData a;
        GlobalSymbolData b;
        bool equal;
    };
    // Ids compare by value, so integer 5 equals real 5, and titles play no part. A missing id
    // equals another missing id but not -1, which is the id of the ALL entry. The loop asks in
    // both directions, so the answer cannot depend on which side lacks the id.
    const Case cases[] = {
        {"same id, other titles", row(Num::integer(5), "A"), row(Num::integer(5), "B"), true},
        {"integer and real", row(Num::integer(5), "A"), row(Num::real(5), "A"), true},
        {"other id", row(Num::integer(5), "A"), row(Num::integer(6), "A"), false},
        {"both without id", row(std::nullopt, "A"), row(std::nullopt, "B"), true},
        {"one without id", row(std::nullopt, "ALL"), row(Num::integer(-1), "ALL"), false},
        {"the ALL entry", row(Num::integer(-1), "ALL"), row(Num::integer(-1), "ALL"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.b == c.a, c.equal);
    }
}

}  // namespace

}  // namespace symbol_records_test
