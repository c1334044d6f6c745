/*
 * Shows the tab's content while its label is the window's selected menu entry and hides it
 * otherwise. The widgets are built on the first such display; after that each vBuilder run only
 * copies the controller's filter, busy and record state into them. Events of the grid's viewport
 * pass through eventFilter, which gives ContextMenuController one callback to select a row and one
 * to open the menu through showRowMenu.
 */
#include "ui/userdetails/OrderListPopUpScreen.h"

#include <QMouseEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "ui/grid/GridFrame.h"
#include "ui/orders/PendingOrderRowMenu.h"
#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/reports/ReportFilterRows.h"
#include "ui/userdetails/UserDetailsPopUpController.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/DropDowns.h"

OrderListPopUpScreen::OrderListPopUpScreen(QWidget* parent) : BaseView<OrderListPopUpController>(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void OrderListPopUpScreen::make(OrderListPopUpController& c) {
    content_ = new QWidget(this);
    layout()->addWidget(content_);
    auto* filter = reportFilterRows::panel(c);
    filter->setOpenWidth(OrderListPopUpController::filterWidth);
    filter->setOpen(c.isFilterOpen(), false);
    filter->addField(QStringLiteral("Order Type:"), dropdownFunctions::orderTypeDropDown(c.selectedOrderType, {}));
    reportFilterRows::addExchangeSymbol(*filter, c);
    const ReportFilterPanel::ApplyClear buttons = reportFilterRows::addViewClear(*filter, c);
    view_ = buttons.apply;
    clear_ = buttons.clear;
    body_ = ReportBody::install(content_, c, c.rows, filter, nullptr, OrderListPopUpController::notFoundText,
                                {.isRecordDisplay = true});
    grid_ = body_->gridFrame();
    // Qt delivers a table view's mouse events to its viewport, not to the view itself, so the
    // filter is installed there.
    if (grid_) grid_->view()->viewport()->installEventFilter(this);
}

void OrderListPopUpScreen::showRowMenu(QPoint windowPosition) {
    menu_.show(window(), windowPosition, [this](QWidget* w, QPoint at) {
        return pendingOrderRowMenu::make(controller(), w, at);
    });
}

bool OrderListPopUpScreen::eventFilter(QObject* watched, QEvent* event) {
    if (grid_ && watched == grid_->view()->viewport()) {
        QWidget* viewport = grid_->view()->viewport();
        // The menu point arrives in viewport coordinates and showRowMenu takes the window's: with
        // the viewport at (300, 120), the point (10, 5) becomes (310, 125). Returning true keeps a
        // handled event from the viewport.
        if (ContextMenuController::takeRowMenuEvent(
                event, [&](QPoint at) { grid_->selectRowAt(at); },
                [&](QPoint at) { showRowMenu(viewport->mapTo(window(), at)); }))
            return true;
    }
    return BaseView<OrderListPopUpController>::eventFilter(watched, event);
}

void OrderListPopUpScreen::vBuilder() {
    OrderListPopUpController* c = controller();
    const auto* window = AppCore::current().registry().find<UserDetailsPopUpController>();
    if (!window || window->selectedMenuName != OrderListPopUpController::tabLabel) {
        // content_ is still null if the tab has not been shown yet.
        if (content_) content_->hide();
        return;
    }
    // make sets body_, view_ and clear_, which the lines below use unchecked.
    if (!body_) make(*c);
    content_->show();
    body_->filterPanel()->setOpen(c->isFilterOpen());
    const bool busy = c->isViewLoading() || c->isClearLoading();
    body_->show(busy, !c->arrTradeList().empty(), c->totalRecord());
    view_->setLoading(c->isViewLoading());
    clear_->setLoading(c->isClearLoading());
}
