#include "ui/widgets/FilterDateBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

#include "core/TextStyles.h"
#include "model/DateFormats.h"
#include "ui/widgets/CalendarPopUp.h"

namespace {

// A small calendar leaf: a frame, its binding bar and a grid of day dots.
QPixmap fdbCalendarIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0xFF9B9BAD);
    p.setPen(QPen(ink, 1.5));
    const QRectF frame(1.5, 3.5, size - 3.0, size - 5.0);
    p.drawRoundedRect(frame, 2, 2);
    p.fillRect(QRectF(frame.left(), frame.top(), frame.width(), size * 0.2), ink);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    const double step = frame.width() / 4.0;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawEllipse(QPointF(frame.left() + step * (col + 1), frame.top() + size * 0.42 + row * step), 1.2, 1.2);
    return pixmap;
}

}  // namespace

FilterDateBox::FilterDateBox(Observable<QString>& date, QWidget* parent)
    : QFrame(parent), date_(date), text_(new QLabel(date())) {
    setFixedSize(boxWidth, boxHeight);
    setObjectName(QStringLiteral("FilterDateBox"));
    setStyleSheet(
        QStringLiteral("#FilterDateBox { background: white; border: 1px solid #9B9BAD; border-radius: 5px; }"));
    setCursor(Qt::PointingHandCursor);
    text_->setTextFormat(Qt::PlainText);
    text_->setFont(poppinsRegular(12));
    auto* icon = new QLabel;
    icon->setPixmap(fdbCalendarIcon(18));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->addWidget(text_, 1);
    row->addWidget(icon);
}

QString FilterDateBox::text() const { return text_->text(); }

void FilterDateBox::refresh() { text_->setText(date_()); }

void FilterDateBox::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    QPointer<FilterDateBox> self(this);
    Observable<QString>* date = &date_;
    dropdownFunctions::showCalenderPopUp(DateTime::now(), [self, date](const DateTime& day) {
        // The bound text lives in the controller, which outlives its window's widgets.
        if (!self) return;
        date->set(utilities::shortDateForBackend(day));
        self->refresh();
    });
}
