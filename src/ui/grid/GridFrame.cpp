#include "ui/grid/GridFrame.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "core/AppCore.h"
#include "core/TextStyles.h"
#include "ui/grid/GridCellDelegate.h"
#include "ui/grid/GridHeaderView.h"
#include "ui/grid/GridSortModel.h"
#include "ui/grid/GridStrips.h"
#include "ui/grid/GridTableModel.h"

namespace {

const QString scrollBarStyle = QStringLiteral(
    "QScrollBar { background: #EBECED; border: none; }"
    "QScrollBar:vertical { width: 8px; } QScrollBar:horizontal { height: 8px; }"
    "QScrollBar::handle { background: #2173FD; border-radius: 4px; }"
    "QScrollBar::handle:vertical { min-height: 24px; } QScrollBar::handle:horizontal { min-width: 24px; }"
    "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
    "QScrollBar::add-page, QScrollBar::sub-page { background: none; }");

void setDragAllowed(bool allowed) {
    if (AppCore::exists()) AppCore::current().state().isAllowDialogDragEvents.set(allowed);
}

}  // namespace

GridFrame::GridFrame(BaseController& controller, GridTableModel& model, GridFrameOptions options, QWidget* parent)
    : QWidget(parent),
      controller_(&controller),
      model_(model),
      options_(std::move(options)),
      view_(new QTableView(this)),
      header_(new GridHeaderView(view_)),
      strip_(commonWidgets::buildProgressIndicator()) {
    setObjectName(QStringLiteral("customGridTable"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);

    view_->setHorizontalHeader(header_);
    if (options_.isSortingAvailable) proxy_ = new GridSortModel(model_, this);
    // Ahead of the view's own handlers: while the rows the view shows change, what it does with its
    // selection (a single-selection view selects the next row when the selected one goes) is not the
    // user's choice. The view shows the model, or the proxy while it sorts.
    for (QAbstractItemModel* shown :
         {static_cast<QAbstractItemModel*>(&model_), static_cast<QAbstractItemModel*>(proxy_)}) {
        if (!shown) continue;
        const auto rowsChanging = [this, shown] {
            if (view_->model() == shown) ++rowsChanging_;
        };
        connect(shown, &QAbstractItemModel::rowsAboutToBeRemoved, this, rowsChanging);
        connect(shown, &QAbstractItemModel::rowsAboutToBeInserted, this, rowsChanging);
        connect(shown, &QAbstractItemModel::rowsAboutToBeMoved, this, rowsChanging);
        connect(shown, &QAbstractItemModel::modelAboutToBeReset, this, rowsChanging);
        connect(shown, &QAbstractItemModel::layoutAboutToBeChanged, this, rowsChanging);
    }
    // Before the view's own handlers, while the rows seen are still the old ones.
    connect(&model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        if (model_.isKeepingView()) noteSeen();
    });
    view_->setModel(&model_);
    followShown();
    header_->setSortIndicator(sortColumn_, sortOrder_);
    delegate_ = new GridCellDelegate(
        model_, [this](const QModelIndex& index) { return toSource(index); }, view_);
    view_->setItemDelegate(delegate_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setShowGrid(false);
    view_->setWordWrap(false);
    view_->setSortingEnabled(false);
    view_->setCornerButtonEnabled(false);
    view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->setFrameShape(QFrame::NoFrame);
    view_->verticalHeader()->hide();
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->setMinimumSectionSize(rowHeight);
    view_->verticalHeader()->setDefaultSectionSize(rowHeight);
    view_->verticalScrollBar()->setStyleSheet(scrollBarStyle);
    view_->horizontalScrollBar()->setStyleSheet(scrollBarStyle);
    view_->viewport()->installEventFilter(this);
    // The pointer cursor over the cells that take taps.
    view_->viewport()->setMouseTracking(true);

    strip_->setParent(this);
    strip_->hide();

    connect(header_, &QHeaderView::sectionMoved, this, &GridFrame::sectionMoved);
    connect(header_, &QHeaderView::sectionResized, this, &GridFrame::sectionResized);
    connect(header_, &QHeaderView::sectionClicked, this, &GridFrame::sectionClicked);
    connect(header_, &GridHeaderView::userResizeStarted, this, &GridFrame::resizeStarted);
    connect(header_, &GridHeaderView::userResizeFinished, this, &GridFrame::resizeFinished);
    connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &GridFrame::userSelected);
    connect(&model_.selection(), &GridSelection::changed, this, &GridFrame::reselect);
    connect(&controller, &BaseController::rebuildRequested, this, &GridFrame::applyLayout);
    if (proxy_) {
        connect(proxy_, &GridSortModel::sortColumnChanged, this, [this](int column) { showSorted(column >= 0); });
        connect(&model_, &GridTableModel::changesFlushed, this, [this](int first, int last) {
            if (sortColumn_ >= first && sortColumn_ <= last) proxy_->resortIfNeeded(model_.lastFlushedRows());
        });
        // Through the proxy's own signals, which come once it has taken the change; it follows the
        // model only while it sorts.
        connect(proxy_, &QAbstractItemModel::rowsInserted, this, &GridFrame::resort);
        connect(proxy_, &QAbstractItemModel::modelReset, this, &GridFrame::resort);
    }
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { maybeLoadMore(); });
    // Cells drawn from live figures are announced only where seen; a scroll draws the others anew.
    model_.setShownRows([self = QPointer<GridFrame>(this)](std::vector<int>& rows) {
        // A sorted grid's order follows its cells, so every row counts (as does a grid gone).
        if (!self || self->isSorted()) return false;
        const QWidget* viewport = self->view_->viewport();
        const int first = self->view_->rowAt(0);
        if (viewport->height() <= 0 || first < 0) return true;
        int last = self->view_->rowAt(viewport->height() - 1);
        if (last < 0) last = self->model_.rowCount() - 1;
        for (int row = first; row <= last; ++row) rows.push_back(row);
        return true;
    });

    if (QScrollBar* follower = options_.scrollController) {
        QScrollBar* own = view_->horizontalScrollBar();
        connect(own, &QScrollBar::rangeChanged, follower, &QScrollBar::setRange);
        connect(own, &QScrollBar::valueChanged, follower, &QScrollBar::setValue);
        connect(follower, &QScrollBar::valueChanged, own, &QScrollBar::setValue);
    }

    applyLayout();
    reselect();
}

GridFrame::~GridFrame() {
    // A grid removed in the middle of a resize must not leave the windows unable to move.
    if (resizing_) setDragAllowed(true);
}

bool GridFrame::isSorted() const { return proxy_ && view_->model() == proxy_; }

int GridFrame::sourceRow(int viewRow) const {
    if (!isSorted()) return viewRow;
    return proxy_->mapToSource(proxy_->index(viewRow, 0)).row();
}

int GridFrame::viewRow(int sourceRow) const {
    if (!isSorted()) return sourceRow;
    return proxy_->mapFromSource(model_.index(sourceRow, 0)).row();
}

QModelIndex GridFrame::toSource(const QModelIndex& viewIndex) const {
    return proxy_ && viewIndex.model() == proxy_ ? proxy_->mapToSource(viewIndex) : viewIndex;
}

void GridFrame::followShown() {
    for (const QMetaObject::Connection& connection : afterChange_) disconnect(connection);
    afterChange_.clear();
    // After the view and its selection have taken the change (so connected after them, whenever the
    // view takes a model): the selected record is shown selected again where it now stands, or nothing
    // is when it is gone.
    QAbstractItemModel* shown = view_->model();
    const auto changed = [this] {
        if (rowsChanging_ > 0 && --rowsChanging_ == 0) reselect();
    };
    afterChange_.push_back(connect(shown, &QAbstractItemModel::rowsRemoved, this, changed));
    afterChange_.push_back(connect(shown, &QAbstractItemModel::rowsInserted, this, changed));
    afterChange_.push_back(connect(shown, &QAbstractItemModel::rowsMoved, this, changed));
    afterChange_.push_back(connect(shown, &QAbstractItemModel::layoutChanged, this, changed));
    // A new list starts at its top, before the shorter range could put the view at its end and ask
    // for a page nobody scrolled to.
    afterChange_.push_back(connect(shown, &QAbstractItemModel::modelReset, this, [this, changed] {
        if (seen_) {
            keepSeen();
        } else {
            view_->scrollToTop();
        }
        changed();
    }));
}

void GridFrame::noteSeen() {
    seen_.reset();
    const QScrollBar* bar = view_->verticalScrollBar();
    // At the top the grid stays at the top, where what the list brought shows.
    if (bar->value() <= 0) return;
    Seen seen{{}, bar->value()};
    const int first = view_->rowAt(0);
    int last = view_->rowAt(view_->viewport()->height() - 1);
    if (last < 0) last = view_->model()->rowCount() - 1;
    for (int row = std::max(first, 0); first >= 0 && row <= last; ++row) {
        const QVariant key = model_.keyAt(sourceRow(row));
        if (key.isValid()) seen.records.emplace_back(key, view_->rowViewportPosition(row));
    }
    seen_ = std::move(seen);
}

void GridFrame::keepSeen() {
    const Seen seen = std::move(*seen_);
    seen_.reset();
    // The scroll range of the new rows, now rather than at the view's next layout.
    view_->doItemsLayout();
    QScrollBar* bar = view_->verticalScrollBar();
    for (const auto& [key, place] : seen.records) {
        const int source = model_.rowOfKey(key);
        if (source < 0) continue;
        bar->setValue(view_->verticalHeader()->sectionPosition(viewRow(source)) - place);
        return;
    }
    bar->setValue(seen.value);
}

void GridFrame::showSorted(bool sorted) {
    QAbstractItemModel* wanted = sorted ? static_cast<QAbstractItemModel*>(proxy_) : &model_;
    if (view_->model() != wanted) {
        // The header keeps its sections (the column count is the same), so the layout stays as it is.
        QItemSelectionModel* old = view_->selectionModel();
        view_->setModel(wanted);
        delete old;
        followShown();
        connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &GridFrame::userSelected);
        reselect();
    }
    if (!sorted) proxy_->detach();
}

QStringList GridFrame::shownTitles() const {
    QStringList shown;
    for (int visual = 0; visual < header_->count(); ++visual) {
        const int logical = header_->logicalIndex(visual);
        if (!header_->isSectionHidden(logical)) shown << model_.columnTitles().value(logical);
    }
    return shown;
}

std::vector<GridColumn> GridFrame::currentColumns() const {
    if (options_.customColumns) return options_.customColumns();
    return controller_ ? controller_->updatetitles() : std::vector<GridColumn>();
}

QStringList GridFrame::layoutTitles() const {
    QStringList titles;
    if (options_.customColumns) {
        for (const GridColumn& column : options_.customColumns()) titles << column.name;
    } else if (controller_) {
        for (const auto& item : controller_->columnList) titles << item.title.value_or(QString());
    }
    return titles;
}

int GridFrame::titleAdvance(const QString& title) const {
    const auto known = titleAdvances_.constFind(title);
    if (known != titleAdvances_.cend()) return *known;
    // Rounded up: a title whose advance is rounded down is cut by the header's elision.
    const int advance = static_cast<int>(std::ceil(QFontMetricsF(poppinsSemiBold(13)).horizontalAdvance(title)));
    titleAdvances_.insert(title, advance);
    return advance;
}

double GridFrame::fitWidth(const GridColumn& column) const {
    const double content =
        column.headerImage
            ? HeaderImage::size
            : titleAdvance(column.name) +
                  (options_.isSortingAvailable && column.allowSorting ? GridHeaderView::sortIconSize + 4 : 0);
    return content + 2 * column.autoFitPadding;
}

void GridFrame::applyLayout() {
    if (!controller_) return;
    QScopedValueRollback guard(applying_, true);
    const std::vector<GridColumn> columns = currentColumns();
    const QStringList titles = layoutTitles();

    QStringList wanted = titles;
    QStringList have = model_.columnTitles();
    wanted.sort();
    have.sort();
    if (wanted != have) {
        model_.setColumnTitles(titles);
        // Column numbers changed meaning: the rows go back to the model's order.
        sortColumn_ = -1;
        sortOrder_ = Qt::AscendingOrder;
        header_->setSortIndicator(sortColumn_, sortOrder_);
        if (proxy_) proxy_->sortBy(-1, sortOrder_);
    }

    // The k-th layout item of a title is the k-th model column of that title.
    QHash<QString, QList<int>> unused;
    for (int logical = 0; logical < model_.columnTitles().size(); ++logical)
        unused[model_.columnTitles()[logical]].append(logical);
    std::vector<int> logicalAt(titles.size());
    for (int place = 0; place < titles.size(); ++place) logicalAt[place] = unused[titles[place]].takeFirst();

    // A custom column list is put in order when it changes; the user's own moves among custom columns
    // are not stored anywhere, so the grid keeps them until then.
    if (!options_.customColumns || titles != appliedCustomOrder_) {
        for (int place = 0; place < titles.size(); ++place) {
            const int current = header_->visualIndex(logicalAt[place]);
            if (current != place) header_->moveSection(current, place);
        }
        if (options_.customColumns) appliedCustomOrder_ = titles;
    }

    // The shown columns are the layout items updatetitles kept, in layout order.
    std::vector<const GridColumn*> shownAt(titles.size(), nullptr);
    int next = 0;
    for (const GridColumn& column : columns) {
        while (next < titles.size() && titles[next] != column.name) ++next;
        if (next == titles.size()) break;
        shownAt[next++] = &column;
    }

    std::vector<GridHeaderView::Section> sections(model_.columnCount());
    for (int place = 0; place < titles.size(); ++place) {
        const int logical = logicalAt[place];
        const GridColumn* column = shownAt[place];
        header_->setSectionHidden(logical, column == nullptr);
        if (!column) continue;
        sections[logical] = {commonWidgets::gridHeaderTitleContainer(column->name, column->headerImage),
                             options_.isSortingAvailable && column->allowSorting, column->minimumWidth};
        if (logical == header_->userResizingSection()) continue;
        const double width = std::max(column->width ? *column->width : fitWidth(*column), column->minimumWidth);
        const int size = static_cast<int>(std::lround(width));
        if (header_->sectionSize(logical) != size) header_->resizeSection(logical, size);
    }
    header_->setSections(std::move(sections));
    header_->setSortMarksShown(options_.isSortingAvailable);
}

int GridFrame::shownPlace(const std::vector<int>& visualOrder, int visual) const {
    int place = 0;
    for (int i = 0; i < visual && i < static_cast<int>(visualOrder.size()); ++i) {
        if (!header_->isSectionHidden(visualOrder[i])) ++place;
    }
    return place;
}

void GridFrame::sectionMoved(int logical, int oldVisual, int newVisual) {
    if (applying_ || !controller_) return;
    if (options_.onColumnRearrange) {
        std::vector<int> after(header_->count());
        for (int visual = 0; visual < header_->count(); ++visual) after[visual] = header_->logicalIndex(visual);
        std::vector<int> before = after;
        before.erase(before.begin() + newVisual);
        before.insert(before.begin() + oldVisual, logical);
        options_.onColumnRearrange(shownPlace(before, oldVisual), shownPlace(after, newVisual));
        applyLayout();
        return;
    }
    if (options_.customColumns) return;

    // The dragged item, found by its title (the k-th section of a title is the k-th item of it), goes
    // to the place it was dropped at; hidden items keep their places.
    auto& list = controller_->columnList;
    const QString title = model_.columnTitles().value(logical);
    int occurrence = 0;
    for (int i = 0; i < logical; ++i) occurrence += model_.columnTitles()[i] == title ? 1 : 0;
    int from = -1;
    for (int i = 0; i < static_cast<int>(list.size()); ++i) {
        if (list[i].title.value_or(QString()) == title && occurrence-- == 0) {
            from = i;
            break;
        }
    }
    if (from < 0 || newVisual < 0 || newVisual >= static_cast<int>(list.size())) {
        applyLayout();
        return;
    }
    auto item = std::move(list[from]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + newVisual, std::move(item));
    controller_->refreshView();
    // A controller whose refreshView only rebuilds still sees its own order.
    applyLayout();
}

void GridFrame::sectionResized(int logical, int oldSize, int newSize) {
    (void)oldSize;
    if (applying_ || !controller_ || header_->userResizingSection() != logical) return;
    double width = newSize;
    const GridHeaderView::Section* section = header_->sectionAt(logical);
    if (section && newSize < section->minimumWidth) {
        QScopedValueRollback guard(applying_, true);
        width = section->minimumWidth;
        header_->resizeSection(logical, static_cast<int>(std::lround(width)));
    }
    const QString title = model_.columnTitles().value(logical);
    if (options_.onColumnResize) {
        for (const GridColumn& column : currentColumns()) {
            if (column.name == title) {
                options_.onColumnResize(column, width);
                break;
            }
        }
        return;
    }
    for (auto& item : controller_->columnList) {
        if (item.title == title) {
            item.updatedWidth = width;
            break;
        }
    }
    controller_->refreshView();
}

void GridFrame::resizeStarted() {
    resizing_ = true;
    setDragAllowed(false);
}

void GridFrame::resizeFinished() {
    resizing_ = false;
    setDragAllowed(true);
}

void GridFrame::sectionClicked(int logical) {
    // QHeaderView turns its own sort mark on every click; the grid's sort state is kept here.
    header_->setSortIndicator(sortColumn_, sortOrder_);
    const GridHeaderView::Section* section = header_->sectionAt(logical);
    if (!section) return;
    if (section->cell.image) {
        // The tap rebuilds the header, so it runs from a copy.
        const std::function<void()> tap = section->cell.image->onTap;
        if (tap) tap();
        return;
    }
    if (!proxy_ || !section->sortable) return;
    sortOrder_ = sortColumn_ == logical && sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    sortColumn_ = logical;
    header_->setSortIndicator(sortColumn_, sortOrder_);
    proxy_->sortBy(sortColumn_, sortOrder_);
}

void GridFrame::resort() {
    if (proxy_ && sortColumn_ >= 0) proxy_->sortBy(sortColumn_, sortOrder_);
}

void GridFrame::userSelected() {
    if (selecting_ || rowsChanging_ > 0) return;
    const QModelIndexList rows = view_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return;
    const QVariant key = model_.keyAt(sourceRow(rows.first().row()));
    if (!key.isValid()) return;
    QScopedValueRollback guard(selecting_, true);
    model_.selection().setKey(key);
}

void GridFrame::selectRowAt(QPoint viewportPos) {
    const QModelIndex index = view_->indexAt(viewportPos);
    const QVariant key = index.isValid() ? model_.keyAt(sourceRow(index.row())) : QVariant();
    // Through the model's selection, which the view follows (reselect).
    model_.selection().setKey(key);
}

void GridFrame::reselect() {
    if (selecting_) return;
    QScopedValueRollback guard(selecting_, true);
    QItemSelectionModel* selection = view_->selectionModel();
    const int source = model_.rowOfKey(model_.selection().key());
    if (source < 0 || model_.columnCount() == 0) {
        selection->clearSelection();
        // Nor does the row the view moved to after a removal stand for the record.
        selection->clearCurrentIndex();
        return;
    }
    const QModelIndex index = view_->model()->index(viewRow(source), 0);
    selection->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void GridFrame::maybeLoadMore() {
    if (loadingMore_) return;
    const QScrollBar* bar = view_->verticalScrollBar();
    // Only rows taller than the grid, scrolled to their very end.
    if (bar->maximum() <= 0 || bar->value() < bar->maximum()) return;
    loadingMore_ = true;
    placeStrip();
    strip_->show();
    strip_->raise();
    QPointer<GridFrame> self(this);
    model_.handleLoadMoreRows([self] {
        if (self) self->loadMoreFinished();
    });
}

void GridFrame::loadMoreFinished() {
    loadingMore_ = false;
    strip_->hide();
}

void GridFrame::placeStrip() {
    strip_->setGeometry(0, height() - ProgressStrip::stripHeight, width(), ProgressStrip::stripHeight);
}

void GridFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeStrip();
}

bool GridFrame::eventFilter(QObject* watched, QEvent* event) {
    // A scroll down at the very end (after a page failed, say) asks again; the scroll itself changes
    // nothing there.
    if (watched == view_->viewport() && event->type() == QEvent::Wheel &&
        static_cast<QWheelEvent*>(event)->angleDelta().y() < 0) {
        maybeLoadMore();
    }
    if (watched == view_->viewport() && event->type() == QEvent::MouseMove) {
        const QModelIndex at = view_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        const QModelIndex source = at.isValid() ? toSource(at) : QModelIndex();
        if (source.isValid() && model_.cellAt(source.row(), source.column()).takesTaps()) {
            view_->viewport()->setCursor(Qt::PointingHandCursor);
        } else {
            view_->viewport()->unsetCursor();
        }
    }
    return QWidget::eventFilter(watched, event);
}

namespace commonWidgets {

GridFrame* customGridTable(BaseController& controller, GridTableModel& source, GridFrameOptions options) {
    return new GridFrame(controller, source, std::move(options));
}

}  // namespace commonWidgets
