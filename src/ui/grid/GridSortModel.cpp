/*
 * Sorts the grid's rows through a proxy that is attached to the source model only when a column
 * sort begins. sortBy reads one key per source row into keys_, and lessThan compares those keys
 * while the base class sorts. Outside such a sort keys_ is empty, so lessThan reads the model's
 * current values. After a batch of changes, resortIfNeeded compares changed rows with their
 * neighbours and goes back through sortBy if one is misplaced.
 */
#include "ui/grid/GridSortModel.h"

#include <QScopedValueRollback>

#include "ui/grid/GridTableModel.h"

GridSortModel::GridSortModel(GridTableModel& source, QObject* parent) : QSortFilterProxyModel(parent), source_(source) {
    setSortRole(GridTableModel::SortRole);
    // Sorting again on every dataChanged would move rows once per changed row; the grid sorts once
    // per batch instead (resortIfNeeded).
    setDynamicSortFilter(false);
}

void GridSortModel::sort(int column, Qt::SortOrder order) {
    if (column >= 0 && !isAttached()) setSourceModel(&source_);
    QSortFilterProxyModel::sort(column, order);
    emit sortColumnChanged(column);
}

bool GridSortModel::isAttached() const { return sourceModel() == &source_; }

void GridSortModel::detach() {
    if (!isAttached()) return;
    // The qualified call skips this class's sort(), so sortColumnChanged is not emitted here.
    QSortFilterProxyModel::sort(-1, sortOrder());
    setSourceModel(nullptr);
}

GridSortModel::Key GridSortModel::keyOf(int sourceRow, int column) const {
    const QVariant value = source_.sortValueAt(sourceRow, column);
    Key key;
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            key.numeric = true;
            key.number = value.toDouble();
            break;
        default:
            key.text = value.toString();
    }
    return key;
}

bool GridSortModel::less(const Key& a, const Key& b) {
    if (a.numeric != b.numeric) return a.numeric;  // numbers before texts
    if (a.numeric) return a.number < b.number;
    return QString::compare(a.text, b.text) < 0;
}

bool GridSortModel::inOrder(const Key& first, const Key& second) const {
    // Equal keys count as in order both ways, so a tie never causes a new sort.
    return sortOrder() == Qt::AscendingOrder ? !less(second, first) : !less(first, second);
}

void GridSortModel::sortBy(int column, Qt::SortOrder order) {
    // Following the model again resets the proxy, which a grid answers with a sort: this one.
    if (sorting_) return;
    QScopedValueRollback guard(sorting_, true);
    if (column < 0) {
        keys_.clear();
        sort(-1, order);
        return;
    }
    keys_.clear();
    keys_.reserve(static_cast<std::size_t>(source_.rowCount()));
    for (int row = 0; row < source_.rowCount(); ++row) keys_.push_back(keyOf(row, column));
    sort(column, order);
    // Left in place, these keys would go stale at the next change and lessThan would still use
    // them.
    keys_.clear();
}

void GridSortModel::resortIfNeeded(const std::vector<int>& rows) {
    const int column = sortColumn();
    if (column < 0 || !isAttached()) return;
    const int count = rowCount();
    for (int sourceRow : rows) {
        const int at = mapFromSource(source_.index(sourceRow, column)).row();
        if (at < 0) continue;
        const Key key = keyOf(sourceRow, column);
        // Ascending 3, 5, 9: 5 turning into 8 stays put, while 10 fails against 9 and sorts.
        const bool before = at == 0 || inOrder(keyOf(mapToSource(index(at - 1, column)).row(), column), key);
        const bool after = at + 1 >= count || inOrder(key, keyOf(mapToSource(index(at + 1, column)).row(), column));
        if (!before || !after) {
            // Column and order are unchanged; the proxy still sorts because dynamic sorting is
            // off. One sort covers the remaining rows.
            sortBy(column, sortOrder());
            return;
        }
    }
}

bool GridSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
    const auto size = static_cast<int>(keys_.size());
    // Both indexes belong to the source model, so their rows index keys_ directly.
    if (left.row() < size && right.row() < size) return less(keys_[left.row()], keys_[right.row()]);
    return less(keyOf(left.row(), left.column()), keyOf(right.row(), right.column()));
}
