#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

#include "core/GridColumn.h"

class QPainter;
class QRect;

// What one header cell of a grid shows: the title text, or an image in its place, centred on the
// header tint.
struct HeaderCell {
    static constexpr int height = 35;

    QString text;                      // shown cut with an ellipsis on one line
    std::optional<HeaderImage> image;  // shown instead of the text
    QColor background = QColor(0xFFEEFAFF);
    QColor textColor;
    QFont font;
};

namespace commonWidgets {

// The header cell of a grid column: `imageView` when given, else the title ("arrow" shows no text) in
// 13 px Poppins-SemiBold in the theme's text colour.
HeaderCell gridHeaderTitleContainer(const QString& title, std::optional<HeaderImage> imageView = std::nullopt);

// Paints `cell` into `rect`.
void paintHeaderCell(QPainter& painter, const QRect& rect, const HeaderCell& cell);

}  // namespace commonWidgets
