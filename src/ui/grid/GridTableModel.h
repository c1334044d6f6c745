#pragma once

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QHash>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "ui/grid/GridCell.h"

// The selected row of a grid, held by the record's id (never by row number) so that it survives a
// reload, a sort and an insert; the action that needs it resolves the id when it runs.
class GridSelection : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool hasKey() const { return key_.isValid(); }
    const QVariant& key() const { return key_; }
    void setKey(const QVariant& key);
    void clear() { setKey(QVariant()); }

signals:
    void changed();

private:
    QVariant key_;
};

// The table model every grid stands on (the screen's data source): one column per title of the
// screen's column layout, cells made by the screen's column set, rows found by id. Row changes are
// collected and announced once per turn of the event loop, as dataChanged for the changed cells only;
// nothing resets the model per update.
class GridTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        SortRole = Qt::UserRole + 1,  // the raw value a sorted grid orders by
        KeyRole,                      // the row's record id
    };

    explicit GridTableModel(QObject* parent = nullptr);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // One cell, as the screen's column set makes it.
    virtual GridCell cellAt(int row, int column) const = 0;
    // What a sorted grid orders the column by; the cell's text unless the column set says otherwise.
    virtual QVariant sortValueAt(int row, int column) const;
    // The row's record id; invalid when the row has none.
    virtual QVariant keyAt(int row) const = 0;
    // The row holding the record of `key`; -1 when none does.
    virtual int rowOfKey(const QVariant& key) const = 0;

    // The columns, by title, in the order the layout had when they were set. A grid shows them in
    // the layout's current order by moving header sections, so a move never resets the model.
    const QStringList& columnTitles() const { return titles_; }
    // Resets the model only when the titles differ from the current ones.
    void setColumnTitles(const QStringList& titles);
    // The first column of `title`; -1 when there is none.
    int columnOf(const QString& title) const;

    // Notes a change of cells [firstColumn, lastColumn] of `row` (every column when firstColumn < 0),
    // announced at the next flush.
    void markChanged(int row, int firstColumn = -1, int lastColumn = -1);
    // The same for the cells of `columns` (-1 entries skipped): a row keeps one changed span, so the
    // span from the least to the greatest is noted at once.
    void markColumnsChanged(int row, std::span<const int> columns);
    // Announces the noted changes now: one dataChanged per run of neighbouring rows with the same
    // changed columns. Runs by itself on the next turn of the event loop, or, within a screen frame of
    // the last flush, at the frame's end: a grid is painted no more often.
    void flushChanges();
    int pendingChangeCount() const { return static_cast<int>(dirtyRows_.size()); }
    // A flush is wanted for changes noted elsewhere (see setBeforeFlush), paced as markChanged's.
    void requestFlush();
    // Runs at the start of every flush, while row numbers hold: a screen whose changes reach rows
    // through something else than the rows (a symbol's quote) marks those rows here.
    void setBeforeFlush(std::function<void()> beforeFlush) { beforeFlush_ = std::move(beforeFlush); }

    // The rows a view shows now (model rows, in any order), so a change seen only when drawn is
    // announced where it can be seen; false when every row counts as shown (no view tells, or the
    // view's order follows cells that change).
    using ShownRows = std::function<bool(std::vector<int>& rows)>;
    void setShownRows(ShownRows shown) { shown_ = std::move(shown); }
    bool shownRows(std::vector<int>& rows) const {
        rows.clear();
        return shown_ && shown_(rows);
    }
    // The rows the last flush announced, in order (valid while changesFlushed is emitted and after).
    const std::vector<int>& lastFlushedRows() const { return flushedRows_; }

    // The rows being reset are the list shown again, brought by a load the user did not ask for: a
    // grid keeps the records it shows where they stand instead of going back to its top.
    bool isKeepingView() const { return keepingView_; }

    // The grid's selection, which the controller's actions read.
    GridSelection& selection() { return selection_; }
    const GridSelection& selection() const { return selection_; }

    // The grid's end was reached: the handler decides whether a page is asked for and calls
    // `finished` once that step ends, whatever its outcome (at once when it asks nothing).
    using LoadMore = std::function<void(std::function<void()> finished)>;
    void setLoadMoreHandler(LoadMore handler) { loadMore_ = std::move(handler); }
    void handleLoadMoreRows(std::function<void()> finished);

signals:
    // A flush has announced changes to cells of columns [firstColumn, lastColumn].
    void changesFlushed(int firstColumn, int lastColumn);
    // The rows stand where they stood, but the slots a row model keeps them in were numbered anew:
    // an index of slots must be made again.
    void slotsRenumbered();

protected:
    // The titles changed: a row model binds its column set to the new columns here.
    virtual void columnTitlesChanged() {}
    // Rows are about to move or go: pending changes are announced first, while their numbers hold.
    void beforeRowsMove() { flushChanges(); }

    bool keepingView_ = false;

private:
    QStringList titles_;
    QHash<QString, int> titleIndex_;
    std::vector<int> dirtyRows_;
    std::vector<int> flushedRows_;
    std::vector<std::pair<int, int>> dirtySpan_;  // per row: first and last changed column, -1 clean
    QTimer flushTimer_;
    QElapsedTimer sinceFlush_;
    GridSelection selection_;
    LoadMore loadMore_;
    std::function<void()> beforeFlush_;
    ShownRows shown_;
};

// The columns of some titles in a model, found again whenever its columns are reset (only a reset
// changes them), so a step run for every quote reads them instead of looking each title up.
class LiveColumns {
public:
    LiveColumns(GridTableModel& model, QStringList titles);
    ~LiveColumns();
    LiveColumns(const LiveColumns&) = delete;
    LiveColumns& operator=(const LiveColumns&) = delete;

    // The column of the i-th title; -1 while the model has none.
    int operator[](std::size_t i) const { return columns_[i]; }
    std::span<const int> all() const { return columns_; }
    // Every row's cells of these columns changed (prices stopped or started being live).
    void markEveryRow();

private:
    void find();

    GridTableModel& model_;
    QStringList titles_;
    std::vector<int> columns_;
    QMetaObject::Connection reset_;
};
