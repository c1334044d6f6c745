// Sorting the market watch from its column headers.

#include <algorithm>

#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/WatchSort.h"

void MarketWatchController::tapHeader(int column) {
    if (column < 0 || column >= static_cast<int>(columnList.size())) return;
    if (watchSort::tapHeader(columnList, static_cast<std::size_t>(column)))
        sortScript(columnList[static_cast<std::size_t>(column)].toString());
    update();
}

void MarketWatchController::sortScript(const QString& title) {
    const QuotePtr before = rowAtSelection();
    // Separators go, from the end so the indices ahead stay put.
    for (int k = rows.size() - 1; k >= 0; --k) {
        if (rows.isBlank(k)) rows.remove(k);
    }

    const auto column =
        std::find_if(columnList.begin(), columnList.end(), [&title](const ColumnItem& c) { return c.title == title; });
    const std::optional<watchSort::Key> key = watchSort::keyFor(title);
    const std::optional<int> direction =
        key && column != columnList.end() ? watchSort::nextDirection(column->sortDirection) : std::nullopt;
    if (direction) {
        column->sortDirection = *direction;
        const std::vector<int> order = watchSort::sortedOrder(rows.arrScript(), *key, *direction == 1);
        // Each row, with its previous quote, moves to its place: the rows the views show move with them.
        std::vector<int> current(order.size());
        for (std::size_t i = 0; i < current.size(); ++i) current[i] = static_cast<int>(i);
        for (int b = 0; b < static_cast<int>(order.size()); ++b) {
            const auto at = std::find(current.begin() + b, current.end(), order[static_cast<std::size_t>(b)]);
            const int from = static_cast<int>(at - current.begin());
            if (from == b) continue;
            rows.move(from, b);
            std::rotate(current.begin() + b, at, at + 1);
        }
    }

    retakeIfMoved(before);
    storeScripsInDB();
    update();
}
