#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>
#include <nlohmann/json.hpp>

#include "core/AppCore.h"
#include "model/myUserListModelClass.h"
#include "model/symbolRequestModelClass.h"
#include "net/AllApiCallService.h"
#include "net/ForcedLogout.h"
#include "net/WritesInFlight.h"
#include "support/RecordingToasts.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "support/Wait.h"

namespace writes_in_flight_test {

using Js = nlohmann::json;

class WritesInFlightTest : public StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        Settings settings = testSettings(dir, &server());
        // The one case that waits for it; every other reply is let go at once.
        settings.restTimeoutMs = 1500;
        core = std::make_unique<AppCore>(settings);
        core->router().addRoute(routes::signIn, nullptr);
        core->router().addRoute(routes::dashboard, nullptr);
        core->router().offAllNamed(routes::dashboard);
        auto profile = std::make_shared<myUserListModelClass::UserData>();
        profile->userId = Num::integer(8);
        core->state().ownProfile = profile;
    }
    void TearDown() override { core.reset(); }

    WritesInFlight& writes() { return WritesInFlight::of(*core); }
    bool settled() { return ApiService::shared().inFlight() == 0; }
    void queue(const char* path, Js reply) {
        reply["method"] = "POST";
        reply["path"] = std::string("/api/v1/") + path;
        server().queue(reply);
    }

    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    RecordingToasts toasts;
    AllApiCallService calls;
};

// A write's records are busy from its send until its call ended, whatever the outcome, also when the
// window that sent it is gone by then; a record it does not change is never busy.
TEST_F(WritesInFlightTest, AWritesRecordIsBusyUntilItsCallEndsWhateverTheOutcome) {
    struct Case {
        const char* name;
        Js reply;
    };
    const Js ok = {{"statusCode", 200}, {"message", "ok"}, {"meta", {{"message", "ok"}}}};
    const Js no = {{"statusCode", 400}, {"message", "no"}, {"meta", {{"message", "no"}}}};
    const Case cases[] = {
        {"reply", {{"status", 200}, {"body", ok}, {"hold", "w"}}},
        {"refusal", {{"status", 400}, {"body", no}, {"hold", "w"}}},
        {"gateway", {{"status", 502}, {"body", "Bad Gateway"}, {"hold", "w"}}},
        {"dropped", {{"drop", true}, {"hold", "w"}}},
        {"timed out", {{"noAnswer", true}}},
    };
    const QString order = writeRecords::order(Num::integer(1234567));
    const QString neighbour = writeRecords::order(Num::integer(1234568));
    for (const Case& c : cases) {
        for (const bool windowOpen : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (windowOpen ? ", window open" : ", window closed"));
            queue("trade/cancel", c.reply);
            auto window = std::make_unique<QObject>();
            bool completed = false;
            calls.cancelTradeCall(Num::integer(1234567), window.get(),
                                  [&](std::optional<AllApiCallService::CommonModel>) { completed = true; });
            EXPECT_TRUE(writes().isBusy(order));
            EXPECT_FALSE(writes().isBusy(neighbour)) << "seven digits tell two orders apart";
            ASSERT_TRUE(waitUntil([&] { return !server().requests("/api/v1/trade/cancel").empty(); }));
            server().clearRequests();
            if (!windowOpen) window.reset();
            QSignalSpy changed(&writes(), &WritesInFlight::changed);
            EXPECT_TRUE(writes().isBusy(order));
            if (c.reply.contains("hold")) server().release("w");
            ASSERT_TRUE(waitUntil([&] { return settled(); }));
            EXPECT_FALSE(writes().isBusy(order));
            EXPECT_TRUE(writes().isEmpty());
            EXPECT_EQ(changed.count(), 1) << "a busy button hears of the end";
            EXPECT_EQ(completed, windowOpen);
        }
    }
}

// A write on several records holds each of them; the end of the session frees them all at once, and
// the old call's end later frees nothing of the new session.
TEST_F(WritesInFlightTest, AllTheRecordsOfAWriteAreBusyAndTheEndOfTheSessionFreesThem) {
    QObject window;
    queue("trade/all-cancel", {{"status", 200}, {"body", {{"statusCode", 200}, {"message", "ok"}}}, {"hold", "old"}});
    calls.cancelAllTradeCall({QStringLiteral("1234567"), QStringLiteral("1234568")}, &window,
                             [](std::optional<AllApiCallService::CommonModel>) {});
    symbolRequestModelClass::SymbolRequestData position{.exchangeId = Num::integer(1), .symbolId = Num::integer(1101)};
    queue("trade/square-off-position",
          {{"status", 200}, {"body", {{"statusCode", 200}, {"message", "ok"}}}, {"hold", "old"}});
    calls.squareOffPositionCall({position}, std::nullopt, &window, [](std::optional<AllApiCallService::CommonModel>) {});
    EXPECT_TRUE(writes().isBusy(writeRecords::order(Num::integer(1234567))));
    EXPECT_TRUE(writes().isBusy(writeRecords::order(QStringLiteral("1234568"))));
    // No user named: the signed-in user's position.
    EXPECT_TRUE(writes().isBusy(writeRecords::position(Num::integer(8), Num::integer(1101))));
    EXPECT_FALSE(writes().isBusy(writeRecords::position(Num::integer(9), Num::integer(1101))));
    ASSERT_TRUE(waitUntil([&] { return server().requests().size() >= 2; }));

    QSignalSpy changed(&writes(), &WritesInFlight::changed);
    session::forcedLogout(*core, session::expiredMessage);
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_EQ(changed.count(), 1);

    // A write of the next session on the same order stays busy when the old calls end.
    queue("trade/cancel", {{"status", 200}, {"body", {{"statusCode", 200}, {"message", "ok"}}}, {"hold", "new"}});
    calls.cancelTradeCall(Num::integer(1234567), &window, [](std::optional<AllApiCallService::CommonModel>) {});
    server().release("old");
    ASSERT_TRUE(waitUntil([&] { return ApiService::shared().inFlight() == 1; }));
    EXPECT_TRUE(writes().isBusy(writeRecords::order(Num::integer(1234567))));
    server().release("new");
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_TRUE(writes().isEmpty());
}

}  // namespace writes_in_flight_test
