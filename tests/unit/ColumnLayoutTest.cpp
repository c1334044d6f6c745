/*
 * Tests the column layouts of the table screens: the default columns for each role, the record
 * that describes one column, the list of screen titles, and the merge of defaults with a user's
 * stored layout. Defaults come from getColumnNames; the merge tests run them through
 * getColumnListFromDB against a database in a temporary directory. Such a load also writes, adding
 * defaults that are missing and deleting rows that no longer belong, so the order of loading,
 * editing, storing and loading again matters. The position decides where a column is shown, and
 * the column id ties a stored row to its default.
 */
#include <QFontMetricsF>
#include <QSet>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/ColumnKinds.h"
#include "core/ScreenColumnData.h"
#include "core/ScreenIds.h"
#include "model/Json.h"
#include "model/tableColumnsModelClass.h"
#include "storage/DbService.h"
#include "support/Printers.h"

namespace column_layout_test {

namespace {

using screenColumnData::getColumnListFromDB;
using screenColumnData::getColumnNames;
using screenColumnData::ScreenEntry;
using tableColumnsModelClass::ColumnItem;
using testing::ElementsAre;
using testing::ElementsAreArray;

std::optional<Num> role(int id) { return Num::integer(id); }
// An empty optional, for the case where the role is missing altogether.
const std::optional<Num> noRole;

// Returns a reference into `table`, so the table has to outlive its use. An unknown id throws,
// which GoogleTest reports as a failure of the running test, instead of dereferencing the end
// iterator.
const ScreenEntry& entry(const std::vector<ScreenEntry>& table, int screenId) {
    const auto it =
        std::find_if(table.begin(), table.end(), [&](const ScreenEntry& e) { return e.screenId == screenId; });
    if (it == table.end()) throw std::runtime_error("no screen " + std::to_string(screenId));
    return *it;
}

QStringList titles(const std::vector<ColumnItem>& columns) {
    QStringList out;
    for (const ColumnItem& c : columns) out << c.toString();
    return out;
}

QStringList titlesOf(int screenId, const std::optional<Num>& r) {
    return titles(entry(getColumnNames(r), screenId).columns);
}

// A template so that it serves const and mutable lists alike: on a mutable one the result can be
// assigned through, which the merge tests use to edit a column. The first match wins if a title
// occurs twice, and a column without a title never matches.
template <class List>
auto& named(List& columns, const QString& title) {
    const auto it = std::find_if(columns.begin(), columns.end(), [&](const ColumnItem& c) { return c.title == title; });
    if (it == columns.end()) throw std::runtime_error("no column " + title.toStdString());
    return *it;
}

// The parser is kept between calls. Each call turns its object into a ColumnItem before it
// returns, so no parsed object is still in use when the next text is read. Malformed text is a
// mistake in the test itself and throws.
ColumnItem read(const char* text) {
    static json::Parser parser;
    const std::optional<json::Object> o = parser.parseObject(std::string_view(text));
    if (!o) throw std::runtime_error("bad test JSON");
    return ColumnItem::fromJson(*o);
}

// ---- the default table ----

TEST(DefaultColumnTable, HasTheFortyOneScreensWithTheirExactTitles) {
    const std::vector<ScreenEntry> table = getColumnNames(role(1));
    ASSERT_EQ(table.size(), 41u);
    // A set drops duplicates, so a size of 41 for 41 entries proves that no two screens share an
    // id.
    QSet<int> ids;
    for (const ScreenEntry& e : table) ids.insert(e.screenId);
    EXPECT_EQ(ids.size(), 41);
    EXPECT_FALSE(ids.contains(12));
    // The ids 1 to 42 without 12 are exactly 41 numbers, so together with the size check no other
    // id can be present.
    for (int id = 1; id <= 42; ++id) EXPECT_EQ(ids.contains(id), id != 12) << id;

    // Titles are compared letter by letter, as the table spells them.
    EXPECT_EQ(entry(table, ScreenIds::userScriptPositionTracking).title, "User Script Psition Tracking");
    EXPECT_EQ(entry(table, ScreenIds::deletedTrades).title, "Deleted Teades");
    EXPECT_EQ(entry(table, ScreenIds::userUserList).title, "User List");
    // Two screens carry the title "User List", so a title cannot identify a screen; lookups go by
    // id.
    EXPECT_EQ(entry(table, ScreenIds::userPendingOrders).title, "User List");
    EXPECT_EQ(entry(table, ScreenIds::userTradeMargin).title, "Trade Margin");
    EXPECT_EQ(entry(table, ScreenIds::profitLossSummary).title, "Profit & Loss");
    EXPECT_EQ(entry(table, ScreenIds::userWiseProfitLoss).title, "User Wise Profit & Loss");
    EXPECT_EQ(entry(table, ScreenIds::inActiveUserList).title, "In-Active User List");
}

// Checks the rules the merge depends on, for five roles and for none: ids and titles are unique
// within a screen, and each id begins with the number of its screen.
TEST(DefaultColumnTable, EveryColumnBelongsToItsScreenUnderAnIdOfItsOwnForEveryRole) {
    for (const std::optional<Num>& r : {role(1), role(2), role(3), role(4), role(5), noRole}) {
        for (const ScreenEntry& e : getColumnNames(r)) {
            QSet<QString> ids;
            QSet<QString> names;
            for (const ColumnItem& c : e.columns) {
                EXPECT_EQ(c.screenId, std::optional<std::int64_t>(e.screenId));
                // Stops here if a value is absent, because the lines below dereference the id and
                // the title.
                ASSERT_TRUE(c.columnId && c.title && c.width && c.position && c.updatedWidth);
                // The dash belongs to the prefix: without it, an id such as "10-3" would also pass
                // for screen 1.
                EXPECT_TRUE(c.columnId->startsWith(QString::number(e.screenId) + "-")) << c.columnId->toStdString();
                ids.insert(*c.columnId);
                names.insert(*c.title);
            }
            EXPECT_EQ(ids.size(), static_cast<qsizetype>(e.columns.size())) << "screen " << e.screenId;
            // Unique titles are what lets `named` find a default column by its title alone.
            EXPECT_EQ(names.size(), static_cast<qsizetype>(e.columns.size())) << "screen " << e.screenId;
        }
    }
}

// One expectation for a screen and a role. An empty role means none was given, `first` is the
// first column in table order, and the two lists name columns that must or must not be there.
struct RoleCase {
    int screenId;
    std::optional<int> role;
    std::size_t count;
    QString first;
    std::vector<QString> present;
    std::vector<QString> absent;
};

class DefaultsPerRole : public testing::TestWithParam<RoleCase> {};

TEST_P(DefaultsPerRole, FollowTheRoleRules) {
    const RoleCase& c = GetParam();
    const std::optional<Num> r = c.role ? role(*c.role) : noRole;
    const QStringList got = titlesOf(c.screenId, r);
    EXPECT_EQ(static_cast<std::size_t>(got.size()), c.count) << got.join(" | ").toStdString();
    // value(0) gives an empty string for an empty list, so a screen without columns fails the
    // check instead of reading out of range.
    EXPECT_EQ(got.value(0), c.first);
    for (const QString& t : c.present) EXPECT_TRUE(got.contains(t)) << t.toStdString();
    for (const QString& t : c.absent) EXPECT_FALSE(got.contains(t)) << t.toStdString();
}

// The counts follow from the columns a role loses. Screen 2 has 18 for role 1; role 3 lacks
// checkBox, which leaves 17; role 4 lacks checkBox, U.NAME, P. USER, IP ADDRESS and DEVICE, which
// leaves 13. On screen 3, role 3 has 11 and role 4 has 9, without OUR % and USERS.
INSTANTIATE_TEST_SUITE_P(
    Roles, DefaultsPerRole,
    testing::Values(
        RoleCase{1, 4, 13, "U. NAME", {"M. PRICE"}, {"IP ADDRESS", "DEVICE"}},
        RoleCase{2, 4, 13, "ORDER ID", {"R. PRICE"}, {"checkBox", "U.NAME", "P. USER", "IP ADDRESS", "DEVICE"}},
        RoleCase{3, 4, 9, "checkBox", {"M2M AMT"}, {"OUR %", "USERS"}},
        RoleCase{5, 4, 4, "LOGIN TIME", {"USER TYPE"}, {"IP ADDRESS", "DEVICE ID"}},
        RoleCase{2, 1, 18, "checkBox", {"U.NAME", "DEVICE"}, {}},
        RoleCase{3, 1, 10, "EXCH", {"OUR %", "USERS"}, {"checkBox"}},
        RoleCase{18, 1, 4, "INDEX", {"U. NAME"}, {}},
        RoleCase{2, 3, 17, "ORDER ID", {"U.NAME"}, {"checkBox"}},
        RoleCase{3, 3, 11, "checkBox", {"USERS"}, {}},
        RoleCase{18, 3, 4, "INDEX", {"U. NAME"}, {}},
        RoleCase{18, 2, 3, "INDEX", {"MESSAGE", "RECEIVED ON"}, {"U. NAME"}},
        RoleCase{18, 5, 3, "INDEX", {}, {"U. NAME"}},
        RoleCase{1, 2, 15, "U. NAME", {"IP ADDRESS", "DEVICE"}, {}},
        RoleCase{1, 5, 15, "U. NAME", {"IP ADDRESS", "DEVICE"}, {}},
        // Without a role every "not ..." column is there and every "... only" one is not.
        RoleCase{2, std::nullopt, 17, "ORDER ID", {"IP ADDRESS"}, {"checkBox"}},
        RoleCase{3, std::nullopt, 11, "checkBox", {"USERS"}, {}},
        RoleCase{18, std::nullopt, 3, "INDEX", {}, {"U. NAME"}}));

TEST(DefaultColumnTable, MarketWatchIsTheSameForEveryRoleWithTheLastFiveUnselected) {
    for (const std::optional<Num>& r : {role(1), role(2), role(3), role(4), role(5), noRole}) {
        // Copied and not bound to a reference, since `entry` points into a table that nothing
        // keeps beyond this statement.
        const std::vector<ColumnItem> columns = entry(getColumnNames(r), ScreenIds::marketWatch).columns;
        ASSERT_EQ(columns.size(), 21u);
        // The starting selection follows from the position: a column at 15 is selected, one at 16
        // is not.
        for (const ColumnItem& c : columns) EXPECT_EQ(c.isSelected, *c.position < 16) << c.toString().toStdString();
        EXPECT_EQ(columns.front().title, std::optional<QString>("ARROW"));
        EXPECT_EQ(named(columns, "LUT").width, std::optional<double>(210));
    }
}

// Pins the ids because stored rows are matched by them. If a default got a new number, a row
// stored under the old one would be kept for its known title and the column could appear twice, as
// the merge test with id "41-77" shows.
TEST(DefaultColumnTable, ColumnIdsFollowEachScreensNumbering) {
    const std::vector<ScreenEntry> table = getColumnNames(role(1));
    struct Case {
        int screen;
        QString title;
        QString id;
    };
    // The number cannot be worked out from the title: DEVICE is 1-14 on screen 1 but 42-15 on
    // screen 42. The trailing spaces in "SYMBOL NAME " and "TIME STAMP " are part of those titles,
    // and the lookup fails without them.
    for (const Case& c : std::vector<Case>{{1, "SYMBOL", "1-3"},
                                           {1, "IP ADDRESS", "1-13"},
                                           {1, "DEVICE", "1-14"},
                                           {42, "DEVICE ID", "42-14"},
                                           {42, "DEVICE", "42-15"},
                                           {22, "checkBox", "22-1"},
                                           {5, "LOGIN TIME", "5-0"},
                                           {5, "LOGOUT TIME", "5-1"},
                                           {6, "EDIT", "6-0"},
                                           {6, "IP ADDRESS", "6-24"},
                                           {3, "USERS", "3-16"},
                                           {33, "DAYS", "33-17"},
                                           {24, "DATE", "24-12"},
                                           {24, "DEVICE ID", "24-10"},
                                           {32, "OUR BRK", "32-8"},
                                           {32, "OUR", "32-9"},
                                           {26, "SYMBOL NAME ", "26-0"},
                                           {27, "TIME STAMP ", "27-0"}}) {
        EXPECT_EQ(named(entry(table, c.screen).columns, c.title).columnId, std::optional<QString>(c.id))
            << c.screen << " " << c.title.toStdString();
    }
    // The two widths are separate values and need not start equal: here they are 130 and 75.
    const ColumnItem& tradeType = named(entry(table, ScreenIds::userTrade).columns, "TRADE TYPE");
    EXPECT_EQ(tradeType.width, std::optional<double>(130));
    EXPECT_EQ(tradeType.updatedWidth, std::optional<double>(75));
}

// Measures real texts in the cell font, so a change of font, inset or number format can make this
// fail although no width was touched.
TEST(DefaultColumnTable, ListColumnsOfNumbersDateTimesAndContractsStartWideEnoughForTheirWidestText) {
    // Font metrics need a QGuiApplication to exist, so this cannot run under a plain core
    // application.
    const QFontMetricsF metrics(columnKinds::cellFont());
    const auto fits = [&](const QString& text, double width) {
        // The inset is taken off twice, once for each side of the cell.
        return metrics.horizontalAdvance(text) <= width - 2 * columnKinds::cellInset;
    };
    // Texts of each kind as the lists show them, the widest the formats allow among them.
    struct Case {
        int screen;
        const char* title;
        columnKinds::Kind kind;
        // Sample texts that must fit the column; empty for plain text, where no width is promised.
        QStringList shown;
    };
    const Case cases[] = {
        {ScreenIds::pendingOrders, "QTY", columnKinds::Kind::quantity, {"10000.00", "-9999999999.00"}},
        {ScreenIds::pendingOrders, "LOT QTY", columnKinds::Kind::quantity, {"2000.00"}},
        {ScreenIds::trades, "LOT", columnKinds::Kind::quantity, {"-8888888888.88"}},
        {ScreenIds::netPosition, "NET QTY", columnKinds::Kind::quantity, {"-14000.00"}},
        {ScreenIds::pendingOrders, "ORDER D/T", columnKinds::Kind::dateTime,
         {"15/12/2026 10:58:09 AM", "28/08/2028 08:08:08 PM"}},
        {ScreenIds::trades, "EXECUTION D/T", columnKinds::Kind::dateTime, {"30/10/2030 00:00:00 PM"}},
        {ScreenIds::pendingOrders, "SYMBOL", columnKinds::Kind::contract,
         {"NIFTY JAN 25000 CE", "BANKNIFTY DEC 52500 PE", "MIDCPNIFTY MAR 12500 CE", "FINNIFTY DEC 23750 PE"}},
        {ScreenIds::netPosition, "SYMBOL", columnKinds::Kind::contract, {"BANKNIFTY DEC 52500 CE"}},
        {ScreenIds::netPosition, "M2M AMT", columnKinds::Kind::amount, {"-146443.95", "-999999999.99"}},
        {ScreenIds::userList, "USERNAME", columnKinds::Kind::text, {}},
    };
    const std::vector<ScreenEntry> table = getColumnNames(role(2));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen) + " " + c.title);
        // The kind comes from the title alone, so a title has the same kind on whichever screen it
        // stands.
        EXPECT_EQ(columnKinds::of(c.title), c.kind);
        const ColumnItem& column = named(entry(table, c.screen).columns, c.title);
        ASSERT_TRUE(column.width && column.updatedWidth);
        // For these columns both widths start out equal, so the measured width is also the one
        // kept in updatedWidth.
        EXPECT_EQ(*column.updatedWidth, *column.width);
        for (const QString& text : c.shown) EXPECT_TRUE(fits(text, *column.width)) << text.toStdString();
        if (c.kind != columnKinds::Kind::text) {
            EXPECT_TRUE(fits(columnKinds::widestText(c.kind), *column.width));
        }
    }
    // Every typed list column of every screen, for every role; the watch keeps its own widths.
    for (const std::optional<Num>& r : {role(1), role(2), role(3), role(4)}) {
        for (const ScreenEntry& screen : getColumnNames(r)) {
            for (const ColumnItem& column : screen.columns) {
                const columnKinds::Kind kind = columnKinds::of(*column.title);
                if (kind == columnKinds::Kind::text) continue;
                // Has to be skipped by id, because the kind depends only on the title. SYMBOL
                // counts as a contract there too, but the watch keeps it at 120, less than the
                // width of that kind.
                if (screen.screenId == ScreenIds::marketWatch) continue;
                // The kind's width is a lower bound; a column may start wider.
                EXPECT_GE(*column.width, columnKinds::width(kind))
                    << screen.screenId << " " << column.title->toStdString();
            }
        }
    }
    EXPECT_EQ(named(entry(table, ScreenIds::marketWatch).columns, "SYMBOL").width, std::optional<double>(120));
}

// ---- the column record ----

TEST(ColumnItemRecord, ReadsIsSelectedAsSelectedOnlyWhenAbsentNullOrTheInteger1) {
    struct Case {
        const char* json;
        bool selected;
    };
    // Only the integer 1 counts as selected among the values that are present. The text "1", the
    // real 1.0 and true all hide the column, while a missing or null value shows it.
    for (const Case& c : std::vector<Case>{{R"({})", true},
                                           {R"({"isSelected": null})", true},
                                           {R"({"isSelected": 1})", true},
                                           {R"({"isSelected": 0})", false},
                                           {R"({"isSelected": "1"})", false},
                                           {R"({"isSelected": 1.0})", false},
                                           {R"({"isSelected": true})", false},
                                           {R"({"isSelected": 2})", false}}) {
        EXPECT_EQ(read(c.json).isSelected, c.selected) << c.json;
    }
}

TEST(ColumnItemRecord, WritesItsMapFormInOrderAndReadsItBack) {
    ColumnItem c = read(
        R"({"title": "SYMBOL", "width": 140.0, "screenId": 1, "updatedWidth": 150.5, "columnId": "1-3", "position": 3,
            "isSelected": 0})");
    // Drag and sort state belongs to the running screen. It is set here to show that it is neither
    // written nor read back.
    c.dragStart = QPointF(4, 5);
    c.isSortColumn = true;
    c.sortDirection = 1;
    // The selection is written as 0 or 1 and not as a boolean, which matters because the reader
    // would take true as not selected. The width keeps its ".0" and the position stays an integer.
    EXPECT_EQ(c.toJson().dump(),
              R"({"title":"SYMBOL","width":140.0,"screenId":1,"updatedWidth":150.5,"columnId":"1-3","position":3,)"
              R"("isSelected":0})");

    const ColumnItem back = read(c.toJson().dump().c_str());
    EXPECT_EQ(back.width, std::optional<double>(140));
    EXPECT_EQ(back.updatedWidth, std::optional<double>(150.5));
    EXPECT_EQ(back.position, std::optional<std::int64_t>(3));
    EXPECT_FALSE(back.isSelected);
    EXPECT_EQ(back.dragStart, QPointF());
    EXPECT_FALSE(back.isSortColumn);
    EXPECT_EQ(back.sortDirection, 0);
    // An empty record writes null for everything except isSelected, which is 1, in line with how
    // an empty object is read.
    EXPECT_EQ(ColumnItem{}.toJson().dump(),
              R"({"title":null,"width":null,"screenId":null,"updatedWidth":null,"columnId":null,"position":null,)"
              R"("isSelected":1})");
}

// Equality ignores the id, widths and selection, so a changed layout still compares equal. Tests
// that care about those values have to check them one by one or compare the JSON.
TEST(ColumnItemRecord, IsIdentifiedByScreenAndTitleAlone) {
    const ColumnItem a = read(R"({"title": "SYMBOL", "screenId": 1, "columnId": "1-3", "width": 140.0})");
    const ColumnItem b =
        read(R"({"title": "SYMBOL", "screenId": 1, "columnId": "1-9", "width": 99.0, "isSelected": 0})");
    const ColumnItem otherScreen = read(R"({"title": "SYMBOL", "screenId": 2, "columnId": "1-3"})");
    // The trailing space makes this a different title; nothing is trimmed in the comparison.
    const ColumnItem otherTitle = read(R"({"title": "SYMBOL ", "screenId": 1, "columnId": "1-3"})");
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == otherScreen);
    EXPECT_FALSE(a == otherTitle);
    // Two absent titles and two absent screens count as equal, not as unknown.
    EXPECT_TRUE(ColumnItem{} == ColumnItem{});
    EXPECT_EQ(a.toString(), "SYMBOL");
    EXPECT_EQ(otherScreen.toString(), "SYMBOL");
}

// ---- the screen-title list ----

TEST(ScreenTitleList, ReadsItsItemsAndAnAbsentOrNullListAsEmpty) {
    using tableColumnsModelClass::ScreenTitleModel;
    // Shared by all calls of the lambda below, which returns a finished model and lets go of the
    // parsed object before the next text is parsed.
    json::Parser parser;
    auto readModel = [&](std::string_view text) {
        const std::optional<json::Object> o = parser.parseObject(text);
        if (!o) throw std::runtime_error("bad test JSON");
        return ScreenTitleModel::fromJson(*o);
    };
    EXPECT_TRUE(readModel("{}").screen.empty());
    EXPECT_TRUE(readModel(R"({"screen": null})").screen.empty());
    EXPECT_TRUE(readModel(R"({"screen": []})").screen.empty());

    const ScreenTitleModel builtIn = readModel(const_string::screenTitles);
    ASSERT_EQ(builtIn.screen.size(), 1u);
    EXPECT_EQ(builtIn.screen[0].name, std::optional<QString>("Login History"));
    EXPECT_EQ(builtIn.screen[0].id, std::optional<QString>("1"));

    const ScreenTitleModel two = readModel(R"({"screen": [{"name": "Trades", "id": "2"}, {"id": "3"}]})");
    ASSERT_EQ(two.screen.size(), 2u);
    // An item without a name is kept with the name absent, so the list does not shrink.
    EXPECT_EQ(two.screen[1].name, std::nullopt);
    EXPECT_EQ(two.screen[1].id, std::optional<QString>("3"));
    // Written in the shape it was read from, an absent text as null.
    EXPECT_EQ(two.toJson().dump(), R"({"screen":[{"name":"Trades","id":"2"},{"name":null,"id":"3"}]})");
    // Compares the text byte for byte, so the built-in constant must stay in the compact form dump
    // writes, with the name before the id. Adding a space to it would fail here.
    EXPECT_EQ(builtIn.toJson().dump(), std::string(const_string::screenTitles));
    EXPECT_EQ(ScreenTitleModel{}.toJson().dump(), R"({"screen":[]})");
}

// ---- the merge with the stored layout ----

class ColumnMerge : public testing::Test {
protected:
    // Runs before each test on a new fixture, so a test starts without stored columns. Within a
    // test, a second load of the same screen plays the part of reopening it.
    void SetUp() override { db.initDatabase(5, QStringLiteral("42")); }

    // Starts from an empty list each time, as a newly opened screen does. The call has a lasting
    // effect as well: it brings the stored rows of the screen into line with the role's defaults.
    std::vector<ColumnItem> load(int screenId, const std::optional<Num>& r = Num::integer(1)) {
        std::vector<ColumnItem> target;
        getColumnListFromDB(screenId, target, db, r);
        return target;
    }

    // The stored rows of a screen by column id: title and position.
    std::map<QString, std::pair<QString, std::int64_t>> stored(int screenId) {
        // Absent values become "?" and -1 so that they show up in a comparison. Rows with the same
        // id would fall together, so the size counts distinct ids.
        std::map<QString, std::pair<QString, std::int64_t>> rows;
        for (const StoredColumn& row : db.readColumns(screenId))
            rows[row.columnId.value_or("?")] = {row.title.value_or("?"), row.position.value_or(-1)};
        return rows;
    }

    // Declared before `db` on purpose: members are built in this order and destroyed in reverse,
    // so the directory exists before the database opens in it and is removed only after the
    // database object is gone.
    QTemporaryDir dir;
    DbService db{dir.path()};
};

TEST_F(ColumnMerge, TheFirstOpeningStoresTheDefaultsAndShowsThemByPosition) {
    const std::vector<ColumnItem> loginHistory = load(ScreenIds::loginHistory);
    // LOGOUT TIME comes first although LOGIN TIME leads the default table, since the list is
    // sorted by position.
    EXPECT_EQ(titles(loginHistory),
              (QStringList{"LOGOUT TIME", "LOGIN TIME", "USERNAME", "USER TYPE", "IP ADDRESS", "DEVICE ID"}));
    EXPECT_EQ(stored(ScreenIds::loginHistory).size(), 6u);

    // Equal default positions keep table order.
    const QStringList pending = titles(load(ScreenIds::pendingOrders));
    EXPECT_EQ(pending.mid(13), (QStringList{"IP ADDRESS", "DEVICE"}));
    EXPECT_EQ(stored(ScreenIds::pendingOrders).size(), 15u);

    const std::vector<ColumnItem> market = load(ScreenIds::marketWatch);
    // Unselected columns are loaded as well; they are only marked, not left out.
    EXPECT_EQ(market.size(), 21u);
    EXPECT_FALSE(named(market, "TSQ").isSelected);
    EXPECT_TRUE(named(market, "LTP").isSelected);
}

TEST_F(ColumnMerge, AReopenedScreenShowsTheStoredOrderWidthsAndSelection) {
    std::vector<ColumnItem> columns = load(ScreenIds::marketWatch);
    // Moves the first five columns to the end, so that the stored order clearly differs from the
    // default one.
    std::rotate(columns.begin(), columns.begin() + 5, columns.end());
    // The position is what gets stored, not the place in the vector, so the new order has to be
    // written into the columns before saving.
    for (std::size_t i = 0; i < columns.size(); ++i) columns[i].position = static_cast<std::int64_t>(i);
    named(columns, "SYMBOL").updatedWidth = 333;
    named(columns, "LTP").isSelected = false;
    db.addColumns(screenColumnData::toStoredColumns(columns));

    const std::vector<ColumnItem> again = load(ScreenIds::marketWatch);
    EXPECT_EQ(titles(again), titles(columns));
    EXPECT_EQ(named(again, "SYMBOL").updatedWidth, std::optional<double>(333));
    // Resizing changes updatedWidth alone; the default width of 120 is stored beside it and comes
    // back unchanged.
    EXPECT_EQ(named(again, "SYMBOL").width, std::optional<double>(120));
    EXPECT_FALSE(named(again, "LTP").isSelected);
    // TBQ was not touched here: it is unselected by default and must stay so after being stored
    // and read.
    EXPECT_FALSE(named(again, "TBQ").isSelected);
}

TEST_F(ColumnMerge, AKindsWidthIsStoredAtTheFirstOpeningAndAStoredWidthAlwaysWins) {
    // A user without a stored layout: the typed defaults are shown and stored as they are.
    std::vector<ColumnItem> columns = load(ScreenIds::pendingOrders);
    const double symbolWidth = columnKinds::width(columnKinds::Kind::contract);
    // Makes the later steps meaningful: the 90 stored below is then certain to be narrower than
    // the default.
    ASSERT_GT(symbolWidth, 140);
    EXPECT_EQ(named(columns, "SYMBOL").width, std::optional<double>(symbolWidth));
    const std::vector<ColumnItem> reopened = load(ScreenIds::pendingOrders);
    EXPECT_EQ(named(reopened, "SYMBOL").updatedWidth, std::optional<double>(symbolWidth));

    // Widths the user stored, narrower than the kind's, come back as stored.
    named(columns, "SYMBOL").updatedWidth = 90;
    named(columns, "QTY").width = 65;
    named(columns, "QTY").updatedWidth = 65;
    db.addColumns(screenColumnData::toStoredColumns(columns));
    const std::vector<ColumnItem> again = load(ScreenIds::pendingOrders);
    EXPECT_EQ(named(again, "SYMBOL").updatedWidth, std::optional<double>(90));
    // Even `width` itself comes back as stored, so the merge does not widen an existing column to
    // its kind's minimum.
    EXPECT_EQ(named(again, "QTY").width, std::optional<double>(65));
    EXPECT_EQ(named(again, "QTY").updatedWidth, std::optional<double>(65));
}

TEST_F(ColumnMerge, ARoleChangeDeletesTheColumnsLostAndAddsThoseGainedOnce) {
    load(ScreenIds::trades, Num::integer(4));  // a client: 13 columns stored
    ASSERT_EQ(stored(ScreenIds::trades).size(), 13u);
    // The client moved EXCH to the front.
    std::vector<StoredColumn> rows = db.readColumns(ScreenIds::trades);
    // -1 sorts before the default positions, so EXCH leads. The other rows keep theirs.
    for (StoredColumn& row : rows) row.position = row.title == "EXCH" ? -1 : row.position;
    db.addColumns(rows);

    const std::vector<ColumnItem> admin = load(ScreenIds::trades, Num::integer(1));
    // The 13 stored columns and the 5 gained ones make 18; a column added twice would raise the
    // count.
    EXPECT_EQ(admin.size(), 18u);
    EXPECT_EQ(stored(ScreenIds::trades).size(), 18u);
    // EXCH keeps the place the client gave it, while the gained checkBox and U.NAME fall in at
    // their default positions.
    EXPECT_EQ(titles(admin).mid(0, 4), (QStringList{"EXCH", "checkBox", "ORDER ID", "U.NAME"}));
    EXPECT_EQ(titles(admin).back(), "DEVICE");

    // Back to a client: the five columns a client lacks leave the store.
    const std::vector<ColumnItem> client = load(ScreenIds::trades, Num::integer(4));
    EXPECT_EQ(client.size(), 13u);
    EXPECT_EQ(stored(ScreenIds::trades).size(), 13u);
    EXPECT_EQ(stored(ScreenIds::trades).count("2-0"), 0u);
}

// The stale rows have ids and titles that the screen's defaults do not know. They stand at the
// front, in between and at the far end, so a loop that skipped an element after a deletion would
// leave one behind.
TEST_F(ColumnMerge, EveryStaleRowIsDeletedWhereverItStands) {
    load(ScreenIds::settlement);
    // The fourth value is the position: 0, 2 and 99. The third row is also unselected, which must
    // not save it from deletion.
    db.addColumns({{"10-90", "OLD A", 10, 0, 10.0, 10.0, 1},
                   {"10-91", "OLD B", 10, 2, 10.0, 10.0, 1},
                   {"10-92", "OLD C", 10, 99, 10.0, 10.0, 0},
                   {"11-90", "OLD D", 11, 0, 10.0, 10.0, 1}});
    const std::vector<ColumnItem> columns = load(ScreenIds::settlement);
    EXPECT_EQ(titles(columns), (QStringList{"U. NAME", "P/L", "BRK", "TOTAL"}));
    EXPECT_EQ(stored(ScreenIds::settlement).size(), 4u);
    EXPECT_EQ(stored(ScreenIds::creditHistory).count("11-90"), 1u);  // another screen's rows are left alone
}

// A stored row with an unknown id is kept when its title is known. The default with the proper id
// is missing from the store and gets added, so the title appears twice.
TEST_F(ColumnMerge, AStoredTitleUnderAnotherIdStaysAndTheDefaultJoinsIt) {
    load(ScreenIds::symbolWisePL);
    db.deleteColumn("41-1");
    db.addColumns({{"41-77", "SYMBOL", 41, 9, 100.0, 100.0, 1}});
    const std::vector<ColumnItem> columns = load(ScreenIds::symbolWisePL);
    EXPECT_EQ(titles(columns), (QStringList{"SYMBOL", "RELEASE PL", "M2M", "BRK", "NET PL", "SYMBOL"}));
    // The default takes its own early position and the odd row stays at 9, which puts it last.
    EXPECT_EQ(columns.front().columnId, std::optional<QString>("41-1"));
    EXPECT_EQ(columns.back().columnId, std::optional<QString>("41-77"));
    EXPECT_EQ(stored(ScreenIds::symbolWisePL).size(), 6u);
}

// The opposite case: the id is known but the stored title is not. The default replaces the whole
// row, so the title, the position (7 becomes 2) and the width (99 becomes 130) all change and
// nothing the user stored there survives.
TEST_F(ColumnMerge, ARenamedColumnIdIsTakenOverByItsDefault) {
    load(ScreenIds::symbolWisePL);
    db.addColumns({{"41-2", "RELEASE", 41, 7, 99.0, 99.0, 1}});
    const std::vector<ColumnItem> columns = load(ScreenIds::symbolWisePL);
    EXPECT_EQ(titles(columns), (QStringList{"SYMBOL", "RELEASE PL", "M2M", "BRK", "NET PL"}));
    const auto row = stored(ScreenIds::symbolWisePL).at("41-2");
    EXPECT_EQ(row.first, "RELEASE PL");
    EXPECT_EQ(row.second, 2);
    EXPECT_EQ(named(columns, "RELEASE PL").width, std::optional<double>(130));
}

// A closed database must not leave the screen empty. The defaults are still filtered by role, four
// of the six columns for a client, and sorted by position.
TEST_F(ColumnMerge, WithoutAnOpenDatabaseTheDefaultsAreShown) {
    db.closeDatabase();
    const std::vector<ColumnItem> columns = load(ScreenIds::loginHistory, Num::integer(4));
    EXPECT_EQ(titles(columns), (QStringList{"LOGOUT TIME", "LOGIN TIME", "USERNAME", "USER TYPE"}));
}

TEST_F(ColumnMerge, StoredRowsReadBackAsTheyWereWritten) {
    // The first load returns the defaults and the second what was stored from them, so the two
    // must match exactly.
    std::vector<ColumnItem> columns = load(ScreenIds::priceAlert);
    const std::vector<ColumnItem> again = load(ScreenIds::priceAlert);
    ASSERT_EQ(again.size(), columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // Compares the JSON because == on columns looks at the screen and title alone and would
        // miss a changed width, position or selection.
        EXPECT_EQ(again[i].toJson().dump(), columns[i].toJson().dump());
    }
}

}  // namespace

}  // namespace column_layout_test
