#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/Num.h"

// A position to square off, as the square-off request lists it; only ever sent.
namespace symbolRequestModelClass {

struct SymbolRequestData {
    std::optional<Num> exchangeId;
    std::optional<Num> symbolId;
    std::optional<QString> price;  // see closingPrice

    // The price a position closes at: a short one (total quantity below zero) buys at the ask, any
    // other sells at the bid; two decimals, as the server expects.
    static QString closingPrice(const Num& totalQuantity, const Num& ask, const Num& bid);

    nlohmann::ordered_json toJson() const;
};

}  // namespace symbolRequestModelClass
