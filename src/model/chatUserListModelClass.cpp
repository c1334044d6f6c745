#include "model/chatUserListModelClass.h"

namespace chatUserListModelClass {

using json::orNull;
using nlohmann::ordered_json;

namespace {

// Unlike the kit's lenient integer, a real here is no count rather than a failure.
std::optional<std::int64_t> countOf(const std::optional<json::Value>& v) {
    if (!v) return std::nullopt;
    switch (v->kind()) {
        case json::Kind::Integer:
            return v->asInteger();
        case json::Kind::Text:
            return json::integerFromText(v->asTextView());
        default:
            // The text form of a real, a boolean, a list or an object never holds a whole number.
            return std::nullopt;
    }
}

}  // namespace

chatChannelData chatChannelData::fromJson(const json::Object& o) {
    chatChannelData c;
    c.senderId = o.lenientNumber("senderId");
    c.recipientId = o.lenientNumber("recipientId");
    c.unreadCount = countOf(o.get("unreadCount"));
    c.naOfSender = o.text("naOfSender");
    c.senderUserName = o.text("senderUserName");
    c.naOfRecipient = o.text("naOfRecipient");
    c.recipientUserName = o.text("recipientUserName");
    c.senderRole = o.lenientNumber("senderRole");
    c.recipientRole = o.lenientNumber("recipientRole");
    return c;
}

ordered_json chatChannelData::toJson() const {
    ordered_json out = ordered_json::object();
    out["senderId"] = orNull(senderId);
    out["recipientId"] = orNull(recipientId);
    out["unreadCount"] = orNull(unreadCount);
    out["naOfSender"] = orNull(naOfSender);
    out["senderUserName"] = orNull(senderUserName);
    out["naOfRecipient"] = orNull(naOfRecipient);
    out["recipientUserName"] = orNull(recipientUserName);
    out["senderRole"] = orNull(senderRole);
    out["recipientRole"] = orNull(recipientRole);
    return out;
}

}  // namespace chatUserListModelClass

template struct envelope::ListReply<chatUserListModelClass::Meta, chatUserListModelClass::chatChannelData>;
