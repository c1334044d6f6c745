/*
 * Drives three list controllers (manual bookings, deleted trades, rejections) against a test
 * server and checks what they send, show, store and export. A controller starts its first load as
 * soon as it enters the registry, so replies meant for that load must be queued beforehand. Tests
 * then set filters, call View, Clear or paging, wait for the busy flags to drop, and compare the
 * recorded request bodies and the rows held. Tests that run through several windows take each
 * controller out of the registry before opening the next. The last test puts a real grid over each
 * list and checks its selection.
 */
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "core/ScreenIds.h"
#include "core/UserDatabase.h"
#include "model/DateFormats.h"
#include "support/FakeSaveChooser.h"
#include "support/GridRecords.h"
#include "support/ScopedTimeZone.h"
#include "support/SessionTest.h"
#include "ui/grid/GridFrame.h"
#include "ui/orders/AuditTradeListCells.h"
#include "ui/orders/AuditTradeListController.h"
#include "ui/orders/AuditTradeListScreen.h"

namespace audit_trade_lists_test {

using Js = nlohmann::json;
using rejectLogLisTModelClass::RejectLogData;

namespace {

enum class AtlWindow { manual, deleted, rejection };

// Deleted trades and rejections share one endpoint and differ only in the body sent. Requests
// recorded for that path therefore don't tell which of the two windows sent them.
const char* atlPath(AtlWindow w) {
    return w == AtlWindow::manual ? "/api/v1/manually-trade/list" : "/api/v1/reject-trade/list";
}

// A reply page as the server shapes it, whatever its status code.
Js atlPage(int statusCode, const Js& meta, std::initializer_list<int> tradeIds) {
    // Starting from an explicit array makes a page without ids carry [] rather than null.
    Js data = Js::array();
    for (int id : tradeIds)
        data.push_back({{"tradeId", id}, {"userName", "client1"}, {"quantity", 1}, {"totalQuantity", 100}});
    // This statusCode is a field of the body; the HTTP status is given separately, in queueReply.
    // A test can thus send code 400 inside an HTTP 200 reply.
    return {{"statusCode", statusCode}, {"meta", meta}, {"data", data}};
}

// Collects ids into a set, so comparing two results tells whether the same records are listed,
// whatever their order. Rows without a trade id are left out.
std::set<qint64> atlIds(const std::vector<RejectLogData>& rows) {
    std::set<qint64> ids;
    for (const RejectLogData& r : rows)
        if (r.tradeId) ids.insert(r.tradeId->toInt());
    return ids;
}

}  // namespace

// Common steps for opening a window, reading what it sent and preparing the server's replies. The
// registry owns the controllers, so a pointer returned by open() is good only until that type is
// removed from it.
class AuditTradeListsTest : public SessionTest {
protected:
    // Signs in, registers a new controller and waits for its first load to leave the loading view.
    template <class C>
    C* open(const QString& user) {
        signIn(user);
        // Requests are cleared after the sign-in but before the controller is registered. The
        // record then starts with the controller's own first load, which lets tests count requests
        // exactly.
        server().clearRequests();
        C* c = core->registry().put(std::make_unique<C>());
        // The first load starts at once, under the loading view.
        EXPECT_TRUE(c->isViewLoading());
        EXPECT_TRUE(waitUntil([&] { return !c->isViewLoading(); }));
        return c;
    }
    // Picks the controller type for a window and hands it back through the common base. The
    // rejection case leaves the switch so that the function ends in a return whatever the value.
    AuditTradeListController* open(AtlWindow w, const QString& user) {
        switch (w) {
            case AtlWindow::manual:
                return open<ManualTradesController>(user);
            case AtlWindow::deleted:
                return open<DeletedTeadesController>(user);
            case AtlWindow::rejection:
                break;
        }
        return open<RejectionLogController>(user);
    }
    // The raw bodies sent to `path`, in order.
    std::vector<std::string> bodies(const char* path) {
        std::vector<std::string> out;
        // The body is kept as raw text because a parsed nlohmann::json object sorts its keys,
        // which would lose the order the controller wrote them in.
        for (const Js& r : server().requests(path)) out.push_back(r["body"].get<std::string>());
        return out;
    }
    // Parses the newest body for tests that look at single values. At least one request must have
    // gone to the path, since back() needs a non-empty list.
    Js lastBody(const char* path) { return Js::parse(bodies(path).back()); }
    // Prepares one reply for a POST to the path; it must be queued before the call it should
    // answer. Once it is used up, the server answers from its own book again, as the Clear after a
    // delayed View shows.
    void queueReply(const char* path, const Js& body, int status = 200, int delayMs = 0) {
        Js entry = {{"method", "POST"}, {"path", path}, {"status", status}, {"body", body}};
        if (delayMs > 0) entry["delayMs"] = delayMs;
        server().queue(entry);
    }
    // Waits until View, Clear and page loads have all ended. Loading a further page shows in
    // isApiCallRunning, so checking the two button flags alone could return too early.
    bool settled(AuditTradeListController* c) {
        return waitUntil([&] { return !c->isViewLoading() && !c->isClearLoading() && !c->isApiCallRunning(); });
    }
};

// Each window's first request, per role: the keys in order, the fixed values of the manual and
// deleted lists, the rejection log's status by role; every id not chosen goes as "".
TEST_F(AuditTradeListsTest, FirstLoadSendsEachWindowsBodyPerRole) {
    // status and search hold JSON text, quotes included, because they are spliced into the
    // expected body. The text null gives "status":null, while a pair of quotes gives "status":"",
    // and the test tells the two apart.
    struct Case {
        AtlWindow window;
        const char* user;
        const char* status;
        const char* search;
    };
    const Case cases[] = {
        {AtlWindow::manual, "superadmin", "null", "null"},
        {AtlWindow::deleted, "superadmin", R"("deleted")", "null"},
        {AtlWindow::deleted, "admin1", R"("deleted")", "null"},
        {AtlWindow::rejection, "superadmin", R"("")", R"("")"},
        {AtlWindow::rejection, "admin1", R"("rejected")", R"("")"},
        {AtlWindow::rejection, "client1", R"("rejected")", R"("")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + atlPath(c.window) + " " + c.status);
        AuditTradeListController* list = open(c.window, c.user);
        const auto sent = bodies(atlPath(c.window));
        // Exactly one request may have gone out by now; the check also guards the sent[0] below.
        ASSERT_EQ(sent.size(), 1u);
        // Comparing the whole text catches a changed key order, an extra key or a number sent as
        // text. For the manual list it reads
        // {"page":1,"limit":40,"status":null,"search":null,"userId":"" and so on.
        EXPECT_EQ(sent[0], std::string(R"({"page":1,"limit":40,"status":)") + c.status + R"(,"search":)" + c.search +
                               R"(,"userId":"","symbolId":"","exchangeId":"","startDate":"","endDate":""})");
        EXPECT_FALSE(list->isApiCallRunning());
        EXPECT_EQ(list->currentPage(), 1);
        // The list is held by a base pointer, so typeid(*list) is what names the window's own
        // controller type for the registry.
        core->registry().removeType(typeid(*list));
    }
}

// The ids each load sends, byte for byte: "" for every id not chosen (the first load, a partial
// choice, the "ALL" entries, after Clear), the chosen ones as numbers.
TEST_F(AuditTradeListsTest, EveryLoadSendsTheIdsNotChosenAsEmptyTexts) {
    struct Window {
        AtlWindow window;
        const char* head;  // the keys before the ids
    };
    const Window windows[] = {
        {AtlWindow::manual, R"({"page":1,"limit":40,"status":null,"search":null,)"},
        {AtlWindow::deleted, R"({"page":1,"limit":40,"status":"deleted","search":null,)"},
        {AtlWindow::rejection, R"({"page":1,"limit":40,"status":"","search":"",)"},
    };
    // An empty optional stands for a filter never chosen and -1 for the "ALL" entry. Both must
    // come out as "" in ids.
    struct Choice {
        const char* name;
        std::optional<Num> user, exchange, symbol;
        const char* ids;
    };
    const Choice choices[] = {
        {"an exchange only", std::nullopt, Num::integer(2), std::nullopt,
         R"("userId":"","symbolId":"","exchangeId":2,)"},
        {"a symbol only", std::nullopt, std::nullopt, Num::integer(2101),
         R"("userId":"","symbolId":2101,"exchangeId":"",)"},
        {"all three", Num::integer(8), Num::integer(2), Num::integer(2101),
         R"("userId":8,"symbolId":2101,"exchangeId":2,)"},
        {"the ALL entries", Num::integer(-1), Num::integer(-1), Num::integer(-1),
         R"("userId":"","symbolId":"","exchangeId":"",)"},
    };
    const std::string none = R"("userId":"","symbolId":"","exchangeId":"",)";
    const std::string tail = R"("startDate":"","endDate":""})";
    for (const Window& w : windows) {
        SCOPED_TRACE(atlPath(w.window));
        AuditTradeListController* list = open(w.window, "superadmin");
        const char* path = atlPath(w.window);
        ASSERT_EQ(bodies(path).size(), 1u);
        EXPECT_EQ(bodies(path).back(), w.head + none + tail) << "the first load";
        for (const Choice& c : choices) {
            SCOPED_TRACE(c.name);
            // All three filters are set for each choice, even to an empty id, so nothing carries
            // over from the choice before.
            list->selectedUser.set({.userId = c.user});
            list->selectedExchange.set({.exchangeId = c.exchange});
            list->selectedSymbol.set({.symbolId = c.symbol});
            list->onView();
            ASSERT_TRUE(settled(list));
            // c.ids is wrapped in a std::string because two plain character pointers can't be
            // joined with +.
            EXPECT_EQ(bodies(path).back(), w.head + std::string(c.ids) + tail);
        }
        list->onClear();
        ASSERT_TRUE(settled(list));
        EXPECT_EQ(bodies(path).back(), w.head + none + tail) << "after Clear";
        // One first load, four choices and one Clear make 2 + 4 = 6 requests, so no View or Clear
        // sent more than one.
        EXPECT_EQ(bodies(path).size(), 2u + std::size(choices));
        core->registry().removeType(typeid(*list));
    }
}

// The seeded book reaches each window: the manual bookings, the deleted trades, and a client's own
// rejections only.
TEST_F(AuditTradeListsTest, EachWindowListsItsKindOfRecord) {
    // statuses is the set a row may have, not a list of statuses that must all turn up.
    struct Case {
        AtlWindow window;
        const char* user;
        std::set<QString> statuses;
    };
    const Case cases[] = {
        {AtlWindow::manual, "superadmin", {"executed", "pending", "cancelled", "deleted"}},
        {AtlWindow::deleted, "superadmin", {"deleted"}},
        {AtlWindow::rejection, "client1", {"rejected"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(atlPath(c.window));
        AuditTradeListController* list = open(c.window, c.user);
        // An empty list would let the loops below pass without checking a row.
        ASSERT_FALSE(list->arrRejectLogList().empty());
        for (const RejectLogData& row : list->arrRejectLogList()) {
            ASSERT_TRUE(row.status);
            EXPECT_TRUE(c.statuses.count(*row.status)) << row.status->toStdString();
        }
        if (c.window == AtlWindow::rejection) {
            for (const RejectLogData& row : list->arrRejectLogList()) EXPECT_EQ(row.userName, QString("client1"));
        }
        core->registry().removeType(typeid(*list));
    }
}

// The filters go as the screen holds them: the "ALL" entries (-1) as "", the chosen ids as numbers;
// the manual and deleted lists keep their fixed status and empty dates whatever the panel shows.
TEST_F(AuditTradeListsTest, ViewSendsTheFiltersAsTheyStand) {
    // status is a Js value so that nullptr can stand for a JSON null, which differs from an empty
    // text.
    struct Case {
        AtlWindow window;
        const char* user;
        Js status;
        const char* startDate;
        const char* endDate;
    };
    const Case cases[] = {
        {AtlWindow::rejection, "superadmin", "executed", "2026-12-01", "2026-12-10"},
        {AtlWindow::rejection, "admin1", "rejected", "2026-12-01", "2026-12-10"},
        {AtlWindow::manual, "superadmin", nullptr, "", ""},
        {AtlWindow::deleted, "superadmin", "deleted", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " " + atlPath(c.window));
        AuditTradeListController* list = open(c.window, c.user);
        // The same panel choices are made in all four cases. The expected bodies differ only
        // through the window and the role: "executed" is picked each time, but only the
        // superadmin's rejection log sends it.
        list->selectedUser.set({.userId = Num::integer(-1)});
        list->selectedExchange.set({.exchangeId = Num::integer(-1), .name = QString("ALL")});
        list->selectedSymbol.set({.symbolId = Num::integer(2101)});
        list->selectedStatus.set({.name = QString("Executed"), .id = QString("executed")});
        list->onStartDatePicked(DateTime::fromFields(2026, 12, 1, 0, 0, 0, 0, 0, false));
        list->onEndDatePicked(DateTime::fromFields(2026, 12, 10, 0, 0, 0, 0, 0, false));
        // The picked date shows in every window, including the two whose requests leave the dates
        // empty.
        EXPECT_EQ(list->startDate(), "2026-12-01");
        const std::set<qint64> shown = atlIds(list->arrRejectLogList());
        list->onView();
        EXPECT_TRUE(list->isViewLoading());
        // Read straight after onView(), while the request is still under way, so it catches a
        // controller that empties its rows when a load starts.
        EXPECT_EQ(atlIds(list->arrRejectLogList()), shown) << "the rows shown stay until the new list comes";
        ASSERT_TRUE(settled(list));
        const Js sent = lastBody(atlPath(c.window));
        EXPECT_EQ(sent["page"], 1);
        EXPECT_EQ(sent["userId"], "");
        EXPECT_EQ(sent["exchangeId"], "");
        // Compared with a number, so an id sent as the text "2101" would fail.
        EXPECT_EQ(sent["symbolId"], 2101);
        EXPECT_EQ(sent["status"], c.status);
        EXPECT_EQ(sent["startDate"], c.startDate);
        EXPECT_EQ(sent["endDate"], c.endDate);
        for (const RejectLogData& row : list->arrRejectLogList()) EXPECT_EQ(row.symbolId->toInt(), 2101);
        core->registry().removeType(typeid(*list));
    }
}

// An id not chosen and an "ALL" entry list the same rows.
TEST_F(AuditTradeListsTest, AllEntriesAndAbsentIdsListTheSameRows) {
    for (AtlWindow w : {AtlWindow::manual, AtlWindow::deleted, AtlWindow::rejection}) {
        SCOPED_TRACE(atlPath(w));
        AuditTradeListController* list = open(w, "superadmin");
        // The first load has no filter chosen; its rows are the measure for the load with three -1
        // entries below.
        const std::set<qint64> absent = atlIds(list->arrRejectLogList());
        ASSERT_FALSE(absent.empty());
        list->selectedUser.set({.userId = Num::integer(-1)});
        list->selectedExchange.set({.exchangeId = Num::integer(-1)});
        list->selectedSymbol.set({.symbolId = Num::integer(-1)});
        list->onView();
        ASSERT_TRUE(settled(list));
        const Js sent = lastBody(atlPath(w));
        EXPECT_EQ(sent["symbolId"], "");
        EXPECT_EQ(sent["exchangeId"], "");
        EXPECT_EQ(atlIds(list->arrRejectLogList()), absent);
        core->registry().removeType(typeid(*list));
    }
}

// Fills the filters and the user search box, then checks Clear in two stages: what changes at
// once, before any reply, and what the following request sends.
TEST_F(AuditTradeListsTest, ClearEmptiesEveryFilterAndShowsTheDatePrompts) {
    RejectionLogController* list = open<RejectionLogController>("superadmin");
    Observable<QString> userSearch{QString("cli")};
    // The search text lives outside the controller, which reaches it through this pointer; Clear
    // has to empty it there.
    list->userSearchController = &userSearch;
    list->selectedUser.set({.userId = Num::integer(41)});
    list->selectedExchange.set({.exchangeId = Num::integer(2)});
    list->selectedSymbol.set({.symbolId = Num::integer(2101)});
    list->selectedStatus.set({.id = QString("deleted")});
    list->onStartDatePicked(DateTime::fromFields(2026, 12, 1, 0, 0, 0, 0, 0, false));
    const std::set<qint64> shown = atlIds(list->arrRejectLogList());
    ASSERT_FALSE(shown.empty());
    list->onClear();
    // Clear raises its own flag and leaves View's alone, so the two busy states can be told apart.
    EXPECT_TRUE(list->isClearLoading());
    EXPECT_FALSE(list->isViewLoading());
    EXPECT_EQ(atlIds(list->arrRejectLogList()), shown) << "the rows shown stay until the new list comes";
    EXPECT_EQ(userSearch(), "");
    // A cleared date box shows its prompt; the request sends no date.
    EXPECT_EQ(list->startDate(), "Start Date");
    EXPECT_EQ(list->endDate(), "End Date");
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(bodies(atlPath(AtlWindow::rejection)).back(),
              R"({"page":1,"limit":40,"status":"","search":"","userId":"","symbolId":"","exchangeId":"",)"
              R"("startDate":"","endDate":""})");
    EXPECT_FALSE(list->arrRejectLogList().empty());
}

// Paging: the next page only while the rules allow, a failed page asked again, a reply taken
// whatever its status code when it carries the page count, and none taken without it.
TEST_F(AuditTradeListsTest, PagingTakesRepliesByTheirPageCount) {
    RejectionLogController* list = open<RejectionLogController>("superadmin");
    const char* path = atlPath(AtlWindow::rejection);

    // The body says 400 but carries totalPage, so the page is taken. The numbers fit together: 95
    // records at 40 a page make 3 pages, though only two rows are sent.
    queueReply(path, atlPage(400, {{"totalPage", 3}, {"totalCount", 95}}, {9001, 9002}));
    list->onView();
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(atlIds(list->arrRejectLogList()), (std::set<qint64>{9001, 9002}));
    EXPECT_EQ(list->totalPage(), 3);
    EXPECT_EQ(list->totalRecord(), 95) << "the server's count, not the rows loaded";

    // A failed page: rows kept, the page asked again on the next scroll.
    queueReply(path, {{"statusCode", 500}, {"message", "down"}}, 500);
    bool ended = false;
    list->handleLoadMoreRows([&] { ended = true; });
    EXPECT_TRUE(list->isApiCallRunning());
    bool refused = false;
    // The refused call runs its callback before returning, which is why the flag is checked
    // without waiting.
    list->handleLoadMoreRows([&] { refused = true; });
    EXPECT_TRUE(refused) << "no second page while one loads";
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_EQ(list->arrRejectLogList().size(), 2u);
    // The page number moves on only when a page has come. It is still 1 here, so the next load
    // asks for page 2 again.
    EXPECT_EQ(list->currentPage(), 1);

    queueReply(path, atlPage(200, {{"totalPage", 3}, {"totalCount", 95}}, {9003}));
    // Asks for the next page directly instead of through handleLoadMoreRows(), and takes the reply
    // queued just above.
    list->rejectLogList(false, false, true);
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(list->arrRejectLogList().size(), 3u);
    EXPECT_EQ(list->arrRejectLogList().back().tradeId->toInt(), 9003) << "a page is appended";

    // A reply without the page count changes nothing.
    queueReply(path, atlPage(200, {{"totalCount", 1}}, {9004}));
    list->rejectLogList(false, false, true);
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(list->arrRejectLogList().size(), 3u);
    EXPECT_EQ(list->totalRecord(), 95);

    const auto sent = bodies(path);
    // Five requests have gone out by now: the first load, View, page 2 failing, page 2 again, and
    // page 3 answered without a page count. The check keeps the index arithmetic below in range.
    ASSERT_GE(sent.size(), 4u);
    EXPECT_EQ(Js::parse(sent[sent.size() - 3])["page"], 2);
    EXPECT_EQ(Js::parse(sent[sent.size() - 2])["page"], 2);
    // Page 3 was asked for but not taken, so the load that follows asks for it once more.
    EXPECT_EQ(Js::parse(sent[sent.size() - 1])["page"], 3);

    // The last page reached: nothing more is asked.
    queueReply(path, atlPage(200, {{"totalPage", 3}, {"totalCount", 95}}, {9005}));
    list->handleLoadMoreRows();
    ASSERT_TRUE(settled(list));
    const std::size_t asked = bodies(path).size();
    ended = false;
    // With page 3 of 3 loaded no request goes out, yet the callback still runs, so a caller
    // waiting for the end of the load is not left hanging.
    list->handleLoadMoreRows([&] { ended = true; });
    EXPECT_TRUE(ended);
    EXPECT_EQ(bodies(path).size(), asked);
}

// Covers two ways a load can end without its own rows: the server fails, or a newer load takes its
// place. Neither may leave a busy flag up or put wrong rows on screen.
TEST_F(AuditTradeListsTest, BusyFlagsEndWhenNoReplyComesAndAnOlderReplyIsDropped) {
    DeletedTeadesController* list = open<DeletedTeadesController>("superadmin");
    const char* path = atlPath(AtlWindow::deleted);
    const std::set<qint64> shown = atlIds(list->arrRejectLogList());
    ASSERT_FALSE(shown.empty());

    queueReply(path, {{"statusCode", 500}, {"message", "down"}}, 500);
    list->onView();
    ASSERT_TRUE(settled(list));
    EXPECT_FALSE(list->isViewLoading());
    EXPECT_EQ(atlIds(list->arrRejectLogList()), shown) << "no page came: the rows shown stay";

    // A slow View overtaken by a Clear: only the Clear's rows stay.
    queueReply(path, atlPage(200, {{"totalPage", 1}, {"totalCount", 1}}, {999001}), 200, 600);
    // The order matters: View goes first and takes the delayed reply, then Clear is answered from
    // the server's own book while View's reply is still on its way.
    list->onView();
    list->onClear();
    EXPECT_FALSE(list->isViewLoading()) << "the superseded View's busy state ends at once";
    ASSERT_TRUE(settled(list));
    // settled() can return while the slow reply is still pending, because View's flag has already
    // dropped. Waiting for the replies makes sure the late one has come before the test checks
    // that its row 999001 is absent.
    ASSERT_TRUE(waitForReplies());
    EXPECT_FALSE(atlIds(list->arrRejectLogList()).count(999001));
    EXPECT_FALSE(list->arrRejectLogList().empty());
}

// Here the first load itself fails. The error is queued before the controller is registered, since
// registering starts the request.
TEST_F(AuditTradeListsTest, AFirstLoadWithoutReplyStillEndsTheLoadingView) {
    signIn("superadmin");
    queueReply(atlPath(AtlWindow::manual), {{"statusCode", 500}, {"message", "down"}}, 500);
    auto* list = core->registry().put(std::make_unique<ManualTradesController>());
    ASSERT_TRUE(settled(list));
    EXPECT_TRUE(list->arrRejectLogList().empty());
    // No page was ever taken, so the page count is still zero.
    EXPECT_EQ(list->totalPage(), 0);
}

// Manual and Deleted Trades read and store one layout (screen 29); the Rejection Log its own.
TEST_F(AuditTradeListsTest, ManualAndDeletedTradesShareOneStoredLayout) {
    signIn("superadmin");
    // The layouts are kept in the user database, so it has to be open before the controllers that
    // read and store them are made.
    initUserDatabase(*core, DbService::defaultTabCount);
    ASSERT_TRUE(core->db().isOpen());
    auto* manual = core->registry().put(std::make_unique<ManualTradesController>());
    ASSERT_TRUE(settled(manual));
    ASSERT_GE(manual->columnList.size(), 3u);
    // Swaps the first and third columns, which brings USERNAME to the front; refreshView() then
    // has the new order stored.
    std::swap(manual->columnList[0], manual->columnList[2]);
    manual->refreshView();
    std::vector<QString> moved;
    for (const auto& column : manual->columnList) moved.push_back(column.title.value_or(QString()));
    ASSERT_EQ(moved[0], "USERNAME");

    // Created after the swap was stored, so its columns show what was read back, not an order it
    // already held.
    auto* deleted = core->registry().put(std::make_unique<DeletedTeadesController>());
    ASSERT_TRUE(settled(deleted));
    std::vector<QString> shown;
    for (const auto& column : deleted->columnList) shown.push_back(column.title.value_or(QString()));
    EXPECT_EQ(shown, moved);

    auto* rejection = core->registry().put(std::make_unique<RejectionLogController>());
    ASSERT_TRUE(settled(rejection));
    ASSERT_FALSE(rejection->columnList.empty());
    // Positions 0 and 2 are the ones swapped above. Here they still hold the date and the user
    // name, so the swap did not reach this layout.
    EXPECT_EQ(rejection->columnList[0].title, QString("Order D/T"));
    EXPECT_EQ(rejection->exportHeaders().indexOf("U. NAME"), 2);
}

// A client's layouts have no IP ADDRESS or DEVICE ID column.
TEST_F(AuditTradeListsTest, AClientsGridHasNoAddressColumns) {
    RejectionLogController* list = open<RejectionLogController>("client1");
    const QStringList headers = list->exportHeaders();
    EXPECT_FALSE(headers.contains("IP ADDRESS"));
    EXPECT_FALSE(headers.contains("DEVICE ID"));
    // Shows that the header list is filled, so the two missing columns are not just the result of
    // an empty list.
    EXPECT_TRUE(headers.contains("COMMENT"));
}

// Export lines: the layout's headers, the lot count in the quantity column (the grid shows the total
// quantity), local dates, 2-decimal prices, empty texts for what is absent.
TEST_F(AuditTradeListsTest, ExportLinesHoldTheLotCount) {
    // Fixes the local zone at UTC+5:30, whatever the machine uses: 08:15 UTC becomes 13:45,
    // printed as 01:45:00 PM.
    const ScopedTimeZone zone("Asia/Kolkata");
    RejectionLogController* list = open<RejectionLogController>("superadmin");
    // quantity and totalQuantity differ (1.5 and 150) so that the checks show which one a column
    // uses. The comment, the device id and the value behind the last column are left out to test
    // absent values.
    const RejectLogData row{.userName = QString("client1"),
                            .symbolTitle = QString("GOLD DEC"),
                            .price = Num::real(132762.5),
                            .quantity = Num::real(1.5),
                            .totalQuantity = Num::integer(150),
                            .tradeTypeValue = QString("Buy"),
                            .ipAddress = QString("103.21.66.34"),
                            .status = QString("rejected"),
                            .createdAt = DateTime::parseIso(QStringView(u"2026-12-01T08:15:00.000Z"))};
    // Replaces the rows of the first load, so the export has exactly this one line.
    list->rows.setRows({row});
    EXPECT_EQ(list->exportHeaders(), (QStringList{"Order D/T", "STATUS", "U. NAME", "SYMBOL", "TYPE", "QTY", "PRICE",
                                                  "COMMENT", "IP ADDRESS", "DEVICE ID", "Date"}));
    const utilities::ExportRows lines = list->exportLines();
    ASSERT_EQ(lines.size(), 1);
    // Read against the headers above: QTY is the lot count 1.50, and the empty texts stand under
    // COMMENT, DEVICE ID and Date.
    EXPECT_EQ(lines[0], (QStringList{"01/12/2026 01:45:00 PM", "rejected", "client1", "GOLD DEC", "Buy", "1.50",
                                     "132762.50", "", "103.21.66.34", "", ""}));
    // The same row in the grid: the quantity column shows 150.00 instead of 1.50, and an absent
    // date shows "-" instead of an empty text.
    EXPECT_EQ(auditTradeListCells::text("QTY", row), "150.00");
    EXPECT_EQ(auditTradeListCells::text("QUANTITY", row), "150.00");
    EXPECT_EQ(auditTradeListCells::text("Date", row), "-");
    EXPECT_EQ(auditTradeListCells::text("Order D/T", row), "01/12/2026 01:45:00 PM");

    // Both sizes are set by hand so that the expected page width does not depend on the screen the
    // test runs on.
    core->state().exportPageWidth = 2000;
    core->state().globalScreenSize = QSizeF(1600, 900);
    EXPECT_DOUBLE_EQ(list->pdfPageWidth(), 1920);
}

// The file names each window offers; the Deleted Trades window exports nothing.
TEST_F(AuditTradeListsTest, ExportsOfferTheirFileNames) {
    FakeSaveChooser chooser;  // cancels
    struct Case {
        AtlWindow window;
        std::vector<QString> asked;
    };
    const Case cases[] = {
        {AtlWindow::manual, {"ManualTrades.pdf", "ManualTrades.xlsx"}},
        {AtlWindow::deleted, {}},
        {AtlWindow::rejection, {"RejectionLog.pdf", "RejectionLog.xlsx"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(atlPath(c.window));
        // One chooser serves all the windows, so the questions of the previous one have to go
        // first.
        chooser.asked.clear();
        AuditTradeListController* list = open(c.window, "superadmin");
        list->onClickPDF();
        list->onClickExcel();
        // The names are compared in order, so the PDF question has to come before the Excel one.
        ASSERT_TRUE(waitUntil([&] { return chooser.asked.size() == c.asked.size(); }));
        std::vector<QString> names;
        for (const auto& q : chooser.asked) names.push_back(q.suggestedName);
        EXPECT_EQ(names, c.asked);
        core->registry().removeType(typeid(*list));
    }
}

// Each audit list's grid on screen: the tapped record stays selected through reloads and sorts, and
// nothing is selected once a reload leaves it out. (Nothing else changes their rows: no event
// reaches them and no action of theirs removes one.)
TEST_F(AuditTradeListsTest, TheTappedRecordStaysSelectedUntilAReloadLeavesItOut) {
    struct Window {
        AtlWindow window;
        const char* user;
    };
    for (const Window& w : {Window{AtlWindow::manual, "superadmin"}, Window{AtlWindow::deleted, "superadmin"},
                            Window{AtlWindow::rejection, "admin1"}}) {
        SCOPED_TRACE(std::string(w.user) + " " + atlPath(w.window));
        if (w.window == AtlWindow::deleted) {
            // Three more deleted trades, of three symbols, so the list has rows to sort and to leave out.
            signIn("superadmin");
            QStringList ids;
            std::set<std::int64_t> symbols;
            const Js book = server().orders();
            for (const Js& t : book["trades"]) {
                if (ids.size() == 3) break;
                // insert() reports false for a symbol already taken, and that trade is skipped.
                // Trades of symbols A, A, B, C would give the first, third and fourth.
                if (!symbols.insert(t["symbolId"].get<std::int64_t>()).second) continue;
                ids << QString::number(t["tradeId"].get<std::int64_t>());
            }
            // The deletion is waited for here, before the window opens, so that its first load
            // already lists these trades.
            const auto deleted =
                await<AllApiCallService::CommonModel>([&](auto done) { calls.tradeDeleteCall(ids, &context, done); });
            ASSERT_TRUE(deleted && deleted->isSuccess());
        }
        AuditTradeListController* list = open(w.window, w.user);
        auto content = std::make_unique<AuditTradeListContent>(*list);
        content->resize(1200, 600);
        content->show();
        // The taps below need a grid that is really on screen, with its rows laid out.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(content.get()));
        content->refresh();
        GridFrame& grid = *content->grid();

        // One way of changing the list after a tap: change gets the tapped record, and stays says
        // whether the record should still be selected once the list has settled.
        struct Case {
            const char* name;
            std::function<void(const RejectLogData& it)> change;
            bool stays;
        };
        const Case cases[] = {
            {"View reloads the list", [&](const RejectLogData&) { list->onView(); }, true},
            {"Clear reloads the list", [&](const RejectLogData&) { list->onClear(); }, true},
            {"View for a symbol it is not of",
             [&](const RejectLogData& it) {
                 const auto& rows = list->arrRejectLogList();
                 // Filtering by another row's symbol gives a list that can't hold the tapped
                 // record but does have a match, so the selection has to go.
                 const auto other = std::find_if(rows.begin(), rows.end(),
                                                 [&](const RejectLogData& r) { return r.symbolId != it.symbolId; });
                 ASSERT_NE(other, rows.end());
                 list->selectedSymbol.set({.symbolId = other->symbolId});
                 list->onView();
             },
             false},
            {"a header tap sorts the list",
             [&](const RejectLogData&) {
                 // A window without sorting skips the tap; its selection is then simply expected
                 // to stand.
                 if (list->differences().sorting) {
                     ASSERT_TRUE(gridRecords::tapHeader(grid, "SYMBOL"));
                 }
             },
             true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Drops the symbol filter an earlier case may have left, so that each case starts from
            // the full list with at least two rows.
            list->onClear();
            ASSERT_TRUE(settled(list));
            ASSERT_GE(list->arrRejectLogList().size(), 2u);
            // A copy, because the reload replaces the rows it comes from. Taking the second row
            // also exposes a selection that merely falls back to the top one.
            const RejectLogData it = list->arrRejectLogList()[1];
            const qint64 key = it.tradeId->toInt();
            ASSERT_TRUE(gridRecords::tap(grid, key, "SYMBOL"));
            ASSERT_EQ(gridRecords::highlighted(grid), key);

            c.change(it);
            // A failed ASSERT inside the lambda leaves only the lambda, so the test has to stop
            // itself here.
            if (HasFatalFailure()) return;
            ASSERT_TRUE(settled(list));
            EXPECT_EQ(gridRecords::highlighted(grid), c.stays ? std::optional(key) : std::nullopt);
            // The row model is checked beside the grid, so a highlight and a selected record that
            // disagree would show.
            EXPECT_EQ(list->rows.selectedRow() != nullptr, c.stays);
        }
        // The content holds a reference to the controller, so it has to go before the registry
        // lets the controller go.
        content.reset();
        core->registry().removeType(typeid(*list));
    }
}

}  // namespace audit_trade_lists_test
