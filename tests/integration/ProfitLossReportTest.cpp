/*
 * Integration tests that drive the two profit-and-loss reports from a scripted server reply,
 * through their controllers, to the grid cells, totals, footer and filter panel. A test usually
 * queues a reply, registers a controller, whose load starts on creation, and waits for the loading
 * flags to drop before it reads anything. Live prices come in through the shared SocketService,
 * and finishTurn() has to run before their effect on cells and totals can be read. The controller
 * tests share one signed-in fixture, and the screen tests extend it with recorded window openers,
 * so a tap can be checked without a real window.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringList>
#include <QTableView>
#include <QtTest/QTest>
#include <nlohmann/json.hpp>

#include "model/NumText.h"
#include "net/SocketService.h"
#include "support/FakeTimeSource.h"
#include "support/SessionTest.h"
#include "support/Wait.h"
#include "ui/grid/GridFrame.h"
#include "ui/grid/GridSortModel.h"
#include "ui/grid/GridStrips.h"
#include "ui/reports/ProfitAndLossController.h"
#include "ui/reports/ProfitAndLossScreen.h"
#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/reports/ReportFooter.h"
#include "ui/reports/UserWiseProfitAndLossController.h"
#include "ui/reports/UserWiseProfitAndLossScreen.h"
#include "ui/userdetails/UserWindowOpeners.h"

namespace profit_loss_report_test {

using Js = nlohmann::json;

namespace {

// The symbolId ties a position to the symbolData entry with the same id, which supplies the
// starting bid and ask. Later quotes carry no id and find the position by symbolName.
Js plPositionJson(const char* symbol, int symbolId, const char* type, int quantity, double price) {
    return {{"symbolId", symbolId},
            {"symbolName", symbol},
            {"tradeType", type},
            {"totalQuantity", quantity},
            {"price", price}};
}

// A client with one GOLD buy, a master and an admin, as the server sends them.
Js plRows() {
    // The roles draw on different fields for NET P/L. The client uses profitLoss less its own
    // brokerageTotal, the master childUserProfitLossTotal less childUserBrokerageTotal (500 - 30 =
    // 470), and the admin childUserProfitLossTotal less brokerageTotal (200 - 20 = 180). Changing
    // a number here shifts the expected totals in several tests.
    return Js::array({
        {{"userId", 41},
         {"userName", "client1"},
         {"role", 4},
         {"profitLoss", 1000},
         {"brokerageTotal", 50},
         {"childUserBrokerageTotal", 0},
         {"profitAndLossSharingDownLine", 20},
         {"parentBrokerageTotal", 10},
         {"childUserDataPosition", Js::array({plPositionJson("GOLD", 7, "buy", 10, 100.456)})},
         {"symbolData", Js::array({{{"id", 7}, {"bid", 101}, {"ask", 102}}})}},
        {{"userId", 31},
         {"userName", "master1"},
         {"role", 3},
         {"childUserProfitLossTotal", 500},
         {"childUserBrokerageTotal", 30},
         {"brokerageTotal", 40},
         {"profitAndLossSharing", 50},
         {"parentBrokerageTotal", 5}},
        {{"userId", 21},
         {"userName", "admin1"},
         {"role", 2},
         {"childUserProfitLossTotal", 200},
         {"brokerageTotal", 20},
         {"childUserBrokerageTotal", 25}},
    });
}

// Builds the raw bytes of a quote message, so that dispatch() also exercises the parsing. The
// symbol is identified by name alone.
QByteArray plQuote(const char* symbol, double bid, double ask) {
    return QByteArray::fromStdString(
        Js{{"status", true}, {"data", {{"symbol", symbol}, {"bid", bid}, {"ask", ask}}}}.dump());
}

}  // namespace

// Fixture for both reports: a signed-in admin with quotes switched on, plus helpers that script
// replies and read totals and cells as text.
class ProfitLossReportTest : public SessionTest {
protected:
    // The base set-up must run first, because signIn and core depend on it. The socket flag is set
    // before a test creates a controller, since the live cells read 0.00 while it is off.
    void SetUp() override {
        SessionTest::SetUp();
        signIn("admin1");
        core->state().isSocketConnect = true;
    }

    // Scripts the answer to a coming POST; path is given without the /api/v1/ prefix. Queue it
    // before the action that sends the request, and for an opening load that means before the
    // controller is created. A positive delayMs holds the answer back, which lets a later request
    // overtake it.
    void queueReply(const std::string& path, const Js& body, int delayMs = 0, int status = 200) {
        Js entry = {{"method", "POST"}, {"path", "/api/v1/" + path}, {"status", status}, {"body", body}};
        if (delayMs > 0) entry["delayMs"] = delayMs;
        server().queue(entry);
    }

    // Registers the controller, which starts its first load, and waits until neither loading flag
    // is set. The registry takes ownership, so the returned pointer is borrowed and must not be
    // used after remove(). A timeout is recorded as a failure but the pointer still comes back, so
    // callers assert on the row count themselves.
    ProfitAndLossController* openProfitLoss() {
        auto* c = core->registry().put<ProfitAndLossController>(std::make_unique<ProfitAndLossController>());
        EXPECT_TRUE(waitUntil([&] { return !c->isApplyLoading() && !c->isClearLoading(); }));
        return c;
    }

    // The order is brokerage, M2M, net P/L, our brokerage, our P/L. Tests index into this list,
    // with [1] for M2M and [2] for net P/L, so the order must stay.
    QStringList totals(const ProfitAndLossController& c) {
        return {numText::fixed2(c.totalBrk()), numText::fixed2(c.totalM2M()), numText::fixed2(c.totalNetPL()),
                numText::fixed2(c.totalOurBrk()), numText::fixed2(c.totalOurPL())};
    }

    // The text of the row of `userName` under `title`.
    static QString cellText(ProfitAndLossController& c, const QString& userName, const QString& title) {
        // Relies on data source row r and arrProfitLoss()[r] being the same record. These are
        // source rows, not the order a sorted grid shows.
        for (int r = 0; r < c.dataSource.rowCount(); ++r) {
            if (c.arrProfitLoss()[static_cast<std::size_t>(r)].record.userName != userName) continue;
            return c.dataSource.cellAt(r, c.dataSource.columnOf(title)).text;
        }
        // A text that no cell is expected to hold, so a missing user fails the comparison instead
        // of passing as an empty cell.
        return QStringLiteral("<none>");
    }
};

// Compares the request bodies as raw strings, so key order, the explicit null and the absence of
// spaces all count. A body with the same meaning but another key order would fail.
TEST_F(ProfitLossReportTest, RequestBodiesGoByteForByte) {
    // Drops whatever was recorded earlier, so index 0 below is the load made on opening.
    server().clearRequests();
    auto* pl = openProfitLoss();
    const Js plSent = server().requests("/api/v1/user-wise-profit-loss/list");
    ASSERT_EQ(plSent.size(), 1u);
    EXPECT_EQ(plSent[0]["body"], R"({"page":1,"limit":1000000,"search":"","userId":null})");
    // Clear reloads with the same body as the opening load, which makes it the second recorded
    // request.
    pl->onClear();
    EXPECT_TRUE(waitUntil([&] { return !pl->isClearLoading(); }));
    EXPECT_EQ(server().requests("/api/v1/user-wise-profit-loss/list")[1]["body"],
              R"({"page":1,"limit":1000000,"search":"","userId":null})");

    auto* uw =
        core->registry().put<userWiseProfitAndLossController>(std::make_unique<userWiseProfitAndLossController>());
    ASSERT_TRUE(waitUntil([&] { return !uw->isApplyLoading(); }));
    // With no dates chosen the opening request has no date keys at all; once both are set, Apply
    // adds startDate and endDate at the end of the body.
    uw->fromDateText.set("2026-12-01");
    uw->toDateText.set("2026-12-08");
    uw->onApply();
    ASSERT_TRUE(waitUntil([&] { return !uw->isApplyLoading(); }));
    const Js uwSent = server().requests("/api/v1/all-user-wise-profit-loss/list");
    // One request comes from creating the controller and one from Apply.
    ASSERT_EQ(uwSent.size(), 2u);
    EXPECT_EQ(uwSent[0]["body"], R"({"page":1,"limit":1000,"search":"","userId":null})");
    EXPECT_EQ(uwSent[1]["body"],
              R"({"page":1,"limit":1000,"search":"","userId":null,"startDate":"2026-12-01","endDate":"2026-12-08"})");
}

// Follows one loaded report through an unrelated quote, a matching quote, the same quote again and
// a message without data, checking which of them may move the totals.
TEST_F(ProfitLossReportTest, TotalsAfterTheLoadAndAfterQuotes) {
    queueReply("user-wise-profit-loss/list", {{"data", plRows()}, {"statusCode", 200}});
    auto* c = openProfitLoss();
    ASSERT_EQ(c->arrProfitLoss().size(), 3u);
    // BRK is the sum of the BRK cells (0 + 30 + 25), not the NET P/L brokerage (50 + 30 + 20).
    // M2M on the prices as received: (101 - 100.456) x 10.
    EXPECT_EQ(totals(*c), (QStringList{"55.00", "5.44", "1605.44", "15.00", "-436.09"}));
    EXPECT_EQ(cellText(*c, "client1", "M2M"), "5.44");
    // 1000 profit + 5.44 M2M - 50 brokerage.
    EXPECT_EQ(cellText(*c, "client1", "NET P/L"), "955.44");
    // The client's net result times its 20 percent down-line share, with the sign turned: 955.44 x
    // 0.20 = 191.088, shown as -191.09.
    EXPECT_EQ(cellText(*c, "client1", "OUR"), "-191.09");
    EXPECT_EQ(cellText(*c, "master1", "BRK"), "30.00");
    EXPECT_EQ(cellText(*c, "admin1", "NET P/L"), "180.00");
    // Opaque red, for a negative OUR value in the client's row, which is first in the reply.
    EXPECT_EQ(c->dataSource.cellAt(0, c->dataSource.columnOf("OUR")).textColor.rgba(), 0xFFFF0000);

    const QStringList afterLoad = totals(*c);
    SocketService::shared().dispatch(plQuote("SILVER", 5, 6));  // no row holds it
    finishTurn();
    EXPECT_EQ(totals(*c), afterLoad);

    SocketService::shared().dispatch(plQuote("GOLD", 102, 103));
    finishTurn();
    const QStringList afterQuote = totals(*c);
    EXPECT_EQ(cellText(*c, "client1", "M2M"), "15.44");
    EXPECT_EQ(afterQuote[1], "15.44");
    // Repeating a quote must not add up: M2M is worked out from the price, not accumulated from
    // one message to the next.
    SocketService::shared().dispatch(plQuote("GOLD", 102, 103));
    finishTurn();
    EXPECT_EQ(totals(*c), afterQuote);
    EXPECT_EQ(cellText(*c, "client1", "M2M"), "15.44");

    // A message without data changes nothing, whatever its status.
    SocketService::shared().dispatch(QByteArray(R"({"status":true})"));
    finishTurn();
    EXPECT_EQ(totals(*c), afterQuote);

    // Closed: quotes no longer reach it.
    core->registry().remove<ProfitAndLossController>();
    SocketService::shared().dispatch(plQuote("GOLD", 1, 1));
}

// Quotes are gathered during a turn of the event loop and announced together at its end. Without
// that, a busy feed would make both windows recompute and repaint for each message.
TEST_F(ProfitLossReportTest, ABurstOfQuotesInOneTurnAnnouncesTheTotalsOnceInBothWindows) {
    queueReply("user-wise-profit-loss/list", {{"data", plRows()}, {"statusCode", 200}});
    auto* pl = openProfitLoss();
    ASSERT_EQ(pl->arrProfitLoss().size(), 3u);
    const Js row = {{"userId", 41},
                    {"userName", "client1"},
                    {"profitLoss", 100},
                    {"brokerageTotal", 30},
                    {"childUserDataPosition", Js::array({plPositionJson("GOLD", 7, "buy", 10, 100)})},
                    {"symbolData", Js::array({{{"id", 7}, {"bid", 110}, {"ask", 111}}})}};
    queueReply("all-user-wise-profit-loss/list", {{"data", Js::array({row})}});
    auto* uw =
        core->registry().put<userWiseProfitAndLossController>(std::make_unique<userWiseProfitAndLossController>());
    ASSERT_TRUE(waitUntil([&] { return !uw->isApplyLoading() && uw->arrUserWiseProfitLoss().size() == 1; }));
    // Lets announcements left over from the two loads go out before the spies attach, so the
    // counts below start from the quotes alone.
    finishTurn();
    QSignalSpy plAnnounced(pl, &ProfitAndLossController::totalsChanged);
    QSignalSpy uwAnnounced(uw, &userWiseProfitAndLossController::totalsChanged);

    // Only the last GOLD quote counts: client1's M2M (102 - 100.456) x 10, its NET P/L and OUR follow.
    SocketService::shared().dispatch(plQuote("GOLD", 150, 151));
    SocketService::shared().dispatch(plQuote("SILVER", 5, 6));
    SocketService::shared().dispatch(plQuote("GOLD", 102, 103));
    // Still zero after three dispatches, because nothing is announced until the turn ends.
    EXPECT_EQ(plAnnounced.count(), 0);
    EXPECT_EQ(uwAnnounced.count(), 0);
    finishTurn();
    EXPECT_EQ(plAnnounced.count(), 1);
    // Against the loaded totals, M2M and net P/L rise by 10.00 and our P/L falls by 2.00, the
    // client's 20 percent share of that 10.00. Both brokerage totals stay as they were.
    EXPECT_EQ(totals(*pl), (QStringList{"55.00", "15.44", "1615.44", "15.00", "-438.09"}));
    EXPECT_EQ(uwAnnounced.count(), 1);
    EXPECT_DOUBLE_EQ(uw->totals().mtm, 20);  // (102 - 100) x 10
    // profitLoss 100 + M2M 20 - brokerage 30 = 90.
    EXPECT_DOUBLE_EQ(uw->totals().netPL, 100 + 20 - 30);

    // Quotes for symbols no row holds announce nothing.
    SocketService::shared().dispatch(plQuote("SILVER", 5, 6));
    SocketService::shared().dispatch(plQuote("ZINC", 5, 6));
    // The counts stay at 1 even after a full turn, so the unheld symbols did not merely postpone
    // an announcement.
    finishTurn();
    EXPECT_EQ(plAnnounced.count(), 1);
    EXPECT_EQ(uwAnnounced.count(), 1);
}

// With the socket flag off, the cells that depend on live prices read 0.00, while the sums behind
// them are still worked out from the prices in the reply.
TEST_F(ProfitLossReportTest, LiveCellsShowZeroWhileQuotesAreOff) {
    core->state().isSocketConnect = false;
    queueReply("user-wise-profit-loss/list", {{"data", plRows()}});
    auto* c = openProfitLoss();
    EXPECT_EQ(cellText(*c, "client1", "M2M"), "0.00");
    EXPECT_EQ(cellText(*c, "client1", "NET P/L"), "0.00");
    EXPECT_EQ(cellText(*c, "client1", "OUR"), "0.00");
    // The text reads 0.00, yet the colour is the same red as for the real value of -191.09.
    EXPECT_EQ(c->dataSource.cellAt(0, c->dataSource.columnOf("OUR")).textColor.rgba(), 0xFFFF0000);
    EXPECT_EQ(totals(*c)[2], "1605.44");  // the totals stay the real sums
}

// A reply without rows shows an empty list; a refused or unreadable one leaves the rows and totals
// shown. Either way the rows stay until the reply.
TEST_F(ProfitLossReportTest, EmptyRepliesShowAnEmptyListAndFailedOnesKeepTheRows) {
    struct Case {
        const char* name;
        Js body;
        int status;
        // True if the three rows and their totals must survive the Apply, false if the reply must
        // empty them.
        bool keeps;
        QStringList says;  // the error toasts of the Apply
    };
    // A reply without a data key is valid and empties the list silently. A refused one shows the
    // server's own message, and one whose data is a string instead of an array shows the general
    // error text.
    const Case cases[] = {
        {"no data", {{"statusCode", 200}}, 200, false, {}},
        {"refused", {{"statusCode", 500}, {"meta", {{"message", "x"}}}}, 500, true, {"x"}},
        {"unreadable", {{"data", "nope"}}, 200, true, {"Something Went Wrong."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorded toasts outlive one pass of the loop, so the previous case's error would
        // otherwise be counted again.
        toasts.shown.clear();
        queueReply("user-wise-profit-loss/list", {{"data", plRows()}});
        auto* pl = openProfitLoss();
        ASSERT_EQ(pl->arrProfitLoss().size(), 3u);
        const QStringList loaded = totals(*pl);
        // Keeps the later comparison meaningful: if the loaded totals were all zero, kept rows and
        // emptied rows would give the same list.
        ASSERT_NE(loaded, (QStringList{"0.00", "0.00", "0.00", "0.00", "0.00"}));
        queueReply("user-wise-profit-loss/list", c.body, 0, c.status);
        pl->onApply();
        EXPECT_EQ(pl->arrProfitLoss().size(), 3u) << "the rows shown stay until the reply";
        ASSERT_TRUE(waitUntil([&] { return !pl->isApplyLoading(); }));
        EXPECT_EQ(pl->arrProfitLoss().size(), c.keeps ? 3u : 0u);
        EXPECT_EQ(totals(*pl), c.keeps ? loaded : (QStringList{"0.00", "0.00", "0.00", "0.00", "0.00"}));
        QStringList said;
        for (const ToastRequest& toast : toasts.shown) {
            EXPECT_EQ(toast.kind, ToastKind::Error);
            said << toast.message;
        }
        // Compares the whole list, so an extra or repeated toast fails as well as a missing one.
        EXPECT_EQ(said, c.says);
        // Closes the report so that the next case starts with a new controller and its own opening
        // load.
        core->registry().remove<ProfitAndLossController>();
    }
}

// Two loads overlap and the first answer comes last. The newest request decides what is shown,
// whatever order the replies arrive in.
TEST_F(ProfitLossReportTest, AnOlderLoadsReplyIsDropped) {
    Js late = plRows();
    // Without the client the late reply has two rows, so a row count of 3 or 2 tells which reply
    // was applied.
    late.erase(0);
    queueReply("user-wise-profit-loss/list", {{"data", late}}, 600);
    // Registered directly because openProfitLoss() would wait for this delayed load to finish, and
    // then nothing would overlap.
    auto* c = core->registry().put<ProfitAndLossController>(std::make_unique<ProfitAndLossController>());
    queueReply("user-wise-profit-loss/list", {{"data", plRows()}});
    c->onClear();  // the newest load, while the first still waits
    ASSERT_TRUE(waitUntil([&] { return !c->isApplyLoading() && !c->isClearLoading(); }));
    EXPECT_EQ(c->arrProfitLoss().size(), 3u);
    ASSERT_TRUE(waitForReplies());  // the older reply arrives and is dropped
    EXPECT_EQ(c->arrProfitLoss().size(), 3u);
    EXPECT_FALSE(c->isApplyLoading());
}

// Symbols found in a reply are put at the front of the shared list one after another, so A then B
// ends up as B, A.
TEST_F(ProfitLossReportTest, NewSymbolsGoToTheFrontInTurn) {
    // The list belongs to the session state, so names already in it would spoil the exact
    // comparison.
    core->state().arrSymbolNames.clear();
    Js rows = plRows();
    rows[0]["childUserDataPosition"] =
        Js::array({plPositionJson("A", 1, "buy", 1, 1), plPositionJson("B", 2, "buy", 1, 1)});
    queueReply("user-wise-profit-loss/list", {{"data", rows}});
    openProfitLoss();
    EXPECT_EQ(core->state().arrSymbolNames.names(), (QStringList{"B", "A"}));
}

// A quote moves MTM and net P/L, but equity keeps the value it had at load. The first row has a
// complete set of account figures; the second has an unreadable margin.
TEST_F(ProfitLossReportTest, UserWiseQuoteMovesMtmButNotEquity) {
    const Js row = {{"userId", 41},
                    {"userName", "client1"},
                    {"profitLoss", 100},
                    {"brokerageTotal", 30},
                    {"credit", 1000},
                    {"marginBalance", 500},
                    {"tradeMarginBalance", 300},
                    {"userPositionTotalVolume", 4},
                    {"marginLevel", 7},
                    {"childUserDataPosition", Js::array({plPositionJson("GOLD", 7, "buy", 10, 100)})},
                    {"symbolData", Js::array({{{"id", 7}, {"bid", 110}, {"ask", 111}}})}};
    const Js noLevel = {
        {"userId", 42}, {"userName", "client2"}, {"profitLoss", -50}, {"brokerageTotal", 5}, {"marginBalance", "x"}};
    queueReply("all-user-wise-profit-loss/list", {{"data", Js::array({row, noLevel})}});
    auto* c =
        core->registry().put<userWiseProfitAndLossController>(std::make_unique<userWiseProfitAndLossController>());
    ASSERT_TRUE(waitUntil([&] { return !c->isApplyLoading() && c->arrUserWiseProfitLoss().size() == 2; }));
    const auto& t = c->totals();
    EXPECT_DOUBLE_EQ(t.mtm, 100);
    // The first row gives 100 + 100 M2M - 30 = 170 and the second -50 - 5 = -55, so a row with an
    // unreadable margin still counts here and in equity.
    EXPECT_DOUBLE_EQ(t.netPL, 170 - 55);
    // Equity adds the credit: 1000 + 170 = 1170 for the first row.
    EXPECT_DOUBLE_EQ(t.equity, 1170 - 55);
    // marginBalance 500 less tradeMarginBalance 300.
    EXPECT_DOUBLE_EQ(t.usedMargin, 200);
    // Worked out as 500 / 200 x 100; the marginLevel of 7 in the row is not what is shown.
    EXPECT_DOUBLE_EQ(t.marginLevel, 250);  // the row without a readable margin adds nothing
    EXPECT_DOUBLE_EQ(t.standingVol, 4);
    SocketService::shared().dispatch(plQuote("GOLD", 120, 121));
    finishTurn();
    // (120 - 100) x 10, up from (110 - 100) x 10 at load.
    EXPECT_DOUBLE_EQ(c->totals().mtm, 200);
    EXPECT_DOUBLE_EQ(c->totals().equity, 1170 - 55);
    SocketService::shared().dispatch(plQuote("GOLD", 120, 121));
    finishTurn();
    // 100 + 200 - 30 = 270 for the first row, and the repeated quote adds nothing further.
    EXPECT_DOUBLE_EQ(c->totals().netPL, 270 - 55);
}

// Rows loaded for a date range hold closed-period figures, so their MTM is 0. That depends on the
// range they were loaded with, not on what the date fields say now.
TEST_F(ProfitLossReportTest, UserWisePeriodRowsKeepMtmZeroWhenTheFilterChanges) {
    const Js row = {{"userId", 41},
                    {"profitLoss", 100},
                    {"brokerageTotal", 30},
                    {"childUserDataPosition", Js::array({plPositionJson("GOLD", 7, "buy", 10, 100)})},
                    {"symbolData", Js::array({{{"id", 7}, {"bid", 110}, {"ask", 111}}})}};
    auto* c =
        core->registry().put<userWiseProfitAndLossController>(std::make_unique<userWiseProfitAndLossController>());
    // The opening load must be over before the reply is queued, or it could take the reply meant
    // for Apply.
    ASSERT_TRUE(waitUntil([&] { return !c->isApplyLoading(); }));
    c->fromDateText.set("2026-12-01");
    c->toDateText.set("2026-12-03");
    queueReply("all-user-wise-profit-loss/list", {{"data", Js::array({row})}});
    c->onApply();
    ASSERT_TRUE(waitUntil([&] { return !c->isApplyLoading() && c->arrUserWiseProfitLoss().size() == 1; }));
    EXPECT_DOUBLE_EQ(c->totals().mtm, 0);
    c->onFromDateSelected(DateTime::fromFields(2026, 12, 5, 0, 0, 0, 0, 0, false));  // no Apply
    // Picking a from date resets the to date, so the filter no longer holds a complete range while
    // the period rows are still on show.
    EXPECT_EQ(c->toDateText(), userWiseProfitAndLossController::endDate);
    SocketService::shared().dispatch(plQuote("GOLD", 120, 121));
    finishTurn();
    // If the filter fields decided this, the quote would give (120 - 100) x 10 = 200.
    EXPECT_DOUBLE_EQ(c->totals().mtm, 0);
    // 100 + 0 - 30: without MTM, only the booked profit and the brokerage count.
    EXPECT_DOUBLE_EQ(c->totals().netPL, 70);

    // A refused date check sends nothing and leaves the rows.
    server().clearRequests();
    c->onApply();
    EXPECT_EQ(toasts.shown.back().message, "Please select to date");
    EXPECT_FALSE(c->isApplyLoading());
    EXPECT_EQ(c->arrUserWiseProfitLoss().size(), 1u);
    // Gives a request sent by mistake time to be recorded, so the empty list below means
    // something.
    ASSERT_TRUE(waitForReplies());
    EXPECT_TRUE(server().requests("/api/v1/all-user-wise-profit-loss/list").empty());
}

TEST_F(ProfitLossReportTest, DateRangeRulesAndTheLastToDay) {
    // Today is 2026-12-14 10:00 local (the suite's zone).
    auto clock = std::make_shared<FakeTimeSource>();
    // Built on the stack with its own clock and not registered, since only the date rules are
    // under test.
    userWiseProfitAndLossController c(clock);
    struct Case {
        const char* from;
        const char* to;
        const char* message;
    };
    const QString none;
    // An empty message means the range is accepted. Both dates unset is valid, one alone is not.
    // The limit is seven days between the dates: 1 to 8 December passes, 1 to 9 December fails.
    const Case cases[] = {
        {"2026-12-01", "End Date", "Please select to date"},
        {"Start Date", "2026-12-01", "Please select from date"},
        {"Start Date", "End Date", ""},
        {"2026-12-09", "2026-12-01", "From date cannot be after to date"},
        {"2026-12-01", "2026-12-09", "Date range cannot be more than 1 week"},
        {"2026-12-01", "2026-12-08", ""},
        {"2026-12-01", "2026-12-01", ""},
        {"2026-02-26", "2026-03-05", ""},  // seven calendar days across a month end
    };
    for (const Case& k : cases) {
        c.fromDateText.set(k.from);
        c.toDateText.set(k.to);
        EXPECT_EQ(c.validateDateRange(), QString::fromLatin1(k.message)) << k.from << " " << k.to;
    }
    struct Max {
        const char* from;
        DateTime expected;
    };
    // The last selectable to date is the earlier of from + 7 days and now. From 1 December that is
    // 8 December; from 10 December it would be the 17th, so today, the 14th, applies.
    const Max maxes[] = {
        {"Start Date", clock->now()},
        {"2026-12-01", DateTime::fromFields(2026, 12, 8, 0, 0, 0, 0, 0, false)},
        {"2026-12-10", clock->now()},
    };
    for (const Max& m : maxes) {
        c.fromDateText.set(m.from);
        EXPECT_EQ(c.getMaxToDate(), m.expected) << m.from;
    }
    // 3 December would still be valid after a from date of 2 December, but the to date is reset
    // all the same.
    c.toDateText.set("2026-12-03");
    c.onFromDateSelected(DateTime::fromFields(2026, 12, 2, 0, 0, 0, 0, 0, false));
    EXPECT_EQ(c.fromDateText(), "2026-12-02");
    EXPECT_EQ(c.toDateText(), "End Date");
}

// Adds clean-up for tests that install their own window openers.
class ProfitLossScreenTest : public ProfitLossReportTest {
protected:
    void TearDown() override {
        // The openers are set globally and capture a test's local vectors by reference, so they
        // are replaced before the rest of the session is taken down.
        popUpFunctions::setUserWindowOpeners({});
        ProfitLossReportTest::TearDown();
    }
};

// Checks the first layout, that the footer scrolls with the grid, and that taps in a sorted grid
// reach the record actually shown.
TEST_F(ProfitLossScreenTest, OpensClosedFollowsTheGridAndTapsReachTheOpeners) {
    std::vector<popUpFunctions::UserDetailsArgs> details;
    std::vector<popUpFunctions::PLSummaryArgs> summaries;
    popUpFunctions::setUserWindowOpeners({[&](const popUpFunctions::UserDetailsArgs& a) { details.push_back(a); },
                                          [&](const popUpFunctions::PLSummaryArgs& a) { summaries.push_back(a); }});
    queueReply("user-wise-profit-loss/list", {{"data", plRows()}});
    auto* c = openProfitLoss();
    ProfitAndLossScreen screen;
    screen.resize(500, 400);  // narrower than the columns: the grid scrolls
    screen.build();
    screen.show();
    // Sizes and scroll ranges are settled only once the window has been exposed and laid out, so
    // the geometry checks wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    flushEvents();

    EXPECT_FALSE(screen.body()->filterPanel()->isOpen());
    EXPECT_EQ(screen.body()->filterPanel()->width(), 0);
    EXPECT_TRUE(screen.body()->isGridShown());
    EXPECT_EQ(screen.body()->recordStrip()->totalRecord(), 3);
    ASSERT_EQ(screen.body()->footer()->cellCount(), 9);
    EXPECT_EQ(screen.body()->footer()->cell(4)->text(), "55.00");  // BRK

    QScrollBar* bar = screen.grid()->view()->horizontalScrollBar();
    // Without something to scroll, half the maximum would be 0 and the footer check would pass
    // without any movement.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum() / 2);
    EXPECT_EQ(screen.body()->footer()->offset(), bar->maximum() / 2);

    // The view icon only on rows that are not clients'; sorted by USERNAME the rows run admin1,
    // client1, master1, and taps act on the row tapped.
    GridFrame& grid = *screen.grid();
    const int view = c->dataSource.columnOf("VIEW");
    const int name = c->dataSource.columnOf("USERNAME");
    grid.sortModel()->sort(name, Qt::AscendingOrder);
    struct Row {
        const char* user;
        bool icon;
        std::int64_t id;
    };
    const Row rows[] = {{"admin1", true, 21}, {"client1", false, 41}, {"master1", true, 31}};
    // cellAt() takes source rows, so each shown position is first mapped through sourceRow();
    // using the shown index directly would read another user's record after sorting.
    for (int shown = 0; shown < 3; ++shown) {
        const Row& expected = rows[shown];
        const int source = grid.sourceRow(shown);
        const GridCell icon = c->dataSource.cellAt(source, view);
        EXPECT_EQ(icon.isImage(), expected.icon) << expected.user;
        const GridCell user = c->dataSource.cellAt(source, name);
        EXPECT_EQ(user.text, expected.user);
        ASSERT_TRUE(user.onClickValue);
        user.onClickValue();
        EXPECT_EQ(details.back().userId->toInt(), expected.id);
        EXPECT_EQ(details.back().selectedCurrentTab, 0);
        EXPECT_EQ(details.back().selectedMenuName, "Position");
        // The client's row has no image handler, so this guard skips it; the count of two
        // summaries below confirms that.
        if (icon.onClickImage) icon.onClickImage();
    }
    ASSERT_EQ(summaries.size(), 2u);
    // Summaries come in shown order, so the first is admin1 with role 2 and the second is master1.
    EXPECT_EQ(summaries[0].userId->toInt(), 21);
    EXPECT_EQ(summaries[0].role->toInt(), 2);
    EXPECT_EQ(summaries[1].userName, "master1");
    // A VIEW cell opens the summary as a row window, which the close rule takes first.
    EXPECT_TRUE(summaries[0].isFromGridRow);
    EXPECT_TRUE(summaries[1].isFromGridRow);
    EXPECT_FALSE(core->state().isPLSummaryRowPopupOpen);  // the opener opened nothing
}

// The footer cell under `title`: the footer has one cell per entry of the column list, in its order.
static QLabel* uwFooterCell(const ReportBody& body, const std::vector<tableColumnsModelClass::ColumnItem>& columns,
                            const QString& title) {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].title == title) return body.footer()->cell(static_cast<int>(i));
    // A title that is not among the columns gives null, which the caller asserts on before using
    // the cell.
    return nullptr;
}

// Unlike the other report, this one opens with its filter panel showing. The three clients have
// profits of 100, 9 and -50 because these sort differently as numbers and as text.
TEST_F(ProfitLossScreenTest, UserWiseOpensWithItsFiltersSortsMoneyAsNumbersAndTapsOpenTheirTabs) {
    std::vector<popUpFunctions::UserDetailsArgs> details;
    popUpFunctions::setUserWindowOpeners({[&](const popUpFunctions::UserDetailsArgs& a) { details.push_back(a); },
                                          [](const popUpFunctions::PLSummaryArgs&) {}});
    const Js rows = Js::array({
        {{"userId", 41},
         {"userName", "client1"},
         {"profitLoss", 100},
         {"brokerageTotal", 30},
         {"credit", 1000},
         {"marginBalance", 500},
         {"childUserDataPosition", Js::array({plPositionJson("GOLD", 7, "buy", 10, 100)})},
         {"symbolData", Js::array({{{"id", 7}, {"bid", 110}, {"ask", 111}}})}},
        {{"userId", 42}, {"userName", "client2"}, {"profitLoss", 9}, {"brokerageTotal", 5}, {"credit", 200}},
        {{"userId", 43}, {"userName", "client3"}, {"profitLoss", -50}, {"brokerageTotal", 5}, {"credit", 300}},
    });
    queueReply("all-user-wise-profit-loss/list", {{"data", rows}});
    auto* c =
        core->registry().put<userWiseProfitAndLossController>(std::make_unique<userWiseProfitAndLossController>());
    ASSERT_TRUE(waitUntil([&] { return !c->isApplyLoading() && c->arrUserWiseProfitLoss().size() == 3; }));
    userWiseProfitAndLossScreen screen;
    screen.resize(600, 400);  // narrower than the columns: the grid scrolls
    screen.build();
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    flushEvents();

    // Open at opening, with the three fields and the dates not chosen.
    ReportFilterPanel& panel = *screen.body()->filterPanel();
    EXPECT_TRUE(panel.isOpen());
    EXPECT_EQ(panel.width(), 250);
    const char* labels[] = {"Username:", "From Date:", "To Date:"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(panel.labelAt(i), nullptr);
        EXPECT_EQ(panel.labelAt(i)->text(), labels[i]);
    }
    EXPECT_EQ(screen.fromField()->text(), "Start Date");
    EXPECT_EQ(screen.toField()->text(), "End Date");

    // "Total" under USERNAME; the profit-and-loss totals take the totals colours, the account ones stay
    // black whatever their sign.
    EXPECT_EQ(screen.body()->recordStrip()->totalRecord(), 3);
    ASSERT_EQ(screen.body()->footer()->cellCount(), static_cast<int>(c->columnList.size()));
    struct Total {
        const char* title;
        const char* text;
        const char* colour;
    };
    // MTM comes from the first client alone. REL.PL is 100 + 9 - 50 = 59, NET P/L is 170 + 4 - 55
    // = 119, and CRD is 1000 + 200 + 300 = 1500.
    const Total totals[] = {{"USERNAME", "Total", "#000000"},
                            {"MTM", "100.00", "#2173fd"},
                            {"REL.PL", "59.00", "#2173fd"},
                            {"NET P/L", "119.00", "#2173fd"},
                            {"CRD", "1500.00", "#000000"}};
    for (const Total& t : totals) {
        QLabel* cell = uwFooterCell(*screen.body(), c->columnList, t.title);
        ASSERT_NE(cell, nullptr) << t.title;
        EXPECT_EQ(cell->text(), t.text) << t.title;
        EXPECT_TRUE(cell->styleSheet().contains(QStringLiteral("color: %1").arg(t.colour))) << t.title;
    }

    QScrollBar* bar = screen.grid()->view()->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum() / 3);
    EXPECT_EQ(screen.body()->footer()->offset(), bar->maximum() / 3);

    // Sorted by REL.PL the rows run -50, 9, 100 (as texts "100.00" would come before "9.00"), and each
    // underlined cell opens the user window of the row tapped on its own tab.
    GridFrame& grid = *screen.grid();
    grid.sortModel()->sort(c->dataSource.columnOf("REL.PL"), Qt::AscendingOrder);
    // User ids in the order of their REL.PL: -50, 9, 100.
    const std::int64_t sortedIds[] = {43, 42, 41};
    struct Tap {
        const char* title;
        int tab;
        const char* menu;
    };
    // The tab number and the menu name must agree for each column, as the opener receives both.
    const Tap taps[] = {
        {"USERNAME", 0, "Position"}, {"MTM", 0, "Position"}, {"NET P/L", 0, "Position"},
        {"REL.PL", 1, "Trades"},     {"CRD", 5, "Credit"},
    };
    for (int shown = 0; shown < 3; ++shown) {
        const int source = grid.sourceRow(shown);
        for (const Tap& tap : taps) {
            SCOPED_TRACE(std::string(tap.title) + " of shown row " + std::to_string(shown));
            const GridCell cell = c->dataSource.cellAt(source, c->dataSource.columnOf(tap.title));
            EXPECT_TRUE(cell.isUnderlined);
            ASSERT_TRUE(cell.onClickValue);
            cell.onClickValue();
            // back() is the call just made, so both a wrong row mapping and a wrong tab show up at
            // the cell that caused them.
            EXPECT_EQ(details.back().userId->toInt(), sortedIds[shown]);
            EXPECT_EQ(details.back().selectedCurrentTab, tap.tab);
            EXPECT_EQ(details.back().selectedMenuName, tap.menu);
        }
    }
    // BRK has no user tab to open, so its cells must not react to a tap.
    EXPECT_FALSE(c->dataSource.cellAt(grid.sourceRow(0), c->dataSource.columnOf("BRK")).onClickValue);
}

}  // namespace profit_loss_report_test
