#pragma once

#include "model/backOfficeActivityReportListModelClass.h"
#include "ui/reports/ChangeLogController.h"

namespace reportWindows {
const Differences& backOfficeActivityReport();
}  // namespace reportWindows

// "Back Office Activity Report": the back-office change log (exchanges, symbols, groups, quantities,
// brokerage, leverage, margins), one log type at a time. The record strip counts the rows loaded.
class Backofficeactivityreportcontroller
    : public ChangeLogController<backOfficeActivityReportListModelClass::BackOfficeActivityData> {
    Q_OBJECT
public:
    using BackOfficeActivityData = backOfficeActivityReportListModelClass::BackOfficeActivityData;

    Backofficeactivityreportcontroller();

    Set columnsFor(const Type& type) const override;
    // The square-off time limit, new or old, for that type; "" for any other type.
    QString getnewValue(const BackOfficeActivityData& entry, bool isOld = false) const;

    GridRows<const BackOfficeActivityData> arrBackOfficeLogs() const { return rows.rows(); }

protected:
    std::vector<Type> constantModelClass::ConstantData::*typeList() const override {
        return &constantModelClass::ConstantData::backOfficeLogFilter;
    }
    void requestLog(std::int64_t page, const QString& logStatus, const LogFilters& filters, PageDone done) override;
    void pageLoaded(const GridPaging::Ticket& ticket, int firstRow) override;
};

namespace backOfficeLogColumns {
// The columns of a log type id, with `typeName` in the titles that carry it; the fallback set for an
// id of no set.
changeLogs::ColumnSet<backOfficeActivityReportListModelClass::BackOfficeActivityData> of(const QString& id,
                                                                                         const QString& typeName);
}  // namespace backOfficeLogColumns
