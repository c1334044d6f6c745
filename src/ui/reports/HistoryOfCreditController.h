#pragma once

#include "model/creditListModelClass.h"
#include "ui/reports/ReportListController.h"

namespace reportWindows {
const Differences& creditHistory();
}  // namespace reportWindows

// "Credit History": the credits and debits of one user's account in the server's order, the
// signed-in user's own while none is chosen, all in one load, with the balance worked out here.
// Only a reply with statusCode 200 replaces the rows.
class HistoryOfCreditController : public ReportListController<creditListModelClass::creditData, qint64> {
    Q_OBJECT
public:
    using creditData = creditListModelClass::creditData;

    static constexpr QRgb debitColor = 0xFFFF0000;
    static constexpr QRgb otherColor = 0xFF2173FD;

    HistoryOfCreditController();

    static reportWindows::Cells<creditData> creditCells();

    void getCreditList() { load(); }
    GridRows<const creditData> arrCreditHistory() const { return rows.rows(); }

protected:
    PageRequest listRequest() override;
    // The record strip counts the rows held, not a total from the server.
    void pageLoaded(const GridPaging::Ticket& ticket, int firstRow) override;
};
