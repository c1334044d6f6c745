#pragma once

#include "ui/userdetails/OrderListPopUpController.h"
#include "ui/widgets/BaseView.h"
#include "ui/widgets/ContextMenuRegion.h"

class CustomButton;
class GridFrame;
class ReportBody;

// The Pending Orders tab: the record strip, the filter panel (order type, exchange, symbol, View,
// Clear; closed at start) and the grid with the row menu, the loading view or "Order not found".
// Built once and kept across tab switches.
class OrderListPopUpScreen : public BaseView<OrderListPopUpController> {
public:
    explicit OrderListPopUpScreen(QWidget* parent = nullptr);

    ReportBody* body() const { return body_; }
    GridFrame* grid() const { return grid_; }
    CustomButton* viewButton() const { return view_; }
    CustomButton* clearButton() const { return clear_; }
    QWidget* content() const { return content_; }
    bool isMenuShown() const { return menu_.isShown(); }
    // Shows the row menu at `windowPosition` (in the window's coordinates), as a right click does.
    void showRowMenu(QPoint windowPosition);

protected:
    void vBuilder() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void make(OrderListPopUpController& c);

    QWidget* content_ = nullptr;
    ReportBody* body_ = nullptr;
    GridFrame* grid_ = nullptr;
    CustomButton* view_ = nullptr;
    CustomButton* clear_ = nullptr;
    ContextMenuController menu_;
};
