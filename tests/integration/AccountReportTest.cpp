/*
 * Tests the client account report from the arithmetic of one row up to the footer under the shown
 * grid. The first tests read single rows from JSON and check their figures, texts and colours. The
 * fixture's tests sign in, open a controller, feed it pages from the test server and quotes
 * through the socket service, and then read its rows, cells and sums. A role has to be signed in
 * before the controller opens, since it decides the columns and whether a first page is loaded.
 * Quotes change the rows at once, but the change of the sums is announced only after the current
 * event loop turn, so tests finish the turn before reading them.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStringList>
#include <QTableView>
#include <QtTest/QTest>
#include <cmath>
#include <nlohmann/json.hpp>

#include "model/NumText.h"
#include "net/DropdownFunctions.h"
#include "net/SocketService.h"
#include "support/SessionTest.h"
#include "support/Wait.h"
#include "ui/grid/GridFrame.h"
#include "ui/grid/GridHeaderView.h"
#include "ui/reports/ClientAccountReportController.h"
#include "ui/reports/ClientAccountReportDataSource.h"
#include "ui/reports/ClientAccountReportFigures.h"
#include "ui/reports/ClientAccountReportScreen.h"
#include "ui/reports/ReportAmounts.h"
#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/reports/ReportFooter.h"
#include "ui/userdetails/UserWindowOpeners.h"

namespace account_report_test {

using Js = nlohmann::json;
using Row = ClientAccountReportController::Row;

namespace {

// One account line as the server sends it; `extra` adds or replaces keys.
Js arRow(int userId, const char* symbol, double totalQuantity, double avgPrice, double bid, double ask,
         const Js& extra = Js::object()) {
    // Brokerage, profit and sharing start at 0, so a row without extra keys has a TOTAL equal to
    // its MTM. Each row has the same symbolId, so rows are told apart by symbolName or userId.
    Js row = {{"userId", userId},
              {"userName", "user" + std::to_string(userId)},
              {"parentUserName", "master1"},
              {"exchangeName", "NSE"},
              {"symbolTitle", std::string(symbol) + " title"},
              {"symbolName", symbol},
              {"symbolId", 7},
              {"buyTotalPrice", 1000},
              {"sellTotalPrice", 500},
              {"buyTotalQuantity", 10},
              {"buyTotalLot", 1},
              {"sellTotalQuantity", 5},
              {"sellTotalLot", 1},
              {"totalQuantity", totalQuantity},
              {"totalLot", 1},
              {"avgPrice", avgPrice},
              {"bid", bid},
              {"ask", ask},
              {"ltp", bid},
              {"brokerageTotal", 0},
              {"profitLoss", 0},
              {"profitAndLossSharing", 0},
              {"adminBrokerageTotal", 0}};
    // Assignment replaces a key that is already there and adds one that is not. Passing nullptr
    // gives an explicit null, which the footer test uses for absent amounts.
    for (const auto& [key, value] : extra.items()) row[key] = value;
    return row;
}

// Builds the socket message for one symbol. The argument order matters in the tests below: bid,
// ask, then last price.
QByteArray arQuote(const char* symbol, double bid, double ask, double ltp, bool status = true) {
    return QByteArray::fromStdString(
        Js{{"status", status}, {"data", {{"symbol", symbol}, {"bid", bid}, {"ask", ask}, {"ltp", ltp}}}}.dump());
}

// Goes through the JSON text and the program's own parser, so the optional fields and number kinds
// come out as they would from a reply. The input has to be an object, because the result is
// dereferenced at once.
Row arRead(const Js& json) {
    json::Parser parser;
    const auto root = parser.parseObject(QByteArray::fromStdString(json.dump()));
    return Row::fromJson(*root);
}

// Keeps the order of the columns, so the result serves both for membership checks and for
// comparing whole layouts.
QStringList arTitles(const std::vector<tableColumnsModelClass::ColumnItem>& columns) {
    QStringList titles;
    for (const auto& column : columns) titles.push_back(column.toString());
    return titles;
}

}  // namespace

// The row figures and cells, short, long and flat, with the operands rounded where they are and
// unrounded where they are not.
TEST(AccountReportFigures, RowFiguresAndCellsAsATable) {
    // m2m and ourShare are the row's raw numbers and are compared with a tolerance; the other four
    // are the texts the cells show.
    struct Case {
        const char* name;
        Js row;
        double m2m;
        const char* mtm;
        const char* total;
        double ourShare;
        // The price a position would close at: the bid for a long row, the ask for a short one,
        // and the bid again for a flat one. 101.2 is filled up to "101.20", but the three decimals
        // of 199.996 are not cut.
        const char* cmp;
        // The MTM less the brokerage: 7.44 - 5.25 = 2.19, and 0.04 - 2.004 = -1.964, shown as
        // -1.96. A flat row shows the brokerage alone, as a loss.
        const char* mtmWithBrk;
    };
    const Case cases[] = {
        // (101.2 - 100.456) x 10 = 7.44, every price as received; TOTAL 50.5 + 7.44 - 5.25; OUR %
        // -(57.94 x 20%) + 1.5.
        {"long",
         arRow(1, "A", 10, 100.456, 101.2, 102,
               {{"profitLoss", 50.5},
                {"brokerageTotal", 5.25},
                {"profitAndLossSharing", 20},
                {"adminBrokerageTotal", 1.5}}),
         7.44, "7.44", "52.69", -10.088, "101.20", "2.19"},
        // (199.996 - 200.004) x -5 = 0.04; TOTAL -10.004 + 0.04 - 2.004 and OUR % -(0.04 - 10.004) x 50%,
        // rounded only as shown. CMP shows the ask as it came.
        {"short",
         arRow(2, "B", -5, 200.004, 150, 199.996,
               {{"profitLoss", -10.004}, {"brokerageTotal", 2.004}, {"profitAndLossSharing", 50}}),
         0.04, "0.04", "-11.97", 4.982, "199.996", "-1.96"},
        // A flat row: MTM 0 and TOTAL = profitLoss - brokerage.
        {"flat", arRow(3, "C", 0, 0, 50, 51, {{"profitLoss", 12.346}, {"brokerageTotal", 1.001}}), 0.0, "0.00", "11.35",
         -0.0, "50.00", "-1.00"},
    };
    for (const Case& c : cases) {
        Row row = arRead(c.row);
        // Writes m2m and ourShare into the row, so it has to run before they are read below.
        clientAccountFigures::computeRow(row);
        // Differences such as 101.2 - 100.456 are not exact in binary, so the raw figures need a
        // small tolerance, while the rounded texts can be compared exactly.
        EXPECT_NEAR(row.m2m, c.m2m, 1e-9) << c.name;
        EXPECT_NEAR(row.ourShare, c.ourShare, 1e-9) << c.name;
        EXPECT_EQ(ClientAccountReportDataSource::getDecimalText("MTM", row), c.mtm) << c.name;
        EXPECT_EQ(ClientAccountReportDataSource::getDecimalText("TOTAL", row), c.total) << c.name;
        EXPECT_EQ(ClientAccountReportDataSource::getDecimalText("CMP", row), c.cmp) << c.name;
        EXPECT_EQ(ClientAccountReportDataSource::getDecimalText("MTM WITH BRK", row), c.mtmWithBrk) << c.name;
    }
}

// Shows that the quantity cells depend on the exchange name, and that the CMP colour depends on
// the viewer and on the average price.
TEST(AccountReportFigures, CellsTextsLotsAndColours) {
    Row row = arRead(arRow(1, "GOLD", -200, 100, 99, 101,
                           {{"exchangeName", "Mcx"},
                            {"totalLot", -2},
                            {"buyTotalLot", 3},
                            {"buyTotalQuantity", 300},
                            {"sellTotalLot", 5},
                            {"sellTotalQuantity", 500}}));
    row.userName.reset();
    using DS = ClientAccountReportDataSource;
    // A lot exchange in any letter case shows lots; an absent user name an empty text.
    EXPECT_EQ(DS::getDecimalText("T.B. QTY", row), "3.00");
    // Five lots and not the 500 units, because the exchange counts in lots.
    EXPECT_EQ(DS::getDecimalText("T.S. QTY", row), "5.00");
    EXPECT_EQ(DS::getDecimalText("N. QTY", row), "-2.00");
    EXPECT_EQ(DS::getDecimalText("U. NAME", row), "");
    EXPECT_EQ(DS::getDecimalText("EXCH", row), "Mcx");
    EXPECT_EQ(DS::getDecimalText("T.B. A PRICE", row), "1000.00");
    // The same row on an exchange without lots: the net cell changes from the -2 lots to the -200
    // units with nothing else altered.
    row.exchangeName = "NSE";
    EXPECT_EQ(DS::getDecimalText("N. QTY", row), "-200.00");
    // A mixed-case name with a slash counts as a lot exchange too, so the cell goes back from 300
    // units to 3 lots.
    row.exchangeName = "ce/PE";
    EXPECT_EQ(DS::getDecimalText("T.B. QTY", row), "3.00");

    // CMP: blue above the average for a client viewer, red for the others; the reverse at or below.
    row.currentPrice = 101;
    EXPECT_EQ(DS::getTextColor("CMP", row, true), QColor(0xFF2173FD));
    EXPECT_EQ(DS::getTextColor("CMP", row, false), QColor(0xFFFF0000));
    // Exactly the average of 100. Equality belongs to the lower side, so both viewers' colours
    // swap here and not only below 100.
    row.currentPrice = 100;
    EXPECT_EQ(DS::getTextColor("CMP", row, true), QColor(0xFFFF0000));
    EXPECT_EQ(DS::getTextColor("CMP", row, false), QColor(0xFF2173FD));
    EXPECT_EQ(DS::getTextColor("MTM", row, false), QColor(0xFF000000));
}

// Signs in through the base fixture and offers queued pages, an opened controller, the list
// requests sent and the seven footer sums.
class AccountReportTest : public SessionTest {
protected:
    // The user window openers are shared beyond one test, and one test installs a lambda that
    // refers to its own local list. They are cleared here so that a later test cannot call into
    // it.
    void TearDown() override {
        popUpFunctions::setUserWindowOpeners({});
        SessionTest::TearDown();
    }

    // Queues one reply for the report's list call. The status is used both for the HTTP answer and
    // for the body's statusCode, and passing nullopt as totalPage leaves the page count out of
    // meta.
    void queuePage(const Js& rows, std::optional<int> totalPage = 1, int delayMs = 0, int status = 200) {
        Js meta = Js::object();
        if (totalPage) meta["totalPage"] = *totalPage;
        Js entry = {{"method", "POST"},
                    {"path", "/api/v1/account-summary-new/list"},
                    {"status", status},
                    {"body", {{"meta", meta}, {"data", rows}, {"statusCode", status}}}};
        if (delayMs > 0) entry["delayMs"] = delayMs;
        server().queue(entry);
    }

    // Opens the window and waits for its symbol list (and a client's first page).
    ClientAccountReportController* open() {
        // The registry owns the controller. The returned pointer is borrowed and is good only
        // until the controller is removed from the registry.
        auto* c =
            core->registry().put<ClientAccountReportController>(std::make_unique<ClientAccountReportController>());
        // The symbol list is loaded for each role, but only a client's opening also loads a page,
        // so both conditions are waited for.
        EXPECT_TRUE(waitUntil([&] { return !c->arrSymbol->empty() && !c->isLoading(); }));
        return c;
    }

    // The recorded list requests in the order they arrived, so the first is [0] and the latest is
    // back().
    Js sent() const { return server().requests("/api/v1/account-summary-new/list"); }

    // The order is fixed and tests use it by index: TOTAL, OUR %, BRK, P/L, REL. P/L, MTM, MTM
    // WITH BRK. Index 0 is therefore TOTAL and index 5 MTM. Rounding to two places keeps binary
    // noise out of the comparisons.
    static QStringList sums(const ClientAccountReportController& c) {
        QStringList out;
        for (double v : {c.totalNetPL(), c.totalOurShare(), c.totalBrk(), c.totalProfitLoss(), c.totalReleasePL(),
                         c.totalMTM(), c.totalMTMWithBrk()})
            out.push_back(numText::fixed2(v));
        return out;
    }
};

// A client sees only its own lines, so the list is loaded without pressing View, and the columns
// about other users are left out.
TEST_F(AccountReportTest, AClientsOpeningLoadsItsOwnLinesAtOnceWithoutTheUserColumns) {
    signIn("client1");
    // Signing in may have sent requests of its own; clearing them lets the count below speak for
    // the opening alone.
    server().clearRequests();
    auto* c = open();
    EXPECT_EQ(c->arrSymbol->front().symbolName, "ALL");
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0]["body"],
              R"({"page":1,"limit":40,"search":"","userId":"","symbolId":"","exchangeId":"","startDate":"",)"
              R"("endDate":"","productType":""})");
    // The demo client's own account lines, at once.
    ASSERT_FALSE(c->arrAccountSummaryNewList().empty());
    for (const Row& row : c->arrAccountSummaryNewList()) EXPECT_EQ(row.userName, "client1");
    const QStringList titles = arTitles(c->columnList);
    for (const char* title : {"U. NAME", "P. USER", "OUR %"}) EXPECT_FALSE(titles.contains(title)) << title;
    EXPECT_TRUE(titles.contains("TOTAL"));
    EXPECT_TRUE(c->isFilterOpen());
}

// "T.B. A PRICE" and "T.S. A PRICE" show the average price of the row's buys and of its sells, as the
// stand-in's trades of the period make it (their units times price over their units), not their value.
TEST_F(AccountReportTest, TheAveragePriceColumnsShowTheAverageOfTheTradesBehindTheRow) {
    signIn("client1");
    auto* c = open();
    ASSERT_FALSE(c->arrAccountSummaryNewList().empty());
    // Counts the sides compared, since the loops below skip those without usable trades and could
    // otherwise pass without comparing anything.
    int checked = 0;
    for (const Row& row : c->arrAccountSummaryNewList()) {
        for (const bool buy : {true, false}) {
            double units = 0;
            double value = 0;
            for (const auto& trade : row.tradeData) {
                // Leaves out trades of the other side and those without a quantity or a price,
                // which cannot take part in the average.
                if ((trade.tradeType == QString("buy")) != buy || !trade.totalQuantity || !trade.price) continue;
                units += trade.totalQuantity->toDouble();
                value += trade.totalQuantity->toDouble() * *trade.price;
            }
            // A side without units has no average, and the division below would be by zero.
            if (units <= 0) continue;
            SCOPED_TRACE((row.symbolName.value_or("") + (buy ? " buys" : " sells")).toStdString());
            // The average is weighted by units. For example, 10 units at 100 and 30 at 104 make
            // 4120 / 40 = 103, where the plain mean of the prices would be 102.
            const double average = std::round(value / units * 100) / 100;
            EXPECT_EQ(ClientAccountReportDataSource::getDecimalText(buy ? "T.B. A PRICE" : "T.S. A PRICE", row),
                      numText::fixed2(average));
            ++checked;
        }
    }
    EXPECT_GT(checked, 0) << "the demo client traded in the period";
}

// Follows the View button through the first page, the next page and the filters, comparing the
// body's text so that the kind of each value counts too.
TEST_F(AccountReportTest, OtherRolesWaitForViewWhoseBodyGoesByteForByte) {
    signIn("admin1");
    server().clearRequests();
    auto* c = open();
    // Opening the window for an admin sends no list request; only View does.
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(c->arrAccountSummaryNewList().empty());
    EXPECT_TRUE(arTitles(c->columnList).contains("OUR %"));

    // Nothing chosen: every filter as the empty text. admin1's down-line fills more than one page.
    c->onView();
    // The busy state is set inside onView itself, before the reply, so the wait below cannot end
    // too early.
    EXPECT_TRUE(c->isLoading());
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading(); }));
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0]["body"],
              R"({"page":1,"limit":40,"search":"","userId":"","symbolId":"","exchangeId":"","startDate":"",)"
              R"("endDate":"","productType":""})");
    EXPECT_EQ(c->arrAccountSummaryNewList().size(), 40u);
    ASSERT_GT(c->totalPage(), 1);
    // True asks for the following page and adds it to the rows. That load has its own busy flag,
    // so the wait is on isPageLoading and not on isLoading.
    c->getAccountSummaryNewList(true);
    ASSERT_TRUE(waitUntil([&] { return !c->isPageLoading(); }));
    EXPECT_GT(c->arrAccountSummaryNewList().size(), 40u);
    EXPECT_EQ(c->currentPage(), 2);

    // The "ALL" entries go as the empty text, a chosen id as a number, the type as its id text.
    c->selectedExchange.set(dropdownFunctions::allExchange());
    auto symbol = dropdownFunctions::allSymbol();
    c->selectedSymbol.set(symbol);
    constantModelClass::Type type;
    type.name = "Intraday";
    type.id = "intraday";
    c->selectedProductType.set(type);
    myUserListModelClass::UserData user;
    user.userId = Num::integer(41);
    c->selectedUser.set(user);
    // An empty page is enough, as only the request matters from here on, and queuing it keeps the
    // result independent of the demo data.
    queuePage(Js::array());
    c->onView();
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading(); }));
    // The chosen user goes as the number 41, the product type as the text of its id, and the two
    // "ALL" entries as "", the same as nothing chosen.
    EXPECT_EQ(sent().back()["body"],
              R"({"page":1,"limit":40,"search":"","userId":41,"symbolId":"","exchangeId":"","startDate":"",)"
              R"("endDate":"","productType":"intraday"})");
    // Only the symbol changes before the next View. The user and the product type have to be sent
    // again, which shows that View does not use up the filters.
    symbol.symbolId = Num::integer(9);
    c->selectedSymbol.set(symbol);
    queuePage(Js::array());
    c->onView();
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading(); }));
    EXPECT_EQ(sent().back()["body"],
              R"({"page":1,"limit":40,"search":"","userId":41,"symbolId":9,"exchangeId":"","startDate":"",)"
              R"("endDate":"","productType":"intraday"})");
}

// Sums three rows: a long one, a short one and a flat one with null amounts.
TEST_F(AccountReportTest, FooterSumsStartFromZeroAndTakeTheirColours) {
    signIn("admin1");
    auto* c = open();
    // GOLD is long and valued at the bid: (110 - 100) x 10 = 100. SILVER is short and valued at
    // the ask: (49 - 50) x -10 = 10. With a brokerage of 8, MTM WITH BRK is 110 - 8 = 102.
    queuePage(Js::array({
        arRow(1, "GOLD", 10, 100, 110, 111, {{"profitLoss", 20}, {"brokerageTotal", 5}}),
        arRow(2, "SILVER", -10, 50, 48, 49, {{"profitLoss", -100}, {"brokerageTotal", 3}}),
        // No brokerage nor profit: they count 0.
        arRow(3, "COPPER", 0, 0, 1, 2, {{"profitLoss", nullptr}, {"brokerageTotal", nullptr}}),
    }));
    c->onView();
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading(); }));
    ASSERT_EQ(c->arrAccountSummaryNewList().size(), 3u);
    // MTM 100 + 10 = 110; TOTAL (20 + 100 - 5) + (-100 + 10 - 3) = 22; OUR % 0; BRK 8; P/L -80.
    EXPECT_EQ(sums(*c), QStringList({"22.00", "0.00", "8.00", "-80.00", "-80.00", "110.00", "102.00"}));
    // The three checks cover a sum above, below and at zero, each with its own colour.
    EXPECT_EQ(reportAmounts::totalColour(c->totalNetPL()), QColor(0xFF2173FD));
    EXPECT_EQ(reportAmounts::totalColour(c->totalProfitLoss()), QColor(0xFFFF0000));
    EXPECT_EQ(reportAmounts::totalColour(c->totalOurShare()), QColor(0xFF000000));
    // Repeated, the sums stay (they are summed from 0 each time).
    SocketService::shared().dispatch(arQuote("NONE", 1, 1, 1));
    SocketService::shared().dispatch(arQuote("NONE", 1, 1, 1));
    finishTurn();
    EXPECT_EQ(sums(*c), QStringList({"22.00", "0.00", "8.00", "-80.00", "-80.00", "110.00", "102.00"}));
}

TEST_F(AccountReportTest, QuotesReachEveryRowOfTheirSymbolAndOnlyWithALastPrice) {
    signIn("admin1");
    auto* c = open();
    queuePage(Js::array(
        {arRow(1, "GOLD", 10, 100, 100, 101), arRow(2, "SILVER", 5, 10, 10, 11), arRow(3, "GOLD", -4, 100, 99, 100)}));
    c->onView();
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading(); }));
    // A reference to the controller's own list, so the checks after each quote see the updated
    // rows without fetching them again.
    const auto& rows = c->arrAccountSummaryNewList();
    ASSERT_EQ(rows.size(), 3u);
    // Each row's closing price equals its average price at first: the bid for the two long rows
    // and the ask for the short one.
    EXPECT_EQ(sums(*c)[5], "0.00");

    // A quote whose status is not true changes nothing.
    SocketService::shared().dispatch(arQuote("GOLD", 200, 201, 200, false));
    EXPECT_EQ(rows[0].bid->toDouble(), 100);
    // The rows came with a last price in their JSON, but currentPrice stays 0 until a valid quote
    // sets it.
    EXPECT_EQ(rows[0].currentPrice, 0);

    // Every GOLD row, not only the first: long (110 - 100) x 10, short (102 - 100) x -4.
    SocketService::shared().dispatch(arQuote("GOLD", 110, 102, 105));
    finishTurn();
    EXPECT_DOUBLE_EQ(rows[0].m2m, 100);
    EXPECT_DOUBLE_EQ(rows[2].m2m, -8);
    // currentPrice takes the last price of 105, although the MTM of the same row is worked out
    // from the bid or the ask.
    EXPECT_EQ(rows[0].currentPrice, 105);
    EXPECT_EQ(rows[2].currentPrice, 105);
    EXPECT_EQ(rows[1].currentPrice, 0);
    // The sum is 100 + 0 - 8: SILVER had no quote and still stands at its average.
    EXPECT_EQ(sums(*c)[5], "92.00");
    // The short row's cell shows the ask of 102, not the last price of 105 kept in currentPrice.
    EXPECT_EQ(c->rows.cellAt(2, c->rows.columnOf("CMP")).text, "102.00");

    // Without a last price the prices move but the figures and sums stay.
    SocketService::shared().dispatch(arQuote("GOLD", 300, 301, 0));
    finishTurn();
    EXPECT_EQ(rows[0].bid->toDouble(), 300);
    EXPECT_EQ(rows[2].ask->toDouble(), 301);
    // A last price of 0 is stored, not ignored; it is the recomputing of the figures that is
    // skipped.
    EXPECT_EQ(rows[0].currentPrice, 0);
    EXPECT_DOUBLE_EQ(rows[0].m2m, 100);
    EXPECT_EQ(sums(*c)[5], "92.00");
    EXPECT_EQ(c->rows.cellAt(0, c->rows.columnOf("CMP")).text, "300.00");  // the price the row holds
}

// Sums are worked out once for a burst of quotes instead of once per quote, so listeners see the
// final state only.
TEST_F(AccountReportTest, ABurstOfQuotesInOneTurnAnnouncesTheSumsOnceAfterIt) {
    signIn("admin1");
    auto* c = open();
    queuePage(Js::array(
        {arRow(1, "GOLD", 10, 100, 100, 101), arRow(2, "SILVER", 5, 10, 10, 11), arRow(3, "GOLD", -4, 100, 99, 100)}));
    c->onView();
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading(); }));
    // Lets the announcement caused by the page itself go out before the spy is attached; otherwise
    // it would be counted below.
    finishTurn();
    QSignalSpy announced(c, &ClientAccountReportController::totalsChanged);

    // The last quote of each symbol counts: GOLD long (110 - 100) x 10, short (102 - 100) x -4; SILVER
    // (12 - 10) x 5.
    SocketService::shared().dispatch(arQuote("GOLD", 105, 106, 105));
    SocketService::shared().dispatch(arQuote("SILVER", 12, 13, 12));
    SocketService::shared().dispatch(arQuote("COPPER", 1, 2, 1));
    SocketService::shared().dispatch(arQuote("GOLD", 110, 102, 105));
    // The sums are still waiting here, as the four quotes came within one turn of the event loop.
    EXPECT_EQ(announced.count(), 0);
    finishTurn();
    EXPECT_EQ(announced.count(), 1);
    EXPECT_EQ(sums(*c)[5], "102.00");
    EXPECT_EQ(sums(*c)[0], "102.00");  // no profit nor brokerage on these rows

    // Quotes for symbols no row holds announce nothing.
    SocketService::shared().dispatch(arQuote("COPPER", 1, 2, 1));
    SocketService::shared().dispatch(arQuote("ZINC", 1, 2, 1));
    finishTurn();
    EXPECT_EQ(announced.count(), 1);
    EXPECT_EQ(sums(*c)[5], "102.00");
}

// A new page is more than added rows: the figures of the rows already there are worked out again
// from the prices they hold.
TEST_F(AccountReportTest, ASecondPageRecomputesEarlierRowsFromTheirLastQuoteAndSubscribesAgain) {
    signIn("admin1");
    auto* c = open();
    // The page count of 2 tells the controller that there is another page to ask for.
    queuePage(Js::array({arRow(1, "GOLD", 10, 100, 100, 101)}), 2);
    c->onView();
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading(); }));
    // The last quote's prices stay on the row; without a last price its MTM waits for the next pass.
    SocketService::shared().dispatch(arQuote("GOLD", 120, 121, 0));
    EXPECT_DOUBLE_EQ(c->arrAccountSummaryNewList()[0].m2m, 0);
    // Emptied so that finding SILVER at the end proves the second page added its symbols.
    core->state().arrSymbolNames.clear();
    queuePage(Js::array({arRow(2, "SILVER", 5, 10, 12, 13)}), 2);
    c->getAccountSummaryNewList(true);
    ASSERT_TRUE(waitUntil([&] { return !c->isPageLoading(); }));
    ASSERT_EQ(c->arrAccountSummaryNewList().size(), 2u);
    EXPECT_DOUBLE_EQ(c->arrAccountSummaryNewList()[0].m2m, 200);
    // The new row is worked out from the bid in its own JSON, (12 - 10) x 5, without waiting for a
    // quote.
    EXPECT_DOUBLE_EQ(c->arrAccountSummaryNewList()[1].m2m, 10);
    EXPECT_EQ(sums(*c)[5], "210.00");
    EXPECT_EQ(sent().back()["body"].get<std::string>().substr(0, 9), R"({"page":2)");
    EXPECT_TRUE(core->state().arrSymbolNames.contains("SILVER"));
}

// A failed page must not move the page number on, or its rows would be skipped for good.
TEST_F(AccountReportTest, FailedPagesKeepTheRowsEndTheBusyStateAndAreAskedAgain) {
    signIn("admin1");
    auto* c = open();
    queuePage(Js::array({arRow(1, "GOLD", 10, 100, 100, 101)}), 3);
    c->onView();
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading(); }));
    struct Case {
        const char* name;
        std::optional<int> totalPage;
        int status;
    };
    // A server error, and a reply without its page count: neither adds rows.
    for (const Case& failure : {Case{"error", 3, 500}, Case{"no totalPage", std::nullopt, 200}}) {
        // The row carries a new symbol and user, so it would show as a second row if either bad
        // reply were used. The second case has status 200, and only the absent page count makes it
        // fail.
        queuePage(Js::array({arRow(9, "SILVER", 1, 1, 1, 1)}), failure.totalPage, 0, failure.status);
        c->getAccountSummaryNewList(true);
        ASSERT_TRUE(waitUntil([&] { return !c->isPageLoading(); })) << failure.name;
        EXPECT_EQ(c->arrAccountSummaryNewList().size(), 1u) << failure.name;
        // Still 1, so the next request asks for page 2 again.
        EXPECT_EQ(c->currentPage(), 1) << failure.name;
    }
    queuePage(Js::array({arRow(2, "SILVER", 1, 1, 1, 1)}), 3);
    c->getAccountSummaryNewList(true);
    ASSERT_TRUE(waitUntil([&] { return !c->isPageLoading(); }));
    EXPECT_EQ(c->arrAccountSummaryNewList().size(), 2u);
    const Js bodies = sent();
    // Entry 0 is View's request for page 1. The two failed tries and the good one after them have
    // to ask for page 2.
    for (std::size_t i = 1; i < bodies.size(); ++i)
        EXPECT_EQ(bodies[i]["body"].get<std::string>().substr(0, 9), R"({"page":2)");
    // A failed first page ends the loader too, and the rows shown stay.
    queuePage(Js::array(), 1, 0, 500);
    c->onView();
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading(); }));
    EXPECT_EQ(c->arrAccountSummaryNewList().size(), 2u);
}

// Only the answer to the latest request may fill the list, whatever order the replies arrive in.
TEST_F(AccountReportTest, ASupersededPageIsDropped) {
    signIn("admin1");
    auto* c = open();
    // The first View's reply comes late, after the second View's.
    queuePage(Js::array({arRow(1, "OLD", 1, 1, 1, 1)}), 1, 400);
    queuePage(Js::array({arRow(2, "NEW", 1, 1, 1, 1)}), 1);
    c->onView();
    c->onView();
    ASSERT_TRUE(waitUntil([&] { return sent().size() == 2 && !c->isLoading(); }));
    // The busy state may already have ended with the second reply. Waiting for the late one too
    // gives it the chance to overwrite the list, which is what must not happen.
    ASSERT_TRUE(waitForReplies());
    ASSERT_EQ(c->arrAccountSummaryNewList().size(), 1u);
    EXPECT_EQ(c->arrAccountSummaryNewList()[0].symbolName, "NEW");

    // Clear empties the list for good: a page still on its way adds nothing.
    queuePage(Js::array({arRow(1, "OLD", 1, 1, 1, 1)}), 1, 300);
    c->onView();
    // Called while the reply is still on its way. The later wait lets that reply arrive, and the
    // list has to stay empty.
    c->onClear();
    ASSERT_TRUE(waitForReplies());
    EXPECT_TRUE(c->arrAccountSummaryNewList().empty());
    EXPECT_FALSE(c->isLoading());
}

// Clear resets the user, exchange, search text, rows and symbol list, but leaves the two type
// choices as they were.
TEST_F(AccountReportTest, ClearKeepsTypeAndPlTypeAndSendsNothing) {
    signIn("admin1");
    auto* c = open();
    queuePage(Js::array({arRow(1, "GOLD", 10, 100, 100, 101)}));
    c->onView();
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading(); }));
    Observable<QString> search;
    search.set("adm");
    // The controller keeps only a pointer to this local, which is why the test sets it back to
    // null at the end.
    c->userSearchController = &search;
    myUserListModelClass::UserData user;
    user.userId = Num::integer(41);
    c->selectedUser.set(user);
    auto exchange = dropdownFunctions::allExchange();
    exchange.exchangeId = Num::integer(2);
    c->selectedExchange.set(exchange);
    constantModelClass::Type type;
    type.name = "Intraday";
    type.id = "intraday";
    c->selectedProductType.set(type);
    c->selectedPlType.set(ClientAccountReportController::plTypeOnlyRelease);
    const std::size_t before = sent().size();

    c->onClear();
    // Checked here for a request sent at once and again after waiting for replies, so that one
    // started a little later is caught as well.
    EXPECT_EQ(sent().size(), before);
    EXPECT_TRUE(c->arrAccountSummaryNewList().empty());
    EXPECT_TRUE(c->arrSymbol->empty());
    EXPECT_FALSE(c->selectedUser().userId);
    EXPECT_FALSE(c->selectedExchange().exchangeId);
    EXPECT_EQ(search(), "");
    EXPECT_EQ(c->selectedProductType().id, "intraday");
    EXPECT_EQ(c->selectedPlType(), ClientAccountReportController::plTypeOnlyRelease);
    EXPECT_FALSE(c->isClearLoading());
    EXPECT_EQ(sums(*c)[5], "0.00");
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(sent().size(), before);
    c->userSearchController = nullptr;
}

// Covers two things on one row: which columns each P/L type hides, and which cell reacts to a
// click.
TEST_F(AccountReportTest, ThePlTypeHidesColumnsOnlyAndTheUserCellOpensTheUser) {
    signIn("admin1");
    auto* c = open();
    queuePage(Js::array({arRow(5, "GOLD", 10, 100, 110, 111, {{"profitLoss", 7}})}));
    c->onView();
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading(); }));
    const QStringList sumsBefore = sums(*c);
    const std::size_t requests = sent().size();
    struct Case {
        QString type;
        QStringList hidden;
    };
    const QStringList all = arTitles(c->columnList);
    // The titles each choice takes away. Removing them from the full list keeps the order of the
    // rest, so a hidden column must not disturb its neighbours.
    const Case cases[] = {{"All", {}}, {"Only M2M", {"REL. P/L"}}, {"Only Release", {"MTM", "TOTAL", "MTM WITH BRK"}}};
    for (const Case& k : cases) {
        c->selectedPlType.set(k.type);
        QStringList shown;
        for (const GridColumn& column : c->updatetitles()) shown.push_back(column.name);
        QStringList expected = all;
        for (const QString& title : k.hidden) expected.removeAll(title);
        EXPECT_EQ(shown, expected) << k.type.toStdString();
        // The grid's columns and the report's own list are produced by separate calls, and both
        // have to follow the same choice.
        EXPECT_EQ(arTitles(c->shownColumns()), expected) << k.type.toStdString();
        EXPECT_EQ(sums(*c), sumsBefore);
    }
    // Changing the type works on the rows already loaded; it neither asks the server again nor
    // changes the sums.
    EXPECT_EQ(sent().size(), requests);

    std::vector<popUpFunctions::UserDetailsArgs> opened;
    // Replaces the first opener with one that records its arguments, and the second with one that
    // does nothing, so no window is opened.
    popUpFunctions::setUserWindowOpeners(
        {[&](const popUpFunctions::UserDetailsArgs& a) { opened.push_back(a); }, [](const auto&) {}});
    // Goes through the full list although "Only Release" is still chosen, because the rows keep
    // their cells for hidden columns too.
    for (const QString& title : all) {
        const GridCell cell = c->rows.cellAt(0, c->rows.columnOf(title));
        EXPECT_EQ(static_cast<bool>(cell.onClickValue), title == "U. NAME") << title.toStdString();
        // Runs each click handler it finds, so the single entry in opened confirms that only the
        // user name leads anywhere.
        if (cell.onClickValue) cell.onClickValue();
    }
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].userId->toInt(), 5);
    EXPECT_EQ(opened[0].userName, "user5");
}

// The footer's cells are separate labels, not part of the grid, so their place, width and text
// have to be kept in step when columns are hidden, moved or scrolled.
TEST_F(AccountReportTest, TheFooterStaysUnderTheShownColumnsAfterHidingAndMovingThem) {
    signIn("admin1");
    auto* c = open();
    ClientAccountReportScreen screen;
    screen.resize(700, 400);  // narrower than the columns: the grid scrolls
    screen.build();
    screen.show();
    // Positions and widths are read below, and they are settled only once the window has been laid
    // out and shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    EXPECT_TRUE(screen.body()->isNotFoundShown());
    EXPECT_TRUE(screen.body()->filterPanel()->isOpen());
    EXPECT_EQ(screen.body()->filterPanel()->labelAt(0)->text(), "Username:");

    queuePage(Js::array({arRow(1, "GOLD", 10, 100, 110, 111, {{"profitLoss", -7}, {"brokerageTotal", 2}})}));
    c->onView();
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading(); }));
    EXPECT_TRUE(screen.body()->isGridShown());
    ReportFooter& footer = *screen.body()->footer();
    // Each footer cell under the grid's column of the same place, as wide; the sums in their colours.
    const auto check = [&](const char* when) {
        const QStringList shown = screen.grid()->shownTitles();
        ASSERT_EQ(footer.cellCount(), shown.size()) << when;
        int x = 0;
        for (int i = 0; i < shown.size(); ++i) {
            QLabel* cell = footer.cell(i);
            // Looks one pixel inside the column that should start at x. The header gives the
            // logical index, which does not change when a column is dragged, so it can be turned
            // into a title through the rows.
            const int section = screen.grid()->header()->logicalIndexAt(x + 1);
            EXPECT_EQ(c->rows.columnTitles().value(section), shown[i]) << when;
            EXPECT_EQ(cell->geometry().x(), x) << when << " " << shown[i].toStdString();
            // For this one row MTM is (110 - 100) x 10 = 100, MTM WITH BRK is 100 - 2 = 98 and
            // TOTAL is -7 + 100 - 2 = 91. Columns without a sum have an empty cell, so the footer
            // has as many cells as the grid has columns.
            const QString expected = shown[i] == "P/L" || shown[i] == "REL. P/L" ? "-7.00"
                                     : shown[i] == "BRK"                         ? "2.00"
                                     : shown[i] == "MTM"                         ? "100.00"
                                     : shown[i] == "MTM WITH BRK"                ? "98.00"
                                     : shown[i] == "TOTAL"                       ? "91.00"
                                     : shown[i] == "OUR %"                       ? "0.00"
                                                                                 : "";
            EXPECT_EQ(cell->text(), expected) << when << " " << shown[i].toStdString();
            // Adds up the footer's own widths. One cell of the wrong width would shift x, and the
            // following columns would no longer match.
            x += cell->width();
        }
    };
    check("all");
    EXPECT_TRUE(footer.cell(12)->styleSheet().contains(QColor(0xFFFF0000).name()));  // P/L below 0

    c->selectedPlType.set(ClientAccountReportController::plTypeOnlyRelease);
    // Applies the new type to the open window; three columns go, and the footer has to drop their
    // cells as well.
    c->update();
    EXPECT_EQ(footer.cellCount(), 15);
    check("only release");

    // TOTAL hidden, P/L dragged to the front.
    auto* header = screen.grid()->header();
    // moveSection takes visual positions while columnOf gives a logical index, so the index is
    // translated first.
    header->moveSection(header->visualIndex(c->rows.columnOf("P/L")), 0);
    flushEvents();
    // Dragging a column reorders the controller's own list too, not only what the header shows.
    EXPECT_EQ(c->columnList.front().title, "P/L");
    EXPECT_EQ(footer.cell(0)->text(), "-7.00");
    check("moved");

    // The footer follows the grid's horizontal scroll.
    QScrollBar* bar = screen.grid()->view()->horizontalScrollBar();
    // Has to be fatal: with nothing to scroll, the last comparison would be 0 against 0 and pass
    // without proving anything.
    ASSERT_GT(bar->maximum(), 0);
    // Scrolling comes after the last check call, because check measures from the unscrolled left
    // edge.
    bar->setValue(bar->maximum());
    EXPECT_EQ(footer.offset(), bar->maximum());
}

// Runs the same two rows and quotes for both kinds of viewer and expects the colours exchanged.
TEST_F(AccountReportTest, CmpColoursReadTheOtherWayRoundForAClient) {
    struct Case {
        const char* user;
        QColor above;
        QColor below;
    };
    for (const Case& k : {Case{"client1", QColor(0xFF2173FD), QColor(0xFFFF0000)},
                          Case{"admin1", QColor(0xFFFF0000), QColor(0xFF2173FD)}}) {
        signIn(k.user);
        // Queued before opening, because a client loads its first page at once. For the admin the
        // reply waits until View asks for it below.
        queuePage(Js::array({arRow(1, "GOLD", 10, 100, 100, 101), arRow(2, "SILVER", 10, 100, 100, 101)}));
        auto* c = open();
        if (c->arrAccountSummaryNewList().empty()) {
            c->onView();
            ASSERT_TRUE(waitUntil([&] { return !c->isLoading(); }));
        }
        ASSERT_EQ(c->arrAccountSummaryNewList().size(), 2u) << k.user;
        // Both rows have an average of 100. The last price of 101 puts GOLD above it, and 99 puts
        // SILVER below it. The cells can be read at once, since only the sums wait for the end of
        // the turn.
        SocketService::shared().dispatch(arQuote("GOLD", 101, 102, 101));
        SocketService::shared().dispatch(arQuote("SILVER", 99, 100, 99));
        const int cmp = c->rows.columnOf("CMP");
        EXPECT_EQ(c->rows.cellAt(0, cmp).textColor, k.above) << k.user;
        EXPECT_EQ(c->rows.cellAt(1, cmp).textColor, k.below) << k.user;
        // Taken out so that the next round opens a new controller for its own role instead of
        // meeting this one with its rows.
        core->registry().remove<ClientAccountReportController>();
    }
}

}  // namespace account_report_test
