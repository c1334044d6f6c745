/*
 * Builds the widgets of the trades list once and afterwards refreshes them from the controller.
 * The first vBuilder run calls make, which lays out the filter panel, the grid and, for role 1,
 * the delete bar; later runs keep those widgets and push the controller's current state into them.
 * The filter fields are handed the controller's own observables, so the chosen values live in the
 * controller and not here. The delete button is also refreshed by the shared WritesInFlight
 * signal, because a write elsewhere can change its state without a rebuild of this screen.
 */
#include "ui/orders/SuccessTradeListScreen.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "core/AppCore.h"
#include "core/WritesInFlight.h"
#include "ui/grid/GridFrame.h"
#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/reports/ReportFilterRows.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/DropDowns.h"
#include "ui/widgets/FilterDateBox.h"

SuccessTradeListScreen::SuccessTradeListScreen(QWidget* parent) : BaseView<SuccessTradeListController>(parent) {}

void SuccessTradeListScreen::make(SuccessTradeListController& c) {
    auto* filter = reportFilterRows::panel(c);
    from_ = new FilterDateBox(c.startDate);
    to_ = new FilterDateBox(c.endDate);
    filter->addField(QStringLiteral("From:"), from_);
    filter->addField(QStringLiteral("To:"), to_);
    // The role is read while the widgets are made, so a role that changes later neither adds nor
    // removes the delete bar.
    const std::int64_t role = AppCore::current().state().ownRole();
    reportFilterRows::addUserExchangeSymbol(*filter, c, role != 4);
    filter->addField(QStringLiteral("Type:"), dropdownFunctions::tradeTypeListDropDown(c.selectedTradeType));
    filter->addField(QStringLiteral("Status:"), dropdownFunctions::tradeStatusListDropDown(c.selectedTradeStatus));
    const ReportFilterPanel::ApplyClear buttons = reportFilterRows::addViewClear(*filter, c);
    view_ = buttons.apply;
    clear_ = buttons.clear;

    grid_ = commonWidgets::customGridTable(c, c.rows, {.isSortingAvailable = true});
    body_ = new ReportBody(filter, nullptr, grid_, SuccessTradeListController::notFoundText, {});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(body_, 1);
    if (role == 1) {
        deleteBar_ = makeDeleteBar(c);
        layout->addWidget(deleteBar_);
    }
}

QWidget* SuccessTradeListScreen::makeDeleteBar(SuccessTradeListController& c) {
    // The button and the signal below hold a QPointer, so a press or signal after the controller
    // is gone does nothing.
    QPointer<SuccessTradeListController> owner(&c);
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("DeleteTradeBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("#DeleteTradeBar { background: white; border-top: 1px solid #9B9BAD; }"));
    bar->setFixedHeight(deleteBarHeight);
    deleteTradeBtn_ = new CustomButton(QColor(0xFF2173FD), false,
                                       [owner] {
                                           if (owner) owner->onDeleteTrade();
                                       },
                                       QColor(0xFFA2C4FE), Qt::white, 14, QStringLiteral("Delete Trade"),
                                       {.buttonHeight = 35, .focusKey = true});
    deleteTradeBtn_->setFixedSize(180, 35);
    // A delete of a ticked trade from any window shows on the button.
    connect(&WritesInFlight::shared(), &WritesInFlight::changed, bar, [this, owner] {
        // The bar is the context object of this connection, so Qt drops the connection together
        // with the bar.
        if (owner && deleteTradeBtn_) deleteTradeBtn_->setLoading(owner->isViewLoading() || owner->isTickedBusy());
    });
    auto* row = new QHBoxLayout(bar);
    // Margins of 2 above and below leave 36 of the bar's 40 pixels, enough for the button's 35.
    row->setContentsMargins(0, 2, 0, 2);
    row->addWidget(deleteTradeBtn_, 0, Qt::AlignCenter);
    return bar;
}

void SuccessTradeListScreen::vBuilder() {
    SuccessTradeListController* c = controller();
    // A null body_ means nothing is built yet; the box and button pointers used below are set by
    // make and need this step first.
    if (!body_) make(*c);
    body_->filterPanel()->setOpen(c->isFilterOpen());
    const bool busy = c->isViewLoading() || c->isClearLoading();
    body_->show(busy, !c->arrTradeList().empty(), c->totalRecord());
    from_->refresh();
    to_->refresh();
    view_->setLoading(c->isViewLoading());
    clear_->setLoading(c->isClearLoading());
    // The button is null for roles other than 1. The condition matches the one in makeDeleteBar's
    // signal handler; change both together, or the spinner will depend on which ran last.
    if (deleteTradeBtn_) deleteTradeBtn_->setLoading(c->isViewLoading() || c->isTickedBusy());
}
