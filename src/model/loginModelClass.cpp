#include "model/loginModelClass.h"

namespace loginModelClass {

using json::orNull;
using nlohmann::ordered_json;

SignInData SignInData::fromJson(const json::Object& o) {
    SignInData s;
    s.status = o.integer("status");
    s.userId = o.number("userId");
    if (!s.userId) s.userId = o.number("id");
    s.name = o.text("name");
    s.userName = o.text("userName");
    s.phone = o.text("phone");
    s.credit = o.lenientNumber("credit");
    s.remark = o.text("remark");
    s.profitAndLossSharing = o.number("profitAndLossSharing");
    s.profitAndLossSharingDownLine = o.number("profitAndLossSharingDownLine");
    s.brkSharing = o.number("brkSharing");
    s.brkSharingDownLine = o.number("brkSharingDownLine");
    s.exchangeAllow = o.rawList("exchangeAllow");
    s.highLowBetweenTradeLimit = o.rawList("highLowBetweenTradeLimit");
    s.firstLogin = o.boolean("firstLogin");
    s.changePasswordOnFirstLogin = o.boolean("changePasswordOnFirstLogin");
    s.role = o.number("role");
    s.roleName = o.text("roleName");
    s.parentId = o.lenientNumber("parentId");
    s.bet = o.boolean("bet");
    s.closeOnly = o.boolean("closeOnly");
    s.marginSquareOff = o.boolean("marginSquareOff");
    s.freshStopLoss = o.boolean("freshStopLoss");
    s.cmpOrder = o.number("cmpOrder");
    s.cmpOrderValue = o.text("cmpOrderValue");
    s.manualOrder = o.number("manualOrder");
    s.manualOrderValue = o.text("manualOrderValue");
    s.addMaster = o.number("addMaster");
    s.addMasterValue = o.text("addMasterValue");
    s.modifyOrder = o.number("modifyOrder");
    s.modifyOrderValue = o.text("modifyOrderValue");
    s.autoSquareOff = o.number("autoSquareOff");
    s.autoSquareOffValue = o.text("autoSquareOffValue");
    s.noOfLogin = o.number("noOfLogin");
    s.lastLoginTime = o.text("lastLoginTime");
    s.lastLogoutTime = o.text("lastLogoutTime");
    s.leverage = o.any("leverage");
    s.cutOff = o.lenientNumber("cutOff");
    s.intraday = o.number("intraday");
    s.intradayValue = o.text("intradayValue");
    return s;
}

ordered_json SignInData::toJson() const {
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
    out["exchangeAllow"] = json::listToJson(exchangeAllow);
    out["highLowBetweenTradeLimit"] = json::listToJson(highLowBetweenTradeLimit);
    out["firstLogin"] = orNull(firstLogin);
    out["changePasswordOnFirstLogin"] = orNull(changePasswordOnFirstLogin);
    out["role"] = orNull(role);
    out["roleName"] = orNull(roleName);
    out["parentId"] = orNull(parentId);
    out["bet"] = orNull(bet);
    out["closeOnly"] = orNull(closeOnly);
    out["marginSquareOff"] = orNull(marginSquareOff);
    out["freshStopLoss"] = orNull(freshStopLoss);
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

}  // namespace loginModelClass
