#pragma once

#include <QDate>
#include <QWidget>
#include <functional>
#include <optional>

#include "model/DateTime.h"

class QCalendarWidget;

// The month calendar of the date fields: the initial day selected (green), today red, weekend day
// numbers red, short English weekday names; the header's arrows and a sideways scroll page the months.
// Days after the last pickable one do nothing when pressed; pressing another day picks it.
class CalendarPopUpView : public QWidget {
    Q_OBJECT
public:
    static constexpr int boxSize = 450;  // the pop-up's box, border included
    static constexpr int calendarHeight = 420;

    CalendarPopUpView(const QDate& initial, const QDate& lastDay, std::function<void(const QDate&)> onPick,
                      QWidget* parent = nullptr);

    QCalendarWidget* calendar() const { return calendar_; }
    QDate lastDay() const { return lastDay_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCalendarWidget* calendar_;
    QDate lastDay_;
    std::function<void(const QDate&)> onPick_;
};

namespace dropdownFunctions {

// Opens the calendar over the current window and returns at once (with the pop-up's frame). A tap
// outside closes it without a pick; a pickable day calls `onPick` with that day (local midnight) and
// closes it. The last pickable day is `maxDate`, or today.
QWidget* showCalenderPopUp(const DateTime& initial, std::function<void(const DateTime&)> onPick,
                           std::optional<DateTime> maxDate = std::nullopt);

}  // namespace dropdownFunctions
