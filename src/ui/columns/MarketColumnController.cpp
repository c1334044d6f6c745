/*
 * Edits the order and visibility of the market watch's columns through a list of keys, leaving the
 * column objects in the watch. onInit copies the keys, and every row index is then resolved key by
 * key against the watch's current list. Moves change only the key list; a tick or a save rebuilds
 * the watch's list from it.
 */
#include "ui/columns/MarketColumnController.h"

#include <algorithm>

#include "core/AppCore.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/widgets/ReorderDrop.h"

QString MarketColumnController::keyOf(const ColumnItem& column) {
    // Stored layouts always carry the id; a default column without one is known by its title.
    return column.columnId.value_or(column.toString());
}

// Looked up anew on each call and null when the core or the watch is gone, so callers test it
// before use.
MarketWatchController* MarketColumnController::watch() const {
    return AppCore::exists() ? AppCore::current().registry().find<MarketWatchController>() : nullptr;
}

void MarketColumnController::onInit() {
    arrColumn.clear();
    if (MarketWatchController* w = watch()) {
        for (const ColumnItem& column : w->columnList) arrColumn.push_back(keyOf(column));
    }
    update();
}

// The pointer leads into the watch's own vector, so it holds only until that list is next refilled
// or resized.
MarketColumnController::ColumnItem* MarketColumnController::columnAt(int index) const {
    MarketWatchController* w = watch();
    if (!w || index < 0 || index >= static_cast<int>(arrColumn.size())) return nullptr;
    const QString& key = arrColumn[static_cast<std::size_t>(index)];
    const auto it =
        std::find_if(w->columnList.begin(), w->columnList.end(), [&](const ColumnItem& c) { return keyOf(c) == key; });
    return it == w->columnList.end() ? nullptr : &*it;
}

void MarketColumnController::toggleColumn(int index) {
    ColumnItem* column = columnAt(index);
    if (!column) return;
    // Flip before applying: applyToWatch moves the columns into a new vector, and `column` must
    // not be used after it.
    column->isSelected = !column->isSelected;
    applyToWatch(*watch());
    update();
}

void MarketColumnController::moveColumn(int from, int droppedAt) {
    if (reorderDrop::move(arrColumn, from, droppedAt) >= 0) update();
}

void MarketColumnController::save() {
    if (MarketWatchController* w = watch()) applyToWatch(*w);
}

void MarketColumnController::applyToWatch(MarketWatchController& w) {
    std::vector<ColumnItem> ordered;
    ordered.reserve(w.columnList.size());
    // Marks columns already moved out. The test on it comes first, so keyOf never reads a
    // moved-from column, and two columns with equal keys are each placed once.
    std::vector<bool> taken(w.columnList.size(), false);
    for (const QString& key : arrColumn) {
        for (std::size_t i = 0; i < w.columnList.size(); ++i) {
            if (!taken[i] && keyOf(w.columnList[i]) == key) {
                taken[i] = true;
                ordered.push_back(std::move(w.columnList[i]));
                break;
            }
        }
    }
    // Columns without a key in the list keep their relative order at the end: keys C, A over a
    // watch of A, B, C give C, A, B.
    for (std::size_t i = 0; i < w.columnList.size(); ++i) {
        if (!taken[i]) ordered.push_back(std::move(w.columnList[i]));
    }
    w.columnList = std::move(ordered);
    // Renumbers the positions, stores the whole layout and rebuilds the watch.
    w.refreshView();
}
