/*
 * Describes the margin grid: the tick box column, the five data columns, their sort values, the
 * export texts and the key that identifies a row. Both margin columns go through one lookup from
 * title to field, which the grid text, the export and the sorting share. Cells match on the title
 * text, so a renamed title must change everywhere it is compared.
 */
#include "ui/userdetails/TradeMarginPopUpCells.h"

#include "core/BaseController.h"
#include "model/DateFormats.h"
#include "model/NumText.h"

namespace tradeMarginPopUpCells {

namespace {

// The result has two levels: a null pointer means the title is no margin column, while a pointer
// to an empty optional means a margin column without a value. The pointer leads into the row and
// must not outlive it.
const std::optional<Num>* tmpMarginOf(const QString& title, const TradeMarginData& row) {
    if (title == QLatin1String("MARGIN (%)")) return &row.tradeMargin;
    if (title == QLatin1String("MARGIN (A.)")) return &row.tradeMarginAmount;
    return nullptr;
}

QString tmpDate(const TradeMarginData& row) {
    return row.expiryDate ? utilities::shortFullDateTime(*row.expiryDate) : QString();
}

Qt::Alignment tmpAlignment(const QString& title) {
    if (title == QLatin1String("EXCH") || title == QLatin1String("SCRIPT") || title == QLatin1String("EXPIRY DATE"))
        return Qt::AlignLeft | Qt::AlignVCenter;
    return Qt::AlignRight | Qt::AlignVCenter;
}

}  // namespace

QString getDecimalText(const QString& title, const TradeMarginData& row) {
    if (title == QLatin1String("EXCH")) return row.exchangeName.value_or(QString());
    if (title == QLatin1String("SCRIPT")) return row.symbolTitle.value_or(QString());
    if (title == QLatin1String("EXPIRY DATE")) return tmpDate(row);
    // A missing margin is shown as zero, whereas a missing name or date leaves the cell empty. A
    // title that matches nothing also gives an empty text.
    if (const auto* margin = tmpMarginOf(title, row)) return numText::fixed2(margin->value_or(Num::integer(0)));
    return QString();
}

// Margins are taken first, so they leave in the form received instead of with the grid's two
// decimals. The tick box column keeps its place in the export as an empty cell.
QString exportText(const QString& title, const TradeMarginData& row) {
    if (const auto* margin = tmpMarginOf(title, row)) return numText::asReceived(margin->value_or(Num::integer(0)));
    if (title == BaseController::checkBoxTitle) return QString();
    return getDecimalText(title, row);
}

// A row without a margin id is keyed by its symbol on the negative side: symbol 5 gives -6 and
// symbol 0 gives -1. For ids of zero and above, the two kinds of key therefore cannot meet, which
// a plain minus sign would not ensure for 0.
std::optional<qint64> rowKey(const TradeMarginData& row) {
    if (row.userWiseSymbolMarginId) return row.userWiseSymbolMarginId->toInt();
    if (row.symbolId) return -1 - row.symbolId->toInt();
    return std::nullopt;
}

GridColumnSet<TradeMarginData> columns(std::function<void(qint64)> onTick) {
    GridColumnSet<TradeMarginData> set;
    set.push_back(
        {BaseController::checkBoxTitle, [onTick](const TradeMarginData& row) {
             std::function<void()> tap;
             const std::optional<qint64> key = rowKey(row);
             // The box is drawn for every row but takes a tap only when there is a handler and a
             // key. The key is copied into the tap, so it does not depend on the row staying
             // alive.
             if (onTick && key) tap = [onTick, id = *key] { onTick(id); };
             return commonWidgets::gridBodyItemContainer(
                 QString(), std::nullopt, QColor(0xFF000000), Qt::AlignLeft | Qt::AlignVCenter,
                 {.isImage = true,
                  .onClickImage = std::move(tap),
                  .strImage = row.isSelected ? BaseController::checkBoxSelectedAsset : BaseController::checkBoxAsset});
         }});
    static const QStringList titles{"EXCH", "SCRIPT", "EXPIRY DATE", "MARGIN (%)", "MARGIN (A.)"};
    for (const QString& title : titles) {
        GridColumnDef<TradeMarginData> def;
        def.title = title;
        def.cell = [title](const TradeMarginData& row) {
            return commonWidgets::gridBodyItemContainer(getDecimalText(title, row), std::nullopt, QColor(0xFF000000),
                                                        tmpAlignment(title));
        };
        // Dates sort by their time value, not by their text. The margin test below uses an empty
        // row because only the title decides the answer. EXCH and SCRIPT set no sort value of
        // their own.
        if (title == QLatin1String("EXPIRY DATE")) {
            def.sortValue = [](const TradeMarginData& row) -> QVariant {
                return row.expiryDate ? QVariant(static_cast<qlonglong>(row.expiryDate->epochMicros())) : QVariant();
            };
        } else if (tmpMarginOf(title, TradeMarginData{})) {
            def.sortValue = [title](const TradeMarginData& row) -> QVariant {
                // A missing margin sorts as zero, matching the zero its cell shows.
                return QVariant(tmpMarginOf(title, row)->value_or(Num::integer(0)).toDouble());
            };
        }
        set.push_back(std::move(def));
    }
    return set;
}

}  // namespace tradeMarginPopUpCells
