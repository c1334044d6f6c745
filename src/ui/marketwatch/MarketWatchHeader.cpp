/*
 * Draws the column titles above the watch's rows and turns mouse presses on them into taps,
 * reorders and resizes. Geometry flows one way: contentLeft sums the widths of the shown columns,
 * titleRect shifts the result by the scroll offset, and the handle, hit and drop tests build on
 * titleRect, so painting and hit testing agree. A press starts either a resize, held in resizing_,
 * or a possible drag, held in pressColumn_, and the left button's release ends it. The column list
 * is the controller's and is changed in place, with refreshView called afterwards.
 */
#include "ui/marketwatch/MarketWatchHeader.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "core/AppColors.h"
#include "core/AppCore.h"
#include "ui/marketwatch/HeaderResize.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/WatchCells.h"
#include "ui/widgets/Assets.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/ReorderDrop.h"

namespace {

const QColor watchHeaderBackground(0xFFEEFAFF);
// Given by channels because QColor's one-number constructor ignores the alpha byte.
const QColor watchHeaderMarked(0x21, 0x73, 0xFD, 26);  // 0xFF2173FD at 10 %
const QColor watchHeaderText(0xFF303535);
const QColor watchHeaderTextDark(0xFFF0F0F0);
constexpr int watchHeaderArrowSize = 12;
constexpr int watchHeaderSelectAllSize = 20;

}  // namespace

MarketWatchHeader::MarketWatchHeader(MarketWatchController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    // Without tracking, moves arrive only while a button is down, and the resize cursor would not
    // show on hover.
    setMouseTracking(true);
    // Promises Qt that each paint covers the whole widget, so paintEvent has to keep its full
    // background fill.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&controller_, &BaseController::rebuildRequested, this, [this] { update(); });
    controller_.horizontalScrollController.offset.listen(this, [this](double) { update(); });
}

int MarketWatchHeader::xOffset() const {
    return static_cast<int>(std::lround(controller_.horizontalScrollController.offset()));
}

// Hidden columns add nothing: two shown columns of 80 and 60 with a hidden one between them put
// the next at 140 plus twice cellExtraWidth.
double MarketWatchHeader::contentLeft(int column) const {
    const auto& columns = controller_.columnList;
    if (column < 0 || column >= static_cast<int>(columns.size())) return -1;
    if (!columns[static_cast<std::size_t>(column)].isSelected) return -1;
    double x = 0;
    // Laid out as the rows lay out their cells, so titles stand over their columns.
    for (int i = 0; i < column; ++i) {
        const auto& item = columns[static_cast<std::size_t>(i)];
        if (item.isSelected) x += controller_.shownWidth(item) + watchCells::cellExtraWidth;
    }
    return x;
}

// The hidden test comes before scrolling is taken off, so a column scrolled out to the left still
// gets a rectangle, with a negative x. A left of 150.4, an offset of 30 and a width of 80.6 give x
// 120 and width 81.
QRect MarketWatchHeader::titleRect(int column) const {
    const double left = contentLeft(column);
    if (left < 0) return {};
    const double width = controller_.shownWidth(controller_.columnList[static_cast<std::size_t>(column)]);
    const int x = static_cast<int>(std::floor(left)) - xOffset();
    return {x, 0, static_cast<int>(std::lround(width)), height()};
}

QRect MarketWatchHeader::handleRect(int column) const {
    const QRect title = titleRect(column);
    if (title.isEmpty()) return {};
    // QRect::right() is the last pixel inside, so a title at 120 of width 81 ends at 200 and its
    // handle covers 201 to 205.
    return {title.right() + 1, 0, handleWidth, height()};
}

int MarketWatchHeader::columnAt(QPoint point) const {
    for (int i = 0; i < static_cast<int>(controller_.columnList.size()); ++i) {
        if (titleRect(i).contains(point)) return i;
    }
    return -1;
}

int MarketWatchHeader::handleAt(QPoint point) const {
    for (int i = 0; i < static_cast<int>(controller_.columnList.size()); ++i) {
        if (handleRect(i).contains(point)) return i;
    }
    return -1;
}

// Only x counts, so the pointer may stray above or below the header. Hidden columns are passed
// over but keep their index: with column 1 hidden, a point between the middles of 0 and 2 gives 2,
// so the drop lands after the hidden one.
int MarketWatchHeader::dropSlotAt(QPoint point) const {
    const int count = static_cast<int>(controller_.columnList.size());
    for (int i = 0; i < count; ++i) {
        const QRect title = titleRect(i);
        if (title.isEmpty()) continue;
        // Left of a title's middle goes before it.
        if (point.x() < title.center().x()) return i;
    }
    return count;
}

void MarketWatchHeader::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), watchHeaderBackground);
    const QFont font = fonts::face(QStringLiteral("Poppins-SemiBold"), 13);
    p.setFont(font);
    const QColor textColor = isDarkModeNow() ? watchHeaderTextDark : watchHeaderText;
    const auto& columns = controller_.columnList;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        const QRect title = titleRect(i);
        if (title.isEmpty() || title.right() < 0 || title.left() > width()) continue;
        const auto& item = columns[static_cast<std::size_t>(i)];
        if (item.isSortColumn) p.fillRect(title, watchHeaderMarked);

        const QString text = item.toString();
        // An empty title marks the select-all column, by the same test mouseReleaseEvent uses for
        // its tap.
        if (text.isEmpty()) {
            const QString asset =
                controller_.isAllSelected() ? BaseController::checkBoxSelectedAsset : BaseController::checkBoxAsset;
            const QRect box(title.center().x() - watchHeaderSelectAllSize / 2,
                            title.center().y() - watchHeaderSelectAllSize / 2, watchHeaderSelectAllSize,
                            watchHeaderSelectAllSize);
            p.drawPixmap(box, assets::pixmap(asset, watchHeaderSelectAllSize));
        } else if (text.compare(QLatin1String("ARROW"), Qt::CaseInsensitive) != 0) {
            QRect area = title.adjusted(4, 0, -4, 0);
            // Keeps the text clear of the sort arrow: a title 100 wide leaves 92 after the margins
            // and 76 beside the arrow.
            if (item.isSortColumn) area.setRight(area.right() - watchHeaderArrowSize - 4);
            p.setPen(textColor);
            p.drawText(area, Qt::AlignCenter, p.fontMetrics().elidedText(text, Qt::ElideRight, area.width()));
        }
        if (item.isSortColumn) {
            // Up while the column sorts ascending, down otherwise.
            const QRectF icon(title.right() - watchHeaderArrowSize - 4, title.center().y() - watchHeaderArrowSize / 2.0,
                              watchHeaderArrowSize, watchHeaderArrowSize);
            QPainterPath arrow;
            if (item.sortDirection > 0) {
                arrow.moveTo(icon.center().x(), icon.top() + 2);
                arrow.lineTo(icon.right() - 1, icon.bottom() - 2);
                arrow.lineTo(icon.left() + 1, icon.bottom() - 2);
            } else {
                arrow.moveTo(icon.center().x(), icon.bottom() - 2);
                arrow.lineTo(icon.right() - 1, icon.top() + 2);
                arrow.lineTo(icon.left() + 1, icon.top() + 2);
            }
            arrow.closeSubpath();
            // Limits antialiasing to the arrow, leaving the painter as it was for the next
            // columns.
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.fillPath(arrow, textColor);
            p.restore();
        }

        const QRect handle = handleRect(i);
        p.fillRect(handle, watchHeaderBackground);
        // The white line is 2 wide and starts (5 - 2) / 2 = 1 pixel into the handle.
        p.fillRect(QRect(handle.left() + (handleWidth - 2) / 2, 0, 2, handle.height()), Qt::white);
    }
    if (dragging_ && dropSlot_ >= 0) {
        // Where the dragged column would land.
        const int count = static_cast<int>(columns.size());
        // The slot may be a hidden column or the list's end, neither of which has a title, so the
        // search goes on to the right and then back from the end for a handle.
        int x = -1;
        for (int i = dropSlot_; i < count && x < 0; ++i) {
            if (const QRect title = titleRect(i); !title.isEmpty()) x = title.left();
        }
        if (x < 0) {
            for (int i = count - 1; i >= 0 && x < 0; --i) {
                if (const QRect handle = handleRect(i); !handle.isEmpty()) x = handle.right();
            }
        }
        if (x >= 0) p.fillRect(QRect(x - 1, 0, 2, height()), QColor(0xFF2173FD));
    }
}

void MarketWatchHeader::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    // Handles are tried first, and this branch returns before pressColumn_ is set, so a resize
    // never ends as a tap or a move.
    if (const int handle = handleAt(at); handle >= 0) {
        resizing_ = handle;
        auto& column = controller_.columnList[static_cast<std::size_t>(handle)];
        resizeDrag_ = headerResize::start(column, event->globalPosition(), controller_.shownWidth(column));
        // A floating window must not move while one of its column edges is dragged.
        if (AppCore::exists()) AppCore::current().state().isAllowDialogDragEvents.set(false);
        return;
    }
    pressColumn_ = columnAt(at);
    pressPos_ = at;
    dragging_ = false;
    dropSlot_ = -1;
}

void MarketWatchHeader::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (resizing_ >= 0) {
        // The list may have become shorter since the press; the index must not be used then.
        if (resizing_ >= static_cast<int>(controller_.columnList.size())) return endResize();
        MainState& state = AppCore::current().state();
        auto& column = controller_.columnList[static_cast<std::size_t>(resizing_)];
        headerResize::move(column, resizeDrag_, event->globalPosition(), controller_.shownWidth(column),
                           state.exportPageWidth, state.globalScreenSize);
        controller_.refreshView();
        return;
    }
    if (pressColumn_ >= 0 && (event->buttons() & Qt::LeftButton)) {
        // Below the threshold the press stays a tap. Once past it, dragging_ holds until release,
        // even if the pointer comes back.
        if (!dragging_ && (at - pressPos_).manhattanLength() >= QApplication::startDragDistance()) dragging_ = true;
        if (dragging_) {
            dropSlot_ = dropSlotAt(at);
            update();
        }
        return;
    }
    setCursor(handleAt(at) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void MarketWatchHeader::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    if (resizing_ >= 0) return endResize();
    // The press is cleared before anything acts on it, so each return below leaves no stale drag
    // behind.
    const int pressed = std::exchange(pressColumn_, -1);
    const bool dragged = std::exchange(dragging_, false);
    dropSlot_ = -1;
    if (pressed < 0 || pressed >= static_cast<int>(controller_.columnList.size())) return update();
    if (dragged) {
        // The slot is worked out again from the release point, as dropSlot_ has just been reset. A
        // negative result skips the refresh.
        if (reorderDrop::move(controller_.columnList, pressed, dropSlotAt(event->position().toPoint())) >= 0)
            controller_.refreshView();
        update();
        return;
    }
    // A tap counts only when it ends on the title where it began.
    if (columnAt(event->position().toPoint()) != pressed) return;
    if (controller_.columnList[static_cast<std::size_t>(pressed)].toString().isEmpty()) {
        controller_.setIsAllSelected(!controller_.isAllSelected());
        controller_.update();
        return;
    }
    controller_.tapHeader(pressed);
}

// Also reached when the column is gone, so only the column's own step is conditional. The reset of
// resizing_ and the drag flag must run regardless, or the floating window would stay barred from
// moving.
void MarketWatchHeader::endResize() {
    if (resizing_ < static_cast<int>(controller_.columnList.size()))
        headerResize::end(controller_.columnList[static_cast<std::size_t>(resizing_)]);
    resizing_ = -1;
    if (AppCore::exists()) AppCore::current().state().isAllowDialogDragEvents.set(true);
    controller_.refreshView();
}
