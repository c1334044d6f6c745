#pragma once

#include <QColor>
#include <QStringList>
#include <functional>
#include <utility>

#include "core/AppColors.h"
#include "ui/grid/GridRowModel.h"

// The cells of a column set that are made from a price, greyed while the row's price is not live: the
// rest of the cell (text, taps) is the column's own.
namespace notLiveCells {

template <class Row>
GridColumnSet<Row> greyed(GridColumnSet<Row> set, const QStringList& pricedTitles,
                          std::function<bool(const Row&)> isLive) {
    for (GridColumnDef<Row>& def : set) {
        if (!pricedTitles.contains(def.title)) continue;
        def.cell = [cell = std::move(def.cell), isLive](const Row& row) {
            GridCell made = cell(row);
            if (!isLive(row)) made.textColor = QColor::fromRgba(notLiveGrey::onLight);
            return made;
        };
    }
    return set;
}

}  // namespace notLiveCells
