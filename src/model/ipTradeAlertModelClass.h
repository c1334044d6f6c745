#pragma once

#include <QString>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "model/DateTime.h"
#include "model/Json.h"
#include "model/Num.h"

// The IP trade alert, the "ipTradeData" part of an event-channel "trade" event: several users traded
// one symbol from one IP address in a period.
namespace ipTradeAlertModelClass {

// One user's line of the alert.
struct UserWiseDatum {
    std::optional<std::int64_t> totalQuantity;  // a JSON integer; a real or text fails the alert
    std::optional<Num> symbolId;
    std::optional<QString> ipAddress;
    std::optional<Num> userId;  // one id here, where the alert holds a list of them
    std::optional<QString> userName;
    std::optional<QString> symbolName;
    std::optional<QString> symbolTitle;
    std::optional<Num> exchangeId;
    std::optional<QString> exchangeName;
    std::optional<DateTime> startDate;
    std::optional<DateTime> endDate;

    static UserWiseDatum fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

struct IpTradeAlertModel {
    std::optional<std::int64_t> totalQuantity;  // a JSON integer; a real or text fails the alert
    std::optional<Num> symbolId;
    std::optional<QString> ipAddress;
    std::vector<QString> userId;  // the users' ids, as texts
    std::vector<UserWiseDatum> userWiseData;
    std::optional<QString> symbolName;
    std::optional<QString> symbolTitle;
    std::optional<Num> exchangeId;
    std::optional<QString> exchangeName;
    std::optional<DateTime> startDate;
    std::optional<DateTime> endDate;

    static IpTradeAlertModel fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

}  // namespace ipTradeAlertModelClass
