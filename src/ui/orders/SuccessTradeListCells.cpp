/*
 * Builds the texts, colours, alignment and grid columns of a trade from lookup tables keyed by
 * column title. The shared tradeListCells code makes the basic tables out of the titles given by
 * stcTitles, and the functions here look a title up in them. The export starts from a copy of the
 * grid's table and replaces a few entries. Each table is a function-local static, made at its
 * first use and only read afterwards.
 */
#include "ui/orders/SuccessTradeListCells.h"

#include <QHash>
#include <QVariant>

#include "core/BaseController.h"
#include "export/Exports.h"
#include "model/DateFormats.h"
#include "ui/grid/GridCell.h"
#include "ui/orders/TradeListCells.h"

namespace successTradeListCells {

namespace {

using tradeListCells::CellNumber;
using tradeListCells::CellText;
using tradeListCells::localDateTime;
using tradeListCells::receivedAmount;

// These titles are the keys of the tables below, so a layout column must spell its title in
// exactly the same way to find its text.
const tradeListCells::ExecutedTitles& stcTitles() {
    static const tradeListCells::ExecutedTitles titles{.sequence = QStringLiteral("ORDER ID"),
                                                       .userName = QStringLiteral("U.NAME"),
                                                       .productType = QStringLiteral("TYPE"),
                                                       .price = QStringLiteral("T. PRICE"),
                                                       .execution = QStringLiteral("EXECUTION D/T"),
                                                       .reference = QStringLiteral("R. PRICE")};
    return titles;
}

const QHash<QString, CellText>& stcGridTexts() {
    static const QHash<QString, CellText> texts = tradeListCells::executedTexts(stcTitles());
    return texts;
}

const QHash<QString, CellText>& stcExportTexts() {
    static const QHash<QString, CellText> texts = [] {
        // A copy, so the entries replaced here leave the grid's texts as they are.
        QHash<QString, CellText> t = stcGridTexts();
        t.insert(QStringLiteral("QTY"), [](const TradeData& r) { return receivedAmount(r.totalQuantity); });
        t.insert(QStringLiteral("LOT"), [](const TradeData& r) { return receivedAmount(r.quantity); });
        // insert replaces an entry only under an equal key, so this title must stay the same as
        // the execution title in stcTitles.
        t.insert(QStringLiteral("EXECUTION D/T"),
                 [](const TradeData& r) { return localDateTime(r.executionDateTime); });
        return t;
    }();
    return texts;
}

bool stcIsSideColoured(const QString& title) {
    static const QStringList titles = tradeListCells::executedSideColoured(stcTitles());
    return titles.contains(title);
}

// The numeric columns: right-aligned, sorted by value.
const QHash<QString, CellNumber>& stcNumbers() {
    static const QHash<QString, CellNumber> numbers = tradeListCells::executedNumbers(stcTitles());
    return numbers;
}

}  // namespace

QString text(const QString& title, const TradeData& row) {
    return tradeListCells::cellText(stcGridTexts(), title, row);
}

// Only titles in the side-coloured list depend on the trade; the others, unknown ones included,
// are black.
QColor color(const QString& title, const TradeData& row) {
    return stcIsSideColoured(title) ? tradeListCells::sideColor(row) : QColor(Qt::black);
}

// Membership in the numbers table alone decides the side, so an unknown title is aligned left.
Qt::Alignment alignment(const QString& title) {
    return (stcNumbers().contains(title) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

QString checkBoxImage(const TradeData& row) {
    return row.isSelected ? BaseController::checkBoxSelectedAsset : BaseController::checkBoxAsset;
}

GridColumnSet<TradeData> columns(std::function<void(const std::optional<Num>& tradeId)> onTick) {
    GridColumnSet<TradeData> set;
    // The check box column goes in first and is built apart, as its cell is an image with a click
    // action. The click captures the tradeId by value, because it may come long after the row
    // reference has ended.
    set.push_back({BaseController::checkBoxTitle, [onTick](const TradeData& row) {
                       return commonWidgets::gridBodyItemContainer(
                           QString(), std::nullopt, QColor(Qt::black), Qt::AlignCenter,
                           {.isImage = true,
                            .onClickImage = [onTick, id = row.tradeId] { onTick(id); },
                            .strImage = checkBoxImage(row)});
                   }});
    // The same text, color and alignment functions serve these columns, so a cell drawn by the
    // grid agrees with a direct call for its title.
    for (GridColumnDef<TradeData>& def :
         tradeListCells::executedColumns(stcGridTexts(), stcNumbers(), stcTitles().execution, text, color, alignment))
        set.push_back(std::move(def));
    return set;
}

QString exportText(const QString& title, const TradeData& row) {
    return tradeListCells::cellText(stcExportTexts(), title, row);
}

// exportText is called for each header of each row, so the headers alone set which columns appear
// and in what order.
QList<QStringList> exportLines(const QStringList& headers, const std::vector<TradeData>& rows) {
    return utilities::exportLines(headers, rows, exportText);
}

}  // namespace successTradeListCells
