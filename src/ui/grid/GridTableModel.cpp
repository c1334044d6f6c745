/*
 * Serves cells, keys and titles to views as a Qt table model and batches the announcements of cell
 * changes. markChanged widens a row's span in dirtySpan_ and lists the row in dirtyRows_;
 * requestFlush starts the single timer, and flushChanges sorts the rows and announces them in
 * runs. Noted changes hold plain row and column numbers, so a flush has to come before anything
 * renumbers them. LiveColumns keeps looked-up column numbers and feeds them back through
 * markColumnsChanged.
 */
#include "ui/grid/GridTableModel.h"

#include <algorithm>
#include <utility>

#include "core/OncePerTurn.h"

void GridSelection::setKey(const QVariant& key) {
    // An invalid key means no selection, so a change of validity counts even where the two
    // variants compare equal.
    if (key == key_ && key.isValid() == key_.isValid()) return;
    key_ = key;
    emit changed();
}

GridTableModel::GridTableModel(QObject* parent) : QAbstractTableModel(parent) {
    flushTimer_.setSingleShot(true);
    flushTimer_.setTimerType(Qt::PreciseTimer);
    connect(&flushTimer_, &QTimer::timeout, this, &GridTableModel::flushChanges);
}

int GridTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(titles_.size());
}

QVariant GridTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    switch (role) {
        case Qt::DisplayRole:
            return cellAt(index.row(), index.column()).text;
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(cellAt(index.row(), index.column()).alignment);
        case Qt::ForegroundRole:
            return cellAt(index.row(), index.column()).textColor;
        case Qt::BackgroundRole: {
            const GridCell cell = cellAt(index.row(), index.column());
            return cell.background ? QVariant(*cell.background) : QVariant();
        }
        case SortRole:
            return sortValueAt(index.row(), index.column());
        case KeyRole:
            return keyAt(index.row());
        default:
            return {};
    }
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= titles_.size()) return {};
    return titles_[section];
}

Qt::ItemFlags GridTableModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

QVariant GridTableModel::sortValueAt(int row, int column) const { return cellAt(row, column).text; }

void GridTableModel::setColumnTitles(const QStringList& titles) {
    if (titles == titles_) return;
    // Pending spans hold the old column numbers, so they are announced before the titles change.
    flushChanges();
    beginResetModel();
    titles_ = titles;
    titleIndex_.clear();
    for (int i = 0; i < titles_.size(); ++i) {
        // The first of equal titles wins: A, B, A gives A column 0 and B column 1.
        if (!titleIndex_.contains(titles_[i])) titleIndex_.insert(titles_[i], i);
    }
    // Runs inside the reset, so a subclass is bound to the new columns before views and
    // LiveColumns read the model again on modelReset.
    columnTitlesChanged();
    endResetModel();
}

int GridTableModel::columnOf(const QString& title) const { return titleIndex_.value(title, -1); }

void GridTableModel::markChanged(int row, int firstColumn, int lastColumn) {
    const int columns = columnCount();
    if (row < 0 || row >= rowCount() || columns == 0) return;
    if (firstColumn < 0) {
        firstColumn = 0;
        lastColumn = columns - 1;
    }
    // With five columns, (1, 9) becomes (1, 4), and (2, -1) becomes (2, 2).
    lastColumn = std::clamp(std::max(lastColumn, firstColumn), 0, columns - 1);
    firstColumn = std::clamp(firstColumn, 0, lastColumn);
    if (static_cast<std::size_t>(row) >= dirtySpan_.size()) dirtySpan_.resize(row + 1, {-1, -1});
    auto& span = dirtySpan_[row];
    // A negative first column means the row is clean; listing it only then keeps dirtyRows_ free
    // of duplicates.
    if (span.first < 0) {
        dirtyRows_.push_back(row);
        span = {firstColumn, lastColumn};
    } else {
        // One span covers both changes: (1, 1) and then (3, 3) give (1, 3), so column 2 is
        // announced too.
        span = {std::min(span.first, firstColumn), std::max(span.second, lastColumn)};
    }
    requestFlush();
}

void GridTableModel::requestFlush() {
    // A running timer is left alone, so a steady stream of changes cannot keep putting the flush
    // off.
    if (!flushTimer_.isActive()) {
        const qint64 wait = sinceFlush_.isValid() ? OncePerTurn::frameMs - sinceFlush_.elapsed() : 0;
        flushTimer_.start(static_cast<int>(std::max<qint64>(wait, 0)));
    }
}

void GridTableModel::markColumnsChanged(int row, std::span<const int> columns) {
    int first = -1;
    int last = -1;
    for (const int column : columns) {
        if (column < 0) continue;
        first = first < 0 ? column : std::min(first, column);
        last = std::max(last, column);
    }
    if (first >= 0) markChanged(row, first, last);
}

void GridTableModel::flushChanges() {
    // Runs before the timer stops and the list is checked, so rows marked by the callback join
    // this flush and the timer they start is cancelled.
    if (beforeFlush_) beforeFlush_();
    flushTimer_.stop();
    if (dirtyRows_.empty()) return;
    sinceFlush_.start();
    std::vector<int>& rows = flushedRows_;
    rows.clear();
    // Changes marked by slots during the signals below go into the emptied list, not the one being
    // walked.
    rows.swap(dirtyRows_);
    std::sort(rows.begin(), rows.end());
    const int count = rowCount();
    int firstColumn = columnCount();
    int lastColumn = -1;
    std::size_t i = 0;
    while (i < rows.size()) {
        const int first = rows[i];
        const auto span = dirtySpan_[first];
        std::size_t j = i + 1;
        while (j < rows.size() && rows[j] == rows[j - 1] + 1 && dirtySpan_[rows[j]] == span) ++j;
        const int last = rows[j - 1];
        // Cleared before the signal, so a slot that marks these rows again gets them listed for
        // the next flush.
        for (std::size_t k = i; k < j; ++k) dirtySpan_[rows[k]] = {-1, -1};
        if (last < count) emit dataChanged(index(first, span.first), index(last, span.second));
        firstColumn = std::min(firstColumn, span.first);
        lastColumn = std::max(lastColumn, span.second);
        i = j;
    }
    emit changesFlushed(firstColumn, lastColumn);
}

void GridTableModel::handleLoadMoreRows(std::function<void()> finished) {
    if (!loadMore_) {
        if (finished) finished();
        return;
    }
    loadMore_(std::move(finished));
}

LiveColumns::LiveColumns(GridTableModel& model, QStringList titles) : model_(model), titles_(std::move(titles)) {
    find();
    // The connection has no context object and its lambda holds this, so the destructor must cut
    // it.
    reset_ = QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { find(); });
}

LiveColumns::~LiveColumns() { QObject::disconnect(reset_); }

void LiveColumns::markEveryRow() {
    for (int row = 0; row < model_.rowCount(); ++row) model_.markColumnsChanged(row, columns_);
}

void LiveColumns::find() {
    columns_.clear();
    // A missing title still takes an entry, -1, so positions match titles_.
    for (const QString& title : titles_) columns_.push_back(model_.columnOf(title));
}
