#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "model/Json.h"
#include "model/Num.h"

// The signed-in user's live account figures, the "userData" part of an event-channel "trade" event.
namespace userDataFromScoketModelClass {

// Every figure may arrive as a number or numeric text; anything else leaves it empty.
struct UserDataFromScoket {
    std::optional<Num> credit;
    std::optional<Num> profitLoss;
    std::optional<Num> brokerageTotal;
    std::optional<Num> tradeMarginBalance;
    std::optional<Num> marginBalance;

    static UserDataFromScoket fromJson(const json::Object& o);
    // "credit", "tradeMarginBalance", "marginBalance", "profitLoss", "brokerageTotal".
    nlohmann::ordered_json toJson() const;
};

}  // namespace userDataFromScoketModelClass
