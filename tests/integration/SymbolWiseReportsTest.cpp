/*
 * Tests two report windows that list open positions per symbol, the position report and the profit
 * and loss report, both driven through a shared controller base. The first tests check cell texts
 * and colours on records built in memory, with no server. The rest sign in to a local test server,
 * queue its next replies, press View or ask for more rows, and compare cells, totals and the
 * recorded request bodies. Live quotes go in through the shared socket service, so one quote
 * reaches both controllers. Replies are handed out in the order they were queued, so a test must
 * queue a page before the request meant to take it, and wait for one load to end before starting
 * the next.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QtTest/QTest>
#include <nlohmann/json.hpp>
#include <set>

#include "app/AppWindow.h"
#include "model/NumText.h"
#include "net/DropdownFunctions.h"
#include "net/SocketService.h"
#include "support/SessionTest.h"
#include "support/Wait.h"
#include "ui/orders/SuccessTradeListController.h"
#include "ui/reports/ReportAmounts.h"
#include "ui/reports/SymbolWisePLController.h"
#include "ui/reports/SymbolWisePLScreen.h"
#include "ui/reports/SymbolWisePositionReportController.h"
#include "ui/userdetails/UserWindowOpeners.h"
#include "ui/widgets/ReportWindow.h"
#include "ui/widgets/WindowStack.h"

namespace symbol_wise_reports_test {

using Js = nlohmann::json;
using Data = accountSummaryNewListModelClass::AccountSummaryNewListData;

namespace {

// The cell texts and colours of one record, in both windows, without a server.
SymbolWiseRow swtRow(Data record) {
    // The computed fields, such as the P/L the cells show, are filled in here from quantity and
    // prices. This must come before the move on the next line, which empties the local record.
    symbolWiseFigures::valueRow(record, true);
    return {std::move(record), 0};
}

// One report row as the server sends it. The last numbers are fixed so that totals can be worked
// out by counting rows: three rows give brokerage 3 x 10 = 30, admin brokerage 3 x 4 = 12 and
// released profit 3 x 30 = 90. The exchange id is 7 whatever the exchange name, and shareQuantity
// and totalLot are left out on purpose-built rows, so a lot-counted row adds 0 to the share
// quantity.
Js swtRowJson(const char* symbol, int symbolId, const char* exchange, double quantity, double avg, double bid,
              double ask, double sharing, double shareQuantity) {
    return {{"symbolId", symbolId},
            {"symbolName", symbol},
            {"symbolTitle", std::string(symbol) + " DEC"},
            {"exchangeName", exchange},
            {"exchangeId", 7},
            {"totalQuantity", quantity},
            {"avgPrice", avg},
            {"bid", bid},
            {"ask", ask},
            {"ltp", bid},
            {"brokerageTotal", 10},
            {"adminBrokerageTotal", 4},
            {"profitLoss", 30},
            {"totalShareQuantity", shareQuantity},
            {"profitAndLossSharing", sharing}};
}

// Wraps rows in a successful reply. The total count and the limit stay at 100 and 40 however many
// rows are passed; the tests steer paging through currentPage and totalPage.
Js swtPage(const Js& rows, int currentPage, int totalPage) {
    return {{"meta", {{"totalCount", 100}, {"currentPage", currentPage}, {"limit", 40}, {"totalPage", totalPage}}},
            {"data", rows},
            {"statusCode", 200}};
}

// A quote as the raw JSON text that the socket service dispatches. With status false the message
// must be ignored even though its data is complete.
QByteArray swtQuote(const char* symbol, double bid, double ask, double ltp, bool status = true) {
    return QByteArray::fromStdString(
        Js{{"status", status}, {"data", {{"symbol", symbol}, {"bid", bid}, {"ask", ask}, {"ltp", ltp}}}}.dump());
}

}  // namespace

// --- Figures ---------------------------------------------------------------------------------------

TEST(SymbolWiseFigures, PositionCellsAsTables) {
    using symbolWisePositionReportDataSource::getDecimalText;
    // Each case sets just the fields its cell needs. The others stay absent, which is itself
    // tested where a column has to cope with a missing value.
    struct Case {
        const char* what;
        Data record;
        const char* title;
        const char* text;
    };
    // The long P/L would read 5.40 if prices were rounded to two decimals first: (101.00 - 100.46)
    // x 10. The share case has a long total but a short share, so it takes the ask: (110 - 100) x
    // -4 = -40; the bid would give +40. W.B.A. adds brokerage per unit with the sign of the
    // quantity: 100 + 50 / 10 = 105 and 100 + 50 / -10 = 95, and a zero quantity gives 0.00
    // instead of a division. The exchange name is matched without regard to case, and a missing
    // lot count reads 0.00.
    const Case cases[] = {
        // Long: (bid - avg) x qty, every price as received = (101.004 - 100.456) x 10.
        {"long P/L",
         {.totalQuantity = Num::integer(10),
          .avgPrice = Num::real(100.456),
          .ask = Num::real(102),
          .bid = Num::real(101.004)},
         "P/L",
         "5.48"},
        // Short: (ask - avg) x qty = (101.004 - 100.456) x -10.
        {"short P/L",
         {.totalQuantity = Num::integer(-10),
          .avgPrice = Num::real(100.456),
          .ask = Num::real(101.004),
          .bid = Num::real(99)},
         "P/L",
         "-5.48"},
        {"short CMP is the ask",
         {.totalQuantity = Num::integer(-1), .ask = Num::real(7.5), .bid = Num::real(7)},
         "CMP",
         "7.50"},
        {"long CMP is the bid",
         {.totalQuantity = Num::integer(1), .ask = Num::real(7.5), .bid = Num::real(7)},
         "CMP",
         "7.00"},
        {"share P/L by the share quantity's sign",
         {.totalQuantity = Num::integer(10),
          .avgPrice = Num::real(100),
          .ask = Num::real(110),
          .bid = Num::real(90),
          .totalShareQuantity = Num::integer(-4)},
         "P/L (%)",
         "-40.00"},
        {"W.B.A. with brokerage",
         {.brokerageTotal = Num::integer(50), .totalQuantity = Num::integer(10), .avgPrice = Num::real(100)},
         "W.B.A. PRICE",
         "105.00"},
        {"W.B.A. short with brokerage",
         {.brokerageTotal = Num::integer(50), .totalQuantity = Num::integer(-10), .avgPrice = Num::real(100)},
         "W.B.A. PRICE",
         "95.00"},
        {"W.B.A. without brokerage",
         {.brokerageTotal = Num::integer(0), .totalQuantity = Num::integer(10), .avgPrice = Num::real(100)},
         "W.B.A. PRICE",
         "100.00"},
        {"W.B.A. of nothing held",
         {.brokerageTotal = Num::integer(50), .totalQuantity = Num::integer(0), .avgPrice = Num::real(100)},
         "W.B.A. PRICE",
         "0.00"},
        {"A PRICE of nothing held", {.totalQuantity = Num::integer(0), .avgPrice = Num::real(100)}, "A PRICE", "0.00"},
        {"MCX counts lots",
         {.exchangeName = QString("Mcx"), .totalQuantity = Num::integer(300), .totalLot = Num::integer(3)},
         "N. QTY",
         "3.00"},
        {"CE/PE counts lots", {.exchangeName = QString("CE/PE"), .totalQuantity = Num::integer(300)}, "N. QTY", "0.00"},
        {"MCX share in lots",
         {.exchangeName = QString("MCX"), .totalShareQuantity = Num::integer(150), .shareQuantity = Num::real(1.5)},
         "N. QTY %",
         "1.50"},
        {"NSE counts units",
         {.exchangeName = QString("NSE"), .totalQuantity = Num::integer(300), .totalLot = Num::integer(3)},
         "N. QTY",
         "300.00"},
        {"NSE share in units",
         {.exchangeName = QString("NSE"), .totalShareQuantity = Num::integer(150), .shareQuantity = Num::real(1.5)},
         "N. QTY %",
         "150.00"},
        {"EXCH as text", {.exchangeName = QString("NSE")}, "EXCH", "NSE"},
        {"EXCH absent", {}, "EXCH", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(getDecimalText(c.title, swtRow(c.record)), c.text) << c.what;
}

// P/L, CMP and SYMBOL take their colour from the row's m2m and P/L (%) from its shareM2m, while
// BRK stays black.
TEST(SymbolWiseFigures, ColoursFollowTheirSigns) {
    using symbolWisePositionReportDataSource::getTextColor;
    const QColor blue(0xFF2173FD), red(0xFFFF0000), black(0xFF000000);
    SymbolWiseRow row;
    row.record.m2m = 0;  // exactly 0 is blue in the grid
    // The opposite side of zero from m2m, so a column reading the wrong field shows the wrong
    // colour.
    row.record.shareM2m = -1;
    EXPECT_EQ(getTextColor("P/L", row), blue);
    EXPECT_EQ(getTextColor("CMP", row), blue);
    EXPECT_EQ(getTextColor("SYMBOL", row), blue);
    EXPECT_EQ(getTextColor("P/L (%)", row), red);
    EXPECT_EQ(getTextColor("BRK", row), black);
    // The smallest loss two decimals can show already turns the row red, so the switch lies
    // directly below zero.
    row.record.m2m = -0.01;
    EXPECT_EQ(getTextColor("SYMBOL", row), red);
    // ...but black in the footer.
    EXPECT_EQ(reportAmounts::totalColour(0), black);
}

// NET PL is released profit minus brokerage plus m2m, with an absent amount counted as 0: 500 - 50
// - 200 = 250, 0 - 50 + 20 = -30 and 30 - 0 - 30 = 0. Unlike the position grid, an exact zero is
// black here, and the blue for a gain is a different shade from the footer's.
TEST(SymbolWiseFigures, NetPlCellsAndColours) {
    using SymbolWisePLDataSource::getDecimalText;
    using SymbolWisePLDataSource::getTextColor;
    struct Case {
        std::optional<Num> profit;
        std::optional<Num> brokerage;
        double m2m;
        const char* release;
        const char* brk;
        const char* net;
        QRgb colour;
    };
    const Case cases[] = {
        {Num::integer(500), Num::integer(50), -200, "500.00", "50.00", "250.00", 0xFF0000FF},
        {std::nullopt, Num::integer(50), 20, "0.00", "50.00", "-30.00", 0xFFFF0000},
        {Num::integer(30), std::nullopt, -30, "30.00", "0.00", "0.00", 0xFF000000},
    };
    for (const Case& c : cases) {
        SymbolWiseRow row;
        row.record.profitLoss = c.profit;
        row.record.brokerageTotal = c.brokerage;
        // Set directly instead of being computed from prices, so the case depends on the NET PL
        // sum alone.
        row.record.m2m = c.m2m;
        EXPECT_EQ(getDecimalText("RELEASE PL", row), c.release);
        EXPECT_EQ(getDecimalText("BRK", row), c.brk);
        EXPECT_EQ(getDecimalText("NET PL", row), c.net);
        EXPECT_EQ(getTextColor("NET PL", row).rgba(), c.colour) << c.net;
        // RELEASE PL keeps black even for a gain of 500; the sign colours belong to NET PL.
        EXPECT_EQ(getTextColor("RELEASE PL", row), QColor(0xFF000000));
    }
    // The footer writes the same NET PL in the totals' blue.
    EXPECT_EQ(reportAmounts::totalColour(250).rgba(), 0xFF2173FDu);
}

// --- Windows over the stand-in -----------------------------------------------------------------

class SymbolWiseReportsTest : public SessionTest {
protected:
    // Used both to queue replies and to look up recorded requests, so the two cannot drift apart.
    static constexpr const char* path = "/api/v1/symbol-wise-position-report/list";

    // The base fixture has to be set up first, since signing in needs the session and server it
    // provides.
    void SetUp() override {
        SessionTest::SetUp();
        signIn("admin1");
    }
    // Runs after the test body has returned, even when an ASSERT ended it early. A test may have
    // installed openers that capture its local variables by reference, so they are replaced before
    // anything else could call them.
    void TearDown() override {
        popUpFunctions::setUserWindowOpeners({});
        SessionTest::TearDown();
    }

    // Queues one reply for a coming report request. A delay keeps that request outstanding long
    // enough for the test to act in between, and a status such as 500 plays a failed load. With
    // nothing queued, the server answers from its own seeded data.
    void queuePage(const Js& body, int delayMs = 0, int status = 200) {
        Js entry = {{"method", "POST"}, {"path", path}, {"status", status}, {"body", body}};
        if (delayMs > 0) entry["delayMs"] = delayMs;
        server().queue(entry);
    }

    template <class C>
    C* open() {
        // The registry takes ownership, so the returned pointer is borrowed and must not be
        // deleted by the test.
        return core->registry().put<C>(std::make_unique<C>());
    }

    // Runs View and waits for its end.
    void view(SymbolWiseReportController& c) {
        // Taken before View, because the check below compares the list before and directly after
        // the call.
        const std::size_t shown = c.arrAccountSummaryNewList().size();
        c.onView();
        // Checked with no waiting in between: the loading state must be set by the time onView
        // returns.
        EXPECT_TRUE(c.isLoading());
        EXPECT_EQ(c.arrAccountSummaryNewList().size(), shown) << "the rows shown stay until the new list comes";
        // An ASSERT in a helper leaves just the helper, so on a timeout the calling test still
        // runs on and may report follow-up failures.
        ASSERT_TRUE(waitUntil([&] { return !c.isLoading(); }));
    }

    // Asks for the next page the way the grid does. The callback has to run in each outcome,
    // including a failed page and the case where there is nothing left to ask for; otherwise this
    // wait times out.
    void more(SymbolWiseReportController& c) {
        bool done = false;
        c.rows.handleLoadMoreRows([&] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }

    // The page numbers requested since the last clearRequests, in order. The server records each
    // body as text, hence the second parse.
    std::vector<std::int64_t> pagesAsked() const {
        std::vector<std::int64_t> pages;
        for (const Js& r : server().requests(path))
            pages.push_back(Js::parse(r["body"].get<std::string>())["page"].get<std::int64_t>());
        return pages;
    }

    // Looks the column up by its title, so a test keeps working when columns are reordered.
    static QString cell(SymbolWiseReportController& c, int row, const char* title) {
        return c.rows.cellAt(row, c.rows.columnOf(title)).text;
    }

    // Two GOLD rows (the second a later row of the same symbol) and a SILVER row.
    static Js twoSymbolRows() {
        // The order matters: the quote tests expect row 0 to move and row 2, the second GOLD row,
        // to stay. Its P/L is (110 - 100) x 1 = 10 and its sharing is 0, so it adds 10 to the P/L
        // total and nothing to the shared total.
        return Js::array({swtRowJson("GOLD", 11, "MCX", 10, 100, 110, 111, 10, 5),
                          swtRowJson("SILVER", 12, "NSE", 5, 200, 210, 211, 20, 2),
                          swtRowJson("GOLD", 11, "MCX", 1, 100, 110, 111, 0, 0)});
    }
};

// Compares the body as text, not as parsed JSON, so key order and the difference between an empty
// text and a number are covered too.
TEST_F(SymbolWiseReportsTest, BodiesGoByteForByte) {
    server().clearRequests();
    auto* report = open<SymbolWisePositionReportController>();
    auto* pl = open<SymbolWisePLController>();
    // Lets anything that opening might have sent arrive first; without the wait the check below
    // could pass too early.
    ASSERT_TRUE(waitForReplies());
    EXPECT_TRUE(server().requests(path).empty()) << "opening requests nothing";
    EXPECT_EQ(report->totalProfitLoss(), 0.0);

    // Nothing has been chosen yet. The next View chooses ALL explicitly, and both must send the
    // same body.
    view(*report);
    report->selectedExchange.set(dropdownFunctions::allExchange());
    report->selectedSymbol.set(dropdownFunctions::allSymbol());
    view(*report);
    exchangeListModelClass::ExchangeData mcx;
    mcx.exchangeId = Num::integer(3);
    pl->selectedExchange.set(mcx);
    allSymbolListModelClass::GlobalSymbolData gold;
    gold.symbolId = Num::integer(1205);
    pl->selectedSymbol.set(gold);
    view(*pl);

    // The views ran one after another, each waited for, so the entries are in order: two from the
    // position report, then one from the profit and loss report.
    const Js sent = server().requests(path);
    ASSERT_EQ(sent.size(), 3u);
    const std::string none =
        R"({"page":1,"limit":40,"search":"","userId":"","startDate":"","endDate":"","symbolId":"","exchangeId":"","productType":""})";
    EXPECT_EQ(sent[0]["body"], none);
    EXPECT_EQ(sent[1]["body"], none) << "ALL goes as the empty text";
    EXPECT_EQ(
        sent[2]["body"],
        R"({"page":1,"limit":40,"search":"","userId":"","startDate":"","endDate":"","symbolId":1205,"exchangeId":3,"productType":""})");
}

TEST_F(SymbolWiseReportsTest, LoadValuesEveryRowAndSumsTheTotals) {
    auto* c = open<SymbolWisePositionReportController>();
    queuePage(swtPage(twoSymbolRows(), 1, 1));
    view(*c);
    ASSERT_EQ(c->arrAccountSummaryNewList().size(), 3u);
    // (110 - 100) x 10 and (210 - 200) x 5, shared 10 % and 20 %.
    EXPECT_EQ(cell(*c, 0, "P/L"), "100.00");
    EXPECT_EQ(cell(*c, 1, "P/L"), "50.00");
    EXPECT_EQ(numText::fixed2(c->totalProfitLoss()), "160.00");  // the later GOLD row adds 10
    // The share total takes each row's whole P/L times its sharing percentage and turns the sign:
    // -(100 x 10 % + 50 x 20 % + 10 x 0 %) = -20. The share quantities play no part in it.
    EXPECT_EQ(numText::fixed2(c->totalProfitLossShare()), "-20.00");
    EXPECT_EQ(reportAmounts::totalColour(c->totalProfitLossShare()), QColor(0xFFFF0000));
    EXPECT_EQ(numText::fixed2(c->totalBrokerage()), "30.00");
    EXPECT_EQ(numText::fixed2(c->totalAdminBrokerage()), "12.00");
    // N. QTY %: the MCX rows add their shareQuantity (absent: 0), the NSE row its totalShareQuantity.
    EXPECT_EQ(numText::fixed2(c->totalNetShareQuantity()), "2.00");
    EXPECT_EQ(c->totalPage(), 1);
}

// A quote updates the first row holding its symbol and leaves later rows of that symbol alone, in
// both windows.
TEST_F(SymbolWiseReportsTest, QuotesReachTheFirstRowOfTheirSymbolOnly) {
    auto* report = open<SymbolWisePositionReportController>();
    auto* pl = open<SymbolWisePLController>();
    queuePage(swtPage(twoSymbolRows(), 1, 1));
    view(*report);
    // Each View uses up one queued reply, so the same page is queued again for the second window.
    queuePage(swtPage(twoSymbolRows(), 1, 1));
    view(*pl);
    struct Step {
        const char* what;
        QByteArray quote;
        const char* goldPL;  // the first GOLD row
        const char* goldCmp;
        const char* total;  // P/L total of the report (M2M of Symbol Wise PL)
    };
    // The steps build on one another. GOLD at bid 120 gives (120 - 100) x 10 = 200 and a total of
    // 200 + 50 + 10 = 260, while CMP shows the quote's ltp of 120.50. With ltp 0 the P/L stays at
    // 200, where bid 130 would have made it 300, but CMP falls to 0.00. The last step sends the
    // second step's quote again: P/L holds and CMP returns to 120.50.
    const Step steps[] = {
        {"status false is ignored", swtQuote("GOLD", 150, 151, 150, false), "100.00", "110.00", "160.00"},
        {"the first GOLD row moves", swtQuote("GOLD", 120, 121, 120.5), "200.00", "120.50", "260.00"},
        {"ltp 0 keeps P/L", swtQuote("GOLD", 130, 131, 0), "200.00", "0.00", "260.00"},
        {"an unknown symbol changes nothing", swtQuote("COPPER", 1, 2, 1), "200.00", "0.00", "260.00"},
        {"repeating a quote changes nothing", swtQuote("GOLD", 120, 121, 120.5), "200.00", "120.50", "260.00"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        SocketService::shared().dispatch(s.quote);
        // Totals are brought up to date once the event loop's turn ends, so they are read after
        // it.
        finishTurn();
        EXPECT_EQ(cell(*report, 0, "P/L"), s.goldPL);
        EXPECT_EQ(cell(*report, 0, "CMP"), s.goldCmp);
        EXPECT_EQ(cell(*report, 2, "P/L"), "10.00") << "a later row of the same symbol stays";
        EXPECT_EQ(numText::fixed2(report->totalProfitLoss()), s.total);
        EXPECT_EQ(cell(*pl, 0, "M2M"), s.goldPL);
        EXPECT_EQ(numText::fixed2(pl->totalM2M()), s.total);
    }
    // The share value follows the first row: (120 - 100) x 5, shared 10 %, and SILVER's 10.
    EXPECT_EQ(cell(*report, 0, "P/L (%)"), "100.00");
    // Again the whole P/L is shared, not the share value in the cell above: -(200 x 10 % + 50 x 20
    // %) = -30.
    EXPECT_EQ(numText::fixed2(report->totalProfitLossShare()), "-30.00");
    // RELEASE PL 3 x 30, BRK 3 x 10; NET PL combines them.
    EXPECT_EQ(numText::fixed2(pl->totalReleasePL()), "90.00");
    EXPECT_EQ(numText::fixed2(pl->totalBrokerage()), "30.00");
    // 90 released - 30 brokerage + 260 M2M = 320.
    EXPECT_EQ(numText::fixed2(pl->totalNetPL()), "320.00");
}

// Quotes can come in quick bursts, so the change signal is gathered up and sent once per turn
// instead of once per quote.
TEST_F(SymbolWiseReportsTest, ABurstOfQuotesInOneTurnAnnouncesTheTotalsOnceInBothWindows) {
    auto* report = open<SymbolWisePositionReportController>();
    auto* pl = open<SymbolWisePLController>();
    queuePage(swtPage(twoSymbolRows(), 1, 1));
    view(*report);
    queuePage(swtPage(twoSymbolRows(), 1, 1));
    view(*pl);
    // Lets any announcement left over from the two loads go out before the spies are attached, so
    // their counts start at zero.
    finishTurn();
    QSignalSpy reportAnnounced(report, &SymbolWiseReportController::totalsChanged);
    QSignalSpy plAnnounced(pl, &SymbolWiseReportController::totalsChanged);

    // The last quote of each symbol counts: GOLD (120 - 100) x 10, SILVER (230 - 200) x 5, and the later
    // GOLD row's 10.
    SocketService::shared().dispatch(swtQuote("GOLD", 150, 151, 150));
    SocketService::shared().dispatch(swtQuote("SILVER", 230, 231, 230));
    SocketService::shared().dispatch(swtQuote("COPPER", 1, 2, 1));
    SocketService::shared().dispatch(swtQuote("GOLD", 120, 121, 120.5));
    // Still inside the same turn: four quotes have been handled, yet nothing may have been
    // announced.
    EXPECT_EQ(reportAnnounced.count(), 0);
    EXPECT_EQ(plAnnounced.count(), 0);
    finishTurn();
    EXPECT_EQ(reportAnnounced.count(), 1);
    EXPECT_EQ(plAnnounced.count(), 1);
    // 200 + 150 + 10 = 360; had the first GOLD quote of 150 counted, the first row alone would
    // have been 500.
    EXPECT_EQ(numText::fixed2(report->totalProfitLoss()), "360.00");
    EXPECT_EQ(numText::fixed2(pl->totalM2M()), "360.00");

    // Quotes for symbols no row holds announce nothing.
    SocketService::shared().dispatch(swtQuote("COPPER", 1, 2, 1));
    SocketService::shared().dispatch(swtQuote("ZINC", 1, 2, 1));
    finishTurn();
    EXPECT_EQ(reportAnnounced.count(), 1);
    EXPECT_EQ(plAnnounced.count(), 1);
}

// Follows the page counter through success, failure, retry and the end of the list.
TEST_F(SymbolWiseReportsTest, PagesAppendUntilTheLastAndAFailedPageIsAskedAgain) {
    auto* c = open<SymbolWisePositionReportController>();
    server().clearRequests();
    queuePage(swtPage(Js::array({swtRowJson("A", 1, "NSE", 1, 1, 1, 1, 0, 0)}), 1, 3));
    view(*c);
    // This failure answers the request for page 2. The controller must step back to page 1, so
    // that the next attempt asks for page 2 again instead of skipping to 3.
    queuePage({{"message", "down"}}, 0, 500);
    more(*c);
    EXPECT_EQ(c->arrAccountSummaryNewList().size(), 1u);
    EXPECT_EQ(c->currentPage(), 1) << "the failed page is given back";
    EXPECT_FALSE(c->isApiCalling());
    queuePage(swtPage(Js::array({swtRowJson("B", 2, "NSE", 1, 1, 1, 1, 0, 0)}), 2, 3));
    more(*c);
    queuePage(swtPage(Js::array({swtRowJson("C", 3, "NSE", 1, 1, 1, 1, 0, 0)}), 3, 3));
    more(*c);
    more(*c);  // past the last page: nothing is asked
    // Page 2 appears twice, once failed and once retried, and the fourth call to more adds no
    // request after page 3.
    EXPECT_EQ(pagesAsked(), (std::vector<std::int64_t>{1, 2, 2, 3}));
    ASSERT_EQ(c->arrAccountSummaryNewList().size(), 3u);
    EXPECT_EQ(cell(*c, 2, "SYMBOL"), "C DEC");

    // With one page the grid never asks for more.
    server().clearRequests();
    queuePage(swtPage(Js::array({swtRowJson("A", 1, "NSE", 1, 1, 1, 1, 0, 0)}), 1, 1));
    // A new View starts again at page 1 and replaces the three rows collected so far.
    view(*c);
    more(*c);
    EXPECT_EQ(pagesAsked(), (std::vector<std::int64_t>{1}));
}

// A View started while a further page is still on its way must win: the late reply may neither
// append its row nor replace the fresh ones.
TEST_F(SymbolWiseReportsTest, ViewDropsAnOutstandingPageAndRepliesWithoutPagesEndTheLoad) {
    auto* c = open<SymbolWisePositionReportController>();
    queuePage(swtPage(Js::array({swtRowJson("A", 1, "NSE", 1, 1, 1, 1, 0, 0)}), 1, 3));
    view(*c);
    // The delay holds the page 2 reply back until the View below has finished.
    queuePage(swtPage(Js::array({swtRowJson("LATE", 2, "NSE", 1, 1, 1, 1, 0, 0)}), 2, 3), 400);
    const std::size_t asked = server().requests(path).size();
    bool paged = false;
    // Called directly instead of through more, which would wait for the page and leave nothing
    // outstanding.
    c->rows.handleLoadMoreRows([&] { paged = true; });
    // The next reply in the queue is the View's only once the page's request is in.
    ASSERT_TRUE(waitUntil([&] { return server().requests(path).size() == asked + 1; }));
    queuePage(swtPage(Js::array({swtRowJson("FRESH", 3, "NSE", 1, 1, 1, 1, 0, 0)}), 1, 3));
    view(*c);
    EXPECT_TRUE(paged) << "the superseded page's step ended";
    ASSERT_TRUE(waitForReplies());  // the older page's reply arrives and is dropped
    ASSERT_EQ(c->arrAccountSummaryNewList().size(), 1u);
    EXPECT_EQ(cell(*c, 0, "SYMBOL"), "FRESH DEC");

    // No page count: no new rows and no loading state; no reply at all: the same. The rows shown stay.
    queuePage({{"data", Js::array({swtRowJson("A", 1, "NSE", 1, 1, 1, 1, 0, 0)})}, {"statusCode", 200}});
    // The reply has status 200 and a row but no meta block. It must not count as a new list, yet
    // the loading state has to end, which view itself checks.
    view(*c);
    ASSERT_EQ(c->arrAccountSummaryNewList().size(), 1u);
    EXPECT_EQ(cell(*c, 0, "SYMBOL"), "FRESH DEC");
    queuePage({{"message", "down"}}, 0, 500);
    view(*c);
    ASSERT_EQ(c->arrAccountSummaryNewList().size(), 1u);
    EXPECT_EQ(cell(*c, 0, "SYMBOL"), "FRESH DEC");
}

TEST_F(SymbolWiseReportsTest, ClearEmptiesWithoutARequestAndKeepsTheSymbolsOffered) {
    auto* c = open<SymbolWisePLController>();
    // Has a name but no id, which makes it different from the ALL entry used further down.
    exchangeListModelClass::ExchangeData noId;
    noId.name = QString("NSE");
    server().clearRequests();
    c->selectedExchange.set(noId);
    c->onExchangeChosen();
    ASSERT_TRUE(waitForReplies());
    EXPECT_TRUE(server().requests("/api/v1/symbol/list").empty()) << "an entry without an id reloads nothing";
    // Choosing ALL does load the symbol list, unlike the entry without an id.
    c->selectedExchange.set(dropdownFunctions::allExchange());
    c->onExchangeChosen();
    ASSERT_TRUE(waitUntil([&] { return !c->arrSymbol->empty(); }));
    EXPECT_EQ(server().requests("/api/v1/symbol/list").size(), 1u);
    EXPECT_EQ(c->arrSymbol->front().symbolTitle, dropdownFunctions::allSymbol().symbolTitle) << "ALL first";
    // Remembered so that the end of the test can show that Clear left the offered symbols in
    // place.
    const std::size_t offered = c->arrSymbol->size();

    server().clearRequests();
    // The delay makes sure the reply is still outstanding when Clear runs.
    queuePage(swtPage(twoSymbolRows(), 1, 1), 300);
    // Not the view helper, which would wait until the load had ended.
    c->onView();
    c->onClear();
    EXPECT_FALSE(c->isLoading());
    EXPECT_FALSE(c->selectedExchange().exchangeId.has_value());
    // Without this wait the list would be empty simply because the reply had not come yet.
    ASSERT_TRUE(waitForReplies());  // the View's reply arrives after the Clear and adds nothing
    EXPECT_TRUE(c->arrAccountSummaryNewList().empty());
    EXPECT_EQ(c->totalM2M(), 0.0);
    // The single request is the one View sent before the Clear.
    EXPECT_EQ(server().requests(path).size(), 1u) << "Clear asks for nothing";
    EXPECT_EQ(c->arrSymbol->size(), offered);
}

TEST_F(SymbolWiseReportsTest, M2mOpensTheOpenPositionWindowOnlyWithBothIds) {
    // The opener below writes to these locals by reference, which is why TearDown replaces the
    // openers after the test.
    int count = 0;
    std::vector<popUpFunctions::OpenPositionArgs> opened;
    popUpFunctions::UserWindowOpeners openers;
    // Stands for the window kind, which counts its window once while it is open.
    openers.openPosition = [&](const popUpFunctions::OpenPositionArgs& a) {
        ++count;
        opened.push_back(a);
    };
    popUpFunctions::setUserWindowOpeners(openers);
    auto* c = open<SymbolWisePLController>();
    Js rows = twoSymbolRows();
    // Leaves the SILVER row with a symbol id but no exchange id.
    rows[1].erase("exchangeId");
    queuePage(swtPage(rows, 1, 1));
    view(*c);
    // Clicks a cell if it has a click handler and reports whether it had one, so a cell that
    // cannot be clicked is told apart from a click that opens nothing.
    const auto tap = [&](int row, const char* title) {
        const GridCell cell = c->rows.cellAt(row, c->rows.columnOf(title));
        if (cell.onClickValue) cell.onClickValue();
        return static_cast<bool>(cell.onClickValue);
    };
    EXPECT_TRUE(tap(0, "M2M"));
    ASSERT_EQ(opened.size(), 1u);
    // 11 and 7 are the ids swtRowJson gave the first GOLD row. No user id is passed, because the
    // row covers a symbol and not one user.
    EXPECT_EQ(opened[0].symbolId->toInt(), 11);
    EXPECT_EQ(opened[0].exchangeId->toInt(), 7);
    EXPECT_FALSE(opened[0].userId.has_value());
    // The cell stays clickable; the missing id is noticed when the click runs, so the count below
    // remains at 1.
    EXPECT_TRUE(tap(1, "M2M"));  // no exchange id: nothing opens
    EXPECT_EQ(count, 1);
    for (const char* title : {"SYMBOL", "BRK", "NET PL"}) EXPECT_FALSE(tap(0, title)) << title;
    EXPECT_EQ(count, 1);
}

// The stand-in's report over the seeded book: rows per symbol with an open position of the tree.
TEST_F(SymbolWiseReportsTest, TheStandInReportsOpenPositionsBySymbol) {
    // No page is queued here, so the server builds the reply from its seeded positions and the
    // checks depend on that data.
    auto* c = open<SymbolWisePositionReportController>();
    view(*c);
    ASSERT_FALSE(c->arrAccountSummaryNewList().empty());
    std::set<QString> kinds;
    for (const SymbolWiseRow& row : c->arrAccountSummaryNewList()) {
        const Data& r = row.record;
        // These fields are optional and are dereferenced just below, so a missing one has to stop
        // the test here.
        ASSERT_TRUE(r.totalQuantity && r.exchangeName && r.symbolName && r.exchangeId);
        // Collects exchange and side as one text, for example "NSE short", so the seed can be
        // checked for each combination the figures treat differently.
        kinds.insert(r.exchangeName->toUpper() + (r.totalQuantity->toDouble() < 0 ? " short" : " long"));
    }
    for (const char* kind : {"MCX long", "MCX short", "NSE short", "CE/PE long", "CE/PE short"})
        EXPECT_TRUE(kinds.count(kind)) << kind;
    EXPECT_GT(c->totalPage(), 1) << "an admin's tree holds more than one page of symbols";

    // The exchange filter narrows the rows to it.
    const Data first = c->arrAccountSummaryNewList().front().record;
    exchangeListModelClass::ExchangeData exchange;
    exchange.exchangeId = first.exchangeId;
    c->selectedExchange.set(exchange);
    view(*c);
    // An empty list would let the loop below pass without checking a row.
    ASSERT_FALSE(c->arrAccountSummaryNewList().empty());
    for (const SymbolWiseRow& row : c->arrAccountSummaryNewList()) EXPECT_EQ(row.record.exchangeId, first.exchangeId);
}

TEST_F(SymbolWiseReportsTest, ReleasePlOpensTheSymbolsTradesOverTheWindowAndHandsItBack) {
    // Provides the window stack that the report and Trades windows are placed on.
    AppWindow window;
    window.resize(1280, 800);
    window.show();
    MainState& state = core->state();
    // The name that must be back in place once Trades has closed.
    state.currentOpenedScreen = "Symbol Wise PL";
    auto* c = popUpFunctions::openReportWindow<SymbolWisePLController, SymbolWisePLScreen>("Symbol Wise PL", true);
    exchangeListModelClass::ExchangeData exchange;
    exchange.exchangeId = Num::integer(999);  // the window's exchange is not passed on
    view(*c);
    ASSERT_FALSE(c->arrAccountSummaryNewList().empty());
    // Copied because the comparisons below run long after the click, independent of what happens
    // to the list.
    const Data row = c->arrAccountSummaryNewList().front().record;
    // Set after the View, so the rows were loaded without it. If the click passed the window's
    // exchange on, 999 would show up in the trade request.
    c->selectedExchange.set(exchange);

    // Drops what was recorded so far, so the trade request count below starts at zero.
    server().clearRequests();
    const GridCell release = c->rows.cellAt(0, c->rows.columnOf("RELEASE PL"));
    ASSERT_TRUE(release.isUnderlined && release.onClickValue);
    release.onClickValue();
    EXPECT_EQ(state.currentOpenedScreen, "Trades");
    EXPECT_EQ(window.windowStack().names(), (QStringList{"Symbol Wise PL", "Trades"})) << "nothing closed first";
    // Looked up in the registry because the click creates the controller itself and returns
    // nothing to the test.
    auto* trades = core->registry().find<SuccessTradeListController>();
    ASSERT_TRUE(trades);
    EXPECT_EQ(trades->selectedSymbol().symbolId, row.symbolId);
    EXPECT_EQ(trades->selectedSymbol().symbolTitle, row.symbolTitle);
    // Waiting for trades to be present also keeps the loop at the end from running over an empty
    // list.
    ASSERT_TRUE(waitUntil([&] { return !trades->isApiCallRunning() && !trades->arrTradeList().empty(); }));
    // The window's own first load sends nothing.
    ASSERT_TRUE(waitUntil([&] { return !trades->isFirstLoadDue(); }));
    ASSERT_TRUE(waitForReplies());
    const Js sent = server().requests("/api/v1/trade/list");
    // One request in all: the click's own load with the symbol filter. A second, from the window's
    // first load, could replace the filtered list.
    ASSERT_EQ(sent.size(), 1u);
    const Js body = Js::parse(sent[0]["body"].get<std::string>());
    EXPECT_EQ(body["status"], "executed");
    EXPECT_EQ(body["page"], 1);
    EXPECT_EQ(body["symbolId"], row.symbolId->toInt());
    EXPECT_NE(body["exchangeId"], 999);
    for (const auto& trade : trades->arrTradeList()) EXPECT_EQ(trade.symbolId, row.symbolId);

    // Trades hands the open screen back; the next close removes this window and its controller.
    window.windowStack().closeTop();
    // Closing the window also removed its controller, so the trades pointer must not be used from
    // here on.
    EXPECT_FALSE(core->registry().isRegistered<SuccessTradeListController>());
    EXPECT_EQ(state.currentOpenedScreen, "Symbol Wise PL");
    EXPECT_TRUE(core->registry().isRegistered<SymbolWisePLController>());
    // Runs the general close rule instead of closing the top window directly, which shows that the
    // handed-back screen name leads to the right window. After it, c is no longer valid either.
    popUpFunctions::runCloseRule();
    EXPECT_EQ(window.windowStack().count(), 0);
    EXPECT_FALSE(core->registry().isRegistered<SymbolWisePLController>());
}

}  // namespace symbol_wise_reports_test
