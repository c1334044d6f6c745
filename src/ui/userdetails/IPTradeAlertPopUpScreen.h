#pragma once

#include <cstdint>
#include <optional>

#include "ui/userdetails/IPTradeAlertPopUpController.h"
#include "ui/widgets/BaseView.h"

class QVBoxLayout;

// One "IP Alert Trades" window: the header, the Exchange, Symbol and Qty lines, the "UserName" /
// "TotalQty" heading and one line per user. It shows the first alert its controller receives after
// the window opened and keeps its own copy of it.
class IPTradeAlertPopUpScreen : public BaseView<IPTradeAlertPopUpController> {
public:
    // `openedAt`: the controller's alert count when the window opened.
    explicit IPTradeAlertPopUpScreen(std::uint64_t openedAt, QWidget* parent = nullptr);

    const std::optional<IPTradeAlertPopUpController::Alert>& shownAlert() const { return shown_; }

protected:
    void vBuilder() override;

private:
    QWidget* headerViewContent();
    QWidget* sheetList(const QString& label, const QString& value, int index);
    QWidget* orderContent(int index);
    void body();

    std::uint64_t openedAt_;
    std::optional<IPTradeAlertPopUpController::Alert> shown_;
    QWidget* body_ = nullptr;
};
