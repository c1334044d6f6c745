#pragma once

#include <QPointF>
#include <QSizeF>

#include "model/tableColumnsModelClass.h"

// The arithmetic of dragging a watch header's resize handle. Each move measures from where the drag
// started; a column never gets narrower than its stored width by a drag that starts by going left,
// and the stored width itself (updatedWidth) never changes.
namespace headerResize {

using ColumnItem = tableColumnsModelClass::ColumnItem;

// A column without a width is drawn, and resized, as this wide.
inline constexpr double absentWidth = 100;
// The width a column is drawn with.
inline double shownWidth(const ColumnItem& column) { return column.width.value_or(absentWidth); }

// The page width below which a drag leaves the export page width alone: the screen's width when it
// is above 1750, else 1750.
double pageLimit(QSizeF globalScreenSize);

// The drag starts at `pointer`.
void start(ColumnItem& column, QPointF pointer);
// The pointer moved to `pointer`: the column's width and the export page width as the distance from
// the start says.
void move(ColumnItem& column, QPointF pointer, double& exportPageWidth, QSizeF globalScreenSize);
// The drag ended.
void end(ColumnItem& column);

}  // namespace headerResize
