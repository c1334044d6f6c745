#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/DateTime.h"
#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"
#include "model/scriptQuantityModelClass.h"

// One user's quantity limits per symbol, for the quantity settings of the user window.
namespace quantitySettingListMmodelClass {

using Meta = meta::PagedMeta;

// The script quantity row with the two times; numbers may come as numeric text.
struct QuantitySettingData : scriptQuantityModelClass::scriptQuantityData {
    std::optional<DateTime> createdAt;
    std::optional<DateTime> updatedAt;

    bool isSelected = false;  // the row's check box in the grid; never written

    // A list holds up to 100,000 of them: read in one walk over the keys, in wire order.
    static constexpr json::Keys<22> keys{{"userWiseGroupDataAssociationId",
                                          "groupId",
                                          "groupName",
                                          "exchangeId",
                                          "exchangeName",
                                          "symbolId",
                                          "symbolName",
                                          "symbolTitle",
                                          "lotSize",
                                          "quantityMax",
                                          "lotMax",
                                          "breakQuantity",
                                          "breakUpLot",
                                          "updatedBy",
                                          "updatedByName",
                                          "updatedByUserName",
                                          "userId",
                                          "nameOfUser",
                                          "userName",
                                          "status",
                                          "createdAt",
                                          "updatedAt"}};
    static QuantitySettingData fromFields(const json::FieldSet& f);
    static QuantitySettingData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using QuantitySettingListModel = envelope::ListReply<Meta, QuantitySettingData>;

}  // namespace quantitySettingListMmodelClass
