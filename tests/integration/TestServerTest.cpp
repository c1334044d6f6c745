#include "support/TestServer.h"

namespace {

class TestServerTest : public StandInTest {};

TEST_F(TestServerTest, TheLogKeepsRawHeadersAndBodiesInArrivalOrder) {
    const QByteArray body = R"({"b":1,"a":"x"})";
    ASSERT_EQ(server().send("POST", "/api/v1/nothing/here", body).status, 404);
    ASSERT_EQ(server().send("GET", "/ip").status, 200);

    const nlohmann::json log = server().requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0]["method"], "POST");
    EXPECT_EQ(log[0]["path"], "/api/v1/nothing/here");
    EXPECT_EQ(log[0]["body"], body.toStdString());
    bool sawContentType = false;
    for (const auto& header : log[0]["headers"]) sawContentType |= header[0] == "Content-Type";
    EXPECT_TRUE(sawContentType) << "header names keep their case";
    EXPECT_EQ(log[1]["path"], "/ip");

    EXPECT_EQ(server().requests("/ip").size(), 1u);
    server().clearRequests();
    EXPECT_TRUE(server().requests().empty());
}

TEST_F(TestServerTest, QueuedRepliesAnswerInOrderOnceEachThenTheNormalHandler) {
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

TEST_F(TestServerTest, ANoAnswerReplyIsLoggedButNeverAnswered) {
    server().queue({{"method", "POST"}, {"path", "/api/v1/slow"}, {"noAnswer", true}});
    const auto reply = server().send("POST", "/api/v1/slow", "{}", "application/json", 300);
    EXPECT_EQ(reply.status, 0);
    EXPECT_EQ(server().requests("/api/v1/slow").size(), 1u);
}

TEST_F(TestServerTest, ResetForgetsQueuedRepliesAndTheLog) {
    server().queue({{"method", "GET"}, {"path", "/ip"}, {"status", 503}});
    server().setState({{"isSocketConnect", false}});
    server().reset();
    EXPECT_TRUE(server().requests().empty());
    EXPECT_EQ(server().send("GET", "/ip").status, 200);
    EXPECT_EQ(server().setState(nlohmann::json::object()), nlohmann::json::object());
}

}  // namespace
