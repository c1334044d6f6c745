/*
 * Arranges a layout's items left to right at their size hints and starts a further row when the
 * next one would pass the right edge. One routine does both measuring and placing: the height and
 * row queries run it without applying, and setGeometry runs it again to move the items, so what is
 * promised and what is shown follow the same wrapping rule. Items that report themselves empty
 * take neither room nor spacing. The layout owns its items and deletes those still in it when it
 * is destroyed.
 */
#include "ui/widgets/WrapRow.h"

#include <QWidget>
#include <algorithm>

WrapRow::WrapRow(QWidget* parent, int spacing, int rowSpacing)
    : QLayout(parent), spacing_(spacing), rowSpacing_(rowSpacing) {}

WrapRow::~WrapRow() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void WrapRow::addItem(QLayoutItem* item) { items_.append(item); }

int WrapRow::count() const { return static_cast<int>(items_.size()); }

// Out of range gives nullptr, which is how Qt's walks over a layout find its end.
QLayoutItem* WrapRow::itemAt(int index) const { return items_.value(index); }

QLayoutItem* WrapRow::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

Qt::Orientations WrapRow::expandingDirections() const { return {}; }

bool WrapRow::hasHeightForWidth() const { return true; }

int WrapRow::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize WrapRow::minimumSize() const {
    // As narrow as the widest widget: the others go to rows of their own.
    QSize size;
    for (const QLayoutItem* item : items_) {
        if (!item->isEmpty()) size = size.expandedTo(item->sizeHint());
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize WrapRow::sizeHint() const {
    // All in one row.
    int width = 0;
    int height = 0;
    bool first = true;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        // The gap belongs to every item but the first: widths 40 and 60 with spacing 8 give 108.
        width += item->sizeHint().width() + (first ? 0 : spacing_);
        height = std::max(height, item->sizeHint().height());
        first = false;
    }
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void WrapRow::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int WrapRow::rowsAt(int width) const {
    int rows = 0;
    arrange(QRect(0, 0, width, 0), false, &rows);
    return rows;
}

int WrapRow::arrange(const QRect& rect, bool apply, int* rows) const {
    const QMargins m = contentsMargins();
    const QRect area = rect.marginsRemoved(m);
    // First the rows, then each row's items centred in its height.
    std::vector<std::vector<QLayoutItem*>> lines(1);
    int x = 0;
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const int width = item->sizeHint().width();
        // In an area 100 wide with spacing 10, items of 40 and 50 fill the row exactly and a third
        // of 30 wraps. A row's first item is taken however wide it is, so no row stays empty ahead
        // of it.
        if (!lines.back().empty() && x + spacing_ + width > area.width()) {
            lines.emplace_back();
            x = 0;
        }
        x += (lines.back().empty() ? 0 : spacing_) + width;
        lines.back().push_back(item);
    }
    if (lines.back().empty()) lines.pop_back();
    if (rows) *rows = static_cast<int>(lines.size());
    int y = area.y();
    for (const auto& line : lines) {
        int height = 0;
        for (const QLayoutItem* item : line) height = std::max(height, item->sizeHint().height());
        int left = area.x();
        for (QLayoutItem* item : line) {
            const QSize hint = item->sizeHint();
            if (apply) item->setGeometry(QRect(left, y + (height - hint.height()) / 2, hint.width(), hint.height()));
            left += hint.width() + spacing_;
        }
        y += height + rowSpacing_;
    }
    // Takes back the gap added after the last row; with no rows none was added.
    if (!lines.empty()) y -= rowSpacing_;
    return y - area.y() + m.top() + m.bottom();
}
