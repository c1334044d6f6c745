#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "ui/grid/GridTableModel.h"

// One column a screen can show: the cell it makes for a row, by the column's title.
template <class Row>
struct GridColumnDef {
    QString title;
    std::function<GridCell(const Row&)> cell;
    // What a sorted grid orders by (numbers as numbers); absent: the cell's text.
    std::function<QVariant(const Row&)> sortValue;
};

// Every column a screen can show; the layout decides which are shown and in what order.
template <class Row>
using GridColumnSet = std::vector<GridColumnDef<Row>>;

// A screen's rows of type Row, found by a record id of type Key (qint64, QString, ...) through a hash
// index. Layout titles the column set does not know show empty cells.
template <class Row, class Key>
class GridRowModel : public GridTableModel {
public:
    using KeyOf = std::function<std::optional<Key>(const Row&)>;
    // Row number by record id; a repeated id names its first row.
    using Index = QHash<Key, int>;

    GridRowModel(GridColumnSet<Row> columns, KeyOf keyOf, QObject* parent = nullptr)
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
        const std::optional<Key> key = keyOf_(rows_[row]);
        return key ? QVariant::fromValue(*key) : QVariant();
    }

    int rowOfKey(const QVariant& key) const override {
        if (!key.isValid() || !key.template canConvert<Key>()) return -1;
        return rowOf(key.template value<Key>());
    }

    const std::vector<Row>& rows() const { return rows_; }
    const Row* rowAt(int row) const { return row >= 0 && row < rowCount() ? &rows_[row] : nullptr; }
    int rowOf(const Key& key) const { return index_.value(key, -1); }
    Row* find(const Key& key) {
        const int row = rowOf(key);
        return row < 0 ? nullptr : &rows_[row];
    }
    const Row* find(const Key& key) const {
        const int row = rowOf(key);
        return row < 0 ? nullptr : &rows_[row];
    }

    // A new list (a reload): the one structural reset of a list, never used for updates.
    void setRows(std::vector<Row> rows) {
        beforeRowsMove();
        beginResetModel();
        rows_ = std::move(rows);
        reindex();
        endResetModel();
    }
    // The same with the index of exactly these rows already made (by indexOf, on any thread).
    void setRows(std::vector<Row> rows, Index index) {
        beforeRowsMove();
        beginResetModel();
        rows_ = std::move(rows);
        index_ = std::move(index);
        endResetModel();
    }

    // The index setRows makes: reads nothing but its arguments, so it may be made off the UI thread.
    static Index indexOf(const std::vector<Row>& rows, const KeyOf& keyOf) {
        Index index;
        index.reserve(static_cast<qsizetype>(rows.size()));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::optional<Key> key = keyOf(rows[i]);
            if (key && !index.contains(*key)) index.insert(*key, static_cast<int>(i));
        }
        return index;
    }
    const KeyOf& keyOf() const { return keyOf_; }

    void clear() { setRows({}); }

    // The next page, after the rows already shown.
    void appendRows(std::vector<Row> rows) {
        if (rows.empty()) return;
        beforeRowsMove();
        const int first = rowCount();
        beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
        for (Row& row : rows) {
            const std::optional<Key> key = keyOf_(row);
            rows_.push_back(std::move(row));
            if (key && !index_.contains(*key)) index_.insert(*key, static_cast<int>(rows_.size()) - 1);
        }
        endInsertRows();
    }

    // A live insert (at 0 for "newest first").
    void insertRow(int at, Row row) {
        beforeRowsMove();
        at = std::clamp(at, 0, rowCount());
        beginInsertRows(QModelIndex(), at, at);
        rows_.insert(rows_.begin() + at, std::move(row));
        // The rows below move down one; the new row is its id's first unless one stands above it.
        for (auto it = index_.begin(); it != index_.end(); ++it)
            if (*it >= at) ++*it;
        if (const std::optional<Key> key = keyOf_(rows_[static_cast<std::size_t>(at)])) {
            const auto found = index_.find(*key);
            if (found == index_.end()) {
                index_.insert(*key, at);
            } else if (*found > at) {
                *found = at;
            }
        }
        endInsertRows();
    }

    bool removeRow(const Key& key) {
        const int row = rowOf(key);
        if (row < 0) return false;
        beforeRowsMove();
        beginRemoveRows(QModelIndex(), row, row);
        rows_.erase(rows_.begin() + row);
        reindex();
        endRemoveRows();
        return true;
    }

    // Changes the row of `key` in place; the cells of `titles` (every cell when empty) are announced
    // at the next flush. False when no row has that id.
    bool updateRow(const Key& key, const std::function<void(Row&)>& change, const QStringList& titles = {}) {
        const int row = rowOf(key);
        if (row < 0) return false;
        change(rows_[row]);
        if (titles.isEmpty()) {
            markChanged(row);
            return true;
        }
        for (const QString& title : titles) {
            const int column = columnOf(title);
            if (column >= 0) markChanged(row, column, column);
        }
        return true;
    }

    // Changes the row at `row` in place, its id kept (a quote reaching the rows a symbol index named);
    // `change` returns whether its cells changed, and only then are the cells of `columns` (from
    // columnOf, -1 skipped) announced at the next flush.
    template <class Change>
    bool updateAt(int row, Change&& change, std::span<const int> columns) {
        if (row < 0 || row >= rowCount()) return false;
        if (!change(rows_[static_cast<std::size_t>(row)])) return false;
        for (const int column : columns)
            if (column >= 0) markChanged(row, column, column);
        return true;
    }

    // The selection as a record id of this model.
    std::optional<Key> selectedKey() const {
        const QVariant& key = selection().key();
        if (!key.isValid() || !key.template canConvert<Key>()) return std::nullopt;
        return key.template value<Key>();
    }
    void select(const std::optional<Key>& key) { selection().setKey(key ? QVariant::fromValue(*key) : QVariant()); }
    // The selected record, when it is still among the rows.
    Row* selectedRow() {
        const std::optional<Key> key = selectedKey();
        return key ? find(*key) : nullptr;
    }

protected:
    // For models whose figures change in place (live reports); a row's key must not change.
    std::vector<Row>& mutableRows() { return rows_; }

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

    void reindex() { index_ = indexOf(rows_, keyOf_); }

    GridColumnSet<Row> columns_;
    std::vector<const GridColumnDef<Row>*> bound_;
    KeyOf keyOf_;
    std::vector<Row> rows_;
    Index index_;
};
