/*
 * Reads notifications from JSON and writes them back, field by field, and compiles the list reply
 * that carries them.
 */
#include "model/notificationListModelClass.h"

namespace notificationListModelClass {

using json::orNull;
using nlohmann::ordered_json;

NotificationData NotificationData::fromJson(const json::Object& o) {
    NotificationData n;
    // All three ids are read leniently, so numeric text such as "42" is accepted as well as 42.
    n.notificationId = o.lenientNumber("notificationId");
    n.tradeId = o.lenientNumber("tradeId");
    n.userId = o.lenientNumber("userId");
    n.senderName = o.text("senderName");
    n.from = o.text("from");
    n.title = o.text("title");
    n.message = o.text("message");
    n.createdAt = o.dateTime("createdAt");
    return n;
}

ordered_json NotificationData::toJson() const {
    ordered_json out = ordered_json::object();
    out["notificationId"] = orNull(notificationId);
    out["tradeId"] = orNull(tradeId);
    out["userId"] = orNull(userId);
    // Not the key it was read from, so a written notification read back has no sender.
    out["userName"] = orNull(senderName);
    out["from"] = orNull(from);
    out["title"] = orNull(title);
    out["message"] = orNull(message);
    out["createdAt"] = orNull(createdAt);
    return out;
}

}  // namespace notificationListModelClass

// Pairs with the extern template declaration in the header, which keeps other units from
// instantiating this reply themselves.
template struct envelope::ListReply<notificationListModelClass::Meta, notificationListModelClass::NotificationData>;
