/*
 * Reads the notification settings record from JSON, writes it back under the same keys, and
 * compiles the reply that holds it.
 */
#include "model/notificationSettingModelClass.h"

namespace notificationSettingModelClass {

using json::orNull;
using nlohmann::ordered_json;

NotificationSettingData NotificationSettingData::fromJson(const json::Object& o) {
    NotificationSettingData d;
    d.userNotificationSettingId = o.number("userNotificationSettingId");
    // The switches are stored as read, with no default of false filled in for a missing key.
    d.marketOrder = o.boolean("marketOrder");
    d.pendingOrder = o.boolean("pendingOrder");
    d.executePendingOrder = o.boolean("executePendingOrder");
    d.deletePendingOrder = o.boolean("deletePendingOrder");
    d.treadingSound = o.boolean("treadingSound");
    return d;
}

ordered_json NotificationSettingData::toJson() const {
    ordered_json out = ordered_json::object();
    out["userNotificationSettingId"] = orNull(userNotificationSettingId);
    out["marketOrder"] = orNull(marketOrder);
    out["pendingOrder"] = orNull(pendingOrder);
    out["executePendingOrder"] = orNull(executePendingOrder);
    out["deletePendingOrder"] = orNull(deletePendingOrder);
    // The key is spelled "treadingSound" in both directions; changing it on one side alone would
    // lose the setting on a round trip.
    out["treadingSound"] = orNull(treadingSound);
    return out;
}

}  // namespace notificationSettingModelClass

template struct envelope::RecordReply<notificationSettingModelClass::Meta,
                                      notificationSettingModelClass::NotificationSettingData>;
