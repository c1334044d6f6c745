#include "model/holidayListModelClass.h"

namespace holidayListModelClass {

using json::orNull;
using nlohmann::ordered_json;

namespace {

// A UTC date keeps its UTC day and a local one its local day, so a holiday never shifts by a day.
ordered_json calendarDay(const std::optional<DateTime>& d) {
    if (!d) return nullptr;
    const QChar zero(u'0');
    return json::toJson(
        QStringLiteral("%1-%2-%3").arg(d->year(), 4, 10, zero).arg(d->month(), 2, 10, zero).arg(d->day(), 2, 10, zero));
}

}  // namespace

HolidayData HolidayData::fromJson(const json::Object& o) {
    return {o.dateTime("startDate"), o.dateTime("endDate"), o.text("text")};
}

ordered_json HolidayData::toJson() const {
    return {{"startDate", calendarDay(startDate)}, {"endDate", calendarDay(endDate)}, {"text", orNull(text)}};
}

}  // namespace holidayListModelClass

template struct envelope::ListReply<holidayListModelClass::Meta, holidayListModelClass::HolidayData>;
