/*
 * Reads one row of a user's quantity limits and writes it back as JSON. A row comes in as an
 * object, which fromJson pairs with the key table and hands to fromFields, so both entry points
 * fill a row the same way. Writing reuses the base row's toJson and adds to its result.
 */
#include "model/quantitySettingListMmodelClass.h"

namespace quantitySettingListMmodelClass {

using json::orNull;
using nlohmann::ordered_json;

QuantitySettingData QuantitySettingData::fromJson(const json::Object& o) { return fromFields(json::Fields(o, keys)); }

// As scriptQuantityData::fromJson reads them, then the two times.
QuantitySettingData QuantitySettingData::fromFields(const json::FieldSet& f) {
    constexpr const auto& k = keys;
    QuantitySettingData q;
    // The inherited fields are filled here one by one, because the base reader returns a plain
    // scriptQuantityData without the times. A field added to the base must also be added here and
    // to the key table, whose size is now 22: 20 inherited keys and two times.
    q.userWiseGroupDataAssociationId = f.lenientNumber(k("userWiseGroupDataAssociationId"));
    q.groupId = f.lenientNumber(k("groupId"));
    q.groupName = f.recurringText(k("groupName"));
    q.exchangeId = f.lenientNumber(k("exchangeId"));
    q.exchangeName = f.recurringText(k("exchangeName"));
    q.symbolId = f.lenientNumber(k("symbolId"));
    q.symbolName = f.text(k("symbolName"));
    q.symbolTitle = f.text(k("symbolTitle"));
    q.lotSize = f.lenientNumber(k("lotSize"));
    q.quantityMax = f.lenientNumber(k("quantityMax"));
    q.lotMax = f.lenientNumber(k("lotMax"));
    q.breakQuantity = f.lenientNumber(k("breakQuantity"));
    q.breakUpLot = f.lenientNumber(k("breakUpLot"));
    q.updatedBy = f.lenientNumber(k("updatedBy"));
    q.updatedByName = f.recurringText(k("updatedByName"));
    q.updatedByUserName = f.recurringText(k("updatedByUserName"));
    q.userId = f.lenientNumber(k("userId"));
    q.nameOfUser = f.recurringText(k("nameOfUser"));
    q.userName = f.recurringText(k("userName"));
    q.status = f.lenientNumber(k("status"));
    q.createdAt = f.dateTime(k("createdAt"));
    q.updatedAt = f.dateTime(k("updatedAt"));
    return q;
}

// The script quantity row's keys, then the two times.
ordered_json QuantitySettingData::toJson() const {
    // The base name is required: a bare toJson() would call this same method and recurse without
    // end.
    ordered_json out = scriptQuantityData::toJson();
    out["createdAt"] = orNull(createdAt);
    out["updatedAt"] = orNull(updatedAt);
    return out;
}

}  // namespace quantitySettingListMmodelClass
