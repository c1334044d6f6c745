#include "ui/widgets/Icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

namespace icons {

namespace {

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

void label(QPainter& p, const QRectF& r, const QString& text) {
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(qMax(6, int(r.height() * 0.32)));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(r.adjusted(0, r.height() * 0.2, 0, 0), Qt::AlignCenter, text);
}

}  // namespace

QPixmap pixmap(Kind kind, int size, const QColor& tint) {
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pm(QSize(size, size) * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(size * 0.1, size * 0.05, size * 0.8, size * 0.9);
    switch (kind) {
        case Kind::App: {
            p.setPen(Qt::NoPen);
            p.setBrush(tint.isValid() ? tint : QColor(0xFF2173FD));
            p.drawRoundedRect(QRectF(0, 0, size, size), size * 0.2, size * 0.2);
            QPen pen(Qt::white, size * 0.12, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
            p.setPen(pen);
            p.drawPolyline(QPolygonF({QPointF(size * 0.3, size * 0.3), QPointF(size * 0.7, size * 0.3),
                                      QPointF(size * 0.3, size * 0.7), QPointF(size * 0.7, size * 0.7)}));
            break;
        }
        case Kind::Pdf:
            document(p, r, tint.isValid() ? tint : QColor(0xFFE53935));
            label(p, r, QStringLiteral("PDF"));
            break;
        case Kind::Spreadsheet:
            document(p, r, tint.isValid() ? tint : QColor(0xFF1E7E45));
            label(p, r, QStringLiteral("X"));
            break;
        case Kind::Filter: {
            QPainterPath funnel;
            funnel.moveTo(size * 0.1, size * 0.15);
            funnel.lineTo(size * 0.9, size * 0.15);
            funnel.lineTo(size * 0.58, size * 0.55);
            funnel.lineTo(size * 0.58, size * 0.85);
            funnel.lineTo(size * 0.42, size * 0.75);
            funnel.lineTo(size * 0.42, size * 0.55);
            funnel.closeSubpath();
            p.setPen(Qt::NoPen);
            p.setBrush(tint.isValid() ? tint : QColor(0xFF275EE0));
            p.drawPath(funnel);
            break;
        }
        case Kind::Close: {
            QPen pen(tint.isValid() ? tint : QColor(0xFFFF0000), qMax(1.5, size * 0.14), Qt::SolidLine, Qt::RoundCap);
            p.setPen(pen);
            p.drawLine(QPointF(size * 0.22, size * 0.22), QPointF(size * 0.78, size * 0.78));
            p.drawLine(QPointF(size * 0.78, size * 0.22), QPointF(size * 0.22, size * 0.78));
            break;
        }
    }
    return pm;
}

}  // namespace icons
