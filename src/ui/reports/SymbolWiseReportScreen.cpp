/*
 * Lays out the filter panel, the grid body and the totals footer once in make; build then copies
 * the controller's filter-open, loading and row-count state onto those widgets. make has to come
 * first, since build uses the pointers it fills. Totals take a second path: totalsChanged asks the
 * footer for a rebuild without going through build.
 */
#include "ui/reports/SymbolWiseReportScreen.h"

#include <QPointer>

#include "ui/grid/GridFrame.h"
#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/reports/ReportFilterRows.h"
#include "ui/reports/SymbolWiseReportController.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/DropDowns.h"

void SymbolWiseReportView::make(QWidget* host, SymbolWiseReportController& c, ReportFooter::CellOf cellOf,
                                const QString& widerTitle, const QString& notFoundText) {
    // The callbacks hold the controller through a QPointer, which turns null when the controller
    // is destroyed, so a late callback does nothing.
    QPointer<SymbolWiseReportController> owner(&c);
    auto* filter = reportFilterRows::panel(c);
    exchange_ = dropdownFunctions::exchangeTypeDropDown(c.selectedExchange, 150, {.onChange = [owner] {
                                                            if (owner) owner->onExchangeChosen();
                                                        }});
    filter->addField(QStringLiteral("Exchange:"), exchange_);
    symbol_ = dropdownFunctions::allScriptListDropDown(c.selectedSymbol, {.arrSymbol = c.arrSymbol, .width = 150});
    filter->addField(QStringLiteral("Symbols:"), symbol_);
    const ReportFilterPanel::ApplyClear buttons = reportFilterRows::addViewClear(*filter, c);
    view_ = buttons.apply;
    clear_ = buttons.clear;

    auto* footer = new ReportFooter(std::move(cellOf), widerTitle);
    // The totals row and the strip under it keep their place under the loading view, so View does not
    // make the window jump.
    body_ = ReportBody::install(host, c, c.rows, filter, footer, notFoundText,
                                {.isRecordDisplay = false, .footerWhileBusy = true, .footerFollowsGrid = false});
    grid_ = body_->gridFrame();
    // host is the context object, so Qt drops the connection when host goes. The view is no
    // QObject and is captured as a bare pointer: it has to live as long as host.
    QObject::connect(&c, &SymbolWiseReportController::totalsChanged, host, [this, owner] {
        if (!body_) return;
        body_->footer()->refreshSoon([this, owner] {
            if (owner && body_) body_->footer()->rebuild(owner->columnList);
        });
    });
}

void SymbolWiseReportView::build(SymbolWiseReportController& c) {
    body_->filterPanel()->setOpen(c.isFilterOpen());
    // Counts the rows loaded so far, not the server's total.
    const auto count = static_cast<std::int64_t>(c.arrAccountSummaryNewList().size());
    body_->show(c.isLoading(), count > 0, count);
    view_->setLoading(c.isLoading());
    body_->footer()->rebuild(c.columnList);
}
