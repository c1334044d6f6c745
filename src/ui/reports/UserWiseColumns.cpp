/*
 * Turns one profit and loss row into grid cells: what they show, how they sort and which of them
 * open the user's window. One helper adds amount columns and another text columns, and both draw
 * through a shared cell function that adds underline and tap. Amounts made from prices ask the
 * controller, each time they are drawn, whether those prices are live. The controller is held by a
 * guarded pointer, so once it is gone the cells are no longer greyed and taps do nothing.
 */
#include "ui/reports/UserWiseColumns.h"

#include <QPointer>

#include "core/AppColors.h"
#include "ui/reports/ProfitLossRow.h"
#include "ui/reports/ReportAmounts.h"
#include "ui/reports/UserWiseProfitAndLossController.h"

namespace userWiseColumns {

namespace {

constexpr Qt::Alignment uwLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment uwRight = Qt::AlignRight | Qt::AlignVCenter;

}  // namespace

GridColumnSet<UserWiseRow> make(userWiseProfitAndLossController* controller) {
    // The controller calls this from its own member initialisers, so the pointer may be stored
    // here but nothing read through it yet.
    QPointer<userWiseProfitAndLossController> owner(controller);
    using R = const UserWiseRow&;
    using profitLossFigures::value;
    // A text cell, underlined and opening the user window on `tab` when tab >= 0.
    auto cell = [owner](R row, const QString& text, Qt::Alignment align, int tab, QColor colour = QColor(0xFF000000)) {
        commonWidgets::BodyItemOptions options;
        if (tab >= 0) {
            // The tap keeps the key, not the row, whose reference ends with this call. A row
            // without a user id is still underlined, but its tap does nothing.
            const std::optional<qint64> key =
                row.record.userId ? std::optional<qint64>(row.record.userId->toInt()) : std::nullopt;
            options.isUnderlined = true;
            options.onClickValue = [owner, key, tab] {
                if (owner && key) owner->openUser(*key, tab);
            };
        }
        return commonWidgets::gridBodyItemContainer(text, std::nullopt, colour, align, options);
    };
    GridColumnSet<UserWiseRow> set;
    // `live`: for a figure made from prices, whether they are live (else it is greyed).
    using Live = bool (userWiseProfitAndLossController::*)(R) const;
    // The helper takes `set` by reference because it runs only inside this function; the closures
    // it stores outlive the function and therefore copy what they need. The last function gives
    // the bare number for sorting: as text, 1000 would come before 900.
    auto money = [&set, cell, owner](const QString& title, std::function<double(R)> of, int tab = -1,
                                     std::function<QColor(R)> colour = {}, Live live = nullptr) {
        set.push_back({title,
                       [cell, of, tab, colour, live, owner](R row) {
                           // Grey wins over the column's own colour: a NET P/L of -50 made from
                           // lost prices is grey, whatever cellColour gives.
                           const bool greyed = live && owner && !(owner->*live)(row);
                           return cell(row, reportAmounts::text(of(row)), uwRight, tab,
                                       greyed   ? QColor::fromRgba(notLiveGrey::onLight)
                                       : colour ? colour(row)
                                                : QColor(0xFF000000));
                       },
                       [of](R row) { return QVariant(of(row)); }});
    };
    auto text = [&set, cell](const QString& title, std::function<QString(R)> of, int tab = -1) {
        set.push_back({title, [cell, of, tab](R row) { return cell(row, of(row), uwLeft, tab); },
                       [of](R row) { return QVariant(of(row)); }});
    };
    // The tab numbers used are the ones openUser has names for: 0 Position, 1 Trades, 5 Credit.
    text(
        QStringLiteral("USERNAME"), [](R row) { return row.record.userName.value_or(QString()); }, 0);
    text(QStringLiteral("P.USER"), [](R row) { return row.record.parentUserName.value_or(QString()); });
    money(
        QStringLiteral("MTM"), [](R row) { return row.mtm; }, 0, {}, &userWiseProfitAndLossController::isRowLive);
    money(
        QStringLiteral("REL.PL"), [](R row) { return value(row.record.profitLoss); }, 1);
    money(QStringLiteral("BRK"), [](R row) { return value(row.record.brokerageTotal); });
    money(
        QStringLiteral("NET P/L"), [](R row) { return row.netPL; }, 0,
        [](R row) { return reportAmounts::cellColour(row.netPL); }, &userWiseProfitAndLossController::isRowLive);
    money(
        QStringLiteral("CRD"), [](R row) { return value(row.record.credit); }, 5);
    // Equity has its own check because quotes never value it again, so it can stay grey while MTM
    // is live. The -1 and the braces only fill the places before that check.
    money(
        QStringLiteral("EQTY"), [](R row) { return value(row.record.equity); }, -1, {},
        &userWiseProfitAndLossController::isEquityLive);
    money(QStringLiteral("MARGIN"), [](R row) { return value(row.record.marginBalance); });
    money(QStringLiteral("USED MARGIN"), [](R row) { return value(row.record.usedMargin); });
    money(QStringLiteral("FREE MARGIN"), [](R row) { return value(row.record.freeMargin); });
    money(QStringLiteral("STANDING VOL"), [](R row) { return value(row.record.userPositionTotalVolume); });
    // A row without a level shows and sorts as 0, which matches the nothing it adds to the total.
    money(QStringLiteral("MARGIN LEVEL%"), [](R row) { return userWiseFigures::marginLevel(row).value_or(0.0); });
    text(QStringLiteral("CREATE DATE"), [](R row) { return userWiseFigures::createDate(row); });
    return set;
}

}  // namespace userWiseColumns
