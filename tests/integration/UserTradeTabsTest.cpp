/*
 * Drives the Trades and Pending Orders tabs of a user's window through their controllers, with
 * HTTP answered by a test server and quotes handed in directly. A test puts a controller in the
 * registry, queues replies, starts a load, View, Clear or cancel, waits for its end, and then
 * checks the request bodies, rows, cell texts and toasts. Replies must be queued before the call
 * that uses them, and replies for one path are taken in the order queued. Loads end later than the
 * call that starts them, so checks on rows come after a wait. Time for the pending orders comes
 * from a fake clock that moves when a test advances it.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QtTest/QTest>
#include <cmath>
#include <nlohmann/json.hpp>

#include "model/DateFormats.h"
#include "net/ApiService.h"
#include "support/FakeTimeSource.h"
#include "support/RecordingToasts.h"
#include "support/SessionTest.h"
#include "ui/orders/TradeInfoPopUpScreen.h"
#include "ui/orders/TradeListCells.h"
#include "ui/orders/TradeListController.h"
#include "ui/userdetails/OrderListPopUpController.h"
#include "ui/userdetails/TradeListPopUpCells.h"
#include "ui/userdetails/TradeListPopUpController.h"

namespace user_trade_tabs_test {

using Js = nlohmann::json;
using myTradeListModelClass::TradeData;

// Goes through JSON text and fromJson instead of setting fields, so the parsing of a quote is
// exercised too. The text is an object by construction, which the dereference of the parse result
// relies on. A false status makes a quote the listener must ignore.
SocketService::Message uttQuote(const QString& symbol, double bid, double ask, double ltp, bool status = true,
                                double close = 0) {
    const QByteArray text = QByteArray::fromStdString(
        Js{{"status", status},
           {"data", {{"symbol", symbol.toStdString()}, {"bid", bid}, {"ask", ask}, {"ltp", ltp}, {"close", close}}}}
            .dump());
    json::Parser parser;
    return SocketService::Message::fromJson(*parser.parseObject(text));
}

// The figures are chosen to be traced: a brokerage of 25 over a totalQuantity of 50 is 0.5 a unit,
// so a price of 100 nets 100.50 for a buy and 99.50 for a sell. totalQuantity feeds the QTY column
// and quantity the LOT column. The row has no symbolId or exchangeId; a test that sends the order
// on adds them.
Js uttRow(int tradeId, const std::string& symbol, const std::string& side) {
    return {{"tradeId", tradeId},        {"symbolName", symbol}, {"symbolTitle", symbol},   {"tradeType", side},
            {"tradeTypeValue", side},    {"exchangeName", "NSE"}, {"totalQuantity", 50},    {"quantity", 1},
            {"price", 100},              {"brokerageAmount", 25}, {"userName", "client1"}};
}

// totalPage and totalCount are free of the rows given: one row with 3 and 3 stands for a first
// page with two more to come. The controllers take their paging limit and record total from here,
// not from the number of rows.
Js uttPage(const Js& rows, int totalPage, int totalCount) {
    return {{"statusCode", 200},
            {"meta", {{"totalPage", totalPage}, {"totalCount", totalCount}, {"message", "ok"}}},
            {"data", rows}};
}

TradeData uttRecord(const Js& row) {
    json::Parser parser;
    return TradeData::fromJson(*parser.parseObject(QByteArray::fromStdString(row.dump())));
}

// GoogleTest makes a new fixture object for each test, so the recorded toasts start empty and the
// clock starts at the same moment whatever ran before.
class UserTradeTabsTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        signIn("master1");
        // Signing in may make requests of its own; dropping them lets the tests count bodies from
        // zero.
        server().clearRequests();
    }
    // The HTTP status and the statusCode inside the body are separate, so a failure has to set
    // both, as the 500 and 400 replies below do.
    void queueReply(const std::string& path, const Js& body, int status = 200) {
        server().queue({{"method", "POST"}, {"path", "/api/v1/" + path}, {"status", status}, {"body", body}});
    }
    // Gives the bodies as sent, not parsed: nlohmann::json sorts object keys, so a parsed copy
    // would lose the key order that the body tests compare.
    std::vector<std::string> rawBodies(const char* path = "/api/v1/trade/list") {
        std::vector<std::string> bodies;
        for (const Js& r : server().requests(path)) bodies.push_back(r["body"].get<std::string>());
        return bodies;
    }
    template <class C>
    void loadAndWait(C* c) {
        bool done = false;
        // With the last flag false the load starts at page 1; true asks for the page after the
        // current one.
        c->getTradeList(false, false, false, [&] { done = true; });
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }

    // Keeps the order in which the toasts were shown, so back() is the latest of its kind. Nothing
    // is removed during a test, so earlier messages stay in the list.
    QStringList texts(ToastKind kind) const {
        QStringList out;
        for (const ToastRequest& t : toasts.shown)
            if (t.kind == kind) out << t.message;
        return out;
    }
    QStringList warnings() const { return texts(ToastKind::Warning); }
    QStringList errors() const { return texts(ToastKind::Error); }
    QStringList successes() const { return texts(ToastKind::Success); }

    RecordingToasts toasts;
    // Half an hour past local midnight, so that local and UTC dates differ: at 5 h 30 min ahead of
    // UTC it is still 19:00 on the 13th there. It is shared because the test advances the same
    // clock the controller reads.
    std::shared_ptr<FakeTimeSource> clock =
        std::make_shared<FakeTimeSource>(DateTime::fromFields(2026, 12, 14, 0, 30, 0, 0, 0, false));
};

TEST_F(UserTradeTabsTest, TradesRequestBodiesCarryPlaceholdersAllAndMinusOne) {
    // The registry takes ownership; the raw pointer is borrowed and used while the controller
    // stays registered.
    auto* c = core->registry().put(std::make_unique<TradeListPopUpController>());
    c->userId = Num::integer(7);
    loadAndWait(c);
    // The two ALL choices are sent differently: the status id "all" becomes an empty string, while
    // the exchange id -1 goes out as the number -1.
    c->selectedTradeStatus.set({.name = QString("ALL"), .id = QString("all")});
    c->selectedExchange.set({.exchangeId = Num::integer(-1), .name = QString("ALL")});
    c->fromDate.set("2026-12-01");
    c->onView();
    ASSERT_TRUE(waitUntil([&] { return !c->isFilterLoading(); }));
    // Set without pressing View, so the load started by Clear is the first to send it.
    c->selectedTradeStatus.set({.name = QString("Pending"), .id = QString("pending")});
    c->onClear();
    ASSERT_TRUE(waitUntil([&] { return !c->isClearLoading(); }));
    const std::vector<std::string> bodies = rawBodies();
    ASSERT_EQ(bodies.size(), 3u);
    // Comparing whole texts pins the key order and tells "", null and -1 apart. Filters not yet
    // touched go as "", except orderTypeFilter, which this tab sends as null.
    const std::string head = R"({"status":"executed","page":1,"limit":40,"search":"","userId":7,)";
    EXPECT_EQ(bodies[0], head + R"("symbolId":"","exchangeId":"","startDate":"","endDate":"",)"
                                R"("orderTypeFilter":null,"tradeStatusFilter":"","tradeTypeFilter":""})");
    EXPECT_EQ(bodies[1], head + R"("symbolId":"","exchangeId":-1,"startDate":"2026-12-01","endDate":"",)"
                                R"("orderTypeFilter":null,"tradeStatusFilter":"","tradeTypeFilter":""})");
    // Clear empties the exchange, symbol and dates and keeps the status.
    EXPECT_EQ(bodies[2], head + R"("symbolId":"","exchangeId":"","startDate":"","endDate":"",)"
                                R"("orderTypeFilter":null,"tradeStatusFilter":"pending","tradeTypeFilter":""})");
    EXPECT_EQ(c->fromDate(), "");
    EXPECT_EQ(c->toDate(), "");
}

TEST_F(UserTradeTabsTest, PendingRequestBodyCoversTodayAndTheTwoDaysBefore) {
    auto* c = core->registry().put(std::make_unique<OrderListPopUpController>(clock));
    c->userId = Num::integer(9);
    loadAndWait(c);
    // An ALL with a null id must still go out as "", not null; the symbol's -1 is sent as it is.
    c->selectedOrderType.set({.name = QString("ALL"), .id = QString()});
    c->selectedSymbol.set({.symbolId = Num::integer(-1)});
    c->onView();
    ASSERT_TRUE(waitUntil([&] { return !c->isViewLoading(); }));
    // Clear treats its filters unevenly: symbolId goes back from -1 to "", while the order type
    // just chosen stays and is sent as "limit".
    c->selectedOrderType.set({.name = QString("Limit"), .id = QString("limit")});
    c->onClear();
    ASSERT_TRUE(waitUntil([&] { return !c->isClearLoading(); }));
    const std::vector<std::string> bodies = rawBodies();
    ASSERT_EQ(bodies.size(), 3u);
    // 00:30 local on the 14th: the local dates, not the UTC ones (the 13th).
    const std::string head = R"({"status":"pending","page":1,"limit":40,"search":"","userId":9,)";
    // The range is set by the controller from its clock, as no test line sets it: the 14th less
    // two days gives the 12th. It stays the same over the first load, View and Clear.
    const std::string dates = R"("startDate":"2026-12-12","endDate":"2026-12-14",)";
    EXPECT_EQ(bodies[0], head + R"("symbolId":"","exchangeId":"",)" + dates +
                             R"("orderTypeFilter":"","tradeStatusFilter":"","tradeTypeFilter":""})");
    EXPECT_EQ(bodies[1], head + R"("symbolId":-1,"exchangeId":"",)" + dates +
                             R"("orderTypeFilter":"","tradeStatusFilter":"","tradeTypeFilter":""})");
    EXPECT_EQ(bodies[2], head + R"("symbolId":"","exchangeId":"",)" + dates +
                             R"("orderTypeFilter":"limit","tradeStatusFilter":"","tradeTypeFilter":""})");
}

TEST_F(UserTradeTabsTest, TradesPagingAppendsGuardsRetriesAndDropsStalePages) {
    auto* c = core->registry().put(std::make_unique<TradeListPopUpController>());
    // Three pages in all, so that asking for a further page is allowed after this one.
    queueReply("trade/list", uttPage(Js::array({uttRow(1, "A", "buy")}), 3, 3));
    loadAndWait(c);
    EXPECT_EQ(c->totalRecordCount(), 3);
    // A failed page: flags end, the same page is asked again.
    queueReply("trade/list", {{"statusCode", 500}, {"message", "down"}}, 500);
    bool ended = false;
    // The callback must run on failure as well, or the wait below would time out.
    c->getTradeList(false, false, true, [&] { ended = true; });
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_FALSE(c->isApiCallRunning());
    // The page number moves on only with a page that landed: still 1 after the failure, so the
    // next request asks for page 2 again.
    EXPECT_EQ(c->currentPage(), 1);
    queueReply("trade/list", uttPage(Js::array({uttRow(2, "B", "sell")}), 3, 3));
    ended = false;
    c->getTradeList(false, false, true, [&] { ended = true; });
    bool refused = false;
    c->getTradeList(false, false, true, [&] { refused = true; });  // a load runs: nothing asked
    // Checked without a wait: a refused call runs its callback before it returns.
    EXPECT_TRUE(refused);
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    ASSERT_EQ(c->arrTradeList().size(), 2u);
    EXPECT_EQ(c->arrTradeList()[1].tradeId->toInt(), 2);
    std::vector<std::string> bodies = rawBodies();
    // First page, failed page 2 and its retry; the refused call added no request.
    ASSERT_EQ(bodies.size(), 3u);
    EXPECT_EQ(Js::parse(bodies[1])["page"], 2);
    EXPECT_EQ(Js::parse(bodies[2])["page"], 2);

    // A slow page overtaken by View: the page's rows never land.
    server().queue({{"method", "POST"},
                    {"path", "/api/v1/trade/list"},
                    {"status", 200},
                    {"hold", "stale"},
                    {"body", uttPage(Js::array({uttRow(3, "C", "buy")}), 3, 3)}});
    // Queued after the held reply because the page request goes out first and takes that one; View
    // then gets this one.
    queueReply("trade/list", uttPage(Js::array({uttRow(4, "D", "buy")}), 1, 1));
    c->getTradeList(false, false, true);
    c->onView();
    ASSERT_TRUE(waitUntil([&] { return !c->isFilterLoading(); }));
    // View's end must clear the running flag although the overtaken page has not been answered;
    // otherwise later pages would be refused.
    EXPECT_FALSE(c->isApiCallRunning());
    server().release("stale");
    // Waits until the late reply has been dealt with. Checking the rows sooner would pass even if
    // row 3 were about to be appended.
    ASSERT_TRUE(waitUntil([] { return ApiService::shared().inFlight() == 0; }));
    ASSERT_EQ(c->arrTradeList().size(), 1u);
    EXPECT_EQ(c->arrTradeList()[0].tradeId->toInt(), 4);
    // One page in all: no further page is asked for.
    const std::size_t asked = rawBodies().size();
    c->getTradeList(false, false, true);
    EXPECT_EQ(rawBodies().size(), asked);
}

TEST_F(UserTradeTabsTest, OnlyThePendingTabTakesLivePricesAndTheyFollowTheSideRule) {
    auto* trades = core->registry().put(std::make_unique<TradeListPopUpController>());
    auto* orders = core->registry().put(std::make_unique<OrderListPopUpController>(clock));
    // GOLD stands on both sides, so one quote must give two rows different prices; ZINC gets no
    // quote and shows the empty case.
    const Js rows = Js::array({uttRow(1, "GOLD", "buy"), uttRow(2, "GOLD", "sell"), uttRow(3, "ZINC", "buy")});
    queueReply("trade/list", uttPage(rows, 1, 3));
    queueReply("trade/list", uttPage(rows, 1, 3));
    // Emptied first so that whatever is found afterwards was joined by the loads below.
    core->state().arrSymbolNames.clear();
    // Trades show no current price: their rows join nothing to the quote stream.
    loadAndWait(trades);
    EXPECT_TRUE(core->state().arrSymbolNames.isEmpty());
    loadAndWait(orders);
    // GOLD is listed once although two rows hold it.
    EXPECT_EQ(core->state().arrSymbolNames.names(), (QStringList{"ZINC", "GOLD"}));

    orders->listenTradePopUpScriptFromSocket(uttQuote("GOLD", 10, 11, 10.5, true, 10.8));
    // Pending: the ask for a buy, the bid otherwise.
    EXPECT_EQ(orders->arrTradeList()[0].currentPrice(), 11);
    // The quote has bid 10 and ask 11, so the buy row takes 11 and the sell row 10. The colour
    // compares that price with the close of 10.8: 11 is above it, 10 below. With no quote the
    // price is 0, shown as empty text.
    EXPECT_EQ(orders->arrTradeList()[1].currentPrice(), 10);
    EXPECT_EQ(orders->arrTradeList()[2].currentPrice(), 0);
    EXPECT_EQ(tradeListCells::popUpText("CMP", orders->arrTradeList()[0]), "11.00");
    EXPECT_EQ(tradeListCells::color("CMP", orders->arrTradeList()[0]), tradeListCells::buyColor);  // close below
    EXPECT_EQ(tradeListCells::color("CMP", orders->arrTradeList()[1]), tradeListCells::sellColor);
    EXPECT_EQ(tradeListCells::popUpText("CMP", orders->arrTradeList()[2]), "") << "no quote of it yet";
    EXPECT_EQ(tradeListCells::color("CMP", orders->arrTradeList()[2]), tradeListCells::sellColor);

    // A quote whose status is not true changes no row.
    orders->listenTradePopUpScriptFromSocket(uttQuote("GOLD", 50, 51, 50.5, false));
    EXPECT_EQ(orders->arrTradeList()[0].currentPrice(), 11);

    // The log keeps the first time of an unchanged price and takes the time of a new one.
    const DateTime first = clock->now();
    clock->advance(5000);
    // Again an ltp of 10.5, five seconds later. The refused quote must not have entered the log
    // either: had its 50.5 been kept, 10.5 would count as a new price and take the later time.
    orders->listenTradePopUpScriptFromSocket(uttQuote("GOLD", 10, 11, 10.5));
    ASSERT_NE(orders->arrLtpUpdate().find("GOLD"), nullptr);
    EXPECT_EQ(orders->arrLtpUpdate().find("GOLD")->dateTime.epochMicros(), first.epochMicros());
    // Bid and ask are as before, so the ltp alone, now 10.75, makes the price new.
    orders->listenTradePopUpScriptFromSocket(uttQuote("GOLD", 10, 11, 10.75));
    EXPECT_EQ(orders->arrLtpUpdate().find("GOLD")->dateTime.epochMicros(), clock->now().epochMicros());
}

TEST_F(UserTradeTabsTest, NetPriceSpreadsTheBrokerageOverTheUnits) {
    struct Case {
        const char* side;
        Js totalQuantity;
        const char* shown;
    };
    // With 50 units the share is 25 / 50 = 0.5, added for a buy and taken off for a sell. With
    // zero or null units there is nothing to divide by, and the price of 100 stays as it is.
    for (const Case& k : {Case{"buy", 50, "100.50"}, Case{"sell", 50, "99.50"}, Case{"buy", 0, "100.00"},
                          Case{"sell", nullptr, "100.00"}}) {
        Js row = uttRow(1, "A", k.side);
        row["totalQuantity"] = k.totalQuantity;
        const TradeData trade = uttRecord(row);
        EXPECT_EQ(tradeListPopUpCells::text("NET P.", trade), k.shown) << k.side << " " << k.totalQuantity.dump();
        // A floating-point division by zero gives infinity or NaN without an error, so the value
        // itself is checked besides its text.
        EXPECT_TRUE(std::isfinite(tradeListPopUpCells::netPrice(trade)));
    }
    // This function takes the brokerage per unit, already divided. 0.5 and 100.5 are exact in
    // binary, so plain equality holds.
    EXPECT_EQ(TradeListPopUpController::getNetPrice("buy", 100, 0.5), 100.5);
    EXPECT_EQ(TradeListPopUpController::getNetPrice("sell", 100, 0.5), 99.5);
}

TEST_F(UserTradeTabsTest, ExportTextsFollowEachTabsTable) {
    Js row = uttRow(5, "GOLD", "buy");
    row["sequence"] = 12;
    row["profitLoss"] = 12.5;
    row["quantity"] = 1.5;
    row["executionDateTime"] = "2026-12-14T04:00:00.000Z";
    const TradeData trade = uttRecord(row);
    using tradeListPopUpCells::ExportKind;
    struct Case {
        const char* title;
        const char* pdf;
        const char* sheet;
    };
    // The two kinds part on the time: 04:00 UTC is 09:30 in the PDF, 5 h 30 min on, while the
    // spreadsheet keeps 04:00. LOT and P/L keep the decimals they came with, prices get two, and
    // an unknown title gives empty text instead of failing.
    for (const Case& k : {Case{"SEQUENCE", "12", "12"}, Case{"LOT", "1.5", "1.5"}, Case{"QTY", "50", "50"},
                          Case{"P/L", "12.5", "12.5"}, Case{"TRADE P.", "100.00", "100.00"},
                          Case{"NET P.", "100.50", "100.50"},
                          Case{"EXE. D/T", "14/12/2026 09:30:00 AM", "14/12/2026 04:00:00 AM"},
                          Case{"UNKNOWN", "", ""}}) {
        EXPECT_EQ(tradeListPopUpCells::exportText(k.title, trade, ExportKind::Pdf), k.pdf) << k.title;
        EXPECT_EQ(tradeListPopUpCells::exportText(k.title, trade, ExportKind::Spreadsheet), k.sheet) << k.title;
    }
    // The Pending tab: B/S as received, QTY plain, LOT QTY as the grid shows it.
    Js mcx = uttRow(6, "GOLD", "sell");
    mcx["exchangeName"] = "MCX";
    // Differs from the totalQuantity of 50, so the checks show which field each column reads: LOT
    // QTY this one, QTY the other.
    mcx["quantity"] = 2;
    const TradeData order = uttRecord(mcx);
    EXPECT_EQ(tradeListCells::popUpExportText("B/S", order), "sell");
    EXPECT_EQ(tradeListCells::popUpExportText("QTY", order), "50");
    EXPECT_EQ(tradeListCells::popUpExportText("LOT QTY", order), "2.00");
    EXPECT_EQ(tradeListCells::popUpExportText("PRICE", order), "100.00");
    EXPECT_EQ(tradeListCells::popUpExportText("CMP", order), "") << "no quote of it yet";
}

TEST_F(UserTradeTabsTest, CancelsActOnTheSelectedOrderAndEveryLoadedPage) {
    auto* c = core->registry().put(std::make_unique<OrderListPopUpController>(clock));
    // Orders 11 and 12 fill page 1 and 13 comes with page 2, so the cancels below have to reach
    // past the first page.
    queueReply("trade/list", uttPage(Js::array({uttRow(11, "A", "buy"), uttRow(12, "B", "sell")}), 2, 3));
    loadAndWait(c);
    queueReply("trade/list", uttPage(Js::array({uttRow(13, "C", "buy")}), 2, 3));
    bool paged = false;
    c->getTradeList(false, false, true, [&] { paged = true; });
    ASSERT_TRUE(waitUntil([&] { return paged; }));
    ASSERT_EQ(c->arrTradeList().size(), 3u);

    // No selection: the warnings, nothing sent.
    c->onCancelOrderMenu();
    c->onModifyOrderMenu();
    EXPECT_EQ(warnings(), QStringList({"Please select order to cancel.", "Please select order to modify."}));

    // A page appended keeps the selection; the cancel goes for the selected id wherever it stands.
    c->selectTrade(13);
    queueReply("trade/cancel", {{"statusCode", 400}, {"message", "No pending orders"}}, 400);
    // A refusal may mean the order left: page 1 loads again, and the page below it stays.
    queueReply("trade/list", uttPage(Js::array({uttRow(11, "A", "buy"), uttRow(12, "B", "sell")}), 2, 3));
    // Counted before the cancel, so that the reload it causes shows as exactly one more.
    const std::size_t lists = server().requests("/api/v1/trade/list").size();
    c->cancelTrade();
    ASSERT_TRUE(waitUntil([&] { return !errors().isEmpty(); }));
    EXPECT_EQ(errors().back(), "No pending orders");
    ASSERT_TRUE(waitUntil([&] { return server().requests("/api/v1/trade/list").size() == lists + 1; }));
    ASSERT_TRUE(waitUntil([&] { return !c->paging.isPageLoading(); }));
    // Reloading page 1 replaced 11 and 12 without doubling them, and 13 from page 2 is still
    // there.
    EXPECT_EQ(c->arrTradeList().size(), 3u);
    queueReply("trade/cancel", {{"statusCode", 200}, {"meta", {{"message", "Order cancelled"}}}});
    // Nothing is selected anew: the selection outlived the refusal and the reload, and 13 is what
    // gets sent.
    c->cancelTrade();
    ASSERT_TRUE(waitUntil([&] { return c->arrTradeList().size() == 2u; }));
    EXPECT_EQ(Js::parse(rawBodies("/api/v1/trade/cancel").back()), Js({{"tradeId", 13}}));
    // The total falls with the row, from 3 to 2, and the selection goes with the order it named.
    EXPECT_EQ(c->totalRecord(), 2);
    EXPECT_FALSE(c->selectedTradeId());
    EXPECT_EQ(successes().back(), "Order cancelled");

    // Cancel All cancels the orders loaded; the list then shows what the server still holds.
    queueReply("trade/all-cancel", {{"statusCode", 200}, {"meta", {{"message", "Orders cancelled"}}}});
    queueReply("trade/list", uttPage(Js::array({uttRow(14, "D", "sell")}), 1, 1));
    c->cancelAllTrade();
    // Tests the id as well as the size, so that the wait ends on the reloaded list and not on some
    // other list of one row.
    ASSERT_TRUE(waitUntil([&] { return c->arrTradeList().size() == 1u && c->rows.find(14); }));
    const Js sent = Js::parse(rawBodies("/api/v1/trade/all-cancel").back());
    // The request names the signed-in user's own id. The orders go as strings, "11" and "12",
    // whereas a single cancel sends its id as a number; 13 is absent because it was already
    // cancelled.
    EXPECT_EQ(sent["userId"], core->state().ownProfile->userId->toInt());
    EXPECT_EQ(sent["tradeId"], Js::array({"11", "12"}));
    EXPECT_EQ(c->totalRecord(), 1);
}

TEST_F(UserTradeTabsTest, AReloadReplacingTheRowsDropsTheSelection) {
    auto* c = core->registry().put(std::make_unique<OrderListPopUpController>(clock));
    queueReply("trade/list", uttPage(Js::array({uttRow(21, "A", "buy"), uttRow(22, "B", "sell")}), 1, 2));
    loadAndWait(c);
    c->selectTrade(22);
    // Order 22 is gone and 21 now stands in its old second place. A selection kept by position
    // would pass to 21, and a cancel would then hit the wrong order.
    queueReply("trade/list", uttPage(Js::array({uttRow(23, "C", "buy"), uttRow(21, "A", "buy")}), 1, 2));
    c->onView();
    ASSERT_TRUE(waitUntil([&] { return !c->isViewLoading(); }));
    EXPECT_FALSE(c->selectedTradeId());
    c->onCancelOrderMenu();
    EXPECT_EQ(warnings().back(), "Please select order to cancel.");
    EXPECT_TRUE(server().requests("/api/v1/trade/cancel").empty());
}

TEST_F(UserTradeTabsTest, MenuRulesFollowTheOwnProfile) {
    struct Case {
        int role;
        int cancelTrade;
        bool modify;
        bool cancel;
    };
    // Two profiles lose an entry: role 2 loses cancel while its cancelTrade is 0, and role 3 loses
    // modify. Role 2 appears with both values of cancelTrade to show that the flag decides.
    for (const Case& k : {Case{1, 0, true, true}, Case{2, 0, true, false}, Case{2, 1, true, true},
                          Case{3, 0, false, true}, Case{4, 0, true, true}}) {
        myUserListModelClass::UserData profile;
        profile.role = Num::integer(k.role);
        profile.cancelTrade = k.cancelTrade;
        const auto rules = OrderListPopUpController::menuRules(&profile);
        EXPECT_EQ(rules.modify, k.modify) << k.role;
        EXPECT_EQ(rules.cancel, k.cancel) << k.role << " " << k.cancelTrade;
    }
}

TEST_F(UserTradeTabsTest, TheInfoWindowShowsThisTabsOrderAndReloadsAfterExecution) {
    auto* c = core->registry().put(std::make_unique<OrderListPopUpController>(clock));
    // An order goes out only with the ids it names.
    const auto tradable = [](Js row, int symbolId) {
        row["symbolId"] = symbolId;
        row["exchangeId"] = 2;
        return row;
    };
    queueReply(
        "trade/list",
        uttPage(Js::array({tradable(uttRow(31, "GOLD", "buy"), 1101), tradable(uttRow(32, "ZINC", "sell"), 1102)}), 1,
                2));
    loadAndWait(c);
    c->selectTrade(32);
    TradeInfoPopUpScreen info(*c);
    info.build();
    EXPECT_EQ(info.valueAt(0)->text(), "32");
    EXPECT_EQ(info.controller(), c);
    // The window must work from the controller it was given, without bringing the other list's
    // controller into the registry.
    EXPECT_FALSE(core->registry().isRegistered<TradeListController>());

    // No quote yet for the order: refused, nothing sent.
    c->pendingToSuccessTrade(false);
    EXPECT_EQ(warnings().back(), PendingOrderListController::invalidServerTime);
    EXPECT_TRUE(server().requests("/api/v1/trade/update").empty());
    // This tab's log: a fresh price lets it go; after it the tab reloads from page 1.
    c->listenTradePopUpScriptFromSocket(uttQuote("ZINC", 290, 291, 290.5));
    // Built again to pick up the new price: order 32 is a sell, so it shows the bid of 290 and not
    // the ask of 291.
    info.build();
    EXPECT_EQ(info.valueAt(7)->text(), "290.00");
    queueReply("trade/update", {{"statusCode", 200}, {"meta", {{"message", "Order executed successfully"}}}});
    queueReply("trade/list", uttPage(Js::array({uttRow(31, "GOLD", "buy")}), 1, 1));
    const std::size_t loads = rawBodies().size();
    c->pendingToSuccessTrade(false);
    // Both conditions are needed: the request being seen does not mean that its rows have landed.
    ASSERT_TRUE(waitUntil([&] { return rawBodies().size() == loads + 1 && !c->paging.isPageLoading(); }));
    EXPECT_EQ(Js::parse(rawBodies().back())["page"], 1);
    EXPECT_EQ(c->arrTradeList().size(), 1u);
    // A stale price (40 s unchanged) is refused again.
    c->selectTrade(31);
    c->listenTradePopUpScriptFromSocket(uttQuote("GOLD", 10, 11, 10.5));
    clock->advance(40000);
    // The earlier refusal passed false and this one passes true; the check on the price's age
    // holds for both.
    c->pendingToSuccessTrade(true);
    EXPECT_EQ(warnings().back(), PendingOrderListController::invalidServerTime);
}

}  // namespace user_trade_tabs_test
