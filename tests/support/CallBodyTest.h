#pragma once

#include <QTemporaryDir>

#include <functional>

#include "core/AppCore.h"
#include "net/AllApiCallService.h"
#include "support/RecordingToasts.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "support/Wait.h"

// Every call's method, path and body exactly as they reach the server.
class CallBodyTest : public StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        Settings settings = testSettings(dir, &server());
        settings.restTimeoutMs = 1000;
        core = std::make_unique<AppCore>(settings);
        core->router().addRoute(routes::signIn, nullptr);
        core->router().addRoute(routes::dashboard, nullptr);
        // Bodies are checked whatever the stand-in answers: on the sign-in screen every reply reaches the caller.
        core->router().offAllNamed(routes::signIn);
        MainState& state = core->state();
        state.computerName = "DESK-7";
        state.deviceId = "0F1E2D3C-0000-4000-8000-00000000ABCD";
        state.publicIp = "203.0.113.5";
    }
    void TearDown() override { core.reset(); }

    // Runs `start` (which makes one call whose completion sets `done`) and returns what the server got.
    nlohmann::json lastRequest(const std::function<void(std::function<void()>)>& start) {
        server().clearRequests();
        bool done = false;
        start([&] { done = true; });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        const auto log = server().requests();
        return log.empty() ? nlohmann::json() : log.back();
    }

    template <class R>
    AllApiCallService::Done<R> finish(std::function<void()> signal) {
        return [signal](std::optional<R>) { signal(); };
    }

    void expectRequest(const nlohmann::json& request, const char* method, const char* path, const char* body) {
        EXPECT_EQ(request.value("method", ""), method);
        EXPECT_EQ(request.value("path", ""), path);
        EXPECT_EQ(request.value("body", ""), body);
    }

    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    RecordingToasts toasts;
    AllApiCallService calls;
    QObject context;
};
