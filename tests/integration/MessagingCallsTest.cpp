/*
 * Checks the announcement, notification, chat, holiday, market timing and notification setting
 * calls in both directions. For requests, a test starts a call and compares the method, path and
 * JSON body that reached the test server. For replies, `answered` queues a canned body first, then
 * starts the call and waits for its completion. The notification setting calls take their user id
 * from the own profile in the core state, so a test has to set or clear that profile before it
 * starts them.
 */
#include "model/announcementListModelClass.h"
#include "model/chatMessageSendModelClass.h"
#include "model/chatUserListModelClass.h"
#include "model/holidayListModelClass.h"
#include "model/marketTimingModelClass.h"
#include "model/notificationListModelClass.h"
#include "model/notificationSettingModelClass.h"
#include "support/CallBodyTest.h"

namespace messaging_calls_test {

namespace {

using S = AllApiCallService;

class MessagingCallsTest : public CallBodyTest {
protected:
    // Puts a fresh profile in the core state with just the user id filled in. Passing nullopt
    // still leaves a profile in place, which is a different case from the null `ownProfile`
    // pointer used further down.
    void ownProfile(std::optional<Num> userId) {
        auto profile = std::make_shared<myUserListModelClass::UserData>();
        profile->userId = userId;
        core->state().ownProfile = profile;
    }

    // Queues `reply` for POST `path`, runs `start` and returns what its completion received.
    template <class R>
    std::optional<R> answered(const char* path, const nlohmann::json& reply,
                              const std::function<void(S::Done<R>)>& start) {
        // The reply has to be queued before `start` runs, so that it is waiting when the request
        // arrives. The path is given without its `/api/v1/` prefix, which is added here.
        server().queue({{"method", "POST"}, {"path", std::string("/api/v1/") + path}, {"body", reply}});
        bool done = false;
        std::optional<R> out;
        // The completion writes to `done` and `out` by reference, so this function has to stay in
        // the wait below until it has run.
        start([&](std::optional<R> r) {
            done = true;
            out = std::move(r);
        });
        // This is EXPECT because ASSERT cannot be used in a function that returns a value. After a
        // timeout the result is nullopt, the same as for a reply that could not be read, and this
        // failed check tells the two apart.
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return out;
    }
};

TEST_F(MessagingCallsTest, ListChatAndScheduleBodies) {
    // The caller gives just the page; the limit, the empty search and the newest-first sort on
    // `createdAt` are filled in by the call.
    expectRequest(lastRequest([&](auto signal) {
                      calls.announcementListCall(3, &context, finish<S::AnnouncementListModel>(signal));
                  }),
                  "POST", "/api/v1/announcement/list",
                  R"({"page":3,"limit":40,"search":"","sortKey":"createdAt","sortBy":-1})");
    expectRequest(lastRequest([&](auto signal) {
                      calls.notificaitonListCall(2, &context, finish<S::NotificationListModel>(signal));
                  }),
                  "POST", "/api/v1/notification/list", R"({"page":2,"limit":40})");
    expectRequest(
        lastRequest([&](auto signal) { calls.chatUserListCall(1, &context, finish<S::ChatUserListModel>(signal)); }),
        "POST", "/api/v1/chat-support/list-users-chat", R"({"page":1,"limit":100000})");
    // The recipient comes before the sender in the arguments: "1" ends up in `recipientId` and
    // "12" in `senderId`. Both are strings, so the compiler would not notice a swap, but this body
    // would.
    expectRequest(lastRequest([&](auto signal) {
                      calls.chatMessageListCall(2, "1", "12", &context, finish<S::ChatMessageListModel>(signal));
                  }),
                  "POST", "/api/v1/chat-support/list", R"({"senderId":"12","recipientId":"1","page":2,"limit":20})");
    // The message has quotes and a non-ASCII character to exercise escaping. The expected body is
    // an ordinary literal, not a raw one, because `\xe2\x82\xb9` must become the three UTF-8 bytes
    // of the rupee sign; a raw string would keep the backslashes as text.
    expectRequest(lastRequest([&](auto signal) {
                      calls.sendChatMessageCall(QString::fromUtf8("Say \"hi\" ₹"), "1", &context,
                                                finish<S::ChatMessageSendModel>(signal));
                  }),
                  "POST", "/api/v1/chat-support/send-message",
                  "{\"recipientId\":\"1\",\"message\":\"Say \\\"hi\\\" \xe2\x82\xb9\",\"isRead\":0}");
    // The exchange id is expected as a JSON number, 3 and not "3", unlike the chat ids above.
    expectRequest(lastRequest([&](auto signal) {
                      calls.holidayListCall(Num::integer(3), &context, finish<S::HolidayListModel>(signal));
                  }),
                  "POST", "/api/v1/holiday/list", R"({"exchangeId":3})");
    expectRequest(lastRequest([&](auto signal) {
                      calls.getMarketTimingCall(Num::integer(3), &context, finish<S::MarketTimingModel>(signal));
                  }),
                  "POST", "/api/v1/exchange-time-schedule/list", R"({"exchangeId":3})");
}

TEST_F(MessagingCallsTest, NotificationSettingBodies) {
    struct Case {
        const char* name;
        std::optional<Num> userId;
        // Filled by position in the cases below: market order, pending order, execute pending
        // order, delete pending order, sound. The mixed true and false values of the first case
        // help to show up fields that trade places.
        S::NotificationSwitches switches;
        const char* getBody;
        const char* updateBody;
    };
    // An unset value must be sent as an explicit null, neither left out nor turned into false. In
    // the second case {nullopt, true, nullopt, nullopt, false} gives null, true, null, null,
    // false; in the third a missing user id gives `"userId":null` and the request is still sent.
    const Case cases[] = {
        {"all set",
         Num::integer(12),
         {true, false, true, false, true},
         R"({"userId":12})",
         R"({"userId":12,"marketOrder":true,"pendingOrder":false,"executePendingOrder":true,)"
         R"("deletePendingOrder":false,"treadingSound":true})"},
        {"empty switches",
         Num::integer(12),
         {std::nullopt, true, std::nullopt, std::nullopt, false},
         R"({"userId":12})",
         R"({"userId":12,"marketOrder":null,"pendingOrder":true,"executePendingOrder":null,)"
         R"("deletePendingOrder":null,"treadingSound":false})"},
        {"profile without a user id",
         std::nullopt,
         {false, false, false, false, false},
         R"({"userId":null})",
         R"({"userId":null,"marketOrder":false,"pendingOrder":false,"executePendingOrder":false,)"
         R"("deletePendingOrder":false,"treadingSound":false})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ownProfile(c.userId);
        expectRequest(lastRequest([&](auto signal) {
                          calls.getNotificationSettingCall(&context, finish<S::NotificationSettingModel>(signal));
                      }),
                      "POST", "/api/v1/notification/get-user-setting", c.getBody);
        expectRequest(lastRequest([&](auto signal) {
                          calls.updateNotificationSettingCall(c.switches, &context,
                                                              finish<S::NotificationSettingModel>(signal));
                      }),
                      "POST", "/api/v1/notification/create-user-setting", c.updateBody);
    }
}

// Without an own profile nothing is sent; the save says that nothing was done, the load leaves its
// failure to its caller.
TEST_F(MessagingCallsTest, NotificationSettingsWithoutAnOwnProfileSendNothing) {
    core->state().ownProfile = nullptr;
    // A null `told` means that the call must show no toast; otherwise it is the exact text of the
    // one toast expected.
    const struct {
        std::function<void(S::Done<S::NotificationSettingModel>)> start;
        const char* told;
    } cases[] = {
        {[&](S::Done<S::NotificationSettingModel> done) {
             calls.getNotificationSettingCall(&context, std::move(done));
         },
         nullptr},
        {[&](S::Done<S::NotificationSettingModel> done) {
             calls.updateNotificationSettingCall({true, true, true, true, true}, &context, std::move(done));
         },
         "Notification settings not sent: your profile has not loaded. Nothing was done."},
    };
    for (const auto& [start, told] : cases) {
        // Requests and toasts are recorded across calls, so both are emptied to keep one case from
        // being judged by what came before it.
        server().clearRequests();
        toasts.shown.clear();
        bool done = false;
        std::optional<S::NotificationSettingModel> reply;
        start([&](std::optional<S::NotificationSettingModel> r) {
            done = true;
            reply = std::move(r);
        });
        // Checked before anything waits: a completion run inside the call would already have set
        // `done`.
        EXPECT_FALSE(done) << "the completion comes later, never inside the call";
        // `reply` starts out empty, so the check after this one would pass even if the completion
        // had not run. Stopping here on a timeout prevents that.
        ASSERT_TRUE(waitUntil([&] { return done; }));
        EXPECT_FALSE(reply);
        EXPECT_TRUE(server().requests().empty());
        if (told) {
            ASSERT_EQ(toasts.shown.size(), 1u);
            EXPECT_EQ(toasts.shown[0].kind, ToastKind::Error);
            EXPECT_EQ(toasts.shown[0].message, told);
        } else {
            EXPECT_TRUE(toasts.shown.empty());
        }
    }
}

// Feeds canned replies through the calls and checks the typed records. The profile comes first
// because the settings call sends nothing without one.
TEST_F(MessagingCallsTest, RepliesAreReadIntoTheirRecords) {
    ownProfile(Num::integer(12));
    const auto settings =
        answered<S::NotificationSettingModel>("notification/get-user-setting",
                                              {{"meta", {{"message", "ok"}}},
                                               {"data", {{"userNotificationSettingId", 9}, {"treadingSound", true}}},
                                               {"statusCode", 200}},
                                              [&](S::Done<S::NotificationSettingModel> done) {
                                                  calls.getNotificationSettingCall(&context, std::move(done));
                                              });
    ASSERT_TRUE(settings);
    ASSERT_TRUE(settings->data);
    EXPECT_EQ(settings->data->treadingSound, true);

    const auto sent =
        answered<S::ChatMessageSendModel>("chat-support/send-message",
                                          {{"meta", {{"message", "Sent"}}},
                                           {"data", {{"chatSupportId", 88}, {"message", "Hi"}, {"isRead", 0}}},
                                           {"statusCode", 200}},
                                          [&](S::Done<S::ChatMessageSendModel> done) {
                                              calls.sendChatMessageCall("Hi", "1", &context, std::move(done));
                                          });
    ASSERT_TRUE(sent);
    ASSERT_TRUE(sent->data);
    EXPECT_EQ(sent->data->chatSupportId, Num::integer(88));

    // `totalCount` and `unreadCount` arrive as text here, and "4" must still be read as the number
    // 4. The extra pair of braces around the row makes `data` an array holding one object; with
    // one pair fewer it would be the object itself, as in the two replies above.
    const auto chats = answered<S::ChatUserListModel>(
        "chat-support/list-users-chat",
        {{"meta", {{"message", "ok"}, {"totalCount", "1"}}},
         {"data", {{{"senderId", "12"}, {"unreadCount", "4"}}}},
         {"statusCode", 200}},
        [&](S::Done<S::ChatUserListModel> done) { calls.chatUserListCall(1, &context, std::move(done)); });
    ASSERT_TRUE(chats);
    ASSERT_EQ(chats->data.size(), 1u);
    EXPECT_EQ(chats->data[0].unreadCount, 4);

    // The carriage return and the line feed each become a space, so "a\r\nb" is read as "a", two
    // spaces and "b".
    const auto announcements = answered<S::AnnouncementListModel>(
        "announcement/list", {{"data", {{{"announcement", "a\r\nb"}}}}, {"statusCode", 200}},
        [&](S::Done<S::AnnouncementListModel> done) { calls.announcementListCall(1, &context, std::move(done)); });
    ASSERT_TRUE(announcements);
    EXPECT_EQ(announcements->data.at(0).announcement, QString("a  b"));

    // One message of the wrong kind fails the whole page: no reply at all.
    const auto badPage = answered<S::ChatMessageListModel>(
        "chat-support/list", {{"data", {{{"isRead", 0}}, {{"isRead", "1"}}}}, {"statusCode", 200}},
        [&](S::Done<S::ChatMessageListModel> done) {
            calls.chatMessageListCall(1, "1", "12", &context, std::move(done));
        });
    // `answered` has already checked that the completion ran, so the empty result means a page
    // that could not be read and not a timeout. The first message is well formed; the text "1" in
    // the second one's `isRead` is enough to lose both, despite the status code 200.
    EXPECT_FALSE(badPage);
}

}  // namespace

}  // namespace messaging_calls_test
