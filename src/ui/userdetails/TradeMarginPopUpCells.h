#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>
#include <functional>
#include <vector>

#include "model/tradeMarginListModelClass.h"
#include "ui/grid/GridRowModel.h"

// The Trade Margin tab's grid (TradeMarginPopUpDataSource: the controller's row model with these
// columns) and its export texts, as functions of one row.
namespace tradeMarginPopUpCells {

using tradeMarginListModelClass::TradeMarginData;

// A row's record id: its margin setting's id, or, for a row without a setting yet, -1 - its symbol's id
// (ids are never below 0, so the two cannot meet).
std::optional<qint64> rowKey(const TradeMarginData& row);

// `onTick` gets the id of the row whose check box was tapped.
GridColumnSet<TradeMarginData> columns(std::function<void(qint64)> onTick);

// The grid's text: EXCH and SCRIPT as text (empty when absent), EXPIRY DATE local (empty when absent),
// the margins with 2 decimals.
QString getDecimalText(const QString& title, const TradeMarginData& row);
// The exports' text: the margins as plain numbers, checkBox and unknown titles empty.
QString exportText(const QString& title, const TradeMarginData& row);

}  // namespace tradeMarginPopUpCells
