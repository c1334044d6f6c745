/*
 * Feeds JSON replies to the messaging records and checks three things: which replies read at all,
 * what value each field ends up with, and the exact text the writer gives back. A field of the
 * wrong kind has one of two outcomes, and the tests pin which: it becomes nothing and the reply
 * still reads, or it fails the whole reply. Replies go through read, and list replies that need
 * just one row are built by oneRow. The tests share no state that changes, so their order does not
 * matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/announcementListModelClass.h"
#include "model/chatMessageListModelClass.h"
#include "model/chatMessageSendModelClass.h"
#include "model/chatUserListModelClass.h"
#include "model/notificationListModelClass.h"
#include "model/notificationSettingModelClass.h"
#include "support/Printers.h"

namespace messaging_records_test {

namespace {

using announcementListModelClass::AnnouncementListModel;
using chatMessageListModelClass::ChatMessageListModel;
using chatMessageSendModelClass::ChatMessageSendModel;
using chatUserListModelClass::ChatUserListModel;
using notificationListModelClass::NotificationListModel;
using notificationSettingModelClass::NotificationSettingModel;

// Gives an empty optional when the reply does not read. The parser is local and gone on return, so
// the tests inspect a record that has to stand on its own without it.
template <class R>
std::optional<R> read(const std::string& doc) {
    json::Parser parser;
    return parser.read<R>(QByteArray::fromStdString(doc));
}

// A list reply whose data is the one row given (the inside of an object).
template <class R>
std::optional<R> oneRow(const std::string& fields) {
    // With fields set to "senderId": 12 the text is {"data": [{"senderId": 12}]}. There is no meta
    // or statusCode, so tests using this also rely on a reply reading without them. The fields
    // must not end in a comma.
    return read<R>(R"({"data": [{)" + fields + "}]}");
}

TEST(MessagingRecordsTest, NotificationSettingsAreStrictBooleans) {
    // Compact and in the writer's key order, because the written reply is compared with this same
    // string below. Changing spacing or order here breaks that check, not the reading.
    const std::string text =
        R"({"meta":{"message":"Setting saved"},"data":{"userNotificationSettingId":9,"marketOrder":true,)"
        R"("pendingOrder":false,"executePendingOrder":true,"deletePendingOrder":null,"treadingSound":false},)"
        R"("statusCode":200})";
    const auto reply = read<NotificationSettingModel>(text);
    ASSERT_TRUE(reply);
    ASSERT_TRUE(reply->data);
    EXPECT_EQ(reply->data->marketOrder, true);
    // Comparing with false needs a value to be present, while EXPECT_FALSE on deletePendingOrder
    // checks that there is none. A null setting must stay distinct from one switched off.
    EXPECT_EQ(reply->data->pendingOrder, false);
    EXPECT_FALSE(reply->data->deletePendingOrder);
    EXPECT_EQ(reply->toJson().dump(), text);

    // A null data is a valid reply without settings, not a failure.
    const auto empty = read<NotificationSettingModel>(R"({"data": null, "statusCode": 200})");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->data);

    // Neither 1 nor "true" passes for a boolean, and the id is just as strict: "9" fails here,
    // although the announcement rows accept an id of "12".
    for (const char* bad :
         {R"({"marketOrder": 1})", R"({"treadingSound": "true"})", R"({"userNotificationSettingId": "9"})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(read<NotificationSettingModel>(std::string(R"({"data": )") + bad + "}"));
    }
    EXPECT_FALSE(read<NotificationSettingModel>(R"({"meta": {"message": 1}})")) << "a message meta";
}

TEST(MessagingRecordsTest, AnnouncementTextIsAlwaysOneLineOfText) {
    struct Case {
        const char* name;
        const char* field;  // the "announcement" member, or nothing
        const char* expected;
    };
    // The raw strings leave \r and \n as JSON escapes, so the parser decodes them. Each of the two
    // characters then becomes one space, which is why "\r\n" gives two spaces. Values that are not
    // text are turned into it: 2.50 gives "2.5" and an object gives its compact JSON.
    const Case cases[] = {
        {"absent", "", ""},
        {"null", R"("announcement": null,)", ""},
        {"plain", R"("announcement": "Market closed",)", "Market closed"},
        {"carriage return then line feed", R"("announcement": "first\r\nsecond",)", "first  second"},
        {"each on its own", R"("announcement": "a\rb\nc\n",)", "a b c "},
        {"integer", R"("announcement": 5,)", "5"},
        {"real", R"("announcement": 2.50,)", "2.5"},
        {"boolean", R"("announcement": true,)", "true"},
        {"object", R"("announcement": {"a": [1, "x"]},)", R"({"a":[1,"x"]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each nonempty field carries its own trailing comma, so the absent case still leaves a
        // valid row holding just createdByName.
        const auto reply = oneRow<AnnouncementListModel>(std::string(c.field) + R"("createdByName": "admin")");
        ASSERT_TRUE(reply) << "the announcement text never fails";
        const auto& a = reply->data.at(0);
        EXPECT_EQ(a.announcement, QString::fromUtf8(c.expected));
        // Absent and null are therefore written as an empty string, never as null.
        EXPECT_EQ(a.toJson()["announcement"], c.expected) << "the writer writes the cleaned text";
    }
}

TEST(MessagingRecordsTest, AnnouncementRows) {
    // The id "12" and totalCount "41" arrive as strings and are written as numbers, while the
    // status "on" is no number and becomes null without failing the row.
    const auto reply = read<AnnouncementListModel>(
        R"({"meta": {"message": "ok", "totalCount": "41", "currentPage": 1, "limit": 40, "totalPage": 2},
            "data": [{"id": "12", "role": 4, "roleName": "Client", "announcement": "Holiday\r\ntomorrow",
            "createdByName": "admin", "status": "on", "createdAt": "2024-03-05T09:15:00.000Z",
            "updatedAt": null}], "statusCode": 200})");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->meta->totalCount, 41);
    EXPECT_EQ(reply->toJson().dump(),
              R"({"meta":{"message":"ok","totalCount":41,"currentPage":1,"limit":40,"totalPage":2},"data":[)"
              R"({"id":12,"role":4,"roleName":"Client","announcement":"Holiday  tomorrow","createdByName":"admin",)"
              R"("status":null,"createdAt":"2024-03-05T09:15:00.000Z","updatedAt":null}],"statusCode":200})");

    // Names must be text, and a date must be a real one or null: an empty string fails instead of
    // counting as no date.
    for (const char* bad :
         {R"("roleName": 4)", R"("createdByName": false)", R"("createdAt": "")", R"("updatedAt": "yesterday")"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(oneRow<AnnouncementListModel>(bad));
    }
    // A count of "41" reads, but 41.0 fails the reply: the fraction part makes it a real, whatever
    // its value.
    EXPECT_FALSE(read<AnnouncementListModel>(R"({"meta": {"totalCount": 41.0}})")) << "a paged meta";
}

TEST(MessagingRecordsTest, NotificationSenderIsWrittenUnderUserName) {
    // The userId "x" cannot be read as a number, so it becomes nothing and the row survives. The
    // notificationId "301" does convert.
    const auto reply = oneRow<NotificationListModel>(
        R"("notificationId": "301", "tradeId": 77, "userId": "x", "senderName": "Ravi", "from": "system",
           "title": "Order", "message": "Filled", "createdAt": "2024-03-05T09:15:00.000Z")");
    ASSERT_TRUE(reply);
    const auto& n = reply->data.at(0);
    EXPECT_EQ(n.notificationId, Num::integer(301));
    EXPECT_FALSE(n.userId);
    EXPECT_EQ(n.senderName, QString("Ravi"));
    const std::string written = n.toJson().dump();
    EXPECT_EQ(written, R"({"notificationId":301,"tradeId":77,"userId":null,"userName":"Ravi","from":"system",)"
                       R"("title":"Order","message":"Filled","createdAt":"2024-03-05T09:15:00.000Z"})");

    // Reading the written row back shows that the round trip loses the sender: the writer puts it
    // under userName, which the reader does not take as the sender. The title check shows that the
    // rest of the row still arrives.
    const auto again = read<NotificationListModel>(R"({"data": [)" + written + "]}");
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->data.at(0).senderName) << "the sender is read only from senderName";
    EXPECT_EQ(again->data.at(0).title, QString("Order"));

    for (const char* bad : {R"("senderName": 5)", R"("message": null, "title": 1)", R"("createdAt": "")"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(oneRow<NotificationListModel>(bad));
    }
}

// Holds all seventeen keys in the writer's order and compact form. The tests splice it into
// replies and compare the output byte for byte, so any edit here must keep that form.
const std::string chatMessage =
    R"({"chatSupportId":88,"senderId":12,"recipientId":1,"message":"Hello","naOfSender":"Ravi Kumar",)"
    R"("senderUserName":"ravi01","naOfRecipient":"Super Admin","recipientUserName":"sa","naOfCreatedBy":"Ravi Kumar",)"
    R"("createdByUserName":"ravi01","senderRole":4,"recipientRole":1,"createdByRole":4,"isRead":0,"status":1,)"
    R"("createdAt":"2024-03-05T09:15:00.000Z","updatedAt":"2024-03-05T09:15:00.000Z"})";

TEST(MessagingRecordsTest, ChatMessagesReadAndWriteSeventeenKeys) {
    const std::string page = R"({"meta":{"message":null,"totalCount":1,"currentPage":1,"limit":20,"totalPage":1},)"
                             R"("data":[)" +
                             chatMessage + R"(],"statusCode":200})";
    const auto list = read<ChatMessageListModel>(page);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->toJson().dump(), page);
    EXPECT_EQ(list->data.at(0).toJson().size(), 17u);

    // A sent message comes back as a single object in data, not as an array, and its meta holds
    // just the message.
    const std::string sent = R"({"meta":{"message":"Sent"},"data":)" + chatMessage + R"(,"statusCode":200})";
    const auto reply = read<ChatMessageSendModel>(sent);
    ASSERT_TRUE(reply);
    ASSERT_TRUE(reply->data);
    EXPECT_EQ(reply->data->message, QString("Hello"));
    EXPECT_EQ(reply->toJson().dump(), sent);
}

TEST(MessagingRecordsTest, ChatMessageFieldKinds) {
    struct Case {
        const char* fields;
        bool reads;
    };
    // Ids and roles are lenient: a value that is no number still lets the row read. The flags
    // isRead and status need a JSON integer, so "1", true and 1.0 each fail, and text and dates
    // are strict as well.
    const Case cases[] = {
        {R"("senderId": "12", "recipientId": "12")", true},
        {R"("senderId": true, "recipientId": [12])", true},
        {R"("senderRole": "admin", "chatSupportId": "88.5")", true},
        {R"("isRead": 1)", true},
        {R"("isRead": "1")", false},
        {R"("isRead": true)", false},
        {R"("status": 1.0)", false},
        {R"("message": 5)", false},
        {R"("naOfCreatedBy": {})", false},
        {R"("createdAt": "")", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        // One bad message fails its whole page.
        const auto page = read<ChatMessageListModel>(R"({"data": [)" + chatMessage + R"(, {)" + c.fields + "}]}");
        EXPECT_EQ(page.has_value(), c.reads);
    }
    // The table above shows only that such rows read. This shows what the ids become: "12" turns
    // into 12, and true turns into nothing.
    const auto texts = oneRow<ChatMessageListModel>(R"("senderId": "12", "recipientId": true, "isRead": 1)");
    ASSERT_TRUE(texts);
    EXPECT_EQ(texts->data.at(0).senderId, Num::integer(12));
    EXPECT_FALSE(texts->data.at(0).recipientId);
    EXPECT_EQ(texts->data.at(0).isRead, 1);
}

TEST(MessagingRecordsTest, UnreadCountIsAWholeNumberOrNothing) {
    struct Case {
        const char* field;
        std::optional<std::int64_t> expected;
    };
    // Text is accepted if it holds a whole number, even with spaces around it: " 0 " gives 0. A
    // real is refused even when its value is whole, so 3.0 gives nothing while 3 and "3" both give
    // 3.
    const Case cases[] = {
        {R"("unreadCount": 3,)", 3},
        {R"("unreadCount": "3",)", 3},
        {R"("unreadCount": " 0 ",)", 0},
        {R"("unreadCount": "3.5",)", std::nullopt},
        {R"("unreadCount": 3.0,)", std::nullopt},
        {R"("unreadCount": "three",)", std::nullopt},
        {R"("unreadCount": true,)", std::nullopt},
        {R"("unreadCount": null,)", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const auto reply = oneRow<ChatUserListModel>(std::string(c.field) + R"("senderId": 12)");
        ASSERT_TRUE(reply) << "the unread count never fails";
        // Compares optionals, so a count of 0 and no count at all are different results.
        EXPECT_EQ(reply->data.at(0).unreadCount, c.expected);
    }
}

TEST(MessagingRecordsTest, ConversationsWriteNineKeysAndNotTheSelection) {
    // The senderRole is the string "4" on purpose: it must come out as the number 4, so this row
    // is not what the writer gives back.
    const std::string row =
        R"({"senderId":12,"recipientId":1,"unreadCount":2,"naOfSender":"Ravi Kumar","senderUserName":"ravi01",)"
        R"("naOfRecipient":"Super Admin","recipientUserName":"sa","senderRole":"4","recipientRole":1})";
    const auto reply = read<ChatUserListModel>(R"({"data": [)" + row + "]}");
    ASSERT_TRUE(reply);
    // A copy, so the changes below do not touch the reply that was read.
    auto c = reply->data.at(0);
    EXPECT_FALSE(c.isSelected) << "nothing is selected when read";
    EXPECT_EQ(c.senderRole, Num::integer(4));
    // Both fields change, but only unreadCount may show in the output: the selection is local
    // state and has no key in the JSON.
    c.isSelected = true;
    c.unreadCount = 0;
    EXPECT_EQ(c.toJson().dump(),
              R"({"senderId":12,"recipientId":1,"unreadCount":0,"naOfSender":"Ravi Kumar","senderUserName":"ravi01",)"
              R"("naOfRecipient":"Super Admin","recipientUserName":"sa","senderRole":4,"recipientRole":1})");

    for (const char* bad : {R"("naOfSender": 1)", R"("recipientUserName": false)"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(oneRow<ChatUserListModel>(bad));
    }
    // The current page is stricter than the total count, which the announcement reply could send
    // as "41".
    EXPECT_FALSE(read<ChatUserListModel>(R"({"meta": {"currentPage": "1"}})")) << "a paged meta";
}

}  // namespace

}  // namespace messaging_records_test
