#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/DateTime.h"
#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"

// The holidays of one exchange, for the market-timing window.
namespace holidayListModelClass {

using Meta = meta::MessageMeta;

struct HolidayData {
    std::optional<DateTime> startDate;
    std::optional<DateTime> endDate;
    std::optional<QString> text;  // the holiday's name, shown in place of the trading times

    static HolidayData fromJson(const json::Object& o);
    // The dates go out as calendar days ("2025-03-05") in the zone they were read in; a missing date
    // as null.
    nlohmann::ordered_json toJson() const;
};

using HolidayListModel = envelope::ListReply<Meta, HolidayData>;

}  // namespace holidayListModelClass

// Compiled once, in the model library.
extern template struct envelope::ListReply<holidayListModelClass::Meta, holidayListModelClass::HolidayData>;
