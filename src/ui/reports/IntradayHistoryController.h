#pragma once

#include "model/constantModelClass.h"
#include "model/intradayHistoryListModelClass.h"
#include "ui/reports/ReportListController.h"

namespace reportWindows {
const Differences& intradayHistory();
}  // namespace reportWindows

// "Intraday History": the price bars of one symbol at one interval, in one reply. Nothing is asked
// for until View; a View that fails keeps the bars shown, and Clear asks for nothing.
class Intradayhistorycontroller
    : public ReportListController<intradayHistoryListModelClass::intradayHistoryData, QString> {
    Q_OBJECT
public:
    using intradayHistoryData = intradayHistoryListModelClass::intradayHistoryData;
    using Type = constantModelClass::Type;

    Intradayhistorycontroller();

    static reportWindows::Cells<intradayHistoryData> intradayCells();

    void onInit() override;
    // View: the three choices are checked in order, each with its own warning, before anything is sent.
    void onView();
    void getHistoryList() { onView(); }
    GridRows<const intradayHistoryData> arrIntradayHistory() const { return rows.rows(); }

    Observable<Type> selectedTiming;

protected:
    PageRequest listRequest() override;
    void pageLoaded(const GridPaging::Ticket& ticket, int firstRow) override;
    void clearFilters() override;
};
