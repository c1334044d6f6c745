/*
 * Builds the window's widgets on the first vBuilder call and on later calls only brings them up to
 * date with the controller: panel open or closed, spinner, grid or not-found text, button spinners
 * and totals. Between those calls, the controller's totalsChanged signal alone has the footer made
 * again.
 */
#include "ui/reports/ProfitAndLossScreen.h"

#include "ui/grid/GridFrame.h"
#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/reports/ReportFilterRows.h"
#include "ui/reports/ReportFooter.h"
#include "ui/widgets/CustomButton.h"

ProfitAndLossScreen::ProfitAndLossScreen(QWidget* parent) : BaseView<ProfitAndLossController>(parent) {}

void ProfitAndLossScreen::make(ProfitAndLossController& c) {
    // The footer keeps this lambda, so the guarded pointer lets it give an empty cell once the
    // controller is gone.
    QPointer<ProfitAndLossController> owner(&c);
    auto* filter = reportFilterRows::panel(c);
    reportFilterRows::addUser(*filter, c);
    const auto buttons = reportFilterRows::addApplyClear(*filter, c);
    apply_ = buttons.apply;
    clear_ = buttons.clear;

    auto* footer = new ReportFooter(
        [owner](const QString& title) -> ReportFooter::Cell { return owner ? owner->totalCell(title) : ReportFooter::Cell{}; },
        QStringLiteral("USERNAME"));
    body_ = ReportBody::install(this, c, c.dataSource, filter, footer, ProfitAndLossController::notFoundText, {});
    grid_ = body_->gridFrame();
    connect(&c, &ProfitAndLossController::totalsChanged, this, [this] {
        // A quote can move the totals often, so the footer is asked for a deferred rebuild instead
        // of being rebuilt inside the signal.
        if (body_) body_->footer()->refreshSoon([this] { totalFooterRow(); });
    });
}

void ProfitAndLossScreen::totalFooterRow() {
    if (ProfitAndLossController* c = controller(); c && body_) body_->footer()->rebuild(c->columnList);
}

void ProfitAndLossScreen::vBuilder() {
    ProfitAndLossController* c = controller();
    // Has to come first: body_, apply_ and clear_ are null until make has run.
    if (!body_) make(*c);
    body_->filterPanel()->setOpen(c->isFilterOpen());
    // Either flag hides the grid, but each button below shows only its own.
    const bool busy = c->isApplyLoading() || c->isClearLoading();
    body_->show(busy, !c->arrProfitLoss().empty(), static_cast<std::int64_t>(c->arrProfitLoss().size()));
    apply_->setLoading(c->isApplyLoading());
    clear_->setLoading(c->isClearLoading());
    totalFooterRow();
}
