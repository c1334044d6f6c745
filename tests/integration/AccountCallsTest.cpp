/*
 * Drives the account calls for creating, editing, restricting and moving users against a test
 * server, and checks the JSON each one sends, what its completion receives and what reaches the
 * debug output. The sample functions each fill one form record, which a test sends as it stands or
 * changes in the one field it is about. The fixture's helpers start a call, wait for it, and
 * return either the recorded body or the record read from the reply. A reply has to be queued
 * before its call starts. Bodies are parsed as ordered_json, because key order is part of what is
 * checked.
 */
#include <QLoggingCategory>
#include <QStringList>

#include "model/createUserModelClass.h"
#include "model/shiftMasterModelClass.h"
#include "support/CallBodyTest.h"
#include "support/DebugCapture.h"

namespace account_calls_test {

// The user account calls' bodies exactly as the server receives them, and what they log.

namespace {

using S = AllApiCallService;
using exchangeAllowModelClass::ExchangeAllow;
using exchangeAllowModelClass::ExchangeAllowforMaster;
using nlohmann::ordered_json;

// The role and device count are texts and stay texts in the body. The yes/no fields go out as 1
// and 0, except onlyView, which goes as the text "0".
S::NewAdmin sampleAdmin() {
    return {.name = "Admin Two",
            .userName = "a2",
            .password = "Adm@1234",
            .phone = "9800000002",
            .role = "2",
            .cancelTrade = true,
            .cmpOrder = false,
            .manualOrder = true,
            .deleteTrade = false,
            .executePendingOrder = true,
            .allowedDevices = "3",
            .onlyView = false};
}

// Mixes the conversions a new master needs: the count texts "3", "2.5" and "" are expected as the
// numbers 3, 2.5 and 0. Some yes/no fields go as 1 or 0 (manualOrder, addMaster) and others as
// true or false (isRent, fifteenDays), so the expected text has to be followed field by field.
S::NewMaster sampleMaster() {
    return {.name = "Master Two",
            .userName = "m2",
            .password = "Mst@1234",
            .phone = "9800000003",
            .profitAndLossSharing = 20,
            .brkSharing = 10,
            .profitAndLossSharingDownLine = 60,
            .brkSharingDownLine = 70,
            .changePasswordOnFirstLogin = true,
            .manualOrder = true,
            .addMaster = false,
            .modifyOrder = true,
            .leverage = Num::integer(2),
            .credit = 500000,
            .role = Num::integer(3),
            .remark = "north desk",
            .marketOrder = true,
            // The form's empty group id is dropped by the writer.
            .exchangeAllow = {ExchangeAllowforMaster{Num::integer(1), std::vector<ordered_json>{11, ""}}},
            .highLowBetweenTradeLimit = {"1", "4"},
            .highLowSLLimitPercentage = false,
            .allowedDevices = "3",
            .allowChatWithSuperAdmin = true,
            .maximumAllowedMasters = "2.5",
            .maximumAllowedClients = "",
            .isRent = false,
            .fifteenDays = true,
            .freshLimitSL = false};
}

// The role text "4" is expected as the number 4, while the exchange's integer id 1 is expected as
// the text "1". The body also carries "intraday":0, which is not set here.
S::NewClient sampleClient() {
    return {.name = "Client Nine",
            .userName = "c9",
            .password = "Cli@1234",
            .phone = "9800000009",
            .changePasswordOnFirstLogin = false,
            .remark = "",
            .modifyOrder = true,
            .autoSquareOff = false,
            .leverage = Num::integer(5),
            .cutOff = 90,
            .closeOnly = false,
            .credit = 100000,
            .role = "4",
            .highLowSLLimitPercentage = true,
            .brkSharingDownLine = 0,
            .exchangeAllow = {ExchangeAllow{Num::integer(1), true, false, std::vector<ordered_json>{11}}},
            .highLowBetweenTradeLimit = {"1"},
            .freshLimitSL = true,
            .allowedDevices = "2",
            .fifteenDays = false};
}

// onlyView is left unset on purpose, so that the edit body shows how an unanswered choice is sent.
// The password is filled, so it has to appear as the body's last key.
S::AdminEdit sampleAdminEdit() {
    return {.name = "Admin Two",
            .userId = Num::integer(41),
            .phone = "9800000002",
            .cmpOrder = true,
            .manualOrder = false,
            .deleteTrade = true,
            .cancelTrade = false,
            .onlyView = std::nullopt,
            .executePendingOrder = false,
            .allowedDevices = "1",
            .password = "New@1234"};
}

// Covers the empty values: the exchange's {} group value is expected as null, the empty
// between-limit list as [], and the empty password as no key at all.
S::MasterEdit sampleMasterEdit() {
    return {.userId = Num::integer(42),
            .name = "Master Two",
            .phone = "98",
            .addMaster = true,
            .remark = "r",
            .marketOrder = false,
            .exchangeAllow = {ExchangeAllowforMaster{Num::integer(4), {}}},
            .highLowBetweenTradeLimit = {},
            .highLowSLLimitPercentage = true,
            .allowedDevices = "2.5",
            .isRent = true,
            .password = ""};
}

// Leaves cutOff unset, expected as null, and exchangeAllow empty, expected as []. The logging test
// below searches the debug output for this record's password, so a change to it has to be made
// there too.
S::ClientEdit sampleClientEdit() {
    return {.userId = Num::integer(43),
            .name = "Client Nine",
            .phone = "99",
            .remark = "",
            .autoSquareOff = true,
            .cutOff = std::nullopt,
            .leverage = Num::integer(5),
            .highLowSLLimitPercentage = false,
            .highLowBetweenTradeLimit = {"4"},
            .exchangeAllow = {},
            .allowedDevices = "1",
            .password = "Cli@9999"};
}

// Adds two ways of observing a call to the base fixture: bodyOf and its relatives look at what was
// sent, and answered looks at what came back.
class AccountCallsTest : public CallBodyTest {
protected:
    // The body of the one request `start` makes, as the server received it.
    std::string bodyOf(const std::function<void(std::function<void()>)>& start) {
        // A request without a body gives this marker text instead. It is not JSON, so parsedBodyOf
        // turns it into a discarded value and the caller's is_object check fails cleanly.
        return lastRequest(start).value("body", std::string("<no request>"));
    }
    ordered_json parsedBodyOf(const std::function<void(std::function<void()>)>& start) {
        const std::string body = bodyOf(start);
        // The last argument turns parse exceptions off, so bad text gives a discarded value rather
        // than ending the test with a throw. The ordered type keeps the keys as they were sent,
        // where plain nlohmann::json would sort them.
        return ordered_json::parse(body, nullptr, false);
    }
    std::string createMasterBody(const S::NewMaster& master) {
        return bodyOf(
            [&](auto signal) { calls.createMasterCall(master, &context, finish<S::CreateUserModel>(signal)); });
    }

    // Queues `reply` for POST `path`, runs `start` and returns what its completion received.
    template <class R>
    std::optional<R> answered(const char* path, const nlohmann::json& reply,
                              const std::function<void(S::Done<R>)>& start) {
        // Queued before start runs, so the reply is there when the request arrives. Callers pass
        // only the part of the path after /api/v1/.
        server().queue({{"method", "POST"}, {"path", std::string("/api/v1/") + path}, {"body", reply}});
        // Kept apart from the result because a completion may bring nullopt. Looking at out alone
        // could not tell a reply that failed to read from one that has not come yet.
        bool done = false;
        std::optional<R> out;
        start([&](std::optional<R> r) {
            done = true;
            out = std::move(r);
        });
        // EXPECT and not ASSERT, because the fatal form returns without a value and does not
        // compile in a function that returns one.
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return out;
    }
};

// The three forms post to the same path but each has its own keys, key order and number or text
// choices, so each body is written out whole.
TEST_F(AccountCallsTest, CreateBodies) {
    expectRequest(lastRequest([&](auto signal) {
                      calls.createAdminCall(sampleAdmin(), &context, finish<S::CreateUserModel>(signal));
                  }),
                  "POST", "/api/v1/user/create",
                  R"({"name":"Admin Two","userName":"a2","password":"Adm@1234","phone":"9800000002","role":"2",)"
                  R"("cancelTrade":1,"cmpOrder":0,"manualOrder":1,"deleteTrade":0,"executePendingOrder":1,)"
                  R"("allowedDevices":"3","onlyView":"0"})");
    // The group list is built as 11 and "" and arrives as [11]. The device count goes as the
    // number 3 here, while the admin and client forms send theirs as text.
    expectRequest(lastRequest([&](auto signal) {
                      calls.createMasterCall(sampleMaster(), &context, finish<S::CreateUserModel>(signal));
                  }),
                  "POST", "/api/v1/user/create",
                  R"({"name":"Master Two","userName":"m2","password":"Mst@1234","phone":"9800000003",)"
                  R"("profitAndLossSharing":20,"brkSharing":10,"profitAndLossSharingDownLine":60,)"
                  R"("brkSharingDownLine":70,"changePasswordOnFirstLogin":true,"manualOrder":1,"addMaster":0,)"
                  R"("modifyOrder":1,"leverage":2,"credit":500000,"role":3,"remark":"north desk","marketOrder":1,)"
                  R"("exchangeAllow":[{"exchangeId":1,"groupId":[11]}],"highLowBetweenTradeLimit":["1","4"],)"
                  R"("highLowSLLimitPercentage":false,"allowedDevices":3,"allowChatWithSuperAdmin":true,)"
                  R"("maximumAllowedMasters":2.5,"maximumAllowedClients":0,"isRent":false,"fifteenDays":true,)"
                  R"("freshLimitSL":false})");
    // Note that brkSharingDownLine 0 is sent as 0 and the empty remark as "": a zero or empty
    // value does not drop its key.
    expectRequest(lastRequest([&](auto signal) {
                      calls.createUserCall(sampleClient(), &context, finish<S::CreateUserModel>(signal));
                  }),
                  "POST", "/api/v1/user/create",
                  R"({"name":"Client Nine","userName":"c9","password":"Cli@1234","phone":"9800000009",)"
                  R"("changePasswordOnFirstLogin":false,"remark":"","modifyOrder":1,"autoSquareOff":0,"leverage":5,)"
                  R"("cutOff":90,"closeOnly":false,"credit":100000,"role":4,"highLowSLLimitPercentage":true,)"
                  R"("brkSharingDownLine":0,"intraday":0,)"
                  R"("exchangeAllow":[{"exchangeId":"1","isTurnoverWise":true,"isSymbolWise":false,"groupId":[11]}],)"
                  R"("highLowBetweenTradeLimit":["1"],"freshLimitSL":true,"allowedDevices":"2","fifteenDays":false})");

    // Numbers left empty by the form go as null.
    S::NewClient bare = sampleClient();
    // These three are optional numbers. Once reset, their keys have to stay in place with null,
    // which differs from a filled 0.
    bare.leverage.reset();
    bare.cutOff.reset();
    bare.credit.reset();
    const ordered_json body =
        parsedBodyOf([&](auto signal) { calls.createUserCall(bare, &context, finish<S::CreateUserModel>(signal)); });
    // Dumping the ordered body gives back the keys in their sent order, so this one comparison
    // covers the values, the nulls and the positions.
    EXPECT_EQ(body.dump(),
              R"({"name":"Client Nine","userName":"c9","password":"Cli@1234","phone":"9800000009",)"
              R"("changePasswordOnFirstLogin":false,"remark":"","modifyOrder":1,"autoSquareOff":0,"leverage":null,)"
              R"("cutOff":null,"closeOnly":false,"credit":null,"role":4,"highLowSLLimitPercentage":true,)"
              R"("brkSharingDownLine":0,"intraday":0,)"
              R"("exchangeAllow":[{"exchangeId":"1","isTurnoverWise":true,"isSymbolWise":false,"groupId":[11]}],)"
              R"("highLowBetweenTradeLimit":["1"],"freshLimitSL":true,"allowedDevices":"2","fifteenDays":false})");
}

TEST_F(AccountCallsTest, EditBodies) {
    // This body starts with the name and has userId second, unlike the other two edits. The unset
    // onlyView goes as "" and not as null.
    expectRequest(lastRequest([&](auto signal) {
                      calls.editAdminCall(sampleAdminEdit(), &context, finish<S::CreateUserModel>(signal));
                  }),
                  "POST", "/api/v1/user/edit",
                  R"({"name":"Admin Two","userId":41,"phone":"9800000002","cmpOrder":1,"manualOrder":0,)"
                  R"("deleteTrade":1,"cancelTrade":0,"onlyView":"","executePendingOrder":0,"allowedDevices":"1",)"
                  R"("password":"New@1234"})");
    // The device count "2.5" stays a text here, although the master's create body sends the same
    // field as a number. Do not share one conversion between the two.
    expectRequest(lastRequest([&](auto signal) {
                      calls.editMasterCall(sampleMasterEdit(), &context, finish<S::CreateUserModel>(signal));
                  }),
                  "POST", "/api/v1/user/edit",
                  R"({"userId":42,"name":"Master Two","phone":"98","addMaster":1,"remark":"r","marketOrder":0,)"
                  R"("exchangeAllow":[{"exchangeId":4,"groupId":null}],"highLowBetweenTradeLimit":[],)"
                  R"("highLowSLLimitPercentage":true,"allowedDevices":"2.5","isRent":true})");
    // Unset cutOff goes as null and the empty exchange list as [], so both keys are present even
    // when the form has nothing for them.
    expectRequest(lastRequest([&](auto signal) {
                      calls.editUserCall(sampleClientEdit(), &context, finish<S::CreateUserModel>(signal));
                  }),
                  "POST", "/api/v1/user/edit",
                  R"({"userId":43,"name":"Client Nine","phone":"99","remark":"","autoSquareOff":1,"cutOff":null,)"
                  R"("leverage":5,"highLowSLLimitPercentage":false,"highLowBetweenTradeLimit":["4"],)"
                  R"("exchangeAllow":[],"allowedDevices":"1","password":"Cli@9999"})");
}

// Runs the same three passwords through the admin, master and client edits, and also pins each
// body's first key and the absence of the user name and role.
TEST_F(AccountCallsTest, AnEditSendsThePasswordLastAndOnlyWhenGiven) {
    struct Case {
        const char* name;
        // Takes the password and the completion separately, so that one loop can drive three calls
        // whose record types differ.
        std::function<void(const QString&, S::Done<S::CreateUserModel>)> edit;
        const char* firstKey;
    };
    const Case cases[] = {
        {"admin",
         [&](const QString& password, S::Done<S::CreateUserModel> done) {
             S::AdminEdit e = sampleAdminEdit();
             e.password = password;
             calls.editAdminCall(e, &context, std::move(done));
         },
         "name"},
        {"master",
         [&](const QString& password, S::Done<S::CreateUserModel> done) {
             S::MasterEdit e = sampleMasterEdit();
             e.password = password;
             calls.editMasterCall(e, &context, std::move(done));
         },
         "userId"},
        {"client",
         [&](const QString& password, S::Done<S::CreateUserModel> done) {
             S::ClientEdit e = sampleClientEdit();
             e.password = password;
             calls.editUserCall(e, &context, std::move(done));
         },
         "userId"},
    };
    for (const Case& c : cases) {
        // Only the first of these is empty. A single space counts as given and has to arrive as
        // that space, which shows that the password is neither trimmed nor judged by its trimmed
        // form.
        for (const QString& password : {QString(), QString(" "), QString("Pw@12345")}) {
            SCOPED_TRACE(std::string(c.name) + " with \"" + password.toStdString() + "\"");
            const ordered_json body =
                parsedBodyOf([&](auto signal) { c.edit(password, finish<S::CreateUserModel>(signal)); });
            // Has to be fatal: asking for the first key of something that is not an object would
            // throw in the next line.
            ASSERT_TRUE(body.is_object());
            EXPECT_EQ(body.begin().key(), c.firstKey);
            EXPECT_FALSE(body.contains("userName") || body.contains("role"));
            if (password.isEmpty()) {
                EXPECT_FALSE(body.contains("password"));
            } else {
                ASSERT_TRUE(body.contains("password"));
                // Stepping back from end() gives the last key sent. That holds only because
                // ordered_json keeps insertion order; with sorted keys the check would mean
                // nothing.
                EXPECT_EQ((--body.end()).key(), "password");
                EXPECT_EQ(body["password"], password.toStdString());
            }
        }
    }
}

// One text is put into the device, master and client counts at once, since the three fields are
// expected to convert alike.
TEST_F(AccountCallsTest, MasterCountsAreSentAsTheNumbersTyped) {
    struct Case {
        const char* text;
        const char* sent;
    };
    // The whole text has to be a finite number once outer spaces are gone: " 7 " gives 7, but "3
    // devices" gives 0 and not 3. NaN and Infinity also give 0, as JSON has no form for them. A
    // text with a point or an exponent stays a real, so "4.0" is sent as 4.0 and "1e3" as 1000.0.
    const Case cases[] = {
        {"3", "3"},        {"2.5", "2.5"}, {"", "0"},    {"abc", "0"},      {" 7 ", "7"},       {"-2", "-2"},
        {"1e3", "1000.0"}, {"4.0", "4.0"}, {"NaN", "0"}, {"Infinity", "0"}, {"3 devices", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        S::NewMaster master = sampleMaster();
        master.allowedDevices = c.text;
        master.maximumAllowedMasters = c.text;
        master.maximumAllowedClients = c.text;
        const ordered_json body = ordered_json::parse(createMasterBody(master), nullptr, false);
        ASSERT_TRUE(body.is_object());
        // The dumped text is compared because nlohmann treats 4 and 4.0 as equal numbers; only the
        // text shows whether an integer or a real was sent.
        EXPECT_EQ(body["allowedDevices"].dump(), c.sent);
        EXPECT_EQ(body["maximumAllowedMasters"].dump(), c.sent);
        EXPECT_EQ(body["maximumAllowedClients"].dump(), c.sent);
    }
}

TEST_F(AccountCallsTest, TheRoleGoesInEachFormsOwnWay) {
    // A client's role text goes as an integer, or null when it is not one.
    struct Case {
        const char* text;
        const char* sent;
    };
    // Stricter than the master's counts: "4.0" is refused here although it is a number, and an
    // unreadable text becomes null, not 0. Outer spaces are still ignored, so " 4 " gives 4.
    const Case cases[] = {{"4", "4"}, {" 4 ", "4"}, {"abc", "null"}, {"", "null"}, {"4.0", "null"}, {"4a", "null"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("client role \"") + c.text + "\"");
        S::NewClient client = sampleClient();
        client.role = c.text;
        const ordered_json body = parsedBodyOf(
            [&](auto signal) { calls.createUserCall(client, &context, finish<S::CreateUserModel>(signal)); });
        EXPECT_EQ(body["role"].dump(), c.sent);
    }
    // An admin's as the text it is given, a master's as the role record's number.
    S::NewAdmin admin = sampleAdmin();
    // A text that is no number shows that the admin's role passes through unconverted; the client
    // form would send null for it.
    admin.role = "abc";
    EXPECT_EQ(parsedBodyOf([&](auto signal) {
                  calls.createAdminCall(admin, &context, finish<S::CreateUserModel>(signal));
              })["role"],
              "abc");
    S::NewMaster master = sampleMaster();
    // A real 3.0 has to go as 3.0, while the sample's integer 3 goes as 3. The kind of number in
    // the record is kept.
    master.role = Num::real(3.0);
    EXPECT_EQ(ordered_json::parse(createMasterBody(master))["role"].dump(), "3.0");
}

TEST_F(AccountCallsTest, TheViewOnlyChoiceIsAText) {
    struct Case {
        std::optional<bool> onlyView;
        const char* sent;
    };
    // Three states need three texts: unset is "", yes is "1" and no is "0". The admin's other
    // yes/no fields have two states and go as the numbers 1 and 0.
    const Case cases[] = {{std::nullopt, ""}, {true, "1"}, {false, "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        S::NewAdmin admin = sampleAdmin();
        admin.onlyView = c.onlyView;
        // If the key were left out, operator[] would give null, which equals none of the three
        // texts, so this also proves that the key is present.
        EXPECT_EQ(parsedBodyOf([&](auto signal) {
                      calls.createAdminCall(admin, &context, finish<S::CreateUserModel>(signal));
                  })["onlyView"],
                  c.sent);
        S::AdminEdit edit = sampleAdminEdit();
        edit.onlyView = c.onlyView;
        EXPECT_EQ(parsedBodyOf([&](auto signal) {
                      calls.editAdminCall(edit, &context, finish<S::CreateUserModel>(signal));
                  })["onlyView"],
                  c.sent);
    }
}

TEST_F(AccountCallsTest, StatusLimitLeverageAndShiftBodies) {
    // The access window's object goes exactly as built, whatever its keys and their order.
    const ordered_json accessBodies[] = {
        {{"userId", 31}, {"status", 2}, {"logStatus", "status"}},
        {{"userId", 31}, {"viewOnly", true}, {"logStatus", "viewOnly"}},
        {{"logStatus", "bet"}, {"bet", false}, {"userId", 31.0}},
    };
    // The expected text is the dump of the same object that is passed in. The third body puts
    // logStatus first and holds 31.0, so reordering the keys or turning the real into an integer
    // would fail.
    for (const ordered_json& access : accessBodies) {
        SCOPED_TRACE(access.dump());
        expectRequest(lastRequest([&](auto signal) {
                          calls.userChangeStatusCall(access, &context, finish<S::CommonModel>(signal));
                      }),
                      "POST", "/api/v1/user/change-status", access.dump().c_str());
    }
    // The clients' limit is the first argument and the masters' the second. " 02" keeps its space
    // and its leading zero: this call sends the texts untouched, unlike the master create form.
    expectRequest(lastRequest([&](auto signal) {
                      calls.updateAccountLimitCall("5", " 02", Num::integer(31), &context,
                                                   finish<S::CommonModel>(signal));
                  }),
                  "POST", "/api/v1/user/change-user-limit",
                  R"({"maximumAllowedClients":"5","maximumAllowedMasters":" 02","userId":31})");
    expectRequest(lastRequest([&](auto signal) {
                      calls.updateLeverageCall(3, Num::integer(31), &context, finish<S::CommonModel>(signal));
                  }),
                  "POST", "/api/v1/user/change-leverage", R"({"leverage":3,"userId":31})");
    // The new master's id comes first in the call but second in the body. It stays the text "21",
    // while the moved user's id is a number.
    expectRequest(lastRequest([&](auto signal) {
                      calls.shiftMasterCall("21", Num::integer(31), &context, finish<S::ShiftMasterModelModel>(signal));
                  }),
                  "POST", "/api/v1/user/shift", R"({"userId":31,"newMasterId":"21"})");
}

TEST_F(AccountCallsTest, RepliesAreReadIntoTheirRecords) {
    // The client edit reads its reply itself, after writing it to the debug output.
    const auto edited = answered<S::CreateUserModel>(
        "user/edit",
        {{"meta", {{"message", "User updated successfully"}}},
         {"data", {{"userId", 43}, {"userName", "c9"}}},
         {"statusCode", 200}},
        [&](S::Done<S::CreateUserModel> done) { calls.editUserCall(sampleClientEdit(), &context, std::move(done)); });
    // Both levels are checked before use: the completion may bring nothing, and a record that was
    // read may still have no data.
    ASSERT_TRUE(edited && edited->data);
    EXPECT_EQ(edited->data->userId, Num::integer(43));
    EXPECT_EQ(edited->meta->message, QString("User updated successfully"));

    // The status code is the text "200" instead of a number. That alone makes the reply
    // unreadable, and the completion gets nullopt.
    const auto refused = answered<S::CreateUserModel>(
        "user/edit", {{"statusCode", "200"}},
        [&](S::Done<S::CreateUserModel> done) { calls.editUserCall(sampleClientEdit(), &context, std::move(done)); });
    EXPECT_FALSE(refused) << "a reply that does not read is no reply";

    const auto status = answered<S::CommonModel>(
        "user/change-status", {{"meta", {{"message", "Status updated"}}}, {"statusCode", 200}},
        [&](S::Done<S::CommonModel> done) {
            calls.userChangeStatusCall({{"userId", 31}, {"status", 1}, {"logStatus", "status"}}, &context,
                                       std::move(done));
        });
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->isSuccess());

    // The shift has its own reply record, whose flag sits inside data, so the data is checked
    // before the flag is read.
    const auto shifted = answered<S::ShiftMasterModelModel>(
        "user/shift", {{"meta", {{"message", "ok"}}}, {"data", {{"shiftingStatus", true}}}, {"statusCode", 200}},
        [&](S::Done<S::ShiftMasterModelModel> done) {
            calls.shiftMasterCall("21", Num::integer(31), &context, std::move(done));
        });
    ASSERT_TRUE(shifted && shifted->data);
    EXPECT_EQ(shifted->data->shiftingStatus, true);
}

// Sends one easily found password through the six calls that carry one, with a single capture
// covering them all.
TEST_F(AccountCallsTest, NoPasswordIsEverLogged) {
    const QString secret = "Pw#Secret-77";
    // Each entry changes its own copy of a sample, so the only value the six records share is the
    // searched password.
    const std::function<void(std::function<void()>)> withPassword[] = {
        [&](std::function<void()> signal) {
            S::NewAdmin a = sampleAdmin();
            a.password = secret;
            calls.createAdminCall(a, &context, finish<S::CreateUserModel>(signal));
        },
        [&](std::function<void()> signal) {
            S::NewMaster m = sampleMaster();
            m.password = secret;
            calls.createMasterCall(m, &context, finish<S::CreateUserModel>(signal));
        },
        [&](std::function<void()> signal) {
            S::NewClient c = sampleClient();
            c.password = secret;
            calls.createUserCall(c, &context, finish<S::CreateUserModel>(signal));
        },
        [&](std::function<void()> signal) {
            S::AdminEdit e = sampleAdminEdit();
            e.password = secret;
            calls.editAdminCall(e, &context, finish<S::CreateUserModel>(signal));
        },
        [&](std::function<void()> signal) {
            S::MasterEdit e = sampleMasterEdit();
            e.password = secret;
            calls.editMasterCall(e, &context, finish<S::CreateUserModel>(signal));
        },
        [&](std::function<void()> signal) {
            S::ClientEdit e = sampleClientEdit();
            e.password = secret;
            calls.editUserCall(e, &context, finish<S::CreateUserModel>(signal));
        },
    };
    // The output is switched on, because with the categories off nothing would be written and the
    // final check would prove nothing. It is opened before the first call so that the request
    // lines are covered as well.
    DebugCapture capture(QStringLiteral("zoliq.*"), true, DebugCapture::Kinds::All);
    for (const auto& start : withPassword) {
        const std::string body = bodyOf(start);
        // Proves that the password really was in the body. A call that dropped it would pass the
        // log check for the wrong reason. A plain text search works because JSON escapes none of
        // its characters.
        ASSERT_NE(body.find(secret.toStdString()), std::string::npos) << "the password was sent";
    }
    EXPECT_FALSE(capture.saw(secret));
}

// The access change's body and reply go to the accounts category, which is off unless switched on;
// the client edit's body and reply never do.
TEST_F(AccountCallsTest, AccessChangesGoToTheAccountsDebugOutputClientEditsNever) {
    const ordered_json access = {{"userId", 31}, {"closeOnly", true}, {"logStatus", "closeOnly"}};
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "output on" : "output off");
        // Made anew in each round, so that lines seen with the output on are not counted when it
        // is off.
        DebugCapture capture(QStringLiteral("zoliq.*"), enabled, DebugCapture::Kinds::All);
        const auto status = answered<S::CommonModel>(
            "user/change-status", {{"meta", {{"message", "Access updated 5521"}}}, {"statusCode", 200}},
            [&](S::Done<S::CommonModel> done) { calls.userChangeStatusCall(access, &context, std::move(done)); });
        ASSERT_TRUE(status);
        // Comparing with enabled checks both directions: the line has to be there when the
        // category is on and must not be there when it is off.
        EXPECT_EQ(capture.saw("zoliq.accounts: user/change-status " + QString::fromStdString(access.dump())), enabled);
        EXPECT_EQ(capture.saw("zoliq.accounts: user/change-status reply") && capture.saw("Access updated 5521"),
                  enabled);

        const auto edited =
            answered<S::CreateUserModel>("user/edit", {{"meta", {{"message", "Edited 7731"}}}, {"statusCode", 200}},
                                         [&](S::Done<S::CreateUserModel> done) {
                                             calls.editUserCall(sampleClientEdit(), &context, std::move(done));
                                         });
        ASSERT_TRUE(edited);
        // Checked in both rounds. Switching the accounts category on must not bring out the client
        // edit's path, its reply's message or the password in its body.
        EXPECT_FALSE(capture.saw("zoliq.accounts: user/edit"));
        EXPECT_FALSE(capture.saw("Edited 7731"));
        EXPECT_FALSE(capture.saw("Cli@9999"));
    }
}

}  // namespace

}  // namespace account_calls_test
