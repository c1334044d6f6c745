/*
 * Supplies what the back office change log needs beyond the shared change-log controller: its
 * texts, its columns and its request. The columns come from a static table of groups, each naming
 * the log type ids it serves; picking a type looks up its group, and the result is a column set
 * with the type's name filled into the titles and two closing columns added. Cells are closures
 * over pointers to members, so the table holds no row data and is built once. Replies are turned
 * into pages for the base class, and the row count is published after a page is loaded.
 */
#include "ui/reports/Backofficeactivityreportcontroller.h"

#include <QStringList>

#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"

namespace reportWindows {

// Built on the first call and kept until the program ends, so the reference given to the base
// class constructor stays valid.
const Differences& backOfficeActivityReport() {
    static const Differences d{
        .title = QStringLiteral("Back Office Activity Report"),
        .notFoundText = QStringLiteral("Back office activity report not found"),
        .files = {QStringLiteral("Logs History"), QStringLiteral("LogsHistory"), QStringLiteral("ActivityReport.xlsx")},
        .firstButton = QStringLiteral("Submit"),
        .clearLoads = false,
    };
    return d;
}

}  // namespace reportWindows

using backOfficeActivityReportListModelClass::BackOfficeActivityData;

namespace backOfficeLogColumns {
namespace {

using D = BackOfficeActivityData;
using Cell = reportWindows::Cell<D>;

// Like the helpers below, it captures a pointer to member and reads that member from whichever row
// is passed in, so one cell serves the whole column.
Cell any(json::AnyValue D::*m) {
    return {{}, [m](const D& r) { return changeLogs::anyText(r.*m); }};
}
// Carries a second closure over the same member, through byTime, next to the shown text; the other
// helpers leave that slot at its default.
Cell date(std::optional<DateTime> D::*m) {
    return {{},
            [m](const D& r) { return reportWindows::dateTime(r.*m); },
            false,
            [m](const D& r) { return reportWindows::byTime(r.*m); }};
}
// Three outcomes: "true", "false", and an empty text for a missing value, so an unset flag is not
// mistaken for false.
Cell flag(std::optional<bool> D::*m) {
    return {{}, [m](const D& r) {
                const std::optional<bool>& v = r.*m;
                return v ? (*v ? QStringLiteral("true") : QStringLiteral("false")) : QString();
            }};
}
// The order types, joined by "," without a space.
Cell joined(std::vector<json::AnyValue> D::*m) {
    // Values A, B and C give "A,B,C"; an empty list gives an empty text.
    return {{}, [m](const D& r) {
                QStringList items;
                for (const json::AnyValue& v : r.*m) items << changeLogs::anyText(v);
                return items.join(QLatin1Char(','));
            }};
}
// "YES" only for the number 1.
Cell yesNo(json::AnyValue D::*m) {
    // A value that is no number, or any number other than 1, reads "NO". Unlike `flag`, this cell
    // does not show that a value is missing.
    return {{}, [m](const D& r) {
                const std::optional<Num> n = (r.*m).number();
                return n && n->toDouble() == 1.0 ? QStringLiteral("YES") : QStringLiteral("NO");
            }};
}

// One column: its title ("%1" stands for the type's name in capitals), its width, the width it
// opens at (0: the same) and its cell.
struct Column {
    // Plain Latin-1 text, turned into a QString only when a column set is built.
    const char* title;
    double width;
    double opensAt;
    Cell cell;
};

// The columns shared by one or more log types. `updatedByWidth` sizes the closing "UPDATED BY"
// column, which is not listed in `columns` because `of` adds it to each set.
struct Group {
    QStringList ids;
    std::vector<Column> columns;
    double updatedByWidth = 120;
};

// Filled by the lambda on first use and constant afterwards, so pointers to its groups stay good.
// No id appears in two groups; keep it so, since the lookup does not stop at the first match.
const std::vector<Group>& groups() {
    static const std::vector<Group> table = [] {
        // The three single-date types differ only in the pair of members they read. For a type
        // whose name in capitals is "CUT DATE", the last two titles become "NEW CUT DATE" and "OLD
        // CUT DATE".
        auto dated = [](const char* ids, std::optional<DateTime> D::*now, std::optional<DateTime> D::*old) {
            return Group{{QString::fromLatin1(ids)},
                         {{"EXCH", 80, 0, any(&D::exchangeName)},
                          {"SYMBOL", 150, 0, any(&D::symbolName)},
                          {"NEW %1", 180, 0, date(now)},
                          {"OLD %1", 180, 0, date(old)}}};
        };
        std::vector<Group> t;
        t.push_back(dated("cut_date", &D::cutDate, &D::oldCutDate));
        t.push_back(dated("close_date", &D::closeDate, &D::oldCloseDate));
        t.push_back(dated("launch_date", &D::launchDate, &D::oldLaunchDate));
        // Takes its titles from the type's name as the dated groups do, but the values go through
        // `any` because these members are not dates.
        t.push_back({{"new_position_square_off_time_limit"},
                     {{"EXCH", 80, 0, any(&D::exchangeName)},
                      {"SYMBOL", 150, 0, any(&D::symbolName)},
                      {"NEW %1", 300, 0, any(&D::newPositionSquareOffTimeLimit)},
                      {"OLD %1", 300, 0, any(&D::oldNewPositionSquareOffTimeLimit)}}});
        // Two values are logged under this id, and one type name could not tell their columns
        // apart, so the titles are written out.
        t.push_back({{"interval_time_and_alert_total_quantity"},
                     {{"EXCH", 80, 0, any(&D::exchangeName)},
                      {"SYMBOL", 120, 0, any(&D::symbolName)},
                      {"INTERVAL TIME", 120, 0, any(&D::intervalTime)},
                      {"OLD INTERVAL TIME", 140, 0, any(&D::oldIntervalTime)},
                      {"ALERT TOTAL QTY", 140, 0, any(&D::alertTotalQuantity)},
                      {"OLD ALERT TOTAL QTY", 160, 0, any(&D::oldAlertTotalQuantity)}}});
        // Each value is followed directly by its old one. The compiler rejects a helper that does
        // not fit the member's type, but two members of the same type swapped by mistake would
        // compile and show under the wrong titles.
        t.push_back({{"exchange_activity"},
                     {{"NAME", 80, 0, any(&D::name)},
                      {"OLD NAME", 80, 0, any(&D::oldName)},
                      {"TRADE ATTR", 100, 0, any(&D::tradeAttribute)},
                      {"OLD TRADE ATTRIBUTE", 160, 0, any(&D::oldTradeAttribute)},
                      {"ORDER TYPE", 180, 0, joined(&D::orderType)},
                      {"OLD ORDER TYPE", 180, 0, joined(&D::oldOrderType)},
                      {"HIGH LOW BETWEEN TRADE LIMIT", 220, 0, any(&D::highLowBetweenTradeLimitValue)},
                      {"OLD HIGH LOW BETWEEN TRADE LIMIT", 260, 0, any(&D::oldHighLowBetweenTradeLimitValue)},
                      {"ODD LOT TRADE", 120, 0, any(&D::oddLotTradeValue)},
                      {"OLD ODD LOT TRADE", 150, 0, any(&D::oldOddLotTradeValue)},
                      {"BROKERAGE TYPE VALUE", 180, 0, any(&D::brokerageTypeValue)},
                      {"OLD BROKERAGE TYPE VALUE", 210, 0, any(&D::oldBrokerageTypeValue)},
                      {"TRADE MARGIN AMOUNT", 180, 0, any(&D::tradeMarginAmount)},
                      {"OLD TRADE MARGIN AMOUNT", 210, 0, any(&D::oldTradeMarginAmount)},
                      {"TRADE MARGIN", 120, 0, any(&D::tradeMargin)},
                      {"OLD TRADE MARGIN", 150, 0, any(&D::oldTradeMargin)},
                      {"TRADE SECOND", 120, 0, any(&D::tradeSecond)},
                      {"OLD TRADE SECOND", 150, 0, any(&D::oldTradeSecond)},
                      {"SEQUENCE", 80, 0, any(&D::sequence)},
                      {"OLD SEQUENCE", 120, 0, any(&D::oldSequence)},
                      {"RESTRICT AFTER MARKET OPEN SL AND LIMIT MINUTES", 350, 0,
                       any(&D::restrictAfterMarketOpenSLAndLimitMinutes)},
                      {"OLD RESTRICT AFTER MARKET OPEN SL AND LIMIT MINUTES", 380, 0,
                       any(&D::oldRestrictAfterMarketOpenSLAndLimitMinutes)}}});
        // The widest group, mixing text, date and flag cells. The two "ALERT TOTAL QUANTITY"
        // columns are the only ones in the table with an opening width of their own: 190 against a
        // width of 160. "HIGH LOW SL LIMIT PERCENTAGE" reads an optional bool, so it shows true or
        // false and not a figure.
        t.push_back({{"symbol_activity"},
                     {{"MASTER NAME", 120, 0, any(&D::masterName)},
                      {"OLD MASTER NAME", 140, 0, any(&D::oldMasterName)},
                      {"NAME", 120, 0, any(&D::name)},
                      {"OLD NAME", 120, 0, any(&D::oldName)},
                      {"TITLE", 120, 0, any(&D::title)},
                      {"OLD TITLE", 120, 0, any(&D::oldTitle)},
                      {"EXPIRY DATE", 180, 0, date(&D::expiryDate)},
                      {"OLD EXPIRY DATE", 180, 0, date(&D::oldExpiryDate)},
                      {"CLOSE DATE", 180, 0, date(&D::closeDate)},
                      {"OLD CLOSE DATE", 180, 0, date(&D::oldCloseDate)},
                      {"CUT DATE", 180, 0, date(&D::cutDate)},
                      {"OLD CUT DATE", 180, 0, date(&D::oldCutDate)},
                      {"LAUNCH DATE", 180, 0, date(&D::launchDate)},
                      {"OLD LAUNCH DATE", 180, 0, date(&D::oldLaunchDate)},
                      {"DESCRIPTION", 180, 0, any(&D::description)},
                      {"OLD DESCRIPTION", 210, 0, any(&D::oldDescription)},
                      {"LOT SIZE", 80, 0, any(&D::lotSize)},
                      {"OLD LOT SIZE", 120, 0, any(&D::oldLotSize)},
                      {"TRADE MARGIN", 120, 0, any(&D::tradeMargin)},
                      {"OLD TRADE MARGIN", 150, 0, any(&D::oldTradeMargin)},
                      {"TRADE ATTR", 120, 0, any(&D::tradeAttribute)},
                      {"OLD TRADE ATTR", 120, 0, any(&D::oldTradeAttribute)},
                      {"ALLOW TRADE", 120, 0, any(&D::allowTradeValue)},
                      {"OLD ALLOW TRADE", 150, 0, any(&D::oldAllowTradeValue)},
                      {"DEFAULT IN WATCH LIST", 180, 0, flag(&D::defaultInWatchlist)},
                      {"OLD DEFAULT IN WATCH LIST", 200, 0, flag(&D::oldDefaultInWatchlist)},
                      {"STATUS VALUE", 120, 0, any(&D::statusValue)},
                      {"OLD STATUS VALUE", 140, 0, any(&D::oldStatusValue)},
                      {"AUTO TICK SIZE", 120, 0, any(&D::autoTickSizeValue)},
                      {"OLD AUTO TICK SIZE", 140, 0, any(&D::oldAutoTickSizeValue)},
                      {"NEW POSITION SQUARE OFF TIME LIMIT", 250, 0, any(&D::newPositionSquareOffTimeLimit)},
                      {"OLD NEW POSITION SQUARE OFF TIME LIMIT", 280, 0, any(&D::oldNewPositionSquareOffTimeLimit)},
                      {"INTERVAL TIME", 120, 0, any(&D::intervalTime)},
                      {"OLD INTERVAL TIME", 140, 0, any(&D::oldIntervalTime)},
                      {"ALERT TOTAL QUANTITY", 160, 190, any(&D::alertTotalQuantity)},
                      {"OLD ALERT TOTAL QUANTITY", 160, 190, any(&D::oldAlertTotalQuantity)},
                      {"HIGH LOW SL LIMIT PERCENTAGE", 220, 0, flag(&D::highLowSLLimitPercentage)},
                      {"OLD HIGH LOW SL LIMIT PERCENTAGE", 250, 0, flag(&D::oldHighLowSLLimitPercentage)}}});
        // Symbol and group name say where the limit applies and have no old counterpart; the four
        // limits after them come in pairs.
        const std::vector<Column> quantities{{"SYMBOL", 150, 0, any(&D::symbolName)},
                                             {"GROUP NAME", 80, 0, any(&D::groupName)},
                                             {"QTY MAX", 150, 0, any(&D::quantityMax)},
                                             {"OLD QTY MAX", 150, 0, any(&D::oldQuantityMax)},
                                             {"LOT MAX", 180, 0, any(&D::lotMax)},
                                             {"OLD LOT MAX", 100, 0, any(&D::oldLotMax)},
                                             {"BREAKUP QTY", 180, 0, any(&D::breakQuantity)},
                                             {"OLD BREAKUP QTY", 180, 0, any(&D::oldBreakQuantity)},
                                             {"BREAKUP LOT", 180, 0, any(&D::breakUpLot)},
                                             {"OLD BREAKUP LOT", 180, 0, any(&D::oldBreakUpLot)}};
        // One group answers to both ids, so a change to these columns shows for both log types.
        t.push_back({{"user_wise_group_data_association", "group_data_association"}, quantities});
        // A missing old default also reads "NO" here, so that text alone does not prove there was
        // an earlier value.
        t.push_back({{"group_activity"},
                     {{"EXCH", 80, 0, any(&D::exchangeName)},
                      {"OLD EXCH", 110, 0, any(&D::oldExchangeName)},
                      {"NAME", 120, 0, any(&D::name)},
                      {"OLD NAME", 120, 0, any(&D::oldName)},
                      {"GROUP DEFAULT", 130, 0, yesNo(&D::groupDefault)},
                      {"OLD GROUP DEFAULT", 150, 0, yesNo(&D::oldGroupDefault)},
                      {"REMARK", 180, 0, any(&D::remark)},
                      {"OLD REMARK", 180, 0, any(&D::oldRemark)}}});
        // Both brokerage types log the same pair of prices, so they share one layout.
        t.push_back({{"turnoverwise_brokerage", "symbolwise_brokerage"},
                     {{"EXCH", 80, 0, any(&D::exchangeName)},
                      {"SYMBOL", 150, 0, any(&D::symbolName)},
                      {"BROKERAGE PRICE", 180, 0, any(&D::brokeragePrice)},
                      {"OLD BROKERAGE PRICE", 180, 0, any(&D::oldBrokeragePrice)}}});
        t.push_back({{"leverage_activity"},
                     {{"NAME", 150, 0, any(&D::name)},
                      {"OLD NAME", 150, 0, any(&D::oldName)},
                      {"LEVERAGE ID", 180, 0, any(&D::leverageId)},
                      {"OLD LEVERAGE ID", 180, 0, any(&D::oldLeverageId)}}});
        // The closing 100 replaces the default 120 as the width of "UPDATED BY".
        t.push_back({{"trade_margin_activity"},
                     {{"EXCH", 80, 0, any(&D::exchangeName)},
                      {"SYMBOL", 170, 0, any(&D::symbolName)},
                      {"TRADE MARGIN AMOUNT", 180, 0, any(&D::tradeMarginAmount)},
                      {"OLD TRADE MARGIN AMOUNT", 220, 0, any(&D::oldTradeMarginAmount)},
                      {"TRADE MARGIN", 150, 0, any(&D::tradeMargin)},
                      {"OLD TRADE MARGIN", 150, 0, any(&D::oldTradeMargin)}},
                     100});
        return t;
    }();
    return table;
}

// Any other id, and none: the cut dates of whatever was loaded.
const Group& fallback() {
    // Has no ids because it is reached by failing to match, and no "%1" in its titles because
    // there may be no type to name.
    static const Group group{{},
                             {{"EXCH", 80, 0, any(&D::exchangeName)},
                              {"SYMBOL", 150, 0, any(&D::symbolName)},
                              {"CUT DATE", 150, 0, date(&D::cutDate)},
                              {"OLD CUT DATE", 150, 0, date(&D::oldCutDate)}},
                             100};
    return group;
}

}  // namespace

// Starts from the fallback and replaces it only on a match, so an empty or unknown id still yields
// a usable set. For "cut_date" the result is EXCH, SYMBOL, the new and old date, CREATED AT and
// UPDATED BY, with widths 80, 150, 180, 180, 180 and 120.
changeLogs::ColumnSet<D> of(const QString& id, const QString& typeName) {
    const Group* group = &fallback();
    if (!id.isEmpty()) {
        for (const Group& g : groups())
            if (g.ids.contains(id)) group = &g;
    }
    changeLogs::ColumnSet<D> set;
    for (const Column& c : group->columns) {
        QString title = QString::fromLatin1(c.title);
        // Calling arg on a text without a place marker makes Qt print a warning, so fixed titles
        // skip it.
        if (title.contains(QLatin1String("%1"))) title = title.arg(typeName);
        set.add(title, c.width, c.cell, c.opensAt);
    }
    // Added after the group's own columns, so each set, the fallback included, ends with when the
    // change was made and by whom.
    set.add(QStringLiteral("CREATED AT"), 180, date(&D::createdAt));
    set.add(QStringLiteral("UPDATED BY"), group->updatedByWidth, any(&D::updatedByUserName));
    return set;
}

}  // namespace backOfficeLogColumns

Backofficeactivityreportcontroller::Backofficeactivityreportcontroller()
    : ChangeLogController(reportWindows::backOfficeActivityReport(), [](const BackOfficeActivityData& row) {
          // The row's key is its log id as an integer, or none when the id is not a number. The
          // explicit optional gives both branches of the conditional a common type.
          const std::optional<Num> id = row.backOfficeLogId.number();
          return id ? std::optional<qint64>(id->toInt()) : std::nullopt;
      }) {}

// A type without an id is passed on as an empty text, which selects the fallback columns.
Backofficeactivityreportcontroller::Set Backofficeactivityreportcontroller::columnsFor(const Type& type) const {
    return backOfficeLogColumns::of(type.id.value_or(QString()), changeLogs::upperName(type));
}

// Gives a text for one log type only and an empty one for the others. It goes by loadedLogType(),
// and an absent id compares unequal to the literal, so a type without an id also ends in the empty
// result.
QString Backofficeactivityreportcontroller::getnewValue(const BackOfficeActivityData& entry, bool isOld) const {
    const std::optional<Type>& type = loadedLogType();
    if (!type || type->id != QStringLiteral("new_position_square_off_time_limit")) return {};
    return changeLogs::anyText(isOld ? entry.oldNewPositionSquareOffTimeLimit : entry.newPositionSquareOffTimeLimit);
}

void Backofficeactivityreportcontroller::requestLog(std::int64_t page, const QString& logStatus,
                                                    const LogFilters& filters, PageDone done) {
    // `done` is copied into the callback because the reply arrives after this method has returned.
    // An empty reply takes the same path through pageOf, so the caller hears of it too.
    dropdownFunctions::service().backOfficeActivityReportListCall(
        page, filters.startDate, filters.endDate, logStatus, filters.userId, this,
        [done](std::optional<AllApiCallService::BackOfficeActivityReportListModel> reply) {
            done(pageOf(std::move(reply)));
        });
}

void Backofficeactivityreportcontroller::pageLoaded(const GridPaging::Ticket& ticket, int firstRow) {
    // The base class goes first so that the count below is taken after it has handled the page.
    ChangeLogController::pageLoaded(ticket, firstRow);
    // This is the number of rows held in the grid, not a total read from the reply.
    totalRecord.set(rows.rowCount());
}
