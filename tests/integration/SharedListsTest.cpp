/*
 * Drives the dropdown loaders against replies queued on a test server, and checks what each one
 * leaves in the shared lists, in a list its caller owns, and in its callback. A test queues its
 * replies first, starts one or more loads, waits for the answers and then reads the lists. Loads
 * started together inside one wait overlap, which is how the tests about overtaken replies and
 * closed callers get their races. Failure is not uniform: depending on the loader, the old list
 * stays, is emptied, or shrinks to a lone ALL entry.
 */
#include "net/DropdownFunctions.h"
#include "support/CallBodyTest.h"

namespace shared_lists_test {

namespace {

class SharedListsTest : public CallBodyTest {
protected:
    SharedLists& lists() { return core->state().dropdownLists; }

    // Takes the reply by value because it adds the method and path to it. The path is relative:
    // "user/list" is queued as "/api/v1/user/list".
    void queue(const char* path, nlohmann::json reply) {
        reply["method"] = "POST";
        reply["path"] = std::string("/api/v1/") + path;
        server().queue(reply);
    }

    // Runs a loader and waits until its call has been answered.
    void settle(const std::function<void()>& start) {
        // The loader must start before the wait. The ASSERT below returns from this helper only,
        // so after a timeout the calling test still runs its remaining checks.
        start();
        ASSERT_TRUE(waitForReplies());
    }

    // Neither entry is called ALL, so an ALL entry found in the list was put there by the loader.
    static nlohmann::json exchanges() {
        return {{"status", 200},
                {"body", {{"statusCode", 200}, {"data", {{{"exchangeId", 1}, {"name", "MCX"}, {"isCallPut", false}}, {{"exchangeId", 2}, {"name", "NSE"}, {"isCallPut", true}}}}}}};
    }
};

TEST_F(SharedListsTest, ExchangesGetOneAllEntryAndAFailedLoadChangesNothing) {
    // The list is still empty here, so this also shows that a failed load does not add ALL on its
    // own.
    queue("exchange/list", {{"status", 500}, {"body", "down"}, {"contentType", "text/plain"}});
    settle([&] { dropdownFunctions::getExchangeList(&context); });
    EXPECT_TRUE(lists().arrExchange.empty());

    // Loading twice tells replacing from appending: ALL plus two exchanges makes 3 both times,
    // while a second load that appended would leave more.
    for (int load = 0; load < 2; ++load) {
        queue("exchange/list", exchanges());
        settle([&] { dropdownFunctions::getExchangeList(&context); });
    }
    ASSERT_EQ(lists().arrExchange.size(), 3u);
    EXPECT_EQ(lists().arrExchange[0].name, QString("ALL"));
    EXPECT_EQ(lists().arrExchange[0].exchangeId, Num::integer(-1));
    EXPECT_EQ(lists().arrExchange[1].name, QString("MCX"));

    // The HTTP status is 200 and only the statusCode in the body refuses. The empty data would
    // shrink the list if the loader looked at the HTTP status alone.
    queue("exchange/list", {{"status", 200}, {"body", {{"statusCode", 400}, {"data", nlohmann::json::array()}}}});
    settle([&] { dropdownFunctions::getExchangeList(&context); });
    EXPECT_EQ(lists().arrExchange.size(), 3u) << "only a statusCode 200 replaces the list";
}

TEST_F(SharedListsTest, AScreensSymbolListIsRefilledInPlace) {
    // Starts with three blank entries, so a size of 1 after the load proves that the old content
    // was cleared.
    auto screenList = std::make_shared<dropdownFunctions::SymbolList>(3);
    queue("symbol/list", {{"status", 200}, {"body", {{"statusCode", 200}}}});
    // Empty until the callback runs, which keeps "never called" apart from "called with false".
    std::optional<bool> replied;
    settle([&] {
        dropdownFunctions::getScriptList(&context, [&](bool ok) { replied = ok; }, screenList, Num::integer(-1));
    });
    EXPECT_EQ(replied, true);
    ASSERT_EQ(screenList->size(), 1u) << "a reply without data leaves only ALL";
    EXPECT_EQ((*screenList)[0].symbolId, Num::integer(-1));
    const auto log = server().requests("/api/v1/symbol/list");
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back()["body"].get<std::string>().find(R"("exchangeId":-1)"), std::string::npos);

    // A body that is not JSON counts as a failure despite its status 200: the callback gets false
    // and the list loses even its ALL entry.
    queue("symbol/list", {{"status", 200}, {"body", "<html>"}, {"contentType", "text/html"}});
    settle([&] {
        dropdownFunctions::getScriptList(&context, [&](bool ok) { replied = ok; }, screenList, Num::integer(2));
    });
    EXPECT_EQ(replied, false);
    EXPECT_TRUE(screenList->empty());
    EXPECT_TRUE(lists().arrAllScript.empty()) << "the shared list is another list";
}

TEST_F(SharedListsTest, OnlyTheNewestLoadOfAScreensListCountsAndNoLoadOutlivesItsList) {
    auto symbols = [](int id, const char* name) {
        return nlohmann::json{{"status", 200},
                              {"body", {{"statusCode", 200}, {"data", {{{"symbolId", id}, {"symbolName", name}}}}}}};
    };
    auto screenList = std::make_shared<dropdownFunctions::SymbolList>();
    // The first answer comes last: it is dropped, and neither load leaves anything behind.
    nlohmann::json slow = symbols(1, "GOLD");
    // Holds the first answer back so that the second load's answer overtakes it.
    slow["delayMs"] = 300;
    queue("symbol/list", slow);
    queue("symbol/list", symbols(2, "SILVER"));
    std::vector<int> finished;
    // Both loads start within one wait, so the first is still out when the second takes over the
    // same list.
    settle([&] {
        dropdownFunctions::getScriptList(
            &context, [&](bool) { finished.push_back(1); }, screenList, Num::integer(1));
        dropdownFunctions::getScriptList(
            &context, [&](bool) { finished.push_back(2); }, screenList, Num::integer(2));
        // Two requests are out but the count is 1, because the second load replaced the first as
        // the load of this list.
        EXPECT_EQ(dropdownFunctions::screenListsLoading(), 1u);
    });
    EXPECT_EQ(finished, std::vector<int>({2}));
    // ALL comes first, so the one loaded symbol is at index 1.
    ASSERT_EQ(screenList->size(), 2u);
    EXPECT_EQ((*screenList)[1].symbolName, std::optional<QString>("SILVER"));
    EXPECT_EQ(dropdownFunctions::screenListsLoading(), 0u);

    // A screen that closes while its list loads: the list and its load go together.
    std::weak_ptr<dropdownFunctions::SymbolList> gone;
    {
        auto closing = std::make_shared<QObject>();
        auto list = std::make_shared<dropdownFunctions::SymbolList>();
        gone = list;
        queue("symbol/list", symbols(3, "CRUDE"));
        // Moving the list in gives up the test's own reference, and the weak pointer can then tell
        // whether the loader lets go of it. The context dies at the end of this block, before the
        // reply is waited for.
        dropdownFunctions::getScriptList(
            closing.get(), [&](bool) { finished.push_back(3); }, std::move(list));
        EXPECT_EQ(dropdownFunctions::screenListsLoading(), 1u);
    }
    ASSERT_TRUE(waitForReplies());
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(dropdownFunctions::screenListsLoading(), 0u);
    // A completion for the closed screen would have added a 3 here.
    EXPECT_EQ(finished, std::vector<int>({2}));
}

TEST_F(SharedListsTest, UserListsAndSearches) {
    // Unlike the exchange list, a failed user load leaves the ALL entry in place.
    queue("user/list", {{"status", 500}, {"body", "x"}, {"contentType", "text/plain"}});
    settle([&] { dropdownFunctions::getUserList(&context); });
    ASSERT_EQ(lists().arrUserList.size(), 1u);
    EXPECT_EQ(lists().arrUserList[0].userName, QString("ALL"));

    queue("user/search-list", {{"status", 200}, {"body", {{"statusCode", 200}, {"data", {{{"userId", 5}, {"userName", "client1"}}}}}}});
    std::vector<myUserListModelClass::UserData> found;
    settle([&] {
        dropdownFunctions::getUserListByKeyWord("cli", std::nullopt, &context, [&](auto users) { found = std::move(users); });
    });
    ASSERT_EQ(found.size(), 1u);
    // The size stays 1 because the match replaced ALL; appending would have made it 2.
    EXPECT_EQ(lists().arrUserList.size(), 1u);
    EXPECT_EQ(lists().arrUserList[0].userName, QString("client1")) << "no ALL in a search result";

    // The variable found still holds client1 from the search before, so it is empty afterwards
    // only if the failed search called back with no users.
    queue("user/search-list", {{"status", 500}, {"body", "x"}, {"contentType", "text/plain"}});
    bool answered = false;
    settle([&] {
        dropdownFunctions::getUserListByKeyWord("zz", std::nullopt, &context, [&](auto users) {
            answered = true;
            found = std::move(users);
        });
    });
    EXPECT_TRUE(answered);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(lists().arrUserList[0].userName, QString("client1")) << "a failed search keeps the list";
}

TEST_F(SharedListsTest, AnOvertakenSearchIsDropped) {
    // The delay makes the older search's answer land after the newer one's. If it were not
    // dropped, "old" would be the second answer and would also overwrite the shared list.
    queue("user/search-list", {{"status", 200}, {"delayMs", 150},
                               {"body", {{"statusCode", 200}, {"data", {{{"userId", 1}, {"userName", "old"}}}}}}});
    queue("user/search-list", {{"status", 200}, {"body", {{"statusCode", 200}, {"data", {{{"userId", 2}, {"userName", "new"}}}}}}});
    QStringList answers;
    settle([&] {
        dropdownFunctions::getUserListByKeyWord("o", std::nullopt, &context,
                                                [&](auto users) { answers << users.at(0).userName.value_or(""); });
        dropdownFunctions::getUserListByKeyWord("ne", std::nullopt, &context,
                                                [&](auto users) { answers << users.at(0).userName.value_or(""); });
    });
    EXPECT_EQ(answers, QStringList({"new"}));
    EXPECT_EQ(lists().arrUserList.at(0).userName, QString("new"));
}

namespace {

// A role without a name becomes an empty string, so the result keeps one entry for each role.
QStringList roleNames(const dropdownFunctions::RoleList& roles) {
    QStringList out;
    for (const auto& role : roles) out << role.name.value_or("");
    return out;
}

}  // namespace

TEST_F(SharedListsTest, AFailedRoleLoadHandsItsCallerNoRoles) {
    queue("role/list", {{"status", 200}, {"body", {{"statusCode", 200}, {"data", {{{"roleId", 4}, {"name", "Client"}}}}}}});
    std::optional<QStringList> heard;
    settle([&] { dropdownFunctions::callForRoleList(&context, [&](auto roles) { heard = roleNames(roles); }); });
    EXPECT_EQ(heard, QStringList{"Client"});
    queue("role/admin-list", {{"status", 500}, {"body", "x"}, {"contentType", "text/plain"}});
    // Without the reset, "Client" from the first load would remain. An empty optional differs from
    // an empty list, so the last check also proves that the callback ran.
    heard.reset();
    settle([&] { dropdownFunctions::callForAdminRoleList(&context, [&](auto roles) { heard = roleNames(roles); }); });
    EXPECT_EQ(heard, QStringList{});
}

namespace {

nlohmann::json roleReply(int roleId, const char* name, int delayMs = 0) {
    nlohmann::json reply = {{"status", 200},
                            {"body", {{"statusCode", 200}, {"data", {{{"roleId", roleId}, {"name", name}}}}}}};
    if (delayMs > 0) reply["delayMs"] = delayMs;
    return reply;
}

}  // namespace

// Two role loads out at once (User List opened while Create User waits for its roles): each caller
// hears the end of its own load once, with its own reply, whichever lands first.
TEST_F(SharedListsTest, OverlappingRoleLoadsEachHandTheirCallerItsOwnReply) {
    struct Case {
        const char* name;
        int olderDelayMs, newerDelayMs;
    };
    const Case cases[] = {
        {"the older reply lands last", 600, 0},
        {"the older reply lands first", 0, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The two loads use different paths, so each gets the reply meant for it whatever the
        // delays are.
        queue("role/admin-list", roleReply(2, "Admin", c.olderDelayMs));
        queue("role/list", roleReply(4, "Client", c.newerDelayMs));
        std::vector<std::pair<std::string, QStringList>> heard;
        dropdownFunctions::callForAdminRoleList(&context,
                                                [&](auto roles) { heard.emplace_back("older", roleNames(roles)); });
        dropdownFunctions::callForRoleList(&context,
                                           [&](auto roles) { heard.emplace_back("newer", roleNames(roles)); });
        // Waits for both completions as well as for the network to go quiet; the size is then
        // checked once more to catch a completion that runs twice.
        ASSERT_TRUE(waitUntil([&] { return heard.size() == 2 && ApiService::shared().inFlight() == 0; }));
        finishTurn();
        ASSERT_EQ(heard.size(), 2u) << "each completion runs once";
        EXPECT_NE(heard[0].first, heard[1].first);
        // Replies are matched by the caller's label, not by position, since the landing order
        // changes between the cases.
        for (const auto& [caller, roles] : heard)
            EXPECT_EQ(roles, caller == "older" ? QStringList{"Admin"} : QStringList{"Client"}) << caller;
    }
}

// A caller that is gone hears nothing; the live caller's load completes with its own reply, whether
// the gone caller's load is the older or the newer.
TEST_F(SharedListsTest, ARoleLoadOfAContextThatIsGoneDoesNotComplete) {
    for (const bool goneIsOlder : {true, false}) {
        SCOPED_TRACE(goneIsOlder ? "the gone caller's load is the older" : "the gone caller's load is the newer");
        queue("role/admin-list", roleReply(2, "Admin"));
        queue("role/list", roleReply(4, "Client"));
        auto gone = std::make_unique<QObject>();
        int goneHeard = 0;
        std::vector<QStringList> liveHeard;
        // The admin load is started first in both rounds; only the context it belongs to changes.
        // The live caller therefore expects "Client" when the gone one is older, and "Admin" when
        // it is newer.
        QObject* older = goneIsOlder ? gone.get() : &context;
        QObject* newer = goneIsOlder ? &context : gone.get();
        const auto heardBy = [&](QObject* caller) {
            // The caller is captured by value because the parameter ends when heardBy returns. The
            // pointer is only compared, never followed, so it may outlive its object.
            return [&, caller](auto roles) {
                if (caller == &context) {
                    liveHeard.push_back(roleNames(roles));
                } else {
                    ++goneHeard;
                }
            };
        };
        dropdownFunctions::callForAdminRoleList(older, heardBy(older));
        dropdownFunctions::callForRoleList(newer, heardBy(newer));
        // Gone before either reply can land.
        gone.reset();
        // Waiting for no calls in flight lets the gone caller's load end too; otherwise its count
        // of 0 could merely mean that its reply had not landed yet.
        ASSERT_TRUE(waitUntil([&] { return liveHeard.size() == 1 && ApiService::shared().inFlight() == 0; }));
        finishTurn();
        EXPECT_EQ(goneHeard, 0);
        EXPECT_EQ(liveHeard, std::vector<QStringList>{goneIsOlder ? QStringList{"Client"} : QStringList{"Admin"}});
    }
}

}  // namespace

}  // namespace shared_lists_test
