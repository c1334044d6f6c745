/*
 * Creates the Account Report's widgets on the first build pass and afterwards only pushes
 * controller state into them: the filter's open state, the loading flags and whether rows exist.
 * The totals have a second route, in which the controller's totalsChanged signal asks the footer
 * for a refresh without waiting for a build pass. Both routes end in the same footer rebuild,
 * which takes the column order from the controller and the widths from the grid's header, so that
 * totals stay under their columns.
 */
#include "ui/reports/ClientAccountReportScreen.h"

#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "core/AppColors.h"
#include "ui/grid/GridFrame.h"
#include "ui/reports/ReportAmounts.h"
#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/reports/ReportFilterRows.h"
#include "ui/reports/ReportFooter.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/DropDowns.h"

ClientAccountReportScreen::ClientAccountReportScreen(QWidget* parent)
    : BaseView<ClientAccountReportController>(parent) {}

void ClientAccountReportScreen::make(ClientAccountReportController& c) {
    // The footer keeps its cell callback after this call returns, so it holds a guarded pointer
    // that turns null with the controller, where a plain reference would dangle.
    QPointer<ClientAccountReportController> owner(&c);
    auto* filter = reportFilterRows::panel(c);
    reportFilterRows::addUserExchangeSymbol(*filter, c, !c.isClientViewer());
    filter->addField(QStringLiteral("Type:"), dropdownFunctions::productTypeForAccountDropDown(c.selectedProductType));
    filter->addField(QStringLiteral("P/L Type:"), dropdownFunctions::plTypeForAccountDropDown(c.selectedPlType));
    const ReportFilterPanel::ApplyClear buttons = reportFilterRows::addViewClear(*filter, c);
    view_ = buttons.apply;
    clear_ = buttons.clear;

    // This bar stays hidden and only carries the scroll position: the grid takes it as its scroll
    // controller and the footer follows it. It has to exist before both are wired.
    follower_ = new QScrollBar(Qt::Horizontal, this);
    follower_->hide();
    grid_ = commonWidgets::customGridTable(c, c.rows, {.isSortingAvailable = true, .scrollController = follower_});
    auto* footer = new ReportFooter(
        [owner](const QString& title) -> ReportFooter::Cell {
            if (!owner) return {};
            // A column without a total, such as U. NAME, falls through to nullptr and gets an
            // empty footer cell.
            const Observable<double>* total = title == QLatin1String("TOTAL")          ? &owner->totalNetPL
                                              : title == QLatin1String("OUR %")        ? &owner->totalOurShare
                                              : title == QLatin1String("BRK")          ? &owner->totalBrk
                                              : title == QLatin1String("P/L")          ? &owner->totalProfitLoss
                                              : title == QLatin1String("REL. P/L")     ? &owner->totalReleasePL
                                              : title == QLatin1String("MTM")          ? &owner->totalMTM
                                              : title == QLatin1String("MTM WITH BRK") ? &owner->totalMTMWithBrk
                                                                                       : nullptr;
            if (!total) return {};
            // Only totals that depend on prices turn grey while the totals are not live; the rest
            // keep the colour of their amount.
            const bool greyed =
                ClientAccountReportController::pricedTitles().contains(title) && !owner->areTotalsLive();
            return {reportAmounts::text((*total)()),
                    greyed ? QColor::fromRgba(notLiveGrey::onLight) : reportAmounts::totalColour((*total)())};
        },
        QString());
    footer->follow(follower_);
    body_ = new ReportBody(filter, footer, grid_, ClientAccountReportController::notFoundText,
                           {.isRecordDisplay = false, .footerWhileBusy = true});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body_);
    // Connected here because this method runs once; in vBuilder each pass would add another
    // connection.
    connect(&c, &ClientAccountReportController::totalsChanged, this, [this] {
        if (body_) body_->footer()->refreshSoon([this] { totalFooterRow(); });
    });
}

void ClientAccountReportScreen::totalFooterRow() {
    // Under the columns the grid shows, in its order: hidden ones leave the footer too. Each cell takes
    // the width its column has on screen, which fitting the title may have made wider than stored.
    ClientAccountReportController* c = controller();
    // grid_ is assigned before body_ in make, so testing body_ covers the grid as well.
    if (!c || !body_) return;
    std::vector<BaseController::ColumnItem> columns = c->shownColumns();
    const QHeaderView* header = grid_->view()->horizontalHeader();
    for (BaseController::ColumnItem& column : columns) {
        // A title unknown to the grid, or a hidden or zero-width section, keeps its stored width.
        // Otherwise the screen wins: stored 80 but drawn at 96 gives a footer cell of 96.
        const int logical = c->rows.columnOf(column.toString());
        if (logical >= 0 && !header->isSectionHidden(logical) && header->sectionSize(logical) > 0)
            column.updatedWidth = header->sectionSize(logical);
    }
    body_->footer()->rebuild(columns);
}

void ClientAccountReportScreen::vBuilder() {
    ClientAccountReportController* c = controller();
    // body_ doubles as the mark that the widgets have been made.
    if (!body_) make(*c);
    body_->filterPanel()->setOpen(c->isFilterOpen());
    // Either load makes the body busy, while each button shows only its own.
    const bool busy = c->isLoading() || c->isClearLoading();
    body_->show(busy, !c->arrAccountSummaryNewList().empty(), 0);
    view_->setLoading(c->isLoading());
    clear_->setLoading(c->isClearLoading());
    totalFooterRow();
}
