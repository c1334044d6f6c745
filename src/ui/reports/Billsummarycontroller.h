#pragma once

#include "model/billSummaryListModelClass.h"
#include "ui/reports/ReportListController.h"

namespace reportWindows {
const Differences& billSummary();
}  // namespace reportWindows

// "Bill Summery": the server's bill figures, one row per user with the parent's name, in one load
// when the window opens; no filters and no further pages.
class Billsummarycontroller : public ReportListController<billSummaryListModelClass::BillSummaryData, QString> {
    Q_OBJECT
public:
    using BillSummaryData = billSummaryListModelClass::BillSummaryData;

    Billsummarycontroller();

    static reportWindows::Cells<BillSummaryData> billCells();

    void billSummaryList() { load(); }
    GridRows<const BillSummaryData> arrBillSummary() const { return rows.rows(); }

protected:
    PageRequest listRequest() override;
};
