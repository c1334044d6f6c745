#include "ui/grid/GridCellDelegate.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "ui/grid/GridAssets.h"
#include "ui/grid/GridTableModel.h"

namespace {

// The glyphs stand this far above the place they are laid out at (a shadow offset of (0, -2)).
constexpr int liftedBy = 2;

// Runs `action` once the view has finished with the click, so it may change the rows freely.
void later(QObject* context, std::function<void()> action) {
    if (!action) return;
    QTimer::singleShot(0, context, std::move(action));
}

int alignedLeft(const QRect& area, int textWidth, Qt::Alignment alignment) {
    if (alignment & Qt::AlignRight) return area.right() + 1 - textWidth;
    if (alignment & Qt::AlignHCenter) return area.left() + (area.width() - textWidth) / 2;
    return area.left();
}

}  // namespace

GridCellDelegate::GridCellDelegate(GridTableModel& model, std::function<QModelIndex(const QModelIndex&)> toSource,
                                   QObject* parent)
    : QStyledItemDelegate(parent), model_(model), toSource_(std::move(toSource)) {}

QColor GridCellDelegate::stripe(int viewRow) {
    if (viewRow % 2 == 0) return QColor(0xFFEBECED);
    return isDarkModeNow() ? QColor(0xFF1C1C1C) : QColor(0xFFFEFFFE);
}

QFont GridCellDelegate::cellFont() {
    static const QFont font = poppinsRegular(12);
    return font;
}

QRect GridCellDelegate::textArea(const QRect& rect) { return rect.adjusted(5, 4, -5, 0); }

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QModelIndex source = toSource_(index);
    const GridCell cell = model_.cellAt(source.row(), source.column());
    const QRect rect = option.rect;
    painter->save();
    painter->fillRect(rect, cell.background.value_or(stripe(index.row())));
    if (option.state & QStyle::State_Selected) painter->fillRect(rect, QColor(33, 115, 253, 48));

    if (cell.isImage()) {
        const QRect target(rect.center().x() - imageSize / 2 + 1, rect.center().y() - imageSize / 2 + 1, imageSize,
                           imageSize);
        painter->drawPixmap(target, gridAssets::pixmap(cell.strImage, imageSize));
    } else if (!cell.text.isEmpty()) {
        const QFont font = cellFont();
        const QFontMetrics metrics(font);
        const QRect area = textArea(rect);
        const QString shown = metrics.elidedText(cell.text, Qt::ElideRight, area.width());
        painter->setFont(font);
        painter->setPen(cell.kind == GridCell::Kind::UserNames ? QColor(Qt::black) : cell.textColor);
        const int vertical = cell.alignment & Qt::AlignVCenter ? Qt::AlignVCenter : Qt::AlignTop;
        const int horizontal = cell.alignment & (Qt::AlignRight | Qt::AlignHCenter | Qt::AlignLeft);
        painter->drawText(area.translated(0, -liftedBy), horizontal | vertical | Qt::TextSingleLine, shown);
        if (cell.isUnderlined) {
            const int width = metrics.horizontalAdvance(shown);
            const int left = alignedLeft(area, width, cell.alignment);
            const int top = vertical == Qt::AlignVCenter ? area.top() + (area.height() - metrics.height()) / 2 : area.top();
            const int y = top + metrics.ascent() + metrics.underlinePos();
            painter->fillRect(QRect(left, y, width, std::max(1, metrics.lineWidth())), painter->pen().color());
        }
    }
    painter->fillRect(QRect(rect.right() - 1, rect.top(), 2, rect.height()), Qt::white);
    painter->restore();
}

QSize GridCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QModelIndex source = toSource_(index);
    const GridCell cell = model_.cellAt(source.row(), source.column());
    const int width = cell.isImage() ? imageSize + 44 : QFontMetrics(cellFont()).horizontalAdvance(cell.text) + 10;
    (void)option;
    return {width, rowHeight};
}

bool GridCellDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    const QModelIndex source = toSource_(index);
    const GridCell cell = model_.cellAt(source.row(), source.column());
    if (!cell.takesTaps()) return false;
    const QPoint at = mouse->position().toPoint();
    QObject* context = parent() ? parent() : this;

    if (cell.isImage()) {
        later(context, cell.onClickImage);
        return false;
    }
    const QFontMetrics metrics(cellFont());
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
        if (at.x() >= x && at.x() < x + nameWidth) {
            qDebug().noquote() << "You just selected" << user.userName;
            if (cell.onTapUser) later(context, [tap = cell.onTapUser, user] { tap(user); });
            return false;
        }
        x += metrics.horizontalAdvance(user.userName + QLatin1Char(' ') + (i + 1 < cell.users.size() ? "," : ""));
    }
    later(context, cell.onTap);
    return false;
}
