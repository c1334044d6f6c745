/*
 * Shows the Trades tab while it is the selected tab of the user window. The widgets are made on
 * the first build with the tab selected, then kept; later builds only hide or show them and copy
 * the controller's state into them. The filter fields are bound to the controller's own
 * observables.
 */
#include "ui/userdetails/TradeListPopUpScreen.h"

#include <QVBoxLayout>

#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/reports/ReportFilterRows.h"
#include "ui/userdetails/UserDetailsPopUpController.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/DropDowns.h"
#include "ui/widgets/FilterDateBox.h"

TradeListPopUpScreen::TradeListPopUpScreen(QWidget* parent) : BaseView<TradeListPopUpController>(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void TradeListPopUpScreen::make(TradeListPopUpController& c) {
    // One holder carries the whole tab, so hiding it hides everything without destroying it.
    content_ = new QWidget(this);
    layout()->addWidget(content_);
    auto* filter = reportFilterRows::panel(c);
    filter->setOpenWidth(TradeListPopUpController::filterWidth);
    filter->setOpen(c.isFilterOpen(), false);
    const reportFilterRows::DateBoxes dates = reportFilterRows::addDates(*filter, c.fromDate, c.toDate);
    from_ = dates.from;
    to_ = dates.to;
    filter->addField(QStringLiteral("Status:"), dropdownFunctions::tradeStatusListDropDown(c.selectedTradeStatus));
    reportFilterRows::addExchangeSymbol(*filter, c);
    const ReportFilterPanel::ApplyClear buttons = reportFilterRows::addViewClear(*filter, c);
    view_ = buttons.apply;
    clear_ = buttons.clear;
    body_ = ReportBody::install(content_, c, c.rows, filter, nullptr, TradeListPopUpController::notFoundText,
                                {.isRecordDisplay = true});
}

void TradeListPopUpScreen::vBuilder() {
    TradeListPopUpController* c = controller();
    const auto* window = AppCore::current().registry().find<UserDetailsPopUpController>();
    // This return comes before make(), so a tab that was never selected costs no widgets, and
    // content_ may still be null here.
    if (!window || window->selectedMenuName != TradeListPopUpController::tabLabel) {
        if (content_) content_->hide();
        return;
    }
    // body_ doubles as the mark that the tab is built. make() sets it last, after the date boxes
    // and buttons used below.
    if (!body_) make(*c);
    content_->show();
    body_->filterPanel()->setOpen(c->isFilterOpen());
    const bool busy = c->isFilterLoading() || c->isClearLoading();
    body_->show(busy, !c->arrTradeList().empty(), c->totalRecordCount());
    from_->refresh();
    to_->refresh();
    view_->setLoading(c->isFilterLoading());
    clear_->setLoading(c->isClearLoading());
}
