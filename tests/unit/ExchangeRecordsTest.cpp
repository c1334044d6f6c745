/*
 * Pins down how exchange rows and broker records are read from JSON, written back, compared and
 * copied. Text goes in through read or readRow, which give an empty optional when a document is
 * refused, and results are checked by field or against the exact dumped string, so key order
 * counts as well. Reading and writing are not mirror images: exchange ids go out as text, and the
 * brokerage key is spelled one way on input and another on output. The later tests build records
 * in code and put them into an Observable, where the record's own equality decides whether
 * listeners hear of a change.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/Observable.h"
#include "model/brokerListModelClass.h"
#include "model/exchangeListModelClass.h"
#include "support/Printers.h"

namespace exchange_records_test {

namespace {

using brokerListModelClass::BrokerListModelData;
using exchangeListModelClass::ExchangeData;
using exchangeListModelClass::ExchangeListModel;
using groupListModelClass::groupListModelData;

// R appears only in the return type, so callers must name it. Each call has its own parser, so no
// state passes from one document to the next; the error pointer is handed straight through and may
// be left out.
template <class R>
std::optional<R> read(const std::string& doc, std::string* error = nullptr) {
    json::Parser parser;
    return parser.read<R>(QByteArray::fromStdString(doc), error);
}

// Wraps one row as the sole element of a reply's data list, so it takes the same path as a real
// list. One bad row therefore fails the whole reply, and the error text places the trouble under
// data[0].
std::optional<ExchangeData> readRow(const std::string& row, std::string* error = nullptr) {
    const auto reply = read<ExchangeListModel>(R"({"data": [)" + row + "]}", error);
    if (!reply) return std::nullopt;
    return reply->data.at(0);
}

// An unset group is a full record holding -1 for its ids and status, not a missing one.
// groupDefault is held as JSON, so it is compared with a JSON string; a JSON null there would not
// match.
bool isPlaceholder(const groupListModelData& g) {
    return g.groupId == Num::integer(-1) && g.exchangeId == Num::integer(-1) && g.status == Num::integer(-1) &&
           g.name == QString() && g.exchangeName == QString() && g.groupDefault == nlohmann::ordered_json("") &&
           g.remark == QString() && g.updatedAt == QString();
}

// The exact output for the row read in the first test. It has no blanks because dump() without an
// indent writes none, the id 3 has become the text "3", and the unknown createdAt is gone.
const std::string kWrittenExchange =
    R"({"exchangeId":"3","name":"MCX","tradeAttribute":"lot","highLowBetweenTradeLimit":1,)"
    R"("highLowBetweenTradeLimitValue":"Yes","oddLotTrade":0,"oddLotTradeValue":"No","brokarageType":"symbolwise",)"
    R"("autoTickSize":1,"autoTickSizeValue":"Yes","size":100,"orderType":["market","limit"],"autoLotSize":0,)"
    R"("autoLotSizeValue":"No","status":1,"isCallPut":true})";

TEST(ExchangeRecordsTest, ReadsAnExchangeListAndWritesItBack) {
    const auto reply = read<ExchangeListModel>(
        R"({"meta": {"message": "ok", "totalCount": 2.0, "currentPage": 1, "limit": 10000000, "totalPage": 1},)"
        R"( "data": [{"exchangeId": 3, "name": "MCX", "tradeAttribute": "lot", "highLowBetweenTradeLimit": 1,)"
        R"( "highLowBetweenTradeLimitValue": "Yes", "oddLotTrade": 0, "oddLotTradeValue": "No",)"
        R"( "brokerageType": "symbolwise", "autoTickSize": 1, "autoTickSizeValue": "Yes", "size": 100,)"
        R"( "orderType": ["market", "limit"], "autoLotSize": 0, "autoLotSizeValue": "No", "status": 1,)"
        R"( "isCallPut": true, "createdAt": "ignored"}], "statusCode": 200})");
    ASSERT_TRUE(reply);
    // The count has to remember that it came as a real: 2.0 is sent and the dump below must show
    // 2.0 again, while currentPage, sent as 1, goes back as 1.
    EXPECT_EQ(reply->meta->totalCount, Num::real(2));
    ASSERT_EQ(reply->data.size(), 1u);
    const ExchangeData& e = reply->data[0];
    EXPECT_EQ(e.exchangeId, Num::integer(3));
    EXPECT_EQ(e.brokarageType, QString("symbolwise"));
    EXPECT_EQ(e.orderType, (std::vector<QString>{"market", "limit"}));
    EXPECT_TRUE(e.isCallPut);
    EXPECT_EQ(reply->toJson().dump(),
              R"({"meta":{"message":"ok","totalCount":2.0,"currentPage":1,"limit":10000000,"totalPage":1},)"
              R"("data":[)" +
                  kWrittenExchange + R"(],"statusCode":200})");
}

TEST(ExchangeRecordsTest, ARowReadStartsWithFreshFormState) {
    const auto e = readRow(R"({"exchangeId": 3, "isCallPut": false})");
    ASSERT_TRUE(e);
    // Comparing with false is stricter than EXPECT_FALSE here: an absent switch would not equal
    // false, so this proves that reading a row sets the switch to off.
    EXPECT_EQ(e->isTurnOverSelected, false);
    EXPECT_EQ(e->isSymbolSelected, false);
    EXPECT_EQ(e->isHighLowTradeSelected, false);
    EXPECT_FALSE(e->isExchangeSelected);
    EXPECT_TRUE(isPlaceholder(e->selectedGroup.value()));
    EXPECT_TRUE(e->selectedGroupList.empty());
    EXPECT_TRUE(e->selectedGroupIds.empty());
    EXPECT_TRUE(e->exchangeGroups.empty());
    EXPECT_TRUE(e->highLowFocusNode.isNull());

    // Made here, the switches are absent rather than off.
    const ExchangeData all{.exchangeId = Num::integer(-1), .name = QString("ALL")};
    EXPECT_FALSE(all.isTurnOverSelected);
    EXPECT_FALSE(all.isCallPut);
    EXPECT_TRUE(isPlaceholder(all.selectedGroup.value()));
    // Even the -1 id of a row made in code is written as text.
    EXPECT_EQ(all.toJson()["exchangeId"], "-1");
}

// Only isCallPut is required, and it must be a real boolean. The rows that test another field
// carry a valid isCallPut, so a refusal can only come from the field they name. The exchange id is
// lenient and reads whatever its kind, while the others are strict: 100.0 is refused as a size
// although its value is whole.
TEST(ExchangeRecordsTest, ExchangeRowKinds) {
    struct Case {
        const char* name;
        const char* row;
        bool reads;
    };
    const Case cases[] = {
        {"no isCallPut", R"({"exchangeId": 1})", false},
        {"null isCallPut", R"({"isCallPut": null})", false},
        {"isCallPut as text", R"({"isCallPut": "true"})", false},
        {"isCallPut as number", R"({"isCallPut": 1})", false},
        {"order type holding a number", R"({"orderType": ["market", 2], "isCallPut": false})", false},
        {"order type not a list", R"({"orderType": "market", "isCallPut": false})", false},
        {"size as real", R"({"size": 100.0, "isCallPut": false})", false},
        {"status as text", R"({"status": "1", "isCallPut": false})", false},
        {"name as number", R"({"name": 5, "isCallPut": false})", false},
        {"brokerage type as number", R"({"brokerageType": 1, "isCallPut": false})", false},
        {"exchange id as boolean", R"({"exchangeId": true, "isCallPut": false})", true},
        {"exchange id as a word", R"({"exchangeId": "NSE", "isCallPut": false})", true},
        {"nulls everywhere", R"({"exchangeId": null, "name": null, "orderType": null, "isCallPut": false})", true},
    };
    for (const Case& c : cases) {
        // All cases share one check, so the trace is what tells which row failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readRow(c.row).has_value(), c.reads);
    }
    // The reason must give the full path to the missing field. Only the path is searched for,
    // which leaves the rest of the wording free to change.
    std::string why;
    EXPECT_FALSE(readRow(R"({"exchangeId": 1})", &why));
    EXPECT_NE(why.find("data[0].isCallPut"), std::string::npos) << why;
}

TEST(ExchangeRecordsTest, LenientIdAndRenamedBrokerageKey) {
    struct Case {
        const char* name;
        const char* row;
        const char* written;
    };
    // An id that can be read as a number is kept and written as text, so 5.5 becomes "5.5"; a
    // boolean gives no number and ends as null. Input under brokarageType, the key used for
    // writing, is ignored, so that row also ends as null. A missing orderType is written as an
    // empty list, not null.
    const Case cases[] = {
        {"id as text", R"({"exchangeId": "5", "isCallPut": false})",
         R"({"exchangeId":"5","brokarageType":null,"orderType":[]})"},
        {"id as real", R"({"exchangeId": 5.5, "isCallPut": false})",
         R"({"exchangeId":"5.5","brokarageType":null,"orderType":[]})"},
        {"id as boolean", R"({"exchangeId": false, "isCallPut": false})",
         R"({"exchangeId":null,"brokarageType":null,"orderType":[]})"},
        {"only the written brokerage key", R"({"brokarageType": "both", "isCallPut": false})",
         R"({"exchangeId":null,"brokarageType":null,"orderType":[]})"},
        {"read brokerage key", R"({"brokerageType": "both", "orderType": [], "isCallPut": false})",
         R"({"exchangeId":null,"brokarageType":"both","orderType":[]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto e = readRow(c.row);
        ASSERT_TRUE(e);
        const auto out = e->toJson();
        // Cuts the record down to the three keys under test. An ordered_json keeps them in the
        // order given here, which is what allows the dump to be compared as plain text. Since out
        // is const, [] may only be used with keys it holds.
        const nlohmann::ordered_json picked = {{"exchangeId", out["exchangeId"]},
                                               {"brokarageType", out["brokarageType"]},
                                               {"orderType", out["orderType"]}};
        EXPECT_EQ(picked.dump(), c.written);
        EXPECT_FALSE(out.contains("brokerageType"));
    }
    // The table sees only the written text; this shows that "5" is held as a number in between.
    EXPECT_EQ(readRow(R"({"exchangeId": "5", "isCallPut": false})")->exchangeId, Num::integer(5));
}

TEST(ExchangeRecordsTest, ExchangesAreEqualByNumericId) {
    // Only the id decides: integer 3 equals real 3 despite another name and isCallPut, while the
    // same name with id 4 is different. Two records without an id are equal, and one without an id
    // never equals one with it.
    const ExchangeData mcx{.exchangeId = Num::integer(3), .name = QString("MCX")};
    const ExchangeData renamed{.exchangeId = Num::real(3), .name = QString("NSE"), .isCallPut = true};
    const ExchangeData other{.exchangeId = Num::integer(4), .name = QString("MCX")};
    const ExchangeData empty;
    const ExchangeData alsoEmpty{.name = QString("ALL")};
    EXPECT_TRUE(mcx == renamed);
    EXPECT_FALSE(mcx == other);
    EXPECT_TRUE(empty == alsoEmpty);
    EXPECT_FALSE(empty == mcx);

    // An observable selection keeps what it holds when given an equal exchange.
    Observable<ExchangeData> selected(mcx);
    int changes = 0;
    selected.listen(nullptr, [&](const ExchangeData&) { ++changes; });
    selected.set(renamed);
    EXPECT_EQ(changes, 0);
    // The equal record was dropped whole, new name included, so a change to anything but the id
    // does not get through set.
    EXPECT_EQ(selected.value().name, QString("MCX"));
    selected.set(other);
    EXPECT_EQ(changes, 1);
}

TEST(ExchangeRecordsTest, EachRecordOwnsItsGroupChoiceAndKey) {
    ExchangeData a;
    const ExchangeData b;
    // Each newly made record gets a key of its own; only copying, below, passes a key on.
    EXPECT_NE(a.key, b.key);

    groupListModelData gold = groupListModelData::placeholder(QString("Gold"));
    gold.groupId = Num::integer(11);
    a.selectedGroup->set(gold);

    // A copy is the same row with a selection of its own.
    ExchangeData copy = a;
    EXPECT_EQ(copy.key, a.key);
    EXPECT_EQ(copy.selectedGroup.value().groupId, Num::integer(11));
    // The listener sits on the original's observable, so it would count if the copy still shared
    // it.
    int notified = 0;
    a.selectedGroup->listen(nullptr, [&](const groupListModelData&) { ++notified; });
    copy.selectedGroup->set(groupListModelData::placeholder(QString("Silver")));
    EXPECT_EQ(a.selectedGroup.value().name, QString("Gold"));
    EXPECT_EQ(notified, 0);

    // A move keeps the very observable its row listens to.
    Observable<groupListModelData>* watched = &*a.selectedGroup;
    // The address was taken before the move, because afterwards only the new owner may be asked
    // for it. An equal address means the observable itself changed hands, and the listener added
    // through a goes on counting: the set through moved takes notified from 0 to 1.
    ExchangeData moved = std::move(a);
    EXPECT_EQ(&*moved.selectedGroup, watched);
    moved.selectedGroup->set(groupListModelData::placeholder(QString("Silver")));
    EXPECT_EQ(notified, 1);
}

TEST(ExchangeRecordsTest, EmptyBrokerRecord) {
    const BrokerListModelData broker;
    // Unset fields are written as null and not left out, while the two lists, exchangeAllow and
    // highLowBetweenTradeLimit, come out as []. The order of the keys is part of the check.
    EXPECT_EQ(broker.toJson().dump(),
              R"({"status":null,"userId":null,"name":null,"userName":null,"phone":null,"credit":null,)"
              R"("remark":null,"profitAndLossSharing":null,"profitAndLossSharingDownLine":null,"brkSharing":null,)"
              R"("brkSharingDownLine":null,"exchangeAllow":[],"highLowBetweenTradeLimit":[],"firstLogin":null,)"
              R"("changePasswordOnFirstLogin":null,"role":null,"parentId":null,"bet":null,"closeOnly":null,)"
              R"("marginSquareOff":null,"freshStopLoss":null,"cmpOrder":null,"cmpOrderValue":null,)"
              R"("manualOrder":null,"manualOrderValue":null,"addMaster":null,"addMasterValue":null,)"
              R"("modifyOrder":null,"modifyOrderValue":null,"autoSquareOff":null,"autoSquareOffValue":null,)"
              R"("noOfLogin":null,"lastLoginTime":null,"lastLogoutTime":null,"leverage":null,"cutOff":null,)"
              R"("intraday":null,"intradayValue":null})");

    // Every one equals every other, so a fresh one is no change to the form's observable.
    Observable<BrokerListModelData> held(broker);
    int changes = 0;
    held.listen(nullptr, [&](const BrokerListModelData&) { ++changes; });
    BrokerListModelData other;
    // The name makes the two records differ, so zero changes can only come from an equality that
    // disregards it.
    other.name = QString("x");
    held.set(other);
    EXPECT_EQ(changes, 0);
}

}  // namespace

}  // namespace exchange_records_test
