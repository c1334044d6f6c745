/*
 * Checks the session and user calls of AllApiCallService in two ways. The first fixture makes one
 * call at a time, captures the request the test server received and compares its method, path and
 * body; it also checks what settings and logout replies do to ownProfile in the core's state. The
 * second fixture runs whole sign-ins against seeded users: it signs in, stores the token and user
 * id, moves to the dashboard route, then fetches settings, profile and constants. Both wait on
 * callbacks or state changes with waitUntil, because replies arrive after the call has returned.
 */
#include <QTemporaryDir>

#include "core/AppCore.h"
#include "net/AllApiCallService.h"
#include "support/RecordingToasts.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "support/CallBodyTest.h"

namespace session_calls_test {

using S = AllApiCallService;

namespace {

class SessionCallsTest : public CallBodyTest {};

// An empty expected body means the call sends no JSON, which holds here for some POST calls as
// well as for the GET ones.
TEST_F(SessionCallsTest, SessionBodies) {
    // The user name is a single space and the password contains a quote, so the expected body
    // shows that the name is not trimmed and that the quote goes out escaped with a backslash.
    expectRequest(lastRequest([&](auto signal) {
                      calls.signInCall(" ", "p@ss\"word", "", &context, finish<S::LoginModel>(signal));
                  }),
                  "POST", "/api/v1/user/login",
                  R"({"userName":" ","password":"p@ss\"word","serverName":"","deviceToken":"kkkkk","loginBy":"DESK-7",)"
                  R"("deviceId":"0F1E2D3C-0000-4000-8000-00000000ABCD","ip":"203.0.113.5","systemToken":"",)"
                  R"("deviceType":"DESK-7"})");
    // Logout takes no arguments of its own, so every body value is filled in by the call. It
    // expects loginBy "Mac" where sign-in expects "DESK-7", and it has no deviceType, so the two
    // bodies cannot share one builder unchanged.
    expectRequest(lastRequest([&](auto signal) { calls.logoutCall(&context, finish<S::CommonModel>(signal)); }), "POST",
                  "/api/v1/user/logout",
                  R"({"deviceToken":"kkkkkk","loginBy":"Mac","deviceId":"0F1E2D3C-0000-4000-8000-00000000ABCD",)"
                  R"("ip":"203.0.113.5","systemToken":""})");
    expectRequest(lastRequest([&](auto signal) { calls.settingsCall(&context, finish<S::SetttingsModel>(signal)); }),
                  "GET", "/api/v1/settings", "");
    expectRequest(
        lastRequest([&](auto signal) { calls.getConstantCall(&context, finish<S::ConstantListModel>(signal)); }),
        "POST", "/api/v1/constant/list", "");
    expectRequest(
        lastRequest([&](auto signal) { calls.profileInfoCall(&context, finish<S::ViewProfileModel>(signal)); }),
        "POST", "/api/v1/user/view-profile", "");
    expectRequest(
        lastRequest([&](auto signal) { calls.getBuildUrlsCall(&context, finish<S::UpdatedBuildUrlModel>(signal)); }),
        "GET", "/api/v1/build-urls", "");
    expectRequest(lastRequest([&](auto signal) {
                      calls.getDashBoardListCall(&context, finish<S::DashboardListModel>(signal));
                  }),
                  "GET", "/api/v1/dashboard-data/list", "");
}

TEST_F(SessionCallsTest, ChangePasswordPathAndUserIdByWhosePasswordItIs) {
    struct Case {
        std::int64_t userId;
        const char* path;
        const char* body;
    };
    // Only -1 selects the plain path, and it sends userId as empty text. 0 counts as a real id: it
    // goes to the admin path as the number 0, just as 42 does. Testing for "userId <= 0" instead
    // of -1 would break the second row.
    const Case cases[] = {
        {-1, "/api/v1/user/change-password",
         R"({"oldPassword":"old","newPassword":"new","userId":"","changePasswordOnFirstLogin":false})"},
        {0, "/api/v1/user/change-password-to-admin",
         R"({"oldPassword":"old","newPassword":"new","userId":0,"changePasswordOnFirstLogin":false})"},
        {42, "/api/v1/user/change-password-to-admin",
         R"({"oldPassword":"old","newPassword":"new","userId":42,"changePasswordOnFirstLogin":false})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.userId);
        expectRequest(lastRequest([&](auto signal) {
                          calls.changePasswordCall("old", "new", c.userId, &context,
                                                   finish<S::ChangePasswordModel>(signal));
                      }),
                      "POST", c.path, c.body);
    }
}

TEST_F(SessionCallsTest, UserListBodies) {
    // Without the optional role argument roleId is null, like the other unused filters. The keys
    // are still sent, not left out.
    expectRequest(lastRequest([&](auto signal) { calls.getMyUserListCall(&context, finish<S::UserListModel>(signal)); }),
                  "POST", "/api/v1/user/list",
                  R"({"page":1,"limit":100000,"search":null,"filterType":null,"roleId":null,"status":null,"userId":null})");
    expectRequest(lastRequest([&](auto signal) {
                      calls.getMyUserListCall(&context, finish<S::UserListModel>(signal), QString("4"));
                  }),
                  "POST", "/api/v1/user/list",
                  R"({"page":1,"limit":100000,"search":null,"filterType":null,"roleId":"4","status":null,"userId":null})");

    struct Child {
        const char* name;
        const char* filterType;
        const char* status;
        std::optional<Num> userId;
        const char* body;
    };
    // Filter type and status arrive as text but leave as numbers: "3" becomes 3 and "2" becomes 2.
    // Text that is no number, such as "" or "active", becomes empty text. The role "4" is passed
    // through as text in both rows, and a missing user id becomes empty text, not null.
    const Child children[] = {
        {"numbers", "3", "2", Num::integer(17),
         R"({"page":2,"limit":40,"search":"ab","filterType":3,"roleId":"4","status":2,"userId":17})"},
        {"empty and words", "", "active", std::nullopt,
         R"({"page":2,"limit":40,"search":"ab","filterType":"","roleId":"4","status":"","userId":""})"},
    };
    for (const Child& c : children) {
        SCOPED_TRACE(c.name);
        expectRequest(lastRequest([&](auto signal) {
                          calls.getChildUserListCall(c.filterType, 2, "4", c.status, "ab", &context,
                                                     finish<S::UserListModel>(signal), c.userId);
                      }),
                      "POST", "/api/v1/user/child-list", c.body);
    }

    // Here unused filters are empty text, where getMyUserListCall sends null. A missing role
    // follows the same rule.
    expectRequest(lastRequest([&](auto signal) {
                      calls.getMyUserListByKeywordCall(std::nullopt, "jo", &context, finish<S::UserListModel>(signal));
                  }),
                  "POST", "/api/v1/user/search-list",
                  R"({"page":1,"limit":20,"search":"jo","filterType":"","roleId":"","status":"","userId":""})");
    // The role is a JSON value and keeps its type, so 3 goes out unquoted.
    expectRequest(lastRequest([&](auto signal) {
                      calls.getMyUserListByKeywordCall(nlohmann::ordered_json(3), "jo", &context,
                                                       finish<S::UserListModel>(signal));
                  }),
                  "POST", "/api/v1/user/search-list",
                  R"({"page":1,"limit":20,"search":"jo","filterType":"","roleId":3,"status":"","userId":""})");
    // This call sends page as the text "1" while limit stays a number, unlike the keyword search
    // above, which sends both as numbers.
    expectRequest(lastRequest([&](auto signal) {
                      calls.getGlobalUserListByKeywordCall("3", "jo", &context, finish<S::UserListModel>(signal));
                  }),
                  "POST", "/api/v1/user/search-masters-and-clients-list",
                  R"({"page":"1","limit":20,"search":"jo","filterType":"","roleId":"3","status":"","userId":""})");
    expectRequest(lastRequest([&](auto signal) {
                      calls.getUserListTreeCall(Num::integer(9), &context, finish<S::UserListModel>(signal));
                  }),
                  "POST", "/api/v1/user/search-tree-list",
                  R"({"userId":9,"page":1,"limit":1000,"sortKey":"createdAt","sortBy":-1})");
    // Same path as profileInfoCall, which sends no body; the userId in the body is what asks for
    // another user's profile.
    expectRequest(lastRequest([&](auto signal) {
                      calls.profileInfoByUserIdCall(Num::integer(9), &context, finish<S::ViewProfileModel>(signal));
                  }),
                  "POST", "/api/v1/user/view-profile", R"({"userId":9})");
    expectRequest(
        lastRequest([&](auto signal) { calls.userRoleListCall(&context, finish<S::UserRoleListModel>(signal)); }),
        "POST", "/api/v1/role/list", "");
    expectRequest(lastRequest([&](auto signal) {
                      calls.userRoleListCallForPosition(&context, finish<S::UserRoleListModel>(signal));
                  }),
                  "POST", "/api/v1/role/admin-list", "");
    expectRequest(lastRequest([&](auto signal) {
                      calls.loginHistoryListCall(3, Num::integer(9), &context, finish<S::LoginHistoryModel>(signal));
                  }),
                  "POST", "/api/v1/user/login-history", R"({"page":3,"limit":40,"userId":9})");
}

// The profile is dropped because a reply arrived, not because it was good: an HTML page the model
// cannot be read from clears it too. Only when no answer comes does the profile stay.
TEST_F(SessionCallsTest, SettingsAndLogoutRepliesClearTheOwnProfileOnArrival) {
    struct Case {
        const char* name;
        nlohmann::json reply;
        bool cleared;
    };
    const Case cases[] = {
        {"an envelope", {{"status", 200}, {"body", {{"statusCode", 200}}}}, true},
        {"not json", {{"status", 200}, {"body", "<html>"}, {"contentType", "text/html"}}, true},
        {"no answer at all", {{"noAnswer", true}}, false},
    };
    for (const char* which : {"settings", "logout"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(which) + ": " + c.name);
            // A new profile is set for every case, since the case before may have cleared it and a
            // null left over would make the next check pass for the wrong reason.
            core->state().ownProfile = std::make_shared<myUserListModelClass::UserData>();
            // The case is shared by both calls, so the method and path that differ between them
            // are written into a copy.
            nlohmann::json reply = c.reply;
            reply["method"] = std::string(which) == "settings" ? "GET" : "POST";
            reply["path"] = std::string(which) == "settings" ? "/api/v1/settings" : "/api/v1/user/logout";
            server().queue(reply);
            bool done = false;
            if (std::string(which) == "settings") {
                calls.settingsCall(&context, [&](std::optional<S::SetttingsModel>) { done = true; });
            } else {
                calls.logoutCall(&context, [&](std::optional<S::CommonModel>) { done = true; });
            }
            ASSERT_TRUE(waitUntil([&] { return done; }));
            // Read only after the completion has run, so the clearing has to be finished by then.
            EXPECT_EQ(core->state().ownProfile == nullptr, c.cleared);
        }
    }
}

// The profile belongs to a session, counted by sessionGeneration. The reply is held back 150 ms so
// that the count can be raised and a new profile set while the logout is still in flight; the
// reply then belongs to the older session and must not clear the newer profile.
TEST_F(SessionCallsTest, ALateLogoutReplyLeavesTheNextSessionsProfile) {
    server().queue({{"method", "POST"}, {"path", "/api/v1/user/logout"}, {"status", 200},
                    {"body", {{"statusCode", 200}}}, {"delayMs", 150}});
    calls.logoutCall(&context, [](std::optional<S::CommonModel>) {});
    // The user signs in again before the reply comes.
    ++core->state().sessionGeneration;
    core->state().ownProfile = std::make_shared<myUserListModelClass::UserData>();
    // Waits for the service to have no request left, because checking the profile before the reply
    // was handled would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return ApiService::shared().inFlight() == 0; }));
    EXPECT_NE(core->state().ownProfile, nullptr);
}

}  // namespace

namespace {

// The calls of a sign-in, in its order, against the stand-in's seeded users.
class SignInSequenceTest : public StandInTest {
protected:
    // The base set-up comes first because the settings are built from server(). Both routes are
    // registered before offAllNamed puts the router on the sign-in route, which is where a session
    // starts.
    void SetUp() override {
        StandInTest::SetUp();
        core = std::make_unique<AppCore>(testSettings(dir, &server()));
        core->router().addRoute(routes::signIn, nullptr);
        core->router().addRoute(routes::dashboard, nullptr);
        core->router().offAllNamed(routes::signIn);
    }
    // Destroys the core while toasts, calls and context still exist. Left to the destructor, it
    // would go after them, as members are destroyed in reverse order of declaration.
    void TearDown() override { core.reset(); }

    // Turns a callback call into one that returns its reply. R must be named by the caller, as it
    // cannot be deduced from a lambda. A timeout records a failure but still returns, with an
    // empty optional, so callers assert on the result before reading it.
    template <class R>
    std::optional<R> await(const std::function<void(AllApiCallService::Done<R>)>& start) {
        std::optional<R> reply;
        bool done = false;
        start([&](std::optional<R> r) {
            reply = std::move(r);
            done = true;
        });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return reply;
    }

    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    RecordingToasts toasts;
    AllApiCallService calls;
    QObject context;
};

// One core serves all three roles in turn, so each pass also starts from whatever the previous
// session left behind.
TEST_F(SignInSequenceTest, EachRoleSignsInAndFetchesWhatTheSessionNeeds) {
    struct Case {
        const char* userName;
        std::int64_t role;
    };
    for (const Case& c : {Case{"client1", 4}, Case{"master1", 3}, Case{"admin1", 2}}) {
        SCOPED_TRACE(c.userName);
        const auto login = await<S::LoginModel>(
            [&](auto done) { calls.signInCall(c.userName, "Demo@123", "", &context, std::move(done)); });
        ASSERT_TRUE(login && login->isSuccess());
        ASSERT_TRUE(login->meta && login->meta->token);
        ASSERT_TRUE(login->data);
        // The token and user id are stored by the test itself, since the sign-in call only
        // delivers the reply. This comes before the fetches so that they run with the new
        // session's values.
        core->credentials().setToken(*login->meta->token);
        core->store().setValue(storeKeys::userId, QVariant::fromValue<qint64>(login->data->userId->toInt()));

        core->router().offAllNamed(routes::dashboard);
        const auto settings = await<S::SetttingsModel>([&](auto done) { calls.settingsCall(&context, std::move(done)); });
        ASSERT_TRUE(settings && settings->isSuccess() && settings->data);
        EXPECT_EQ(settings->data->isSocketConnect, true);
        const auto profile =
            await<S::ViewProfileModel>([&](auto done) { calls.profileInfoCall(&context, std::move(done)); });
        ASSERT_TRUE(profile && profile->isSuccess() && profile->data);
        EXPECT_EQ(profile->data->userName, QString(c.userName));
        EXPECT_EQ(profile->data->role, Num::integer(c.role));
        const auto constants =
            await<S::ConstantListModel>([&](auto done) { calls.getConstantCall(&context, std::move(done)); });
        ASSERT_TRUE(constants && constants->isSuccess() && constants->data);
        // The recorded toasts are not emptied between roles, so one shown for client1 would also
        // fail the checks for master1 and admin1.
        EXPECT_TRUE(toasts.shown.empty());
        core->router().offAllNamed(routes::signIn);
    }
}

// A refused sign-in still delivers a model: isSuccess() is false and the message is set. An empty
// optional would leave the caller with no text to show.
TEST_F(SignInSequenceTest, AWrongPasswordIsARefusalTheScreenCanShow) {
    const auto login = await<S::LoginModel>(
        [&](auto done) { calls.signInCall("client1", "nope", "", &context, std::move(done)); });
    ASSERT_TRUE(login);
    EXPECT_FALSE(login->isSuccess());
    EXPECT_TRUE(login->message.has_value());
}

TEST_F(SignInSequenceTest, AnExpiredSessionLogsOutOnTheNextCall) {
    const auto login = await<S::LoginModel>(
        [&](auto done) { calls.signInCall("master1", "Demo@123", "", &context, std::move(done)); });
    ASSERT_TRUE(login && login->meta && login->meta->token);
    core->credentials().setToken(*login->meta->token);
    // Leaves the sign-in route first; otherwise the wait for that route further down would be
    // satisfied at once, before any logout had happened.
    core->router().offAllNamed(routes::dashboard);
    server().send("POST", "/__control/expire-tokens", "{}");

    bool completed = false;
    // For an expired token the completion is not called. The logout is seen through the route
    // change instead, which is why the wait is on the router and not on this flag.
    calls.profileInfoCall(&context, [&](std::optional<S::ViewProfileModel>) { completed = true; });
    ASSERT_TRUE(waitUntil([&] { return core->router().currentRoute() == routes::signIn; }));
    // Exactly one toast is expected, and the assertion also guards the indexed access that
    // follows.
    ASSERT_EQ(toasts.shown.size(), 1u);
    EXPECT_EQ(toasts.shown[0].message, "Your access token has been expired.");
    EXPECT_FALSE(completed);
}

}  // namespace

}  // namespace session_calls_test
