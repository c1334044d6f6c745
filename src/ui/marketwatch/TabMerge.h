#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "model/tabWiseSymbolListModelClass.h"
#include "storage/DbService.h"
#include "ui/marketwatch/BlankRows.h"

// The stored row order of a watch-list tab and how a tab's symbols are laid out by it.
namespace tabMerge {

using SymbolData = tabWiseSymbolListModelClass::SymbolData;

// One entry of a tab's stored order: the row index (or stored position) as text, and the symbol
// shown there ("" for a separator).
using OrderEntry = std::pair<QString, QString>;
using StoredOrder = std::vector<OrderEntry>;

// The table's rows, in position order, as entries.
StoredOrder fromTable(const std::vector<StoredScript>& rows);
// One entry per row, its index to its symbol.
StoredOrder fromRows(const std::vector<watchRows::QuotePtr>& rows);

// A tab symbol as a row's quote: its JSON form read as a quote, so the row carries the symbol's
// prices, names, expiry, strike and depth as the server sent them. Throws json::ReadError when that
// form does not read.
watchRows::QuotePtr quoteFromSymbol(const SymbolData& symbol);
// A row made from a tab symbol: the quote, and a copy of it as its previous quote.
watchRows::WatchRow rowFromSymbol(const SymbolData& symbol);

struct Result {
    // One row per stored entry in stored order, each filled by the first tab symbol stored there
    // (a stored symbol no longer in the tab stays a separator), then the tab symbols without an
    // entry, in reply order.
    std::vector<watchRows::WatchRow> rows;
    // The stored order with an entry appended for each of those.
    StoredOrder order;
    // The entries appended, to be written to the tab's table at once.
    std::vector<StoredScript> added;
    // False when a symbol did not read as a quote: the layout stopped there, with the rows built so far.
    bool complete = true;
};

// Lays `symbols` (in reply order) out by the tab's stored order.
Result merge(const StoredOrder& stored, const std::vector<SymbolData>& symbols);

}  // namespace tabMerge
