/*
 * Turns one position row into the texts, colours and sort values of the tab's grid, and into
 * export lines. Most titles are passed on to positionCells after ppcSharedTitle has mapped the one
 * that differs; Days and the M2M colour are handled here. The column set is built once from a
 * fixed title list, and its cell functions call the text and colour functions for the row they are
 * given.
 */
#include "ui/userdetails/PositionPopUpCells.h"

#include <cmath>

#include "core/AppColors.h"
#include "export/Exports.h"
#include "model/NumText.h"
#include "ui/orders/PositionCells.h"

namespace positionPopUpCells {

namespace {

const QString netAveragePrice = QStringLiteral("NET A. P.");
const QString days = QStringLiteral("Days");

// The Net Position window names its average price column otherwise; every other title is shared.
QString ppcSharedTitle(const QString& title) {
    return title == netAveragePrice ? QStringLiteral("NET AVG PRICE") : title;
}

}  // namespace

QString getDecimalText(const QString& title, const positionListData& row) {
    // Days is rounded to a whole number, halves away from zero: 2.5 shows as 3. A row without the
    // figure gets an empty cell, not 0.
    if (title == days)
        return row.positionDays ? QString::number(std::llround(row.positionDays->toDouble())) : QString();
    // NET QTY centres in the Net Position window only; its text is the same.
    return positionCells::text(ppcSharedTitle(title), row);
}

QColor getTextColor(const QString& title, const positionListData& row) {
    // M2M AMT takes its colour from this tab's own rule instead of the shared one, so it bypasses
    // positionCells::color.
    if (title == QLatin1String("M2M AMT")) return getPriceColor(row.m2m.toDouble());
    return positionCells::color(ppcSharedTitle(title), row);
}

Qt::Alignment alignment(const QString& title) {
    if (title == QLatin1String("EXCH") || title == QLatin1String("SYMBOL")) return Qt::AlignLeft | Qt::AlignVCenter;
    return Qt::AlignRight | Qt::AlignVCenter;
}

QColor getPriceColor(double m2m) {
    // NaN fails both comparisons and so falls through to the theme's text colour, as 0 does.
    if (m2m > 0) return positionCells::positiveM2m;
    if (m2m < 0) return positionCells::red;
    return isDarkModeNow() ? QColor(0xFFF0F0F0) : QColor(0xFF303535);
}

GridColumnSet<positionListData> columns(std::function<bool(const positionListData&)> isLive) {
    static const QStringList titles{"EXCH",      "SYMBOL", "BUY QTY", "SELL QTY", "NET QTY",
                                    "NET A. P.", "CMP",    "M2M AMT", "Days"};
    static const QStringList numeric{"BUY QTY", "SELL QTY", "NET QTY", "NET A. P.", "CMP", "M2M AMT", "Days"};
    GridColumnSet<positionListData> set;
    for (const QString& title : titles) {
        GridColumnDef<positionListData> def;
        def.title = title;
        // Whether a column shows a price depends on its title alone, so it is settled once here
        // and not for each cell drawn.
        const bool showsPrice = positionCells::showsPrice(ppcSharedTitle(title));
        def.cell = [title, showsPrice, isLive](const positionListData& row) {
            // The test of isLive itself must come before the call: it is empty by default, and
            // calling an empty std::function throws. Without it no cell is greyed.
            const bool greyed = showsPrice && isLive && !isLive(row);
            // No cell of this tab is underlined: a tap selects the row.
            return commonWidgets::gridBodyItemContainer(
                getDecimalText(title, row), std::nullopt,
                greyed ? QColor::fromRgba(notLiveGrey::onLight) : getTextColor(title, row), alignment(title));
        };
        if (numeric.contains(title)) {
            def.sortValue = [title](const positionListData& row) -> QVariant {
                // Sorting goes by the number read back from the shown text, so order and display
                // agree. A text that is no number, such as the empty Days of a row without that
                // figure, gives an invalid QVariant instead of 0.
                bool ok = false;
                const double value = getDecimalText(title, row).toDouble(&ok);
                return ok ? QVariant(value) : QVariant();
            };
        }
        set.push_back(std::move(def));
    }
    return set;
}

QStringList exportHeaders(const std::vector<tableColumnsModelClass::ColumnItem>& columnList, bool viewedClient) {
    QStringList headers;
    for (const auto& column : columnList) {
        // A column without a title keeps its place in the list with an empty header.
        const QString title = column.title.value_or(QString());
        if (title == days && !viewedClient) continue;
        headers.push_back(title);
    }
    return headers;
}

QString exportText(const QString& title, const positionListData& row) {
    if (title == days) return QString();
    return positionCells::exportText(ppcSharedTitle(title), row);
}

QList<QStringList> exportLines(const QStringList& headers, const std::vector<positionListData>& rows) {
    return utilities::exportLines(headers, rows, exportText);
}

}  // namespace positionPopUpCells
