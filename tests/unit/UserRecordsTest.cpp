/*
 * Checks how user records are read from JSON, written back, copied and compared. Most tests send a
 * small document through readUser, which wraps it in a profile reply, and then look at the fields
 * or at whether the read succeeded. Later tests do the same for the exchange and group entries and
 * for the list, profile and creation replies. Much of it fixes which JSON types a field accepts,
 * since one refused field makes the whole reply fail.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/Observable.h"
#include "model/createUserModelClass.h"
#include "model/exchangeAllowModelClass.h"
#include "model/myUserListModelClass.h"
#include "model/profileInfoModelClass.h"
#include "support/Printers.h"

namespace user_records_test {

namespace {

using createUserModelClass::CreateUserModel;
using exchangeAllowModelClass::ExchangeAllow;
using myUserListModelClass::AssignGroupDatum;
using myUserListModelClass::UserData;
using myUserListModelClass::UserListModel;
using profileInfoModelClass::ViewProfileModel;

// Gives nothing when the document does not fit the record. A caller that passes error gets the
// reason there, which the tests print when they fail.
template <class R>
std::optional<R> read(const std::string& doc, std::string* error = nullptr) {
    json::Parser parser;
    return parser.read<R>(QByteArray::fromStdString(doc), error);
}

// A failed read and a reply whose data is null both come back as nullopt, so callers cannot tell
// them apart. Paths in the error text start at the reply, not at the user.
std::optional<UserData> readUser(const std::string& user, std::string* error = nullptr) {
    const auto reply = read<ViewProfileModel>(R"({"data": )" + user + "}", error);
    if (!reply) return std::nullopt;
    return reply->data;
}

// One user as written: every key in the writer's order.
const std::string kWrittenUser =
    R"({"status":1,"userId":42,"name":"Ravi","userName":"ravi01","phone":"9800000000","credit":1500.5,)"
    R"("initialCredit":1000,"balance":2500.25,"tradeMarginBalance":100,"marginBalance":200,"remark":"vip",)"
    R"("fifteenDays":true,"profitAndLossSharing":10,"profitAndLossSharingDownLine":5.5,"brkSharing":20,)"
    R"("brkSharingDownLine":0,"exchangeAllow":[{"exchangeId":"3","isTurnoverWise":true,"isSymbolWise":false,)"
    R"("groupId":[11,"12"]}],"assignGroupData":[{"_id":9,"groupId":11,"userId":42,"exchangeId":3,)"
    R"("autoSquareOff":1,"onlySquareOff":0,"isTurnoverWise":true,"isSymbolWise":false,"status":1,"__v":0,)"
    R"("createdAt":"2024-01-02T03:04:05.678Z","updatedAt":null}],"highLowBetweenTradeLimit":["3",4],)"
    R"("firstLogin":false,"changePasswordOnFirstLogin":true,"role":4,"roleName":"Client","parentId":7,)"
    R"("parentUser":"master7","bet":true,"closeOnly":false,"marginSquareOff":true,"freshStopLoss":false,)"
    R"("cmpOrder":1,"cmpOrderValue":"Yes","manualOrder":0,"manualOrderValue":"No","marketOrder":1,)"
    R"("marketOrderValue":"Yes","addMaster":0,"addMasterValue":"No","modifyOrder":1,"modifyOrderValue":"Yes",)"
    R"("executePendingOrder":1,"executePendingOrderValue":"Yes","deleteTrade":0,"deleteTradeValue":"No",)"
    R"("cancelTrade":1,"cancelTradeValue":"Yes","autoSquareOff":1,"autoSquareOffValue":"Yes","noOfLogin":12,)"
    R"("lastLoginTime":"2024-05-01T09:15:00.000Z","lastLogoutTime":null,"leverage":"1:100","cutOff":30,)"
    R"("intraday":0,"intradayValue":"No","createdAt":"2023-01-02T03:04:05.678Z","ipAddress":"10.0.0.1",)"
    R"("deviceToken":"tok","deviceId":"dev","deviceType":"windows","profitLoss":-152.5,"brokerageTotal":12,)"
    R"("freshLimitSL":false,"ourProfitAndLossSharing":15,"ourBrkSharing":25,"viewOnly":false,"onlyView":0,)"
    R"("allowedDevices":2,"highLowSLLimitPercentage":true,"allowChatWithSuperAdmin":true,)"
    R"("maximumAllowedMasters":3,"maximumAllowedClients":50})";

// The same user as the server sends it: with isRent and a two-level tree below it.
std::string serverUser() {
    // Cuts off the closing brace of the written user, adds the two extra keys and closes the
    // object again.
    return kWrittenUser.substr(0, kWrittenUser.size() - 1) +
           R"(,"isRent":true,"children":[{"userId":43,"userName":"sub","children":[{"userId":44}]}]})";
}

// Covers one field of nearly every kind, then the nested lists, then the tree two levels down.
TEST(UserRecordsTest, ReadsAWholeUserWithItsTree) {
    std::string why;
    const auto user = readUser(serverUser(), &why);
    // Every line below dereferences the user, so a failed read has to end the test here.
    ASSERT_TRUE(user) << why;
    EXPECT_EQ(user->status, 1);
    EXPECT_EQ(user->userId, Num::integer(42));
    EXPECT_EQ(user->userName, QString("ravi01"));
    EXPECT_EQ(user->credit, Num::real(1500.5));
    EXPECT_EQ(user->profitAndLossSharingDownLine, Num::real(5.5));
    EXPECT_EQ(user->role, Num::integer(4));
    EXPECT_EQ(user->cutOff, 30);
    EXPECT_EQ(user->leverage, QString("1:100"));
    EXPECT_EQ(user->profitLoss, Num::real(-152.5));
    EXPECT_EQ(user->isRent, true);
    EXPECT_EQ(user->fifteenDays.value(), true);
    EXPECT_EQ(user->freshLimitSL.value(), false);
    // The last argument is true for a time written with a Z.
    EXPECT_EQ(user->lastLoginTime, DateTime::fromFields(2024, 5, 1, 9, 15, 0, 0, 0, true));
    // Sent as null, so it is read as missing and not as an error.
    EXPECT_FALSE(user->lastLogoutTime);

    ASSERT_EQ(user->exchangeAllow.size(), 1u);
    // Sent as the text "3" but held as a number.
    EXPECT_EQ(user->exchangeAllow[0].exchangeId, Num::integer(3));
    // Group ids keep the type they came with: 11 stays a number and "12" stays text.
    EXPECT_EQ(user->exchangeAllow[0].groupId, (std::vector<nlohmann::ordered_json>{11, "12"}));
    ASSERT_EQ(user->assignGroupData.size(), 1u);
    EXPECT_EQ(user->assignGroupData[0].id, Num::integer(9));
    EXPECT_EQ(user->assignGroupData[0].v, 0);
    EXPECT_EQ(user->highLowBetweenTradeLimit, (std::vector<nlohmann::ordered_json>{"3", 4}));

    // The field is spelled childeren, while the JSON key it is read from is children.
    ASSERT_EQ(user->childeren.size(), 1u);
    EXPECT_EQ(user->childeren[0].userName, QString("sub"));
    ASSERT_EQ(user->childeren[0].childeren.size(), 1u);
    EXPECT_EQ(user->childeren[0].childeren[0].userId, Num::integer(44));
    EXPECT_TRUE(user->childeren[0].childeren[0].childeren.empty());
    EXPECT_EQ(user->childeren[0].childeren[0].fifteenDays.value(), false) << "read sub-users get their switches too";
}

// The input has isRent and children, and the output must equal the text without them, byte for
// byte. Key order, integer against real, and the milliseconds of the dates therefore all have to
// survive the round trip.
TEST(UserRecordsTest, WritesEveryKeyInOrderButTheTreeAndIsRent) {
    const auto user = readUser(serverUser());
    ASSERT_TRUE(user);
    EXPECT_EQ(user->toJson().dump(), kWrittenUser);
}

// Fixes how strict each field is. For status even 1.0 is refused; userId takes any number but no
// text; credit accepts even an object. For cutOff, "30" reads and "x" reads as missing, but
// "30.5", a number that is not whole, is refused. The two switches take booleans only, and a bad
// status two levels down the tree fails the whole user.
TEST(UserRecordsTest, FieldKinds) {
    struct Case {
        const char* name;
        const char* user;
        bool reads;
    };
    const Case cases[] = {
        {"status as numeric text", R"({"status": "1"})", false},
        {"status as real", R"({"status": 1.0})", false},
        {"userId as real", R"({"userId": 7.0})", true},
        {"userId as text", R"({"userId": "7"})", false},
        {"credit as a boolean", R"({"credit": true})", true},
        {"credit as an object", R"({"credit": {}})", true},
        {"cutOff as text 30", R"({"cutOff": "30"})", true},
        {"cutOff as real 30.0", R"({"cutOff": 30.0})", false},
        {"cutOff as text 30.5", R"({"cutOff": "30.5"})", false},
        {"cutOff as text x", R"({"cutOff": "x"})", true},
        {"fifteenDays as text", R"({"fifteenDays": "true"})", false},
        {"freshLimitSL as number", R"({"freshLimitSL": 1})", false},
        {"lastLoginTime empty", R"({"lastLoginTime": ""})", true},
        {"lastLoginTime no date", R"({"lastLoginTime": "yesterday"})", false},
        {"createdAt as number", R"({"createdAt": 1700000000})", false},
        // The program writes onlyView as "1"/"0"/"" itself, so it reads back.
        {"onlyView as text", R"({"onlyView": "1"})", true},
        {"name as number", R"({"name": 5})", false},
        {"bet as number", R"({"bet": 1})", false},
        {"cmpOrder as real", R"({"cmpOrder": 1.5})", false},
        {"children not a list", R"({"children": {}})", false},
        {"children holding a number", R"({"children": [1]})", false},
        {"grandchild with bad status", R"({"children": [{"children": [{"status": "x"}]}]})", false},
        {"highLowBetweenTradeLimit mixed", R"({"highLowBetweenTradeLimit": [1, "MCX", null, {}]})", true},
        {"highLowBetweenTradeLimit text", R"({"highLowBetweenTradeLimit": "MCX"})", false},
        {"exchangeAllow item not an object", R"({"exchangeAllow": ["3"]})", false},
        {"exchangeAllow exchangeId junk", R"({"exchangeAllow": [{"exchangeId": "NSE"}]})", true},
        {"exchangeAllow groupId not a list", R"({"exchangeAllow": [{"groupId": 5}]})", false},
        {"exchangeAllow isSymbolWise as text", R"({"exchangeAllow": [{"isSymbolWise": "true"}]})", false},
        {"assignGroupData createdAt empty", R"({"assignGroupData": [{"createdAt": ""}]})", false},
        {"assignGroupData _id as text", R"({"assignGroupData": [{"_id": "9"}]})", false},
        {"assignGroupData __v as real", R"({"assignGroupData": [{"__v": 0.0}]})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        // Only whether the read succeeds is compared here; the values the lenient fields end up
        // with are checked in the tests after this one.
        EXPECT_EQ(readUser(c.user, &why).has_value(), c.reads) << why;
    }
}

// Number and numeric text give the same value, and an empty text counts as missing, the same as an
// absent key. Zero stays a value: "0" gives 0, not nothing.
TEST(UserRecordsTest, OnlyViewReadsAsNumberOrNumericText) {
    const struct {
        const char* user;
        std::optional<Num> onlyView;
    } cases[] = {
        {R"({"onlyView": 1})", Num::integer(1)},
        {R"({"onlyView": "1"})", Num::integer(1)},
        {R"({"onlyView": "0"})", Num::integer(0)},
        {R"({"onlyView": ""})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto user = readUser(c.user);
        ASSERT_TRUE(user) << c.user;
        EXPECT_EQ(user->onlyView, c.onlyView) << c.user;
    }
}

// Numeric text is turned into a number: blanks around it are dropped (" 10.25 " gives 10.25) and
// hexadecimal is understood ("0x1F" is 31, "0x10" is 16). What holds no number, such as "abc" or a
// boolean, leaves the field empty without failing the read.
TEST(UserRecordsTest, LenientValues) {
    struct Case {
        const char* name;
        const char* user;
        std::optional<Num> credit;
        std::optional<std::int64_t> cutOff;
    };
    const Case cases[] = {
        {"absent", R"({})", std::nullopt, std::nullopt},
        {"null", R"({"credit": null, "cutOff": null})", std::nullopt, std::nullopt},
        {"numbers", R"({"credit": 2450, "cutOff": 30})", Num::integer(2450), 30},
        {"numeric texts", R"({"credit": " 10.25 ", "cutOff": "30"})", Num::real(10.25), 30},
        {"hexadecimal", R"({"credit": "0x1F", "cutOff": "0x10"})", Num::integer(31), 16},
        {"no numbers", R"({"credit": "abc", "cutOff": "x"})", std::nullopt, std::nullopt},
        {"credit a boolean", R"({"credit": false})", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto user = readUser(c.user);
        ASSERT_TRUE(user);
        EXPECT_EQ(user->credit, c.credit);
        EXPECT_EQ(user->cutOff, c.cutOff);
    }
    // The same leniency for ids, limits and amounts. The text decides the kind of number: "4"
    // becomes an integer, "2.5" a real.
    const auto ids = readUser(R"({"role": "4", "parentId": "7", "maximumAllowedClients": "2.5", "profitLoss": "-3"})");
    ASSERT_TRUE(ids);
    EXPECT_EQ(ids->role, Num::integer(4));
    EXPECT_EQ(ids->parentId, Num::integer(7));
    EXPECT_EQ(ids->maximumAllowedClients, Num::real(2.5));
    EXPECT_EQ(ids->profitLoss, Num::integer(-3));
}

// For a record that was read, absent, null and empty all come out the same: lists are empty and
// the two switches exist and are off.
TEST(UserRecordsTest, AbsentKeysGiveEmptyListsAndSwitchedOffFlags) {
    for (const char* doc : {R"({})", R"({"children": [], "exchangeAllow": null, "fifteenDays": null})"}) {
        SCOPED_TRACE(doc);
        const auto user = readUser(doc);
        ASSERT_TRUE(user);
        EXPECT_TRUE(user->childeren.empty());
        EXPECT_TRUE(user->exchangeAllow.empty());
        EXPECT_TRUE(user->assignGroupData.empty());
        EXPECT_TRUE(user->highLowBetweenTradeLimit.empty());
        // The switches are held through a pointer, so their presence is checked before they are
        // read below.
        ASSERT_TRUE(user->fifteenDays);
        ASSERT_TRUE(user->freshLimitSL);
        EXPECT_FALSE(user->fifteenDays->value());
        EXPECT_FALSE(user->freshLimitSL->value());
    }
}

// A record made in code differs from one that was read: it has no switches at all until some are
// given, and they are written as null, not false. All other unset fields are written as null too,
// and lists as [], so no key is ever left out.
TEST(UserRecordsTest, ARecordMadeHereWritesNullsAndEmptyLists) {
    const UserData made;
    EXPECT_FALSE(made.fifteenDays);
    EXPECT_FALSE(made.freshLimitSL);
    EXPECT_EQ(
        made.toJson().dump(),
        R"({"status":null,"userId":null,"name":null,"userName":null,"phone":null,"credit":null,"initialCredit":null,)"
        R"("balance":null,"tradeMarginBalance":null,"marginBalance":null,"remark":null,"fifteenDays":null,)"
        R"("profitAndLossSharing":null,"profitAndLossSharingDownLine":null,"brkSharing":null,)"
        R"("brkSharingDownLine":null,"exchangeAllow":[],"assignGroupData":[],"highLowBetweenTradeLimit":[],)"
        R"("firstLogin":null,"changePasswordOnFirstLogin":null,"role":null,"roleName":null,"parentId":null,)"
        R"("parentUser":null,"bet":null,"closeOnly":null,"marginSquareOff":null,"freshStopLoss":null,)"
        R"("cmpOrder":null,"cmpOrderValue":null,"manualOrder":null,"manualOrderValue":null,"marketOrder":null,)"
        R"("marketOrderValue":null,"addMaster":null,"addMasterValue":null,"modifyOrder":null,)"
        R"("modifyOrderValue":null,"executePendingOrder":null,"executePendingOrderValue":null,"deleteTrade":null,)"
        R"("deleteTradeValue":null,"cancelTrade":null,"cancelTradeValue":null,"autoSquareOff":null,)"
        R"("autoSquareOffValue":null,"noOfLogin":null,"lastLoginTime":null,"lastLogoutTime":null,"leverage":null,)"
        R"("cutOff":null,"intraday":null,"intradayValue":null,"createdAt":null,"ipAddress":null,)"
        R"("deviceToken":null,"deviceId":null,"deviceType":null,"profitLoss":null,"brokerageTotal":null,)"
        R"("freshLimitSL":null,"ourProfitAndLossSharing":null,"ourBrkSharing":null,"viewOnly":null,)"
        R"("onlyView":null,"allowedDevices":null,"highLowSLLimitPercentage":null,"allowChatWithSuperAdmin":null,)"
        R"("maximumAllowedMasters":null,"maximumAllowedClients":null})");

    // Only two fields are named; the rest keep their defaults. The id is written as the number -1,
    // not as text.
    const UserData placeholder{.userId = Num::integer(-1), .userName = QString("ALL")};
    EXPECT_EQ(placeholder.toJson()["userName"], "ALL");
    EXPECT_EQ(placeholder.toJson()["userId"], -1);
}

// The switches are observable objects behind a pointer. Copying a user must make new ones, or a
// change to the copy would reach whoever watches the original; moving must hand over the same one,
// or the watchers would lose it.
TEST(UserRecordsTest, ACopiedUserHasSwitchesOfItsOwn) {
    auto user = readUser(R"({"userId": 5, "fifteenDays": true})");
    ASSERT_TRUE(user);
    // Kept as a plain address, to tell later whether a record holds this very switch or another.
    Observable<bool>* watched = user->fifteenDays.get();
    int notices = 0;
    watched->listen(nullptr, [&](bool) { ++notices; });

    UserData copy = *user;
    ASSERT_TRUE(copy.fifteenDays);
    EXPECT_NE(copy.fifteenDays.get(), watched);
    // Changes the copy only: the original stays true and its listener is not called.
    copy.fifteenDays->set(false);
    EXPECT_TRUE(watched->value());
    EXPECT_EQ(notices, 0);

    // Assignment is tried apart from copy construction, since the two are separate operations and
    // both have to duplicate the switch.
    UserData assigned;
    assigned = *user;
    EXPECT_NE(assigned.fifteenDays.get(), watched);
    EXPECT_EQ(assigned.fifteenDays.value(), true);
    EXPECT_FALSE((assigned = UserData()).fifteenDays) << "assigning a made record takes its missing switch";

    // From here on user has been moved from and is not read again.
    const UserData moved = std::move(*user);
    EXPECT_EQ(moved.fifteenDays.get(), watched) << "views keep watching a moved record's switch";
    // Works on a const record because the constness covers the record's hold on the switch, not
    // the switch behind it. The listener attached through the first record is the one that counts
    // this change.
    moved.fifteenDays->set(false);
    EXPECT_EQ(notices, 1);
}

// Names and other details play no part in equality. Ids compare by value, so 7 equals 7.0, and a
// null id equals an absent one, but an absent id is not 0.
TEST(UserRecordsTest, UsersAreEqualByUserIdAlone) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {R"({"userId": 7, "name": "a"})", R"({"userId": 7.0, "name": "b"})", true},
        {R"({"userId": 7})", R"({"userId": 8})", false},
        {R"({"userId": 7.5})", R"({"userId": 7})", false},
        {R"({})", R"({"userId": null, "name": "x"})", true},
        {R"({})", R"({"userId": 0})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        const auto a = readUser(c.a);
        const auto b = readUser(c.b);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(*a == *b, c.equal);
        // Asked both ways round, as equality has to be symmetric, also between an integer and a
        // real id.
        EXPECT_EQ(*b == *a, c.equal);
    }
    EXPECT_TRUE(UserData{} == UserData{});
    // Past 2^53 two different integer ids are still told apart.
    EXPECT_FALSE(UserData{.userId = Num::integer(9007199254740993)} ==
                 UserData{.userId = Num::integer(9007199254740992)});

    // An observable ignores a value equal to the one it holds. With equality by id alone, setting
    // a newer record of user 7 keeps the old one and tells nobody, so fresh details under the same
    // id do not arrive this way.
    Observable<UserData> selected;
    selected.set(UserData{.userId = Num::integer(7), .userName = QString("old")});
    int notices = 0;
    selected.listen(nullptr, [&](const UserData&) { ++notices; });
    selected.set(UserData{.userId = Num::real(7), .userName = QString("new")});
    EXPECT_EQ(selected().userName, QString("old"));
    EXPECT_EQ(notices, 0);
}

// The id is held as a number but written as text: 12 becomes "12", 7.5 becomes "7.5" and "0x10"
// becomes "16", while "NSE" is no number and is written as null. An empty group list is written as
// null too, unlike the lists of a user, which are written as []. Keys come out in a fixed order,
// whatever order they arrived in.
TEST(UserRecordsTest, ExchangeAllowWritesItsIdAsTextAndNoGroupsAsNull) {
    struct Case {
        const char* name;
        const char* item;
        const char* written;
    };
    const Case cases[] = {
        {"id as text", R"({"exchangeId": "7", "isTurnoverWise": true, "isSymbolWise": false, "groupId": []})",
         R"({"exchangeId":"7","isTurnoverWise":true,"isSymbolWise":false,"groupId":null})"},
        {"id as number with groups", R"({"groupId": [3, "4", null], "exchangeId": 12})",
         R"({"exchangeId":"12","isTurnoverWise":null,"isSymbolWise":null,"groupId":[3,"4",null]})"},
        {"real id", R"({"exchangeId": 7.5})",
         R"({"exchangeId":"7.5","isTurnoverWise":null,"isSymbolWise":null,"groupId":null})"},
        {"id as hexadecimal text", R"({"exchangeId": "0x10"})",
         R"({"exchangeId":"16","isTurnoverWise":null,"isSymbolWise":null,"groupId":null})"},
        {"id no number", R"({"exchangeId": "NSE"})",
         R"({"exchangeId":null,"isTurnoverWise":null,"isSymbolWise":null,"groupId":null})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto user = readUser(std::string(R"({"exchangeAllow": [)") + c.item + "]}");
        ASSERT_TRUE(user);
        ASSERT_EQ(user->exchangeAllow.size(), 1u);
        EXPECT_EQ(user->exchangeAllow[0].toJson().dump(), c.written);
    }

    // As the user-creation form builds one for a client request.
    const ExchangeAllow built{Num::integer(3), false, true, {11, 12}};
    EXPECT_EQ(built.toJson().dump(),
              R"({"exchangeId":"3","isTurnoverWise":false,"isSymbolWise":true,"groupId":[11,12]})");
}

TEST(UserRecordsTest, GroupAssignmentWritesItsKeysInOrder) {
    EXPECT_EQ(AssignGroupDatum{}.toJson().dump(),
              R"({"_id":null,"groupId":null,"userId":null,"exchangeId":null,"autoSquareOff":null,)"
              R"("onlySquareOff":null,"isTurnoverWise":null,"isSymbolWise":null,"status":null,"__v":null,)"
              R"("createdAt":null,"updatedAt":null})");
    // A date without a time is read as midnight, and without a zone the last argument of
    // fromFields is false. The id may be a real, although _id as text is refused.
    const auto user = readUser(R"({"assignGroupData": [{"updatedAt": "2024-03-04", "_id": 1.5}]})");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->assignGroupData[0].id, Num::real(1.5));
    EXPECT_EQ(user->assignGroupData[0].updatedAt, DateTime::fromFields(2024, 3, 4, 0, 0, 0, 0, 0, false));
    // An impossible date is an error and fails the whole user; it is not taken as missing.
    EXPECT_FALSE(readUser(R"({"assignGroupData": [{"updatedAt": "2024-13-45"}]})"));
}

// Only top-level users count as rows: user 3 sits below user 2, so that case has 2. Absent or null
// data gives an empty list, but a single bad row refuses the whole reply. In meta the count may be
// text, while the page may not.
TEST(UserRecordsTest, UserListReply) {
    struct Case {
        const char* name;
        const char* doc;
        bool reads;
        std::size_t rows;
    };
    const Case cases[] = {
        {"no data", R"({"statusCode": 200})", true, 0},
        {"null data", R"({"data": null})", true, 0},
        {"two rows", R"({"data": [{"userId": 1}, {"userId": 2, "children": [{"userId": 3}]}]})", true, 2},
        {"data an object", R"({"data": {"userId": 1}})", false, 0},
        {"a row with status as text", R"({"data": [{"userId": 1}, {"status": "1"}]})", false, 0},
        {"status code as text", R"({"data": [], "statusCode": "200"})", false, 0},
        {"status code as real", R"({"statusCode": 200.0})", false, 0},
        {"page as text", R"({"meta": {"currentPage": "1"}})", false, 0},
        {"count as text", R"({"meta": {"totalCount": "120"}})", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = read<UserListModel>(c.doc);
        // An ASSERT, so the first wrong outcome ends the test instead of going on to the next
        // case.
        ASSERT_EQ(reply.has_value(), c.reads);
        if (reply) {
            EXPECT_EQ(reply->data.size(), c.rows);
        }
    }
    std::string why;
    // The error has to say where the value was: first row, second child, field cutOff. 1.5 is
    // refused there because it is not a whole number.
    EXPECT_FALSE(read<UserListModel>(R"({"data": [{"children": [{}, {"cutOff": 1.5}]}]})", &why));
    EXPECT_NE(why.find("data[0].children[1].cutOff"), std::string::npos) << why;

    UserListModel list;
    // The values are given by position, in the order the keys are written: message, totalCount,
    // currentPage, limit, totalPage.
    list.meta = myUserListModelClass::Meta{QString("ok"), 1, 1, 40, 1};
    list.data.push_back(UserData{.userId = Num::integer(1)});
    list.statusCode = 200;
    // The user's own text is inserted from its toJson, so this checks only the wrapping and the
    // order of meta, data and statusCode.
    EXPECT_EQ(list.toJson().dump(),
              R"({"meta":{"message":"ok","totalCount":1,"currentPage":1,"limit":40,"totalPage":1},"data":[)" +
                  list.data[0].toJson().dump() + R"(],"statusCode":200})");
}

// A reply with null data still reads and counts as a success, so isSuccess does not promise that
// there is a user; data has to be checked separately before it is used.
TEST(UserRecordsTest, ProfileReply) {
    const auto empty = read<ViewProfileModel>(R"({"meta": {"message": "done"}, "data": null, "statusCode": 200})");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->data);
    EXPECT_TRUE(empty->isSuccess());
    EXPECT_EQ(empty->toJson().dump(), R"({"meta":{"message":"done"},"data":null,"statusCode":200})");

    EXPECT_FALSE(read<ViewProfileModel>(R"({"statusCode": "200"})"));
    EXPECT_FALSE(read<ViewProfileModel>(R"({"data": []})"));
    EXPECT_FALSE(read<ViewProfileModel>(R"({"meta": "done"})"));
    EXPECT_FALSE(read<ViewProfileModel>(R"({"meta": {"message": 1}})"));
    const auto own = read<ViewProfileModel>(R"({"data": {"userId": 42, "role": "2"}})");
    ASSERT_TRUE(own && own->data);
    EXPECT_EQ(own->data->role, Num::integer(2));
}

// The user in this reply has rules of its own. Its status may be a real, and its exchangeAllow
// takes list entries of any kind, though it must still be a list.
TEST(UserRecordsTest, CreateUserReply) {
    struct Case {
        const char* name;
        const char* doc;
        bool reads;
    };
    const Case cases[] = {
        {"status as real", R"({"data": {"status": 1.0, "userId": 9}})", true},
        {"status as text", R"({"data": {"status": "1"}})", false},
        {"userId as text", R"({"data": {"userId": "9"}})", false},
        {"credit as text", R"({"data": {"credit": "500"}})", true},
        {"credit as a boolean", R"({"data": {"credit": true}})", true},
        {"city as number", R"({"data": {"city": 1}})", false},
        {"exchangeAllow of anything", R"({"data": {"exchangeAllow": [1, "x", {"exchangeId": []}]}})", true},
        {"exchangeAllow not a list", R"({"data": {"exchangeAllow": {}}})", false},
        {"firstLogin as number", R"({"data": {"firstLogin": 0}})", false},
        {"message as number", R"({"message": 5})", false},
        {"status code as text", R"({"statusCode": "200"})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read<CreateUserModel>(c.doc).has_value(), c.reads);
    }

    // The keys are sent in a mixed order, some values as text and some missing, to show that the
    // writer sorts all of that out by itself.
    const auto created = read<CreateUserModel>(
        R"({"statusCode": 200, "message": "m", "meta": {"message": "User created"}, "data": {"parentId": "7",)"
        R"( "userName": "new1", "userId": 9, "status": 1.0, "credit": "2500.5", "role": "4",)"
        R"( "exchangeAllow": [{"exchangeId": "3", "groupId": [], "extra": {"a": [1, 2.5]}}, 4]}})");
    ASSERT_TRUE(created && created->data);
    // Kept as a real, which is why it is written as 1.0 below and not as 1.
    EXPECT_EQ(created->data->status, Num::real(1));
    EXPECT_EQ(created->data->credit, Num::real(2500.5));
    EXPECT_EQ(created->data->role, Num::integer(4));
    EXPECT_EQ(created->data->parentId, Num::integer(7));
    // Text that held numbers is written as numbers (credit 2500.5, role 4, parentId 7), missing
    // fields as null and the missing limit list as []. The exchangeAllow entries come back just as
    // they arrived, with "3" still text, the unknown key extra kept and the bare 4 in its place.
    EXPECT_EQ(created->toJson().dump(),
              R"({"meta":{"message":"User created"},"data":{"status":1.0,"userId":9,"name":null,"userName":"new1",)"
              R"("phone":null,"city":null,"credit":2500.5,"remark":null,"profitAndLossSharing":null,"brkSharing":null,)"
              R"("exchangeAllow":[{"exchangeId":"3","groupId":[],"extra":{"a":[1,2.5]}},4],)"
              R"("highLowBetweenTradeLimit":[],"firstLogin":null,"changePasswordOnFirstLogin":null,"role":4,)"
              R"("parentId":7},"statusCode":200,"message":"m"})");

    // The same real status is not a user's status.
    EXPECT_FALSE(read<UserListModel>(R"({"data": [{"status": 1.0}]})"));
}

}  // namespace

}  // namespace user_records_test
