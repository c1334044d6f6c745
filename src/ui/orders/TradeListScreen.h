#pragma once

#include "ui/orders/TradeListController.h"
#include "ui/widgets/BaseView.h"
#include "ui/widgets/ContextMenuRegion.h"

class CustomButton;
class GridFrame;
class ReportBody;

// The Pending Orders window's content: record strip, filter panel (user, exchange, symbol, order
// type, View, Clear) and the grid with its row menu, which selects the row it opens on.
class TradeListScreen : public BaseView<TradeListController> {
public:
    explicit TradeListScreen(QWidget* parent = nullptr);

    ReportBody* body() const { return body_; }
    GridFrame* grid() const { return grid_; }
    CustomButton* viewButton() const { return view_; }
    CustomButton* clearButton() const { return clear_; }
    bool isMenuShown() const { return menu_.isShown(); }
    // Shows the row menu at `position` (in the window's coordinates), as a right click does.
    void showRowMenu(QPoint windowPosition);

protected:
    void vBuilder() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void make(TradeListController& c);
    // The floating window holding this screen (title bar included), or the screen when it is not in one.
    QWidget* windowFrame() const;
    QWidget* rowMenu(QWidget* window, QPoint position);

    ReportBody* body_ = nullptr;
    GridFrame* grid_ = nullptr;
    CustomButton* view_ = nullptr;
    CustomButton* clear_ = nullptr;
    ContextMenuController menu_;
};
