/*
 * Draws the header row of the grids and reports the start and end of a column edge drag, leaving
 * the moving, sizing and clicking itself to QHeaderView. The cells handed to setSections are kept
 * by logical index and read back in paintSection. handleAt turns a viewport x into the section
 * whose edge lies there, and the mouse handlers use it to tell an edge from a title.
 */
#include "ui/grid/GridHeaderView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include "core/AppColors.h"

GridHeaderView::GridHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsMovable(true);
    setFirstSectionMovable(true);
    setSectionsClickable(true);
    setHighlightSections(false);
    setStretchLastSection(false);
    setCascadingSectionResizes(false);
    setSectionResizeMode(QHeaderView::Interactive);
    setMinimumSectionSize(20);
    // Only the built-in arrow is off: the section and order it would show are still kept, and
    // paintSection draws its own mark from them.
    setSortIndicatorShown(false);
    setFixedHeight(HeaderCell::height);
}

void GridHeaderView::setSections(std::vector<Section> sections) {
    sections_ = std::move(sections);
    viewport()->update();
}

const GridHeaderView::Section* GridHeaderView::sectionAt(int logical) const {
    // The pointer goes into sections_, so it holds only until the next setSections.
    return logical >= 0 && static_cast<std::size_t>(logical) < sections_.size() ? &sections_[logical] : nullptr;
}

void GridHeaderView::setSortMarksShown(bool shown) {
    sortMarks_ = shown;
    viewport()->update();
}

QSize GridHeaderView::sizeHint() const {
    QSize size = QHeaderView::sizeHint();
    size.setHeight(HeaderCell::height);
    return size;
}

int GridHeaderView::handleAt(int x) const {
    int visual = visualIndexAt(x);
    if (visual == -1) return -1;
    const int logical = logicalIndex(visual);
    const int start = sectionViewportPosition(logical);
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    // With a grip of 4, a section at 100 that is 80 wide gives the section before it for x below
    // 104, itself for x above 176, and -1 between.
    if (x < start + grip) {
        // The left edge belongs to the nearest shown section before it.
        while (visual > 0) {
            // A hidden section has no edge to grab, so the walk goes on to the next one on the
            // left.
            const int before = logicalIndex(--visual);
            if (!isSectionHidden(before)) return before;
        }
        return -1;
    }
    if (x > start + sectionSize(logical) - grip) return logical;
    return -1;
}

void GridHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid()) return;
    painter->save();
    const Section* section = sectionAt(logicalIndex);
    HeaderCell cell = section ? section->cell
                              : commonWidgets::gridHeaderTitleContainer(
                                    model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString());
    QRect area = rect;
    const bool marked = sortMarks_ && section && section->sortable;
    if (marked) area.setRight(area.right() - sortIconSize - 4);
    // The whole rect is filled first, as paintHeaderCell fills just the area narrowed for the
    // mark.
    painter->fillRect(rect, cell.background);
    commonWidgets::paintHeaderCell(*painter, area, cell);
    if (marked) {
        // The vertical double arrow; the half in force is drawn stronger.
        const bool sorted = sortIndicatorSection() == logicalIndex;
        const QRectF icon(rect.right() - sortIconSize - 4, rect.center().y() - sortIconSize / 2.0, sortIconSize,
                          sortIconSize);
        const QColor strong = AppColors().mainText;
        QColor faint = strong;
        faint.setAlpha(90);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        QPainterPath up;
        up.moveTo(icon.center().x(), icon.top() + 1);
        up.lineTo(icon.left() + 3, icon.center().y() - 1);
        up.lineTo(icon.right() - 3, icon.center().y() - 1);
        up.closeSubpath();
        QPainterPath down;
        down.moveTo(icon.center().x(), icon.bottom() - 1);
        down.lineTo(icon.left() + 3, icon.center().y() + 1);
        down.lineTo(icon.right() - 3, icon.center().y() + 1);
        down.closeSubpath();
        // On a sortable column that is not the sorted one, both halves stay faint.
        painter->fillPath(up, sorted && sortIndicatorOrder() == Qt::AscendingOrder ? strong : faint);
        painter->fillPath(down, sorted && sortIndicatorOrder() == Qt::DescendingOrder ? strong : faint);
    }
    painter->fillRect(QRect(rect.right() - 1, rect.top(), 2, rect.height()), Qt::white);
    painter->restore();
}

void GridHeaderView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && resizing_ < 0) {
        const int handle = handleAt(event->position().toPoint().x());
        if (handle >= 0 && sectionResizeMode(handle) == QHeaderView::Interactive) {
            // Set before the signal, so that userResizingSection() already answers in its slots;
            // both come before the base class handles the press.
            resizing_ = handle;
            emit userResizeStarted(handle);
        }
    }
    QHeaderView::mousePressEvent(event);
}

void GridHeaderView::mouseReleaseEvent(QMouseEvent* event) {
    // The base class goes first: a width change it reports on release still falls inside the drag.
    QHeaderView::mouseReleaseEvent(event);
    if (resizing_ >= 0 && event->button() == Qt::LeftButton) {
        resizing_ = -1;
        emit userResizeFinished();
    }
}

void GridHeaderView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The grid never sizes a column to its contents: a double click on an edge does nothing.
    if (handleAt(event->position().toPoint().x()) >= 0) {
        // Passed on, the double click would make the table view fit the column to its contents.
        event->accept();
        return;
    }
    QHeaderView::mouseDoubleClickEvent(event);
}
