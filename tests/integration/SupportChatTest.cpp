/*
 * Drives the support chat's two controllers, the desk's and the user's, against a local test
 * server and checks the requests they send, the lists they hold and the toasts that appear.
 * Replies come from the server, which a test can queue, fail or hold back; pushed events enter
 * through a real TradeEventDispatcher. A test signs in first and queues its replies before the
 * step that asks for them, because registering a controller already starts its first load. Holding
 * a reply and releasing it later fixes the order of events that would otherwise race.
 */
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/AppWindow.h"
#include "core/TradeEventTargets.h"
#include "model/constantModelClass.h"
#include "net/ApiService.h"
#include "net/TradeEventDispatcher.h"
#include "net/calls/Writes.h"
#include "support/FakeTimeSource.h"
#include "support/SessionTest.h"
#include "ui/shell/ScreenRegistrations.h"
#include "ui/tools/AdminSupportChatController.h"
#include "ui/tools/AdminSupportChatScreen.h"
#include "ui/tools/UserSupportChatController.h"
#include "ui/tools/UserSupportChatScreen.h"
#include "ui/widgets/FloatingDialog.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/WindowStack.h"

namespace support_chat_test {

using Js = nlohmann::json;

constexpr const char* listPath = "/api/v1/chat-support/list";
constexpr const char* usersPath = "/api/v1/chat-support/list-users-chat";
constexpr const char* sendPath = "/api/v1/chat-support/send-message";
// Ids of the accounts the test server knows. Request bodies carry them as strings ("1", "8"),
// while replies and pushed events carry them as numbers. master1 is the parent of client1, so 4
// becomes the client's partner once chat with the super admin is not allowed.
constexpr std::int64_t superAdminId = 1;
constexpr std::int64_t master1Id = 4;
constexpr std::int64_t client1Id = 8;

// One message in the form that both a page and a pushed event use. The tests pass senderRole 1 for
// the desk, 3 for a master and 4 for a client. createdAt is the same in each message, so an
// expected order rests on position and never on time.
Js messageJson(int id, std::int64_t sender, std::int64_t recipient, int senderRole, const std::string& text) {
    return {{"chatSupportId", id}, {"senderId", sender},       {"recipientId", recipient},
            {"message", text},     {"senderRole", senderRole}, {"createdAt", "2026-12-14T05:00:00.000Z"}};
}

// Builds a page reply whose ids run up from firstId and whose texts are "m" plus the id: page(19,
// 1, 21) holds m21 to m39, all from client1 to the super admin. totalPage is sent as given and
// need not agree with count, which lets a test set fullness and the page counter apart.
Js page(int count, int totalPage, int firstId = 1) {
    Js data = Js::array();
    for (int i = 0; i < count; ++i)
        data.push_back(messageJson(firstId + i, 8, 1, 4, "m" + std::to_string(firstId + i)));
    return {{"meta", {{"totalPage", totalPage}}}, {"data", data}, {"statusCode", 200}};
}

class SupportChatTest : public SessionTest {
protected:
    // The base goes first because the dispatcher is built on its core. The event targets are not
    // part of the fixture, so they are cleared here as well as in TearDown, and before the chat
    // windows are registered. The empty setSubscribeAll callback leaves push() as the way events
    // come in. Chat with the super admin is allowed unless a test calls setConstants again.
    void SetUp() override {
        SessionTest::SetUp();
        window = std::make_unique<AppWindow>();
        window->resize(1280, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), startUpBoundMs)) << "the main window was not shown";
        // After the window: toasts come here, not to its layer.
        recorded = std::make_unique<RecordingToasts>();
        tradeEventTargets::clear();
        registerSupportChatWindows();
        dispatcher = std::make_unique<TradeEventDispatcher>(*core);
        dispatcher->setSubscribeAll([] {});
        setConstants(true);
    }
    // The dispatcher goes before the core it refers to, and the base, which holds that core, is
    // torn down last.
    void TearDown() override {
        dispatcher.reset();
        window.reset();
        recorded.reset();
        tradeEventTargets::clear();
        SessionTest::TearDown();
    }

    // Replaces the constants as a whole. The flag picks a client's partner: true gives the super
    // admin, false or an absent value gives the parent. Call it before registering a controller,
    // whose first request already carries the partner's id.
    void setConstants(std::optional<bool> allowSuperAdmin) {
        auto constants = std::make_shared<constantModelClass::ConstantData>();
        constants->superAdminId = Num::integer(superAdminId);
        constants->superAdminUserName = QStringLiteral("superadmin");
        constants->allowChatWithSuperAdmin = allowSuperAdmin;
        core->state().constants = constants;
    }

    // The recorded bodies are text and are parsed here, in the order the requests came. The server
    // keeps them until clearRequests(), so counts in a test run on: after the first page and one
    // older page, listPath stands at 2.
    std::vector<Js> bodies(const char* path) {
        std::vector<Js> out;
        for (const Js& r : server().requests(path)) out.push_back(Js::parse(r["body"].get<std::string>()));
        return out;
    }

    // A controller of type C as its window's opener registers it, loaded to its first page.
    template <class C>
    C* registered(std::unique_ptr<C> fresh = std::make_unique<C>()) {
        // The registry takes ownership, so the returned pointer is good until the controller is
        // removed. Both flags are awaited because the desk loads its conversations first and then
        // the messages of the one it opens. A timeout only records a failure; the caller still
        // gets the controller, perhaps in mid-load. Tests that step the clock pass in a controller
        // built on their own time source.
        C* c = core->registry().put<C>(std::move(fresh));
        EXPECT_TRUE(waitUntil([&] { return !c->isLoading() && !c->isMessageLoading; }));
        return c;
    }

    // Hands the event over as bytes, with no socket between. Tests read the lists and toasts
    // straight after this call without waiting, so they depend on the dispatcher delivering before
    // it returns.
    void push(const Js& event) { dispatcher->handle(QByteArray::fromStdString(event.dump())); }

    std::vector<QString> toastTexts() {
        std::vector<QString> out;
        for (const ToastRequest& t : recorded->shown) out.push_back(t.message);
        return out;
    }

    std::unique_ptr<AppWindow> window;
    std::unique_ptr<RecordingToasts> recorded;
    std::unique_ptr<TradeEventDispatcher> dispatcher;
};

// Which ids a message page goes with, per own role and chat partner.
TEST_F(SupportChatTest, MessagePagesGoWithTheOwnSideAndThePartnersIds) {
    struct Case {
        const char* user;
        std::optional<bool> allowSuperAdmin;
        std::string senderId;
        std::string recipientId;
    };
    const std::vector<Case> cases = {
        {"superadmin", true, "1", "8"},       // the desk's side; client1's conversation is the latest
        {"admin1", true, "1", "8"},           // an Admin answers as the desk
        {"master1", true, "4", "8"},          // a master as itself
        {"client1", true, "8", "1"},          // a client with the super admin
        {"client1", false, "8", "4"},         // ... or with its parent
        {"client1", std::nullopt, "8", "4"},  // absent counts as not allowed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " +
                     (c.allowSuperAdmin ? (*c.allowSuperAdmin ? "allowed" : "not allowed") : "absent"));
        // Requests of the previous case would otherwise count towards the single one expected
        // below.
        server().clearRequests();
        signIn(c.user);
        setConstants(c.allowSuperAdmin);
        // Role 4 is the client, who gets the user's controller; the other accounts, master1
        // included, go through the desk's. Each is removed again so that the next sign-in starts
        // with a new controller and a new first load.
        if (core->state().ownRole() == 4) {
            registered<UserSupportChatController>();
            core->registry().remove<UserSupportChatController>();
        } else {
            registered<AdminSupportChatController>();
            core->registry().remove<AdminSupportChatController>();
        }
        const std::vector<Js> sent = bodies(listPath);
        ASSERT_EQ(sent.size(), 1u);
        // The ids are strings but page and limit are numbers, and the comparison is strict about
        // that. Exactly one request also shows that opening a conversation loads its first page
        // and does not run on to older ones.
        EXPECT_EQ(sent[0], (Js{{"senderId", c.senderId}, {"recipientId", c.recipientId}, {"page", 1}, {"limit", 20}}));
    }
}

TEST_F(SupportChatTest, TheFirstConversationOpensReadAndItsNewestPageLoads) {
    signIn("superadmin");
    auto* c = registered<AdminSupportChatController>();
    // The conversations are asked for in one request with a limit of 100000, unlike messages,
    // which come 20 at a time.
    EXPECT_EQ(bodies(usersPath), (std::vector<Js>{{{"page", 1}, {"limit", 100000}}}));
    ASSERT_FALSE(c->allChatList.empty());
    // Without a search the filtered chatList holds as many rows as allChatList.
    EXPECT_EQ(c->allChatList.size(), c->chatList.size());
    ASSERT_TRUE(c->selectedChat);
    EXPECT_EQ(c->selectedChat->senderUserName, QStringLiteral("client1"));
    // Opening a conversation marks its row and sets its unread count to 0 locally, without the
    // list being loaded again.
    EXPECT_TRUE(c->allChatList.front().isSelected);
    EXPECT_EQ(c->allChatList.front().unreadCount, 0);
    EXPECT_EQ(c->userListPage, 2);
    // Messages are held newest first, so front() is the latest. All 20 of the limit arrived, which
    // counts as a full page and allows another. messagePage names the page to ask for next: it
    // went from 1 to 2, since the reply's totalPage of 3 is not below the page just loaded.
    ASSERT_EQ(c->messageList.size(), 20u);
    EXPECT_EQ(c->messageList.front().message, QStringLiteral("Thanks. Is NSE open on Christmas?"));
    EXPECT_TRUE(c->isLastPageFull);
    EXPECT_EQ(c->messagePage, 2);
    EXPECT_EQ(c->messageTotalPage, 3);
}

TEST_F(SupportChatTest, AnEmptyConversationListLeavesNothingOpenAndEndsLoading) {
    signIn("superadmin");
    // Queued before the controller exists, as its registration sends this request at once.
    server().queue({{"method", "POST"},
                    {"path", usersPath},
                    {"body", {{"meta", {{"totalPage", 0}}}, {"data", Js::array()}, {"statusCode", 200}}}});
    auto* c = registered<AdminSupportChatController>();
    EXPECT_TRUE(c->allChatList.empty());
    EXPECT_FALSE(c->selectedChat);
    EXPECT_FALSE(c->isUserListLoading);
    // With no conversation open there is no partner id to ask with, so no message page may be
    // requested.
    EXPECT_TRUE(bodies(listPath).empty());
}

// A page of 20 allows one more; a page of 19 ends paging. Counters follow totalPage.
TEST_F(SupportChatTest, OlderPagesLoadWhileTheLastWasFullAndTheUserNearsTheOldest) {
    signIn("client1");
    server().queue({{"method", "POST"}, {"path", listPath}, {"body", page(20, 2, 1)}});
    auto* c = registered<UserSupportChatController>();
    ASSERT_EQ(c->messageList.size(), 20u);
    EXPECT_TRUE(c->isLastPageFull);
    EXPECT_EQ(c->messagePage, 2);

    // The first reported index must be within 10 of the oldest: 9 is not, 10 is.
    c->olderPageRule({9, 8});
    // With 20 messages the limit lies at 20 - 10 = 10, so {9, 8} asks for nothing. An empty report
    // has no first index at all and must be ignored as well. The one request counted next is the
    // first page.
    c->olderPageRule({});
    EXPECT_EQ(bodies(listPath).size(), 1u);
    // The hold keeps this load running until release("older"). The call with 15 below is near
    // enough to the oldest message to pass the rule, so only the running load can stop it.
    server().queue({{"method", "POST"}, {"path", listPath}, {"body", page(19, 1, 21)}, {"hold", "older"}});
    c->olderPageRule({10, 9});
    EXPECT_TRUE(c->isMessageLoading);
    // No second load while one runs.
    c->olderPageRule({15});
    server().release("older");
    ASSERT_TRUE(waitUntil([&] { return !c->isMessageLoading; }));
    const std::vector<Js> sent = bodies(listPath);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1]["page"], 2);
    // Older messages go to the end of the list: 20 + 19 = 39, with ids 21 to 39 behind the first
    // 20, which puts m39 last.
    ASSERT_EQ(c->messageList.size(), 39u);
    EXPECT_EQ(c->messageList.back().message, QStringLiteral("m39"));
    EXPECT_FALSE(c->isLastPageFull);
    // totalPage 1 is below the page asked for: the counter stays.
    EXPECT_EQ(c->messageTotalPage, 1);
    EXPECT_EQ(c->messagePage, 2);
    // 38 is the last index of 39, as near to the oldest as can be. Still nothing is asked, because
    // the 19 rows of the last page fell short of the limit of 20.
    c->olderPageRule({38});
    EXPECT_EQ(bodies(listPath).size(), 2u);
}

TEST_F(SupportChatTest, APageWithoutReplyOrPagingKeepsTheListAndIsAskedForAgain) {
    signIn("client1");
    // Ids of its own, so none of the stand-in's page 2 is shown already.
    server().queue({{"method", "POST"}, {"path", listPath}, {"body", page(20, 2, 1000)}});
    auto* c = registered<UserSupportChatController>();
    // Three tries at page 2 follow the first page: one fails with status 500, one is answered
    // without meta, and the last gets the server's own page 2. A try that brings no usable page
    // must leave both messagePage and the full-page mark as they were. Otherwise the next call
    // would ask for page 3 or for nothing.
    server().queue({{"method", "POST"}, {"path", listPath}, {"status", 500}, {"body", "down"}});
    // 19 is the last index of the 20 shown, so each of these calls passes the nearness rule.
    c->olderPageRule({19});
    ASSERT_TRUE(waitUntil([&] { return !c->isMessageLoading; }));
    server().queue({{"method", "POST"}, {"path", listPath}, {"body", {{"data", Js::array()}, {"statusCode", 200}}}});
    c->olderPageRule({19});
    ASSERT_TRUE(waitUntil([&] { return !c->isMessageLoading; }));
    EXPECT_EQ(c->messageList.size(), 20u);
    EXPECT_EQ(c->messagePage, 2);
    c->olderPageRule({19});
    ASSERT_TRUE(waitUntil([&] { return !c->isMessageLoading; }));
    const std::vector<Js> sent = bodies(listPath);
    // Page 1 once and page 2 three times make 4 requests, and 20 + 20 messages are shown in the
    // end.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[3]["page"], 2);
    EXPECT_EQ(c->messageList.size(), 40u);
}

TEST_F(SupportChatTest, APageForAConversationNoLongerOpenIsDropped) {
    signIn("superadmin");
    auto* c = registered<AdminSupportChatController>();
    ASSERT_GE(c->chatList.size(), 2u);
    // Ids 500 to 519 give texts that begin with "m5", by which the check further down would
    // recognise any row of this page.
    server().queue({{"method", "POST"}, {"path", listPath}, {"body", page(20, 5, 500)}, {"hold", "late"}});
    c->olderPageRule({19});
    ASSERT_TRUE(c->isMessageLoading);
    c->selectChat(1);
    // The three are the first page of conversation 0, its held older page and the first page of
    // conversation 1. Selecting another conversation therefore does not wait for a load that is
    // still under way.
    ASSERT_TRUE(waitUntil([&] { return bodies(listPath).size() == 3u; }));
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading(); }));
    // Counted once the new conversation has its own messages, so that growth after the release
    // could come only from the late page.
    const std::size_t shown = c->messageList.size();
    server().release("late");
    // A call sent after the release comes back after the late reply.
    const auto after =
        await<AllApiCallService::ChatUserListModel>([&](auto done) { calls.chatUserListCall(1, &context, done); });
    ASSERT_TRUE(after);
    QCoreApplication::processEvents();
    EXPECT_EQ(c->messageList.size(), shown);
    for (const auto& m : c->messageList) EXPECT_FALSE(m.message->startsWith(QStringLiteral("m5")));
    // The late reply must not move the selection back either: selectedChat and the marks on the
    // rows stay with the conversation chosen last.
    EXPECT_EQ(c->selectedChat->senderId->toInt(), c->chatList[1].senderId->toInt());
    EXPECT_TRUE(c->chatList[1].isSelected);
    EXPECT_FALSE(c->chatList[0].isSelected);
}

TEST_F(SupportChatTest, SearchFiltersByUserNameInListOrderAndKeepsTheOpenConversation) {
    signIn("superadmin");
    auto* c = registered<AdminSupportChatController>();
    const auto open = c->selectedChat->senderId->toInt();
    // Upper case on purpose: "CLIENT" has to find client1, so the filter ignores case.
    c->searchController.set(QStringLiteral("CLIENT"));
    c->searchChat();
    ASSERT_FALSE(c->chatList.empty());
    std::vector<QString> names;
    for (const auto& row : c->chatList) names.push_back(*row.senderUserName);
    std::vector<QString> expected;
    // The expected names are picked from allChatList in its own order, which checks the order of
    // the filtered rows along with their content.
    for (const auto& row : c->allChatList)
        if (row.senderUserName->contains(QStringLiteral("client"))) expected.push_back(*row.senderUserName);
    EXPECT_EQ(names, expected);
    // A search without matches empties only the visible list. The open conversation is held apart
    // from the rows, so it stays open and can still be written to.
    c->searchController.set(QStringLiteral("nobody"));
    c->searchChat();
    EXPECT_TRUE(c->chatList.empty());
    EXPECT_EQ(c->selectedChat->senderId->toInt(), open);
}

// A press sends the text of the press at once; a second press within 300 ms of it, or while it is on its
// way, sends nothing and leaves what was typed since in the box.
TEST_F(SupportChatTest, AdminSendsThePressedTextAtOnceAndNothingMoreWithin300MsOrWhileSending) {
    signIn("superadmin");
    auto clock = std::make_shared<FakeTimeSource>();
    // The controller measures the 300 ms on this clock, which moves only through advance(). The
    // limit can thus be tested to the millisecond and without sleeping.
    auto* c = registered<AdminSupportChatController>(std::make_unique<AdminSupportChatController>(clock));
    c->messageController.set(QStringLiteral("  first  "));
    c->sendMessage();
    ASSERT_TRUE(waitUntil([&] { return bodies(sendPath).size() == 1u; }));
    // The spaces around the text are cut before sending, and the recipient is client1, whose
    // conversation opened by itself.
    EXPECT_EQ(bodies(sendPath)[0], (Js{{"recipientId", "8"}, {"message", "first"}, {"isRead", 0}}));
    ASSERT_TRUE(waitUntil([&] { return !c->isSending; }));
    EXPECT_TRUE(c->messageController().isEmpty());

    c->messageController.set(QStringLiteral("second"));
    // The first press was at 0, so this one at 299 is still a double press. The step of 1 ms below
    // brings the clock to 300, where a press goes through again. That also shows that a dropped
    // press does not start the 300 ms anew, or the third would come only 1 ms into them.
    clock->advance(299);
    c->sendMessage();
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(bodies(sendPath).size(), 1u) << "a double press sends once";
    EXPECT_EQ(c->messageController(), QStringLiteral("second"));
    clock->advance(1);
    server().queue({{"method", "POST"}, {"path", sendPath}, {"status", 500}, {"body", "down"}, {"hold", "send"}});
    c->sendMessage();
    ASSERT_TRUE(waitUntil([&] { return bodies(sendPath).size() == 2u; }));
    EXPECT_EQ(bodies(sendPath)[1]["message"], "second");
    EXPECT_TRUE(c->isSending);
    // Typed while "second" is still held at the server. The clock then moves on by 1000 ms, so the
    // time limit no longer applies and only isSending can hold back the next press.
    c->messageController.set(QStringLiteral("second, and more"));
    clock->advance(1000);
    c->sendMessage();
    server().release("send");
    ASSERT_TRUE(waitUntil([&] { return !c->isSending; }));
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(bodies(sendPath).size(), 2u) << "nothing more while it was on its way";
    // Not known to have gone: said so, once; the box keeps what it holds.
    EXPECT_EQ(toastTexts(), std::vector<QString>{ApiService::unknownOutcomeText(writes::chatMessage())});
    EXPECT_EQ(c->messageController(), QStringLiteral("second, and more"));
    // Nothing is added locally: the message comes back over the event channel.
    EXPECT_NE(c->messageList.front().message, QStringLiteral("second"));
}

// Send takes the conversation and the text of the press: a click on another conversation right after it
// neither moves the message nor loses it, and each conversation's box keeps its own text.
TEST_F(SupportChatTest, AMessageGoesToTheConversationOfItsPressAndLeavesTheOthersBoxAlone) {
    signIn("superadmin");
    auto clock = std::make_shared<FakeTimeSource>();
    auto* c = registered<AdminSupportChatController>(std::make_unique<AdminSupportChatController>(clock));
    ASSERT_GE(c->chatList.size(), 2u);
    const std::string firstId = SupportChatMessages::idText(c->chatList[0].senderId).toStdString();
    c->selectChat(1);
    // Each conversation has a text box content of its own. This draft belongs to conversation 1:
    // going to 0 must show an empty box, and coming back must show the draft again.
    c->messageController.set(QStringLiteral("draft for two"));
    c->selectChat(0);
    ASSERT_TRUE(waitForReplies());
    EXPECT_TRUE(c->messageController().isEmpty());

    c->messageController.set(QStringLiteral(" hello one "));
    c->sendMessage();
    // Nothing is awaited between the press and this switch, so the reply cannot have been handled
    // yet. The message must still carry firstId and the trimmed text of the press, not the
    // conversation or the box now on show.
    c->selectChat(1);
    EXPECT_EQ(c->messageController(), QStringLiteral("draft for two")) << "the other box as it was left";
    clock->advance(AdminSupportChatController::sendDelayMs);
    ASSERT_TRUE(waitForReplies());
    ASSERT_EQ(bodies(sendPath).size(), 1u);
    EXPECT_EQ(bodies(sendPath)[0], (Js{{"recipientId", firstId}, {"message", "hello one"}, {"isRead", 0}}));
    EXPECT_EQ(c->messageController(), QStringLiteral("draft for two")) << "the shown box is not the one sent from";
    c->selectChat(0);
    EXPECT_TRUE(c->messageController().isEmpty()) << "the box it was sent from is emptied";
    EXPECT_TRUE(recorded->shown.empty());
}

// A send whose answer comes after another conversation was opened empties only its own box; one that
// failed keeps its text in its own box, and the trader is told.
TEST_F(SupportChatTest, ALateAnswerActsOnTheBoxOfItsOwnConversation) {
    struct Case {
        const char* name;
        Js reply;
        std::optional<QString> toast;  // none: done
        QString leftInFirst;
    };
    // The queued replies set no HTTP status, so the refusal lies in the body's statusCode of 400
    // alone. Its meta.message is empty and the toast shows the outer message instead. The accepted
    // reply has a text in meta too, yet no toast is expected for it.
    const Case cases[] = {
        {"done",
         {{"meta", {{"message", "Message sent successfully"}}},
          {"data", messageJson(990, 1, 8, 1, "to one")},
          {"statusCode", 200}},
         std::nullopt,
         QString()},
        {"refused",
         {{"meta", {{"message", ""}}}, {"message", "Chat is closed"}, {"statusCode", 400}},
         QString("Chat is closed"),
         QStringLiteral("to one")},
    };
    signIn("superadmin");
    auto clock = std::make_shared<FakeTimeSource>();
    auto* c = registered<AdminSupportChatController>(std::make_unique<AdminSupportChatController>(clock));
    ASSERT_GE(c->chatList.size(), 2u);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        recorded->shown.clear();
        c->selectChat(0);
        ASSERT_TRUE(waitForReplies());
        Js queued = {{"method", "POST"}, {"path", sendPath}, {"hold", "send"}, {"body", k.reply}};
        server().queue(queued);
        c->messageController.set(QStringLiteral("to one"));
        c->sendMessage();
        // The switch to the other conversation below must come while this send is on its way,
        // which the hold guarantees until the release.
        ASSERT_TRUE(waitUntil([&] { return c->isSending; }));
        // Both cases share one controller and one clock, and the clock moves nowhere else in this
        // test. Without this step the second case's press would fall at the same instant as the
        // first and be dropped as a double press.
        clock->advance(AdminSupportChatController::sendDelayMs);
        c->selectChat(1);
        c->messageController.set(QStringLiteral("typing in two"));
        server().release("send");
        ASSERT_TRUE(waitUntil([&] { return !c->isSending; }));
        ASSERT_TRUE(waitForReplies());
        EXPECT_EQ(c->messageController(), QStringLiteral("typing in two"));
        if (k.toast) {
            ASSERT_EQ(recorded->shown.size(), 1u);
            EXPECT_EQ(recorded->shown[0].kind, ToastKind::Error);
            EXPECT_EQ(recorded->shown[0].message, *k.toast);
        } else {
            EXPECT_TRUE(recorded->shown.empty());
        }
        c->selectChat(0);
        EXPECT_EQ(c->messageController(), k.leftInFirst);
        // Both boxes are emptied, since the texts kept per conversation would carry over into the
        // next case.
        c->messageController.set(QString());
        c->selectChat(1);
        c->messageController.set(QString());
    }
}

// A press sends at once; a press while a send is on its way sends nothing more.
TEST_F(SupportChatTest, TheUserSideSendsAtOnceAndOnceWhileASendIsOnItsWay) {
    signIn("client1");
    auto* c = registered<UserSupportChatController>();
    server().queue({{"method", "POST"},
                    {"path", sendPath},
                    {"status", 400},
                    {"body", {{"statusCode", 400}, {"message", "Chat is closed"}}},
                    {"hold", "send"}});
    c->messageController.set(QStringLiteral(" hello "));
    c->sendMessage();
    ASSERT_TRUE(waitUntil([&] { return bodies(sendPath).size() == 1u; }));
    // The first send is still held here, so this press must be dropped and not kept for later: the
    // count after the release stays at 1.
    c->sendMessage();
    server().release("send");
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(bodies(sendPath).size(), 1u);
    // The failed send keeps the text, says it was not sent, and lets the next press send.
    EXPECT_EQ(c->messageController(), QStringLiteral(" hello "));
    EXPECT_EQ(toastTexts(), std::vector<QString>{"Chat is closed"});
    // No clock is stepped on this side, so a press right after the failed send must go through at
    // once. The second call finds that send under way and is dropped, which makes 2 requests in
    // all. The box kept " hello " with its spaces while the failed send stood; the request again
    // carries the trimmed text, and success empties the box.
    c->sendMessage();
    c->sendMessage();
    ASSERT_TRUE(waitUntil([&] { return c->messageController().isEmpty(); }));
    ASSERT_TRUE(waitForReplies());
    const std::vector<Js> sent = bodies(sendPath);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1], (Js{{"recipientId", "1"}, {"message", "hello"}, {"isRead", 0}}));
}

// A message shows once per chatSupportId, whichever of the event channel and a page brought it first:
// the server pages by offset, so after a new message the older page starts with one shown already.
TEST_F(SupportChatTest, EachMessageShowsOnceWhicheverOfPushAndPageBroughtIt) {
    // Reduces a list to its ids, with -1 standing for a message that has none, so that order and
    // duplicates show in one comparison.
    const auto idsOf = [](const std::vector<chatMessageListModelClass::chatMessageData>& list) {
        std::vector<std::int64_t> out;
        for (const auto& m : list) out.push_back(m.chatSupportId ? m.chatSupportId->toInt() : -1);
        return out;
    };
    {
        SCOPED_TRACE("a push, then the older page");
        signIn("client1");
        server().queue({{"method", "POST"}, {"path", listPath}, {"body", page(20, 2, 1)}});
        auto* c = registered<UserSupportChatController>();
        // The pushed message goes to the front, giving 100 followed by 1 to 20. The older page
        // below starts at id 20, which is shown already and must be skipped.
        push({{"chatStatus", 1}, {"chatSupportData", messageJson(100, client1Id, superAdminId, 4, "new")}});
        // The new message moved the others one place down: the older page starts with the oldest shown.
        Js older = page(20, 3, 20);
        older["data"].push_back(messageJson(0, client1Id, superAdminId, 4, "no id"));
        older["data"].back().erase("chatSupportId");
        server().queue({{"method", "POST"}, {"path", listPath}, {"body", older}});
        // There are 21 messages now, so the rule asks for an index of at least 21 - 10 = 11, which
        // 19 meets. The reply brings ids 20 to 39 and one row without an id. After 20 is skipped,
        // the list reads 100, 1 to 39, and then the row without an id.
        c->olderPageRule({19});
        ASSERT_TRUE(waitUntil([&] { return !c->isMessageLoading; }));
        std::vector<std::int64_t> expected{100};
        for (std::int64_t id = 1; id <= 39; ++id) expected.push_back(id);
        expected.push_back(-1);  // a message without an id is always added
        EXPECT_EQ(idsOf(c->messageList), expected);
        core->registry().remove<UserSupportChatController>();
    }
    {
        SCOPED_TRACE("a push while page 1 of a freshly selected conversation loads, and one after it");
        signIn("superadmin");
        auto* c = registered<AdminSupportChatController>();
        ASSERT_GE(c->chatList.size(), 2u);
        const std::int64_t other = c->chatList[1].senderId->toInt();
        Js first = {{"meta", {{"totalPage", 1}}}, {"data", Js::array()}, {"statusCode", 200}};
        for (int id : {952, 951, 950}) first["data"].push_back(messageJson(id, other, superAdminId, 3, "old"));
        server().queue({{"method", "POST"}, {"path", listPath}, {"body", first}, {"hold", "first"}});
        // The page is held, so the push of 952 is shown first. The page then brings 952, 951 and
        // 950 and must add only the last two behind it.
        c->selectChat(1);
        push({{"chatStatus", 1}, {"chatSupportData", messageJson(952, other, superAdminId, 3, "old")}});
        server().release("first");
        ASSERT_TRUE(waitUntil([&] { return !c->isMessageLoading; }));
        EXPECT_EQ(idsOf(c->messageList), (std::vector<std::int64_t>{952, 951, 950}));
        // The event of a message the page brought comes late.
        push({{"chatStatus", 1}, {"chatSupportData", messageJson(951, other, superAdminId, 3, "old")}});
        // Although 951 arrives as a new event, it is neither added again nor moved to the front.
        EXPECT_EQ(idsOf(c->messageList), (std::vector<std::int64_t>{952, 951, 950}));
    }
}

// A conversation row pushed while the conversation list loads: each conversation once (by senderId and
// recipientId), the open one marked by those ids, whatever a search has hidden meanwhile.
TEST_F(SupportChatTest, AConversationPushedWhileTheListLoadsShowsOnceAndOpens) {
    const auto row = [](std::int64_t sender, const char* name, int unread) {
        return Js{
            {"senderId", sender}, {"recipientId", superAdminId}, {"unreadCount", unread}, {"senderUserName", name}};
    };
    struct Case {
        const char* name;
        // The push comes before the reply in each case, so client1 leads allChatList even when the
        // reply leaves it out. In the last case the reply holds master1 and master3: all three
        // names end up in the full list, while the search for "master" shows the latter two.
        QString search;  // typed after the push, before the reply
        Js reply;
        std::vector<QString> all;
        std::vector<QString> shown;
    };
    const std::vector<Case> cases = {
        {"the reply holds the pushed conversation",
         {},
         Js::array({row(8, "client1", 2), row(4, "master1", 1)}),
         {"client1", "master1"},
         {"client1", "master1"}},
        {"a search hides it, the reply holds it",
         QStringLiteral("master"),
         Js::array({row(8, "client1", 2), row(4, "master1", 1)}),
         {"client1", "master1"},
         {"master1"}},
        {"a search hides it, an empty reply", QStringLiteral("master"), Js::array(), {"client1"}, {}},
        {"a search hides it, the reply holds others",
         QStringLiteral("master"),
         Js::array({row(4, "master1", 1), row(6, "master3", 0)}),
         {"client1", "master1", "master3"},
         {"master1", "master3"}},
    };
    const auto names = [](const std::vector<chatUserListModelClass::chatChannelData>& list) {
        std::vector<QString> out;
        for (const auto& r : list) out.push_back(r.senderUserName.value_or(QString()));
        return out;
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        signIn("superadmin");
        server().queue({{"method", "POST"},
                        {"path", usersPath},
                        {"body", {{"meta", {{"totalPage", 1}}}, {"data", k.reply}, {"statusCode", 200}}},
                        {"hold", "users"}});
        // Registered directly, because registered() would wait for the end of a load whose reply
        // is held until the release below.
        auto* c = core->registry().put<AdminSupportChatController>(std::make_unique<AdminSupportChatController>());
        ASSERT_TRUE(c->isUserListLoading);
        push({{"updatedUsersChatListStatus", 1}, {"updatedUsersChatListData", {row(8, "client1", 5)}}});
        if (!k.search.isEmpty()) {
            c->searchController.set(k.search);
            c->searchChat();
        }
        server().release("users");
        // The message page is awaited too: opening the pushed conversation once the list is in
        // starts that load.
        ASSERT_TRUE(waitUntil([&] { return !c->isUserListLoading && !c->isLoading() && !c->isMessageLoading; }));
        EXPECT_EQ(names(c->allChatList), k.all);
        EXPECT_EQ(names(c->chatList), k.shown);
        // The pushed conversation, at the top, is the open one, and only its rows carry the mark.
        ASSERT_TRUE(c->selectedChat);
        EXPECT_EQ(c->selectedChat->senderId->toInt(), 8);
        for (const auto& r : c->allChatList) EXPECT_EQ(r.isSelected, r.senderId->toInt() == 8);
        for (const auto& r : c->chatList) EXPECT_EQ(r.isSelected, r.senderId->toInt() == 8);
        // The messages asked for last are those of client1, even in the cases where the search
        // hides its row.
        EXPECT_EQ(bodies(listPath).back()["recipientId"], "8");
        core->registry().remove<AdminSupportChatController>();
    }
}

// The event channel's chat parts through the real dispatcher and controllers.
TEST_F(SupportChatTest, PushedRowsAndMessagesLandWhereTheOpenWindowShowsThem) {
    signIn("superadmin");
    auto* c = registered<AdminSupportChatController>();
    const std::size_t rows = c->allChatList.size();
    const std::int64_t open = c->selectedChat->senderId->toInt();
    const std::size_t messages = c->messageList.size();
    // The open conversation is with client1, so this search takes its row out of chatList but
    // leaves it in allChatList.
    c->searchController.set(QStringLiteral("master"));
    c->searchChat();
    const std::size_t shown = c->chatList.size();

    // A row of the open conversation, while a search hides it: to the top of both lists, read.
    const Js openRow = {{"senderId", open}, {"recipientId", 1}, {"unreadCount", 3}, {"senderUserName", "client1"}};
    const Js fromClient = messageJson(900, open, 1, 4, "new from client1");
    // A single event carries a row and a message, and both parts must be taken up.
    push({{"updatedUsersChatListStatus", 1},
          {"updatedUsersChatListData", {openRow}},
          {"chatStatus", 1},
          {"chatSupportData", fromClient}});
    // The full list keeps its size because client1's row was there already and only moves up. The
    // filtered list grows by one: a pushed row enters it although "client1" does not match
    // "master".
    EXPECT_EQ(c->allChatList.size(), rows);
    EXPECT_EQ(c->chatList.size(), shown + 1);
    EXPECT_EQ(c->chatList.front().senderId->toInt(), open);
    EXPECT_EQ(c->messageList.size(), messages + 1);
    EXPECT_EQ(c->messageList.front().message, QStringLiteral("new from client1"));

    // Another conversation's row and message: the row goes up, the messages stay.
    const Js otherRow = {{"senderId", 6}, {"recipientId", 1}, {"unreadCount", 2}, {"senderUserName", "master3"}};
    push({{"updatedUsersChatListStatus", 1},
          {"updatedUsersChatListData", {otherRow}},
          {"chatStatus", 1},
          {"chatSupportData", messageJson(901, 6, 1, 3, "from master3")}});
    EXPECT_EQ(c->allChatList.front().senderUserName, QStringLiteral("master3"));
    // This conversation is not open, so its unread count of 2 stays as pushed. The message count
    // is still one above the start, from client1's message alone.
    EXPECT_EQ(c->allChatList.front().unreadCount, 2);
    EXPECT_EQ(c->messageList.size(), messages + 1);
    EXPECT_EQ(c->selectedChat->senderId->toInt(), open);
    EXPECT_TRUE(recorded->shown.empty());
}

TEST_F(SupportChatTest, ARowPushedIntoAnEmptyListShowsAndSendsNothingWithoutAnOpenConversation) {
    signIn("superadmin");
    server().queue({{"method", "POST"},
                    {"path", usersPath},
                    {"body", {{"meta", {{"totalPage", 0}}}, {"data", Js::array()}, {"statusCode", 200}}}});
    auto clock = std::make_shared<FakeTimeSource>();
    auto* c = registered<AdminSupportChatController>(std::make_unique<AdminSupportChatController>(clock));
    // The list has finished loading as empty, so this row appears without being opened, unlike a
    // row pushed while the list still loads. With no conversation open, the message beside it has
    // no place to go and is not shown.
    push({{"updatedUsersChatListStatus", 1},
          {"updatedUsersChatListData", {{{"senderId", 6}, {"recipientId", 1}, {"senderUserName", "master3"}}}},
          {"chatStatus", 1},
          {"chatSupportData", messageJson(902, 6, 1, 3, "hello")}});
    ASSERT_EQ(c->chatList.size(), 1u);
    EXPECT_FALSE(c->chatList.front().isSelected);
    EXPECT_TRUE(c->messageList.empty());
    c->messageController.set(QStringLiteral("hi"));
    // There is no recipient, so the press must send nothing. isSending has to stay false too, or
    // it would block the first press after a conversation is opened.
    c->sendMessage();
    clock->advance(300);
    QCoreApplication::processEvents();
    EXPECT_TRUE(bodies(sendPath).empty());
    EXPECT_FALSE(c->isSending);
}

TEST_F(SupportChatTest, AClientsChatTakesMessagesOfItsPartnerOnly) {
    signIn("client1");
    auto* c = registered<UserSupportChatController>();
    // SetUp allows chat with the super admin, so this client's partner is 1 and not its parent.
    // Message 903 comes from 4 and is left out; 904 comes from 1 and goes to the front. Neither
    // raises a toast, as the controller is registered.
    const std::size_t before = c->messageList.size();
    push({{"chatStatus", 1}, {"chatSupportData", messageJson(903, master1Id, client1Id, 3, "from the parent")}});
    EXPECT_EQ(c->messageList.size(), before);
    push({{"chatStatus", 1}, {"chatSupportData", messageJson(904, superAdminId, client1Id, 1, "from the desk")}});
    ASSERT_EQ(c->messageList.size(), before + 1);
    EXPECT_EQ(c->messageList.front().message, QStringLiteral("from the desk"));
    EXPECT_TRUE(recorded->shown.empty());
}

// Toasts show only while the own side's controller is not registered; a tap opens the role's window.
TEST_F(SupportChatTest, NewMessageToastsPerRoleOpenTheRolesWindow) {
    struct Case {
        const char* user;
        bool withRow;
        std::vector<QString> toasts;
        QString opens;  // the window a tap on the toast opens
    };
    const Js row = {{"senderId", 8}, {"recipientId", 1}, {"senderUserName", "client1"}};
    // master1 is told of a message from Admin and gets the user's window, just as a client does.
    // For admin1 the toast takes the sender's name from the row in the same event; without that
    // row there is no name and no toast.
    const std::vector<Case> cases = {
        {"client1", false, {QStringLiteral("You have new message from Admin : hi")}, UserSupportChatScreen::windowName},
        {"master1", false, {QStringLiteral("You have new message from Admin : hi")}, UserSupportChatScreen::windowName},
        {"admin1", false, {}, {}},
        {"admin1", true, {QStringLiteral("You have new message from\nclient1 : hi")}, AdminSupportChatScreen::title},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.user) + (k.withRow ? " with a row" : ""));
        signIn(k.user);
        recorded->shown.clear();
        Js event = {{"chatStatus", 1}, {"chatSupportData", messageJson(905, 1, 8, 1, "hi")}};
        if (k.withRow) {
            event["updatedUsersChatListStatus"] = 1;
            event["updatedUsersChatListData"] = {row};
        }
        // No chat controller is registered at this point, which is the condition for a toast to
        // appear at all.
        push(event);
        EXPECT_EQ(toastTexts(), k.toasts);
        if (recorded->shown.empty()) continue;
        ASSERT_TRUE(recorded->shown.back().onTap);
        recorded->shown.back().onTap();
        ASSERT_NE(window->windowStack().topMost(), nullptr);
        EXPECT_EQ(window->windowStack().names().back(), k.opens);
        // Closing the window must also remove its controller. If it stayed registered, it would
        // take the next case's message in silence and no toast would come.
        window->windowStack().closeAll();
        EXPECT_FALSE(core->registry().isRegistered<AdminSupportChatController>());
        EXPECT_FALSE(core->registry().isRegistered<UserSupportChatController>());
    }
}

TEST_F(SupportChatTest, AWindowClosedByAnOutsideTapNoLongerSwallowsToastsAndReopensAfresh) {
    signIn("client1");
    popUpFunctions::showUserSupportChatPopup();
    auto* frame = qobject_cast<FloatingDialog*>(window->windowStack().topMost());
    ASSERT_NE(frame, nullptr);
    // The frame must have its final place before the click further down, which relies on a point
    // lying outside it.
    ASSERT_TRUE(waitUntil([&] { return frame->isPlaced(); }));
    auto* c = core->registry().find<UserSupportChatController>();
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading(); }));
    const Js event = {{"chatStatus", 1}, {"chatSupportData", messageJson(906, 1, 8, 1, "while open")}};
    push(event);
    // The open window's controller takes the message, so there is nothing to announce.
    EXPECT_TRUE(recorded->shown.empty());

    // A tap on the barrier, outside the window.
    QWidget* layer = window->windowStack().topMost()->parentWidget();
    // The dialog's parent is the layer that covers the main window, and (5, 5) is near its top
    // left corner, away from the dialog.
    QTest::mouseClick(layer, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(waitUntil([&] { return window->windowStack().count() == 0; }));
    EXPECT_FALSE(core->registry().isRegistered<UserSupportChatController>());
    // The same event as before now raises a toast, because the controller went away with its
    // window.
    push(event);
    EXPECT_EQ(toastTexts(), std::vector<QString>{QStringLiteral("You have new message from Admin : while open")});

    // The window loads its first page again (it may go on to older ones as it shows them).
    const auto firstPages = [&] {
        const std::vector<Js> sent = bodies(listPath);
        return std::count_if(sent.begin(), sent.end(), [](const Js& b) { return b["page"] == 1; });
    };
    // Taken before the window is opened again. Only requests for page 1 are counted, so exactly
    // one more proves a new first load, however many older pages follow.
    const auto asked = firstPages();
    popUpFunctions::showUserSupportChatPopup();
    EXPECT_TRUE(core->registry().isRegistered<UserSupportChatController>());
    EXPECT_TRUE(waitUntil([&] { return firstPages() == asked + 1; }));
    window->windowStack().closeAll();
}

}  // namespace support_chat_test
