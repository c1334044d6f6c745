#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>
#include <functional>
#include <vector>

#include "model/positionModelClass.h"
#include "model/tableColumnsModelClass.h"
#include "ui/grid/GridRowModel.h"

// The Position tab's grid (PositionPopUpListDataSource: the controller's row model with these
// columns) and its export texts, as functions of one row. They read the Net Position window's own
// texts and colours where the two grids agree.
namespace positionPopUpCells {

using positionModelClass::positionListData;

// `isLive` tells whether a row's price is live; CMP and M2M AMT are greyed while it is not.
GridColumnSet<positionListData> columns(std::function<bool(const positionListData&)> isLive = {});

// The cell text of a column ("" for a title the tab does not show).
QString getDecimalText(const QString& title, const positionListData& row);
QColor getTextColor(const QString& title, const positionListData& row);
Qt::Alignment alignment(const QString& title);
// Positive M2M 0xFF0000FF, negative red, 0 (or no number) the theme's text colour.
QColor getPriceColor(double m2m);

// Every title of the layout in its order, Days left out for a viewed user who is no client; then one
// line per row in list order, quantities in units, Days empty.
QStringList exportHeaders(const std::vector<tableColumnsModelClass::ColumnItem>& columnList, bool viewedClient);
QString exportText(const QString& title, const positionListData& row);
QList<QStringList> exportLines(const QStringList& headers, const std::vector<positionListData>& rows);

}  // namespace positionPopUpCells
