#pragma once

#include "model/tradeMarginListModelClass.h"
#include "ui/reports/ReportListController.h"

namespace reportWindows {
const Differences& tradeMargin();
const Differences& scriptMaster();
}  // namespace reportWindows

// The symbols with their margins and trading attributes, narrowed by exchange and a free search
// text: the base of "Trade Margin" and "Script Master", which read the same list.
class TradeMarginListController : public ReportListController<tradeMarginListModelClass::TradeMarginData, qint64> {
    Q_OBJECT
public:
    using TradeMarginData = tradeMarginListModelClass::TradeMarginData;

    GridRows<const TradeMarginData> arrTradeMargin() const { return rows.rows(); }

    Observable<QString> searchController;

protected:
    TradeMarginListController(const reportWindows::Differences& differences,
                              reportWindows::Cells<TradeMarginData> cells);

    PageRequest listRequest() override;
    void clearFilters() override;
};

// "Trade Margin": opens idle; View loads under the loading view; Clear empties the list without a
// request.
class TradeMarginController : public TradeMarginListController {
    Q_OBJECT
public:
    TradeMarginController();
    static reportWindows::Cells<TradeMarginData> tradeMarginCells();
};

// "Script Master": loads as it opens; View and Clear reload with the rows shown staying until the
// reply, with no loading view.
class ScriptMasterController : public TradeMarginListController {
    Q_OBJECT
public:
    ScriptMasterController();
    static reportWindows::Cells<TradeMarginData> scriptMasterCells();

    void onView();
    void onClear();
};
