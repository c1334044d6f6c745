#pragma once

#include <QPointF>
#include <QSizeF>
#include <optional>

#include "model/tableColumnsModelClass.h"

// The arithmetic of dragging a watch header's resize handle. Each move measures from where the drag
// started; a column never gets narrower than the width it is measured from by a drag that starts by
// going left, and the stored width itself (updatedWidth) never changes.
namespace headerResize {

using ColumnItem = tableColumnsModelClass::ColumnItem;

// A column without a width is drawn, and resized, as this wide.
inline constexpr double absentWidth = 100;
// The width a column is drawn with.
inline double shownWidth(const ColumnItem& column) { return column.width.value_or(absentWidth); }

// The page width below which a drag leaves the export page width alone: the screen's width when it
// is above 1750, else 1750.
double pageLimit(QSizeF globalScreenSize);

// What a drag measures from, taken as it starts: the stored width, or where the column is drawn wider
// than its own width (the watch widens its SYMBOL column so its rows read apart) the width drawn, so the
// column grows from where its handle is. None without a stored width: the drag changes no width.
struct Drag {
    std::optional<double> base;
};

// The drag starts at `pointer` on the column drawn `drawnWidth` wide.
Drag start(ColumnItem& column, QPointF pointer, double drawnWidth);
// The pointer moved to `pointer`, the column drawn `drawnWidth` wide: the column's width and the export
// page width as the distance from the start says.
void move(ColumnItem& column, const Drag& drag, QPointF pointer, double drawnWidth, double& exportPageWidth,
          QSizeF globalScreenSize);
// The drag ended.
void end(ColumnItem& column);

}  // namespace headerResize
