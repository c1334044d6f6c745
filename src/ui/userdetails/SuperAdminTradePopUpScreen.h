#pragma once

#include <cstdint>
#include <optional>

#include "ui/userdetails/SuperAdminTradePopUpController.h"
#include "ui/widgets/BaseView.h"

// One "Trade Details" window: the header and the Exchange, Symbol (underlined: the Trades window of
// that symbol), Total Buy Qty, Total Sell Qty and Total Qty lines. It shows the first alert its
// controller receives after the window opened and keeps its own copy of it.
class SuperAdminTradePopUpScreen : public BaseView<SuperAdminTradePopUpController> {
public:
    explicit SuperAdminTradePopUpScreen(std::uint64_t openedAt, QWidget* parent = nullptr);

    const std::optional<SuperAdminTradePopUpController::Alert>& shownAlert() const { return shown_; }

protected:
    void vBuilder() override;

private:
    QWidget* headerViewContent();
    QWidget* sheetList(const QString& label, const QString& value, int index, bool isUnderline = false);
    void body();

    std::uint64_t openedAt_;
    std::optional<SuperAdminTradePopUpController::Alert> shown_;
};
