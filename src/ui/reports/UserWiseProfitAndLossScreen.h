#pragma once

#include "ui/reports/UserWiseProfitAndLossController.h"
#include "ui/widgets/BaseView.h"

class CustomButton;
class GridFrame;
class QPushButton;
class ReportBody;

// The User wise Profit & Loss window's content: record strip, filter panel (user, From and To dates,
// Apply, Clear), the grid and its totals row, which follows the grid's horizontal scroll.
class userWiseProfitAndLossScreen : public BaseView<userWiseProfitAndLossController> {
public:
    explicit userWiseProfitAndLossScreen(QWidget* parent = nullptr);

    ReportBody* body() const { return body_; }
    GridFrame* grid() const { return grid_; }
    QPushButton* fromField() const { return from_; }
    QPushButton* toField() const { return to_; }

protected:
    void vBuilder() override;

private:
    void make(userWiseProfitAndLossController& c);
    void totalContent();

    ReportBody* body_ = nullptr;
    GridFrame* grid_ = nullptr;
    QPushButton* from_ = nullptr;
    QPushButton* to_ = nullptr;
    CustomButton* apply_ = nullptr;
    CustomButton* clear_ = nullptr;
};
