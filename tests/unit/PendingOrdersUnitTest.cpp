/*
 * Drives a pending-order list controller through loads, quotes, trade events, selection and the
 * modify window, and checks what its readers then show. Rows enter through setRows or an insert; a
 * quote given to listenTradeScriptFromSocket is then placed on the rows of its symbol, where
 * cells, sort values, exports and the info window read it. The tests that send quotes call refresh
 * between changing the rows and quoting. Selection is held by order id, so it outlives a reload
 * that still contains the order.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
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
#include "ui/orders/TradeInfoPopUpScreen.h"
#include "ui/orders/TradeListCells.h"
#include "ui/orders/TradeListController.h"

namespace pending_orders_unit_test {

using Js = nlohmann::json;
using myTradeListModelClass::TradeData;

namespace {

// Builds a limit order whose numbers agree: 1.5 lots of 100 make a total of 150. The title differs
// from the symbol by "-T", so showing the wrong one is noticed. It carries no quote. Any side
// other than "buy" gets the text "Sell"; the std::string there makes the comparison one of text
// and not of pointers.
TradeData poOrder(qint64 id, const char* symbol, const char* side, double price = 10) {
    return TradeData{.tradeId = Num::integer(id),
                     .userName = QString("client1"),
                     .symbolName = QString(symbol),
                     .symbolTitle = QString(symbol) + "-T",
                     .price = Num::real(price),
                     .quantity = Num::real(1.5),
                     .lotSize = Num::integer(100),
                     .totalQuantity = Num::integer(150),
                     .orderType = QString("limit"),
                     .orderTypeValue = QString("Limit"),
                     .tradeType = QString(side),
                     .tradeTypeValue = QString(side == std::string("buy") ? "Buy" : "Sell"),
                     .exchangeName = QString("NSE"),
                     .productTypeValue = QString("Long Term"),
                     .referencePrice = Num::real(0.125)};
}

// Turns the fields into JSON text and parses that back, so the message is built as from received
// data. The status is true here; a test that needs a dead quote changes it afterwards. The fields
// are taken by value, so adding the symbol leaves the caller's object alone.
SocketService::Message poQuote(const char* symbol, Js fields) {
    fields["symbol"] = symbol;
    const QByteArray text = QByteArray::fromStdString(Js{{"status", true}, {"data", fields}}.dump());
    json::Parser parser;
    return SocketService::Message::fromJson(*parser.parseObject(text));
}

// The titles by which the tests find their columns. OTHER is one for which they expect an empty
// cell.
QStringList poTitles() {
    return {"U. NAME", "EXCH", "SYMBOL", "B/S", "QTY", "LOT QTY", "PRICE", "CMP", "M. PRICE", "DEVICE ID", "OTHER"};
}

}  // namespace

// Gives each test a fresh core, a clock moved by hand and a controller with titled columns. The
// controller is not registered for trade events, so the event test creates another one for that.
class PendingOrdersUnitTest : public testing::Test {
protected:
    void SetUp() override {
        // The targets live outside the fixture, so a registration made by one test would otherwise
        // reach the next. They are cleared at both ends for this reason.
        tradeEventTargets::clear();
        // The core comes before the controller, which is not handed it but still follows its
        // state: menuRules() depends on the profile stored there.
        core = std::make_unique<AppCore>(testSettings(dir));
        clock = std::make_shared<FakeTimeSource>();
        list = std::make_unique<TradeListController>(clock);
        // Needed before cell() and colour(), which look up a column by its title.
        list->rows.setColumnTitles(poTitles());
    }
    void TearDown() override {
        // Reverse order of creation, so the controller goes while the core still exists.
        list.reset();
        core.reset();
        tradeEventTargets::clear();
    }
    QString cell(int row, const char* title) { return list->rows.cellAt(row, list->rows.columnOf(title)).text; }
    QColor colour(int row, const char* title) { return list->rows.cellAt(row, list->rows.columnOf(title)).textColor; }
    // Replaces the whole profile, so no right is carried over from an earlier call. Both rights
    // are off unless given.
    void signInAs(int role, int cancelTrade = 0, int executePendingOrder = 0) {
        auto profile = std::make_shared<myUserListModelClass::UserData>();
        profile->role = Num::integer(role);
        profile->cancelTrade = cancelTrade;
        profile->executePendingOrder = executePendingOrder;
        core->state().ownProfile = profile;
    }

    // Declared first and so destroyed last, after the core whose settings were made from it.
    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    std::shared_ptr<FakeTimeSource> clock;
    std::unique_ptr<TradeListController> list;
    // Collects the messages shown, newest last. As a member it exists before SetUp creates the
    // core.
    RecordingToasts toasts;
};

// LOT QTY depends on the exchange: the NSE row shows the total, 150.00, and the MCX row the lot
// count, 1.50. The price columns are blue for a buy and red otherwise, and CMP is red while there
// is no quote.
TEST_F(PendingOrdersUnitTest, CellsFollowTheColumnRules) {
    TradeData sell = poOrder(2, "GOLD", "sell", 2450);
    // An integer price must still be shown with two decimals, as 2450.00.
    sell.price = Num::integer(2450);
    // Mixed case on purpose: the exchange is recognised whatever its letter case.
    sell.exchangeName = QString("McX");
    // Only an id: the cells checked for this row must come out empty, without reading a value that
    // is absent.
    TradeData noValues{.tradeId = Num::integer(3)};
    list->rows.setRows({poOrder(1, "GOLD", "buy", 12.5), sell, noValues});
    const QColor blue(0xFF2173FD), red(0xFFFF0000), black(Qt::black);
    struct Case {
        int row;
        const char* title;
        QString text;
        QColor colour;
    } cases[] = {
        {0, "U. NAME", "client1", black}, {0, "SYMBOL", "GOLD-T", black}, {0, "B/S", "Buy", blue},
        {1, "B/S", "Sell", red},          {0, "QTY", "150.00", black},    {0, "LOT QTY", "150.00", black},
        {1, "LOT QTY", "1.50", black},    {0, "PRICE", "12.50", blue},    {1, "PRICE", "2450.00", red},
        {0, "M. PRICE", "0.125", blue},   {0, "CMP", "", red},         {0, "DEVICE ID", "", black},
        {0, "OTHER", "", black},          {2, "SYMBOL", "", black},       {2, "PRICE", "", red},
        {2, "LOT QTY", "", black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " row " + std::to_string(c.row));
        EXPECT_EQ(cell(c.row, c.title), c.text);
        // For this title only the empty text is laid down, not a colour.
        if (std::string(c.title) != "OTHER") {
            EXPECT_EQ(colour(c.row, c.title), c.colour);
        }
    }
    // The mask leaves out the other alignment flags, such as the vertical ones.
    EXPECT_EQ(tradeListCells::alignment("CMP") & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(tradeListCells::alignment("SYMBOL") & Qt::AlignLeft, Qt::AlignLeft);
}

TEST_F(PendingOrdersUnitTest, ExportLinesUseTheExportTexts) {
    // In the grid this exchange shows a different LOT QTY from the other row; in the export both
    // must give 1.5.
    TradeData mcx = poOrder(2, "GOLD", "sell", 2450);
    mcx.exchangeName = QString("MCX");
    const QStringList headers{"B/S", "QTY", "LOT QTY", "PRICE", "CMP", "M. PRICE", "U. NAME", "unknown"};
    const auto lines = tradeListCells::exportLines(headers, {poOrder(1, "GOLD", "buy", 12), mcx});
    // Asserted because both lines are indexed below.
    ASSERT_EQ(lines.size(), 2);
    // The lot count for every exchange, prices with 2 decimals or every one they came with, quantities plain.
    // No CMP before a quote.
    EXPECT_EQ(lines[0], (QStringList{"BUY", "150", "1.5", "12.00", "", "0.125", "client1", ""}));
    // The unknown header still yields an empty text, so each line keeps as many fields as there
    // are headers.
    EXPECT_EQ(lines[1], (QStringList{"SELL", "150", "1.5", "2450.00", "", "0.125", "client1", ""}));
}

// A buy is priced at the ask and a sell at the bid, so one quote gives the two GOLD rows different
// prices.
TEST_F(PendingOrdersUnitTest, QuotesPriceEveryRowOfTheirSymbolBySide) {
    list->rows.setRows({poOrder(1, "GOLD", "buy"), poOrder(2, "GOLD", "sell"), poOrder(3, "SILVER", "buy")});
    list->refresh();
    list->listenTradeScriptFromSocket(poQuote("GOLD", {{"bid", 100}, {"ask", 101.25}, {"close", 100.5}, {"ltp", 100}}));
    EXPECT_EQ(cell(0, "CMP"), "101.25");
    EXPECT_EQ(colour(0, "CMP"), QColor(0xFF2173FD));  // close below the price
    EXPECT_EQ(cell(1, "CMP"), "100.00");
    // The sell takes the bid, 100, which is below the close of 100.5, hence red; the buy's 101.25
    // is above it.
    EXPECT_EQ(colour(1, "CMP"), QColor(0xFFFF0000));
    EXPECT_EQ(cell(2, "CMP"), "") << "no quote of its symbol yet";
    EXPECT_DOUBLE_EQ(list->arrTradeList()[1].currentPrice(), 100.0);
    // Only the CMP cells of the two rows are announced.
    list->rows.flushChanges();
    // Changed rows gather until flushChanges, and this returns their indexes. Row 2 is absent
    // because no SILVER quote came.
    EXPECT_EQ(list->rows.lastFlushedRows(), (std::vector<int>{0, 1}));

    // A symbol no row shows is still logged; a quote whose status is not true is not.
    list->listenTradeScriptFromSocket(poQuote("COPPER", {{"bid", 1}, {"ask", 2}, {"ltp", 3}}));
    EXPECT_NE(list->arrLtpUpdate().find("COPPER"), nullptr);
    // The flag is changed after parsing because poQuote writes a true status.
    SocketService::Message dead = poQuote("ZINC", {{"ltp", 3}});
    dead.status = false;
    list->listenTradeScriptFromSocket(dead);
    EXPECT_EQ(list->arrLtpUpdate().find("ZINC"), nullptr);
}

// Follows one selected order through two quotes while another order of the same symbol joins
// between them. The selection must keep pointing at order 2 although the insert moves it down a
// row.
TEST_F(PendingOrdersUnitTest, EveryReaderTakesTheLatestQuoteOfTheRowsSymbol) {
    list->rows.setRows({poOrder(1, "GOLD", "buy"), poOrder(2, "GOLD", "sell"), poOrder(3, "SILVER", "buy")});
    list->refresh();
    list->selectTrade(2);
    QSignalSpy infoChanges(list.get(), &PendingOrderListController::selectedOrderChanged);
    list->listenTradeScriptFromSocket(poQuote("GOLD", {{"bid", 100}, {"ask", 101.25}, {"close", 100.5}, {"ltp", 100}}));
    // One signal for the quote, although it priced two rows: only the selected order counts.
    EXPECT_EQ(infoChanges.size(), 1);
    const QColor blue(0xFF2173FD), red(0xFFFF0000);

    // A row that joins after its symbol's last quote has none: empty, and it is not sent to the market.
    list->rows.insertRow(0, poOrder(4, "GOLD", "buy"));
    list->refresh();
    EXPECT_EQ(cell(0, "CMP"), "");
    EXPECT_EQ(colour(0, "CMP"), red);
    EXPECT_EQ(cell(1, "CMP"), "101.25");
    EXPECT_EQ(colour(1, "CMP"), blue);
    // Order 4 has no quote, so carrying it out must end in the message checked below.
    list->selectTrade(4);
    list->pendingToSuccessTrade(true);
    ASSERT_FALSE(toasts.shown.empty());
    EXPECT_EQ(toasts.shown.back().message, PendingOrderListController::invalidServerTime);

    // The next quote reaches every row of the symbol, old and new, for every reader: the cell and its
    // colour, the sort value, the export, the pop-up cell and the info window's reference price.
    list->selectTrade(2);
    // Clears what the selections above may have signalled, so that the next count belongs to the
    // quote alone.
    infoChanges.clear();
    list->listenTradeScriptFromSocket(poQuote("GOLD", {{"bid", 99}, {"ask", 99.5}, {"close", 99.25}, {"ltp", 99}}));
    EXPECT_EQ(infoChanges.size(), 1);
    // With a close of 99.25, the buys at the ask of 99.5 are blue and the sell at the bid of 99 is
    // red. The SILVER row was never quoted.
    struct Case {
        int row;
        QString cmp;
        QColor colour;
        double price;
        QString popUp;
    } cases[] = {
        {0, "99.50", blue, 99.5, "99.50"},
        {1, "99.50", blue, 99.5, "99.50"},
        {2, "99.00", red, 99, "99.00"},
        {3, "", red, 0, ""},
    };
    const int cmp = list->rows.columnOf("CMP");
    const auto lines = tradeListCells::exportLines({"CMP"}, list->rows.rows());
    ASSERT_EQ(lines.size(), 4);
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row));
        EXPECT_EQ(cell(c.row, "CMP"), c.cmp);
        EXPECT_EQ(colour(c.row, "CMP"), c.colour);
        // A row without a quote has the numeric price 0, for sorting and for currentPrice(), while
        // its texts stay empty.
        EXPECT_DOUBLE_EQ(list->rows.sortValueAt(c.row, cmp).toDouble(), c.price);
        EXPECT_DOUBLE_EQ(list->arrTradeList()[c.row].currentPrice(), c.price);
        EXPECT_EQ(lines[c.row], QStringList{c.cmp});
        EXPECT_EQ(tradeListCells::popUpText("CMP", list->arrTradeList()[c.row]), c.popUp);
    }
    // Entry 7 is the live price of the selected sell, 99.00, and not the order's own
    // referencePrice of 0.125.
    EXPECT_EQ(tradeInfo::rows(list->selectedTrade())[7], (std::pair<QString, QString>{"Reference Price", "99.00"}));
    // A reload is a new list: no row of it has a quote yet.
    list->rows.setRows({poOrder(1, "GOLD", "buy")});
    list->refresh();
    EXPECT_EQ(cell(0, "CMP"), "");
}

TEST_F(PendingOrdersUnitTest, QuotesReachExactlyTheirRowsThroughEveryChangeOfTheList) {
    // Each step changes the rows as a load or a trade event does, then a quote for every symbol (each
    // at its own price) must reach every row of that symbol and no other. A buy order takes the ask.
    const std::vector<const char*> symbols{"GOLD", "SILVER", "ZINC", "LEAD"};
    // Ids are handed out in call order, so the first list holds 100, 101 and 102. The removal step
    // relies on 101 being its SILVER row.
    qint64 nextId = 100;
    const auto trade = [&](const char* symbol) { return poOrder(nextId++, symbol, "buy"); };
    // The steps build on each other: each starts from the list the previous one left, so their
    // order matters.
    const std::vector<std::pair<const char*, std::function<void()>>> steps{
        {"a new list",
         [&] {
             list->rows.setRows({trade("GOLD"), trade("SILVER"), trade("GOLD")});
         }},
        {"trades put in at the top",
         [&] {
             list->insertTradeAtTop(trade("ZINC"));
             list->insertTradeAtTop(trade("GOLD"));
         }},
        {"a trade removed", [&] { list->removeTrades(tradeEventTargets::RowKey(Num::integer(101))); }},
        {"a trade at the top after a removal", [&] { list->insertTradeAtTop(trade("SILVER")); }},
        {"a new list, then a trade before anything else sees it",
         [&] {
             // No refresh comes between the new list and the insert, so the insert meets rows that
             // have not been refreshed yet.
             list->rows.setRows({trade("LEAD"), trade("LEAD")});
             list->insertTradeAtTop(trade("ZINC"));
         }},
        {"a page appended, then a trade",
         [&] {
             list->rows.appendRows({trade("GOLD")});
             list->insertTradeAtTop(trade("SILVER"));
         }},
    };
    // Rises by 1 with each quote and never repeats, so a price left from an earlier step or taken
    // from another symbol is noticed. The first GOLD ask is 11.
    double price = 10;
    for (const auto& [what, step] : steps) {
        SCOPED_TRACE(what);
        step();
        list->refresh();
        std::map<QString, double> quoted;
        for (const char* symbol : symbols) {
            price += 1;
            quoted[QString::fromLatin1(symbol)] = price;
            // The bid is half a unit lower, so a buy priced from the wrong side fails too.
            list->listenTradeScriptFromSocket(poQuote(symbol, {{"bid", price - 0.5}, {"ask", price}}));
        }
        const std::vector<TradeData> rows = list->arrTradeList();
        for (std::size_t r = 0; r < rows.size(); ++r)
            EXPECT_DOUBLE_EQ(rows[r].currentPrice(), quoted[*rows[r].symbolName])
                << "row " << r << " " << rows[r].symbolName->toStdString();
    }
}

// Only "executed" with tradeStatus 1 takes the row out and lowers the count, from 7 to 6.
// "pending" changes the price in place whatever the tradeStatus, and "deleted" leaves this list as
// it is. The filter mark makes no difference in the pairs that try both.
TEST_F(PendingOrdersUnitTest, TradeEventsEditTheListAsOneTable) {
    struct Case {
        const char* status;
        // No value means the key is left out of the event, which is not the same as sending 0.
        std::optional<int> tradeStatus;
        bool filtered;                  // the mark alone: the list was asked with no filter a row is told against
        std::vector<std::string> rows;  // id:price, top first
        std::int64_t count;             // the record count, 7 before
    } cases[] = {
        {"executed", 1, false, {"2:20"}, 6},         {"executed", 1, true, {"2:20"}, 6},
        {"executed", 0, false, {"1:10", "2:20"}, 7}, {"executed", {}, false, {"1:10", "2:20"}, 7},
        {"pending", 1, false, {"1:99", "2:20"}, 7},  {"pending", 1, true, {"1:99", "2:20"}, 7},
        {"pending", 0, false, {"1:99", "2:20"}, 7},  {"pending", 0, true, {"1:99", "2:20"}, 7},
        {"pending", {}, false, {"1:99", "2:20"}, 7}, {"pending", {}, true, {"1:99", "2:20"}, 7},
        {"deleted", 1, false, {"1:10", "2:20"}, 7},  {"deleted", 0, true, {"1:10", "2:20"}, 7},
        {"deleted", {}, false, {"1:10", "2:20"}, 7},
    };
    TradeEventDispatcher dispatcher(*core);
    dispatcher.setSubscribeAll([] {});
    // Registers the controller type as a receiver of pending-order events; the instance itself is
    // put into the registry on the next line.
    tradeEventTargets::add<tradeEventTargets::Kind::PendingOrders, TradeListController>();
    // The registry takes ownership and the test keeps a plain pointer. This controller receives
    // the events, not the fixture's list.
    auto* open = core->registry().put(std::make_unique<TradeListController>(clock));
    // Rows are set by hand only once isClearLoading() is false, so that the cases start from a
    // settled controller.
    ASSERT_TRUE(waitUntil([&] { return !open->isClearLoading(); }));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.status) + " " + (c.tradeStatus ? std::to_string(*c.tradeStatus) : "-") +
                     (c.filtered ? " filtered" : ""));
        // Every case starts from the same rows, count and selection, because the one before may
        // have edited them.
        open->rows.setRows({poOrder(1, "GOLD", "buy", 10), poOrder(2, "SILVER", "sell", 20)});
        // Unlike the number of rows, so a count lowered by one (6) cannot be mistaken for a
        // recount of the rows (1).
        open->totalRecord.set(7);
        // The events concern order 1, so this selection must survive even when the row above it is
        // removed.
        open->selectTrade(2);
        open->isFilterApplied = c.filtered;
        Js event{{"trade",
                  {{"tradeId", 1}, {"symbolName", "GOLD"}, {"price", 99}, {"tradeType", "buy"}, {"status", c.status}}}};
        if (c.tradeStatus) event["tradeStatus"] = *c.tradeStatus;
        // The event goes in as raw JSON, so parsing and dispatch are tested together with the
        // edit.
        dispatcher.handle(QByteArray::fromStdString(event.dump()));
        std::vector<std::string> shown;
        for (const TradeData& r : open->arrTradeList())
            shown.push_back(numText::asReceived(*r.tradeId).toStdString() + ":" +
                            QString::number(r.price->toDouble()).toStdString());
        EXPECT_EQ(shown, c.rows);
        EXPECT_EQ(open->selectedTradeId(), 2);
        EXPECT_EQ(open->totalRecord(), c.count);
    }
}

// The row menu and the info window follow different rules. Roles 1 and 2 may modify from the menu
// but get no modify button, roles 3 and 5 the reverse, and role 4 has both. Role 2 gains the
// cancel entries and the pending button once both of its rights are set.
TEST_F(PendingOrdersUnitTest, RowMenuAndInfoButtonsFollowRoleAndFlags) {
    struct Case {
        int role, cancelTrade, executePendingOrder;
        bool modifyEntry, cancelEntries, modifyButton, pendingButton;
    } cases[] = {
        {1, 0, 0, true, true, false, true}, {2, 0, 0, true, false, false, false}, {2, 1, 1, true, true, false, true},
        {3, 0, 0, false, true, true, true}, {4, 0, 0, true, true, true, true},    {5, 0, 0, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        signInAs(c.role, c.cancelTrade, c.executePendingOrder);
        const auto menu = list->menuRules();
        EXPECT_EQ(menu.modify, c.modifyEntry);
        EXPECT_EQ(menu.cancel, c.cancelEntries);
        const auto buttons = tradeInfo::buttons(core->state().ownProfile.get());
        EXPECT_EQ(buttons.modify, c.modifyButton);
        EXPECT_EQ(buttons.pendingToSuccess, c.pendingButton);
    }
    // Without a profile the cancel entries must be off.
    EXPECT_FALSE(TradeListController::menuRules(nullptr).cancel);
}

// The window has 14 fixed rows. Rate is padded to two decimals, 12.50, while the live price keeps
// its third, 101.256. Qty shows the 1.5 lots and not the total of 150.
TEST_F(PendingOrdersUnitTest, TradeInfoRowsShowTheOrderOrNothing) {
    TradeData order = poOrder(77, "GOLD", "buy", 12.5);
    const LiveQuote::Quote quote = LiveQuote::zeroQuote();
    quote->symbol = "GOLD";
    // The order is a buy, so the ask is the side shown as its reference price.
    quote->ask = Num::real(101.256);
    order.scriptData.set(quote);
    order.orderMethod = QString("DESK-7");
    const auto rows = tradeInfo::rows(&order);
    ASSERT_EQ(rows.size(), 14u);
    const std::vector<std::pair<QString, QString>> expected{
        {"Order Id", "77"},      {"Exchange", "NSE"},
        {"Symbol", "GOLD-T"},    {"Username", "client1"},
        {"Order Type", "LIMIT"}, {"Qty", "1.5"},
        {"Rate", "12.50"},       {"Reference Price", "101.256"},
        {"Brokerage", ""},       {"Order Timing", ""},
        {"Device", "DESK-7"},    {"IP Address", ""},
        {"Device Id", ""},       {"Device Location", "Not Available"}};
    EXPECT_EQ(rows, expected);
    // With no order the labels remain and the values are empty, apart from the device location
    // text.
    for (const auto& [label, value] : tradeInfo::rows(nullptr))
        EXPECT_EQ(value, label == "Device Location" ? QString("Not Available") : QString()) << label.toStdString();
}

// The selected order is looked up by id in the current rows, so after a reload it is the new row,
// at price 33 and not the old 10, and null once the id is gone.
TEST_F(PendingOrdersUnitTest, SelectionSurvivesReloadsAndActionsFindItById) {
    list->rows.setRows({poOrder(1, "GOLD", "buy"), poOrder(2, "GOLD", "sell")});
    list->selectTrade(2);
    list->rows.setRows({poOrder(5, "GOLD", "buy"), poOrder(2, "GOLD", "sell", 33)});
    ASSERT_NE(list->selectedTrade(), nullptr);
    EXPECT_DOUBLE_EQ(list->selectedTrade()->price->toDouble(), 33);
    list->rows.setRows({poOrder(5, "GOLD", "buy")});
    EXPECT_EQ(list->selectedTrade(), nullptr);
    list->cancelTrade();  // the order is gone: a warning, no request
    ASSERT_EQ(toasts.shown.size(), 1u);
    EXPECT_EQ(toasts.shown[0].message, "Please select order.");
}

TEST_F(PendingOrdersUnitTest, ModifyWindowCouplesQuantityAndLots) {
    TradeData order = poOrder(1, "GOLD", "buy", 12.5);
    TradeData odd = poOrder(2, "GOLD", "sell", 12.5);
    // Lets this order have a fraction of a lot, which the first order may not.
    odd.oddLotTrade = Num::integer(1);
    list->rows.setRows({order, odd});
    // Ties the lot text to the quantity; the lot changes below count on it to rewrite
    // qtyController. The list is the context, so the link ends with it.
    list->lotController.listen(list.get(), [this](const QString&) { list->lotTextChanged(); });

    list->selectTrade(1);
    list->openModifyWindow();
    // As the window's steppers write them: the price with 2 decimals, the lots as a plain number.
    EXPECT_EQ(list->priceController(), "12.50");
    EXPECT_EQ(list->lotController(), "1.5");
    EXPECT_EQ(list->qtyController(), "150.0");

    // Not a whole number of lots: "Invalid Qty", the lot text stays, Submit refuses.
    list->qtyController.set("150");
    list->lotController.set("2");
    EXPECT_EQ(list->qtyController(), "200");
    list->qtyController.set("150");
    // Setting the text alone does not check it. This call divides 150 by the lot size of 100, and
    // 1.5 lots are invalid for an order without odd lots.
    list->quantityEdited();
    EXPECT_FALSE(list->isValidQty());
    EXPECT_EQ(list->lotController(), "2");
    EXPECT_EQ(list->validateForm(), "Please Enter valid Quantity.");

    // A "0" lot becomes one lot; while the Quantity box has the focus the quantity stays.
    list->lotStepped();
    list->lotController.set("0");
    // The listener has replaced the "0" that was just set, and the quantity follows from it as 1 x
    // 100.
    EXPECT_EQ(list->lotController(), "1");
    EXPECT_EQ(list->qtyController(), "100");
    list->qtyFocus = true;
    list->lotController.set("3");
    EXPECT_EQ(list->qtyController(), "100");
    list->qtyFocus = false;

    struct Check {
        const char* quantity;
        const char* lots;
        const char* price;
        // The message expected from validateForm; an empty one means the form may be submitted.
        const char* error;
    } checks[] = {
        {"", "1", "10", "Please Enter Quantity."},        {"100", "1", "", "Please Enter Price."},
        {"100", "1", "abc", "Please Enter Price."},       {"100", "x", "10", "Please Enter valid Quantity."},
        {"0", "0", "10", "Please Enter valid Quantity."}, {"100", "1", "10", ""},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(std::string(c.quantity) + "/" + c.lots + "/" + c.price);
        // Set back to true so that an invalid row does not decide the result of the next one.
        list->isValidQty.set(true);
        // With the focus on, the lot listener cannot overwrite the quantity, so each combination
        // of texts reaches the check.
        list->qtyFocus = true;  // the texts as typed
        list->lotController.set(c.lots);
        list->qtyController.set(c.quantity);
        list->priceController.set(c.price);
        list->qtyFocus = false;
        EXPECT_EQ(list->validateForm(), c.error);
    }

    // With odd lots, 150 units are 1.50 lots and valid.
    list->selectTrade(2);
    list->openModifyWindow();
    // As during typing. quantityEdited writes the lot text, and its listener could otherwise write
    // the quantity back.
    list->qtyFocus = true;
    list->qtyController.set("150");
    list->quantityEdited();
    EXPECT_TRUE(list->isValidQty());
    // A typed quantity gives lots with two decimals, unlike the plain "1.5" the window opens with.
    EXPECT_EQ(list->lotController(), "1.50");
}

}  // namespace pending_orders_unit_test
