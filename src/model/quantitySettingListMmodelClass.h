#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/DateTime.h"
#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"

// One user's quantity limits per symbol, for the quantity settings of the user window.
namespace quantitySettingListMmodelClass {

using Meta = meta::PagedMeta;

// The script quantity row's fields with the two times; numbers may come as numeric text.
struct QuantitySettingData {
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
    std::optional<DateTime> createdAt;
    std::optional<DateTime> updatedAt;

    bool isSelected = false;  // the row's check box in the grid; never written

    static QuantitySettingData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using QuantitySettingListModel = envelope::ListReply<Meta, QuantitySettingData>;

}  // namespace quantitySettingListMmodelClass
