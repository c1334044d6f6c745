/*
 * Sends trade events through a dispatcher into a pending-orders window and checks what the grid
 * then shows: the rows, their order, the columns and the highlighted record. The fixture registers
 * the controller as an event target, gives it five rows and puts its screen in a popup. Tests pass
 * events in as JSON bytes and read the outcome from the view, which sits either on the grid's own
 * model or on a sort model over it.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTableView>
#include <QtTest/QTest>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/TradeEventTargets.h"
#include "net/TradeEventDispatcher.h"
#include "support/FakeTimeSource.h"
#include "support/GridRecords.h"
#include "support/UiFixture.h"
#include "support/Wait.h"
#include "ui/grid/GridFrame.h"
#include "ui/grid/GridHeaderView.h"
#include "ui/grid/GridSortModel.h"
#include "ui/orders/TradeListController.h"
#include "ui/orders/TradeListScreen.h"
#include "ui/widgets/PopUpFunctions.h"

namespace trade_list_events_view_test {

using Js = nlohmann::json;
using myTradeListModelClass::TradeData;

namespace {

TradeData tleOrder(qint64 id, double price) {
    return TradeData{.tradeId = Num::integer(id),
                     .symbolName = QString("GOLD"),
                     .symbolTitle = QString("GOLD"),
                     .price = Num::real(price),
                     .lotSize = Num::integer(100),
                     .totalQuantity = Num::integer(200),
                     .orderTypeValue = QString("Limit"),
                     .tradeType = QString("buy")};
}

class TradeListEventsViewTest : public UiFixture {
protected:
    // The table of event targets lives outside the fixture, so it is emptied before the controller
    // type is added and again in TearDown. The profile gets its role before the controller is
    // created, and the rows are set only once the controller has stopped loading.
    void SetUp() override {
        UiFixture::SetUp();
        tradeEventTargets::clear();
        auto profile = std::make_shared<myUserListModelClass::UserData>();
        profile->role = Num::integer(4);
        state().ownProfile = profile;
        tradeEventTargets::add<tradeEventTargets::Kind::PendingOrders, TradeListController>();
        list = core->registry().put(std::make_unique<TradeListController>(std::make_shared<FakeTimeSource>()));
        ASSERT_TRUE(waitUntil([&] { return !list->isClearLoading(); }));
        // Prices out of id order, so a sort by price reorders the rows.
        list->rows.setRows({tleOrder(1, 30), tleOrder(2, 10), tleOrder(3, 50), tleOrder(4, 20), tleOrder(5, 40)});
        list->refresh();
        screen = new TradeListScreen;
        screen->build();
        popUpFunctions::generalContainerPopup("Pending Orders", screen, {.controller = typeid(TradeListController)});
        ASSERT_TRUE(waitUntil([&] { return grid().view()->isVisible(); }));
        dispatcher = std::make_unique<TradeEventDispatcher>(*core);
        dispatcher->setSubscribeAll([] {});
    }
    // The dispatcher was built on *core, so it is destroyed before the base fixture is torn down.
    void TearDown() override {
        dispatcher.reset();
        UiFixture::TearDown();
        tradeEventTargets::clear();
    }

    GridFrame& grid() { return *screen->grid(); }
    // The trade status stands beside the trade object, not in it, and is left out altogether when
    // empty. So handle(6, "executed", 1) sends tradeStatus 1 next to a trade with id 6 and price
    // 0.
    void handle(qint64 id, const char* status, std::optional<int> tradeStatus, double price = 0) {
        Js event{{"trade", {{"tradeId", id}, {"symbolName", "GOLD"}, {"price", price}, {"status", status}}}};
        if (tradeStatus) event["tradeStatus"] = *tradeStatus;
        dispatcher->handle(QByteArray::fromStdString(event.dump()));
    }
    // The record ids as the grid shows them, top first.
    std::vector<qint64> shownIds() {
        // Rows are counted on whichever model the view shows, and sourceRow turns each into a row
        // of the grid's own model before its key is read. With the five starting rows sorted by
        // price, shown row 0 is source row 1, which is id 2.
        std::vector<qint64> ids;
        for (int row = 0; row < grid().view()->model()->rowCount(); ++row)
            ids.push_back(grid().model().keyAt(grid().sourceRow(row)).toLongLong());
        return ids;
    }
    struct Layout {
        QStringList titles;
        std::vector<int> widths;
        bool operator==(const Layout&) const = default;
    };
    Layout layout() {
        Layout shown{grid().shownTitles(), {}};
        // Widths are looked up by title, so each stays with its column and a moved or resized
        // column makes two layouts unequal.
        for (const QString& title : shown.titles)
            shown.widths.push_back(grid().header()->sectionSize(grid().model().columnOf(title)));
        return shown;
    }

    TradeListController* list = nullptr;
    TradeListScreen* screen = nullptr;
    std::unique_ptr<TradeEventDispatcher> dispatcher;
};

// Unsorted, the grid shows the model itself; a header tap puts the sort in between, with the same
// columns and widths. Either way the rows follow the events and the highlight stays on its record.
TEST_F(TradeListEventsViewTest, EventsReachTheGridSortedOrNotAndTheSelectionStaysOnItsRecord) {
    EXPECT_FALSE(grid().isSorted());
    EXPECT_EQ(grid().view()->model(), &grid().model());
    ASSERT_TRUE(gridRecords::tap(grid(), 4, "SYMBOL"));
    ASSERT_EQ(list->selectedTradeId(), 4);

    struct Step {
        const char* name;
        qint64 id;
        const char* status;
        std::optional<int> tradeStatus;
        double price;
        std::vector<qint64> unsorted;  // the grid's rows afterwards, top first
        std::vector<qint64> byPrice;   // the same sorted by price, ascending
    };
    // The steps build on one another, so their order matters. After the first, the prices are
    // 2:10, 4:20, 1:30, 6:35, 5:40, 3:50, which gives its sorted list. Later, price 5 takes order
    // 3 to the front and price 60 takes order 4 to the end of the sorted rows, while the unsorted
    // rows keep their places.
    const std::vector<Step> steps{
        {"a new order at the top", 6, "pending", {}, 35, {6, 1, 2, 3, 4, 5}, {2, 4, 1, 6, 5, 3}},
        {"the top row executed", 6, "executed", 1, 0, {1, 2, 3, 4, 5}, {2, 4, 1, 5, 3}},
        {"a middle row modified, where it stands", 3, "pending", 1, 5, {1, 2, 3, 4, 5}, {3, 2, 4, 1, 5}},
        {"the bottom row executed", 5, "executed", 1, 0, {1, 2, 3, 4}, {3, 2, 4, 1}},
        {"the selected row modified, where it stands", 4, "pending", 0, 60, {1, 2, 3, 4}, {3, 2, 1, 4}},
    };
    // Unsorted runs first because nothing in the loop takes the sort away again. Each pass ends
    // with order 4 tapped, which the next one expects to find highlighted.
    for (const bool sorted : {false, true}) {
        SCOPED_TRACE(sorted ? "sorted by price" : "unsorted");
        list->rows.setRows({tleOrder(1, 30), tleOrder(2, 10), tleOrder(3, 50), tleOrder(4, 20), tleOrder(5, 40)});
        list->refresh();
        const Layout before = layout();
        if (sorted) {
            ASSERT_TRUE(gridRecords::tapHeader(grid(), "PRICE"));
            ASSERT_TRUE(grid().isSorted());
            EXPECT_EQ(grid().view()->model(), grid().sortModel());
            EXPECT_EQ(layout(), before) << "the sort keeps the columns as they were";
        }
        ASSERT_EQ(gridRecords::highlighted(grid()), 4);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            handle(step.id, step.status, step.tradeStatus, step.price);
            // A row changed in place is announced, and sorted again, at the next flush.
            list->rows.flushChanges();
            EXPECT_EQ(shownIds(), sorted ? step.byPrice : step.unsorted);
            EXPECT_EQ(gridRecords::highlighted(grid()), 4);
            EXPECT_EQ(list->selectedTradeId(), 4);
        }
        // The record goes: nothing is highlighted, and the id is kept for when it comes back.
        handle(4, "executed", 1);
        EXPECT_EQ(gridRecords::highlighted(grid()), std::nullopt);
        EXPECT_EQ(list->selectedTrade(), nullptr);
        // Unsorted, the rows are now 4, 1, 2, 3; by price they are 3, 2, 4, 1. The second row is
        // thus not order 4 in either pass, and the tap below really moves the selection.
        handle(4, "pending", {}, 15);
        EXPECT_EQ(gridRecords::highlighted(grid()), 4);
        // A tap selects the record shown where it was tapped.
        const qint64 second = shownIds()[1];
        ASSERT_TRUE(gridRecords::tap(grid(), second, "SYMBOL"));
        EXPECT_EQ(list->selectedTradeId(), second);
        ASSERT_TRUE(gridRecords::tap(grid(), 4, "SYMBOL"));
    }
}

// A new column layout takes the sort away: the grid shows the model itself again and keeps following it.
TEST_F(TradeListEventsViewTest, ANewColumnLayoutShowsTheModelAgain) {
    ASSERT_TRUE(gridRecords::tapHeader(grid(), "PRICE"));
    ASSERT_TRUE(grid().isSorted());
    ASSERT_GE(list->columnList.size(), 3u);
    // Columns A, B, C become B, C, A and then B, C: the first column is gone and the others have
    // moved up.
    std::rotate(list->columnList.begin(), list->columnList.begin() + 1, list->columnList.end());
    list->columnList.pop_back();
    list->update();
    EXPECT_FALSE(grid().isSorted());
    EXPECT_EQ(grid().view()->model(), &grid().model());
    EXPECT_FALSE(grid().sortModel()->isAttached());
    // Price 1 would put order 9 first in a sorted grid too; it is the id order of the rows after
    // it that shows no sort is left.
    handle(9, "pending", {}, 1);
    EXPECT_EQ(shownIds(), (std::vector<qint64>{9, 1, 2, 3, 4, 5}));
}

}  // namespace

}  // namespace trade_list_events_view_test
