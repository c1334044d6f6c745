/*
 * Shows a month calendar in a pop-up and hands back the day picked, none later than a given last
 * day. showCalenderPopUp turns its DateTimes into local dates, builds the view and opens it. The
 * view reports a pick through its callback and leaves the closing to that callback, which closes
 * the frame first and then passes the day on as a DateTime.
 */
#include "ui/widgets/CalendarPopUp.h"

#include <QAbstractScrollArea>
#include <QCalendarWidget>
#include <QLocale>
#include <QPointer>
#include <QTextCharFormat>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cstdlib>
#include <memory>

#include "core/AppColors.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/WindowStack.h"

namespace {

// The conversion to local time comes before the time of day is dropped, because it can move the
// date: in a UTC+5:30 zone, 20:30 UTC on the 3rd is 02:00 on the 4th, so the 4th is returned.
QDate localDate(const DateTime& value) {
    const DateTime local = value.toLocal();
    return QDate(local.year(), local.month(), local.day());
}

}  // namespace

CalendarPopUpView::CalendarPopUpView(const QDate& initial, const QDate& lastDay,
                                     std::function<void(const QDate&)> onPick, QWidget* parent)
    : QWidget(parent), calendar_(new QCalendarWidget(this)), lastDay_(lastDay), onPick_(std::move(onPick)) {
    setObjectName(QStringLiteral("calendarPopUp"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(15, 15, 15, 15);
    column->addWidget(calendar_, 0, Qt::AlignVCenter);
    // The height and the two 15 px margins add up to the box: 420 + 15 + 15 = 450, which is
    // boxSize, so these numbers have to change together.
    calendar_->setFixedHeight(calendarHeight);

    calendar_->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    calendar_->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setGridVisible(false);
    // There is no first day; the last is the given one.
    calendar_->setMinimumDate(QDate(100, 1, 1));
    calendar_->setMaximumDate(lastDay_);
    // The range is in place before the selection, because QCalendarWidget keeps its selected date
    // between the minimum and the maximum.
    calendar_->setSelectedDate(initial);
    calendar_->setCurrentPage(initial.year(), initial.month());

    const QColor red = AppColors().red;
    QTextCharFormat weekend;
    weekend.setForeground(red);
    calendar_->setWeekdayTextFormat(Qt::Saturday, weekend);
    calendar_->setWeekdayTextFormat(Qt::Sunday, weekend);
    QTextCharFormat today;
    today.setForeground(red);
    today.setFontWeight(QFont::Bold);
    today.setFontUnderline(true);
    calendar_->setDateTextFormat(QDate::currentDate(), today);
    calendar_->setStyleSheet(
        QStringLiteral("QCalendarWidget QAbstractItemView { selection-background-color: #2E7D32; "
                       "selection-color: white; }"));

    // Wheel events over the days go to the viewport of the calendar's inner table, so the filter
    // sits there. The table is found by an object name internal to Qt; if the lookup fails, the
    // calendar still works but sideways swipes no longer reach eventFilter.
    if (QWidget* days = calendar_->findChild<QWidget*>(QStringLiteral("qt_calendar_calendarview"))) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(days)) area->viewport()->installEventFilter(this);
    }
    // Days outside the range send no click, so every click here is a pickable day.
    connect(calendar_, &QCalendarWidget::clicked, this, [this](const QDate& day) {
        if (day > lastDay_ || !onPick_) return;
        onPick_(day);
    });
    // Return or Enter on the selected day arrives as activated, so the keyboard picks a day as the
    // mouse does.
    connect(calendar_, &QCalendarWidget::activated, this, [this](const QDate& day) {
        if (day > lastDay_ || !onPick_) return;
        onPick_(day);
    });
}

bool CalendarPopUpView::eventFilter(QObject* watched, QEvent* event) {
    // A sideways swipe pages the months.
    if (event->type() == QEvent::Wheel) {
        const QPoint delta = static_cast<QWheelEvent*>(event)->angleDelta();
        // The larger axis decides: a delta of (-120, 30) shows the next month and is consumed,
        // while (30, -120), or two equal parts, goes on to the calendar's own handling.
        if (std::abs(delta.x()) > std::abs(delta.y())) {
            if (delta.x() < 0) {
                calendar_->showNextMonth();
            } else {
                calendar_->showPreviousMonth();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

namespace dropdownFunctions {

QWidget* showCalenderPopUp(const DateTime& initial, std::function<void(const DateTime&)> onPick,
                           std::optional<DateTime> maxDate) {
    // Reduced to a date, so the limit's time of day does not count: a maxDate of 09:00 still
    // leaves that whole day pickable.
    const QDate lastDay = localDate(maxDate.value_or(DateTime::now()));
    // The view's callback needs the frame, but the frame exists only once showPopup has taken the
    // view. Both share this pointer, which is filled in afterwards; being a QPointer, it reads
    // null once the frame is gone.
    auto frame = std::make_shared<QPointer<QWidget>>();
    auto* view =
        new CalendarPopUpView(localDate(initial), lastDay, [frame, onPick = std::move(onPick)](const QDate& day) {
            // Closed first, so the callback may open the next window.
            if (WindowStack* stack = WindowStack::current(); stack && *frame) stack->close(*frame);
            if (onPick) onPick(DateTime::fromFields(day.year(), day.month(), day.day(), 0, 0, 0, 0, 0, false));
        });
    popUpFunctions::Popup popup;
    popup.name = QStringLiteral("Calendar");
    popup.width = popUpFunctions::Length::px(CalendarPopUpView::boxSize);
    popup.height = popUpFunctions::Length::px(CalendarPopUpView::boxSize);
    popup.box = {.border = true, .white = true};
    popup.tapOutsideCloses = true;
    *frame = popUpFunctions::showPopup(view, std::move(popup));
    return *frame;
}

}  // namespace dropdownFunctions
