/*
 * Turns an asset path and a size into a pixmap, from a shipped image if one loads and from painted
 * shapes otherwise. pixmap() is the entry: it looks in a cache shared by all callers, then tries
 * the resource and the plain path, and falls back to drawn(). Whatever comes out is cached under
 * path and size, so the loading or painting is done once per pair until the cache is cleared with
 * the application object.
 */
#include "ui/grid/GridAssets.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include "core/AppColors.h"

namespace gridAssets {

namespace {

// Picks the shape by file name alone, so the folder in the path does not matter. Coordinates are
// mostly fractions of `size`, which lets one recipe serve every size.
QPixmap drawn(const QString& assetPath, int size) {
    QPixmap image(size, size);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const AppColors colors;
    // The inset leaves room for the outline, which is centred on the box's edge: at size 16 the
    // box runs from 1.5 to 14.5, and half of a 1.5 pen still falls inside the pixmap.
    const QRectF box = QRectF(0, 0, size, size).adjusted(1.5, 1.5, -1.5, -1.5);
    const QString name = QFileInfo(assetPath).fileName();
    if (name == QLatin1String("checkBox.png") || name == QLatin1String("checkBoxSelected.png")) {
        const bool ticked = name == QLatin1String("checkBoxSelected.png");
        p.setPen(QPen(ticked ? colors.primaryBlue : colors.borderGrey, 1.5));
        p.setBrush(ticked ? colors.primaryBlue : QColor(Qt::white));
        p.drawRoundedRect(box, 3, 3);
        if (ticked) {
            p.setPen(QPen(Qt::white, size / 8.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath tick;
            // The tick is placed relative to the inset box, not the pixmap: at size 16 it goes
            // from about (4.4, 8.3) down to (7.0, 10.9) and up to (11.6, 5.4).
            tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
            tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
            tick.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.30);
            // drawPath also fills an open path with the current brush, so the box's brush is taken
            // off to leave a bare stroke.
            p.setBrush(Qt::NoBrush);
            p.drawPath(tick);
        }
    } else if (name == QLatin1String("arrowDown.png")) {
        p.setPen(QPen(colors.darkGrey, size / 10.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath chevron;
        chevron.moveTo(size * 0.28, size * 0.40);
        chevron.lineTo(size * 0.50, size * 0.62);
        chevron.lineTo(size * 0.72, size * 0.40);
        p.drawPath(chevron);
    } else if (name == QLatin1String("add.png")) {
        // The clear button of the search boxes: a cross.
        p.setPen(QPen(colors.borderGrey, size / 7.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(size * 0.25, size * 0.25), QPointF(size * 0.75, size * 0.75));
        p.drawLine(QPointF(size * 0.75, size * 0.25), QPointF(size * 0.25, size * 0.75));
    } else if (name == QLatin1String("search.png")) {
        p.setPen(QPen(colors.borderGrey, size / 9.0, Qt::SolidLine, Qt::RoundCap));
        p.drawEllipse(QRectF(size * 0.15, size * 0.15, size * 0.5, size * 0.5));
        p.drawLine(QPointF(size * 0.58, size * 0.58), QPointF(size * 0.85, size * 0.85));
    } else if (name == QLatin1String("EditUser.png")) {
        p.setPen(QPen(colors.primaryBlue, size / 9.0, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(size * 0.22, size * 0.78), QPointF(size * 0.78, size * 0.22));
        p.drawLine(QPointF(size * 0.18, size * 0.86), QPointF(size * 0.40, size * 0.86));
    } else if (name == QLatin1String("marketUp.png") || name == QLatin1String("marketDown.png")) {
        // The watch's trend mark: a green triangle up, a red one down.
        const bool up = name == QLatin1String("marketUp.png");
        p.setPen(Qt::NoPen);
        p.setBrush(up ? QColor(0xFF1DB954) : colors.red);
        QPainterPath triangle;
        // The tip and the base swap sides with the direction: at size 20 the up mark has its tip
        // at y 4 and base at 15, the down mark its tip at 16 and base at 5.
        triangle.moveTo(size * 0.5, size * (up ? 0.2 : 0.8));
        triangle.lineTo(size * 0.85, size * (up ? 0.75 : 0.25));
        triangle.lineTo(size * 0.15, size * (up ? 0.75 : 0.25));
        triangle.closeSubpath();
        p.drawPath(triangle);
    } else if (name == QLatin1String("cp.png")) {
        p.setPen(Qt::NoPen);
        p.setBrush(colors.primaryBlue);
        // Three dots in a row on the middle line: at size 20 their centres are at x 5, 10 and 15,
        // with radius 1.6.
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(size * (0.25 + 0.25 * i), size * 0.5), size * 0.08, size * 0.08);
    } else {
        // A name without a recipe still gives a visible thin grey frame instead of an empty
        // pixmap.
        p.setPen(QPen(colors.borderGrey, 1));
        p.drawRect(box);
    }
    return image;
}

}  // namespace

QPixmap pixmap(const QString& assetPath, int size) {
    static QHash<QString, QPixmap> cache;
    // The static initialiser makes the connection on the first call only, so repeated calls do not
    // pile up handlers.
    static const bool clearedAtExit = [] {
        // Pixmaps must not outlive the application object.
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QObject::destroyed, [] { cache.clear(); });
        return true;
    }();
    (void)clearedAtExit;
    // The size is part of the key, so the same image at 16 and at 24 takes two entries.
    const QString key = assetPath + QLatin1Char('@') + QString::number(size);
    if (const auto it = cache.constFind(key); it != cache.constEnd()) return *it;
    QPixmap image;
    // The compiled-in resource wins over a file of the same relative path; one that exists but
    // fails to load lets the next be tried.
    for (const QString& path : {QStringLiteral(":/") + assetPath, assetPath}) {
        if (QFileInfo::exists(path) && image.load(path)) break;
    }
    // A loaded image keeps its proportions, so it may be smaller than the square: 40 x 20 asked at
    // 16 becomes 16 x 8.
    image = image.isNull() ? drawn(assetPath, size)
                           : image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    cache.insert(key, image);
    return image;
}

}  // namespace gridAssets
