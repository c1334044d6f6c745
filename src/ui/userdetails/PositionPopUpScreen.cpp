/*
 * Shows the positions tab while its label is the window's selected menu entry and hides it
 * otherwise. The widgets are built once, on the first such display, and vBuilder then copies the
 * controller's filter, busy and record state into them on each run.
 */
#include "ui/userdetails/PositionPopUpScreen.h"

#include <QVBoxLayout>

#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/reports/ReportFilterRows.h"
#include "ui/userdetails/UserDetailsPopUpController.h"
#include "ui/widgets/CustomButton.h"

PositionPopUpScreen::PositionPopUpScreen(QWidget* parent) : BaseView<PositionPopUpController>(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void PositionPopUpScreen::make(PositionPopUpController& c) {
    content_ = new QWidget(this);
    layout()->addWidget(content_);
    auto* filter = reportFilterRows::panel(c);
    filter->setOpenWidth(PositionPopUpController::filterWidth);
    filter->setOpen(c.isFilterOpen(), false);
    reportFilterRows::addExchangeSymbol(*filter, c);
    const ReportFilterPanel::ApplyClear buttons = reportFilterRows::addApplyClear(*filter, c);
    // Kept so that vBuilder can set each button's loading state later.
    apply_ = buttons.apply;
    clear_ = buttons.clear;
    body_ = ReportBody::install(content_, c, c.rows, filter, nullptr, PositionPopUpController::notFoundText,
                                {.isRecordDisplay = true});
}

void PositionPopUpScreen::vBuilder() {
    PositionPopUpController* c = controller();
    const auto* window = AppCore::current().registry().find<UserDetailsPopUpController>();
    if (!window || window->selectedMenuName != PositionPopUpController::tabLabel) {
        // content_ is null as long as the tab has not been shown.
        if (content_) content_->hide();
        return;
    }
    // Has to come before the lines below, which use body_, apply_ and clear_ unchecked.
    if (!body_) make(*c);
    content_->show();
    body_->filterPanel()->setOpen(c->isFilterOpen());
    // Either flag makes the body busy, while each button follows its own.
    const bool busy = c->isLoading() || c->isClearLoading();
    body_->show(busy, !c->positionList().empty(), c->totalRecord());
    apply_->setLoading(c->isLoading());
    clear_->setLoading(c->isClearLoading());
}
