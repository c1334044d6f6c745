#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>

#include "core/AppCore.h"
#include "model/Envelope.h"
#include "model/Meta.h"
#include "model/chatMessageListModelClass.h"
#include "model/createUserModelClass.h"
#include "model/myTradeListModelClass.h"
#include "model/positionModelClass.h"
#include "model/symbolRequestModelClass.h"
#include "model/tradeExecuteModelClass.h"
#include "net/AllApiCallService.h"
#include "net/calls/Writes.h"
#include "support/RecordingToasts.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "support/UnreachablePorts.h"
#include "support/Wait.h"

namespace rest_client_test {

namespace {

struct EchoData {
    std::optional<QString> name;
    std::optional<std::int64_t> count;
    static EchoData fromJson(const json::Object& o) { return {o.text("name"), o.integer("count")}; }
    nlohmann::ordered_json toJson() const { return {{"name", json::orNull(name)}, {"count", json::orNull(count)}}; }
};
using EchoModel = envelope::RecordReply<meta::MessageMeta, EchoData>;
using EchoListModel = envelope::ListReply<meta::MessageMeta, EchoData>;

// A record that tells which thread read it and, while a gate is set, waits there until the test opens it.
struct GatedData {
    std::optional<QString> name;
    static inline std::atomic<QThread*> readOn{nullptr};
    static inline QSemaphore* gate = nullptr;
    static GatedData fromJson(const json::Object& o) {
        readOn = QThread::currentThread();
        if (gate) gate->acquire();
        return {o.text("name")};
    }
};
using GatedModel = envelope::RecordReply<meta::MessageMeta, GatedData>;

// Calls made only by these tests, built as every real call is.
class TestCalls : public AllApiCallService {
public:
    void echoCall(const QString& name, std::optional<std::int64_t> count, QObject* context, Done<EchoModel> done) {
        post<EchoModel>(Call::read("test/echo"), {{"name", name.toStdString()}, {"count", json::orNull(count)}},
                        context, std::move(done));
    }
    // A read of that path, or a write of it when `touches` are given.
    void pathCall(const QString& path, QObject* context, Done<EchoModel> done,
                  std::optional<callKinds::Touches> touches = std::nullopt) {
        postEmpty<EchoModel>(touches ? Call::write(path, *touches, "Test write", "Test done.") : Call::read(path),
                             context, std::move(done));
    }
    void getCall(const QString& path, QObject* context, Done<EchoModel> done) {
        get<EchoModel>(Call::read(path), context, std::move(done));
    }
    void gatedCall(QObject* context, Done<GatedModel> done) {
        postEmpty<GatedModel>(Call::read("test/gated"), context, std::move(done));
    }
    void listCall(QObject* context, Done<EchoListModel> done) {
        postEmpty<EchoListModel>(Call::read("test/list"), context, std::move(done));
    }
};

// One outcome of a call: whether it completed, and with what.
struct Outcome {
    bool done = false;
    std::optional<EchoModel> reply;
};

class RestClientTest : public StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        Settings settings = testSettings(dir, &server());
        settings.restTimeoutMs = restTimeoutMs();
        settings.heldReplyTextBytes = heldReplyTextBytes();
        core = std::make_unique<AppCore>(settings);
        core->router().addRoute(routes::signIn, nullptr);
        core->router().addRoute(routes::dashboard, nullptr);
        core->router().offAllNamed(routes::dashboard);
    }
    void TearDown() override { core.reset(); }
    // A transfer that goes quiet this long fails. A loaded machine can keep a large or compressed reply
    // quiet for seconds before its first byte, so only the case that waits for the time-out shortens it.
    virtual int restTimeoutMs() const { return 120'000; }
    virtual int heldReplyTextBytes() const { return Settings{}.heldReplyTextBytes; }

    void queue(const char* path, nlohmann::json reply) {
        reply["method"] = "POST";
        reply["path"] = std::string("/api/v1/") + path;
        server().queue(reply);
    }

    Outcome echo(const QString& name = "x") {
        Outcome out;
        calls.echoCall(name, 3, &context, [&](std::optional<EchoModel> r) {
            out.done = true;
            out.reply = std::move(r);
        });
        EXPECT_TRUE(waitUntil([&] { return out.done; }));
        return out;
    }

    // The headers the server received with the last request to `path`, as name -> value.
    std::map<std::string, std::string> headersOfLast(const QString& path) {
        const auto log = server().requests(path);
        std::map<std::string, std::string> headers;
        if (log.empty()) return headers;
        for (const auto& h : log.back()["headers"]) headers[h[0]] = h[1];
        return headers;
    }

    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    RecordingToasts toasts;
    TestCalls calls;
    QObject context;
};

TEST_F(RestClientTest, HeadersCarryTheTokenAndUserIdCurrentAtTheCall) {
    queue("test/echo", {{"status", 200}, {"body", {{"statusCode", 200}}}});
    echo();
    auto before = headersOfLast("/api/v1/test/echo");
    EXPECT_EQ(before["Authorization"], "Bearer null");
    EXPECT_EQ(before.count("userId"), 0u);
    EXPECT_EQ(before["apptype"], "mac");
    EXPECT_EQ(before["version"], "1.3");
    EXPECT_EQ(before["deviceToken"], "kkkkkk");
    EXPECT_EQ(before["Accept"], "application/json");
    EXPECT_EQ(before["Content-Type"], "application/json");
    EXPECT_EQ(before.count("deviceId"), 0u) << "not known yet";

    core->credentials().setToken("tok-123");
    core->store().setValue(storeKeys::userId, 42);
    core->state().deviceId = "GUID-1";
    echo();
    auto after = headersOfLast("/api/v1/test/echo");
    EXPECT_EQ(after["Authorization"], "Bearer tok-123");
    EXPECT_EQ(after["userId"], "42");
    EXPECT_EQ(after["deviceId"], "GUID-1");
}

TEST_F(RestClientTest, BodiesKeepTheCallsKeyOrderAndPathsLandUnderTheBase) {
    echo("z");
    const auto log = server().requests("/api/v1/test/echo");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0]["body"], R"({"name":"z","count":3})");

    // The stand-in serves this report to signed-in users only; this client has no session, so it answers
    // as for a path it does not know.
    server().queue({{"method", "POST"},
                    {"path", "/api/v1/frequent-trades-by-deviceId/list"},
                    {"status", 404},
                    {"body", {{"meta", {{"message", "Not found"}}}, {"data", nullptr}, {"statusCode", 404}}}});
    Outcome out;
    calls.pathCall("/frequent-trades-by-deviceId/list", &context, [&](std::optional<EchoModel>) { out.done = true; });
    ASSERT_TRUE(waitUntil([&] { return out.done; }));
    const auto joined = server().requests("/api/v1/frequent-trades-by-deviceId/list");
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0]["body"], "");
}

TEST_F(RestClientTest, StatusesAndBodiesDecideWhetherTheCallerGetsARecord) {
    struct Case {
        const char* name;
        nlohmann::json reply;
        bool reaches;
    };
    const Case cases[] = {
        {"ok", {{"status", 200}, {"body", {{"meta", {{"message", "done"}}}, {"statusCode", 200}}}}, true},
        {"500 with an envelope",
         {{"status", 500}, {"body", {{"meta", {{"message", "boom"}}}, {"statusCode", 500}}}},
         true},
        {"404 with an envelope", {{"status", 404}, {"body", {{"statusCode", 404}}}}, true},
        {"500 with html", {{"status", 500}, {"body", "<html>oops</html>"}, {"contentType", "text/html"}}, false},
        {"302",
         {{"status", 302}, {"body", {{"statusCode", 200}}}, {"headers", {{"Location", "/api/v1/elsewhere"}}}},
         false},
        {"a list, not an object", {{"status", 200}, {"body", "[1,2]"}, {"contentType", "application/json"}}, false},
        {"a field of the wrong kind",
         {{"status", 200}, {"body", {{"data", {{"count", "3"}}}, {"statusCode", 200}}}},
         false},
        {"statusCode as text", {{"status", 200}, {"body", {{"statusCode", "200"}}}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        queue("test/echo", c.reply);
        const Outcome out = echo();
        EXPECT_TRUE(out.done);
        EXPECT_EQ(out.reply.has_value(), c.reaches);
    }
    queue("test/echo", {{"status", 500}, {"body", {{"meta", {{"message", "boom"}}}, {"statusCode", 500}}}});
    const Outcome failed = echo();
    ASSERT_TRUE(failed.reply);
    EXPECT_EQ(failed.reply->statusCode, 500);
    EXPECT_EQ(failed.reply->meta->message, QString("boom"));
    EXPECT_TRUE(toasts.shown.empty()) << "the call itself shows nothing";
}

TEST_F(RestClientTest, AGetFollowsRedirectsOnlyWithinTheServer) {
    server().queue({{"method", "GET"},
                    {"path", "/api/v1/test/old"},
                    {"status", 302},
                    {"headers", {{"Location", "/api/v1/test/new"}}},
                    {"body", ""}});
    server().queue({{"method", "GET"},
                    {"path", "/api/v1/test/new"},
                    {"status", 200},
                    {"body", {{"statusCode", 200}, {"data", {{"name", "moved"}}}}}});
    Outcome inside;
    calls.getCall("test/old", &context, [&](std::optional<EchoModel> r) {
        inside.done = true;
        inside.reply = std::move(r);
    });
    ASSERT_TRUE(waitUntil([&] { return inside.done; }));
    ASSERT_TRUE(inside.reply);
    EXPECT_EQ(inside.reply->data->name, QString("moved"));

    server().queue({{"method", "GET"},
                    {"path", "/api/v1/test/away"},
                    {"status", 302},
                    {"headers", {{"Location", "http://localhost:9/steal"}}},
                    {"body", ""}});
    Outcome outside;
    calls.getCall("test/away", &context, [&](std::optional<EchoModel> r) {
        outside.done = true;
        outside.reply = std::move(r);
    });
    ASSERT_TRUE(waitUntil([&] { return outside.done; }));
    EXPECT_FALSE(outside.reply);
}

TEST_F(RestClientTest, TwoRefusedCallsTogetherLogOutOnce) {
    core->state().signedInUserId = 5;
    core->credentials().setToken("old");
    core->state().arrSymbolNames = {"GOLD", "SILVER"};
    int streamCloses = 0, channelLeaves = 0;
    core->sessionHooks().closeQuoteStream = [&] { ++streamCloses; };
    core->sessionHooks().leaveEventChannel = [&] { ++channelLeaves; };
    queue("test/echo", {{"status", 401}, {"body", {{"statusCode", 401}}}, {"delayMs", 50}});
    queue("test/echo", {{"status", 401}, {"body", {{"statusCode", 401}}}, {"delayMs", 80}});

    int completions = 0, replies = 0;
    for (int i = 0; i < 2; ++i) {
        calls.echoCall("x", 1, &context, [&](std::optional<EchoModel> r) {
            ++completions;
            replies += r.has_value();
        });
    }
    ASSERT_TRUE(waitUntil([&] { return ApiService::shared().inFlight() == 0; }));

    ASSERT_EQ(toasts.shown.size(), 1u);
    EXPECT_EQ(toasts.shown[0].message, "Your access token has been expired.");
    EXPECT_TRUE(toasts.shown[0].isFromTop);
    EXPECT_EQ(core->router().currentRoute(), routes::signIn);
    EXPECT_TRUE(core->state().isSessionExpired);
    EXPECT_TRUE(core->state().isLoggedOut);
    EXPECT_FALSE(core->state().signedInUserId);
    EXPECT_TRUE(core->state().arrSymbolNames.isEmpty());
    EXPECT_FALSE(core->credentials().token());
    EXPECT_EQ(streamCloses, 1);
    EXPECT_EQ(channelLeaves, 1);
    EXPECT_EQ(replies, 0);
    EXPECT_EQ(completions, 0) << "both calls belonged to the session that ended";
}

TEST_F(RestClientTest, A403OutsideSignInOffersTheUpdate) {
    queue("test/echo", {{"status", 403}, {"body", {{"statusCode", 403}}}});
    bool completed = false;
    calls.echoCall("x", 1, &context, [&](std::optional<EchoModel>) { completed = true; });
    ASSERT_TRUE(waitUntil([&] { return ApiService::shared().inFlight() == 0; }));
    EXPECT_FALSE(completed) << "the call belonged to the session that ended";
    EXPECT_EQ(core->router().currentRoute(), routes::signIn);
    ASSERT_EQ(toasts.shown.size(), 1u);
    EXPECT_EQ(toasts.shown[0].message, "New version update available!");
}

TEST_F(RestClientTest, OnTheSignInScreenA403ReachesTheCaller) {
    core->router().offAllNamed(routes::signIn);
    queue("test/echo", {{"status", 403}, {"body", {{"meta", {{"message", "update"}}}, {"statusCode", 403}}}});
    const Outcome out = echo();
    ASSERT_TRUE(out.reply);
    EXPECT_EQ(out.reply->statusCode, 403);
    EXPECT_TRUE(toasts.shown.empty());
    EXPECT_FALSE(core->state().isSessionExpired);
}

TEST_F(RestClientTest, ARefusalForAnEarlierSessionLeavesTheCurrentOneAlone) {
    queue("test/echo", {{"status", 401}, {"body", {{"statusCode", 401}}}, {"delayMs", 150}});
    bool completed = false;
    calls.echoCall("x", 1, &context, [&](std::optional<EchoModel>) { completed = true; });
    // A new sign-in happens while the old call is on its way.
    ++core->state().sessionGeneration;
    core->state().signedInUserId = 9;
    ASSERT_TRUE(waitUntil([&] { return ApiService::shared().inFlight() == 0; }));
    flushEvents();
    EXPECT_FALSE(completed);
    EXPECT_TRUE(toasts.shown.empty());
    EXPECT_EQ(core->state().signedInUserId, 9);
    EXPECT_EQ(core->router().currentRoute(), routes::dashboard);
}

TEST_F(RestClientTest, NoCompletionReachesAContextThatIsGone) {
    queue("test/echo", {{"status", 200}, {"body", {{"statusCode", 200}}}, {"delayMs", 100}});
    bool completed = false;
    {
        QObject shortLived;
        calls.echoCall("x", 1, &shortLived, [&](std::optional<EchoModel>) { completed = true; });
    }
    ASSERT_TRUE(waitUntil([&] { return ApiService::shared().inFlight() == 0; }));
    EXPECT_FALSE(completed);
}

TEST_F(RestClientTest, TheStatusPolicyRunsForACallerThatIsGone) {
    // A window that closed while its call was on its way: the refusal still ends the session.
    queue("test/echo", {{"status", 401}, {"body", {{"statusCode", 401}}}, {"delayMs", 100}});
    bool completed = false;
    {
        QObject closedWindow;
        calls.echoCall("x", 1, &closedWindow, [&](std::optional<EchoModel>) { completed = true; });
    }
    ASSERT_TRUE(waitUntil([&] { return ApiService::shared().inFlight() == 0; }));
    EXPECT_FALSE(completed);
    EXPECT_EQ(core->router().currentRoute(), routes::signIn);
    EXPECT_TRUE(core->state().isSessionExpired);
    ASSERT_EQ(toasts.shown.size(), 1u);
    EXPECT_EQ(toasts.shown[0].message, "Your access token has been expired.");
}

TEST_F(RestClientTest, OnArrivalClearingRunsForACallerThatIsGone) {
    struct Case {
        const char* name;
        std::function<void(QObject*)> call;
        nlohmann::json reply;
    };
    const Case cases[] = {
        {"settings",
         [&](QObject* c) { calls.settingsCall(c, [](auto) {}); },
         {{"method", "GET"},
          {"path", "/api/v1/settings"},
          {"status", 200},
          {"delayMs", 100},
          {"body", {{"statusCode", 200}}}}},
        {"logout",
         [&](QObject* c) { calls.logoutCall(c, [](auto) {}); },
         {{"method", "POST"},
          {"path", "/api/v1/user/logout"},
          {"status", 500},
          {"delayMs", 100},
          {"body", "<html>down</html>"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core->state().ownProfile = std::make_shared<myUserListModelClass::UserData>();
        server().queue(c.reply);
        {
            QObject closedWindow;
            c.call(&closedWindow);
        }
        ASSERT_TRUE(waitUntil([&] { return ApiService::shared().inFlight() == 0; }));
        EXPECT_FALSE(core->state().ownProfile);
    }
}

class RestClientTimeOutTest : public RestClientTest {
protected:
    int restTimeoutMs() const override { return 800; }
};

TEST_F(RestClientTimeOutTest, ACallWithoutAnAnswerEndsAtTheTimeOut) {
    queue("test/echo", {{"noAnswer", true}});
    const Outcome out = echo();
    EXPECT_TRUE(out.done);
    EXPECT_FALSE(out.reply);
}

// A reply too large to read on the UI thread is read on a worker; its completion still comes on the UI
// thread, and only while the caller and its session last.
TEST_F(RestClientTest, ALargeReplyIsReadOffTheUiThreadAndDeliveredOnIt) {
    const std::string large(static_cast<std::size_t>(ApiService::offThreadReplyBytes) + 1000, 'n');
    struct Case {
        const char* name;
        std::function<void(std::unique_ptr<QObject>&)> whileReading;
        bool delivered;
    };
    const Case cases[] = {
        {"caller and session still there", [](std::unique_ptr<QObject>&) {}, true},
        {"caller gone", [](std::unique_ptr<QObject>& caller) { caller.reset(); }, false},
        {"a new session", [this](std::unique_ptr<QObject>&) { ++core->state().sessionGeneration; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSemaphore gate;
        GatedData::gate = &gate;
        GatedData::readOn = nullptr;
        queue("test/gated", {{"status", 200}, {"body", {{"statusCode", 200}, {"data", {{"name", large}}}}}});
        auto caller = std::make_unique<QObject>();
        bool completed = false;
        QThread* completedOn = nullptr;
        std::optional<GatedModel> reply;
        calls.gatedCall(caller.get(), [&](std::optional<GatedModel> r) {
            completed = true;
            completedOn = QThread::currentThread();
            reply = std::move(r);
        });
        ASSERT_TRUE(waitUntil([&] { return GatedData::readOn.load() != nullptr; }));
        EXPECT_NE(GatedData::readOn.load(), QThread::currentThread()) << "read on a worker";
        EXPECT_EQ(ApiService::shared().inFlight(), 1) << "in flight until delivered";
        c.whileReading(caller);
        gate.release();
        ASSERT_TRUE(waitUntil([&] { return ApiService::shared().inFlight() == 0; }));
        flushEvents();
        GatedData::gate = nullptr;
        EXPECT_EQ(completed, c.delivered);
        if (c.delivered) {
            EXPECT_EQ(completedOn, QThread::currentThread());
            ASSERT_TRUE(reply && reply->data);
            EXPECT_EQ(reply->data->name, QString::fromStdString(large));
        }
    }
    // A large reply that is not JSON completes with nothing, as a small one does.
    queue("test/gated",
          {{"status", 200}, {"body", std::string(static_cast<std::size_t>(ApiService::offThreadReplyBytes), '<')}});
    bool completed = false;
    std::optional<GatedModel> reply;
    calls.gatedCall(&context, [&](std::optional<GatedModel> r) {
        completed = true;
        reply = std::move(r);
    });
    ASSERT_TRUE(waitUntil([&] { return completed; }));
    EXPECT_FALSE(reply);
}

// A large reply is taken off the network as it comes, whether its length is announced or not and
// however it is cut; its completion runs once, on the UI thread, with every row.
TEST_F(RestClientTest, ALargeReplyArrivingInPiecesCompletesOnceAndWhole) {
    constexpr int rowCount = 80000;
    std::string body = R"({"statusCode":200,"data":[)";
    for (int i = 0; i < rowCount; ++i)
        body += (i ? "," : "") + std::string(R"({"name":"row-)") + std::to_string(i) + R"(","count":)" +
                std::to_string(i) + "}";
    body += "]}";
    ASSERT_GT(body.size(), 2 * static_cast<std::size_t>(ApiService::arrivalPieceBytes));

    // The body cut after each of `sizes` (the last repeated to the end).
    const auto cut = [&](std::vector<std::size_t> sizes) {
        nlohmann::json pieces = nlohmann::json::array();
        std::size_t at = 0;
        for (std::size_t i = 0; at < body.size(); ++i) {
            const std::size_t n = sizes[std::min(i, sizes.size() - 1)];
            pieces.push_back(body.substr(at, n));
            at += n;
        }
        return pieces;
    };
    struct Case {
        const char* name;
        nlohmann::json pieces;
        bool withLength;
        int pieceDelayMs;
    };
    const Case cases[] = {
        {"announced, in small pieces that take their time", cut({64 * 1024}), true, 5},
        {"not announced, small pieces under the threshold and then large ones",
         cut({100 * 1000, 100 * 1000, 100 * 1000, 1536 * 1024}), false, 20},
        {"announced and all at once", cut({body.size()}), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        queue("test/list", {{"chunks", c.pieces}, {"withLength", c.withLength}, {"pieceDelayMs", c.pieceDelayMs}});
        int completions = 0;
        QThread* completedOn = nullptr;
        std::optional<EchoListModel> reply;
        calls.listCall(&context, [&](std::optional<EchoListModel> r) {
            ++completions;
            completedOn = QThread::currentThread();
            reply = std::move(r);
        });
        ASSERT_TRUE(waitUntil([&] { return completions > 0 && ApiService::shared().inFlight() == 0; }, 10000));
        flushEvents();
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(completedOn, QThread::currentThread());
        ASSERT_TRUE(reply);
        EXPECT_TRUE(reply->isSuccess());
        ASSERT_EQ(reply->data.size(), static_cast<std::size_t>(rowCount));
        int misplaced = 0;
        for (int i = 0; i < rowCount; ++i) {
            const EchoData& row = reply->data[static_cast<std::size_t>(i)];
            if (row.count != i || row.name != QStringLiteral("row-%1").arg(i)) ++misplaced;
        }
        EXPECT_EQ(misplaced, 0);
    }

    // A caller gone while the pieces still come gets nothing, and the call ends all the same.
    queue("test/list", {{"chunks", cut({256 * 1024})}, {"withLength", true}, {"pieceDelayMs", 10}});
    auto caller = std::make_unique<QObject>();
    bool completed = false;
    const std::size_t asked = server().requests("/api/v1/test/list").size();
    calls.listCall(caller.get(), [&](std::optional<EchoListModel>) { completed = true; });
    // The stand-in has the call and is sending its pieces.
    ASSERT_TRUE(waitUntil([&] { return server().requests("/api/v1/test/list").size() > asked; }));
    EXPECT_EQ(ApiService::shared().inFlight(), 1);
    caller.reset();
    ASSERT_TRUE(waitUntil([&] { return ApiService::shared().inFlight() == 0; }, 10000));
    flushEvents();
    EXPECT_FALSE(completed);
}

// A large reply goes into one buffer: made to the announced length, so nothing moves while it fills.
// A length announced short of the body (a server that also sends it in chunks, which is what counts)
// or none at all (a compressed reply, whose length Qt does not pass on) grows the buffer as the body
// comes, never cutting it short; one announced beyond the body is only room. The buffer is freed once
// the rows are made, before the completion runs.
TEST_F(RestClientTest, ALargeReplyIsReadIntoOneBufferSizedFromItsLengthAndFreedAfterTheParse) {
    constexpr int rowCount = 60000;
    std::string body = R"({"statusCode":200,"data":[)";
    // Names that do not compress much, so a compressed body is still large.
    std::uint64_t noise = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < rowCount; ++i) {
        noise = noise * 6364136223846793005u + 1442695040888963407u;
        body += (i ? "," : "") + std::string(R"({"name":"row-)") + std::to_string(i) + "-" + std::to_string(noise) +
                R"(","count":)" + std::to_string(i) + "}";
    }
    body += "]}";
    nlohmann::json pieces = nlohmann::json::array();
    for (std::size_t at = 0; at < body.size(); at += 64 * 1024) pieces.push_back(body.substr(at, 64 * 1024));
    const std::size_t shortLength = 600 * 1000;
    const std::size_t longLength = 2 * body.size();
    const auto chunkedWithLength = [&](std::size_t length) {
        return nlohmann::json{
            {"chunks", pieces},
            {"withLength", false},
            {"headers", {{"Content-Length", std::to_string(length)}, {"Transfer-Encoding", "chunked"}}}};
    };

    using Step = ApiService::LargeReplyStep;
    struct Case {
        const char* name;
        nlohmann::json reply;
        std::optional<std::size_t> sizedTo;  // the one size of the buffer, when it is never grown
        std::optional<std::size_t> firstSize;
    };
    const Case cases[] = {
        {"announced, in pieces", {{"chunks", pieces}, {"withLength", true}, {"pieceDelayMs", 2}}, body.size(), {}},
        {"not announced", {{"chunks", pieces}, {"withLength", false}}, {}, {}},
        {"announced short of the body", chunkedWithLength(shortLength), {}, shortLength},
        {"announced beyond the body", chunkedWithLength(longLength), longLength, {}},
        {"compressed", {{"body", body}, {"contentType", "application/json"}, {"gzip", true}}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mutex stepsMutex;
        std::vector<std::pair<Step, std::size_t>> steps;
        ApiService::shared().watchLargeReplies([&](Step step, std::size_t bytes) {
            const std::lock_guard<std::mutex> lock(stepsMutex);
            steps.emplace_back(step, bytes);
        });
        queue("test/list", c.reply);
        std::optional<EchoListModel> reply;
        bool completed = false;
        std::size_t stepsBeforeCompletion = 0;
        calls.listCall(&context, [&](std::optional<EchoListModel> r) {
            const std::lock_guard<std::mutex> lock(stepsMutex);
            completed = true;
            stepsBeforeCompletion = steps.size();
            reply = std::move(r);
        });
        // Sixty thousand rows made, sent, unpacked and read in a debug build: on a loaded machine that takes
        // more than ten seconds; the bound only stops a reply that never comes.
        ASSERT_TRUE(waitUntil([&] { return completed; }, 60000));
        ApiService::shared().watchLargeReplies({});

        ASSERT_TRUE(reply && reply->isSuccess());
        ASSERT_EQ(reply->data.size(), static_cast<std::size_t>(rowCount));
        EXPECT_EQ(reply->data.back().count, rowCount - 1);

        const std::lock_guard<std::mutex> lock(stepsMutex);
        EXPECT_EQ(stepsBeforeCompletion, steps.size()) << "every step before the completion";
        std::vector<std::size_t> sizes;
        std::vector<std::pair<Step, std::size_t>> after;
        for (const auto& step : steps) {
            if (step.first == Step::BufferSized) {
                EXPECT_TRUE(after.empty()) << "sized again after the body was whole";
                sizes.push_back(step.second);
            } else {
                after.push_back(step);
            }
        }
        ASSERT_FALSE(sizes.empty());
        EXPECT_TRUE(std::is_sorted(sizes.begin(), sizes.end()));
        EXPECT_GE(sizes.back(), body.size());
        if (c.sizedTo) {
            EXPECT_EQ(sizes, std::vector<std::size_t>{*c.sizedTo}) << "sized once, to the length";
        }
        if (c.firstSize) {
            EXPECT_EQ(sizes.front(), *c.firstSize) << "sized first to the length";
        }
        const std::vector<std::pair<Step, std::size_t>> expected = {
            {Step::BodyWhole, body.size()},
            {Step::ReadStarted, body.size()},
            {Step::BufferFreed, sizes.back()},
            {Step::ReadDone, 0},
        };
        EXPECT_EQ(after, expected);
    }
}

// The text of a list reply of `rowCount` rows, as the stand-in sends it when given in pieces.
std::string listText(int rowCount, int statusCode = 200) {
    std::string body = R"({"statusCode":)" + std::to_string(statusCode) + R"(,"data":[)";
    for (int i = 0; i < rowCount; ++i)
        body += (i ? "," : "") + std::string(R"({"name":"row-)") + std::to_string(i) + R"(","count":)" +
                std::to_string(i) + "}";
    return body + "]}";
}

nlohmann::json inPieces(const std::string& body, std::size_t pieceBytes) {
    nlohmann::json pieces = nlohmann::json::array();
    for (std::size_t at = 0; at < body.size(); at += pieceBytes) pieces.push_back(body.substr(at, pieceBytes));
    return pieces;
}

// The UI thread never takes a read's bytes off the network, large or small, whatever its status: a
// day's list handed over there is one long event. The record still reaches the caller on the UI thread.
TEST_F(RestClientTest, AReadsReplyIsTakenOffTheNetworkOffTheUiThread) {
    constexpr int longRows = 60000;
    const std::string longList = listText(longRows);
    ASSERT_GT(longList.size(), 2 * static_cast<std::size_t>(ApiService::offThreadReplyBytes));
    struct Case {
        const char* name;
        std::string body;
        int status;
        nlohmann::json reply;
        std::size_t rows;
    };
    const Case cases[] = {
        {"a long list, its length announced, in pieces",
         longList,
         200,
         {{"chunks", inPieces(longList, 64 * 1024)}, {"withLength", true}, {"pieceDelayMs", 1}},
         longRows},
        {"a long list without a length, at once",
         longList,
         200,
         {{"chunks", {longList}}, {"withLength", false}},
         longRows},
        {"a short list", listText(3), 200, {{"chunks", {listText(3)}}, {"withLength", true}}, 3},
        {"a refusal in the server's envelope",
         listText(0, 404),
         404,
         {{"status", 404}, {"chunks", {listText(0, 404)}}, {"withLength", true}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mutex takesMutex;
        std::set<QThread*> takenOn;
        qint64 taken = 0;
        ApiService::shared().watchBodyReads([&](qint64 bytes) {
            const std::lock_guard<std::mutex> lock(takesMutex);
            takenOn.insert(QThread::currentThread());
            taken += bytes;
        });
        queue("test/list", c.reply);
        bool completed = false;
        QThread* completedOn = nullptr;
        std::optional<EchoListModel> reply;
        calls.listCall(&context, [&](std::optional<EchoListModel> r) {
            completed = true;
            completedOn = QThread::currentThread();
            reply = std::move(r);
        });
        ASSERT_TRUE(waitUntil([&] { return completed && ApiService::shared().inFlight() == 0; }, 60000));
        ApiService::shared().watchBodyReads({});

        const std::lock_guard<std::mutex> lock(takesMutex);
        EXPECT_EQ(taken, static_cast<qint64>(c.body.size())) << "every byte taken, once";
        EXPECT_FALSE(takenOn.empty());
        EXPECT_EQ(takenOn.count(QThread::currentThread()), 0u) << "taken on the UI thread";
        EXPECT_EQ(completedOn, QThread::currentThread());
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->statusCode, c.status);
        EXPECT_EQ(reply->data.size(), c.rows);
    }
}

// However far the thread taking a long reply falls behind the network, the reply waits on its connection
// rather than in memory: each take finds no more than the network's buffer holds, for a read (taken on its
// own thread) and for a write (on the UI thread), both requests with a body.
TEST_F(RestClientTest, ALongReplyWaitsOnItsConnectionWhileItsTakerIsBehind) {
    // About 24 MB in rows of 2 KB: cheap to read, far more than the network's buffer.
    const std::string name(2000, 'n');
    std::string longList = R"({"statusCode":200,"data":[)";
    constexpr int rows = 12000;
    for (int i = 0; i < rows; ++i)
        longList += (i ? "," : "") + std::string(R"({"name":")") + name + R"(","count":)" + std::to_string(i) + "}";
    longList += "]}";
    const std::string longRecord = R"({"statusCode":200,"data":{"name":")" + std::string(24'000'000, 'r') + R"("}})";
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "a write's reply" : "a read's reply");
        std::mutex takesMutex;
        qint64 taken = 0;
        qint64 largestTake = 0;
        ApiService::shared().watchBodyReads([&](qint64 bytes) {
            {
                const std::lock_guard<std::mutex> lock(takesMutex);
                taken += bytes;
                largestTake = std::max(largestTake, bytes);
            }
            // A taker far slower than the loopback network.
            QThread::msleep(10);
        });
        bool completed = false;
        std::size_t rowsRead = 0;
        std::size_t nameRead = 0;
        const std::string& body = write ? longRecord : longList;
        if (write) {
            queue("test/long-write", {{"chunks", {body}}, {"withLength", true}});
            calls.pathCall(
                "test/long-write", &context,
                [&](std::optional<EchoModel> r) {
                    completed = true;
                    if (r && r->data && r->data->name) nameRead = static_cast<std::size_t>(r->data->name->size());
                },
                callKinds::Touch::ItsWindowOnly);
        } else {
            queue("test/list", {{"chunks", {body}}, {"withLength", true}});
            calls.listCall(&context, [&](std::optional<EchoListModel> r) {
                completed = true;
                if (r) rowsRead = r->data.size();
            });
        }
        ASSERT_TRUE(waitUntil([&] { return completed && ApiService::shared().inFlight() == 0; }, 120000));
        ApiService::shared().watchBodyReads({});
        const std::lock_guard<std::mutex> lock(takesMutex);
        EXPECT_EQ(taken, static_cast<qint64>(body.size()));
        // The buffer, and what was on its way as its bound was set.
        EXPECT_LE(largestTake, 2 * ApiService::networkBufferBytes);
        if (write)
            EXPECT_EQ(nameRead, 24'000'000u);
        else
            EXPECT_EQ(rowsRead, static_cast<std::size_t>(rows));
    }
}

// A long list read off the UI thread still ends with the session that asked for it.
TEST_F(RestClientTest, ALongListArrivingAfterItsSessionEndedReachesNoOne) {
    const std::string body = listText(60000);
    queue("test/list", {{"chunks", inPieces(body, 256 * 1024)}, {"withLength", true}, {"pieceDelayMs", 20}});
    bool completed = false;
    const std::size_t asked = server().requests("/api/v1/test/list").size();
    calls.listCall(&context, [&](std::optional<EchoListModel>) { completed = true; });
    ASSERT_TRUE(waitUntil([&] { return server().requests("/api/v1/test/list").size() > asked; }));
    // Signed out and in again while its pieces come.
    ++core->state().sessionGeneration;
    ASSERT_TRUE(waitUntil([&] { return ApiService::shared().inFlight() == 0; }, 10000));
    flushEvents();
    EXPECT_FALSE(completed);
}

// A long list that goes quiet midway fails at the time-out, once, as a short one does.
TEST_F(RestClientTimeOutTest, ALongListThatGoesQuietMidwayFailsAtTheTimeOut) {
    const std::string body = listText(60000);
    const std::size_t first = static_cast<std::size_t>(ApiService::offThreadReplyBytes) + 1000;
    queue("test/list", {{"chunks", {body.substr(0, first), body.substr(first)}},
                        {"withLength", true},
                        {"pieceDelayMs", 10 * restTimeoutMs()}});
    int completions = 0;
    std::optional<EchoListModel> reply;
    calls.listCall(&context, [&](std::optional<EchoListModel> r) {
        ++completions;
        reply = std::move(r);
    });
    ASSERT_TRUE(waitUntil([&] { return completions > 0 && ApiService::shared().inFlight() == 0; }, 10000));
    flushEvents();
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(reply);
}

// Past the bound on the large replies held, a later reply waits unread on its connection for as long as
// the one before it is being read and until its value is delivered, however long that is: its wait
// never counts against the time-out, and it comes whole once there is room.
class RestClientHeldTextTest : public RestClientTest {
protected:
    int restTimeoutMs() const override { return 800; }
    // Any text held fills it: a second large reply waits for the first.
    int heldReplyTextBytes() const override { return 1; }
};

TEST_F(RestClientHeldTextTest, AReplyWaitsForRoomWithoutTimingOut) {
    using Step = ApiService::LargeReplyStep;
    std::mutex stepsMutex;
    std::vector<Step> steps;
    const auto seen = [&](Step step) {
        const std::lock_guard<std::mutex> lock(stepsMutex);
        return std::count(steps.begin(), steps.end(), step);
    };
    ApiService::shared().watchLargeReplies([&](Step step, std::size_t) {
        const std::lock_guard<std::mutex> lock(stepsMutex);
        steps.push_back(step);
    });

    // The first large reply held by its read.
    QSemaphore gate;
    GatedData::gate = &gate;
    GatedData::readOn = nullptr;
    const std::string large(static_cast<std::size_t>(ApiService::offThreadReplyBytes) + 1000, 'n');
    queue("test/gated", {{"status", 200}, {"body", {{"statusCode", 200}, {"data", {{"name", large}}}}}});
    std::optional<GatedModel> first;
    long resumedAsTheFirstWasDelivered = -1;
    calls.gatedCall(&context, [&](std::optional<GatedModel> r) {
        first = std::move(r);
        resumedAsTheFirstWasDelivered = seen(Step::ReadingResumed);
    });
    ASSERT_TRUE(waitUntil([&] { return GatedData::readOn.load() != nullptr; }));

    // The second waits for room: far more than the network's buffers hold, so it cannot end meanwhile.
    constexpr int rows = 400000;
    const std::string body = listText(rows);
    queue("test/list", {{"chunks", inPieces(body, 64 * 1024)}, {"withLength", true}});
    bool secondDone = false;
    std::optional<EchoListModel> second;
    calls.listCall(&context, [&](std::optional<EchoListModel> r) {
        secondDone = true;
        second = std::move(r);
    });
    ASSERT_TRUE(waitUntil([&] { return seen(Step::ReadingPaused) > 0; }, 10000));

    // A call without an answer sent after the pause has timed out: the waiting one has not.
    queue("test/echo", {{"noAnswer", true}});
    EXPECT_FALSE(echo().reply);
    flushEvents();
    EXPECT_FALSE(secondDone);
    EXPECT_EQ(seen(Step::ReadingResumed), 0);

    gate.release(1);
    ASSERT_TRUE(waitUntil([&] { return secondDone && ApiService::shared().inFlight() == 0; }, 60000));
    GatedData::gate = nullptr;
    ApiService::shared().watchLargeReplies({});
    ASSERT_TRUE(first && first->data);
    EXPECT_EQ(first->data->name, QString::fromStdString(large));
    ASSERT_TRUE(second);
    ASSERT_EQ(second->data.size(), static_cast<std::size_t>(rows));
    EXPECT_EQ(second->data.back().count, rows - 1);
    EXPECT_EQ(seen(Step::ReadingResumed), 1);
    // Its rows made are held as its text was, until the list they replace can go.
    EXPECT_EQ(resumedAsTheFirstWasDelivered, 0);
}

// A server that reads each request whole and then does as the case says: answers it (and keeps the
// connection), closes the connection without a byte, sends a reply's head and closes, or holds it
// (the client times out). It notes each request with its connection, so a request Qt sends again
// shows up as a second one.
class SendOnceTest : public testing::Test {
protected:
    enum class Act { Answer, Close, HeadAndClose, Hold, Status };
    struct Seen {
        QString path;
        int connection = 0;
        int onConnection = 0;  // 1 for the first request on its connection
    };

    void SetUp() override {
        ASSERT_TRUE(raw.listen(QHostAddress::LocalHost));
        QObject::connect(&raw, &QTcpServer::newConnection, &raw, [this] {
            while (QTcpSocket* socket = raw.nextPendingConnection()) {
                const int connection = ++connections;
                socket->setProperty("connection", connection);
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { readRequests(socket); });
            }
        });
    }
    void TearDown() override { core.reset(); }

    // A client of its own per case: no connection of an earlier case is reused.
    void newClient(int timeoutMs = 120'000, std::optional<quint16> port = std::nullopt,
                   const QString& host = QStringLiteral("127.0.0.1")) {
        core.reset();
        Settings settings = testSettings(dir);
        settings.apiBaseUrl = QUrl(QStringLiteral("http://%1:%2/").arg(host).arg(port.value_or(raw.serverPort())));
        settings.restTimeoutMs = timeoutMs;
        core = std::make_unique<AppCore>(settings);
        core->router().addRoute(routes::signIn, nullptr);
        core->router().addRoute(routes::dashboard, nullptr);
        core->router().offAllNamed(routes::dashboard);
        unknown.clear();
        QObject::connect(&ApiService::shared(), &ApiService::writeOutcomeUnknown, &context,
                         [this](const QString& path) { unknown.push_back(path); });
        toasts.shown.clear();
        seen.clear();
    }

    void readRequests(QTcpSocket* socket) {
        QByteArray& pending = buffers[socket->property("connection").toInt()];
        pending += socket->readAll();
        for (;;) {
            const qsizetype headEnd = pending.indexOf("\r\n\r\n");
            if (headEnd < 0) return;
            const QByteArray head = pending.left(headEnd);
            qsizetype length = 0;
            for (const QByteArray& line : head.split('\n')) {
                const QByteArray trimmed = line.trimmed();
                if (trimmed.toLower().startsWith("content-length:")) length = trimmed.mid(15).trimmed().toLongLong();
            }
            if (pending.size() < headEnd + 4 + length) return;
            pending.remove(0, headEnd + 4 + length);
            const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
            const int connection = socket->property("connection").toInt();
            const int onConnection = socket->property("requests").toInt() + 1;
            socket->setProperty("requests", onConnection);
            seen.push_back({QString::fromLatin1(requestLine.value(1)).remove(QStringLiteral("/api/v1/")), connection,
                            onConnection});
            const Act act = std::exchange(answerNext, false) ? Act::Answer : this->act;
            if (act == Act::Answer) {
                const QByteArray body = R"({"statusCode":200})";
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                              QByteArray::number(body.size()) + "\r\n\r\n" + body);
            } else if (act == Act::Close) {
                socket->disconnectFromHost();
                return;
            } else if (act == Act::Status) {
                socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + contentType +
                              "\r\nContent-Length: " + QByteArray::number(statusBody.size()) + "\r\n\r\n" + statusBody);
            } else if (act == Act::HeadAndClose) {
                socket->write(
                    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 200\r\n\r\n{\"statusCode\"");
                socket->disconnectFromHost();
                return;
            }
        }
    }

    int requestsTo(const QString& path) const {
        return static_cast<int>(std::count_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.path == path; }));
    }

    QTemporaryDir dir;
    QTcpServer raw;
    int connections = 0;
    std::map<int, QByteArray> buffers;
    std::vector<Seen> seen;
    Act act = Act::Close;
    // What Act::Status answers: the status line's rest ("502 Bad Gateway"), its body and type.
    QByteArray status;
    QByteArray statusBody;
    QByteArray contentType;
    // The next request is answered, whatever the act: its connection stays open for the next call.
    bool answerNext = false;
    std::unique_ptr<AppCore> core;
    RecordingToasts toasts;
    AllApiCallService calls;
    TestCalls testCalls;
    QObject context;
    std::vector<QString> unknown;
};

// A call as the table starts it, handed a completion that tells whether a record came.
using StartCall = std::function<void(AllApiCallService&, TestCalls&, QObject*, std::function<void(bool)>)>;

template <class R>
AllApiCallService::Done<R> replied(std::function<void(bool)> done) {
    return [done = std::move(done)](std::optional<R> reply) { done(reply.has_value()); };
}

struct CallCase {
    const char* path;
    StartCall start;
};

std::vector<CallCase> writeCases() {
    using S = AllApiCallService;
    const Num one = Num::integer(1);
    return {
        {"trade/create",
         [=](S& c, TestCalls&, QObject* x, auto done) {
             c.tradeCall(one, false, 1, "market", "longTerm", 10, 0, 1, 10, 1, one, "buy", x,
                         replied<S::TradeExecuteModel>(done));
         }},
        {"trade/update",
         [=](S& c, TestCalls&, QObject* x, auto done) {
             c.modifyTradeCall(one, "limit", "longTerm", one, one, 1, 10, 1, 10, 1, "buy", x,
                               replied<S::TradeExecuteModel>(done));
         }},
        {"manually-trade/create",
         [=](S& c, TestCalls&, QObject* x, auto done) {
             c.manualTradeCall(one, false, 1, "market", "longTerm", 10, 0, 1, 10, 1, one, "buy", one,
                               "2026-01-02 10:00:00", x, replied<S::TradeExecuteModel>(done));
         }},
        {"trade/cancel",
         [=](S& c, TestCalls&, QObject* x, auto done) { c.cancelTradeCall(one, x, replied<S::CommonModel>(done)); }},
        {"trade/delete",
         [=](S& c, TestCalls&, QObject* x, auto done) { c.tradeDeleteCall({"7"}, x, replied<S::CommonModel>(done)); }},
        {"trade/square-off-position",
         [=](S& c, TestCalls&, QObject* x, auto done) {
             c.squareOffPositionCall({symbolRequestModelClass::SymbolRequestData{}}, one, x,
                                     replied<S::CommonModel>(done));
         }},
        {"trade/roll-over", [=](S& c, TestCalls&, QObject* x,
                                auto done) { c.rollOverTradeCall({"5"}, one, x, replied<S::CommonModel>(done)); }},
        {"add-credit", [=](S& c, TestCalls&, QObject* x,
                           auto done) { c.addCreditCall("100", "", "credit", one, x, replied<S::CommonModel>(done)); }},
        {"user/create",
         [=](S& c, TestCalls&, QObject* x, auto done) {
             c.createUserCall({.name = "N", .userName = "n"}, x, replied<S::CreateUserModel>(done));
         }},
        {"user/change-leverage", [=](S& c, TestCalls&, QObject* x,
                                     auto done) { c.updateLeverageCall(5, one, x, replied<S::CommonModel>(done)); }},
        {"user/change-status",
         [=](S& c, TestCalls&, QObject* x, auto done) {
             c.userChangeStatusCall({{"userId", 1}, {"isActive", 0}, {"logStatus", "isActive"}}, x,
                                    replied<S::CommonModel>(done));
         }},
        {"chat-support/send-message",
         [=](S& c, TestCalls&, QObject* x, auto done) {
             c.sendChatMessageCall("hi", "2", x, replied<S::ChatMessageSendModel>(done));
         }},
        // A write without a body is sent once too.
        {"test/unnamed",
         [](S&, TestCalls& t, QObject* x, auto done) {
             t.pathCall("test/unnamed", x, replied<EchoModel>(done), callKinds::Touch::ItsWindowOnly);
         }},
    };
}

// The write of a case's path as declared (the test's own write has the name pathCall gives it).
callKinds::Call declaredWrite(const char* path) {
    for (const callKinds::Call& write : writes::all())
        if (write.path() == QLatin1String(path)) return write;
    return callKinds::Call::write(QString::fromLatin1(path), callKinds::Touch::ItsWindowOnly, "Test write",
                                  "Test done.");
}

std::vector<CallCase> readCases() {
    using S = AllApiCallService;
    return {
        {"trade/list",
         [](S& c, TestCalls&, QObject* x, auto done) {
             c.getMyTradeListCall("", std::nullopt, 1, "", "pending", std::nullopt, "", std::nullopt, x,
                                  replied<S::MyTradeListModel>(done));
         }},
        {"position/list",
         [](S& c, TestCalls&, QObject* x, auto done) {
             c.positionListCall(1, std::nullopt, std::nullopt, std::nullopt, x, replied<S::PositionModel>(done));
         }},
        {"exchange/list", [](S& c, TestCalls&, QObject* x,
                             auto done) { c.getExchangeListCall(x, replied<S::ExchangeListModel>(done)); }},
    };
}

// A write goes out once whatever its connection does; when it ends without a reply the trader reads that
// the server may have carried it out, and the screens hear which call it was. A read may go twice and
// tells nothing of the kind.
TEST_F(SendOnceTest, AWriteWithoutAReplyIsSentOnceAndToldAsUnknown) {
    struct Way {
        const char* name;
        Act act;
        bool keptAlive;
        int timeoutMs;
    };
    const Way ways[] = {
        {"closed after the request, on a new connection", Act::Close, false, 120'000},
        {"closed after the request, on a kept-alive connection", Act::Close, true, 120'000},
        {"a reply's head, then closed", Act::HeadAndClose, false, 120'000},
        {"a reply's head, then closed, on a kept-alive connection", Act::HeadAndClose, true, 120'000},
        {"no answer before the time-out", Act::Hold, false, 600},
    };
    for (const Way& way : ways) {
        for (const bool write : {true, false}) {
            for (const CallCase& call : write ? writeCases() : readCases()) {
                SCOPED_TRACE(std::string(way.name) + ": " + call.path);
                newClient(way.timeoutMs);
                act = way.act;
                answerNext = way.keptAlive;
                if (way.keptAlive) {
                    // By a call of the same kind: reads go out from a thread of their own, on connections
                    // of their own.
                    bool warmed = false;
                    testCalls.pathCall(
                        "test/warm-up", &context,
                        [&](std::optional<EchoModel> r) {
                            warmed = true;
                            EXPECT_TRUE(r);
                        },
                        write ? std::optional(callKinds::Touches(callKinds::Touch::ItsWindowOnly)) : std::nullopt);
                    ASSERT_TRUE(waitUntil([&] { return warmed; }));
                    // Its success is told; only the call's own end counts below.
                    toasts.shown.clear();
                }
                std::optional<bool> recordCame;
                call.start(calls, testCalls, &context, [&](bool came) { recordCame = came; });
                ASSERT_TRUE(waitUntil([&] { return recordCame && ApiService::shared().inFlight() == 0; }, 60'000));
                EXPECT_FALSE(*recordCame) << "the call fails";
                const int sent = requestsTo(call.path);
                if (write) {
                    EXPECT_EQ(sent, 1);
                    EXPECT_EQ(toasts.shown.size(), 1u);
                    if (!toasts.shown.empty()) {
                        EXPECT_EQ(toasts.shown[0].kind, ToastKind::Error);
                        EXPECT_EQ(toasts.shown[0].message, ApiService::unknownOutcomeText(declaredWrite(call.path)));
                    }
                    EXPECT_EQ(unknown, std::vector<QString>{call.path});
                } else {
                    EXPECT_GE(sent, 1);
                    EXPECT_LE(sent, 2);
                    EXPECT_TRUE(toasts.shown.empty());
                    EXPECT_TRUE(unknown.empty());
                }
                if (way.keptAlive && sent > 0) {
                    const auto first =
                        std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.path == call.path; });
                    EXPECT_EQ(first->onConnection, 2) << "sent on the connection the first call left open";
                }
            }
        }
    }
}

// A write answered by a gateway (502, 503, 504, whatever its body), or with another server error that
// is not the server's own reply, may have reached the server: it is told as unknown, as a dropped one
// is. The server's own refusal, in its reply format, reaches the caller. A read fails either way and
// tells nothing of the kind.
TEST_F(SendOnceTest, AGatewaysAnswerToAWriteIsUnknownAndTheServersRefusalIsARefusal) {
    const QByteArray json = "application/json";
    const QByteArray text = "text/html";
    const QByteArray envelope = R"({"meta":{"message":"Internal error"},"data":null,"statusCode":500})";
    struct Answer {
        const char* name;
        QByteArray status;
        QByteArray body;
        QByteArray contentType;
        bool unknown;          // for a write
        QString refusal = {};  // for a write that is not unknown: the server's text, told once
    };
    const Answer answers[] = {
        {"502 with a text", "502 Bad Gateway", "<html>Bad Gateway</html>", text, true},
        {"502 with a gateway's JSON", "502 Bad Gateway", R"({"message":"upstream down"})", json, true},
        {"503 with the server's own reply format", "503 Service Unavailable",
         R"({"meta":{"message":"busy"},"data":null,"statusCode":503})", json, true},
        {"504 without a body", "504 Gateway Timeout", "", text, true},
        {"500 with a text", "500 Internal Server Error", "down", text, true},
        {"500 with a gateway's JSON", "500 Internal Server Error", R"({"message":"oops"})", json, true},
        {"500 with only a status code", "500 Internal Server Error", R"({"statusCode":500})", json, true},
        {"500 in the server's reply format", "500 Internal Server Error", envelope, json, false, "Internal error"},
        {"the server's refusal", "200 OK", R"({"meta":{"message":""},"data":null,"statusCode":400,"message":"no"})",
         json, false, "no"},
    };
    for (const Answer& answer : answers) {
        for (const bool write : {true, false}) {
            for (const CallCase& call : write ? writeCases() : readCases()) {
                SCOPED_TRACE(std::string(answer.name) + ": " + call.path);
                newClient();
                act = Act::Status;
                status = answer.status;
                statusBody = answer.body;
                contentType = answer.contentType;
                std::optional<bool> recordCame;
                call.start(calls, testCalls, &context, [&](bool came) { recordCame = came; });
                ASSERT_TRUE(waitUntil([&] { return recordCame && ApiService::shared().inFlight() == 0; }, 60'000));
                EXPECT_EQ(requestsTo(call.path), 1);
                if (write && answer.unknown) {
                    EXPECT_FALSE(*recordCame);
                    ASSERT_EQ(toasts.shown.size(), 1u);
                    EXPECT_EQ(toasts.shown[0].message, ApiService::unknownOutcomeText(declaredWrite(call.path)));
                    EXPECT_EQ(unknown, std::vector<QString>{call.path});
                } else if (write) {
                    // The refusal reaches the caller, and the API layer tells it.
                    EXPECT_TRUE(*recordCame);
                    ASSERT_EQ(toasts.shown.size(), 1u);
                    EXPECT_EQ(toasts.shown[0].kind, ToastKind::Error);
                    EXPECT_EQ(toasts.shown[0].message, answer.refusal);
                    EXPECT_TRUE(unknown.empty());
                } else {
                    EXPECT_TRUE(toasts.shown.empty());
                    EXPECT_TRUE(unknown.empty());
                }
            }
        }
    }
}

// A write none of whose request reached a connection is no unknown: nothing was carried out, and the
// trader reads so, whatever error ended it: no server at the address, no route to it, or a connection
// that never opened before the time-out.
TEST_F(SendOnceTest, AWriteThatNeverLeftIsToldAsNotSent) {
    const UnreachablePorts unreachable;
    ASSERT_TRUE(unreachable.ready());
    struct Where {
        const char* name;
        QString host;
        quint16 port;
        int timeoutMs;
    };
    const Where places[] = {
        {"refused", QStringLiteral("127.0.0.1"), unreachable.refusing(), 120'000},
        // A broadcast address has no route for a connection.
        {"no route", QStringLiteral("255.255.255.255"), 80, 120'000},
        {"not connected before the time-out", QStringLiteral("127.0.0.1"), unreachable.neverAccepting(), 500},
    };
    for (const Where& where : places) {
        for (const CallCase& call : writeCases()) {
            // Qt reports nothing of a request without a body going out: that write counts as sent.
            if (call.path == std::string("test/unnamed")) continue;
            SCOPED_TRACE(std::string(where.name) + ": " + call.path);
            newClient(where.timeoutMs, where.port, where.host);
            std::optional<bool> recordCame;
            call.start(calls, testCalls, &context, [&](bool came) { recordCame = came; });
            ASSERT_TRUE(waitUntil([&] { return recordCame && ApiService::shared().inFlight() == 0; }, 60'000));
            EXPECT_FALSE(*recordCame);
            ASSERT_EQ(toasts.shown.size(), 1u);
            EXPECT_EQ(toasts.shown[0].kind, ToastKind::Error);
            EXPECT_EQ(toasts.shown[0].message, ApiService::notSentText(declaredWrite(call.path)));
            EXPECT_TRUE(unknown.empty());
        }
    }
}

// A server that answers every request with the bytes it is given, then closes the connection: the
// replies no well-behaved server sends.
class RawReplyTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(raw.listen(QHostAddress::LocalHost));
        QObject::connect(&raw, &QTcpServer::newConnection, &raw, [this] {
            while (QTcpSocket* socket = raw.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                // Answered at the first bytes of the request; the rest of it does not matter here.
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    if (socket->property("answered").toBool()) return;
                    socket->setProperty("answered", true);
                    socket->write(answer);
                    socket->disconnectFromHost();
                });
            }
        });
        Settings settings = testSettings(dir);
        settings.apiBaseUrl = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(raw.serverPort()));
        core = std::make_unique<AppCore>(settings);
        core->router().addRoute(routes::signIn, nullptr);
        core->router().addRoute(routes::dashboard, nullptr);
        core->router().offAllNamed(routes::dashboard);
    }
    void TearDown() override { core.reset(); }

    QTemporaryDir dir;
    QTcpServer raw;
    QByteArray answer;
    std::unique_ptr<AppCore> core;
    TestCalls calls;
    QObject context;
};

// The length a reply announces sizes nothing beyond reason, and a reply is taken as its bytes say:
// whole, it reaches the caller; cut short of its length or of its last chunk, or past its length, the
// call fails. The program lives.
TEST_F(RawReplyTest, AHostileLengthOrACutBodyEndsTheCallAsItsBytesSay) {
    std::size_t rowCount = 0;
    std::string rows = R"({"statusCode":200,"data":[)";
    while (rows.size() < 2 * static_cast<std::size_t>(ApiService::offThreadReplyBytes)) {
        rows += (rowCount ? "," : "") + std::string(R"({"name":"row-)") + std::to_string(rowCount) + R"(","count":)" +
                std::to_string(rowCount) + "}";
        ++rowCount;
    }
    rows += "]}";
    const std::string small = R"({"statusCode":200,"data":[{"name":"a","count":1}]})";
    const auto head = [](std::optional<std::size_t> length) {
        std::string h = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n";
        if (length) h += "Content-Length: " + std::to_string(*length) + "\r\n";
        return h + "\r\n";
    };
    // In chunks of at most 1000 bytes, with or without the last (empty) chunk that ends the body.
    const auto chunked = [](const std::string& body, bool ended) {
        std::string out =
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n"
            "Transfer-Encoding: chunked\r\n\r\n";
        for (std::size_t at = 0; at < body.size(); at += 1000) {
            const std::string piece = body.substr(at, 1000);
            out +=
                QByteArray::number(static_cast<qulonglong>(piece.size()), 16).toStdString() + "\r\n" + piece + "\r\n";
        }
        return ended ? out + "0\r\n\r\n" : out;
    };
    constexpr std::size_t impossible = 1'000'000'000'000'000'000u;
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<std::size_t> rows;  // the rows that reach the caller; none when the call fails
    };
    const Case cases[] = {
        {"a length of 10^18 before a small body", head(impossible) + small, {}},
        {"a length of 10^18 before a large body", head(impossible) + rows, {}},
        {"a length short of the body", head(small.size() - 5) + small, {}},
        {"a length beyond the body", head(small.size() + 100) + small, {}},
        {"a large body cut off", head(rows.size()) + rows.substr(0, rows.size() / 2), {}},
        {"a small body of its length", head(small.size()) + small, 1},
        {"a large body of its length", head(rows.size()) + rows, rowCount},
        {"a large body without a length, ended by the close", head({}) + rows, rowCount},
        {"a small chunked body without its last chunk", chunked(small, false), {}},
        {"a large chunked body without its last chunk", chunked(rows, false), {}},
        {"a small chunked body to its last chunk", chunked(small, true), 1},
        {"a large chunked body to its last chunk", chunked(rows, true), rowCount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer = QByteArray::fromStdString(c.bytes);
        bool completed = false;
        std::optional<EchoListModel> reply;
        calls.listCall(&context, [&](std::optional<EchoListModel> r) {
            completed = true;
            reply = std::move(r);
        });
        ASSERT_TRUE(waitUntil([&] { return completed && ApiService::shared().inFlight() == 0; }, 10000));
        ASSERT_EQ(reply.has_value(), c.rows.has_value());
        if (reply) {
            EXPECT_EQ(reply->data.size(), *c.rows);
        }
    }
}

}  // namespace

}  // namespace rest_client_test
