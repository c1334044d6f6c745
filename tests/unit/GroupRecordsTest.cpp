/*
 * Checks that group, group setting, script quantity and quantity setting replies survive a trip
 * from JSON text to records and back to the same text. Each round-trip test parses a whole reply,
 * looks at a few fields, then compares the written text with the input, which also covers the
 * fields not looked at. Tables of single rows then pin which wrong kinds of value are tolerated
 * and which make the reading fail. The small helpers below wrap a row in a reply, copy a group
 * through its JSON and compare groups field by field. The tests share no state, since each read
 * makes its own parser.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/groupListModelClass.h"
#include "model/groupSettingListModelClass.h"
#include "model/quantitySettingListMmodelClass.h"
#include "model/scriptQuantityModelClass.h"
#include "support/Printers.h"

namespace group_records_test {

namespace {

using groupListModelClass::GroupListModel;
using groupListModelClass::groupListModelData;
using groupSettingListModelClass::GroupSettingData;
using groupSettingListModelClass::GroupSettingListModel;
using quantitySettingListMmodelClass::QuantitySettingData;
using quantitySettingListMmodelClass::QuantitySettingListModel;
using scriptQuantityModelClass::scriptQuantityData;
using scriptQuantityModelClass::ScriptQuantityModel;

// Gives an empty optional when the text can't be read as R; the reason goes to error only if the
// caller passes a place for it.
template <class R>
std::optional<R> read(const std::string& doc, std::string* error = nullptr) {
    json::Parser parser;
    return parser.read<R>(QByteArray::fromStdString(doc), error);
}

// Wraps the row as the only entry of a reply that has neither meta nor status code, so a row can
// be tested through the same reader as a full list. A refused row refuses the whole reply, which
// comes back here as an empty optional. Neither type can be deduced from the argument, so callers
// name both, row first.
template <class Row, class Reply>
std::optional<Row> readRow(const std::string& row) {
    const auto reply = read<Reply>(R"({"data": [)" + row + "]}");
    if (!reply) return std::nullopt;
    return reply->data.at(0);
}

// Through the writer and back, as the user form copies a picked group.
groupListModelData copied(const groupListModelData& g) {
    // The parser and the text end with this call, so the record returned has to hold its own
    // values for the comparisons that follow.
    json::Parser parser;
    const std::string text = g.toJson().dump();
    return groupListModelData::fromJson(*parser.parseObject(std::string_view(text)));
}

// Goes field by field because == on groups looks at the name alone and would pass a copy that lost
// its ids. A field added to the record needs a line here too.
void expectSameFields(const groupListModelData& a, const groupListModelData& b) {
    EXPECT_EQ(a.groupId, b.groupId);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.exchangeId, b.exchangeId);
    EXPECT_EQ(a.exchangeName, b.exchangeName);
    EXPECT_EQ(a.groupDefault, b.groupDefault);
    EXPECT_EQ(a.remark, b.remark);
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.updatedAt, b.updatedAt);
}

TEST(GroupRecordsTest, GroupSettingListReadsAndWrites) {
    const std::string written =
        R"({"meta":{"message":"ok","totalCount":1,"currentPage":1,"limit":40,"totalPage":1},"data":[)"
        R"({"assignGroupId":5,"groupId":11,"groupName":"Gold","exchangeId":3,"exchangeName":"MCX","userId":42,)"
        R"("naOfUser":"Ravi","userName":"ravi01","autoSquareOff":1.0,"onlySquareOff":0,"credit":1500.5,)"
        R"("margin":200,"isTurnoverWise":true,"isSymbolWise":false,"status":1,)"
        R"("createdAt":"2024-03-05T09:15:00.000Z","updatedAt":null}],"statusCode":200})";
    const auto reply = read<GroupSettingListModel>(written);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->data.size(), 1u);
    const GroupSettingData& g = reply->data[0];
    // The input says 1.0, so the number must stay a real: written back as 1 it would break the
    // text comparison below.
    EXPECT_EQ(g.autoSquareOff, Num::real(1));
    EXPECT_EQ(g.createdAt, DateTime::fromFields(2024, 3, 5, 9, 15, 0, 0, 0, true));
    EXPECT_FALSE(g.updatedAt);
    EXPECT_EQ(reply->toJson().dump(), written);
}

TEST(GroupRecordsTest, GroupSettingRowKinds) {
    // The expected assignGroupId is compared only for rows that read; in the refused ones it is
    // just a filler.
    struct Case {
        const char* name;
        const char* row;
        bool reads;
        std::optional<Num> assignGroupId;
    };
    // Ids are lenient: the text "5" becomes the integer 5, and an object leaves the id empty while
    // the row still reads. The square-off, credit, flag and name fields are strict, and one wrong
    // kind refuses the row. A time may be left out, but an empty text is not taken as left out and
    // refuses the row.
    const Case cases[] = {
        {"id as text", R"({"assignGroupId": "5"})", true, Num::integer(5)},
        {"id as object", R"({"assignGroupId": {"id": 5}})", true, std::nullopt},
        {"group id as a word", R"({"groupId": "gold"})", true, std::nullopt},
        {"no created time", R"({"updatedAt": "2024-03-05"})", true, std::nullopt},
        {"empty created time", R"({"createdAt": ""})", false, std::nullopt},
        {"empty updated time", R"({"updatedAt": ""})", false, std::nullopt},
        {"square-off as text", R"({"autoSquareOff": "1"})", false, std::nullopt},
        {"credit as text", R"({"credit": "10"})", false, std::nullopt},
        {"turnover as number", R"({"isTurnoverWise": 1})", false, std::nullopt},
        {"name as number", R"({"naOfUser": 1})", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto row = readRow<GroupSettingData, GroupSettingListModel>(c.row);
        // A mismatch here ends the whole test, so the cases after it don't run; the trace names
        // the one that failed.
        ASSERT_EQ(row.has_value(), c.reads);
        if (row) {
            EXPECT_EQ(row->assignGroupId, c.assignGroupId);
        }
    }
    // The counts in meta are strict about kind: 1 reads in the reply above, while 1.0 refuses the
    // whole reply.
    EXPECT_FALSE(read<GroupSettingListModel>(R"({"meta": {"totalCount": 1.0}})"));
    // A null list reads as an empty one and isn't an error.
    EXPECT_TRUE(read<GroupSettingListModel>(R"({"data": null})")->data.empty());
}

TEST(GroupRecordsTest, GroupListReadsAndWrites) {
    // The second row is null throughout, to show that empty fields are written out as null and not
    // dropped.
    const std::string written =
        R"({"meta":{"message":null,"totalCount":2,"currentPage":1,"limit":40,"totalPage":1},"data":[)"
        R"({"groupId":7,"name":"Gold","exchangeId":2,"exchangeName":"MCX","groupDefault":1,"remark":"",)"
        R"("status":1,"updatedAt":"2024-03-05T09:15:00.000Z"},)"
        R"({"groupId":null,"name":null,"exchangeId":null,"exchangeName":null,"groupDefault":null,"remark":null,)"
        R"("status":null,"updatedAt":null}],"statusCode":200})";
    const auto reply = read<GroupListModel>(written);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->data.size(), 2u);
    // The time stays the text it came as.
    EXPECT_EQ(reply->data[0].updatedAt, QString("2024-03-05T09:15:00.000Z"));
    EXPECT_EQ(reply->toJson().dump(), written);

    const auto lenient = readRow<groupListModelData, GroupListModel>(R"({"groupId": "7", "exchangeId": 2})");
    ASSERT_TRUE(lenient);
    EXPECT_EQ(lenient->groupId, Num::integer(7));
    EXPECT_EQ(lenient->exchangeId, Num::integer(2));

    struct Case {
        const char* name;
        const char* row;
        bool reads;
    };
    // Here status must be a number, though 1.5 will do, while the group id and the default let odd
    // kinds through. The updated time is plain text to this record, so "yesterday" reads and only
    // a value that isn't text is refused.
    const Case cases[] = {
        {"status as text", R"({"status": "1"})", false},
        {"status as real", R"({"status": 1.5})", true},
        {"name as number", R"({"name": 1})", false},
        {"updated time as number", R"({"updatedAt": 20240305})", false},
        {"updated time not a date", R"({"updatedAt": "yesterday"})", true},
        {"group id as boolean", R"({"groupId": true})", true},
        {"default as object", R"({"groupDefault": {"a": [1]}})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The inner parentheses are needed: the macro would otherwise split its arguments at the
        // comma between the template types.
        EXPECT_EQ((readRow<groupListModelData, GroupListModel>(c.row).has_value()), c.reads);
    }
}

TEST(GroupRecordsTest, APickedGroupCopiesThroughItsWriterAndReader) {
    // Each entry is JSON in the exact compact form the writer gives, since it is compared with the
    // dumped value. The text "1", the integer 1 and the real 1.0 must stay three different
    // defaults.
    const char* defaults[] = {"1", R"("1")", "true", "1.0", R"({"a":[1,"b"]})", "[]", R"("")"};
    for (const char* d : defaults) {
        SCOPED_TRACE(d);
        // The other fields mix kinds on purpose: a real group id, an exchange id sent as text, and
        // a time with a space and no seconds.
        const std::string row = std::string(R"({"groupId": 7.5, "name": "Gold", "exchangeId": "2",)") +
                                R"( "exchangeName": "MCX", "groupDefault": )" + d +
                                R"(, "remark": "r", "status": 1, "updatedAt": "2024-03-05 09:15"})";
        const auto group = readRow<groupListModelData, GroupListModel>(row);
        ASSERT_TRUE(group);
        EXPECT_EQ(group->groupDefault->dump(), d);
        const groupListModelData copy = copied(*group);
        expectSameFields(copy, *group);
        // Comparing the text as well catches a change in how a value is written, and any field the
        // helper doesn't list.
        EXPECT_EQ(copy.toJson().dump(), group->toJson().dump());
    }
    // The two extremes must copy too: a group with every field empty, and the placeholder, whose
    // fields are filled with -1 and empty text.
    expectSameFields(copied(groupListModelData{}), groupListModelData{});
    expectSameFields(copied(groupListModelData::placeholder(QString("Select Group"))),
                     groupListModelData::placeholder(QString("Select Group")));
}

TEST(GroupRecordsTest, GroupsAreOneByName) {
    // Ids are set to work against the names: the two Golds differ in id, while Gold and Silver
    // share id 1. Only a comparison by name gives the results below.
    groupListModelData gold = groupListModelData::placeholder(QString("Gold"));
    gold.groupId = Num::integer(1);
    groupListModelData goldAgain = groupListModelData::placeholder(QString("Gold"));
    goldAgain.groupId = Num::integer(2);
    groupListModelData silver = groupListModelData::placeholder(QString("Silver"));
    silver.groupId = Num::integer(1);
    groupListModelData unnamed;
    groupListModelData alsoUnnamed;
    alsoUnnamed.groupId = Num::integer(9);

    EXPECT_TRUE(gold == goldAgain);
    EXPECT_FALSE(gold == silver);
    EXPECT_TRUE(unnamed == alsoUnnamed);
    // The placeholder's name is the empty text, which is a name: it is not the unnamed group.
    EXPECT_FALSE(groupListModelData::placeholder() == unnamed);

    EXPECT_EQ(gold.toString(), QString("Gold"));
    // An unnamed group shows as empty text, just as a placeholder with an empty name would, so the
    // shown text can't tell the two apart though == does.
    EXPECT_EQ(unnamed.toString(), QString(""));
    EXPECT_EQ(groupListModelData::placeholder().toJson().dump(),
              R"({"groupId":-1,"name":"","exchangeId":-1,"exchangeName":"","groupDefault":"","remark":"",)"
              R"("status":-1,"updatedAt":""})");
}

TEST(GroupRecordsTest, ScriptQuantityRowsAreLenientInTheirNumbers) {
    const std::string written =
        R"({"meta":{"message":"ok","totalCount":1,"currentPage":1,"limit":40,"totalPage":1},"data":[)"
        R"({"userWiseGroupDataAssociationId":31,"groupId":7,"groupName":"Gold","exchangeId":2,"exchangeName":"MCX",)"
        R"("symbolId":900,"symbolName":"GOLD25MARFUT","symbolTitle":"GOLD MAR","lotSize":100,"quantityMax":500,)"
        R"("lotMax":5,"breakQuantity":100.5,"breakUpLot":1,"updatedBy":1,"updatedByName":"Admin",)"
        R"("updatedByUserName":"admin","userId":42,"nameOfUser":"Ravi","userName":"ravi01","status":1}],)"
        R"("statusCode":200})";
    const auto reply = read<ScriptQuantityModel>(written);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->toJson().dump(), written);

    // Numbers sent as text are converted, with spaces around them ignored: " 12.5 " gives 12.5.
    // Text that is no number, or a boolean, leaves the field empty and the row still reads.
    const auto row = readRow<scriptQuantityData, ScriptQuantityModel>(
        R"({"quantityMax": "500", "lotMax": "lots", "breakQuantity": " 12.5 ", "status": true})");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->quantityMax, Num::integer(500));
    EXPECT_FALSE(row->lotMax);
    EXPECT_EQ(row->breakQuantity, Num::real(12.5));
    EXPECT_FALSE(row->status);

    // The leniency stops at the numbers: a text field given a number or a boolean refuses the row.
    EXPECT_FALSE((readRow<scriptQuantityData, ScriptQuantityModel>(R"({"symbolTitle": 5})")));
    EXPECT_FALSE((readRow<scriptQuantityData, ScriptQuantityModel>(R"({"userName": false})")));
}

TEST(GroupRecordsTest, QuantitySettingRows) {
    // A null meta has to come back as null, not as an object of empty fields.
    const std::string written =
        R"({"meta":null,"data":[)"
        R"({"userWiseGroupDataAssociationId":31,"groupId":7,"groupName":"Gold","exchangeId":2,"exchangeName":"MCX",)"
        R"("symbolId":900,"symbolName":"GOLD25MARFUT","symbolTitle":"GOLD MAR","lotSize":100,"quantityMax":500,)"
        R"("lotMax":5,"breakQuantity":100,"breakUpLot":1,"updatedBy":1,"updatedByName":"Admin",)"
        R"("updatedByUserName":"admin","userId":42,"nameOfUser":"Ravi","userName":"ravi01","status":1,)"
        R"("createdAt":"2024-03-05T09:15:00.000Z","updatedAt":null}],"statusCode":200})";
    auto reply = read<QuantitySettingListModel>(written);
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->data.size(), 1u);
    // The reply says nothing of a selection, so a row just read starts unselected.
    EXPECT_FALSE(reply->data[0].isSelected);
    // The grid's check box never goes out.
    reply->data[0].isSelected = true;
    EXPECT_EQ(reply->toJson().dump(), written);

    struct Case {
        const char* name;
        const char* row;
        bool reads;
    };
    // Quantities are as lenient as in the script rows, so "x" as lotMax doesn't refuse the row,
    // while times and names stay strict.
    const Case cases[] = {
        {"no times", R"({"symbolId": 1})", true},
        {"quantity as text", R"({"quantityMax": "500", "lotMax": "x"})", true},
        {"empty update time", R"({"updatedAt": ""})", false},
        {"update time as number", R"({"updatedAt": 1})", false},
        {"group name as number", R"({"groupName": 7})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto row = readRow<QuantitySettingData, QuantitySettingListModel>(c.row);
        ASSERT_EQ(row.has_value(), c.reads);
        if (row) {
            // These checks fit every case that reads because none of them carries a time; a new
            // reading case with one would need its own expected values.
            EXPECT_FALSE(row->createdAt);
            EXPECT_FALSE(row->updatedAt);
            EXPECT_FALSE(row->isSelected);
        }
    }
}

}  // namespace

}  // namespace group_records_test
