/*
 * Shows the rejection list as one tab of the user window. vBuilder() first checks that this tab is
 * the selected one, builds the widgets through make() the first time it is, and on later passes
 * only copies the controller's state into them.
 */
#include "ui/userdetails/RejectionLogPopUpScreen.h"

#include <QVBoxLayout>

#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/userdetails/UserDetailsPopUpController.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/DropDowns.h"

RejectionLogPopUpScreen::RejectionLogPopUpScreen(QWidget* parent) : BaseView<RejectionLogPopUpController>(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void RejectionLogPopUpScreen::make(RejectionLogPopUpController& c) {
    content_ = new QWidget(this);
    layout()->addWidget(content_);
    auto* filter = reportFilterRows::panel(c);
    filter->setOpenWidth(RejectionLogPopUpController::filterWidth);
    filter->setOpen(c.isFilterOpen(), false);
    // The boxes are kept because vBuilder() has to refresh them when the dates change from
    // outside, as onClear() does.
    dates_ = reportFilterRows::addDates(*filter, c.fromDate, c.toDate);
    // No change handler: the symbols stay the shared list whatever exchange is picked.
    filter->addField(QStringLiteral("Exchange:"), dropdownFunctions::exchangeTypeDropDown(c.selectedExchange, 150));
    filter->addField(QStringLiteral("Symbols:"),
                     dropdownFunctions::allScriptListDropDown(c.selectedSymbol, {.width = 150}));
    const ReportFilterPanel::ApplyClear buttons = reportFilterRows::addViewClear(*filter, c);
    view_ = buttons.apply;
    clear_ = buttons.clear;
    // vBuilder() takes a non-null body_ as the sign that the tab is built, so this must be set by
    // the time make() returns.
    body_ = ReportBody::install(content_, c, c.rows, filter, nullptr, RejectionLogPopUpController::notFoundText,
                                {.isRecordDisplay = true});
}

void RejectionLogPopUpScreen::vBuilder() {
    RejectionLogPopUpController* c = controller();
    const auto* window = AppCore::current().registry().find<UserDetailsPopUpController>();
    // Without the user window, or with another tab selected, nothing is built. Content that
    // already exists is hidden, not destroyed.
    if (!window || window->selectedMenuName != RejectionLogPopUpController::tabLabel) {
        if (content_) content_->hide();
        return;
    }
    if (!body_) make(*c);
    content_->show();
    body_->filterPanel()->setOpen(c->isFilterOpen());
    dates_.from->refresh();
    dates_.to->refresh();
    // Passes the busy flag, whether there are rows, and the server's count, which can be larger
    // than the number of rows in the grid.
    body_->show(c->isLoading(), !c->arrRejectLog().empty(), c->totalRecordCount());
    view_->setLoading(c->isLoading());
}
