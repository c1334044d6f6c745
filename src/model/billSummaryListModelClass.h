/*
 * Declares the report line that the envelope's list reply is built on, together with the
 * conversions to and from JSON.
 */
#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"

// The bill figure report: one line per user.
namespace billSummaryListModelClass {

using Meta = meta::MessageMeta;

struct BillSummaryData {
    // fromJson fills the struct by position, so moving a field here means moving its value there
    // too.
    std::optional<Num> buyTotal;
    std::optional<Num> sellTotal;
    std::optional<Num> profitLoss;
    std::optional<QString> userName;
    std::optional<QString> parentUserName;

    static BillSummaryData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using BillSummaryListModel = envelope::ListReply<Meta, BillSummaryData>;

}  // namespace billSummaryListModelClass
