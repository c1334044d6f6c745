#pragma once

#include <QHash>
#include <QScopedValueRollback>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "ui/grid/GridKeyIndex.h"
#include "ui/grid/GridRowStore.h"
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
//
// The rows live in a GridRowStore: a row put in at the top or taken out anywhere moves no other row,
// and the index keeps slots (see GridRowStore), so neither step rebuilds it.
template <class Row, class Key>
class GridRowModel : public GridTableModel {
public:
    using KeyOf = std::function<std::optional<Key>(const Row&)>;
    using Store = GridRowStore<Row>;
    using RowType = Row;
    static constexpr int noSlot = Store::noSlot;
    // Where the rows of each record id stand, by slot; a repeated id names its first row.
    struct Index {
        GridKeyIndex<Key> first;
        // The further rows of a repeated id, in row order.
        QHash<Key, std::vector<int>> more;
        // The rows without an id, in row order.
        std::vector<int> keyless;
    };

    GridRowModel(GridColumnSet<Row> columns, KeyOf keyOf, QObject* parent = nullptr)
        : GridTableModel(parent), columns_(std::move(columns)), keyOf_(std::move(keyOf)) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : store_.size();
    }

    GridCell cellAt(int row, int column) const override {
        const GridColumnDef<Row>* def = defAt(column);
        if (!def || !def->cell || row < 0 || row >= rowCount()) return {};
        return def->cell(store_.at(row));
    }

    QVariant sortValueAt(int row, int column) const override {
        const GridColumnDef<Row>* def = defAt(column);
        if (def && def->sortValue && row >= 0 && row < rowCount()) return def->sortValue(store_.at(row));
        return GridTableModel::sortValueAt(row, column);
    }

    QVariant keyAt(int row) const override {
        if (row < 0 || row >= rowCount()) return {};
        const std::optional<Key> key = keyOf_(store_.at(row));
        return key ? QVariant::fromValue(*key) : QVariant();
    }

    int rowOfKey(const QVariant& key) const override {
        if (!key.isValid() || !key.template canConvert<Key>()) return -1;
        return rowOf(key.template value<Key>());
    }

    // The rows, top first.
    GridRows<const Row> rows() const { return GridRows<const Row>(store_); }
    const Row* rowAt(int row) const { return row >= 0 && row < rowCount() ? &store_.at(row) : nullptr; }
    int rowOf(const Key& key) const {
        const int slot = slotOf(key);
        return slot == noSlot ? -1 : store_.rowOf(slot);
    }
    Row* find(const Key& key) {
        const int slot = slotOf(key);
        return slot == noSlot ? nullptr : &store_.atSlot(slot);
    }
    const Row* find(const Key& key) const {
        const int slot = slotOf(key);
        return slot == noSlot ? nullptr : &store_.atSlot(slot);
    }

    // ---- by slot: what an index of rows keeps instead of row numbers

    // The slot of the first row of `key`; noSlot when none holds it.
    int slotOf(const Key& key) const { return index_.first.value(key, noSlot); }
    // Calls `visit(slot)` for every row of `key`, top first, until it returns true; true when it did.
    template <class Visit>
    bool anySlotOf(const Key& key, Visit&& visit) const {
        const int* first = index_.first.find(key);
        if (!first) return false;
        if (visit(*first)) return true;
        const auto more = index_.more.constFind(key);
        if (more == index_.more.cend()) return false;
        for (const int slot : *more)
            if (visit(slot)) return true;
        return false;
    }
    // The rows without an id, top first.
    const std::vector<int>& slotsWithoutKey() const { return index_.keyless; }
    const Row& atSlot(int slot) const { return store_.atSlot(slot); }
    int rowOfSlot(int slot) const { return store_.rowOf(slot); }
    int slotAt(int row) const { return store_.slotAt(row); }
    // Changes with every new numbering of the slots (a new list, a packing of the store, an insert
    // among the rows); slotsRenumbered or modelReset tells of it.
    std::uint64_t slotEpoch() const { return store_.epoch(); }

    // A new list (a reload): the one structural reset of a list, never used for updates.
    void setRows(std::vector<Row> rows) {
        beforeRowsMove();
        beginResetModel();
        store_.assign(std::move(rows));
        reindex();
        endResetModel();
    }
    // The same with the index of exactly these rows already made (by indexOf, on any thread).
    void setRows(std::vector<Row> rows, Index index) {
        beforeRowsMove();
        beginResetModel();
        store_.assign(std::move(rows));
        index_ = std::move(index);
        endResetModel();
    }

    // The list shown again, from a load the user did not ask for: a grid over it keeps its place (see
    // isKeepingView). The rows of a record keep its id.
    void refreshRows(std::vector<Row> rows) {
        const QScopedValueRollback keeping(this->keepingView_, true);
        setRows(std::move(rows));
    }
    void refreshRows(std::vector<Row> rows, Index index) {
        const QScopedValueRollback keeping(this->keepingView_, true);
        setRows(std::move(rows), std::move(index));
    }

    // The list shown again as refreshRows takes it, with rows it keeps after it (those of later pages a
    // reload of page 1 leaves), in the one reset: the list goes in as it came, without being moved to
    // make room for them, and only after the list it replaces has gone. `index`: that of `rows` alone,
    // when made.
    void refreshRowsKeeping(std::vector<Row> rows, std::optional<Index> index, std::vector<Row> after) {
        const QScopedValueRollback keeping(this->keepingView_, true);
        beforeRowsMove();
        beginResetModel();
        store_.assign(std::move(rows));
        if (index)
            index_ = std::move(*index);
        else
            reindex();
        for (Row& row : after) noteSlot(store_.pushBottom(std::move(row)));
        endResetModel();
    }

    // The index setRows makes: reads nothing but its arguments, so it may be made off the UI thread.
    static Index indexOf(const std::vector<Row>& rows, const KeyOf& keyOf) {
        Index index;
        index.first.reserve(static_cast<qsizetype>(rows.size()));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::optional<Key> key = keyOf(rows[i]);
            if (!key) {
                index.keyless.push_back(static_cast<int>(i));
            } else if (index.first.contains(*key)) {
                index.more[*key].push_back(static_cast<int>(i));
            } else {
                index.first.insert(*key, static_cast<int>(i));
            }
        }
        return index;
    }
    const KeyOf& keyOf() const { return keyOf_; }

    // Another column set for the same rows (a list whose columns follow what was loaded): the cells
    // are drawn from it from now on.
    void setColumns(GridColumnSet<Row> columns) {
        columns_ = std::move(columns);
        columnTitlesChanged();
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }

    void clear() { setRows({}); }

    // The next page, after the rows already shown.
    void appendRows(std::vector<Row> rows) {
        if (rows.empty()) return;
        beforeRowsMove();
        const int first = rowCount();
        beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
        for (Row& row : rows) {
            const int slot = store_.pushBottom(std::move(row));
            noteSlot(slot);
        }
        endInsertRows();
    }

    // A live insert (at 0 for "newest first"). At the top or the bottom no other row moves; among the
    // rows the slots are numbered anew.
    void insertRow(int at, Row row) {
        beforeRowsMove();
        at = std::clamp(at, 0, rowCount());
        beginInsertRows(QModelIndex(), at, at);
        bool renumbered = false;
        if (at == 0) {
            noteSlot(store_.pushTop(std::move(row)));
        } else if (at == rowCount()) {
            noteSlot(store_.pushBottom(std::move(row)));
        } else {
            store_.insertAt(at, std::move(row));
            reindex();
            renumbered = true;
        }
        endInsertRows();
        if (renumbered) emit slotsRenumbered();
    }

    // The first row of `key`.
    bool removeRow(const Key& key) {
        const int slot = slotOf(key);
        if (slot == noSlot) return false;
        removeAtSlot(slot);
        return true;
    }
    // Every row of `key`, top first, one removal each; how many went.
    int removeRows(const Key& key) {
        int removed = 0;
        while (removeRow(key)) ++removed;
        return removed;
    }
    // Every row without an id, top first, one removal each; how many went.
    int removeRowsWithoutKey() {
        int removed = 0;
        while (!index_.keyless.empty()) {
            removeAtSlot(index_.keyless.front());
            ++removed;
        }
        return removed;
    }
    // The row of a live slot.
    void removeAtSlot(int slot) {
        const int row = store_.rowOf(slot);
        beforeRowsMove();
        beginRemoveRows(QModelIndex(), row, row);
        forgetSlot(slot);
        store_.erase(slot);
        endRemoveRows();
        if (store_.wantsPacking()) {
            store_.pack();
            reindex();
            emit slotsRenumbered();
        }
    }

    // Changes the row of `key` in place; the cells of `titles` (every cell when empty) are announced
    // at the next flush. False when no row has that id.
    bool updateRow(const Key& key, const std::function<void(Row&)>& change, const QStringList& titles = {}) {
        const int slot = slotOf(key);
        if (slot == noSlot) return false;
        change(store_.atSlot(slot));
        const int row = store_.rowOf(slot);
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
        if (!change(store_.at(row))) return false;
        markColumnsChanged(row, columns);
        return true;
    }
    // The same for the row of a live slot: its row number is found only when a cell changed.
    template <class Change>
    bool updateAtSlot(int slot, Change&& change, std::span<const int> columns) {
        if (!change(store_.atSlot(slot))) return false;
        const int row = store_.rowOf(slot);
        markColumnsChanged(row, columns);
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
    GridRows<Row> mutableRows() { return GridRows<Row>(store_); }
    Row& mutableAtSlot(int slot) { return store_.atSlot(slot); }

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

    void reindex() {
        index_ = {};
        index_.first.reserve(store_.size());
        for (int slot = store_.beginSlot(); slot != store_.endSlot(); slot = store_.liveFrom(slot + 1)) noteSlot(slot);
    }

    // The row of `slot` joins the index (the slot may stand anywhere among the indexed ones).
    void noteSlot(int slot) {
        const std::optional<Key> key = keyOf_(store_.atSlot(slot));
        if (!key) {
            std::vector<int>& keyless = index_.keyless;
            keyless.insert(std::upper_bound(keyless.begin(), keyless.end(), slot), slot);
            return;
        }
        int* first = index_.first.find(*key);
        if (!first) {
            index_.first.insert(*key, slot);
            return;
        }
        std::vector<int>& more = index_.more[*key];
        if (slot < *first) {
            more.insert(more.begin(), *first);
            *first = slot;
        } else {
            more.insert(std::upper_bound(more.begin(), more.end(), slot), slot);
        }
    }

    // The row of `slot` leaves the index; the next row of its id, if any, becomes the id's first.
    void forgetSlot(int slot) {
        const std::optional<Key> key = keyOf_(store_.atSlot(slot));
        if (!key) {
            std::vector<int>& keyless = index_.keyless;
            const auto at = std::lower_bound(keyless.begin(), keyless.end(), slot);
            if (at != keyless.end() && *at == slot) keyless.erase(at);
            return;
        }
        int* first = index_.first.find(*key);
        if (!first) return;
        const auto more = index_.more.find(*key);
        if (*first == slot) {
            if (more == index_.more.end()) {
                index_.first.erase(*key);
                return;
            }
            *first = more->front();
            more->erase(more->begin());
        } else if (more != index_.more.end()) {
            const auto at = std::lower_bound(more->begin(), more->end(), slot);
            if (at != more->end() && *at == slot) more->erase(at);
        }
        if (more != index_.more.end() && more->empty()) index_.more.erase(more);
    }

    GridColumnSet<Row> columns_;
    std::vector<const GridColumnDef<Row>*> bound_;
    KeyOf keyOf_;
    Store store_;
    Index index_;
};
