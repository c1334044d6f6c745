/*
 * Shows a bound date text in a fixed-size box and turns a left click into a date choice. The box
 * does not listen to the observable: it reads it when built and on refresh(), so a change made
 * elsewhere needs that call. A tap goes to the custom handler when one is set, otherwise to the
 * calendar, whose pick is stored and then shown.
 */
#include "ui/widgets/FilterDateBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>

#include "core/TextStyles.h"
#include "model/DateFormats.h"
#include "ui/widgets/Assets.h"
#include "ui/widgets/CalendarPopUp.h"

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
    icon->setPixmap(assets::pixmap(assets::calendar, 18));
    // The panel's grey would otherwise show through the box behind the date and the icon.
    text_->setStyleSheet(QStringLiteral("background: transparent;"));
    icon->setStyleSheet(QStringLiteral("background: transparent;"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    // Both labels are made without a parent; this layout hands them to the box, which then owns
    // them.
    row->addWidget(text_, 1);
    row->addWidget(icon);
}

QString FilterDateBox::text() const { return text_->text(); }

void FilterDateBox::refresh() { text_->setText(date_()); }

void FilterDateBox::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    // Releasing outside the box cancels the tap.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    if (onTap_) {
        onTap_();
        return;
    }
    QPointer<FilterDateBox> self(this);
    Observable<QString>* date = &date_;
    dropdownFunctions::showCalenderPopUp(DateTime::now(), [self, date](const DateTime& day) {
        // The bound text lives in the controller, which outlives its window's widgets.
        if (!self) return;
        date->set(utilities::shortDateForBackend(day));
        self->refresh();
    });
}
