/*
 * Reads a signed-in user from JSON and writes it back. fromJson wraps the object in a field set
 * built on the shared key table, and fromFields then fills every member from that set, so both
 * entry points follow the same rules. Two spellings of the user id are merged on reading, and only
 * one is written. Values kept raw bypass the optional fields and are written by their own toJson.
 */
#include "model/loginModelClass.h"

namespace loginModelClass {

using json::orNull;
using nlohmann::ordered_json;

namespace {

// Older servers send the id as "id"; "userId" wins whenever it holds one. Read in its place among the
// fields, so a record with more than one bad field fails at the same key as ever.
std::optional<Num> userIdOf(const json::FieldSet& f) {
    // A key read from the field set is named through keys, so a new field needs an entry there as
    // well as a member. The table has 40 names for 39 members because the user id has two.
    std::optional<Num> id = f.number(SignInData::keys("userId"));
    // The test is whether an id is set, not whether it is nonzero. With "userId" 0 and "id" 7 the
    // result is 0; with "id" 7 alone it is 7. When "userId" gives an id, "id" is not converted at
    // all.
    if (!id) id = f.number(SignInData::keys("id"));
    return id;
}

// An absent list and an empty one both go out as [], so the output no longer tells them apart.
ordered_json listOrEmpty(const json::RawValue& list) { return list.isNull() ? ordered_json::array() : list.toJson(); }

}  // namespace

// The temporary field set lives until fromFields has returned, which is long enough for the reads
// made there.
SignInData SignInData::fromJson(const json::Object& o) { return fromFields(json::Fields(o, keys)); }

// Each member straight from what reads it, in wire order. The "...Value" texts and the role's name are
// the same few words in every record, so they share their characters.
SignInData SignInData::fromFields(const json::FieldSet& f) {
    // A reference to the static table, not a copy. It can be constexpr because the table has
    // static storage.
    constexpr const auto& k = keys;
    // Designated initialisers must follow the header's member order, and braces evaluate them left
    // to right, so that order also decides which bad field fails first: with unreadable values in
    // both credit and role, reading stops at credit. A member left out here would simply stay
    // unset, so add new ones in their declared place.
    return {
        .status = f.integer(k("status")),
        .userId = userIdOf(f),
        .name = f.text(k("name")),
        .userName = f.text(k("userName")),
        .phone = f.text(k("phone")),
        .credit = f.lenientNumber(k("credit")),
        .remark = f.text(k("remark")),
        .profitAndLossSharing = f.number(k("profitAndLossSharing")),
        .profitAndLossSharingDownLine = f.number(k("profitAndLossSharingDownLine")),
        .brkSharing = f.number(k("brkSharing")),
        .brkSharingDownLine = f.number(k("brkSharingDownLine")),
        .exchangeAllow = f.rawListText(k("exchangeAllow")),
        .highLowBetweenTradeLimit = f.rawListText(k("highLowBetweenTradeLimit")),
        .firstLogin = f.boolean(k("firstLogin")),
        .changePasswordOnFirstLogin = f.boolean(k("changePasswordOnFirstLogin")),
        .role = f.number(k("role")),
        .roleName = f.recurringText(k("roleName")),
        .parentId = f.lenientNumber(k("parentId")),
        .bet = f.boolean(k("bet")),
        .closeOnly = f.boolean(k("closeOnly")),
        .marginSquareOff = f.boolean(k("marginSquareOff")),
        .freshStopLoss = f.boolean(k("freshStopLoss")),
        .cmpOrder = f.number(k("cmpOrder")),
        .cmpOrderValue = f.recurringText(k("cmpOrderValue")),
        .manualOrder = f.number(k("manualOrder")),
        .manualOrderValue = f.recurringText(k("manualOrderValue")),
        .addMaster = f.number(k("addMaster")),
        .addMasterValue = f.recurringText(k("addMasterValue")),
        .modifyOrder = f.number(k("modifyOrder")),
        .modifyOrderValue = f.recurringText(k("modifyOrderValue")),
        .autoSquareOff = f.number(k("autoSquareOff")),
        .autoSquareOffValue = f.recurringText(k("autoSquareOffValue")),
        .noOfLogin = f.number(k("noOfLogin")),
        .lastLoginTime = f.text(k("lastLoginTime")),
        .lastLogoutTime = f.text(k("lastLogoutTime")),
        .leverage = f.raw(k("leverage")),
        .cutOff = f.lenientNumber(k("cutOff")),
        .intraday = f.number(k("intraday")),
        .intradayValue = f.recurringText(k("intradayValue")),
    };
}

// Writes 39 keys in member order, which ordered_json keeps. Unset fields are assigned too, so the
// set of keys is the same for every user.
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
    out["exchangeAllow"] = listOrEmpty(exchangeAllow);
    out["highLowBetweenTradeLimit"] = listOrEmpty(highLowBetweenTradeLimit);
    out["firstLogin"] = orNull(firstLogin);
    out["changePasswordOnFirstLogin"] = orNull(changePasswordOnFirstLogin);
    out["role"] = orNull(role);
    // Written from its own field, not worked out from role. Code that changes role has to set
    // roleName as well.
    out["roleName"] = orNull(roleName);
    out["parentId"] = orNull(parentId);
    out["bet"] = orNull(bet);
    out["closeOnly"] = orNull(closeOnly);
    out["marginSquareOff"] = orNull(marginSquareOff);
    out["freshStopLoss"] = orNull(freshStopLoss);
    out["cmpOrder"] = orNull(cmpOrder);
    // Like the other "...Value" texts, this is independent of the number beside it: change
    // cmpOrder alone and the old text still goes out.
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
    // Both times are held as text, not as DateTime, so no format or zone conversion happens
    // between reading and writing.
    out["lastLoginTime"] = orNull(lastLoginTime);
    out["lastLogoutTime"] = orNull(lastLogoutTime);
    // Not passed through listOrEmpty, because leverage may be any kind of value and an empty list
    // would be wrong for an absent one.
    out["leverage"] = leverage.toJson();
    out["cutOff"] = orNull(cutOff);
    out["intraday"] = orNull(intraday);
    out["intradayValue"] = orNull(intradayValue);
    return out;
}

}  // namespace loginModelClass
