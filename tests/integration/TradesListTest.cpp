/*
 * Drives the trades list controller, its window and its grid against a test server and checks
 * request bodies, rows, toasts, dialogs, exports and the selected row. A test signs in, puts a
 * controller in the registry or opens the Trades window, starts a load, waits for the busy flag to
 * fall, then compares the recorded requests and the rows. The base fixture holds the fake clock,
 * the window and the helpers; one derived fixture adds held replies with events pushed meanwhile,
 * the other feeds events straight to the dispatcher with the grid on screen. Sign-in comes before
 * a controller, withWindow() before anything that touches the window stack, and a reply is queued
 * before the call that should receive it.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <nlohmann/json.hpp>

#include "app/AppWindow.h"
#include "core/TradeEventTargets.h"
#include "core/WritesInFlight.h"
#include "model/DateFormats.h"
#include "model/NumText.h"
#include "model/tradeExecuteModelClass.h"
#include "net/ApiService.h"
#include "net/Downloads.h"
#include "net/TradeEventDispatcher.h"
#include "support/FakeTimeSource.h"
#include "support/GridRecords.h"
#include "support/LiveEventChannel.h"
#include "support/SessionTest.h"
#include "ui/grid/GridFrame.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/orders/SuccessTradeListController.h"
#include "ui/orders/SuccessTradeListScreen.h"
#include "ui/orders/TradesWindows.h"
#include "ui/widgets/ConfirmationDialog.h"
#include "ui/widgets/FloatingDialog.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/ToastHost.h"
#include "ui/widgets/WindowStack.h"

namespace trades_list_test {

using Js = nlohmann::json;
using myTradeListModelClass::TradeData;

namespace {

// Answers the save dialog with a chosen path, without a window.
class TltChooser : public downloads::SaveFileChooser {
public:
    // The answer is given inside the call, after the count has gone up, so code that runs from the
    // answer already sees the new count.
    void choose(const QString&, const QString&, Answer answer) override {
        ++asked;
        answer(pick);
    }
    int asked = 0;
    // Without a value here the answer carries an empty optional, so a test that wants a file sets
    // the path before it exports.
    std::optional<QString> pick;
};

// The stored entry `name` of a ZIP whose entries are not compressed; empty when missing.
QByteArray tltStoredEntry(const QByteArray& zip, const QByteArray& name) {
    // Reads two bytes, low byte first: 0x34 0x12 gives 0x1234. The uchar cast keeps bytes from
    // 0x80 up from turning negative, and the shift binds tighter than the or.
    const auto u16 = [&](qsizetype at) { return quint16(uchar(zip[at])) | quint16(uchar(zip[at + 1])) << 8; };
    // The upper half is widened to quint32 before the shift, so a high top bit does not run into
    // the sign of an int. Bytes 50 4B 03 04 give 0x4B50 and 0x0403, together 0x04034B50.
    const auto u32 = [&](qsizetype at) { return quint32(u16(at)) | quint32(u16(at + 2)) << 16; };
    qsizetype at = 0;
    // 30 is the fixed part of a ZIP local file header. The length is checked before the signature
    // is read, so the fixed fields stay inside the array; the walk ends at the first record with
    // another signature, such as the central directory.
    while (at + 30 <= zip.size() && u32(at) == 0x04034b50) {
        // Offset 18 holds the compressed size, which for a stored entry is the length of the
        // content itself.
        const quint32 size = u32(at + 18);
        const quint16 nameLength = u16(at + 26);
        const quint16 extra = u16(at + 28);
        const QByteArray entry = zip.mid(at + 30, nameLength);
        // The content follows the fixed header, the name and the extra field. For
        // "[Content_Types].xml", 19 bytes long, with no extra field, it starts at + 49.
        const qsizetype data = at + 30 + nameLength + extra;
        if (entry == name) return zip.mid(data, size);
        // The next header is taken to follow the content directly, so a wrong size here would end
        // the walk at the signature check.
        at = data + size;
    }
    return {};
}

}  // namespace

class TradesListTest : public SessionTest {
protected:
    // The clock starts at the real present and is shared with the controllers open() makes, so
    // daysAgo() and a controller's own date span count from the same moment.
    void SetUp() override {
        SessionTest::SetUp();
        clock = std::make_shared<FakeTimeSource>(DateTime::now());
    }
    // The chooser is reset first because it points to a local of the test body, which is gone by
    // now. The controller and the window are then dropped while the base fixture's session still
    // stands; core is checked since it may be null.
    void TearDown() override {
        downloads::setSaveFileChooser(nullptr);
        if (core) core->registry().remove<SuccessTradeListController>();
        window.reset();
        SessionTest::TearDown();
    }

    // The application window, for the windows and dialogs some steps show.
    void withWindow() {
        // Tests that show a dialog or a window call this first, since stack() dereferences the
        // pointer set here.
        window = std::make_unique<AppWindow>();
        window->resize(1280, 800);
        window->show();
        window->toasts().setAnimationsEnabled(false);
        // The toasts come back to the test's recorder.
        utilities::setToastSink(&toasts);
    }

    // Requests made by the sign-in are cleared, so listBodies() starts with the controller's own
    // first load. The registry owns the controller; the returned pointer is good until the
    // controller is removed from it. Nothing has loaded yet when this returns, as the clock has
    // not moved.
    SuccessTradeListController* open(const QString& user, const QString& ip = {}) {
        signIn(user);
        server().clearRequests();
        return core->registry().put(std::make_unique<SuccessTradeListController>(ip, clock));
    }
    // Open, with the first load done.
    SuccessTradeListController* openLoaded(const QString& user) {
        SuccessTradeListController* c = open(user);
        // Moving the clock by the whole delay makes the first load due, without a real wait.
        clock->advance(SuccessTradeListController::firstLoadDelayMs);
        // The wait also asks for rows, so this helper suits users whose list is not empty. It uses
        // EXPECT because a gtest ASSERT returns without a value and cannot stand in a function
        // that returns one.
        EXPECT_TRUE(waitUntil([&] { return !c->isApiCallRunning() && !c->arrTradeList().empty(); }));
        return c;
    }
    Js listBodies() {
        Js bodies = Js::array();
        // The server records a body as text, so it is parsed here. The order is that of the
        // requests, which makes back() the latest load.
        for (const Js& r : server().requests("/api/v1/trade/list"))
            bodies.push_back(Js::parse(r["body"].get<std::string>()));
        return bodies;
    }
    // The status argument is the HTTP status; the statusCode inside the body is separate, so a
    // reply can be HTTP 200 and still report a failure. A delay is written only when it is above
    // zero.
    void queueReply(const std::string& path, const Js& body, int status = 200, int delayMs = 0) {
        Js entry = {{"method", "POST"}, {"path", "/api/v1/" + path}, {"status", status}, {"body", body}};
        if (delayMs > 0) entry["delayMs"] = delayMs;
        server().queue(entry);
    }
    // Runs View to its end. A failed ASSERT leaves this helper alone, not the calling test, which
    // goes on to its own checks.
    void view(SuccessTradeListController* c) {
        c->onView();
        ASSERT_TRUE(waitUntil([&] { return !c->isViewLoading(); }));
    }
    // Goes back whole days in microseconds from the fake clock. The LL makes the product 64 bits
    // wide: 7 days are 604800000000, far beyond a 32-bit int.
    std::string daysAgo(int days) {
        return utilities::shortDateForBackend(
                   DateTime::fromEpochMicros(clock->now().epochMicros() - days * 86400LL * 1000000, false))
            .toStdString();
    }
    // The ids in list order, so comparing two results also compares the sorting. Each row must
    // have a tradeId, as the optional is dereferenced unchecked.
    static std::vector<qint64> ids(const SuccessTradeListController& c) {
        std::vector<qint64> out;
        for (const TradeData& r : c.arrTradeList()) out.push_back(r.tradeId->toInt());
        return out;
    }
    WindowStack& stack() { return window->windowStack(); }

    std::shared_ptr<FakeTimeSource> clock;
    std::unique_ptr<AppWindow> window;
};

// Pins the delay to the millisecond: one short of it nothing runs, and the next millisecond sets
// the busy flag within advance() itself.
TEST_F(TradesListTest, TheFirstLoadWaitsASecondAndAnOpenerCanSkipIt) {
    SuccessTradeListController* c = open("admin1");
    EXPECT_FALSE(c->isApiCallRunning());
    clock->advance(SuccessTradeListController::firstLoadDelayMs - 1);
    EXPECT_FALSE(c->isApiCallRunning()) << "loaded before the second was up";
    clock->advance(1);
    EXPECT_TRUE(c->isApiCallRunning());
    ASSERT_TRUE(waitUntil([&] { return !c->isApiCallRunning(); }));
    ASSERT_EQ(server().requests("/api/v1/trade/list").size(), 1u);
    // The body is compared as text, which also fixes the key order and the difference between null
    // for orderTypeFilter and "" for the other unset filters.
    EXPECT_EQ(server().requests("/api/v1/trade/list")[0]["body"],
              R"({"status":"executed","page":1,"limit":40,"search":"","userId":"","symbolId":"","exchangeId":"",)"
              R"("startDate":"","endDate":"","orderTypeFilter":null,"tradeStatusFilter":"","tradeTypeFilter":""})");
    EXPECT_EQ(c->arrTradeList().size(), 40u);
    EXPECT_FALSE(c->isFilterApplied);
    // The first controller leaves the registry before a second one of the same type is put there.
    core->registry().remove<SuccessTradeListController>();

    auto skipped = std::make_unique<SuccessTradeListController>(QString(), clock);
    // The flag is set before the clock moves, so five delays can pass without a load starting.
    skipped->isFirstLoadSkipped = true;
    SuccessTradeListController* quiet = core->registry().put(std::move(skipped));
    clock->advance(5 * SuccessTradeListController::firstLoadDelayMs);
    EXPECT_FALSE(quiet->isApiCallRunning());
    EXPECT_TRUE(quiet->arrTradeList().empty());
}

// Each case starts from cleared filters, sets its own, presses View and compares the body with the
// plain one plus the keys the case names.
TEST_F(TradesListTest, TheListBodyCarriesEachFilterAndTheSearchForcesTheLastWeek) {
    using allSymbolListModelClass::GlobalSymbolData;
    using constantModelClass::Type;
    using exchangeListModelClass::ExchangeData;
    using myUserListModelClass::UserData;
    struct Case {
        const char* what;
        std::function<void(SuccessTradeListController&)> set;
        Js expected;  // the keys that differ from a body without filters
        bool filtered;
    };
    const Case cases[] = {
        {"no filter", [](SuccessTradeListController&) {}, Js::object(), false},
        {"every filter",
         [](SuccessTradeListController& c) {
             c.startDate.set("2026-12-01");
             c.endDate.set("2026-12-14");
             c.selectedUser.set(UserData{.userId = Num::integer(5)});
             c.selectedExchange.set(ExchangeData{.exchangeId = Num::integer(2), .name = QString("NSE")});
             c.selectedSymbol.set(GlobalSymbolData{.symbolId = Num::integer(2103)});
             c.selectedTradeStatus.set(Type{.name = QString("Executed"), .id = QString("executed")});
             c.selectedTradeType.set(Type{.name = QString("Buy"), .id = QString("buy")});
         },
         {{"userId", 5},
          {"symbolId", 2103},
          {"exchangeId", 2},
          {"startDate", "2026-12-01"},
          {"endDate", "2026-12-14"},
          {"tradeStatusFilter", "executed"},
          {"tradeTypeFilter", "buy"}},
         true},
        {"the ALL entries go as -1, the status \"all\" as \"\"",
         [](SuccessTradeListController& c) {
             // -1 is sent as it is, unlike an unset id, which goes as "".
             c.selectedUser.set(UserData{.userId = Num::integer(-1)});
             c.selectedExchange.set(ExchangeData{.exchangeId = Num::integer(-1)});
             c.selectedSymbol.set(GlobalSymbolData{.symbolId = Num::integer(-1)});
             // The status "all" turns into "", the same as unset, so no expected key mentions it;
             // the case still counts as filtered.
             c.selectedTradeStatus.set(Type{.name = QString("ALL"), .id = QString("all")});
         },
         {{"userId", -1}, {"symbolId", -1}, {"exchangeId", -1}},
         true},
        {"one date is a filter",
         [](SuccessTradeListController& c) { c.endDate.set("2026-12-14"); },
         {{"endDate", "2026-12-14"}},
         true},
        {"a search text replaces the chosen dates with the last week",
         [](SuccessTradeListController& c) {
             // The empty dates expected below are placeholders that the loop overwrites, as the
             // real ones depend on the clock.
             c.searchText = "203.0.113.5";
             c.startDate.set("2026-01-01");
         },
         {{"search", "203.0.113.5"}, {"startDate", ""}, {"endDate", ""}},
         true},
    };
    SuccessTradeListController* c = openLoaded("admin1");
    // The first load ran without filters, so its body is the base for the expected bodies.
    const Js plain = listBodies()[0];
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Clear sends a list request of its own. Its end is awaited so that the View after it is
        // the last request recorded.
        c->onClear();
        ASSERT_TRUE(waitUntil([&] { return !c->isClearLoading(); }));
        k.set(*c);
        view(c);
        Js expected = plain;
        for (const auto& [key, value] : k.expected.items()) expected[key] = value;
        // A search sends a span that ends today and starts searchSpanDays earlier, whatever dates
        // were chosen before.
        if (!c->searchText.isEmpty()) {
            expected["startDate"] = daysAgo(SuccessTradeListController::searchSpanDays);
            expected["endDate"] = daysAgo(0);
        }
        // back() is needed since the log keeps growing: a case adds one body from Clear and one
        // from View.
        EXPECT_EQ(listBodies().back(), expected);
        EXPECT_EQ(c->isFilterApplied, k.filtered);
    }
    // Clear drops the search text and the forced dates with the rest.
    c->onClear();
    ASSERT_TRUE(waitUntil([&] { return !c->isClearLoading(); }));
    EXPECT_EQ(listBodies().back(), plain);
    // An unset date reads as its label on screen while the body carries "" for it.
    EXPECT_EQ(c->startDate(), "Start Date");
    EXPECT_TRUE(c->searchText.isEmpty());
    EXPECT_FALSE(c->isFilterApplied);
}

// Follows one controller through a failed page, its retry and then six failed reloads, checking
// that rows, page number and busy flags survive each.
TEST_F(TradesListTest, PagingRetriesAFailedPageAndFailedLoadsEndEveryBusyFlag) {
    SuccessTradeListController* c = openLoaded("superadmin");
    ASSERT_GT(c->totalPage(), 1) << "the seeded book has more than one page for the super admin";
    const std::vector<qint64> firstPage = ids(*c);

    // Queued before the call, so the next list request gets this failure in place of the real
    // page.
    queueReply("trade/list", {{"statusCode", 500}, {"message", "down"}}, 500);
    c->getTradeList(false, false, true);
    EXPECT_TRUE(c->isApiCallRunning());
    c->getTradeList(false, false, true);  // refused while a page loads
    ASSERT_TRUE(waitUntil([&] { return !c->isApiCallRunning(); }));
    EXPECT_EQ(ids(*c), firstPage);
    // The page number must not move on a failure; if it did, the retry would ask for page 3 and
    // skip forty trades.
    EXPECT_EQ(c->currentPage(), 1);

    c->getTradeList(false, false, true);
    ASSERT_TRUE(waitUntil([&] { return !c->isApiCallRunning(); }));
    // Page 2 is appended to page 1: 40 + 40 rows.
    EXPECT_EQ(c->arrTradeList().size(), 80u);
    EXPECT_EQ(c->currentPage(), 2);
    Js pages = Js::array();
    for (const Js& b : listBodies()) pages.push_back(b["page"]);
    // The first load, the failed page and its retry. The call made while the page was loading adds
    // no number, which shows it sent nothing.
    EXPECT_EQ(pages, Js::array({1, 2, 2}));

    // View and Clear that fail keep the rows and leave nothing busy.
    const std::vector<qint64> shown = ids(*c);
    // Three ways to fail: an HTTP error, an HTTP 200 whose body reports an error, and a reply that
    // is not JSON.
    const Js failures[] = {
        {{"status", 500}, {"body", {{"statusCode", 500}, {"message", "down"}}}},
        {{"status", 200}, {"body", {{"statusCode", 400}, {"message", "Bad filter"}}}},
        {{"status", 200}, {"body", "<html>"}, {"contentType", "text/html"}},
    };
    for (const Js& failure : failures) {
        SCOPED_TRACE(failure.dump());
        // False goes through onView(), true through a clearing getTradeList(); both must end their
        // own flag when the load fails.
        for (const bool clear : {false, true}) {
            Js q = failure;
            q["method"] = "POST";
            q["path"] = "/api/v1/trade/list";
            server().queue(q);
            if (clear) {
                c->getTradeList(true);
            } else {
                c->onView();
            }
            ASSERT_TRUE(waitUntil([&] { return !c->isApiCallRunning(); }));
            EXPECT_FALSE(c->isViewLoading());
            EXPECT_FALSE(c->isClearLoading());
            EXPECT_EQ(ids(*c), shown);
        }
    }
    // Each failed load said so once: the failed page and the six lists.
    ASSERT_EQ(toasts.shown.size(), 7u);
    for (const ToastRequest& toast : toasts.shown) {
        EXPECT_EQ(toast.kind, ToastKind::Error);
        // The text is fixed: "Bad filter" and "down" from the replies are not shown for a failed
        // list.
        EXPECT_EQ(toast.message, "Something Went Wrong.");
    }
}

TEST_F(TradesListTest, AReplyForASupersededLoadIsDropped) {
    SuccessTradeListController* c = openLoaded("admin1");
    // The held-up reply carries an id to recognise it by, and its 600 ms let the Clear start while
    // it is still under way.
    queueReply("trade/list",
               {{"statusCode", 200},
                {"meta", {{"totalPage", 1}, {"totalCount", 1}}},
                {"data", Js::array({{{"tradeId", 999001}, {"status", "executed"}}})}},
               200, 600);
    // The order matters: View's request goes first and takes the queued slow reply, so Clear is
    // answered with the server's own list.
    c->onView();
    c->onClear();
    // Clear takes over at once, so View's flag falls without waiting for its late reply.
    EXPECT_FALSE(c->isViewLoading());
    ASSERT_TRUE(waitUntil([&] { return !c->isClearLoading(); }));
    // Without this wait the rows would be checked before the late reply had a chance to replace
    // them.
    ASSERT_TRUE(waitForReplies());
    for (const TradeData& row : c->arrTradeList()) EXPECT_NE(row.tradeId->toInt(), 999001);
    EXPECT_EQ(c->arrTradeList().size(), 40u);
}

TEST_F(TradesListTest, DeleteAsksFirstSendsTheTickedIdsAndReloadsFromPageOne) {
    withWindow();
    SuccessTradeListController* c = openLoaded("superadmin");
    // With the second page in, the list has 80 rows, so one ticked trade can come from each page.
    c->getTradeList(false, false, true);
    ASSERT_TRUE(waitUntil([&] { return !c->isApiCallRunning() && c->currentPage() == 2; }));

    // None ticked.
    c->onDeleteTrade();
    ASSERT_FALSE(toasts.shown.empty());
    EXPECT_EQ(toasts.shown.back().message, "Please select Trade");
    // With nothing ticked the toast stands in for the question, and no window opens.
    EXPECT_EQ(stack().count(), 0);

    // Ticked out of order; sent in list order.
    const qint64 first = c->arrTradeList()[0].tradeId->toInt();
    const qint64 fiftieth = c->arrTradeList()[49].tradeId->toInt();
    // Row 50 is ticked before row 1, yet the body checked further down names row 1 first.
    c->toggleSelected(Num::integer(fiftieth));
    c->toggleSelected(Num::integer(first));
    // Opens the question anew, clicks one button and checks that the dialog is gone right after
    // the click. Its ASSERTs leave only the lambda.
    const auto answer = [&](bool yes) {
        c->onDeleteTrade();
        auto* frame = qobject_cast<FloatingDialog*>(stack().topMost());
        ASSERT_NE(frame, nullptr);
        auto* dialog = qobject_cast<ConfirmationContent*>(frame->content());
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(yes ? dialog->yesButton() : dialog->noButton(), Qt::LeftButton);
        EXPECT_EQ(stack().count(), 0);
    };
    // No sends nothing and keeps the ticks: the later answers delete the same two trades without
    // ticking them again.
    answer(false);
    ASSERT_TRUE(waitForReplies());
    EXPECT_TRUE(server().requests("/api/v1/trade/delete").empty());

    // Refused: the server's message, the rows stay.
    queueReply("trade/delete", {{"statusCode", 400}, {"message", "Trade not deletable"}});
    // The refusal also leaves the ticks, so the next Yes can repeat the request. Here the server's
    // own message is shown, unlike for a failed list.
    answer(true);
    ASSERT_TRUE(waitUntil([&] { return server().requests("/api/v1/trade/delete").size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !toasts.shown.empty() && toasts.shown.back().kind == ToastKind::Error; }));
    EXPECT_EQ(toasts.shown.back().message, "Trade not deletable");
    EXPECT_EQ(c->arrTradeList().size(), 80u);

    // Emptying the log makes the count of 1 below mean the second delete, and any list body found
    // later mean the reload after it.
    server().clearRequests();
    answer(true);
    ASSERT_TRUE(waitUntil([&] { return server().requests("/api/v1/trade/delete").size() == 1; }));
    // The ids travel as strings inside the array, although the rows hold numbers.
    EXPECT_EQ(server().requests("/api/v1/trade/delete")[0]["body"],
              "{\"tradeId\":[\"" + std::to_string(first) + "\",\"" + std::to_string(fiftieth) + "\"]}");
    ASSERT_TRUE(waitUntil([&] { return !toasts.shown.empty() && toasts.shown.back().kind == ToastKind::Success; }));
    ASSERT_TRUE(waitUntil([&] { return !listBodies().empty() && !c->isApiCallRunning(); }));
    // The reload starts over, so 80 loaded rows become the 40 of page 1 and the page number falls
    // from 2 to 1.
    EXPECT_EQ(listBodies().back()["page"], 1);
    EXPECT_EQ(c->currentPage(), 1);
    EXPECT_EQ(c->arrTradeList().size(), 40u);
    EXPECT_EQ(c->rows.find(first), nullptr);
    EXPECT_EQ(c->rows.find(fiftieth), nullptr);
    EXPECT_FALSE(c->isAllSelected());
}

// A write on the ticked trade that went out while the question stood: Yes sends nothing and the trader
// reads what waits, as for any write on a record already on its way.
TEST_F(TradesListTest, YesOnATradeThatTurnedBusyUnderTheQuestionSaysWhatWaits) {
    withWindow();
    SuccessTradeListController* c = openLoaded("superadmin");
    // A copy, so the row's id stays usable whatever happens to the list behind it.
    const TradeData row = c->arrTradeList()[0];
    c->toggleSelected(row.tradeId);
    c->onDeleteTrade();
    auto* frame = qobject_cast<FloatingDialog*>(stack().topMost());
    ASSERT_NE(frame, nullptr);
    auto* dialog = qobject_cast<ConfirmationContent*>(frame->content());
    ASSERT_NE(dialog, nullptr);

    const QString order = writeRecords::order(*row.tradeId);
    // Marks the trade's record as being written. This comes after the question has opened, so it
    // is the click on Yes that has to notice it.
    const std::uint64_t ticket = core->writesInFlight().enter({order});
    // Drops earlier toasts, so that the one warning can be counted exactly.
    toasts.shown.clear();
    QTest::mouseClick(dialog->yesButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForReplies());
    ASSERT_EQ(toasts.shown.size(), 1u);
    EXPECT_EQ(toasts.shown[0].kind, ToastKind::Warning);
    EXPECT_EQ(toasts.shown[0].message, ApiService::busyText(order));
    // The row is still in the list and no delete went out, so the trader can try again once the
    // other write is done.
    EXPECT_TRUE(server().requests("/api/v1/trade/delete").empty());
    EXPECT_NE(c->rows.find(row.tradeId->toInt()), nullptr);
    core->writesInFlight().leave(ticket);
}

TEST_F(TradesListTest, TheSuperAdminsPdfHoldsEveryLoadedRowUnderEveryLayoutColumn) {
    SuccessTradeListController* c = openLoaded("superadmin");
    c->getTradeList(false, false, true);
    ASSERT_TRUE(waitUntil([&] { return !c->isApiCallRunning() && c->currentPage() == 2; }));
    // One row is ticked so that the loop can show its checkBox cell is exported empty like the
    // others.
    c->toggleSelected(c->arrTradeList()[3].tradeId);
    const QStringList headers = c->exportHeaders();
    ASSERT_FALSE(headers.isEmpty());
    EXPECT_EQ(headers.front(), "checkBox");
    EXPECT_TRUE(headers.contains("IP ADDRESS"));
    const QList<QStringList> lines = c->exportLines();
    // Export covers the rows loaded so far, two pages of 40, rather than one page.
    ASSERT_EQ(lines.size(), 80);
    // The column is looked up by its header, so the check does not depend on where the layout puts
    // it.
    const int qty = static_cast<int>(headers.indexOf("QTY"));
    for (int i = 0; i < lines.size(); ++i) {
        const TradeData& row = c->arrTradeList()[static_cast<std::size_t>(i)];
        EXPECT_EQ(lines[i].size(), headers.size());
        EXPECT_EQ(lines[i][0], "");
        EXPECT_EQ(lines[i][qty], numText::asReceived(*row.totalQuantity));
    }
}

TEST_F(TradesListTest, TheSpreadsheetRequestKeepsTheStatusAndTheServerWritesTheFilteredTrades) {
    withWindow();
    // A local whose address is handed over; TearDown() withdraws the pointer after the test body
    // has ended.
    TltChooser chooser;
    downloads::setSaveFileChooser(&chooser);
    QTemporaryDir target;
    chooser.pick = target.filePath("trades.xlsx");

    // A trade whose device text needs escaping in the sheet.
    signIn("client1");
    // Set before the trade is placed, so the trade carries this text into the sheet.
    core->state().computerName = "Q&A <\"desk\">";
    // The quote sets the price and its ask is read back, so the order below is placed at a price
    // the server itself quoted.
    const double ask = server().quotePrice("BANKNIFTY26DECFUT", 52000)["quote"].value("ask", 0.0);
    ASSERT_GT(ask, 0);
    const auto placed = await<AllApiCallService::TradeExecuteModel>([&](auto done) {
        calls.tradeCall(Num::integer(2), false, 35, "market", "intraday", ask, ask, 1.0, ask, 35.0, Num::integer(2103),
                        "buy", &context, done);
    });
    ASSERT_TRUE(placed && placed->isSuccess());

    // Signs in again and clears the log, so the requests for the quote and the trade do not count
    // below.
    SuccessTradeListController* c = openLoaded("client1");
    // The export keeps the status as chosen: none goes as null and "all" stays "all", whereas the
    // list body sends "" for both.
    struct Case {
        const char* what;
        std::optional<QString> status;
        Js sentStatus;
    } cases[] = {
        {"no status", std::nullopt, nullptr},
        {"\"all\" stays \"all\"", QString("all"), "all"},
        {"executed", QString("executed"), "executed"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        server().clearRequests();
        // The search text and its week do not reach the spreadsheet.
        c->searchText = "DESK";
        // Only the id is given, since it is the id that ends up in the request; an empty optional
        // stands for no status.
        c->selectedTradeStatus.set(constantModelClass::Type{.id = k.status});
        c->selectedSymbol.set({.symbolId = Num::integer(2103)});
        c->onClickExcel();
        // The flag is up as soon as the click returns and must be down again once the chooser has
        // been answered.
        EXPECT_TRUE(core->state().isFileDwonloading());
        // The chooser counts over all three cases, so the wait looks for one more than before
        // instead of a fixed number.
        const int asked = chooser.asked;
        ASSERT_TRUE(waitUntil([&] { return chooser.asked == asked + 1; }, 8000));
        // Index 0 is this case's request because the log was emptied at its start.
        const Js sent = Js::parse(server().requests("/api/v1/trade/list/excel")[0]["body"].get<std::string>());
        EXPECT_EQ(sent["tradeStatusFilter"], k.sentStatus);
        EXPECT_EQ(sent["search"], "");
        EXPECT_EQ(sent["startDate"], "");
        EXPECT_EQ(sent["symbolId"], 2103);
        EXPECT_FALSE(core->state().isFileDwonloading());
    }

    // The file: one header row and one row per trade of the symbol, texts escaped.
    c->searchText.clear();
    // The status and symbol of the last case are still set while the search is gone, so
    // totalRecord() counts the same trades as the last export.
    view(c);
    // The three cases share one path, so a single file is read here.
    QFile file(*chooser.pick);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray zip = file.readAll();
    // A ZIP starts with this signature, the same one tltStoredEntry() looks for in front of an
    // entry.
    ASSERT_TRUE(zip.startsWith("PK\x03\x04"));
    EXPECT_FALSE(tltStoredEntry(zip, "[Content_Types].xml").isEmpty());
    const QByteArray sheet = tltStoredEntry(zip, "xl/worksheets/sheet1.xml");
    ASSERT_FALSE(sheet.isEmpty());
    // The space after "<row" restricts the count to opening tags. With 3 trades it must be 4, the
    // extra one being the header row.
    EXPECT_EQ(sheet.count("<row "), c->totalRecord() + 1);
    EXPECT_TRUE(sheet.contains("<t xml:space=\"preserve\">EXECUTION D/T</t>"));
    EXPECT_TRUE(sheet.contains("Q&amp;A &lt;&quot;desk&quot;&gt;"));
    // The escaped form reads "Q&amp;A" and does not contain "Q&A", so a match would mean a raw
    // text got through.
    EXPECT_FALSE(sheet.contains("Q&A"));
}

TEST_F(TradesListTest, OpenersSetTheirPresetsAndTheirFirstLoad) {
    withWindow();
    signIn("admin1");
    server().clearRequests();
    const exchangeListModelClass::ExchangeData exchange{.exchangeId = Num::integer(2), .name = QString("NSE")};
    const allSymbolListModelClass::GlobalSymbolData symbol{.symbolId = Num::integer(2103),
                                                           .symbolName = QString("BANKNIFTY26DECFUT"),
                                                           .symbolTitle = QString("BANKNIFTY DEC FUT")};
    struct Case {
        const char* what;
        TradesPresets presets;
        // Whether a load is already running when the opener returns, seen below as the busy flag
        // of Clear.
        bool atOnce;
        Js sent;  // the keys that differ from a body without filters
    } cases[] = {
        {"menu", {}, false, Js::object()},
        {"an alert", {.exchange = exchange, .symbol = symbol}, false, {{"exchangeId", 2}, {"symbolId", 2103}}},
        {"symbol-wise P&L",
         {.symbol = symbol, .isFirstLoadSkipped = true, .loadAtOnce = true},
         true,
         {{"symbolId", 2103}}},
        {"same IP",
         {.searchText = "203.0.113.5"},
         false,
         {{"search", "203.0.113.5"}, {"startDate", daysAgo(7)}, {"endDate", daysAgo(0)}}},
    };
    // Written out here instead of taken from a first load, since some of these openers send their
    // presets with the very first request.
    Js plain = {{"status", "executed"},
                {"page", 1},
                {"limit", 40},
                {"search", ""},
                {"userId", ""},
                {"symbolId", ""},
                {"exchangeId", ""},
                {"startDate", ""},
                {"endDate", ""},
                {"orderTypeFilter", nullptr},
                {"tradeStatusFilter", ""},
                {"tradeTypeFilter", ""}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        server().clearRequests();
        // No clock is passed in, so the delayed first load comes in real time and the waits below
        // have to sit it out.
        SuccessTradeListController* c = openTradesWindow(k.presets, true);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(core->state().currentOpenedScreen, "Trades");
        EXPECT_EQ(stack().names(), QStringList{"Trades"});
        EXPECT_EQ(c->isClearLoading(), k.atOnce);
        EXPECT_FALSE(c->isFilterOpen());
        ASSERT_TRUE(waitUntil([&] { return listBodies().size() == 1; }));
        Js expected = plain;
        for (const auto& [key, value] : k.sent.items()) expected[key] = value;
        EXPECT_EQ(listBodies()[0], expected);
        // The opener's own load is the only one, also once the window's delayed first load has come.
        ASSERT_TRUE(waitUntil([&] { return !c->isFirstLoadDue(); }));
        ASSERT_TRUE(waitForReplies());
        EXPECT_EQ(listBodies().size(), 1u);
        stack().closeTop();
        // Closing the window also removes its controller, so c must not be used from here on; the
        // next case gets a new one.
        EXPECT_FALSE(core->registry().isRegistered<SuccessTradeListController>());
        EXPECT_EQ(core->state().currentOpenedScreen, "Market Watch");
    }
}

TEST_F(TradesListTest, TheTradesWindowHandsTheOpenScreenBackAndTheGuardedOpenersWait) {
    withWindow();
    signIn("admin1");
    MainState& state = core->state();
    // The screen name and a window to go with it are set up as if the trader had come from there;
    // closing Trades must bring this name back.
    state.currentOpenedScreen = "Symbol Wise PL";
    popUpFunctions::generalContainerPopup("Symbol Wise PL", new QWidget);
    openTradesWindow({.isFirstLoadSkipped = true}, false);
    EXPECT_EQ(state.currentOpenedScreen, "Trades");
    stack().closeTop();
    EXPECT_EQ(state.currentOpenedScreen, "Symbol Wise PL");
    stack().closeAll();

    // A market-watch order window holds both guarded openers back.
    auto* watch = core->registry().put(std::make_unique<MarketWatchController>());
    watch->orderWindowType = 0;
    // This opener decides at once and says so in its result. The same-IP one decides later, which
    // is why its due flag is awaited below.
    EXPECT_FALSE(openTradesFromAlert({.isFirstLoadSkipped = true}));
    openTradesForSameIp("203.0.113.5");
    ASSERT_TRUE(waitUntil([] { return !isSameIpOpenDue(); }));
    // Lets pending events run, so a window that was still on its way would be counted.
    flushEvents();
    EXPECT_EQ(stack().count(), 0);
    // Back to the value for no order window, or the openers below would be held back as well.
    watch->orderWindowType = MarketWatchController::noOrderWindow;

    // The same-IP opener leaves an open Trades window alone, else closes the open window first.
    ASSERT_TRUE(openTradesFromAlert({.isFirstLoadSkipped = true}));
    openTradesForSameIp("203.0.113.5");
    ASSERT_TRUE(waitUntil([] { return !isSameIpOpenDue(); }));
    flushEvents();
    ASSERT_EQ(stack().count(), 1);
    // An empty search shows the Trades window is the one opened before; a window from the same-IP
    // opener would carry the address.
    EXPECT_TRUE(core->registry().find<SuccessTradeListController>()->searchText.isEmpty());
    stack().closeAll();

    state.currentOpenedScreen = "Pending Orders";
    popUpFunctions::generalContainerPopup("Pending Orders", new QWidget);
    openTradesForSameIp("203.0.113.5");
    // The exact list of names shows both halves: Trades has opened and Pending Orders is gone.
    ASSERT_TRUE(waitUntil([&] { return stack().names() == QStringList{"Trades"}; }));
    EXPECT_EQ(core->registry().find<SuccessTradeListController>()->searchText, "203.0.113.5");
    EXPECT_EQ(state.currentOpenedScreen, "Trades");
}

// Two quick taps on one address while its window is still to come open one Trades window.
TEST_F(TradesListTest, ASecondSameIpTapWhileTheWindowIsDueOpensNothingMore) {
    withWindow();
    signIn("admin1");
    openTradesForSameIp("203.0.113.5");
    // The opening is due right after the first call, so the second one surely comes while the
    // window is still awaited.
    ASSERT_TRUE(isSameIpOpenDue());
    openTradesForSameIp("203.0.113.5");
    // Once nothing is due and the events have run, a second window would show up as a second name
    // in the stack.
    ASSERT_TRUE(waitUntil([&] { return !isSameIpOpenDue(); }));
    flushEvents();
    EXPECT_EQ(stack().names(), QStringList{"Trades"});
}

// The Trades window as the event channel's target while a new list of it loads: the stand-in holds
// the list's reply back while events come in.
class TradesListDuringLoadTest
    : public DuringLoadFixture<TradesListTest, tradeEventTargets::Kind::Trades, SuccessTradeListController> {
protected:
    // Trades built here differ by id, status and symbol alone, so the tests can follow them by id.
    static Js trade(std::int64_t id, const char* status = "executed", const char* symbol = "BANKNIFTY26DECFUT") {
        return {{"tradeId", id},         {"symbolName", symbol}, {"status", status}, {"tradeType", "buy"},
                {"orderType", "market"}, {"price", 100},         {"quantity", 1},    {"lotSize", 35}};
    }
    static SocketService::Message quote(const char* symbol, double bid, double ask) {
        const QByteArray text = QByteArray::fromStdString(
            Js{{"status", true}, {"data", {{"symbol", symbol}, {"bid", bid}, {"ask", ask}, {"ltp", bid}}}}.dump());
        json::Parser parser;
        return SocketService::Message::fromJson(*parser.parseObject(text));
    }
};

TEST_F(TradesListDuringLoadTest, EventsDuringAViewAreMadeAgainOnTheRowsOfItsReply) {
    SuccessTradeListController* c = openLoaded("client1");
    ASSERT_TRUE(channel->start(server()));
    // A short list lands at once; a long one is indexed off the UI thread first.
    for (const std::size_t size : {std::size_t{3}, SuccessTradeListController::largeListRows}) {
        SCOPED_TRACE(size);
        Js rows = Js::array({trade(990001), trade(990002), trade(990003)});
        // Filler starts at index 3, so its first id is 991003, and the total comes to size
        // whatever size is.
        for (std::size_t i = rows.size(); i < size; ++i)
            rows.push_back(trade(static_cast<std::int64_t>(991000 + i), "executed", "NIFTY26DECFUT"));
        // Queued before onView(), so that View's request is the one held back until releaseList().
        queueHeldList("trade/list",
                      {{"statusCode", 200}, {"meta", {{"totalPage", 1}, {"totalCount", size}}}, {"data", rows}});
        c->onView();
        ASSERT_TRUE(channel->push(server(), "client1",
                                  {
                                      {{"trade", trade(990004)}},             // executed
                                      {{"trade", trade(990002)}},             // executed, in the reply already
                                      {{"trade", trade(990003, "deleted")}},  // deleted, not among the old rows
                                  },
                                  toasts));
        ASSERT_TRUE(c->isViewLoading()) << "the events came while the list loaded";
        releaseList();
        ASSERT_TRUE(waitUntil([&] { return !c->isViewLoading(); }, LiveEventChannel::waitMs));

        // What the server said plus what happened since, each trade once.
        std::vector<qint64> expected{990004, 990001, 990002};
        if (size > 3) expected.push_back(991003);
        const std::vector<qint64> shown = ids(*c);
        // Compares just the head of the list; the min keeps the range valid if fewer rows than
        // expected are shown.
        EXPECT_EQ(std::vector<qint64>(shown.begin(), shown.begin() + std::min(shown.size(), expected.size())),
                  expected);
        // One trade came and one went, so the number of rows equals that of the reply.
        EXPECT_EQ(shown.size(), size);
    }
}

// The server pages by offset, so a trade an event put at the top pushes page 2 back onto a row page 1
// showed, and page 2 may be made before an event that came while it loaded: each trade shows once, as
// the events left it.
TEST_F(TradesListDuringLoadTest, ANextPageShowsEachTradeOnceAsTheEventsLeftIt) {
    SuccessTradeListController* c = openLoaded("client1");
    ASSERT_TRUE(channel->start(server()));
    struct Case {
        const char* name;
        std::vector<Js> before;  // events before page 2 is asked for
        std::vector<Js> during;  // events while page 2's reply is held
        Js page2;
        std::vector<qint64> expected;
    };
    // Each case starts from 990001, 990002, 990003. In the first, the event makes it 9, 1, 2, 3
    // and page 2 brings 3 and 4: 3 is known and skipped, 4 is appended. In the second, 9 is
    // skipped likewise. In the third, 4 was deleted before its page landed, so just 5 is added.
    const std::vector<Case> cases = {
        {"a trade executed, then page 2 holds page 1's last row",
         {{{"trade", trade(990009)}}},
         {},
         Js::array({trade(990003), trade(990004)}),
         {990009, 990001, 990002, 990003, 990004}},
        {"a trade executed while page 2 loads, page 2 holding it",
         {},
         {{{"trade", trade(990009)}}},
         Js::array({trade(990009), trade(990004)}),
         {990009, 990001, 990002, 990003, 990004}},
        {"a trade deleted while page 2 loads, page 2 holding it",
         {},
         {{{"trade", trade(990004, "deleted")}}},
         Js::array({trade(990004), trade(990005)}),
         {990001, 990002, 990003, 990005}},
    };
    // Two pages in total, so a next page is still to be had after View.
    const Js meta = {{"totalPage", 2}, {"totalCount", 6}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        queueReply(
            "trade/list",
            {{"statusCode", 200}, {"meta", meta}, {"data", Js::array({trade(990001), trade(990002), trade(990003)})}});
        // View replaces the rows left by the case before, which gives the same three trades to
        // start from.
        view(c);
        if (!k.before.empty()) {
            ASSERT_TRUE(channel->push(server(), "client1", k.before, toasts));
        }
        // Queued after View has finished, otherwise View would take this reply instead of page 2.
        queueHeldList("trade/list", {{"statusCode", 200}, {"meta", meta}, {"data", k.page2}});
        c->getTradeList(false, false, true);
        if (!k.during.empty()) {
            ASSERT_TRUE(channel->push(server(), "client1", k.during, toasts));
        }
        ASSERT_TRUE(c->isApiCallRunning()) << "the events came while page 2 loaded";
        releaseList();
        ASSERT_TRUE(waitUntil([&] { return !c->isApiCallRunning(); }, LiveEventChannel::waitMs));
        EXPECT_EQ(ids(*c), k.expected);
    }
}

// The Trades window on screen over the super admin's trades; "trade" events reach it through the
// event channel's handler, as the channel hands them over.
class TradesGridTest : public TradesListTest {
protected:
    void SetUp() override {
        TradesListTest::SetUp();
        // Targets are cleared before the one for Trades is added, so nothing registered earlier
        // receives the events too.
        tradeEventTargets::clear();
        tradeEventTargets::add<tradeEventTargets::Kind::Trades, SuccessTradeListController>();
    }
    void TearDown() override {
        // The controller goes first and the event targets after it, the reverse of SetUp().
        TradesListTest::TearDown();
        tradeEventTargets::clear();
    }
    // Handled within the call, so the list can be checked on the next line without waiting.
    void event(const Js& body) { TradeEventDispatcher(*core).handle(QByteArray::fromStdString(body.dump())); }
    // Builds the event from a row already loaded, so it names a trade the list knows; a missing
    // title goes as "".
    static Js trade(const TradeData& row, const char* status) {
        return {{"tradeId", row.tradeId->toInt()},
                {"symbolName", row.symbolName->toStdString()},
                {"symbolTitle", row.symbolTitle.value_or(QString()).toStdString()},
                {"status", status}};
    }
};

TEST_F(TradesGridTest, TheTappedTradeStaysSelectedUntilItLeavesTheList) {
    signIn("superadmin");
    withWindow();
    // The first load is skipped, so the list is filled by the view() at the start of a case and no
    // late load can disturb the selection.
    SuccessTradeListController* c = openTradesWindow({.isFirstLoadSkipped = true}, true);
    ASSERT_NE(c, nullptr);
    SuccessTradeListScreen* screen = nullptr;
    // Goes through all child widgets with dynamic_cast, which works on the C++ type and needs no
    // Qt meta-object for the screen class.
    for (QWidget* w : stack().topMost()->findChildren<QWidget*>())
        if (auto* found = dynamic_cast<SuccessTradeListScreen*>(w)) screen = found;
    ASSERT_NE(screen, nullptr);
    GridFrame& grid = *screen->grid();
    // Ticks the row, confirms the question and waits for the reload, so the highlight is judged on
    // the new list. Its counts of 1 rely on the log having been emptied just before the change.
    const auto deleteTicked = [&](const TradeData& row) {
        c->toggleSelected(row.tradeId);
        c->onDeleteTrade();
        auto* frame = qobject_cast<FloatingDialog*>(stack().topMost());
        auto* dialog = frame ? qobject_cast<ConfirmationContent*>(frame->content()) : nullptr;
        ASSERT_NE(dialog, nullptr);
        QTest::mouseClick(dialog->yesButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return server().requests("/api/v1/trade/delete").size() == 1; }));
        ASSERT_TRUE(waitUntil([&] { return listBodies().size() == 1 && !c->isApiCallRunning(); }));
        EXPECT_EQ(c->rows.find(row.tradeId->toInt()), nullptr);
    };

    // `above` and `it` are the list's first two trades when the case starts.
    struct Case {
        const char* name;
        std::function<void(const TradeData& above, const TradeData& it)> change;
        bool stays;
    };
    const Case cases[] = {
        {"a trade executed above it",
         [&](const TradeData& above, const TradeData&) {
             // A copy of the top row under a new id, so the event adds a trade instead of updating
             // one.
             TradeData executed = above;
             executed.tradeId = Num::integer(990001);
             event({{"trade", trade(executed, "executed")}});
         },
         true},
        {"the trade above it is deleted elsewhere",
         [&](const TradeData& above, const TradeData&) {
             event({{"trade", trade(above, "deleted")}});
         },
         true},
        {"it is deleted elsewhere",
         [&](const TradeData&, const TradeData& it) {
             event({{"trade", trade(it, "deleted")}});
         },
         false},
        {"View reloads the list", [&](const TradeData&, const TradeData&) { view(c); }, true},
        {"Delete Trade deletes the trade above it",
         [&](const TradeData& above, const TradeData&) { deleteTicked(above); }, true},
        {"Delete Trade deletes it", [&](const TradeData&, const TradeData& it) { deleteTicked(it); }, false},
        {"a header tap sorts the list",
         [&](const TradeData&, const TradeData&) { ASSERT_TRUE(gridRecords::tapHeader(grid, "SYMBOL")); }, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Fetches the server's list again. Changes made by events alone are undone by it, while
        // trades really deleted stay away, so the first two rows are read anew for each case.
        view(c);
        ASSERT_GE(c->arrTradeList().size(), 3u);
        // Copies, since the change rewrites the list and references into it might no longer hold.
        const TradeData above = c->arrTradeList()[0];
        const TradeData it = c->arrTradeList()[1];
        const qint64 key = it.tradeId->toInt();
        ASSERT_TRUE(gridRecords::tap(grid, key, "SYMBOL"));
        // Makes sure the tap worked; otherwise a case that expects no highlight would pass for the
        // wrong reason.
        ASSERT_EQ(gridRecords::highlighted(grid), key);
        server().clearRequests();

        k.change(above, it);
        // An ASSERT inside a case's function leaves that function alone, so the failure is picked
        // up here before the highlight is judged.
        if (HasFatalFailure()) return;
        // The highlight follows the trade's id, not its position: a trade added above moves the
        // tapped one from index 1 to 2 and it must still be the one lit.
        EXPECT_EQ(gridRecords::highlighted(grid), k.stays ? std::optional(key) : std::nullopt);
        // The controller's own selection has to agree with what the grid shows.
        EXPECT_EQ(c->rows.selectedRow() != nullptr, k.stays);
    }
}

}  // namespace trades_list_test
