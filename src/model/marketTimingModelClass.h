#pragma once

#include <QString>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "model/DateTime.h"
#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"

// The trading times of one exchange, for the market-timing window.
namespace marketTimingModelClass {

using Meta = meta::MessageMeta;

struct TimingData {
    std::optional<QString> exchangeName;
    std::optional<Num> exchangeId;
    std::optional<DateTime> startDate;
    std::optional<DateTime> endDate;
    std::optional<QString> startTime;  // as the server writes it
    std::optional<QString> endTime;
    std::optional<QString> eventLength;
    std::optional<QString> text;
    // Despite the name, the weekdays the exchange trades on: 1 Monday to 7 Sunday.
    std::vector<std::int64_t> weekOff;

    static TimingData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using MarketTimingModel = envelope::ListReply<Meta, TimingData>;

}  // namespace marketTimingModelClass

// Compiled once, in the model library.
extern template struct envelope::ListReply<marketTimingModelClass::Meta, marketTimingModelClass::TimingData>;
