/*
 * Converts an exchange's trading times between JSON and a record. The dates become DateTime
 * values, while the times of day stay text, and the weekdays are a plain list of integers.
 */
#include "model/marketTimingModelClass.h"

namespace marketTimingModelClass {

using json::orNull;
using nlohmann::ordered_json;

TimingData TimingData::fromJson(const json::Object& o) {
    TimingData t;
    t.exchangeName = o.text("exchangeName");
    t.exchangeId = o.number("exchangeId");
    t.startDate = o.dateTime("startDate");
    t.endDate = o.dateTime("endDate");
    t.startTime = o.text("startTime");
    t.endTime = o.text("endTime");
    t.eventLength = o.text("eventLength");
    t.text = o.text("text");
    // These are trading days, so [1,2,3,4,5] means open Monday to Friday and closed at the
    // weekend.
    t.weekOff = o.integerList("weekOff");
    return t;
}

ordered_json TimingData::toJson() const {
    ordered_json out = ordered_json::object();
    out["exchangeName"] = orNull(exchangeName);
    out["exchangeId"] = orNull(exchangeId);
    // Written as a whole DateTime, not cut down to a calendar day as the holiday record does.
    out["startDate"] = orNull(startDate);
    out["endDate"] = orNull(endDate);
    out["startTime"] = orNull(startTime);
    out["endTime"] = orNull(endTime);
    out["eventLength"] = orNull(eventLength);
    out["text"] = orNull(text);
    out["weekOff"] = json::listToJson(weekOff);
    return out;
}

}  // namespace marketTimingModelClass

// Must name the same types as the header's extern template declaration, which relies on this
// instantiation for the reply's code.
template struct envelope::ListReply<marketTimingModelClass::Meta, marketTimingModelClass::TimingData>;
