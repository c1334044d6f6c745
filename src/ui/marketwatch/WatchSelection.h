#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "model/Num.h"
#include "model/tabWiseSymbolListModelClass.h"
#include "ui/marketwatch/BlankRows.h"

class WatchRows;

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

// The selected index after the row at `removed` went from `rowCountBefore` rows: a row above moves the
// selection up with its row; the selected last row moves it to the new last row (-1 when none is left);
// otherwise it keeps its value (the row now at the selected index is selected).
int afterRemoval(int selected, int removed, int rowCountBefore);

// A row known by what it is rather than where it stands, so an action chosen on it acts on it wherever
// rows above come and go meanwhile: a symbol row by its tab row id (by its symbol when its tab symbol has
// none), a separator by its own record, which no quote ever replaces and which leaves with the row.
struct RowKey {
    std::optional<Num> tabRowId;
    QString symbol;
    std::weak_ptr<const watchRows::Quote> separator;
};

// The key of the row at `index`, which must stand.
RowKey keyOf(const WatchRows& rows, const std::vector<SymbolData>& tabSymbols, int index);
// Where that row stands now; -1 when it has gone.
int rowOf(const WatchRows& rows, const std::vector<SymbolData>& tabSymbols, const RowKey& key);

}  // namespace watchSelection
