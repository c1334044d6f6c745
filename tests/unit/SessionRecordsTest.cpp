/*
 * Pins how server replies about sign-in, settings, passwords, roles, build links and shifts are
 * read from JSON and written back, and how two request items are written. A reply goes through a
 * JSON parser into a typed record; a field of the wrong kind makes the whole read fail and yields
 * an empty optional. Records that read are then checked field by field and by the exact text of
 * toJson().dump(), which fixes key order, nulls and number form. Tables of cases run under
 * SCOPED_TRACE so that a failure names its case.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "model/changePasswordModelClass.h"
#include "model/commonModelClass.h"
#include "model/exchangeAllowModelClass.h"
#include "model/loginModelClass.h"
#include "model/sameIpListModelClass.h"
#include "model/settingsModelClass.h"
#include "model/shiftMasterModelClass.h"
#include "model/symbolRequestModelClass.h"
#include "model/updatedBuildUrlModelClass.h"
#include "model/userRoleListModelClass.h"
#include "support/Printers.h"

namespace session_records_test {

namespace {

using changePasswordModelClass::ChangePasswordModel;
using commonModelClass::CommonModel;
using exchangeAllowModelClass::ExchangeAllowforMaster;
using loginModelClass::LoginModel;
using loginModelClass::SignInData;
using nlohmann::ordered_json;
using sameIpListModelClass::SameIpListModel;
using settingsModelClass::SetttingsModel;
using shiftMasterModelClass::ShiftMasterModelModel;
using symbolRequestModelClass::SymbolRequestData;
using updatedBuildUrlModelClass::UpdatedBuildUrlModel;
using userRoleListModelClass::userRoleListData;
using userRoleListModelClass::UserRoleListModel;

// Gives an empty optional when the document does not fit R. The parser is local and gone once the
// record is returned, so a record must own its values and not point into the parser's memory.
template <class R>
std::optional<R> read(const std::string& doc) {
    json::Parser parser;
    return parser.read<R>(QByteArray::fromStdString(doc));
}

// A sign-in reply whose user is the given JSON object text.
std::optional<LoginModel> signIn(const std::string& user) {
    // The user text is pasted in unquoted, so it must itself be valid JSON, or the read fails for
    // a reason the test did not intend.
    return read<LoginModel>(R"({"meta": {"token": "t0k"}, "data": )" + user + R"(, "statusCode": 200})");
}

TEST(SessionRecordsTest, SignInReplyRoundTripsEveryFieldInOrder) {
    // Written without spaces and in the record's own key order, because dump() gives compact text
    // and the last check compares it byte for byte. The empty lastLogoutTime, the null message and
    // the mixed objects and texts in the lists must all survive the trip.
    const std::string text =
        R"({"meta":{"message":"Login successfully","token":"t0k"},"data":{"status":1,"userId":17,"name":"Ravi",)"
        R"("userName":"ravi01","phone":"99","credit":1500.5,"remark":"r","profitAndLossSharing":50,)"
        R"("profitAndLossSharingDownLine":40.5,"brkSharing":10,"brkSharingDownLine":5,)"
        R"("exchangeAllow":[{"exchangeId":1},"NSE"],"highLowBetweenTradeLimit":[2,"MCX"],"firstLogin":false,)"
        R"("changePasswordOnFirstLogin":true,"role":4,"roleName":"Client","parentId":3,"bet":true,"closeOnly":false,)"
        R"("marginSquareOff":true,"freshStopLoss":false,"cmpOrder":1,"cmpOrderValue":"Yes","manualOrder":0,)"
        R"("manualOrderValue":"No","addMaster":1,"addMasterValue":"Yes","modifyOrder":1,"modifyOrderValue":"Yes",)"
        R"("autoSquareOff":2,"autoSquareOffValue":"Off","noOfLogin":12,"lastLoginTime":"2024-03-05T09:15:00.000Z",)"
        R"("lastLogoutTime":"","leverage":{"name":"1:10"},"cutOff":70,"intraday":1,"intradayValue":"Yes"},)"
        R"("statusCode":200,"message":null})";
    const auto reply = read<LoginModel>(text);
    ASSERT_TRUE(reply && reply->data);
    EXPECT_EQ(reply->meta->token, QString("t0k"));
    EXPECT_TRUE(reply->isSuccess());
    EXPECT_EQ(reply->data->userId, Num::integer(17));
    EXPECT_EQ(reply->data->role, Num::integer(4));
    EXPECT_EQ(reply->data->profitAndLossSharingDownLine, Num::real(40.5));
    EXPECT_EQ(reply->data->changePasswordOnFirstLogin, true);
    EXPECT_EQ(reply->toJson().dump(), text);
}

TEST(SessionRecordsTest, SignInUserWrittenEmptyKeepsAllKeys) {
    // A user with nothing set still writes its full set of keys. The two list fields come out as
    // [] while the others come out as null, so code reading the output can rely on a key being
    // there.
    EXPECT_EQ(SignInData{}.toJson().dump(),
              R"({"status":null,"userId":null,"name":null,"userName":null,"phone":null,"credit":null,"remark":null,)"
              R"("profitAndLossSharing":null,"profitAndLossSharingDownLine":null,"brkSharing":null,)"
              R"("brkSharingDownLine":null,"exchangeAllow":[],"highLowBetweenTradeLimit":[],"firstLogin":null,)"
              R"("changePasswordOnFirstLogin":null,"role":null,"roleName":null,"parentId":null,"bet":null,)"
              R"("closeOnly":null,"marginSquareOff":null,"freshStopLoss":null,"cmpOrder":null,"cmpOrderValue":null,)"
              R"("manualOrder":null,"manualOrderValue":null,"addMaster":null,"addMasterValue":null,)"
              R"("modifyOrder":null,"modifyOrderValue":null,"autoSquareOff":null,"autoSquareOffValue":null,)"
              R"("noOfLogin":null,"lastLoginTime":null,"lastLogoutTime":null,"leverage":null,"cutOff":null,)"
              R"("intraday":null,"intradayValue":null})");
}

TEST(SessionRecordsTest, SignInUserIdFallsBackToId) {
    const auto fromId = signIn(R"({"id": 17})");
    ASSERT_TRUE(fromId && fromId->data);
    EXPECT_EQ(fromId->data->userId, Num::integer(17));
    const std::string written = fromId->data->toJson().dump();
    // The id is written back under userId, whichever key it came from. The search for the key id
    // includes its opening quote, so it cannot match the tail of userId.
    EXPECT_NE(written.find(R"("userId":17)"), std::string::npos) << written;
    EXPECT_EQ(written.find(R"("id")"), std::string::npos) << written;

    // userId wins when both keys hold a number, so 5 beats 17. A null userId counts as absent and
    // lets id step in.
    EXPECT_EQ(signIn(R"({"userId": 5, "id": 17})")->data->userId, Num::integer(5));
    EXPECT_EQ(signIn(R"({"userId": null, "id": 17.0})")->data->userId, Num::real(17));
    // Neither key turns text into a number, unlike credit, parentId and cutOff, which accept
    // numeric text.
    EXPECT_FALSE(signIn(R"({"userId": "17"})"));
    EXPECT_FALSE(signIn(R"({"id": "17"})"));
}

TEST(SessionRecordsTest, SignInFieldKinds) {
    struct Case {
        const char* name;
        const char* user;
        bool reads;
    };
    // Three degrees of strictness meet here. status takes integers and refuses 1.0, while cmpOrder
    // takes 1.0 as well; both belong to fields where a wrong kind fails the whole reply. credit,
    // parentId and cutOff are lenient, so letters, an object or a boolean there still let the user
    // sign in.
    const Case cases[] = {
        {"empty user", R"({})", true},
        {"every key null", R"({"status": null, "credit": null, "exchangeAllow": null, "leverage": null})", true},
        {"status as real", R"({"status": 1.0})", false},
        {"name as number", R"({"name": 5})", false},
        {"role as text", R"({"role": "4"})", false},
        {"firstLogin as text", R"({"firstLogin": "true"})", false},
        {"sharing as text", R"({"brkSharing": "10"})", false},
        {"code as real", R"({"cmpOrder": 1.0})", true},
        {"exchangeAllow as object", R"({"exchangeAllow": {}})", false},
        {"limit list as text", R"({"highLowBetweenTradeLimit": "NSE"})", false},
        {"login time as number", R"({"lastLoginTime": 0})", false},
        {"credit as letters", R"({"credit": "lots"})", true},
        {"parentId as object", R"({"parentId": {}})", true},
        {"cutOff as boolean", R"({"cutOff": true})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(signIn(c.user).has_value(), c.reads);
    }
    // The held value stays null when the key is absent; turning it into [] happens only on
    // writing.
    EXPECT_TRUE(signIn(R"({})")->data->exchangeAllow.isNull());
}

TEST(SessionRecordsTest, SignInLenientNumbers) {
    struct Case {
        const char* name;
        const char* credit;
        // Empty means the field reads as unset, not that the reply fails; the loop asserts that
        // the reply itself reads in each case.
        std::optional<Num> expected;
    };
    // Text is converted by its form: "1500.50" becomes the real 1500.5 and "1500" the integer
    // 1500. Empty text and true have no number in them, so they leave the field unset without an
    // error.
    const Case cases[] = {
        {"real text", R"("1500.50")", Num::real(1500.5)},
        {"integer text", R"("1500")", Num::integer(1500)},
        {"number", "1500", Num::integer(1500)},
        {"empty text", R"("")", std::nullopt},
        {"boolean", "true", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same value goes into all three lenient fields, so that they cannot drift apart in
        // how they convert.
        const auto reply = signIn(std::string(R"({"credit": )") + c.credit + R"(, "parentId": )" + c.credit +
                                  R"(, "cutOff": )" + c.credit + "}");
        ASSERT_TRUE(reply && reply->data);
        EXPECT_EQ(reply->data->credit, c.expected);
        EXPECT_EQ(reply->data->parentId, c.expected);
        EXPECT_EQ(reply->data->cutOff, c.expected);
    }
}

// The sign-in record alone and as the second user of a same-IP row (read in the list's walk) must
// read alike: the same values, or a failure at the same key.
TEST(SessionRecordsTest, SignInReadsKeysInAnyOrderAndPlace) {
    struct Case {
        const char* name;
        const char* user;
        // Key and value as the record writes them back; a failing case names the key that fails.
        std::vector<std::pair<const char*, const char*>> written;
        // Stays null for a case that must read, which is how the loop tells the two sorts of case
        // apart.
        const char* failsAt = nullptr;
    };
    // The rules at work: keys may come in any order, unknown keys are skipped along with what is
    // nested in them, and the first of repeated keys counts even if it is null. So userId null,
    // then userId 3, then id 9 gives 9, because the null is kept and id fills in. An id of
    // 18446744073709551615 does not fit a signed 64-bit integer and is held as a real, written
    // 1.8446744073709552e+19. When two keys are bad, the error names the one that comes first in
    // the record, not in the document: roleName precedes status in the text, yet status is
    // reported.
    const Case cases[] = {
        {"id before userId", R"({"id": 17, "userId": 5})", {{"userId", "5"}}},
        {"id after other keys",
         R"({"userId": null, "name": "a", "role": 4, "id": 17})",
         {{"userId", "17"}, {"name", R"("a")"}, {"role", "4"}}},
        {"no id at all", R"({"userId": null, "id": null})", {{"userId", "null"}}},
        {"id as real", R"({"id": 17.0})", {{"userId", "17.0"}}},
        {"id beyond the signed range", R"({"id": 18446744073709551615})", {{"userId", "1.8446744073709552e+19"}}},
        {"first of repeated keys wins",
         R"({"role": 4, "name": "a", "role": 5, "name": "b"})",
         {{"role", "4"}, {"name", R"("a")"}}},
        {"a repeated key's first null wins",
         R"({"cmpOrder": null, "cmpOrder": 1, "userId": null, "userId": 3, "id": 9})",
         {{"cmpOrder", "null"}, {"userId", "9"}}},
        {"keys backwards",
         R"({"intradayValue": "Yes", "leverage": "1:5", "roleName": "Client", "credit": "10", "status": 1})",
         {{"intradayValue", R"("Yes")"},
          {"leverage", R"("1:5")"},
          {"roleName", R"("Client")"},
          {"credit", "10"},
          {"status", "1"}}},
        {"unknown keys between known ones",
         R"({"status": 1, "balance": {"userId": 3, "name": "x"}, "userId": 2, "children": [{"role": 9}], "name": "n",)"
         R"( "assignGroupData": "bad", "role": 4})",
         {{"status", "1"}, {"userId", "2"}, {"name", R"("n")"}, {"role", "4"}}},
        {"null of every kind",
         R"({"status": null, "credit": null, "name": null, "exchangeAllow": null, "firstLogin": null, "leverage": null,)"
         R"( "lastLoginTime": null, "role": null})",
         {{"status", "null"},
          {"credit", "null"},
          {"name", "null"},
          {"exchangeAllow", "[]"},
          {"firstLogin", "null"},
          {"leverage", "null"},
          {"lastLoginTime", "null"},
          {"role", "null"}}},
        {"JSON fields as received",
         R"({"exchangeAllow": [{"exchangeId": 1, "rate": 2.0, "groupId": [11, "x"], "more": {"b": null, "a": true}}],)"
         R"( "highLowBetweenTradeLimit": [1.5, -3, "x", null, [], {}], "leverage": {"id": [1, 2.5]}})",
         {{"exchangeAllow", R"([{"exchangeId":1,"rate":2.0,"groupId":[11,"x"],"more":{"b":null,"a":true}}])"},
          {"highLowBetweenTradeLimit", R"([1.5,-3,"x",null,[],{}])"},
          {"leverage", R"({"id":[1,2.5]})"}}},
        {"status as text", R"({"status": "1"})", {}, "status"},
        {"userId as flag", R"({"userId": true, "id": 3})", {}, "userId"},
        {"id as text", R"({"userId": null, "id": "3"})", {}, "id"},
        {"text as number", R"({"intradayValue": 1})", {}, "intradayValue"},
        {"flag as number", R"({"bet": 1})", {}, "bet"},
        {"limit list as object", R"({"highLowBetweenTradeLimit": {}})", {}, "highLowBetweenTradeLimit"},
        {"the first bad key fails", R"({"roleName": 4, "status": "1"})", {}, "status"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json::Parser parser;
        std::string error;
        // Both reads go through one parser, so the second also shows that nothing left over from
        // the first read disturbs it.
        const auto alone = parser.read<LoginModel>(
            QByteArray::fromStdString(R"({"data": )" + std::string(c.user) + R"(, "statusCode": 200})"), &error);
        std::string rowError;
        // The user under test is put second, after an empty one, so that a read which loses its
        // place between list elements would show up, and so that the error path has to carry the
        // index 1.
        const auto inRow =
            parser.read<SameIpListModel>(QByteArray::fromStdString(R"({"data": [{"userDetails": [{}, )" +
                                                                   std::string(c.user) + R"(]}], "statusCode": 200})"),
                                         &rowError);
        if (c.failsAt) {
            EXPECT_FALSE(alone);
            // rfind with position 0 can match only at the start, so this is a prefix test. The
            // colon ends the key: a bad id must give "data.id: " alone and
            // "data[0].userDetails[1].id: " in the row. The wording after the colon is left open.
            EXPECT_EQ(error.rfind(std::string("data.") + c.failsAt + ": ", 0), 0u) << error;
            EXPECT_FALSE(inRow);
            EXPECT_EQ(rowError.rfind(std::string("data[0].userDetails[1].") + c.failsAt + ": ", 0), 0u) << rowError;
            // A failed read has no record to compare, and the checks below would dereference an
            // empty optional.
            continue;
        }
        ASSERT_TRUE(alone && alone->data) << error;
        ASSERT_TRUE(inRow && inRow->data.size() == 1 && inRow->data[0].userDetails.size() == 2) << rowError;
        const ordered_json written = alone->data->toJson();
        // Values are compared as JSON text, so 17 and 17.0 count as different. The object is
        // const, so indexing cannot add a missing key; a case may list only keys that the record
        // writes, which means userId and not id.
        for (const auto& [key, value] : c.written) EXPECT_EQ(written[key].dump(), value) << key;
        // Compares the whole record, so a key that the case does not list must still agree between
        // the two ways of reading.
        EXPECT_EQ(inRow->data[0].userDetails[1].toJson().dump(), written.dump());
    }
}

TEST(SessionRecordsTest, LeverageIsHeldAsReceived) {
    // The field has no fixed shape, so a number, text, object, list and flag must each come back
    // unchanged. false and [] are here because they are easily mistaken for no value; the isNull
    // check would catch that.
    for (const char* leverage : {"10", R"("1:10")", R"({"name":"1:10","id":[1,2.5]})", "[]", "false"}) {
        SCOPED_TRACE(leverage);
        const auto reply = signIn(std::string(R"({"leverage":)") + leverage + "}");
        ASSERT_TRUE(reply && reply->data && !reply->data->leverage.isNull());
        EXPECT_EQ(reply->data->toJson()["leverage"].dump(), leverage);
    }
}

TEST(SessionRecordsTest, StatusCodeMustBeTheInteger) {
    // Text and 200.0 are both refused. Three reply types are tried because the rule has to hold
    // for the envelope around the data, whatever the data is.
    for (const char* status : {R"("200")", "200.0"}) {
        SCOPED_TRACE(status);
        EXPECT_FALSE(read<LoginModel>(std::string(R"({"statusCode": )") + status + "}"));
        EXPECT_FALSE(read<CommonModel>(std::string(R"({"statusCode": )") + status + "}"));
        EXPECT_FALSE(read<SetttingsModel>(std::string(R"({"statusCode": )") + status + "}"));
    }
    // A refusal is still a successful read: the optional holds a record with the status code and
    // message, while data and meta are empty. Callers therefore have to look at the status code as
    // well as at whether the reply was read.
    const auto forbidden = read<LoginModel>(R"({"statusCode": 403, "message": "Update the app"})");
    ASSERT_TRUE(forbidden);
    EXPECT_EQ(forbidden->statusCode, 403);
    EXPECT_FALSE(forbidden->data);
    EXPECT_FALSE(forbidden->meta);
    EXPECT_EQ(forbidden->message, QString("Update the app"));
}

TEST(SessionRecordsTest, SettingsReply) {
    // This reply ends at statusCode. The sign-in reply goes on to write a message key, so adding
    // one to this record would break the exact comparison below.
    const std::string text =
        R"({"meta":{"message":"ok"},"data":{"settingData":{"banMessage":"Closed Friday","settingId":3,"status":1,)"
        R"("rulesAndRegulations":"<p>Rules</p>","vpnRestrictionForClient":1,"vpnRestrictionForMaster":0},)"
        R"("isSocketConnect":true},"statusCode":200})";
    const auto reply = read<SetttingsModel>(text);
    ASSERT_TRUE(reply && reply->data && reply->data->settingData);
    const settingsModelClass::innerSettingData& s = *reply->data->settingData;
    EXPECT_EQ(s.banMessage, QString("Closed Friday"));
    EXPECT_TRUE(s.restrictsClientVpn());
    EXPECT_FALSE(s.restrictsMasterVpn());
    EXPECT_EQ(reply->data->isSocketConnect, true);
    EXPECT_EQ(reply->toJson().dump(), text);

    // An unset nested record is written as null, not as an object full of nulls.
    EXPECT_EQ(settingsModelClass::mainSettingData{}.toJson().dump(), R"({"settingData":null,"isSocketConnect":null})");
}

TEST(SessionRecordsTest, SettingsFieldKinds) {
    struct Case {
        const char* name;
        const char* data;
        bool reads;
    };
    // settingId is the one number here that may be real, as 3.0 reads. status and the restriction
    // switches must be integers, so 1.0 or "1" in them rejects the whole reply, and
    // isSocketConnect must be a real boolean.
    const Case cases[] = {
        {"socket switch as text", R"({"isSocketConnect": "true"})", false},
        {"settings not an object", R"({"settingData": []})", false},
        {"restriction as text", R"({"settingData": {"vpnRestrictionForClient": "1"}})", false},
        {"restriction as real", R"({"settingData": {"vpnRestrictionForMaster": 1.0}})", false},
        {"status as real", R"({"settingData": {"status": 1.0}})", false},
        {"setting id as real", R"({"settingData": {"settingId": 3.0}})", true},
        {"ban message as number", R"({"settingData": {"banMessage": 0}})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read<SetttingsModel>(std::string(R"({"data": )") + c.data + "}").has_value(), c.reads);
    }

    // The value 2 is a valid integer, so it reads, but it does not restrict; neither does a switch
    // that is missing, as the master one is here.
    const auto bare = read<SetttingsModel>(R"({"data": {"settingData": {"vpnRestrictionForClient": 2}}})");
    ASSERT_TRUE(bare && bare->data);
    EXPECT_FALSE(bare->data->isSocketConnect);
    EXPECT_FALSE(bare->data->settingData->restrictsClientVpn()) << "only 1 restricts";
    EXPECT_FALSE(bare->data->settingData->restrictsMasterVpn());
}

TEST(SessionRecordsTest, ChangePasswordKeepsAnyData) {
    // data is kept as raw JSON, so an object, a list, a text and a bare number must all come back
    // as they were sent, down to the nested null.
    for (const char* data : {R"({"a":[1,{"b":null}]})", "[1,2.5]", R"("done")", "7"}) {
        SCOPED_TRACE(data);
        const std::string text =
            std::string(R"({"meta":{"message":"Changed"},"data":)") + data + R"(,"statusCode":200,"message":"m"})";
        const auto reply = read<ChangePasswordModel>(text);
        ASSERT_TRUE(reply && reply->data);
        EXPECT_TRUE(reply->isSuccess());
        EXPECT_EQ(reply->toJson().dump(), text);
    }
    // The keys arrive with message before statusCode, yet are written in the record's fixed order,
    // with the absent meta and data filled in as null.
    const auto refused = read<ChangePasswordModel>(R"({"message": "Old password is wrong", "statusCode": 400})");
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->data);
    EXPECT_EQ(refused->message, QString("Old password is wrong"));
    EXPECT_EQ(refused->toJson().dump(),
              R"({"meta":null,"data":null,"statusCode":400,"message":"Old password is wrong"})");
    // Free-form data does not loosen the envelope: message must still be text and meta an object.
    EXPECT_FALSE(read<ChangePasswordModel>(R"({"message": 1})"));
    EXPECT_FALSE(read<ChangePasswordModel>(R"({"meta": "ok"})"));
}

TEST(SessionRecordsTest, BuildUrlsNest) {
    // One link is set and the other null, so the written text shows that an unset link keeps its
    // key.
    const std::string text =
        R"({"meta":{"message":null},"data":{"buildData":{"macBuildUrl":"https://dl/mac.zip","windowBuildUrl":null}},)"
        R"("statusCode":200})";
    const auto reply = read<UpdatedBuildUrlModel>(text);
    ASSERT_TRUE(reply && reply->data && reply->data->buildData);
    EXPECT_EQ(reply->data->buildData->macBuildUrl, QString("https://dl/mac.zip"));
    EXPECT_FALSE(reply->data->buildData->windowBuildUrl);
    EXPECT_EQ(reply->toJson().dump(), text);

    // A wrong kind two levels down, or text in place of the nested object, fails the whole reply.
    // An empty data object is fine and leaves buildData unset.
    EXPECT_FALSE(read<UpdatedBuildUrlModel>(R"({"data": {"buildData": {"macBuildUrl": 1}}})"));
    EXPECT_FALSE(read<UpdatedBuildUrlModel>(R"({"data": {"buildData": "x"}})"));
    EXPECT_FALSE(read<UpdatedBuildUrlModel>(R"({"data": {}})")->data->buildData);
}

TEST(SessionRecordsTest, CommonReplyIgnoresData) {
    // data is a number here and an object below; neither affects the read, and the written text
    // has no data key at all. The absent message, in contrast, is written as null.
    const auto done = read<CommonModel>(R"({"meta": {"message": "Trade cancelled"}, "data": 5, "statusCode": 200})");
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->isSuccess());
    EXPECT_EQ(done->meta->message, QString("Trade cancelled"));
    EXPECT_EQ(done->toJson().dump(), R"({"meta":{"message":"Trade cancelled"},"statusCode":200,"message":null})");

    const auto refused = read<CommonModel>(R"({"data": {"x": "y"}, "statusCode": 400, "message": "Market closed"})");
    ASSERT_TRUE(refused);
    // A readable reply with status 400 is not a success, so a caller has to test both the optional
    // and isSuccess().
    EXPECT_FALSE(refused->isSuccess());
    EXPECT_FALSE(refused->meta);
    EXPECT_EQ(refused->message, QString("Market closed"));

    EXPECT_FALSE(read<CommonModel>(R"({"message": false})"));
    EXPECT_FALSE(read<CommonModel>(R"({"meta": {"message": 1}})"));
}

TEST(SessionRecordsTest, RoleListReadsStrictDates) {
    // The second row is mostly null and has the real roleId 4.5, to show that unset dates are
    // written as null and that the id keeps its fraction.
    const std::string text =
        R"({"meta":{"message":"ok"},"data":[{"status":1,"roleId":3,"name":"Master",)"
        R"("createdAt":"2024-03-05T09:15:00.000Z","updatedAt":null},)"
        R"({"status":null,"roleId":4.5,"name":"Client","createdAt":null,"updatedAt":null}],"statusCode":200})";
    const auto list = read<UserRoleListModel>(text);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->data.size(), 2u);
    EXPECT_EQ(list->data[0].name, QString("Master"));
    EXPECT_EQ(list->data[0].createdAt, DateTime::fromFields(2024, 3, 5, 9, 15, 0, 0, 0, true));
    EXPECT_EQ(list->data[1].roleId, Num::real(4.5));
    EXPECT_EQ(list->toJson().dump(), text);

    struct Case {
        const char* name;
        const char* row;
        bool reads;
    };
    // A date must be a readable date text or null. The empty text fails here, although the sign-in
    // record takes "" for lastLogoutTime. A date without a time is enough.
    const Case cases[] = {
        {"empty date", R"({"createdAt": ""})", false},
        {"numeric date", R"({"createdAt": 0})", false},
        {"unreadable date", R"({"updatedAt": "yesterday"})", false},
        {"null date", R"({"createdAt": null})", true},
        {"date only", R"({"createdAt": "2024-03-05"})", true},
        {"role id as text", R"({"roleId": "3"})", false},
        {"status as real", R"({"status": 1.0})", false},
        {"name as number", R"({"name": 3})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The good row comes first, so a false result shows that one bad row rejects the complete
        // list instead of being dropped.
        const std::string doc = std::string(R"({"data": [{"roleId": 1}, )") + c.row + "]}";
        EXPECT_EQ(read<UserRoleListModel>(doc).has_value(), c.reads);
    }
    // A null list reads as an empty one, so callers can loop over it without a null check.
    EXPECT_TRUE(read<UserRoleListModel>(R"({"data": null})")->data.empty());
}

TEST(SessionRecordsTest, RolesAreEqualByNumericRoleId) {
    // Equality looks at roleId alone and by numeric value: the integer 3 equals the real 3 even
    // though the names differ. Two roles without an id are equal to each other.
    userRoleListData three;
    three.roleId = Num::integer(3);
    three.name = QString("Master");
    userRoleListData threeReal;
    threeReal.roleId = Num::real(3);
    threeReal.name = QString("Other");
    userRoleListData four;
    four.roleId = Num::integer(4);
    userRoleListData none;
    userRoleListData alsoNone;
    alsoNone.name = QString("Master");

    EXPECT_TRUE(three == threeReal);
    EXPECT_FALSE(three == four);
    EXPECT_TRUE(none == alsoNone);
    // Tried both ways round, since a comparison that looks for a missing id on one side only could
    // pass in one direction and fail in the other.
    EXPECT_FALSE(none == three);
    EXPECT_FALSE(three == none);
}

TEST(SessionRecordsTest, ShiftReply) {
    const std::string text =
        R"({"meta":{"message":"Shifted"},"data":{"shiftingStatus":true},"statusCode":200,"message":null})";
    const auto reply = read<ShiftMasterModelModel>(text);
    ASSERT_TRUE(reply && reply->data);
    EXPECT_EQ(reply->data->shiftingStatus, true);
    EXPECT_EQ(reply->toJson().dump(), text);

    // The flag takes neither the text "true" nor the number 1; either one fails the read.
    EXPECT_FALSE(read<ShiftMasterModelModel>(R"({"data": {"shiftingStatus": "true"}})"));
    EXPECT_FALSE(read<ShiftMasterModelModel>(R"({"data": {"shiftingStatus": 1}})"));
    const auto refused = read<ShiftMasterModelModel>(R"({"statusCode": 400, "message": "Not allowed"})");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message, QString("Not allowed"));
    EXPECT_FALSE(refused->data);
}

TEST(SessionRecordsTest, SquareOffItemPricesAtTheClosingSide) {
    struct Case {
        const char* name;
        Num quantity;
        Num ask;
        Num bid;
        const char* expected;
    };
    // The sign of the quantity picks the price: below zero takes the ask, zero and above take the
    // bid. So -5 with ask 101.5 and bid 101.25 gives "101.50", and 0 gives "101.25". The result is
    // text with two decimals, so 101 becomes "101.00" and 99.999 rounds up to "100.00".
    const Case cases[] = {
        {"short takes the ask", Num::integer(-5), Num::real(101.5), Num::real(101.25), "101.50"},
        {"flat takes the bid", Num::integer(0), Num::real(101.5), Num::real(101.25), "101.25"},
        {"long takes the bid", Num::real(2.5), Num::real(101.5), Num::integer(101), "101.00"},
        {"fractional short", Num::real(-0.5), Num::real(99.999), Num::real(1), "100.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SymbolRequestData::closingPrice(c.quantity, c.ask, c.bid), QString(c.expected));
    }

    SymbolRequestData item;
    item.exchangeId = Num::integer(2);
    item.symbolId = Num::integer(9001);
    item.price = SymbolRequestData::closingPrice(Num::integer(-5), Num::real(101.5), Num::real(101.25));
    // The price goes out as quoted text and the two ids as numbers.
    EXPECT_EQ(item.toJson().dump(), R"({"exchangeId":2,"symbolId":9001,"price":"101.50"})");
    EXPECT_EQ(SymbolRequestData{}.toJson().dump(), R"({"exchangeId":null,"symbolId":null,"price":null})");
}

TEST(SessionRecordsTest, MasterExchangeAllowDropsEmptyGroupIds) {
    using nlohmann::ordered_json;
    struct Case {
        const char* name;
        std::vector<ordered_json> groups;
        const char* written;
        // toJson also changes the record it is called on, so the held list is compared after
        // writing.
        std::vector<ordered_json> heldAfter;
    };
    // Empty texts are dropped, so "", 12, "7", "" is written as [12,"7"], and the number 0 is kept
    // because it is not an empty text. A list that starts out empty is written as null, while one
    // that is emptied by the dropping is written as []. After that write it holds the same empty
    // list as the first case, so the order of writing and checking matters.
    const Case cases[] = {
        {"no groups", {}, R"({"exchangeId":5,"groupId":null})", {}},
        {"only empty texts", {"", ""}, R"({"exchangeId":5,"groupId":[]})", {}},
        {"mixed", {"", 12, "7", ""}, R"({"exchangeId":5,"groupId":[12,"7"]})", {12, "7"}},
        {"numbers kept", {3, 0}, R"({"exchangeId":5,"groupId":[3,0]})", {3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExchangeAllowforMaster item;
        item.exchangeId = Num::integer(5);
        item.groupId = c.groups;
        EXPECT_EQ(item.toJson().dump(), c.written);
        EXPECT_EQ(item.groupId, c.heldAfter);
    }
    EXPECT_EQ(ExchangeAllowforMaster{}.toJson().dump(), R"({"exchangeId":null,"groupId":null})");
}

}  // namespace

}  // namespace session_records_test
