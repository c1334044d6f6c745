#pragma once

#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "core/AppCore.h"
#include "model/loginModelClass.h"
#include "model/myUserListModelClass.h"
#include "model/profileInfoModelClass.h"
#include "net/AllApiCallService.h"
#include "support/RecordingToasts.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "support/Wait.h"

// Calls made as a signed-in demo user of the stand-in, from a known desk.
class SessionTest : public StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        core = std::make_unique<AppCore>(testSettings(dir, &server()));
        // Both routes are registered here because signIn navigates to them.
        core->router().addRoute(routes::signIn, nullptr);
        core->router().addRoute(routes::dashboard, nullptr);
        MainState& state = core->state();
        state.computerName = "DESK-7";
        state.deviceId = "0F1E2D3C-0000-4000-8000-00000000ABCD";
        state.publicIp = "203.0.113.5";
    }
    // Ends the core while the other members still exist; left to reverse declaration order, it
    // would outlive context, calls and toasts.
    void TearDown() override { core.reset(); }

    // Runs `start` (one call handed the completion) and returns its reply once it came.
    template <class R>
    std::optional<R> await(const std::function<void(AllApiCallService::Done<R>)>& start) {
        std::optional<R> reply;
        bool done = false;
        start([&](std::optional<R> r) {
            reply = std::move(r);
            done = true;
        });
        // A time-out is recorded as a failure without leaving the function, which must return a
        // value, so the caller then gets an empty optional.
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return reply;
    }

    // A session of that user, with its own profile, as the sign-in screen leaves it.
    void signIn(const QString& userName) {
        core->router().offAllNamed(routes::signIn);
        const auto login = await<AllApiCallService::LoginModel>(
            [&](auto done) { calls.signInCall(userName, "Demo@123", "", &context, done); });
        ASSERT_TRUE(login && login->isSuccess() && login->meta && login->meta->token && login->data);
        // The profile call below is handed neither token nor user id, so both are stored before it
        // is made.
        core->credentials().setToken(*login->meta->token);
        core->store().setValue(storeKeys::userId, QVariant::fromValue<qint64>(login->data->userId->toInt()));
        core->router().offAllNamed(routes::dashboard);
        const auto profile =
            await<AllApiCallService::ViewProfileModel>([&](auto done) { calls.profileInfoCall(&context, done); });
        ASSERT_TRUE(profile && profile->isSuccess() && profile->data);
        core->state().ownProfile = std::make_shared<myUserListModelClass::UserData>(std::move(*profile->data));
    }

    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    RecordingToasts toasts;
    AllApiCallService calls;
    QObject context;
};
