#include "ui/reports/SymbolWiseReportScreen.h"

#include <QPointer>

#include "ui/grid/GridFrame.h"
#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/reports/SymbolWiseReportController.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/DropDowns.h"

void SymbolWiseReportView::make(QWidget* host, SymbolWiseReportController& c, ReportFooter::CellOf cellOf,
                                const QString& widerTitle, const QString& notFoundText) {
    QPointer<SymbolWiseReportController> owner(&c);
    auto* filter = new ReportFilterPanel([owner] {
        if (!owner) return;
        owner->setIsFilterOpen(false);
        owner->update();
    });
    filter->setOpen(c.isFilterOpen(), false);
    exchange_ = dropdownFunctions::exchangeTypeDropDown(c.selectedExchange, 150, {.onChange = [owner] {
                                                            if (owner) owner->onExchangeChosen();
                                                        }});
    filter->addField(QStringLiteral("Exchange:"), exchange_);
    symbol_ = dropdownFunctions::allScriptListDropDown(c.selectedSymbol, {.arrSymbol = c.arrSymbol, .width = 150});
    filter->addField(QStringLiteral("Symbols:"), symbol_);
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

    auto* footer = new ReportFooter(std::move(cellOf), widerTitle);
    body_ = ReportBody::install(host, c, c.rows, filter, footer, notFoundText,
                                {.isRecordDisplay = false, .footerWhileBusy = false, .footerFollowsGrid = false});
    grid_ = body_->gridFrame();
    QObject::connect(&c, &SymbolWiseReportController::totalsChanged, host, [this, owner] {
        if (owner && body_) body_->footer()->rebuild(owner->columnList);
    });
}

void SymbolWiseReportView::build(SymbolWiseReportController& c) {
    body_->filterPanel()->setOpen(c.isFilterOpen());
    const auto count = static_cast<std::int64_t>(c.arrAccountSummaryNewList().size());
    body_->show(c.isLoading(), count > 0, count);
    view_->setLoading(c.isLoading());
    body_->footer()->rebuild(c.columnList);
}
