#include "ui/grid/GridHeaderCell.h"

#include <QFontMetrics>
#include <QPainter>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "ui/widgets/Assets.h"

namespace commonWidgets {

HeaderCell gridHeaderTitleContainer(const QString& title, std::optional<HeaderImage> imageView) {
    HeaderCell cell;
    cell.text = title == QLatin1String("arrow") ? QString() : title;
    cell.image = std::move(imageView);
    cell.textColor = AppColors().mainText;
    cell.font = poppinsSemiBold(13);
    if (cell.image) cell.background = QColor::fromRgba(HeaderImage::tint);
    return cell;
}

void paintHeaderCell(QPainter& painter, const QRect& rect, const HeaderCell& cell) {
    painter.fillRect(rect, cell.background);
    if (cell.image) {
        const int side = HeaderImage::size;
        const QRect target(rect.center().x() - side / 2 + 1, rect.center().y() - side / 2 + 1, side, side);
        painter.drawPixmap(target, assets::pixmap(cell.image->assetPath, side));
        return;
    }
    if (cell.text.isEmpty()) return;
    painter.setFont(cell.font);
    painter.setPen(cell.textColor);
    const QRect area = rect.adjusted(5, 0, -5, 0);
    // A column fitted to its title is as wide as the title's advance; eliding measures a pixel more
    // (the last glyph's bearing) and would cut a title that fits.
    const QFontMetrics metrics(cell.font);
    const QString shown = metrics.horizontalAdvance(cell.text) <= area.width()
                              ? cell.text
                              : metrics.elidedText(cell.text, Qt::ElideRight, area.width());
    painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, shown);
}

}  // namespace commonWidgets
