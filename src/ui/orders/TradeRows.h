#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/TradeEventTargets.h"
#include "model/myTradeListModelClass.h"
#include "ui/grid/GridRowModel.h"
#include "ui/grid/SymbolSlots.h"

// What the order and trade lists do alike with their rows of TradeData: the row id, the symbol index
// quotes use, the new names a page brings, and the event channel's row edits.
namespace tradeRows {

using myTradeListModelClass::TradeData;
using Rows = GridRowModel<TradeData, qint64>;

// The grid's row id: the tradeId.
std::optional<qint64> key(const TradeData& row);

QString symbolOf(const TradeData& row);

// Where each symbol's rows stand in a new list (off the UI thread for a large one).
SymbolSlots indexSymbols(const std::vector<TradeData>& rows);

// The symbol names of rows [firstRow, end), in row order.
template <class RowRange>
QStringList symbolNames(const RowRange& rows, int firstRow = 0) {
    QStringList names;
    for (std::size_t i = static_cast<std::size_t>(std::max(firstRow, 0)); i < rows.size(); ++i)
        if (const auto& name = rows[i].symbolName) names.push_back(*name);
    return names;
}
// The same, each name once, where it first appears: what a subscription takes from a long list.
QStringList distinctSymbolNames(const std::vector<TradeData>& rows);

// The symbol index of a list's rows, kept in step with them (see ModelSymbolSlots).
class TradeSymbols : public ModelSymbolSlots<Rows> {
public:
    TradeSymbols(Rows& rows, QObject* context) : ModelSymbolSlots(rows, context, &symbolOf) {}
};

// Rows match by RowKey (5 and 5.0 alike); the grid's index finds the candidates by their whole number.
bool hasTrade(const Rows& rows, const tradeEventTargets::RowKey& tradeId);
// Every row of that id (every row without one for an absent id), one removal each, top first.
void removeTrades(Rows& rows, const tradeEventTargets::RowKey& tradeId);

}  // namespace tradeRows
