/*
 * Opens seven windows that each show one position in the same symbol, then checks how their
 * figures behave when the quote stream drops and returns, and that they agree on the position's
 * value. Replies are queued on the test server before the window that asks for them is opened.
 * Each window is wrapped in a Probe of small callbacks, so the tests can treat them alike despite
 * different column titles and totals. One fake clock drives the reconnect delay, and request
 * counts show which windows loaded again.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "core/AppColors.h"
#include "core/UserDatabase.h"
#include "net/SocketService.h"
#include "support/FakeTimeSource.h"
#include "support/StandAloneSession.h"
#include "support/Wait.h"
#include "ui/orders/PositionController.h"
#include "ui/reports/ClientAccountReportController.h"
#include "ui/reports/ProfitAndLossController.h"
#include "ui/reports/SymbolWisePLController.h"
#include "ui/reports/SymbolWisePositionReportController.h"
#include "ui/reports/UserWiseProfitAndLossController.h"
#include "ui/userdetails/OpenPositionPopUpScreen.h"
#include "ui/userdetails/UserWindowOpeners.h"
#include "ui/userdetails/UserWisePLSummaryPopUpScreen.h"
#include "ui/widgets/WindowStack.h"

namespace report_prices_live_test {

using Js = nlohmann::json;

namespace {

// Used in the replies and in the quote the first test sends; the names have to agree for that
// quote to reach the rows.
const char* const rlSymbol = "RLGOLD";

// One long position of RLGOLD: its quantity, its average price and the quote snapshot it is valued on.
struct RlPrices {
    int quantity = 10;
    double price = 100;
    // The long position is valued on the bid. With these defaults that is 10 * (101 - 100) = 10,
    // while the ask would give 20, so a mix-up of the two changes the figure.
    double bid = 101;
    double ask = 102;
};

// Its symbolId of 7 is also the id of the entry in symbolData that carries the bid and ask for
// this position.
Js rlPosition(const RlPrices& p) {
    return {{"symbolId", 7},
            {"symbolName", rlSymbol},
            {"tradeType", "buy"},
            {"totalQuantity", p.quantity},
            {"price", p.price}};
}

// One client valued on one position of RLGOLD, its quote snapshot with it.
Js rlProfitLossRows(const RlPrices& p = {}) {
    // The profitLoss of 50 is fixed and does not follow from the prices. A window that showed it
    // as the M2M instead of valuing the position would fail the comparison with 5.00 in the last
    // test.
    return Js::array({{{"userId", 41},
                       {"userName", "client1"},
                       {"role", 4},
                       {"profitLoss", 50},
                       {"credit", 1000},
                       {"brokerageTotal", 5},
                       {"childUserDataPosition", Js::array({rlPosition(p)})},
                       {"symbolData", Js::array({{{"id", 7}, {"bid", p.bid}, {"ask", p.ask}}})}}});
}

// One symbol row of the account summary (the symbol-wise reports and the Account Report).
Js rlSummaryPage(const RlPrices& p = {}) {
    // The average price goes under avgPrice here and under price in the other builders, so each
    // reply has the field names its readers expect. The last price equals the bid.
    return {{"statusCode", 200},
            {"meta", {{"totalPage", 1}, {"totalCount", 1}}},
            {"data", Js::array({{{"userId", 41},
                                 {"userName", "client1"},
                                 {"symbolId", 7},
                                 {"symbolName", rlSymbol},
                                 {"symbolTitle", rlSymbol},
                                 {"exchangeName", "NSE"},
                                 {"totalQuantity", p.quantity},
                                 {"avgPrice", p.price},
                                 {"brokerageTotal", 5},
                                 {"profitLoss", 50},
                                 {"bid", p.bid},
                                 {"ask", p.ask},
                                 {"ltp", p.bid}}})}};
}

// One row that serves two windows, the open position pop-up and Net Position. The quantity is
// given both as totalQuantity and as quantity.
Js rlTreeRows(const RlPrices& p = {}) {
    return Js::array({{{"userId", 41},
                       {"userName", "client1"},
                       {"role", 4},
                       {"symbolId", 7},
                       {"symbolName", rlSymbol},
                       {"symbolTitle", rlSymbol},
                       {"exchangeName", "NSE"},
                       {"totalQuantity", p.quantity},
                       {"quantity", p.quantity},
                       {"price", p.price},
                       {"bid", p.bid},
                       {"ask", p.ask},
                       {"ltp", p.bid},
                       {"profitAndLossSharing", 25}}});
}

// Compares with the grey for light backgrounds alone; a cell drawn in any other shade counts as
// not greyed.
bool isGrey(const QColor& colour) { return colour == QColor::fromRgba(notLiveGrey::onLight); }

// Looks the column up by its title. A missing title, or a row count other than one, also answers
// false, so a test that expects false should know that its row is there.
template <class Model>
bool cellGreyed(const Model& model, const char* title) {
    const int column = model.columnOf(QString::fromLatin1(title));
    return model.rowCount() == 1 && column >= 0 && isGrey(model.cellAt(0, column).textColor);
}

template <class Model>
QString cellText(const Model& model, const char* title) {
    const int column = model.columnOf(QString::fromLatin1(title));
    return model.rowCount() == 1 && column >= 0 ? model.cellAt(0, column).text : QStringLiteral("<none>");
}

}  // namespace

// Every window that values positions on quotes, open side by side while the quote stream is lost and
// comes back.
class ReportPricesLiveTest : public StandAloneSession {
protected:
    // The clock starts at the present time and moves on when a test advances it.
    void SetUp() override {
        clock = std::make_shared<FakeTimeSource>(DateTime::now());
        StandAloneSession::SetUp();
    }

    // With a hold label the server keeps the reply back until release is called with the same
    // label, which lets a test look at a window while its load is still open.
    void queueReply(const std::string& path, const Js& body, const char* hold = nullptr) {
        Js entry = {{"method", "POST"}, {"path", "/api/v1/" + path}, {"status", 200}, {"body", body}};
        if (hold) entry["hold"] = hold;
        server().queue(entry);
    }
    // Counts the requests for a path since the last clearRequests, which is why the tests clear
    // them just before the step they want to measure.
    std::size_t sent(const char* path) { return server().requests(QString("/api/v1/") + path).size(); }

    // What a window shows of the price: a figure of its row, and a total made from it (none where the
    // window has no totals).
    struct Probe {
        // The members are callbacks and not values, so the same probe can be read before the loss,
        // after the return and after the next quote.
        const char* window;
        std::function<bool()> cellGreyed;
        // Three answers are possible: greyed, not greyed, or empty for a window without totals.
        std::function<std::optional<bool>()> totalGreyed;
        // The row's M2M as the window shows it.
        std::function<QString()> m2m;
    };
    std::vector<Probe> openEveryWindow(const RlPrices& prices = {});

    void loseAndRestoreTheStream() {
        SocketService& stream = SocketService::shared();
        stream.connectSocket();
        ASSERT_TRUE(waitUntil([&] { return core->state().isMarketSocketConnected(); }));
        // The reconnect delay has to run on the fake clock before the connection is dropped;
        // otherwise the test would depend on real time passing.
        stream.bouncer().setTimeSource(clock);
        server().dropQuotes("terminate");
        // The loss must be noticed before the clock moves, because the delay read in the next step
        // is the one that follows this drop.
        ASSERT_TRUE(waitUntil([&] { return !core->state().isMarketSocketConnected(); }));
        // Moves the clock by exactly the pending delay, which makes the reconnect due at once.
        clock->advance(stream.bouncer().delayMs());
        ASSERT_TRUE(waitUntil([&] { return core->state().isMarketSocketConnected(); }));
    }

    std::shared_ptr<FakeTimeSource> clock;
    // Set by openEveryWindow and owned by the registry. The first test needs it beside the probes,
    // because the equity column exists for this window's own check.
    userWiseProfitAndLossController* userWise = nullptr;
};

// Opens the windows one after another: queue the reply, open, wait for one row, add the probe. Two
// pairs of windows ask for the same path, so each reply is queued right before its window opens.
// As the function returns a value it uses EXPECT; a pop-up that does not appear adds no probe, and
// the callers notice this by asserting a count of seven.
std::vector<ReportPricesLiveTest::Probe> ReportPricesLiveTest::openEveryWindow(const RlPrices& prices) {
    std::vector<Probe> probes;
    queueReply("user-wise-profit-loss/list", {{"statusCode", 200}, {"data", rlProfitLossRows(prices)}});
    auto* pl = core->registry().put(std::make_unique<ProfitAndLossController>());
    // Both conditions are needed: a window that is not loading may also be one whose load brought
    // no row.
    EXPECT_TRUE(waitUntil([&] { return !pl->isApplyLoading() && pl->dataSource.rowCount() == 1; }));
    probes.push_back({"Profit & Loss", [pl] { return cellGreyed(pl->dataSource, "M2M"); },
                      [pl] { return std::optional<bool>(isGrey(pl->totalCell("NET P/L").color)); },
                      [pl] { return cellText(pl->dataSource, "M2M"); }});

    queueReply("user-wise-profit-loss/list", {{"statusCode", 200}, {"data", rlProfitLossRows(prices)}});
    popUpFunctions::showUserWisePLSummaryPopUp(Num::integer(2), Num::integer(21), "admin1");
    auto* summary = top<UserWisePLSummaryPopUpScreen>();
    EXPECT_NE(summary, nullptr);
    if (summary) {
        // The probes keep this pointer into the pop-up's state, so the pop-up has to stay open as
        // long as they are used.
        UserWisePLSummaryPopUpScreenState* s = &summary->state();
        EXPECT_TRUE(waitUntil([&] { return !s->isLoading() && s->dataSource.rowCount() == 1; }));
        probes.push_back({"P&L summary", [s] { return cellGreyed(s->dataSource, "OUR"); },
                          [s] { return std::optional<bool>(isGrey(s->totalCell("M2M").color)); },
                          [s] { return cellText(s->dataSource, "M2M"); }});
    }

    queueReply("all-user-wise-profit-loss/list", {{"statusCode", 200}, {"data", rlProfitLossRows(prices)}});
    userWise = core->registry().put(std::make_unique<userWiseProfitAndLossController>(clock));
    EXPECT_TRUE(waitUntil([&] { return !userWise->isApplyLoading() && userWise->dataSource.rowCount() == 1; }));
    auto* uw = userWise;
    // Here the M2M figure stands under "MTM", and the state of the totals comes from
    // areTotalsLive, which says the opposite of greyed and is therefore negated.
    probes.push_back({"User-wise P&L", [uw] { return cellGreyed(uw->dataSource, "NET P/L"); },
                      [uw] { return std::optional<bool>(!uw->areTotalsLive()); },
                      [uw] { return cellText(uw->dataSource, "MTM"); }});

    // The two symbol-wise reports share a base class and a reply and differ in the controller made
    // and in the title of the value column.
    for (int kind = 0; kind < 2; ++kind) {
        queueReply("symbol-wise-position-report/list", rlSummaryPage(prices));
        SymbolWiseReportController* c = nullptr;
        if (kind == 0) {
            c = core->registry().put(std::make_unique<SymbolWisePLController>());
        } else {
            c = core->registry().put(std::make_unique<SymbolWisePositionReportController>());
        }
        // These reports are told that they are in view before their rows are awaited; the windows
        // above bring their rows without this call.
        c->onView();
        EXPECT_TRUE(waitUntil([&] { return !c->isApiCalling() && c->rows.rowCount() == 1; }));
        const char* title = kind == 0 ? "M2M" : "P/L";
        probes.push_back({kind == 0 ? "Symbol-wise P&L" : "Symbol Wise Position Report",
                          [c, title] { return cellGreyed(c->rows, title); },
                          [c] { return std::optional<bool>(!c->areTotalsLive()); },
                          [c, title] { return cellText(c->rows, title); }});
    }

    // The greyed cell checked here is "TOTAL", a figure made from the value, while the M2M itself
    // is read from "MTM".
    queueReply("account-summary-new/list", rlSummaryPage(prices));
    auto* account = core->registry().put(std::make_unique<ClientAccountReportController>());
    account->onView();
    EXPECT_TRUE(waitUntil([&] { return !account->isPageLoading() && account->rows.rowCount() == 1; }));
    probes.push_back({"Account Report", [account] { return cellGreyed(account->rows, "TOTAL"); },
                      [account] { return std::optional<bool>(!account->areTotalsLive()); },
                      [account] { return cellText(account->rows, "MTM"); }});

    queueReply("symbol-position-tree/list", {{"statusCode", 200}, {"data", rlTreeRows(prices)}});
    popUpFunctions::showOpenPositionPopUp(Num::integer(7), Num::integer(21), Num::integer(-1));
    auto* open = top<OpenPositionPopUpScreen>();
    EXPECT_NE(open, nullptr);
    if (open) {
        OpenPositionPopUpScreenState* s = &open->state();
        EXPECT_TRUE(waitUntil([&] { return !s->isLoading() && s->dataSource.rowCount() == 1; }));
        // This window has no totals, so its answer is an empty optional, which passes both the
        // "not greyed" and the "greyed" check on totals.
        probes.push_back({"Open position", [s] { return cellGreyed(s->dataSource, "M2M AMT"); },
                          [] { return std::optional<bool>(); }, [s] { return cellText(s->dataSource, "M2M AMT"); }});
    }
    return probes;
}

// A figure made from a price from before the stream was lost, and each total made from it, is greyed
// once the stream is back until that symbol's next quote; the quote alone makes them live, so none of
// these windows loads again for it but the User-wise P&L, whose equity only a load values: it loads
// once and greys its equity until that load lands.
TEST_F(ReportPricesLiveTest, AFigureOfAPriceNotLiveIsGreyedUntilItsSymbolsNextQuote) {
    const std::vector<Probe> probes = openEveryWindow();
    ASSERT_EQ(probes.size(), 7u);
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.window);
        EXPECT_FALSE(p.cellGreyed());
        // Written as "not true" so that both false and the empty answer pass; the check after the
        // stream's return is "not false" for the same reason.
        EXPECT_NE(p.totalGreyed(), std::optional<bool>(true));
    }
    const int equity = userWise->dataSource.columnOf("EQTY");
    ASSERT_GE(equity, 0);
    EXPECT_FALSE(isGrey(userWise->dataSource.cellAt(0, equity).textColor));

    // The loads that opened the windows are dropped from the count, so the figures at the end
    // cover the stream's loss and return alone.
    server().clearRequests();
    // The User-wise P&L's load for the stream's return is kept back until the test lets it go.
    queueReply("all-user-wise-profit-loss/list", {{"statusCode", 200}, {"data", rlProfitLossRows()}},
               "user-wise after the stream");
    loseAndRestoreTheStream();
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.window);
        EXPECT_TRUE(p.cellGreyed()) << "back, with no quote of it since";
        EXPECT_NE(p.totalGreyed(), std::optional<bool>(false));
    }
    // The request is out but its reply is held, so from here until the release the equity has no
    // new value.
    ASSERT_TRUE(waitUntil([&] { return sent("all-user-wise-profit-loss/list") == 1; }));

    // Hands the quote straight to the socket service as a message, without the test server. It
    // names the symbol of all seven rows, so one quote has to bring every probe back to live.
    SocketService::shared().dispatch(QByteArray::fromStdString(
        Js{{"status", true}, {"data", {{"symbol", rlSymbol}, {"bid", 103}, {"ask", 104}, {"ltp", 103}}}}.dump()));
    finishTurn();
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.window);
        EXPECT_FALSE(p.cellGreyed()) << "its quote came";
        EXPECT_NE(p.totalGreyed(), std::optional<bool>(true));
    }
    // The other figures of this same row are live again by now, which shows that the equity waits
    // for the load and not for the quote.
    EXPECT_TRUE(isGrey(userWise->dataSource.cellAt(0, equity).textColor)) << "no quote values the equity again";

    server().release(QStringLiteral("user-wise after the stream"));
    ASSERT_TRUE(waitUntil([&] { return !isGrey(userWise->dataSource.cellAt(0, equity).textColor); }));
    // Only that window loaded again; none asked a second time.
    finishTurn();
    // Exactly one request: the stream's return caused it, and neither the quote nor the landed
    // reply caused another.
    EXPECT_EQ(sent("all-user-wise-profit-loss/list"), 1u);
    EXPECT_EQ(sent("user-wise-profit-loss/list"), 0u);
    EXPECT_EQ(sent("symbol-wise-position-report/list"), 0u);
    EXPECT_EQ(sent("account-summary-new/list"), 0u);
    EXPECT_EQ(sent("symbol-position-tree/list"), 0u);
}

// A User-wise P&L of a past period is made of no live price: nothing greyed, nothing loaded again.
TEST_F(ReportPricesLiveTest, AUserWisePeriodIsNeitherGreyedNorLoadedAgain) {
    // Two loads are needed, one for opening the window and one for the period, and each takes a
    // queued reply of its own.
    queueReply("all-user-wise-profit-loss/list", {{"statusCode", 200}, {"data", rlProfitLossRows()}});
    auto* c = core->registry().put(std::make_unique<userWiseProfitAndLossController>(clock));
    ASSERT_TRUE(waitUntil([&] { return !c->isApplyLoading(); }));
    // Setting the dates does not yet load the period; onApply does, so its reply is queued before
    // that call.
    c->fromDateText.set("2026-12-01");
    c->toDateText.set("2026-12-05");
    queueReply("all-user-wise-profit-loss/list", {{"statusCode", 200}, {"data", rlProfitLossRows()}});
    c->onApply();
    ASSERT_TRUE(waitUntil([&] { return !c->isApplyLoading() && c->dataSource.rowCount() == 1; }));
    server().clearRequests();
    loseAndRestoreTheStream();
    finishTurn();
    // Includes the equity, the figure that stays grey longest when the window shows live prices.
    for (const char* title : {"MTM", "NET P/L", "EQTY"}) EXPECT_FALSE(cellGreyed(c->dataSource, title)) << title;
    EXPECT_TRUE(c->areTotalsLive());
    EXPECT_EQ(sent("all-user-wise-profit-loss/list"), 0u);
}

// A contract of a 0.0025 tick is valued on its prices as received in every window, as Net Position
// values it, and only what is shown is rounded: one position reads one M2M everywhere. (Rounded first,
// 240.0075 - 240.0025 would read 0.01 or 0.0075 a unit.)
TEST_F(ReportPricesLiveTest, AQuarterTickPositionReadsOneM2mInEveryWindow) {
    // Each unit gains 240.0075 - 240.0025 = 0.005, so 1000 units give 5.00. Valued on the ask of
    // 240.01 they would give 7.50, so the result also shows which side was used.
    const RlPrices tick{.quantity = 1000, .price = 240.0025, .bid = 240.0075, .ask = 240.01};
    const std::vector<Probe> probes = openEveryWindow(tick);
    ASSERT_EQ(probes.size(), 7u);
    // Net Position is no part of openEveryWindow and gets the same tree row under its own path,
    // which makes its figure comparable with the others.
    queueReply("position/list", {{"statusCode", 200}, {"data", rlTreeRows(tick)}});
    auto* net = core->registry().put(std::make_unique<PositionController>(clock));
    ASSERT_TRUE(waitUntil([&] { return !net->isApiCallRunning && net->dataSource.rowCount() == 1; }));
    EXPECT_EQ(cellText(net->dataSource, "M2M AMT"), "5.00") << "Net Position";
    for (const Probe& p : probes) EXPECT_EQ(p.m2m(), "5.00") << p.window;
}

}  // namespace report_prices_live_test
