#pragma once

#include <optional>
#include <vector>

#include "model/tabWiseSymbolListModelClass.h"
#include "ui/marketwatch/BlankRows.h"

// What the windows that act on the highlighted row read: its quote and its tab symbol.
namespace watchSelection {

using SymbolData = tabWiseSymbolListModelClass::SymbolData;

struct Selection {
    watchRows::QuotePtr script;
    std::optional<SymbolData> symbolData;
};

// The selection once another row stands at the selected index: a copy of that row's quote (nothing
// done to the selection reaches the row) and the first tab symbol whose symbolName is its symbol (none
// when the tab has none); a separator, which has no tab symbol, leaves the tab symbol as it was. Index -1 (no
// selection) is a blank quote and no tab symbol; another index outside the rows leaves the selection as it is.
Selection retake(const std::vector<watchRows::QuotePtr>& rows, int index, const std::vector<SymbolData>& tabSymbols,
                 Selection current);

// The selected index after the row at `removed` went from `rowCountBefore` rows: the selected last
// row moves the selection to the new last row (-1 when none is left); otherwise it keeps its value.
int afterRemoval(int selected, int removed, int rowCountBefore);

}  // namespace watchSelection
