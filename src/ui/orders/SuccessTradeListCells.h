#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <Qt>
#include <functional>
#include <vector>

#include "model/myTradeListModelClass.h"
#include "model/tableColumnsModelClass.h"
#include "ui/grid/GridRowModel.h"

// The cells of the Trades list and of its PDF, as functions of one trade. The PDF's texts differ from
// the grid's: quantities as received and both dates in local time.
namespace successTradeListCells {

using myTradeListModelClass::TradeData;

// A grid cell's text, colour and alignment by column title; an unknown title, or a value the row
// lacks, gives an empty text. "checkBox" is an image, not a text.
QString text(const QString& title, const TradeData& row);
QColor color(const QString& title, const TradeData& row);
Qt::Alignment alignment(const QString& title);
// The check box's image for the row.
QString checkBoxImage(const TradeData& row);

// Every column the list can show; a tap on a row's check box runs `onTick` with the row's tradeId.
GridColumnSet<TradeData> columns(std::function<void(const std::optional<Num>& tradeId)> onTick);

// A PDF cell's text by column title ("checkBox" and unknown titles empty).
QString exportText(const QString& title, const TradeData& row);
// One line per trade, in list order, one text per header.
QList<QStringList> exportLines(const QStringList& headers, const std::vector<TradeData>& rows);

}  // namespace successTradeListCells
