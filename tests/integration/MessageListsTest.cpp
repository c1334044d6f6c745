/*
 * Drives the announcement list, the notification list and the notification settings form against a
 * scripted server, checking both the request bodies sent and the rows, flags and toasts that
 * follow. A test signs in, queues replies by path, puts a controller into the core's registry,
 * which starts its first load, and waits on its flags before reading anything. Replies meant for
 * that load must therefore be queued before the controller is put. A request with no queued reply
 * is answered from the server's own data, which several tests rely on. Request counts run from the
 * last clearRequests call.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "net/calls/Writes.h"
#include "support/ScopedTimeZone.h"
#include "support/SessionTest.h"
#include "ui/settings/NotificationSettingsController.h"
#include "ui/tools/AnnouncementListController.h"
#include "ui/tools/MessagesController.h"

namespace message_lists_test {

using Js = nlohmann::json;

// Each path serves twice: as the key a scripted reply is queued under and as the filter for
// reading back what was sent.
constexpr const char* announcementPath = "/api/v1/announcement/list";
constexpr const char* notificationPath = "/api/v1/notification/list";
constexpr const char* getSettingPath = "/api/v1/notification/get-user-setting";
constexpr const char* saveSettingPath = "/api/v1/notification/create-user-setting";

// The registry owns the controllers; the raw pointers the helpers return are good only until the
// controller is removed.
class MessageListsTest : public SessionTest {
protected:
    // Returns the raw body text in the order the requests were recorded, so comparing it also pins
    // key order and spacing. Tests that care only about values parse it first.
    std::vector<std::string> bodies(const char* path) {
        std::vector<std::string> out;
        for (const Js& r : server().requests(path)) out.push_back(r["body"].get<std::string>());
        return out;
    }
    // Replies queued for one path are used up in the order they were queued. With a hold name the
    // reply is kept back until server().release is called with that same name; without one the key
    // is left out altogether.
    void queueReply(const char* path, const Js& body, int status = 200, const char* hold = nullptr) {
        Js entry = {{"method", "POST"}, {"path", path}, {"status", status}, {"body", body}};
        if (hold) entry["hold"] = hold;
        server().queue(entry);
    }
    template <class C>
    C* open(const QString& user) {
        // Sign-in comes before the clearing so that its own requests are not counted, and the
        // clearing before the put so that the first load is.
        signIn(user);
        server().clearRequests();
        C* c = core->registry().put(std::make_unique<C>());
        // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and cannot
        // be used in a function that returns one.
        EXPECT_TRUE(c->isViewLoading()) << "the first load shows the loading view";
        EXPECT_TRUE(waitUntil([&] { return !c->isViewLoading(); }));
        return c;
    }
    template <class C>
    void close() {
        core->registry().remove<C>();
    }
    // Runs the grid's next-page step and waits for it to end.
    template <class C>
    void scrollToEnd(C* c) {
        // The callback has to come even when there is no further page and nothing is sent;
        // otherwise a scroll past the last page would time out here.
        bool finished = false;
        c->handleLoadMoreRows([&] { finished = true; });
        ASSERT_TRUE(waitUntil([&] { return finished; }));
    }
    template <class C>
    QString cell(C* c, int row, const QString& title) {
        // The column is looked up by title, so tests do not depend on its position.
        return c->rows.cellAt(row, c->rows.columnOf(title)).text;
    }
    // Puts a settings controller and waits for its first load to end by counting rebuild signals.
    // A failed load ends the wait too, so callers that need the rows also wait for settingList to
    // hold five.
    NotificationSettingsController* settings(const QString& user) {
        signIn(user);
        server().clearRequests();
        auto fresh = std::make_unique<NotificationSettingsController>();
        // Started again for each controller; a count left from an earlier loop round would end the
        // wait at once.
        rebuilds = 0;
        // Connected before the put because the first rebuild comes as the load starts; connecting
        // later could miss it and leave the count at one.
        QObject::connect(fresh.get(), &BaseController::rebuildRequested, &context, [this] { ++rebuilds; });
        auto* c = core->registry().put(std::move(fresh));
        // One rebuild as the load starts, one when its reply is in, whatever it says.
        EXPECT_TRUE(waitUntil([&] { return rebuilds >= 2; }));
        return c;
    }
    // True once the total number of saves since the last clearing equals requests and neither
    // button is busy. It says the save has ended, not that it succeeded: a refused one passes as
    // well.
    bool saved(NotificationSettingsController* c, std::size_t requests) {
        return waitUntil([&] {
            return bodies(saveSettingPath).size() == requests && !c->isSubmitLoading() && !c->isResetLoading();
        });
    }
    // Flags in row order, so index 4 is the "Treading Sound" row.
    static std::vector<bool> values(const NotificationSettingsController* c) {
        std::vector<bool> out;
        for (const auto& row : c->settingList) out.push_back(row.value);
        return out;
    }
    int rebuilds = 0;

    static Js page(int totalPage, const Js& rows) {
        return {{"meta", {{"message", "ok"}, {"totalPage", totalPage}}}, {"data", rows}, {"statusCode", 200}};
    }
};

// The client's announcements come in two pages: the first at once, the second when the grid reaches
// its last row, then nothing more; every body as the server expects it, the rows numbered in order.
TEST_F(MessageListsTest, AnnouncementsPageToTheEndAndNumberTheirRowsInLoadOrder) {
    auto* c = open<AnnouncementListController>("client1");
    // 40 is the limit sent in the request, so the first page comes back full.
    ASSERT_EQ(c->arrAnnouncementList().size(), 40u);
    EXPECT_EQ(c->totalPages(), 2);
    // The first scroll fetches page 2; the second finds that page 2 of 2 is loaded and sends
    // nothing, which is why only two bodies are expected below.
    scrollToEnd(c);
    scrollToEnd(c);
    EXPECT_EQ(bodies(announcementPath),
              (std::vector<std::string>{R"({"page":1,"limit":40,"search":"","sortKey":"createdAt","sortBy":-1})",
                                        R"({"page":2,"limit":40,"search":"","sortKey":"createdAt","sortBy":-1})"}));
    ASSERT_GT(c->arrAnnouncementList().size(), 40u);
    // Numbering runs on across the page boundary: the first row of page 2, at index 40, shows
    // "41".
    for (int row = 0; row < c->rows.rowCount(); ++row) ASSERT_EQ(cell(c, row, "INDEX"), QString::number(row + 1));
    // The scroll that found nothing more must not move the page number to 3.
    EXPECT_EQ(c->pageNo(), 2);
    EXPECT_FALSE(c->isLoadRunning());
}

// A list whose server says 0 or 1 pages never asks for another; a failed next page is asked for again.
TEST_F(MessageListsTest, ListsAskForAnotherPageOnlyWhileTheServerHasOne) {
    struct Case {
        const char* name;
        int totalPage;
        Js rows;
        std::size_t requests;  // after two scrolls to the end
    };
    const Case cases[] = {
        {"empty", 0, Js::array(), 1},
        {"one page", 1, Js::array({{{"announcement", "only"}}}), 1},
        {"three pages", 3, Js::array({{{"announcement", "first"}}}), 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        signIn("superadmin");
        server().clearRequests();
        queueReply(announcementPath, page(k.totalPage, k.rows));
        // One reply for each page after the first: two for three pages, none for 0 or 1, so no
        // unused reply is left for the next case.
        for (int more = 1; more < k.totalPage; ++more)
            queueReply(announcementPath, page(k.totalPage, Js::array({{{"announcement", "next"}}})));
        auto* c = core->registry().put(std::make_unique<AnnouncementListController>());
        ASSERT_TRUE(waitUntil([&] { return !c->isViewLoading(); }));
        // With three pages, the first two scrolls fetch pages 2 and 3 and the third sends nothing,
        // so the count stays at 3. With 0 or 1 pages none of them sends.
        scrollToEnd(c);
        scrollToEnd(c);
        scrollToEnd(c);
        EXPECT_EQ(bodies(announcementPath).size(), k.requests);
        close<AnnouncementListController>();
    }

    // A next page that failed comes again on the next scroll, and numbers on from the rows shown.
    signIn("superadmin");
    server().clearRequests();
    // Used in this order: page 1 with two rows, the failure of page 2, then page 2 again with one
    // row.
    queueReply(announcementPath, page(2, Js::array({{{"announcement", "a"}}, {{"announcement", "b"}}})));
    queueReply(announcementPath, {{"meta", {{"message", "down"}}}, {"statusCode", 500}}, 500);
    queueReply(announcementPath, page(2, Js::array({{{"announcement", "c"}}})));
    auto* c = core->registry().put(std::make_unique<AnnouncementListController>());
    ASSERT_TRUE(waitUntil([&] { return !c->isViewLoading(); }));
    scrollToEnd(c);
    // The failed page neither adds rows nor drops the ones already shown.
    EXPECT_EQ(c->rows.rowCount(), 2);
    scrollToEnd(c);
    ASSERT_EQ(c->rows.rowCount(), 3);
    // The number comes from the rows already there, 2 + 1 = 3. Working it out from page and limit
    // would give 40 + 1 = 41.
    EXPECT_EQ(cell(c, 2, "INDEX"), "3");
    EXPECT_EQ(cell(c, 2, "MESSAGE"), "c");
    const auto sent = bodies(announcementPath);
    ASSERT_EQ(sent.size(), 3u);
    // Both requests ask for page 2: the page number moves on only when a page has arrived, so a
    // failure does not skip one.
    EXPECT_EQ(Js::parse(sent[1])["page"], 2);
    EXPECT_EQ(Js::parse(sent[2])["page"], 2);
}

// The cells as the user reads them: line breaks as blanks, markup as written, the date in local time
// and nothing for a row without one; a failed first load leaves an empty list, not a stuck one.
TEST_F(MessageListsTest, CellsShowTheTextOnOneLineAndTheLocalDate) {
    // Kolkata is 5 hours 30 minutes ahead of UTC, so 20:15 on 31 March becomes 01:45 on 1 April.
    // Day and month both change, so a date left in UTC would show.
    ScopedTimeZone india("Asia/Kolkata");
    signIn("superadmin");
    server().clearRequests();
    queueReply(announcementPath, page(1, Js::array({{{"announcement", "Holiday:\r\nclosed\non Friday"},
                                                     {"createdAt", "2024-03-31T20:15:00.000Z"}},
                                                    {{"announcement", "<b>Bold</b> &amp; <a href='x'>link</a>"}}})));
    auto* c = core->registry().put(std::make_unique<AnnouncementListController>());
    ASSERT_TRUE(waitUntil([&] { return !c->isViewLoading(); }));
    ASSERT_EQ(c->rows.rowCount(), 2);
    // Each line break character becomes one blank, so "\r\n" gives two and "\n" gives one.
    EXPECT_EQ(cell(c, 0, "MESSAGE"), "Holiday:  closed on Friday");
    EXPECT_EQ(cell(c, 0, "RECEIVED ON"), "01/04/2024 01:45:00 AM");
    // Tags are not stripped and "&amp;" is not decoded.
    EXPECT_EQ(cell(c, 1, "MESSAGE"), "<b>Bold</b> &amp; <a href='x'>link</a>");
    EXPECT_EQ(cell(c, 1, "RECEIVED ON"), "");
    close<AnnouncementListController>();

    // A 500 on the very first load: the loading view and the running flag must both still be
    // cleared.
    queueReply(notificationPath, {{"meta", {{"message", "down"}}}, {"statusCode", 500}}, 500);
    auto* m = core->registry().put(std::make_unique<MessagesController>());
    ASSERT_TRUE(waitUntil([&] { return !m->isViewLoading(); }));
    EXPECT_EQ(m->rows.rowCount(), 0);
    EXPECT_FALSE(m->isLoadRunning());
}

// "U. NAME" belongs to the layout of the super admin and the masters only, second after "INDEX";
// every role reads its own notifications.
TEST_F(MessageListsTest, NotificationColumnsFollowTheRole) {
    struct Case {
        const char* user;
        QStringList titles;
    };
    const QStringList withSender{"INDEX", "U. NAME", "MESSAGE", "RECEIVED ON"};
    const QStringList withoutSender{"INDEX", "MESSAGE", "RECEIVED ON"};
    const Case cases[] = {
        {"superadmin", withSender}, {"admin1", withoutSender},  {"master1", withSender},
        {"client1", withoutSender}, {"broker1", withoutSender},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.user);
        auto* c = open<MessagesController>(k.user);
        QStringList shown;
        for (const GridColumn& column : c->gridColumns) shown << column.name;
        EXPECT_EQ(shown, k.titles);
        // The request is the same for every role listed and carries no user; only the columns
        // differ.
        EXPECT_EQ(bodies(notificationPath), (std::vector<std::string>{R"({"page":1,"limit":40})"}));
        // ASSERT, because element 0 is read further down.
        ASSERT_GT(c->arrNotificationList().size(), 0u);
        // The sender's cell is there for every role; the layout decides whether it shows.
        const auto columns = messageListCells::notificationColumns();
        const auto sender =
            std::find_if(columns.begin(), columns.end(), [](const auto& d) { return d.title == "U. NAME"; });
        ASSERT_NE(sender, columns.end());
        EXPECT_EQ(sender->cell(c->arrNotificationList()[0]).text, c->arrNotificationList()[0].data.senderName);
        // The comparison above would also hold for an empty name on both sides; this makes sure
        // there is a real one.
        EXPECT_FALSE(c->arrNotificationList()[0].data.senderName.value_or("").isEmpty());
        close<MessagesController>();
    }
}

// The five rows, in the fixed order, with the server's flags.
TEST_F(MessageListsTest, SettingsLoadIntoFiveRowsInTheirOrder) {
    struct Case {
        const char* name;
        std::vector<bool> flags;
    };
    const Case cases[] = {
        {"market orders only", {true, false, false, false, false}},
        {"all off", {false, false, false, false, false}},
        {"mixed", {false, true, false, true, true}},
    };
    // In row order, so flags[i], keys[i] and row i belong together.
    const char* keys[] = {"marketOrder", "pendingOrder", "executePendingOrder", "deletePendingOrder", "treadingSound"};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Js data = {{"userNotificationSettingId", 7}};
        // The cast gives the JSON a plain boolean, whatever type std::vector<bool> hands out for
        // an element.
        for (int i = 0; i < 5; ++i) data[keys[i]] = static_cast<bool>(k.flags[i]);
        queueReply(getSettingPath, {{"meta", {{"message", "ok"}}}, {"data", data}, {"statusCode", 200}});
        auto* c = settings("client1");
        ASSERT_TRUE(waitUntil([&] { return c->settingList.size() == 5; }));
        QStringList titles;
        for (const auto& row : c->settingList) titles << row.title;
        EXPECT_EQ(titles, (QStringList{"Market Order", "Pending Order", "Execute Pending Order", "Delete Pending Order",
                                       "Treading Sound"}));
        EXPECT_EQ(values(c), k.flags);
        close<NotificationSettingsController>();
    }
    // settings() clears the record in each round, so this counts the last controller's load only:
    // 1, not 3.
    EXPECT_EQ(bodies(getSettingPath).size(), 1u) << "one load per controller";
}

// A choice is local until Submit, which then sends the five rows, the changed one included.
TEST_F(MessageListsTest, SubmitSendsTheRowsAfterOneChange) {
    auto* c = settings("client1");
    ASSERT_TRUE(waitUntil([&] { return c->settingList.size() == 5; }));
    const qint64 userId = core->state().ownProfile->userId->toInt();
    EXPECT_EQ(bodies(getSettingPath), (std::vector<std::string>{R"({"userId":)" + std::to_string(userId) + "}"}));
    // Row 4 is "Treading Sound". The other four come from the server's own data, all on for this
    // user.
    c->setValue(4, false);
    EXPECT_TRUE(bodies(saveSettingPath).empty());
    c->onSubmit();
    // The flag is up as soon as onSubmit returns, before any reply, and only for the button that
    // was pressed.
    EXPECT_TRUE(c->isSubmitLoading());
    EXPECT_FALSE(c->isResetLoading());
    ASSERT_TRUE(saved(c, 1));
    EXPECT_EQ(bodies(saveSettingPath).front(),
              R"({"userId":)" + std::to_string(userId) +
                  R"(,"marketOrder":true,"pendingOrder":true,"executePendingOrder":true,"deletePendingOrder":true,)"
                  R"("treadingSound":false})");
    EXPECT_EQ(values(c), (std::vector<bool>{true, true, true, true, false}));
    ASSERT_EQ(toasts.shown.size(), 1u);
    EXPECT_EQ(toasts.shown[0].message, "Notification setting updated successfully");
}

// Reset sends all five true and shows what the server holds: the rows as they were until its reply and
// after a refusal (told, never silence), the server's own loaded again after an outcome not known, and
// every row on after a success.
TEST_F(MessageListsTest, ResetSendsAllTrueAndShowsWhatTheServerHolds) {
    // Builds the data object of a reply from flags in row order; v must hold five entries.
    const auto switches = [](const std::vector<bool>& v) {
        return Js{{"marketOrder", bool(v[0])},
                  {"pendingOrder", bool(v[1])},
                  {"executePendingOrder", bool(v[2])},
                  {"deletePendingOrder", bool(v[3])},
                  {"treadingSound", bool(v[4])}};
    };
    // The three sets differ from one another, so the rows show which source they came from: kept,
    // loaded again (rows 0 and 4 differ from held) or all on.
    const std::vector<bool> held{false, false, true, false, false};
    const std::vector<bool> reloaded{true, false, true, false, true};
    const std::vector<bool> allOn(5, true);
    struct Case {
        const char* name;
        // Run only after the first load has ended, so a settings reply queued here can go only to
        // a second load.
        std::function<void()> reply;
        std::vector<bool> after;
        bool loadsAgain;
        // Null leaves the toast unchecked for that case.
        const char* told;
    };
    const Case cases[] = {
        {"refused",
         [&] {
             queueReply(saveSettingPath, {{"meta", {{"message", "refused"}}}, {"statusCode", 400}}, 400);
         },
         held, false, "refused"},
        {"a gateway's reply",
         [&] {
             // A plain string with no meta or data does not tell whether the save was stored, so
             // the controller has to ask the server again.
             queueReply(saveSettingPath, "bad gateway", 502);
             queueReply(getSettingPath,
                        {{"meta", {{"message", "ok"}}}, {"data", switches(reloaded)}, {"statusCode", 200}});
         },
         reloaded, true, nullptr},
        {"done, the reply holding the switches",
         [&] {
             queueReply(saveSettingPath,
                        {{"meta", {{"message", "Saved"}}}, {"data", switches(allOn)}, {"statusCode", 200}});
         },
         allOn, false, "Saved"},
        {"done, the reply without them",
         [&] {
             // With no switches in the reply, the rows take the values that were sent.
             queueReply(saveSettingPath, {{"meta", {{"message", "Saved"}}}, {"statusCode", 200}});
         },
         allOn, false, "Saved"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        queueReply(getSettingPath, {{"meta", {{"message", "ok"}}}, {"data", switches(held)}, {"statusCode", 200}});
        auto* c = settings("master1");
        ASSERT_TRUE(waitUntil([&] { return c->settingList.size() == 5; }));
        ASSERT_EQ(values(c), held);
        // Cleared after the first load, so the load count below is 1 only if the reset itself
        // caused another.
        server().clearRequests();
        toasts.shown.clear();
        k.reply();
        c->onReset();
        EXPECT_EQ(values(c), held) << "until the server answers";
        EXPECT_TRUE(c->isResetLoading());
        ASSERT_TRUE(saved(c, 1));
        const Js body = Js::parse(bodies(saveSettingPath).front());
        for (const char* key :
             {"marketOrder", "pendingOrder", "executePendingOrder", "deletePendingOrder", "treadingSound"})
            EXPECT_EQ(body[key], true) << key;
        // saved() covers the save alone; the second load may still be under way and has to finish
        // before the rows are compared.
        ASSERT_TRUE(waitForReplies());
        flushEvents();
        EXPECT_EQ(values(c), k.after);
        EXPECT_EQ(bodies(getSettingPath).size(), k.loadsAgain ? 1u : 0u);
        if (k.told) {
            ASSERT_FALSE(toasts.shown.empty());
            EXPECT_EQ(toasts.shown.back().message, k.told);
        }
        core->registry().remove<NotificationSettingsController>();
    }
}

// The rows take what the server stored, not what was sent, and its message shows.
TEST_F(MessageListsTest, ASuccessfulSaveShowsTheServersValuesAndMessage) {
    auto* c = settings("admin1");
    ASSERT_TRUE(waitUntil([&] { return c->settingList.size() == 5; }));
    // The switches alternate, unlike what a plain echo of all-on rows would give, so the rows must
    // have come from the reply.
    queueReply(saveSettingPath, {{"meta", {{"message", "Saved for you"}}},
                                 {"data",
                                  {{"marketOrder", false},
                                   {"pendingOrder", true},
                                   {"executePendingOrder", false},
                                   {"deletePendingOrder", true},
                                   {"treadingSound", false}}},
                                 {"statusCode", 200}});
    c->onSubmit();
    ASSERT_TRUE(saved(c, 1));
    EXPECT_EQ(values(c), (std::vector<bool>{false, true, false, true, false}));
    ASSERT_EQ(toasts.shown.size(), 1u);
    EXPECT_EQ(toasts.shown[0].message, "Saved for you");

    // Without the server's words the save still says it was done.
    toasts.shown.clear();
    // The same kind of success, but with no meta and so no message to show.
    queueReply(saveSettingPath, {{"data",
                                  {{"marketOrder", true},
                                   {"pendingOrder", true},
                                   {"executePendingOrder", false},
                                   {"deletePendingOrder", true},
                                   {"treadingSound", false}}},
                                 {"statusCode", 200}});
    c->onSubmit();
    // The count runs on from the first save, as the record was not cleared in between.
    ASSERT_TRUE(saved(c, 2));
    ASSERT_EQ(toasts.shown.size(), 1u);
    EXPECT_EQ(toasts.shown[0].kind, ToastKind::Success);
    // Compared with the write's own done text, so a change of wording there does not break this
    // test.
    EXPECT_EQ(toasts.shown[0].message, writes::notificationSettings().doneText());
}

// Each button blocks only itself: Submit during a running Reset goes out, and ends on its own reply.
TEST_F(MessageListsTest, SubmitDuringAResetSendsBoth) {
    auto* c = settings("client1");
    ASSERT_TRUE(waitUntil([&] { return c->settingList.size() == 5; }));
    // The held reply goes to the first save sent, the reset's. The submit's save then gets the
    // server's own answer and can finish while the reset waits.
    queueReply(saveSettingPath,
               {{"meta", {{"message", "reset"}}},
                {"data",
                 {{"marketOrder", true},
                  {"pendingOrder", true},
                  {"executePendingOrder", true},
                  {"deletePendingOrder", true},
                  {"treadingSound", true}}},
                {"statusCode", 200}},
               200, "reset");
    c->onReset();
    // A second Reset during the first is ignored: with the Submit, two saves are expected below,
    // not three.
    c->onReset();
    c->onSubmit();
    EXPECT_TRUE(c->isResetLoading());
    ASSERT_TRUE(waitUntil([&] { return bodies(saveSettingPath).size() == 2 && !c->isSubmitLoading(); }));
    EXPECT_TRUE(c->isResetLoading()) << "the reset's own save still runs";
    // Only now can the reset end, which lets saved() see both flags down.
    server().release("reset");
    ASSERT_TRUE(saved(c, 2));
}

// Without the five rows (a failed first load) Submit sends nothing; Reset fills them and sends.
TEST_F(MessageListsTest, SubmitBeforeASuccessfulLoadSendsNothing) {
    queueReply(getSettingPath, {{"meta", {{"message", "down"}}}, {"statusCode", 500}}, 500);
    auto* c = settings("client1");
    // settings() returns once the failed load has ended, so an empty list here is the final state
    // and not a load in progress.
    EXPECT_TRUE(c->settingList.empty());
    c->onSubmit();
    // Checked straight after the call: with no rows, no save is started and the button does not
    // stay busy.
    EXPECT_FALSE(c->isSubmitLoading());
    c->onReset();
    // A count of one also proves that the Submit above sent nothing.
    ASSERT_TRUE(saved(c, 1));
    EXPECT_EQ(values(c), std::vector<bool>(5, true));
}

}  // namespace message_lists_test
