#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QTextLayout>
#include <memory>

class QPainter;
class QPaintDevice;

// How the watch grid draws a text: as QPainter::drawText(room, alignment, text) draws it, pixel for
// pixel, but from a line laid out once and kept, where drawText lays the text out on every paint.
namespace watchText {

// `text` laid out in `font` for `device` as QPainter::drawText lays out a text it draws on one line;
// none for a text with a tab or a line break, which drawText takes apart first.
std::shared_ptr<const QTextLayout> oneLine(const QString& text, const QFont& font, QPaintDevice* device);

// Draws `text` in `room` as QPainter::drawText(room, alignment, text) does, in the painter's font and
// pen, from `line`, its `oneLine`; without a line, or right to left, through drawText itself.
void draw(QPainter& painter, const QRect& room, Qt::Alignment alignment, const QString& text, const QTextLayout* line);

}  // namespace watchText
