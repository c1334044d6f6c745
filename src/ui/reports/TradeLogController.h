#pragma once

#include "model/tradeLogsModelClass.h"
#include "ui/reports/ReportListController.h"

namespace reportWindows {
const Differences& tradeLogs();
}  // namespace reportWindows

// "Trade Logs": the recorded changes of the orders and trades of the user's tree, page by page,
// narrowed by dates, user, exchange and symbol.
class TradeLogController : public ReportListController<tradeLogsModelClass::TradeLogData, qint64> {
    Q_OBJECT
public:
    using TradeLogData = tradeLogsModelClass::TradeLogData;

    TradeLogController();

    static reportWindows::Cells<TradeLogData> tradeLogCells();

    void getTradeList(bool isFromClear = false, bool isFromPaging = false) { load(isFromClear, isFromPaging); }
    GridRows<const TradeLogData> arrTradeLogs() const { return rows.rows(); }

protected:
    PageRequest listRequest() override;
};
