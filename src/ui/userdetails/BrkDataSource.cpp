/*
 * Turns the brokerage records of a reply into numbered grid rows and supplies the columns that
 * draw, align and sort them. fromRecords gives a record its place, the check column hands that
 * place to onCheck on a tap, and the text columns go through getDecimalText for display and, apart
 * from the mode-1 price, for sorting too. No state is kept here: the mode is asked for through a
 * callback.
 */
#include "ui/userdetails/BrkDataSource.h"

#include "core/BaseController.h"
#include "model/NumText.h"

namespace brkDataSource {

QString getDecimalText(const QString& title, const BrkRow& row, int mode) {
    const auto& r = row.record;
    if (title == exchange) return r.exchangeName.value_or(QString());
    if (title == script) return r.symbolName.value_or(QString());
    if (title == turnoverWise) return r.brokerageTurnoverwise.value_or(QString());
    if (title == symbolWise) {
        if (mode == 0) return r.brokerageSymbolwiseAmount.value_or(QString());
        return r.brokeragePrice ? numText::asReceived(*r.brokeragePrice) : QString();
    }
    return {};
}

QVariant sortValue(const QString& title, const BrkRow& row, int mode) {
    if (title == symbolWise && mode == 1) {
        // As text "10" would come before "9"; as a number it comes after. An absent price gives an
        // invalid QVariant, not 0.
        return row.record.brokeragePrice ? QVariant(row.record.brokeragePrice->toDouble()) : QVariant();
    }
    return getDecimalText(title, row, mode);
}

Qt::Alignment alignment(const QString& title) {
    if (title == checkBox || title == script || title == exchange) return Qt::AlignLeft | Qt::AlignVCenter;
    return Qt::AlignRight | Qt::AlignVCenter;
}

GridColumnSet<BrkRow> columns(std::function<int()> mode, std::function<void(qint64 place)> onCheck) {
    GridColumnSet<BrkRow> set;
    set.push_back({checkBox, [onCheck](const BrkRow& row) {
                       GridCell cell;
                       cell.kind = GridCell::Kind::Image;
                       cell.strImage = row.record.isRowSelected ? BaseController::checkBoxSelectedAsset
                                                                : BaseController::checkBoxAsset;
                       // The tap comes after this call has returned, so the place is copied and no
                       // reference to the row is kept.
                       cell.onClickImage = [onCheck, place = row.place] { onCheck(place); };
                       return cell;
                   }});
    for (const QString& title : {exchange, script, turnoverWise, symbolWise}) {
        GridColumnDef<BrkRow> def;
        def.title = title;
        // The title is captured by value because the loop's list is gone once columns() returns.
        // mode() is called per cell, so a mode switch needs no new column set.
        def.cell = [title, mode](const BrkRow& row) {
            return commonWidgets::gridBodyItemContainer(getDecimalText(title, row, mode()), std::nullopt,
                                                        QColor(0xFF000000), alignment(title));
        };
        def.sortValue = [title, mode](const BrkRow& row) { return sortValue(title, row, mode()); };
        set.push_back(std::move(def));
    }
    return set;
}

std::vector<BrkRow> fromRecords(std::vector<userwiseBrokerageListModelClass::userWiseBrokerageData> records) {
    std::vector<BrkRow> rows;
    // With the full size reserved, adding rows never reallocates, which would move the rows
    // already built.
    rows.reserve(records.size());
    qint64 place = 0;
    // Built in place: a row moved once more would copy its record again.
    for (auto& record : records) rows.emplace_back(std::move(record), place++);
    return rows;
}

}  // namespace brkDataSource
