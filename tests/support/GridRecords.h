#pragma once

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableView>
#include <QVariant>
#include <QtTest/QTest>
#include <optional>

#include "ui/grid/GridFrame.h"
#include "ui/grid/GridHeaderView.h"
#include "ui/grid/GridTableModel.h"

// A list's grid as its user meets it, by record id: the record its highlight is on, a tap on a
// record's row and a tap on a column's header.
namespace gridRecords {

// The record id of the row the grid shows selected (the lists' ids are whole numbers); none when
// it shows none.
inline std::optional<qint64> highlighted(GridFrame& grid) {
    const QModelIndexList rows = grid.view()->selectionModel()->selectedRows();
    if (rows.isEmpty()) return std::nullopt;
    const QVariant key = grid.model().keyAt(grid.sourceRow(rows.first().row()));
    if (!key.isValid()) return std::nullopt;
    return key.toLongLong();
}

// The place among the shown rows of the record of `key`; -1 when no row holds it.
inline int shownRowOf(GridFrame& grid, qint64 key) {
    const int source = grid.model().rowOfKey(QVariant::fromValue(key));
    return source < 0 ? -1 : grid.viewRow(source);
}

// A left tap in the `title` cell of the record's row (a cell of plain text: a link, an image or a
// check box there would act instead of selecting); false when no row shows the record.
inline bool tap(GridFrame& grid, qint64 key, const QString& title) {
    const int row = shownRowOf(grid, key);
    const int column = grid.model().columnOf(title);
    if (row < 0 || column < 0) return false;
    QTableView* view = grid.view();
    const QModelIndex cell = view->model()->index(row, column);
    view->scrollTo(cell);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    return true;
}

// A tap on the header of `title`; true when the grid then sorts by that column.
inline bool tapHeader(GridFrame& grid, const QString& title) {
    const int column = grid.model().columnOf(title);
    if (column < 0 || grid.view()->model()->rowCount() == 0) return false;
    QTableView* view = grid.view();
    view->scrollTo(view->model()->index(0, column));
    GridHeaderView* header = grid.header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
    return header->sortIndicatorSection() == column;
}

}  // namespace gridRecords
