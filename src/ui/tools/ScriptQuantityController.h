#pragma once

#include <vector>

#include "model/groupListModelClass.h"
#include "model/scriptQuantityModelClass.h"
#include "ui/reports/ReportListController.h"

namespace reportWindows {
const Differences& scriptQuantity();
}  // namespace reportWindows

// "Script Quantity": the quantity limits of each symbol of one group of one exchange, page by page.
// Nothing is asked for until View; the exchange's kind decides whether lots or quantities show.
class ScriptQuantityController : public ReportListController<scriptQuantityModelClass::scriptQuantityData, QString> {
    Q_OBJECT
public:
    using scriptQuantityData = scriptQuantityModelClass::scriptQuantityData;
    using groupListModelData = groupListModelClass::groupListModelData;

    ScriptQuantityController();

    static reportWindows::Cells<scriptQuantityData> quantityCells();
    // An exchange that trades in lots: "mcx" or "ce/pe", in any case.
    static bool isLotExchange(const ExchangeData& exchange);
    static bool isNoGroup(const groupListModelData& group);

    void onInit() override;
    // The groups of the exchange picked; the first becomes the choice.
    void callforGroupList(const std::optional<Num>& exchangeId);
    void onView();
    void getQuantityList(bool isFromPaging = false) { load(false, isFromPaging); }
    GridRows<const scriptQuantityData> arrScriptQuantity() const { return rows.rows(); }

    Observable<groupListModelData> selectedGroup{groupListModelData::placeholder()};
    std::vector<groupListModelData> groupList;
    // The screen's full column set as it was at opening.
    std::vector<ColumnItem> allColumnList;

protected:
    PageRequest listRequest() override;
    void pageLoaded(const GridPaging::Ticket& ticket, int firstRow) override;
    void clearFilters() override;

private:
    // SYMBOL and the limits of the chosen exchange's kind, in the order of allColumnList.
    void dynamicTitles();
};
