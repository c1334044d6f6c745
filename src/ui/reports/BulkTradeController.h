#pragma once

#include "model/bulkTradeModelClass.h"
#include "ui/reports/ReportListController.h"

namespace reportWindows {
const Differences& bulkTrades();
}  // namespace reportWindows

// "Bulk Trades": the bulk-trade alerts of the tree, page by page, narrowed by user, exchange and
// symbol. A tap on a symbol opens the Trades window on that exchange and symbol.
class BulkTradeController : public ReportListController<bulkTradeModelClass::BulkTradeData, qint64> {
    Q_OBJECT
public:
    using BulkTradeData = bulkTradeModelClass::BulkTradeData;

    BulkTradeController();

    static reportWindows::Cells<BulkTradeData> bulkTradeCells();
    // The Trades window over this one, on the row's exchange and symbol; nothing for a row that lacks
    // any of the five values that window needs. Returns whether it opened.
    static bool redirectTradeScreen(const BulkTradeData& row);

    GridRows<const BulkTradeData> arrBulkTrade() const { return rows.rows(); }

protected:
    PageRequest listRequest() override;
};
