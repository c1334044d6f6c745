/*
 * Builds the window's parts on the first vBuilder call and refreshes them on each call. The footer
 * gets its cells from a lambda that reads the controller's totals when asked, so it holds no
 * copies that could go stale.
 */
#include "ui/reports/SymbolWisePLScreen.h"

#include <QPointer>

#include "core/AppColors.h"
#include "ui/reports/ReportAmounts.h"

SymbolWisePLScreen::SymbolWisePLScreen(QWidget* parent) : BaseView<SymbolWisePLController>(parent) {}

double SymbolWisePLScreen::getColumnWidth(const QString& title) const {
    const SymbolWisePLController* c = controller();
    return c ? ReportFooter::columnWidth(c->columnList, title) : ReportFooter::fallbackWidth;
}

void SymbolWisePLScreen::vBuilder() {
    SymbolWisePLController* c = controller();
    if (!made_) {
        made_ = true;
        // The footer keeps the lambda, so a weak pointer lets it give empty cells once the
        // controller is gone.
        QPointer<SymbolWisePLController> owner(c);
        parts_.make(
            this, *c,
            [owner](const QString& title) -> ReportFooter::Cell {
                if (!owner) return {};
                if (title == QLatin1String("SYMBOL"))
                    return {QStringLiteral("Total"), QColor(0xFF000000), Qt::AlignLeft | Qt::AlignVCenter};
                // Optional, so that a column without a total stays empty while a total of 0 is
                // still shown.
                std::optional<double> total;
                if (title == QLatin1String("RELEASE PL")) total = owner->totalReleasePL();
                if (title == QLatin1String("M2M")) total = owner->totalM2M();
                if (title == QLatin1String("BRK")) total = owner->totalBrokerage();
                if (title == QLatin1String("NET PL")) total = owner->totalNetPL();
                if (!total) return {};
                // These two depend on current prices: a single row that isn't live turns both
                // grey, while RELEASE PL and BRK keep their colour.
                const bool priced = title == QLatin1String("M2M") || title == QLatin1String("NET PL");
                return {reportAmounts::text(*total), priced && !owner->areTotalsLive()
                                                         ? QColor::fromRgba(notLiveGrey::onLight)
                                                         : reportAmounts::totalColour(*total)};
            },
            QString(), SymbolWisePLController::notFoundText);
    }
    parts_.build(*c);
}
