#pragma once

#include "model/userLogListModelClass.h"
#include "ui/reports/ChangeLogController.h"

namespace reportWindows {
const Differences& activityReport();
}  // namespace reportWindows

// "Activity Report": the user change log (switches, status, name, phone and group, parent, brokerage,
// leverage), one log type at a time. The record strip shows the server's count.
class LogHistoryController : public ChangeLogController<userLogListModelClass::UserLogData> {
    Q_OBJECT
public:
    using UserLogData = userLogListModelClass::UserLogData;

    LogHistoryController();

    Set columnsFor(const Type& type) const override;
    // The new value (or the old one) of `entry` for the log type `id`; "" for a type of no value.
    static QString getnewValue(const QString& id, const UserLogData& entry, bool isOld = false);
    // The same for the type of the last load.
    QString getnewValue(const UserLogData& entry, bool isOld = false) const;

    GridRows<const UserLogData> arrUserLogs() const { return rows.rows(); }

protected:
    std::vector<Type> constantModelClass::ConstantData::*typeList() const override {
        return &constantModelClass::ConstantData::userLogFilter;
    }
    void requestLog(std::int64_t page, const QString& logStatus, const LogFilters& filters, PageDone done) override;
};
