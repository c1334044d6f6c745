#include <QLabel>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <algorithm>
#include <map>
#include <set>

#include "app/AppWindow.h"
#include "app/MyApp.h"
#include "core/AppCore.h"
#include "core/EventReloads.h"
#include "core/UnaskedLoads.h"
#include "model/chatMessageListModelClass.h"
#include "model/createUserModelClass.h"
#include "model/tradeExecuteModelClass.h"
#include "net/AllApiCallService.h"
#include "net/ApiService.h"
#include "net/Connectivity.h"
#include "net/ForcedLogout.h"
#include "net/OwnProfileLoads.h"
#include "net/SocketIOService.h"
#include "net/SocketService.h"
#include "net/calls/Writes.h"
#include "support/FakeProbe.h"
#include "support/FakeTimeSource.h"
#include "support/RecordingToasts.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/orders/AuditTradeListController.h"
#include "ui/orders/PositionController.h"
#include "ui/orders/SuccessTradeListController.h"
#include "ui/orders/TradeListController.h"
#include "ui/shell/MainContainerController.h"
#include "ui/shell/MainContainerScreen.h"
#include "ui/shell/SignInScreen.h"
#include "ui/userdetails/BrkPopUpController.h"
#include "ui/userdetails/QuantitySettingPopUpController.h"
#include "ui/userdetails/RejectionLogPopUpController.h"
#include "ui/userdetails/TradeMarginPopUpController.h"
#include "ui/users/UserListController.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/ToastHost.h"

namespace outage_test {

namespace {

using nlohmann::json;

// Stops the three services together. Tests that need only some of them down pass their own flags,
// so that the rest stays usable during the test.
constexpr TestServer::Outage everythingDown{.rest = true, .quotes = true, .events = true};
constexpr const char* outageTradePath = "/api/v1/trade/create";
// Serves both as the limit of the longer waits and as the length given to an outage. The tests
// that go on after an outage end it themselves with outage(0, {}).
constexpr int outageWaitMs = 15000;

// Reports a wired connection at each query, so the state of the test machine's network plays no
// part and the failures seen by the app come from the server side alone.
class OutageConnectivity : public ConnectivityProbe {
public:
    QList<ConnectionType> connectionTypes() override { return {ConnectionType::Ethernet}; }
};

// The whole program against the stand-in while its services stop in the middle of what the user does
// and come back with their state kept, as a back-end restart would.
class OutageTest : public StandInTest {
protected:
    // The order matters: the base class comes first because the settings are built from server(),
    // and the probe is in place before the app is constructed and started. The toast recorder
    // comes after the app and is released before it in TearDown.
    void SetUp() override {
        StandInTest::SetUp();
        connectivity::setProbe(std::make_unique<OutageConnectivity>());
        Settings settings = testSettings(dir, &server());
        // Short retry limits for the quote stream, 100 ms at first and 400 ms at most, set before
        // the settings are moved into the app.
        settings.quoteRetryInitialMs = 100;
        settings.quoteRetryMaxMs = 400;
        app = std::make_unique<MyApp>(std::move(settings), std::make_unique<FakeProbe>());
        app->start();
        app->window().toasts().setAnimationsEnabled(false);
        toasts = std::make_unique<RecordingToasts>();
        // The waits before the quote stream and the event channel reconnect run on this clock.
        SocketService::shared().bouncer().setTimeSource(reconnects);
        SocketIOService::shared().setReconnectClock(reconnects);
    }
    // Undoes SetUp in reverse: the recorder goes first, then the app, and the connectivity probe
    // is taken away only when no app is left to ask it.
    void TearDown() override {
        toasts.reset();
        app.reset();
        connectivity::setProbe(nullptr);
    }

    AppCore& core() { return app->core(); }
    MainState& state() { return core().state(); }
    // The cast gives null while the window shows another screen, so this and signInScreen() also
    // tell which screen is up. Fetch the pointer anew after a route change instead of keeping it.
    MainContainerScreen* mainScreen() { return qobject_cast<MainContainerScreen*>(app->window().screen()); }
    SignInScreen* signInScreen() { return qobject_cast<SignInScreen*>(app->window().screen()); }
    MainContainerController* mainController() { return core().registry().find<MainContainerController>(); }

    // Signs in through the real widgets, so the button's loading state and the screen's own checks
    // take part. A failed ASSERT here leaves only this helper; the caller goes on and fails at its
    // own next wait.
    void clickLogIn(const QString& user) {
        ASSERT_NE(signInScreen(), nullptr);
        signInScreen()->userNameField()->setText(user);
        signInScreen()->passwordField()->setText("Demo@123");
        QTest::mouseClick(signInScreen()->logInButton(), Qt::LeftButton);
    }
    // Both halves are needed: the route names the page, while the cast proves that its screen is
    // the one in the window, which later calls to mainScreen() dereference.
    bool onDashboard() { return core().router().currentRoute() == routes::dashboard && mainScreen() != nullptr; }
    // Signed in with the stream open, the watch's first tab subscribed and the event channel joined.
    void signInLive(const QString& user) {
        // The dashboard is awaited first, in real time; only then are the streams waited for with
        // the fake clock moving, because they may need a reconnection to settle.
        clickLogIn(user);
        ASSERT_TRUE(waitUntil([&] { return onDashboard(); }, outageWaitMs));
        ASSERT_TRUE(waitReconnecting([&] { return settled(); }));
    }

    // Waits for `done`, passing each wait before a reconnection as soon as one is set.
    bool waitReconnecting(const std::function<bool()>& done) {
        // Polls in real time while moving the fake clock. Network work still takes real time, so
        // `done` is usually false on the poll that fires a timer and turns true on a later one.
        return waitUntil(
            [&] {
                // The clock moves only when a timer is set. One step of 10000 ms passes the
                // longest wait of 7500 ms, so a single step is enough for each reconnection
                // attempt, and repeated failures simply set the next timer.
                if (reconnects->pendingCount() > 0) reconnects->advance(reconnectWaitsMs);
                return done();
            },
            outageWaitMs);
    }

    // Everything the stand-in sent the session's event socket before this call has been handled.
    void receiveAllSent(const std::string& room) {
        // Works by order of delivery: a marker event is emitted last on the same socket, so once
        // it arrives the earlier ones have arrived too. The queued trade turns are then awaited
        // and the Qt event loop flushed, since arrival alone does not mean that the lists were
        // updated.
        SocketIoClient* socket = SocketIOService::shared().socket();
        ASSERT_NE(socket, nullptr);
        // Shared, not a plain local, because the handler stays registered on the socket after this
        // function returns and may still hold the flag.
        auto arrived = std::make_shared<bool>(false);
        socket->on("sentinel", [arrived](const SocketIoClient::Arguments&) { *arrived = true; });
        server().send("POST", "/__control/emit",
                      QByteArray::fromStdString(json({{"room", room}, {"event", "sentinel"}, {"data", {}}}).dump()));
        ASSERT_TRUE(waitUntil([&] { return *arrived; }));
        ASSERT_TRUE(waitUntil([&] { return !SocketIOService::shared().tradeTurns().isPending(); }));
        flushEvents();
    }

    // Asks the server over its control interface, so the answer is the server's view and not the
    // client's. A reply without the member counts as an empty list.
    json sockets() { return server().send("GET", "/__control/sockets").json().value("sockets", json::array()); }
    json events() { return server().send("GET", "/__control/events").json().value("events", json::array()); }
    // Keeps only the sockets still connected. Use sockets() to count how many were made and this
    // to see what is live now, as after a reconnection.
    std::vector<json> openSockets() {
        std::vector<json> open;
        for (const json& s : sockets())
            if (s.value("connected", false)) open.push_back(s);
        return open;
    }
    // The same filter for the quote stream: an entry without an "open" member counts as closed.
    std::vector<json> openQuoteConnections() {
        std::vector<json> open;
        for (const json& c : server().quoteConnections())
            if (c.value("open", false)) open.push_back(c);
        return open;
    }
    // The session's symbols, as the quote server should hold them.
    std::set<std::string> sessionSymbols() {
        // A set, so that comparisons ignore order and repeats. A test that cares about repeats has
        // to compare sizes as well.
        std::set<std::string> names;
        for (const QString& name : state().arrSymbolNames.names()) names.insert(name.toStdString());
        return names;
    }
    // One quote connection subscribed to exactly the session's symbols and one event socket in rooms.
    bool settled() {
        // The client's own state is checked first, which saves the control requests while it is
        // not ready. The empty check matters: without it a session with no symbols would match a
        // connection with no subscriptions.
        if (!state().isMarketSocketConnected() || state().arrSymbolNames.isEmpty()) return false;
        const auto quotes = openQuoteConnections();
        const auto channel = openSockets();
        // Guards the [0] accesses below, and makes a second open connection count as not settled,
        // so a doubled stream shows up as a timeout.
        if (quotes.size() != 1 || channel.size() != 1) return false;
        const auto subscribed = quotes[0]["subscriptions"].get<std::vector<std::string>>();
        return std::set<std::string>(subscribed.begin(), subscribed.end()) == sessionSymbols() &&
               !channel[0]["rooms"].empty();
    }
    std::set<std::string> roomsOf(const json& socket) { return socket["rooms"].get<std::set<std::string>>(); }
    // What the trader reads when the write of that path ("/api/v1/trade/create") ended without the server's word.
    static QString unknownOf(const QString& path) {
        // Finds the write by the tail of the path: "/api/v1/trade/create" ends in "/trade/create".
        // The leading slash makes the match start at a whole segment, so a longer word with the
        // same ending does not match.
        for (const callKinds::Call& write : writes::all())
            if (path.endsWith(QLatin1Char('/') + write.path())) return ApiService::unknownOutcomeText(write);
        // A non-fatal failure, since a fatal ASSERT cannot be used in a function that returns a
        // value. The empty text is only there to let the test carry on.
        ADD_FAILURE() << "no write of " << path.toStdString();
        return {};
    }

    std::size_t toastsSaying(const QString& text) {
        // Compares the whole message, so a toast that merely contains the text is not counted.
        // Clear toasts->shown before a step to count from that step on.
        return std::count_if(toasts->shown.begin(), toasts->shown.end(),
                             [&](const ToastRequest& t) { return t.message == text; });
    }

    // Printed with failed expectations, so that the log shows which messages came instead of the
    // expected ones.
    std::string shownToasts() const {
        std::string all;
        for (const ToastRequest& t : toasts->shown) all += t.message.toStdString() + "; ";
        return all;
    }

    // A contract cheap enough for the demo client, with the quote the stand-in now has for it.
    void fillOrder(MarketWatchController& w, double ask, double bid, const char* price) {
        using SymbolData = MarketWatchController::SymbolData;
        // Fills the controller's fields directly, with no order window opened. The figures have to
        // agree with each other: one lot of 75 makes the quantity 75, and isValidQty is set by
        // hand to match.
        SymbolData symbol;
        symbol.symbolId = Num::integer(3105);
        symbol.exchangeId = Num::integer(3);
        symbol.lotSize = Num::integer(75);
        symbol.ls = Num::integer(75);
        symbol.oddLotTrade = Num::integer(0);
        symbol.tradeSecond = Num::integer(0);
        symbol.symbolName = symbol.symbol = QStringLiteral("NIFTY26DEC24500CE");
        symbol.exchange = QStringLiteral("CE/PE");
        w.orderSymbolData = symbol;
        auto quote = std::make_shared<MarketWatchController::Quote>();
        quote->symbol = QStringLiteral("NIFTY26DEC24500CE");
        quote->ask = Num::real(ask);
        quote->bid = Num::real(bid);
        quote->ls = Num::integer(75);
        w.orderScript.set(quote);
        w.lotController.set(QStringLiteral("1"));
        w.qtyController.set(QStringLiteral("75"));
        w.priceController.set(QString::fromUtf8(price));
        w.isValidQty.set(true);
        w.arrOrderType = {{QStringLiteral("Market"), QStringLiteral("market")},
                          {QStringLiteral("Limit"), QStringLiteral("limit")}};
        // Starting from Limit matters to the outage test: the selection changing to "market" is
        // how it sees that the order's completion has run.
        w.selectedOrderType.set({QStringLiteral("Limit"), QStringLiteral("limit")});
    }

    // The pending orders the stand-in holds for a user.
    std::set<std::int64_t> serverPending(std::int64_t userId) {
        std::set<std::int64_t> ids;
        // Held in a named value because the loop walks a member of it; looping over
        // orders()["orders"] directly would leave the reference pointing into a destroyed
        // temporary.
        const json book = server().orders();
        for (const json& o : book["orders"])
            if (o.value("userId", 0) == userId && o.value("status", "") == "pending")
                ids.insert(o["tradeId"].get<std::int64_t>());
        return ids;
    }
    // Counts rows per trade id, so a doubled order shows as 2 where a plain set of ids would hide
    // it. Rows without an id are skipped.
    static std::map<std::int64_t, int> rowCounts(const TradeListController& list) {
        std::map<std::int64_t, int> counts;
        for (const auto& row : list.arrTradeList())
            if (row.tradeId) ++counts[row.tradeId->toInt()];
        return counts;
    }

    // Declared before the app, so the folder that the settings were built with is removed only
    // after the app has been destroyed.
    QTemporaryDir dir;
    std::unique_ptr<MyApp> app;
    std::unique_ptr<RecordingToasts> toasts;
    // Longer than any wait before a reconnection (2 s for the stream, at most 7.5 s for the channel).
    static constexpr int reconnectWaitsMs = 10000;
    // One clock for both the quote stream and the event channel, so pendingCount() covers the two
    // and a single advance() fires whichever is waiting. The fixture is created anew per test, and
    // the clock with it.
    std::shared_ptr<FakeTimeSource> reconnects = std::make_shared<FakeTimeSource>();
};

TEST_F(OutageTest, ASignInCutOffByAnOutageEndsWithTheErrorAndTheNextOneJoinsEverythingOnce) {
    // The server takes the sign-in, then goes down before it answers.
    server().queue({{"method", "POST"}, {"path", "/api/v1/user/login"}, {"delayMs", 3000}});
    clickLogIn("client1");
    // The request must have reached the server before the outage begins. Otherwise the connection
    // would be refused and the test would cover a sign-in that was never sent, not one whose reply
    // was lost.
    ASSERT_TRUE(waitUntil([&] { return !server().requests("/api/v1/user/login").empty(); }));
    EXPECT_TRUE(signInScreen()->logInButton()->isLoading());
    server().outage(outageWaitMs, everythingDown);

    ASSERT_TRUE(waitUntil([&] { return toastsSaying("Something Went Wrong.") == 1; }, outageWaitMs));
    EXPECT_EQ(core().router().currentRoute(), routes::signIn);
    ASSERT_NE(signInScreen(), nullptr);
    EXPECT_FALSE(signInScreen()->logInButton()->isLoading()) << "the button is usable again";
    // The failed sign-in leaves no token behind, and the two checks below show that neither stream
    // was opened for it.
    EXPECT_FALSE(core().credentials().token().has_value());
    EXPECT_TRUE(server().quoteConnections().empty());
    EXPECT_TRUE(sockets().empty());

    server().outage(0, {});
    signInLive("client1");
    // Counts closed connections as well as open ones, so a stream that was opened twice and closed
    // once would be noticed too.
    EXPECT_EQ(server().quoteConnections().size(), 1u) << "one stream for the session";
    ASSERT_EQ(sockets().size(), 1u) << "one event socket for the session";
    EXPECT_EQ(roomsOf(sockets()[0]), (std::set<std::string>{"client1", "zoliq-announcement-client"}));
}

TEST_F(OutageTest, AnOrderLostInAnOutageIsNeitherLostNorDoubledAndEachEventArrivesOnce) {
    signInLive("client1");
    auto* watch = core().registry().find<MarketWatchController>();
    ASSERT_NE(watch, nullptr);
    // Registered before any order is placed, so that the trade events of this test have a list to
    // land in. Its first load is awaited below, to keep those rows apart from the ones that events
    // add.
    auto* list =
        core().registry().put(std::make_unique<TradeListController>(std::make_shared<FakeTimeSource>(DateTime::now())));
    ASSERT_TRUE(waitUntil([&] { return !list->isClearLoading(); }));
    const std::int64_t userId = state().ownProfile->userId->toInt();
    // The demo book may already hold orders of this user, so later checks look only at ids that
    // are not in this set.
    const std::set<std::int64_t> pendingBefore = serverPending(userId);
    // The day's range reaches below the limit price, the market stays above it.
    server().quotePrice("NIFTY26DEC24500CE", 280);
    // With the market moved back to 300, a buy limit of 290.00 lies below it and stays pending,
    // while the earlier 280 brings 290 into the day's range.
    const json quote = server().quotePrice("NIFTY26DEC24500CE", 300)["quote"];
    const double ask = quote.value("ask", 0.0);
    const double bid = quote.value("bid", 0.0);
    // A missing ask reads as 0.0 and would make the orders below meaningless, so the test stops
    // here.
    ASSERT_GT(ask, 0);

    // Fills the form again on each call, because a completed order changes the selected type and
    // the window type that submitOrder() relies on.
    const auto placeLimit = [&] {
        fillOrder(*watch, ask, bid, "290.00");
        watch->orderWindowType = MarketWatchController::buyWindow;
        watch->submitOrder(true);
    };
    // Asks the server and not the list, so it tells what was really booked, whatever the client
    // shows.
    const auto placedIds = [&] {
        std::set<std::int64_t> added;
        for (std::int64_t id : serverPending(userId))
            if (!pendingBefore.count(id)) added.insert(id);
        return added;
    };

    // Placed before the outage: its event puts it in the list once.
    placeLimit();
    ASSERT_TRUE(waitUntil([&] { return placedIds().size() == 1; })) << shownToasts();
    const std::int64_t first = *placedIds().begin();
    // Separate from the wait above: the server can hold the order before its event has reached the
    // client and added the row.
    ASSERT_TRUE(waitUntil([&] { return rowCounts(*list).count(first) == 1; }, outageWaitMs));

    // Sent just as everything goes down: no reply ever comes.
    toasts->shown.clear();
    // Taken before the second order, so that the wait below sees that order's request and not the
    // first one's.
    const std::size_t sent = server().requests(outageTradePath).size();
    // The reply is held back for 3000 ms, which leaves time to start the outage after the request
    // has been read and before an answer goes out.
    server().queue({{"method", "POST"}, {"path", outageTradePath}, {"delayMs", 3000}});
    placeLimit();
    ASSERT_TRUE(waitUntil([&] { return server().requests(outageTradePath).size() > sent; }));
    server().outage(outageWaitMs, everythingDown);
    ASSERT_TRUE(waitUntil([&] { return !state().isMarketSocketConnected(); }));
    ASSERT_TRUE(waitUntil([&] { return watch->selectedOrderType().id == QStringLiteral("market"); }, outageWaitMs))
        << "the order's completion ran without a reply";
    // The unknown outcome loads the lists it touches and the own profile again, into the outage: what
    // is said is judged once every one of those loads has ended.
    ASSERT_TRUE(waitUntil([&] { return ApiService::shared().inFlight() == 0 && !list->isLoading(); }, outageWaitMs))
        << ApiService::shared().inFlight() << " calls still out";
    // Lets queued Qt events run, so that toasts raised by the last completions are recorded before
    // they are counted.
    flushEvents();
    // No reply came: the trader reads once that the order may have been placed, and what was typed stays.
    // The list and the own profile loaded again into the outage keep what they show, marked not updated,
    // and each says so once (the same words, which wait once), behind the trader's own words; no failure
    // of the trader's is told.
    EXPECT_EQ(toastsSaying(unknownOf(QString::fromUtf8(outageTradePath))), 1u) << shownToasts();
    for (const ToastRequest& t : toasts->shown) {
        if (t.message != unknownOf(QString::fromUtf8(outageTradePath))) {
            EXPECT_EQ(t.kind, ToastKind::Warning)
                << "only the live-price warning and the list's: " << t.message.toStdString();
        }
        // An equality of two booleans, so it checks both directions: the "not updated" message is
        // a background toast, and no other message is.
        EXPECT_EQ(t.background, t.message == unaskedLoads::notUpdatedMessage) << t.message.toStdString();
    }
    EXPECT_EQ(toastsSaying("Something Went Wrong."), 0u) << shownToasts();
    // Two loads failed, the list's and the own profile's, and each raised the message once.
    EXPECT_EQ(toastsSaying(unaskedLoads::notUpdatedMessage), 2u) << shownToasts();
    EXPECT_TRUE(list->freshness().isMarked());
    EXPECT_TRUE(OwnProfileLoads::of(core()).bound().freshness().isMarked());
    EXPECT_EQ(rowCounts(*list).count(first), 1u) << "the rows stay";
    EXPECT_EQ(watch->qtyController(), "75");
    EXPECT_EQ(watch->orderWindowType, MarketWatchController::noOrderWindow);

    // Everything comes back to the session's own rooms and symbols, once each.
    server().outage(0, {});
    // Needs the moving clock: with plain waitUntil the reconnection timers would never fire, as
    // they do not run on real time.
    ASSERT_TRUE(waitReconnecting([&] { return settled(); }));
    EXPECT_EQ(roomsOf(openSockets()[0]), (std::set<std::string>{"client1", "zoliq-announcement-client"}));
    // Checked after the reconnection, so a client that sent the lost order again on coming back
    // would show a second id here.
    EXPECT_EQ(placedIds(), std::set<std::int64_t>{first}) << "the lost order was not made";
    ASSERT_TRUE(waitUntil(
        [&] { return !list->freshness().isMarked() && !OwnProfileLoads::of(core()).bound().freshness().isMarked(); },
        outageWaitMs))
        << "the catch-up's loads land and take the marks away";

    // The window opens again, and an order after the outage reaches the list once.
    watch->selectedScriptIndex = 0;
    EXPECT_TRUE(watch->openOrderWindow(true));
    // Closed again at once, since placeLimit() sets the window type itself; the step only proves
    // that the window can still be opened.
    watch->closeOrderWindow();
    placeLimit();
    ASSERT_TRUE(waitUntil([&] { return placedIds().size() == 2; }));
    // The set is sorted, so its last element is the larger of the two ids. This relies on the
    // server giving a newer order a higher id than the first.
    const std::int64_t third = *placedIds().rbegin();
    ASSERT_TRUE(waitUntil([&] { return rowCounts(*list).count(third) == 1; }, outageWaitMs));
    // Without this barrier a second copy of the event could still be on its way, and the counts
    // below would pass too early.
    receiveAllSent("client1");
    const json emitted = server().send("GET", "/__control/emitted?room=client1").json()["emitted"];
    int copies = 0;
    // The null default keeps a trade without an id from matching. The server's own record is
    // checked so that a doubled row can be laid to the client and not to a repeated event.
    for (const json& e : emitted)
        if (e["data"].contains("trade") && e["data"]["trade"].value("tradeId", json()) == third) ++copies;
    EXPECT_EQ(copies, 1) << "the server sent the event once";
    EXPECT_EQ(rowCounts(*list)[third], 1) << "and it was handled once";

    // A fresh load shows exactly what the server holds.
    list->onClear();
    ASSERT_TRUE(waitUntil([&] { return !list->isClearLoading(); }));
    std::set<std::int64_t> shown;
    for (const auto& [id, count] : rowCounts(*list)) {
        EXPECT_EQ(count, 1) << "order " << id << " shown twice";
        shown.insert(id);
    }
    // The two loops check opposite directions: the orders placed here must be in the list, and the
    // list may show nothing that the server no longer holds as pending.
    for (std::int64_t id : placedIds()) EXPECT_TRUE(shown.count(id)) << "order " << id << " missing";
    for (std::int64_t id : shown)
        EXPECT_TRUE(serverPending(userId).count(id)) << "order " << id << " not on the server";
}

TEST_F(OutageTest, AListLoadAndAPageCutOffByAnOutageEndTheirBusyStateAndLoadAfterIt) {
    signInLive("superadmin");
    auto* list =
        core().registry().put(std::make_unique<TradeListController>(std::make_shared<FakeTimeSource>(DateTime::now())));
    ASSERT_TRUE(waitUntil([&] { return !list->isClearLoading(); }));
    // Without a second page loadMore() would have nothing to ask for, and the second half of the
    // test would prove nothing.
    ASSERT_GT(list->paging.totalPage(), 1) << "the seeded book has more than one page for the super admin";
    // The reference for the rest of the test: reloads must give exactly these rows, and a failed
    // page must leave them untouched.
    const std::map<std::int64_t, int> firstPage = rowCounts(*list);

    // A whole load cut off: the busy state ends.
    server().queue({{"method", "POST"}, {"path", "/api/v1/trade/list"}, {"delayMs", 3000}});
    list->onClear();
    ASSERT_TRUE(list->isClearLoading());
    // The first load made one request, so a count of 2 means that the delayed one has reached the
    // server and can now be cut off.
    ASSERT_TRUE(waitUntil([&] { return server().requests("/api/v1/trade/list").size() >= 2; }));
    // Only REST goes down. The streams stay up, so the recovery below needs no reconnection and no
    // step of the fake clock.
    server().outage(outageWaitMs, {.rest = true});
    ASSERT_TRUE(waitUntil([&] { return !list->isClearLoading(); }, outageWaitMs));

    server().outage(0, {});
    list->onClear();
    ASSERT_TRUE(waitUntil([&] { return !list->isClearLoading(); }));
    ASSERT_EQ(rowCounts(*list), firstPage) << "the load after the outage shows the first page";

    // A page cut off: asked again on the next scroll, and added once.
    server().queue({{"method", "POST"}, {"path", "/api/v1/trade/list"}, {"delayMs", 3000}});
    bool ended = false;
    // Counted just before the page is asked for, as whole loads have already added requests to the
    // same path.
    const std::size_t asked = server().requests("/api/v1/trade/list").size();
    list->loadMore([&] { ended = true; });
    ASSERT_TRUE(waitUntil([&] { return server().requests("/api/v1/trade/list").size() > asked; }));
    server().outage(outageWaitMs, {.rest = true});
    // The callback runs for a failed page too; a caller that waits on it to allow the next scroll
    // would otherwise hang.
    ASSERT_TRUE(waitUntil([&] { return ended; }, outageWaitMs));
    // The page number moves only on success. Had it gone to 2 here, the next scroll would ask for
    // page 3 and the rows of page 2 would be skipped.
    EXPECT_EQ(list->paging.currentPage(), 1);
    EXPECT_FALSE(list->paging.isPageLoading());
    EXPECT_EQ(rowCounts(*list), firstPage) << "a failed page keeps the rows";

    server().outage(0, {});
    ended = false;
    list->loadMore([&] { ended = true; });
    ASSERT_TRUE(waitUntil([&] { return ended && !list->paging.isPageLoading(); }));
    EXPECT_EQ(list->paging.currentPage(), 2);
    const json bodies = server().requests("/api/v1/trade/list");
    // Reads the body of the last request: page 2 is asked for again after the failure, not page 3.
    EXPECT_EQ(json::parse(bodies.back()["body"].get<std::string>())["page"], 2);
    const std::map<std::int64_t, int> twoPages = rowCounts(*list);
    // More ids than before shows that the page was added; the loop below shows that its rows do
    // not overlap the first page's.
    EXPECT_GT(twoPages.size(), firstPage.size());
    for (const auto& [id, count] : twoPages) EXPECT_EQ(count, 1) << "order " << id << " shown twice";
}

TEST_F(OutageTest, AfterAnOutageInAQuoteBurstTheStreamAndChannelHoldTheSessionsSubscriptionsOnce) {
    signInLive("admin1");
    // The state before the outage is taken from the server as the measure for what the reconnected
    // streams must hold.
    const std::set<std::string> roomsBefore = roomsOf(openSockets()[0]);
    const std::set<std::string> symbolsBefore = sessionSymbols();
    const json eventsBefore = events();
    // Asks for a price step every 5 ms, nominally 200 a second, so the outage falls among messages
    // in flight. An interval of 0 further down stops it.
    server().send("POST", "/__control/quote-walk", R"({"intervalMs":5})");
    int dispatched = 0;
    QObject::connect(&SocketService::shared(), &SocketService::quoteDispatched, &app->window(), [&] { ++dispatched; });
    ASSERT_TRUE(waitUntil([&] { return dispatched >= 20; })) << "the burst is on";

    server().outage(outageWaitMs, {.quotes = true, .events = true});
    ASSERT_TRUE(waitUntil([&] { return !state().isMarketSocketConnected(); }));
    // While it lasts no price passes for live.
    EXPECT_TRUE(mainController()->livePricesDisconnected());
    // Checks the widget as well as the controller, since the flag alone does not show that the
    // user gets to see the warning.
    EXPECT_TRUE(mainScreen()->livePricesLabel()->isVisible());
    EXPECT_EQ(mainScreen()->livePricesLabel()->text(), "Live prices disconnected");

    server().outage(0, {});
    ASSERT_TRUE(waitReconnecting([&] { return settled(); }));
    // Past every wait a second reconnection could be set on, and with all the session sent read.
    const int dispatchedAtSettle = dispatched;
    ASSERT_TRUE(waitUntil([&] { return dispatched >= dispatchedAtSettle + 20; })) << "the burst goes on";
    // Fires any reconnection still set after the streams have settled. If one were left over, it
    // would open a second connection, which the size checks below would catch.
    reconnects->advance(reconnectWaitsMs);
    flushEvents();
    EXPECT_FALSE(SocketService::shared().bouncer().isPending());
    ASSERT_NE(SocketService::shared().channel(), nullptr);
    // Waits until the server has read what the client sent; before that, the message count below
    // could miss a second subscription still on its way.
    ASSERT_TRUE(peerHasRead(*SocketService::shared().channel()));
    server().send("POST", "/__control/quote-walk", R"({"intervalMs":0})");
    EXPECT_FALSE(mainController()->livePricesDisconnected());
    // The label may rightly be visible with another text, so the check fails only when it is both
    // shown and saying that prices are disconnected.
    EXPECT_FALSE(mainScreen()->livePricesLabel()->isVisible() &&
                 mainScreen()->livePricesLabel()->text() == "Live prices disconnected");
    EXPECT_EQ(sessionSymbols(), symbolsBefore);

    const auto quotes = openQuoteConnections();
    ASSERT_EQ(quotes.size(), 1u);
    const int connection = quotes[0]["id"].get<int>();
    EXPECT_EQ(server().quoteMessages(connection).size(), 1u) << "the list is sent once on the new connection";
    const auto subscribed = quotes[0]["subscriptions"].get<std::vector<std::string>>();
    EXPECT_EQ(std::set<std::string>(subscribed.begin(), subscribed.end()), symbolsBefore);
    // The set comparison above hides repeats: a list of A, A, B equals the set of A and B, but its
    // size is 3 and not 2.
    EXPECT_EQ(subscribed.size(), symbolsBefore.size());

    const auto channel = openSockets();
    ASSERT_EQ(channel.size(), 1u);
    EXPECT_EQ(roomsOf(channel[0]), roomsBefore);
    // The new socket repeats the session's three sends, nothing more.
    const std::string id = channel[0]["id"];
    // Events are recorded per socket, so filtering on the new socket's id separates the resent
    // ones from those of the old socket, which the list taken before the outage holds. Comparing
    // vectors also fixes their order.
    std::vector<std::pair<std::string, json>> resent, first;
    for (const json& e : events()) {
        if (e["socketId"] == id) resent.emplace_back(e["event"], e["args"]);
    }
    for (const json& e : eventsBefore) first.emplace_back(e["event"], e["args"]);
    EXPECT_EQ(resent, first);

    // One event, one toast: no handler was registered twice.
    toasts->shown.clear();
    // Picks the room that is not the announcement room. The set is sorted, so that one may stand
    // at either end: "admin1" comes before "zoliq-announcement-admin" and is found at the start.
    const std::string room =
        *roomsBefore.begin() == "zoliq-announcement-admin" ? *roomsBefore.rbegin() : *roomsBefore.begin();
    server().send(
        "POST", "/__control/emit",
        QByteArray::fromStdString(json({{"room", room},
                                        {"event", "trade"},
                                        {"data", {{"notificationStatus", 1}, {"notificationMessage", "once"}}}})
                                      .dump()));
    // The first toast is awaited, then receiveAllSent() lets a possible second one arrive before
    // the exact count is taken.
    ASSERT_TRUE(waitUntil([&] { return toastsSaying("once") > 0; }));
    receiveAllSent(room);
    EXPECT_EQ(toastsSaying("once"), 1u);
}

// A write whose connection drops once the server has read it goes out once, the trader reads that the
// server may have carried it out, and the open screens that would show what it changed load again;
// the others stay as they are.
TEST_F(OutageTest, AWriteDroppedBeforeItsReplyGoesOnceAndTheScreensShowingItLoadAgain) {
    signInLive("superadmin");
    // One clock for the controllers and their reload bounds, so a single advance per case moves
    // them together.
    const auto clock = std::make_shared<FakeTimeSource>(DateTime::now());
    ControllerRegistry& registry = core().registry();
    registry.put(std::make_unique<TradeListController>(clock));
    registry.put(std::make_unique<SuccessTradeListController>(QString(), clock));
    registry.put(std::make_unique<PositionController>(clock));
    registry.put(std::make_unique<UserListController>());
    registry.put(std::make_unique<ManualTradesController>());
    registry.put(std::make_unique<RejectionLogController>());
    // The user window's tabs, for one client.
    const Num client = Num::integer(8);
    registry.put(std::make_unique<RejectionLogPopUpController>())->userId = client;
    registry.put(std::make_unique<BrkPopUpController>())->userId = client;
    // This tab needs a group as well as a user, so both are set before the replies are awaited.
    auto* quantities = registry.put(std::make_unique<QuantitySettingPopUpController>());
    quantities->userId = client;
    quantities->groupId = QStringLiteral("11");
    registry.put(std::make_unique<TradeMarginPopUpController>())->userId.set(client);
    // The opening loads must be finished before the cases begin, or their requests would be
    // counted as reloads.
    ASSERT_TRUE(waitForReplies());
    // Each screen loads through its bound, whose span the cases below let pass one after the other.
    for (EventReloads* bound :
         {&OwnProfileLoads::of(core()).bound().reloads(), &registry.find<TradeListController>()->eventReloads(),
          &registry.find<SuccessTradeListController>()->eventReloads(),
          &registry.find<PositionController>()->eventReloads(), &registry.find<UserListController>()->eventReloads(),
          &registry.find<ManualTradesController>()->eventReloads(),
          &registry.find<RejectionLogController>()->eventReloads(),
          &registry.find<RejectionLogPopUpController>()->eventReloads(),
          &registry.find<BrkPopUpController>()->eventReloads(), &quantities->eventReloads(),
          &registry.find<TradeMarginPopUpController>()->eventReloads()})
        bound->setClock(clock);

    using S = AllApiCallService;
    const Num one = Num::integer(1);
    // One write, and what must be loaded again after it. A watched path missing from `reloads` is
    // expected to get no request at all, so a reload too many fails as surely as one too few.
    struct Case {
        const char* path;
        std::function<void(S&, QObject*, std::function<void()>)> send;
        std::map<std::string, std::size_t> reloads;  // path -> requests it gets again
    };
    // The order lists, the positions, the own profile's margin, Manual Trades and both Rejection Logs.
    const std::map<std::string, std::size_t> orderScreens = {{"trade/list", 2},
                                                             {"position/list", 1},
                                                             {"user/view-profile", 1},
                                                             {"manually-trade/list", 1},
                                                             {"reject-trade/list", 2}};
    // Each sender passes on only the fact of completion, whatever the model type, so one loop can
    // run them. The arguments need only be good enough for the call to be sent, since the
    // connection is dropped before a reply.
    const Case cases[] = {
        {"trade/create",
         [&](S& c, QObject* x, auto done) {
             c.tradeCall(one, false, 75, "market", "longTerm", 300, 0, 1, 300, 75, Num::integer(3105), "buy", x,
                         [done](std::optional<S::TradeExecuteModel>) { done(); });
         },
         orderScreens},
        {"trade/square-off-position",
         [&](S& c, QObject* x, auto done) {
             c.squareOffPositionCall({}, one, x, [done](std::optional<S::CommonModel>) { done(); });
         },
         orderScreens},
        {"add-credit",
         [&](S& c, QObject* x, auto done) {
             c.addCreditCall("100", "", "credit", one, x, [done](std::optional<S::CommonModel>) { done(); });
         },
         {{"user/view-profile", 1}, {"user/child-list", 1}}},
        {"user/create",
         [&](S& c, QObject* x, auto done) {
             c.createUserCall({.name = "N", .userName = "n"}, x, [done](std::optional<S::CreateUserModel>) { done(); });
         },
         {{"user/child-list", 1}}},
        {"user-wise-exchange/create-edit",
         [&](S& c, QObject* x, auto done) {
             c.updateExchangeWiseBrkCall({one}, "1", "1", client, x, [done](std::optional<S::CommonModel>) { done(); });
         },
         {{"user-wise-exchange/list", 1}}},
        {"user-wise-group-data-association/create-edit",
         [&](S& c, QObject* x, auto done) {
             c.updateQuantityCall({"1"}, "1", "1", "1", "1", client, x,
                                  [done](std::optional<S::CommonModel>) { done(); });
         },
         {{"user-wise-group-data-association/list", 1}}},
        {"user/edit-user-wise-symbol-margin",
         [&](S& c, QObject* x, auto done) {
             c.updateTaradeMargin(1, {one}, one, one, client, x, [done](std::optional<S::CommonModel>) { done(); });
         },
         {{"user/get-user-wise-symbol-margin-list", 1}}},
        {"user/post-user-tab-wise-symbols",
         [&](S& c, QObject* x, auto done) {
             c.addSymbolToTabCall(one, Num::integer(3105), x, [done](std::optional<S::AddSymbolListModel>) { done(); });
         },
         {{"user/get-user-tab-wise-symbols-list", 1}}},
        {"user/delete-user-tab-symbol",
         [&](S& c, QObject* x, auto done) {
             c.deleteSymbolFromTabCall(one, x, [done](std::optional<S::AddSymbolListModel>) { done(); });
         },
         {{"user/get-user-tab-wise-symbols-list", 1}}},
        {"chat-support/send-message",
         [&](S& c, QObject* x, auto done) {
             c.sendChatMessageCall("hi", "2", x, [done](std::optional<S::ChatMessageSendModel>) { done(); });
         },
         {}},
    };
    // Has to contain each path named in the cases' `reloads`; one missing here would be left
    // unchecked without any failure.
    const char* watched[] = {"trade/list",
                             "position/list",
                             "user/view-profile",
                             "user/child-list",
                             "manually-trade/list",
                             "reject-trade/list",
                             "user-wise-exchange/list",
                             "user-wise-group-data-association/list",
                             "user/get-user-wise-symbol-margin-list",
                             "user/get-user-tab-wise-symbols-list"};
    // A snapshot of request totals. The checks use the difference between two of them, so requests
    // from earlier cases do not matter.
    const auto counts = [&] {
        std::map<std::string, std::size_t> n;
        for (const char* path : watched) n[path] = server().requests(QStringLiteral("/api/v1/") + path).size();
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Lets the span opened by the previous case pass; otherwise this case's reload could be
        // held back by the bound and be missing from the counts.
        clock->advance(EventReloads::spanMs);
        const QString path = QStringLiteral("/api/v1/") + c.path;
        const std::size_t sent = server().requests(path).size();
        const std::map<std::string, std::size_t> before = counts();
        toasts->shown.clear();
        // The server drops the connection after it has read the request, which leaves the outcome
        // unknown to the client; a refused connection would not.
        server().queue({{"method", "POST"}, {"path", path.toStdString()}, {"drop", true}});
        S calls;
        QObject context;
        bool completed = false;
        c.send(calls, &context, [&] { completed = true; });
        // Completion is still called without a reply. The loads that follow are awaited
        // separately, as they can end after it.
        ASSERT_TRUE(waitUntil([&] { return completed; }, outageWaitMs));
        // The loads it started have come back.
        ASSERT_TRUE(waitForReplies());
        // Exactly one more request: a write with an unknown outcome must not be sent again,
        // because the server may already have carried it out.
        EXPECT_EQ(server().requests(path).size(), sent + 1) << "sent once";
        EXPECT_EQ(toastsSaying(unknownOf(path)), 1u) << shownToasts();
        const std::map<std::string, std::size_t> after = counts();
        for (const char* watchedPath : watched) {
            const auto again = c.reloads.find(watchedPath);
            // For "user/create", for instance, "user/child-list" must grow by 1 and the other nine
            // watched paths by 0.
            EXPECT_EQ(after.at(watchedPath) - before.at(watchedPath), again == c.reloads.end() ? 0u : again->second)
                << watchedPath;
        }
    }
}

TEST_F(OutageTest, TwentyCallsAnswered401AtOnceLogOutOnce) {
    signInLive("client1");
    // Taken after the sign-in has settled, so that only what the logout sends is added to it.
    const std::size_t eventsBefore = events().size();
    int routeChanges = 0;
    // Counts only changes to the sign-in route: the comparison gives 1 for that name and 0 for
    // others.
    QObject::connect(&core().router(), &Router::routeChanged, &app->window(),
                     [&](const QString& name) { routeChanges += name == routes::signIn; });
    // The 300 ms delay keeps the first 401 from ending the session before the other calls have
    // been sent, so the replies meet while the rest are in flight.
    for (int i = 0; i < 20; ++i)
        server().queue({{"method", "POST"}, {"path", "/api/v1/user/view-profile"}, {"status", 401}, {"delayMs", 300}});
    AllApiCallService calls;
    QObject context;
    int completions = 0;
    for (int i = 0; i < 20; ++i)
        calls.profileInfoCall(&context, [&](std::optional<AllApiCallService::ViewProfileModel>) { ++completions; });
    // Signing in loads the profile once, so 1 + 20 = 21 requests mean that the twenty calls have
    // reached the server.
    ASSERT_TRUE(waitUntil([&] { return server().requests("/api/v1/user/view-profile").size() >= 21; }));
    ASSERT_TRUE(waitUntil([&] { return core().router().currentRoute() == routes::signIn; }));
    // Every one of the twenty replies has come.
    ASSERT_TRUE(waitForReplies());

    // Checked only after the late replies have come in, since it is those that could log out or
    // warn a second time.
    EXPECT_EQ(routeChanges, 1);
    EXPECT_EQ(toastsSaying(session::expiredMessage), 1u);
    EXPECT_EQ(completions, 0) << "replies of the ended session complete nothing";
    EXPECT_FALSE(core().credentials().token().has_value());
    const json after = events();
    // A second logout would leave the room again and add another event, making the count
    // eventsBefore + 2.
    ASSERT_EQ(after.size(), eventsBefore + 1) << "the room is left once";
    EXPECT_EQ(after.back()["event"], "unsubscribe");
    EXPECT_TRUE(openSockets().empty());
    EXPECT_TRUE(openQuoteConnections().empty());
}

// The trade events of an outage of the event channel are lost: while it lasts the status bar says that
// live updates are down, and once the channel is back the lists it edits load again, so an order that
// filled meanwhile leaves Pending Orders without a View.
TEST_F(OutageTest, AnOrderFilledWhileTheEventChannelWasDownLeavesPendingOrdersOnceTheChannelIsBack) {
    signInLive("client1");
    // Looks the label up by object name on each call and gives null when the main screen is not
    // shown, so saysDown() can be polled at any moment.
    const auto liveUpdatesLine = [&]() -> QLabel* {
        return mainScreen() ? mainScreen()->findChild<QLabel*>(QStringLiteral("liveUpdatesDisconnected")) : nullptr;
    };
    const auto saysDown = [&] {
        QLabel* line = liveUpdatesLine();
        return line && line->isVisible() && line->text() == "Live updates disconnected";
    };
    EXPECT_FALSE(saysDown()) << "connected";
    auto* list =
        core().registry().put(std::make_unique<TradeListController>(std::make_shared<FakeTimeSource>(DateTime::now())));
    ASSERT_TRUE(waitUntil([&] { return !list->isClearLoading(); }));
    const std::int64_t userId = state().ownProfile->userId->toInt();
    // A limit order of the list that a price across it fills.
    std::optional<myTradeListModelClass::TradeData> order;
    // Asks the server as well as the list, so the chosen row is pending on both sides. There is no
    // break, so the last matching row is used.
    for (const myTradeListModelClass::TradeData& row : list->arrTradeList())
        if (row.orderType == QStringLiteral("limit") && row.tradeId && row.price && row.symbolName &&
            serverPending(userId).count(row.tradeId->toInt()))
            order = row;
    ASSERT_TRUE(order) << "client1 has a pending limit order";
    const std::int64_t id = order->tradeId->toInt();
    const double price = order->price->toDouble();

    // REST and quotes stay up: the price can still be moved, and the missing event is the only
    // reason for the list to be out of date.
    server().outage(outageWaitMs, {.events = true});
    ASSERT_TRUE(waitUntil([&] { return openSockets().empty(); }));
    ASSERT_TRUE(waitUntil(saysDown)) << "the status bar tells the channel is down";
    EXPECT_FALSE(mainController()->livePricesDisconnected()) << "the quote stream is up";
    const json filled =
        server().quotePrice(*order->symbolName, order->tradeType == QStringLiteral("buy") ? price * 0.9 : price * 1.1);
    // Makes sure that the quote really filled this order; without that the row would rightly stay
    // and the rest of the test would say nothing.
    ASSERT_TRUE(std::any_of(filled["filled"].begin(), filled["filled"].end(), [&](const json& f) {
        return f.get<std::int64_t>() == id;
    })) << filled.dump();
    ASSERT_FALSE(serverPending(userId).count(id));
    flushEvents();
    // Shows that the row is stale before the channel returns, so its later removal can only come
    // from the catch-up load.
    EXPECT_TRUE(list->rows.find(id)) << "no event told it while the channel was down";

    // Cleared before the outage ends, so that the count below holds just the loads made by the
    // reconnection.
    server().clearRequests();
    server().outage(0, {});
    ASSERT_TRUE(waitReconnecting([&] { return settled(); }));
    ASSERT_TRUE(waitUntil([&] { return !list->rows.find(id); }, outageWaitMs)) << "it leaves without a View";
    // The catch-up must not load the list repeatedly, even if the channel needed several attempts
    // to come back.
    EXPECT_EQ(server().requests("/api/v1/trade/list").size(), 1u) << "one load";
    EXPECT_FALSE(saysDown());
}

}  // namespace

}  // namespace outage_test
