/*
 * Turns one limits row into what the grid and the exports show, looking up text, alignment and
 * sort value by column title. columns() puts the check-box column first and then six titled ones,
 * whose cells take their text from getDecimalText. exportText goes through the same function
 * except for SCRIPT, so a change to number or date text reaches grid and exports together. The
 * titles act as keys, so a renamed column must change in the list and in each comparison.
 */
#include "ui/userdetails/QuantitySettingPopUpCells.h"

#include "core/BaseController.h"
#include "model/DateFormats.h"
#include "model/NumText.h"

namespace quantitySettingPopUpCells {

namespace {

QString qspNumber(const std::optional<Num>& n) { return n ? numText::asReceived(*n) : QString(); }

// Two kinds of nothing can come back: a null pointer means the title is not one of the four limit
// columns, an empty optional behind the pointer means the row has no value for that limit. The
// pointer refers into `row` and must not outlive it.
const std::optional<Num>* qspNumberOf(const QString& title, const QuantitySettingData& row) {
    if (title == QLatin1String("LOT MAX")) return &row.lotMax;
    if (title == QLatin1String("QTY MAX")) return &row.quantityMax;
    if (title == QLatin1String("BREAKUP QTY")) return &row.breakQuantity;
    if (title == QLatin1String("BREAKUP LOT")) return &row.breakUpLot;
    return nullptr;
}

}  // namespace

QString getDecimalText(const QString& title, const QuantitySettingData& row) {
    if (title == QLatin1String("SCRIPT")) return row.symbolTitle.value_or(QString());
    if (title == QLatin1String("LAST UPDATED"))
        return row.updatedAt ? utilities::shortFullDateTime(*row.updatedAt) : QString();
    if (const auto* number = qspNumberOf(title, row)) return qspNumber(*number);
    return QString();
}

Qt::Alignment getTextAlignment(const QString& title) {
    if (title == BaseController::checkBoxTitle || title == QLatin1String("SCRIPT") ||
        title == QLatin1String("LAST UPDATED"))
        return Qt::AlignLeft | Qt::AlignVCenter;
    if (title == QLatin1String("LOT MAX") || title == QLatin1String("QTY MAX") ||
        title == QLatin1String("BREAKUP QTY") || title == QLatin1String("BREAKUP LOT"))
        return Qt::AlignCenter;
    return Qt::AlignRight | Qt::AlignVCenter;
}

QString exportText(const QString& title, const QuantitySettingData& row) {
    if (title == QLatin1String("SCRIPT")) return row.symbolName.value_or(QString());
    return getDecimalText(title, row);
}

GridColumnSet<QuantitySettingData> columns(std::function<void(qint64)> onTick) {
    GridColumnSet<QuantitySettingData> set;
    set.push_back(
        {BaseController::checkBoxTitle, [onTick](const QuantitySettingData& row) {
             const std::optional<Num>& id = row.userWiseGroupDataAssociationId;
             std::function<void()> tap;
             // The id is read into a plain number here, so the tap keeps no reference to the row.
             // A row without an id gets an empty handler.
             if (id && onTick) tap = [onTick, key = id->toInt()] { onTick(key); };
             return commonWidgets::gridBodyItemContainer(
                 QString(), std::nullopt, QColor(0xFF000000), getTextAlignment(BaseController::checkBoxTitle),
                 {.isImage = true,
                  .onClickImage = std::move(tap),
                  .strImage = row.isSelected ? BaseController::checkBoxSelectedAsset : BaseController::checkBoxAsset});
         }});
    static const QStringList titles{"SCRIPT", "LOT MAX", "QTY MAX", "BREAKUP QTY", "BREAKUP LOT", "LAST UPDATED"};
    for (const QString& title : titles) {
        GridColumnDef<QuantitySettingData> def;
        def.title = title;
        def.cell = [title](const QuantitySettingData& row) {
            return commonWidgets::gridBodyItemContainer(getDecimalText(title, row), std::nullopt, QColor(0xFF000000),
                                                        getTextAlignment(title));
        };
        if (title == QLatin1String("LAST UPDATED")) {
            // Sorts by the instant itself, not by the formatted date; a row without one gives an
            // invalid QVariant.
            def.sortValue = [](const QuantitySettingData& row) -> QVariant {
                return row.updatedAt ? QVariant(static_cast<qlonglong>(row.updatedAt->epochMicros())) : QVariant();
            };
        } else if (title != QLatin1String("SCRIPT")) {
            // Sorts by value: compared as text, 10 would come before 9. SCRIPT is left without a
            // sort value.
            def.sortValue = [title](const QuantitySettingData& row) -> QVariant {
                const std::optional<Num>* n = qspNumberOf(title, row);
                return n && *n ? QVariant((*n)->toDouble()) : QVariant();
            };
        }
        set.push_back(std::move(def));
    }
    return set;
}

}  // namespace quantitySettingPopUpCells
