#pragma once

#include <QColor>
#include <QPixmap>

// The small pictograms of the window frames, drawn here so they scale with the screen.
namespace icons {

enum class Kind { App, Pdf, Spreadsheet, Filter, Close };

QPixmap pixmap(Kind kind, int size, const QColor& tint = QColor());

}  // namespace icons
