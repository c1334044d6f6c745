/*
 * Runs the report calls against a test server and pins down both directions of the traffic: the
 * path and JSON body that go out, and what the completion gets back. The body tests are tables
 * whose rows wrap calls of different signatures in one callable; a loop starts each row and the
 * row's completion signals that the answer has come. The reply tests queue an answer first, then
 * start the call and examine the parsed record or its absence. The expected bodies are written out
 * as literals, so a changed default, key or id form in a call shows up as a mismatch.
 */
#include <QLoggingCategory>
#include <QStringList>
#include <array>
#include <tuple>

#include "model/accountSummaryNewListModelClass.h"
#include "model/alluserWiseProfitandLossModelClass.h"
#include "model/backOfficeActivityReportListModelClass.h"
#include "model/positionTrackListModelClass.h"
#include "model/sameIpListModelClass.h"
#include "model/settelementListModelClass.h"
#include "model/totalVolumeModelClass.h"
#include "model/tradeMarginListModelClass.h"
#include "model/userLogListModelClass.h"
#include "model/userWiseProfitLossSummaryModelClass.h"
#include "net/ApiService.h"
#include "support/CallBodyTest.h"
#include "support/DebugCapture.h"

namespace report_calls_test {

// The report calls' paths and bodies exactly as the server receives them.

namespace {

using S = AllApiCallService;

// Replaces each "{key}" of `pattern` by its value.
std::string fill(std::string pattern, std::initializer_list<std::pair<const char*, std::string>> values) {
    // A key that the pattern lacks is simply not found and its value goes unused. The id table
    // relies on this: a body with {e} alone can be filled with all three keys.
    for (const auto& [key, value] : values) {
        // The closing brace is part of the mark, so the braces of the JSON itself, which are
        // followed by a quote, do not match. With e = 2, {"exchangeId":{e}} becomes
        // {"exchangeId":2}.
        const std::string mark = std::string("{") + key + "}";
        // Each search starts again at the front, so a mark may occur several times. A value must
        // not contain its own mark, or the loop would not end.
        for (auto at = pattern.find(mark); at != std::string::npos; at = pattern.find(mark)) {
            pattern.replace(at, mark.size(), value);
        }
    }
    return pattern;
}

// Adds one helper for each direction to the base fixture: bodyOf looks at what a call sends,
// answered at what it makes of a reply.
class ReportCallsTest : public CallBodyTest {
protected:
    // Takes the body from the request that lastRequest reports for this call. If that record has
    // no body field the result is "<no request>", which equals none of the expected bodies, so the
    // comparison fails with readable text.
    std::string bodyOf(const std::function<void(std::function<void()>)>& start) {
        return lastRequest(start).value("body", std::string("<no request>"));
    }

    // Queues `reply` for POST `path`, runs `start` and returns what its completion received. The reply
    // goes as the text given: a real such as 200.0 stays one.
    template <class R>
    std::optional<R> answered(const std::string& path, const nlohmann::json& reply,
                              const std::function<void(S::Done<R>)>& start) {
        // The reply has to be queued before the call starts, so that it is already there when the
        // request arrives.
        server().queue({{"method", "POST"},
                        {"path", "/api/v1/" + path},
                        {"body", reply.dump()},
                        {"contentType", "application/json"}});
        // Kept apart from out because an empty optional is a valid answer: it is what a completion
        // gets when the reply could not be read. Without the flag, that case would look the same
        // as a completion that has not run yet.
        bool done = false;
        std::optional<R> out;
        // The completion writes into locals of this function, which is why the wait below must
        // come before the return.
        start([&](std::optional<R> r) {
            done = true;
            out = std::move(r);
        });
        // EXPECT and not ASSERT, since the ASSERT macros return without a value and this function
        // has to return one.
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return out;
    }
};

// Checks each row with plain ids, so the bodies show which keys a call sends and which values it
// fills in by itself. How -1 and a missing id are written is left to IdRulesPerCall.
TEST_F(ReportCallsTest, EveryCallsPathAndBody) {
    // One table row. start hides the differing argument lists and completion types: it takes the
    // service, the context object and a signal, and its completion drops the record and only fires
    // that signal.
    struct Call {
        const char* name;
        std::function<void(S&, QObject*, std::function<void()>)> start;
        const char* path;
        const char* body;
    };
    // The three ids differ from one another, so an exchange id sent as a symbol or user id changes
    // the expected text.
    const auto user = Num::integer(31);
    const auto exchange = Num::integer(2);
    const auto symbol = Num::integer(2101);
    // The rows capture the ids above by reference, so the table must not outlive them. It is used
    // up in the loop at the end of this test.
    const Call cases[] = {
        {"account report",
         [&](S& s, QObject* cx, std::function<void()> signal) {
             // Page, dates, ids and product type are arguments; the limit of 40 and the empty
             // search come from the call itself.
             s.accountSummaryNewListCall(3, "2026-12-01", "2026-12-31", exchange, symbol, "intraday", user, cx,
                                         [signal](std::optional<S::AccountSummaryNewListModel>) { signal(); });
         },
         "/api/v1/account-summary-new/list",
         R"({"page":3,"limit":40,"search":"","userId":31,"symbolId":2101,"exchangeId":2,"startDate":"2026-12-01",)"
         R"("endDate":"2026-12-31","productType":"intraday"})"},
        {"symbol-wise positions",
         [&](S& s, QObject* cx, std::function<void()> signal) {
             // Takes the same arguments in the same order as the account report, but its body is
             // laid out differently: the dates come before symbolId and exchangeId here and after
             // them there.
             s.symbolWisePositionListCall(3, "2026-12-01", "2026-12-31", exchange, symbol, "longTerm", user, cx,
                                          [signal](std::optional<S::AccountSummaryNewListModel>) { signal(); });
         },
         "/api/v1/symbol-wise-position-report/list",
         R"({"page":3,"limit":40,"search":"","userId":31,"startDate":"2026-12-01","endDate":"2026-12-31",)"
         R"("symbolId":2101,"exchangeId":2,"productType":"longTerm"})"},
        {"user-wise profit and loss",
         [&](S& s, QObject* cx, std::function<void()> signal) {
             // The caller gives a user and nothing else. Page 1 and the limit of 1000000 are the
             // call's own, so the answer is asked for as one page.
             s.userWiseProfitLossListCall(user, cx,
                                          [signal](std::optional<S::UserWiseProfitLossSummaryModel>) { signal(); });
         },
         "/api/v1/user-wise-profit-loss/list", R"({"page":1,"limit":1000000,"search":"","userId":31})"},
        {"all-user-wise profit and loss",
         [&](S& s, QObject* cx, std::function<void()> signal) {
             // Differs from the row above in path, record type and limit, which is 1000 here. The
             // two limits are separate values, so changing one call must leave the other row
             // intact.
             s.userWiseProfitLossListCallNew(user, cx,
                                             [signal](std::optional<S::AllUserWiseProfitAndLossModel>) { signal(); });
         },
         "/api/v1/all-user-wise-profit-loss/list", R"({"page":1,"limit":1000,"search":"","userId":31})"},
        {"all-user-wise profit and loss over a period",
         [&](S& s, QObject* cx, std::function<void()> signal) {
             // Same path, record and limit as the call without dates, with the two date keys added
             // at the end. An empty end date is sent as "" and is neither left out nor turned into
             // null.
             s.userWiseProfitLossListCallNewWithDates(
                 user, "2026-12-01", "", cx, [signal](std::optional<S::AllUserWiseProfitAndLossModel>) { signal(); });
         },
         "/api/v1/all-user-wise-profit-loss/list",
         R"({"page":1,"limit":1000,"search":"","userId":31,"startDate":"2026-12-01","endDate":""})"},
        {"settlement of one user",
         [&](S& s, QObject* cx, std::function<void()> signal) {
             // The user comes after the completion because it is an optional last argument; given
             // as 31 it goes out as "userId":31.
             s.settelementListCall(
                 "2026-12-01", "2026-12-31", cx, [signal](std::optional<S::SettlementListModel>) { signal(); }, user);
         },
         "/api/v1/settlement/list",
         R"({"page":1,"limit":40,"startDate":"2026-12-01","endDate":"2026-12-31","userId":31})"},
        {"settlement report",
         [&](S& s, QObject* cx, std::function<void()> signal) {
             // With the last argument left out the userId key stays in the body and holds null.
             // Empty dates stay empty strings.
             s.settelementListCall("", "", cx, [signal](std::optional<S::SettlementListModel>) { signal(); });
         },
         "/api/v1/settlement/list", R"({"page":1,"limit":40,"startDate":"","endDate":"","userId":null})"},
        {"position tracking",
         [&](S& s, QObject* cx, std::function<void()> signal) {
             // Has an end date but no start date, and its search is null where the other lists
             // with a search key send a string.
             s.positionTrackingListCall(2, "2026-12-31", exchange, symbol, user, cx,
                                        [signal](std::optional<S::PositionTrackListModel>) { signal(); });
         },
         "/api/v1/user-script-position-tracking/list",
         R"({"page":2,"limit":40,"search":null,"userId":31,"symbolId":2101,"exchangeId":2,"endDate":"2026-12-31"})"},
        {"back-office activity",
         [&](S& s, QObject* cx, std::function<void()> signal) {
             // The text argument "leverage" goes out as logStatus. The sort keys and the limit of
             // 10000000 are the call's own, and page and limit follow the user here instead of
             // leading the body.
             s.backOfficeActivityReportListCall(
                 1, "2026-12-01", "2026-12-31", "leverage", user, cx,
                 [signal](std::optional<S::BackOfficeActivityReportListModel>) { signal(); });
         },
         "/api/v1/back-office-log/list",
         R"({"logStatus":"leverage","sortKey":"createdAt","sortBy":-1,"userId":31,"page":1,"limit":10000000,)"
         R"("startDate":"2026-12-01","endDate":"2026-12-31"})"},
        {"log history, the same body to its own path",
         [&](S& s, QObject* cx, std::function<void()> signal) {
             s.userLogsListCall(1, "2026-12-01", "2026-12-31", "leverage", user, cx,
                                [signal](std::optional<S::UserLogListModel>) { signal(); });
         },
         "/api/v1/user-log/list",
         R"({"logStatus":"leverage","sortKey":"createdAt","sortBy":-1,"userId":31,"page":1,"limit":10000000,)"
         R"("startDate":"2026-12-01","endDate":"2026-12-31"})"},
        {"trade margins",
         [&](S& s, QObject* cx, std::function<void()> signal) {
             // The arguments come as exchange, page, search, while the body has page, limit and
             // search first and exchangeId last, after the sort keys.
             s.tradeMarginListCall(exchange, 2, "GOLD", cx,
                                   [signal](std::optional<S::TradeMarginListModel>) { signal(); });
         },
         "/api/v1/trade-margin/list",
         R"({"page":2,"limit":40,"search":"GOLD","sortKey":"createdAt","sortBy":-1,"exchangeId":2})"},
        {"total volume, one key",
         [&](S& s, QObject* cx, std::function<void()> signal) {
             s.totalVolumeCall(exchange, cx, [signal](std::optional<S::TotalVolumeModel>) { signal(); });
         },
         "/api/v1/total-volume", R"({"exchangeId":2})"},
        {"same address, users",
         [&](S& s, QObject* cx, std::function<void()> signal) {
             // The four calls from here on share one body and one record type and differ in path.
             // The text argument becomes search, and the two trade lists have no "user/" in front
             // of their paths.
             s.sameIPListCall("c1", user, cx, [signal](std::optional<S::SameIpListModel>) { signal(); });
         },
         "/api/v1/user/frequent-users-by-ip/list", R"({"page":1,"limit":1000000,"search":"c1","userId":31})"},
        {"same address, trades",
         [&](S& s, QObject* cx, std::function<void()> signal) {
             s.sameIPByTradeListCall("c1", user, cx, [signal](std::optional<S::SameIpListModel>) { signal(); });
         },
         "/api/v1/frequent-trades-by-ip/list", R"({"page":1,"limit":1000000,"search":"c1","userId":31})"},
        {"same device, users",
         [&](S& s, QObject* cx, std::function<void()> signal) {
             // An empty search text is still sent, as "search":"", and the key is not dropped.
             s.sameDeviceIdListCall("", user, cx, [signal](std::optional<S::SameIpListModel>) { signal(); });
         },
         "/api/v1/user/frequent-users-by-deviceId/list", R"({"page":1,"limit":1000000,"search":"","userId":31})"},
        {"same device, trades",
         [&](S& s, QObject* cx, std::function<void()> signal) {
             s.sameDeviceIdByTradeListCall("", user, cx, [signal](std::optional<S::SameIpListModel>) { signal(); });
         },
         "/api/v1/frequent-trades-by-deviceId/list", R"({"page":1,"limit":1000000,"search":"","userId":31})"},
    };
    // All rows fail on the same source line, so the trace is what tells which call a failure
    // belongs to.
    for (const Call& c : cases) {
        SCOPED_TRACE(c.name);
        // lastRequest supplies the signal and the row passes it on into the call's completion. A
        // new row therefore has to fire it, whatever the record it receives holds.
        expectRequest(lastRequest([&](auto signal) { c.start(calls, &context, signal); }), "POST", c.path, c.body);
    }
}

// Written with a leading "/", the two by-trade paths still join the REST base like every other path.
TEST_F(ReportCallsTest, LeadingSlashPathsLandUnderTheRestBase) {
    // Asks urlFor directly and sends no request, because the point is how a path is joined to the
    // base.
    ApiService& api = ApiService::shared();
    for (const char* path : {"frequent-trades-by-ip/list", "frequent-trades-by-deviceId/list"}) {
        SCOPED_TRACE(path);
        const QString plain = QString::fromLatin1(path);
        // By the usual rules for resolving URLs, a path with a leading "/" replaces the path of
        // its base, which would drop "/api/v1". Equality with the plain form shows that this does
        // not happen.
        EXPECT_EQ(api.urlFor("/" + plain), api.urlFor(plain));
        // The first check would also hold if both forms were joined wrongly in the same way, so
        // the resulting path is compared with its full text too.
        EXPECT_EQ(api.urlFor("/" + plain).path(), "/api/v1/" + plain);
    }
}

// Every report turns "ALL" (-1) and none into its own wire forms, key by key.
TEST_F(ReportCallsTest, IdRulesPerCall) {
    using Ids = std::tuple<std::optional<Num>, std::optional<Num>, std::optional<Num>>;  // exchange, symbol, user
    // One table row. The arrays are ordered exchange, symbol, user, like Ids, and hold raw JSON
    // text: a quoted pair R"("")" is an empty string on the wire, while a bare "" fills the place
    // of an id the call does not take.
    struct List {
        const char* name;
        std::function<void(S&, QObject*, const Ids&, std::function<void()>)> start;
        // The body with {e}, {s}, {u} where the ids go.
        std::string body;
        // What -1 and none become for the exchange, symbol and user id.
        std::array<const char*, 3> allAs;
        // Separate from allAs because the two cases can differ within one call: the account report
        // writes -1 as "" for all three ids, but a missing exchange or symbol as null and a
        // missing user as "".
        std::array<const char*, 3> noneAs;
    };
    // The rows fall into two kinds. The first four turn -1 into an empty string; the rest pass -1
    // through and write a missing id as null.
    const List lists[] = {
        {"account report",
         [](S& s, QObject* cx, const Ids& ids, std::function<void()> signal) {
             s.accountSummaryNewListCall(1, "", "", std::get<0>(ids), std::get<1>(ids), "", std::get<2>(ids), cx,
                                         [signal](std::optional<S::AccountSummaryNewListModel>) { signal(); });
         },
         R"({"page":1,"limit":40,"search":"","userId":{u},"symbolId":{s},"exchangeId":{e},"startDate":"",)"
         R"("endDate":"","productType":""})",
         {R"("")", R"("")", R"("")"},
         {"null", "null", R"("")"}},
        {"symbol-wise positions",
         [](S& s, QObject* cx, const Ids& ids, std::function<void()> signal) {
             // Follows the same rules as the account report although its keys stand in another
             // order, so the two expectations need to be kept in step by hand.
             s.symbolWisePositionListCall(1, "", "", std::get<0>(ids), std::get<1>(ids), "", std::get<2>(ids), cx,
                                          [signal](std::optional<S::AccountSummaryNewListModel>) { signal(); });
         },
         R"({"page":1,"limit":40,"search":"","userId":{u},"startDate":"","endDate":"","symbolId":{s},)"
         R"("exchangeId":{e},"productType":""})",
         {R"("")", R"("")", R"("")"},
         {"null", "null", R"("")"}},
        {"position tracking",
         [](S& s, QObject* cx, const Ids& ids, std::function<void()> signal) {
             // Both -1 and a missing id become "" here, for all three ids, so the server cannot
             // tell them apart in this body.
             s.positionTrackingListCall(1, "", std::get<0>(ids), std::get<1>(ids), std::get<2>(ids), cx,
                                        [signal](std::optional<S::PositionTrackListModel>) { signal(); });
         },
         R"({"page":1,"limit":40,"search":null,"userId":{u},"symbolId":{s},"exchangeId":{e},"endDate":""})",
         {R"("")", R"("")", R"("")"},
         {R"("")", R"("")", R"("")"}},
        {"total volume",
         [](S& s, QObject* cx, const Ids& ids, std::function<void()> signal) {
             // Reads the exchange alone out of the three ids. As its body has no {s} or {u}, the
             // other two entries of each array are never inserted.
             s.totalVolumeCall(std::get<0>(ids), cx, [signal](std::optional<S::TotalVolumeModel>) { signal(); });
         },
         R"({"exchangeId":{e}})",
         {R"("")", "", ""},
         {R"("")", "", ""}},
        {"trade margins",
         [](S& s, QObject* cx, const Ids& ids, std::function<void()> signal) {
             // An exchange of -1 goes out as the number -1 here, while total volume, which also
             // takes just an exchange, sends "".
             s.tradeMarginListCall(std::get<0>(ids), 1, "", cx,
                                   [signal](std::optional<S::TradeMarginListModel>) { signal(); });
         },
         R"({"page":1,"limit":40,"search":"","sortKey":"createdAt","sortBy":-1,"exchangeId":{e}})",
         {"-1", "", ""},
         {"null", "", ""}},
        {"user-wise profit and loss",
         [](S& s, QObject* cx, const Ids& ids, std::function<void()> signal) {
             s.userWiseProfitLossListCall(std::get<2>(ids), cx,
                                          [signal](std::optional<S::UserWiseProfitLossSummaryModel>) { signal(); });
         },
         R"({"page":1,"limit":1000000,"search":"","userId":{u}})",
         {"", "", "-1"},
         {"", "", "null"}},
        {"settlement",
         [](S& s, QObject* cx, const Ids& ids, std::function<void()> signal) {
             // The user is passed explicitly even when it is empty, which gives the same null as
             // leaving the argument out.
             s.settelementListCall(
                 "", "", cx, [signal](std::optional<S::SettlementListModel>) { signal(); }, std::get<2>(ids));
         },
         R"({"page":1,"limit":40,"startDate":"","endDate":"","userId":{u}})",
         {"", "", "-1"},
         {"", "", "null"}},
        {"back-office activity",
         [](S& s, QObject* cx, const Ids& ids, std::function<void()> signal) {
             s.backOfficeActivityReportListCall(
                 1, "", "", "", std::get<2>(ids), cx,
                 [signal](std::optional<S::BackOfficeActivityReportListModel>) { signal(); });
         },
         R"({"logStatus":"","sortKey":"createdAt","sortBy":-1,"userId":{u},"page":1,"limit":10000000,)"
         R"("startDate":"","endDate":""})",
         {"", "", "-1"},
         {"", "", "null"}},
        {"same device, trades",
         [](S& s, QObject* cx, const Ids& ids, std::function<void()> signal) {
             s.sameDeviceIdByTradeListCall("", std::get<2>(ids), cx,
                                           [signal](std::optional<S::SameIpListModel>) { signal(); });
         },
         R"({"page":1,"limit":1000000,"search":"","userId":{u}})",
         {"", "", "-1"},
         {"", "", "null"}},
    };
    // Where a call passes the id through, its number kind shows on the wire: an integer gives -1
    // and a real gives -1.0. The round with reals therefore swaps the expected text for those
    // entries. Where -1 becomes "", the kind makes no difference.
    const auto all = Num::integer(-1);
    for (const List& l : lists) {
        SCOPED_TRACE(l.name);
        // Sends the row's call with the given ids and returns the body text, so each round below
        // compares one sent body with one filled template.
        const auto run = [&](const Ids& ids) {
            return bodyOf([&](auto signal) { l.start(calls, &context, ids, signal); });
        };
        // For total volume, {"exchangeId":{e}} is filled to {"exchangeId":""}; for trade margins
        // the same id ends as "exchangeId":-1.
        EXPECT_EQ(run({all, all, all}), fill(l.body, {{"e", l.allAs[0]}, {"s", l.allAs[1]}, {"u", l.allAs[2]}}));
        EXPECT_EQ(run({std::nullopt, std::nullopt, std::nullopt}),
                  fill(l.body, {{"e", l.noneAs[0]}, {"s", l.noneAs[1]}, {"u", l.noneAs[2]}}));
        // -1 read as a real is "ALL" too; every other id goes as it is.
        EXPECT_EQ(run({Num::real(-1), Num::real(-1), Num::real(-1)}),
                  fill(l.body, {{"e", std::string(l.allAs[0]) == "-1" ? "-1.0" : l.allAs[0]},
                                {"s", l.allAs[1]},
                                {"u", std::string(l.allAs[2]) == "-1" ? "-1.0" : l.allAs[2]}}));
        // Zero and a negative id other than -1 are the values most easily mistaken for "no id" or
        // "ALL". Trade margins must send "exchangeId":0 here, and the settlement "userId":-2.
        EXPECT_EQ(run({Num::integer(0), Num::integer(2101), Num::integer(-2)}),
                  fill(l.body, {{"e", "0"}, {"s", "2101"}, {"u", "-2"}}));
    }
}

// One body, two paths, two records: the log history's counters may be reals, the activity report's not.
TEST_F(ReportCallsTest, TheTwoChangeLogsReadTheirOwnRecords) {
    // The total count is written as 12.0 on purpose and the other counters as integers, so that
    // count is the one value on which the two records can disagree. The data list is empty and
    // plays no part.
    const nlohmann::json reply = {
        {"meta", {{"message", "ok"}, {"totalCount", 12.0}, {"currentPage", 1}, {"limit", 10000000}, {"totalPage", 1}}},
        {"data", nlohmann::json::array()},
        {"statusCode", 200}};
    const auto log = answered<S::UserLogListModel>("user-log/list", reply, [&](S::Done<S::UserLogListModel> done) {
        calls.userLogsListCall(1, "", "", "", std::nullopt, &context, std::move(done));
    });
    ASSERT_TRUE(log && log->meta);
    // The count keeps its real kind in the record and is not turned into an integer.
    EXPECT_EQ(log->meta->totalCount, Num::real(12));
    const auto activity = answered<S::BackOfficeActivityReportListModel>(
        "back-office-log/list", reply, [&](S::Done<S::BackOfficeActivityReportListModel> done) {
            calls.backOfficeActivityReportListCall(1, "", "", "", std::nullopt, &context, std::move(done));
        });
    // The completion did run, as answered checks, but with an empty optional: one counter of the
    // wrong kind rejects the whole reply, not just that field.
    EXPECT_FALSE(activity);
}

// A real status reaches the account report and the symbol-wise report as a success; the settlement's
// one data object comes through whole.
TEST_F(ReportCallsTest, RepliesReachTheirCallers) {
    // One reply serves both reports because they share a record type. It combines three forms they
    // must accept: a null meta, a quantity sent as text and a status of 200.0. The extra braces
    // around the row make data a list of one.
    const nlohmann::json rows = {{"meta", nullptr},
                                 {"data", {{{"symbolName", "GOLD24APRFUT"}, {"totalQuantity", "-100"}}}},
                                 {"statusCode", 200.0}};
    const auto account = answered<S::AccountSummaryNewListModel>(
        "account-summary-new/list", rows, [&](S::Done<S::AccountSummaryNewListModel> done) {
            calls.accountSummaryNewListCall(1, "", "", std::nullopt, std::nullopt, "", std::nullopt, &context,
                                            std::move(done));
        });
    ASSERT_TRUE(account);
    // The status stays a real in the record, so isSuccess has to accept 200.0 as well as 200.
    EXPECT_EQ(account->statusCode, Num::real(200));
    EXPECT_TRUE(account->isSuccess());
    // Stops the test before data[0] is read from an empty list.
    ASSERT_EQ(account->data.size(), 1u);
    // The text "-100" is read as the integer -100, sign included.
    EXPECT_EQ(account->data[0].totalQuantity, Num::integer(-100));
    const auto symbolWise = answered<S::AccountSummaryNewListModel>(
        "symbol-wise-position-report/list", rows, [&](S::Done<S::AccountSummaryNewListModel> done) {
            calls.symbolWisePositionListCall(1, "", "", std::nullopt, std::nullopt, "", std::nullopt, &context,
                                             std::move(done));
        });
    ASSERT_TRUE(symbolWise);
    EXPECT_TRUE(symbolWise->isSuccess());

    // Here data is one object and not a list: the rows sit inside it under profit, next to figures
    // that belong to the whole settlement.
    const nlohmann::json settlement = {
        {"data", {{"profit", {{{"userId", 31}, {"total", "1500.5"}}}}, {"plStatus", 1}, {"myPLTotal", 1500.5}}},
        {"statusCode", 200}};
    const auto settled = answered<S::SettlementListModel>(
        "settlement/list", settlement,
        [&](S::Done<S::SettlementListModel> done) { calls.settelementListCall("", "", &context, std::move(done)); });
    ASSERT_TRUE(settled && settled->data);
    // The total arrives as the text "1500.5" and is read as a real. at() throws on an empty list,
    // which fails the test instead of reading past the end.
    EXPECT_EQ(settled->data->profit.at(0).total, Num::real(1500.5));
    EXPECT_EQ(settled->data->plStatus, 1);
}

// The symbol-wise report's body and reply go to the REST debug output, only when it is on; the account
// report's, with the same filters, never.
TEST_F(ReportCallsTest, OnlyTheSymbolWiseReportWritesItsBodyAndReplyToTheDebugOutput) {
    // The message serves as a marker: finding it in the output shows that the reply was written
    // there, and not just the request body.
    const nlohmann::json reply = {
        {"meta", {{"message", "symbol-wise rows"}}}, {"data", nlohmann::json::array()}, {"statusCode", 200}};
    // The body for a call without ids: the missing user is "" while symbol and exchange are null,
    // as in the id table.
    const std::string body =
        R"({"page":1,"limit":40,"search":"","userId":"","startDate":"","endDate":"","symbolId":null,)"
        R"("exchangeId":null,"productType":""})";
    for (const bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "output on" : "output off");
        // Made before the call, so that nothing written during it is missed, and made anew in each
        // round, so the round with the output off does not search text from the round before.
        DebugCapture output(QStringLiteral("zoliq.rest"), enabled);
        const auto read = answered<S::AccountSummaryNewListModel>(
            "symbol-wise-position-report/list", reply, [&](S::Done<S::AccountSummaryNewListModel> done) {
                calls.symbolWisePositionListCall(1, "", "", std::nullopt, std::nullopt, "", std::nullopt, &context,
                                                 std::move(done));
            });
        ASSERT_TRUE(read);
        // Compared with enabled and not with true: one line demands the body when the output is on
        // and its absence when it is off.
        EXPECT_EQ(output.saw(body), enabled);
        EXPECT_EQ(output.saw("symbol-wise rows"), enabled);

        // Both reports run under the same capture, so this reply needs a message of its own to be
        // told apart from the symbol-wise one.
        const nlohmann::json accountReply = {
            {"meta", {{"message", "account rows"}}}, {"data", nlohmann::json::array()}, {"statusCode", 200}};
        const auto account = answered<S::AccountSummaryNewListModel>(
            "account-summary-new/list", accountReply, [&](S::Done<S::AccountSummaryNewListModel> done) {
                calls.accountSummaryNewListCall(7, "", "", std::nullopt, std::nullopt, "", std::nullopt, &context,
                                                std::move(done));
            });
        ASSERT_TRUE(account);
        // Page 7 marks the account report's body. The symbol-wise call above asked for page 1, so
        // its logged body cannot match this beginning.
        EXPECT_FALSE(output.saw(R"({"page":7,)"));
        EXPECT_FALSE(output.saw("account rows"));
    }
}

}  // namespace

}  // namespace report_calls_test
