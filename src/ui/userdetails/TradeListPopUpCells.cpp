/*
 * Turns one trade into the texts, colours, alignment and sort numbers of the Trades tab's grid,
 * and into the lines of its exports. Lookup tables keyed by column title start from the shared
 * executed-trade tables and then replace or add the entries that differ here. The grid table is
 * the base of the export table, so a change to a grid text also reaches the exports unless the
 * export table overrides that title.
 */
#include "ui/userdetails/TradeListPopUpCells.h"

#include <QHash>
#include <QVariant>
#include <functional>

#include "export/Exports.h"
#include "model/DateFormats.h"
#include "model/NumText.h"
#include "ui/orders/TradeListCells.h"

namespace tradeListPopUpCells {

namespace {

using tradeListCells::CellNumber;
using tradeListCells::CellText;
using tradeListCells::fixedAmount;
using tradeListCells::orEmpty;
using tradeListCells::receivedAmount;
using tradeListCells::sortNumber;

// The same titles object goes into every shared helper below, so the keys of the text, number and
// colour tables agree. Changing a title here changes it in all of them at once.
const tradeListCells::ExecutedTitles& tlpTitles() {
    static const tradeListCells::ExecutedTitles titles{.sequence = QStringLiteral("SEQUENCE"),
                                                       .userName = QStringLiteral("U. NAME"),
                                                       .productType = QStringLiteral("TRADE TYPE"),
                                                       .price = QStringLiteral("TRADE P."),
                                                       .execution = QStringLiteral("EXE. D/T"),
                                                       .reference = QStringLiteral("REF. P.")};
    return titles;
}

// The table is built once, on first use. Inserting under a title that is already there replaces
// its function, which is how this tab overrides a shared cell.
const QHash<QString, CellText>& tlpGridTexts() {
    static const QHash<QString, CellText> texts = [] {
        QHash<QString, CellText> t = tradeListCells::executedTexts(tlpTitles());
        t.insert(QStringLiteral("VALIDITY"), [](const TradeData& r) { return orEmpty(r.productTypeValue); });
        t.insert(QStringLiteral("NET P."), [](const TradeData& r) { return numText::fixed2(netPrice(r)); });
        t.insert(QStringLiteral("DEVICE ID"), [](const TradeData& r) { return orEmpty(r.deviceId); });
        return t;
    }();
    return texts;
}

// The export differs in its plain numbers; EXE. D/T is chosen by the kind.
const QHash<QString, CellText>& tlpExportTexts() {
    // Works on a copy of the grid table, so the three replacements leave the grid's own texts
    // alone.
    static const QHash<QString, CellText> texts = [] {
        QHash<QString, CellText> t = tlpGridTexts();
        t.insert(QStringLiteral("LOT"), [](const TradeData& r) { return receivedAmount(r.quantity); });
        t.insert(QStringLiteral("QTY"), [](const TradeData& r) { return receivedAmount(r.totalQuantity); });
        t.insert(QStringLiteral("P/L"), [](const TradeData& r) { return receivedAmount(r.profitLoss); });
        return t;
    }();
    return texts;
}

bool tlpIsSideColoured(const QString& title) {
    static const QStringList titles = tradeListCells::executedSideColoured(tlpTitles());
    return titles.contains(title);
}

// This table does two jobs: it gives a column its sort number, and alignment() puts every title
// found in it on the right.
const QHash<QString, CellNumber>& tlpNumbers() {
    static const QHash<QString, CellNumber> numbers = [] {
        QHash<QString, CellNumber> n = tradeListCells::executedNumbers(tlpTitles());
        n.insert(QStringLiteral("NET P."), [](const TradeData& r) { return netPrice(r); });
        return n;
    }();
    return numbers;
}

}  // namespace

// Only the exact lower-case text "buy" adds the brokerage; any other text, including an empty one,
// subtracts it. A price of 100 with 0.5 per unit gives 100.5 for a buy and 99.5 otherwise.
double getNetPrice(const QString& tradeType, double price, double brokeragePerUnit) {
    return tradeType == QLatin1String("buy") ? price + brokeragePerUnit : price - brokeragePerUnit;
}

double netPrice(const TradeData& row) {
    // With a price of 250, 50 units and a brokerage of 100, the share is 2 per unit, so NET P. is
    // 252 for a buy and 248 for a sell.
    const double units = sortNumber(row.totalQuantity);
    // No units give no share of the brokerage rather than an infinite price.
    const double perUnit = units != 0.0 ? sortNumber(row.brokerageAmount) / units : 0.0;
    return getNetPrice(row.tradeType.value_or(QString()), sortNumber(row.price), perUnit);
}

QString text(const QString& title, const TradeData& row) {
    return tradeListCells::cellText(tlpGridTexts(), title, row);
}

QColor color(const QString& title, const TradeData& row) {
    return tlpIsSideColoured(title) ? tradeListCells::sideColor(row) : QColor(Qt::black);
}

Qt::Alignment alignment(const QString& title) {
    // VALIDITY holds text and has no entry in the number table, so it must be named here to stand
    // on the right.
    const bool right = tlpNumbers().contains(title) || title == QLatin1String("VALIDITY");
    return (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

GridColumnSet<TradeData> columns() {
    return tradeListCells::executedColumns(tlpGridTexts(), tlpNumbers(), tlpTitles().execution, text, color, alignment);
}

QString exportText(const QString& title, const TradeData& row, ExportKind kind) {
    // Handled before the table lookup because the table's functions see only the row and cannot
    // know which kind of export is being written.
    if (title == QLatin1String("EXE. D/T"))
        return kind == ExportKind::Pdf ? tradeListCells::localDateTime(row.executionDateTime)
                                       : tradeListCells::asWritten(row.executionDateTime);
    return tradeListCells::cellText(tlpExportTexts(), title, row);
}

QList<QStringList> exportLines(const QStringList& headers, const std::vector<TradeData>& rows, ExportKind kind) {
    return utilities::exportLines(headers, rows,
                                  [kind](const QString& title, const TradeData& row) { return exportText(title, row, kind); });
}

}  // namespace tradeListPopUpCells
