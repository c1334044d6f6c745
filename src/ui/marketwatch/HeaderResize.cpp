#include "ui/marketwatch/HeaderResize.h"

namespace headerResize {

namespace {
constexpr double headerResizeMinimumPage = 1750;
}  // namespace

double pageLimit(QSizeF globalScreenSize) {
    return globalScreenSize.width() > headerResizeMinimumPage ? globalScreenSize.width() : headerResizeMinimumPage;
}

void start(ColumnItem& column, QPointF pointer) { column.dragStart = pointer; }

void move(ColumnItem& column, QPointF pointer, double& exportPageWidth, QSizeF globalScreenSize) {
    const double dx = pointer.x() - column.dragStart.x();
    const double limit = pageLimit(globalScreenSize);
    if (exportPageWidth + dx >= limit) exportPageWidth = limit + dx;
    // Without a stored width there is nothing to measure the new one from.
    if (!column.updatedWidth) return;
    const double width = shownWidth(column);
    if (width + dx >= *column.updatedWidth) column.width = *column.updatedWidth + dx;
}

void end(ColumnItem& column) { column.dragStart = QPointF(); }

}  // namespace headerResize
