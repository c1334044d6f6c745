#include "ui/marketwatch/WatchSelection.h"

#include <algorithm>

namespace watchSelection {

Selection retake(const std::vector<watchRows::QuotePtr>& rows, int index, const std::vector<SymbolData>& tabSymbols,
                 Selection current) {
    if (index == -1) return {watchRows::blankQuote(), std::nullopt};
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

int afterRemoval(int selected, int removed, int rowCountBefore) {
    if (removed == selected && removed == rowCountBefore - 1) return rowCountBefore - 2;
    return selected;
}

}  // namespace watchSelection
