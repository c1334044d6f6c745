#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "net/PublicIp.h"
#include "support/TestServer.h"
#include "support/Wait.h"

namespace public_ip_test {

namespace {

class PublicIpTest : public StandInTest {
protected:
    // Asks once; the outer optional is empty when no answer came at all.
    std::optional<std::optional<QString>> lookup() {
        std::optional<std::optional<QString>> answer;
        // Declared after answer and so destroyed before it: if the wait runs out, a late reply
        // finds its context gone and cannot write to a dead local.
        QObject context;
        apiService::getMyIP(network, server().url("/ip"), &context, [&](std::optional<QString> ip) { answer = ip; });
        waitUntil([&] { return answer.has_value(); });
        return answer;
    }

    QNetworkAccessManager network;
};

TEST_F(PublicIpTest, AnswersTheServicesAddressOrZerosOnFailure) {
    struct Case {
        const char* name;
        nlohmann::json queued;  // null: the normal reply
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"normal", nullptr, QString("127.0.0.1")},
        {"server error", {{"status", 500}, {"body", {{"error", "x"}}}}, QString("0.0.0.0")},
        {"not found", {{"status", 404}, {"body", "nope"}}, QString("0.0.0.0")},
        {"not json", {{"status", 200}, {"body", "<html>"}, {"contentType", "text/html"}}, std::nullopt},
        {"ip not text", {{"status", 200}, {"body", {{"ip", 5}}}}, std::nullopt},
        {"other address", {{"status", 200}, {"body", {{"ip", "203.0.113.9"}}}}, QString("203.0.113.9")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.queued.is_null()) {
            nlohmann::json q = c.queued;
            q["method"] = "GET";
            q["path"] = "/ip";
            server().queue(q);
        }
        const auto answer = lookup();
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, c.expected);
    }
}

TEST_F(PublicIpTest, NoAnswerReachesAContextThatIsGone) {
    // The 100 ms delay keeps the reply outstanding until the block below has destroyed its
    // context.
    server().queue({{"method", "GET"}, {"path", "/ip"}, {"status", 200}, {"body", {{"ip", "1.2.3.4"}}}, {"delayMs", 100}});
    bool called = false;
    {
        QObject context;
        apiService::getMyIP(network, server().url("/ip"), &context, [&](std::optional<QString>) { called = true; });
    }
    // Nothing is left that an answer could come through.
    ASSERT_TRUE(waitUntil([&] {
        flushEvents();
        return network.findChildren<QNetworkReply*>().isEmpty();
    }));
    EXPECT_FALSE(called);
}

}  // namespace

}  // namespace public_ip_test
