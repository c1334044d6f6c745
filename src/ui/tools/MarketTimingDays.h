#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "model/holidayListModelClass.h"
#include "model/marketTimingModelClass.h"

// What the market timing window makes of an exchange's schedule and holidays. `weekOff` lists the
// weekdays the exchange TRADES on (1 Monday .. 7 Sunday), and the first schedule row alone decides
// whether a day trades; a holiday starting on a day closes it.
namespace marketTimingDays {

using holidayListModelClass::HolidayData;
using marketTimingModelClass::TimingData;

// The holiday starting on `day` (by its own year, month and day); the last one in the list wins.
std::optional<QString> holidayOn(const QDate& day, const std::vector<HolidayData>& holidays);
bool isTradingDay(const QDate& day, const std::vector<TimingData>& timings, const std::vector<HolidayData>& holidays);

// One row under the calendar for the selected day.
struct TimingRow {
    QString weekday;  // "MON"
    int day = 0;
    QString text;  // the hours, the holiday's name or "WEEKEND"
    bool closed = false;
};
// The rows for `day`: on a closed day every schedule row with the same text; on an open day only the
// rows whose weekOff holds the day, each with its hours (the part it has when one time is missing).
std::vector<TimingRow> rowsFor(const QDate& day, const std::vector<TimingData>& timings,
                               const std::vector<HolidayData>& holidays);

// The days that can be picked: from 360 days before the anchor to 360 days after it.
struct Range {
    QDate firstDay;
    QDate lastDay;
    QDate firstMonth;  // the first day of the month of each end
    QDate lastMonth;
    bool contains(const QDate& day) const { return day >= firstDay && day <= lastDay; }
    // `month`'s first day, kept within the range's months.
    QDate clampMonth(const QDate& month) const;
};
Range rangeAround(const QDateTime& anchor);

// How a calendar cell looks.
enum class Mark { OtherMonth, Selected, Today, Trading, Closed };
Mark markOf(const QDate& day, const QDate& shownMonth, const QDate& selected, const QDate& today,
            const std::vector<TimingData>& timings, const std::vector<HolidayData>& holidays);

// The days a month page shows: whole weeks from Sunday, the neighbouring months' days included.
std::vector<QDate> monthPage(const QDate& month);

// "Dec 2026".
QString monthTitle(const QDate& month);

}  // namespace marketTimingDays
