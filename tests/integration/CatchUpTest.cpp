/*
 * Breaks the app's live event channel, changes data on the server meanwhile, and checks that the
 * client ends up with the right data without surplus requests. The fixture starts the app and
 * offers two kinds of helper: some ask the server what it holds or was asked, others read the
 * client's state and widgets, and a test compares the two. Time is split over two fake clocks, one
 * for the reconnection waits and one for the list's reload span, so a test can pass either without
 * the other. startApp and then signIn must come before the helpers that read the app or the own
 * profile.
 */
#include <QLabel>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "app/AppWindow.h"
#include "app/MyApp.h"
#include "core/AppCore.h"
#include "core/EventReloads.h"
#include "model/myUserListModelClass.h"
#include "net/AllApiCallService.h"
#include "net/Connectivity.h"
#include "net/SocketIOService.h"
#include "net/SocketService.h"
#include "support/FakeProbe.h"
#include "support/FakeTimeSource.h"
#include "support/RecordingToasts.h"
#include "support/SignInClicks.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "ui/orders/TradeListController.h"
#include "ui/shell/MainContainerController.h"
#include "ui/shell/MainContainerScreen.h"
#include "ui/tools/UserSupportChatController.h"
#include "ui/tools/UserSupportChatScreen.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/ToastHost.h"

namespace catch_up_test {

namespace {

using nlohmann::json;

// Upper bound for waits that span sign-in, a dropped request or a reconnection; the shorter waits
// use waitUntil's default.
constexpr int catchUpWaitMs = 15000;
constexpr const char* profilePath = "/api/v1/user/view-profile";

class WiredConnectivity : public ConnectivityProbe {
public:
    QList<ConnectionType> connectionTypes() override { return {ConnectionType::Ethernet}; }
};

// The whole program signed in against the stand-in while its event channel fails, drops and comes back:
// what follows the day (lists, the own balances, an open chat) loads again once the channel is back.
class CatchUpTest : public StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        connectivity::setProbe(std::make_unique<WiredConnectivity>());
    }
    // Runs from the newest object to the oldest: the recorder goes before the app, and the probe
    // is replaced once no app is left to ask it. A test may have reset both pointers already;
    // resetting an empty unique_ptr does nothing.
    void TearDown() override {
        toasts.reset();
        app.reset();
        connectivity::setProbe(nullptr);
    }

    // An empty eventUrl keeps the address from testSettings. The service gets the same clock
    // object the fixture holds, so advancing `reconnects` in a test moves the service's waits too.
    void startApp(const QUrl& eventUrl = {}) {
        Settings settings = testSettings(dir, &server());
        if (!eventUrl.isEmpty()) settings.eventUrl = eventUrl;
        app = std::make_unique<MyApp>(std::move(settings), std::make_unique<FakeProbe>());
        app->start();
        app->window().toasts().setAnimationsEnabled(false);
        toasts = std::make_unique<RecordingToasts>();
        SocketIOService::shared().setReconnectClock(reconnects);
    }
    // Returns void because GoogleTest's ASSERT_ macros need it. The last wait lets the loads begun
    // by signing in finish, so they don't mix with requests a test counts later.
    void signIn(const QString& user) {
        ASSERT_NO_FATAL_FAILURE(clickSignIn(app->window(), user));
        ASSERT_TRUE(waitUntil([&] { return core().router().currentRoute() == routes::dashboard && mainScreen(); },
                              catchUpWaitMs));
        ASSERT_TRUE(waitForReplies());
    }

    AppCore& core() { return app->core(); }
    MainState& state() { return core().state(); }
    // Null while the window shows another kind of screen, such as before sign-in is through;
    // signIn polls it for that reason.
    MainContainerScreen* mainScreen() { return qobject_cast<MainContainerScreen*>(app->window().screen()); }
    MainContainerController* mainController() { return core().registry().find<MainContainerController>(); }
    QLabel* liveUpdatesLine() {
        return mainScreen() ? mainScreen()->findChild<QLabel*>(QStringLiteral("liveUpdatesDisconnected")) : nullptr;
    }
    // Can be polled at any moment, as a missing screen or label counts as false. isVisible() also
    // needs the label's parents to be shown, so a label with the right text on a hidden screen
    // does not pass.
    bool liveUpdatesLineSays(const QString& text) {
        QLabel* line = liveUpdatesLine();
        return line && line->isVisible() && line->text() == text;
    }

    // The session's event socket is connected and in its rooms.
    bool channelJoined() {
        const json all = server().send("GET", "/__control/sockets").json().value("sockets", json::array());
        // A connection alone is not enough: an event sent to a room reaches just the sockets that
        // have joined it. Entries of sockets no longer connected are passed over.
        return std::any_of(all.begin(), all.end(),
                           [](const json& s) { return s.value("connected", false) && !s["rooms"].empty(); });
    }
    // The server's view, not the client's. An empty socket list counts as no channel too.
    bool noChannel() {
        const json all = server().send("GET", "/__control/sockets").json().value("sockets", json::array());
        return std::none_of(all.begin(), all.end(), [](const json& s) { return s.value("connected", false); });
    }
    // Waits for `done`, passing each wait before a reconnection as soon as one is set.
    bool waitReconnecting(const std::function<bool()>& done) {
        return waitUntil(
            [&] {
                // Reconnection waits run on the fake clock, so without this step no attempt would
                // follow. If an attempt fails and sets another wait, the next poll passes that one
                // as well.
                if (reconnects->pendingCount() > 0) reconnects->advance(reconnectWaitsMs);
                return done();
            },
            catchUpWaitMs);
    }

    // Counts the profile requests sent with an empty body; those that carry one are left out. The
    // figure covers everything since the last clearRequests, so a test clears first or compares
    // with an earlier count.
    std::size_t ownProfileLoads() {
        const json all = server().requests(profilePath);
        return std::count_if(all.begin(), all.end(), [](const json& r) { return r.value("body", "").empty(); });
    }

    // The signed-in client's balances as the stand-in holds them.
    json serverBalances() {
        const std::int64_t id = state().ownProfile->userId->toInt();
        const json book = server().orders();
        for (const json& b : book["balances"])
            if (b.value("userId", 0) == id) return b;
        // ADD_FAILURE is used because ASSERT_ macros can't return from a function that gives a
        // value.
        ADD_FAILURE() << "no balances of user " << id;
        return json::object();
    }
    // A value missing on the client or not a number on the server is a mismatch. The tolerance
    // absorbs rounding from the conversion to double: 45.5 and 45.5000001 match, 45.5 and 45.51
    // don't.
    static bool same(const std::optional<Num>& shown, const json& figure) {
        return shown && figure.is_number() && std::abs(shown->toDouble() - figure.get<double>()) < 1e-6;
    }
    // The own profile shows the balances the stand-in holds.
    bool profileShowsServerBalances() {
        const auto& p = state().ownProfile;
        const json b = serverBalances();
        // One differing figure is enough for false, which is how the tests see that a fill has
        // moved the balances.
        return p && same(p->credit, b["credit"]) && same(p->profitLoss, b["profitLoss"]) &&
               same(p->brokerageTotal, b["brokerageTotal"]) && same(p->marginBalance, b["marginBalance"]) &&
               same(p->tradeMarginBalance, b["tradeMarginBalance"]);
    }

    // Pending Orders, loaded; its bound waits on `clock`.
    TradeListController* openPendingOrders() {
        // The registry takes ownership and the raw pointer is for use while it keeps the
        // controller. The controller and its reload bound share `clock`, so a test ends the span
        // by advancing it.
        auto* list = core().registry().put(std::make_unique<TradeListController>(clock));
        list->eventReloads().setClock(clock);
        EXPECT_TRUE(waitUntil([&] { return !list->isClearLoading(); }));
        EXPECT_TRUE(waitForReplies());
        return list;
    }
    // A price across one of the list's pending limit orders fills it on the server; its id.
    std::int64_t fillAListedOrder(const TradeListController& list) {
        // Both callers run this while the channel is out, so the filled row stays listed until a
        // reload. Rows that are not limit orders or lack an id, price or symbol are passed over.
        for (const myTradeListModelClass::TradeData& row : list.arrTradeList()) {
            if (row.orderType != QStringLiteral("limit") || !row.tradeId || !row.price || !row.symbolName) continue;
            const double price = row.price->toDouble();
            // The quote goes 10% past the limit on the side that fills it: a buy at 200 is quoted
            // 180, a sell at 200 is quoted 220.
            const json filled = server().quotePrice(*row.symbolName,
                                                    row.tradeType == QStringLiteral("buy") ? price * 0.9 : price * 1.1);
            const std::int64_t id = row.tradeId->toInt();
            // A quote may fill other orders or none, so the id is returned when this very order is
            // among the filled; otherwise the next row is tried. Zero stands for no fill, and
            // callers check for it.
            if (std::any_of(filled["filled"].begin(), filled["filled"].end(),
                            [&](const json& f) { return f.get<std::int64_t>() == id; }))
                return id;
        }
        ADD_FAILURE() << "no pending limit order filled";
        return 0;
    }

    // Sends `data` as a "trade" event to the own room, then a price alert whose toast says it was handled.
    void pushToOwnRoom(const json& data) {
        const std::string room = state().ownProfile->userName->toStdString();
        // The counter gives each call its own text, "handled 1", then "handled 2", so a toast from
        // an earlier push can't end the wait.
        const std::string marker = "handled " + std::to_string(++pushes_);
        // The order matters: the alert goes second, so its toast shows that `data` went before it.
        // An emit that reaches no socket fails at once through the `sent` count instead of as a
        // timeout.
        for (const json& event :
             {data, json{{"symbolPriceAlertStatus", 1}, {"symbolPriceAlertData", {{"text", marker}}}}})
            ASSERT_GE(
                server()
                    .send("POST", "/__control/emit",
                          QByteArray::fromStdString(json{{"room", room}, {"event", "trade"}, {"data", event}}.dump()))
                    .json()
                    .value("sent", 0),
                1);
        ASSERT_TRUE(waitUntil([&] {
            return std::any_of(toasts->shown.begin(), toasts->shown.end(),
                               [&](const ToastRequest& t) { return t.message == QString::fromStdString(marker); });
        }));
    }

    // Declared before the app, so it is destroyed after it and the directory outlives its user.
    QTemporaryDir dir;
    std::unique_ptr<MyApp> app;
    std::unique_ptr<RecordingToasts> toasts;
    std::shared_ptr<FakeTimeSource> clock = std::make_shared<FakeTimeSource>(DateTime::now());
    // Longer than any wait before the channel's reconnection.
    static constexpr int reconnectWaitsMs = 10000;
    // Kept apart from `clock`: passing a reconnection wait must not also end a list's reload span.
    std::shared_ptr<FakeTimeSource> reconnects = std::make_shared<FakeTimeSource>();
    int pushes_ = 0;
};

// The channel's first attempts fail: what the lists and the balances missed meanwhile comes with its
// first connection.
TEST_F(CatchUpTest, AFirstConnectionAfterFailedAttemptsCatchesUpTheListsAndTheBalances) {
    // Starts before the app does, so the very first attempt fails. It is lifted by the outage(0,
    // {}) below, not by running out.
    server().outage(120000, {.events = true});
    startApp();
    signIn("client1");
    ASSERT_TRUE(waitUntil([&] { return liveUpdatesLineSays("Live updates disconnected"); }));
    TradeListController* list = openPendingOrders();
    const std::int64_t id = fillAListedOrder(*list);
    ASSERT_NE(id, 0);
    flushEvents();
    // This and the next check prove that the client is behind before the channel returns. Without
    // them the later expectations could pass with no catching up at all.
    ASSERT_TRUE(list->rows.find(id)) << "no event told it";
    ASSERT_FALSE(profileShowsServerBalances()) << "the fill moved the balances";

    // Cleared while the channel is still out, so the counts below hold just what the reconnection
    // caused.
    server().clearRequests();
    server().outage(0, {});
    ASSERT_TRUE(waitReconnecting([&] { return channelJoined(); }));
    EXPECT_TRUE(waitUntil([&] { return !list->rows.find(id); }, catchUpWaitMs)) << "the list caught up";
    EXPECT_TRUE(waitUntil([&] { return profileShowsServerBalances(); }, catchUpWaitMs)) << "the balances caught up";
    ASSERT_TRUE(waitForReplies());
    // Exactly one: zero would mean no reload, two a doubled one. The wait for replies above gives
    // a second load time to show up.
    EXPECT_EQ(server().requests("/api/v1/trade/list").size(), 1u);
    EXPECT_EQ(ownProfileLoads(), 1u);
    EXPECT_FALSE(liveUpdatesLine()->isVisible());
}

// A channel that drops and comes back loads the own balances and the open chat's conversation, each once.
TEST_F(CatchUpTest, AChannelBackLoadsTheBalancesAndTheOpenChatsConversation) {
    startApp();
    signIn("client1");
    // The channel must be up once before the outage, so that what follows is a return and not a
    // first connection as in the test above.
    ASSERT_TRUE(waitUntil([&] { return channelJoined(); }, catchUpWaitMs));
    TradeListController* list = openPendingOrders();
    popUpFunctions::showUserSupportChatPopup();
    auto* chat = core().registry().find<UserSupportChatController>();
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(waitForReplies());
    ASSERT_FALSE(chat->isMessageLoading);
    const std::size_t messagesBefore = chat->messageList.size();
    // The chat message below is sent in this name, so that it lands in the conversation that is
    // open.
    const QString partner = chat->partnerName();
    ASSERT_FALSE(partner.isEmpty());

    server().outage(120000, {.events = true});
    ASSERT_TRUE(waitUntil([&] { return noChannel(); }));
    ASSERT_NE(fillAListedOrder(*list), 0);
    server().send("POST", "/__control/chat-send",
                  QByteArray::fromStdString(
                      json{{"from", partner.toStdString()}, {"to", "client1"}, {"message", "sent while away"}}.dump()));
    flushEvents();
    ASSERT_FALSE(profileShowsServerBalances());
    // The message is on the server but not in the open chat, so its later arrival must come from a
    // reload.
    ASSERT_EQ(chat->messageList.size(), messagesBefore);

    server().clearRequests();
    clock->advance(EventReloads::spanMs);
    server().outage(0, {});
    ASSERT_TRUE(waitReconnecting([&] { return channelJoined(); }));
    EXPECT_TRUE(waitUntil([&] { return profileShowsServerBalances(); }, catchUpWaitMs));
    EXPECT_TRUE(waitUntil(
        [&] {
            // The newest message stands at the front of the list.
            return !chat->messageList.empty() && chat->messageList.front().message == QStringLiteral("sent while away");
        },
        catchUpWaitMs));
    ASSERT_TRUE(waitForReplies());
    // Guards against a reload that appends instead of replacing: with 3 messages before, the right
    // result is 4, while appending the whole conversation would give 7.
    EXPECT_EQ(chat->messageList.size(), messagesBefore + 1) << "each message once";
    EXPECT_EQ(ownProfileLoads(), 1u);
    EXPECT_EQ(server().requests("/api/v1/chat-support/list").size(), 1u);
}

// An unknown outcome and the channel's return close together load a list once within its bound; the
// later cause waits for the span, then loads it once more (the first load may predate what it missed).
TEST_F(CatchUpTest, AnUnknownOutcomeAndTheChannelBackTogetherLoadAListOnceASpan) {
    startApp();
    signIn("client1");
    ASSERT_TRUE(waitUntil([&] { return channelJoined(); }, catchUpWaitMs));
    TradeListController* list = openPendingOrders();
    server().clearRequests();
    const QString squareOff = QStringLiteral("/api/v1/trade/square-off-position");
    // The server drops this request without an answer, so the client can't tell whether the
    // square-off took place.
    server().queue({{"method", "POST"}, {"path", squareOff.toStdString()}, {"drop", true}});
    AllApiCallService calls;
    QObject context;
    bool ended = false;
    calls.squareOffPositionCall({}, *state().ownProfile->userId, &context,
                                [&](std::optional<AllApiCallService::CommonModel>) { ended = true; });
    // Waits for the call to end, whatever its result, so the unknown outcome is the first cause
    // and the channel's return the second.
    ASSERT_TRUE(waitUntil([&] { return ended; }, catchUpWaitMs));
    // Cuts the one open socket without an outage, so the next attempt can succeed.
    ASSERT_EQ(server().send("POST", "/__control/drop-sockets", R"({"mode":"transport"})").json().value("dropped", 0),
              1);
    ASSERT_TRUE(waitUntil([&] { return noChannel(); }));
    ASSERT_TRUE(waitReconnecting([&] { return channelJoined(); }));
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(server().requests("/api/v1/trade/list").size(), 1u);
    // The single load so far belongs to the first cause; the second is held back by the span and
    // not lost.
    EXPECT_TRUE(list->eventReloads().isWaiting());

    // The span runs on the fake clock, so the held load is let go here and the count goes from 1
    // to 2.
    clock->advance(EventReloads::spanMs);
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(server().requests("/api/v1/trade/list").size(), 2u);
    EXPECT_FALSE(list->eventReloads().isWaiting());
}

// A balances event that comes while a profile load is out is made again on that load's profile.
TEST_F(CatchUpTest, ABalancesEventDuringAProfileLoadOutlivesItsReply) {
    startApp();
    signIn("client1");
    ASSERT_TRUE(waitUntil([&] { return channelJoined(); }, catchUpWaitMs));
    // The reply is made now, before the event.
    server().queue({{"method", "POST"},
                    {"path", profilePath},
                    {"body", {{"statusCode", 200}, {"data", json::parse(state().ownProfile->toJson().dump())}}},
                    {"hold", "profile"}});
    server().queue({{"method", "POST"}, {"path", "/api/v1/add-credit"}, {"drop", true}});
    const std::size_t loadsBefore = ownProfileLoads();
    // A write on the balances whose outcome is not known loads the own profile.
    AllApiCallService calls;
    QObject context;
    calls.addCreditCall("100", "", "credit", *state().ownProfile->userId, &context,
                        [](std::optional<AllApiCallService::CommonModel>) {});
    // The request has reached the server and its reply is held, so the event pushed next falls
    // inside the load.
    ASSERT_TRUE(waitUntil([&] { return ownProfileLoads() == loadsBefore + 1; }, catchUpWaitMs));

    // Five different values, so a figure written to the wrong field would show.
    const json figures = {{"credit", 123456.5},
                          {"profitLoss", -321.25},
                          {"brokerageTotal", 45.5},
                          {"marginBalance", 123089.75},
                          {"tradeMarginBalance", 99999.75}};
    pushToOwnRoom({{"userData", figures}});
    // Reads the state's profile afresh on each call, so the same check serves before and after the
    // reply replaces it.
    const auto showsEvent = [&] {
        const auto& p = state().ownProfile;
        return same(p->credit, figures["credit"]) && same(p->profitLoss, figures["profitLoss"]) &&
               same(p->brokerageTotal, figures["brokerageTotal"]) && same(p->marginBalance, figures["marginBalance"]) &&
               same(p->tradeMarginBalance, figures["tradeMarginBalance"]);
    };
    ASSERT_TRUE(showsEvent());
    // Kept to tell when the reply has replaced the profile. Without that wait the last check could
    // pass on the profile from before the reply.
    const auto heldProfile = state().ownProfile;

    server().release("profile");
    ASSERT_TRUE(waitUntil([&] { return state().ownProfile != heldProfile; }, catchUpWaitMs)) << "the reply landed";
    ASSERT_TRUE(waitForReplies());
    EXPECT_TRUE(showsEvent()) << "the event came after the reply was made";
}

// A channel never started says so where the live-updates line shows.
TEST_F(CatchUpTest, AChannelNeverStartedSaysLiveUpdatesOff) {
    struct Case {
        const char* name;
        bool noConstants;
        QUrl eventUrl;
    };
    // Two ways to end up without a socket: a constants reply with null data, and an event address
    // with the ftp scheme.
    const Case cases[] = {
        {"no constants", true, {}},
        {"no usable address", false, QUrl(QStringLiteral("ftp://localhost/"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().reset();
        // Queued before the app starts, so the answer is in place when the constants are asked
        // for.
        if (c.noConstants)
            server().queue({{"method", "POST"},
                            {"path", "/api/v1/constant/list"},
                            {"body", {{"statusCode", 200}, {"data", nullptr}}}});
        startApp(c.eventUrl);
        signIn("client1");
        // No socket was made at all, which sets this apart from a failing channel, whose line
        // reads "Live updates disconnected".
        EXPECT_EQ(SocketIOService::shared().socket(), nullptr);
        EXPECT_TRUE(waitUntil([&] { return liveUpdatesLineSays("Live updates off"); }));
        // Each case needs an app of its own, so this one is taken down before the next round
        // resets the server; the order is that of TearDown.
        toasts.reset();
        app.reset();
    }
}

}  // namespace

}  // namespace catch_up_test
