/*
 * Checks the trading settings calls of AllApiCallService: brokerage, groups, quantities, margins
 * and credit. A call runs through lastRequest, and the request the test server received is
 * compared with literal JSON, either whole by expectRequest or as body text by bodyOf. The own
 * profile in the core's state is an input too, since the script quantity list picks its path from
 * the role held there and sends nothing when there is no profile. The last test goes the other
 * way, queuing a reply and checking the records read from it.
 */
#include "model/creditListModelClass.h"
#include "model/groupListModelClass.h"
#include "model/groupSettingListModelClass.h"
#include "model/quantitySettingListMmodelClass.h"
#include "model/scriptQuantityModelClass.h"
#include "model/tradeMarginListModelClass.h"
#include "model/userwiseBrokerageListModelClass.h"
#include "support/CallBodyTest.h"

namespace settings_calls_test {

// The per-user trading settings calls' bodies exactly as the server receives them.

namespace {

using S = AllApiCallService;

class SettingsCallsTest : public CallBodyTest {
protected:
    // Replaces the whole own profile, not just its role. An empty role gives a profile without a
    // role, which is a different case from having no profile at all. The own id is always 3, so it
    // can be told apart from the user ids 31 and 41 passed to the calls.
    void ownRole(std::optional<Num> role) {
        auto profile = std::make_shared<myUserListModelClass::UserData>();
        profile->role = role;
        profile->userId = Num::integer(3);
        core->state().ownProfile = profile;
    }
    // Returns the body as raw text, so comparisons depend on key order and on how numbers are
    // written: 2 and 2.0 differ. If the captured request has no body entry, the marker text is
    // returned and shows up in the failed comparison.
    std::string bodyOf(const std::function<void(std::function<void()>)>& start) {
        return lastRequest(start).value("body", std::string("<no request>"));
    }
};

TEST_F(SettingsCallsTest, ListBodies) {
    // Needed for the script quantity list below: role 3 sends it to the user-wise path, and
    // without an own profile it would send no request.
    ownRole(Num::integer(3));
    // The limit is set by each call, not by the caller, and differs between lists: 1000000 here,
    // 10000000 for the user-wise exchanges and 40 for the groups.
    expectRequest(lastRequest([&](auto signal) {
                      calls.exchangeWiseBrokerageListCall(Num::integer(4), "gold", Num::integer(31), &context,
                                                          finish<S::UserWiseBrokerageListModel>(signal));
                  }),
                  "POST", "/api/v1/user-wise-exchange/list",
                  R"({"page":1,"limit":1000000,"search":"gold","userId":31,"exchangeId":4})");
    expectRequest(lastRequest([&](auto signal) {
                      calls.symbolWiseBrokerageListCall(Num::integer(4), "", "symbolwise", Num::integer(31), &context,
                                                        finish<S::UserWiseBrokerageListModel>(signal));
                  }),
                  "POST", "/api/v1/user-wise-brokerage/list",
                  R"({"page":1,"limit":1000000,"search":"","sortKey":"createdAt","brokerageType":"symbolwise",)"
                  R"("sortBy":-1,"userId":31,"exchangeId":4})");
    // The brokerage type is an optional last argument, placed after the completion.
    expectRequest(lastRequest([&](auto signal) {
                      calls.getExchangeListUserWiseCall(Num::integer(31), &context,
                                                        finish<S::ExchangeListModel>(signal), QString("turnoverwise"));
                  }),
                  "POST", "/api/v1/exchange/user-wise-list",
                  R"({"page":1,"limit":10000000,"search":"","sortKey":"createdAt","sortBy":-1,"userId":31,)"
                  R"("brokerageType":"turnoverwise"})");
    expectRequest(lastRequest([&](auto signal) {
                      calls.getGroupListCall(Num::integer(4), Num::integer(3), &context,
                                             finish<S::GroupListModel>(signal));
                  }),
                  "POST", "/api/v1/group/list",
                  R"({"page":1,"limit":40,"search":"","exchangeId":4,"sortKey":"createdAt","sortBy":-1,"userId":3})");
    // Search and group are null here, while the group list above sends its unused search as empty
    // text.
    expectRequest(lastRequest([&](auto signal) {
                      calls.groupSettingListCall(Num::integer(31), &context, finish<S::GroupSettingListModel>(signal));
                  }),
                  "POST", "/api/v1/assign-group/list",
                  R"({"page":1,"limit":40,"search":null,"sortKey":"createdAt","sortBy":-1,"groupId":null,)"
                  R"("userId":31})");
    expectRequest(lastRequest([&](auto signal) {
                      calls.getScriptQuantityListCall("11", 2, Num::integer(31), &context,
                                                      finish<S::ScriptQuantityModel>(signal));
                  }),
                  "POST", "/api/v1/user-wise-group-data-association/list",
                  R"({"page":2,"limit":40,"search":"","sortKey":"createdAt","sortBy":-1,"userId":31,"groupId":"11"})");
    // Shares its path with the script quantity list for role 3, but sends the caller's search text
    // and a limit of 100000 in place of 40, and takes no page.
    expectRequest(lastRequest([&](auto signal) {
                      calls.quantitySettingListCall("11", "sil", Num::integer(31), &context,
                                                    finish<S::QuantitySettingListModel>(signal));
                  }),
                  "POST", "/api/v1/user-wise-group-data-association/list",
                  R"({"page":1,"limit":100000,"search":"sil","sortKey":"createdAt","sortBy":-1,"userId":31,)"
                  R"("groupId":"11"})");
    expectRequest(lastRequest([&](auto signal) {
                      calls.userTradeMarginListCall(Num::integer(4), 3, "", Num::integer(31), &context,
                                                    finish<S::TradeMarginListModel>(signal));
                  }),
                  "POST", "/api/v1/user/get-user-wise-symbol-margin-list",
                  R"({"userId":31,"page":3,"limit":100000,"search":"","sortKey":"createdAt","sortBy":-1,)"
                  R"("exchangeId":4})");
    expectRequest(lastRequest([&](auto signal) {
                      calls.getCreditListCall(Num::integer(31), &context, finish<S::CreditListModel>(signal));
                  }),
                  "POST", "/api/v1/list-credit", R"({"userId":31})");
}

// An exchange id of -1 means ALL, and the lists write it differently. The exchange-wise list turns
// it into empty text; the symbol-wise list and the margin list pass the number on. A missing id is
// null in all three, so ALL and "none" must stay distinct.
TEST_F(SettingsCallsTest, EachListWritesAllAndNoExchangeItsOwnWay) {
    struct Case {
        const char* name;
        std::optional<Num> exchangeId;
        const char* exchangeWise;  // the exchange-wise brokerage list
        const char* symbolWise;    // the symbol-wise brokerage list and the trade margins
    };
    // These strings are pasted into the expected JSON as they stand, so R"("")" is a pair of
    // quotes, an empty JSON text. For -1.0 the first list still recognises ALL and writes "",
    // while the other two keep the real form and write -1.0.
    const Case cases[] = {
        {"ALL", Num::integer(-1), R"("")", "-1"},
        {"ALL held as a real", Num::real(-1.0), R"("")", "-1.0"},
        {"an exchange", Num::integer(2), "2", "2"},
        {"none", std::nullopt, "null", "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            bodyOf([&](auto signal) {
                calls.exchangeWiseBrokerageListCall(c.exchangeId, "", Num::integer(31), &context,
                                                    finish<S::UserWiseBrokerageListModel>(signal));
            }),
            std::string(R"({"page":1,"limit":1000000,"search":"","userId":31,"exchangeId":)") + c.exchangeWise + "}");
        // Uses the same symbolWise column as the margin list below, so a change to how one of them
        // writes the exchange id shows up against the other.
        EXPECT_EQ(bodyOf([&](auto signal) {
                      calls.symbolWiseBrokerageListCall(c.exchangeId, "", "turnoverwise", Num::integer(31), &context,
                                                        finish<S::UserWiseBrokerageListModel>(signal));
                  }),
                  std::string(R"({"page":1,"limit":1000000,"search":"","sortKey":"createdAt",)") +
                      R"("brokerageType":"turnoverwise","sortBy":-1,"userId":31,"exchangeId":)" + c.symbolWise + "}");
        EXPECT_EQ(bodyOf([&](auto signal) {
                      calls.userTradeMarginListCall(c.exchangeId, 1, "", Num::integer(31), &context,
                                                    finish<S::TradeMarginListModel>(signal));
                  }),
                  std::string(R"({"userId":31,"page":1,"limit":100000,"search":"","sortKey":"createdAt",)") +
                      R"("sortBy":-1,"exchangeId":)" + c.symbolWise + "}");
    }
    // No brokerage type given: the empty text.
    EXPECT_EQ(bodyOf([&](auto signal) {
                  calls.getExchangeListUserWiseCall(Num::integer(31), &context, finish<S::ExchangeListModel>(signal));
              }),
              R"({"page":1,"limit":10000000,"search":"","sortKey":"createdAt","sortBy":-1,"userId":31,)"
              R"("brokerageType":""})");
}

// Roles 1 and 2 use the general path; every other role tried, and a profile without a role, use
// the user-wise one. The role is compared by value, so 2.0 counts as 2.
TEST_F(SettingsCallsTest, TheScriptQuantityPathFollowsTheOwnRole) {
    struct Case {
        const char* name;
        std::optional<Num> role;
        const char* path;
    };
    const Case cases[] = {
        {"super admin", Num::integer(1), "/api/v1/group-data-association/list"},
        {"admin", Num::integer(2), "/api/v1/group-data-association/list"},
        {"admin held as a real", Num::real(2.0), "/api/v1/group-data-association/list"},
        {"master", Num::integer(3), "/api/v1/user-wise-group-data-association/list"},
        {"client", Num::integer(4), "/api/v1/user-wise-group-data-association/list"},
        {"fifth role", Num::integer(5), "/api/v1/user-wise-group-data-association/list"},
        {"no role", std::nullopt, "/api/v1/user-wise-group-data-association/list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before the call, which takes the role from the own profile and not from an
        // argument.
        ownRole(c.role);
        // The same body on both paths; no user goes as the empty text.
        expectRequest(lastRequest([&](auto signal) {
                          calls.getScriptQuantityListCall("12", 1, std::nullopt, &context,
                                                          finish<S::ScriptQuantityModel>(signal));
                      }),
                      "POST", c.path,
                      R"({"page":1,"limit":40,"search":"","sortKey":"createdAt","sortBy":-1,"userId":"",)"
                      R"("groupId":"12"})");
    }
}

// With no own profile there is no role to choose a path by. The call still completes, with an
// empty result, so a caller waiting for it is not left hanging.
TEST_F(SettingsCallsTest, TheScriptQuantityListWithoutAnOwnProfileSendsNothing) {
    core->state().ownProfile = nullptr;
    // Drops requests recorded earlier, so that the final check for an empty list speaks only about
    // this call.
    server().clearRequests();
    bool done = false;
    std::optional<S::ScriptQuantityModel> reply;
    calls.getScriptQuantityListCall("12", 1, Num::integer(31), &context, [&](std::optional<S::ScriptQuantityModel> r) {
        done = true;
        reply = std::move(r);
    });
    EXPECT_FALSE(done) << "the completion comes later, never inside the call";
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(reply);
    // Checked after the completion has run, when the call has reported its end and a request would
    // have had time to go out.
    EXPECT_TRUE(server().requests().empty());
}

TEST_F(SettingsCallsTest, CommandBodies) {
    // The argument order is the reverse of the body's: "25" is the symbol-wise amount and "0.03"
    // the turnover-wise rate. Both are plain text, so swapping them would still compile, and the
    // two different values are what reveal it.
    expectRequest(lastRequest([&](auto signal) {
                      calls.updateExchangeWiseBrkCall({Num::integer(31), Num::integer(32)}, "25", "0.03",
                                                      Num::integer(41), &context, finish<S::CommonModel>(signal));
                  }),
                  "POST", "/api/v1/user-wise-exchange/create-edit",
                  R"({"userWiseExchangeId":[31,32],"userId":41,"brokerageTurnoverwise":"0.03",)"
                  R"("brokerageSymbolwiseAmount":"25"})");
    // The price is sent as the text it was given; turning it into a number would lose the last
    // zero of "12.50".
    expectRequest(lastRequest([&](auto signal) {
                      calls.updateSymbolWiseBrkCall({Num::integer(77)}, "12.50", "symbolwise", Num::integer(41),
                                                    &context, finish<S::CommonModel>(signal));
                  }),
                  "POST", "/api/v1/user-wise-brokerage/create-edit",
                  R"({"userWiseBrokerageId":[77],"userId":41,"brokerageType":"symbolwise","brokeragePrice":"12.50"})");
    // Four texts in a row are easy to mix up: they are break quantity, break-up lot, maximum lot
    // and maximum quantity, while the body lists the maxima first. Different values for each keep
    // a swap from going unnoticed. The ids here are texts and stay quoted.
    expectRequest(lastRequest([&](auto signal) {
                      calls.updateQuantityCall({"501", "502"}, "10", "2", "50", "5000", Num::integer(41), &context,
                                               finish<S::CommonModel>(signal));
                  }),
                  "POST", "/api/v1/user-wise-group-data-association/create-edit",
                  R"({"userWiseGroupDataAssociationId":["501","502"],"userId":41,"quantityMax":"5000","lotMax":"50",)"
                  R"("breakQuantity":"10","breakUpLot":"2","status":1})");
    // Margins are numbers, so 12.5 and 300 go out unquoted. The id -1 is passed on in the list
    // like any other.
    expectRequest(lastRequest([&](auto signal) {
                      calls.updateTaradeMargin(2, {Num::integer(9), Num::integer(-1)}, Num::real(12.5),
                                               Num::integer(300), Num::integer(41), &context,
                                               finish<S::CommonModel>(signal));
                  }),
                  "POST", "/api/v1/user/edit-user-wise-symbol-margin",
                  R"({"userWiseSymbolMarginId":[9,-1],"userId":41,"tradeMargin":12.5,"tradeMarginAmount":300,)"
                  R"("marginType":2})");
    expectRequest(lastRequest([&](auto signal) {
                      calls.addCreditCall("5000", "opening", "credit", Num::integer(41), &context,
                                          finish<S::CommonModel>(signal));
                  }),
                  "POST", "/api/v1/add-credit",
                  R"({"userId":41,"amount":"5000","type":"credit","transactionType":"credit","comment":"opening"})");
}

// Covers values that are easily altered on the way out: empty fields, fixed fields, spaces and the
// form of numbers.
TEST_F(SettingsCallsTest, CommandConversions) {
    struct Case {
        const char* name;
        std::function<void(std::function<void()>)> start;
        const char* body;
    };
    // Missing margins become 0 but a missing margin type becomes null, and an empty id list is
    // still sent as []. In the credit row the leading space of " 250.75" is kept, and only
    // transactionType follows the caller's "debit"; type stays "credit".
    const Case cases[] = {
        {"margins left empty go as 0",
         [&](std::function<void()> signal) {
             calls.updateTaradeMargin(std::nullopt, {}, std::nullopt, std::nullopt, Num::integer(41), &context,
                                      finish<S::CommonModel>(signal));
         },
         R"({"userWiseSymbolMarginId":[],"userId":41,"tradeMargin":0,"tradeMarginAmount":0,"marginType":null})"},
        {"a debit is still of type credit",
         [&](std::function<void()> signal) {
             calls.addCreditCall(" 250.75", "", "debit", Num::integer(41), &context, finish<S::CommonModel>(signal));
         },
         R"({"userId":41,"amount":" 250.75","type":"credit","transactionType":"debit","comment":""})"},
        {"quantity texts as given, status always 1",
         [&](std::function<void()> signal) {
             calls.updateQuantityCall({}, "", "", "", "", Num::integer(41), &context, finish<S::CommonModel>(signal));
         },
         R"({"userWiseGroupDataAssociationId":[],"userId":41,"quantityMax":"","lotMax":"","breakQuantity":"",)"
         R"("breakUpLot":"","status":1})"},
        {"an id held as a real stays real",
         [&](std::function<void()> signal) {
             // The id 31.0 keeps its decimal part in the JSON, so a number is written in the form
             // it is held in and not rounded to an integer.
             calls.updateExchangeWiseBrkCall({Num::real(31.0)}, "", "", Num::integer(41), &context,
                                             finish<S::CommonModel>(signal));
         },
         R"({"userWiseExchangeId":[31.0],"userId":41,"brokerageTurnoverwise":"","brokerageSymbolwiseAmount":""})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bodyOf(c.start), c.body);
    }
}

TEST_F(SettingsCallsTest, RepliesAreReadIntoTheirRecords) {
    // The two rows differ on purpose in form: the first has its id and amount as text, the second
    // as numbers. The inner braces build an array of two objects, because its elements are not key
    // and value pairs.
    server().queue(
        {{"method", "POST"},
         {"path", "/api/v1/list-credit"},
         {"body",
          {{"meta", {{"message", "ok"}, {"creditAmount", 1500}, {"debitAmount", 500}, {"totalAmount", 1000}}},
           {"data",
            {{{"transactionId", "1"}, {"amount", "1500"}, {"transactionType", "credit"}},
             {{"transactionId", 2}, {"amount", 500}, {"transactionType", "debit"}}}},
           {"statusCode", 200}}}});
    bool done = false;
    std::optional<S::CreditListModel> ledger;
    calls.getCreditListCall(Num::integer(41), &context, [&](std::optional<S::CreditListModel> r) {
        done = true;
        ledger = std::move(r);
    });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    // Both optionals are checked before meta is read, since an unreadable reply would leave the
    // ledger empty.
    ASSERT_TRUE(ledger && ledger->meta);
    EXPECT_EQ(ledger->meta->totalAmount, Num::integer(1000));
    ASSERT_EQ(ledger->data.size(), 2u);
    // The first row's amount came as the text "1500" and must equal the number 1500; the second
    // row's id came as a number. Both forms therefore end in the same Num type.
    EXPECT_EQ(ledger->data[0].amount, Num::integer(1500));
    EXPECT_EQ(ledger->data[1].transactionId, Num::integer(2));
}

}  // namespace

}  // namespace settings_calls_test
