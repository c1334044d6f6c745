/*
 * Draws grid body cells and turns clicks on them into callbacks. Paint, size hint, tooltip and
 * click handling each map the view index to the model's and ask it for a fresh GridCell, so no
 * cell is stored between calls. Painting lays text out through two bounded caches: one for whole
 * texts, one for texts shortened to a width. Tooltip and click handling reuse the painter's text
 * area, so what reacts to the pointer matches what is drawn.
 */
#include "ui/grid/GridCellDelegate.h"

#include <QAbstractItemView>
#include <QDebug>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <cmath>

#include "core/AppColors.h"
#include "core/ColumnKinds.h"
#include "core/ContractText.h"
#include "core/TextStyles.h"
#include "ui/grid/GridTableModel.h"
#include "ui/widgets/Assets.h"

namespace {

// The glyphs stand this far above the place they are laid out at (a shadow offset of (0, -2)).
constexpr int liftedBy = 2;

// Runs `action` once the view has finished with the click, so it may change the rows freely.
void later(QObject* context, std::function<void()> action) {
    // An empty callback ends here, so callers pass optional ones unchecked. If `context` is
    // destroyed before the timer fires, the action never runs.
    if (!action) return;
    QTimer::singleShot(0, context, std::move(action));
}

int alignedLeft(const QRect& area, int textWidth, Qt::Alignment alignment) {
    // QRect::right() is the last pixel inside, hence the + 1: an area from 10 with width 100 has
    // right() 109, so a text 30 wide starts at 80 and ends flush.
    if (alignment & Qt::AlignRight) return area.right() + 1 - textWidth;
    if (alignment & Qt::AlignHCenter) return area.left() + (area.width() - textWidth) / 2;
    return area.left();
}

}  // namespace

GridCellDelegate::GridCellDelegate(GridTableModel& model, std::function<QModelIndex(const QModelIndex&)> toSource,
                                   QObject* parent)
    : QStyledItemDelegate(parent), model_(model), toSource_(std::move(toSource)), font_(cellFont()), metrics_(font_) {
    // A cut depends on what its column number stands for, which a reset can change. Whole layouts
    // depend on text and font alone, so `prepared_` stays.
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] { cut_.clear(); });
}

QColor GridCellDelegate::stripe(int viewRow) {
    if (viewRow % 2 == 0) return QColor(0xFFEBECED);
    return isDarkModeNow() ? QColor(0xFF1C1C1C) : QColor(0xFFFEFFFE);
}

QFont GridCellDelegate::cellFont() { return columnKinds::cellFont(); }

QRect GridCellDelegate::textArea(const QRect& rect) {
    // The top inset of 4 moves centred text down by 2, which `liftedBy` takes back. In a row of 25
    // with a font height of 17, the area starts at 4 with height 21, top is 6, and the glyphs are
    // drawn at 4, the row's true middle.
    return rect.adjusted(columnKinds::cellInset, 4, -columnKinds::cellInset, 0);
}

// The reference points into the hash, so use it before the next call, which may insert or clear.
const GridCellDelegate::Prepared& GridCellDelegate::prepared(const QString& text) const {
    // Bounded: live values bring new texts all the time.
    constexpr qsizetype most = 8192;
    if (auto it = prepared_.constFind(text); it != prepared_.constEnd()) return *it;
    if (prepared_.size() >= most) prepared_.clear();
    Prepared entry;
    entry.text.setTextFormat(Qt::PlainText);
    entry.text.setPerformanceHint(QStaticText::AggressiveCaching);
    entry.text.setText(text);
    // Prepared with the font paint() sets; drawing with another font would force a new layout.
    entry.text.prepare(QTransform(), font_);
    // Rounded up, so a text 80.2 wide counts as 81 and is cut in an area of 80 instead of running
    // over.
    entry.width = static_cast<int>(std::ceil(entry.text.size().width()));
    return *prepared_.insert(text, std::move(entry));
}

const GridCellDelegate::Prepared& GridCellDelegate::cut(const QString& text, int room, int column) const {
    constexpr qsizetype most = 8192;
    // The column is part of the key because the same text at the same width is shortened
    // differently in a contract column.
    CutKey key{text, room, column};
    if (auto it = cut_.constFind(key); it != cut_.constEnd()) return *it;
    if (cut_.size() >= most) cut_.clear();
    const QString shown = isContractColumn(column) ? contractText::elided(text, metrics_, room)
                                                   : metrics_.elidedText(text, Qt::ElideRight, room);
    Prepared entry;
    entry.text.setTextFormat(Qt::PlainText);
    entry.text.setPerformanceHint(QStaticText::AggressiveCaching);
    entry.text.setText(shown);
    entry.text.prepare(QTransform(), font_);
    entry.width = metrics_.horizontalAdvance(shown);
    return *cut_.insert(std::move(key), std::move(entry));
}

bool GridCellDelegate::isContractColumn(int column) const {
    return columnKinds::of(model_.headerData(column, Qt::Horizontal).toString()) == columnKinds::Kind::contract;
}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QModelIndex source = toSource_(index);
    const GridCell cell = model_.cellAt(source.row(), source.column());
    const QRect rect = option.rect;
    // The stripe uses the view's row, not the model's, so the colours still alternate when the
    // grid is sorted.
    painter->fillRect(rect, cell.background.value_or(stripe(index.row())));
    if (option.state & QStyle::State_Selected) {
        // The chosen row: the primary blue at 30 % over the stripe.
        QColor chosen(0xFF2173FD);
        chosen.setAlphaF(0.3f);
        painter->fillRect(rect, chosen);
    }

    if (cell.isImage()) {
        // QRect::center() rounds down for even sizes, hence the + 1: a cell 100 wide from 0 has
        // its centre at 49, and the image covers 40 to 59, leaving 40 on both sides.
        const QRect target(rect.center().x() - imageSize / 2 + 1, rect.center().y() - imageSize / 2 + 1, imageSize,
                           imageSize);
        painter->drawPixmap(target, assets::pixmap(cell.strImage, imageSize));
    } else if (!cell.text.isEmpty()) {
        const QFontMetrics& metrics = metrics_;
        const QRect area = textArea(rect);
        const QColor color = cell.kind == GridCell::Kind::UserNames ? QColor(Qt::black) : cell.textColor;
        painter->setFont(font_);
        painter->setPen(color);
        const bool middle = cell.alignment & Qt::AlignVCenter;
        const int top = middle ? area.top() + (area.height() - metrics.height()) / 2 : area.top();
        // This reference stays valid through the next line, as cut() fills only its own hash.
        const Prepared& whole = prepared(cell.text);
        // Too long for its column: cut with an ellipsis (a contract's name keeps its expiry).
        const Prepared& text = whole.width <= area.width() ? whole : cut(cell.text, area.width(), source.column());
        const int width = text.width;
        painter->drawStaticText(QPointF(alignedLeft(area, width, cell.alignment), top - liftedBy), text.text);
        if (cell.isUnderlined) {
            // At the glyphs' own place, so the letters stand above their underline.
            const int y = top + metrics.ascent() + metrics.underlinePos();
            painter->fillRect(
                QRect(alignedLeft(area, width, cell.alignment), y, width, std::max(1, metrics.lineWidth())), color);
        }
    }
    // Drawn last, over the cell's final two pixel columns, so neither background nor selection
    // tint covers it.
    painter->fillRect(QRect(rect.right() - 1, rect.top(), 2, rect.height()), Qt::white);
}

QSize GridCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QModelIndex source = toSource_(index);
    const GridCell cell = model_.cellAt(source.row(), source.column());
    const int width = cell.isImage() ? imageSize + 44 : metrics_.horizontalAdvance(cell.text) + 10;
    (void)option;
    return {width, rowHeight};
}

bool GridCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) {
    if (event && event->type() == QEvent::ToolTip && index.isValid() && view) {
        const QModelIndex source = toSource_(index);
        if (isContractColumn(source.column())) {
            const GridCell cell = model_.cellAt(source.row(), source.column());
            // The same width test as in paint(), so the tooltip appears only when the name is
            // drawn shortened.
            if (!cell.isImage() && prepared(cell.text).width > textArea(option.rect).width()) {
                QToolTip::showText(event->globalPos(), cell.text, view->viewport(), option.rect);
                return true;
            }
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// Returns false on every path, so a tap that runs a callback is not reported as consumed.
bool GridCellDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    const QModelIndex source = toSource_(index);
    const GridCell cell = model_.cellAt(source.row(), source.column());
    if (!cell.takesTaps()) return false;
    const QPoint at = mouse->position().toPoint();
    // The parent, when there is one, owns the pending callbacks' lifetime: once it is destroyed
    // they are dropped.
    QObject* context = parent() ? parent() : this;

    if (cell.isImage()) {
        // Runs before the text area check, so the whole cell reacts, not just the picture.
        later(context, cell.onClickImage);
        return false;
    }
    const QFontMetrics& metrics = metrics_;
    const QRect area = textArea(option.rect);
    if (!area.contains(at)) return false;
    if (cell.kind == GridCell::Kind::Text) {
        later(context, cell.onClickValue);
        return false;
    }
    // User names: find the name under the pointer, laid out as painted.
    const int width = metrics.horizontalAdvance(metrics.elidedText(cell.text, Qt::ElideRight, area.width()));
    int x = alignedLeft(area, width, cell.alignment);
    for (std::size_t i = 0; i < cell.users.size(); ++i) {
        const GridUserName& user = cell.users[i];
        const int nameWidth = metrics.horizontalAdvance(user.userName);
        // Half-open ranges: with a first name 30 wide and 38 with its blank and comma, x offsets 0
        // to 29 hit it, 30 to 37 hit nobody, and the second name starts at 38.
        if (at.x() >= x && at.x() < x + nameWidth) {
            qDebug().noquote() << "You just selected" << user.userName;
            // Callback and user are copied because `cell` is gone when the timer fires. Without a
            // user callback the tap still ends here and does not fall through to `onTap`.
            if (cell.onTapUser) later(context, [tap = cell.onTapUser, user] { tap(user); });
            return false;
        }
        x += metrics.horizontalAdvance(user.userName + QLatin1Char(' ') + (i + 1 < cell.users.size() ? "," : ""));
    }
    later(context, cell.onTap);
    return false;
}
