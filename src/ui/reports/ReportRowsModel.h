#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "ui/grid/GridRowModel.h"
#include "ui/grid/GridTableModel.h"

// The grid source of a live report: the controller's rows themselves, one grid row per row in the
// controller's order, cells made by the report's column set by title. Rows are found by user id, so a
// tap on a sorted grid acts on the row clicked. Figures change in place and are announced for the
// changed cells only; a new list is the one reset.
template <class Row>
class ReportRowsModel : public GridTableModel {
public:
    using KeyOf = std::function<std::optional<qint64>(const Row&)>;

    ReportRowsModel(GridColumnSet<Row> columns, KeyOf keyOf, QObject* parent = nullptr)
        : GridTableModel(parent), columns_(std::move(columns)), keyOf_(std::move(keyOf)) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows_.size());
    }
    GridCell cellAt(int row, int column) const override {
        const GridColumnDef<Row>* def = defAt(column);
        if (!def || !def->cell || row < 0 || row >= rowCount()) return {};
        return def->cell(rows_[row]);
    }
    QVariant sortValueAt(int row, int column) const override {
        const GridColumnDef<Row>* def = defAt(column);
        if (def && def->sortValue && row >= 0 && row < rowCount()) return def->sortValue(rows_[row]);
        return GridTableModel::sortValueAt(row, column);
    }
    QVariant keyAt(int row) const override {
        if (row < 0 || row >= rowCount()) return {};
        const std::optional<qint64> key = keyOf_(rows_[row]);
        return key ? QVariant::fromValue(*key) : QVariant();
    }
    int rowOfKey(const QVariant& key) const override {
        if (!key.isValid() || !key.canConvert<qint64>()) return -1;
        return index_.value(key.value<qint64>(), -1);
    }

    std::vector<Row>& rows() { return rows_; }
    const std::vector<Row>& rows() const { return rows_; }
    const Row* find(qint64 key) const {
        const int row = index_.value(key, -1);
        return row < 0 ? nullptr : &rows_[row];
    }

    // A new list: the one reset.
    void setRows(std::vector<Row> rows) {
        beforeRowsMove();
        beginResetModel();
        rows_ = std::move(rows);
        index_.clear();
        for (int i = 0; i < rowCount(); ++i) {
            const std::optional<qint64> key = keyOf_(rows_[i]);
            if (key && !index_.contains(*key)) index_.insert(*key, i);
        }
        endResetModel();
    }

    // The cells of `titles` in `row` changed; announced at the next flush.
    void cellsChanged(int row, const QStringList& titles) {
        for (const QString& title : titles) {
            const int column = columnOf(title);
            if (column >= 0) markChanged(row, column, column);
        }
    }
    // The same with the columns found once (columnOf), as a quote reaching many rows does.
    void cellsChanged(int row, std::span<const int> columns) {
        for (const int column : columns)
            if (column >= 0) markChanged(row, column, column);
    }
    // Every cell of every row may read a changed setting.
    void allChanged() {
        for (int i = 0; i < rowCount(); ++i) markChanged(i);
    }

protected:
    void columnTitlesChanged() override {
        bound_.assign(columnTitles().size(), nullptr);
        for (int i = 0; i < columnTitles().size(); ++i) {
            for (const GridColumnDef<Row>& def : columns_) {
                if (def.title == columnTitles()[i]) {
                    bound_[i] = &def;
                    break;
                }
            }
        }
    }

private:
    const GridColumnDef<Row>* defAt(int column) const {
        return column >= 0 && static_cast<std::size_t>(column) < bound_.size() ? bound_[column] : nullptr;
    }

    GridColumnSet<Row> columns_;
    std::vector<const GridColumnDef<Row>*> bound_;
    KeyOf keyOf_;
    std::vector<Row> rows_;
    QHash<qint64, int> index_;
};
