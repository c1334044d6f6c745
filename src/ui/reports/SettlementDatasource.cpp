/*
 * Turns settlement lines into grid rows with a name column and three figure columns. Each column
 * pairs a cell widget, built from text(), with a plain value for comparing lines, and both pick
 * the field by column title. Replacing the lines through updateDataSource() leaves the columns as
 * the constructor set them.
 */
#include "ui/reports/SettlementDatasource.h"

#include <cmath>

#include "model/NumText.h"
#include "ui/userdetails/UserWindowOpeners.h"

namespace {

// An absent figure counts as 0 here, although text() leaves its cell empty.
double sdValue(const std::optional<Num>& n) { return n ? n->toDouble() : 0.0; }

double sdAmount(const QString& title, const SettlementDatasource::Line& line) {
    if (title == QLatin1String("P/L")) return sdValue(line.profitLoss);
    // The sign is dropped, so a brokerage of -12.5 appears and compares as 12.5; the export works
    // from the line itself and keeps the sign.
    if (title == QLatin1String("BRK")) return std::fabs(sdValue(line.brokerageTotal));
    // TOTAL has no test of its own: any title other than P/L and BRK ends here, and text() falls
    // back in the same way.
    return sdValue(line.total);
}

}  // namespace

SettlementDatasource::SettlementDatasource(std::vector<Line> lines, QObject* parent)
    : GridRowModel(columns(),
                   [](const Line& line) -> std::optional<qint64> {
                       // Rows are keyed by user id; a line without one has no key.
                       return line.userId ? std::optional<qint64>(line.userId->toInt()) : std::nullopt;
                   },
                   parent) {
    setRows(std::move(lines));
}

void SettlementDatasource::updateDataSource(std::vector<Line> lines) { setRows(std::move(lines)); }

QString SettlementDatasource::text(const QString& title, const Line& line) {
    if (title == QLatin1String("U. NAME")) return line.displayName.value_or(QString());
    // An absent figure is an empty cell (it still counts 0 in the sums).
    const std::optional<Num>& figure = title == QLatin1String("P/L")   ? line.profitLoss
                                       : title == QLatin1String("BRK") ? line.brokerageTotal
                                                                      : line.total;
    // Checked before sdAmount(), which would turn the absent figure into 0 and print it.
    if (!figure) return {};
    return numText::fixed4(sdAmount(title, line));
}

GridColumnSet<SettlementDatasource::Line> SettlementDatasource::columns() {
    GridColumnSet<Line> set;
    set.push_back({QStringLiteral("U. NAME"),
                   [](const Line& line) {
                       commonWidgets::BodyItemOptions options;
                       // Only a line with a user id is underlined and clickable, since the popup
                       // needs the id.
                       if (line.userId) {
                           options.isUnderlined = true;
                           // Id and name are copied into the handler, so a later click does not
                           // depend on the line still existing.
                           options.onClickValue = [id = line.userId, name = line.displayName.value_or(QString())] {
                               popUpFunctions::showSettlemetPopUp(id, name);
                           };
                       }
                       return commonWidgets::gridBodyItemContainer(text(QStringLiteral("U. NAME"), line), std::nullopt,
                                                                   QColor(Qt::black), Qt::AlignLeft | Qt::AlignVCenter,
                                                                   options);
                   },
                   [](const Line& line) { return QVariant(line.displayName.value_or(QString())); }});
    for (const QString& title : {QStringLiteral("P/L"), QStringLiteral("BRK"), QStringLiteral("TOTAL")}) {
        // The value is the number itself, not its formatted text, so 9 compares below 10. Each
        // lambda copies title because the loop variable is gone by the time cells are built.
        set.push_back({title,
                       [title](const Line& line) {
                           return commonWidgets::gridBodyItemContainer(text(title, line), std::nullopt,
                                                                       QColor(Qt::black),
                                                                       Qt::AlignRight | Qt::AlignVCenter);
                       },
                       [title](const Line& line) { return QVariant(sdAmount(title, line)); }});
    }
    return set;
}
