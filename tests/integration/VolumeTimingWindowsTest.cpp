/*
 * Drives the intraday history, total volume, script quantity and market timing controllers against
 * a test server, checking the request bodies they send, the state they keep and the toasts and
 * exports they raise. A test opens a controller through the fixture, queues replies by path, calls
 * a handler such as onView or onSearch, waits for the event loop to bring the answer and compares.
 * Replies queued under a hold name stay out until released, which is how overtaken and overlapping
 * requests are staged. The server's request log and the toast list are shared state that open()
 * clears, so the request counts in a test start there and grow with its steps.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "net/ApiService.h"
#include "net/DropdownFunctions.h"
#include "support/FailedReplies.h"
#include "support/FakeTimeSource.h"
#include "support/SessionTest.h"
#include "ui/reports/IntradayHistoryController.h"
#include "ui/reports/ReportExports.h"
#include "ui/reports/ReportWindows.h"
#include "ui/reports/TotalVolumeController.h"
#include "ui/tools/MarketTimingController.h"
#include "ui/tools/ScriptQuantityController.h"
#include "ui/widgets/DropDownButton.h"

namespace volume_timing_windows_test {

using Js = nlohmann::json;

namespace {

// These paths both select which request a queued reply answers and filter the request log, so one
// that differs from the controller's route would leave the reply unused and the log empty.
const char* const vtBars = "/api/v1/symbol-historical/list";
const char* const vtVolume = "/api/v1/total-volume";
const char* const vtGroups = "/api/v1/group/list";
const char* const vtHolidays = "/api/v1/holiday/list";
const char* const vtTimings = "/api/v1/exchange-time-schedule/list";

// The tables the exports were handed.
struct VtExports {
    QStringList headers;
    QList<QStringList> rows;
    QString pdfName;
    QString pdfTitle;
    QString excelName;
    // The first callback serves the PDF export and the second the Excel one, and their arguments
    // come in different orders. Both write the same headers and rows, so those fields hold
    // whichever export ran last, while the names are kept apart. The callbacks capture this, so
    // the object has to stay where it was built.
    reportExports::Exporter exporter{
        [this](const QList<QStringList>& r, const QString& fileName, const QString& title, const QStringList& h,
               double) {
            pdfName = fileName;
            pdfTitle = title;
            headers = h;
            rows = r;
        },
        [this](const QString& fileName, const QStringList& h, const QList<QStringList>& r) {
            excelName = fileName;
            headers = h;
            rows = r;
        }};
    // The exporter is installed by address for the lifetime of this object and the destructor
    // takes it out again, so a test declares it as a local before it triggers an export, and two
    // of them should not overlap.
    VtExports() { reportExports::setExporter(&exporter); }
    ~VtExports() { reportExports::setExporter(nullptr); }
};

QStringList vtTitles(const std::vector<BaseController::ColumnItem>& columns) {
    QStringList titles;
    // A column without a title gives an empty string instead of being skipped, so positions in the
    // result still match the column list.
    for (const auto& c : columns) titles << c.title.value_or(QString());
    return titles;
}

}  // namespace

// Fixture shared by these tests: it opens a controller under a chosen user and wraps the server's
// queue, log and holds.
class VolumeTimingWindowsTest : public SessionTest {
protected:
    // Signs the user in, opens that user's database and hands the controller to the registry,
    // which takes ownership; the returned pointer is good until the controller is removed there.
    // The default argument needs a default constructor, so a controller that takes a clock is
    // built by the caller and passed in.
    template <class C>
    C* open(const QString& user, std::unique_ptr<C> fresh = std::make_unique<C>()) {
        // Sign-in comes first because the database below is named from the id in ownProfile, which
        // is dereferenced without a check.
        signIn(user);
        // The user's own database, as the main window opens it, so layouts are stored.
        core->db().initDatabase(5, QStringLiteral("%1").arg(core->state().ownProfile->userId->toInt()));
        // Cleared after sign-in but before the controller is registered: requests made by signing
        // in are forgotten, while those the controller sends on opening are still counted.
        server().clearRequests();
        toasts.shown.clear();
        return core->registry().put(std::move(fresh));
    }
    // Gives the raw body texts logged for a path, in the order of the log. Tests compare them as
    // exact strings, so the order of keys and the difference between 7 and "7" matter.
    std::vector<std::string> bodies(const char* path) {
        std::vector<std::string> out;
        for (const Js& r : server().requests(path)) out.push_back(r["body"].get<std::string>());
        return out;
    }
    // Queues one POST reply for a path. The status argument is the HTTP status and is independent
    // of any statusCode inside the body, so a test can send HTTP 200 with a refusal inside. With a
    // hold name the request is still logged on arrival, but its answer waits for release() with
    // the same name.
    void queueReply(const char* path, const Js& body, int status = 200, const char* hold = nullptr) {
        Js entry = {{"method", "POST"}, {"path", path}, {"status", status}, {"body", body}};
        if (hold) entry["hold"] = hold;
        server().queue(entry);
    }
    void release(const char* hold) { server().release(hold); }
    // Collects the messages of the toasts since the last clear, whatever their kind. Comparing the
    // result with a one-element list therefore also proves that no second toast was raised.
    QStringList warnings() const {
        QStringList out;
        for (const ToastRequest& t : toasts.shown) out << t.message;
        return out;
    }
};

// View checks the exchange, the symbol and the timing in that order, each with its own warning and
// nothing sent; an exchange pick through the panel empties the symbol again.
TEST_F(VolumeTimingWindowsTest, IntradayViewWarnsForEachMissingChoiceInOrder) {
    auto* c = open<Intradayhistorycontroller>("admin1");
    // Waiting for the exchange list request shows that the opening requests are under way, so the
    // check for no bars on the next line is not made too early.
    ASSERT_TRUE(waitUntil([&] { return !server().requests("/api/v1/exchange/list").empty(); }));
    EXPECT_TRUE(server().requests(vtBars).empty()) << "opening asks for no bars";
    struct Case {
        const char* name;
        std::function<void()> choose;
        const char* warning;
    };
    // The rounds build on each other: each adds one choice and keeps the earlier ones, so
    // reordering them would change which warning is due.
    const Case cases[] = {
        {"nothing", [] {}, "Please select exchange."},
        {"an exchange", [c] { c->selectedExchange.set({.exchangeId = Num::integer(1), .name = QString("MCX")}); },
         "Please select symbol."},
        {"and a symbol", [c] { c->selectedSymbol.set({.symbolId = Num::integer(1111)}); }, "Please select timing."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        toasts.shown.clear();
        k.choose();
        c->onView();
        EXPECT_EQ(warnings(), QStringList{k.warning});
        EXPECT_FALSE(c->isViewLoading());
    }
    EXPECT_TRUE(server().requests(vtBars).empty());

    // Picking another exchange in the panel empties the symbol and loads that exchange's symbols.
    bool loaded = false;
    // The exchange list has to be loaded before the screen is built and its menu opened, or the
    // drop-down would have nothing to pick.
    dropdownFunctions::getExchangeList(&context, [&] { loaded = true; });
    ASSERT_TRUE(waitUntil([&] { return loaded; }));
    IntradayhistoryScreen screen;
    screen.build();
    DropDownButton* exchange = screen.findChild<DropDownButton*>("exchangeTypeDropDown");
    ASSERT_NE(exchange, nullptr);
    // With a timing set, the symbol is the one choice missing after the pick, so the final warning
    // can be put down to the emptied symbol.
    c->selectedTiming.set({.id = QString("5")});
    // Forgets earlier requests, so the symbol list request awaited below must come from the pick.
    server().clearRequests();
    exchange->openMenu();
    ASSERT_GE(exchange->listedOptions().size(), 2);
    exchange->pickListed(1);
    // Checked with no wait after the pick: the symbol has to be emptied at once, not when the new
    // exchange's symbols arrive.
    EXPECT_FALSE(c->selectedSymbol().symbolId);
    EXPECT_TRUE(c->selectedExchange().exchangeId);
    ASSERT_TRUE(waitUntil([&] { return !server().requests("/api/v1/symbol/list").empty(); }));
    toasts.shown.clear();
    c->onView();
    EXPECT_EQ(warnings(), QStringList{"Please select symbol."});
    EXPECT_TRUE(server().requests(vtBars).empty());
}

// The bars as the reply gives them: 2 decimals in the grid, the plain number in the exports, the
// strip counting the rows; a failed View keeps them; Clear empties them without a request.
TEST_F(VolumeTimingWindowsTest, IntradayBarsShowFixedAndExportPlainAndSurviveAFailedView) {
    VtExports exports;
    auto* c = open<Intradayhistorycontroller>("client1");
    c->selectedExchange.set({.exchangeId = Num::integer(1)});
    c->selectedSymbol.set({.symbolId = Num::integer(1111)});
    c->selectedTiming.set({.name = QString("5 Minutes"), .id = QString("5")});
    // The second bar carries Open alone, to show what becomes of the fields a reply leaves out.
    queueReply(vtBars, {{"statusCode", 200},
                        {"data",
                         {{{"Date", "2026-12-14T03:30:00.000Z"},
                           {"Open", 1234},
                           {"High", 1240.25},
                           {"Low", 1230},
                           {"Close", 1234.5},
                           {"Volume", 200}},
                          {{"Open", 1}}}}});
    c->onView();
    // The loading flag must be up as soon as onView returns; the wait below relies on this, since
    // it would otherwise pass before the reply came.
    EXPECT_TRUE(c->isViewLoading());
    ASSERT_TRUE(waitUntil([&] { return !c->isViewLoading(); }));
    // The interval goes out as text and the symbol id as a number. The exchange is required before
    // View but is not part of the request.
    EXPECT_EQ(bodies(vtBars), std::vector<std::string>{R"({"interval":"5","symbolId":1111})"});
    ASSERT_EQ(c->rows.rowCount(), 2);
    EXPECT_EQ(c->totalRecord(), 2);
    const auto cells = Intradayhistorycontroller::intradayCells();
    const auto& bar = c->arrIntradayHistory()[0];
    EXPECT_EQ(reportWindows::textOf(cells, "CLOSE", bar), "1234.50");
    EXPECT_EQ(reportWindows::textOf(cells, "VOLUME", bar), "200.00");
    c->onClickExcel();
    EXPECT_EQ(exports.excelName, "IntradayHistory.xlsx");
    // The first title ends with a space, and the comparison is exact, so the space must stay as
    // long as the column has it.
    EXPECT_EQ(exports.headers, (QStringList{"TIME STAMP ", "OPEN", "HIGH", "LOW", "CLOSE", "VOLUME"}));
    EXPECT_EQ(exports.rows.at(0),
              (QStringList{"2026-12-14T03:30:00.000Z", "1234", "1240.25", "1230", "1234.5", "200"}));
    // The row still has six cells, so its values stay under the right headers.
    EXPECT_EQ(exports.rows.at(1), (QStringList{"", "1", "", "", "", ""})) << "absent values are empty";
    c->onClickPDF();
    EXPECT_EQ(exports.pdfName, "IntradayHistory");
    EXPECT_EQ(exports.pdfTitle, "Intraday History");

    // Two kinds of failure: 500 is sent as both the HTTP status and the statusCode, while 0 is
    // just a marker for an HTTP 200 reply whose body says 404. A controller that looked at the
    // HTTP status alone would wipe the bars in the second round.
    for (int status : {500, 0}) {
        SCOPED_TRACE(status);
        if (status)
            queueReply(vtBars, {{"statusCode", status}, {"data", Js::array()}}, status);
        else
            queueReply(vtBars, {{"statusCode", 404}, {"data", Js::array()}});
        c->onView();
        ASSERT_TRUE(waitUntil([&] { return !c->isViewLoading(); }));
        EXPECT_EQ(c->rows.rowCount(), 2) << "the earlier bars stay";
        EXPECT_EQ(c->totalRecord(), 2);
    }

    // Clear while a View is out: the load ends, the rows go, nothing is asked.
    queueReply(vtBars, {{"statusCode", 200}, {"data", Js::array({{{"Open", 9}}})}}, 200, "bars");
    c->onView();
    // Fourth request on this path: the first View, the two failed ones and this one. Clear must
    // come after it has reached the server, or there would be no load to end.
    ASSERT_TRUE(waitUntil([&] { return bodies(vtBars).size() == 4; }));
    c->onClear();
    EXPECT_FALSE(c->isViewLoading());
    EXPECT_EQ(c->rows.rowCount(), 0);
    EXPECT_EQ(c->totalRecord(), 0);
    EXPECT_FALSE(c->selectedExchange().exchangeId);
    EXPECT_FALSE(c->selectedTiming().id);
    EXPECT_EQ(bodies(vtBars).size(), 4u) << "Clear asks for nothing";
    release("bars");
    ASSERT_TRUE(waitForReplies());

    // The ended load's reply is dropped; an empty 200 reply empties the bars.
    c->selectedExchange.set({.exchangeId = Num::integer(1)});
    c->selectedSymbol.set({.symbolId = Num::integer(1111)});
    c->selectedTiming.set({.id = QString("5")});
    // Three bars, where the dropped reply had one, so a row count of 3 can only come from this
    // reply.
    queueReply(vtBars, {{"statusCode", 200}, {"data", Js::array({{{"Open", 9}}, {{"Open", 8}}, {{"Open", 7}}})}});
    c->onView();
    ASSERT_TRUE(waitUntil([&] { return !c->isViewLoading() && c->rows.rowCount() == 3; }));
    // The failed replies above also had an empty data array and changed nothing; here the
    // statusCode is 200, so the empty array counts as the answer and replaces the three bars.
    queueReply(vtBars, {{"statusCode", 200}, {"data", Js::array()}});
    c->onView();
    ASSERT_TRUE(waitUntil([&] { return !c->isViewLoading(); }));
    EXPECT_EQ(c->rows.rowCount(), 0);
}

// The short form at every bound, just below them, at zero and below zero.
TEST_F(VolumeTimingWindowsTest, IndianShortFormTakesEachUnitFromItsBound) {
    struct Case {
        double x;
        const char* text;
    };
    // The unit is chosen from the unrounded value: 9999999.99 is below 1e7, so it is divided by
    // 1e5 to 99.9999999 and rounds to "100.00 L" instead of moving up to 1.00 Cr. 12345678.9
    // divided by 1e7 gives 1.23 Cr. Negative values lie below every bound and so take no unit,
    // however large they are.
    const Case cases[] = {
        {12345678.9, "1.23 Cr"}, {1e7, "1.00 Cr"},        {9999999.99, "100.00 L"}, {1e5, "1.00 L"},
        {99999.99, "100.00 K"},  {1000, "1.00 K"},        {999.99, "999.99"},       {0, "0.00"},
        {-2500, "-2500.00"},     {-1e8, "-100000000.00"},
    };
    for (const Case& k : cases) EXPECT_EQ(TotalVolumeController::formatIndianCurrency(k.x), k.text) << k.x;
}

// A pick asks for that exchange's figures; a reply for an exchange picked before the current one is
// dropped; a failure keeps the figures; a reply without data resets both texts.
TEST_F(VolumeTimingWindowsTest, TotalVolumeShowsOnlyTheFiguresOfTheExchangeStillPicked) {
    auto* c = open<TotalVolumeController>("admin1");
    ASSERT_TRUE(waitUntil([&] { return !c->exchangeList.empty(); }));
    for (const auto& e : c->exchangeList) EXPECT_NE(e.exchangeId, Num::integer(-1)) << "no ALL entry";
    // Held back so that the second pick overtakes it; its figures of 1 differ from the later ones
    // and would show up if it were applied.
    queueReply(vtVolume, {{"statusCode", 200}, {"data", {{"totalSum", 1}, {"ourTotalSum", 1}}}}, 200, "first");
    c->onExchangePicked(c->exchangeList[0]);
    // The first request must have taken the held reply before the next one is queued, so that each
    // pick gets the answer meant for it.
    ASSERT_TRUE(waitUntil([&] { return bodies(vtVolume).size() == 1; }));
    // ourTotalSum is left out on purpose: its text below must read 0.00 and not fail on the
    // missing value.
    queueReply(vtVolume, {{"statusCode", 200}, {"data", {{"totalSum", 12345678.9}}}});
    c->onExchangePicked(c->exchangeList[1]);
    ASSERT_TRUE(waitUntil([&] { return c->volumeData.has_value(); }));
    EXPECT_EQ(c->totalVolumeText(), "12345678.90");
    EXPECT_EQ(c->ourTotalVolumeText(), "0.00");
    release("first");
    // The released reply has arrived and its completion has run.
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(c->totalVolumeText(), "12345678.90") << "the overtaken reply is dropped";
    const auto idText = [&](int i) {
        return R"({"exchangeId":)" + std::to_string(c->exchangeList[i].exchangeId->toInt()) + "}";
    };
    EXPECT_EQ(bodies(vtVolume), (std::vector<std::string>{idText(0), idText(1)}));

    // The refusal carries a figure as well, so the check below fails if the data of a failed reply
    // is read.
    queueReply(vtVolume, {{"statusCode", 400}, {"data", {{"totalSum", 5}}}}, 400);
    c->onExchangePicked(c->exchangeList[1]);
    ASSERT_TRUE(waitUntil([&] { return bodies(vtVolume).size() == 3; }));
    // The log shows that the request arrived, not that its reply was handled, so pending events
    // are run before looking at the text.
    flushEvents();
    EXPECT_EQ(c->totalVolumeText(), "12345678.90") << "a failure keeps the figures";

    queueReply(vtVolume, {{"statusCode", 200}, {"data", nullptr}});
    c->onExchangePicked(c->exchangeList[1]);
    // Both conditions are needed: volumeData still holds the earlier figures until the null data
    // is handled, and the count of 4 ties the change to this pick.
    ASSERT_TRUE(waitUntil([&] { return !c->volumeData.has_value() && bodies(vtVolume).size() == 4; }));
    EXPECT_EQ(c->totalVolumeText(), "0.00");
}

// A pick whose figures failed (no reply, or a refusal) says so and puts the exchange whose figures are
// shown back in the box: the figures never stand under another exchange's name.
TEST_F(VolumeTimingWindowsTest, TotalVolumeAfterAFailedPickNamesTheExchangeShownAgain) {
    auto* c = open<TotalVolumeController>("admin1");
    ASSERT_TRUE(waitUntil([&] { return c->exchangeList.size() >= 2; }));
    const FailedReply failures[] = {noReply(), refusalSaying("a refusal", "Exchange closed", 400, {{"totalSum", 5}})};
    // A successful pick comes first, so there is an exchange with figures to go back to: 1500 and
    // 25 under the first entry.
    queueReply(vtVolume, {{"statusCode", 200}, {"data", {{"totalSum", 1500}, {"ourTotalSum", 25}}}});
    c->onExchangePicked(c->exchangeList[0]);
    ASSERT_TRUE(waitUntil([&] { return c->volumeData.has_value(); }));
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        // Toasts and requests pile up over the rounds, so their counts are taken first and the
        // checks look just at what this round adds.
        const std::size_t told = toasts.shown.size();
        const std::size_t asked = bodies(vtVolume).size();
        failure.queue(server(), vtVolume);
        c->onExchangePicked(c->exchangeList[1]);
        ASSERT_TRUE(waitUntil([&] { return bodies(vtVolume).size() == asked + 1; }));
        ASSERT_TRUE(waitForReplies());
        // The box is back on the first exchange although the second was picked. The next round
        // depends on this too, as it again starts from the first and picks the second.
        EXPECT_EQ(c->selectedExchange().exchangeId, c->exchangeList[0].exchangeId);
        EXPECT_EQ(c->totalVolumeText(), "1500.00");
        EXPECT_EQ(c->ourTotalVolumeText(), "25.00");
        EXPECT_TRUE(saidOnce(toasts.shown, told, failure.said));
    }
}

// The list request per role: the route, the user sent and the group id as text.
TEST_F(VolumeTimingWindowsTest, ScriptQuantityAsksByRoleWithTheGroupAsText) {
    struct Case {
        const char* user;
        const char* path;
        // True where userId must carry the signed-in user's own id; otherwise an empty string is
        // expected there.
        bool ownId;
    };
    const Case cases[] = {
        {"superadmin", "/api/v1/group-data-association/list", false},
        {"admin1", "/api/v1/group-data-association/list", false},
        {"master1", "/api/v1/user-wise-group-data-association/list", false},
        {"client1", "/api/v1/user-wise-group-data-association/list", true},
        {"broker1", "/api/v1/user-wise-group-data-association/list", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.user);
        auto* c = open<ScriptQuantityController>(k.user);
        c->onView();
        // Without a group View warns and sends nothing; the same call goes through once a group is
        // set.
        EXPECT_EQ(warnings(), QStringList{"Please select group"});
        EXPECT_TRUE(server().requests(k.path).empty());
        c->selectedGroup.set({.groupId = Num::integer(7), .name = QString("G")});
        c->onView();
        ASSERT_TRUE(waitUntil([&] { return !c->isViewLoading(); }));
        const auto sent = bodies(k.path);
        ASSERT_EQ(sent.size(), 1u);
        // The id is written as a bare number, while the other roles send a quoted empty string, so
        // the quotes belong to the value here and not to the template below.
        const std::string user =
            k.ownId ? std::to_string(core->state().ownProfile->userId->toInt()) : std::string(R"("")");
        // The group id is set as the integer 7 but has to leave as the text "7".
        EXPECT_EQ(sent[0], R"({"page":1,"limit":40,"search":"","sortKey":"createdAt","sortBy":-1,"userId":)" + user +
                               R"(,"groupId":"7"})");
        // Takes this user's controller out, so the next round opens a new one under its own user
        // with no group chosen.
        core->registry().removeType(typeid(ScriptQuantityController));
    }
}

// An exchange pick selects the first group; the lot exchanges show lots; exports write the symbol's
// name and the plain limits; a column dragged is stored and shown until the next load.
TEST_F(VolumeTimingWindowsTest, ScriptQuantityColumnsFollowTheExchangeKind) {
    VtExports exports;
    auto* c = open<ScriptQuantityController>("admin1");
    // Before a load both kinds of column are listed; the exchange narrows them to lots or
    // quantities afterwards.
    EXPECT_EQ(vtTitles(c->columnList), (QStringList{"SYMBOL", "BREAKUP QTY", "MAX QTY", "BREAKUP LOT", "MAX LOT"}));
    EXPECT_TRUE(c->isFilterOpen());
    struct Case {
        const char* exchange;
        int id;
        QStringList columns;
    };
    // The mixed-case names show that the exchange is matched without regard to case. NSE comes
    // last because the drag after the loop works on the quantity columns it leaves shown.
    const Case cases[] = {{"mCx", 1, {"SYMBOL", "BREAKUP LOT", "MAX LOT"}},
                          {"Ce/Pe", 3, {"SYMBOL", "BREAKUP LOT", "MAX LOT"}},
                          {"NSE", 2, {"SYMBOL", "BREAKUP QTY", "MAX QTY"}}};
    std::size_t loads = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.exchange);
        c->selectedExchange.set({.exchangeId = Num::integer(k.id), .name = QString(k.exchange)});
        c->callforGroupList(Num::integer(k.id));
        // The list of the round before is not empty, so the wait also checks which exchange the
        // first group belongs to.
        ASSERT_TRUE(
            waitUntil([&] { return !c->groupList.empty() && c->groupList.front().exchangeId == Num::integer(k.id); }));
        EXPECT_EQ(c->selectedGroup().groupId, c->groupList.front().groupId);
        // The row has quantities and a breakup lot but no maximum lot, so one reply serves both
        // kinds of exchange and also gives the empty export cell. The title and name differ, which
        // lets the grid show GOLD DEC while the export writes GOLD26DECFUT.
        queueReply("/api/v1/group-data-association/list", {{"statusCode", 200},
                                                           {"meta", {{"totalPage", 1}, {"totalCount", 1}}},
                                                           {"data",
                                                            {{{"symbolTitle", "GOLD DEC"},
                                                              {"symbolName", "GOLD26DECFUT"},
                                                              {"breakQuantity", 100},
                                                              {"quantityMax", 250.5},
                                                              {"breakUpLot", 2}}}}});
        c->onView();
        ++loads;
        ASSERT_TRUE(waitUntil([&] {
            return !c->isViewLoading() && server().requests("/api/v1/group-data-association/list").size() == loads;
        }));
        EXPECT_EQ(vtTitles(c->columnList), k.columns);
        c->onClickExcel();
        EXPECT_EQ(exports.headers, k.columns);
        const QStringList row = exports.rows.at(0);
        EXPECT_EQ(row.at(0), "GOLD26DECFUT");
        if (k.columns.contains("MAX LOT"))
            EXPECT_EQ(row.mid(1), (QStringList{"2", ""})) << "an absent limit is empty";
        else
            EXPECT_EQ(row.mid(1), (QStringList{"100", "250.5"}));
        const auto cells = ScriptQuantityController::quantityCells();
        // Cell texts are looked up by column title and do not depend on the columns shown: BREAKUP
        // QTY gives 100.00 even while the lot columns are up.
        EXPECT_EQ(reportWindows::textOf(cells, "SYMBOL", c->arrScriptQuantity()[0]), "GOLD DEC");
        EXPECT_EQ(reportWindows::textOf(cells, "BREAKUP QTY", c->arrScriptQuantity()[0]), "100.00");
    }

    // A drag: the shown set reordered and stored.
    std::swap(c->columnList[1], c->columnList[2]);
    // Changing columnList alone is not the whole drag: refreshView follows it, and the order is
    // then expected in the database.
    c->refreshView();
    EXPECT_EQ(vtTitles(c->columnList), (QStringList{"SYMBOL", "MAX QTY", "BREAKUP QTY"}));
    // Stored: a later opening reads the dragged order back, the other kind's columns after it.
    std::vector<BaseController::ColumnItem> stored;
    screenColumnData::getColumnListFromDB(17, stored);
    EXPECT_EQ(vtTitles(stored), (QStringList{"SYMBOL", "MAX QTY", "BREAKUP QTY", "BREAKUP LOT", "MAX LOT"}));
    c->onClickPDF();
    EXPECT_EQ(exports.pdfName, "ScriptQuantity");
    EXPECT_EQ(exports.pdfTitle, "Script Quantity");
    EXPECT_EQ(exports.headers, (QStringList{"SYMBOL", "MAX QTY", "BREAKUP QTY"}));
}

// Group-list failures raise their toasts and keep the choice; a reply for an exchange no longer
// chosen is dropped.
TEST_F(VolumeTimingWindowsTest, ScriptQuantityGroupListErrorsAndOvertakenReplies) {
    auto* c = open<ScriptQuantityController>("admin1");
    c->selectedExchange.set({.exchangeId = Num::integer(2), .name = QString("NSE")});
    // The server's own message must reach the user unchanged, as an error toast.
    queueReply(vtGroups, {{"statusCode", 422}, {"meta", {{"message", "Exchange is closed"}}}}, 422);
    c->callforGroupList(Num::integer(2));
    ASSERT_TRUE(waitUntil([&] { return !toasts.shown.empty(); }));
    EXPECT_EQ(warnings(), QStringList{"Exchange is closed"});
    EXPECT_EQ(toasts.shown[0].kind, ToastKind::Error);
    toasts.shown.clear();
    // HTTP 200 with a body that is not JSON: nothing in it can be shown, so the general message is
    // expected.
    server().queue({{"method", "POST"}, {"path", vtGroups}, {"status", 200}, {"body", "not json"}});
    c->callforGroupList(Num::integer(2));
    ASSERT_TRUE(waitUntil([&] { return !toasts.shown.empty(); }));
    EXPECT_EQ(warnings(), QStringList{"Something Went Wrong."});
    EXPECT_TRUE(ScriptQuantityController::isNoGroup(c->selectedGroup()));

    queueReply(vtGroups, {{"statusCode", 200}, {"data", {{{"groupId", 5}, {"name", "Old"}}}}}, 200, "groups");
    c->callforGroupList(Num::integer(2));
    // Third request on this path, after the two failures. It has to be out before the exchange
    // changes, so that its reply belongs to the old choice.
    ASSERT_TRUE(waitUntil([&] { return bodies(vtGroups).size() == 3; }));
    c->selectedExchange.set({.exchangeId = Num::integer(1), .name = QString("MCX")});
    c->callforGroupList(Num::integer(1));
    ASSERT_TRUE(waitUntil([&] { return !c->groupList.empty(); }));
    // Remembers the group selected from the second exchange's list, to prove later that the late
    // reply did not move the selection.
    const auto first = c->selectedGroup().groupId;
    release("groups");
    // A later reply of the chosen exchange, after the released one.
    c->callforGroupList(Num::integer(1));
    // Fifth request: two failures, the held one and two for the chosen exchange. Waiting for the
    // rest of the replies then makes sure the released one has had its chance to do harm.
    ASSERT_TRUE(waitUntil([&] { return bodies(vtGroups).size() == 5; }));
    ASSERT_TRUE(waitForReplies());
    for (const auto& g : c->groupList) EXPECT_NE(g.name, "Old") << "the first exchange's groups are dropped";
    EXPECT_EQ(c->selectedGroup().groupId, first);
}

// Search needs an exchange; a failed search frees the button; holidays of an exchange no longer
// chosen are dropped.
TEST_F(VolumeTimingWindowsTest, MarketTimingSearchGuardFailureAndOvertakenHolidays) {
    // The controller gets a fake time source instead of the machine's clock, as the month expected
    // below is a fixed one.
    auto clock = std::make_shared<FakeTimeSource>();
    auto* c = open<MarketTimingController>("client1", std::make_unique<MarketTimingController>(clock));
    c->onSearch();
    EXPECT_EQ(warnings(), QStringList{"Please Select Exchange"});
    EXPECT_TRUE(server().requests(vtTimings).empty());

    c->onExchangePicked({.exchangeId = Num::integer(1), .name = QString("MCX")});
    ASSERT_TRUE(waitUntil([&] { return !c->holidayList.empty(); }));
    // This failure answers just the first search; the second finds nothing queued and gets the
    // server's own schedule.
    queueReply(vtTimings, {{"statusCode", 500}}, 500);
    c->onSearch();
    EXPECT_TRUE(c->isSearchLoading());
    // If a failed search left the flag up, the next press would count as one made while a search
    // is still out.
    ASSERT_TRUE(waitUntil([&] { return !c->isSearchLoading(); }));
    EXPECT_EQ(bodies(vtTimings), std::vector<std::string>{R"({"exchangeId":1})"});
    EXPECT_TRUE(c->timingList.empty());
    c->onSearch();
    ASSERT_TRUE(waitUntil([&] { return !c->isSearchLoading() && !c->timingList.empty(); }));
    EXPECT_TRUE(c->isDateSelected());
    EXPECT_EQ(c->shownMonth, QDate(2026, 12, 1));
    EXPECT_EQ(c->monthTitle, "Dec 2026");

    // The held list has a single holiday on 16 December 2026, a date looked up at the end to tell
    // whether it slipped in.
    queueReply(vtHolidays, {{"statusCode", 200}, {"data", {{{"startDate", "2026-12-16"}, {"text", "Old"}}}}}, 200,
               "holidays");
    c->onExchangePicked({.exchangeId = Num::integer(2), .name = QString("NSE")});
    ASSERT_TRUE(waitUntil([&] { return bodies(vtHolidays).size() == 2; }));
    c->onExchangePicked({.exchangeId = Num::integer(3), .name = QString("CE/PE")});
    // Only the held reply still out: CE/PE's own list has landed (the one before it is not empty either).
    ASSERT_TRUE(waitUntil([&] { return bodies(vtHolidays).size() == 3 && ApiService::shared().inFlight() == 1; }));
    flushEvents();
    ASSERT_FALSE(c->holidayList.empty());
    const auto mine = c->holidayList.size();
    release("holidays");
    // Picking the same exchange again sends a fourth holiday request after the release, so the
    // final checks run with a newer reply on its way in behind the held one.
    c->onExchangePicked({.exchangeId = Num::integer(3), .name = QString("CE/PE")});
    ASSERT_TRUE(waitUntil([&] { return bodies(vtHolidays).size() == 4; }));
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(c->holidayList.size(), mine);
    EXPECT_FALSE(marketTimingDays::holidayOn(QDate(2026, 12, 16), c->holidayList)) << "the old exchange's holiday";
    EXPECT_TRUE(c->timingList.empty()) << "a pick empties the schedule of the exchange before";
    EXPECT_FALSE(c->isDateSelected());
}

// A Search pressed while one is out is not lost: it is sent when that one ends, for the exchange
// chosen then, unless that one has just brought that exchange's schedule; the schedule shown is the
// one of the exchange chosen.
TEST_F(VolumeTimingWindowsTest, MarketTimingASearchPressedWhileOneIsOutIsSentWhenItEnds) {
    // Builds a schedule reply in which just the start time varies: 09:00 marks the first search's
    // reply and 10:00 the second's.
    const auto schedule = [](const char* start) {
        return Js{{"statusCode", 200},
                  {"data", {{{"startTime", start}, {"endTime", "23:30"}, {"weekOff", {1, 2, 3, 4, 5}}}}}};
    };
    struct Case {
        const char* name;
        int firstStatus;                   // of the first search's reply
        // Empty means the exchange stays as it was and Search is simply pressed again.
        std::optional<std::int64_t> pick;  // the exchange chosen while it is out
        std::vector<std::string> sent;
        std::optional<QString> shown;  // the start time of the schedule shown
    };
    // With the same exchange and a first reply of 200, the second press needs no request: one body
    // is sent and 09:00 is shown. If the first reply is 500 there is no schedule yet, so exchange
    // 1 is asked again and 10:00 is shown. With exchange 2 picked meanwhile, the second request
    // goes out for it whether the first succeeded or failed.
    const Case cases[] = {
        {"another exchange chosen and searched", 200, 2, {R"({"exchangeId":1})", R"({"exchangeId":2})"}, "10:00"},
        {"another exchange chosen and searched, the first search failing",
         500,
         2,
         {R"({"exchangeId":1})", R"({"exchangeId":2})"},
         "10:00"},
        {"the same exchange searched again", 200, {}, {R"({"exchangeId":1})"}, "09:00"},
        {"the same exchange searched again, the first search failing",
         500,
         {},
         {R"({"exchangeId":1})", R"({"exchangeId":1})"},
         "10:00"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Starts each round with a new controller, so no schedule or loading flag is carried over
        // from the case before.
        core->registry().remove<MarketTimingController>();
        auto* c = open<MarketTimingController>(
            "client1", std::make_unique<MarketTimingController>(std::make_shared<FakeTimeSource>()));
        c->onExchangePicked({.exchangeId = Num::integer(1), .name = QString("MCX")});
        queueReply(vtTimings, k.firstStatus == 200 ? schedule("09:00") : Js{{"statusCode", k.firstStatus}},
                   k.firstStatus, "timings");
        c->onSearch();
        // The first search must be out and held before the second press, or the two would not
        // overlap.
        ASSERT_TRUE(waitUntil([&] { return bodies(vtTimings).size() == 1; }));
        if (k.pick) c->onExchangePicked({.exchangeId = Num::integer(*k.pick), .name = QString("NSE")});
        // Queued before the release, because the waiting search may go out as soon as the first
        // one ends.
        queueReply(vtTimings, schedule("10:00"));
        c->onSearch();
        release("timings");
        ASSERT_TRUE(waitUntil([&] { return !c->isSearchLoading(); }));
        ASSERT_TRUE(waitForReplies());
        EXPECT_EQ(bodies(vtTimings), k.sent);
        ASSERT_EQ(c->timingList.empty(), !k.shown);
        if (k.shown) {
            EXPECT_EQ(c->timingList.front().startTime.value_or(QString()), *k.shown);
            EXPECT_TRUE(c->isDateSelected());
        }
        // No toast is expected in the cases where the first search fails either, as the second one
        // makes up for it.
        EXPECT_TRUE(warnings().isEmpty());
        // What was queued and not asked for goes.
        server().reset();
    }
}

// A schedule is shown only under its own exchange: one that lands after another pick is dropped.
TEST_F(VolumeTimingWindowsTest, MarketTimingDropsTheScheduleOfAnExchangeNoLongerChosen) {
    auto clock = std::make_shared<FakeTimeSource>();
    auto* c = open<MarketTimingController>("client1", std::make_unique<MarketTimingController>(clock));
    c->onExchangePicked({.exchangeId = Num::integer(1), .name = QString("MCX")});
    queueReply(
        vtTimings,
        {{"statusCode", 200}, {"data", {{{"startTime", "09:00"}, {"endTime", "23:30"}, {"weekOff", {1, 2, 3, 4, 5}}}}}},
        200, "timings");
    c->onSearch();
    ASSERT_TRUE(waitUntil([&] { return bodies(vtTimings).size() == 1; }));
    c->onExchangePicked({.exchangeId = Num::integer(2), .name = QString("NSE")});
    release("timings");
    // The flag has to come down even though the schedule is dropped, or Search would stay blocked
    // for the new exchange.
    ASSERT_TRUE(waitUntil([&] { return !c->isSearchLoading(); }));
    // The pick sends a request of its own, so the checks wait until nothing at all is in flight.
    ASSERT_TRUE(waitUntil([&] { return ApiService::shared().inFlight() == 0; }));
    EXPECT_TRUE(c->timingList.empty()) << "MCX's hours under NSE";
    EXPECT_FALSE(c->isDateSelected());

    // Dropping the old schedule must not stop a new search: this one has to go out for exchange 2
    // and fill the list.
    c->onSearch();
    ASSERT_TRUE(waitUntil([&] { return !c->isSearchLoading() && !c->timingList.empty(); }));
    EXPECT_EQ(bodies(vtTimings).back(), R"({"exchangeId":2})");
    EXPECT_TRUE(c->isDateSelected());
}

}  // namespace volume_timing_windows_test
