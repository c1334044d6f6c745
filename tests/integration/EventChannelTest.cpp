#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QWebSocket>
#include <QWebSocketServer>

#include <memory>
#include <string>
#include <vector>

#include "app/MyApp.h"
#include "core/AppCore.h"
#include "model/constantModelClass.h"
#include "model/myUserListModelClass.h"
#include "net/Connectivity.h"
#include "net/ForcedLogout.h"
#include "net/SocketIOService.h"
#include "net/socketio/SocketIoClient.h"
#include "support/FakeProbe.h"
#include "support/FakeTimeSource.h"
#include "support/RecordingToasts.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "ui/shell/MainContainerController.h"
#include "ui/shell/SignInController.h"

namespace event_channel_test {

namespace {

using nlohmann::json;

// As in testserver/fixtures/constants.json.
const std::string fixtureToken = "sio-demo-7f3c9a1e5b2d4c8f";
// The role table further down pairs roles 1 and 2 with the admin channel, 3 with the master
// channel, and 4 and 5 with the client channel.
const QString adminChannel = QStringLiteral("zoliq-announcement-admin");
const QString masterChannel = QStringLiteral("zoliq-announcement-master");
const QString clientChannel = QStringLiteral("zoliq-announcement-client");

// Waits for the network; long enough for a reconnection or three refused attempts.
constexpr int networkWaitMs = 15000;

// One event a client sent, as the stand-in recorded it.
struct Sent {
    // Tells connections apart: a reconnected client gets a new id, so comparing whole records also
    // proves which connection sent what.
    std::string socketId;
    std::string event;
    std::string argument;  // the first argument; empty when it is not a string
    // Member-wise equality lets a test compare a complete, ordered list of events in one
    // expectation.
    bool operator==(const Sent&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Sent;
// hasEventCount relies on it for a readable failure text.
void PrintTo(const Sent& s, std::ostream* os) {
    *os << '{' << s.socketId << ' ' << s.event << ' ' << s.argument << '}';
}

// The stand-in's Socket.IO side, through its control interface.
class EventServer {
public:
    // Keeps a reference, so the server must outlive this object.
    explicit EventServer(const TestServer& server) : server_(server) {}

    // Asks the server afresh on each call. An answer that is not a JSON object gives an empty list
    // instead of an exception from value(), so a polling caller simply tries again.
    std::vector<Sent> events() const {
        std::vector<Sent> out;
        const json answer = server_.send("GET", QStringLiteral("/__control/events")).json();
        if (!answer.is_object()) return out;
        for (const json& e : answer.value("events", json::array())) {
            const json args = e.value("args", json::array());
            // Arguments ["room a"] give "room a"; an empty list or [5] gives an empty string, so a
            // test cannot tell those two apart here.
            const std::string first = !args.empty() && args[0].is_string() ? args[0].get<std::string>() : "";
            out.push_back({e.value("socketId", ""), e.value("event", ""), first});
        }
        return out;
    }
    json sockets() const { return control("GET", "/__control/sockets").value("sockets", json::array()); }
    int refused() const { return control("GET", "/__control/sockets").value("refused", 0); }
    // The server's list keeps closed sockets too, so its size counts the connections made so far,
    // while this counts those still open.
    int openSockets() const {
        int open = 0;
        for (const json& s : sockets()) open += s.value("connected", false) ? 1 : 0;
        return open;
    }
    // `data` is raw JSON text, so the test decides its exact form.
    int push(const std::string& room, const std::string& data, const std::string& event = "trade") const {
        // Put together by hand because parsing `data` and dumping it again could reorder keys or
        // reformat numbers. Room and event go through dump() for quoting and escaping: room a with
        // data 2450 becomes {"room":"room a","event":"trade","data":2450}.
        const std::string body =
            R"({"room":)" + json(room).dump() + R"(,"event":)" + json(event).dump() + R"(,"data":)" + data + "}";
        // The number of sockets the event went to. 0 means an empty room, while -1 means the
        // answer had no such field, so the two cannot be confused.
        return control("POST", "/__control/emit", body).value("sent", -1);
    }
    // The tests use two modes: "transport" cuts the connection, after which the client reconnects,
    // and "disconnect" ends the session on purpose, after which it does not.
    int drop(const std::string& mode) const {
        return control("POST", "/__control/drop-sockets", json{{"mode", mode}}.dump()).value("dropped", -1);
    }
    // Engine.IO announces these values to a client in its opening packet, so call this before the
    // client connects.
    void ping(int interval, int timeout) const {
        control("POST", "/__control/socket-ping", json{{"pingInterval", interval}, {"pingTimeout", timeout}}.dump());
    }

private:
    // Turns any answer that is not an object into an empty one, so the callers' value() calls fall
    // back to their defaults instead of throwing.
    json control(const char* method, const char* path, const std::string& body = {}) const {
        const json answer = server_.send(method, QString::fromLatin1(path), QByteArray::fromStdString(body)).json();
        return answer.is_object() ? answer : json::object();
    }
    const TestServer& server_;
};

// Waits for at least `n` recorded events; says what there was when the count is not `n`.
testing::AssertionResult hasEventCount(const EventServer& events, std::size_t n) {
    // The result is ignored on purpose, since the exact comparison below decides. Waiting for "at
    // least" ends at once when there are too many: with 4 events where 3 are expected, the failure
    // lists all 4 without sitting out the time limit.
    waitUntil([&] { return events.events().size() >= n; }, networkWaitMs);
    const std::vector<Sent> all = events.events();
    if (all.size() == n) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "expected " << n << " events, got " << testing::PrintToString(all);
}

// Sorted so that comparisons do not depend on the order in which the server lists the rooms; a
// socket without the field counts as being in none.
std::vector<std::string> roomsOf(const json& socket) {
    std::vector<std::string> rooms = socket.value("rooms", std::vector<std::string>{});
    std::sort(rooms.begin(), rooms.end());
    return rooms;
}

// ---------------------------------------------------------------------------------------------
// The client alone against the real socket.io server.

class SocketIoClientTest : public StandInTest {
protected:
    // The callbacks set in make() write to lists declared after `client`, which are therefore
    // destroyed before it. Ending the client here makes sure it is gone while they still exist.
    void TearDown() override { client.reset(); }

    SocketIoClient::Options options(const std::string& token = fixtureToken) const {
        SocketIoClient::Options o;
        o.address = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server().restPort()));
        o.auth = nlohmann::ordered_json{{"token", token}};
        // Only the waits before a reconnection use this clock; ping and connect time-outs still
        // take real time in these tests.
        o.reconnectClock = clock;
        return o;
    }

    // The client has scheduled reconnection `n` (counted from 1): its wait is passed at once.
    void passReconnectWait(std::size_t n) {
        // The wait must be recorded before its length can be read below. A failed ASSERT leaves
        // only this helper, not the test that called it.
        ASSERT_TRUE(waitUntil([&] { return retries.size() >= n; }, networkWaitMs));
        // The delay is randomised, so the clock moves by the length the client reported, for
        // example 1200 ms when it chose 1200.
        clock->advance(retries[n - 1].second);
    }

    // Registers the counters before anything is opened, so the first attempt is counted as well.
    // Opening is a separate step, which lets a test add its own listeners in between.
    void make(SocketIoClient::Options o) {
        client = std::make_unique<SocketIoClient>(std::move(o));
        client->onConnecting([this] { ++attempts; });
        client->onConnect([this] { ++connects; });
        client->onDisconnect([this](const QString& reason) { disconnects << reason; });
        client->onConnectError([this](const QString& error) { connectErrors << error; });
        client->onReconnectScheduled([this](int attempt, int delayMs) { retries.push_back({attempt, delayMs}); });
    }

    // Good for the first connection only: once `connects` is 1 this returns at once, so tests of a
    // reconnection wait for a count of 2 themselves.
    bool connectNow() {
        client->open();
        return waitUntil([&] { return connects > 0; }, networkWaitMs);
    }

    EventServer events{server()};
    // The clock of the waits before a reconnection.
    std::shared_ptr<FakeTimeSource> clock = std::make_shared<FakeTimeSource>();
    std::unique_ptr<SocketIoClient> client;
    // Counts each start of an attempt, including those that fail; `connects` counts the accepted
    // ones. An unchanged value after a close shows that nothing was retried.
    int attempts = 0;
    int connects = 0;
    QStringList disconnects;
    QStringList connectErrors;
    // Attempt number, counted from 1, and the chosen delay in milliseconds, one entry for each
    // scheduled reconnection.
    std::vector<std::pair<int, int>> retries;
};

TEST_F(SocketIoClientTest, ConnectsWithTheAuthPayloadAndEventsGoBothWays) {
    make(options());
    std::vector<SocketIoClient::Arguments> received;
    client->on("trade", [&](const SocketIoClient::Arguments& a) { received.push_back(a); });
    // Fails the test if an event is handed to a listener registered under another name.
    client->on("other", [&](const SocketIoClient::Arguments&) { ADD_FAILURE() << "a listener of another event"; });
    ASSERT_TRUE(connectNow());
    EXPECT_TRUE(client->isConnected());
    EXPECT_FALSE(client->id().isEmpty());

    const json sockets = events.sockets();
    ASSERT_EQ(sockets.size(), 1u);
    EXPECT_EQ(sockets[0]["auth"], json({{"token", fixtureToken}}));
    EXPECT_EQ(sockets[0]["id"], client->id().toStdString());

    EXPECT_TRUE(client->send("subscribe", "room a"));
    // Waiting for the record matters beyond the count: the pushes below reach this client only
    // once the server has put it in the room.
    ASSERT_TRUE(hasEventCount(events, 1));
    EXPECT_EQ(events.events()[0], (Sent{client->id().toStdString(), "subscribe", "room a"}));
    EXPECT_EQ(roomsOf(events.sockets()[0]), std::vector<std::string>{"room a"});

    struct Case {
        std::string data;  // as the server sends it
        // Set only when the argument is a JSON string, and then holds the decoded text; the raw
        // JSON is compared for each case. So 2450 gives the text 2450 and no string, while a
        // quoted text gives both forms.
        std::optional<QString> string;
    };
    // The first case has "a" after "tradeStatus" and a fractional price, so a client that parsed
    // the data and wrote it out with sorted keys would not give back the same text.
    const Case cases[] = {
        {R"({"trade":{"tradeId":"t1","price":2450.5,"quantity":10},"tradeStatus":1,"a":null})", std::nullopt},
        {R"("plain \"quoted\" text")", QStringLiteral("plain \"quoted\" text")},
        {"2450", std::nullopt},
        {R"([1,"x",{"b":true}])", std::nullopt},
        {"null", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        const std::size_t before = received.size();
        EXPECT_EQ(events.push("room a", c.data), 1);
        ASSERT_TRUE(waitUntil([&] { return received.size() == before + 1; }));
        ASSERT_EQ(received.back().size(), 1u);
        EXPECT_EQ(received.back()[0].json.toStdString(), c.data);
        EXPECT_EQ(received.back()[0].string, c.string);
    }
    // 0 rather than -1: the server handled the request but found nobody in that room.
    EXPECT_EQ(events.push("another room", "{}"), 0);
    EXPECT_TRUE(disconnects.isEmpty());
}

TEST_F(SocketIoClientTest, PingsAreAnsweredOverSeveralIntervals) {
    events.ping(100, 300);
    make(options());
    ASSERT_TRUE(connectNow());
    // Every ping unanswered for 300 ms would end the socket on the server's side.
    ASSERT_TRUE(waitUntil(
        [&] {
            // Six pongs at one ping every 100 ms take about 600 ms, twice the 300 ms time-out, so
            // a client that left pings unanswered could not get this far.
            const json s = events.sockets();
            return s.size() == 1 && s[0].value("pongs", 0) >= 6;
        },
        networkWaitMs));
    const json sockets = events.sockets();
    ASSERT_EQ(sockets.size(), 1u);
    EXPECT_TRUE(sockets[0].value("connected", false));
    EXPECT_TRUE(client->isConnected());
    EXPECT_EQ(connects, 1);
    EXPECT_TRUE(disconnects.isEmpty());
}

TEST_F(SocketIoClientTest, ADroppedTransportReconnectsAndRunsTheConnectHandlerAgain) {
    make(options());
    // Added beside the handler from make(), not in place of it: the test needs both the counter
    // and this send to run on each connection.
    client->onConnect([this] { client->send("subscribe", "room a"); });
    ASSERT_TRUE(connectNow());
    const std::string firstId = client->id().toStdString();
    ASSERT_TRUE(hasEventCount(events, 1));

    EXPECT_EQ(events.drop("transport"), 1);
    passReconnectWait(1);
    ASSERT_TRUE(waitUntil([&] { return connects == 2; }, networkWaitMs));
    // The reason tells a lost transport from a deliberate disconnect, and that difference decides
    // whether the client reconnects.
    EXPECT_EQ(disconnects, QStringList{"transport close"});
    ASSERT_EQ(retries.size(), 1u);
    EXPECT_EQ(retries[0].first, 1);
    // The first wait is 1000 ms moved by at most half: 1000 - 500 = 500 up to 1000 + 500 = 1500.
    EXPECT_GE(retries[0].second, 500);
    EXPECT_LE(retries[0].second, 1500);

    const std::string secondId = client->id().toStdString();
    // To the server a reconnection is a new socket that starts without rooms, which is why the
    // subscription has to be sent again from the connect handler.
    EXPECT_NE(secondId, firstId);
    ASSERT_TRUE(hasEventCount(events, 2));
    EXPECT_EQ(events.events(),
              (std::vector<Sent>{{firstId, "subscribe", "room a"}, {secondId, "subscribe", "room a"}}));
    const json sockets = events.sockets();
    ASSERT_EQ(sockets.size(), 2u);
    // The default is the opposite of what is expected, so a missing field fails the check instead
    // of passing it.
    EXPECT_FALSE(sockets[0].value("connected", true));
    EXPECT_TRUE(sockets[1].value("connected", false));
    EXPECT_EQ(roomsOf(sockets[1]), std::vector<std::string>{"room a"});
}

TEST_F(SocketIoClientTest, ARefusedTokenIsRetriedWithGrowingWaits) {
    make(options("not the token"));
    client->open();
    // The first attempt runs on open(); passing two waits adds two more, which makes the three
    // errors awaited below.
    passReconnectWait(1);
    passReconnectWait(2);
    ASSERT_TRUE(waitUntil([&] { return connectErrors.size() >= 3; }, networkWaitMs));
    for (const QString& e : connectErrors) EXPECT_EQ(e, "Invalid token");
    EXPECT_EQ(connects, 0);
    EXPECT_FALSE(client->isConnected());
    EXPECT_GE(events.refused(), 3);
    EXPECT_TRUE(events.sockets().empty());

    // Each wait is the doubled base, capped at 5 s, moved by up to half of it.
    struct Bounds {
        int low;
        int high;
    };
    // The bases are 1000, 2000 and 4000 ms. Half either way gives 500 to 1500, 1000 to 3000 and
    // 2000 to 6000, and the 5 s cap lowers the last bound to 5000.
    const Bounds bounds[] = {{500, 1500}, {1000, 3000}, {2000, 5000}};
    ASSERT_GE(retries.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(retries[i].first, static_cast<int>(i) + 1);
        EXPECT_GE(retries[i].second, bounds[i].low) << "attempt " << i + 1;
        EXPECT_LE(retries[i].second, bounds[i].high) << "attempt " << i + 1;
    }
}

TEST_F(SocketIoClientTest, OurOwnDisconnectIsNotFollowedByAReconnection) {
    make(options());
    ASSERT_TRUE(connectNow());
    client->close();
    EXPECT_EQ(client->state(), SocketIoClient::State::Closed);
    EXPECT_EQ(disconnects, QStringList{"io client disconnect"});
    // A send on a closed client is refused, not kept for later; the empty event list at the end
    // confirms that nothing arrived.
    EXPECT_FALSE(client->send("subscribe", "late"));
    // close() takes effect locally at once, but the server learns of it over the network, so its
    // view has to be awaited.
    ASSERT_TRUE(waitUntil([&] {
        const json s = events.sockets();
        return s.size() == 1 && !s[0].value("connected", true);
    }));
    EXPECT_EQ(events.sockets()[0].value("disconnectReason", ""), "client namespace disconnect");
    // The order shows that nothing is pending: the first flush lets queued work set a wait, the
    // clock then passes it, and the second flush lets an attempt start if there was one.
    flushEvents();
    clock->advance(5000);  // longer than the first reconnection could wait
    flushEvents();
    EXPECT_EQ(client->state(), SocketIoClient::State::Closed);
    EXPECT_EQ(events.sockets().size(), 1u);
    EXPECT_EQ(attempts, 1);
    EXPECT_TRUE(retries.empty());
    EXPECT_TRUE(events.events().empty());
}

TEST_F(SocketIoClientTest, TheServersDisconnectIsNotFollowedByAReconnection) {
    make(options());
    ASSERT_TRUE(connectNow());
    EXPECT_EQ(events.drop("disconnect"), 1);
    ASSERT_TRUE(waitUntil([&] { return !disconnects.isEmpty(); }));
    EXPECT_EQ(disconnects, QStringList{"io server disconnect"});
    // A disconnect sent by the server counts as deliberate, so the client ends up closed, just as
    // after its own close().
    EXPECT_EQ(client->state(), SocketIoClient::State::Closed);
    flushEvents();
    clock->advance(5000);
    flushEvents();
    EXPECT_EQ(client->state(), SocketIoClient::State::Closed);
    EXPECT_EQ(events.sockets().size(), 1u);
    EXPECT_EQ(attempts, 1);
    EXPECT_TRUE(retries.empty());

    // Opening again is the caller's choice.
    client->open();
    EXPECT_TRUE(waitUntil([&] { return connects == 2; }, networkWaitMs));
}

TEST_F(SocketIoClientTest, AnUnreachableServerIsRetried) {
    SocketIoClient::Options o = options();
    // The test needs a local port that nothing listens on, so that the connection itself fails and
    // no server gets to answer.
    o.address = QUrl(QStringLiteral("http://127.0.0.1:9"));
    make(std::move(o));
    client->open();
    passReconnectWait(1);
    ASSERT_TRUE(waitUntil([&] { return connectErrors.size() >= 2; }, networkWaitMs));
    EXPECT_GE(attempts, 2);
    // A failed attempt leaves the client trying; only the explicit close() below ends the series.
    EXPECT_NE(client->state(), SocketIoClient::State::Closed);
    client->close();
    EXPECT_EQ(client->state(), SocketIoClient::State::Closed);
    // Taken after close(), since the number of attempts until then depends on timing; what matters
    // is that it no longer grows.
    const int before = attempts;
    flushEvents();
    clock->advance(10000);  // past any wait the client had set
    flushEvents();
    EXPECT_EQ(attempts, before);
    EXPECT_TRUE(disconnects.isEmpty()) << "it never was connected";
}

// An Engine.IO peer that the real server cannot imitate: one that stops pinging, or that never
// answers at all.
class FakeEngineServer : public QObject {
public:
    // The first mode completes both handshakes, sends one ping and then nothing more. The second
    // accepts the WebSocket but does not send the Engine.IO opening packet.
    enum class Mode { OnePingThenSilent, Mute };

    explicit FakeEngineServer(Mode mode)
        : mode_(mode), server_(QStringLiteral("fake"), QWebSocketServer::NonSecureMode) {
        // Port 0 lets the system pick a free one, which address() reads back, so parallel runs do
        // not collide.
        server_.listen(QHostAddress::LocalHost, 0);
        connect(&server_, &QWebSocketServer::newConnection, this, [this] {
            while (QWebSocket* ws = server_.nextPendingConnection()) accept(ws);
        });
    }
    ~FakeEngineServer() override { server_.close(); }

    QUrl address() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort())); }

    int connections = 0;
    QStringList requests;  // path and query of each handshake
    QStringList received;

private:
    // Counts and records the request before looking at the mode, so a mute server still shows how
    // often a client tried.
    void accept(QWebSocket* ws) {
        // Ties the socket's lifetime to this object, so nothing has to delete it separately.
        ws->setParent(this);
        ++connections;
        requests << ws->requestUrl().path() + QLatin1Char('?') + ws->requestUrl().query();
        if (mode_ == Mode::Mute) return;
        connect(ws, &QWebSocket::textMessageReceived, this, [this, ws](const QString& text) {
            received << text;
            // "40" is an Engine.IO message (4) holding a Socket.IO connect (0). The reply accepts
            // it with an id, and the "2" after it is the single ping, which a client answers with
            // "3".
            if (text.startsWith(QLatin1String("40"))) {
                ws->sendTextMessage(QStringLiteral(R"(40{"sid":"fake"})"));
                ws->sendTextMessage(QStringLiteral("2"));
            }
        });
        // The opening packet, type 0. With an interval and a time-out of 200 ms each, a client
        // should give up after 400 ms without a ping.
        ws->sendTextMessage(
            QStringLiteral(R"(0{"sid":"e1","upgrades":[],"pingInterval":200,"pingTimeout":200,"maxPayload":1000000})"));
    }

    Mode mode_;
    QWebSocketServer server_;
};

TEST_F(SocketIoClientTest, NoPingWithinIntervalAndTimeOutIsALostTransport) {
    FakeEngineServer fake(FakeEngineServer::Mode::OnePingThenSilent);
    SocketIoClient::Options o = options();
    o.address = fake.address();
    make(std::move(o));
    ASSERT_TRUE(connectNow());
    EXPECT_EQ(client->id(), "fake");
    // Comes from the real-time ping watch, about 400 ms after the only ping, so no clock has to be
    // advanced here.
    ASSERT_TRUE(waitUntil([&] { return !disconnects.isEmpty(); }));
    EXPECT_EQ(disconnects, QStringList{"ping timeout"});
    passReconnectWait(1);
    ASSERT_TRUE(waitUntil([&] { return connects == 2; }, networkWaitMs)) << "a lost transport is reconnected";

    ASSERT_GE(fake.requests.size(), 2);
    // Pins the exact handshake address: protocol version 4, and WebSocket from the start without a
    // polling phase.
    EXPECT_EQ(fake.requests[0], "/socket.io/?EIO=4&transport=websocket");
    ASSERT_GE(fake.received.size(), 2);
    // Compared as text, so the auth payload must follow the packet type directly and contain no
    // added spaces.
    EXPECT_EQ(fake.received[0], QString::fromStdString(R"(40{"token":")" + fixtureToken + R"("})"));
    EXPECT_EQ(fake.received[1], "3") << "the ping is answered";
}

TEST_F(SocketIoClientTest, AnAttemptWithoutAnswerTimesOutAndIsRetried) {
    FakeEngineServer fake(FakeEngineServer::Mode::Mute);
    SocketIoClient::Options o = options();
    o.address = fake.address();
    // Keeps the test short: this time-out runs in real time and is 20 s by default.
    o.connectTimeoutMs = 300;
    make(std::move(o));
    EXPECT_EQ(client->options().connectTimeoutMs, 300);
    client->open();
    ASSERT_TRUE(waitUntil([&] { return !connectErrors.isEmpty(); }));
    EXPECT_EQ(connectErrors.first(), "timeout");
    passReconnectWait(1);
    // The peer accepts both WebSockets, yet `connects` stays 0, because a connection counts only
    // once the Socket.IO handshake is answered.
    EXPECT_TRUE(waitUntil([&] { return fake.connections >= 2; }, networkWaitMs));
    EXPECT_EQ(connects, 0);
}

// Other tests build on these values: the bounds of the reconnection waits follow from the delay,
// its maximum and the factor, so changing a default means changing those bounds too.
TEST(SocketIoClientDefaults, TheUsualSocketIoValues) {
    const SocketIoClient::Options o;
    EXPECT_EQ(o.path, "/socket.io");
    EXPECT_EQ(o.connectTimeoutMs, 20000);
    EXPECT_TRUE(o.reconnection);
    EXPECT_EQ(o.reconnectionDelayMs, 1000);
    EXPECT_EQ(o.reconnectionDelayMaxMs, 5000);
    EXPECT_EQ(o.randomizationFactor, 0.5);
}

// ---------------------------------------------------------------------------------------------
// The event channel of a session.

struct Profile {
    const char* userName;
    std::int64_t role;
    const char* parentUser;  // null: none
};

// Without a parent user the field keeps its default, as for the superadmin at the top.
std::shared_ptr<myUserListModelClass::UserData> profileOf(const Profile& p) {
    auto user = std::make_shared<myUserListModelClass::UserData>();
    user->userName = QString::fromUtf8(p.userName);
    user->role = Num::integer(p.role);
    if (p.parentUser) user->parentUser = QString::fromUtf8(p.parentUser);
    return user;
}

// Runs the channel on an AppCore alone, without windows or a sign-in: the tests fill in the state
// themselves and call the session hooks directly.
class EventChannelTest : public StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        core = std::make_unique<AppCore>(testSettings(dir, &server()));
        SocketIOService::installSessionHooks(*core);
        // Set before a channel is started, so that the sockets made later wait on the fake clock.
        SocketIOService::of(*core).setReconnectClock(clock);
        auto constants = std::make_shared<constantModelClass::ConstantData>();
        constants->socketIoToken = QString::fromStdString(fixtureToken);
        constants->announcementBroadcastChannel = adminChannel;
        constants->announcementBroadcastMasterChannel = masterChannel;
        constants->announcementBroadcastClientChannel = clientChannel;
        // The token and channel names are taken from here when the channel starts; without
        // constants no socket is made, as a test below shows.
        core->state().constants = constants;
    }
    void TearDown() override { core.reset(); }

    MainState& state() { return core->state(); }
    SessionHooks& hooks() { return core->sessionHooks(); }
    // Null both when there is no service in the state and when the service holds no socket, so a
    // check for null covers either.
    SocketIoClient* socket() { return state().socketIO ? state().socketIO->socket() : nullptr; }
    std::string socketId() { return socket() ? socket()->id().toStdString() : std::string(); }

    // The profile has to be in place first, because it decides which room and channel are joined
    // once the connection is accepted.
    void startAs(const Profile& p) {
        state().ownProfile = profileOf(p);
        hooks().startEventChannel();
    }
    testing::AssertionResult eventCountIs(std::size_t n) { return hasEventCount(events, n); }
    // The three sends expected on each accepted connection: leave the room, join it again, then
    // join the announcement channel.
    std::vector<Sent> joins(const std::string& id, const QString& room, const QString& channel) {
        return {{id, "unsubscribe", room.toStdString()},
                {id, "subscribe", room.toStdString()},
                {id, "subscribe", channel.toStdString()}};
    }

    // The socket lost its transport and waits to reconnect: that wait is passed at once.
    void passReconnectWait() {
        ASSERT_TRUE(waitUntil([&] { return socket() && socket()->state() == SocketIoClient::State::Reconnecting; },
                              networkWaitMs));
        // Twice the base delay, 2000 ms, is past the longest first wait of 1500 ms. It would not
        // surely cover a second wait, which can reach 3000 ms.
        clock->advance(socket()->options().reconnectionDelayMs * 2);
    }

    // Everything the stand-in sent to the held socket before this call has arrived and been handled.
    void receiveAllSent(const std::string& room) {
        // Shared with the listener, which stays registered on the socket after this function has
        // returned.
        auto arrived = std::make_shared<bool>(false);
        socket()->on("sentinel", [arrived](const SocketIoClient::Arguments&) { *arrived = true; });
        // Messages on one socket arrive in the order they were sent, so once this one is here the
        // earlier ones are too. That lets a test prove that something did not happen without
        // sleeping.
        ASSERT_EQ(events.push(room, "{}", "sentinel"), 1);
        ASSERT_TRUE(waitUntil([&] { return *arrived; }));
        // Arrival is not enough: trade events are worked off in later turns, so the queue must be
        // empty as well.
        ASSERT_TRUE(waitUntil([&] { return !SocketIOService::of(*core).tradeTurns().isPending(); }));
    }

    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    EventServer events{server()};
    RecordingToasts toasts;
    // The clock of the waits before a reconnection.
    std::shared_ptr<FakeTimeSource> clock = std::make_shared<FakeTimeSource>();
};

TEST_F(EventChannelTest, EachRoleLeavesAndRejoinsItsRoomAndJoinsItsChannelThenLeavesAtLogout) {
    struct Case {
        Profile profile;
        const char* room;
        QString channel;
    };
    // Role 2 uses the room of its parent user, hence "superadmin" for admin1; the others use their
    // own name. Role 5 shares the client channel with role 4.
    const Case cases[] = {
        {{"superadmin", 1, nullptr}, "superadmin", adminChannel},
        {{"admin1", 2, "superadmin"}, "superadmin", adminChannel},
        {{"master1", 3, "admin1"}, "master1", masterChannel},
        {{"client1", 4, "master1"}, "client1", clientChannel},
        {{"broker1", 5, "admin1"}, "broker1", clientChannel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile.userName);
        // Clears what the previous role left behind, so that the exact counts of 3 and 4 events
        // start from zero.
        server().reset();
        startAs(c.profile);
        ASSERT_NE(socket(), nullptr);
        ASSERT_TRUE(eventCountIs(3));
        const std::string id = socketId();
        EXPECT_EQ(events.events(), joins(id, c.room, c.channel));
        json sockets = events.sockets();
        ASSERT_EQ(sockets.size(), 1u);
        EXPECT_EQ(sockets[0]["auth"], json({{"token", fixtureToken}}));
        std::vector<std::string> expectedRooms{c.room, c.channel.toStdString()};
        std::sort(expectedRooms.begin(), expectedRooms.end());
        EXPECT_EQ(roomsOf(sockets[0]), expectedRooms);

        // The logouts' leave step.
        hooks().leaveEventChannel();
        // The socket is let go at once, yet the unsubscribe checked next must still reach the
        // server, so it has to be sent before the disconnect.
        EXPECT_EQ(socket(), nullptr);
        ASSERT_TRUE(eventCountIs(4));
        EXPECT_EQ(events.events().back(), (Sent{id, "unsubscribe", c.room}));
        ASSERT_TRUE(waitUntil([&] { return events.openSockets() == 0; }));
        EXPECT_EQ(events.sockets()[0].value("disconnectReason", ""), "client namespace disconnect");
    }
}

TEST_F(EventChannelTest, TheThreeSendsAreRepeatedInOrderAfterADrop) {
    startAs({"master1", 3, "admin1"});
    ASSERT_TRUE(eventCountIs(3));
    const std::string firstId = socketId();

    EXPECT_EQ(events.drop("transport"), 1);
    passReconnectWait();
    ASSERT_TRUE(eventCountIs(6));
    const std::string secondId = socketId();
    EXPECT_NE(secondId, firstId);
    std::vector<Sent> expected = joins(firstId, "master1", masterChannel);
    // The same three sends follow under the new id, which makes six; nothing else may come between
    // the two groups.
    for (const Sent& s : joins(secondId, "master1", masterChannel)) expected.push_back(s);
    EXPECT_EQ(events.events(), expected);
    const json sockets = events.sockets();
    ASSERT_EQ(sockets.size(), 2u);
    EXPECT_EQ(roomsOf(sockets[1]), (std::vector<std::string>{"master1", masterChannel.toStdString()}));
}

TEST_F(EventChannelTest, AForcedLogoutLeavesTheRoomAndTheChannelStaysClosed) {
    startAs({"admin1", 2, "superadmin"});
    ASSERT_TRUE(eventCountIs(3));
    const std::string id = socketId();
    state().signedInUserId = 2;

    session::forcedLogout(*core, session::expiredMessage);
    // The socket is given up within the call itself; only the server's view of it has to be waited
    // for.
    EXPECT_EQ(socket(), nullptr);
    ASSERT_TRUE(eventCountIs(4));
    EXPECT_EQ(events.events().back(), (Sent{id, "unsubscribe", "superadmin"}));
    ASSERT_TRUE(waitUntil([&] { return events.openSockets() == 0; }));
    flushEvents();
    clock->advance(10000);  // past any wait a socket could have set
    flushEvents();
    EXPECT_EQ(events.sockets().size(), 1u);
    EXPECT_EQ(events.events().size(), 4u);
}

TEST_F(EventChannelTest, TheSignInScreenClosesTheChannelWithoutLeaving) {
    startAs({"client1", 4, "master1"});
    ASSERT_TRUE(eventCountIs(3));
    // Unlike the leave hook, this closes the socket without sending an unsubscribe first, so the
    // count stays at 3.
    hooks().releaseEventChannel();
    EXPECT_EQ(socket(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return events.openSockets() == 0; }));
    flushEvents();
    clock->advance(10000);  // past any wait a socket could have set
    flushEvents();
    EXPECT_EQ(events.events().size(), 3u) << "no \"unsubscribe\"";
    EXPECT_EQ(events.sockets().size(), 1u);

    // Nothing held: the leave step has nothing to do.
    hooks().leaveEventChannel();
    hooks().releaseEventChannel();
    flushEvents();
    EXPECT_EQ(events.events().size(), 3u);
}

TEST_F(EventChannelTest, WithoutConstantsNoSocketIsMadeAndAHeldOneStays) {
    // Holds the constants while the state is emptied, so the same ones can be put back.
    auto constants = state().constants;
    state().constants.reset();
    startAs({"client1", 4, "master1"});
    EXPECT_EQ(socket(), nullptr);

    state().constants = constants;
    hooks().startEventChannel();
    ASSERT_TRUE(eventCountIs(3));
    SocketIoClient* held = socket();

    state().constants.reset();
    hooks().startEventChannel();
    // The same object, not a replacement: a start without constants returns without touching the
    // socket already held.
    EXPECT_EQ(socket(), held);
    flushEvents();
    EXPECT_TRUE(held->isConnected());
    EXPECT_EQ(events.sockets().size(), 1u);
}

TEST_F(EventChannelTest, WithoutAProfileTheSocketConnectsButJoinsNothing) {
    state().ownProfile.reset();
    hooks().startEventChannel();
    ASSERT_TRUE(waitUntil([&] { return events.openSockets() == 1; }, networkWaitMs));
    // Rooms are joined when the connection is accepted, if at all.
    ASSERT_TRUE(waitUntil([&] { return socket() && socket()->isConnected(); }, networkWaitMs));
    flushEvents();
    EXPECT_TRUE(events.events().empty());
    EXPECT_TRUE(roomsOf(events.sockets()[0]).empty());

    // Leaving without a profile names no room but still closes.
    hooks().leaveEventChannel();
    EXPECT_EQ(socket(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return events.openSockets() == 0; }));
    EXPECT_TRUE(events.events().empty());
}

TEST_F(EventChannelTest, ATradeEventReachesTheHandlerAsItsJsonText) {
    std::vector<std::string> trades;
    SocketIOService::of(*core).setTradeHandler([&](const QByteArray& text) { trades.push_back(text.toStdString()); });
    startAs({"client1", 4, "master1"});
    ASSERT_TRUE(eventCountIs(3));

    const std::string data = R"({"trade":{"tradeId":"t1","price":2450.5,"status":"executed"},"tradeStatus":1})";
    EXPECT_EQ(events.push("client1", data), 1);
    ASSERT_TRUE(waitUntil([&] { return trades.size() == 1; }));
    // Equal as text: the handler gets the JSON as the server sent it, with key order and numbers
    // unchanged.
    EXPECT_EQ(trades[0], data);

    const std::string announcement = R"({"announcementStatus":1,"announcementData":"Market opens at 9:15"})";
    // Announcements use the same event name as trades, since push() defaults to "trade", and so
    // reach the same handler; only the room differs.
    EXPECT_EQ(events.push(clientChannel.toStdString(), announcement), 1);
    ASSERT_TRUE(waitUntil([&] { return trades.size() == 2; }));
    EXPECT_EQ(trades[1], announcement);

    // Another event's name is not the trade handler's.
    EXPECT_EQ(events.push("client1", "{}", "chat"), 1);
    receiveAllSent("client1");
    EXPECT_EQ(trades.size(), 2u);
}

TEST_F(EventChannelTest, EventsThatCameWhileTheWindowWasBusyAreEachAppliedInOrder) {
    std::vector<std::string> trades;
    SocketIOService& service = SocketIOService::of(*core);
    // Stores each text in the order it is handled, so the comparison at the end checks order,
    // losses and duplicates at once.
    service.setTradeHandler([&](const QByteArray& text) { trades.push_back(text.toStdString()); });
    // One event a turn, so a burst is worked off over several turns.
    service.tradeTurns().setBudgetUs(0);
    startAs({"client1", 4, "master1"});
    ASSERT_TRUE(eventCountIs(3));

    // The same event twice in a row is still two events.
    const std::vector<std::string> sent{R"({"n":1})", R"({"n":2})", R"({"n":2})", R"({"n":3})",
                                        R"({"n":4})", R"({"n":5})", R"({"n":6})", R"({"n":7})"};
    // The pushes need a thread of their own because the main thread is kept busy below and could
    // not send them itself.
    std::unique_ptr<QThread> pusher(QThread::create([&] {
        for (const std::string& data : sent) events.push("client1", data);
    }));
    pusher->start();
    QElapsedTimer busy;
    busy.start();
    // Deliberately runs no event loop, so the events pile up unhandled until the pushes are done.
    // The limit of 60 s keeps a stuck pusher from hanging the test here.
    while (!pusher->isFinished() && busy.elapsed() < 60000) {
    }
    ASSERT_TRUE(pusher->wait(60000));
    ASSERT_TRUE(waitUntil([&] { return trades.size() == sent.size(); }));
    EXPECT_EQ(trades, sent);
}

TEST_F(EventChannelTest, SigningInAsAnotherUserLeavesNoHandlerOfTheFirstSession) {
    std::vector<std::string> trades;
    SocketIOService::of(*core).setTradeHandler([&](const QByteArray& text) { trades.push_back(text.toStdString()); });
    startAs({"client1", 4, "master1"});
    ASSERT_TRUE(eventCountIs(3));
    const std::string firstId = socketId();
    SocketIoClient* first = socket();

    // Back to the sign-in screen, then in as a master.
    hooks().releaseEventChannel();
    state().ownProfile.reset();
    startAs({"master1", 3, "admin1"});
    ASSERT_NE(socket(), nullptr);
    EXPECT_NE(socket(), first);
    ASSERT_TRUE(eventCountIs(6));
    const std::string secondId = socketId();
    EXPECT_NE(secondId, firstId);
    const std::vector<Sent> afterSecondSignIn = events.events();
    // Skips the first session's three events. The release sent nothing, so the next three must all
    // belong to the new socket.
    EXPECT_EQ(std::vector<Sent>(afterSecondSignIn.begin() + 3, afterSecondSignIn.end()),
              joins(secondId, "master1", masterChannel));

    EXPECT_EQ(events.push("client1", R"({"n":1})"), 0) << "the first session's room is empty";
    EXPECT_EQ(events.push("master1", R"({"n":2})"), 1);
    ASSERT_TRUE(waitUntil([&] { return !trades.empty(); }));
    // Waits until everything sent has been handled, so a second delivery through a leftover
    // handler would show in the comparison that follows.
    receiveAllSent("master1");
    EXPECT_EQ(trades, std::vector<std::string>{R"({"n":2})"}) << "handled once, by the second session";

    // A drop brings back the second session only, with its own rooms.
    EXPECT_EQ(events.drop("transport"), 1);
    passReconnectWait();
    // Three sends from each connection: the first session, the second session, and the second
    // session after its reconnection.
    ASSERT_TRUE(eventCountIs(9));
    flushEvents();
    clock->advance(10000);  // past any wait a socket could have set
    flushEvents();
    const std::vector<Sent> all = events.events();
    ASSERT_EQ(all.size(), 9u);
    // Starts after the first session's three events; from there on neither its socket id nor its
    // room may turn up again.
    for (std::size_t i = 3; i < all.size(); ++i) {
        EXPECT_NE(all[i].socketId, firstId);
        EXPECT_NE(all[i].argument, "client1");
    }
    // The first session's socket, the second's, and the one that replaced it after the drop; only
    // the last is still open.
    EXPECT_EQ(events.sockets().size(), 3u);
    EXPECT_EQ(events.openSockets(), 1);
}

// ---------------------------------------------------------------------------------------------
// The whole program: sign-in starts the channel with the server's constants.

class FixedConnectivity : public ConnectivityProbe {
public:
    // A fixed answer, so that the program's view of being online does not depend on the network of
    // the machine running the test.
    QList<ConnectionType> connectionTypes() override { return {ConnectionType::Ethernet}; }
};

class EventChannelSignInTest : public StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        // Installed before the program is made, so it is already in place when start() runs.
        connectivity::setProbe(std::make_unique<FixedConnectivity>());
        app = std::make_unique<MyApp>(testSettings(dir, &server()), std::make_unique<FakeProbe>());
        app->start();
    }
    void TearDown() override {
        // The program goes first, so it does not run on without the fixed probe during its
        // shutdown.
        app.reset();
        connectivity::setProbe(nullptr);
    }

    AppCore& core() { return app->core(); }

    // Fills in the sign-in screen's controller as a user would. Returns false at once when that
    // controller is not registered, otherwise once the dashboard is reached or the time limit runs
    // out.
    bool signIn(const QString& user) {
        auto* controller = core().registry().find<SignInController>();
        if (!controller) return false;
        controller->userNameController.set(user);
        controller->passwordController.set(QStringLiteral("Demo@123"));
        controller->callForSignIn();
        // The main window's start: the bound only catches a hang.
        return waitUntil([&] { return core().router().currentRoute() == routes::dashboard; }, startUpBoundMs);
    }
    // Looked up on each call, because a logout drops the socket and the next sign-in makes
    // another; empty while there is none.
    std::string socketId() {
        const auto& service = core().state().socketIO;
        return service && service->socket() ? service->socket()->id().toStdString() : std::string();
    }

    QTemporaryDir dir;
    std::unique_ptr<MyApp> app;
    EventServer events{server()};
};

TEST_F(EventChannelSignInTest, SignInJoinsTheRoomsAndBothLogoutsLeaveThem) {
    ASSERT_TRUE(signIn(QStringLiteral("client1"))) << "the main window after signing in";
    // Nothing here starts the channel by hand: the three sends show that signing in did so, with
    // constants fetched from the server.
    ASSERT_TRUE(hasEventCount(events, 3));
    const std::string firstId = socketId();
    EXPECT_EQ(events.events(), (std::vector<Sent>{{firstId, "unsubscribe", "client1"},
                                                  {firstId, "subscribe", "client1"},
                                                  {firstId, "subscribe", clientChannel.toStdString()}}));
    EXPECT_EQ(events.sockets()[0]["auth"], json({{"token", fixtureToken}}));

    // File > Logout.
    auto* main = core().registry().find<MainContainerController>();
    ASSERT_NE(main, nullptr);
    main->logout();
    ASSERT_TRUE(hasEventCount(events, 4));
    EXPECT_EQ(events.events().back(), (Sent{firstId, "unsubscribe", "client1"}));
    ASSERT_TRUE(waitUntil([&] { return events.openSockets() == 0; }));
    // The second signIn() below needs the sign-in screen's controller, so the logout must have led
    // back to it.
    EXPECT_EQ(core().router().currentRoute(), routes::signIn);

    ASSERT_TRUE(signIn(QStringLiteral("admin1"))) << "the main window after signing in";
    // Four events from the first session, three joins and one leave, plus three new joins.
    ASSERT_TRUE(hasEventCount(events, 7));
    const std::string secondId = socketId();
    EXPECT_NE(secondId, firstId);
    const std::vector<Sent> all = events.events();
    // Skips the first session's four events; admin1 has role 2, so its room is the parent's,
    // "superadmin".
    EXPECT_EQ(std::vector<Sent>(all.begin() + 4, all.end()),
              (std::vector<Sent>{{secondId, "unsubscribe", "superadmin"},
                                 {secondId, "subscribe", "superadmin"},
                                 {secondId, "subscribe", adminChannel.toStdString()}}));
    EXPECT_EQ(events.openSockets(), 1);

    // The server refuses the session.
    session::forcedLogout(core(), session::expiredMessage);
    ASSERT_TRUE(hasEventCount(events, 8));
    EXPECT_EQ(events.events().back(), (Sent{secondId, "unsubscribe", "superadmin"}));
    ASSERT_TRUE(waitUntil([&] { return events.openSockets() == 0; }));
    EXPECT_EQ(core().router().currentRoute(), routes::signIn);
}

}  // namespace

}  // namespace event_channel_test
