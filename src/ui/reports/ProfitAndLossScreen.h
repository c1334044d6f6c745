#pragma once

#include "ui/reports/ProfitAndLossController.h"
#include "ui/widgets/BaseView.h"

class CustomButton;
class GridFrame;
class ReportBody;

// The Profit & Loss window's content: record strip, filter panel (user, Apply, Clear), the grid and
// its totals row, which follows the grid's horizontal scroll.
class ProfitAndLossScreen : public BaseView<ProfitAndLossController> {
public:
    explicit ProfitAndLossScreen(QWidget* parent = nullptr);

    ReportBody* body() const { return body_; }
    GridFrame* grid() const { return grid_; }
    CustomButton* applyButton() const { return apply_; }
    CustomButton* clearButton() const { return clear_; }

protected:
    void vBuilder() override;

private:
    void make(ProfitAndLossController& c);
    void totalFooterRow();

    ReportBody* body_ = nullptr;
    GridFrame* grid_ = nullptr;
    CustomButton* apply_ = nullptr;
    CustomButton* clear_ = nullptr;
};
