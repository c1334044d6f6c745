#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableView>
#include <QtTest/QTest>
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "app/AppWindow.h"
#include "core/AppColors.h"
#include "core/MissingIds.h"
#include "core/TradeEventTargets.h"
#include "core/WritesInFlight.h"
#include "model/DateFormats.h"
#include "model/NumText.h"
#include "model/constantModelClass.h"
#include "net/ApiService.h"
#include "net/SocketIOService.h"
#include "net/TradeEventDispatcher.h"
#include "net/calls/Writes.h"
#include "support/FakeTimeSource.h"
#include "support/GridRecords.h"
#include "support/LiveEventChannel.h"
#include "support/SessionTest.h"
#include "ui/grid/GridFrame.h"
#include "ui/orders/ModifyOrderWindow.h"
#include "ui/orders/TradeInfoPopUpScreen.h"
#include "ui/orders/TradeListController.h"
#include "ui/orders/TradeListScreen.h"
#include "ui/widgets/ConfirmationDialog.h"
#include "ui/widgets/ContextMenuRegion.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/FloatingDialog.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/ToastHost.h"
#include "ui/widgets/WindowStack.h"

namespace pending_orders_test {

using Js = nlohmann::json;
using myTradeListModelClass::TradeData;

SocketService::Message poiQuote(const QString& symbol, double bid, double ask, double ltp) {
    const QByteArray text = QByteArray::fromStdString(
        Js{{"status", true}, {"data", {{"symbol", symbol.toStdString()}, {"bid", bid}, {"ask", ask}, {"ltp", ltp}}}}
            .dump());
    json::Parser parser;
    return SocketService::Message::fromJson(*parser.parseObject(text));
}

// The view classes carry no meta-object of their own, so they are found by their C++ type.
template <class T>
T* poiFind(QWidget* root) {
    if (!root) return nullptr;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (auto* found = dynamic_cast<T*>(w)) return found;
    return nullptr;
}

// The Pending Orders window on screen, in a main window of its own, over the controller registered.
struct PoiWindow {
    std::unique_ptr<AppWindow> window;
    TradeListScreen* screen = nullptr;

    void open(RecordingToasts& toasts) {
        window = std::make_unique<AppWindow>();
        window->resize(1280, 800);
        window->show();
        window->toasts().setAnimationsEnabled(false);
        // The toasts come back to the test's recorder.
        utilities::setToastSink(&toasts);
        screen = new TradeListScreen;
        screen->build();
        popUpFunctions::generalContainerPopup("Pending Orders", screen, {.controller = typeid(TradeListController)});
    }
    GridFrame& grid() const { return *screen->grid(); }
    WindowStack& stack() const { return window->windowStack(); }
    // A right click on the row selected (the menu acts on the row it opens on; with no row selected,
    // the menu opened on none) and a tap on the menu entry `entry`; false when the menu does not
    // offer it.
    bool rowMenu(const char* entry) const {
        QPushButton* button = menuEntry(entry);
        if (!button) return false;
        button->click();
        return true;
    }
    // The menu opened as rowMenu opens it, and its entry `entry`, untouched; nullptr when not offered.
    QPushButton* menuEntry(const char* entry) const {
        QTableView* view = grid().view();
        const QModelIndexList selected = view->selectionModel()->selectedRows();
        if (selected.isEmpty()) {
            screen->showRowMenu(QPoint(300, 300));
        } else {
            const QPoint at = view->visualRect(selected.first()).center();
            QTest::mousePress(view->viewport(), Qt::RightButton, {}, at);
            QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, at);
        }
        QWidget* menu = ContextMenuController::shownMenu();
        return menu ? menu->findChild<QPushButton*>(entry) : nullptr;
    }
    // The confirmation on top, answered "Yes"; false when none is shown.
    bool answerYes() const {
        auto* frame = qobject_cast<FloatingDialog*>(stack().topMost());
        auto* dialog = frame ? qobject_cast<ConfirmationContent*>(frame->content()) : nullptr;
        if (!dialog) return false;
        QTest::mouseClick(dialog->yesButton(), Qt::LeftButton);
        return true;
    }
};

class PendingOrdersTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        clock = std::make_shared<FakeTimeSource>(DateTime::now());
    }

    TradeListController* open(const QString& user) {
        signIn(user);
        server().clearRequests();
        auto* c = core->registry().put(std::make_unique<TradeListController>(clock));
        EXPECT_TRUE(waitUntil([&] { return !c->isClearLoading(); }));
        return c;
    }
    Js listBodies() {
        Js bodies = Js::array();
        for (const Js& r : server().requests("/api/v1/trade/list"))
            bodies.push_back(Js::parse(r["body"].get<std::string>()));
        return bodies;
    }
    void queueReply(const std::string& path, const Js& body, int status = 200, int delayMs = 0) {
        Js entry = {{"method", "POST"}, {"path", "/api/v1/" + path}, {"status", status}, {"body", body}};
        if (delayMs > 0) entry["delayMs"] = delayMs;
        server().queue(entry);
    }
    static std::string day(const DateTime& at) { return utilities::shortDateForBackend(at).toStdString(); }

    std::shared_ptr<FakeTimeSource> clock;
};

TEST_F(PendingOrdersTest, FirstLoadViewAndClearSendTheFilters) {
    TradeListController* c = open("admin1");
    const DateTime now = clock->now();
    const std::string today = day(now);
    const std::string from = day(DateTime::fromEpochMicros(now.epochMicros() - 172800LL * 1000000, false));
    ASSERT_EQ(server().requests("/api/v1/trade/list").size(), 1u);
    EXPECT_EQ(server().requests("/api/v1/trade/list")[0]["body"],
              R"({"status":"pending","page":1,"limit":40,"search":"","userId":"","symbolId":"","exchangeId":"",)"
              R"("startDate":")" +
                  from + R"(","endDate":")" + today +
                  R"(","orderTypeFilter":"","tradeStatusFilter":"","tradeTypeFilter":""})");
    EXPECT_FALSE(c->isFilterApplied);
    EXPECT_GT(c->arrTradeList().size(), 0u);

    // An "ALL" exchange counts as a filter and goes as -1.
    c->selectedExchange.set({.exchangeId = Num::integer(-1), .name = QString("ALL")});
    c->selectedOrderType.set({.name = QString("Limit"), .id = QString("limit")});
    c->onView();
    EXPECT_TRUE(c->isViewLoading());
    EXPECT_FALSE(c->arrTradeList().empty()) << "the rows shown stay until the new list comes";
    EXPECT_FALSE(c->isFilterApplied) << "the mark is the list shown's";
    ASSERT_TRUE(waitUntil([&] { return !c->isViewLoading(); }));
    EXPECT_TRUE(c->isFilterApplied);
    Js sent = listBodies().back();
    EXPECT_EQ(sent["exchangeId"], -1);
    EXPECT_EQ(sent["orderTypeFilter"], "limit");
    EXPECT_EQ(sent["page"], 1);

    c->onClear();
    ASSERT_TRUE(waitUntil([&] { return !c->isClearLoading(); }));
    EXPECT_FALSE(c->isFilterApplied);
    sent = listBodies().back();
    EXPECT_EQ(sent["exchangeId"], "");
    EXPECT_EQ(sent["orderTypeFilter"], "");
}

TEST_F(PendingOrdersTest, PagingAsksOnlyWhenAllowedAndRetriesAFailedPage) {
    TradeListController* c = open("superadmin");
    ASSERT_GT(c->paging.totalPage(), 1) << "the seeded book has more than one page for the super admin";
    const std::size_t firstPage = c->arrTradeList().size();

    queueReply("trade/list", {{"statusCode", 500}, {"message", "down"}}, 500);
    bool ended = false;
    c->loadMore([&] { ended = true; });
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_EQ(c->arrTradeList().size(), firstPage);
    EXPECT_EQ(c->paging.currentPage(), 1);

    ended = false;
    c->getTradeList(false, true);
    c->loadMore([&] { ended = true; });  // refused while the page loads
    EXPECT_TRUE(ended);
    ASSERT_TRUE(waitUntil([&] { return !c->paging.isPageLoading(); }));
    EXPECT_GT(c->arrTradeList().size(), firstPage);
    const Js bodies = listBodies();
    EXPECT_EQ(bodies[bodies.size() - 1]["page"], 2);
    EXPECT_EQ(bodies[bodies.size() - 2]["page"], 2);

    // A reply without paging numbers allows no further page.
    queueReply("trade/list", {{"statusCode", 200}, {"meta", {{"message", "ok"}}}, {"data", Js::array()}});
    c->onView();
    ASSERT_TRUE(waitUntil([&] { return !c->isViewLoading(); }));
    EXPECT_EQ(c->totalRecord(), 0);
    const std::size_t asked = listBodies().size();
    ended = false;
    c->loadMore([&] { ended = true; });
    EXPECT_TRUE(ended);
    EXPECT_EQ(listBodies().size(), asked);
}

TEST_F(PendingOrdersTest, AReplyForASupersededLoadIsDropped) {
    TradeListController* c = open("admin1");
    queueReply("trade/list",
               {{"statusCode", 200},
                {"meta", {{"totalPage", 1}, {"totalCount", 1}}},
                {"data", Js::array({{{"tradeId", 999001}}})}},
               200, 600);
    c->onView();
    c->onClear();
    ASSERT_TRUE(waitUntil([&] { return !c->isClearLoading(); }));
    EXPECT_FALSE(c->isViewLoading());
    ASSERT_TRUE(waitForReplies());
    for (const TradeData& row : c->arrTradeList()) EXPECT_NE(row.tradeId->toInt(), 999001);
    EXPECT_GT(c->arrTradeList().size(), 1u);
}

TEST_F(PendingOrdersTest, CancelAndCancelAllSendTheirBodiesAndEditTheList) {
    TradeListController* c = open("client1");
    ASSERT_GE(c->arrTradeList().size(), 3u);
    const qint64 first = *TradeListController::tradeKey(c->arrTradeList()[0]);
    const std::int64_t records = c->totalRecord();
    c->selectTrade(first);
    server().clearRequests();
    c->cancelTrade();
    ASSERT_TRUE(waitUntil([&] { return !c->rows.find(first); }));
    EXPECT_EQ(server().requests("/api/v1/trade/cancel")[0]["body"], "{\"tradeId\":" + std::to_string(first) + "}");
    EXPECT_EQ(c->totalRecord(), records - 1);
    EXPECT_FALSE(c->selectedTradeId());
    ASSERT_FALSE(toasts.shown.empty());
    EXPECT_EQ(toasts.shown.back().kind, ToastKind::Success);

    // A refused cancel changes nothing and says the server's refusal once: an order that filled meanwhile
    // is refused, and the trader must not read that as done.
    const std::size_t shown = toasts.shown.size();
    const qint64 second = *TradeListController::tradeKey(c->arrTradeList()[0]);
    c->selectTrade(second);
    queueReply("trade/cancel", {{"statusCode", 400}, {"message", "No pending orders"}});
    c->cancelTrade();
    ASSERT_TRUE(waitUntil([&] { return server().requests("/api/v1/trade/cancel").size() == 2; }));
    ASSERT_TRUE(waitForReplies());
    EXPECT_NE(c->rows.find(second), nullptr);
    ASSERT_EQ(toasts.shown.size(), shown + 1);
    EXPECT_EQ(toasts.shown.back().kind, ToastKind::Error);
    EXPECT_EQ(toasts.shown.back().message, "No pending orders");

    Js ids = Js::array();
    for (const TradeData& r : c->arrTradeList()) ids.push_back(numText::asReceived(*r.tradeId).toStdString());
    c->cancelAllTrade();
    ASSERT_TRUE(waitUntil([&] { return c->arrTradeList().empty(); }));
    const Js body = Js::parse(server().requests("/api/v1/trade/all-cancel")[0]["body"].get<std::string>());
    EXPECT_EQ(body["userId"], core->state().ownProfile->userId->toInt());
    EXPECT_EQ(body["tradeId"], ids);
    EXPECT_EQ(c->totalRecord(), 0);
}

TEST_F(PendingOrdersTest, PendingToSuccessNeedsAFreshQuote) {
    TradeListController* c = open("client1");
    ASSERT_FALSE(c->arrTradeList().empty());
    const TradeData row = c->arrTradeList()[0];
    const QString symbol = *row.symbolName;
    c->selectTrade(TradeListController::tradeKey(row));
    server().clearRequests();

    // No log entry yet.
    c->pendingToSuccessTrade(row.tradeType == QLatin1String("buy"));
    EXPECT_EQ(toasts.shown.back().message, "INVALID SERVER TIME");

    // A price logged but 40 s old.
    c->listenTradeScriptFromSocket(poiQuote(symbol, 100, 101, 100.5));
    clock->advance(40000);
    c->pendingToSuccessTrade(true);
    EXPECT_EQ(toasts.shown.back().message, "INVALID SERVER TIME");

    // A fresh price, but the row was reloaded since and has had no quote.
    c->listenTradeScriptFromSocket(poiQuote(symbol, 100, 101, 100.75));
    c->rows.setRows(std::vector<TradeData>{row});
    c->refresh();
    c->pendingToSuccessTrade(true);
    EXPECT_EQ(toasts.shown.back().message, "INVALID SERVER TIME");
    ASSERT_TRUE(waitForReplies());
    EXPECT_TRUE(server().requests("/api/v1/trade/update").empty());

    // 39 s after the last change, with a quote on the row: sent at the row's CMP as a market order.
    c->listenTradeScriptFromSocket(poiQuote(symbol, 100, 101, 100.75));
    clock->advance(39000);
    const bool isBuy = row.tradeType == QLatin1String("buy");
    c->pendingToSuccessTrade(isBuy);
    ASSERT_TRUE(waitUntil([&] { return server().requests("/api/v1/trade/update").size() == 1; }));
    const Js body = Js::parse(server().requests("/api/v1/trade/update")[0]["body"].get<std::string>());
    EXPECT_EQ(body["orderType"], "market");
    EXPECT_EQ(body["price"], isBuy ? 101.0 : 100.0);
    EXPECT_EQ(body["referencePrice"], isBuy ? 101.0 : 100.0);
    EXPECT_EQ(body["stopLoss"], "0");
    EXPECT_EQ(body["tradeId"], row.tradeId->toInt());
    ASSERT_TRUE(waitUntil([&] { return !toasts.shown.empty() && toasts.shown.back().kind != ToastKind::Warning; }));
    EXPECT_EQ(c->qtyController(), "");
    EXPECT_EQ(c->priceController(), "");
}

// A CMP from before the quote stream was lost is not live once it is back: it is greyed, and the order is
// not executed at the market on it, until its symbol's next quote.
TEST_F(PendingOrdersTest, AfterAReconnectACmpIsNotLiveUntilItsNextQuote) {
    TradeListController* c = open("client1");
    ASSERT_FALSE(c->arrTradeList().empty());
    SocketService& stream = SocketService::shared();
    stream.connectSocket();
    ASSERT_TRUE(waitUntil([&] { return core->state().isMarketSocketConnected(); }));
    stream.bouncer().setTimeSource(clock);
    const TradeData row = c->arrTradeList()[0];
    const QString symbol = *row.symbolName;
    const bool isBuy = row.tradeType == QLatin1String("buy");
    c->selectTrade(TradeListController::tradeKey(row));
    const int cmp = static_cast<int>(c->rows.columnTitles().indexOf("CMP"));
    ASSERT_GE(cmp, 0);
    const auto quote = [&](double ltp) {
        stream.dispatch(QByteArray::fromStdString(
            Js{{"status", true},
               {"data", {{"symbol", symbol.toStdString()}, {"bid", ltp}, {"ask", ltp + 1}, {"ltp", ltp}}}}
                .dump()));
    };
    const auto greyed = [&] { return c->rows.cellAt(0, cmp).textColor == QColor::fromRgba(notLiveGrey::onLight); };
    quote(100);
    EXPECT_TRUE(c->isPriceLive(c->arrTradeList()[0]));
    EXPECT_FALSE(greyed());

    server().dropQuotes("terminate");
    ASSERT_TRUE(waitUntil([&] { return !core->state().isMarketSocketConnected(); }));
    EXPECT_FALSE(c->isPriceLive(c->arrTradeList()[0]));
    EXPECT_TRUE(greyed());
    clock->advance(stream.bouncer().delayMs());
    ASSERT_TRUE(waitUntil([&] { return core->state().isMarketSocketConnected(); }));
    EXPECT_FALSE(c->isPriceLive(c->arrTradeList()[0])) << "back, with no quote of it since";
    EXPECT_TRUE(greyed());

    server().clearRequests();
    toasts.shown.clear();
    c->pendingToSuccessTrade(isBuy);
    ASSERT_EQ(toasts.shown.size(), 1u);
    EXPECT_EQ(toasts.shown.back().message, "INVALID SERVER TIME") << "its price moved 2 s ago, before the loss";
    ASSERT_TRUE(waitForReplies());
    EXPECT_TRUE(server().requests("/api/v1/trade/update").empty());

    quote(101);
    EXPECT_TRUE(c->isPriceLive(c->arrTradeList()[0]));
    EXPECT_FALSE(greyed());
}

// A price the program does not have is shown empty: an order's CMP before its symbol's first quote
// reads nothing, never "0.0".
TEST_F(PendingOrdersTest, ACmpBeforeTheSymbolsFirstQuoteIsEmpty) {
    TradeListController* c = open("client1");
    ASSERT_FALSE(c->arrTradeList().empty());
    const int cmp = static_cast<int>(c->rows.columnTitles().indexOf("CMP"));
    ASSERT_GE(cmp, 0);
    const TradeData row = c->arrTradeList()[0];
    EXPECT_EQ(c->rows.cellAt(0, cmp).text, "");
    c->listenTradeScriptFromSocket(poiQuote(*row.symbolName, 100, 101, 100.5));
    EXPECT_EQ(c->rows.cellAt(0, cmp).text, row.tradeType == QLatin1String("buy") ? "101.00" : "100.00");
}

TEST_F(PendingOrdersTest, ModifySendsTheFifteenKeys) {
    TradeListController* c = open("client1");
    ASSERT_FALSE(c->arrTradeList().empty());
    const TradeData row = c->arrTradeList()[0];
    c->selectTrade(TradeListController::tradeKey(row));
    c->listenTradeScriptFromSocket(poiQuote(*row.symbolName, 100, 101, 100.5));
    c->openModifyWindow();
    const double lotSize = row.lotSize->toDouble();
    c->priceController.set("99.5");
    server().clearRequests();
    ASSERT_TRUE(c->initiateTrade(row.tradeType == QLatin1String("buy")));
    ASSERT_TRUE(waitUntil([&] { return server().requests("/api/v1/trade/update").size() == 1; }));
    const nlohmann::ordered_json body =
        nlohmann::ordered_json::parse(server().requests("/api/v1/trade/update")[0]["body"].get<std::string>());
    std::vector<std::string> keys;
    for (const auto& [key, value] : body.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"tradeId", "symbolId", "quantity", "totalQuantity", "price", "lotSize",
                                              "stopLoss", "orderType", "tradeType", "exchangeId", "productType",
                                              "ipAddress", "deviceId", "orderMethod", "referencePrice"}));
    EXPECT_EQ(body["price"], 99.5);
    EXPECT_TRUE(body["lotSize"].is_number_float());
    EXPECT_DOUBLE_EQ(body["totalQuantity"].get<double>(), body["quantity"].get<double>() * lotSize);
    EXPECT_EQ(body["orderType"], row.orderType->toStdString());
    EXPECT_EQ(body["referencePrice"], row.tradeType == QLatin1String("buy") ? 101.0 : 100.0);
    ASSERT_TRUE(waitUntil([&] { return c->priceController().isEmpty(); }));
    EXPECT_TRUE(c->qtyController().isEmpty());
}

// Submit in a modify window whose order has left the list (filled or cancelled meanwhile) sends nothing
// and says the order is no longer pending, whatever the boxes hold.
TEST_F(PendingOrdersTest, ModifyingAnOrderThatLeftTheListSaysItIsNoLongerPending) {
    TradeListController* c = open("client1");
    ASSERT_GE(c->arrTradeList().size(), 2u);
    const TradeData row = c->arrTradeList()[0];
    const TradeData other = c->arrTradeList()[1];
    struct Case {
        const char* name;
        QString quantity;
        QString price;
    };
    const Case cases[] = {
        {"the boxes as opened", QString(), QStringLiteral("99.5")},
        {"an empty quantity", QStringLiteral(""), QStringLiteral("99.5")},
        {"an empty price", QString(), QStringLiteral("")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c->rows.setRows(std::vector<TradeData>{row, other});
        c->refresh();
        c->selectTrade(TradeListController::tradeKey(row));
        c->openModifyWindow();
        if (!k.quantity.isNull()) c->qtyController.set(k.quantity);
        c->priceController.set(k.price);
        c->rows.setRows(std::vector<TradeData>{other});
        c->refresh();
        server().clearRequests();
        toasts.shown.clear();
        EXPECT_FALSE(c->initiateTrade(row.tradeType == QLatin1String("buy")));
        ASSERT_TRUE(waitForReplies());
        EXPECT_TRUE(server().requests("/api/v1/trade/update").empty());
        ASSERT_EQ(toasts.shown.size(), 1u);
        EXPECT_EQ(toasts.shown[0].kind, ToastKind::Warning);
        EXPECT_EQ(toasts.shown[0].message, "This order is no longer pending.");
    }
}

// An action on a row that lacks an id its request needs sends nothing and says so.
TEST_F(PendingOrdersTest, ActionsOnARowWithoutItsIdsSendNothing) {
    TradeListController* c = open("client1");
    ASSERT_GE(c->arrTradeList().size(), 2u);
    const TradeData first = c->arrTradeList()[0];
    const TradeData second = c->arrTradeList()[1];
    const auto pendingToSuccess = [c] { c->pendingToSuccessTrade(true); };
    const auto modify = [c] {
        c->openModifyWindow();
        c->priceController.set("99.5");
        EXPECT_FALSE(c->initiateTrade(true));
    };
    const auto cancelAll = [c] { c->cancelAllTrade(); };
    struct Case {
        const char* name;
        std::function<void(TradeData&)> drop;  // on the second row
        std::function<void()> act;
        const char* path;
    };
    const Case cases[] = {
        {"Pending To Success, no symbol id", [](TradeData& r) { r.symbolId.reset(); }, pendingToSuccess,
         "/api/v1/trade/update"},
        {"Pending To Success, no exchange id", [](TradeData& r) { r.exchangeId.reset(); }, pendingToSuccess,
         "/api/v1/trade/update"},
        {"Modify, no symbol id", [](TradeData& r) { r.symbolId.reset(); }, modify, "/api/v1/trade/update"},
        {"Modify, no exchange id", [](TradeData& r) { r.exchangeId.reset(); }, modify, "/api/v1/trade/update"},
        {"Cancel All, a row without its trade id", [](TradeData& r) { r.tradeId.reset(); }, cancelAll,
         "/api/v1/trade/all-cancel"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TradeData lacking = second;
        k.drop(lacking);
        c->rows.setRows(std::vector<TradeData>{first, lacking});
        c->refresh();
        c->selectTrade(TradeListController::tradeKey(lacking));
        c->listenTradeScriptFromSocket(poiQuote(*second.symbolName, 100, 101, 100.5));
        server().clearRequests();
        toasts.shown.clear();
        k.act();
        ASSERT_TRUE(waitForReplies());
        EXPECT_TRUE(server().requests(k.path).empty()) << server().requests(k.path).dump();
        ASSERT_FALSE(toasts.shown.empty());
        EXPECT_EQ(toasts.shown.back().kind, ToastKind::Warning);
        EXPECT_EQ(toasts.shown.back().message, missingIds::order);
        EXPECT_EQ(c->arrTradeList().size(), 2u);
    }
}

// The Pending Orders window on screen over client1's book; "trade" events reach it through the
// event channel's handler, as the channel hands them over.
class PendingOrdersGridTest : public PendingOrdersTest {
protected:
    void SetUp() override {
        PendingOrdersTest::SetUp();
        tradeEventTargets::clear();
        tradeEventTargets::add<tradeEventTargets::Kind::PendingOrders, TradeListController>();
    }
    void TearDown() override {
        shown.window.reset();
        PendingOrdersTest::TearDown();
        tradeEventTargets::clear();
    }

    void event(const Js& body) { TradeEventDispatcher(*core).handle(QByteArray::fromStdString(body.dump())); }
    // The order as the event channel sends it, with a new status and price.
    static Js order(const TradeData& row, const char* status, double price) {
        return {{"tradeId", row.tradeId->toInt()},
                {"symbolName", row.symbolName->toStdString()},
                {"symbolTitle", row.symbolTitle.value_or(QString()).toStdString()},
                {"tradeType", row.tradeType.value_or(QString()).toStdString()},
                {"status", status},
                {"price", price}};
    }
    void view() {
        list->onView();
        ASSERT_TRUE(waitUntil([&] { return !list->isViewLoading(); }));
    }

    TradeListController* list = nullptr;
    PoiWindow shown;
};

TEST_F(PendingOrdersGridTest, TheTappedOrderStaysSelectedUntilItLeavesTheList) {
    list = open("client1");
    shown.open(toasts);
    GridFrame& grid = shown.grid();
    ASSERT_TRUE(waitUntil([&] { return grid.view()->isVisible(); }));

    // `above` and `it` are the list's first two orders when the case starts.
    struct Case {
        const char* name;
        std::function<void(const TradeData& above, const TradeData& it)> change;
        bool stays;
    };
    const Case cases[] = {
        {"an order placed above it",
         [&](const TradeData& above, const TradeData&) {
             TradeData placed = above;
             placed.tradeId = Num::integer(990001);
             event({{"trade", order(placed, "pending", 100)}});
         },
         true},
        {"it is modified (the event replaces its row)",
         [&](const TradeData&, const TradeData& it) {
             event({{"trade", order(it, "pending", it.price->toDouble() + 1)}, {"tradeStatus", 0}});
         },
         true},
        {"the order above it is modified",
         [&](const TradeData& above, const TradeData&) {
             event({{"trade", order(above, "pending", above.price->toDouble() + 1)}, {"tradeStatus", 0}});
         },
         true},
        {"the order above it is executed",
         [&](const TradeData& above, const TradeData&) {
             event({{"trade", order(above, "executed", above.price->toDouble())}, {"tradeStatus", 1}});
         },
         true},
        {"it is executed",
         [&](const TradeData&, const TradeData& it) {
             event({{"trade", order(it, "executed", it.price->toDouble())}, {"tradeStatus", 1}});
         },
         false},
        {"View reloads the list", [&](const TradeData&, const TradeData&) { view(); }, true},
        {"Clear reloads the list",
         [&](const TradeData&, const TradeData&) {
             list->onClear();
             ASSERT_TRUE(waitUntil([&] { return !list->isClearLoading(); }));
         },
         true},
        {"Cancel Order cancels it",
         [&](const TradeData&, const TradeData& it) {
             const qint64 id = it.tradeId->toInt();
             ASSERT_TRUE(shown.rowMenu("Cancel Order"));
             ASSERT_TRUE(shown.answerYes());
             ASSERT_TRUE(waitUntil([&] { return !list->rows.find(id); }));
             EXPECT_EQ(server().requests("/api/v1/trade/cancel").back()["body"],
                       "{\"tradeId\":" + std::to_string(id) + "}");
         },
         false},
        {"it is cancelled elsewhere, then View reloads the list",
         [&](const TradeData&, const TradeData& it) {
             const auto reply = await<AllApiCallService::CommonModel>(
                 [&](auto done) { calls.cancelTradeCall(*it.tradeId, &context, done); });
             ASSERT_TRUE(reply && reply->isSuccess());
             view();
         },
         false},
        {"a header tap sorts the list",
         [&](const TradeData&, const TradeData&) { ASSERT_TRUE(gridRecords::tapHeader(grid, "SYMBOL")); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view();
        ASSERT_GE(list->arrTradeList().size(), 3u);
        const TradeData above = list->arrTradeList()[0];
        const TradeData it = list->arrTradeList()[1];
        const qint64 key = it.tradeId->toInt();
        ASSERT_TRUE(gridRecords::tap(grid, key, "SYMBOL"));
        ASSERT_EQ(gridRecords::highlighted(grid), key);
        server().clearRequests();
        toasts.shown.clear();

        c.change(above, it);
        if (HasFatalFailure()) return;
        if (c.stays) {
            EXPECT_EQ(gridRecords::highlighted(grid), key);
            ASSERT_NE(list->selectedTrade(), nullptr);
            EXPECT_EQ(list->selectedTrade()->tradeId, it.tradeId);
            continue;
        }
        EXPECT_EQ(gridRecords::highlighted(grid), std::nullopt) << "no other order takes its place";
        EXPECT_EQ(list->selectedTrade(), nullptr);
        // Cancel Order then has nothing to act on: the warning, no confirmation, no request.
        const int windows = shown.stack().count();
        toasts.shown.clear();
        ASSERT_TRUE(shown.rowMenu("Cancel Order"));
        ASSERT_FALSE(toasts.shown.empty());
        EXPECT_EQ(toasts.shown.back().message, TradeListController::selectToCancel);
        EXPECT_EQ(shown.stack().count(), windows);
    }
}

// How many of the toasts say `text`.
std::size_t poiSaying(const RecordingToasts& toasts, const QString& text) {
    return static_cast<std::size_t>(std::count_if(toasts.shown.begin(), toasts.shown.end(),
                                                  [&](const ToastRequest& t) { return t.message == text; }));
}

// A cancel on its way keeps its order busy: Cancel All sends the other orders and names the one that waits,
// and Cancel on it looks busy, says why once (however often it is pressed), asks nothing and sends nothing,
// until its reply is in.
TEST_F(PendingOrdersGridTest, ACancelOnItsWayKeepsItsOrderOutOfCancelAllAndCancelSaysWhy) {
    list = open("client1");
    shown.open(toasts);
    GridFrame& grid = shown.grid();
    ASSERT_TRUE(waitUntil([&] { return grid.view()->isVisible(); }));
    view();
    ASSERT_GE(list->arrTradeList().size(), 3u);
    const TradeData held = list->arrTradeList()[1];
    const qint64 heldId = held.tradeId->toInt();
    const QString busy = ApiService::busyText(writeRecords::order(*held.tradeId));
    const auto sent = [&](const char* path) { return server().requests(path).size(); };

    server().queue({{"method", "POST"},
                    {"path", "/api/v1/trade/cancel"},
                    {"status", 400},
                    {"body", {{"statusCode", 400}, {"message", "held"}}},
                    {"hold", "cancel"}});
    ASSERT_TRUE(gridRecords::tap(grid, heldId, "SYMBOL"));
    ASSERT_TRUE(shown.rowMenu("Cancel Order"));
    ASSERT_TRUE(shown.answerYes());
    ASSERT_TRUE(waitUntil([&] { return sent("/api/v1/trade/cancel") == 1; }));

    // Cancel All: the others go, the one that waits is named.
    toasts.shown.clear();
    Js others = Js::array();
    for (const TradeData& r : list->arrTradeList())
        if (r.tradeId != held.tradeId) others.push_back(numText::asReceived(*r.tradeId).toStdString());
    QPushButton* all = shown.menuEntry("Cancel All Order");
    ASSERT_NE(all, nullptr);
    EXPECT_FALSE(all->property("busy").toBool()) << "only one order waits";
    all->click();
    ASSERT_TRUE(shown.answerYes());
    ASSERT_TRUE(waitUntil([&] { return sent("/api/v1/trade/all-cancel") == 1; }));
    EXPECT_EQ(Js::parse(server().requests("/api/v1/trade/all-cancel")[0]["body"].get<std::string>())["tradeId"],
              others);
    EXPECT_EQ(poiSaying(toasts, TradeListController::notCancelledText(1)), 1u);
    // The list loads again: the others are gone, the one that waited stays.
    ASSERT_TRUE(waitUntil([&] {
        const auto rows = list->arrTradeList();
        return list->rows.find(heldId) && std::none_of(rows.begin(), rows.end(), [&](const TradeData& r) {
                   return r.tradeId != held.tradeId &&
                          std::find(others.begin(), others.end(), numText::asReceived(*r.tradeId).toStdString()) !=
                              others.end();
               });
    }));
    EXPECT_EQ(poiSaying(toasts, busy), 0u) << "Cancel All sent nothing the registry refused";

    // Cancel on the held order: its entry looks busy; a press says why, once for a burst, and asks nothing.
    toasts.shown.clear();
    ASSERT_TRUE(gridRecords::tap(grid, heldId, "SYMBOL"));
    for (int press = 0; press < 3; ++press) {
        QPushButton* cancel = shown.menuEntry("Cancel Order");
        ASSERT_NE(cancel, nullptr);
        EXPECT_TRUE(cancel->property("busy").toBool());
        EXPECT_EQ(cancel->toolTip(), busy);
        cancel->click();
        EXPECT_FALSE(shown.answerYes()) << "no question";
    }
    ASSERT_TRUE(waitUntil([&] { return poiSaying(toasts, busy) == 1; }));
    EXPECT_EQ(toasts.shown.size(), 1u);
    EXPECT_EQ(sent("/api/v1/trade/cancel"), 1u);

    // The refused cancels' names went with them: a write that names nothing of its own goes by its
    // declared name.
    std::vector<QString> named;
    QObject listener;
    QObject::connect(&ApiService::shared(), &ApiService::writeStarted, &listener,
                     [&](std::uint64_t, const QString& description) { named.push_back(description); });
    queueReply("trade/cancel", {{"statusCode", 400}, {"message", "No pending orders"}});
    await<AllApiCallService::CommonModel>(
        [&](auto done) { calls.cancelTradeCall(Num::integer(990077), &context, done); });
    EXPECT_EQ(named, std::vector<QString>{writes::tradeCancel().name()});

    // The reply is in (a refusal, told as the server gave it): Cancel asks and acts again.
    server().release("cancel");
    ASSERT_TRUE(waitUntil([&] {
        return poiSaying(toasts, "held") == 1 && !core->writesInFlight().isBusy(writeRecords::order(*held.tradeId));
    }));
    QPushButton* cancel = shown.menuEntry("Cancel Order");
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(cancel->property("busy").toBool());
    EXPECT_TRUE(cancel->toolTip().isEmpty());
    cancel->click();
    ASSERT_TRUE(shown.answerYes());
    ASSERT_TRUE(waitUntil([&] { return sent("/api/v1/trade/cancel") == 3 && !list->rows.find(heldId); }));
    EXPECT_EQ(server().requests("/api/v1/trade/cancel")[2]["body"], "{\"tradeId\":" + std::to_string(heldId) + "}");
}

// The event of a modify may come before its reply: the row shows the new price while the modify's write is
// still on its way. Cancel pressed then says why and sends nothing; once the reply is in it cancels.
TEST_F(PendingOrdersGridTest, CancelWhileTheOrdersModifyIsOnItsWaySaysWhyAndActsOnceTheReplyIsIn) {
    list = open("client1");
    shown.open(toasts);
    GridFrame& grid = shown.grid();
    ASSERT_TRUE(waitUntil([&] { return grid.view()->isVisible(); }));
    view();
    ASSERT_FALSE(list->arrTradeList().empty());
    const TradeData it = list->arrTradeList()[0];
    const qint64 id = it.tradeId->toInt();
    const double newPrice = it.price->toDouble() + 1;
    const QString busy = ApiService::busyText(writeRecords::order(*it.tradeId));

    ASSERT_TRUE(gridRecords::tap(grid, id, "SYMBOL"));
    ASSERT_TRUE(shown.rowMenu("Modify Order"));
    auto* info = poiFind<TradeInfoPopUpScreen>(shown.stack().topMost());
    ASSERT_NE(info, nullptr);
    QTest::mouseClick(info->modifyButton(), Qt::LeftButton);
    auto* modify = poiFind<ModifyOrderWindow>(shown.stack().topMost());
    ASSERT_NE(modify, nullptr);
    list->priceController.set(QString::number(newPrice, 'f', 2));
    server().queue({{"method", "POST"},
                    {"path", "/api/v1/trade/update"},
                    {"body", {{"statusCode", 200}, {"meta", {{"message", "Order modified"}}}}},
                    {"hold", "modify"}});
    server().clearRequests();
    QTest::mouseClick(modify->submitButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return server().requests("/api/v1/trade/update").size() == 1; }));
    event({{"trade", order(it, "pending", newPrice)}, {"tradeStatus", 0}});
    ASSERT_TRUE(waitUntil([&] {
        const TradeData* row = list->rows.find(id);
        return row && row->price && row->price->toDouble() == newPrice;
    }));

    toasts.shown.clear();
    ASSERT_TRUE(shown.rowMenu("Cancel Order"));
    EXPECT_FALSE(shown.answerYes()) << "no question";
    ASSERT_TRUE(waitUntil([&] { return poiSaying(toasts, busy) == 1; }));
    EXPECT_TRUE(server().requests("/api/v1/trade/cancel").empty());

    server().release("modify");
    ASSERT_TRUE(waitUntil([&] { return !core->writesInFlight().isBusy(writeRecords::order(*it.tradeId)); }));
    ASSERT_TRUE(gridRecords::tap(grid, id, "SYMBOL"));
    ASSERT_TRUE(shown.rowMenu("Cancel Order"));
    ASSERT_TRUE(shown.answerYes());
    ASSERT_TRUE(
        waitUntil([&] { return server().requests("/api/v1/trade/cancel").size() == 1 && !list->rows.find(id); }));
    EXPECT_EQ(server().requests("/api/v1/trade/cancel")[0]["body"], "{\"tradeId\":" + std::to_string(id) + "}");
    EXPECT_EQ(poiSaying(toasts, busy), 1u);
}

// Two sides of one order book: client1 places, modifies and executes an order while the Pending Orders
// window of its master, a registered target of the event channel, follows over the "trade" events. The
// fixture has one core: it signs client1 in for the calls and lets the event channel join master1's
// rooms with master1's profile.
class PendingOrdersLiveTest : public SessionTest {
protected:
    static constexpr int polWaitMs = 15000;
    // client1 of master1 holds nothing in this symbol.
    static inline const Num polExchange = Num::integer(2);
    static inline const Num polSymbol = Num::integer(2103);
    static inline const QString polSymbolName = QStringLiteral("BANKNIFTY26DECFUT");
    static constexpr std::int64_t polLotSize = 35;

    void SetUp() override {
        SessionTest::SetUp();
        tradeEventTargets::clear();
        tradeEventTargets::add<tradeEventTargets::Kind::PendingOrders, TradeListController>();
        SocketIOService::installSessionHooks(*core);
        TradeEventDispatcher::install(*core);
    }
    void TearDown() override {
        shown.window.reset();
        SessionTest::TearDown();
        tradeEventTargets::clear();
    }

    void signInAsMasterOfClient1() {
        signIn("master1");
        if (HasFatalFailure()) return;
        const auto master = core->state().ownProfile;
        signIn("client1");
        if (HasFatalFailure()) return;
        core->state().ownProfile = master;
        loadConstants();
    }

    // The server's constants, which the event channel reads for its rooms.
    void loadConstants() {
        const auto constants =
            await<AllApiCallService::ConstantListModel>([&](auto done) { calls.getConstantCall(&context, done); });
        ASSERT_TRUE(constants && constants->data);
        core->state().constants = std::make_shared<constantModelClass::ConstantData>(std::move(*constants->data));
    }

    void startEventChannel() {
        core->sessionHooks().startEventChannel();
        ASSERT_TRUE(waitUntil(
            [&] {
                return server()
                           .send("GET", QStringLiteral("/__control/events"))
                           .json()
                           .value("events", Js::array())
                           .size() >= 3;
            },
            polWaitMs));
    }

    static const TradeData* polRow(const TradeListController& c, std::int64_t id) {
        for (const TradeData& r : c.arrTradeList())
            if (r.tradeId == Num::integer(id)) return &r;
        return nullptr;
    }

    std::optional<AllApiCallService::TradeExecuteModel> modify(std::int64_t id, const QString& orderType, double price,
                                                               double quote) {
        return await<AllApiCallService::TradeExecuteModel>([&](auto done) {
            calls.modifyTradeCall(polExchange, orderType, "intraday", polSymbol, Num::integer(id), double(polLotSize),
                                  price, 1.0, quote, double(polLotSize), "buy", &context, done);
        });
    }

    PoiWindow shown;
};

TEST_F(PendingOrdersLiveTest, TheMastersListFollowsTheClientsOrderFromPlacedToExecuted) {
    signInAsMasterOfClient1();
    auto* list = core->registry().put(std::make_unique<TradeListController>(std::make_shared<FakeTimeSource>()));
    ASSERT_TRUE(waitUntil([&] { return !list->isClearLoading(); }));
    const std::size_t before = list->arrTradeList().size();
    startEventChannel();
    const double ask = server().quotePrice(polSymbolName, 52000)["quote"].value("ask", 0.0);
    ASSERT_GT(ask, 0);

    // Placed: a limit buy under the market waits, and comes in at the top of the list.
    const double limit = ask - 200;
    const auto placed = await<AllApiCallService::TradeExecuteModel>([&](auto done) {
        calls.tradeCall(polExchange, false, polLotSize, "limit", "intraday", ask, limit, 1.0, ask, double(polLotSize),
                        polSymbol, "buy", &context, done);
    });
    ASSERT_TRUE(placed && placed->isSuccess() && placed->data && placed->data->tradeId);
    const std::int64_t id = placed->data->tradeId->toInt();
    ASSERT_TRUE(waitUntil([&] { return polRow(*list, id) != nullptr; }, polWaitMs));
    EXPECT_EQ(list->arrTradeList().front().tradeId, Num::integer(id));
    EXPECT_EQ(list->arrTradeList().size(), before + 1);
    EXPECT_EQ(list->arrTradeList().front().userName, QStringLiteral("client1"));
    EXPECT_DOUBLE_EQ(list->arrTradeList().front().price->toDouble(), limit);

    // Modified: the one row takes the new price, still at the top.
    const double lower = limit - 50;
    const auto modified = modify(id, "limit", lower, ask);
    ASSERT_TRUE(modified && modified->isSuccess());
    ASSERT_TRUE(waitUntil(
        [&] {
            const TradeData* row = polRow(*list, id);
            return row && row->price && row->price->toDouble() == lower;
        },
        polWaitMs));
    EXPECT_EQ(list->arrTradeList().front().tradeId, Num::integer(id));
    EXPECT_EQ(list->arrTradeList().size(), before + 1);

    // Executed at the market: the row goes.
    const auto executed = modify(id, "market", ask, ask);
    ASSERT_TRUE(executed && executed->isSuccess());
    ASSERT_TRUE(waitUntil([&] { return polRow(*list, id) == nullptr; }, polWaitMs));
    EXPECT_EQ(list->arrTradeList().size(), before);
}

// The Pending Orders window as the event channel's target while a new list of it loads: the stand-in
// holds the list's reply back while events come in.
class PendingOrdersDuringLoadTest
    : public DuringLoadFixture<PendingOrdersTest, tradeEventTargets::Kind::PendingOrders, TradeListController> {
protected:
    static Js order(std::int64_t id, double price, const char* symbol = "BANKNIFTY26DECFUT",
                    const char* status = "pending") {
        return {{"tradeId", id},        {"symbolName", symbol}, {"status", status}, {"tradeType", "buy"},
                {"orderType", "limit"}, {"price", price},       {"quantity", 1},    {"lotSize", 35}};
    }
    // The rows as "tradeId@price", top first.
    static std::vector<std::string> shown(const TradeListController& c, std::size_t count) {
        std::vector<std::string> out;
        for (const TradeData& r : c.arrTradeList()) {
            if (out.size() == count) break;
            out.push_back(numText::asReceived(*r.tradeId).toStdString() + "@" +
                          numText::asReceived(*r.price).toStdString());
        }
        return out;
    }
};

TEST_F(PendingOrdersDuringLoadTest, EventsDuringAViewAreMadeAgainOnTheRowsOfItsReply) {
    TradeListController* c = open("client1");
    ASSERT_TRUE(channel->start(server()));
    // A short list lands at once; a long one is indexed off the UI thread first.
    for (const std::size_t size : {std::size_t{3}, TradeListController::largeListRows}) {
        SCOPED_TRACE(size);
        Js rows = Js::array({order(990001, 100), order(990002, 100), order(990003, 100)});
        for (std::size_t i = rows.size(); i < size; ++i)
            rows.push_back(order(static_cast<std::int64_t>(991000 + i), 100, "NIFTY26DECFUT"));
        queueHeldList("trade/list",
                      {{"statusCode", 200}, {"meta", {{"totalPage", 1}, {"totalCount", size}}}, {"data", rows}});
        c->onView();
        ASSERT_TRUE(channel->push(
            server(), "client1",
            {
                {{"trade", order(990004, 101)}},                     // placed
                {{"trade", order(990002, 100)}},                     // placed, and in the reply already
                {{"trade", order(990003, 95)}, {"tradeStatus", 0}},  // modified
                {{"trade", order(990001, 100, "BANKNIFTY26DECFUT", "executed")}, {"tradeStatus", 1}},  // executed
            },
            toasts));
        ASSERT_TRUE(c->isViewLoading()) << "the events came while the list loaded";
        releaseList();
        ASSERT_TRUE(waitUntil([&] { return !c->isViewLoading(); }, LiveEventChannel::waitMs));

        // What the server said plus what happened since, each order once: an order placed meanwhile at
        // the top, as a new one; the order modified where it stands.
        std::vector<std::string> expected{"990002@100", "990004@101", "990003@95"};
        if (size > 3) expected.push_back("991003@100");
        EXPECT_EQ(shown(*c, expected.size()), expected);
        EXPECT_EQ(c->arrTradeList().size(), size);
        // The rows quotes reach follow the edits: a quote of the orders' symbol reaches the three.
        c->listenTradeScriptFromSocket(poiQuote("BANKNIFTY26DECFUT", 200, 201, 200.5));
        for (std::size_t row = 0; row < 3; ++row) EXPECT_EQ(c->arrTradeList()[row].currentPrice(), 201) << row;
        if (size > 3) {
            EXPECT_EQ(c->arrTradeList()[3].currentPrice(), 0.0);
        }
    }
}

// The server pages by offset, so an order an event put at the top pushes page 2 back onto a row page 1
// showed, and page 2 may be made before an event that came while it loaded: each order shows once, as
// the events left it.
TEST_F(PendingOrdersDuringLoadTest, ANextPageShowsEachOrderOnceAsTheEventsLeftIt) {
    TradeListController* c = open("client1");
    ASSERT_TRUE(channel->start(server()));
    struct Case {
        const char* name;
        std::vector<Js> before;  // events before page 2 is asked for
        std::vector<Js> during;  // events while page 2's reply is held
        Js page2;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"an order placed, then page 2 holds page 1's last row",
         {{{"trade", order(990009, 100)}}},
         {},
         Js::array({order(990003, 100), order(990004, 100)}),
         {"990009@100", "990001@100", "990002@100", "990003@100", "990004@100"}},
        {"an order placed while page 2 loads, page 2 holding it",
         {},
         {{{"trade", order(990009, 100)}}},
         Js::array({order(990009, 100), order(990004, 100)}),
         {"990009@100", "990001@100", "990002@100", "990003@100", "990004@100"}},
        {"an order modified while page 2 loads, page 2 holding it as it was",
         {},
         {{{"trade", order(990004, 95)}, {"tradeStatus", 0}}},
         Js::array({order(990004, 100), order(990005, 100)}),
         {"990004@95", "990001@100", "990002@100", "990003@100", "990005@100"}},
        {"an order executed while page 2 loads, page 2 holding it",
         {},
         {{{"trade", order(990004, 100, "BANKNIFTY26DECFUT", "executed")}, {"tradeStatus", 1}}},
         Js::array({order(990004, 100), order(990005, 100)}),
         {"990001@100", "990002@100", "990003@100", "990005@100"}},
    };
    const Js meta = {{"totalPage", 2}, {"totalCount", 6}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        queueReply("trade/list", {{"statusCode", 200},
                                  {"meta", meta},
                                  {"data", Js::array({order(990001, 100), order(990002, 100), order(990003, 100)})}});
        c->onView();
        ASSERT_TRUE(waitUntil([&] { return !c->isViewLoading(); }));
        if (!k.before.empty()) {
            ASSERT_TRUE(channel->push(server(), "client1", k.before, toasts));
        }
        queueHeldList("trade/list", {{"statusCode", 200}, {"meta", meta}, {"data", k.page2}});
        c->loadMore();
        if (!k.during.empty()) {
            ASSERT_TRUE(channel->push(server(), "client1", k.during, toasts));
        }
        ASSERT_TRUE(c->paging.isPageLoading()) << "the events came while page 2 loaded";
        releaseList();
        ASSERT_TRUE(waitUntil([&] { return !c->paging.isPageLoading(); }, LiveEventChannel::waitMs));
        EXPECT_EQ(shown(*c, c->arrTradeList().size()), k.expected);
    }
}

// A client modifies an order from its Pending Orders window, and the event of that change replaces
// the order's row while it is selected. Cancel Order then acts on that order, whatever the event did
// to the rows: it cancels it while it is pending, and warns when the modify executed it.
TEST_F(PendingOrdersLiveTest, CancelAfterAModifyActsOnTheModifiedOrder) {
    signIn("client1");
    loadConstants();
    ASSERT_FALSE(HasFatalFailure());
    auto* list =
        core->registry().put(std::make_unique<TradeListController>(std::make_shared<FakeTimeSource>(DateTime::now())));
    ASSERT_TRUE(waitUntil([&] { return !list->isClearLoading(); }));
    shown.open(toasts);
    GridFrame& grid = shown.grid();
    ASSERT_TRUE(waitUntil([&] { return grid.view()->isVisible(); }));
    startEventChannel();

    const auto round2 = [](double v) { return std::round(v * 100) / 100; };
    struct Case {
        const char* name;
        bool executes;  // the new price crosses the market
    };
    for (const Case& c : {Case{"still pending after the modify", false}, Case{"executed by the modify", true}}) {
        SCOPED_TRACE(c.name);
        list->onView();
        ASSERT_TRUE(waitUntil([&] { return !list->isViewLoading(); }));
        // The first limit order with another order below it: the row the highlight used to move to.
        const auto& rows = list->arrTradeList();
        const auto limit = std::find_if(rows.begin(), rows.end(), [&](const TradeData& r) {
            return r.orderType == QStringLiteral("limit") && &r != &rows.back();
        });
        ASSERT_NE(limit, rows.end());
        const TradeData it = *limit;
        const qint64 id = it.tradeId->toInt();
        const bool isBuy = it.tradeType == QStringLiteral("buy");
        const double price = it.price->toDouble();
        // The market 1 % on the side that leaves the order waiting.
        const double market = round2(isBuy ? price * 1.01 : price * 0.99);
        server().quotePrice(*it.symbolName, market);
        const double newPrice = c.executes ? round2(isBuy ? market * 1.002 : market * 0.998)
                                           : round2(isBuy ? price * 0.998 : price * 1.002);

        ASSERT_TRUE(gridRecords::tap(grid, id, "SYMBOL"));
        ASSERT_TRUE(shown.rowMenu("Modify Order"));
        auto* info = poiFind<TradeInfoPopUpScreen>(shown.stack().topMost());
        ASSERT_NE(info, nullptr);
        QTest::mouseClick(info->modifyButton(), Qt::LeftButton);
        auto* modify = poiFind<ModifyOrderWindow>(shown.stack().topMost());
        ASSERT_NE(modify, nullptr);
        list->lotController.set("1");
        list->priceController.set(QString::number(newPrice, 'f', 2));
        server().clearRequests();
        QTest::mouseClick(modify->submitButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return server().requests("/api/v1/trade/update").size() == 1; }));

        // The event of the change has come in, and the modify's outcome (its event may come before its
        // reply, and the order takes no cancel until the modify's write ended).
        ASSERT_TRUE(waitUntil(
            [&] {
                const TradeData* row = list->rows.find(id);
                return c.executes ? row == nullptr : row && row->price && row->price->toDouble() == newPrice;
            },
            polWaitMs));
        ASSERT_TRUE(waitUntil([&] { return !core->writesInFlight().isBusy(writeRecords::order(*it.tradeId)); }));
        toasts.shown.clear();
        ASSERT_TRUE(shown.rowMenu("Cancel Order"));
        if (c.executes) {
            EXPECT_EQ(gridRecords::highlighted(grid), std::nullopt);
            ASSERT_FALSE(toasts.shown.empty());
            EXPECT_EQ(toasts.shown.back().message, TradeListController::selectToCancel);
            EXPECT_FALSE(shown.answerYes()) << "no confirmation";
            EXPECT_TRUE(server().requests("/api/v1/trade/cancel").empty());
            continue;
        }
        EXPECT_EQ(gridRecords::highlighted(grid), id);
        ASSERT_TRUE(shown.answerYes());
        ASSERT_TRUE(waitUntil([&] { return server().requests("/api/v1/trade/cancel").size() == 1; }));
        EXPECT_EQ(server().requests("/api/v1/trade/cancel")[0]["body"], "{\"tradeId\":" + std::to_string(id) + "}");
        ASSERT_TRUE(waitUntil([&] { return list->rows.find(id) == nullptr; }));
    }
}

}  // namespace pending_orders_test
