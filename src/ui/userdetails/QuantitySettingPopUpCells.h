#pragma once

#include <QString>
#include <Qt>
#include <functional>

#include "model/quantitySettingListMmodelClass.h"
#include "ui/grid/GridRowModel.h"

// The Quantity Settings tab's grid (QuantitySettingPopUpDataSource: the controller's row model with
// these columns) and its export texts, as functions of one row.
namespace quantitySettingPopUpCells {

using quantitySettingListMmodelClass::QuantitySettingData;

// `onTick` gets the id of the row whose check box was tapped.
GridColumnSet<QuantitySettingData> columns(std::function<void(qint64)> onTick);

// The grid's text of a column: SCRIPT the symbol's title, numbers as received, an absent value empty.
QString getDecimalText(const QString& title, const QuantitySettingData& row);
Qt::Alignment getTextAlignment(const QString& title);
// The exports' text: SCRIPT the symbol's name, the rest as in the grid.
QString exportText(const QString& title, const QuantitySettingData& row);

}  // namespace quantitySettingPopUpCells
