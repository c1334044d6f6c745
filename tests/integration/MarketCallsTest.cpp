/*
 * Checks the HTTP method, path and body that the market calls of the API service send. In the body
 * tests a lambda starts one call, `lastRequest` hands it a signal that goes through `finish` into
 * the call's completion, and `expectRequest` compares the request with the expected method, path
 * and JSON. The price alert test also covers the refusal: without a usable profile the completion
 * still runs, with no reply, and an error toast takes the place of the request.
 */
#include "support/CallBodyTest.h"

namespace market_calls_test {

namespace {

using S = AllApiCallService;

class MarketCallsTest : public CallBodyTest {};

TEST_F(MarketCallsTest, SymbolMasterBodies) {
    expectRequest(lastRequest([&](auto signal) { calls.getExchangeListCall(&context, finish<S::ExchangeListModel>(signal)); }),
                  "POST", "/api/v1/exchange/list",
                  R"({"page":1,"limit":10000000,"search":"","sortKey":"createdAt","sortBy":-1})");

    // `exchange` holds the JSON text expected after the exchangeId key, quotes included where the
    // value is a string, so it can be pasted into the body as it stands.
    struct Case {
        const char* name;
        std::optional<Num> exchangeId;
        const char* exchange;
    };
    // ALL travels as the plain number -1, and a missing exchange still sends the key instead of
    // dropping it.
    const Case cases[] = {
        {"one exchange", Num::integer(3), "3"},
        {"ALL", Num::integer(-1), "-1"},
        {"none", std::nullopt, R"("")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For the first case the text ends in "sortBy":1,"exchangeId":3}. Both symbol searches
        // below must send this same body and differ in their path alone.
        const std::string body = std::string(R"({"page":1,"limit":100000,"search":"GO","sortKey":"createdAt","sortBy":1,)") +
                                 R"("exchangeId":)" + c.exchange + "}";
        expectRequest(lastRequest([&](auto signal) {
                          calls.allSymbolListCall("GO", c.exchangeId, &context, finish<S::AllSymbolListModel>(signal));
                      }),
                      "POST", "/api/v1/symbol/list", body.c_str());
        expectRequest(lastRequest([&](auto signal) {
                          calls.allSymbolListCallForMarket("GO", c.exchangeId, &context,
                                                           finish<S::AllSymbolListModel>(signal));
                      }),
                      "POST", "/api/v1/symbol/search-list", body.c_str());
    }
    // The ids within a call differ, here exchange 2 and symbol 77, so arguments passed on in the
    // wrong order would show in the body. Ids appear as bare numbers, while text arguments such as
    // "CE" keep their quotes.
    expectRequest(lastRequest([&](auto signal) {
                      calls.expiryListCall(Num::integer(2), Num::integer(77), &context, finish<S::ExpiryListmodel>(signal));
                  }),
                  "POST", "/api/v1/symbol/expiry-list", R"({"page":1,"limit":5000,"exchangeId":2,"symbolId":77})");
    expectRequest(lastRequest([&](auto signal) {
                      calls.strikePriceListCall(Num::integer(2), Num::integer(77), "CE", "2026-12-31", &context,
                                                finish<S::StrikePriceListModel>(signal));
                  }),
                  "POST", "/api/v1/symbol/strike-price-list",
                  R"({"page":1,"limit":5000,"exchangeId":2,"symbolId":77,"instrumentType":"CE","expiryDate":"2026-12-31"})");
    expectRequest(lastRequest([&](auto signal) {
                      calls.getSymbolDetailCall(Num::integer(77), &context, finish<S::AddSymbolListModel>(signal));
                  }),
                  "POST", "/api/v1/symbol/view", R"({"symbolId":77})");
    expectRequest(lastRequest([&](auto signal) {
                      calls.intradayHistoryListCall("5", Num::integer(77), &context,
                                                    finish<S::IntradayHistoryListModel>(signal));
                  }),
                  "POST", "/api/v1/symbol-historical/list", R"({"interval":"5","symbolId":77})");
}

TEST_F(MarketCallsTest, WatchListTabBodies) {
    expectRequest(lastRequest([&](auto signal) { calls.getUserTabListCall(&context, finish<S::TabListModel>(signal)); }),
                  "GET", "/api/v1/user/get-user-tab-list", "");
    expectRequest(lastRequest([&](auto signal) {
                      calls.getAllSymbolTabWiseListCall(Num::integer(4), &context,
                                                        finish<S::TabWiseSymbolListModel>(signal));
                  }),
                  "POST", "/api/v1/user/get-user-tab-wise-symbols-list", R"({"userTabId":4})");
    expectRequest(lastRequest([&](auto signal) {
                      calls.addSymbolToTabCall(Num::integer(4), Num::integer(77), &context,
                                               finish<S::AddSymbolListModel>(signal));
                  }),
                  "POST", "/api/v1/user/post-user-tab-wise-symbols", R"({"userTabId":4,"symbolId":77})");
    // 901 is the id of the entry inside a tab, so neither the tab's id nor the symbol's goes with
    // it.
    expectRequest(lastRequest([&](auto signal) {
                      calls.deleteSymbolFromTabCall(Num::integer(901), &context, finish<S::AddSymbolListModel>(signal));
                  }),
                  "POST", "/api/v1/user/delete-user-tab-symbol", R"({"userTabSymbolId":901})");
}

// The user id comes from the profile in the shared state, not from an argument. The price stays a
// string all the way, so 101.50 keeps the trailing zero that a number could lose.
TEST_F(MarketCallsTest, APriceAlertNeedsTheOwnProfileAndSendsThePriceAsTyped) {
    auto profile = std::make_shared<myUserListModelClass::UserData>();
    profile->userId = Num::integer(12);
    core->state().ownProfile = profile;
    expectRequest(lastRequest([&](auto signal) {
                      calls.setPriceAlertCall(Num::integer(77), "101.50", "1", &context, finish<S::CommonModel>(signal));
                  }),
                  "POST", "/api/v1/user/create-symbol-price-alert",
                  R"({"symbolId":77,"targetPrice":"101.50","notifyType":"1","userId":12})");

    // The first pass has no profile at all, the second has one whose userId was never set; both
    // must be refused alike.
    for (bool withProfile : {false, true}) {
        SCOPED_TRACE(withProfile ? "profile without a user id" : "no profile");
        core->state().ownProfile =
            withProfile ? std::make_shared<myUserListModelClass::UserData>() : nullptr;
        // Cleared on each pass, since the checks below count what this pass alone produced: no
        // request and exactly one toast.
        server().clearRequests();
        toasts.shown.clear();
        // `done` tells a completion that ran without a reply from one that has not run yet, as
        // `reply` is empty in both.
        bool done = false;
        std::optional<S::CommonModel> reply;
        calls.setPriceAlertCall(Num::integer(77), "101.50", "1", &context, [&](std::optional<S::CommonModel> r) {
            done = true;
            reply = std::move(r);
        });
        EXPECT_FALSE(done) << "the completion comes later, never inside the call";
        ASSERT_TRUE(waitUntil([&] { return done; }));
        EXPECT_FALSE(reply);
        EXPECT_TRUE(server().requests().empty());
        // Fatal on a wrong count, because the next lines index the first toast.
        ASSERT_EQ(toasts.shown.size(), 1u);
        EXPECT_EQ(toasts.shown[0].kind, ToastKind::Error);
        EXPECT_EQ(toasts.shown[0].message, "Price alert not sent: your profile has not loaded. Nothing was done.");
    }
}

}  // namespace

}  // namespace market_calls_test
