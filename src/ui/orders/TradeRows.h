#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/TradeEventTargets.h"
#include "model/myTradeListModelClass.h"
#include "ui/grid/GridRowModel.h"
#include "ui/reports/SymbolIndex.h"

// What the order and trade lists do alike with their rows of TradeData: the row id, the symbol index
// quotes use, the new names a page brings, and the event channel's row edits.
namespace tradeRows {

using myTradeListModelClass::TradeData;
using Rows = GridRowModel<TradeData, qint64>;

// The grid's row id: the tradeId.
std::optional<qint64> key(const TradeData& row);

// Where each symbol's rows stand, rebuilt after the rows changed.
void indexSymbols(SymbolIndex& index, const std::vector<TradeData>& rows);

// The symbol names of rows [firstRow, end), in row order.
QStringList symbolNames(const std::vector<TradeData>& rows, int firstRow = 0);
// The same, each name once, where it first appears: what a subscription takes from a long list.
QStringList distinctSymbolNames(const std::vector<TradeData>& rows);

// The symbol index of a list's rows, kept in step with them: a trade put in at the top shifts it by one
// row, and any other change of the rows leaves it stale until it is built again.
class TradeSymbols {
public:
    // Follows the changes of `rows` for as long as `context` lives.
    TradeSymbols(Rows& rows, QObject* context);
    // Its connections hold it where it stands.
    TradeSymbols(const TradeSymbols&) = delete;
    TradeSymbols& operator=(const TradeSymbols&) = delete;

    void rebuild();
    void rebuildIfStale() {
        if (stale_) rebuild();
    }
    // An index built elsewhere (off the UI thread) for exactly the rows held now.
    void take(SymbolIndex index);
    void insertAtTop(TradeData&& trade);

    const std::vector<SymbolIndex::Place>& find(const QString& symbol) const { return index_.find(symbol); }

private:
    Rows& rows_;
    SymbolIndex index_;
    bool stale_ = true;
    // An insert whose index change is made by hand is under way.
    bool inserting_ = false;
};

bool hasTrade(const std::vector<TradeData>& rows, const tradeEventTargets::RowKey& tradeId);
// Every row of that id (every row without one for an absent id).
void removeTrades(Rows& rows, const tradeEventTargets::RowKey& tradeId);

}  // namespace tradeRows
