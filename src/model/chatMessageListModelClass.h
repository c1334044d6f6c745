#pragma once

#include <QString>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/DateTime.h"
#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"

// The support chat's messages between two users, page by page. A message also arrives alone: as the
// reply to a sent one and over the event channel.
namespace chatMessageListModelClass {

using Meta = meta::PagedMeta;

// The naOf keys hold the users' names, the UserName keys their user names.
struct chatMessageData {
    std::optional<Num> chatSupportId;
    std::optional<Num> senderId;
    std::optional<Num> recipientId;
    std::optional<QString> message;
    std::optional<QString> naOfSender;
    std::optional<QString> senderUserName;
    std::optional<QString> naOfRecipient;
    std::optional<QString> recipientUserName;
    std::optional<QString> naOfCreatedBy;
    std::optional<QString> createdByUserName;
    std::optional<Num> senderRole;
    std::optional<Num> recipientRole;
    std::optional<Num> createdByRole;
    std::optional<std::int64_t> isRead;
    std::optional<std::int64_t> status;
    std::optional<DateTime> createdAt;
    std::optional<DateTime> updatedAt;

    static chatMessageData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using ChatMessageListModel = envelope::ListReply<Meta, chatMessageData>;

}  // namespace chatMessageListModelClass

// Compiled once, in the model library.
extern template struct envelope::ListReply<chatMessageListModelClass::Meta, chatMessageListModelClass::chatMessageData>;
