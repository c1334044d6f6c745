/*
 * Draws single-line texts from a layout prepared ahead of painting. oneLine shapes the text once,
 * and draw only works out where that line belongs in the room and paints it, going back to
 * QPainter::drawText when there is no layout or the painter is not left to right. The caller keeps
 * the layout and must pass the one made from the same text.
 */
#include "ui/marketwatch/WatchText.h"

#include <QPainter>
#include <QTextOption>

namespace watchText {

std::shared_ptr<const QTextLayout> oneLine(const QString& text, const QFont& font, QPaintDevice* device) {
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) return nullptr;
    }
    auto layout = std::make_shared<QTextLayout>(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    layout->endLayout();
    return layout;
}

void draw(QPainter& painter, const QRect& room, Qt::Alignment alignment, const QString& text,
          const QTextLayout* layout) {
    // Right to left, drawText mirrors the alignment and the text's direction: it is left to it.
    if (!layout || painter.layoutDirection() != Qt::LeftToRight) {
        painter.drawText(room, static_cast<int>(alignment), text);
        return;
    }
    const QTextLine line = layout->lineAt(0);
    // In a room 20 high, a line of height 14 starts at 3 when centred and at 6 when aligned to the
    // bottom.
    const qreal height = line.ascent() + line.descent();
    const qreal width = line.naturalTextWidth();
    const qreal advance = line.horizontalAdvance();
    qreal top = 0;
    if (alignment & Qt::AlignBottom)
        top = room.height() - height;
    else if (alignment & Qt::AlignVCenter)
        top = (room.height() - height) / 2;
    qreal left = 0;
    qreal boundsLeft = 0;
    // The line is placed by its advance, while the clip test uses its natural width, so the two
    // offsets are kept apart.
    if (alignment & Qt::AlignRight) {
        left = room.width() - advance;
        boundsLeft = room.width() - width;
    } else if (alignment & Qt::AlignHCenter) {
        left = (room.width() - advance) / 2;
        boundsLeft = (room.width() - width) / 2;
    }
    // Clipped to the room as drawText clips a text standing out of it.
    const bool clip = !QRectF(room).contains(QRectF(room.x() + boundsLeft, room.y() + top, width, height));
    // The clip is set only when the text stands out of the room, and save and restore keep it from
    // affecting later drawing.
    if (clip) {
        painter.save();
        painter.setClipRect(room, Qt::IntersectClip);
    }
    line.draw(&painter, QPointF(room.x() + left, room.y() + top));
    if (clip) painter.restore();
}

}  // namespace watchText
