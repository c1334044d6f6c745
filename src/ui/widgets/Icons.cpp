/*
 * Draws the pictograms as vectors in a square of side s whose origin is the top left corner, with
 * y growing downwards. Shapes are mostly given as fractions of s, so they scale with the image,
 * while many pens have a minimum width to stay visible when small. A valid tint replaces an icon's
 * own main colour; an invalid one keeps it. The functions set pens, brushes and fonts without
 * restoring them, so a caller that goes on painting must save the painter's state itself.
 */
#include "ui/widgets/Icons.h"

#include <QPainter>
#include <QPainterPath>

#include "core/AppColors.h"

namespace icons {

namespace {

// A default-constructed QColor is invalid and so means "no tint". The underscore is needed because
// "or" is an operator word in C++.
QColor or_(const QColor& tint, const QColor& own) { return tint.isValid() ? tint : own; }

// Round caps reach half the pen's width beyond each end point, so strokes need that much room at
// the edges.
QPen roundPen(const QColor& colour, qreal width) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A page whose top right corner is cut off at 30% of its width: at s = 20 the page is 16 wide and
// the cut 4.8.
void document(QPainter& p, const QRectF& r, const QColor& fill) {
    QPainterPath page;
    const qreal fold = r.width() * 0.3;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(page);
}

void documentLabel(QPainter& p, const QRectF& r, const QString& text) {
    QFont f = p.font();
    f.setBold(true);
    // The size is cut to whole pixels and held at 6 or more: at s = 32 the page is 28.8 high, 32%
    // of that is 9.2, giving 9.
    f.setPixelSize(qMax(6, int(r.height() * 0.32)));
    p.setFont(f);
    p.setPen(Qt::white);
    // Moving the top down by a fifth centres the text in the lower part, clear of the cut corner.
    p.drawText(r.adjusted(0, r.height() * 0.2, 0, 0), Qt::AlignCenter, text);
}

// Margins are 10% at the sides and 5% above and below: s = 20 gives a page of 16 x 18 at (2, 1).
QRectF pageRect(qreal s) { return QRectF(s * 0.1, s * 0.05, s * 0.8, s * 0.9); }

// The square of the check boxes, inset so its 1.5 px outline stays inside the image.
QRectF boxRect(qreal s) { return QRectF(0, 0, s, s).adjusted(1.5, 1.5, -1.5, -1.5); }

// The points are fractions of the box, not of the whole image, so the mark stays within the inset
// outline.
void tick(QPainter& p, const QRectF& box, const QColor& colour, qreal width) {
    p.setPen(roundPen(colour, width));
    p.setBrush(Qt::NoBrush);
    QPainterPath mark;
    mark.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
    mark.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
    mark.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.30);
    p.drawPath(mark);
}

// `top` and `bottom` are heights as fractions of s, with top the smaller whichever way it points;
// `inset` is the margin beside the base. Pointing up with 0.2, 0.75 and 0.15 at s = 20, the tip is
// (10, 4) and the base runs from (3, 15) to (17, 15).
void triangle(QPainter& p, qreal s, bool up, const QColor& fill, qreal top, qreal bottom, qreal inset) {
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    QPainterPath path;
    path.moveTo(s * 0.5, s * (up ? top : bottom));
    path.lineTo(s * (1 - inset), s * (up ? bottom : top));
    path.lineTo(s * inset, s * (up ? bottom : top));
    path.closeSubpath();
    p.drawPath(path);
}

void eye(QPainter& p, qreal s, const QColor& ink) {
    p.setPen(QPen(ink, qMax(1.2, s * 0.08)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(s * 0.1, s * 0.3, s * 0.8, s * 0.4));
    p.setBrush(ink);
    // The outline pen is still set, so the pupil grows by one pen width: at s = 20 it is 4 + 1.6 =
    // 5.6 across.
    p.drawEllipse(QRectF(s * 0.4, s * 0.4, s * 0.2, s * 0.2));
}

}  // namespace

void appMark(QPainter& p, qreal s, const QColor& tint) {
    p.setPen(Qt::NoPen);
    p.setBrush(or_(tint, AppColors().primaryBlue));
    p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.2, s * 0.2);
    p.setPen(roundPen(Qt::white, s * 0.12));
    // The four points trace a "Z" in one stroke, white whatever the tint.
    p.drawPolyline(QPolygonF(
        {QPointF(s * 0.3, s * 0.3), QPointF(s * 0.7, s * 0.3), QPointF(s * 0.3, s * 0.7), QPointF(s * 0.7, s * 0.7)}));
}

void pdf(QPainter& p, qreal s, const QColor& tint) {
    document(p, pageRect(s), or_(tint, QColor(0xFFE53935)));
    // The label stays white under a tint, so a white tint would hide it.
    documentLabel(p, pageRect(s), QStringLiteral("PDF"));
}

void spreadsheet(QPainter& p, qreal s, const QColor& tint) {
    document(p, pageRect(s), or_(tint, QColor(0xFF1E7E45)));
    documentLabel(p, pageRect(s), QStringLiteral("X"));
}

void filter(QPainter& p, qreal s, const QColor& tint) {
    QPainterPath funnel;
    funnel.moveTo(s * 0.1, s * 0.15);
    funnel.lineTo(s * 0.9, s * 0.15);
    funnel.lineTo(s * 0.58, s * 0.55);
    funnel.lineTo(s * 0.58, s * 0.85);
    // The spout's right side ends lower than its left, which gives it a slanted cut.
    funnel.lineTo(s * 0.42, s * 0.75);
    funnel.lineTo(s * 0.42, s * 0.55);
    funnel.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(or_(tint, AppColors().deepBlue));
    p.drawPath(funnel);
}

// An arrow down into an open tray.
void download(QPainter& p, qreal s, const QColor& tint) {
    // The minimum of 1.5 holds up to s = 15; at s = 24 the pen is 2.4 wide.
    p.setPen(QPen(or_(tint, AppColors().deepBlue), qMax(1.5, s * 0.1), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(s * 0.5, s * 0.12), QPointF(s * 0.5, s * 0.62));
    p.drawPolyline(QPolygonF({QPointF(s * 0.3, s * 0.44), QPointF(s * 0.5, s * 0.64), QPointF(s * 0.7, s * 0.44)}));
    // Four points leave the tray open at the top, where the arrow comes in.
    p.drawPolyline(QPolygonF({QPointF(s * 0.15, s * 0.66), QPointF(s * 0.15, s * 0.86), QPointF(s * 0.85, s * 0.86),
                              QPointF(s * 0.85, s * 0.66)}));
}

void close(QPainter& p, qreal s, const QColor& tint) {
    p.setPen(QPen(or_(tint, AppColors().red), qMax(1.5, s * 0.14), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.22, s * 0.22), QPointF(s * 0.78, s * 0.78));
    p.drawLine(QPointF(s * 0.78, s * 0.22), QPointF(s * 0.22, s * 0.78));
}

void checkBox(QPainter& p, qreal s, const QColor& tint) {
    p.setPen(QPen(or_(tint, AppColors().borderGrey), 1.5));
    // The inside stays white; a tint colours the outline alone.
    p.setBrush(Qt::white);
    p.drawRoundedRect(boxRect(s), 3, 3);
}

void checkBoxTicked(QPainter& p, qreal s, const QColor& tint) {
    const QColor fill = or_(tint, AppColors().primaryBlue);
    p.setPen(QPen(fill, 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(boxRect(s), 3, 3);
    // The tick is white on the tinted fill, and its width grows beyond 1.5 once s passes 12: at s
    // = 16 it is 2.
    tick(p, boxRect(s), Qt::white, qMax(1.5, s / 8.0));
}

void radio(QPainter& p, qreal s, const QColor& tint) {
    p.setPen(QPen(or_(tint, AppColors().borderGrey), qMax(1.2, s * 0.08)));
    p.setBrush(Qt::white);
    // The box's inset of 1.5 holds the outer half of this pen up to s = 37.5.
    p.drawEllipse(boxRect(s));
}

void radioChosen(QPainter& p, qreal s, const QColor& tint) {
    const QColor ink = or_(tint, AppColors().primaryBlue);
    p.setPen(QPen(ink, qMax(1.2, s * 0.08)));
    p.setBrush(Qt::white);
    p.drawEllipse(boxRect(s));
    // Without clearing the pen the ring's outline would also be drawn around the dot and enlarge
    // it.
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // A radius, not a diameter: at s = 16 the dot is 8 across inside a ring of 13.
    const qreal dot = s * 0.25;
    p.drawEllipse(QPointF(s / 2, s / 2), dot, dot);
}

// A calendar leaf: a frame, its binding bar and two rows of day dots.
void calendar(QPainter& p, qreal s, const QColor& tint) {
    const QColor ink = or_(tint, AppColors().borderGrey);
    p.setPen(QPen(ink, 1.5));
    p.setBrush(Qt::NoBrush);
    // The sides keep a fixed 1.5 px margin for the pen, while the heights scale and leave room
    // above for the binding rings.
    const QRectF frame(1.5, s * 0.19, s - 3.0, s * 0.78);
    p.drawRoundedRect(frame, 2, 2);
    p.fillRect(QRectF(frame.left(), frame.top(), frame.width(), s * 0.2), ink);
    p.setPen(roundPen(ink, qMax(1.2, s * 0.08)));
    // The two rings cross the frame's top edge, which lies at 0.19 of the height.
    p.drawLine(QPointF(s * 0.3, s * 0.06), QPointF(s * 0.3, s * 0.24));
    p.drawLine(QPointF(s * 0.7, s * 0.06), QPointF(s * 0.7, s * 0.24));
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // Quarter steps centre three columns in the frame: at s = 20 it is 17 wide, the step is 4.25
    // and the dots sit at x = 5.75, 10 and 14.25.
    const qreal step = frame.width() / 4.0;
    const qreal dot = qMax(1.0, s * 0.066);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawEllipse(QPointF(frame.left() + step * (col + 1), frame.top() + s * 0.38 + row * s * 0.2), dot, dot);
}

// The same drawing as eyeOpen(), differing only in the colour used without a tint.
void view(QPainter& p, qreal s, const QColor& tint) { eye(p, s, or_(tint, AppColors().primaryBlue)); }

void chevronDown(QPainter& p, qreal s, const QColor& tint) {
    p.setPen(roundPen(or_(tint, AppColors().darkGrey), s / 10.0));
    QPainterPath chevron;
    chevron.moveTo(s * 0.28, s * 0.40);
    chevron.lineTo(s * 0.50, s * 0.62);
    chevron.lineTo(s * 0.72, s * 0.40);
    // drawPath() also fills with the current brush; none is set here, so the painter must come
    // with none, as a new one does.
    p.drawPath(chevron);
}

// The clear button of the search boxes.
void clearCross(QPainter& p, qreal s, const QColor& tint) {
    p.setPen(QPen(or_(tint, AppColors().borderGrey), s / 7.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.25, s * 0.25), QPointF(s * 0.75, s * 0.75));
    p.drawLine(QPointF(s * 0.75, s * 0.25), QPointF(s * 0.25, s * 0.75));
}

void search(QPainter& p, qreal s, const QColor& tint) {
    p.setPen(QPen(or_(tint, AppColors().borderGrey), s / 9.0, Qt::SolidLine, Qt::RoundCap));
    // The lens is hollow only while the painter has no brush, which this function does not set.
    p.drawEllipse(QRectF(s * 0.15, s * 0.15, s * 0.5, s * 0.5));
    p.drawLine(QPointF(s * 0.58, s * 0.58), QPointF(s * 0.85, s * 0.85));
}

void pencil(QPainter& p, qreal s, const QColor& tint) {
    p.setPen(QPen(or_(tint, AppColors().primaryBlue), s / 9.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s * 0.22, s * 0.78), QPointF(s * 0.78, s * 0.22));
    // The short stroke below stands for the line being written.
    p.drawLine(QPointF(s * 0.18, s * 0.86), QPointF(s * 0.40, s * 0.86));
}

// The watch's trend marks: green up, red down.
void trendUp(QPainter& p, qreal s, const QColor& tint) {
    // The heights mirror those of trendDown() about the middle: 0.2 to 0.75 here, 0.25 to 0.8
    // there. Change both together to keep the pair balanced.
    triangle(p, s, true, or_(tint, QColor(0xFF1DB954)), 0.2, 0.75, 0.15);
}
void trendDown(QPainter& p, qreal s, const QColor& tint) {
    triangle(p, s, false, or_(tint, AppColors().red), 0.25, 0.8, 0.15);
}

void threeDots(QPainter& p, qreal s, const QColor& tint) {
    p.setPen(Qt::NoPen);
    p.setBrush(or_(tint, AppColors().primaryBlue));
    // The centres lie at a quarter, half and three quarters of the width: 5, 10 and 15 at s = 20,
    // each with a radius of 1.6.
    for (int i = 0; i < 3; ++i) p.drawEllipse(QPointF(s * (0.25 + 0.25 * i), s * 0.5), s * 0.08, s * 0.08);
}

void person(QPainter& p, qreal s, const QColor& tint) {
    p.setPen(Qt::NoPen);
    p.setBrush(or_(tint, AppColors().darkGrey2));
    p.drawEllipse(QRectF(s * 0.3, s * 0.1, s * 0.4, s * 0.4));
    // The corner radius is half the body's height, so its ends are full half circles.
    p.drawRoundedRect(QRectF(s * 0.15, s * 0.55, s * 0.7, s * 0.4), s * 0.2, s * 0.2);
}

void eyeOpen(QPainter& p, qreal s, const QColor& tint) { eye(p, s, or_(tint, AppColors().darkGrey2)); }

void eyeClosed(QPainter& p, qreal s, const QColor& tint) {
    const QColor ink = or_(tint, AppColors().darkGrey2);
    // The eye goes first so that the slash lies over it.
    eye(p, s, ink);
    p.setPen(QPen(ink, qMax(1.2, s * 0.08)));
    p.drawLine(QPointF(s * 0.15, s * 0.85), QPointF(s * 0.85, s * 0.15));
}

// The add-alert pictogram: a bell with a plus.
void bellPlus(QPainter& p, qreal s, const QColor& tint) {
    p.setPen(QPen(or_(tint, AppColors().primaryBlue), qMax(1.2, s * 0.08)));
    p.setBrush(Qt::NoBrush);
    QPainterPath bell;
    bell.moveTo(s * 0.2, s * 0.72);
    bell.lineTo(s * 0.8, s * 0.72);
    bell.lineTo(s * 0.7, s * 0.58);
    bell.lineTo(s * 0.7, s * 0.38);
    // Qt counts angles anticlockwise from three o'clock: the arc starts at (0.7, 0.35), passes
    // over the top and ends at (0.3, 0.35). A short line joins it to the side drawn before.
    bell.arcTo(QRectF(s * 0.3, s * 0.15, s * 0.4, s * 0.4), 0, 180);
    bell.lineTo(s * 0.3, s * 0.58);
    bell.closeSubpath();
    p.drawPath(bell);
    // The clapper, apart from the bell's closed outline.
    p.drawLine(QPointF(s * 0.45, s * 0.85), QPointF(s * 0.55, s * 0.85));
    p.drawLine(QPointF(s * 0.78, s * 0.05), QPointF(s * 0.78, s * 0.3));
    p.drawLine(QPointF(s * 0.66, s * 0.18), QPointF(s * 0.9, s * 0.18));
}

// The direction arrows of the script details: blue up, red down.
void triangleUp(QPainter& p, qreal s, const QColor& tint) {
    // A flatter pair than the trend marks, half of s high, again mirrored about the middle by
    // triangleDown().
    triangle(p, s, true, or_(tint, AppColors().primaryBlue), 0.2, 0.7, 0.15);
}
void triangleDown(QPainter& p, qreal s, const QColor& tint) {
    triangle(p, s, false, or_(tint, AppColors().red), 0.3, 0.8, 0.15);
}

// ---- the tool bar's entries

// Market watch: a rising price line over its axis.
void toolWatch(QPainter& p, qreal s, const QColor& tint) {
    const QColor ink = or_(tint, AppColors().primaryBlue);
    const qreal w = qMax(1.2, s * 0.09);
    p.setPen(roundPen(ink, w));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(s * 0.1, s * 0.1), QPointF(s * 0.1, s * 0.9), QPointF(s * 0.9, s * 0.9)}));
    p.drawPolyline(QPolygonF({QPointF(s * 0.22, s * 0.7), QPointF(s * 0.42, s * 0.48), QPointF(s * 0.58, s * 0.6),
                              QPointF(s * 0.86, s * 0.22)}));
}

// Pending orders: a clock face.
void toolPendingOrders(QPainter& p, qreal s, const QColor& tint) {
    const QColor ink = or_(tint, QColor(0xFFF39C12));
    p.setPen(roundPen(ink, qMax(1.2, s * 0.09)));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(s * 0.1, s * 0.1, s * 0.8, s * 0.8));
    // Both hands are one polyline through the centre, so they meet there in a round join.
    p.drawPolyline(QPolygonF({QPointF(s * 0.5, s * 0.26), QPointF(s * 0.5, s * 0.5), QPointF(s * 0.68, s * 0.62)}));
}

// Trades: two arrows passing each other, one bought, one sold.
void toolTrades(QPainter& p, qreal s, const QColor& tint) {
    const qreal w = qMax(1.2, s * 0.09);
    p.setBrush(Qt::NoBrush);
    // A tint colours both arrows alike, and only their directions then tell them apart.
    p.setPen(roundPen(or_(tint, QColor(0xFF1DB954)), w));
    p.drawLine(QPointF(s * 0.12, s * 0.32), QPointF(s * 0.84, s * 0.32));
    // The tip lies slightly beyond the shaft's end, so the shaft does not stick out of the head.
    p.drawPolyline(QPolygonF({QPointF(s * 0.66, s * 0.14), QPointF(s * 0.86, s * 0.32), QPointF(s * 0.66, s * 0.5)}));
    p.setPen(roundPen(or_(tint, AppColors().red), w));
    p.drawLine(QPointF(s * 0.16, s * 0.7), QPointF(s * 0.88, s * 0.7));
    p.drawPolyline(QPolygonF({QPointF(s * 0.34, s * 0.52), QPointF(s * 0.14, s * 0.7), QPointF(s * 0.34, s * 0.88)}));
}

// Net position: three bars of a balance.
void toolNetPosition(QPainter& p, qreal s, const QColor& tint) {
    p.setPen(Qt::NoPen);
    p.setBrush(or_(tint, AppColors().deepBlue));
    // The three bars share a foot at 0.9: each top and height add up to it, as in 0.5 + 0.4. The
    // gaps between them are 0.11, so a changed height needs its top changed too.
    p.drawRect(QRectF(s * 0.12, s * 0.5, s * 0.18, s * 0.4));
    p.drawRect(QRectF(s * 0.41, s * 0.18, s * 0.18, s * 0.72));
    p.drawRect(QRectF(s * 0.7, s * 0.36, s * 0.18, s * 0.54));
}

// Create user: a person with a plus.
void toolCreateUser(QPainter& p, qreal s, const QColor& tint) {
    const QColor ink = or_(tint, AppColors().primaryBlue);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawEllipse(QRectF(s * 0.14, s * 0.1, s * 0.34, s * 0.34));
    // The body stops at 0.58 of the width to leave the right side to the plus.
    p.drawRoundedRect(QRectF(s * 0.04, s * 0.52, s * 0.54, s * 0.4), s * 0.16, s * 0.16);
    p.setPen(roundPen(ink, qMax(1.2, s * 0.1)));
    // The plus is centred on (0.79, 0.5) with arms of 0.17 in both directions.
    p.drawLine(QPointF(s * 0.79, s * 0.33), QPointF(s * 0.79, s * 0.67));
    p.drawLine(QPointF(s * 0.62, s * 0.5), QPointF(s * 0.96, s * 0.5));
}

// User list: rows, each with its person's dot.
void toolUserList(QPainter& p, qreal s, const QColor& tint) {
    const QColor ink = or_(tint, AppColors().darkGrey2);
    for (int i = 0; i < 3; ++i) {
        // The rows are centred at 0.2, 0.5 and 0.8 of the height: 4, 10 and 16 at s = 20.
        const qreal y = s * (0.2 + 0.3 * i);
        // Cleared again for each row, as the line's pen from the row before would outline the dot
        // and make it larger.
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawEllipse(QPointF(s * 0.16, y), s * 0.08, s * 0.08);
        p.setPen(roundPen(ink, qMax(1.2, s * 0.09)));
        p.drawLine(QPointF(s * 0.36, y), QPointF(s * 0.9, y));
    }
}

}  // namespace icons
