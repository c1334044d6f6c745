#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <Qt>
#include <vector>

#include "model/myTradeListModelClass.h"
#include "model/tableColumnsModelClass.h"
#include "ui/grid/GridRowModel.h"

// The cell and export rules of the pending-orders list, as functions of one order, so the other trade
// lists can take the same shape and tests can read them without a grid.
namespace tradeListCells {

using myTradeListModelClass::TradeData;

inline const QColor buyColor = QColor(0xFF2173FD);
inline const QColor sellColor = QColor(0xFFFF0000);

// The side colour: blue for a buy, red otherwise.
QColor sideColor(const TradeData& row);
// "mcx" and "ce/pe" exchanges, in any case, count in lots.
bool countsInLots(const TradeData& row);

// A grid cell's text, colour and alignment by column title; a title the list does not know, or a
// value the row lacks, gives an empty text.
QString text(const QString& title, const TradeData& row);
QColor color(const QString& title, const TradeData& row);
Qt::Alignment alignment(const QString& title);

// Every column the list can show.
GridColumnSet<TradeData> columns();

// An export cell's text by column title.
QString exportText(const QString& title, const TradeData& row);
// The header titles of the window's column layout, in its order.
QStringList exportHeaders(const std::vector<tableColumnsModelClass::ColumnItem>& columnList);
// One line per order, in list order.
QList<QStringList> exportLines(const QStringList& headers, const std::vector<TradeData>& rows);

}  // namespace tradeListCells
