/*
 * Turns credit rows into what the grid and the exports show: cell texts, alignments, sort values
 * and running balances. The column titles double as keys: columns() captures one in each cell
 * builder, and getDecimalText() and alignment() compare against the same constants, so a grid cell
 * and an exported cell carry the same text. computeRunningBalances() has to run over the list
 * before rows are shown or exported, because the BALANCE column merely reads the stored result.
 */
#include "ui/userdetails/CreditDataSource.h"

#include "model/DateFormats.h"
#include "model/NumText.h"

namespace creditDataSource {

namespace {

const QString dateTime = QStringLiteral("DATE TIME");
const QString type = QStringLiteral("TYPE");
const QString amount = QStringLiteral("AMOUNT");
const QString balance = QStringLiteral("BALANCE");
const QString comments = QStringLiteral("COMMENTS");

}  // namespace

void computeRunningBalances(std::vector<creditData>& rows) {
    double running = 0.0;
    for (creditData& row : rows) {
        const double value = row.amount ? row.amount->toDouble() : 0.0;
        // A credit of 100, a debit of 30 and a row without an amount give 100, 70 and 70. A row
        // without a type compares unequal to "credit", so its amount is taken away.
        running += row.transactionType == QLatin1String("credit") ? value : -value;
        row.runningBalance = running;
    }
}

QString getDecimalText(const QString& title, const creditData& row) {
    if (title == dateTime) return row.createdAt ? utilities::shortFullDateTime(*row.createdAt) : QString();
    if (title == type) return row.transactionType.value_or(QString());
    if (title == comments) return row.comment.value_or(QString());
    if (title == amount) return row.amount ? numText::fixed2(*row.amount) : QString();
    // Unlike AMOUNT, this text is there even for a row without an amount, which repeats the
    // balance before it.
    if (title == balance) return numText::fixed2(row.runningBalance);
    return {};
}

Qt::Alignment alignment(const QString& title) {
    if (title == amount || title == balance) return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

GridColumnSet<creditData> columns() {
    GridColumnSet<creditData> set;
    for (const QString& title : {dateTime, type, amount, balance, comments}) {
        GridColumnDef<creditData> def;
        def.title = title;
        // The title is captured by value, since the builder runs long after the loop variable is
        // gone.
        def.cell = [title](const creditData& row) {
            // No cell of this tab takes a tap.
            return commonWidgets::gridBodyItemContainer(getDecimalText(title, row), std::nullopt, QColor(0xFF000000),
                                                        alignment(title));
        };
        // Sorting goes by number, not by cell text, where "100.00" would come before "20.00". An
        // absent amount gives an invalid QVariant, which stays distinct from a real 0.
        if (title == amount) {
            def.sortValue = [](const creditData& row) {
                return row.amount ? QVariant(row.amount->toDouble()) : QVariant();
            };
        } else if (title == balance) {
            def.sortValue = [](const creditData& row) { return QVariant(row.runningBalance); };
        } else if (title == dateTime) {
            def.sortValue = [](const creditData& row) {
                return row.createdAt ? QVariant(static_cast<qlonglong>(row.createdAt->epochMicros())) : QVariant();
            };
        }
        set.push_back(std::move(def));
    }
    return set;
}

QStringList exportHeaders(const std::vector<tableColumnsModelClass::ColumnItem>& columnList) {
    QStringList headers;
    // A column without a title still adds an entry, so the headers keep one place per column.
    for (const auto& column : columnList) headers.push_back(column.title.value_or(QString()));
    return headers;
}

QList<QStringList> exportLines(const QStringList& headers, const std::vector<creditData>& rows) {
    QList<QStringList> lines;
    lines.reserve(static_cast<qsizetype>(rows.size()));
    for (const creditData& row : rows) {
        QStringList line;
        // Cells follow the order of the given headers, so the same list must head the exported
        // table.
        for (const QString& title : headers) line.push_back(getDecimalText(title, row));
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace creditDataSource
