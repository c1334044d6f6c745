/*
 * Checks the trade grid from three sides: what its cells show and export, how ticking works, and
 * how it answers live quotes and trade events. The fixture builds a core, a fake clock and a list
 * controller for each test; rows go in through setRows and are read back as cells or as records.
 * The quote and event tests put a second controller into the core's registry and work on that one.
 * The event targets live outside the fixture, so they are cleared both before and after a test.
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
#include "net/SocketService.h"
#include "net/TradeEventDispatcher.h"
#include "support/FakeTimeSource.h"
#include "support/RecordingToasts.h"
#include "support/ScopedTimeZone.h"
#include "support/TestSettings.h"
#include "ui/orders/SuccessTradeListCells.h"
#include "ui/orders/SuccessTradeListController.h"

namespace trades_list_unit_test {

using Js = nlohmann::json;
using myTradeListModelClass::TradeData;

namespace {

// Gives values that look alike different figures, so a column reading the wrong field is caught:
// trade 1 has sequence 1001, which is what ORDER ID shows, and quantity 1.5 (LOT) stands beside
// totalQuantity 150 (QTY). A side other than "buy" gets the value text "Sell".
TradeData tluTrade(qint64 id, const char* symbol, const char* side) {
    return TradeData{.tradeId = Num::integer(id),
                     .sequence = Num::integer(1000 + id),
                     .userName = QString("client1"),
                     .symbolName = QString(symbol),
                     .symbolTitle = QString(symbol) + "-T",
                     .price = Num::real(2450.125),
                     .quantity = Num::real(1.5),
                     .parentUserName = QString("master1"),
                     .totalQuantity = Num::integer(150),
                     .tradeType = QString(side),
                     .tradeTypeValue = QString(side == std::string("buy") ? "Buy" : "Sell"),
                     .exchangeName = QString("MCX"),
                     .productTypeValue = QString("Long Term"),
                     .brokerageAmount = Num::real(0.125),
                     .ipAddress = QString("203.0.113.9"),
                     .orderMethod = QString("DESK-7"),
                     // 18:30 UTC is midnight in Kolkata: the two date texts tell local time from written time.
                     .createdAt = DateTime::parseIso(QStringLiteral("2026-12-13T18:30:05.000Z")),
                     .executionDateTime = DateTime::parseIso(QStringLiteral("2026-12-13T18:30:05.000Z")),
                     .profitLoss = Num::integer(-25),
                     .referencePrice = Num::real(1.005)};
}

// A quote as the stream delivers it.
QByteArray tluQuote(const char* symbol, Js fields) {
    // The fields come in by value, so adding the symbol leaves the caller's object alone.
    fields["symbol"] = symbol;
    return QByteArray::fromStdString(Js{{"status", true}, {"data", fields}}.dump());
}

// The tests find columns by these texts, so a title changed here must also change in the case
// tables below.
QStringList tluTitles() {
    return {"checkBox",      "ORDER ID", "U.NAME",     "P. USER", "EXCH", "SYMBOL",   "ORDER D/T",
            "B/S",           "QTY",      "LOT",        "TYPE",    "P/L",  "T. PRICE", "BRK",
            "EXECUTION D/T", "R. PRICE", "IP ADDRESS", "DEVICE",  "OTHER"};
}

}  // namespace

// Members are destroyed in reverse order, so the time zone, declared first, is in force until the
// list, the core and the settings directory have gone. The directory likewise outlives the core
// whose settings were made from it.
class TradesListUnitTest : public testing::Test {
protected:
    void SetUp() override {
        tradeEventTargets::clear();
        core = std::make_unique<AppCore>(testSettings(dir));
        clock = std::make_shared<FakeTimeSource>();
        list = std::make_unique<SuccessTradeListController>(QString(), clock);
        list->rows.setColumnTitles(tluTitles());
    }
    // The list goes before the core, the reverse of how SetUp made them, so no controller of the
    // fixture outlives the core.
    void TearDown() override {
        list.reset();
        core.reset();
        tradeEventTargets::clear();
    }
    GridCell cell(int row, const char* title) { return list->rows.cellAt(row, list->rows.columnOf(title)); }
    // Replaces the whole signed-in profile by one with nothing but a role. It can be called
    // repeatedly within a test, and the existing list sees the new role at its next question.
    void signInAs(int role) {
        auto profile = std::make_shared<myUserListModelClass::UserData>();
        profile->role = Num::integer(role);
        core->state().ownProfile = profile;
    }

    ScopedTimeZone kolkata{"Asia/Kolkata"};
    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    std::shared_ptr<FakeTimeSource> clock;
    std::unique_ptr<SuccessTradeListController> list;
    RecordingToasts toasts;
};

// Row 0 is a buy and expects blue where a column is coloured by side, row 1 is a sell and expects
// red. Grid and PDF differ in two ways here: QTY 150 is "150.00" on the grid but "150" in the PDF,
// and EXECUTION D/T keeps the written 18:30:05 on the grid while the PDF turns it into 00:00:05 of
// the next day.
TEST_F(TradesListUnitTest, GridAndPdfTextsFollowTheirOwnRules) {
    // Only an id and a side are set: missing values must give empty texts, while the colour still
    // follows the side and the alignment still follows the column.
    TradeData empty{.tradeId = Num::integer(3), .tradeType = QString("sell")};
    list->rows.setRows({tluTrade(1, "GOLD", "buy"), tluTrade(2, "GOLD", "sell"), empty});
    const QColor blue(0xFF2173FD), red(0xFFFF0000), black(Qt::black);
    struct Case {
        int row;
        const char* title;
        QString grid;
        QString pdf;
        QColor colour;
        bool right;
    } cases[] = {
        {0, "ORDER ID", "1001", "1001", black, true},
        {0, "U.NAME", "client1", "client1", black, false},
        {0, "P. USER", "master1", "master1", black, false},
        {0, "EXCH", "MCX", "MCX", black, false},
        {0, "SYMBOL", "GOLD-T", "GOLD-T", blue, false},
        {1, "SYMBOL", "GOLD-T", "GOLD-T", red, false},
        {0, "B/S", "Buy", "Buy", blue, false},
        {0, "QTY", "150.00", "150", black, true},
        {0, "LOT", "1.50", "1.5", black, true},
        {0, "TYPE", "Long Term", "Long Term", black, false},
        {0, "P/L", "-25.00", "-25.00", black, true},
        {0, "T. PRICE", "2450.125", "2450.125", blue, true},
        {1, "BRK", "0.13", "0.13", red, true},
        {0, "R. PRICE", "1.005", "1.005", blue, true},
        {0, "ORDER D/T", "14/12/2026 12:00:05 AM", "14/12/2026 12:00:05 AM", blue, false},
        {0, "EXECUTION D/T", "13/12/2026 06:30:05 PM", "14/12/2026 12:00:05 AM", blue, false},
        {0, "IP ADDRESS", "203.0.113.9", "203.0.113.9", black, false},
        {0, "DEVICE", "DESK-7", "DESK-7", black, false},
        {0, "OTHER", "", "", black, false},
        {2, "U.NAME", "", "", black, false},
        {2, "QTY", "", "", black, true},
        {2, "ORDER D/T", "", "", red, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " row " + std::to_string(c.row));
        const GridCell shown = cell(c.row, c.title);
        EXPECT_EQ(shown.text, c.grid);
        // The export text is made from the record, not from the shown cell, which is why the two
        // can differ.
        EXPECT_EQ(successTradeListCells::exportText(c.title, list->arrTradeList()[c.row]), c.pdf);
        // The colour of OTHER is left open; the black in its table entry is not compared.
        if (std::string(c.title) != "OTHER") {
            EXPECT_EQ(shown.textColor, c.colour);
        }
        // Masks out the vertical flag, so only right against not right is compared.
        EXPECT_EQ(bool(successTradeListCells::alignment(c.title) & Qt::AlignRight), c.right);
    }
    EXPECT_EQ(successTradeListCells::exportText("checkBox", list->arrTradeList()[0]), "");
}

TEST_F(TradesListUnitTest, TicksFlipOneRowAndTheHeaderBoxFollowsEveryRow) {
    list->rows.setRows({tluTrade(1, "GOLD", "buy"), tluTrade(2, "SILVER", "sell")});
    // The cell is a copy from before the tick. Its picture stays as it was, so the ticked picture
    // has to be read from a cell fetched again.
    const GridCell box = cell(0, "checkBox");
    ASSERT_TRUE(box.isImage());
    EXPECT_EQ(box.strImage, BaseController::checkBoxAsset);

    box.onClickImage();  // the cell's own tap
    EXPECT_TRUE(list->arrTradeList()[0].isSelected);
    EXPECT_EQ(cell(0, "checkBox").strImage, BaseController::checkBoxSelectedAsset);
    EXPECT_FALSE(list->isAllSelected());
    // Takes a trade id, not a row number: id 2 is the row at index 1. With both rows ticked the
    // header box counts as ticked, and unticking either one clears it.
    list->toggleSelected(Num::integer(2));
    EXPECT_TRUE(list->isAllSelected());
    list->toggleSelected(Num::integer(1));
    EXPECT_FALSE(list->isAllSelected());
    EXPECT_TRUE(list->arrTradeList()[1].isSelected);

    list->isAllSelectedUpdate(true);
    for (const TradeData& r : list->arrTradeList()) EXPECT_TRUE(r.isSelected);
    list->isAllSelectedUpdate(false);
    for (const TradeData& r : list->arrTradeList()) EXPECT_FALSE(r.isSelected);
}

TEST_F(TradesListUnitTest, OnlyTheSuperAdminSeesTheCheckBoxColumn) {
    for (int role : {1, 2, 3, 4, 5}) {
        signInAs(role);
        EXPECT_EQ(list->isHiddenTitle("checkBox"), role != 1) << role;
        // A control: a column that stays visible for all five roles, so hiding cannot simply apply
        // to everything.
        EXPECT_FALSE(list->isHiddenTitle("U.NAME"));
    }
}

TEST_F(TradesListUnitTest, TheQuoteStreamPassesTheOpenWindowByAndRepaintsNothing) {
    // The registry takes ownership and hands back a plain pointer for the test to use.
    auto* open = core->registry().put(std::make_unique<SuccessTradeListController>(QString(), clock));
    open->rows.setColumnTitles(tluTitles());
    open->rows.setRows({tluTrade(1, "GOLD", "buy"), tluTrade(2, "GOLD", "sell"), tluTrade(3, "SILVER", "buy")});
    open->refresh();
    // Attached after the rows are set and refreshed, so those changes are not counted.
    QSignalSpy changed(&open->rows, &QAbstractItemModel::dataChanged);
    // GOLD matches two of the rows and SILVER the third, so each row has had a quote that could
    // have touched it.
    SocketService::shared().dispatch(tluQuote("GOLD", {{"bid", 100}, {"ask", 101.25}, {"ltp", 100.5}}));
    SocketService::shared().dispatch(tluQuote("SILVER", {{"bid", 7}, {"ask", 8}}));
    // No cell shows a current price: the rows keep none.
    for (const TradeData& row : open->arrTradeList()) EXPECT_TRUE(row.scriptData.value().symbol.isEmpty());
    // A held-back change would otherwise still be waiting, and a count of 0 would prove little.
    open->rows.flushChanges();
    EXPECT_EQ(changed.count(), 0);
    // The cells keep the server's values.
    const GridCell price = open->rows.cellAt(0, open->rows.columnOf("T. PRICE"));
    EXPECT_EQ(price.text, "2450.125");
}

// The list here was not asked with a filter a row is told against: a filtered mark alone keeps no row out.
TEST_F(TradesListUnitTest, TradeEventsInsertAndRemoveUnderTheFilteredMarkToo) {
    struct Case {
        const char* what;
        const char* status;
        qint64 tradeId;
        bool filtered;
        std::vector<qint64> rows;  // top first
    } cases[] = {
        {"a new executed trade goes to the top", "executed", 9, false, {9, 1, 2}},
        {"a new executed trade goes to the top under the mark", "executed", 9, true, {9, 1, 2}},
        {"an executed trade already shown is not added twice", "executed", 2, false, {1, 2}},
        {"a deleted trade goes", "deleted", 2, false, {1}},
        {"a deleted trade goes under the mark", "deleted", 2, true, {1}},
        {"a deleted trade not shown changes nothing", "deleted", 9, false, {1, 2}},
    };
    TradeEventDispatcher dispatcher(*core);
    // An empty callback stands in for subscribing, so handling an event starts no subscription
    // through it.
    dispatcher.setSubscribeAll([] {});
    // SetUp has emptied the targets, so the trades controller has to be registered here before
    // events are handled.
    tradeEventTargets::add<tradeEventTargets::Kind::Trades, SuccessTradeListController>();
    auto* open = core->registry().put(std::make_unique<SuccessTradeListController>(QString(), clock));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One controller and one core serve all the cases, so names, rows and mark are set anew
        // each time; otherwise trade 9 from the first case would still be there in the second.
        core->state().arrSymbolNames.clear();
        open->rows.setRows({tluTrade(1, "GOLD", "buy"), tluTrade(2, "SILVER", "sell")});
        open->isFilterApplied = c.filtered;
        // ZINC is in neither starting row, so finding it among the symbol names afterwards could
        // only come from the event.
        const Js event{
            {"trade", {{"tradeId", c.tradeId}, {"symbolName", "ZINC"}, {"tradeType", "buy"}, {"status", c.status}}}};
        dispatcher.handle(QByteArray::fromStdString(event.dump()));
        std::vector<qint64> shown;
        for (const TradeData& r : open->arrTradeList()) shown.push_back(r.tradeId->toInt());
        // Compares order as well as content: trade 9 has to stand before 1 and 2, not merely be
        // present.
        EXPECT_EQ(shown, c.rows);
        // Trades shows no current price: a row an event puts in subscribes nothing.
        EXPECT_FALSE(core->state().arrSymbolNames.contains("ZINC"));
    }
}

}  // namespace trades_list_unit_test
