#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"

// The quantity limits per symbol of a group, or of one user, for the script quantity window.
namespace scriptQuantityModelClass {

using Meta = meta::PagedMeta;

// Every number here may come as numeric text; one that is no number reads as none.
struct scriptQuantityData {
    std::optional<Num> userWiseGroupDataAssociationId;
    std::optional<Num> groupId;
    std::optional<QString> groupName;
    std::optional<Num> exchangeId;
    std::optional<QString> exchangeName;
    std::optional<Num> symbolId;
    std::optional<QString> symbolName;
    std::optional<QString> symbolTitle;
    std::optional<Num> lotSize;
    std::optional<Num> quantityMax;
    std::optional<Num> lotMax;
    std::optional<Num> breakQuantity;
    std::optional<Num> breakUpLot;
    std::optional<Num> updatedBy;
    std::optional<QString> updatedByName;
    std::optional<QString> updatedByUserName;
    std::optional<Num> userId;
    std::optional<QString> nameOfUser;
    std::optional<QString> userName;
    std::optional<Num> status;

    static scriptQuantityData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using ScriptQuantityModel = envelope::ListReply<Meta, scriptQuantityData>;

}  // namespace scriptQuantityModelClass
