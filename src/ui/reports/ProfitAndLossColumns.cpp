#include "ui/reports/ProfitAndLossColumns.h"

#include <QPointer>

#include "ui/reports/ProfitAndLossController.h"
#include "ui/reports/ReportAmounts.h"

namespace profitAndLossColumns {

namespace {

constexpr Qt::Alignment plRight = Qt::AlignRight | Qt::AlignVCenter;

GridCell plMoneyCell(double value, QColor colour = QColor(0xFF000000)) {
    return commonWidgets::gridBodyItemContainer(reportAmounts::text(value), std::nullopt, colour, plRight);
}

std::optional<qint64> plKey(const ProfitLossRow& row) {
    return row.record.userId ? std::optional<qint64>(row.record.userId->toInt()) : std::nullopt;
}

}  // namespace

GridColumnSet<ProfitLossRow> make(ProfitAndLossController* controller) {
    QPointer<ProfitAndLossController> owner(controller);
    // The live cells read 0 while the session takes no quotes; OUR keeps the colour of its real value.
    auto live = [owner](double value) { return owner && owner->isSocketConnect() ? value : 0.0; };
    using R = const ProfitLossRow&;
    GridColumnSet<ProfitLossRow> set;
    set.push_back({QStringLiteral("VIEW"), [owner](R row) {
                       if (profitLossFigures::role(row) == 4) return GridCell{};
                       const std::optional<qint64> key = plKey(row);
                       commonWidgets::BodyItemOptions options;
                       options.isImage = true;
                       options.strImage = viewIcon;
                       options.onClickImage = [owner, key] {
                           if (owner && key) owner->openSummary(*key);
                       };
                       return commonWidgets::gridBodyItemContainer({}, std::nullopt, QColor(0xFF000000),
                                                                   Qt::AlignCenter, options);
                   }});
    set.push_back({QStringLiteral("USERNAME"),
                   [owner](R row) {
                       const std::optional<qint64> key = plKey(row);
                       commonWidgets::BodyItemOptions options;
                       options.isUnderlined = true;
                       options.onClickValue = [owner, key] {
                           if (owner && key) owner->openUser(*key);
                       };
                       return commonWidgets::gridBodyItemContainer(row.record.userName.value_or(QString()),
                                                                   std::nullopt, QColor(0xFF000000),
                                                                   Qt::AlignLeft | Qt::AlignVCenter, options);
                   },
                   [](R row) { return QVariant(row.record.userName.value_or(QString())); }});
    set.push_back({QStringLiteral("%"), [](R row) { return plMoneyCell(profitLossFigures::sharing(row)); },
                   [](R row) { return QVariant(profitLossFigures::sharing(row)); }});
    set.push_back({QStringLiteral("RELEASE P/L"), [](R row) { return plMoneyCell(profitLossFigures::realised(row)); },
                   [](R row) { return QVariant(profitLossFigures::realised(row)); }});
    set.push_back({QStringLiteral("BRK"), [](R row) { return plMoneyCell(profitLossFigures::brkCell(row)); },
                   [](R row) { return QVariant(profitLossFigures::brkCell(row)); }});
    set.push_back({QStringLiteral("M2M"), [live](R row) { return plMoneyCell(live(row.m2m)); },
                   [live](R row) { return QVariant(live(row.m2m)); }});
    set.push_back({QStringLiteral("NET P/L"), [live](R row) { return plMoneyCell(live(row.netPL)); },
                   [live](R row) { return QVariant(live(row.netPL)); }});
    set.push_back({QStringLiteral("OUR BRK"),
                   [](R row) { return plMoneyCell(profitLossFigures::value(row.record.parentBrokerageTotal)); },
                   [](R row) { return QVariant(profitLossFigures::value(row.record.parentBrokerageTotal)); }});
    set.push_back({QStringLiteral("OUR"),
                   [live](R row) { return plMoneyCell(live(row.ourPL), reportAmounts::cellColour(row.ourPL)); },
                   [live](R row) { return QVariant(live(row.ourPL)); }});
    return set;
}

}  // namespace profitAndLossColumns
