/*
 * Writes the broker record as a JSON object with one key per field. The optionals go through
 * orNull and the two lists through listToJson, so each key is present even for an unfilled record.
 * Data flows one way, from the struct to JSON.
 */
#include "model/brokerListModelClass.h"

namespace brokerListModelClass {

using json::orNull;
using nlohmann::ordered_json;

ordered_json BrokerListModelData::toJson() const {
    // ordered_json keeps insertion order, so the sequence of assignments below is the key order of
    // the output.
    ordered_json out = ordered_json::object();
    out["status"] = orNull(status);
    out["userId"] = orNull(userId);
    out["name"] = orNull(name);
    out["userName"] = orNull(userName);
    out["phone"] = orNull(phone);
    out["credit"] = orNull(credit);
    out["remark"] = orNull(remark);
    out["profitAndLossSharing"] = orNull(profitAndLossSharing);
    out["profitAndLossSharingDownLine"] = orNull(profitAndLossSharingDownLine);
    out["brkSharing"] = orNull(brkSharing);
    out["brkSharingDownLine"] = orNull(brkSharingDownLine);
    // Vectors have no absent state, so the two lists need a different helper from the optionals
    // around them.
    out["exchangeAllow"] = json::listToJson(exchangeAllow);
    out["highLowBetweenTradeLimit"] = json::listToJson(highLowBetweenTradeLimit);
    out["firstLogin"] = orNull(firstLogin);
    out["changePasswordOnFirstLogin"] = orNull(changePasswordOnFirstLogin);
    out["role"] = orNull(role);
    out["parentId"] = orNull(parentId);
    out["bet"] = orNull(bet);
    out["closeOnly"] = orNull(closeOnly);
    out["marginSquareOff"] = orNull(marginSquareOff);
    out["freshStopLoss"] = orNull(freshStopLoss);
    // The setting is an integer and its Value partner is text; they are written independently, so
    // one can be null while the other is set.
    out["cmpOrder"] = orNull(cmpOrder);
    out["cmpOrderValue"] = orNull(cmpOrderValue);
    out["manualOrder"] = orNull(manualOrder);
    out["manualOrderValue"] = orNull(manualOrderValue);
    out["addMaster"] = orNull(addMaster);
    out["addMasterValue"] = orNull(addMasterValue);
    out["modifyOrder"] = orNull(modifyOrder);
    out["modifyOrderValue"] = orNull(modifyOrderValue);
    out["autoSquareOff"] = orNull(autoSquareOff);
    out["autoSquareOffValue"] = orNull(autoSquareOffValue);
    out["noOfLogin"] = orNull(noOfLogin);
    out["lastLoginTime"] = orNull(lastLoginTime);
    out["lastLogoutTime"] = orNull(lastLogoutTime);
    out["leverage"] = orNull(leverage);
    out["cutOff"] = orNull(cutOff);
    out["intraday"] = orNull(intraday);
    out["intradayValue"] = orNull(intradayValue);
    return out;
}

}  // namespace brokerListModelClass
