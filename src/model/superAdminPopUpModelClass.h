#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/DateTime.h"
#include "model/Json.h"
#include "model/Num.h"

// The bulk-trade alert, the "alertTradeData" part of an event-channel "trade" event: the quantities
// of one symbol bought and sold in a period.
namespace superAdminPopUpModelClass {

struct SuperAdminPopUpModel {
    // Numbers or numeric text; anything else leaves them empty.
    std::optional<Num> buyTotalQuantity;
    std::optional<Num> sellTotalQuantity;
    std::optional<Num> totalQuantity;
    std::optional<Num> symbolId;
    std::optional<QString> symbolName;
    std::optional<QString> symbolTitle;
    std::optional<Num> exchangeId;
    std::optional<QString> exchangeName;
    std::optional<DateTime> startDate;
    std::optional<DateTime> endDate;

    static SuperAdminPopUpModel fromJson(const json::Object& o);
    // In declaration order, which is not the order the server sends.
    nlohmann::ordered_json toJson() const;
};

}  // namespace superAdminPopUpModelClass
