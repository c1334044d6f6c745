/*
 * Reads and writes the quantity limits of one symbol, with the group, exchange and user they
 * belong to. The writer also serves QuantitySettingData, which derives from this row and appends
 * its two times to the object built here, so a change to these keys or their order shows in both
 * outputs. The reader is not shared: the derived row fills the same fields itself.
 */
#include "model/scriptQuantityModelClass.h"

namespace scriptQuantityModelClass {

using json::orNull;
using nlohmann::ordered_json;

// The ids, limits and status go through lenientNumber, so a lotMax sent as the text "50" reads as
// the number 50. Each field is read on its own, and a missing one does not affect the others.
scriptQuantityData scriptQuantityData::fromJson(const json::Object& o) {
    scriptQuantityData q;
    q.userWiseGroupDataAssociationId = o.lenientNumber("userWiseGroupDataAssociationId");
    q.groupId = o.lenientNumber("groupId");
    q.groupName = o.text("groupName");
    q.exchangeId = o.lenientNumber("exchangeId");
    q.exchangeName = o.text("exchangeName");
    q.symbolId = o.lenientNumber("symbolId");
    q.symbolName = o.text("symbolName");
    q.symbolTitle = o.text("symbolTitle");
    q.lotSize = o.lenientNumber("lotSize");
    q.quantityMax = o.lenientNumber("quantityMax");
    q.lotMax = o.lenientNumber("lotMax");
    q.breakQuantity = o.lenientNumber("breakQuantity");
    q.breakUpLot = o.lenientNumber("breakUpLot");
    q.updatedBy = o.lenientNumber("updatedBy");
    q.updatedByName = o.text("updatedByName");
    q.updatedByUserName = o.text("updatedByUserName");
    q.userId = o.lenientNumber("userId");
    q.nameOfUser = o.text("nameOfUser");
    q.userName = o.text("userName");
    q.status = o.lenientNumber("status");
    return q;
}

// Keys are written even for empty fields, in the order of the statements. It is not virtual:
// called through a scriptQuantityData reference, it leaves out the times of a derived row.
ordered_json scriptQuantityData::toJson() const {
    ordered_json out = ordered_json::object();
    out["userWiseGroupDataAssociationId"] = orNull(userWiseGroupDataAssociationId);
    out["groupId"] = orNull(groupId);
    out["groupName"] = orNull(groupName);
    out["exchangeId"] = orNull(exchangeId);
    out["exchangeName"] = orNull(exchangeName);
    out["symbolId"] = orNull(symbolId);
    out["symbolName"] = orNull(symbolName);
    out["symbolTitle"] = orNull(symbolTitle);
    out["lotSize"] = orNull(lotSize);
    out["quantityMax"] = orNull(quantityMax);
    out["lotMax"] = orNull(lotMax);
    out["breakQuantity"] = orNull(breakQuantity);
    out["breakUpLot"] = orNull(breakUpLot);
    out["updatedBy"] = orNull(updatedBy);
    out["updatedByName"] = orNull(updatedByName);
    out["updatedByUserName"] = orNull(updatedByUserName);
    out["userId"] = orNull(userId);
    out["nameOfUser"] = orNull(nameOfUser);
    out["userName"] = orNull(userName);
    out["status"] = orNull(status);
    return out;
}

}  // namespace scriptQuantityModelClass
