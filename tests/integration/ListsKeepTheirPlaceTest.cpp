#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTableView>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "support/ListsOnScreen.h"
#include "ui/grid/GridFrame.h"

namespace lists_keep_their_place_test {

using namespace lists_on_screen;

constexpr std::int64_t lktNewRecord = 5000;

// The lists that load again for events, each on screen in a grid, scrolled down a few pages with rows
// ticked and one selected, as the trader left them.
class ListsKeepTheirPlaceTest : public ListsOnScreen {
protected:
    void SetUp() override {
        ListsOnScreen::SetUp();
        using tradeEventTargets::Kind;
        tradeEventTargets::add<Kind::UserPendingOrders, OrderListPopUpController>();
        tradeEventTargets::add<Kind::UserTrades, TradeListPopUpController>();
        tradeEventTargets::add<Kind::UserPositions, PositionPopUpController>();
        signIn(user);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(channel->start(server()));
    }
    void TearDown() override {
        frame.reset();
        ListsOnScreen::TearDown();
    }

public:
    struct Case {
        const char* name;
        std::function<std::unique_ptr<List>()> make;
        // Chooses the filter under which the list loads again for an event it cannot follow row by row.
        std::function<void(List&)> filter;
        // Sends such an event.
        std::function<void(List&)> event;
        std::function<std::pair<BaseController*, GridTableModel*>(List&)> grid;
        // The list's busy states, which a screen shows as a spinner or a busy button.
        std::function<bool(List&)> busy;
        // Ticks a record's box; none for a list without ticks.
        std::function<void(List&, std::int64_t)> tick;
        std::function<Ids(List&)> ticked;
        // The pages loaded; none for a list in one page.
        std::function<std::int64_t(List&)> pages;
    };

protected:
    // The record the grid shows first, and where its row starts in the grid.
    std::pair<std::int64_t, int> firstSeen() {
        QTableView* view = frame->view();
        const int row = view->rowAt(0);
        return {frame->model().keyAt(frame->sourceRow(row)).toLongLong(), view->rowViewportPosition(row)};
    }
    std::int64_t selected() { return frame->model().selection().key().toLongLong(); }

    // A trade event of the viewed client's new record.
    void pushTrade(const char* status) {
        Js trade = losOrder(lktNewRecord, status);
        trade["userId"] = losClient;
        ASSERT_TRUE(channel->push(server(), user, {{{"trade", trade}}}, toasts));
    }

    std::unique_ptr<GridFrame> frame;
};

template <class L>
auto& lktOf(List& list) {
    return static_cast<L&>(list).controller();
}

// The rows the grid is over.
template <class L>
std::pair<BaseController*, GridTableModel*> lktGrid(List& list) {
    auto& c = lktOf<L>(list);
    return {&c, &c.rows};
}

// The busy state of View (Apply) of a list of trades.
template <class C>
bool lktViewBusy(const C& c) {
    if constexpr (requires { c.isFilterLoading(); }) {
        return c.isFilterLoading();
    } else {
        return c.isViewLoading();
    }
}

// A paged list of trades or orders; `event` sends an event it cannot follow row by row.
template <class L>
ListsKeepTheirPlaceTest::Case lktPaged(const char* name, std::function<void(List&)> filter,
                                       std::function<void(List&)> event) {
    return {name,
            [] { return std::make_unique<L>(); },
            std::move(filter),
            std::move(event),
            lktGrid<L>,
            [](List& l) {
                auto& c = lktOf<L>(l);
                return c.isLoading() || lktViewBusy(c) || c.isClearLoading();
            },
            {},
            {},
            [](List& l) { return lktOf<L>(l).paging.currentPage(); }};
}

// An event reload keeps what the trader sees: the first record seen where it was, the selection, the
// ticks and the pages loaded; it shows no busy state meanwhile, and asks page 1 alone. Its page 1
// goes over the rows it covers: two new records at the top, one gone. The trader's own View starts
// at the top again.
TEST_F(ListsKeepTheirPlaceTest, AnEventsReloadKeepsTheGridsPlaceSelectionTicksAndPages) {
    Case trades = lktPaged<Trades>(
        "Trades under a search", [](List& l) { lktOf<Trades>(l).searchText = QStringLiteral("10.0.0.7"); },
        [this](List&) { pushTrade("executed"); });
    trades.tick = [](List& l, std::int64_t id) { lktOf<Trades>(l).toggleSelected(Num::integer(id)); };
    trades.ticked = [](List& l) {
        Ids out;
        for (const auto& r : lktOf<Trades>(l).arrTradeList())
            if (r.isSelected) out.push_back(r.tradeId->toInt());
        return out;
    };
    const std::vector<Case> cases = {
        lktPaged<PendingOrders>(
            "Pending Orders under a master",
            [](List& l) {
                lktOf<PendingOrders>(l).selectedUser.set(
                    myUserListModelClass::UserData{.userId = Num::integer(3001), .role = Num::integer(3)});
            },
            [this](List&) { pushTrade("pending"); }),
        trades,
        {"Net Position under a client",
         [] { return std::make_unique<NetPosition>(); },
         [](List& l) { l.setFilter(true); },
         [this](List& l) { ASSERT_TRUE(channel->push(server(), user, {l.event(lktNewRecord)}, toasts)); },
         [](List& l) -> std::pair<BaseController*, GridTableModel*> {
             auto& c = lktOf<NetPosition>(l);
             return {&c, &c.dataSource};
         },
         [](List& l) {
             auto& c = lktOf<NetPosition>(l);
             return c.isApplyLoading() || c.isClearLoading();
         },
         [](List& l, std::int64_t id) { lktOf<NetPosition>(l).toggleSelected(id); },
         [](List& l) {
             Ids out;
             for (const auto& r : lktOf<NetPosition>(l).arrPosition())
                 if (r.isSelected) out.push_back(r.symbolId->toInt());
             return out;
         },
         {}},
        lktPaged<UserPendingOrders>("the user window's Pending Orders tab", {},
                                    [this](List& l) {
                                        pushTrade("pending");
                                        lktOf<UserPendingOrders>(l).tabShown();
                                    }),
        lktPaged<UserTrades>("the user window's Trades tab", {},
                             [this](List& l) {
                                 pushTrade("executed");
                                 lktOf<UserTrades>(l).tabShown();
                             }),
        {"the user window's Position tab",
         [] { return std::make_unique<UserPositions>(); },
         {},
         [this](List& l) {
             Js trade = losOrder(lktNewRecord, "executed");
             trade["userId"] = losClient;
             ASSERT_TRUE(
                 channel->push(server(), user, {{{"trade", trade}, {"position", {{"symbolId", 501}}}}}, toasts));
             lktOf<UserPositions>(l).tabShown();
         },
         lktGrid<UserPositions>,
         [](List& l) {
             auto& c = lktOf<UserPositions>(l);
             return c.isLoading() || c.isClearLoading();
         },
         {},
         {},
         {}},
    };
    const auto sent = [&] { return server().requests(QString("/api/v1/") + list->path()).size(); };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        list = k.make();
        const bool paged = static_cast<bool>(k.pages);
        // Three pages of 40, or one page of 120.
        open(paged ? losRange(1, 40) : losRange(1, 120), paged ? 3 : 1, 120);
        if (k.filter) {
            k.filter(*list);
            queue(reply(paged ? losRange(1, 40) : losRange(1, 120), paged ? 3 : 1, 120));
            view();
        }
        if (paged) {
            queue(reply(losRange(41, 80), 3, 120));
            nextPage();
            queue(reply(losRange(81, 120), 3, 120));
            nextPage();
            ASSERT_EQ(k.pages(*list), 3);
        }
        ASSERT_EQ(list->ids(), losRange(1, 120));

        const auto [controller, model] = k.grid(*list);
        frame.reset(commonWidgets::customGridTable(*controller, *model));
        frame->resize(700, 320);
        frame->show();
        ASSERT_TRUE(waitUntil([&] { return frame->view()->viewport()->height() > 0; }));
        frame->view()->doItemsLayout();
        // Scrolled down to record 61, its row a little above the grid's top.
        frame->view()->verticalScrollBar()->setValue(60 * GridFrame::rowHeight + 10);
        ASSERT_EQ(firstSeen().first, 61);
        const std::pair<std::int64_t, int> seen = firstSeen();
        model->selection().setKey(QVariant::fromValue<qint64>(65));
        if (k.tick) {
            k.tick(*list, 2);
            k.tick(*list, 62);
            k.tick(*list, 100);
        }

        // Page 1 again: two new records at the top, record 3 gone.
        Ids again = {1001, 1002, 1, 2};
        for (std::int64_t id = 4; id <= (paged ? 39 : 120); ++id) again.push_back(id);
        queue(reply(again, paged ? 4 : 1, 121), held);
        const std::size_t before = sent();
        k.event(*list);
        ASSERT_TRUE(waitUntil([&] { return sent() == before + 1; })) << "the event loads the list again";
        EXPECT_FALSE(k.busy(*list)) << "no busy state shows while it loads";
        EXPECT_EQ(list->ids(), losRange(1, 120)) << "the rows shown stay meanwhile";
        server().release(QString::fromLatin1(held));
        ASSERT_TRUE(settled());
        EXPECT_EQ(sent(), before + 1) << "page 1 alone";

        Ids merged = {1001, 1002, 1, 2};
        for (std::int64_t id = 4; id <= 120; ++id) merged.push_back(id);
        EXPECT_EQ(list->ids(), merged);
        EXPECT_EQ(firstSeen(), seen) << "the record seen first stays where it was";
        EXPECT_EQ(selected(), 65);
        const QModelIndexList rows = frame->view()->selectionModel()->selectedRows();
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(frame->model().keyAt(frame->sourceRow(rows.front().row())).toLongLong(), 65);
        if (k.ticked) {
            EXPECT_EQ(k.ticked(*list), (Ids{2, 62, 100}));
        }
        if (paged) {
            EXPECT_EQ(k.pages(*list), 3) << "the pages shown stay loaded";
            EXPECT_EQ(list->recordCount(), 121);
        }

        // The trader's own View starts at the top.
        if (k.filter) k.filter(*list);
        queue(reply(losRange(1, 40), paged ? 3 : 1, 120));
        view();
        EXPECT_EQ(frame->view()->verticalScrollBar()->value(), 0);
        EXPECT_EQ(firstSeen().first, 1);
        frame.reset();
        list.reset();
    }
}

}  // namespace lists_keep_their_place_test
