/*
 * Exercises the net position list from the valuation of a row to what is painted, exported and
 * refused. Rows go in through takeRows, quotes through listenPositionScriptFromSocket and trade
 * events as JSON through a dispatcher; results are read back as cell text, colours, totals and
 * toasts. The fixture's controller is built directly and not started, which leaves its inputs to
 * the test. Tests of events put a second controller in the core's registry and wait for its first
 * load to end. Totals after a quote need finishTurn() before they are read, while totals after a
 * trade event are current at once.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/AppCore.h"
#include "core/TradeEventTargets.h"
#include "model/NumText.h"
#include "net/TradeEventDispatcher.h"
#include "support/FakeTimeSource.h"
#include "support/RecordingToasts.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "ui/orders/PositionCells.h"
#include "ui/orders/PositionController.h"
#include "ui/orders/PositionValuation.h"

namespace positions_unit_test {

using Js = nlohmann::json;
using positionModelClass::positionListData;

namespace {

// Keeps an empty figure empty, so that a table of plain doubles can say std::nullopt for a figure
// the row lacks.
std::optional<Num> puNum(std::optional<double> v) { return v ? std::optional<Num>(Num::real(*v)) : std::nullopt; }

// The sign of quantity is the side: negative makes a sell row, and zero counts as buy. Bid is
// price - 1 and ask price + 1, so a row starts with an M2M of minus its size: long 10 at 100 gives
// (99 - 100) x 10 = -10, short 10 gives (101 - 100) x -10 = -10. A lot is 100 units, hence the
// division.
positionListData puRow(qint64 symbolId, const char* symbol, double quantity, double price = 100) {
    return positionListData{.symbolId = Num::integer(symbolId),
                            .buyQuantity = Num::real(2),
                            .sellQuantity = Num::real(0.5),
                            .symbolName = QString(symbol),
                            .symbolTitle = QString(symbol) + "-T",
                            .price = Num::real(price),
                            .quantity = Num::real(quantity / 100),
                            .lotSize = Num::integer(100),
                            .totalQuantity = Num::real(quantity),
                            .buyTotalQuantity = Num::integer(200),
                            .ask = Num::real(price + 1),
                            .bid = Num::real(price - 1),
                            .sellTotalQuantity = Num::integer(50),
                            .tradeType = QString(quantity < 0 ? "sell" : "buy"),
                            .exchangeId = Num::integer(7),
                            .exchangeName = QString("NSE"),
                            .profitAndLossSharing = Num::integer(30),
                            .tradeSecond = Num::integer(0),
                            .positionUsers = Num::integer(3)};
}

// Built as JSON text and parsed, so numbers keep the spelling of a socket message: an ask of 11
// later reads "11" in the price box, not "11.00". A false status makes a message that the list
// ignores.
SocketService::Message puQuote(const char* symbol, Js fields, bool status = true) {
    fields["symbol"] = symbol;
    const QByteArray text = QByteArray::fromStdString(Js{{"status", status}, {"data", fields}}.dump());
    json::Parser parser;
    return SocketService::Message::fromJson(*parser.parseObject(text));
}

// cell() finds its column by these titles, and exportLines() returns its texts in this order, so
// moving a title shifts the lines the export test expects.
QStringList puTitles() {
    return {"checkBox",      "EXCH", "SYMBOL",  "BUY QTY", "SELL QTY", "NET QTY",
            "NET AVG PRICE", "CMP",  "M2M AMT", "OUR %",   "USERS"};
}

}  // namespace

// Each test gets its own core, clock and controller, signed in as role 2. Cells and hidden columns
// look the role up when asked, so signInAs can be called again in mid-test. What a controller sets
// up at its start is different: there the sign-in has to come before the controller is put in the
// registry.
class PositionsUnitTest : public testing::Test {
protected:
    // The targets are cleared before and after a test, since they do not belong to the fixture and
    // would carry over. The profile is in place before the controller is built, and the titles are
    // set by hand because this controller is not started.
    void SetUp() override {
        tradeEventTargets::clear();
        core = std::make_unique<AppCore>(testSettings(dir));
        clock = std::make_shared<FakeTimeSource>();
        signInAs(2);
        list = std::make_unique<PositionController>(clock);
        list->dataSource.setColumnTitles(puTitles());
    }
    void TearDown() override {
        // The controller goes before the core it was built under. A test that has already dropped
        // the list loses nothing here, as resetting an empty pointer does nothing.
        list.reset();
        core.reset();
        tradeEventTargets::clear();
    }
    void signInAs(int role) {
        // A new profile object replaces the old one, so a shared pointer taken earlier keeps the
        // former role. The money figures are the same for each role, which lets the summary test
        // put differences down to the role and the M2M passed in.
        auto profile = std::make_shared<myUserListModelClass::UserData>();
        profile->role = Num::integer(role);
        profile->userId = Num::integer(900 + role);
        profile->profitLoss = Num::real(1000);
        profile->brokerageTotal = Num::real(250.5);
        profile->credit = Num::integer(50000);
        profile->marginBalance = Num::integer(20000);
        profile->tradeMarginBalance = Num::real(15000.25);
        core->state().ownProfile = profile;
    }
    // Rows as a reply would leave them: valued, indexed, totals summed.
    void setRows(std::vector<positionListData> rows) { list->takeRows(std::move(rows)); }
    // Asks for the cell as it would be painted now, so a quote's effect on a row can be checked
    // without a flush or a turn of the event loop.
    QString cell(int row, const char* title) {
        return list->dataSource.cellAt(row, list->dataSource.columnOf(title)).text;
    }
    QColor colour(int row, const char* title) {
        return list->dataSource.cellAt(row, list->dataSource.columnOf(title)).textColor;
    }
    std::vector<std::string> shownRows() const {
        std::vector<std::string> out;
        for (const positionListData& r : list->arrPosition())
            out.push_back(numText::asReceived(*r.symbolId).toStdString() + ":" +
                          numText::fixed2(*r.price).toStdString());
        return out;
    }

    // Declared first and so destroyed last: the core's settings are made from this directory.
    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    // Shared with the controller, so advance() moves the time that stamps logged prices and by
    // which their age is judged.
    std::shared_ptr<FakeTimeSource> clock;
    std::unique_ptr<PositionController> list;
    RecordingToasts toasts;
};

TEST(PositionValuationTest, ValuesShortAndLongRowsOnTheirPricesAsReceived) {
    // M2M is (ask - price) x quantity for a short row and (bid - price) x quantity otherwise; OUR
    // is the sharing percentage of it with the sign turned. For the first case that gives 0.08 and
    // -0.024, shown as -0.02. Rounding the prices to two decimals beforehand would make both
    // 100.00 and the M2M 0.
    struct Case {
        std::optional<double> quantity, price, ask, bid, sharing;
        const char* m2m;
        const char* our;
    } cases[] = {
        // The prices as received: (99.996 - 100.004) x -10.
        {-10, 100.004, 99.996, 1, 30, "0.08", "-0.02"},
        // (99.996 - 100.004) x 10.
        {10, 100.004, 1, 99.996, 30, "-0.08", "0.02"},
        {10, 100, 0, 200, 30, "1000.00", "-300.00"},
        {-5, 100, 120, 0, 50, "-100.00", "50.00"},
        // (100.125 - 100) x -10.
        {-10, 100, 100.125, 0, 30, "-1.25", "0.38"},
        {0, 100, 120, 80, 30, "0.00", "0.00"},
        // A figure the formula needs is missing: that value is 0.
        {std::nullopt, 100, 1, 1, 30, "0.00", "0.00"},
        {10, std::nullopt, 1, 1, 30, "0.00", "0.00"},
        {-10, 100, std::nullopt, 1, 30, "0.00", "0.00"},
        {10, 100, 1, std::nullopt, 30, "0.00", "0.00"},
        {-10, 100, 90, std::nullopt, 30, "100.00", "-30.00"},
        {10, 100, 1, 110, std::nullopt, "100.00", "0.00"},
    };
    for (const Case& c : cases) {
        // The price that a row's side does not use is there to be ignored: taken by mistake, the
        // bid of 1 in the first case would give an M2M of about 990.
        positionListData row{.price = puNum(c.price),
                             .totalQuantity = puNum(c.quantity),
                             .ask = puNum(c.ask),
                             .bid = puNum(c.bid),
                             .profitAndLossSharing = puNum(c.sharing)};
        positionValuation::valueRow(row);
        SCOPED_TRACE(std::string(c.m2m) + " / " + c.our);
        EXPECT_EQ(numText::fixed2(row.m2m), c.m2m);
        EXPECT_EQ(numText::fixed2(row.ourShare), c.our);
    }
    // A plain percentage, 30 % of 1000, with the sign kept; the turned sign of OUR is not part of
    // this helper.
    EXPECT_DOUBLE_EQ(PositionController::getPlPer(30, 1000), 300);
    const positionValuation::Totals none = positionValuation::totals({});
    EXPECT_EQ(none.m2m, 0.0);
    EXPECT_EQ(none.our, 0.0);
}

// A contract of a 0.0025 tick: its M2M is worked out on the prices as received, at load and on a quote,
// and shown with two decimals; its prices show every decimal.
TEST_F(PositionsUnitTest, TheM2mOfAQuarterPaisaTickContractIsWorkedOnItsPricesAsReceived) {
    struct Case {
        double quantity, price, ask, bid;
        const char* loaded;  // M2M AMT at load
        double quoteAsk, quoteBid;
        const char* quoted;  // M2M AMT after the quote
    } cases[] = {
        // (83.2525 - 83.2475) x 1000, then (83.2550 - 83.2475) x 1000.
        {1000, 83.2475, 83.2550, 83.2525, "5.00", 83.2575, 83.2550, "7.50"},
        // (83.2525 - 83.2575) x -1000, then (83.2500 - 83.2575) x -1000.
        {-1000, 83.2575, 83.2525, 83.2500, "5.00", 83.2500, 83.2475, "7.50"},
        // (83.2525 - 83.2525) x 400: nothing gained where the bid meets the average.
        {400, 83.2525, 83.2550, 83.2525, "0.00", 83.2550, 83.2475, "-2.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantity);
        positionListData row = puRow(1, "USDINR", c.quantity, c.price);
        row.ask = Num::real(c.ask);
        row.bid = Num::real(c.bid);
        // Loaded with one pair of prices and then quoted with another, so a value left over from
        // loading fails the second M2M check in each case.
        setRows({row});
        EXPECT_EQ(cell(0, "M2M AMT"), c.loaded);
        EXPECT_EQ(cell(0, "NET AVG PRICE"), numText::asReceived(Num::real(c.price)));
        list->listenPositionScriptFromSocket(puQuote("USDINR", {{"bid", c.quoteBid}, {"ask", c.quoteAsk}}));
        EXPECT_EQ(cell(0, "M2M AMT"), c.quoted);
        // CMP shows the same side as the valuation uses: the ask for a short row, the bid for a
        // long one. It is compared unrounded, so all four decimals have to appear.
        EXPECT_EQ(cell(0, "CMP"), numText::asReceived(Num::real(c.quantity < 0 ? c.quoteAsk : c.quoteBid)));
    }
}

TEST_F(PositionsUnitTest, QuoteValuesOnlyTheFirstRowOfItsSymbolAndLogsEverySymbol) {
    setRows({puRow(1, "GOLD", 10, 100), puRow(2, "GOLD", -10, 100), puRow(3, "SILVER", 5, 50)});
    // Drops the changes left by loading, so that lastFlushedRows() further down reports what the
    // quote touched.
    list->dataSource.flushChanges();
    // The first GOLD row is long and takes the bid: (110 - 100) x 10 = 100, of which OUR is 30 %
    // with the sign turned.
    list->listenPositionScriptFromSocket(puQuote("GOLD", {{"bid", 110}, {"ask", 111}, {"ltp", 110.5}, {"close", 105}}));
    EXPECT_EQ(cell(0, "CMP"), "110.00");
    EXPECT_EQ(colour(0, "CMP"), positionCells::blue);  // close below ltp
    EXPECT_EQ(cell(0, "M2M AMT"), "100.00");
    EXPECT_EQ(colour(0, "M2M AMT"), positionCells::positiveM2m);
    EXPECT_EQ(cell(0, "OUR %"), "-30.00");
    EXPECT_EQ(colour(0, "OUR %"), positionCells::red);
    // The second GOLD row keeps its reply figures.
    EXPECT_EQ(cell(1, "CMP"), "101.00");
    EXPECT_EQ(colour(1, "CMP"), positionCells::red);  // a zero quote before its first
    EXPECT_EQ(cell(1, "M2M AMT"), "-10.00");
    // Totals over every row, after the turn: 100 (quoted) - 10 (short GOLD at its reply ask) - 5 (SILVER
    // at bid 49).
    finishTurn();
    EXPECT_DOUBLE_EQ(list->totalM2M(), 85);
    // All three rows share at 30, so OUR is -0.3 x 85.
    EXPECT_DOUBLE_EQ(list->totalOur(), -25.5);
    // Only the first row's live cells are announced.
    list->dataSource.flushChanges();
    EXPECT_EQ(list->dataSource.lastFlushedRows(), (std::vector<int>{0}));

    // A symbol no row holds changes no row and no total, but is logged; a dead message is not.
    const double before = list->totalM2M();
    list->listenPositionScriptFromSocket(puQuote("COPPER", {{"bid", 1}, {"ask", 2}, {"ltp", 1.5}}));
    list->listenPositionScriptFromSocket(puQuote("ZINC", {{"bid", 1}, {"ask", 2}, {"ltp", 1.5}}, false));
    finishTurn();
    EXPECT_DOUBLE_EQ(list->totalM2M(), before);
    ASSERT_NE(list->arrLtpUpdate().find("COPPER"), nullptr);
    EXPECT_EQ(list->arrLtpUpdate().find("ZINC"), nullptr);
    ASSERT_NE(list->arrLtpUpdate().find("GOLD"), nullptr);

    // The same ltp keeps the logged time; a new one resets it.
    const DateTime first = list->arrLtpUpdate().find("GOLD")->dateTime;
    clock->advance(3000);
    // A repeated ltp does not count as a new price even though a message came in, so the stamp
    // stays 3000 ms behind the clock. The next quote moves ltp from 110.5 to 110.75 and takes the
    // clock's present time.
    list->listenPositionScriptFromSocket(puQuote("GOLD", {{"bid", 110}, {"ask", 111}, {"ltp", 110.5}}));
    EXPECT_EQ(list->arrLtpUpdate().find("GOLD")->dateTime, first);
    list->listenPositionScriptFromSocket(puQuote("GOLD", {{"bid", 110}, {"ask", 111}, {"ltp", 110.75}}));
    EXPECT_EQ(list->arrLtpUpdate().find("GOLD")->dateTime, clock->now());
}

TEST_F(PositionsUnitTest, ABurstOfQuotesInOneTurnAnnouncesTheTotalsOnceAfterIt) {
    // GOLD long (99 - 100) x 10, SILVER short (51 - 50) x -20; OUR 30 % of each, turned.
    setRows({puRow(1, "GOLD", 10, 100), puRow(2, "SILVER", -20, 50)});
    // takeRows sums the totals itself, so they can be read without finishTurn(): -10 for GOLD and
    // -20 for SILVER.
    ASSERT_DOUBLE_EQ(list->totalM2M(), -30);
    QSignalSpy announced(list.get(), &PositionController::totalsChanged);

    // The last quote of each symbol counts: GOLD (110 - 100) x 10, SILVER (48 - 50) x -20.
    list->listenPositionScriptFromSocket(puQuote("GOLD", {{"bid", 150}, {"ask", 151}, {"ltp", 150}}));
    // The GOLD quote before this one would make its row worth 500; the later one at 110 replaces
    // that within the same turn, so 500 must not show in the total.
    list->listenPositionScriptFromSocket(puQuote("SILVER", {{"bid", 47}, {"ask", 48}, {"ltp", 47.5}}));
    list->listenPositionScriptFromSocket(puQuote("COPPER", {{"bid", 1}, {"ask", 2}, {"ltp", 1.5}}));
    list->listenPositionScriptFromSocket(puQuote("GOLD", {{"bid", 110}, {"ask", 111}, {"ltp", 110.5}}));
    // A quote changes its row at once but holds the totals back until the event loop has had its
    // turn. This check would fail if each quote announced them by itself.
    EXPECT_EQ(announced.count(), 0);
    finishTurn();
    EXPECT_EQ(announced.count(), 1);
    // GOLD's 100 and SILVER's 40; COPPER has no row and adds nothing. OUR is -0.3 x 140.
    EXPECT_DOUBLE_EQ(list->totalM2M(), 140);
    EXPECT_DOUBLE_EQ(list->totalOur(), -42);

    // Quotes for symbols no row holds announce nothing.
    list->listenPositionScriptFromSocket(puQuote("COPPER", {{"bid", 1}, {"ask", 2}, {"ltp", 1.5}}));
    list->listenPositionScriptFromSocket(puQuote("ZINC", {{"bid", 1}, {"ask", 2}, {"ltp", 1.5}}));
    finishTurn();
    EXPECT_EQ(announced.count(), 1);
}

TEST_F(PositionsUnitTest, TradeEventsSumTheTotalsAgainAtOnce) {
    // A client's own positions: a closed one leaves its row (a manager's sum loads the list again).
    signInAs(4);
    TradeEventDispatcher dispatcher(*core);
    dispatcher.setSubscribeAll([] {});
    tradeEventTargets::add<tradeEventTargets::Kind::NetPositions, PositionController>();
    // Events reach the controller in the registry and not the fixture's own, so a second one is
    // made and the first is dropped. The wait comes before any rows are taken, or the outcome of
    // the first load could change them in mid-test.
    auto* open = core->registry().put(std::make_unique<PositionController>(clock));
    ASSERT_TRUE(waitUntil([&] { return !open->isApplyLoading(); }));
    list.reset();
    // GOLD long (9 - 10) x 10, SILVER short (21 - 20) x -20.
    const auto rows = [] { return std::vector{puRow(1, "GOLD", 10, 10), puRow(2, "SILVER", -20, 20)}; };
    const auto handle = [&](const Js& position) {
        dispatcher.handle(QByteArray::fromStdString(
            Js{{"trade", {{"tradeId", 5}, {"status", "executed"}}}, {"position", position}}.dump()));
    };
    // Each case starts from GOLD at -10 and SILVER at -20. Without GOLD -20 is left, and without
    // SILVER -10. A SILVER row replaced by one that has no quantity or bid is worth 0, which also
    // leaves -10, and an equally bare ZINC adds 0 to the -30.
    struct Case {
        const char* name;
        Js position;
        double m2m;
    } cases[] = {
        {"gone", {{"symbolId", 1}}, -20},
        {"closed", {{"data", {{"symbolId", 2}, {"price", 25}}}, {"positionStatus", 1}}, -10},
        // Replaced, the row counts as it now shows: without figures of its own, 0.
        {"changed", {{"data", {{"symbolId", 2}, {"symbolName", "SILVER"}, {"price", 25}}}}, -10},
        {"new", {{"data", {{"symbolId", 3}, {"symbolName", "ZINC"}, {"price", 30}}}}, -30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open->takeRows(rows());
        ASSERT_DOUBLE_EQ(open->totalM2M(), -30);
        handle(c.position);
        // No turn of the event loop in between.
        EXPECT_DOUBLE_EQ(open->totalM2M(), c.m2m);
        // The factor holds for the bare rows as well: they carry no share of their own, but their
        // M2M is 0.
        EXPECT_DOUBLE_EQ(open->totalOur(), -0.3 * c.m2m);
        // Sums the rows anew, which checks the moved total against the rows themselves and not
        // just against the number in the table.
        const positionValuation::Totals shown = positionValuation::totals(open->arrPosition());
        EXPECT_DOUBLE_EQ(open->totalM2M(), shown.m2m);
    }

    // Rows that come in or change with figures of their own count at once too.
    open->takeRows(rows());
    positionListData lead = puRow(4, "LEAD", 10, 50);  // (49 - 50) x 10
    // Valued before it is handed over, so it arrives with an M2M of -10 and the total goes from
    // -30 to -40.
    positionValuation::valueRow(lead);
    open->insertPositionAtTop(std::move(lead));
    EXPECT_DOUBLE_EQ(open->totalM2M(), -40);
    positionListData silver = puRow(2, "SILVER", -40, 20);  // (21 - 20) x -40
    // Worth -40 where the old row was worth -20. The total must move by the difference, from -40
    // to -60; adding the new value without taking off the old one would give -80.
    positionValuation::valueRow(silver);
    open->replacePosition(std::move(silver));
    EXPECT_DOUBLE_EQ(open->totalM2M(), -60);
    EXPECT_DOUBLE_EQ(open->totalOur(), 18);
}

TEST_F(PositionsUnitTest, AfterAnEventTheTotalsAreTheSumOfTheRowsValuedFromTheirOwnPrices) {
    // A client's own positions: a closed one leaves its row (a manager's sum loads the list again).
    signInAs(4);
    TradeEventDispatcher dispatcher(*core);
    dispatcher.setSubscribeAll([] {});
    tradeEventTargets::add<tradeEventTargets::Kind::NetPositions, PositionController>();
    auto* open = core->registry().put(std::make_unique<PositionController>(clock));
    ASSERT_TRUE(waitUntil([&] { return !open->isApplyLoading(); }));
    list.reset();
    // A row's M2M worked out here from its own figures (prices with two decimals, so nothing rounds):
    // a short row from its ask, any other from its bid; OUR is 30 % of it, turned.
    const auto m2mOf = [](const positionListData& r) {
        // The figures are read without checking that they are there, so a row left on show in
        // these cases must carry a quantity, a price, a bid and an ask. position() and puRow
        // supply them all.
        const double q = r.totalQuantity->toDouble();
        return ((q < 0 ? r.ask : r.bid)->toDouble() - r.price->toDouble()) * q;
    };
    const auto position = [](qint64 id, const char* symbol, double quantity, double price, double bid, double ask) {
        return Js{{"symbolId", id}, {"symbolName", symbol}, {"totalQuantity", quantity}, {"price", price},
                  {"bid", bid},     {"ask", ask},           {"profitAndLossSharing", 30}};
    };
    struct Case {
        const char* name;
        Js position;
        // Ids from the top row down: a new position goes on top and a replaced one keeps its
        // place. Replaced, SILVER is worth (18.75 - 20) x -40 = 50, for a total of 40; inserted,
        // ZINC is worth (260.25 - 250.5) x 25 = 243.75, for a total of 213.75.
        std::vector<qint64> rows;
    } cases[] = {
        {"replaced", {{"data", position(2, "SILVER", -40, 20, 18.5, 18.75)}}, {1, 2}},
        {"inserted", {{"data", position(3, "ZINC", 25, 250.5, 260.25, 260.5)}}, {3, 1, 2}},
        {"removed", {{"symbolId", 1}}, {2}},
        {"closed", {{"data", position(1, "GOLD", 0, 100, 99, 101)}, {"positionStatus", 1}}, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // GOLD long (99 - 100) x 10, SILVER short (21 - 20) x -20.
        open->takeRows({puRow(1, "GOLD", 10, 100), puRow(2, "SILVER", -20, 20)});
        ASSERT_DOUBLE_EQ(open->totalM2M(), -30);
        dispatcher.handle(QByteArray::fromStdString(
            Js{{"trade", {{"tradeId", 5}, {"status", "executed"}}}, {"position", c.position}}.dump()));
        // No quote in between.
        std::vector<qint64> shown;
        double m2m = 0;
        for (const positionListData& r : open->arrPosition()) {
            shown.push_back(r.symbolId->toInt());
            // Rows are compared one by one as well as in the sum, since two wrong rows could
            // cancel out in a total.
            EXPECT_NEAR(r.m2m.toDouble(), m2mOf(r), 1e-9) << "row " << shown.back();
            m2m += m2mOf(r);
        }
        EXPECT_EQ(shown, c.rows);
        EXPECT_NEAR(open->totalM2M(), m2m, 1e-9);
        EXPECT_NEAR(open->totalOur(), -0.3 * m2m, 1e-9);
    }
}

TEST_F(PositionsUnitTest, MarketOrderWindowPriceFollowsTheSelectedRowsSide) {
    setRows({puRow(1, "GOLD", 10), puRow(2, "SILVER", -10)});
    list->selectedOrderType.set({.name = QString("Market"), .id = QString("market")});
    const auto quote = [&](const char* symbol) {
        list->listenPositionScriptFromSocket(puQuote(symbol, {{"bid", 10.5}, {"ask", 11}, {"ltp", 10.75}}));
    };
    // selectPosition takes the symbolId and not a row number: 1 is GOLD, which stands at row 0.
    list->selectPosition(1);  // a buy row: the ask
    quote("GOLD");
    // The order window takes the opposite side to CMP: for a buy row it is the ask here, while CMP
    // shows the bid. The text is the number as received, with no decimals added.
    EXPECT_EQ(list->priceController(), "11");
    list->selectPosition(2);  // a sell row: the bid
    quote("SILVER");
    EXPECT_EQ(list->priceController(), "10.5");
    // Emptied first, so that a write by the next quote would show.
    list->priceController.set("");
    quote("GOLD");  // not the selected row's symbol
    EXPECT_EQ(list->priceController(), "");
    // A selected row that left the list takes no price.
    list->removePosition(tradeEventTargets::RowKey(Num::integer(2)));
    // The selection is cleared along with the row. The SILVER quote that follows then finds no
    // selected row and must not write a price through an index that has gone out of date.
    EXPECT_EQ(list->selectedPositionIndex(), -1);
    quote("SILVER");
    EXPECT_EQ(list->priceController(), "");
    // Only for "Market".
    list->selectPosition(1);
    list->selectedOrderType.set({.name = QString("Limit"), .id = QString("limit")});
    // GOLD is selected and is the symbol quoted, so the order type alone is what keeps the box
    // empty.
    quote("GOLD");
    EXPECT_EQ(list->priceController(), "");
}

TEST_F(PositionsUnitTest, LotChangesUseTheRowsLotSizeBeforeTheFirstQuote) {
    // The controller listens to the Lot box from its start; here it is not started.
    const auto lots = [&](const char* text) {
        list->lotController.set(text);
        list->lotTextChanged();
    };
    setRows({puRow(1, "GOLD", 10)});
    list->selectPosition(1);
    lots("3");
    EXPECT_EQ(list->qtyController(), "300");  // lotSize 100, the quote's ls still 0
    list->listenPositionScriptFromSocket(puQuote("GOLD", {{"bid", 1}, {"ask", 2}, {"ltp", 1.5}, {"ls", 25}}));
    // The quote's ls of 25 now takes precedence over the row's lotSize of 100: 4 x 25 = 100.
    lots("4");
    EXPECT_EQ(list->qtyController(), "100");
    // While the quantity box has the focus, the lot box no longer writes to it; otherwise 5 lots
    // would turn the 100 into 125.
    list->qtyFocus = true;
    lots("5");
    EXPECT_EQ(list->qtyController(), "100");
}

TEST_F(PositionsUnitTest, TradeEventPartsEditTheRowsAsATable) {
    // A client's own positions: a closed one leaves its row (a manager's sum loads the list again).
    signInAs(4);
    // Expected rows are written as symbolId:price from the top, starting from 1:10.00 and 2:20.00.
    // A symbolId alone removes a row, data with an unknown id goes on top, data with a known id
    // replaces in place, and positionStatus 1 removes while 0 replaces. An id sent as text still
    // matches a numeric one, and the filtered flag changes none of the results.
    struct Case {
        const char* name;
        Js position;
        bool filtered;
        std::vector<std::string> rows;
    } cases[] = {
        {"gone, by number", {{"symbolId", 1}}, false, {"2:20.00"}},
        {"gone, by numeric text", {{"symbolId", "1"}}, false, {"2:20.00"}},
        {"gone, filtered", {{"symbolId", 1}}, true, {"2:20.00"}},
        {"new",
         {{"data", {{"symbolId", 3}, {"symbolName", "ZINC"}, {"price", 30}}}},
         false,
         {"3:30.00", "1:10.00", "2:20.00"}},
        {"new, filtered",
         {{"data", {{"symbolId", 3}, {"symbolName", "ZINC"}, {"price", 30}}}},
         true,
         {"3:30.00", "1:10.00", "2:20.00"}},
        {"changed",
         {{"data", {{"symbolId", 2}, {"symbolName", "SILVER"}, {"price", 25}}}},
         false,
         {"1:10.00", "2:25.00"}},
        {"changed, filtered",
         {{"data", {{"symbolId", 2}, {"symbolName", "SILVER"}, {"price", 25}}}, {"positionStatus", 0}},
         true,
         {"1:10.00", "2:25.00"}},
        {"closed", {{"data", {{"symbolId", 2}, {"price", 25}}}, {"positionStatus", 1}}, false, {"1:10.00"}},
        {"closed, filtered", {{"data", {{"symbolId", 2}, {"price", 25}}}, {"positionStatus", 1}}, true, {"1:10.00"}},
    };
    TradeEventDispatcher dispatcher(*core);
    int resent = 0;
    // Counts how often the dispatcher asks for the subscription list to be sent again.
    dispatcher.setSubscribeAll([&] { ++resent; });
    tradeEventTargets::add<tradeEventTargets::Kind::NetPositions, PositionController>();
    // The dispatcher edits the instance held by the registry, so the rows below are set on this
    // controller and the fixture's own is dropped.
    auto* open = core->registry().put(std::make_unique<PositionController>(clock));
    ASSERT_TRUE(waitUntil([&] { return !open->isApplyLoading(); }));
    list.reset();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open->takeRows({puRow(1, "GOLD", 10, 10), puRow(2, "SILVER", 10, 20)});
        // The mark alone: the list shown was not asked for a user, so an event's row is the row shown.
        open->isFilterApplied = c.filtered;
        const Js event{{"trade", {{"tradeId", 5}, {"status", "executed"}}}, {"position", c.position}};
        dispatcher.handle(QByteArray::fromStdString(event.dump()));
        std::vector<std::string> shown;
        for (const positionListData& r : open->arrPosition())
            shown.push_back(numText::asReceived(*r.symbolId).toStdString() + ":" +
                            numText::fixed2(*r.price).toStdString());
        EXPECT_EQ(shown, c.rows);
    }
    // A replaced row without figures of its own is worth 0 until its next quote.
    open->dataSource.setRows({puRow(2, "SILVER", 10, 20)});
    dispatcher.handle(QByteArray::fromStdString(
        Js{{"trade", {{"tradeId", 5}}}, {"position", {{"data", {{"symbolId", 2}, {"symbolName", "SILVER"}}}}}}.dump()));
    EXPECT_EQ(open->arrPosition()[0].m2m.toDouble(), 0.0);
    // A new symbol joins the subscription, and the list is sent again.
    EXPECT_TRUE(core->state().arrSymbolNames.contains("ZINC"));
    // ZINC came in with the two "new" cases. takeRows has thrown its row away since, yet the
    // symbol stays in the subscription.
    EXPECT_GT(resent, 0);

    // The balance part with its four keys updates the own profile.
    dispatcher.handle(QByteArray::fromStdString(Js{
        {"userData",
         {{"profitLoss", 10},
          {"brokerageTotal", 2},
          {"credit", 300},
          {"tradeMarginBalance", 40},
          {"marginBalance", 90}}}}.dump()));
    // Bound after the event has been handled, so it refers to the profile now in place even if the
    // event put a new object there.
    const auto& profile = *core->state().ownProfile;
    EXPECT_EQ(numText::asReceived(*profile.credit), "300");
    EXPECT_EQ(numText::asReceived(*profile.marginBalance), "90");
    // For role 2 brokerage is added to the result: 10 + 2 = 12.00. The M2M argument of 0 plays no
    // part in this item.
    const auto items = positionCells::summaryItems(&profile, 2, 0);
    EXPECT_EQ(items[0].value, "12.00");
}

TEST_F(PositionsUnitTest, CheckBoxColumnShowsForClientsOrAfterAnApplyOfAClient) {
    // Role 4 sees the box column whatever the flags say. The other roles listed see it when both
    // flags are set; either flag alone leaves it hidden, as the two middle role 2 cases show.
    struct Case {
        int role;
        bool clientType, user, hidden;
    } cases[] = {
        {4, false, false, false}, {4, true, true, false}, {1, false, false, true}, {1, true, true, false},
        {2, true, false, true},   {2, false, true, true}, {2, true, true, false},  {3, true, true, false},
        {3, false, false, true},  {5, true, true, false}, {5, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.role) + (c.clientType ? " client type" : "") + (c.user ? " user" : ""));
        // One controller meets each role in turn, so isHiddenTitle has to look the role up on each
        // call and cannot keep the one it was built with.
        signInAs(c.role);
        list->isClientTypeApplied = c.clientType;
        list->isUserApplied = c.user;
        EXPECT_EQ(list->isHiddenTitle("checkBox"), c.hidden);
        EXPECT_FALSE(list->isHiddenTitle("EXCH"));
    }

    // The flags are those of the list shown: an Apply or a Clear that brings no list (no server
    // answers here) changes neither.
    signInAs(2);
    list->selectedUserType.set({.roleId = Num::integer(4), .name = QString("Client")});
    list->selectedUser.set({.userId = Num::integer(12)});
    // A client type and a user are both chosen, so going by the selection instead of the list
    // shown would reveal the column. It is checked right after the call and again once the request
    // has ended.
    list->onApply();
    EXPECT_TRUE(list->isHiddenTitle("checkBox"));
    // Both have to fall, the button's own loading flag and the mark of a running call, before the
    // next step makes another request.
    ASSERT_TRUE(waitUntil([&] { return !list->isApplyLoading() && !list->isApiCallRunning; }));
    EXPECT_TRUE(list->isHiddenTitle("checkBox"));
    // Set by hand, so that a Clear which dropped the flags without bringing a list would hide the
    // column and fail the checks below.
    list->isClientTypeApplied = true;
    list->isUserApplied = true;
    list->onClear();
    EXPECT_FALSE(list->isHiddenTitle("checkBox"));
    ASSERT_TRUE(waitUntil([&] { return !list->isClearLoading() && !list->isApiCallRunning; }));
    EXPECT_FALSE(list->isHiddenTitle("checkBox"));
}

TEST_F(PositionsUnitTest, CellsShowLotsForMcxAndOptionsAndUnitsElsewhere) {
    // The odd casing of McX and CE/pe shows that exchange names are matched without regard to
    // case. With 100 units to a lot, 250 units read 2.50 and -50 read -0.50, while INFY on NSE
    // shows its units as 100.00.
    positionListData mcx = puRow(1, "GOLD", 250, 62450.5);
    mcx.exchangeName = QString("McX");
    positionListData options = puRow(2, "NIFTY", -50, 12.125);
    options.exchangeName = QString("CE/pe");
    // Holds an id and nothing else: its symbol, net quantity and users cells stay empty, while
    // M2M, a value worked out for each row, shows 0.00 in a colour that is neither blue nor red.
    positionListData bare{.symbolId = Num::integer(3)};
    setRows({mcx, options, puRow(4, "INFY", 100, 1500), bare});
    const QColor black(Qt::black), blue(0xFF2173FD), red(0xFFFF0000);
    // CMP is padded to two decimals but not cut to them: 62449.50 against 13.125. The long row
    // shows its bid and the short one its ask, both in red because no quote has come yet.
    struct Case {
        int row;
        const char* title;
        QString text;
        QColor colour;
    } cases[] = {
        {0, "EXCH", "McX", black},      {0, "SYMBOL", "GOLD-T", black}, {0, "BUY QTY", "2.00", blue},
        {0, "SELL QTY", "0.50", red},   {0, "NET QTY", "2.50", black},  {0, "NET AVG PRICE", "62450.50", black},
        {0, "CMP", "62449.50", red},    {1, "NET QTY", "-0.50", black}, {1, "CMP", "13.125", red},
        {2, "BUY QTY", "200.00", blue}, {2, "SELL QTY", "50.00", red},  {2, "NET QTY", "100.00", black},
        {2, "USERS", "3", black},       {2, "M2M AMT", "-100.00", red}, {2, "OUR %", "30.00", blue},
        {3, "SYMBOL", "", black},       {3, "NET QTY", "", black},      {3, "M2M AMT", "0.00", QColor(0xFF303535)},
        {3, "USERS", "", black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " row " + std::to_string(c.row));
        EXPECT_EQ(cell(c.row, c.title), c.text);
        EXPECT_EQ(colour(c.row, c.title), c.colour);
    }
    // NET QTY is a tap for every role but the client; a hidden column paints nothing.
    const int netQty = list->dataSource.columnOf("NET QTY");
    const int box = list->dataSource.columnOf("checkBox");
    EXPECT_TRUE(list->dataSource.cellAt(0, netQty).isUnderlined);
    EXPECT_TRUE(list->dataSource.cellAt(0, netQty).takesTaps());
    EXPECT_FALSE(list->dataSource.cellAt(0, box).isImage());
    // The rows are not set again after the change of role, so the underline, the taps and the box
    // image must be worked out when a cell is asked for.
    signInAs(4);
    EXPECT_FALSE(list->dataSource.cellAt(0, netQty).isUnderlined);
    EXPECT_FALSE(list->dataSource.cellAt(0, netQty).takesTaps());
    EXPECT_EQ(list->dataSource.cellAt(0, box).strImage, BaseController::checkBoxAsset);
}

TEST_F(PositionsUnitTest, TotalsRowAndSummaryFollowTheRole) {
    // The "M2M" label goes in the check box column for role 4 and in EXCH for role 2. A total of
    // zero is blue, a negative one red. Columns without a total stay blank even when both figures
    // are set, as the cases with 5 show.
    struct Case {
        int role;
        const char* title;
        double m2m, our;
        QString text;
        QColor colour;
    } cases[] = {
        {4, "checkBox", 0, 0, "M2M", Qt::black},
        {4, "EXCH", 0, 0, "", Qt::black},
        {2, "checkBox", 0, 0, "", Qt::black},
        {2, "EXCH", 0, 0, "M2M", Qt::black},
        {2, "M2M AMT", 0, 0, "0.00", positionCells::blue},
        {2, "M2M AMT", -12.345, 0, "-12.35", positionCells::red},
        {2, "OUR %", 0, -0.5, "-0.50", positionCells::red},
        {2, "OUR %", 0, 0, "0.00", positionCells::blue},
        {2, "SYMBOL", 5, 5, "", Qt::black},
        {2, "USERS", 5, 5, "", Qt::black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.role) + " " + c.title);
        const positionCells::TotalCell cell = positionCells::totalCell(c.title, c.role, c.m2m, c.our);
        EXPECT_EQ(cell.text, c.text);
        EXPECT_EQ(cell.color, c.colour);
    }
    // Alignment is a set of flags, so one flag is picked out with &; comparing for equality would
    // also depend on any vertical flag set beside it.
    EXPECT_TRUE(positionCells::totalCell("SYMBOL", 2, 0, 0).alignment & Qt::AlignLeft);
    EXPECT_TRUE(positionCells::totalCell("M2M AMT", 2, 0, 0).alignment & Qt::AlignRight);

    // profitLoss 1000, brokerage 250.5, credit 50000, margin 20000, free 15000.25, M2M -1500.
    const auto texts = [](const std::vector<positionCells::SummaryItem>& items) {
        QStringList out;
        for (const auto& item : items) out << item.label + item.value;
        return out;
    };
    const auto& profile = core->state().ownProfile;
    // For role 4 brokerage is taken off: 1000 - 250.5 = 749.50 realised. With the M2M the total is
    // 749.50 - 1500 = -750.50, and equity is the credit plus that, 49249.50. Margin used is 20000
    // - 15000.25 = 4999.75.
    const auto client = positionCells::summaryItems(profile.get(), 4, -1500);
    EXPECT_EQ(texts(client), (QStringList{"Realised P&L : 749.50", "Credit : 50000.00", "Margin Used : 4999.75",
                                          "Free Margin : 15000.25", "Equity : 49249.50", "Total : -750.50"}));
    EXPECT_EQ(client[0].color, positionCells::blue);
    EXPECT_EQ(client[5].color, positionCells::red);
    // For role 2 brokerage is added instead, 1000 + 250.5 = 1250.50. The M2M is chosen to cancel
    // that exactly, which brings the total to 0.00 and equity back to the bare credit.
    const auto admin = positionCells::summaryItems(profile.get(), 2, -1250.5);
    EXPECT_EQ(texts(admin), (QStringList{"Realised P&L : 1250.50", "Credit : 50000.00", "Margin Used : 4999.75",
                                         "Free Margin : 15000.25", "Equity : 50000.00", "Total : 0.00"}));
    // A total of exactly zero is black in the summary, unlike in the totals row, where zero is
    // blue.
    EXPECT_EQ(admin[5].color, QColor(Qt::black));
    // A null profile is accepted and counts as zero in the realised result.
    EXPECT_EQ(texts(positionCells::summaryItems(nullptr, 4, 0))[0], "Realised P&L : 0.00");
}

TEST_F(PositionsUnitTest, SquareOffRefusesEverythingOnOneStalePriceWithoutARequest) {
    signInAs(4);
    positionListData fresh = puRow(1, "GOLD", 10);
    // The allowed age of the row's last price, in seconds. puRow sets it to 0, which the ZINC row
    // keeps.
    fresh.tradeSecond = Num::integer(5);
    positionListData unquoted = puRow(2, "SILVER", -10);
    unquoted.tradeSecond = Num::integer(5);
    positionListData unchecked = puRow(3, "ZINC", 10);
    setRows({fresh, unquoted, unchecked});
    list->listenPositionScriptFromSocket(puQuote("GOLD", {{"bid", 1}, {"ask", 2}, {"ltp", 1.5}}));

    // Nothing ticked.
    list->squareOff();
    list->rollOver();
    // One toast from each command: squaring off and rolling over turn down an empty selection with
    // the same text.
    ASSERT_EQ(toasts.shown.size(), 2u);
    EXPECT_EQ(toasts.shown[0].message, "Please select position");
    EXPECT_EQ(toasts.shown[1].message, "Please select position");

    // A ticked row never quoted since the window opened refuses the fresh one too.
    list->toggleSelected(1);
    list->toggleSelected(2);
    // ZINC is still unticked, and two rows out of three do not count as all.
    EXPECT_FALSE(list->isAllSelected());
    // GOLD was quoted at the clock's present time and would pass by itself. SILVER has an age
    // limit but no logged price, and that one row turns down the whole request, with nothing sent
    // for GOLD either.
    list->squareOff();
    ASSERT_EQ(toasts.shown.size(), 3u);
    EXPECT_EQ(toasts.shown[2].message, "INVALID SERVER TIME.");
    EXPECT_EQ(toasts.shown[2].kind, ToastKind::Warning);
    EXPECT_TRUE(list->arrPosition()[0].isSelected);  // ticks kept

    // Five whole seconds after the last change is stale.
    list->toggleSelected(2);
    // With SILVER unticked, GOLD is the one row left. Its price is now 5000 ms old against a
    // tradeSecond of 5, so reaching the limit is already enough to be refused.
    clock->advance(5000);
    list->squareOff();
    ASSERT_EQ(toasts.shown.size(), 4u);
    EXPECT_EQ(toasts.shown[3].message, "INVALID SERVER TIME.");

    // The header box ticks every row; a row's box then clears isAllSelected.
    list->isAllSelectedUpdate(true);
    EXPECT_TRUE(std::all_of(list->arrPosition().begin(), list->arrPosition().end(),
                            [](const positionListData& r) { return r.isSelected; }));
    list->toggleSelected(3);
    EXPECT_FALSE(list->isAllSelected());
    list->toggleSelected(3);
    // Ticking the last missing row through its own box sets the flag again, without the header box
    // being used.
    EXPECT_TRUE(list->isAllSelected());
}

TEST_F(PositionsUnitTest, ExportLinesUseUnitsEverywhereAndLeaveSharesEmpty) {
    const QStringList headers = puTitles();
    EXPECT_TRUE(positionCells::exportLines(headers, {}).isEmpty());
    // A short row on an exchange whose cells show lots: on screen it would read 2.00, 0.50 and
    // -2.50, while the export gives the units 200, 50 and -250.00.
    positionListData mcx = puRow(1, "GOLD", -250, 62450.5);
    mcx.exchangeName = QString("MCX");
    // A short row takes its CMP from the ask, so this figure is the one that appears in the line
    // as 101.50.
    mcx.ask = Num::real(101.5);
    // exportLines is handed loose rows that have not been through takeRows, so the M2M it prints
    // has to be worked out here.
    positionValuation::valueRow(mcx);
    const auto lines = positionCells::exportLines(headers, {mcx, positionListData{}});
    ASSERT_EQ(lines.size(), 2);
    // The check box column and the last two, OUR % and USERS, stay empty although this row has a
    // share of 30 and 3 users.
    EXPECT_EQ(lines[0], (QStringList{"", "MCX", "GOLD-T", "200", "50", "-250.00", "62450.50", "101.50",
                                     numText::fixed2(mcx.m2m), "", ""}));
    EXPECT_EQ(lines[1], (QStringList{"", "", "", "", "", "", "", "", "0.00", "", ""}));
}

TEST_F(PositionsUnitTest, OrderTypesFollowTheRoleAndStartAtMarket) {
    auto constants = std::make_shared<constantModelClass::ConstantData>();
    // Two entries are named "all" in different case and with different ids; neither may reach the
    // order window, so the name decides, whatever its case. The other three keep their order.
    constants->orderType = {{QString("ALL"), QString("")},
                            {QString("Market"), QString("market")},
                            {QString("Limit"), QString("limit")},
                            {QString("Stop Loss"), QString("stopLoss")},
                            {QString("all"), QString("every")}};
    constants->productType = {{QString("Intraday"), QString("intraday")}, {QString("Long Term"), QString("longTerm")}};
    // Has to be in place before a controller starts, since the order types and validities are
    // expected to be filled right after that.
    core->state().constants = constants;
    // Role 1 gets no stopLoss and role 3 gets market alone, while roles 2 and 4 get all three
    // types. market is in each list, so it can be the starting choice for each role.
    struct Case {
        int role;
        std::vector<QString> ids;
    } cases[] = {
        {1, {"market", "limit"}},
        {2, {"market", "limit", "stopLoss"}},
        {3, {"market"}},
        {4, {"market", "limit", "stopLoss"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        signInAs(c.role);
        // Putting the controller in the registry starts it, which is why its lists are filled and
        // its first load is running on the lines below. The sign-in comes first because the order
        // types are chosen by role at that moment.
        auto* open = core->registry().put(std::make_unique<PositionController>(clock));
        std::vector<QString> ids;
        for (const auto& t : open->arrOrderType) ids.push_back(t.id.value_or(QString()));
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(open->selectedOrderType().id, QString("market"));
        EXPECT_EQ(open->arrValidity.size(), 2u);
        EXPECT_TRUE(open->isApplyLoading());
        EXPECT_FALSE(open->isFilterOpen());
        // The load ends before the controller is removed, so no request is left running for it.
        // Removing it lets the next role start with a new controller instead of the one set up for
        // this role.
        ASSERT_TRUE(waitUntil([&] { return !open->isApplyLoading(); }));
        core->registry().remove<PositionController>();
    }
    EXPECT_EQ(constants->orderType.size(), 5u) << "the session's own list stays";
}

}  // namespace positions_unit_test
