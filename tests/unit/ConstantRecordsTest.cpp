/*
 * Checks how a reply holding application constants is read from JSON into ConstantListModel, how
 * its Type and AddMaster entries compare, and how the records are written back. Replies go through
 * read(), and readData() wraps a bare "data" object in a successful envelope for the tests that
 * care about the constants alone. Lists fall into three groups: some get an "ALL" entry put in
 * front, some are kept as sent, and some lose entries by name. The tests share no mutable state,
 * so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/constantModelClass.h"
#include "support/Printers.h"

namespace constant_records_test {

namespace {

using constantModelClass::AddMaster;
using constantModelClass::ConstantData;
using constantModelClass::ConstantListModel;
using constantModelClass::RoleDatum;
using constantModelClass::SettingData;
using constantModelClass::Type;

// Passing `error` lets a caller see why a read failed; with the default null pointer a failure
// shows up as an empty optional alone.
std::optional<ConstantListModel> read(const std::string& text, std::string* error = nullptr) {
    json::Parser parser;
    return parser.read<ConstantListModel>(QByteArray::fromStdString(text), error);
}

// The constants of a reply whose "data" is `data`.
ConstantData readData(const std::string& data) {
    // `data` is pasted into the reply as raw JSON text, so it must be a complete JSON value with
    // its own braces and quotes.
    const auto reply = read(R"({"meta": {"message": "ok"}, "data": )" + data + R"(, "statusCode": 200})");
    if (!reply || !reply->data) {
        // ASSERT macros need a function returning void, so the failure is recorded with
        // ADD_FAILURE and an empty ConstantData is handed back. The calling test goes on running.
        // Default lists have no elements, not even "ALL", which is why callers check sizes with
        // ASSERT before indexing.
        ADD_FAILURE() << "constants did not read: " << data;
        return {};
    }
    return *reply->data;
}

// The id is empty text, not an absent value. The two differ: the equality test below expects this
// entry to be unequal to one named "ALL" without an id.
const Type kAllType{QString("ALL"), QString("")};

// Compares name and id separately because Type's == looks at the id alone; comparing with kAllType
// would accept a wrong name. ASSERT_FALSE leaves just this helper, not the calling test, so
// callers assert the size themselves before they index further.
void expectAllType(const std::vector<Type>& list) {
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front().name, QString("ALL"));
    EXPECT_EQ(list.front().id, QString(""));
}

// The inserted AddMaster entry carries no id, unlike the Type one with its empty text. Testing for
// absence matters here, since 0 is an ordinary id that the server can send.
void expectAllMaster(const std::vector<AddMaster>& list) {
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front().name, QString("ALL"));
    EXPECT_FALSE(list.front().id);
}

// The "ALL" entries come from reading, even when the key is missing from the reply; a
// default-constructed ConstantData has empty lists, as the writer test shows.
TEST(ConstantRecordsTest, EmptyDataGivesTheAllEntriesAndNothingElse) {
    const ConstantData c = readData("{}");

    // Pointers avoid copying the lists, and the paired name tells a failure inside the loop which
    // list it concerns.
    const std::pair<const char*, const std::vector<Type>*> typeLists[] = {
        {"orderType", &c.orderType},
        {"tradeType", &c.tradeType},
        {"productType", &c.productType},
        {"brockerageType", &c.brockerageType},
        {"orderTypeFilter", &c.orderTypeFilter},
        {"tradeTypeFilter", &c.tradeTypeFilter},
        {"rejectedTradeStatusFilter", &c.rejectedTradeStatusFilter},
        {"backOfficeLogFilter", &c.backOfficeLogFilter},
    };
    for (const auto& [name, list] : typeLists) {
        SCOPED_TRACE(name);
        // Exactly one element means the "ALL" entry was inserted once and nothing else was made up
        // for a missing key.
        ASSERT_EQ(list->size(), 1u);
        expectAllType(*list);
    }
    const std::pair<const char*, const std::vector<AddMaster>*> masterLists[] = {
        {"allowTrade", &c.allowTrade},
        {"symbolStatus", &c.symbolStatus},
        {"tradeTimingBy", &c.tradeTimingBy},
        {"highLowBetweenTradeLimit", &c.highLowBetweenTradeLimit},
        {"oddLotTrade", &c.oddLotTrade},
        {"autoLotTrade", &c.autoLotTrade},
        {"exchangeStatus", &c.exchangeStatus},
        {"autoTickSize", &c.autoTickSize},
        {"weekDays", &c.weekDays},
        {"cmpOrder", &c.cmpOrder},
        {"manualOrder", &c.manualOrder},
        {"addMaster", &c.addMaster},
        {"modifyOrder", &c.modifyOrder},
        {"autoSquareOff", &c.autoSquareOff},
        {"lotWise", &c.lotWise},
        {"allPositionClose", &c.allPositionClose},
        {"intraday", &c.intraday},
        {"status", &c.status},
    };
    for (const auto& [name, list] : masterLists) {
        SCOPED_TRACE(name);
        ASSERT_EQ(list->size(), 1u);
        expectAllMaster(*list);
    }
    // Guards the two tables themselves: 8 Type lists plus 18 AddMaster lists. Dropping a row by
    // accident would otherwise quietly reduce what is checked. A new list that gets an "ALL" entry
    // needs a row and a higher total.
    EXPECT_EQ(std::size(typeLists) + std::size(masterLists), 26u);
    // This list holds plain text, so its "ALL" is a bare string with no id and it fits neither
    // table.
    EXPECT_EQ(c.tradeAttribute, std::vector<QString>{"ALL"});

    // These lists get no inserted entry, so a missing key leaves them empty. The name does not
    // tell which group a list is in: tradeStatusFilter is kept as sent, while orderTypeFilter gets
    // an "ALL".
    EXPECT_TRUE(c.leverageList.empty());
    EXPECT_TRUE(c.userFilterType.empty());
    EXPECT_TRUE(c.billType.empty());
    EXPECT_TRUE(c.tradeStatusFilter.empty());
    EXPECT_TRUE(c.manuallyTradeAddedFor.empty());
    EXPECT_TRUE(c.productTypeForAccount.empty());
    EXPECT_TRUE(c.roleData.empty());
    EXPECT_TRUE(c.instrumentType.empty());
    EXPECT_TRUE(c.userLogFilter.empty());
    EXPECT_TRUE(c.historicalIntervalArray.empty());
    EXPECT_TRUE(c.marginType.empty());

    // Single values stay absent rather than turning into empty text, 0 or false.
    EXPECT_FALSE(c.serverName);
    EXPECT_FALSE(c.announcementBroadcastChannel);
    EXPECT_FALSE(c.announcementBroadcastMasterChannel);
    EXPECT_FALSE(c.announcementBroadcastClientChannel);
    EXPECT_FALSE(c.superAdminId);
    EXPECT_FALSE(c.allowChatWithSuperAdmin);
    EXPECT_FALSE(c.superAdminUserName);
    EXPECT_FALSE(c.socketIoToken);
    EXPECT_FALSE(c.settingData);
}

// An explicit null is not a wrong kind: it must not fail the reply, and lists that get an "ALL"
// entry still get it.
TEST(ConstantRecordsTest, NullListsReadLikeAbsentOnes) {
    const ConstantData c = readData(R"({"orderType": null, "status": null, "tradeAttribute": null,
        "leverageList": null, "billType": null, "settingData": null, "roleData": null})");
    ASSERT_EQ(c.orderType.size(), 1u);
    ASSERT_EQ(c.status.size(), 1u);
    EXPECT_EQ(c.tradeAttribute, std::vector<QString>{"ALL"});
    EXPECT_TRUE(c.leverageList.empty());
    EXPECT_TRUE(c.billType.empty());
    EXPECT_FALSE(c.settingData);
}

// Feeds one reply that covers the three kinds of list, the role and settings records and the
// single values, with near-miss names such as "html" and "All" to pin the name filters.
TEST(ConstantRecordsTest, AFullReplyKeepsTheServersEntriesBehindTheAllEntry) {
    const auto reply = read(R"({
        "meta": {"message": "Constants"},
        "data": {
            "tradeAttribute": ["intraday", "carry"],
            "orderType": [{"name": "Market", "id": "market"}, {"name": "Limit", "id": "limit"}],
            "status": [{"name": "Active", "id": 1}, {"name": "Inactive", "id": 0}],
            "leverageList": [{"name": "1:100", "id": 100}, {"name": "1:50", "id": 50}],
            "userFilterType": [{"name": "ALL", "id": 0}],
            "billType": [{"name": "PDF", "id": 1}, {"name": "HTML", "id": 3}, {"name": "ALL", "id": 0},
                         {"name": "Excel", "id": 2}, {"name": "html", "id": 4}, {"id": 9}],
            "userLogFilter": [{"name": "ALL", "id": ""}, {"name": "Login", "id": "login"}, {"name": "All", "id": "x"}],
            "tradeStatusFilter": [{"name": "ALL", "id": ""}, {"name": "Executed", "id": "executed"}],
            "instrumentType": [{"name": "CE", "id": "CE"}, {"name": "PE", "id": "PE"}],
            "marginType": [{"name": "Percentage", "id": 1}, {"name": "Amount", "id": 2}],
            "roleData": [{"status": 1, "roleId": 3, "name": "Master", "createdAt": "2023-05-01T10:00:00.000Z",
                          "updatedAt": null}, {"roleId": 4.0}],
            "settingData": {"banMessage": "Market closed", "settingId": "12",
                            "rulesAndRegulations": "<p>Rules</p>", "status": 1},
            "serverName": "Live",
            "announcementBroadcastChannel": "broadcast",
            "announcementBroadcastMasterChannel": "broadcastMaster",
            "announcementBroadcastClientChannel": "broadcastClient",
            "superAdminId": 1,
            "allowChatWithSuperAdmin": true,
            "superAdminUserName": "superadmin",
            "socketIoToken": "s0ck3t",
            "transactionType": [{"name": "Credit", "id": "credit"}]
        },
        "statusCode": 200
    })");
    // Both levels must be present before `c` is bound below, since it refers into the reply.
    ASSERT_TRUE(reply && reply->data);
    EXPECT_TRUE(reply->isSuccess());
    EXPECT_EQ(reply->meta->message, QString("Constants"));
    const ConstantData& c = *reply->data;

    EXPECT_EQ(c.tradeAttribute, (std::vector<QString>{"ALL", "intraday", "carry"}));
    // Two entries sent plus the inserted one make three, so the server's element n is found at
    // index n + 1.
    ASSERT_EQ(c.orderType.size(), 3u);
    expectAllType(c.orderType);
    EXPECT_EQ(c.orderType[1].id, QString("market"));
    EXPECT_EQ(c.orderType[2].name, QString("Limit"));
    ASSERT_EQ(c.status.size(), 3u);
    expectAllMaster(c.status);
    // "Inactive" was sent second and sits at index 2. Comparing the optional with 0 also fails if
    // the id is absent, so a real id of 0 is told apart from none.
    EXPECT_EQ(c.status[2].id, 0);

    ASSERT_EQ(c.leverageList.size(), 2u);
    EXPECT_EQ(c.leverageList[0].id, 100);
    ASSERT_EQ(c.userFilterType.size(), 1u) << "an as-sent list keeps even a server ALL";
    EXPECT_EQ(c.userFilterType[0].id, 0);

    // Only the exact names "ALL" and "HTML" go; order is kept.
    ASSERT_EQ(c.billType.size(), 4u);
    // Six entries were sent; "HTML" and "ALL" are dropped, leaving PDF, Excel, html and the
    // nameless one. The match is case-sensitive, and an entry without a name is kept.
    EXPECT_EQ(c.billType[0].name, QString("PDF"));
    EXPECT_EQ(c.billType[1].name, QString("Excel"));
    EXPECT_EQ(c.billType[2].name, QString("html"));
    EXPECT_FALSE(c.billType[3].name);
    // Three were sent and the exact "ALL" is dropped, while "All" survives, so "login" moves up to
    // index 0.
    ASSERT_EQ(c.userLogFilter.size(), 2u);
    EXPECT_EQ(c.userLogFilter[0].id, QString("login"));
    EXPECT_EQ(c.userLogFilter[1].name, QString("All"));
    ASSERT_EQ(c.tradeStatusFilter.size(), 2u);
    // The server's own "ALL" is kept at index 0 in this list, which leaves "Executed" at index 1.
    EXPECT_EQ(c.tradeStatusFilter[1].id, QString("executed"));
    ASSERT_EQ(c.instrumentType.size(), 2u);
    EXPECT_EQ(c.instrumentType[0].id, QString("CE"));
    ASSERT_EQ(c.marginType.size(), 2u);
    EXPECT_EQ(c.marginType[1].id, 2);

    ASSERT_EQ(c.roleData.size(), 2u);
    // Role numbers keep the form they were sent in: 3 reads as an integer and 4.0, below, as a
    // real.
    EXPECT_EQ(c.roleData[0].status, Num::integer(1));
    EXPECT_EQ(c.roleData[0].roleId, Num::integer(3));
    EXPECT_EQ(c.roleData[0].name, QString("Master"));
    EXPECT_EQ(c.roleData[0].createdAt, DateTime::fromFields(2023, 5, 1, 10, 0, 0, 0, 0, true));
    // A date sent as null reads as absent, whereas empty or malformed text fails the reply, as the
    // wrong-kinds test shows.
    EXPECT_FALSE(c.roleData[0].updatedAt);
    EXPECT_EQ(c.roleData[1].roleId, Num::real(4));

    ASSERT_TRUE(c.settingData);
    EXPECT_EQ(c.settingData->banMessage, QString("Market closed"));
    // Sent as the text "12" and read as a number. This tolerance belongs to settingId; roleId and
    // superAdminId reject text.
    EXPECT_EQ(c.settingData->settingId, Num::integer(12));
    EXPECT_EQ(c.settingData->rulesAndRegulations, QString("<p>Rules</p>"));
    EXPECT_EQ(c.settingData->status, 1);

    EXPECT_EQ(c.serverName, QString("Live"));
    EXPECT_EQ(c.announcementBroadcastChannel, QString("broadcast"));
    EXPECT_EQ(c.announcementBroadcastMasterChannel, QString("broadcastMaster"));
    EXPECT_EQ(c.announcementBroadcastClientChannel, QString("broadcastClient"));
    EXPECT_EQ(c.superAdminId, Num::integer(1));
    EXPECT_EQ(c.allowChatWithSuperAdmin, true);
    EXPECT_EQ(c.superAdminUserName, QString("superadmin"));
    EXPECT_EQ(c.socketIoToken, QString("s0ck3t"));
}

// Insertion does not look for duplicates. AddMaster entries are equal by name, so the server's
// "ALL" with id 7 equals the inserted one, yet both stay and the list has two elements.
TEST(ConstantRecordsTest, AServerAllInAnInsertListStaysBehindTheInsertedOne) {
    const ConstantData c = readData(R"({"orderType": [{"name": "ALL", "id": "all"}, {"name": "Market", "id": "m"}],
        "status": [{"name": "ALL", "id": 7}]})");
    ASSERT_EQ(c.orderType.size(), 3u);
    expectAllType(c.orderType);
    EXPECT_EQ(c.orderType[1].name, QString("ALL"));
    EXPECT_EQ(c.orderType[1].id, QString("all"));
    ASSERT_EQ(c.status.size(), 2u);
    expectAllMaster(c.status);
    EXPECT_EQ(c.status[1].id, 7);
}

// One value of the wrong kind anywhere in the reply makes the read return nothing, rather than
// skipping the value, and the error names the path to it.
TEST(ConstantRecordsTest, WrongKindsFailTheWholeReply) {
    struct Case {
        const char* name;
        const char* data;
        const char* where;  // empty when the reply reads
    };
    // Indexes in the paths count the server's elements from 0, before any "ALL" is inserted: in
    // the "status" row the bad 2 is the second element sent, hence status[1]. AddMaster ids must
    // be written as integers, so 3.0 fails, while superAdminId accepts 1.5. The transactionType
    // rows show that its elements are checked too, although it is not written back.
    const Case cases[] = {
        {"nulls everywhere",
         R"({"serverName": null, "superAdminId": null, "allowChatWithSuperAdmin": null, "orderType": [{"name": null,
            "id": null}], "status": [{"name": null, "id": null}], "roleData": [{"createdAt": null}],
            "settingData": {"settingId": null, "status": null}})",
         ""},
        {"real superAdminId", R"({"superAdminId": 1.5})", ""},
        {"list not an array", R"({"orderType": {"name": "Market"}})", "data.orderType"},
        {"as-sent list not an array", R"({"leverageList": "1:100"})", "data.leverageList"},
        {"element not an object", R"({"status": [{"name": "A", "id": 1}, 2]})", "data.status[1]"},
        {"AddMaster id as text", R"({"allowTrade": [{"name": "Yes", "id": "3"}]})", "data.allowTrade[0].id"},
        {"AddMaster id as decimal", R"({"marginType": [{"name": "Amount", "id": 3.0}]})", "data.marginType[0].id"},
        {"AddMaster name as number", R"({"billType": [{"name": 1, "id": 1}]})", "data.billType[0].name"},
        {"Type id as number", R"({"tradeStatusFilter": [{"name": "Executed", "id": 1}]})",
         "data.tradeStatusFilter[0].id"},
        {"tradeAttribute element not text", R"({"tradeAttribute": ["intraday", 2]})", "data.tradeAttribute[1]"},
        {"role date malformed", R"({"roleData": [{"createdAt": "yesterday"}]})", "data.roleData[0].createdAt"},
        {"role date empty", R"({"roleData": [{"updatedAt": ""}]})", "data.roleData[0].updatedAt"},
        {"role id as text", R"({"roleData": [{"roleId": "3"}]})", "data.roleData[0].roleId"},
        {"channel not text", R"({"announcementBroadcastChannel": 5})", "data.announcementBroadcastChannel"},
        {"token not text", R"({"socketIoToken": true})", "data.socketIoToken"},
        {"superAdminId as text", R"({"superAdminId": "1"})", "data.superAdminId"},
        {"chat flag as number", R"({"allowChatWithSuperAdmin": 1})", "data.allowChatWithSuperAdmin"},
        {"settings not an object", R"({"settingData": []})", "data.settingData"},
        {"settings status as text", R"({"settingData": {"status": "1"}})", "data.settingData.status"},
        {"ban message not text", R"({"settingData": {"banMessage": 0}})", "data.settingData.banMessage"},
        {"transactionType not an array", R"({"transactionType": "credit"})", "data.transactionType"},
        {"transactionType element", R"({"transactionType": [{"id": 2}]})", "data.transactionType[0].id"},
        {"data not an object", R"([])", "data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        // Leaves out "meta" and "statusCode", which may be absent, so an error can come from
        // nothing but the "data" under test.
        const auto reply = read(std::string(R"({"data": )") + c.data + "}", &why);
        if (*c.where == '\0') {
            EXPECT_TRUE(reply) << why;
        } else {
            EXPECT_FALSE(reply);
            // Looks for the path inside the message, so the rest of the wording can change without
            // breaking the cases.
            EXPECT_NE(why.find(c.where), std::string::npos) << why;
        }
    }
    // The envelope is as strict as the data: a status code sent as text or a numeric message fails
    // the read.
    EXPECT_FALSE(read(R"({"statusCode": "200"})"));
    EXPECT_FALSE(read(R"({"meta": {"message": 1}})"));
    // A status of 500 is still a readable reply. Reading judges the shape of the JSON, not whether
    // the request succeeded, so callers must check that `data` is there before using it.
    const auto bare = read(R"({"statusCode": 500})");
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->data);
    EXPECT_FALSE(bare->meta);
}

// settingId is the exception to the strict kinds above: a value that yields no number becomes
// absent and the rest of the reply still reads.
TEST(ConstantRecordsTest, SettingIdIsLenient) {
    struct Case {
        const char* value;
        std::optional<Num> expected;
    };
    // Inner quotes decide the JSON kind: "12" is a number here and R"("12")" is text. Spaces
    // around the digits are ignored, so " 12 " gives the integer 12, and a fraction gives a real.
    const Case cases[] = {
        {R"("12")", Num::integer(12)}, {"12", Num::integer(12)},       {R"(" 12 ")", Num::integer(12)},
        {"12.5", Num::real(12.5)},     {R"("12.5")", Num::real(12.5)}, {R"("twelve")", std::nullopt},
        {"true", std::nullopt},        {"{}", std::nullopt},           {"null", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const ConstantData data = readData(std::string(R"({"settingData": {"settingId": )") + c.value + "}}");
        // An unusable id must not take the whole settings record with it.
        ASSERT_TRUE(data.settingData);
        EXPECT_EQ(data.settingData->settingId, c.expected);
    }
}

// Equality ignores half of each record: Type compares ids and AddMaster compares names. Code that
// searches or removes duplicates with == depends on this.
TEST(ConstantRecordsTest, TypesAreEqualByIdAndMastersByName) {
    struct TypeCase {
        Type a, b;
        bool equal;
    };
    // Ids match exactly, so "limit", "Limit" and "limit " with a trailing space all differ. Two
    // absent ids are equal even when the names are not, but an absent id does not equal an empty
    // one.
    const TypeCase types[] = {
        {kAllType, Type{QString("Market"), QString("")}, true},
        {kAllType, Type{QString("ALL"), QString("1")}, false},
        {kAllType, Type{QString("ALL"), std::nullopt}, false},
        {Type{}, Type{QString("x"), std::nullopt}, true},
        {Type{QString("a"), QString("limit")}, Type{QString("b"), QString("limit")}, true},
        {Type{QString("a"), QString("limit")}, Type{QString("a"), QString("Limit")}, false},
        {Type{QString("a"), QString("limit")}, Type{QString("a"), QString("limit ")}, false},
    };
    for (const TypeCase& c : types) {
        SCOPED_TRACE(c.a.toJson().dump() + " vs " + c.b.toJson().dump());
        // Checked in both directions, so a comparison that treats its two sides differently is
        // caught.
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.b == c.a, c.equal);
    }

    struct MasterCase {
        AddMaster a, b;
        bool equal;
    };
    // Here the id plays no part: "ALL" without an id equals "ALL" with 5, and "Active" differs
    // from "Inactive" although both have 1. Absent names equal one another but not an empty name.
    const MasterCase masters[] = {
        {AddMaster{QString("ALL"), std::nullopt}, AddMaster{QString("ALL"), 5}, true},
        {AddMaster{QString("Active"), 1}, AddMaster{QString("Inactive"), 1}, false},
        {AddMaster{QString("Active"), 1}, AddMaster{QString("active"), 1}, false},
        {AddMaster{std::nullopt, 1}, AddMaster{std::nullopt, 2}, true},
        {AddMaster{std::nullopt, 1}, AddMaster{QString(""), 1}, false},
    };
    for (const MasterCase& c : masters) {
        SCOPED_TRACE(c.a.toJson().dump() + " vs " + c.b.toJson().dump());
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.b == c.a, c.equal);
    }
}

// Compares dumped text rather than parsed JSON, because key order is part of what is checked.
// Absent values must appear as null instead of being left out.
TEST(ConstantRecordsTest, WritersKeepKeyOrderWithNulls) {
    // Lists are empty here since the writer adds no "ALL" of its own; it writes what the record
    // holds.
    EXPECT_EQ(ConstantData{}.toJson().dump(),
              R"({"tradeAttribute":[],"allowTrade":[],"symbolStatus":[],"tradeTimingBy":[],"orderType":[],)"
              R"("tradeType":[],"productType":[],"highLowBetweenTradeLimit":[],"oddLotTrade":[],"autoLotTrade":[],)"
              R"("exchangeStatus":[],"brockerageType":[],"autoTickSize":[],"weekDays":[],"cmpOrder":[],)"
              R"("manualOrder":[],"addMaster":[],"modifyOrder":[],"autoSquareOff":[],"lotWise":[],)"
              R"("allPositionClose":[],"intraday":[],"leverageList":[],"status":[],"userFilterType":[],)"
              R"("serverName":null,"roleData":[],"orderTypeFilter":[],"tradeTypeFilter":[],"settingData":null,)"
              R"("tradeStatusFilter":[],"manuallyTradeAddedFor":[],"productTypeForAccount":[],"instrumentType":[],)"
              R"("userLogFilter":[],"rejectedTradeStatusFilter":[],"billType":[],)"
              R"("announcementBroadcastChannel":null,"announcementBroadcastMasterChannel":null,)"
              R"("announcementBroadcastClientChannel":null,"historicalIntervalArray":[],"superAdminId":null,)"
              R"("allowChatWithSuperAdmin":null,"superAdminUserName":null,"socketIoToken":null,)"
              R"("backOfficeLogFilter":[]})");
    EXPECT_EQ(ConstantListModel{}.toJson().dump(), R"({"meta":null,"data":null,"statusCode":null})");
    EXPECT_EQ(Type{}.toJson().dump(), R"({"name":null,"id":null})");
    EXPECT_EQ(AddMaster{}.toJson().dump(), R"({"name":null,"id":null})");
    EXPECT_EQ(RoleDatum{}.toJson().dump(),
              R"({"status":null,"roleId":null,"name":null,"createdAt":null,"updatedAt":null})");
    EXPECT_EQ(SettingData{}.toJson().dump(),
              R"({"banMessage":null,"settingId":null,"rulesAndRegulations":null,"status":null})");
}

// Covers the writer on constants that were read: inserted entries go out like the server's own,
// and some values come out in another form than they arrived in.
TEST(ConstantRecordsTest, TheReadersAllEntriesAreWrittenAndMarginTypeIsNot) {
    const ConstantData c = readData(R"({"tradeAttribute": ["carry"], "status": [{"name": "Active", "id": 1}],
        "backOfficeLogFilter": [{"name": "Login", "id": "login"}], "marginType": [{"name": "Amount", "id": 2}],
        "roleData": [{"status": 1, "roleId": 3.0, "name": "Master", "createdAt": "2023-05-01T10:00:00Z"}],
        "settingData": {"settingId": " 7 ", "status": 0}, "superAdminId": 1, "allowChatWithSuperAdmin": false,
        "transactionType": [{"name": "Credit", "id": "credit"}]})");
    // Being const, `out` is not changed by the [] lookups below; a missing key would not be added
    // as null and so could not alter the final count. In return, the keys looked up must exist.
    const nlohmann::ordered_json out = c.toJson();
    EXPECT_EQ(out["tradeAttribute"].dump(), R"(["ALL","carry"])");
    // The inserted AddMaster entry is written with a null id and the Type one, next, with empty
    // text, matching how they are held in memory.
    EXPECT_EQ(out["status"].dump(), R"([{"name":"ALL","id":null},{"name":"Active","id":1}])");
    EXPECT_EQ(out["orderType"].dump(), R"([{"name":"ALL","id":""}])");
    EXPECT_EQ(out["backOfficeLogFilter"].dump(), R"([{"name":"ALL","id":""},{"name":"Login","id":"login"}])");
    // The date gains milliseconds on the way out, 10:00:00Z becoming 10:00:00.000Z, and 3.0 does
    // not collapse to 3.
    EXPECT_EQ(out["roleData"].dump(),
              R"([{"status":1,"roleId":3.0,"name":"Master","createdAt":"2023-05-01T10:00:00.000Z","updatedAt":null}])");
    // The text " 7 " was turned into a number on reading, so it is written as 7 without quotes.
    EXPECT_EQ(out["settingData"].dump(), R"({"banMessage":null,"settingId":7,"rulesAndRegulations":null,"status":0})");
    EXPECT_EQ(out["superAdminId"].dump(), "1");
    EXPECT_EQ(out["allowChatWithSuperAdmin"].dump(), "false");
    // marginType is readable from the record but does not survive writing, so written JSON cannot
    // stand in for the server's reply.
    EXPECT_FALSE(out.contains("marginType"));
    EXPECT_FALSE(out.contains("transactionType"));
    // The total does not depend on what was sent: the same 46 keys appear in the dump of a default
    // ConstantData above. A newly written field must raise this number.
    EXPECT_EQ(out.size(), 46u);
}

// Writing and reading again is not a round trip: the written lists already hold an "ALL", and the
// reader puts another in front. Constants stored through toJson() and read back would gain one
// more on each pass.
TEST(ConstantRecordsTest, ReadingWrittenConstantsAddsASecondAllEntry) {
    const ConstantData first = readData(R"({"orderType": [{"name": "Market", "id": "market"}], "billType":
        [{"name": "PDF", "id": 1}], "userLogFilter": [{"name": "Login", "id": "login"}]})");
    const ConstantData second = readData(first.toJson().dump());
    // Market was sent alone; the first read makes two entries and the second makes three.
    ASSERT_EQ(second.orderType.size(), 3u);
    EXPECT_EQ(second.orderType[0].name, QString("ALL"));
    EXPECT_EQ(second.orderType[1].name, QString("ALL"));
    EXPECT_EQ(second.orderType[2].id, QString("market"));
    EXPECT_EQ(second.tradeAttribute, (std::vector<QString>{"ALL", "ALL"}));
    ASSERT_EQ(second.status.size(), 2u);
    // The second entry is the first read's "ALL", whose id was written as null and comes back
    // absent.
    EXPECT_FALSE(second.status[1].id);
    // Lists without an inserted entry do not grow, and neither PDF nor Login matches a filtered
    // name, so they keep their one element.
    EXPECT_EQ(second.billType.size(), 1u);
    EXPECT_EQ(second.userLogFilter.size(), 1u);
}

}  // namespace

}  // namespace constant_records_test
