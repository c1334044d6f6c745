#pragma once

#include <QColor>

class QPainter;

// The painters of the images the registry (ui/widgets/Assets.h) serves. Each draws its image into
// the square from (0, 0) to (s, s) of `p`, in `tint` when it is valid, else in the image's own colour.
// Screens ask the registry, never these directly.
namespace icons {

using Painter = void (*)(QPainter& p, qreal s, const QColor& tint);

void appMark(QPainter& p, qreal s, const QColor& tint);
void pdf(QPainter& p, qreal s, const QColor& tint);
void spreadsheet(QPainter& p, qreal s, const QColor& tint);
void filter(QPainter& p, qreal s, const QColor& tint);
void download(QPainter& p, qreal s, const QColor& tint);
void close(QPainter& p, qreal s, const QColor& tint);
void checkBox(QPainter& p, qreal s, const QColor& tint);
void checkBoxTicked(QPainter& p, qreal s, const QColor& tint);
void radio(QPainter& p, qreal s, const QColor& tint);
void radioChosen(QPainter& p, qreal s, const QColor& tint);
void calendar(QPainter& p, qreal s, const QColor& tint);
void view(QPainter& p, qreal s, const QColor& tint);
void chevronDown(QPainter& p, qreal s, const QColor& tint);
void clearCross(QPainter& p, qreal s, const QColor& tint);
void search(QPainter& p, qreal s, const QColor& tint);
void pencil(QPainter& p, qreal s, const QColor& tint);
void trendUp(QPainter& p, qreal s, const QColor& tint);
void trendDown(QPainter& p, qreal s, const QColor& tint);
void threeDots(QPainter& p, qreal s, const QColor& tint);
void person(QPainter& p, qreal s, const QColor& tint);
void eyeOpen(QPainter& p, qreal s, const QColor& tint);
void eyeClosed(QPainter& p, qreal s, const QColor& tint);
void bellPlus(QPainter& p, qreal s, const QColor& tint);
void triangleUp(QPainter& p, qreal s, const QColor& tint);
void triangleDown(QPainter& p, qreal s, const QColor& tint);

// The tool bar's entries.
void toolWatch(QPainter& p, qreal s, const QColor& tint);
void toolPendingOrders(QPainter& p, qreal s, const QColor& tint);
void toolTrades(QPainter& p, qreal s, const QColor& tint);
void toolNetPosition(QPainter& p, qreal s, const QColor& tint);
void toolCreateUser(QPainter& p, qreal s, const QColor& tint);
void toolUserList(QPainter& p, qreal s, const QColor& tint);

}  // namespace icons
