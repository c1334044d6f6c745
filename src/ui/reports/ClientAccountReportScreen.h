#pragma once

#include "ui/reports/ClientAccountReportController.h"
#include "ui/widgets/BaseView.h"

class CustomButton;
class GridFrame;
class QScrollBar;
class ReportBody;

// The Account Report window's content: the side strip without a count, the filter panel (user for
// roles above client, exchange, symbol, type, P/L type, View, Clear), the grid and the totals row
// under the shown columns, which follows the grid's horizontal scroll.
class ClientAccountReportScreen : public BaseView<ClientAccountReportController> {
public:
    explicit ClientAccountReportScreen(QWidget* parent = nullptr);

    ReportBody* body() const { return body_; }
    GridFrame* grid() const { return grid_; }
    CustomButton* viewButton() const { return view_; }
    CustomButton* clearButton() const { return clear_; }

protected:
    void vBuilder() override;

private:
    void make(ClientAccountReportController& c);
    void totalFooterRow();

    ReportBody* body_ = nullptr;
    GridFrame* grid_ = nullptr;
    QScrollBar* follower_ = nullptr;
    CustomButton* view_ = nullptr;
    CustomButton* clear_ = nullptr;
};
