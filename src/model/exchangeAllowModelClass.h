#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "model/Json.h"
#include "model/Num.h"

// Per-exchange permissions of a user, as the user records carry them and the user requests send them.
namespace exchangeAllowModelClass {

// One exchange a client may trade, with its brokerage mode and groups.
struct ExchangeAllow {
    std::optional<Num> exchangeId;
    std::optional<bool> isTurnoverWise;
    std::optional<bool> isSymbolWise;
    std::vector<nlohmann::ordered_json> groupId;  // group ids, kept as the server or the form gave them

    static ExchangeAllow fromJson(const json::Object& o);
    // The server takes the exchange id as text here and an empty group list as null.
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const ExchangeAllow&, const ExchangeAllow&) = default;
};

// One exchange a master may trade, with the groups chosen for it; only ever sent.
struct ExchangeAllowforMaster {
    std::optional<Num> exchangeId;
    // Group ids as the form gathered them. Writing drops the empty-text ids from this list itself, so the
    // form's list matches what was sent; hence mutable.
    mutable std::vector<nlohmann::ordered_json> groupId;

    // The exchange id goes out as a number (unlike ExchangeAllow's text); no groups go out as null.
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const ExchangeAllowforMaster&, const ExchangeAllowforMaster&) = default;
};

}  // namespace exchangeAllowModelClass
