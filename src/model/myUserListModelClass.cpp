/*
 * Reads and writes the records of the user tree: a user, its group assignments and, through the
 * same reader, the users below it. Each record is filled key by key from a JSON object, with the
 * choice of reader (strict, lenient, raw or list) deciding what the server may send for that key.
 * The two switches differ from the other fields in being given a value at read time even when
 * their key is absent. Writing is not an exact mirror of reading, since some fields are left out
 * and the key order differs. Equality looks at the user id alone.
 */
#include "model/myUserListModelClass.h"

namespace myUserListModelClass {

using exchangeAllowModelClass::ExchangeAllow;
using json::orNull;
using nlohmann::ordered_json;

namespace {

// A user's dates may come as the empty text when the event never happened.
std::optional<DateTime> userDate(const json::Object& o, std::string_view key) {
    return o.dateTime(key, json::EmptyDate::IsAbsent);
}

// The switches exist once read, off when the server leaves them out.
ObservableFlag flag(const json::Object& o, std::string_view key) {
    return ObservableFlag(o.boolean(key).value_or(false));
}

bool sameNumber(const std::optional<Num>& a, const std::optional<Num>& b) {
    // Two absent numbers match, and an absent one never matches a present one. Past this line both
    // hold a value, so the dereferences below are valid.
    if (!a || !b) return !a && !b;
    // Integers are compared as integers because a double cannot tell large neighbours apart:
    // 9007199254740993 and 9007199254740992 become the same double. Only when one side is
    // fractional in form, as in 7 against 7.0, does the comparison fall through to doubles.
    if (a->isInteger() && b->isInteger()) return a->toInt() == b->toInt();
    return a->toDouble() == b->toDouble();
}

}  // namespace

// Ids go through number() and the 1/0 style settings through integer(), matching the member types
// Num and std::int64_t. Keys and member names differ in two places, "_id" for id and "__v" for v,
// and toJson must use the same key texts for a record to survive a round trip.
AssignGroupDatum AssignGroupDatum::fromJson(const json::Object& o) {
    AssignGroupDatum a;
    a.id = o.number("_id");
    a.groupId = o.number("groupId");
    a.userId = o.number("userId");
    a.exchangeId = o.number("exchangeId");
    a.autoSquareOff = o.integer("autoSquareOff");
    a.onlySquareOff = o.integer("onlySquareOff");
    a.isTurnoverWise = o.boolean("isTurnoverWise");
    a.isSymbolWise = o.boolean("isSymbolWise");
    a.status = o.integer("status");
    a.v = o.integer("__v");
    // Unlike the dates of UserData, these are read without EmptyDate::IsAbsent, so the reader's
    // default rule for an empty text applies.
    a.createdAt = o.dateTime("createdAt");
    a.updatedAt = o.dateTime("updatedAt");
    return a;
}

ordered_json AssignGroupDatum::toJson() const {
    ordered_json out = ordered_json::object();
    out["_id"] = orNull(id);
    out["groupId"] = orNull(groupId);
    out["userId"] = orNull(userId);
    out["exchangeId"] = orNull(exchangeId);
    out["autoSquareOff"] = orNull(autoSquareOff);
    out["onlySquareOff"] = orNull(onlySquareOff);
    out["isTurnoverWise"] = orNull(isTurnoverWise);
    out["isSymbolWise"] = orNull(isSymbolWise);
    out["status"] = orNull(status);
    out["__v"] = orNull(v);
    out["createdAt"] = orNull(createdAt);
    out["updatedAt"] = orNull(updatedAt);
    return out;
}

// Starts from an empty record and fills it member by member, so a field added to the struct stays
// empty until a line is added here, and nothing warns about it. The same goes for toJson.
UserData UserData::fromJson(const json::Object& o) {
    UserData u;
    u.status = o.integer("status");
    u.userId = o.number("userId");
    u.name = o.text("name");
    u.userName = o.text("userName");
    u.phone = o.text("phone");
    // The lenient readers also take a number sent as text, so "1500" is as good as 1500. Changing
    // one of these fields to number() would narrow what the server may send for it.
    u.credit = o.lenientNumber("credit");
    u.initialCredit = o.lenientNumber("initialCredit");
    u.balance = o.lenientNumber("balance");
    u.tradeMarginBalance = o.lenientNumber("tradeMarginBalance");
    u.marginBalance = o.lenientNumber("marginBalance");
    u.remark = o.text("remark");
    u.profitAndLossSharing = o.number("profitAndLossSharing");
    u.profitAndLossSharingDownLine = o.number("profitAndLossSharingDownLine");
    u.brkSharing = o.number("brkSharing");
    u.brkSharingDownLine = o.number("brkSharingDownLine");
    u.exchangeAllow = o.list<ExchangeAllow>("exchangeAllow");
    u.assignGroupData = o.list<AssignGroupDatum>("assignGroupData");
    // Kept as raw JSON because the elements may be ids or names; toJson can then hand each back in
    // the kind it came in.
    u.highLowBetweenTradeLimit = o.rawList("highLowBetweenTradeLimit");
    u.firstLogin = o.boolean("firstLogin");
    u.changePasswordOnFirstLogin = o.boolean("changePasswordOnFirstLogin");
    u.role = o.lenientNumber("role");
    u.roleName = o.text("roleName");
    u.parentId = o.lenientNumber("parentId");
    u.parentUser = o.text("parentUser");
    u.bet = o.boolean("bet");
    u.closeOnly = o.boolean("closeOnly");
    // Always creates the switch, so views have something to watch on any record that was read. A
    // plain boolean() result would leave absent and off as two different states.
    u.fifteenDays = flag(o, "fifteenDays");
    u.marginSquareOff = o.boolean("marginSquareOff");
    u.freshStopLoss = o.boolean("freshStopLoss");
    u.cmpOrder = o.integer("cmpOrder");
    u.cmpOrderValue = o.text("cmpOrderValue");
    u.manualOrder = o.integer("manualOrder");
    u.manualOrderValue = o.text("manualOrderValue");
    u.marketOrder = o.integer("marketOrder");
    u.marketOrderValue = o.text("marketOrderValue");
    u.addMaster = o.integer("addMaster");
    u.addMasterValue = o.text("addMasterValue");
    u.modifyOrder = o.integer("modifyOrder");
    u.modifyOrderValue = o.text("modifyOrderValue");
    u.executePendingOrder = o.integer("executePendingOrder");
    u.executePendingOrderValue = o.text("executePendingOrderValue");
    u.deleteTrade = o.integer("deleteTrade");
    u.deleteTradeValue = o.text("deleteTradeValue");
    u.cancelTrade = o.integer("cancelTrade");
    u.cancelTradeValue = o.text("cancelTradeValue");
    u.autoSquareOff = o.integer("autoSquareOff");
    u.autoSquareOffValue = o.text("autoSquareOffValue");
    u.noOfLogin = o.integer("noOfLogin");
    u.lastLoginTime = userDate(o, "lastLoginTime");
    u.lastLogoutTime = userDate(o, "lastLogoutTime");
    u.leverage = o.text("leverage");
    u.cutOff = o.lenientInteger("cutOff");
    u.intraday = o.integer("intraday");
    u.intradayValue = o.text("intradayValue");
    u.createdAt = userDate(o, "createdAt");
    u.ipAddress = o.text("ipAddress");
    u.deviceToken = o.text("deviceToken");
    u.deviceId = o.text("deviceId");
    u.deviceType = o.text("deviceType");
    u.profitLoss = o.lenientNumber("profitLoss");
    u.brokerageTotal = o.lenientNumber("brokerageTotal");
    u.freshLimitSL = flag(o, "freshLimitSL");
    u.viewOnly = o.boolean("viewOnly");
    u.onlyView = o.lenientNumber("onlyView");  // the program itself writes it as text
    u.ourProfitAndLossSharing = o.number("ourProfitAndLossSharing");
    u.ourBrkSharing = o.number("ourBrkSharing");
    u.allowedDevices = o.number("allowedDevices");
    u.highLowSLLimitPercentage = o.boolean("highLowSLLimitPercentage");
    // Each child is a full UserData, so this line makes the reading recursive and its depth
    // follows the nesting of the reply. The member is spelled childeren but the key is "children";
    // the key text is what has to match the server.
    u.childeren = o.list<UserData>("children");
    u.allowChatWithSuperAdmin = o.boolean("allowChatWithSuperAdmin");
    u.maximumAllowedMasters = o.lenientNumber("maximumAllowedMasters");
    u.maximumAllowedClients = o.lenientNumber("maximumAllowedClients");
    u.isRent = o.boolean("isRent");
    return u;
}

ordered_json UserData::toJson() const {
    ordered_json out = ordered_json::object();
    out["status"] = orNull(status);
    out["userId"] = orNull(userId);
    out["name"] = orNull(name);
    out["userName"] = orNull(userName);
    out["phone"] = orNull(phone);
    out["credit"] = orNull(credit);
    out["initialCredit"] = orNull(initialCredit);
    out["balance"] = orNull(balance);
    out["tradeMarginBalance"] = orNull(tradeMarginBalance);
    out["marginBalance"] = orNull(marginBalance);
    out["remark"] = orNull(remark);
    // value() is empty only for a record without a switch, such as one built in the program. A
    // record read without this key already holds false, so it is written as false and the absence
    // is not preserved.
    out["fifteenDays"] = orNull(fifteenDays.value());
    out["profitAndLossSharing"] = orNull(profitAndLossSharing);
    out["profitAndLossSharingDownLine"] = orNull(profitAndLossSharingDownLine);
    out["brkSharing"] = orNull(brkSharing);
    out["brkSharingDownLine"] = orNull(brkSharingDownLine);
    out["exchangeAllow"] = json::listToJson(exchangeAllow);
    out["assignGroupData"] = json::listToJson(assignGroupData);
    out["highLowBetweenTradeLimit"] = json::listToJson(highLowBetweenTradeLimit);
    out["firstLogin"] = orNull(firstLogin);
    out["changePasswordOnFirstLogin"] = orNull(changePasswordOnFirstLogin);
    out["role"] = orNull(role);
    out["roleName"] = orNull(roleName);
    out["parentId"] = orNull(parentId);
    out["parentUser"] = orNull(parentUser);
    out["bet"] = orNull(bet);
    out["closeOnly"] = orNull(closeOnly);
    out["marginSquareOff"] = orNull(marginSquareOff);
    out["freshStopLoss"] = orNull(freshStopLoss);
    out["cmpOrder"] = orNull(cmpOrder);
    out["cmpOrderValue"] = orNull(cmpOrderValue);
    out["manualOrder"] = orNull(manualOrder);
    out["manualOrderValue"] = orNull(manualOrderValue);
    out["marketOrder"] = orNull(marketOrder);
    out["marketOrderValue"] = orNull(marketOrderValue);
    out["addMaster"] = orNull(addMaster);
    out["addMasterValue"] = orNull(addMasterValue);
    out["modifyOrder"] = orNull(modifyOrder);
    out["modifyOrderValue"] = orNull(modifyOrderValue);
    out["executePendingOrder"] = orNull(executePendingOrder);
    out["executePendingOrderValue"] = orNull(executePendingOrderValue);
    out["deleteTrade"] = orNull(deleteTrade);
    out["deleteTradeValue"] = orNull(deleteTradeValue);
    out["cancelTrade"] = orNull(cancelTrade);
    out["cancelTradeValue"] = orNull(cancelTradeValue);
    out["autoSquareOff"] = orNull(autoSquareOff);
    out["autoSquareOffValue"] = orNull(autoSquareOffValue);
    out["noOfLogin"] = orNull(noOfLogin);
    out["lastLoginTime"] = orNull(lastLoginTime);
    out["lastLogoutTime"] = orNull(lastLogoutTime);
    out["leverage"] = orNull(leverage);
    out["cutOff"] = orNull(cutOff);
    out["intraday"] = orNull(intraday);
    out["intradayValue"] = orNull(intradayValue);
    out["createdAt"] = orNull(createdAt);
    out["ipAddress"] = orNull(ipAddress);
    out["deviceToken"] = orNull(deviceToken);
    out["deviceId"] = orNull(deviceId);
    out["deviceType"] = orNull(deviceType);
    out["profitLoss"] = orNull(profitLoss);
    out["brokerageTotal"] = orNull(brokerageTotal);
    out["freshLimitSL"] = orNull(freshLimitSL.value());
    out["ourProfitAndLossSharing"] = orNull(ourProfitAndLossSharing);
    out["ourBrkSharing"] = orNull(ourBrkSharing);
    out["viewOnly"] = orNull(viewOnly);
    out["onlyView"] = orNull(onlyView);
    out["allowedDevices"] = orNull(allowedDevices);
    out["highLowSLLimitPercentage"] = orNull(highLowSLLimitPercentage);
    out["allowChatWithSuperAdmin"] = orNull(allowChatWithSuperAdmin);
    out["maximumAllowedMasters"] = orNull(maximumAllowedMasters);
    out["maximumAllowedClients"] = orNull(maximumAllowedClients);
    // The sub-users and isRent were never added to out, so a user written and read back comes up
    // with an empty childeren list and no isRent. Do not use this pair to copy a branch of the
    // tree.
    return out;
}

// Two snapshots of one user with different balances are equal, so this finds a user in a list but
// cannot tell whether its record changed. Two users that both lack an id are equal as well.
bool operator==(const UserData& a, const UserData& b) { return sameNumber(a.userId, b.userId); }

}  // namespace myUserListModelClass

// Supplies the one compiled copy that the header's extern template declaration promises; without
// it, code that includes the header may find no definition to link. It stands outside the
// namespace above because an explicit instantiation must appear in a namespace that encloses its
// template.
template struct envelope::ListReply<myUserListModelClass::Meta, myUserListModelClass::UserData>;
