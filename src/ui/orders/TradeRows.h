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

// Sets `stale` whenever `rows` change by anything but an insert made while `ownInsert` holds (one whose
// index change is made by hand), for as long as `context` lives.
void markStaleOnChange(QAbstractItemModel& rows, QObject* context, bool& stale, const bool& ownInsert);

bool hasTrade(const std::vector<TradeData>& rows, const tradeEventTargets::RowKey& tradeId);
// Every row of that id (every row without one for an absent id).
// Puts a trade in at the top of `rows`, flagging `inserting` meanwhile (see markStaleOnChange), and
// shifts `symbols` to match unless it is stale already.
void insertAtTop(Rows& rows, SymbolIndex& symbols, bool symbolsStale, bool& inserting, TradeData&& trade);

void removeTrades(Rows& rows, const tradeEventTargets::RowKey& tradeId);

}  // namespace tradeRows
