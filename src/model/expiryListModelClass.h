#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/DateTime.h"
#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"

// The expiries of one symbol, the market watch's first step to an option contract.
namespace expiryListModelClass {

using Meta = meta::PagedMeta;

// A row made here (the pickers' empty selection) has every field absent.
struct expiryData {
    std::optional<Num> symbolId;  // a symbol id that is no number reads as none
    std::optional<DateTime> expiryDate;
    std::optional<QString> masterName;
    std::optional<QString> name;

    static expiryData fromJson(const json::Object& o);
    // The symbol id goes out as text, unlike a strike row's.
    nlohmann::ordered_json toJson() const;
};

using ExpiryListmodel = envelope::ListReply<Meta, expiryData>;

}  // namespace expiryListModelClass
