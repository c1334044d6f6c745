/*
 * Turns a trade into what a grid cell or export line shows: text, colour, alignment and sort
 * value, looked up by column title. The texts sit in tables from title to function; the grid's
 * table is the base, and the export and popup tables are copies with a few entries replaced.
 * Column sets are made by walking such a table, and a sort value is added where the text would
 * sort wrongly. A second group, the functions named executed, does the same for lists whose titles
 * differ and are passed in by the caller. Titles are therefore keys: changing one in a single
 * place breaks its text, colour, alignment or sorting.
 */
#include "ui/orders/TradeListCells.h"

#include <QHash>
#include <functional>

#include "export/Exports.h"
#include "model/DateFormats.h"
#include "model/NumText.h"
#include "ui/grid/GridCell.h"

namespace tradeListCells {

namespace {

using Text = std::function<QString(const TradeData&)>;

// The side's price as the quote gave it; none before the symbol's first quote (a price the program
// does not have is shown empty, never as 0).
std::optional<Num> tlcQuoted(const TradeData& row) {
    const auto& quote = row.scriptData.value();
    if (quote.symbol.isEmpty()) return std::nullopt;
    // Only the exact text "buy" takes the ask; any other side, or none, takes the bid.
    return row.tradeType == QLatin1String("buy") ? quote.ask : quote.bid;
}
QString tlcCmp(const TradeData& row) { return priceAmount(tlcQuoted(row)); }

// The table is made on first use and then shared. Its keys also decide which columns tlcColumns
// creates, so a new entry here appears in the grid, the popup and both exports.
const QHash<QString, Text>& tlcGridTexts() {
    static const QHash<QString, Text> texts{
        {QStringLiteral("U. NAME"), [](const TradeData& r) { return orEmpty(r.userName); }},
        {QStringLiteral("P. USER"), [](const TradeData& r) { return orEmpty(r.parentUserName); }},
        {QStringLiteral("EXCH"), [](const TradeData& r) { return orEmpty(r.exchangeName); }},
        {QStringLiteral("SYMBOL"), [](const TradeData& r) { return orEmpty(r.symbolTitle); }},
        {QStringLiteral("B/S"), [](const TradeData& r) { return orEmpty(r.tradeTypeValue); }},
        {QStringLiteral("QTY"), [](const TradeData& r) { return fixedAmount(r.totalQuantity); }},
        {QStringLiteral("LOT QTY"),
         [](const TradeData& r) {
             // Without an exchange it is unknown whether the row counts in lots, so the cell stays
             // empty.
             if (!r.exchangeName) return QString();
             // With quantity 2 and totalQuantity 200, an "MCX" row shows the 2 and a row of an
             // exchange that does not count in lots shows the 200.
             return fixedAmount(countsInLots(r) ? r.quantity : r.totalQuantity);
         }},
        {QStringLiteral("PRICE"), [](const TradeData& r) { return priceAmount(r.price); }},
        {QStringLiteral("ORDER D/T"), [](const TradeData& r) { return localDateTime(r.createdAt); }},
        {QStringLiteral("L. M. ORDER D/T"), [](const TradeData& r) { return localDateTime(r.updatedAt); }},
        {QStringLiteral("TYPE"), [](const TradeData& r) { return orEmpty(r.productTypeValue); }},
        {QStringLiteral("CMP"), tlcCmp},
        {QStringLiteral("M. PRICE"), [](const TradeData& r) { return priceAmount(r.referencePrice); }},
        {QStringLiteral("IP ADDRESS"), [](const TradeData& r) { return orEmpty(r.ipAddress); }},
        {QStringLiteral("DEVICE"), [](const TradeData& r) { return orEmpty(r.orderMethod); }},
        {QStringLiteral("DEVICE ID"), [](const TradeData& r) { return orEmpty(r.deviceId); }},
    };
    return texts;
}

const QHash<QString, Text>& tlcExportTexts() {
    static const QHash<QString, Text> texts = [] {
        // Starts as a copy of the grid's table; insert replaces the entry of a title that is
        // already there, so titles not named below export as the grid shows them.
        QHash<QString, Text> t = tlcGridTexts();
        t.insert(QStringLiteral("B/S"), [](const TradeData& r) { return orEmpty(r.tradeTypeValue).toUpper(); });
        t.insert(QStringLiteral("QTY"), [](const TradeData& r) { return receivedAmount(r.totalQuantity); });
        // Unlike the grid's cell, the export takes quantity whatever the exchange is, and also
        // when there is none.
        t.insert(QStringLiteral("LOT QTY"), [](const TradeData& r) { return receivedAmount(r.quantity); });
        t.insert(QStringLiteral("PRICE"), [](const TradeData& r) { return priceAmount(r.price); });
        return t;
    }();
    return texts;
}

const QHash<QString, Text>& tlcPopUpTexts() {
    static const QHash<QString, Text> texts = [] {
        QHash<QString, Text> t = tlcGridTexts();
        t.insert(QStringLiteral("PRICE"), [](const TradeData& r) { return priceAmount(r.price); });
        t.insert(QStringLiteral("CMP"), [](const TradeData& r) { return priceAmount(tlcQuoted(r)); });
        return t;
    }();
    return texts;
}

// Builds on the popup's table and changes QTY alone, which goes out as received. LOT QTY keeps the
// grid's choice between quantity and totalQuantity here, unlike in tlcExportTexts.
const QHash<QString, Text>& tlcPopUpExportTexts() {
    static const QHash<QString, Text> texts = [] {
        QHash<QString, Text> t = tlcPopUpTexts();
        t.insert(QStringLiteral("QTY"), [](const TradeData& r) { return receivedAmount(r.totalQuantity); });
        return t;
    }();
    return texts;
}

// CMP is left out on purpose of this rule: color compares it with the close and does not use the
// side.
bool tlcIsSideColoured(const QString& title) {
    return title == QLatin1String("B/S") || title == QLatin1String("PRICE") || title == QLatin1String("ORDER D/T") ||
           title == QLatin1String("M. PRICE");
}

// These titles are aligned right by alignment. A new number column has to be added here as well as
// in the text table, or it will stand on the left.
bool tlcIsNumber(const QString& title) {
    return title == QLatin1String("QTY") || title == QLatin1String("LOT QTY") || title == QLatin1String("PRICE") ||
           title == QLatin1String("CMP") || title == QLatin1String("M. PRICE");
}

}  // namespace

// Any side other than the exact "buy", a missing one included, gets the sell colour.
QColor sideColor(const TradeData& row) { return row.tradeType == QLatin1String("buy") ? buyColor : sellColor; }

// This and the helpers below give an empty text for a missing value, so a cell without data can be
// told from one that holds 0.
QString orEmpty(const std::optional<QString>& value) { return value.value_or(QString()); }
QString fixedAmount(const std::optional<Num>& value) { return value ? numText::fixed2(*value) : QString(); }
QString receivedAmount(const std::optional<Num>& value) { return value ? numText::asReceived(*value) : QString(); }
QString priceAmount(const std::optional<Num>& value) { return value ? numText::price(*value) : QString(); }
QString localDateTime(const std::optional<DateTime>& value) {
    return value ? utilities::shortFullDateTime(*value) : QString();
}
QString asWritten(const std::optional<DateTime>& value) {
    return value ? utilities::shortFullDateTimeTrade(*value) : QString();
}
// A missing number sorts as 0: with values -5, none and 3, the empty cell lands between the other
// two.
double sortNumber(const std::optional<Num>& value) { return value ? value->toDouble() : 0.0; }
// A missing date counts as 0 microseconds, which puts it before dates with a positive count.
QVariant sortDate(const std::optional<DateTime>& value) {
    return QVariant(static_cast<qint64>(value ? value->epochMicros() : 0));
}

GridColumnDef<TradeData> column(const QString& title, QString (*text)(const QString&, const TradeData&),
                                QColor (*color)(const QString&, const TradeData&),
                                Qt::Alignment (*alignment)(const QString&)) {
    // The title is copied into the function because the grid calls it for a row later, when the
    // caller's string may be gone. No sort value is set here; the callers add one where it is
    // needed.
    return {title, [title, text, color, alignment](const TradeData& row) {
                return commonWidgets::gridBodyItemContainer(text(title, row), std::nullopt, color(title, row),
                                                            alignment(title));
            }};
}

// The caller's titles become keys beside the fixed ones, so they must differ from those and from
// one another: with equal keys the later entry would replace the earlier.
QHash<QString, CellText> executedTexts(const ExecutedTitles& titles) {
    return {
        {titles.sequence, [](const TradeData& r) { return receivedAmount(r.sequence); }},
        {titles.userName, [](const TradeData& r) { return orEmpty(r.userName); }},
        {QStringLiteral("P. USER"), [](const TradeData& r) { return orEmpty(r.parentUserName); }},
        {QStringLiteral("EXCH"), [](const TradeData& r) { return orEmpty(r.exchangeName); }},
        {QStringLiteral("SYMBOL"), [](const TradeData& r) { return orEmpty(r.symbolTitle); }},
        {QStringLiteral("B/S"), [](const TradeData& r) { return orEmpty(r.tradeTypeValue); }},
        {QStringLiteral("LOT"), [](const TradeData& r) { return fixedAmount(r.quantity); }},
        {QStringLiteral("QTY"), [](const TradeData& r) { return fixedAmount(r.totalQuantity); }},
        {titles.productType, [](const TradeData& r) { return orEmpty(r.productTypeValue); }},
        {QStringLiteral("P/L"), [](const TradeData& r) { return fixedAmount(r.profitLoss); }},
        {titles.price, [](const TradeData& r) { return priceAmount(r.price); }},
        {QStringLiteral("BRK"), [](const TradeData& r) { return fixedAmount(r.brokerageAmount); }},
        {QStringLiteral("ORDER D/T"), [](const TradeData& r) { return localDateTime(r.createdAt); }},
        {titles.execution, [](const TradeData& r) { return asWritten(r.executionDateTime); }},
        {titles.reference, [](const TradeData& r) { return priceAmount(r.referencePrice); }},
        {QStringLiteral("IP ADDRESS"), [](const TradeData& r) { return orEmpty(r.ipAddress); }},
        {QStringLiteral("DEVICE"), [](const TradeData& r) { return orEmpty(r.orderMethod); }},
    };
}

// Needs the same titles as executedTexts, since executedColumns finds the number of a column by
// the title of its text. The two date columns are missing here because executedColumns gives them
// their sort value itself.
QHash<QString, CellNumber> executedNumbers(const ExecutedTitles& titles) {
    return {
        {titles.sequence, [](const TradeData& r) { return sortNumber(r.sequence); }},
        {QStringLiteral("LOT"), [](const TradeData& r) { return sortNumber(r.quantity); }},
        {QStringLiteral("QTY"), [](const TradeData& r) { return sortNumber(r.totalQuantity); }},
        {QStringLiteral("P/L"), [](const TradeData& r) { return sortNumber(r.profitLoss); }},
        {titles.price, [](const TradeData& r) { return sortNumber(r.price); }},
        {QStringLiteral("BRK"), [](const TradeData& r) { return sortNumber(r.brokerageAmount); }},
        {titles.reference, [](const TradeData& r) { return sortNumber(r.referencePrice); }},
    };
}

QStringList executedSideColoured(const ExecutedTitles& titles) {
    return {QStringLiteral("SYMBOL"),    QStringLiteral("B/S"), titles.price,    QStringLiteral("BRK"),
            QStringLiteral("ORDER D/T"), titles.execution,      titles.reference};
}

QString cellText(const QHash<QString, CellText>& texts, const QString& title, const TradeData& row) {
    const auto at = texts.constFind(title);
    // An unknown title gives an empty cell, so a layout may name a column that the table does not
    // have.
    return at == texts.constEnd() ? QString() : (*at)(row);
}

GridColumnSet<TradeData> executedColumns(const QHash<QString, CellText>& texts,
                                         const QHash<QString, CellNumber>& numbers, const QString& executionTitle,
                                         QString (*text)(const QString&, const TradeData&),
                                         QColor (*color)(const QString&, const TradeData&),
                                         Qt::Alignment (*alignment)(const QString&)) {
    GridColumnSet<TradeData> set;
    // QHash has no fixed order of keys, so the order of the set says nothing about the order of
    // the columns.
    for (auto it = texts.constBegin(); it != texts.constEnd(); ++it) {
        const QString title = it.key();
        GridColumnDef<TradeData> def = column(title, text, color, alignment);
        if (const auto number = numbers.constFind(title); number != numbers.constEnd()) {
            // Copied out of the table, because the sort function lives on in the column and may
            // outlast the hash passed in.
            const CellNumber value = *number;
            def.sortValue = [value](const TradeData& r) { return QVariant(value(r)); };
        }
        // Dates sort by their time and not by the formatted text. This comes after the number
        // lookup, so it would win if numbers held the same title.
        if (title == QLatin1String("ORDER D/T"))
            def.sortValue = [](const TradeData& r) { return sortDate(r.createdAt); };
        // executionTitle has to equal the execution title used for texts; otherwise no column
        // matches and that column gets no date sorting.
        if (title == executionTitle) def.sortValue = [](const TradeData& r) { return sortDate(r.executionDateTime); };
        set.push_back(std::move(def));
    }
    return set;
}

bool countsInLots(const TradeData& row) {
    // Lower case makes "MCX" and "mcx" equal. A missing exchange becomes an empty text, matches
    // neither name and so does not count in lots.
    const QString exchange = row.exchangeName.value_or(QString()).toLower();
    return exchange == QLatin1String("mcx") || exchange == QLatin1String("ce/pe");
}

QString text(const QString& title, const TradeData& row) {
    const auto at = tlcGridTexts().constFind(title);
    return at == tlcGridTexts().constEnd() ? QString() : (*at)(row);
}

QColor color(const QString& title, const TradeData& row) {
    if (tlcIsSideColoured(title)) return sideColor(row);
    // With a close of 100, a current price of 101 gets the buy colour, while 100 or 99 gets the
    // sell colour: an unchanged price is not a rise.
    if (title == QLatin1String("CMP")) {
        // A close of 0 before the first quote is not below 0: red.
        return row.scriptData.value().close.toDouble() < row.currentPrice() ? buyColor : sellColor;
    }
    return QColor(Qt::black);
}

Qt::Alignment alignment(const QString& title) {
    return (tlcIsNumber(title) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

namespace {

// Shared by the main grid and the popup, which differ only in the text function passed in. Walking
// the grid's keys serves both, because the popup's table is a copy of the grid's with entries
// replaced and none removed.
GridColumnSet<TradeData> tlcColumns(QString (*cellText)(const QString&, const TradeData&)) {
    GridColumnSet<TradeData> set;
    for (auto it = tlcGridTexts().constBegin(); it != tlcGridTexts().constEnd(); ++it) {
        const QString title = it.key();
        GridColumnDef<TradeData> def = column(title, cellText, color, alignment);
        // Numbers sort as numbers.
        if (title == QLatin1String("QTY"))
            def.sortValue = [](const TradeData& r) { return QVariant(sortNumber(r.totalQuantity)); };
        if (title == QLatin1String("LOT QTY"))
            def.sortValue = [](const TradeData& r) {
                // The same choice as in the cell's text, so rows with an exchange are ordered by
                // the number they show. If the lot rule changes there, it has to change here too.
                return QVariant(sortNumber(countsInLots(r) ? r.quantity : r.totalQuantity));
            };
        if (title == QLatin1String("PRICE"))
            def.sortValue = [](const TradeData& r) { return QVariant(sortNumber(r.price)); };
        // Sorts by currentPrice, the value that color also compares, and not by the bid or ask
        // that the text shows.
        if (title == QLatin1String("CMP"))
            def.sortValue = [](const TradeData& r) { return QVariant(r.currentPrice()); };
        if (title == QLatin1String("M. PRICE"))
            def.sortValue = [](const TradeData& r) { return QVariant(sortNumber(r.referencePrice)); };
        // The formatted local time would sort as text, so the stored time is used.
        if (title == QLatin1String("ORDER D/T"))
            def.sortValue = [](const TradeData& r) { return sortDate(r.createdAt); };
        if (title == QLatin1String("L. M. ORDER D/T"))
            def.sortValue = [](const TradeData& r) { return sortDate(r.updatedAt); };
        set.push_back(std::move(def));
    }
    return set;
}

}  // namespace

GridColumnSet<TradeData> columns() { return tlcColumns(text); }

QString popUpText(const QString& title, const TradeData& row) {
    const auto at = tlcPopUpTexts().constFind(title);
    return at == tlcPopUpTexts().constEnd() ? QString() : (*at)(row);
}

// Colours, alignment and sorting are those of the main grid; just the text comes from the popup's
// table.
GridColumnSet<TradeData> popUpColumns() { return tlcColumns(popUpText); }

QString popUpExportText(const QString& title, const TradeData& row) {
    const auto at = tlcPopUpExportTexts().constFind(title);
    return at == tlcPopUpExportTexts().constEnd() ? QString() : (*at)(row);
}

// The headers serve as titles for popUpExportText, so they must be the plain column titles; a
// header that the table does not know gives empty cells.
QList<QStringList> popUpExportLines(const QStringList& headers, const std::vector<TradeData>& rows) {
    return utilities::exportLines(headers, rows, popUpExportText);
}

QString exportText(const QString& title, const TradeData& row) {
    const auto at = tlcExportTexts().constFind(title);
    return at == tlcExportTexts().constEnd() ? QString() : (*at)(row);
}

QStringList exportHeaders(const std::vector<tableColumnsModelClass::ColumnItem>& columnList) {
    QStringList headers;
    // A column without a title still adds an empty header, which keeps the headers in step with
    // the column list. Nothing is filtered out here, so a caller that wants fewer columns has to
    // pass a shorter list.
    for (const auto& column : columnList) headers.push_back(column.title.value_or(QString()));
    return headers;
}

// Differs from popUpExportLines in the table it reads: here B/S is in upper case and LOT QTY is
// the quantity as received.
QList<QStringList> exportLines(const QStringList& headers, const std::vector<TradeData>& rows) {
    return utilities::exportLines(headers, rows, exportText);
}

}  // namespace tradeListCells
