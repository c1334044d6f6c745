#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/DateTime.h"
#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"

// The signed-in user's notifications, page by page.
namespace notificationListModelClass {

using Meta = meta::PagedMeta;

struct NotificationData {
    std::optional<Num> notificationId;
    std::optional<Num> tradeId;
    std::optional<Num> userId;
    std::optional<QString> senderName;  // read from "senderName", written under "userName"
    std::optional<QString> from;
    std::optional<QString> title;
    std::optional<QString> message;
    std::optional<DateTime> createdAt;

    static NotificationData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using NotificationListModel = envelope::ListReply<Meta, NotificationData>;

}  // namespace notificationListModelClass

// Compiled once, in the model library.
extern template struct envelope::ListReply<notificationListModelClass::Meta,
                                           notificationListModelClass::NotificationData>;
