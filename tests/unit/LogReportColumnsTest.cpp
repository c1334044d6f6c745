/*
 * Checks the tables of the log reports: which columns each log type gets, what text each cell
 * shows for a row, and the running balance of credit entries. A column set holds a layout (titles
 * and widths) and cells (title, text function and number flag); the helpers turn the layout into
 * short strings and find a cell by its title. The back office sets come from
 * backOfficeLogColumns::of, chosen by type id and name, and the activity report's from
 * LogHistoryController. Rows are built in memory with only the fields a case needs, so the rest
 * also exercise the absent values.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <optional>
#include <vector>

#include "model/creditListModelClass.h"
#include "support/ScopedTimeZone.h"
#include "ui/reports/Backofficeactivityreportcontroller.h"
#include "ui/reports/LogHistoryController.h"

namespace log_report_columns_test {

using backOfficeActivityReportListModelClass::BackOfficeActivityData;
using creditListModelClass::creditData;
using userLogListModelClass::UserLogData;

namespace {

// Without an amount the field stays unset, which is not the same input as an amount of 0.
creditData lrcEntry(const char* type, std::optional<double> amount) {
    creditData row;
    row.transactionType = QString::fromLatin1(type);
    if (amount) row.amount = Num::real(*amount);
    return row;
}

// "TITLE width" or "TITLE width>opens" for each column of a set.
template <class Row>
QStringList lrcLayout(const changeLogs::ColumnSet<Row>& set) {
    QStringList out;
    // Both widths are dereferenced, so each column in a set has to carry them. A missing title
    // becomes an empty one.
    for (const auto& item : set.layout) {
        QString text = item.title.value_or(QString()) + ' ' + QString::number(*item.width);
        // The second width is added only where it differs, as in "ALERT TOTAL QUANTITY 160>190";
        // equal widths give just "EXCH 80".
        if (item.updatedWidth != item.width) text += '>' + QString::number(*item.updatedWidth);
        out << text;
    }
    return out;
}

template <class Row>
QString lrcText(const changeLogs::ColumnSet<Row>& set, const char* title, const Row& row) {
    // The first cell with the title wins. Titles are compared whole, so "TRADE MARGIN" does not
    // pick up "TRADE MARGIN AMOUNT" or "OLD TRADE MARGIN".
    for (const auto& cell : set.cells)
        if (cell.title == QString::fromLatin1(title)) return cell.text(row);
    // The empty text returned next would satisfy a check that expects "", so a mistyped or missing
    // title is recorded as a failure of its own.
    ADD_FAILURE() << "no cell " << title;
    return {};
}

// Adds the two columns that close each back office set. Only the width of the last one varies: 120
// by default, 100 for trade_margin_activity and the fallback set.
QStringList lrcWith(QStringList columns, double updatedBy = 120) {
    columns << "CREATED AT 180"
            << "UPDATED BY " + QString::number(updatedBy);
    return columns;
}

}  // namespace

// The balance runs from 0 in list order: a credit adds, anything else takes away (a first debit
// too), and an entry without an amount changes nothing.
TEST(LogReportColumnsTest, CreditBalancesRunInListOrder) {
    // In the first case 0 + 100 gives 100, less 30 gives 70, plus 50 gives 120. The type is
    // matched exactly: "Credit" with a capital is taken away like "refund", so 10 goes to 6 and
    // then to 5. An entry without an amount repeats the balance before it.
    const struct {
        const char* name;
        std::vector<creditData> rows;
        std::vector<double> balances;
    } cases[] = {
        {"credit, debit, credit",
         {lrcEntry("credit", 100), lrcEntry("debit", 30), lrcEntry("credit", 50)},
         {100, 70, 120}},
        {"a first debit", {lrcEntry("debit", 30), lrcEntry("credit", 50)}, {-30, 20}},
        {"no amount",
         {lrcEntry("credit", 100), lrcEntry("credit", std::nullopt), lrcEntry("debit", 40)},
         {100, 100, 60}},
        {"another type is taken away",
         {lrcEntry("credit", 10), lrcEntry("refund", 4), lrcEntry("Credit", 1)},
         {10, 6, 5}},
        {"none", {}, {}},
    };
    // Takes a copy of each case because runningBalances writes the balances into the rows it is
    // given, and the table is const.
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        creditListModelClass::runningBalances(c.rows);
        std::vector<double> got;
        // Gathers the balances in row order, so one comparison covers both the values and the
        // number of rows; the empty list must give an empty result.
        for (const creditData& row : c.rows) got.push_back(row.runningBalance);
        EXPECT_EQ(got, c.balances);
    }
}

// Every log type's columns, titles and widths in order, and the fallback set for an unknown id and
// for none.
TEST(LogReportColumnsTest, BackOfficeColumnSetsByType) {
    // The middle pair is titled after the type's name: "Cut Date" gives "NEW CUT DATE" and "OLD
    // CUT DATE".
    const QStringList dated{"EXCH 80", "SYMBOL 150", "NEW CUT DATE 180", "OLD CUT DATE 180"};
    // Types whose titles are fixed get "x" as their name: no X column is expected, so a title
    // wrongly built from the name would show. The last two rows expect the same fallback set, once
    // for an unknown id with a name and once with both empty.
    const struct {
        const char* id;
        const char* name;
        QStringList columns;
    } cases[] = {
        {"cut_date", "Cut Date", lrcWith(dated)},
        {"close_date", "Close Date", lrcWith({"EXCH 80", "SYMBOL 150", "NEW CLOSE DATE 180", "OLD CLOSE DATE 180"})},
        {"launch_date", "Launch Date",
         lrcWith({"EXCH 80", "SYMBOL 150", "NEW LAUNCH DATE 180", "OLD LAUNCH DATE 180"})},
        {"new_position_square_off_time_limit", "Sq Off Limit",
         lrcWith({"EXCH 80", "SYMBOL 150", "NEW SQ OFF LIMIT 300", "OLD SQ OFF LIMIT 300"})},
        {"interval_time_and_alert_total_quantity", "x",
         lrcWith({"EXCH 80", "SYMBOL 120", "INTERVAL TIME 120", "OLD INTERVAL TIME 140", "ALERT TOTAL QTY 140",
                  "OLD ALERT TOTAL QTY 160"})},
        {"exchange_activity", "x",
         lrcWith({"NAME 80",
                  "OLD NAME 80",
                  "TRADE ATTR 100",
                  "OLD TRADE ATTRIBUTE 160",
                  "ORDER TYPE 180",
                  "OLD ORDER TYPE 180",
                  "HIGH LOW BETWEEN TRADE LIMIT 220",
                  "OLD HIGH LOW BETWEEN TRADE LIMIT 260",
                  "ODD LOT TRADE 120",
                  "OLD ODD LOT TRADE 150",
                  "BROKERAGE TYPE VALUE 180",
                  "OLD BROKERAGE TYPE VALUE 210",
                  "TRADE MARGIN AMOUNT 180",
                  "OLD TRADE MARGIN AMOUNT 210",
                  "TRADE MARGIN 120",
                  "OLD TRADE MARGIN 150",
                  "TRADE SECOND 120",
                  "OLD TRADE SECOND 150",
                  "SEQUENCE 80",
                  "OLD SEQUENCE 120",
                  "RESTRICT AFTER MARKET OPEN SL AND LIMIT MINUTES 350",
                  "OLD RESTRICT AFTER MARKET OPEN SL AND LIMIT MINUTES 380"})},
        {"symbol_activity", "x",
         lrcWith({"MASTER NAME 120",
                  "OLD MASTER NAME 140",
                  "NAME 120",
                  "OLD NAME 120",
                  "TITLE 120",
                  "OLD TITLE 120",
                  "EXPIRY DATE 180",
                  "OLD EXPIRY DATE 180",
                  "CLOSE DATE 180",
                  "OLD CLOSE DATE 180",
                  "CUT DATE 180",
                  "OLD CUT DATE 180",
                  "LAUNCH DATE 180",
                  "OLD LAUNCH DATE 180",
                  "DESCRIPTION 180",
                  "OLD DESCRIPTION 210",
                  "LOT SIZE 80",
                  "OLD LOT SIZE 120",
                  "TRADE MARGIN 120",
                  "OLD TRADE MARGIN 150",
                  "TRADE ATTR 120",
                  "OLD TRADE ATTR 120",
                  "ALLOW TRADE 120",
                  "OLD ALLOW TRADE 150",
                  "DEFAULT IN WATCH LIST 180",
                  "OLD DEFAULT IN WATCH LIST 200",
                  "STATUS VALUE 120",
                  "OLD STATUS VALUE 140",
                  "AUTO TICK SIZE 120",
                  "OLD AUTO TICK SIZE 140",
                  "NEW POSITION SQUARE OFF TIME LIMIT 250",
                  "OLD NEW POSITION SQUARE OFF TIME LIMIT 280",
                  "INTERVAL TIME 120",
                  "OLD INTERVAL TIME 140",
                  "ALERT TOTAL QUANTITY 160>190",
                  "OLD ALERT TOTAL QUANTITY 160>190",
                  "HIGH LOW SL LIMIT PERCENTAGE 220",
                  "OLD HIGH LOW SL LIMIT PERCENTAGE 250"})},
        {"user_wise_group_data_association", "x",
         lrcWith({"SYMBOL 150", "GROUP NAME 80", "QTY MAX 150", "OLD QTY MAX 150", "LOT MAX 180", "OLD LOT MAX 100",
                  "BREAKUP QTY 180", "OLD BREAKUP QTY 180", "BREAKUP LOT 180", "OLD BREAKUP LOT 180"})},
        {"group_data_association", "x",
         lrcWith({"SYMBOL 150", "GROUP NAME 80", "QTY MAX 150", "OLD QTY MAX 150", "LOT MAX 180", "OLD LOT MAX 100",
                  "BREAKUP QTY 180", "OLD BREAKUP QTY 180", "BREAKUP LOT 180", "OLD BREAKUP LOT 180"})},
        {"group_activity", "x",
         lrcWith({"EXCH 80", "OLD EXCH 110", "NAME 120", "OLD NAME 120", "GROUP DEFAULT 130", "OLD GROUP DEFAULT 150",
                  "REMARK 180", "OLD REMARK 180"})},
        {"turnoverwise_brokerage", "x",
         lrcWith({"EXCH 80", "SYMBOL 150", "BROKERAGE PRICE 180", "OLD BROKERAGE PRICE 180"})},
        {"symbolwise_brokerage", "x",
         lrcWith({"EXCH 80", "SYMBOL 150", "BROKERAGE PRICE 180", "OLD BROKERAGE PRICE 180"})},
        {"leverage_activity", "x", lrcWith({"NAME 150", "OLD NAME 150", "LEVERAGE ID 180", "OLD LEVERAGE ID 180"})},
        {"trade_margin_activity", "x",
         lrcWith({"EXCH 80", "SYMBOL 170", "TRADE MARGIN AMOUNT 180", "OLD TRADE MARGIN AMOUNT 220", "TRADE MARGIN 150",
                  "OLD TRADE MARGIN 150"},
                 100)},
        {"no_such_type", "x", lrcWith({"EXCH 80", "SYMBOL 150", "CUT DATE 150", "OLD CUT DATE 150"}, 100)},
        {"", "", lrcWith({"EXCH 80", "SYMBOL 150", "CUT DATE 150", "OLD CUT DATE 150"}, 100)},
    };
    // The id of the case is put in the trace, as a failed comparison of two long lists would not
    // say which type it came from.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The name is put in capitals here, before the call, and the expected titles contain it in
        // that form.
        const auto set = backOfficeLogColumns::of(QString::fromLatin1(c.id), QString::fromLatin1(c.name).toUpper());
        EXPECT_EQ(lrcLayout(set), c.columns);
        // Has to stop on unequal sizes, because the loop below indexes both lists with one
        // counter.
        ASSERT_EQ(set.cells.size(), set.layout.size()) << "one cell per column";
        // Equal titles at each index mean that cell i belongs under column i; a swapped pair would
        // show values beneath the wrong heading.
        for (std::size_t i = 0; i < set.cells.size(); ++i) EXPECT_EQ(set.cells[i].title, set.layout[i].title);
    }
}

// The cells of a row: "YES" only for the number 1, order types joined by ",", dates in local time,
// any JSON value as its text, and absent values as "".
TEST(LogReportColumnsTest, BackOfficeCellTexts) {
    // Has to be in place before any date cell is made into text, since those show local time. This
    // zone is 5 hours 30 minutes ahead of UTC with no summer time, so the expected texts hold on
    // any machine.
    const ScopedTimeZone zone("Asia/Kolkata");
    using D = BackOfficeActivityData;
    const auto group = backOfficeLogColumns::of("group_activity", "GROUP ACTIVITY");
    // Both forms of the number 1 give "YES", while the text "1" and true give "NO". An absent
    // value is "NO" too, unlike the other cells here, which show nothing for one.
    const struct {
        json::AnyValue value;
        const char* shown;
    } defaults[] = {
        {json::AnyValue(Num::integer(1)), "YES"},
        {json::AnyValue(Num::real(1.0)), "YES"},
        {json::AnyValue(Num::integer(0)), "NO"},
        {json::AnyValue("1"), "NO"},
        {json::AnyValue(), "NO"},
        {json::AnyValue(true), "NO"},
    };
    for (const auto& c : defaults) {
        // A fresh row for each value, with the new and the old field set alike, so both columns
        // have to follow the same rule.
        D row;
        row.groupDefault = c.value;
        row.oldGroupDefault = c.value;
        EXPECT_EQ(lrcText(group, "GROUP DEFAULT", row), c.shown);
        EXPECT_EQ(lrcText(group, "OLD GROUP DEFAULT", row), c.shown);
    }

    const auto exchange = backOfficeLogColumns::of("exchange_activity", "EXCHANGE ACTIVITY");
    D row;
    // Two values are needed to show the separator, a comma without a space. The old list stays
    // empty and must give an empty text, not a stray comma.
    row.orderType = {json::AnyValue("market"), json::AnyValue("limit")};
    row.tradeMargin = json::AnyValue(Num::real(12.5));
    row.sequence = json::AnyValue(Num::integer(3));
    row.oddLotTradeValue = json::AnyValue(false);
    // A list is shown as compact JSON with its quotes kept, while a plain string such as the user
    // name below is shown without quotes.
    row.tradeSecond = json::AnyValue(nlohmann::ordered_json::parse(R"([1,"a"])"));
    row.updatedByUserName = json::AnyValue("superadmin");
    // The Z marks UTC, so the cell has to move the time by the zone: 09:15:30 becomes 14:45:30,
    // shown as 02:45:30 PM. The day is written before the month, giving 10/12/2026.
    row.createdAt = *DateTime::parseIso(std::string_view("2026-12-10T09:15:30.000Z"));
    EXPECT_EQ(lrcText(exchange, "ORDER TYPE", row), "market,limit");
    EXPECT_EQ(lrcText(exchange, "OLD ORDER TYPE", row), "");
    EXPECT_EQ(lrcText(exchange, "TRADE MARGIN", row), "12.5");
    EXPECT_EQ(lrcText(exchange, "SEQUENCE", row), "3");
    EXPECT_EQ(lrcText(exchange, "ODD LOT TRADE", row), "false");
    EXPECT_EQ(lrcText(exchange, "TRADE SECOND", row), R"([1,"a"])");
    EXPECT_EQ(lrcText(exchange, "OLD TRADE SECOND", row), "");
    EXPECT_EQ(lrcText(exchange, "CREATED AT", row), "10/12/2026 02:45:30 PM");
    EXPECT_EQ(lrcText(exchange, "UPDATED BY", row), "superadmin");

    // A name other than the type's usual one shows that the titles come from the argument while
    // the id still picks the fields: "NEW CUTOFF" reads cutDate.
    const auto cut = backOfficeLogColumns::of("cut_date", "CUTOFF");
    D dates;
    dates.cutDate = *DateTime::parseIso(std::string_view("2026-12-24T09:15:00.000Z"));
    dates.exchangeName = json::AnyValue("NSE");
    EXPECT_EQ(lrcText(cut, "NEW CUTOFF", dates), "24/12/2026 02:45:00 PM") << "the cell follows its column";
    EXPECT_EQ(lrcText(cut, "OLD CUTOFF", dates), "");
    EXPECT_EQ(lrcText(cut, "EXCH", dates), "NSE");

    // The fallback set has a fixed "CUT DATE" title and reads the same cutDate field, even with no
    // name given. The row has no symbol, so that cell is empty.
    const auto fallback = backOfficeLogColumns::of("", "");
    EXPECT_EQ(lrcText(fallback, "CUT DATE", dates), "24/12/2026 02:45:00 PM");
    EXPECT_EQ(lrcText(fallback, "SYMBOL", dates), "");
}

// The Activity Report's sets: the nine edit_user columns, the generic pair named after the type
// (numbers right-aligned for the brokerage and leverage types), and "NEW" / "OLD" without a type.
TEST(LogReportColumnsTest, ActivityReportColumnSets) {
    // One controller serves all the calls, with the type passed in each time.
    LogHistoryController c;
    using T = changeLogs::Type;
    // This set has pairs for the user, the phone and the group, where the other types below get a
    // single pair. Its widths are its own: 120 and 140 against 150 in the generic pair.
    EXPECT_EQ(lrcLayout(c.columnsFor(T{"Edit User", "edit_user"})),
              (QStringList{"USERNAME 80", "NEW EDIT USER 120", "OLD EDIT USER 120", "NEW PHONE 120", "OLD PHONE 120",
                           "NEW GROUP NAME 140", "OLD GROUP NAME 140", "UPDATED ON 180", "UPDATED BY 100"}));
    EXPECT_EQ(lrcLayout(c.columnsFor(T{"Status", "status"})),
              (QStringList{"USERNAME 80", "NEW STATUS 150", "OLD STATUS 150", "UPDATED ON 180", "UPDATED BY 100"}));
    // With an empty type the pair has nothing to be named after, and the titles must be plain
    // "NEW" and "OLD" with no trailing space.
    EXPECT_EQ(lrcLayout(c.columnsFor(T{})),
              (QStringList{"USERNAME 80", "NEW 150", "OLD 150", "UPDATED ON 180", "UPDATED BY 100"}));
    const auto leverage = c.columnsFor(T{"Leverage", "leverage"});
    // Index 1 is the new value, right after the username. The same index is checked for "status"
    // below, so the flag has to depend on the type and not on the position.
    EXPECT_TRUE(leverage.cells[1].number);
    EXPECT_FALSE(c.columnsFor(T{"Status", "status"}).cells[1].number);

    UserLogData e;
    e.name = "Suresh";
    e.phone = "98200";
    e.groupName = "Index A";
    e.parentName = "master2";
    // The "NEW EDIT USER" column shows the row's name field. The old phone was never set, so its
    // cell must be empty and not fall back to the new one.
    const auto editUser = c.columnsFor(T{"Edit User", "edit_user"});
    EXPECT_EQ(lrcText(editUser, "NEW EDIT USER", e), "Suresh");
    EXPECT_EQ(lrcText(editUser, "NEW PHONE", e), "98200");
    EXPECT_EQ(lrcText(editUser, "NEW GROUP NAME", e), "Index A");
    EXPECT_EQ(lrcText(editUser, "OLD PHONE", e), "");
}

// getnewValue by type id: the new and the old value, fifteenDays' one value for both, numbers as
// received, absent values and unknown types as "".
TEST(LogReportColumnsTest, ActivityReportValuesByType) {
    // One row carries the values of several types at once, so a type that reads another's field
    // would give a visibly wrong text: the status case must give "Active" and not "Yes" or "500".
    UserLogData e;
    e.fifteenDaysValue = "Yes";
    e.statusValue = "Active";
    e.oldStatusValue = "Inactive";
    e.leverage = Num::integer(500);
    e.oldLeverage = Num::integer(100);
    e.brokeragePrice = Num::real(0.0003);
    e.parentName = "master2";
    e.oldParentName = "master1";
    // shift_user compares the parent names, and turnoverwise shows the brokerage price with its
    // four decimals, 0.0003, neither rounded nor in exponent form. Its old price is not set on the
    // row, so the old text is empty.
    const struct {
        const char* id;
        const char* now;
        const char* old;
    } cases[] = {
        {"fifteenDays", "Yes", "Yes"},  {"status", "Active", "Inactive"},     {"leverage", "500", "100"},
        {"turnoverwise", "0.0003", ""}, {"shift_user", "master2", "master1"}, {"view_only", "", ""},
        {"no_such_type", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // Without the third argument the call gives the new value; passing true asks for the old
        // one. For fifteenDays both calls give "Yes", as there is just one field to read.
        EXPECT_EQ(LogHistoryController::getnewValue(c.id, e), c.now);
        EXPECT_EQ(LogHistoryController::getnewValue(c.id, e, true), c.old);
    }
}

}  // namespace log_report_columns_test
