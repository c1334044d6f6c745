/*
 * Keeps the watch's highlighted row and what is known about it in step while rows come and go.
 * retake rebuilds the selection for the row at an index, afterRemoval shifts that index when a row
 * leaves, and keyOf with rowOf turn a row into a lasting key and back into its current index. No
 * state is held here: the caller passes the rows and tab symbols and stores the results.
 */
#include "ui/marketwatch/WatchSelection.h"

#include <algorithm>

#include "ui/marketwatch/WatchRows.h"

namespace watchSelection {

Selection retake(const std::vector<watchRows::QuotePtr>& rows, int index, const std::vector<SymbolData>& tabSymbols,
                 Selection current) {
    if (index == -1) return {watchRows::blankQuote(), std::nullopt};
    // Must come before the cast to size_t below, which would turn a negative index into a huge
    // offset.
    if (index < -1 || index >= static_cast<int>(rows.size())) return current;
    const watchRows::Quote& row = *rows[static_cast<std::size_t>(index)];
    current.script = std::make_shared<watchRows::Quote>(row);
    if (!watchRows::isBlank(row)) {
        const auto symbol = std::find_if(tabSymbols.begin(), tabSymbols.end(),
                                         [&row](const SymbolData& s) { return s.symbolName == row.symbol; });
        current.symbolData = symbol != tabSymbols.end() ? std::optional<SymbolData>(*symbol) : std::nullopt;
    }
    return current;
}

// With 5 rows and 4 selected, removing 4 or 1 gives 3; with 2 selected, removing 2 leaves 2.
// Removing the only row gives -1, which retake reads as no selection.
int afterRemoval(int selected, int removed, int rowCountBefore) {
    if (removed < selected) return selected - 1;
    if (removed == selected && removed == rowCountBefore - 1) return rowCountBefore - 2;
    return selected;
}

RowKey keyOf(const WatchRows& rows, const std::vector<SymbolData>& tabSymbols, int index) {
    const watchRows::QuotePtr& row = rows.at(index);
    if (rows.isBlank(index)) return {std::nullopt, QString(), row};
    // The tab symbol every action on a row takes: the first of its name.
    const auto symbol = std::find_if(tabSymbols.begin(), tabSymbols.end(),
                                     [&row](const SymbolData& s) { return s.symbolName == row->symbol; });
    return {symbol != tabSymbols.end() ? symbol->userTabSymbolId : std::nullopt, row->symbol, {}};
}

int rowOf(const WatchRows& rows, const std::vector<SymbolData>& tabSymbols, const RowKey& key) {
    // The locked pointer keeps the record alive during the search, so the match by address below
    // is against a live record.
    if (const std::shared_ptr<const watchRows::Quote> separator = key.separator.lock()) {
        for (int i = 0; i < rows.size(); ++i)
            if (rows.at(i) == separator) return i;
        return -1;
    }
    if (!key.tabRowId) return rows.firstRowOf(key.symbol);
    // Ids are compared by value: 5 and 5.0 are one id.
    const auto symbol = std::find_if(tabSymbols.begin(), tabSymbols.end(), [&key](const SymbolData& s) {
        return s.userTabSymbolId && s.userTabSymbolId->toDouble() == key.tabRowId->toDouble();
    });
    if (symbol == tabSymbols.end() || !symbol->symbolName) return -1;
    return rows.firstRowOf(*symbol->symbolName);
}

}  // namespace watchSelection
