/*
 * Reads the user record returned after an account is created or edited, and writes it back to
 * JSON. fromJson and toJson are hand-written mirrors over the same sixteen keys, so a field added
 * to one must be added to the other. An absent scalar is still written, as null, and does not drop
 * out of the object.
 */
#include "model/createUserModelClass.h"

namespace createUserModelClass {

using json::orNull;
using nlohmann::ordered_json;

Data Data::fromJson(const json::Object& o) {
    Data d;
    d.status = o.number("status");
    d.userId = o.number("userId");
    d.name = o.text("name");
    d.userName = o.text("userName");
    d.phone = o.text("phone");
    d.city = o.text("city");
    // credit, role and parentId use the lenient reader, which also takes numeric text; the other
    // figures use the plain one.
    d.credit = o.lenientNumber("credit");
    d.remark = o.text("remark");
    d.profitAndLossSharing = o.number("profitAndLossSharing");
    d.brkSharing = o.number("brkSharing");
    d.exchangeAllow = o.rawList("exchangeAllow");
    d.highLowBetweenTradeLimit = o.rawList("highLowBetweenTradeLimit");
    d.firstLogin = o.boolean("firstLogin");
    d.changePasswordOnFirstLogin = o.boolean("changePasswordOnFirstLogin");
    d.role = o.lenientNumber("role");
    d.parentId = o.lenientNumber("parentId");
    return d;
}

ordered_json Data::toJson() const {
    // ordered_json keeps insertion order, so these assignments fix the order of the written keys.
    ordered_json out = ordered_json::object();
    out["status"] = orNull(status);
    out["userId"] = orNull(userId);
    out["name"] = orNull(name);
    out["userName"] = orNull(userName);
    out["phone"] = orNull(phone);
    out["city"] = orNull(city);
    out["credit"] = orNull(credit);
    out["remark"] = orNull(remark);
    out["profitAndLossSharing"] = orNull(profitAndLossSharing);
    out["brkSharing"] = orNull(brkSharing);
    out["exchangeAllow"] = json::listToJson(exchangeAllow);
    out["highLowBetweenTradeLimit"] = json::listToJson(highLowBetweenTradeLimit);
    out["firstLogin"] = orNull(firstLogin);
    out["changePasswordOnFirstLogin"] = orNull(changePasswordOnFirstLogin);
    out["role"] = orNull(role);
    out["parentId"] = orNull(parentId);
    return out;
}

}  // namespace createUserModelClass

// The header declares this instantiation extern, so its code is emitted here; without this line,
// users of CreateUserModel could fail to link.
template struct envelope::RecordReply<createUserModelClass::Meta, createUserModelClass::Data, envelope::Message::With>;
