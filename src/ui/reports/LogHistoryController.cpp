/*
 * Adapts the change-log base to user logs, where one record carries many pairs of new and old
 * fields and the log type decides which pair matters. columnsFor builds the columns for a type,
 * and their cells call getnewValue with that type's id, so a column keeps reading the field it was
 * made for. requestLog fetches one page with the filters it is given and passes the result back
 * through done.
 */
#include "ui/reports/LogHistoryController.h"

#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"

namespace reportWindows {

const Differences& activityReport() {
    static const Differences d{
        .title = QStringLiteral("Activity Report"),
        .notFoundText = QStringLiteral("Activity report not found"),
        .files = {QStringLiteral("Logs History"), QStringLiteral("LogsHistory"), QStringLiteral("ActivityReport.xlsx")},
        .firstButton = QStringLiteral("Submit"),
        .clearLoads = false,
    };
    return d;
}

}  // namespace reportWindows

using userLogListModelClass::UserLogData;

namespace {

using R = const UserLogData&;
using Cell = reportWindows::Cell<UserLogData>;

// The cell's own title is left empty because the title is given to set.add along with the cell.
Cell textOf(std::optional<QString> UserLogData::*m) {
    return {{}, [m](R r) { return reportWindows::text(r.*m); }};
}

// The log types whose values are numbers.
bool isNumberType(const QString& id) {
    return id == QStringLiteral("turnoverwise") || id == QStringLiteral("symbolwise") ||
           id == QStringLiteral("leverage");
}

}  // namespace

// Rows are keyed by log id; an entry without one has no key.
LogHistoryController::LogHistoryController()
    : ChangeLogController(reportWindows::activityReport(), [](const UserLogData& row) {
          return row.logId ? std::optional<qint64>(row.logId->toInt()) : std::nullopt;
      }) {}

// Ids are compared exactly, letter case included, and an id not listed gives an empty text. A new
// log type therefore needs a branch here, and an entry in isNumberType if its value is a number.
QString LogHistoryController::getnewValue(const QString& id, const UserLogData& e, bool isOld) {
    using reportWindows::plain;
    using reportWindows::text;
    if (id == QStringLiteral("view_only")) return text(isOld ? e.oldViewOnlyValue : e.viewOnlyValue);
    if (id == QStringLiteral("bet")) return text(isOld ? e.oldBetValue : e.betValue);
    if (id == QStringLiteral("close_only")) return text(isOld ? e.oldCloseOnlyValue : e.closeOnlyValue);
    if (id == QStringLiteral("margin_square_off")) return text(isOld ? e.oldAutoSquareOffValue : e.autoSquareOffValue);
    // No old value is logged for it.
    if (id == QStringLiteral("fifteenDays")) return text(e.fifteenDaysValue);
    // Both brokerage types read the same pair of price fields.
    if (id == QStringLiteral("turnoverwise") || id == QStringLiteral("symbolwise"))
        return plain(isOld ? e.oldBrokeragePrice : e.brokeragePrice);
    if (id == QStringLiteral("status")) return text(isOld ? e.oldStatusValue : e.statusValue);
    if (id == QStringLiteral("edit_user")) return text(isOld ? e.oldName : e.name);
    if (id == QStringLiteral("shift_user")) return text(isOld ? e.oldParentName : e.parentName);
    if (id == QStringLiteral("leverage")) return plain(isOld ? e.oldLeverage : e.leverage);
    return {};
}

// Goes by the type that was loaded, not the one now selected in the filter, so the value fits the
// rows held. Before a type is loaded the result is empty.
QString LogHistoryController::getnewValue(const UserLogData& entry, bool isOld) const {
    const std::optional<Type>& type = loadedLogType();
    return type ? getnewValue(type->id.value_or(QString()), entry, isOld) : QString();
}

// There are two shapes. "edit_user" gives nine columns: the user name, three new and old pairs,
// then time and author of the change. Other types give five, with a single pair whose titles carry
// the type's name.
LogHistoryController::Set LogHistoryController::columnsFor(const Type& type) const {
    const QString id = type.id.value_or(QString());
    Set set;
    set.add(QStringLiteral("USERNAME"), 80, textOf(&UserLogData::userName));
    if (id == QStringLiteral("edit_user")) {
        set.add(QStringLiteral("NEW EDIT USER"), 120, textOf(&UserLogData::name));
        set.add(QStringLiteral("OLD EDIT USER"), 120, textOf(&UserLogData::oldName));
        set.add(QStringLiteral("NEW PHONE"), 120, textOf(&UserLogData::phone));
        set.add(QStringLiteral("OLD PHONE"), 120, textOf(&UserLogData::oldPhone));
        set.add(QStringLiteral("NEW GROUP NAME"), 140, textOf(&UserLogData::groupName));
        set.add(QStringLiteral("OLD GROUP NAME"), 140, textOf(&UserLogData::oldGroupName));
    } else {
        // Without a type the titles carry no name.
        const QString name = changeLogs::upperName(type);
        // The space belongs to the suffix, so a name of STATUS gives "NEW STATUS" and an empty
        // name gives "NEW" without a trailing space.
        const QString suffix = name.isEmpty() ? QString() : QLatin1Char(' ') + name;
        const bool number = isNumberType(id);
        // false comes first, which puts the NEW column before the OLD one. The cell copies id and
        // isOld because it is used after this call has returned.
        for (const bool isOld : {false, true}) {
            set.add((isOld ? QStringLiteral("OLD") : QStringLiteral("NEW")) + suffix, 150,
                    Cell{{}, [id, isOld](R r) { return getnewValue(id, r, isOld); }, number});
        }
    }
    // Sorted by the time value, not by the formatted date text.
    set.add(QStringLiteral("UPDATED ON"), 180,
            Cell{{},
                 [](R r) { return reportWindows::dateTime(r.createdAt); },
                 false,
                 [](R r) { return reportWindows::byTime(r.createdAt); }});
    set.add(QStringLiteral("UPDATED BY"), 100, textOf(&UserLogData::updatedByName));
    return set;
}

// The reply goes to pageOf still optional, so the case of no reply is left to that function and
// not handled here.
void LogHistoryController::requestLog(std::int64_t page, const QString& logStatus, const LogFilters& filters,
                                      PageDone done) {
    dropdownFunctions::service().userLogsListCall(
        page, filters.startDate, filters.endDate, logStatus, filters.userId, this,
        [done](std::optional<AllApiCallService::UserLogListModel> reply) { done(pageOf(std::move(reply))); });
}
