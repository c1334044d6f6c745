/*
 * Tests the market watch's rules as plain functions, without a controller, a clock or signals.
 * They cover merging a stored row order with a tab's symbols, placing an added row, sorting,
 * keeping the selection, turning lots into a quantity and offering order types by role. Most tests
 * are tables of cases that run input through one function and compare the whole result, so a new
 * rule usually needs only another line in a table.
 */
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "core/ScreenColumnData.h"
#include "model/Json.h"
#include "support/Printers.h"
#include "ui/marketwatch/LotQuantity.h"
#include "ui/marketwatch/RowPlacement.h"
#include "ui/marketwatch/TabMerge.h"
#include "ui/marketwatch/WatchOrderTypes.h"
#include "ui/marketwatch/WatchSelection.h"
#include "ui/marketwatch/WatchSort.h"

namespace market_watch_rules_test {

namespace {

using watchRows::Quote;
using watchRows::QuotePtr;
using SymbolData = tabWiseSymbolListModelClass::SymbolData;

// Adds the outer braces itself, so the caller passes only the members. They have to parse, as the
// result is used without a check.
SymbolData symbolData(const std::string& fields) {
    json::Parser parser;
    const auto o = parser.parseObject("{" + fields + "}");
    return SymbolData::fromJson(*o);
}

// The id is written as a bare number, which is why it can later be compared with an integer Num.
SymbolData tabSymbol(const QString& symbol, int userTabSymbolId = 0) {
    return symbolData(R"("symbolName": ")" + symbol.toStdString() + R"(", "userTabSymbolId": )" +
                      std::to_string(userTabSymbolId));
}

QuotePtr quoteOf(const QString& symbol) {
    auto q = std::make_shared<Quote>();
    q->symbol = symbol;
    return q;
}

// Reads the shown records only; whether the previous ones match is checked separately where it
// matters.
QStringList symbolsOf(const std::vector<watchRows::WatchRow>& rows) {
    QStringList out;
    for (const auto& row : rows) out << row.script->symbol;
    return out;
}

// Joins place and symbol, so a separator at place 1 reads "1:" and a wrong place shows up as
// clearly as a wrong symbol.
QStringList orderSymbols(const tabMerge::StoredOrder& order) {
    QStringList out;
    for (const auto& [position, symbol] : order) out << position + ":" + symbol;
    return out;
}

// Stored places come first, and symbols of the reply that have no place follow at the end. The
// result holds three views of this: the rows to show, the stored order as it now stands and the
// entries that were added to it.
TEST(MarketWatchRulesTest, ATabIsLaidOutByItsStoredOrder) {
    struct Case {
        const char* name;
        QStringList stored;
        QStringList tab;
        QStringList rows;
        QStringList order;  // after the load, before any rewrite
        std::vector<std::pair<int, QString>> added;
    };
    // In the second case A, a separator and B are stored while the reply has B and C. A's place
    // becomes a separator, B stays at 2 and C is added at 3. The order still says "0:A", so the
    // stored entry is kept although its row is blank.
    const Case cases[] = {
        {"a tab opened for the first time comes in reply order",
         {},
         {"A", "B", "C"},
         {"A", "B", "C"},
         {"0:A", "1:B", "2:C"},
         {{0, "A"}, {1, "B"}, {2, "C"}}},
        {"a stored symbol that left the tab stays a separator",
         {"A", "", "B"},
         {"B", "C"},
         {"", "", "B", "C"},
         {"0:A", "1:", "2:B", "3:C"},
         {{3, "C"}}},
        {"a symbol stored twice fills its first place only",
         {"X", "Y", "X"},
         {"X", "Y"},
         {"X", "Y", ""},
         {"0:X", "1:Y", "2:X"},
         {}},
        {"stored places win over the reply's order",
         {"C", "", "A"},
         {"A", "B", "C"},
         {"C", "", "A", "B"},
         {"0:C", "1:", "2:A", "3:B"},
         {{3, "B"}}},
        {"a symbol the reply sends twice takes one row", {}, {"A", "A"}, {"A"}, {"0:A"}, {{0, "A"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tabMerge::StoredOrder stored;
        // Places are kept as text, so the index is turned into a string here.
        for (int i = 0; i < c.stored.size(); ++i) stored.emplace_back(QString::number(i), c.stored[i]);
        std::vector<SymbolData> tab;
        for (const QString& s : c.tab) tab.push_back(tabSymbol(s));

        const tabMerge::Result result = tabMerge::merge(stored, tab);
        EXPECT_TRUE(result.complete);
        EXPECT_EQ(symbolsOf(result.rows), c.rows);
        EXPECT_EQ(orderSymbols(result.order), c.order);
        std::vector<std::pair<int, QString>> added;
        // Only new entries are listed, with the place they were given. A tab whose symbols are all
        // stored already gives an empty list, as in the case with X and Y.
        for (const StoredScript& s : result.added) added.emplace_back(int(s.position), s.scriptId);
        EXPECT_EQ(added, c.added);
        for (const auto& row : result.rows) {
            EXPECT_EQ(row.previous->symbol, row.script->symbol) << "a row and its previous quote stay in step";
            EXPECT_NE(row.previous, row.script) << "each its own record";
        }
    }
}

// Numbers arrive both bare and as text: "285.5" in quotes becomes the same real number that a bare
// 285.5 would give, while 24500 and 75 stay integers. The title goes to the quote's name and the
// symbol name to its symbol.
TEST(MarketWatchRulesTest, ARowCarriesItsTabSymbolAsTheServerSentIt) {
    const SymbolData s = symbolData(R"("symbolName": "NIFTY26DEC24500CE", "symbolTitle": "NIFTY DEC 24500 CE",
        "exchangeName": "CE/PE", "masterName": "NIFTY", "instrumentType": "CE", "strikePrice": 24500,
        "ltp": "285.5", "bid": 285.45, "expiryDate": "2026-12-29T10:00:00.000Z", "ls": 75)");
    const watchRows::WatchRow row = tabMerge::rowFromSymbol(s);
    const Quote& q = *row.script;
    EXPECT_EQ(q.symbol, "NIFTY26DEC24500CE");
    EXPECT_EQ(q.name, "NIFTY DEC 24500 CE");
    EXPECT_EQ(q.exchange, "CE/PE");
    EXPECT_EQ(q.masterName, "NIFTY");
    EXPECT_EQ(q.instrumentType, "CE");
    EXPECT_EQ(q.strikePrice, Num::integer(24500));
    EXPECT_EQ(q.ltp, Num::real(285.5));
    EXPECT_EQ(q.bid, Num::real(285.45));
    EXPECT_EQ(q.ls, Num::integer(75));
    ASSERT_TRUE(q.expiry);
    EXPECT_EQ(q.expiry->toIso(), "2026-12-29T10:00:00.000Z");
}

// An added symbol prefers a separator next to the selected row, the one above before the one
// below, and is otherwise inserted right below the selection. With no usable selection, or with
// the last row selected, it is appended, and the index is then the number of rows.
TEST(MarketWatchRulesTest, AnAddedSymbolLandsBesideTheSelection) {
    using K = rowPlacement::Placement::Kind;
    struct Case {
        const char* name;
        const char* rows;  // one letter a row, '_' a separator
        int selected;
        rowPlacement::Placement expected;
    };
    const Case cases[] = {
        {"the last row selected appends", "ABC", 2, {K::Append, 3}},
        {"no selection appends", "ABC", -1, {K::Append, 3}},
        {"no rows appends", "", -1, {K::Append, 0}},
        {"a selection past the rows appends", "AB", 5, {K::Append, 2}},
        {"the only row selected appends", "A", 0, {K::Append, 1}},
        {"row 0 selected and row 1 a separator: row 1 is taken", "A_C", 0, {K::Replace, 1}},
        {"row 0 selected and row 1 filled: inserted at 1", "ABC", 0, {K::Insert, 1}},
        {"row 3 of 6, row 2 filled, row 4 a separator: row 4 is taken", "ABCD_F", 3, {K::Replace, 4}},
        {"row 3 of 6, rows 2 and 4 separators: row 2 is taken first", "AB_D_F", 3, {K::Replace, 2}},
        {"row 3 of 6, rows 2 and 4 filled: inserted at 4", "ABCDEF", 3, {K::Insert, 4}},
        {"row 1 selected and row 0 a separator: row 0 is taken", "_BC", 1, {K::Replace, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string rows = c.rows;
        // The lookup uses at, which throws for an index outside the rows, so a rule that looked
        // past either end would fail the test instead of reading a stray character.
        const auto placed = rowPlacement::placeAddedRow(c.selected, int(rows.size()),
                                                        [&](int i) { return rows.at(std::size_t(i)) == '_'; });
        EXPECT_EQ(placed.kind, c.expected.kind);
        EXPECT_EQ(placed.index, c.expected.index);
    }
}

// Each pair differs in the one field its title stands for and is equal in all others, so a key
// tied to the wrong field would find the two equal and fail. Several pairs also mix integers with
// reals, or negative values with zero, to show that numbers are compared by value.
TEST(MarketWatchRulesTest, EachSortableTitleComparesItsOwnField) {
    const auto make = [](auto edit) {
        Quote q;
        edit(q);
        return q;
    };
    struct Case {
        const char* title;
        Quote low;
        Quote high;
    };
    // Here "Zeta" is the lower one: capital letters come before small ones in code unit order,
    // whatever the alphabet says.
    const Case cases[] = {
        {"SYMBOL", make([](Quote& q) { q.symbol = "Zeta"; }), make([](Quote& q) { q.symbol = "alpha"; })},
        {"EXCHANGE", make([](Quote& q) { q.exchange = "CDS"; }), make([](Quote& q) { q.exchange = "MCX"; })},
        {"EXPIRY", make([](Quote& q) { q.expiry = DateTime::parseIso(QStringLiteral("2026-12-29T10:00:00Z")); }),
         make([](Quote& q) { q.expiry = DateTime::parseIso(QStringLiteral("2027-01-25T10:00:00Z")); })},
        {"BUY QTY", make([](Quote& q) { q.tbq = Num::integer(900); }),
         make([](Quote& q) { q.tbq = Num::integer(1000); })},
        {"BUY PRICE", make([](Quote& q) { q.bid = Num::integer(2450); }),
         make([](Quote& q) { q.bid = Num::real(2450.5); })},
        {"SELL PRICE", make([](Quote& q) { q.ask = Num::real(-1); }), make([](Quote& q) { q.ask = Num::real(0); })},
        {"SELL QTY", make([](Quote& q) { q.tsq = Num::real(1.5); }), make([](Quote& q) { q.tsq = Num::integer(2); })},
        {"NET CHANGE", make([](Quote& q) { q.ch = Num::real(-3.5); }), make([](Quote& q) { q.ch = Num::real(2); })},
        {"NET CHANGE %", make([](Quote& q) { q.chp = Num::real(0.1); }),
         make([](Quote& q) { q.chp = Num::real(0.2); })},
        {"OPEN", make([](Quote& q) { q.open = Num::integer(1); }), make([](Quote& q) { q.open = Num::integer(2); })},
        {"HIGH", make([](Quote& q) { q.high = Num::integer(1); }), make([](Quote& q) { q.high = Num::integer(2); })},
        {"LOW", make([](Quote& q) { q.low = Num::integer(1); }), make([](Quote& q) { q.low = Num::integer(2); })},
        {"CLOSE", make([](Quote& q) { q.close = Num::integer(1); }), make([](Quote& q) { q.close = Num::integer(2); })},
        {"LTP", make([](Quote& q) { q.ltp = Num::real(99.95); }), make([](Quote& q) { q.ltp = Num::integer(100); })},
        {"STRIKE PRICE", make([](Quote& q) { q.strikePrice = Num::integer(24000); }),
         make([](Quote& q) { q.strikePrice = Num::integer(24500); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const auto key = watchSort::keyFor(c.title);
        ASSERT_TRUE(key);
        // With true as the last argument the higher value goes first, with false the lower one.
        // Both directions are asked both ways round, so an answer that is always true or always
        // false cannot pass.
        EXPECT_TRUE(watchSort::goesBefore(*key, c.high, c.low, true));
        EXPECT_FALSE(watchSort::goesBefore(*key, c.low, c.high, true));
        EXPECT_TRUE(watchSort::goesBefore(*key, c.low, c.high, false));
        EXPECT_FALSE(watchSort::goesBefore(*key, c.high, c.low, false));
        // A sort needs a strict order. If equal keys went before each other, the standard
        // algorithms would have undefined behaviour.
        EXPECT_FALSE(watchSort::goesBefore(*key, c.low, c.low, true)) << "equal keys are not ordered";
        EXPECT_FALSE(watchSort::goesBefore(*key, c.low, c.low, false));
    }
    // Titles without a sort key. The lower-case "ltp" is among them because titles are matched
    // with their case.
    for (const char* title : {"ARROW", "TBQ", "TSQ", "LUT", "LOWER CKT", "UPPER CKT", "ltp", ""}) {
        EXPECT_FALSE(watchSort::keyFor(title)) << title;
    }
}

// Turning the direction round reverses only the rows that have a value. The two rows without one
// stay at the end in both directions and keep their own order, so the descending result is not
// simply the ascending one read backwards.
TEST(MarketWatchRulesTest, ARowWithoutTheKeysValueGoesAfterTheOthersEitherWay) {
    for (const char* title : {"EXPIRY", "BUY QTY", "SELL QTY", "STRIKE PRICE"}) {
        SCOPED_TRACE(title);
        std::vector<QuotePtr> rows;
        for (const char* s : {"NONE1", "LOW", "NONE2", "HIGH"}) rows.push_back(quoteOf(s));
        // A new quote does not start with all of these fields empty, so they are cleared before
        // two of the rows are given values.
        for (const QuotePtr& q : rows) {
            q->tbq.reset();
            q->tsq.reset();
            q->strikePrice.reset();
        }
        const auto value = [&](Quote& q, int v) {
            q.tbq = Num::integer(v);
            q.tsq = Num::integer(v);
            q.strikePrice = Num::integer(v);
            // Turns the number into that many days after the epoch, so 1 and 2 give dates one day
            // apart and the later one counts as higher.
            q.expiry = DateTime::fromEpochMicros(std::int64_t(v) * 86'400'000'000, true);
        };
        value(*rows[1], 1);
        value(*rows[3], 2);
        const auto key = *watchSort::keyFor(title);
        const auto names = [&](const std::vector<int>& order) {
            QStringList out;
            for (int i : order) out << rows[std::size_t(i)]->symbol;
            return out;
        };
        EXPECT_EQ(names(watchSort::sortedOrder(rows, key, true)), QStringList({"HIGH", "LOW", "NONE1", "NONE2"}));
        EXPECT_EQ(names(watchSort::sortedOrder(rows, key, false)), QStringList({"LOW", "HIGH", "NONE1", "NONE2"}));
    }
}

// Digits are compared as characters, so "a10" comes before "a2" because 1 is less than 2. In the
// second sort all the keys are equal, and the rows must stay exactly as they were even in
// descending order.
TEST(MarketWatchRulesTest, TextsCompareByCodeUnitsAndEqualKeysKeepTheirOrder) {
    std::vector<QuotePtr> rows;
    for (const char* s : {"b", "B", "a2", "A", "a10", "a"}) rows.push_back(quoteOf(s));
    for (const QuotePtr& q : rows) q->exchange = "MCX";
    const auto names = [&](const std::vector<int>& order) {
        QStringList out;
        for (int i : order) out << rows[std::size_t(i)]->symbol;
        return out;
    };
    EXPECT_EQ(names(watchSort::sortedOrder(rows, watchSort::Key::Symbol, false)),
              QStringList({"A", "B", "a", "a10", "a2", "b"}));
    EXPECT_EQ(names(watchSort::sortedOrder(rows, watchSort::Key::Exchange, true)),
              QStringList({"b", "B", "a2", "A", "a10", "a"}));
}

// The function answers whether the tap should sort, and moves the mark. It does not choose a
// direction: that comes from nextDirection and is stored by the caller.
TEST(MarketWatchRulesTest, TheFirstTapMarksAHeaderAndTheNextOnesSort) {
    std::vector<tableColumnsModelClass::ColumnItem> columns;
    for (const auto& entry : screenColumnData::getColumnNames(Num::integer(4)))
        if (entry.screenId == 30) columns = entry.columns;
    ASSERT_EQ(columns.size(), 21u);
    // Gives the number of columns if the title is missing, which is one past the last valid index.
    const auto at = [&](const QString& title) {
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i].title == title) return i;
        return columns.size();
    };
    const std::size_t ltp = at("LTP");
    const std::size_t symbol = at("SYMBOL");

    EXPECT_FALSE(watchSort::tapHeader(columns, ltp));
    EXPECT_TRUE(columns[ltp].isSortColumn);
    EXPECT_TRUE(watchSort::tapHeader(columns, ltp)) << "a marked header sorts";
    // Set by hand in place of the caller, so there is a sort state for the tap on another header
    // to forget.
    columns[ltp].sortDirection = 1;

    EXPECT_FALSE(watchSort::tapHeader(columns, symbol));
    EXPECT_TRUE(columns[symbol].isSortColumn);
    EXPECT_FALSE(columns[ltp].isSortColumn);
    EXPECT_EQ(columns[ltp].sortDirection, 0) << "another header forgets every sort state";
    int marked = 0;
    // Adds the flags as 0 or 1, which shows that no column other than the tapped one is still
    // marked.
    for (const auto& c : columns) marked += c.isSortColumn;
    EXPECT_EQ(marked, 1);

    // An unsorted column starts in descending order, and from then on the two directions
    // alternate. A value outside -1, 0 and 1 has no next direction.
    EXPECT_EQ(watchSort::nextDirection(0), 1);
    EXPECT_EQ(watchSort::nextDirection(1), -1);
    EXPECT_EQ(watchSort::nextDirection(-1), 1);
    EXPECT_EQ(watchSort::nextDirection(2), std::nullopt);
}

// Two steps keep the selection right: afterRemoval gives the new index, and retake then reads the
// quote and the tab symbol found there. The tab symbol is looked up by the row's symbol and not by
// position, since separators have no entry in the tab list.
TEST(MarketWatchRulesTest, TheSelectionStaysOnItsRowOrFollowsTheRowNowAtItsIndex) {
    struct Removal {
        // The count is the number of rows before the removal. With 3 rows and the last one both
        // selected and removed, index 2 no longer exists and becomes 1.
        int selected, removed, count, after;
    };
    const Removal removals[] = {
        {2, 2, 3, 1},    // the selected last row: the new last row
        {0, 0, 1, -1},   // the only row: none left
        {3, 1, 5, 2},    // a row above: the selection moves up with its row
        {1, 1, 4, 1},    // the selected row, not the last: the index stays
        {-1, 0, 2, -1},  // no selection
    };
    for (const Removal& r : removals) {
        EXPECT_EQ(watchSelection::afterRemoval(r.selected, r.removed, r.count), r.after)
            << r.selected << " " << r.removed << " " << r.count;
    }

    // ORPHAN is in the rows but not in the tab list, and the blank quote stands for a separator.
    // The two symbols that have tab entries carry different ids, so a lookup by the wrong index
    // would be noticed.
    const std::vector<QuotePtr> rows = {quoteOf("A"), watchRows::blankQuote(), quoteOf("B"), quoteOf("ORPHAN")};
    const std::vector<SymbolData> tab = {tabSymbol("A", 11), tabSymbol("B", 12)};
    // The selection held before each call. Its symbol is in none of the rows, so finding it
    // afterwards proves that something was kept.
    const watchSelection::Selection start{quoteOf("OLD"), tabSymbol("OLD", 99)};

    const auto onB = watchSelection::retake(rows, 2, tab, start);
    EXPECT_EQ(onB.script->symbol, "B");
    EXPECT_NE(onB.script, rows[2]) << "a copy: nothing done to the selection reaches the row";
    ASSERT_TRUE(onB.symbolData);
    EXPECT_EQ(onB.symbolData->userTabSymbolId, Num::integer(12));

    const auto onBlank = watchSelection::retake(rows, 1, tab, start);
    EXPECT_TRUE(watchRows::isBlank(*onBlank.script));
    ASSERT_TRUE(onBlank.symbolData);
    EXPECT_EQ(onBlank.symbolData->symbol, "OLD") << "a separator has no tab symbol to take";

    EXPECT_FALSE(watchSelection::retake(rows, 3, tab, start).symbolData) << "a row without a tab symbol has none";

    // An index of -1 clears both parts, unlike a separator, which keeps the earlier tab symbol.
    const auto none = watchSelection::retake(rows, -1, tab, start);
    EXPECT_TRUE(watchRows::isBlank(*none.script));
    EXPECT_FALSE(none.symbolData);

    // An index past the last row changes nothing: the very same quote record is handed back.
    const auto outside = watchSelection::retake(rows, 9, tab, start);
    EXPECT_EQ(outside.script, start.script);
}

// Only the exact text "0" is corrected to "1"; "0.0" and "10" pass through untouched. The quantity
// is lots times lot size, and an empty result means that the quantity box is to be left as it is.
TEST(MarketWatchRulesTest, TheLotBoxGivesTheQuantity) {
    EXPECT_EQ(lotQuantity::normalisedLots("0"), "1");
    EXPECT_EQ(lotQuantity::normalisedLots("0.0"), "0.0");
    EXPECT_EQ(lotQuantity::normalisedLots("10"), "10");

    struct Case {
        const char* name;
        const char* lots;
        std::optional<Num> lotSize;
        bool isValidQty;
        std::optional<QString> quantity;
    };
    // The number of lots has to be whole if the quantity is valid; otherwise lots divided by size
    // has to be whole. So 2 / 100 gives nothing, 200 / 100 is 2 and gives 200 * 100 = 20000, and
    // 1.5 / 0.5 is 3 and gives 0.75, which is shown as "1".
    const Case cases[] = {
        {"whole lots of a valid quantity", "2", Num::integer(100), true, QString("200")},
        {"whole lots, quantity invalid, lots / size not whole", "2", Num::integer(100), false, std::nullopt},
        {"lots / size whole", "200", Num::integer(100), false, QString("20000")},
        {"a fraction of a lot", "1.5", Num::integer(1), true, std::nullopt},
        {"a fraction over a fractional size", "1.5", Num::real(0.5), false, QString("1")},
        {"whole lots written with zeros after the point", "2.00", Num::integer(100), true, QString("200")},
        {"not a number", "abc", Num::integer(100), true, std::nullopt},
        {"empty", "", Num::integer(100), true, std::nullopt},
        {"a zero lot size", "2", Num::integer(0), true, std::nullopt},
        {"no lot size", "2", std::nullopt, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lotQuantity::quantityFor(c.lots, c.lotSize, c.isValidQty), c.quantity);
    }
}

// "ALL" is dropped for every role tested. Role 1 also loses the stop loss type, and role 4 gets
// one more type at the end that is not in the session's list.
TEST(MarketWatchRulesTest, OrderTypesFollowTheRole) {
    using Type = constantModelClass::Type;
    const std::vector<Type> session = {
        {"ALL", ""}, {"Market", "market"}, {"Limit", "limit"}, {"Stop Loss", "stopLoss"}};
    struct Case {
        int role;
        QStringList ids;
    };
    const Case cases[] = {
        {1, {"market", "limit"}},
        {2, {"market", "limit", "stopLoss"}},
        {3, {"market", "limit", "stopLoss"}},
        {4, {"market", "limit", "stopLoss", "123"}},
        {5, {"market", "limit", "stopLoss"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        QStringList ids;
        // A type without an id would show as "?", which no expected list contains.
        for (const Type& t : watchOrderTypes::forRole(session, Num::integer(c.role))) ids << t.id.value_or("?");
        EXPECT_EQ(ids, c.ids);
    }
    const auto client = watchOrderTypes::forRole(session, Num::integer(4));
    EXPECT_EQ(client.back().name, "Intraday");
    // Searched in the list already filtered by role. When the session has no market type the
    // result is empty, so a caller has to check it before use.
    EXPECT_EQ(watchOrderTypes::marketType(client)->name, "Market");
    EXPECT_FALSE(
        watchOrderTypes::marketType(watchOrderTypes::forRole({{"ALL", ""}, {"Limit", "limit"}}, Num::integer(2))));
}

}  // namespace

}  // namespace market_watch_rules_test
