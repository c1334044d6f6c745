#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>
#include <nlohmann/json.hpp>

#include "core/AppCore.h"
#include "core/Toasts.h"
#include "core/WritesInFlight.h"
#include "model/myUserListModelClass.h"
#include "model/symbolRequestModelClass.h"
#include "net/AllApiCallService.h"
#include "net/ApiService.h"
#include "net/ForcedLogout.h"
#include "net/calls/Writes.h"
#include "support/RecordingToasts.h"
#include "support/RetoldFailures.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "support/Wait.h"

namespace writes_in_flight_test {

using Js = nlohmann::json;

class WritesInFlightTest : public StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        // The one case that waits for it; every other reply is let go at once.
        makeCore(1500);
    }
    void makeCore(int restTimeoutMs) {
        core.reset();
        Settings settings = testSettings(dir, &server());
        settings.restTimeoutMs = restTimeoutMs;
        core = std::make_unique<AppCore>(settings);
        core->router().addRoute(routes::signIn, nullptr);
        core->router().addRoute(routes::dashboard, nullptr);
        core->router().offAllNamed(routes::dashboard);
        auto profile = std::make_shared<myUserListModelClass::UserData>();
        profile->userId = Num::integer(8);
        core->state().ownProfile = profile;
    }
    void TearDown() override { core.reset(); }

    WritesInFlight& writes() { return core->writesInFlight(); }
    bool settled() { return ApiService::shared().inFlight() == 0; }
    bool settledBut(int out) { return ApiService::shared().inFlight() == out; }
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
    calls.squareOffPositionCall({position}, std::nullopt, &window,
                                [](std::optional<AllApiCallService::CommonModel>) {});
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

// The registry itself refuses a write on a busy record, whichever window asks: nothing is sent, the
// trader reads once what waits (not again for a burst of presses), the caller's completion runs as an
// outcome of its own (a caller telling it as a failure again is caught by the check), and once the first
// write ended the record takes writes again.
TEST_F(WritesInFlightTest, AWriteOnABusyRecordIsNotSentAndSaysWhatWaitsOnce) {
    // The first write stays out longer than the word's quiet.
    makeCore(120'000);
    const Js ok = {{"status", 200}, {"body", {{"statusCode", 200}, {"meta", {{"message", "ok"}}}}}};
    Js held = ok;
    held["hold"] = "first";
    queue("trade/cancel", held);
    QObject first;
    calls.cancelTradeCall(Num::integer(1234567), &first, [](std::optional<AllApiCallService::CommonModel>) {});
    ASSERT_TRUE(waitUntil([&] { return server().requests("/api/v1/trade/cancel").size() == 1; }));

    RetoldFailures retold;
    const auto warnings = [&] {
        std::vector<QString> words;
        for (const ToastRequest& t : toasts.shown)
            if (t.kind == ToastKind::Warning) words.push_back(t.message);
        return words;
    };
    std::vector<std::optional<ApiService::WriteOutcome>> ends;
    const auto careless = [&](std::optional<AllApiCallService::CommonModel> reply) {
        ends.push_back(ApiService::shared().writeOutcome());
        if (!reply) utilities::showErrorToast("Something Went Wrong.");
    };
    QObject second;
    QSignalSpy started(&ApiService::shared(), &ApiService::writeStarted);
    // A second window's Cancel, a double click's second press, and a Cancel All that holds the order.
    calls.cancelTradeCall(Num::integer(1234567), &second, careless, {.description = QStringLiteral("Cancel GOLD DEC")});
    calls.cancelTradeCall(Num::integer(1234567), &second, careless);
    calls.cancelAllTradeCall({QStringLiteral("1234568"), QStringLiteral("1234567")}, &second, careless);
    // Another order is free.
    queue("trade/delete", ok);
    bool deleted = false;
    calls.tradeDeleteCall({QStringLiteral("7654321")}, &second,
                          [&](std::optional<AllApiCallService::CommonModel>) { deleted = true; });
    ASSERT_TRUE(waitUntil([&] { return ends.size() == 3 && deleted && settledBut(1); }));
    EXPECT_EQ(server().requests("/api/v1/trade/cancel").size(), 1u) << "nothing more sent on the busy order";
    EXPECT_TRUE(server().requests("/api/v1/trade/all-cancel").empty());
    EXPECT_EQ(server().requests("/api/v1/trade/delete").size(), 1u);
    EXPECT_EQ(ends, (std::vector<std::optional<ApiService::WriteOutcome>>(3, ApiService::WriteOutcome::Busy)));
    EXPECT_EQ(warnings(), std::vector<QString>{QStringLiteral("A request on this order is still on its way.")})
        << "the busy word once";
    EXPECT_EQ(retold.told.size(), ends.size()) << "a busy end is told by the API layer";
    // The description went with the refused cancel, not with the next write sent.
    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(started[0][1].toString(), writes::tradeDelete().name());

    // Pressing on and on hears the word again once its quiet is over, not never.
    ASSERT_TRUE(waitUntil(
        [&] {
            calls.cancelTradeCall(Num::integer(1234567), &second, careless);
            return warnings().size() == 2;
        },
        30'000));
    EXPECT_EQ(warnings()[1], warnings()[0]);
    ASSERT_TRUE(waitUntil([&] { return settledBut(1); }));
    EXPECT_EQ(server().requests("/api/v1/trade/cancel").size(), 1u);

    server().release("first");
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    queue("trade/cancel", ok);
    const std::size_t endsBefore = ends.size();
    calls.cancelTradeCall(Num::integer(1234567), &second, careless);
    ASSERT_TRUE(waitUntil([&] { return ends.size() == endsBefore + 1 && settled(); }));
    EXPECT_EQ(server().requests("/api/v1/trade/cancel").size(), 2u) << "free again once the first ended";
    EXPECT_EQ(ends.back(), ApiService::WriteOutcome::Done);
    EXPECT_EQ(retold.told.size(), ends.size() - 1) << "every busy end, and not the done one";
}

}  // namespace writes_in_flight_test
