/*
 * Works out a column's width and the export page width while a header handle is dragged, in the
 * order start(), move(), end().
 */
#include "ui/marketwatch/HeaderResize.h"

#include <algorithm>

namespace headerResize {

namespace {
constexpr double headerResizeMinimumPage = 1750;
}  // namespace

double pageLimit(QSizeF globalScreenSize) {
    return globalScreenSize.width() > headerResizeMinimumPage ? globalScreenSize.width() : headerResizeMinimumPage;
}

Drag start(ColumnItem& column, QPointF pointer, double drawnWidth) {
    column.dragStart = pointer;
    // Without a stored width there is nothing to measure the new one from.
    if (!column.updatedWidth) return {};
    // With a stored width of 120 and the column's own width also 120, drawn at 150, the base is
    // 120 + 30 = 150.
    return {*column.updatedWidth + std::max(0.0, drawnWidth - shownWidth(column))};
}

void move(ColumnItem& column, const Drag& drag, QPointF pointer, double drawnWidth, double& exportPageWidth,
          QSizeF globalScreenSize) {
    const double dx = pointer.x() - column.dragStart.x();
    const double limit = pageLimit(globalScreenSize);
    // Set from the limit, not added up: at limit 1750, moves to 20 and then 30 give 1770 and 1780.
    if (exportPageWidth + dx >= limit) exportPageWidth = limit + dx;
    if (!drag.base) return;
    if (drawnWidth + dx >= *drag.base) column.width = *drag.base + dx;
}

void end(ColumnItem& column) { column.dragStart = QPointF(); }

}  // namespace headerResize
