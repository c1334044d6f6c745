/*
 * Answers the calendar questions of the market timing window from plain values, keeping no state.
 * markOf colours a cell through isTradingDay, and rowsFor lists the hours of the selected day.
 * Both close a day on the same conditions: a holiday, no schedule, or a weekday the first row
 * lacks. Keep the two in step, or a cell and its rows will disagree.
 */
#include "ui/tools/MarketTimingDays.h"

#include <QLocale>
#include <algorithm>

namespace marketTimingDays {

namespace {

bool tradesOn(const TimingData& row, const QDate& day) {
    const std::int64_t weekday = day.dayOfWeek();  // 1 Monday .. 7 Sunday, as weekOff counts
    return std::find(row.weekOff.begin(), row.weekOff.end(), weekday) != row.weekOff.end();
}

QString hours(const TimingData& row) {
    const QString start = row.startTime.value_or(QString());
    const QString end = row.endTime.value_or(QString());
    if (start.isEmpty() || end.isEmpty()) return start.isEmpty() ? end : start;
    return start + QStringLiteral(" - ") + end;
}

}  // namespace

std::optional<QString> holidayOn(const QDate& day, const std::vector<HolidayData>& holidays) {
    std::optional<QString> text;
    for (const HolidayData& h : holidays) {
        if (!h.startDate) continue;
        // A holiday without a name still gives an empty text rather than nullopt. Callers test
        // whether there is a value, so such a day counts as closed.
        if (h.startDate->year() == day.year() && h.startDate->month() == day.month() && h.startDate->day() == day.day())
            text = h.text.value_or(QString());
    }
    return text;
}

bool isTradingDay(const QDate& day, const std::vector<TimingData>& timings, const std::vector<HolidayData>& holidays) {
    if (timings.empty() || !tradesOn(timings.front(), day)) return false;
    return !holidayOn(day, holidays);
}

std::vector<TimingRow> rowsFor(const QDate& day, const std::vector<TimingData>& timings,
                               const std::vector<HolidayData>& holidays) {
    const QString weekday =
        QLocale(QLocale::English, QLocale::UnitedStates).dayName(day.dayOfWeek(), QLocale::ShortFormat).toUpper();
    std::optional<QString> closedText = holidayOn(day, holidays);
    // A holiday's own text goes first; this one fills in when the day is closed for its weekday
    // alone.
    if (!closedText && (timings.empty() || !tradesOn(timings.front(), day))) closedText = QStringLiteral("WEEKEND");
    std::vector<TimingRow> rows;
    for (const TimingData& row : timings) {
        if (closedText) {
            rows.push_back({weekday, day.day(), *closedText, true});
        } else if (tradesOn(row, day)) {
            rows.push_back({weekday, day.day(), hours(row), false});
        }
    }
    return rows;
}

QDate Range::clampMonth(const QDate& month) const {
    const QDate first(month.year(), month.month(), 1);
    // All three values are first days of a month, so the comparison goes by whole months.
    return std::clamp(first, firstMonth, lastMonth);
}

Range rangeAround(const QDateTime& anchor) {
    // A day counts when its midnight lies within 360 days of the anchor, time of day included.
    const QDateTime from = anchor.addDays(-360);
    const QDateTime to = anchor.addDays(360);
    QDate first = from.date();
    // With an anchor at 14:00 on day 0, the midnight of day -360 lies before `from`, so the first
    // day is -359, while the last is 360. An anchor at midnight keeps day -360.
    if (QDateTime(first, QTime(0, 0)) < from) first = first.addDays(1);
    const QDate last = to.date();
    return {first, last, QDate(first.year(), first.month(), 1), QDate(last.year(), last.month(), 1)};
}

Mark markOf(const QDate& day, const QDate& shownMonth, const QDate& selected, const QDate& today,
            const std::vector<TimingData>& timings, const std::vector<HolidayData>& holidays) {
    // The order of the tests decides: a selected day of a neighbouring month still looks like
    // OtherMonth, and today looks Selected once picked.
    if (day.year() != shownMonth.year() || day.month() != shownMonth.month()) return Mark::OtherMonth;
    if (day == selected) return Mark::Selected;
    if (day == today) return Mark::Today;
    return isTradingDay(day, timings, holidays) ? Mark::Trading : Mark::Closed;
}

std::vector<QDate> monthPage(const QDate& month) {
    const QDate first(month.year(), month.month(), 1);
    const QDate last = first.addDays(first.daysInMonth() - 1);
    // dayOfWeek() % 7 turns Sunday into 0 and leaves Saturday at 6. A 30-day month starting on a
    // Wednesday goes back 3 days, ends on a Thursday and gains 2 more: 35 days, five weeks.
    QDate day = first.addDays(-(first.dayOfWeek() % 7));  // back to Sunday
    const QDate end = last.addDays(6 - last.dayOfWeek() % 7);
    std::vector<QDate> days;
    for (; day <= end; day = day.addDays(1)) days.push_back(day);
    return days;
}

QString monthTitle(const QDate& month) {
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(month, QStringLiteral("MMM yyyy"));
}

}  // namespace marketTimingDays
