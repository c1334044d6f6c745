#pragma once

#include "model/loginHistoryModelClass.h"
#include "ui/reports/ReportListController.h"

namespace reportWindows {
const Differences& loginHistory();
}  // namespace reportWindows

// "Login History": the sign-ins of one user of the tree, the signed-in user's own while none is
// chosen, page by page.
class LoginHistoryController : public ReportListController<loginHistoryModelClass::LoginHistoryData, qint64> {
    Q_OBJECT
public:
    using LoginHistoryData = loginHistoryModelClass::LoginHistoryData;

    LoginHistoryController();

    static reportWindows::Cells<LoginHistoryData> loginCells();

    void loginHistoryList(bool isFromPaging = false) { load(false, isFromPaging); }
    GridRows<const LoginHistoryData> arrLoginHistory() const { return rows.rows(); }

protected:
    PageRequest listRequest() override;
};
