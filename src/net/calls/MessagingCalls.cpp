/*
 * Builds and sends the bodies for announcements, notifications, chat and an exchange's calendar.
 * Where a list is paged, the page number is the caller's, while the limit is either the shared
 * page size or a number fixed here. The two notification-setting calls take the user from the
 * shared own profile and end early when there is none. Only the settings update and the chat
 * message are declared as writes, so the other requests may be sent again by the network layer.
 */
#include <type_traits>

#include "model/announcementListModelClass.h"
#include "model/chatMessageListModelClass.h"
#include "model/chatMessageSendModelClass.h"
#include "model/chatUserListModelClass.h"
#include "model/holidayListModelClass.h"
#include "model/marketTimingModelClass.h"
#include "model/notificationListModelClass.h"
#include "model/notificationSettingModelClass.h"
#include "net/AllApiCallService.h"
#include "net/calls/BodyText.h"
#include "net/calls/Reads.h"
#include "net/calls/Writes.h"

// Announcements, notifications and their settings, the support chat, and an exchange's holidays and
// trading hours.

using bodyText::utf8;
using nlohmann::ordered_json;

// Each of these asserts ties a reply name used by AllApiCallService to the class in its model
// header. If the two came apart, this code would stop compiling instead of reading replies into
// another type.
static_assert(
    std::is_same_v<AllApiCallService::AnnouncementListModel, announcementListModelClass::AnnouncementListModel>);
static_assert(
    std::is_same_v<AllApiCallService::NotificationListModel, notificationListModelClass::NotificationListModel>);
static_assert(std::is_same_v<AllApiCallService::NotificationSettingModel,
                             notificationSettingModelClass::NotificationSettingModel>);
static_assert(std::is_same_v<AllApiCallService::ChatUserListModel, chatUserListModelClass::ChatUserListModel>);
static_assert(std::is_same_v<AllApiCallService::ChatMessageListModel, chatMessageListModelClass::ChatMessageListModel>);
static_assert(std::is_same_v<AllApiCallService::ChatMessageSendModel, chatMessageSendModelClass::ChatMessageSendModel>);
static_assert(std::is_same_v<AllApiCallService::HolidayListModel, holidayListModelClass::HolidayListModel>);
static_assert(std::is_same_v<AllApiCallService::MarketTimingModel, marketTimingModelClass::MarketTimingModel>);

void AllApiCallService::announcementListCall(std::int64_t page, QObject* context, Done<AnnouncementListModel> done) {
    // The limit is not a parameter, so a caller that pages must count in steps of
    // MainState::sharedPageSize.
    ordered_json body = {
        {"page", page}, {"limit", MainState::sharedPageSize}, {"search", ""}, {"sortKey", "createdAt"}, {"sortBy", -1},
    };
    post<AnnouncementListModel>(reads::announcements(), std::move(body), context, std::move(done));
}

void AllApiCallService::notificaitonListCall(std::int64_t page, QObject* context, Done<NotificationListModel> done) {
    ordered_json body = {{"page", page}, {"limit", MainState::sharedPageSize}};
    post<NotificationListModel>(reads::notifications(), std::move(body), context, std::move(done));
}

void AllApiCallService::getNotificationSettingCall(QObject* context, Done<NotificationSettingModel> done) {
    const auto& profile = core().state().ownProfile;
    // Only a missing profile ends the read early. A profile without a userId still goes on, with
    // the id passed through json::orNull, whereas setPriceAlertCall stops in that case.
    if (!profile) {
        noReply(context, std::move(done));
        return;
    }
    post<NotificationSettingModel>(reads::notificationSettings(), {{"userId", json::orNull(profile->userId)}}, context,
                                   std::move(done));
}

void AllApiCallService::updateNotificationSettingCall(const NotificationSwitches& switches, QObject* context,
                                                      Done<NotificationSettingModel> done) {
    const auto& profile = core().state().ownProfile;
    if (!profile) {
        // A write is turned down through notSentWithoutProfile, which takes the declaration and
        // with it the request's name; the read above ends through noReply, which takes no
        // declaration.
        notSentWithoutProfile(writes::notificationSettings(), context, std::move(done));
        return;
    }
    // All five switches are in the body each time, whichever of them changed. A caller that alters
    // one should therefore fill in the others too, since a switch left unset does not drop its
    // key.
    ordered_json body = {
        {"userId", json::orNull(profile->userId)},
        {"marketOrder", json::orNull(switches.marketOrder)},
        {"pendingOrder", json::orNull(switches.pendingOrder)},
        {"executePendingOrder", json::orNull(switches.executePendingOrder)},
        {"deletePendingOrder", json::orNull(switches.deletePendingOrder)},
        {"treadingSound", json::orNull(switches.treadingSound)},
    };
    post<NotificationSettingModel>(writes::notificationSettings(), std::move(body), context, std::move(done));
}

void AllApiCallService::chatUserListCall(std::int64_t page, QObject* context, Done<ChatUserListModel> done) {
    // Every conversation at once: the list is not paged by the shared page size.
    ordered_json body = {{"page", page}, {"limit", 100000}};
    post<ChatUserListModel>(reads::chatUsers(), std::move(body), context, std::move(done));
}

void AllApiCallService::chatMessageListCall(std::int64_t page, const QString& recipientId, const QString& senderId,
                                            QObject* context, Done<ChatMessageListModel> done) {
    // Both ids are QString, with the recipient first in the parameters and the sender first in the
    // body, so swapped arguments would compile unnoticed. The limit of 20 is this method's own:
    // pages 1 to 3 together ask for at most 60 messages, whatever the shared page size is.
    ordered_json body = {
        {"senderId", utf8(senderId)},
        {"recipientId", utf8(recipientId)},
        {"page", page},
        {"limit", 20},
    };
    post<ChatMessageListModel>(reads::chatMessages(), std::move(body), context, std::move(done));
}

void AllApiCallService::sendChatMessageCall(const QString& message, const QString& recipientId, QObject* context,
                                            Done<ChatMessageSendModel> done) {
    // A new message is unread; the server keeps that flag as an integer, not a boolean.
    ordered_json body = {{"recipientId", utf8(recipientId)}, {"message", utf8(message)}, {"isRead", 0}};
    // Unlike the message list, this body carries no senderId, so the caller has only the recipient
    // to supply.
    post<ChatMessageSendModel>(writes::chatMessage(), std::move(body), context, std::move(done));
}

void AllApiCallService::holidayListCall(const Num& exchangeId, QObject* context, Done<HolidayListModel> done) {
    // The id does not pass through idRules, so a -1 held for "ALL" would go out as -1 and not as
    // the empty text.
    post<HolidayListModel>(reads::holidays(), {{"exchangeId", json::toJson(exchangeId)}}, context, std::move(done));
}

void AllApiCallService::getMarketTimingCall(const Num& exchangeId, QObject* context, Done<MarketTimingModel> done) {
    // Takes one exchange under the same rule as the holiday list; the double braces again make a
    // one-key object.
    post<MarketTimingModel>(reads::marketTimings(), {{"exchangeId", json::toJson(exchangeId)}}, context,
                            std::move(done));
}
