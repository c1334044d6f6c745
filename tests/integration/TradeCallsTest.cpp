/*
 * Runs the order, trade and position calls of the API service against a test server and compares
 * method, path and body with what was recorded. Bodies are compared as text, so the order of keys,
 * the fraction on a real, and the difference between null, an empty string and an absent key are
 * all part of the check. A test starts a call through lastRequest or bodyOf, handing it a
 * completion that signals the end, and tables of cases share one body template that fill
 * completes. Role, user id and origin values come from the fixture's shared state and not from the
 * arguments, so a test that depends on the profile sets it first.
 */
#include <QLoggingCategory>

#include "model/bulkTradeModelClass.h"
#include "model/myTradeListModelClass.h"
#include "model/positionModelClass.h"
#include "model/rejectLogLisTModelClass.h"
#include "model/symbolRequestModelClass.h"
#include "model/tradeExecuteModelClass.h"
#include "model/tradeLogsModelClass.h"
#include "support/CallBodyTest.h"
#include "support/DebugCapture.h"

namespace trade_calls_test {

// The order, trade and position calls' bodies exactly as the server receives them.

namespace {

using S = AllApiCallService;
using symbolRequestModelClass::SymbolRequestData;

// The origin values every order body carries, from the fixture's process-wide state.
const std::string kOrigin =
    R"("ipAddress":"203.0.113.5","deviceId":"0F1E2D3C-0000-4000-8000-00000000ABCD","orderMethod":"DESK-7")";

// Adds two things to the base fixture: an own profile set without any sign-in request, and access
// to just the body of a call's request.
class TradeCallsTest : public CallBodyTest {
protected:
    // Replaces the whole own profile by one that has just these two values. An absent role is
    // allowed and makes a profile without a role, which is a different case from having no
    // profile. The default user id 12 is never an id the tests pass as an argument, so it shows up
    // in a body only if the call read it from the profile.
    void signInAs(std::optional<Num> role, std::optional<Num> userId = Num::integer(12)) {
        auto profile = std::make_shared<myUserListModelClass::UserData>();
        profile->role = role;
        profile->userId = userId;
        core->state().ownProfile = profile;
    }

    // The body of the one request `start` makes.
    std::string bodyOf(const std::function<void(std::function<void()>)>& start) {
        // The fallback text makes a call that sent nothing fail its comparison with a readable
        // message, and the debug output test checks for it by name.
        return lastRequest(start).value("body", std::string("<no request>"));
    }
};

// Replaces each "{key}" of `pattern` by its value.
std::string fill(std::string pattern, std::initializer_list<std::pair<const char*, std::string>> values) {
    // The keys are filled one after another, so a value that contains the mark of a later key
    // would have that mark replaced as well. The braces of the JSON itself stay untouched, because
    // nothing but a brace pair directly around a key matches.
    for (const auto& [key, value] : values) {
        const std::string mark = std::string("{") + key + "}";
        // Each search starts from the beginning of the text again, so a value must not contain its
        // own mark, or the loop would not end.
        for (auto at = pattern.find(mark); at != std::string::npos; at = pattern.find(mark)) {
            pattern.replace(at, mark.size(), value);
        }
    }
    return pattern;
}

TEST_F(TradeCallsTest, OrderEntryBodies) {
    // A market order without the stop loss flag: the entered price 2440.0 appears nowhere in the
    // body, and the stop loss is the text "0", not a number. Quantities and prices are reals,
    // while the lot size 100 stays an integer.
    expectRequest(lastRequest([&](auto signal) {
                      calls.tradeCall(Num::integer(1), false, 100, "market", "intraday", 2450.5, 2440.0, 2.0, 2450.5,
                                      200.0, Num::integer(1101), "buy", &context, finish<S::TradeExecuteModel>(signal));
                  }),
                  "POST", "/api/v1/trade/create",
                  (R"({"symbolId":1101,"quantity":2.0,"totalQuantity":200.0,"price":2450.5,"lotSize":100,)"
                   R"("stopLoss":"0","orderType":"market","tradeType":"buy","exchangeId":1,"productType":"intraday",)" +
                   kOrigin + R"(,"referencePrice":2450.5})")
                      .c_str());

    // The modify call takes its arguments in another order, and its body starts with the trade id.
    // The lot size is a real here, 75.0, and the reference price 24500.0 stays apart from the
    // order's price 24510.25.
    expectRequest(lastRequest([&](auto signal) {
                      calls.modifyTradeCall(Num::integer(2), "limit", "longTerm", Num::integer(2101),
                                            Num::integer(5001), 75.0, 24510.25, 3.0, 24500.0, 225.0, "sell", &context,
                                            finish<S::TradeExecuteModel>(signal));
                  }),
                  "POST", "/api/v1/trade/update",
                  (R"({"tradeId":5001,"symbolId":2101,"quantity":3.0,"totalQuantity":225.0,"price":24510.25,)"
                   R"("lotSize":75.0,"stopLoss":"0","orderType":"limit","tradeType":"sell","exchangeId":2,)"
                   R"("productType":"longTerm",)" +
                   kOrigin + R"(,"referencePrice":24500.0})")
                      .c_str());

    // With the stop loss flag set, the entered 2460.0 goes out as a number under stopLoss, while
    // the price remains the quoted 2450.5. The execution time stands between the origin values and
    // the reference price.
    expectRequest(lastRequest([&](auto signal) {
                      calls.manualTradeCall(Num::integer(1), true, 100, "stopLoss", "intraday", 2450.5, 2460.0, 1.0,
                                            2450.5, 100.0, Num::integer(1101), "buy", Num::integer(31),
                                            "2026-12-01 10:15:00", &context, finish<S::TradeExecuteModel>(signal));
                  }),
                  "POST", "/api/v1/manually-trade/create",
                  (R"({"userId":31,"symbolId":1101,"quantity":1.0,"totalQuantity":100.0,"price":2450.5,)"
                   R"("stopLoss":2460.0,"lotSize":100,"orderType":"stopLoss","tradeType":"buy","exchangeId":1,)"
                   R"("productType":"intraday",)" +
                   kOrigin + R"(,"executionDateTime":"2026-12-01 10:15:00","referencePrice":2450.5})")
                      .c_str());

    // Address, device and order method come from the arguments here and not from the shared origin
    // values. The market order type and the longTerm product type are no arguments at all; the
    // call writes them itself.
    expectRequest(lastRequest([&](auto signal) {
                      calls.manualTradeFromSACall(Num::integer(31), Num::integer(1101), Num::integer(1), 2.0, 200.0,
                                                  2449.0, 100, "sell", "2026-12-01 09:30:00", 1, QString("2"), 2448.5,
                                                  "typed-device", "typed-method", "10.0.0.9", &context,
                                                  finish<S::TradeExecuteModel>(signal));
                  }),
                  "POST", "/api/v1/manually-trade-super-admin/create",
                  R"({"userId":31,"symbolId":1101,"quantity":2.0,"totalQuantity":200.0,"price":2449.0,"lotSize":100,)"
                  R"("orderType":"market","tradeType":"sell","exchangeId":1,"productType":"longTerm",)"
                  R"("ipAddress":"10.0.0.9","deviceId":"typed-device","orderMethod":"typed-method",)"
                  R"("executionDateTime":"2026-12-01 09:30:00","isBrokerageCalculatedOrNot":1,)"
                  R"("manuallyTradeAddedFor":"2","referencePrice":2448.5})");
}

// Price and stop loss of a new order, for both calls that place one (their key orders differ).
TEST_F(TradeCallsTest, NewOrderPriceAndStopLossByTypeAndFlag) {
    // The expected price and stop loss are JSON text, not doubles, so that the string "0" and a
    // real such as 98.0 can both be expected in the same place.
    struct Case {
        const char* name;
        const char* orderType;
        bool isStopLoss;
        double quotePrice;
        double enteredPrice;
        const char* price;
        const char* stopLoss;
    };
    // The entered price is sent as the price for exactly limit, and as the stop loss whenever the
    // flag is set, whatever the type. So limit with the flag sends 98.0 in both places, stopLoss
    // without the flag sends the quoted 100.0 and the text "0", and Limit with a capital falls
    // back to the quoted 100.5.
    const Case cases[] = {
        {"market", "market", false, 100.0, 101.5, "100.0", R"("0")"},
        {"stop loss with the flag", "stopLoss", true, 100.0, 101.5, "100.0", "101.5"},
        {"stop loss type without the flag", "stopLoss", false, 100.0, 101.5, "100.0", R"("0")"},
        {"limit", "limit", false, 100.0, 98.25, "98.25", R"("0")"},
        {"limit with the flag, whole typed price", "limit", true, 100.5, 98.0, "98.0", "98.0"},
        {"only exactly limit takes the typed price", "Limit", false, 100.5, 98.0, "100.5", R"("0")"},
    };
    // Here the lot size comes before the stop loss; in the manual body it comes after. The
    // reference price 99.75 equals neither the quoted nor the entered price of a case, so a mix-up
    // of the three would show.
    const std::string create =
        R"({"symbolId":4101,"quantity":3.0,"totalQuantity":3000.0,"price":{price},"lotSize":1000,)"
        R"("stopLoss":{stopLoss},"orderType":"{type}","tradeType":"sell","exchangeId":4,"productType":"intraday",)" +
        kOrigin + R"(,"referencePrice":99.75})";
    const std::string manual =
        R"({"userId":31,"symbolId":4101,"quantity":3.0,"totalQuantity":3000.0,"price":{price},)"
        R"("stopLoss":{stopLoss},"lotSize":1000,"orderType":"{type}","tradeType":"sell","exchangeId":4,)"
        R"("productType":"intraday",)" +
        kOrigin + R"(,"executionDateTime":"2026-12-01 10:15:00","referencePrice":99.75})";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first entry names its type because auto takes the element type from it; entries in
        // plain braces take no part in that deduction. Both templates below are filled from this
        // one list.
        const auto values = {
            std::pair<const char*, std::string>{"price", c.price}, {"stopLoss", c.stopLoss}, {"type", c.orderType}};
        EXPECT_EQ(bodyOf([&](auto signal) {
                      calls.tradeCall(Num::integer(4), c.isStopLoss, 1000, c.orderType, "intraday", c.quotePrice,
                                      c.enteredPrice, 3.0, 99.75, 3000.0, Num::integer(4101), "sell", &context,
                                      finish<S::TradeExecuteModel>(signal));
                  }),
                  fill(create, values));
        EXPECT_EQ(bodyOf([&](auto signal) {
                      calls.manualTradeCall(Num::integer(4), c.isStopLoss, 1000, c.orderType, "intraday", c.quotePrice,
                                            c.enteredPrice, 3.0, 99.75, 3000.0, Num::integer(4101), "sell",
                                            Num::integer(31), "2026-12-01 10:15:00", &context,
                                            finish<S::TradeExecuteModel>(signal));
                  }),
                  fill(manual, values));
    }
}

// Reals always carry a fraction; only the modify body writes the lot size as a real.
TEST_F(TradeCallsTest, RealsKeepAFractionAndOnlyTheModifyBodyHasARealLotSize) {
    // One value goes into all the real arguments of a call, so a single text is expected wherever
    // {v} stands.
    struct Case {
        double value;
        const char* text;
    };
    // Covers a whole number that must keep its .0, a small fraction, and a seven-digit number that
    // must be written out in full without an exponent.
    const Case cases[] = {{2.0, "2.0"}, {0.05, "0.05"}, {1234567.0, "1234567.0"}, {101.5, "101.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The lot size is passed as the integer 1 and must stay 1, next to reals that take the
        // varying value.
        EXPECT_EQ(bodyOf([&](auto signal) {
                      calls.tradeCall(Num::integer(1), false, 1, "market", "intraday", c.value, c.value, c.value,
                                      c.value, c.value, Num::integer(1101), "buy", &context,
                                      finish<S::TradeExecuteModel>(signal));
                  }),
                  fill(R"({"symbolId":1101,"quantity":{v},"totalQuantity":{v},"price":{v},"lotSize":1,)"
                       R"("stopLoss":"0","orderType":"market","tradeType":"buy","exchangeId":1,)"
                       R"("productType":"intraday",)" +
                           kOrigin + R"(,"referencePrice":{v}})",
                       {{"v", c.text}}));
        // The stop loss is "0" and the price goes as given, whatever the order type says.
        EXPECT_EQ(bodyOf([&](auto signal) {
                      calls.modifyTradeCall(Num::integer(1), "stopLoss", "intraday", Num::integer(1101),
                                            Num::integer(9), c.value, c.value, c.value, c.value, c.value, "buy",
                                            &context, finish<S::TradeExecuteModel>(signal));
                  }),
                  fill(R"({"tradeId":9,"symbolId":1101,"quantity":{v},"totalQuantity":{v},"price":{v},)"
                       R"("lotSize":{v},"stopLoss":"0","orderType":"stopLoss","tradeType":"buy","exchangeId":1,)"
                       R"("productType":"intraday",)" +
                           kOrigin + R"(,"referencePrice":{v}})",
                       {{"v", c.text}}));
    }
}

// The super-admin trade has one optional key, between the brokerage flag and the reference price.
// Absent means no key; an empty text still writes the key, so the two must not be treated alike.
TEST_F(TradeCallsTest, SuperAdminTradeLeavesTheDisplayTargetKeyOutWhenThereIsNone) {
    // The varying part holds the key, its value and the comma after it, so that the case without a
    // target leaves no stray comma in the expected body.
    struct Case {
        const char* name;
        std::optional<QString> target;
        const char* between;
    };
    const Case cases[] = {
        {"no target", std::nullopt, ""},
        {"a target", QString("1"), R"("manuallyTradeAddedFor":"1",)"},
        {"an empty target is still one", QString(""), R"("manuallyTradeAddedFor":"",)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bodyOf([&](auto signal) {
                      calls.manualTradeFromSACall(Num::integer(31), Num::integer(1101), Num::integer(1), 1.0, 100.0,
                                                  2449.0, 100, "buy", "2026-12-01 09:30:00", 0, c.target, 2450.0, "dev",
                                                  "method", "10.0.0.9", &context, finish<S::TradeExecuteModel>(signal));
                  }),
                  std::string(R"({"userId":31,"symbolId":1101,"quantity":1.0,"totalQuantity":100.0,"price":2449.0,)"
                              R"("lotSize":100,"orderType":"market","tradeType":"buy","exchangeId":1,)"
                              R"("productType":"longTerm","ipAddress":"10.0.0.9","deviceId":"dev",)"
                              R"("orderMethod":"method","executionDateTime":"2026-12-01 09:30:00",)"
                              R"("isBrokerageCalculatedOrNot":0,)") +
                      c.between + R"("referencePrice":2450.0})");
    }
}

// Trade ids take two forms on the wire: the single cancel sends a plain number, while the cancel
// of several and the delete send arrays of strings.
TEST_F(TradeCallsTest, OrderCommandBodies) {
    expectRequest(lastRequest([&](auto signal) {
                      calls.cancelTradeCall(Num::integer(5001), &context, finish<S::CommonModel>(signal));
                  }),
                  "POST", "/api/v1/trade/cancel", R"({"tradeId":5001})");
    // The user id 12 in the next body comes from this profile; the call itself is given just the
    // trade ids.
    signInAs(Num::integer(3), Num::integer(12));
    expectRequest(lastRequest([&](auto signal) {
                      calls.cancelAllTradeCall({"5001", "5002"}, &context, finish<S::CommonModel>(signal));
                  }),
                  "POST", "/api/v1/trade/all-cancel", R"({"userId":12,"tradeId":["5001","5002"]})");
    expectRequest(
        lastRequest([&](auto signal) { calls.tradeDeleteCall({"5003"}, &context, finish<S::CommonModel>(signal)); }),
        "POST", "/api/v1/trade/delete", R"({"tradeId":["5003"]})");
    // An empty list is still sent, as an empty array; the call neither drops the key nor skips the
    // request.
    expectRequest(
        lastRequest([&](auto signal) { calls.tradeDeleteCall({}, &context, finish<S::CommonModel>(signal)); }), "POST",
        "/api/v1/trade/delete", R"({"tradeId":[]})");
}

// The calls that read the own profile send nothing without one and answer on a later turn; a write
// says that nothing was done (a read's failure is its caller's to tell).
TEST_F(TradeCallsTest, NoOwnProfileNoRequest) {
    // Each row adapts its call to one form, in which the completion receives true if there was a
    // reply. A null text means that the call must show no toast.
    struct Case {
        const char* name;
        std::function<void(S&, QObject*, std::function<void(bool)>)> start;
        const char* told;
    };
    const Case cases[] = {
        {"cancel all",
         [](S& calls, QObject* context, std::function<void(bool)> done) {
             calls.cancelAllTradeCall({"1"}, context, [done](std::optional<S::CommonModel> r) { done(r.has_value()); });
         },
         "Cancel all not sent: your profile has not loaded. Nothing was done."},
        {"rejection log",
         [](S& calls, QObject* context, std::function<void(bool)> done) {
             calls.getRejectLogListCall("", Num::integer(-1), 1, "", Num::integer(-1), Num::integer(-1), context,
                                        [done](std::optional<S::RejectLogListModel> r) { done(r.has_value()); });
         },
         nullptr},
    };
    // Taken away after the fixture is set up, so the calls meet a core that works in all other
    // respects but has no own profile.
    core->state().ownProfile = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        toasts.shown.clear();
        // The completion writes to these by reference, so the wait below has to see it run before
        // this pass of the loop ends.
        bool done = false;
        bool replied = false;
        c.start(calls, &context, [&](bool hasReply) {
            done = true;
            replied = hasReply;
        });
        // Read before the event loop gets another turn, so a completion run from inside the call
        // would be caught here. Callers can then finish their own set-up after starting a call.
        EXPECT_FALSE(done) << "the completion comes later, never inside the call";
        ASSERT_TRUE(waitUntil([&] { return done; }));
        EXPECT_FALSE(replied);
        EXPECT_TRUE(server().requests().empty());
        if (c.told) {
            ASSERT_EQ(toasts.shown.size(), 1u);
            EXPECT_EQ(toasts.shown[0].kind, ToastKind::Error);
            EXPECT_EQ(toasts.shown[0].message, c.told);
        } else {
            EXPECT_TRUE(toasts.shown.empty());
        }
    }
}

// Role 1 alone gets the status it asks for, or an empty one if it gives none. The other roles, and
// a profile without a role, get rejected even when they pass deleted.
TEST_F(TradeCallsTest, RejectionLogStatusByRole) {
    struct Case {
        const char* name;
        std::optional<Num> role;
        std::optional<QString> option;
        const char* status;
    };
    const Case cases[] = {
        {"super admin with an option", Num::integer(1), QString("deleted"), "deleted"},
        {"super admin without an option", Num::integer(1), std::nullopt, ""},
        {"admin", Num::integer(2), QString("deleted"), "rejected"},
        {"master with an option", Num::integer(3), QString("deleted"), "rejected"},
        {"client without one", Num::integer(4), std::nullopt, "rejected"},
        {"a profile without a role", std::nullopt, QString("deleted"), "rejected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the role alone; the user id in the expected body is the 31 passed as an argument,
        // not the profile's own 12.
        signInAs(c.role);
        expectRequest(lastRequest([&](auto signal) {
                          calls.getRejectLogListCall("2026-12-31", Num::integer(2), 3, "2026-12-01", Num::integer(2101),
                                                     Num::integer(31), &context, finish<S::RejectLogListModel>(signal),
                                                     c.option);
                      }),
                      "POST", "/api/v1/reject-trade/list",
                      fill(R"({"page":3,"limit":40,"status":"{status}","search":"","userId":31,"symbolId":2101,)"
                           R"("exchangeId":2,"startDate":"2026-12-01","endDate":"2026-12-31"})",
                           {{"status", c.status}})
                          .c_str());
    }
}

TEST_F(TradeCallsTest, ListBodies) {
    // The arguments start with the end date and the start date follows later, while the body
    // writes the start date first. Passing them in the body's order would swap the range without a
    // compile error. The three filters come after the completion in the argument list.
    expectRequest(lastRequest([&](auto signal) {
                      calls.getMyTradeListCall("2026-12-31", Num::integer(2), 2, "2026-12-01", "executed",
                                               Num::integer(2101), "NIFTY", Num::integer(31), &context,
                                               finish<S::MyTradeListModel>(signal), QString("limit"),
                                               QString("executed"), QString("buy"));
                  }),
                  "POST", "/api/v1/trade/list",
                  R"({"status":"executed","page":2,"limit":40,"search":"NIFTY","userId":31,"symbolId":2101,)"
                  R"("exchangeId":2,"startDate":"2026-12-01","endDate":"2026-12-31","orderTypeFilter":"limit",)"
                  R"("tradeStatusFilter":"executed","tradeTypeFilter":"buy"})");
    // Uses the same path as the rejection log, with the status fixed to deleted. The call takes no
    // dates or search text, and writes the dates as empty strings but the search as null.
    expectRequest(lastRequest([&](auto signal) {
                      calls.getTradesListByStatusCall(Num::integer(2), 4, Num::integer(2101), Num::integer(31),
                                                      &context, finish<S::RejectLogListModel>(signal));
                  }),
                  "POST", "/api/v1/reject-trade/list",
                  R"({"page":4,"limit":40,"status":"deleted","search":null,"userId":31,"symbolId":2101,)"
                  R"("exchangeId":2,"startDate":"","endDate":""})");
    // Differs from the deleted trades in its path and in the status, which is null here and not a
    // text.
    expectRequest(lastRequest([&](auto signal) {
                      calls.getManualTradesListByStatusCall(Num::integer(2), 4, Num::integer(2101), Num::integer(31),
                                                            &context, finish<S::RejectLogListModel>(signal));
                  }),
                  "POST", "/api/v1/manually-trade/list",
                  R"({"page":4,"limit":40,"status":null,"search":null,"userId":31,"symbolId":2101,)"
                  R"("exchangeId":2,"startDate":"","endDate":""})");
    // The sort key and direction are not arguments; the call adds them itself. Its page number
    // comes first in the argument list, unlike in the calls above.
    expectRequest(lastRequest([&](auto signal) {
                      calls.bulkTradeListCall(5, Num::integer(2), Num::integer(2101), Num::integer(31), &context,
                                              finish<S::BulkTradeModel>(signal));
                  }),
                  "POST", "/api/v1/bulk-trade-alert/list",
                  R"({"page":5,"limit":40,"search":"","exchangeId":2,"symbolId":2101,"userId":31,)"
                  R"("sortKey":"createdAt","sortBy":-1})");
    // As in the trade list, the end date is passed before the start date, and the body writes them
    // the other way round.
    expectRequest(lastRequest([&](auto signal) {
                      calls.tradeLogsListCall(6, "2026-12-31", Num::integer(2), "2026-12-01", Num::integer(2101),
                                              Num::integer(31), &context, finish<S::TradeLogsModel>(signal));
                  }),
                  "POST", "/api/v1/trade/log-list",
                  R"({"search":"","exchangeId":2,"symbolId":2101,"userId":31,"page":6,"limit":40,)"
                  R"("startDate":"2026-12-01","endDate":"2026-12-31"})");
}

// An order type that is not given becomes null, while a trade status or trade type that is not
// given becomes an empty string. The status all is also sent as an empty string, so on the wire it
// equals no status at all.
TEST_F(TradeCallsTest, TradeListFilters) {
    struct Case {
        const char* name;
        std::optional<QString> orderType;
        std::optional<QString> tradeStatus;
        std::optional<QString> tradeType;
        const char* filters;
    };
    const Case cases[] = {
        {"none given", std::nullopt, std::nullopt, std::nullopt,
         R"("orderTypeFilter":null,"tradeStatusFilter":"","tradeTypeFilter":"")"},
        {"all statuses", QString("market"), QString("all"), QString("sell"),
         R"("orderTypeFilter":"market","tradeStatusFilter":"","tradeTypeFilter":"sell")"},
        {"one status", std::nullopt, QString("cancelled"), std::nullopt,
         R"("orderTypeFilter":null,"tradeStatusFilter":"cancelled","tradeTypeFilter":"")"},
        {"empty texts stay empty texts", QString(""), QString(""), QString(""),
         R"("orderTypeFilter":"","tradeStatusFilter":"","tradeTypeFilter":"")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ids are left out too and show as empty strings, which is this list's own form; the
        // next test sets it beside the forms of the other lists.
        EXPECT_EQ(bodyOf([&](auto signal) {
                      calls.getMyTradeListCall("", std::nullopt, 1, "", "pending", std::nullopt, "", std::nullopt,
                                               &context, finish<S::MyTradeListModel>(signal), c.orderType,
                                               c.tradeStatus, c.tradeType);
                  }),
                  std::string(R"({"status":"pending","page":1,"limit":40,"search":"","userId":"","symbolId":"",)"
                              R"("exchangeId":"","startDate":"","endDate":"",)") +
                      c.filters + "}");
    }
}

// Every list turns "ALL" (-1) and none into its own wire forms, key by key; the lists differ on purpose.
TEST_F(TradeCallsTest, IdRulesPerList) {
    // The rejection log needs an own profile to send anything, and with role 1 and no option its
    // status is empty, as its template below expects.
    signInAs(Num::integer(1));
    using Ids = std::tuple<std::optional<Num>, std::optional<Num>, std::optional<Num>>;  // exchange, symbol, user
    // One row describes one list call. Its start function maps the common triple of ids to the
    // call's own arguments and reply type, so that a single loop can run them all.
    struct List {
        const char* name;
        std::function<void(S&, QObject*, const Ids&, std::function<void()>)> start;
        // The body with {e}, {s}, {u} where the three ids go.
        std::string body;
        // What -1 and none become for the exchange, symbol and user id.
        std::array<const char*, 3> allAs;
        // Ordered exchange, symbol, user like the triple, and not in the order in which the body
        // names them.
        std::array<const char*, 3> noneAs;
    };
    // The values are JSON text: two quote marks are an empty string, while null and -1 stand bare.
    // The trade list passes -1 on for all three ids, net positions does so for the user alone, and
    // the others send an empty string for it. A missing symbol is null except in the trade list,
    // and a missing user is null in the trade logs alone. Making the rows uniform would change
    // what the server receives.
    const List lists[] = {
        {"trade list",
         [](S& s, QObject* cx, const Ids& ids, std::function<void()> signal) {
             s.getMyTradeListCall("", std::get<0>(ids), 1, "", "pending", std::get<1>(ids), "", std::get<2>(ids), cx,
                                  [signal](std::optional<S::MyTradeListModel>) { signal(); });
         },
         R"({"status":"pending","page":1,"limit":40,"search":"","userId":{u},"symbolId":{s},"exchangeId":{e},)"
         R"("startDate":"","endDate":"","orderTypeFilter":null,"tradeStatusFilter":"","tradeTypeFilter":""})",
         {"-1", "-1", "-1"},
         {R"("")", R"("")", R"("")"}},
        {"deleted trades",
         [](S& s, QObject* cx, const Ids& ids, std::function<void()> signal) {
             s.getTradesListByStatusCall(std::get<0>(ids), 1, std::get<1>(ids), std::get<2>(ids), cx,
                                         [signal](std::optional<S::RejectLogListModel>) { signal(); });
         },
         R"({"page":1,"limit":40,"status":"deleted","search":null,"userId":{u},"symbolId":{s},"exchangeId":{e},)"
         R"("startDate":"","endDate":""})",
         {R"("")", R"("")", R"("")"},
         {"null", "null", R"("")"}},
        {"manual trades",
         [](S& s, QObject* cx, const Ids& ids, std::function<void()> signal) {
             s.getManualTradesListByStatusCall(std::get<0>(ids), 1, std::get<1>(ids), std::get<2>(ids), cx,
                                               [signal](std::optional<S::RejectLogListModel>) { signal(); });
         },
         R"({"page":1,"limit":40,"status":null,"search":null,"userId":{u},"symbolId":{s},"exchangeId":{e},)"
         R"("startDate":"","endDate":""})",
         {R"("")", R"("")", R"("")"},
         {"null", "null", R"("")"}},
        {"rejection log",
         [](S& s, QObject* cx, const Ids& ids, std::function<void()> signal) {
             s.getRejectLogListCall("", std::get<0>(ids), 1, "", std::get<1>(ids), std::get<2>(ids), cx,
                                    [signal](std::optional<S::RejectLogListModel>) { signal(); });
         },
         R"({"page":1,"limit":40,"status":"","search":"","userId":{u},"symbolId":{s},"exchangeId":{e},)"
         R"("startDate":"","endDate":""})",
         {R"("")", R"("")", R"("")"},
         {"null", "null", R"("")"}},
        {"bulk trades",
         [](S& s, QObject* cx, const Ids& ids, std::function<void()> signal) {
             s.bulkTradeListCall(1, std::get<0>(ids), std::get<1>(ids), std::get<2>(ids), cx,
                                 [signal](std::optional<S::BulkTradeModel>) { signal(); });
         },
         R"({"page":1,"limit":40,"search":"","exchangeId":{e},"symbolId":{s},"userId":{u},"sortKey":"createdAt",)"
         R"("sortBy":-1})",
         {R"("")", R"("")", R"("")"},
         {"null", "null", R"("")"}},
        {"trade logs",
         [](S& s, QObject* cx, const Ids& ids, std::function<void()> signal) {
             s.tradeLogsListCall(1, "", std::get<0>(ids), "", std::get<1>(ids), std::get<2>(ids), cx,
                                 [signal](std::optional<S::TradeLogsModel>) { signal(); });
         },
         R"({"search":"","exchangeId":{e},"symbolId":{s},"userId":{u},"page":1,"limit":40,"startDate":"",)"
         R"("endDate":""})",
         {R"("")", R"("")", R"("")"},
         {"null", "null", "null"}},
        {"net positions",
         [](S& s, QObject* cx, const Ids& ids, std::function<void()> signal) {
             // Asks for a single page of up to 200000 rows where the lists above page by 40; the
             // position tree below has neither page nor limit.
             s.positionListCall(1, std::get<0>(ids), std::get<1>(ids), std::get<2>(ids), cx,
                                [signal](std::optional<S::PositionModel>) { signal(); });
         },
         R"({"page":1,"limit":200000,"search":"","userId":{u},"exchangeId":{e},"symbolId":{s}})",
         {R"("")", R"("")", "-1"},
         {R"("")", "null", R"("")"}},
        {"position tree",
         [](S& s, QObject* cx, const Ids& ids, std::function<void()> signal) {
             s.netPositionTreeListCall(std::get<0>(ids), std::get<1>(ids), std::get<2>(ids), cx,
                                       [signal](std::optional<S::PositionModel>) { signal(); });
         },
         R"({"search":"","userId":{u},"symbolId":{s},"exchangeId":{e}})",
         {R"("")", R"("")", R"("")"},
         {"null", "null", R"("")"}},
    };
    const auto all = Num::integer(-1);
    for (const List& l : lists) {
        SCOPED_TRACE(l.name);
        // Sends one request with the given ids and returns its body, so that the three checks
        // differ just in the ids and the texts expected for them.
        const auto run = [&](const Ids& ids) {
            return bodyOf([&](auto signal) { l.start(calls, &context, ids, signal); });
        };
        EXPECT_EQ(run({all, all, all}), fill(l.body, {{"e", l.allAs[0]}, {"s", l.allAs[1]}, {"u", l.allAs[2]}}));
        EXPECT_EQ(run({std::nullopt, std::nullopt, std::nullopt}),
                  fill(l.body, {{"e", l.noneAs[0]}, {"s", l.noneAs[1]}, {"u", l.noneAs[2]}}));
        // Of the negative numbers tried, -1 alone has a special meaning: -2 goes out unchanged,
        // and 0 is an id like another, not taken for a missing one.
        EXPECT_EQ(run({Num::integer(0), Num::integer(2101), Num::integer(-2)}),
                  fill(l.body, {{"e", "0"}, {"s", "2101"}, {"u", "-2"}}));
    }
}

TEST_F(TradeCallsTest, PositionCommandBodies) {
    // Roll-over sends its symbol ids as strings in an array, while the square-off entries below
    // carry theirs as numbers.
    expectRequest(
        lastRequest([&](auto signal) {
            calls.rollOverTradeCall({"1101", "2101"}, Num::integer(31), &context, finish<S::CommonModel>(signal));
        }),
        "POST", "/api/v1/trade/roll-over", (R"({"symbolId":["1101","2101"],"userId":31,)" + kOrigin + "}").c_str());

    // The price is a text, so 2450.50 keeps its last zero on the wire; as a real it would be
    // written 2450.5.
    SymbolRequestData shortGold{Num::integer(1), Num::integer(1101), QString("2450.50")};
    SymbolRequestData longNifty{Num::integer(2), Num::integer(2101), QString("24500.00")};
    expectRequest(lastRequest([&](auto signal) {
                      calls.squareOffPositionCall({shortGold, longNifty}, Num::integer(31), &context,
                                                  finish<S::CommonModel>(signal));
                  }),
                  "POST", "/api/v1/trade/square-off-position",
                  (R"({"userId":31,"symbolData":[{"exchangeId":1,"symbolId":1101,"price":"2450.50"},)"
                   R"({"exchangeId":2,"symbolId":2101,"price":"24500.00"}],)" +
                   kOrigin + "}")
                      .c_str());
    // With no positions the request is still sent, with an empty symbolData array and the origin
    // values after it.
    expectRequest(lastRequest([&](auto signal) {
                      calls.squareOffPositionCall({}, Num::integer(31), &context, finish<S::CommonModel>(signal));
                  }),
                  "POST", "/api/v1/trade/square-off-position",
                  (R"({"userId":31,"symbolData":[],)" + kOrigin + "}").c_str());
}

// Debug output of whole bodies for the three calls that ask for it, only when the category is on.
TEST_F(TradeCallsTest, SuperAdminTradeAndPositionBodiesGoToTheRestDebugOutput) {
    // The last member says whether the body must appear in the debug output while the category is
    // on.
    struct Call {
        const char* name;
        std::function<void(std::function<void()>)> start;
        bool logged;
    };
    const Call cases[] = {
        {"super-admin trade",
         [&](std::function<void()> signal) {
             calls.manualTradeFromSACall(Num::integer(31), Num::integer(1101), Num::integer(1), 1.0, 100.0, 2449.0, 100,
                                         "buy", "2026-12-01 09:30:00", 0, std::nullopt, 2450.0, "dev", "method",
                                         "10.0.0.9", &context, finish<S::TradeExecuteModel>(signal));
         },
         true},
        {"net positions",
         [&](std::function<void()> signal) {
             calls.positionListCall(1, std::nullopt, std::nullopt, std::nullopt, &context,
                                    finish<S::PositionModel>(signal));
         },
         true},
        {"position tree",
         [&](std::function<void()> signal) {
             calls.netPositionTreeListCall(std::nullopt, std::nullopt, std::nullopt, &context,
                                           finish<S::PositionModel>(signal));
         },
         true},
        {"an order",
         [&](std::function<void()> signal) {
             // The counterexample: the body of a plain order must stay out of the output even with
             // the category on.
             calls.tradeCall(Num::integer(1), false, 100, "market", "intraday", 1.0, 1.0, 1.0, 1.0, 100.0,
                             Num::integer(1101), "buy", &context, finish<S::TradeExecuteModel>(signal));
         },
         false},
    };
    // Both settings run over the same calls, so the second pass shows that the logged bodies
    // disappear once the category is off.
    for (bool enabled : {true, false}) {
        for (const Call& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (enabled ? ", output on" : ", output off"));
            // Made anew for each call and before the request goes out, so it is in place when the
            // body is logged and holds nothing from an earlier call.
            DebugCapture capture(QStringLiteral("zoliq.rest"), enabled);
            const std::string body = bodyOf(c.start);
            // Without this check, a call that sent nothing would pass the cases that expect no
            // output, because the fallback text is not in the capture either.
            ASSERT_NE(body, "<no request>");
            // The whole body has to be found, so a shortened or reformatted log line does not
            // count. Of the eight combinations three expect it: the calls marked as logged, with
            // the output on.
            EXPECT_EQ(capture.saw(body), enabled && c.logged);
        }
    }
}

}  // namespace

}  // namespace trade_calls_test
