#pragma once

#include <QSortFilterProxyModel>
#include <QString>
#include <vector>

class GridTableModel;

// The sort step between a grid's model and its view. QSortFilterProxyModel asks the model for two
// values per comparison; this one reads each row's sort value once per sort and compares those, and
// after a batch of live changes it sorts again only when a changed row now stands out of order, so a
// quote that leaves the order as it is moves nothing.
//
// It follows the model only while it sorts: a proxy keeps a map of every row, which each row put in
// or taken out rewrites, so an unsorted grid shows the model itself and leaves the proxy detached.
class GridSortModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit GridSortModel(GridTableModel& source, QObject* parent = nullptr);

    // Sorts by `column` (-1: the model's own order).
    void sortBy(int column, Qt::SortOrder order);
    // Follows the model first when it sorts by a column; sortColumnChanged tells of every sort.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    // Stops following the model (its sort then is the model's own order).
    void detach();
    bool isAttached() const;

signals:
    void sortColumnChanged(int column);

public:
    // The model's rows `rows` changed in the sort column: sorts again when any stands out of order.
    void resortIfNeeded(const std::vector<int>& rows);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    struct Key {
        bool numeric = false;
        double number = 0;
        QString text;
    };
    Key keyOf(int sourceRow, int column) const;
    static bool less(const Key& a, const Key& b);
    bool inOrder(const Key& first, const Key& second) const;

    GridTableModel& source_;
    std::vector<Key> keys_;  // per model row, while a sort runs
    bool sorting_ = false;
};
