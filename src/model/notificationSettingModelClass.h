#pragma once

#include <nlohmann/json.hpp>
#include <optional>

#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"

// The signed-in user's notification switches, as read and as stored.
namespace notificationSettingModelClass {

using Meta = meta::MessageMeta;

struct NotificationSettingData {
    std::optional<Num> userNotificationSettingId;
    std::optional<bool> marketOrder;
    std::optional<bool> pendingOrder;
    std::optional<bool> executePendingOrder;
    std::optional<bool> deletePendingOrder;
    std::optional<bool> treadingSound;  // the trading sound, spelled as the server does

    static NotificationSettingData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using NotificationSettingModel = envelope::RecordReply<Meta, NotificationSettingData>;

}  // namespace notificationSettingModelClass

// Compiled once, in the model library.
extern template struct envelope::RecordReply<notificationSettingModelClass::Meta,
                                             notificationSettingModelClass::NotificationSettingData>;
