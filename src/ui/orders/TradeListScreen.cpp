/*
 * Shows the pending orders under a filter panel and opens a menu on a row. The widgets are built
 * once, on the first vBuilder() call, and later calls only bring the panel, the body and the
 * buttons in line with the controller. Mouse handling runs through eventFilter(), which is
 * installed on both the application and the grid's viewport.
 */
#include "ui/orders/TradeListScreen.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/AppCore.h"
#include "ui/grid/GridFrame.h"
#include "ui/orders/PendingOrderRowMenu.h"
#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/reports/ReportFilterRows.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/DropDowns.h"
#include "ui/widgets/WindowStack.h"

TradeListScreen::TradeListScreen(QWidget* parent) : BaseView<TradeListController>(parent) {
    // Taps on the title bar and the filter panel close the row menu too, not only those on the grid.
    qApp->installEventFilter(this);
}

// Climbs the parents and returns the last widget below the PopupLayer: for screen, frame, layer it
// gives the frame. With no layer above, it gives the screen itself.
QWidget* TradeListScreen::windowFrame() const {
    // The floating window is the content of the pop-up layer this screen sits in.
    QWidget* frame = const_cast<TradeListScreen*>(this);
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<PopupLayer*>(up)) return frame;
        frame = up;
    }
    return const_cast<TradeListScreen*>(this);
}

void TradeListScreen::make(TradeListController& c) {
    auto* filter = reportFilterRows::panel(c);
    reportFilterRows::addUserExchangeSymbol(*filter, c, AppCore::current().state().ownRole() != 4);
    filter->addField(QStringLiteral("Order Type:"), dropdownFunctions::orderTypeDropDown(c.selectedOrderType, {}));
    const ReportFilterPanel::ApplyClear buttons = reportFilterRows::addViewClear(*filter, c);
    view_ = buttons.apply;
    clear_ = buttons.clear;

    grid_ = commonWidgets::customGridTable(c, c.rows, {.isSortingAvailable = true});
    // A table view receives its mouse events on the viewport, not on the view itself. With the
    // application filter also installed, one viewport event can reach eventFilter() twice.
    grid_->view()->viewport()->installEventFilter(this);
    body_ = new ReportBody(filter, nullptr, grid_, TradeListController::notFoundText, {});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body_);
    connect(&c.rows.selection(), &GridSelection::changed, &c, &TradeListController::selectedOrderChanged);
}

QWidget* TradeListScreen::rowMenu(QWidget* window, QPoint position) {
    return pendingOrderRowMenu::make(controller(), window, position);
}

void TradeListScreen::showRowMenu(QPoint windowPosition) {
    menu_.show(window(), windowPosition, [this](QWidget* w, QPoint at) { return rowMenu(w, at); });
}

// The application filter is active before make() has run, so grid_ is tested before use. Closing
// the menu does not consume the event: the same click can close the old menu and open one on
// another row. Returning true ends the event's delivery.
bool TradeListScreen::eventFilter(QObject* watched, QEvent* event) {
    // A tap anywhere in the window closes the row menu; a tap on the menu is its own.
    if (menu_.isShown() && ContextMenuController::isTapOutsideMenu(watched, event, windowFrame())) menu_.remove();
    if (grid_ && watched == grid_->view()->viewport()) {
        QWidget* viewport = grid_->view()->viewport();
        if (ContextMenuController::takeRowMenuEvent(
                event, [&](QPoint at) { grid_->selectRowAt(at); },
                [&](QPoint at) { showRowMenu(viewport->mapTo(window(), at)); }))
            return true;
    }
    return BaseView<TradeListController>::eventFilter(watched, event);
}

void TradeListScreen::vBuilder() {
    TradeListController* c = controller();
    if (!body_) make(*c);
    body_->filterPanel()->setOpen(c->isFilterOpen());
    // Busy follows the two flags that the controller hands to reload(), one for View and one for
    // Clear, and each button shows only its own.
    const bool busy = c->isViewLoading() || c->isClearLoading();
    body_->show(busy, !c->arrTradeList().empty(), c->totalRecord());
    view_->setLoading(c->isViewLoading());
    clear_->setLoading(c->isClearLoading());
}
