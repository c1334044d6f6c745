/*
 * Draws the market watch table as a single widget, with rows, quotes, columns and scroll positions
 * all held by the controller. Changes to rows or settings go through rowsChanged(), which rebuilds
 * the row layout, trims the scroll ranges and repaints everything, while a quote goes through
 * onQuote(), which asks for just the cells whose look changes. Both paths end in paintEvent(),
 * which reads the rows afresh, so several quotes arriving before a paint cost one drawing. What
 * each row last showed in colour and which cells already wait for a paint are kept per row and
 * sized by ensureLayout(), so that must run before either is indexed. Mouse handling turns a press
 * into a tap, a row drag or a context menu request, using the same row positions as the painting.
 */
#include "ui/marketwatch/MarketWatchGrid.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <utility>

#include "core/AppColors.h"
#include "core/ContractText.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/WatchText.h"
#include "ui/widgets/Assets.h"
#include "ui/widgets/Fonts.h"

namespace {

constexpr int watchGridTextInset = watchCells::textInset;
constexpr int watchGridImageSize = 20;
constexpr int watchGridWheelRows = 3;
constexpr QRgb watchGridDropLine = 0xFF2173FD;
// Enough widths for every text in view several times over; past it the cache starts again. Each
// text drawn also keeps its laid-out line, about a kilobyte, so the cache stays under 10 MB.
constexpr qsizetype watchGridMostWidths = 8192;

}  // namespace

// Row signals, quotes, liveness changes and scroll moves are all wired up before the closing
// rebuild(), which fills the columns, font and row height that painting and hit testing depend on.
MarketWatchGrid::MarketWatchGrid(MarketWatchController& controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    // Every pixel is painted here (black where a row has no colour), so Qt need not clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A click on the grid leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);

    WatchRows& rows = controller_.rows;
    connect(&rows, &WatchRows::rowsInserted, this, [this] { rowsChanged(); });
    connect(&rows, &WatchRows::rowsRemoved, this, [this] { rowsChanged(); });
    connect(&rows, &WatchRows::rowMoved, this, [this] { rowsChanged(); });
    connect(&rows, &WatchRows::rowReplaced, this, [this] { rowsChanged(); });
    // Quotes have their own path because they leave row positions as they are: no layout is
    // needed, just a repaint of the cells concerned.
    rows.listenQuotes(this, [this](int row, bool previousReplaced) { onQuote(row, previousReplaced); });
    connect(&controller_, &MarketWatchController::pricesLivenessChanged, this, [this] { update(); });
    connect(&controller_, &BaseController::rebuildRequested, this, [this] { rebuild(); });
    controller_.verticalScrollController.offset.listen(this, [this](double) { update(); });
    controller_.horizontalScrollController.offset.listen(this, [this](double) { update(); });
    rebuild();
}

// Takes the selected columns, the font and the row height afresh from the controller. Column
// positions are in content coordinates, before scrolling, and each column takes its width plus the
// extra cell width: with widths 100 and 80 and an extra of 8, the columns start at 0 and 108 and
// the content ends at 196.
void MarketWatchGrid::rebuild() {
    columns_.clear();
    double x = 0;
    for (const BaseController::ColumnItem& item : controller_.columnList) {
        if (!item.isSelected) continue;
        Column c;
        c.title = item.toString();
        c.kind = watchCells::kindOf(c.title);
        c.fields = watchCells::fieldsOf(c.kind);
        c.x = x;
        c.width = controller_.shownWidth(item);
        x += c.width + watchCells::cellExtraWidth;
        columns_.push_back(std::move(c));
    }
    QFont font = fonts::face(controller_.fontStyle, controller_.fontSize);
    // Cached widths, elided texts and laid-out lines were all made with the old font, so they go
    // when it changes. An unchanged font keeps the cache, which makes a rebuild for a new
    // selection or cut mark cheap.
    if (font != font_) {
        font_ = std::move(font);
        metrics_ = QFontMetrics(font_);
        metricsF_ = QFontMetricsF(font_);
        measured_.clear();
    }
    const int height = watchCells::rowHeight(controller_.fontSize);
    if (height != symbolRowHeight_) {
        symbolRowHeight_ = height;
        layoutDirty_ = true;
    }
    // The selection, the cut mark or the grid lines may have changed: everything is drawn again.
    rowsChanged();
}

// The layout must be marked stale before keepRanges(), which rebuilds it at once to learn the new
// content height.
void MarketWatchGrid::rowsChanged() {
    layoutDirty_ = true;
    keepRanges();
    update();
}

// Works out row positions only when something marked them stale, so callers can ask for it freely.
// It is const because hit tests and rectangles, which are const too, need it.
void MarketWatchGrid::ensureLayout() const {
    if (!layoutDirty_) return;
    const WatchRows& rows = controller_.rows;
    const int count = rows.size();
    // One entry more than there are rows: the last holds the bottom of the last row. Two rows of
    // 30 give 0, 30, 60, so a row's height is the difference between its entry and the next.
    rowTops_.assign(static_cast<std::size_t>(count) + 1, 0);
    coloured_.assign(static_cast<std::size_t>(count), 0);
    // Dropping the waiting marks is fine here, since a stale layout comes with a repaint of the
    // whole grid.
    pending_.assign(static_cast<std::size_t>(count), 0);
    int y = 0;
    for (int i = 0; i < count; ++i) {
        rowTops_[static_cast<std::size_t>(i)] = y;
        if (rows.isBlank(i)) {
            y += watchCells::blankRowHeight;
            continue;
        }
        y += symbolRowHeight_;
        // What the full repaint that follows a layout shows.
        const watchCells::Quote& q = *rows.at(i);
        const watchCells::Quote& p = *rows.previousAt(i);
        // onQuote() compares each new quote with this record to find the cells that must lose
        // their colour, so it has to match what the repaint draws. Blank rows keep 0.
        coloured_[static_cast<std::size_t>(i)] = (quoteFields::changed(q, p) & watchCells::colouredFields) |
                                                 (watchCells::quoteColoursRow(q, p) ? rowColoured : 0);
    }
    rowTops_[static_cast<std::size_t>(count)] = y;
    layoutDirty_ = false;
}

double MarketWatchGrid::columnsWidth() const {
    return columns_.empty() ? 0 : columns_.back().x + columns_.back().width + watchCells::cellExtraWidth;
}

// Sets how far each direction can scroll and pulls the position back inside. Content 1000 wide in
// an 800 wide widget gives a range of 200, so an offset of 300 becomes 200; content that fits
// gives 0. It has to run whenever the content or the widget changes size.
void MarketWatchGrid::keepRanges() {
    ensureLayout();
    // Columns widened past the grid's width can still be reached.
    const double contentWidth = std::max(controller_.gridWidth + 50, columnsWidth());
    ScrollPosition& horizontal = controller_.horizontalScrollController;
    ScrollPosition& vertical = controller_.verticalScrollController;
    horizontal.maxOffset = std::max(0.0, contentWidth - width());
    vertical.maxOffset = std::max(0.0, double(contentHeight()) - height());
    // A range that shrank takes the position with it: there is no overscroll.
    if (horizontal.offset() > *horizontal.maxOffset) horizontal.offset.set(*horizontal.maxOffset);
    if (vertical.offset() > *vertical.maxOffset) vertical.offset.set(*vertical.maxOffset);
}

// Offsets are rounded to whole pixels before use. A column's fractional position therefore rounds
// the same way at every scroll position, and cells do not change width by a pixel as the grid
// moves.
int MarketWatchGrid::xOffset() const {
    return static_cast<int>(std::lround(controller_.horizontalScrollController.offset()));
}
int MarketWatchGrid::yOffset() const {
    return static_cast<int>(std::lround(controller_.verticalScrollController.offset()));
}

// Finds a row by binary search over the row tops, giving -1 above the first row and below the
// last. With tops 0, 30, 60, y = 29 gives row 0 and y = 30 gives row 1.
int MarketWatchGrid::rowAtContentY(int y) const {
    ensureLayout();
    if (y < 0 || y >= contentHeight()) return -1;
    // The first row whose top lies below y, less one.
    const auto above = std::upper_bound(rowTops_.begin(), rowTops_.end(), y);
    return static_cast<int>(above - rowTops_.begin()) - 1;
}

int MarketWatchGrid::rowAt(QPoint point) const { return rowAtContentY(point.y() + yOffset()); }

// Gives the gap between rows where a drop would land, from 0 (before the first row) to the row
// count (after the last). The row's middle decides: for a row at 60 with height 30, y = 74 gives
// the gap above it and y = 75 the one below.
int MarketWatchGrid::dropSlotAt(QPoint point) const {
    ensureLayout();
    const int y = point.y() + yOffset();
    if (y < 0) return 0;
    const int row = rowAtContentY(y);
    if (row < 0) return controller_.rows.size();
    return y < rowTop(row) + rowHeightAt(row) / 2 ? row : row + 1;
}

// The row's rectangle in widget coordinates, empty for an invalid row. A blank row's band is sized
// from the window and not from the columns, so it can be wider or narrower than the rows around
// it.
QRect MarketWatchGrid::rowRect(int row) const {
    ensureLayout();
    if (!controller_.rows.isValid(row)) return {};
    if (controller_.rows.isBlank(row)) {
        const int bandWidth = static_cast<int>(std::lround(window()->width() * watchCells::blankRowWidthShare));
        return {-xOffset(), rowTop(row) - yOffset(), bandWidth, rowHeightAt(row)};
    }
    return {-xOffset(), rowTop(row) - yOffset(), static_cast<int>(std::ceil(columnsWidth())), rowHeightAt(row)};
}

QRect MarketWatchGrid::cellRectAt(int row, const Column& column) const {
    const double left = column.x - xOffset();
    const double right = left + column.width + watchCells::cellExtraWidth;
    const int x = static_cast<int>(std::floor(left));
    return {x, rowTop(row) - yOffset(), static_cast<int>(std::ceil(right)) - x, rowHeightAt(row)};
}

QRect MarketWatchGrid::cellRect(int row, const QString& columnTitle) const {
    ensureLayout();
    if (!controller_.rows.isValid(row) || controller_.rows.isBlank(row)) return {};
    for (const Column& c : columns_) {
        if (c.title == columnTitle) return cellRectAt(row, c);
    }
    return {};
}

// Asks for the smallest repaint that shows a new quote. A cell needs drawing if its field changed
// now, or if it was coloured by the quote before and must go back to plain.
void MarketWatchGrid::onQuote(int row, bool previousReplaced) {
    // A layout is due, and with it a full repaint.
    if (layoutDirty_ || row < 0 || static_cast<std::size_t>(row) >= coloured_.size()) return;
    const WatchRows& rows = controller_.rows;
    const watchCells::Quote& q = *rows.at(row);
    const watchCells::Quote& p = *rows.previousAt(row);
    const quoteFields::Set changed = quoteFields::changed(q, p);
    const bool rowNow = watchCells::quoteColoursRow(q, p);
    std::uint32_t& coloured = coloured_[static_cast<std::size_t>(row)];
    const std::uint32_t before = coloured;
    // Recorded even for a row out of view, because the next quote is compared with it. This also
    // drops the greyed mark, which paintRow() sets again if the row is still not live.
    coloured = (changed & watchCells::colouredFields) | (rowNow ? rowColoured : 0);

    const int top = rowTop(row) - yOffset();
    // Scrolling repaints the whole grid, so a row out of view needs nothing now.
    if (top >= height() || top + rowHeightAt(row) <= 0) return;
    std::uint64_t& pending = pending_[static_cast<std::size_t>(row)];
    // The whole row already waits for a paint, which will read the newest quote.
    if (pending & pendingRow) return;
    // More columns than bits, or what the row showed is not what it is compared with: the whole row
    // is drawn again.
    const bool wholeRow = columns_.size() > 63 || previousReplaced || (before & rowGreyed);
    // A row background lies behind all the cells, so its coming or going, like its colour
    // changing, cannot be handled cell by cell. Taking this branch for more than 63 columns also
    // keeps the bit shifts below within range.
    if (rowNow || (before & rowColoured) || wholeRow) {
        pending |= pendingRow;
        update(rowRect(row).intersected(rect()));
        return;
    }
    // If the last quote changed one field and this one changes another, both are dirty: the first
    // cell loses its colour and the second gains one.
    const quoteFields::Set dirty = changed | (before & watchCells::colouredFields);
    if (!dirty) return;
    std::uint64_t wanted = 0;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].fields & dirty) wanted |= 1ull << i;
    }
    // Cells already waiting are left out, as the coming paint shows their latest values anyway.
    wanted &= ~pending;
    if (!wanted) return;
    pending |= wanted;
    // Neighbouring cells go as one rectangle: fewer, larger pieces for the repaint to merge.
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (!(wanted & (1ull << i))) continue;
        std::size_t last = i;
        while (last + 1 < columns_.size() && (wanted & (1ull << (last + 1)))) ++last;
        // With columns 1, 2 and 4 wanted, this makes one rectangle for 1 and 2 and a second for 4.
        // Clipping to the widget discards spans scrolled out sideways.
        const QRect span = cellRectAt(row, columns_[i]).united(cellRectAt(row, columns_[last])).intersected(rect());
        if (!span.isEmpty()) update(span);
        i = last;
    }
}

// Draws the rows that meet the exposed area, then the drop line on top. The layout comes first
// because it sizes the per-row records used below.
void MarketWatchGrid::paintEvent(QPaintEvent* event) {
    ensureLayout();
    // Whatever was waiting is drawn now, or was scrolled away (and a scroll repaints all).
    std::fill(pending_.begin(), pending_.end(), 0);
    QPainter painter(this);
    const QRegion& region = event->region();
    painter.fillRect(event->rect(), Qt::black);
    painter.setFont(font_);
    const watchCells::Flags flags{controller_.isSocketConnect()};
    const QRect area = event->rect();
    const int top = area.top() + yOffset();
    const int bottom = area.bottom() + yOffset();
    if (top < contentHeight() && bottom >= 0) {
        const int first = std::max(0, rowAtContentY(std::max(0, top)));
        // The area can reach below the last row, where rowAtContentY() would give -1, so the last
        // row is taken instead.
        const int last = bottom >= contentHeight() ? controller_.rows.size() - 1 : rowAtContentY(bottom);
        // Found once a paint: the cut row is held by its key.
        const int cut = controller_.cutScriptIndex();
        std::optional<bool> penGreyed;
        for (int row = first; row <= last; ++row) paintRow(painter, region, row, cut, flags, penGreyed);
    }

    if (dragging_ && dropSlot_ >= 0) {
        // The slot after the last row has no row top of its own, so the line goes at the content's
        // bottom. It straddles the boundary: at y = 60 it covers pixels 59 and 60.
        const int y = (dropSlot_ < controller_.rows.size() ? rowTop(dropSlot_) : contentHeight()) - yOffset();
        painter.fillRect(QRect(0, y - 1, width(), 2), QColor::fromRgba(watchGridDropLine));
    }
}

// Draws one row from back to front: row background, then each cell's fill, its image or text and
// its grid lines, and last the veil of a leaving row, which must cover them all. Cells outside the
// exposed region are skipped.
void MarketWatchGrid::paintRow(QPainter& painter, const QRegion& region, int row, int cutRow,
                               const watchCells::Flags& flags, std::optional<bool>& penGreyed) {
    const QRect line = rowRect(row);
    if (!region.intersects(line)) return;
    const WatchRows& rows = controller_.rows;
    const bool selected = row == controller_.selectedScriptIndex;
    if (rows.isBlank(row)) {
        if (const std::optional<QColor> band = watchCells::blankRowBackground(selected)) painter.fillRect(line, *band);
        return;
    }
    const watchCells::Quote& q = *rows.at(row);
    const watchCells::Quote& p = *rows.previousAt(row);
    if (const std::optional<QColor> background = watchCells::rowBackground(q, p, selected, row == cutRow))
        painter.fillRect(line, *background);

    const QColor lineColour = QColor::fromRgba(watchCells::gridLineColour);
    const bool gridLines = controller_.isGridLineVisible;
    const bool live = controller_.isPriceLive(row);
    std::uint32_t& coloured = coloured_[static_cast<std::size_t>(row)];
    // Remembers that the row was drawn grey, so that the next quote redraws all of it: cells whose
    // values did not change must lose the grey too.
    coloured = live ? coloured & ~rowGreyed : coloured | rowGreyed;
    for (const Column& c : columns_) {
        const QRect box = cellRectAt(row, c);
        if (!region.intersects(box)) continue;
        const watchCells::Cell cell = watchCells::cell(c.kind, q, p, flags);
        // Only columns that show quote data go grey; the others stay white on a row that is not
        // live.
        const bool greyed = !live && watchCells::showsQuote(c.kind);
        // Set only where the colour changes, once a paint mostly: a pen set per cell costs more than the
        // cell's fill.
        if (penGreyed != greyed) {
            painter.setPen(greyed ? QColor::fromRgba(notLiveGrey::onDark) : QColor(Qt::white));
            penGreyed = greyed;
        }
        if (cell.background && !greyed) painter.fillRect(box, *cell.background);
        if (!cell.image.isEmpty()) {
            // The centre of a QRect with even sides falls on the pixel before the true middle,
            // hence the + 1: in a cell 30 high the centre is 14, the image starts at 5 and 5
            // pixels remain on either side.
            const QRect image(box.center().x() - watchGridImageSize / 2 + 1,
                              box.center().y() - watchGridImageSize / 2 + 1, watchGridImageSize, watchGridImageSize);
            painter.drawPixmap(image, assets::pixmap(cell.image, watchGridImageSize));
        } else if (!cell.text.isEmpty()) {
            const int textWidth = std::max(0, static_cast<int>(c.width) - 2 * watchGridTextInset);
            drawText(painter, QRect(box.left() + watchGridTextInset, box.top(), textWidth, box.height()),
                     cell.alignment, cell.text, c.kind == watchCells::Kind::Symbol);
        }
        if (gridLines) {
            // QRect's right and bottom are the last pixels inside it, so the lines fall within the
            // cell and are repainted along with it.
            painter.fillRect(QRect(box.right(), box.top(), 1, box.height()), lineColour);
            painter.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), lineColour);
        }
    }
    // Its removal is on its way: a second Delete would be refused.
    if (controller_.isRowLeaving(row)) painter.fillRect(line, QColor::fromRgba(watchCells::leavingRowVeil));
}

// Measures, elides and lays out each distinct text once, then reuses the result. An entry holds
// one elided form, so a text cut to two different widths is elided again each time the width
// alternates.
void MarketWatchGrid::drawText(QPainter& painter, const QRect& room, Qt::Alignment alignment, const QString& text,
                               bool contract) {
    auto found = measured_.find(text);
    if (found == measured_.end()) {
        // Clearing must come before the insert, as the entry is used by reference through the rest
        // of the method.
        if (measured_.size() >= watchGridMostWidths) measured_.clear();
        // An elided room of -1 matches no real width, so the first cut text is sure to be elided.
        found = measured_.insert(text, Measured{metricsF_.horizontalAdvance(text), -1, false, {}, {}, {}});
    }
    Measured& m = *found;
    // The same test eliding starts with: a text no wider than the room is left whole.
    const bool whole = m.width <= room.width();
    // The contract flag is part of the test because the same text is shortened differently as a
    // contract name than as plain text.
    if (!whole && (m.elidedRoom != room.width() || m.elidedContract != contract)) {
        m.elided = contract ? contractText::elided(text, metrics_, room.width())
                            : metrics_.elidedText(text, Qt::ElideRight, room.width());
        m.elidedRoom = room.width();
        m.elidedContract = contract;
        m.elidedLine.reset();
    }
    const QString& shown = whole ? text : m.elided;
    std::shared_ptr<const QTextLayout>& line = whole ? m.line : m.elidedLine;
    if (!line) line = watchText::oneLine(shown, font_, this);
    watchText::draw(painter, room, alignment, shown, line.get());
}

// Handles tooltips only, first match winning: a row on its way out, then a price that is not live,
// then a name too long for its column. The rectangle passed with each tip is where the pointer may
// move before Qt hides it.
bool MarketWatchGrid::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    // A contract's name cut to its column shows itself whole on hover.
    const auto* help = static_cast<QHelpEvent*>(event);
    const int row = rowAt(help->pos());
    if (controller_.isRowLeaving(row)) {
        QToolTip::showText(help->globalPos(), watchCells::leavingRowTip, this, rowRect(row));
        return true;
    }
    if (row >= 0 && !controller_.isPriceLive(row)) {
        QToolTip::showText(help->globalPos(), watchCells::notLiveTip(controller_.priceTime(row)), this, rowRect(row));
        return true;
    }
    if (row >= 0 && !controller_.rows.isBlank(row)) {
        for (const Column& c : columns_) {
            const QRect box = cellRectAt(row, c);
            if (c.kind != watchCells::Kind::Symbol || !box.contains(help->pos())) continue;
            const watchCells::Cell cell =
                watchCells::cell(c.kind, *controller_.rows.at(row), *controller_.rows.previousAt(row),
                                 watchCells::Flags{controller_.isSocketConnect()});
            // The same room as paintRow() gives the text, so the tip appears exactly when the name
            // is drawn cut.
            const int room = std::max(0, static_cast<int>(c.width) - 2 * watchGridTextInset);
            if (cell.image.isEmpty() && metricsF_.horizontalAdvance(cell.text) > room) {
                QToolTip::showText(help->globalPos(), cell.text, this, box);
                return true;
            }
        }
    }
    // Removes a tip still showing from another row or cell.
    QToolTip::hideText();
    event->ignore();
    return true;
}

void MarketWatchGrid::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        emit tapped();
        // A press outside the rows stores -1, which makes the move and release handlers do
        // nothing.
        pressRow_ = rowAt(at);
        pressPos_ = at;
        dragging_ = false;
        dropSlot_ = -1;
    } else if (event->button() == Qt::RightButton) {
        const int row = rowAt(at);
        if (row >= 0) emit contextMenuRequested(row, event->globalPosition().toPoint());
    }
    event->accept();
}

void MarketWatchGrid::mouseMoveEvent(QMouseEvent* event) {
    if (pressRow_ < 0 || !(event->buttons() & Qt::LeftButton)) return;
    const QPoint at = event->position().toPoint();
    // A row drags as soon as the pointer moves, without a long press.
    if (!dragging_ && (at - pressPos_).manhattanLength() < QApplication::startDragDistance()) return;
    dragging_ = true;
    dropSlot_ = dropSlotAt(at);
    update();
}

void MarketWatchGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    // The drag state is cleared before the controller is called, so a repaint caused by the move
    // draws no drop line.
    const int from = std::exchange(pressRow_, -1);
    const bool dropped = std::exchange(dragging_, false);
    dropSlot_ = -1;
    if (from < 0) return;
    if (dropped) {
        // The slot is worked out while the dragged row is still in its old place, so it counts
        // gaps in the order before the move.
        controller_.moveScript(from, dropSlotAt(at));
        update();
    } else if (rowAt(at) == from) {
        controller_.tapScript(from);
    }
}

// Uses the pixel step where the device gives one, otherwise three symbol rows per notch of 120:
// with rows 30 high, one notch moves 90 pixels. Shift turns the vertical step sideways.
void MarketWatchGrid::wheelEvent(QWheelEvent* event) {
    QPoint step = event->pixelDelta();
    if (step.isNull()) step = event->angleDelta() / 120 * watchGridWheelRows * symbolRowHeight_;
    const bool sideways = event->modifiers() & Qt::ShiftModifier;
    const double dx = sideways ? step.y() : step.x();
    const double dy = sideways ? 0 : step.y();
    const auto scrollBy = [](ScrollPosition& position, double delta) {
        if (delta == 0) return;
        const double top = position.maxOffset.value_or(0);
        // A positive step moves towards the start, so it is subtracted. Until a range is set the
        // limit is 0, which holds the position at the start.
        position.offset.set(std::clamp(position.offset() - delta, 0.0, std::max(0.0, top)));
    };
    scrollBy(controller_.horizontalScrollController, dx);
    scrollBy(controller_.verticalScrollController, dy);
    event->accept();
}

// The scroll ranges depend on the widget's size: growing it can shrink a range and pull the
// position back.
void MarketWatchGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    keepRanges();
}
