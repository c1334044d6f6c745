#include "ui/reports/ClientAccountReportScreen.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "net/DropdownFunctions.h"
#include "ui/grid/GridFrame.h"
#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/reports/ReportFooter.h"
#include "ui/reports/ReportTotals.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/DropDowns.h"

ClientAccountReportScreen::ClientAccountReportScreen(QWidget* parent)
    : BaseView<ClientAccountReportController>(parent) {}

void ClientAccountReportScreen::make(ClientAccountReportController& c) {
    QPointer<ClientAccountReportController> owner(&c);
    auto* filter = new ReportFilterPanel([owner] {
        if (!owner) return;
        owner->setIsFilterOpen(false);
        owner->update();
    });
    filter->setOpen(c.isFilterOpen(), false);
    if (!c.isClientViewer()) {
        filter->addField(QStringLiteral("Username:"),
                         dropdownFunctions::userListDropDown(
                             c.selectedUser, {.width = 150, .userController = [owner](Observable<QString>* text) {
                                                  if (owner) owner->userSearchController = text;
                                              }}));
    }
    filter->addField(QStringLiteral("Exchange:"), dropdownFunctions::exchangeTypeDropDown(
                                                      c.selectedExchange, 150, {.onChange = [owner] {
                                                          if (!owner) return;
                                                          QPointer<ClientAccountReportController> again = owner;
                                                          dropdownFunctions::getScriptList(
                                                              owner,
                                                              [again](bool) {
                                                                  if (again) again->update();
                                                              },
                                                              owner->arrSymbol, owner->selectedExchange().exchangeId);
                                                          owner->update();
                                                      }}));
    filter->addField(QStringLiteral("Symbols:"), dropdownFunctions::allScriptListDropDown(
                                                     c.selectedSymbol, {.arrSymbol = c.arrSymbol, .width = 150}));
    filter->addField(QStringLiteral("Type:"), dropdownFunctions::productTypeForAccountDropDown(c.selectedProductType));
    filter->addField(QStringLiteral("P/L Type:"), dropdownFunctions::plTypeForAccountDropDown(c.selectedPlType));
    view_ = new CustomButton(QColor(0xFF2173FD), false,
                             [owner] {
                                 if (owner) owner->onView();
                             },
                             QColor(0xFFA2C4FE), Qt::white, 14, QStringLiteral("View"),
                             {.buttonHeight = 25, .focusKey = true});
    clear_ = new CustomButton(Qt::white, false,
                              [owner] {
                                  if (owner) owner->onClear();
                              },
                              QColor(0xFFA2C4FE), QColor(0xFF2173FD), 14, QStringLiteral("Clear"),
                              {.buttonHeight = 25, .focusKey = true});
    view_->setFixedSize(60, 25);
    clear_->setFixedSize(60, 25);
    filter->addButtons(view_, clear_);

    follower_ = new QScrollBar(Qt::Horizontal, this);
    follower_->hide();
    grid_ = commonWidgets::customGridTable(c, c.rows, {.isSortingAvailable = true, .scrollController = follower_});
    auto* footer = new ReportFooter(
        [owner](const QString& title) -> ReportFooter::Cell {
            if (!owner) return {};
            const Observable<double>* total = title == QLatin1String("TOTAL")          ? &owner->totalNetPL
                                              : title == QLatin1String("OUR %")        ? &owner->totalOurShare
                                              : title == QLatin1String("BRK")          ? &owner->totalBrk
                                              : title == QLatin1String("P/L")          ? &owner->totalProfitLoss
                                              : title == QLatin1String("REL. P/L")     ? &owner->totalReleasePL
                                              : title == QLatin1String("MTM")          ? &owner->totalMTM
                                              : title == QLatin1String("MTM WITH BRK") ? &owner->totalMTMWithBrk
                                                                                       : nullptr;
            if (!total) return {};
            return {reportTotals::text((*total)()), reportTotals::color((*total)())};
        },
        QString());
    footer->follow(follower_);
    body_ = new ReportBody(filter, footer, grid_, ClientAccountReportController::notFoundText,
                           {.isRecordDisplay = false, .footerWhileBusy = true});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body_);
    connect(&c, &ClientAccountReportController::totalsChanged, this, [this] { totalFooterRow(); });
}

void ClientAccountReportScreen::totalFooterRow() {
    // Under the columns the grid shows, in its order: hidden ones leave the footer too. Each cell takes
    // the width its column has on screen, which fitting the title may have made wider than stored.
    ClientAccountReportController* c = controller();
    if (!c || !body_) return;
    std::vector<BaseController::ColumnItem> columns = c->shownColumns();
    const QHeaderView* header = grid_->view()->horizontalHeader();
    for (BaseController::ColumnItem& column : columns) {
        const int logical = c->rows.columnOf(column.toString());
        if (logical >= 0 && !header->isSectionHidden(logical) && header->sectionSize(logical) > 0)
            column.updatedWidth = header->sectionSize(logical);
    }
    body_->footer()->rebuild(columns);
}

void ClientAccountReportScreen::vBuilder() {
    ClientAccountReportController* c = controller();
    if (!body_) make(*c);
    body_->filterPanel()->setOpen(c->isFilterOpen());
    const bool busy = c->isLoading() || c->isClearLoading();
    body_->show(busy, !c->arrAccountSummaryNewList().empty(), 0);
    view_->setLoading(c->isLoading());
    clear_->setLoading(c->isClearLoading());
    totalFooterRow();
}
