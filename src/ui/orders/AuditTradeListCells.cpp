/*
 * Turns one trade log record into grid cells, sort values and export texts, all chosen by column
 * title. text and exportText both go through atlText, which handles dates and quantity itself
 * because grid and export differ there, and looks up the other titles in one shared table. columns
 * builds the grid's column set on top of text and alignment, while exportLines runs exportText
 * over every header and row. Apart from constant tables built on first use there is no state, so
 * the result depends only on the title and the record.
 */
#include "ui/orders/AuditTradeListCells.h"

#include <QHash>
#include <functional>

#include "export/Exports.h"
#include "model/DateFormats.h"
#include "model/NumText.h"
#include "ui/grid/GridCell.h"

namespace auditTradeListCells {

namespace {

using Text = std::function<QString(const RejectLogData&)>;

// The atl helpers each settle the absent case, so the callers can pass optionals straight from the
// record. Texts and numbers become empty, while a date takes the replacement its caller chooses.
QString atlOr(const std::optional<QString>& value) { return value.value_or(QString()); }
QString atlFixed(const std::optional<Num>& value) { return value ? numText::fixed2(*value) : QString(); }
QString atlPrice(const std::optional<Num>& value) { return value ? numText::price(*value) : QString(); }
QString atlDate(const std::optional<DateTime>& value, const QString& absent) {
    return value ? utilities::shortFullDateTime(*value) : absent;
}
// Used for sorting only: an absent number counts as 0 and so ties with a real zero, although its
// cell is empty.
double atlValue(const std::optional<Num>& n) { return n ? n->toDouble() : 0.0; }
// An absent date sorts as the epoch, which puts it before any later date when ascending.
qint64 atlMicros(const std::optional<DateTime>& at) { return at ? at->epochMicros() : 0; }

// These title tests are shared by atlText, alignment and columns, so a further spelling added here
// reaches text, alignment and sorting together.
bool atlIsQuantity(const QString& title) { return title == QLatin1String("QUANTITY") || title == QLatin1String("QTY"); }
// The user window's layout writes the two dates in capitals.
bool atlIsUpdated(const QString& title) { return title == QLatin1String("Date") || title == QLatin1String("DATE"); }
bool atlIsCreated(const QString& title) {
    return title == QLatin1String("Order D/T") || title == QLatin1String("ORDER D/T");
}

// The texts grid and export share; the two dates and the quantity differ and are handled apart.
const QHash<QString, Text>& atlTexts() {
    // Titles match exactly, capitals included. STATUS and MESSAGE read the same field, as do
    // USERNAME and U. NAME, because layouts name these columns differently.
    static const QHash<QString, Text> texts{
        {QStringLiteral("STATUS"), [](const RejectLogData& r) { return atlOr(r.status); }},
        {QStringLiteral("MESSAGE"), [](const RejectLogData& r) { return atlOr(r.status); }},
        {QStringLiteral("USERNAME"), [](const RejectLogData& r) { return atlOr(r.userName); }},
        {QStringLiteral("U. NAME"), [](const RejectLogData& r) { return atlOr(r.userName); }},
        {QStringLiteral("SYMBOL"), [](const RejectLogData& r) { return atlOr(r.symbolTitle); }},
        {QStringLiteral("TYPE"), [](const RejectLogData& r) { return atlOr(r.tradeTypeValue); }},
        {QStringLiteral("PRICE"), [](const RejectLogData& r) { return atlPrice(r.price); }},
        {QStringLiteral("COMMENT"), [](const RejectLogData& r) { return atlOr(r.comment); }},
        {QStringLiteral("IP ADDRESS"), [](const RejectLogData& r) { return atlOr(r.ipAddress); }},
        {QStringLiteral("DEVICE ID"), [](const RejectLogData& r) { return atlOr(r.deviceId); }},
    };
    return texts;
}

// The special titles are tested before the table lookup, since the table has no entry for them.
// For a record without updatedAt, "Date" gives "-" in the grid and an empty text in an export.
QString atlText(const QString& title, const RejectLogData& row, bool forExport) {
    const QString absentDate = forExport ? QString() : QStringLiteral("-");
    if (atlIsUpdated(title)) return atlDate(row.updatedAt, absentDate);
    if (atlIsCreated(title)) return atlDate(row.createdAt, absentDate);
    if (atlIsQuantity(title)) return atlFixed(forExport ? row.quantity : row.totalQuantity);
    const auto at = atlTexts().constFind(title);
    // A title found nowhere gives an empty text instead of failing, so a stored layout with an
    // unfamiliar column still shows and exports.
    return at == atlTexts().constEnd() ? QString() : (*at)(row);
}

}  // namespace

QString text(const QString& title, const RejectLogData& row) { return atlText(title, row, false); }

Qt::Alignment alignment(const QString& title) {
    const bool number = atlIsQuantity(title) || title == QLatin1String("PRICE");
    return (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

GridColumnSet<RejectLogData> columns() {
    // Both spellings of each renamed column are listed, so whichever layout is in use finds its
    // column here. A title added to atlTexts must be added here too before the grid can show it.
    static const QStringList titles{
        QStringLiteral("Date"),      QStringLiteral("Order D/T"), QStringLiteral("STATUS"),
        QStringLiteral("USERNAME"),  QStringLiteral("U. NAME"),   QStringLiteral("SYMBOL"),
        QStringLiteral("TYPE"),      QStringLiteral("QUANTITY"),  QStringLiteral("QTY"),
        QStringLiteral("PRICE"),     QStringLiteral("COMMENT"),   QStringLiteral("IP ADDRESS"),
        QStringLiteral("DEVICE ID"), QStringLiteral("DATE"),      QStringLiteral("ORDER D/T"),
        QStringLiteral("MESSAGE")};
    GridColumnSet<RejectLogData> set;
    for (const QString& title : titles) {
        // The title is captured by value because the cell builder is kept in the set and runs long
        // after this loop.
        GridColumnDef<RejectLogData> def{title, [title](const RejectLogData& row) {
                                             return commonWidgets::gridBodyItemContainer(
                                                 text(title, row), std::nullopt, QColor(Qt::black), alignment(title));
                                         }};
        // Numbers and dates sort by value, not by their texts.
        if (atlIsQuantity(title))
            def.sortValue = [](const RejectLogData& r) { return QVariant(atlValue(r.totalQuantity)); };
        if (title == QLatin1String("PRICE"))
            def.sortValue = [](const RejectLogData& r) { return QVariant(atlValue(r.price)); };
        if (atlIsUpdated(title))
            def.sortValue = [](const RejectLogData& r) { return QVariant(atlMicros(r.updatedAt)); };
        if (atlIsCreated(title))
            def.sortValue = [](const RejectLogData& r) { return QVariant(atlMicros(r.createdAt)); };
        set.push_back(std::move(def));
    }
    return set;
}

QString exportText(const QString& title, const RejectLogData& row) { return atlText(title, row, true); }

// A column without a title still gives an empty header, so headers and columns stay the same in
// number and order.
QStringList exportHeaders(const std::vector<tableColumnsModelClass::ColumnItem>& columnList) {
    QStringList headers;
    for (const auto& column : columnList) headers.push_back(column.title.value_or(QString()));
    return headers;
}

// The headers double as the lookup titles for exportText, so they must be the column titles
// themselves, not translated or reworded ones.
QList<QStringList> exportLines(const QStringList& headers, const std::vector<RejectLogData>& rows) {
    return utilities::exportLines(headers, rows, exportText);
}

}  // namespace auditTradeListCells
