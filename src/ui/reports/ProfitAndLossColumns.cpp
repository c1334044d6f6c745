/*
 * Builds the profit and loss grid's columns from one shared routine for two uses: make ties the
 * hooks to a controller, and summary takes the caller's hooks and also treats OUR BRK as a live
 * figure. Cells ask the hooks about connection and price state each time they are drawn, so one
 * column set follows later changes without being rebuilt. In the number columns the shown text and
 * the sort value come from the same figure, so the order agrees with what is on screen.
 */
#include "ui/reports/ProfitAndLossColumns.h"

#include <QPointer>

#include "core/AppColors.h"
#include "ui/reports/ProfitAndLossController.h"
#include "ui/reports/ReportAmounts.h"

namespace profitAndLossColumns {

namespace {

constexpr Qt::Alignment plRight = Qt::AlignRight | Qt::AlignVCenter;

GridCell plMoneyCell(double value, QColor colour = QColor(0xFF000000)) {
    return commonWidgets::gridBodyItemContainer(reportAmounts::text(value), std::nullopt, colour, plRight);
}

// A row without a user id has no key, and a tap on it then does nothing.
std::optional<qint64> plKey(const ProfitLossRow& row) {
    return row.record.userId ? std::optional<qint64>(row.record.userId->toInt()) : std::nullopt;
}

// Hooks may be left unset, with differing results: without isSocketConnect the live cells read 0,
// without isLive no row is greyed, and without an open hook a tap does nothing.
GridColumnSet<ProfitLossRow> columns(Hooks hooks, bool liveOurBrk) {
    // The live cells read 0 while the session takes no quotes; OUR keeps the colour of its real value.
    auto live = [connected = hooks.isSocketConnect](double value) { return connected && connected() ? value : 0.0; };
    // With a brokerage of 12.5 and no connection, this cell stays at 12.5 when liveOurBrk is false
    // and reads 0 when it is true.
    auto ourBrk = [live, liveOurBrk](const ProfitLossRow& row) {
        const double brk = profitLossFigures::value(row.record.parentBrokerageTotal);
        return liveOurBrk ? live(brk) : brk;
    };
    using R = const ProfitLossRow&;
    // A figure made from a price not live is greyed.
    auto priced = [isLive = hooks.isLive](R row, QColor colour) {
        return !isLive || isLive(row) ? colour : QColor::fromRgba(notLiveGrey::onLight);
    };
    GridColumnSet<ProfitLossRow> set;
    set.push_back({QStringLiteral("VIEW"), [open = hooks.openSummary](R row) {
                       // Rows of this role get an empty cell, with neither icon nor tap.
                       if (profitLossFigures::role(row) == 4) return GridCell{};
                       const std::optional<qint64> key = plKey(row);
                       commonWidgets::BodyItemOptions options;
                       options.isImage = true;
                       options.strImage = viewIcon;
                       // Captures the key and not the row, because the row is only a reference and
                       // the tap comes after the drawing.
                       options.onClickImage = [open, key] {
                           if (open && key) open(*key);
                       };
                       return commonWidgets::gridBodyItemContainer({}, std::nullopt, QColor(0xFF000000),
                                                                   Qt::AlignCenter, options);
                   }});
    set.push_back({QStringLiteral("USERNAME"),
                   [open = hooks.openUser](R row) {
                       const std::optional<qint64> key = plKey(row);
                       commonWidgets::BodyItemOptions options;
                       options.isUnderlined = true;
                       options.onClickValue = [open, key] {
                           if (open && key) open(*key);
                       };
                       return commonWidgets::gridBodyItemContainer(row.record.userName.value_or(QString()),
                                                                   std::nullopt, QColor(0xFF000000),
                                                                   Qt::AlignLeft | Qt::AlignVCenter, options);
                   },
                   [](R row) { return QVariant(row.record.userName.value_or(QString())); }});
    // This column and the next two bypass live and priced, so they keep their values and their
    // black colour when quotes stop.
    set.push_back({QStringLiteral("%"), [](R row) { return plMoneyCell(profitLossFigures::sharing(row)); },
                   [](R row) { return QVariant(profitLossFigures::sharing(row)); }});
    set.push_back({QStringLiteral("RELEASE P/L"), [](R row) { return plMoneyCell(profitLossFigures::realised(row)); },
                   [](R row) { return QVariant(profitLossFigures::realised(row)); }});
    set.push_back({QStringLiteral("BRK"), [](R row) { return plMoneyCell(profitLossFigures::brkCell(row)); },
                   [](R row) { return QVariant(profitLossFigures::brkCell(row)); }});
    // Zeroing and greying are separate. With an m2m of 250, a connected session whose row is not
    // live shows 250 in grey, while a disconnected session shows 0, grey or black as isLive
    // decides.
    set.push_back({QStringLiteral("M2M"),
                   [live, priced](R row) { return plMoneyCell(live(row.m2m), priced(row, QColor(0xFF000000))); },
                   [live](R row) { return QVariant(live(row.m2m)); }});
    set.push_back({QStringLiteral("NET P/L"),
                   [live, priced](R row) { return plMoneyCell(live(row.netPL), priced(row, QColor(0xFF000000))); },
                   [live](R row) { return QVariant(live(row.netPL)); }});
    set.push_back({QStringLiteral("OUR BRK"), [ourBrk](R row) { return plMoneyCell(ourBrk(row)); },
                   [ourBrk](R row) { return QVariant(ourBrk(row)); }});
    set.push_back({QStringLiteral("OUR"),
                   [live, priced](R row) {
                       // The number passes through live but the colour does not: an ourPL of -40
                       // without a connection reads 0 in the colour of -40, unless the row is
                       // greyed.
                       return plMoneyCell(live(row.ourPL), priced(row, reportAmounts::cellColour(row.ourPL)));
                   },
                   [live](R row) { return QVariant(live(row.ourPL)); }});
    return set;
}

}  // namespace

GridColumnSet<ProfitLossRow> make(ProfitAndLossController* controller) {
    // The columns may outlive the controller, so the hooks hold a guarded pointer. Once it is null
    // the live cells read 0, rows are no longer greyed and taps do nothing.
    QPointer<ProfitAndLossController> owner(controller);
    return columns({.isSocketConnect = [owner] { return owner && owner->isSocketConnect(); },
                    .isLive = [owner](const ProfitLossRow& row) { return !owner || owner->isRowLive(row); },
                    .openUser =
                        [owner](qint64 id) {
                            if (owner) owner->openUser(id);
                        },
                    .openSummary =
                        [owner](qint64 id) {
                            if (owner) owner->openSummary(id);
                        }},
                   false);
}

GridColumnSet<ProfitLossRow> summary(Hooks hooks) { return columns(std::move(hooks), true); }

}  // namespace profitAndLossColumns
