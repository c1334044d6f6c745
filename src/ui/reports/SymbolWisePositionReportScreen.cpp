/*
 * Builds the position window's parts once and refreshes them on each vBuilder call. The footer
 * asks a lambda for each cell by column title, and the lambda picks the matching total from the
 * controller at that moment.
 */
#include "ui/reports/SymbolWisePositionReportScreen.h"

#include <QPointer>

#include "core/AppColors.h"
#include "ui/reports/ReportAmounts.h"

SymbolWisePositionReportScreen::SymbolWisePositionReportScreen(QWidget* parent)
    : BaseView<SymbolWisePositionReportController>(parent) {}

void SymbolWisePositionReportScreen::vBuilder() {
    SymbolWisePositionReportController* c = controller();
    if (!made_) {
        made_ = true;
        // Guards the lambda, which the footer keeps, against a controller that has been destroyed.
        QPointer<SymbolWisePositionReportController> owner(c);
        parts_.make(
            this, *c,
            [owner](const QString& title) -> ReportFooter::Cell {
                if (!owner) return {};
                if (title == QLatin1String("EXCH"))
                    return {QStringLiteral("Total"), QColor(0xFF000000), Qt::AlignLeft | Qt::AlignVCenter};
                if (title == QLatin1String("SYMBOL")) return {{}, QColor(0xFF000000), Qt::AlignLeft | Qt::AlignVCenter};
                // Points into the controller, so it is good for this call alone, after the check
                // on `owner`. Null means the column has no total. Under P/L (%) the footer shows
                // an amount, not a percentage: one row with m2m 200 and a sharing of 25 gives -50.
                const Observable<double>* total = title == QLatin1String("N. QTY %")  ? &owner->totalNetShareQuantity
                                                  : title == QLatin1String("BRK")     ? &owner->totalBrokerage
                                                  : title == QLatin1String("P/L")     ? &owner->totalProfitLoss
                                                  : title == QLatin1String("P/L (%)") ? &owner->totalProfitLossShare
                                                  : title == QLatin1String("BRK %")   ? &owner->totalAdminBrokerage
                                                                                      : nullptr;
                if (!total) return {};
                // Both are worked out from current prices, so one row that isn't live greys them;
                // quantity and brokerage totals keep their colour.
                const bool priced = title == QLatin1String("P/L") || title == QLatin1String("P/L (%)");
                return {reportAmounts::text((*total)()), priced && !owner->areTotalsLive()
                                                             ? QColor::fromRgba(notLiveGrey::onLight)
                                                             : reportAmounts::totalColour((*total)())};
            },
            QStringLiteral("EXCH"), SymbolWisePositionReportController::notFoundText);
    }
    parts_.build(*c);
}
