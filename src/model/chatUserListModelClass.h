#pragma once

#include <QString>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"

// The support chat's conversations, one row per pair of users. A row also arrives alone over the
// event channel.
namespace chatUserListModelClass {

using Meta = meta::PagedMeta;

struct chatChannelData {
    std::optional<Num> senderId;
    std::optional<Num> recipientId;
    // A JSON integer, or a value whose text form is a whole number; anything else (a real, letters)
    // leaves it empty. Never fails.
    std::optional<std::int64_t> unreadCount;
    std::optional<QString> naOfSender;
    std::optional<QString> senderUserName;
    std::optional<QString> naOfRecipient;
    std::optional<QString> recipientUserName;
    std::optional<Num> senderRole;
    std::optional<Num> recipientRole;
    // The conversation the chat window has open; kept here only, never read or written.
    bool isSelected = false;

    static chatChannelData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using ChatUserListModel = envelope::ListReply<Meta, chatChannelData>;

}  // namespace chatUserListModelClass

// Compiled once, in the model library.
extern template struct envelope::ListReply<chatUserListModelClass::Meta, chatUserListModelClass::chatChannelData>;
