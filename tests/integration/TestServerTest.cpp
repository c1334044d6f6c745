#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QWebSocket>
#include <memory>

#include "support/TestServer.h"
#include "support/Wait.h"

namespace test_server_test {

namespace {

class TestServerTest : public StandInTest {
protected:
    // Whether the quote port lets a handshake with this token through.
    bool opensQuotes(const QString& token) {
        // Any of the three signals ends the wait, so a refused handshake returns as soon as the
        // socket reports it instead of using up the whole bound. They are connected before open()
        // so that none can be missed.
        QWebSocket socket;
        QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1/data").arg(server().quotePort())));
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
        bool ended = false;
        QObject::connect(&socket, &QWebSocket::connected, [&] { ended = true; });
        QObject::connect(&socket, &QWebSocket::disconnected, [&] { ended = true; });
        QObject::connect(&socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), [&] { ended = true; });
        socket.open(request);
        waitUntil([&] { return ended; });
        // The state decides, not the signal that came: a handshake that failed, or is still
        // pending when the wait runs out, counts as not let through.
        const bool open = socket.state() == QAbstractSocket::ConnectedState;
        socket.abort();
        return open;
    }
};

TEST_F(TestServerTest, TheLogKeepsRawHeadersAndBodiesInArrivalOrder) {
    // The keys stand in reverse alphabetical order on purpose: nlohmann::json sorts object keys,
    // so a body that was parsed and written again would come back as {"a":"x","b":1} and fail the
    // comparison below.
    const QByteArray body = R"({"b":1,"a":"x"})";
    ASSERT_EQ(server().send("POST", "/api/v1/nothing/here", body).status, 404);
    ASSERT_EQ(server().send("GET", "/ip").status, 200);

    const nlohmann::json log = server().requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0]["method"], "POST");
    EXPECT_EQ(log[0]["path"], "/api/v1/nothing/here");
    EXPECT_EQ(log[0]["body"], body.toStdString());
    // Headers are logged as name and value pairs; the search covers them all because the position
    // of one header is not fixed.
    bool sawContentType = false;
    for (const auto& header : log[0]["headers"]) sawContentType |= header[0] == "Content-Type";
    EXPECT_TRUE(sawContentType) << "header names keep their case";
    EXPECT_EQ(log[1]["path"], "/ip");

    EXPECT_EQ(server().requests("/ip").size(), 1u);
    server().clearRequests();
    EXPECT_TRUE(server().requests().empty());
}

TEST_F(TestServerTest, QueuedRepliesAnswerInOrderOnceEachThenTheNormalHandler) {
    // Both replies match the same method and path, so the order of queuing alone decides which
    // goes first. The third GET finds the queue used up and gets the real address reply.
    server().queue({{"method", "GET"}, {"path", "/ip"}, {"status", 500}, {"body", {{"message", "down"}}}});
    server().queue({{"method", "GET"}, {"path", "/ip"}, {"status", 200}, {"body", "<html>"}, {"contentType", "text/html"}});

    const auto first = server().send("GET", "/ip");
    EXPECT_EQ(first.status, 500);
    EXPECT_EQ(first.json()["message"], "down");
    const auto second = server().send("GET", "/ip");
    EXPECT_EQ(second.status, 200);
    EXPECT_EQ(second.body, "<html>");
    EXPECT_EQ(server().send("GET", "/ip").json()["ip"], "127.0.0.1");
}

// A large list made by the stand-in from one row: each copy its own id, the rest of the body as
// queued, the length announced; a body that has no row to copy is refused.
TEST_F(TestServerTest, ARepeatedReplyCopiesItsFirstRowWithIdsCountingUp) {
    // The symbol holds an escaped quote and a closing bracket, so finding the end of the row by
    // plain text search, without regard for strings, would cut it in the wrong place.
    const nlohmann::json body = {
        {"meta", {{"totalCount", 3}}}, {"data", {{{"tradeId", 1}, {"symbol", "A \"]"}}}}, {"statusCode", 200}};
    // Posted to the control path directly because the status and the announced byte count of the
    // control reply are checked too.
    const auto queued = server().send(
        "POST", QStringLiteral("/__control/queue"),
        QByteArray::fromStdString(nlohmann::json{{"method", "POST"},
                                                 {"path", "/api/v1/big"},
                                                 {"body", body},
                                                 {"repeat", {{"count", 3}, {"key", "tradeId"}, {"from", 50}}}}
                                      .dump()));
    ASSERT_EQ(queued.status, 200);
    const auto reply = server().send("POST", "/api/v1/big", "{}");
    EXPECT_EQ(queued.json()["bytes"], reply.body.size());
    // Count 3 from 50 gives the ids 50, 51 and 52; the row's own id 1 is replaced, while meta and
    // statusCode stay as queued.
    nlohmann::json expected = body;
    expected["data"] = {{{"tradeId", 50}, {"symbol", "A \"]"}},
                        {{"tradeId", 51}, {"symbol", "A \"]"}},
                        {{"tradeId", 52}, {"symbol", "A \"]"}}};
    EXPECT_EQ(reply.json(), expected);

    const auto refused =
        server().send("POST", QStringLiteral("/__control/queue"),
                      QByteArray::fromStdString(nlohmann::json{{"method", "POST"},
                                                               {"path", "/api/v1/big"},
                                                               {"body", {{"data", nlohmann::json::array()}}},
                                                               {"repeat", {{"count", 3}, {"key", "tradeId"}}}}
                                                    .dump()));
    EXPECT_EQ(refused.status, 400);
}

TEST_F(TestServerTest, ANoAnswerReplyIsLoggedButNeverAnswered) {
    server().queue({{"method", "POST"}, {"path", "/api/v1/slow"}, {"noAnswer", true}});
    QNetworkAccessManager network;
    QNetworkRequest request(server().url("/api/v1/slow"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // Declared after the manager so that it is destroyed first. The manager is the reply's parent
    // and would otherwise delete it before the unique_ptr does so again.
    std::unique_ptr<QNetworkReply> slow(network.post(request, QByteArray("{}")));
    // Logged once it came, however long a loaded machine took to bring it.
    ASSERT_TRUE(waitUntil([&] { return server().requests("/api/v1/slow").size() == 1; }));
    // A request after it is answered on another connection while it still waits.
    EXPECT_EQ(server().send("GET", "/ip").status, 200);
    // Lets an answer that has already arrived be delivered, so that the check below does not pass
    // merely because events were waiting.
    QCoreApplication::processEvents();
    EXPECT_FALSE(slow->isFinished());
    EXPECT_EQ(server().requests("/api/v1/slow").size(), 1u);
}

TEST_F(TestServerTest, AHeldReplyGoesWhenReleasedAndAnEarlyReleaseLetsTheNextOneThrough) {
    QNetworkAccessManager network;
    server().queue({{"method", "GET"}, {"path", "/ip"}, {"body", {{"ip", "9.9.9.9"}}}, {"hold", "list"}});
    std::unique_ptr<QNetworkReply> held(network.get(QNetworkRequest(server().url("/ip"))));
    // The log entry shows that the request has reached the server, so the release below meets a
    // waiting reply and can count 1.
    ASSERT_TRUE(waitUntil([&] { return server().requests("/ip").size() == 1; }));
    EXPECT_FALSE(held->isFinished()) << "logged, and kept back";
    EXPECT_EQ(server().send("POST", "/__control/release", R"({"hold":"list"})").json()["released"], 1);
    ASSERT_TRUE(waitUntil([&] { return held->isFinished(); }));
    EXPECT_EQ(nlohmann::json::parse(held->readAll().toStdString())["ip"], "9.9.9.9");

    // Released before its request comes: answered at once.
    server().queue({{"method", "GET"}, {"path", "/ip"}, {"status", 503}, {"hold", "early"}});
    server().release("early");
    EXPECT_EQ(server().send("GET", "/ip").status, 503);
    EXPECT_EQ(server().send("POST", "/__control/release", R"({"hold":""})").status, 400);
}

TEST_F(TestServerTest, ResetForgetsQueuedRepliesAndTheLog) {
    // Left unused on purpose: if the reset kept it, the GET below would answer 503 instead of 200.
    server().queue({{"method", "GET"}, {"path", "/ip"}, {"status", 503}});
    server().setState({{"isSocketConnect", false}});
    server().reset();
    EXPECT_TRUE(server().requests().empty());
    EXPECT_EQ(server().send("GET", "/ip").status, 200);
    // An empty change alters nothing and returns the state in force, so an empty object shows that
    // the isSocketConnect override is gone.
    EXPECT_EQ(server().setState(nlohmann::json::object()), nlohmann::json::object());
}

TEST_F(TestServerTest, AnOutageRefusesNewConnectionsUntilItEndsAndKeepsTheState) {
    server().acceptToken("kept");
    const auto login = server().send("POST", "/api/v1/user/login", R"({"userName":"admin1","password":"Demo@123"})");
    ASSERT_EQ(login.json()["statusCode"], 200);
    const std::string token = login.json()["meta"]["token"];
    ASSERT_TRUE(opensQuotes("kept"));
    server().clearRequests();

    // Twenty seconds is meant to outlast the checks, so the outage ends through the explicit call
    // further down. The control paths still answer meanwhile, which is how the next line reads
    // what is left of it.
    server().outage(20000, {.rest = true, .quotes = true, .events = true});
    const auto outage = server().send("GET", "/__control/outage").json()["outage"];
    EXPECT_EQ(outage["rest"], true);
    EXPECT_EQ(outage["quotes"], true);
    EXPECT_EQ(outage["events"], true);
    EXPECT_GT(outage["remainingMs"], 0);
    ASSERT_TRUE(waitUntil([&] { return !server().quoteConnections()[0]["open"].get<bool>(); }))
        << "the open quote connection is dropped";
    EXPECT_EQ(server().send("GET", "/ip").status, 0) << "a call gets no answer";
    EXPECT_TRUE(server().requests().empty()) << "and is not logged";
    EXPECT_FALSE(opensQuotes("kept"));
    // Counts the handshake tried just above; it adds to the refusals and not to the connections,
    // which stay at the one from before the outage.
    EXPECT_EQ(server().quoteRefused(), 1);
    EXPECT_EQ(server().quoteConnections().size(), 1u);

    // A length of zero ends the outage at once.
    server().outage(0, {});
    EXPECT_EQ(server().send("GET", "/ip").status, 200);
    // An empty object adds no token and returns the accepted ones. Each is expected exactly once,
    // so neither a lost nor a doubled token passes.
    const auto tokens = server().send("POST", "/__control/tokens", "{}").json()["tokens"];
    EXPECT_EQ(std::count(tokens.begin(), tokens.end(), "kept"), 1);
    EXPECT_EQ(std::count(tokens.begin(), tokens.end(), token), 1) << "sessions outlive the outage";
    EXPECT_TRUE(opensQuotes("kept"));
}

// A start that outlasts its bound says what it waited for and leaves no node behind: a millisecond
// after its start, node has not printed its ports.
TEST(TestServerStartTest, AStartPastItsBoundSaysWhatItWaitedForAndStopsNode) {
    TestServer server;
    // Two messages are accepted because the millisecond can run out at either stage: before the
    // process has started, or after that while its ready line is awaited.
    const QString error = server.start({}, 1);
    EXPECT_TRUE(
        error == QStringLiteral("the stand-in's ready line with its ports did not come within 1 ms of node's start") ||
        error.startsWith(QStringLiteral("node did not start within 1 ms")))
        << error.toStdString();
    EXPECT_FALSE(server.isRunning());
    EXPECT_EQ(server.restPort(), 0);
    // The same driver starts at once with its usual bound.
    EXPECT_EQ(server.start(), QString());
    EXPECT_TRUE(server.isRunning());
}

}  // namespace

}  // namespace test_server_test
