#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/DateTime.h"
#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"

// The positions that have stayed open, per user and symbol, with how many days they have been held.
namespace positionTrackListModelClass {

using Meta = meta::PagedMeta;

// One tracked position. Numbers may arrive as numeric text; one that is no number reads as none.
// Built by designated initializers (every wire field may be left out).
struct PositionTrackData {
    std::optional<Num> tradeId;
    std::optional<Num> positionId;
    std::optional<Num> userId;
    std::optional<Num> parentId;
    std::optional<QString> naOfUser;
    std::optional<QString> userName;
    std::optional<Num> symbolId;
    std::optional<QString> symbolName;
    std::optional<QString> symbolTitle;
    std::optional<Num> quantity;
    std::optional<Num> lotSize;
    std::optional<Num> price;  // the opening average
    std::optional<Num> totalQuantity;
    std::optional<QString> orderType;
    std::optional<QString> ipAddress;
    std::optional<QString> deviceId;
    std::optional<QString> status;
    std::optional<DateTime> createdAt;  // "" fails, as any text that is no date
    std::optional<DateTime> updatedAt;
    std::optional<Num> positionDays;

    static constexpr json::Keys<20> keys{{"tradeId",  "positionId", "userId",        "parentId",    "naOfUser",
                                          "userName", "symbolId",   "symbolName",    "symbolTitle", "quantity",
                                          "lotSize",  "price",      "totalQuantity", "orderType",   "ipAddress",
                                          "deviceId", "status",     "createdAt",     "updatedAt",   "positionDays"}};
    static PositionTrackData fromFields(const json::FieldSet& f);
    static PositionTrackData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using PositionTrackListModel = envelope::ListReply<Meta, PositionTrackData>;

}  // namespace positionTrackListModelClass
