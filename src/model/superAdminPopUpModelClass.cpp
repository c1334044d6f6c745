/*
 * Reads and writes the bulk-trade alert for one symbol. Both directions name each key themselves,
 * and their orders differ on purpose: reading follows the server, writing follows the struct.
 */
#include "model/superAdminPopUpModelClass.h"

namespace superAdminPopUpModelClass {

using json::orNull;
using nlohmann::ordered_json;

// The row is filled by assignment, since designated initializers would force the declaration order
// on the reads.
SuperAdminPopUpModel SuperAdminPopUpModel::fromJson(const json::Object& o) {
    SuperAdminPopUpModel a;
    // The server's order: both ids before the names.
    a.buyTotalQuantity = o.lenientNumber("buyTotalQuantity");
    a.sellTotalQuantity = o.lenientNumber("sellTotalQuantity");
    a.totalQuantity = o.lenientNumber("totalQuantity");
    a.symbolId = o.lenientNumber("symbolId");
    a.exchangeId = o.lenientNumber("exchangeId");
    a.symbolName = o.text("symbolName");
    a.symbolTitle = o.text("symbolTitle");
    a.exchangeName = o.text("exchangeName");
    a.startDate = o.dateTime("startDate");
    a.endDate = o.dateTime("endDate");
    return a;
}

// Here symbolId is followed by the symbol's name and title, and exchangeId comes after them, so
// copying the order of fromJson would change the output.
ordered_json SuperAdminPopUpModel::toJson() const {
    ordered_json out = ordered_json::object();
    out["buyTotalQuantity"] = orNull(buyTotalQuantity);
    out["sellTotalQuantity"] = orNull(sellTotalQuantity);
    out["totalQuantity"] = orNull(totalQuantity);
    out["symbolId"] = orNull(symbolId);
    out["symbolName"] = orNull(symbolName);
    out["symbolTitle"] = orNull(symbolTitle);
    out["exchangeId"] = orNull(exchangeId);
    out["exchangeName"] = orNull(exchangeName);
    out["startDate"] = orNull(startDate);
    out["endDate"] = orNull(endDate);
    return out;
}

}  // namespace superAdminPopUpModelClass
