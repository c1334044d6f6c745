/*
 * Checks, over a table of paged lists, that a next page goes out with the filters and dates its
 * page 1 carried, whatever the boxes or the clock hold by then. A table entry pairs a user and a
 * request path with a function that puts a controller on the registry and wraps it in a Driver, so
 * one test body can run over controllers of different types. The tests queue replies on the
 * fixture's server, drive the list and compare the request bodies recorded for its path. Order
 * matters: a reply is queued before the ask it answers, and the list settles before the next step.
 * Where today's date is part of the request, the controller and the test share a fake clock that
 * the test moves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "model/DateFormats.h"
#include "support/FakeTimeSource.h"
#include "support/SessionTest.h"
#include "support/Wait.h"
#include "ui/orders/AuditTradeListController.h"
#include "ui/orders/SuccessTradeListController.h"
#include "ui/orders/TradeListController.h"
#include "ui/reports/BulkTradeController.h"
#include "ui/reports/ClientAccountReportController.h"
#include "ui/reports/LoginHistoryController.h"
#include "ui/reports/SymbolWisePLController.h"
#include "ui/reports/SymbolWisePositionReportController.h"
#include "ui/reports/TradeLogController.h"
#include "ui/reports/TradeMarginController.h"
#include "ui/reports/UserScriptPositionTrackController.h"
#include "ui/tools/ScriptQuantityController.h"
#include "ui/userdetails/OrderListPopUpController.h"
#include "ui/userdetails/TradeListPopUpController.h"
#include "ui/userdetails/TradeMarginPopUpController.h"
#include "ui/users/UserListController.h"

namespace paged_list_filters_test {

using Js = nlohmann::json;
using constantModelClass::Type;

namespace {

// A list on the registry, driven through its frame: page 1, the next page, its filters.
struct Driver {
    // Has to be virtual: the tests hold a Driver pointer, and it is ListDriver's destructor that
    // takes the controller off the registry.
    virtual ~Driver() = default;
    virtual void askFirstPage() = 0;
    // The reload after an action or an event: page 1 of the list shown again.
    virtual void askShownAgain() = 0;
    // `finished` runs when the page has ended. It says nothing of success, so a caller that needs
    // the rows or the request has to check those itself.
    virtual void askNextPage(std::function<void()> finished) = 0;
    virtual bool isLoading() const = 0;
    // Changes the choices without asking for a list, so the test can put a next page between the
    // change and the next page 1.
    virtual void changeFilters() = 0;
};

// Binds the Driver calls to a concrete controller type. There is no common base class to rely on:
// a type fits when it has reload, reloadShown, loadMore and paging, and one that lacks any of them
// fails to compile in listCase.
template <class C>
struct ListDriver : Driver {
    ListDriver(AppCore& core, C* list, std::function<void(C&)> change)
        : core(core), list(list), change(std::move(change)) {}
    // Removes by type, so the next case that uses the same controller class starts without this
    // one. `core` must still be alive here, which holds because the driver is a local of the test
    // and the core belongs to the fixture.
    ~ListDriver() override { core.registry().removeType(typeid(C)); }
    void askFirstPage() override { list->reload(); }
    void askShownAgain() override { list->reloadShown(); }
    void askNextPage(std::function<void()> finished) override { list->loadMore(std::move(finished)); }
    bool isLoading() const override { return list->paging.isPageLoading(); }
    void changeFilters() override { change(*list); }

    AppCore& core;
    // Not owned: the unique_ptr went to the registry, and this pointer is good until the
    // destructor above removes the controller.
    C* list;
    std::function<void(C&)> change;
};

// One row of the table. The controller's type is hidden inside `open`, which lets lists of
// different classes stand in one vector.
struct Case {
    const char* name;
    const char* user;
    const char* path;  // the list's request
    // Builds the controller when called, not when the table is built, because the test has to sign
    // `user` in first.
    std::function<std::unique_ptr<Driver>(AppCore&)> open;
};

// A list made by `make`, set up by `prepare` before its first page, its filters all changed by `change`.
template <class C>
Case listCase(const char* name, const char* user, const char* path, std::function<std::unique_ptr<C>()> make,
              std::function<void(C&)> prepare, std::function<void(C&)> change) {
    // The three functions are captured by value since this lambda outlives the call to listCase.
    // The order inside is fixed: the controller goes on the registry, `prepare` sets it up there,
    // and only then is it wrapped. A load that the controller starts by itself while being
    // registered may therefore go out without what `prepare` sets; the tests wait for it and then
    // ask for a page 1 of their own.
    return {name, user, path, [make, prepare, change](AppCore& core) -> std::unique_ptr<Driver> {
                C* list = core.registry().put(make());
                prepare(*list);
                return std::make_unique<ListDriver<C>>(core, list, change);
            }};
}

// The maker for controllers that need no constructor argument. Those that take a clock or a string
// get a lambda in the table instead.
template <class C>
std::function<std::unique_ptr<C>()> plain() {
    return [] { return std::make_unique<C>(); };
}

// Fills the `prepare` or `change` place of a case that has nothing to do there.
template <class C>
void nothing(C&) {}

// The choices the filter boxes are changed to. Only the fields named here are filled in. The
// values matter only in being different from what the list had for its page 1, which the first
// test confirms by comparing the two page 1 bodies.
const myUserListModelClass::UserData pfUser{.userId = Num::integer(8)};
const exchangeListModelClass::ExchangeData pfExchange{.exchangeId = Num::integer(1), .name = QString("NSE")};
const allSymbolListModelClass::GlobalSymbolData pfSymbol{.symbolId = Num::integer(1111)};
// Uses one text for both fields, so the expected filter does not depend on which label a box would
// show.
Type pfType(const char* id) { return Type{QString::fromLatin1(id), QString::fromLatin1(id)}; }

// The report frame's exchange, symbol, user and dates.
template <class C>
void changeReportFilters(C& c) {
    c.selectedUser.set(pfUser);
    c.selectedExchange.set(pfExchange);
    c.selectedSymbol.set(pfSymbol);
    // These controllers keep their dates in startDateText and endDateText, while the symbol-wise
    // ones below have startDate and endDate, hence two templates rather than one.
    c.startDateText.set("2026-12-01");
    c.endDateText.set("2026-12-10");
}

// The filters of a symbol-wise report.
template <class C>
void changeSymbolWiseFilters(C& c) {
    c.selectedUser.set(pfUser);
    c.selectedExchange.set(pfExchange);
    c.selectedSymbol.set(pfSymbol);
    c.selectedProductType.set(pfType("intraday"));
    c.startDate.set("2026-12-01");
    c.endDate.set("2026-12-10");
}

// In milliseconds: 2 * 24 * 3600 * 1000 = 172,800,000, which still fits a 32-bit int (at most
// 2,147,483,647). A dozen times that would not.
constexpr int twoDaysMs = 2 * 24 * 3600 * 1000;

// The controller type is written out in each listCase call because a lambda cannot be used to
// deduce C from a std::function parameter; with C given, the lambda simply converts.
std::vector<Case> pfCases() {
    // Held by shared_ptr so that the maker and the change function of a case refer to the same
    // clock, and so that it lives on after this function returns.
    auto pendingClock = std::make_shared<FakeTimeSource>();
    auto tabClock = std::make_shared<FakeTimeSource>();
    return {
        listCase<TradeLogController>("Trade Logs", "admin1", "/api/v1/trade/log-list", plain<TradeLogController>(),
                                     nothing<TradeLogController>, changeReportFilters<TradeLogController>),
        listCase<LoginHistoryController>("Login History", "admin1", "/api/v1/user/login-history",
                                         plain<LoginHistoryController>(), nothing<LoginHistoryController>,
                                         [](LoginHistoryController& c) { c.selectedUser.set(pfUser); }),
        listCase<BulkTradeController>("Bulk Trades", "admin1", "/api/v1/bulk-trade-alert/list",
                                      plain<BulkTradeController>(), nothing<BulkTradeController>,
                                      changeReportFilters<BulkTradeController>),
        listCase<UserScriptPositionTrackController>(
            "User Script Position Tracking", "master1", "/api/v1/user-script-position-tracking/list",
            plain<UserScriptPositionTrackController>(), nothing<UserScriptPositionTrackController>,
            changeReportFilters<UserScriptPositionTrackController>),
        listCase<TradeMarginController>("Trade Margin", "admin1", "/api/v1/trade-margin/list",
                                        plain<TradeMarginController>(), nothing<TradeMarginController>,
                                        [](TradeMarginController& c) {
                                            c.selectedExchange.set(pfExchange);
                                            c.searchController.set("GOLD");
                                        }),
        listCase<ScriptMasterController>("Script Master", "master1", "/api/v1/trade-margin/list",
                                         plain<ScriptMasterController>(), nothing<ScriptMasterController>,
                                         [](ScriptMasterController& c) {
                                             // Same request path and same two filters as Trade
                                             // Margin above, but another controller class and
                                             // another user, so it needs a case of its own.
                                             c.selectedExchange.set(pfExchange);
                                             c.searchController.set("GOLD");
                                         }),
        listCase<ScriptQuantityController>(
            "Script Quantity", "admin1", "/api/v1/group-data-association/list", plain<ScriptQuantityController>(),
            [](ScriptQuantityController& c) {
                // The group is chosen before page 1, so the page 1 body already carries group 7.
                c.selectedGroup.set({.groupId = Num::integer(7), .name = QString("G")});
            },
            [](ScriptQuantityController& c) {
                // Must differ from the group 7 that `prepare` chose; setting the same one again
                // would change nothing in the request.
                c.selectedGroup.set({.groupId = Num::integer(9), .name = QString("H")});
                c.selectedUser.set(pfUser);
            }),
        listCase<TradeListController>(
            "Pending Orders", "admin1", "/api/v1/trade/list",
            [pendingClock] { return std::make_unique<TradeListController>(pendingClock); },
            nothing<TradeListController>,
            [pendingClock](TradeListController& c) {
                c.selectedUser.set(pfUser);
                c.selectedExchange.set(pfExchange);
                c.selectedSymbol.set(pfSymbol);
                c.selectedOrderType.set(pfType("limit"));
                // This list has no date boxes to set here: its request runs from two days before
                // the clock's today up to today. Moving the clock by two days shifts both dates,
                // which a next page must ignore just as it ignores the boxes.
                pendingClock->advance(twoDaysMs);
            }),
        listCase<SuccessTradeListController>(
            "Trades", "admin1", "/api/v1/trade/list",
            [] { return std::make_unique<SuccessTradeListController>(QString()); }, nothing<SuccessTradeListController>,
            [](SuccessTradeListController& c) {
                c.selectedUser.set(pfUser);
                c.selectedExchange.set(pfExchange);
                c.selectedSymbol.set(pfSymbol);
                c.selectedTradeStatus.set(pfType("executed"));
                c.selectedTradeType.set(pfType("buy"));
                c.startDate.set("2026-12-01");
                c.endDate.set("2026-12-10");
                c.searchText = "10.0.0.2";
            }),
        listCase<RejectionLogController>("Rejection Log", "superadmin", "/api/v1/reject-trade/list",
                                         plain<RejectionLogController>(), nothing<RejectionLogController>,
                                         [](RejectionLogController& c) {
                                             c.selectedUser.set(pfUser);
                                             c.selectedExchange.set(pfExchange);
                                             c.selectedSymbol.set(pfSymbol);
                                             c.selectedStatus.set(pfType("rejected"));
                                             c.startDate.set("2026-12-01");
                                             c.endDate.set("2026-12-10");
                                         }),
        listCase<DeletedTeadesController>("Deleted Trades", "admin1", "/api/v1/reject-trade/list",
                                          plain<DeletedTeadesController>(), nothing<DeletedTeadesController>,
                                          [](DeletedTeadesController& c) {
                                              c.selectedUser.set(pfUser);
                                              c.selectedExchange.set(pfExchange);
                                              c.selectedSymbol.set(pfSymbol);
                                          }),
        listCase<UserListController>("User List", "admin1", "/api/v1/user/child-list", plain<UserListController>(),
                                     nothing<UserListController>,
                                     [](UserListController& c) {
                                         c.selectedUserType.set({.roleId = Num::integer(3)});
                                         c.selectedStatus.set({.name = QString("Active"), .id = 1});
                                         c.searchController.set("cli");
                                     }),
        listCase<ClientAccountReportController>(
            "Account Report", "admin1", "/api/v1/account-summary-new/list", plain<ClientAccountReportController>(),
            nothing<ClientAccountReportController>, changeSymbolWiseFilters<ClientAccountReportController>),
        listCase<SymbolWisePositionReportController>(
            "Symbol Wise Position Report", "admin1", "/api/v1/symbol-wise-position-report/list",
            plain<SymbolWisePositionReportController>(), nothing<SymbolWisePositionReportController>,
            changeSymbolWiseFilters<SymbolWisePositionReportController>),
        listCase<SymbolWisePLController>("Symbol Wise P&L", "admin1", "/api/v1/symbol-wise-position-report/list",
                                         plain<SymbolWisePLController>(), nothing<SymbolWisePLController>,
                                         changeSymbolWiseFilters<SymbolWisePLController>),
        listCase<TradeListPopUpController>(
            "the user window's Trades", "master1", "/api/v1/trade/list", plain<TradeListPopUpController>(),
            [](TradeListPopUpController& c) { c.userId = Num::integer(9); },
            [](TradeListPopUpController& c) {
                // userId is left as `prepare` set it: it says whose orders the window shows and is
                // not one of the filters under test.
                c.selectedExchange.set(pfExchange);
                c.selectedSymbol.set(pfSymbol);
                c.selectedTradeStatus.set(pfType("pending"));
                c.fromDate.set("2026-12-01");
                c.toDate.set("2026-12-10");
            }),
        listCase<OrderListPopUpController>(
            "the user window's Pending Orders", "master1", "/api/v1/trade/list",
            [tabClock] { return std::make_unique<OrderListPopUpController>(tabClock); },
            [](OrderListPopUpController& c) { c.userId = Num::integer(9); },
            [tabClock](OrderListPopUpController& c) {
                c.selectedExchange.set(pfExchange);
                c.selectedSymbol.set(pfSymbol);
                c.selectedOrderType.set(pfType("limit"));
                tabClock->advance(twoDaysMs);
            }),
        listCase<TradeMarginPopUpController>(
            "the user window's Trade Margin", "master1", "/api/v1/user/get-user-wise-symbol-margin-list",
            plain<TradeMarginPopUpController>(), [](TradeMarginPopUpController& c) { c.userId.set(Num::integer(9)); },
            [](TradeMarginPopUpController& c) {
                c.selectedExchange.set(pfExchange);
                c.searchText.set("GOLD");
            }),
    };
}

// A list whose request carries dates: those it reaches back from today, or those the trader chose.
struct DatedCase {
    const char* name;
    // The same clock object that the maker in `list` hands to the controller, so advancing it here
    // moves the controller's idea of today.
    std::shared_ptr<FakeTimeSource> clock;
    // Otherwise the number of days between the start date and today, so 2 on the 10th asks from
    // the 8th.
    std::int64_t spanDays;  // 0: the trader's dates, which stay as chosen
    Case list;
};

// Used both to fill the boxes and as the expected request dates, so the two cannot drift apart.
const QString pfChosenStart = QStringLiteral("2026-12-01");
const QString pfChosenEnd = QStringLiteral("2026-12-10");

std::vector<DatedCase> pfDatedCases() {
    // A clock for each case, because the test moves it by 15 hours. With a shared one, a first
    // case going from 10:00 to 01:00 would leave the second to go from 01:00 to 16:00 of the same
    // day, and the check that the date changed would fail.
    const auto pendingClock = std::make_shared<FakeTimeSource>();
    const auto searchClock = std::make_shared<FakeTimeSource>();
    const auto chosenClock = std::make_shared<FakeTimeSource>();
    const auto tabClock = std::make_shared<FakeTimeSource>();
    // The Trades window's own first load waits on its clock; the test asks for the first list itself.
    const auto trades = [](std::shared_ptr<FakeTimeSource> clock,
                           std::function<void(SuccessTradeListController&)> set) {
        return listCase<SuccessTradeListController>(
            "Trades", "admin1", "/api/v1/trade/list",
            [clock] { return std::make_unique<SuccessTradeListController>(QString(), clock); },
            [set](SuccessTradeListController& c) {
                // Without this the window's own load could come due when the test advances the
                // clock, adding a request to the three that the test counts.
                c.isFirstLoadSkipped = true;
                set(c);
            },
            nothing<SuccessTradeListController>);
    };
    // The change functions are all empty here: this test moves the clock and never calls
    // changeFilters.
    return {
        {"Pending Orders", pendingClock, 2,
         listCase<TradeListController>(
             "Pending Orders", "admin1", "/api/v1/trade/list",
             [pendingClock] { return std::make_unique<TradeListController>(pendingClock); },
             nothing<TradeListController>, nothing<TradeListController>)},
        {"Trades searched by address", searchClock, SuccessTradeListController::searchSpanDays,
         trades(searchClock, [](SuccessTradeListController& c) { c.searchText = "203.0.113.5"; })},
        {"Trades between chosen dates", chosenClock, 0,
         trades(chosenClock,
                [](SuccessTradeListController& c) {
                    c.startDate.set(pfChosenStart);
                    c.endDate.set(pfChosenEnd);
                })},
        {"the user window's Pending Orders", tabClock, 2,
         listCase<OrderListPopUpController>(
             "the user window's Pending Orders", "master1", "/api/v1/trade/list",
             [tabClock] { return std::make_unique<OrderListPopUpController>(tabClock); },
             [](OrderListPopUpController& c) { c.userId = Num::integer(9); }, nothing<OrderListPopUpController>)},
    };
}

// `body` with its page number set to `page`.
std::string withPage(std::string body, int page) {
    // The closing comma is part of the match, so that a page such as 10 or 12 is not taken for
    // page 1.
    const std::string first = R"("page":1,)";
    const std::size_t at = body.find(first);
    // A body without page 1 comes back unchanged, so a caller comparing it with a later page sees
    // a mismatch instead of a crash.
    if (at == std::string::npos) return body;
    // For page 2, "page":1,"limit":40 becomes "page":2,"limit":40 and the rest of the text stays
    // byte for byte the same.
    return body.replace(at, first.size(), R"("page":)" + std::to_string(page) + ",");
}

}  // namespace

class PagedListFiltersTest : public SessionTest {
protected:
    void queuePage(const char* path) {
        // Four pages are promised so that the list may go on to pages 2 and 3; a reply without
        // paging numbers would allow no next page. The rows can be empty, since only the requests
        // are compared, but the data must still be an array and not null.
        server().queue(
            {{"method", "POST"},
             {"path", path},
             {"body",
              {{"statusCode", 200}, {"meta", {{"totalPage", 4}, {"totalCount", 160}}}, {"data", Js::array()}}}});
    }
    void queueFailure(const char* path) {
        server().queue({{"method", "POST"}, {"path", path}, {"status", 500}, {"body", "down"}});
    }
    // The bodies sent to `path`, in the order the server recorded them. They are kept as raw text,
    // so comparing two of them also compares key order and number format. Requests to other paths
    // are left out and do not disturb the counts.
    std::vector<std::string> bodies(const char* path) {
        std::vector<std::string> out;
        for (const Js& r : server().requests(path)) out.push_back(r["body"].get<std::string>());
        return out;
    }
    bool settled(const Driver& list) {
        // The replies are waited for only after the page load has ended; if it never ends, the
        // result is false without that second wait.
        return waitUntil([&] { return !list.isLoading(); }) && waitForReplies();
    }
    void nextPage(Driver& list) {
        bool ended = false;
        // Waits on the callback and not on isLoading, which might still be false right after the
        // ask. The Pending Orders list also calls back at once for a page it refuses, so it is the
        // later count of bodies that proves a request went out.
        list.askNextPage([&] { ended = true; });
        ASSERT_TRUE(waitUntil([&] { return ended; }));
    }
};

// Each paged list asks its later pages with the filters its page 1 went with, whatever the filter
// boxes hold meanwhile; a failed new list leaves the list shown, and its next page, as they were.
TEST_F(PagedListFiltersTest, LaterPagesRepeatTheFiltersOfPageOne) {
    for (const Case& k : pfCases()) {
        SCOPED_TRACE(k.name);
        signIn(k.user);
        std::unique_ptr<Driver> list = k.open(*core);
        // Lets any load the controller started by itself finish, so that its request falls before
        // the clearing below and its reply cannot take a queued one.
        ASSERT_TRUE(settled(*list));
        server().clearRequests();

        queuePage(k.path);
        list->askFirstPage();
        ASSERT_TRUE(settled(*list));
        // Done between page 1 and page 2 on purpose: from here on the boxes and the shown list
        // disagree.
        list->changeFilters();
        queuePage(k.path);
        nextPage(*list);

        // A new list with the changed filters fails: the one shown goes on.
        queueFailure(k.path);
        list->askFirstPage();
        ASSERT_TRUE(settled(*list));
        queuePage(k.path);
        // Asks for page 3, not 2: pages 1 and 2 are already shown, and the failed page 1 must not
        // have reset the count or replaced the remembered filters.
        nextPage(*list);

        const std::vector<std::string> sent = bodies(k.path);
        // Fatal, because the lines below index up to sent[3]. In order they are page 1, page 2,
        // the failed page 1 with the new filters, and page 3.
        ASSERT_EQ(sent.size(), 4u);
        // Makes sure withPage has something to replace in the two comparisons that use this body.
        EXPECT_NE(sent[0].find(R"("page":1,)"), std::string::npos) << sent[0];
        EXPECT_EQ(sent[1], withPage(sent[0], 2));
        // Also guards the test itself: if the change did not reach the request, the page 2 check
        // above would pass without proving anything.
        EXPECT_NE(sent[2], sent[0]) << "the changed filters go with the next page 1";
        EXPECT_EQ(sent[3], withPage(sent[0], 3));
        // The controller leaves the registry before the server is reset, so the old list is no
        // longer there when the next case starts queuing.
        list.reset();
        server().reset();
    }
}

// A list left open over midnight asks for the new day when it loads again; its next page keeps the
// dates of the page 1 it follows; dates the trader chose stay as chosen.
TEST_F(PagedListFiltersTest, AReloadOverMidnightAsksForTheNewDay) {
    for (const DatedCase& k : pfDatedCases()) {
        SCOPED_TRACE(k.name);
        // The start and end date the request should carry when the clock shows `today`. A span of
        // 2 takes off 2 * 86,400 * 1,000,000 = 172,800,000,000 microseconds, too much for 32 bits,
        // which is why the product is made in 64.
        const auto dates = [&](const DateTime& today) -> std::pair<std::string, std::string> {
            if (k.spanDays == 0) return {pfChosenStart.toStdString(), pfChosenEnd.toStdString()};
            const DateTime from =
                DateTime::fromEpochMicros(today.epochMicros() - k.spanDays * 86400LL * 1'000'000, false);
            return {utilities::shortDateForBackend(from).toStdString(),
                    utilities::shortDateForBackend(today).toStdString()};
        };
        signIn(k.list.user);
        std::unique_ptr<Driver> list = k.list.open(*core);
        ASSERT_TRUE(settled(*list));
        // A reload of the shown list needs a list to be shown, and the Trades cases skip their own
        // first load. No reply is queued for this one, as its content and its request are not
        // checked.
        list->askFirstPage();
        ASSERT_TRUE(settled(*list));
        server().clearRequests();

        // Taken from the case's clock, the one the controller reads, so the expected dates do not
        // depend on the day the test runs.
        const DateTime before = k.clock->now();
        queuePage(k.list.path);
        list->askShownAgain();
        ASSERT_TRUE(settled(*list));
        // From mid-morning to one past midnight.
        k.clock->advance(15 * 3600 * 1000);
        const DateTime after = k.clock->now();
        // Confirms that the 15 hours crossed midnight. If they had not, a list that kept its old
        // dates would pass the checks below.
        ASSERT_NE(utilities::shortDateForBackend(before), utilities::shortDateForBackend(after));
        queuePage(k.list.path);
        list->askShownAgain();
        ASSERT_TRUE(settled(*list));
        queuePage(k.list.path);
        // Asked after midnight, following the page 1 that was reloaded after midnight, so both
        // carry the new day.
        nextPage(*list);

        const std::vector<std::string> raw = bodies(k.list.path);
        ASSERT_EQ(raw.size(), 3u);
        std::vector<Js> sent;
        // Parsed to pick out the two dates; `raw` is kept beside it for the whole-text comparison
        // of the next page.
        for (const std::string& body : raw) sent.push_back(Js::parse(body));
        const auto [startBefore, endBefore] = dates(before);
        EXPECT_EQ(sent[0]["startDate"], startBefore);
        EXPECT_EQ(sent[0]["endDate"], endBefore);
        const auto [startAfter, endAfter] = dates(after);
        // For the case with chosen dates, `dates` gives the same pair before and after, so these
        // lines check that the reload left them alone.
        EXPECT_EQ(sent[1]["startDate"], startAfter) << "the reload after midnight";
        EXPECT_EQ(sent[1]["endDate"], endAfter) << "the reload after midnight";
        EXPECT_EQ(raw[2], withPage(raw[1], 2)) << "a next page repeats its page 1";
        list.reset();
        server().reset();
    }
}

}  // namespace paged_list_filters_test
