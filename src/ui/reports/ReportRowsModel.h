#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <span>
#include <vector>

#include "ui/grid/GridRowModel.h"

// The grid source of a live report: the controller's rows themselves, one grid row per row in the
// controller's order, cells made by the report's column set by title. Rows are found by user id, so a
// tap on a sorted grid acts on the row clicked. Figures change in place and are announced for the
// changed cells only; a new list is the one reset.
template <class Row>
class ReportRowsModel : public GridRowModel<Row, qint64> {
    using Base = GridRowModel<Row, qint64>;

public:
    using Base::Base;
    using Base::rows;

    // The figures change in place; the user ids never do.
    GridRows<Row> rows() { return Base::mutableRows(); }
    Row& atSlot(int slot) { return Base::mutableAtSlot(slot); }
    using Base::atSlot;

    // The cells of `titles` in `row` changed; announced at the next flush.
    void cellsChanged(int row, const QStringList& titles) {
        for (const QString& title : titles) {
            const int column = this->columnOf(title);
            if (column >= 0) this->markChanged(row, column, column);
        }
    }
    // The same with the columns found once (columnOf), as a quote reaching many rows does.
    void cellsChanged(int row, std::span<const int> columns) { this->markColumnsChanged(row, columns); }
    // Every cell of every row may read a changed setting.
    void allChanged() {
        for (int i = 0; i < this->rowCount(); ++i) this->markChanged(i);
    }
};
