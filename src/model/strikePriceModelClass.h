#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/DateTime.h"
#include "model/Json.h"
#include "model/Num.h"

// The strikes of one option series, for the market watch's symbol pickers.
namespace strikePriceModelClass {

// One strike. A row made here (the pickers' empty selection) has every field absent.
struct StrikePriceData {
    std::optional<Num> symbolId;  // the option contract's own symbol
    std::optional<DateTime> expiryDate;
    std::optional<QString> masterName;
    std::optional<Num> strikePrice;  // the server may send it as text
    std::optional<QString> name;

    static StrikePriceData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;

    // Strikes are the same contract when their symbol ids are numerically equal (7 and 7.0 alike); two
    // rows without one are the same, so the pickers' empty selection matches any id-less row.
    friend bool operator==(const StrikePriceData& a, const StrikePriceData& b);
};

}  // namespace strikePriceModelClass
