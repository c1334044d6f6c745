#pragma once

#include <QString>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"

// The settlement of a period: the users with a profit and those with a loss, and the net result.
namespace settelementListModelClass {

using Meta = meta::SettlementListMeta;

// One user's line, in either list. Numbers may arrive as numeric text; one that is no number reads
// as none.
struct Profit {
    std::optional<Num> userId;
    std::optional<QString> userName;
    std::optional<QString> name;
    std::optional<QString> displayName;
    std::optional<Num> profitLoss;
    std::optional<Num> brokerageTotal;
    std::optional<Num> total;
    std::optional<QString> createdAt;  // kept as the text received, a date or not

    static Profit fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

// The settlement itself: one object, not a list. Built by designated initializers (every wire field
// may be left out); the totals the screens add up always start at zero.
struct SettelementData {
    std::vector<Profit> profit;
    std::vector<Profit> loss;
    // Sums of the lines, filled by the screens after a load; never on the wire.
    double profitPLTotal = 0.0;
    double profitBrkTotal = 0.0;
    double profitTotal = 0.0;
    double lossPLTotal = 0.0;
    double lossBrkTotal = 0.0;
    double lossTotal = 0.0;
    std::optional<std::int64_t> plStatus;  // 1: `myPLTotal` is a profit, 0: a loss
    std::optional<Num> myPLTotal;

    static SettelementData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using SettlementListModel = envelope::RecordReply<Meta, SettelementData>;

}  // namespace settelementListModelClass
