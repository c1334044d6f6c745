/*
 * Converts one chat message between JSON and optional fields, and compiles the paged list reply
 * built on it. The reply to a sent message uses the same struct, so a changed key or reader here
 * affects both replies.
 */
#include "model/chatMessageListModelClass.h"

namespace chatMessageListModelClass {

using json::orNull;
using nlohmann::ordered_json;

chatMessageData chatMessageData::fromJson(const json::Object& o) {
    // Assignment by name leaves the order free, but a field without a line here stays empty even
    // when the server sends it.
    chatMessageData m;
    m.chatSupportId = o.lenientNumber("chatSupportId");
    m.senderId = o.lenientNumber("senderId");
    m.recipientId = o.lenientNumber("recipientId");
    m.message = o.text("message");
    m.naOfSender = o.text("naOfSender");
    m.senderUserName = o.text("senderUserName");
    m.naOfRecipient = o.text("naOfRecipient");
    m.recipientUserName = o.text("recipientUserName");
    m.naOfCreatedBy = o.text("naOfCreatedBy");
    m.createdByUserName = o.text("createdByUserName");
    m.senderRole = o.lenientNumber("senderRole");
    m.recipientRole = o.lenientNumber("recipientRole");
    m.createdByRole = o.lenientNumber("createdByRole");
    // The read flag is an integer rather than a boolean; it and the status take the integer
    // reader, while ids and roles take the lenient number reader.
    m.isRead = o.integer("isRead");
    m.status = o.integer("status");
    m.createdAt = o.dateTime("createdAt");
    m.updatedAt = o.dateTime("updatedAt");
    return m;
}

ordered_json chatMessageData::toJson() const {
    ordered_json out = ordered_json::object();
    out["chatSupportId"] = orNull(chatSupportId);
    out["senderId"] = orNull(senderId);
    out["recipientId"] = orNull(recipientId);
    out["message"] = orNull(message);
    out["naOfSender"] = orNull(naOfSender);
    out["senderUserName"] = orNull(senderUserName);
    out["naOfRecipient"] = orNull(naOfRecipient);
    out["recipientUserName"] = orNull(recipientUserName);
    out["naOfCreatedBy"] = orNull(naOfCreatedBy);
    out["createdByUserName"] = orNull(createdByUserName);
    out["senderRole"] = orNull(senderRole);
    out["recipientRole"] = orNull(recipientRole);
    out["createdByRole"] = orNull(createdByRole);
    out["isRead"] = orNull(isRead);
    out["status"] = orNull(status);
    out["createdAt"] = orNull(createdAt);
    out["updatedAt"] = orNull(updatedAt);
    return out;
}

}  // namespace chatMessageListModelClass

// The header's extern template stops other units from instantiating this reply, so without this
// line they could fail to link. It stands outside the model's namespace because an explicit
// instantiation must sit in a namespace enclosing the template.
template struct envelope::ListReply<chatMessageListModelClass::Meta, chatMessageListModelClass::chatMessageData>;
