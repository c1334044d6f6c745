#pragma once

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/BaseController.h"
#include "core/GridColumn.h"

class GridCellDelegate;
class GridHeaderView;
class GridSortModel;
class GridTableModel;
class ProgressStrip;
class QScrollBar;
class QTableView;

struct GridFrameOptions {
    // Columns shown instead of the controller's updatetitles(), asked anew at every rebuild.
    std::function<std::vector<GridColumn>()> customColumns;
    // A tap on a header sorts by that column, ascending then descending.
    bool isSortingAvailable = false;
    // Replaces the default handling of a dropped column; `from` and `to` are places among the shown
    // columns.
    std::function<void(int from, int to)> onColumnRearrange;
    // Replaces the default handling of each width change.
    std::function<void(const GridColumn& column, double width)> onColumnResize;
    // Follows the grid's horizontal scrolling both ways (a totals row under the grid).
    QScrollBar* scrollController = nullptr;
};

// The grid every list window shows (commonWidgets::customGridTable): a QTableView over the screen's
// table model, its columns bound to the controller's ColumnItem layout.
// - The header's sections are the layout's items in the model's column order; the layout's order is
//   shown by moving sections, hidden items are hidden sections. A dropped section moves the dragged
//   item to its new place in the layout (hidden items keep theirs) and stores the layout through
//   refreshView; each width step the header reports becomes the item's updatedWidth and is stored the
//   same way; isAllowDialogDragEvents is false from the press on a column edge to its release.
// - The frame follows the controller's rebuilds by itself. A screen builds it once and keeps it: it
//   must not make a new grid in every build, or a column drag would lose its header.
// - Selection: one row; the record id of the row the user selects goes into the model's selection.
//   The selection is that record: when rows are inserted, removed, replaced, reloaded or sorted, the
//   row of that id is selected again, and no row is while none holds it.
// - A new list starts at the grid's top; the list shown brought again by a load the user did not ask
//   for (GridTableModel::isKeepingView) leaves the first record seen where it was seen (the next one
//   seen when it is gone), or the grid at its top when it was there.
// - At the end of the rows (and on a further scroll down there), the model's load-more runs with the
//   progress strip shown over the last rows until it ends.
// - Sorting (isSortingAvailable): a header tap sorts by the column's sort value, ascending then
//   descending; live changes re-sort once per batch, and only when a changed row left its place.
class GridFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowHeight = 25;
    static constexpr int headerHeight = 35;

    GridFrame(BaseController& controller, GridTableModel& model, GridFrameOptions options = {},
              QWidget* parent = nullptr);
    ~GridFrame() override;

    QTableView* view() const { return view_; }
    GridHeaderView* header() const { return header_; }
    GridTableModel& model() const { return model_; }
    // The sort proxy, between model and view while it sorts; nullptr when sorting is not available.
    GridSortModel* sortModel() const { return proxy_; }
    ProgressStrip* progressStrip() const { return strip_; }
    bool isLoadingMore() const { return loadingMore_; }

    // Between the view's row order (sorted or not) and the model's.
    int sourceRow(int viewRow) const;
    int viewRow(int sourceRow) const;
    // An index of the view's model as the model's own.
    QModelIndex toSource(const QModelIndex& viewIndex) const;
    // The view shows the sort proxy (it shows the model itself while no column sorts it).
    bool isSorted() const;
    // The titles shown, left to right.
    QStringList shownTitles() const;

    // Shows the controller's current layout: order, hidden columns, widths, header cells.
    void applyLayout();

    // Selects the record of the row at `viewportPos`, as a click there does; none when no row is there.
    void selectRowAt(QPoint viewportPos);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<GridColumn> currentColumns() const;
    QStringList layoutTitles() const;
    void sectionMoved(int logical, int oldVisual, int newVisual);
    void sectionResized(int logical, int oldSize, int newSize);
    void resizeStarted();
    void resizeFinished();
    void sectionClicked(int logical);
    void resort();
    void showSorted(bool sorted);
    void followShown();
    // Around a reset that keeps the view: the records seen, then the grid put back onto them.
    void noteSeen();
    void keepSeen();
    void userSelected();
    void reselect();
    void maybeLoadMore();
    void loadMoreFinished();
    void placeStrip();
    double fitWidth(const GridColumn& column) const;
    int titleAdvance(const QString& title) const;
    int shownPlace(const std::vector<int>& visualOrder, int visual) const;

    QPointer<BaseController> controller_;
    GridTableModel& model_;
    GridFrameOptions options_;
    QTableView* view_;
    GridHeaderView* header_;
    GridSortModel* proxy_ = nullptr;
    GridCellDelegate* delegate_;
    ProgressStrip* strip_;
    bool applying_ = false;
    bool selecting_ = false;
    // Inside a change of the rows the view shows (nested changes counted).
    int rowsChanging_ = 0;
    bool resizing_ = false;
    bool loadingMore_ = false;
    int sortColumn_ = -1;  // none until a header is tapped
    std::vector<QMetaObject::Connection> afterChange_;
    // The records seen before a reset that keeps the view, top first, each with its row's place in
    // the viewport; and the scroll value then.
    struct Seen {
        std::vector<std::pair<QVariant, int>> records;
        int value = 0;
    };
    std::optional<Seen> seen_;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    QStringList appliedCustomOrder_;
    // Header titles measured in the header font: a list rebuilds its layout on every trade event.
    mutable QHash<QString, int> titleAdvances_;
};

namespace commonWidgets {

// The shared grid of list windows, over `controller`'s column layout and `source`'s rows.
GridFrame* customGridTable(BaseController& controller, GridTableModel& source, GridFrameOptions options = {});

}  // namespace commonWidgets
