/*
 * Drives the audit report controllers against a test server and checks the request bodies they
 * send, the cells they show, the tables they export and the windows they open. A test queues its
 * replies first, because most of these controllers start loading as soon as `open` registers them,
 * then waits with `settled` before it reads rows. A reply queued under a hold name stays out until
 * the test releases it, which is how overlapping loads are put in a chosen order. Exports and user
 * windows go through process-wide hooks, which two recorder structs take over for the length of a
 * test.
 */
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/ScreenIds.h"
#include "support/ScopedTimeZone.h"
#include "support/SessionTest.h"
#include "ui/grid/GridFrame.h"
#include "ui/grid/GridSortModel.h"
#include "ui/orders/SuccessTradeListController.h"
#include "ui/orders/TradesWindows.h"
#include "ui/reports/AuditReportScreens.h"
#include "ui/reports/ReportExports.h"
#include "ui/userdetails/UserWindowOpeners.h"
#include "ui/widgets/DropDownButton.h"

namespace audit_reports_test {

using Js = nlohmann::json;

namespace {

// The paths serve both as the key for queued replies and as the filter for recorded requests.
// Trade Margin and Script Master share `arMargins`, so those two tests queue and count on the same
// path.
const char* const arIpTrades = "/api/v1/frequent-trades-by-ip/list";
const char* const arIpUsers = "/api/v1/user/frequent-users-by-ip/list";
const char* const arDeviceTrades = "/api/v1/frequent-trades-by-deviceId/list";
const char* const arDeviceUsers = "/api/v1/user/frequent-users-by-deviceId/list";
const char* const arBulk = "/api/v1/bulk-trade-alert/list";
const char* const arMargins = "/api/v1/trade-margin/list";
const char* const arTracking = "/api/v1/user-script-position-tracking/list";

// The totals are free of the rows given: `arPage(2, 41, ...)` with one row announces a second page
// and a count of 41 while the grid holds a single row.
Js arPage(int totalPage, int totalCount, Js data) {
    return {{"statusCode", 200}, {"meta", {{"totalPage", totalPage}, {"totalCount", totalCount}}}, {"data", data}};
}

// A same-IP row: the address (or device), its count and the users with their ids.
Js arSameRow(const char* key, const char* value, const char* count, std::vector<std::pair<int, const char*>> users) {
    // An explicit array keeps an empty user list as `[]`; a default `Js` would be sent as null.
    Js details = Js::array();
    std::string csv;
    for (const auto& [id, name] : users) {
        details.push_back({{"userId", id}, {"userName", name}, {"role", 4}});
        // A comma goes in front of each name but the first, so users c1 and c2 give "c1,c2". The
        // export is checked against this text, while the user links are checked against
        // `userDetails`.
        csv += (csv.empty() ? "" : ",") + std::string(name);
    }
    // The count goes out as a JSON string such as "5", not as a number, so a sort by COUNT works
    // from text that holds digits.
    return {{key, value}, {"userCount", count}, {"userDetails", details}, {"userNamesCSV", csv}};
}

// The tables the exports were handed.
struct ArExports {
    // One shape serves both kinds of export. The Excel callback gets no title, so its records hold
    // an empty one.
    struct Written {
        QString fileName;
        QString title;
        QStringList headers;
        QList<QStringList> rows;
    };
    std::vector<Written> pdf;
    std::vector<Written> excel;
    // The two callbacks take their arguments in different orders: rows come first for PDF and last
    // for Excel. Both capture `this`, so the struct has to stay where it was built and must not be
    // copied or moved.
    reportExports::Exporter exporter{
        [this](const QList<QStringList>& rows, const QString& fileName, const QString& title,
               const QStringList& headers, double) { pdf.push_back({fileName, title, headers, rows}); },
        [this](const QString& fileName, const QStringList& headers, const QList<QStringList>& rows) {
            excel.push_back({fileName, QString(), headers, rows});
        }};
    ArExports() { reportExports::setExporter(&exporter); }
    // The hook holds a pointer to a member of this struct, so it has to be reset before the struct
    // goes; otherwise a later export would call into a dead stack object.
    ~ArExports() { reportExports::setExporter(nullptr); }
};

// Records what the user-window openers were asked to open.
struct ArOpeners {
    // Arguments are stored in tap order, so a test can check both how many windows were asked for
    // and what each one was given.
    std::vector<popUpFunctions::UserDetailsArgs> details;
    std::vector<popUpFunctions::OpenPositionArgs> positions;
    ArOpeners() {
        popUpFunctions::UserWindowOpeners openers;
        openers.userDetails = [this](const popUpFunctions::UserDetailsArgs& a) { details.push_back(a); };
        openers.openPosition = [this](const popUpFunctions::OpenPositionArgs& a) { positions.push_back(a); };
        popUpFunctions::setUserWindowOpeners(openers);
    }
    // Replacing the openers with an empty set drops the lambdas that captured `this`, so no later
    // tap can write to the destroyed vectors.
    ~ArOpeners() { popUpFunctions::setUserWindowOpeners({}); }
};

}  // namespace

// Fixture that adds the controller and request helpers shared by the tests below to the signed-in
// session of `SessionTest`.
class AuditReportsTest : public SessionTest {
protected:
    void TearDown() override {
        // Tapping an address or a symbol registers a Trades controller that no test removes
        // itself. It goes here, before the base class takes the session down.
        core->registry().removeType(typeid(SuccessTradeListController));
        SessionTest::TearDown();
    }
    template <class C>
    C* open(const QString& user = "admin1") {
        // Sign-in comes first and its requests are wiped, so that the counts in a test start with
        // what the controller itself asks. The registry takes ownership; the returned pointer is
        // good while the controller stays registered.
        signIn(user);
        server().clearRequests();
        return core->registry().put(std::make_unique<C>());
    }
    std::vector<std::string> bodies(const char* path) {
        std::vector<std::string> out;
        // Bodies are kept as the raw text sent, in recorded order, so `front()` is the opening
        // request and `back()` the latest. Comparing text rather than parsed JSON makes key order
        // part of the check.
        for (const Js& r : server().requests(path)) out.push_back(r["body"].get<std::string>());
        return out;
    }
    void queueReply(const char* path, const Js& body, const char* hold = nullptr) {
        Js entry = {{"method", "POST"}, {"path", path}, {"status", 200}, {"body", body}};
        // The key is added just for a named hold; without it the entry is an ordinary reply. A
        // held reply needs a matching `release` call before its rows can arrive.
        if (hold) entry["hold"] = hold;
        server().queue(entry);
    }
    template <class C>
    bool settled(C* c) {
        // All three flags are needed: a next page and Script Master's View run with
        // `isViewLoading` false, so waiting on that flag alone would end before their reply.
        return waitUntil([&] { return !c->isViewLoading() && !c->isClearLoading() && !c->isLoadRunning(); });
    }
    template <class C>
    QString cellText(C* c, int row, const QString& title) {
        // The title must belong to the layout now in use, since `columnOf` gives -1 for a column
        // that is not there. Rows count in load order, not in the order a sort shows.
        return c->rows.cellAt(row, c->rows.columnOf(title)).text;
    }
};

// The four lists by (IP / Device, Trade / User), through Apply or Clear: the path asked, the layout
// read for it and the name of its first cell. Clear sets Trade again and keeps the IP / Device choice.
TEST_F(AuditReportsTest, SameIpPicksItsListAndLayoutByTheChoices) {
    // The two choices are what is picked before the button is pressed; the path and title are what
    // must come of it.
    struct Case {
        bool byIp;
        bool byTrade;
        bool clear;
        const char* path;
        const char* firstTitle;
    };
    // The last two rows pick User and then press Clear, yet expect a Trade path: {false, false,
    // true} must ask the device trades list, because Clear restores Trade and leaves Device alone.
    const Case cases[] = {
        {true, true, false, arIpTrades, "IP ADDRESS"},      {true, false, false, arIpUsers, "IP ADDRESS"},
        {false, true, false, arDeviceTrades, "DEVICE ID"},  {false, false, false, arDeviceUsers, "DEVICE ID"},
        {true, false, true, arIpTrades, "IP ADDRESS"},      {false, false, true, arDeviceTrades, "DEVICE ID"},
    };
    auto* c = open<SameIPListController>();
    EXPECT_FALSE(c->isFilterOpen()) << "the filter panel starts closed";
    EXPECT_TRUE(c->isViewLoading());
    ASSERT_TRUE(settled(c));
    ASSERT_EQ(bodies(arIpTrades).size(), 1u);
    // The limit of 1000000 asks for the list as one page, unlike the 40 of the other reports. With
    // no user chosen the id is null, not an empty string.
    EXPECT_EQ(bodies(arIpTrades).front(), R"({"page":1,"limit":1000000,"search":"","userId":null})");
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.path) + (k.clear ? " by Clear" : " by Apply") + (k.byTrade ? " Trade" : " User"));
        // Wiping the record for each case lets the counts below stand for that case alone.
        server().clearRequests();
        c->isSearchByIP.set(k.byIp);
        c->isSearchByTrade.set(k.byTrade);
        EXPECT_TRUE(server().requests().empty()) << "a pick loads nothing";
        if (k.clear) {
            c->onClear();
            EXPECT_TRUE(c->isClearLoading());
        } else {
            c->onApply();
            EXPECT_TRUE(c->isViewLoading());
        }
        ASSERT_TRUE(settled(c));
        EXPECT_EQ(bodies(k.path).size(), 1u);
        // Together with the count on the expected path, a total of one shows that none of the
        // other three lists was asked as well.
        EXPECT_EQ(server().requests().size(), 1u);
        ASSERT_FALSE(c->columnList.empty());
        EXPECT_EQ(c->columnList.front().title.value_or(""), k.firstTitle);
        EXPECT_EQ(c->rows.columnOf(k.firstTitle), 0);
        EXPECT_EQ(c->isSearchByIP(), k.byIp);
        // After Clear the choice must read Trade even where the case picked User, so `k.clear`
        // alone makes the expected value true.
        EXPECT_EQ(c->isSearchByTrade(), k.clear || k.byTrade);
        EXPECT_EQ(c->shownByIp(), k.byIp);
    }
}

// The search goes trimmed with the chosen user; Clear drops the user and the text; a reply for an
// earlier choice is dropped, and the rows shown are the last choice's with its layout.
TEST_F(AuditReportsTest, SameIpTrimsTheSearchAndDropsAnOvertakenChoice) {
    auto* c = open<SameIPListController>();
    ASSERT_TRUE(settled(c));
    c->searchController.set("  10.0.0.7 ");
    c->selectedUser.set({.userId = Num::integer(31)});
    c->onApply();
    ASSERT_TRUE(settled(c));
    // The blanks on both sides of the typed text are gone, and the user id goes as the number 31.
    EXPECT_EQ(bodies(arIpTrades).back(), R"({"page":1,"limit":1000000,"search":"10.0.0.7","userId":31})");

    // This reply answers the Apply below but is held, so the IP load is still running when the
    // choice changes.
    queueReply(arIpTrades, arPage(1, 1, Js::array({arSameRow("ipAddress", "10.9.9.9", "2", {{41, "c1"}})})), "old");
    c->onApply();
    // Replies are queued by path. Switching to Device before Clear sends the second load to
    // another path, so it cannot pick up the held reply.
    c->isSearchByIP.set(false);
    queueReply(arDeviceTrades, arPage(1, 1, Js::array({arSameRow("deviceId", "dev-7", "3", {{41, "c1"}})})));
    c->onClear();
    EXPECT_FALSE(c->isViewLoading()) << "the overtaken Apply ends at once";
    ASSERT_TRUE(settled(c));
    EXPECT_EQ(bodies(arDeviceTrades).back(), R"({"page":1,"limit":1000000,"search":"","userId":null})");
    EXPECT_EQ(c->searchController(), "");
    EXPECT_FALSE(c->selectedUser().userId);
    // The overtaken reply is let go after the newer one has settled, so it arrives last. Waiting
    // for it matters: without the wait the checks below could pass merely because it had not come
    // in yet.
    server().release("old");
    ASSERT_TRUE(waitForReplies());
    ASSERT_EQ(c->rows.rowCount(), 1);
    EXPECT_EQ(cellText(c, 0, "DEVICE ID"), "dev-7");
    EXPECT_EQ(c->rows.columnOf("IP ADDRESS"), -1);
    EXPECT_EQ(c->totalRecord(), 1) << "the strip counts the rows held";
}

// In a trades list a tap on an address hands the text of the row tapped, through the sort, to the
// Trades window; a user link opens that user; a users list's address takes no tap. The exports
// write the server's name list.
TEST_F(AuditReportsTest, SameIpHandsTheTappedAddressToTradesAndOpensTheUser) {
    ArOpeners openers;
    ArExports exports;
    queueReply(arIpTrades, arPage(1, 3,
                                  Js::array({arSameRow("ipAddress", "10.0.0.1", "2", {{41, "c1"}, {42, "c2"}}),
                                             arSameRow("ipAddress", "10.0.0.2", "5", {{43, "c3"}}),
                                             arSameRow("ipAddress", "10.0.0.3", "3", {{44, "c4"}})})));
    auto* c = open<SameIPListController>();
    ASSERT_TRUE(settled(c));
    SameIPListScreen screen;
    screen.resize(900, 400);
    screen.build();
    GridFrame& grid = *screen.grid();
    grid.sortModel()->sort(c->rows.columnOf("COUNT"), Qt::DescendingOrder);
    flushEvents();
    const int top = grid.sourceRow(0);
    const GridCell ip = c->rows.cellAt(top, c->rows.columnOf("IP ADDRESS"));
    EXPECT_EQ(ip.text, "10.0.0.2");
    EXPECT_TRUE(ip.isUnderlined);
    ASSERT_TRUE(ip.onClickValue);
    ip.onClickValue();
    // The Trades controller may not be registered yet when the tap returns, so its arrival is
    // waited for before it is read.
    ASSERT_TRUE(waitUntil([&] { return core->registry().find<SuccessTradeListController>() != nullptr; }));
    EXPECT_EQ(core->registry().find<SuccessTradeListController>()->searchText, "10.0.0.2");
    EXPECT_EQ(core->state().currentOpenedScreen, "Trades");

    // Shown row 2 is the address with count 2, whose users are c1 and c2. Tapping the second link
    // must therefore give id 42, not the first user of the row.
    const GridCell users = c->rows.cellAt(grid.sourceRow(2), c->rows.columnOf("USER NAME"));
    ASSERT_EQ(users.users.size(), 2u);
    ASSERT_TRUE(users.onTapUser);
    users.onTapUser(users.users[1]);
    ASSERT_EQ(openers.details.size(), 1u);
    EXPECT_EQ(openers.details.back().userId->toInt(), 42);
    EXPECT_EQ(openers.details.back().userName, "c2");
    // The value comes from the `role` of 4 that `arSameRow` gives its users.
    EXPECT_EQ(openers.details.back().roll, 4);

    c->onClickExcel();
    c->onClickPDF();
    ASSERT_EQ(exports.excel.size(), 1u);
    EXPECT_EQ(exports.excel[0].fileName, "SameIPAddressList.xlsx");
    EXPECT_EQ(exports.pdf[0].fileName, "SameIPAddressList");
    EXPECT_EQ(exports.pdf[0].title, "Same IP Address List");
    EXPECT_EQ(exports.excel[0].headers, (QStringList{"IP ADDRESS", "COUNT", "USER NAME"}));
    EXPECT_EQ(exports.excel[0].rows[0], (QStringList{"10.0.0.1", "2", "c1,c2"})) << "load order, the CSV names";

    // The address column has the same title in the users list, so the absence of a tap must come
    // from the Trade / User choice and not from the column name.
    queueReply(arIpUsers, arPage(1, 1, Js::array({arSameRow("ipAddress", "10.0.0.9", "2", {{41, "c1"}})})));
    c->isSearchByTrade.set(false);
    c->onApply();
    ASSERT_TRUE(settled(c));
    const GridCell plain = c->rows.cellAt(0, c->rows.columnOf("IP ADDRESS"));
    EXPECT_FALSE(plain.isUnderlined);
    EXPECT_FALSE(plain.onClickValue);
}

// Bulk trades: the opening body in its key order, the filters as ids or "", quantities with 2
// decimals on screen and as sent in the exports.
TEST_F(AuditReportsTest, BulkTradesSendTheFiltersAndExportQuantitiesAsSent) {
    // The zone is pinned so the date check does not depend on the machine: 06:30 UTC plus 5:30 is
    // 12:00:00 PM.
    ScopedTimeZone zone("Asia/Kolkata");
    ArExports exports;
    // One whole and one fractional quantity tell the two formats apart: 1500 and 12.5 show as
    // "1500.00" and "12.50" but export as "1500" and "12.5".
    queueReply(arBulk, arPage(1, 1,
                              Js::array({{{"bulkTradeAlertId", 5}, {"exchangeName", "NSE"}, {"symbolTitle", "ACME"},
                                          {"buyTotalQuantity", 1500}, {"sellTotalQuantity", 12.5},
                                          {"totalQuantity", 1512.5}, {"endDate", "2026-12-15T06:30:00.000Z"}}})));
    auto* c = open<BulkTradeController>();
    EXPECT_TRUE(c->isFilterOpen());
    ASSERT_TRUE(settled(c));
    EXPECT_EQ(bodies(arBulk).front(), R"({"page":1,"limit":40,"search":"","exchangeId":"","symbolId":"",)"
                                      R"("userId":"","sortKey":"createdAt","sortBy":-1})");
    EXPECT_EQ(cellText(c, 0, "BUY TOTAL QTY"), "1500.00");
    EXPECT_EQ(cellText(c, 0, "SELL TOTAL QTY"), "12.50");
    EXPECT_EQ(cellText(c, 0, "DATE & TIME"), "15/12/2026 12:00:00 PM");
    c->onClickExcel();
    c->onClickPDF();
    ASSERT_EQ(exports.excel.size(), 1u);
    EXPECT_EQ(exports.excel[0].fileName, "BulkTrade.xlsx");
    EXPECT_EQ(exports.pdf[0].fileName, "BulkTrades");
    EXPECT_EQ(exports.pdf[0].title, "Bulk Trades");
    // Values are found by their header, so the check holds whatever the order of the columns.
    const QStringList& headers = exports.excel[0].headers;
    const QStringList& row = exports.excel[0].rows[0];
    EXPECT_EQ(row[headers.indexOf("BUY TOTAL QTY")], "1500");
    EXPECT_EQ(row[headers.indexOf("SELL TOTAL QTY")], "12.5");
    EXPECT_EQ(exports.pdf[0].rows, exports.excel[0].rows);

    // An id of -1 stands for all exchanges and goes out as "" here; Trade Margin sends the same
    // choice as -1.
    c->selectedExchange.set({.exchangeId = Num::integer(-1)});
    c->selectedSymbol.set({.symbolId = Num::integer(77)});
    c->selectedUser.set({.userId = Num::integer(41)});
    c->onView();
    ASSERT_TRUE(settled(c));
    EXPECT_EQ(bodies(arBulk).back(), R"({"page":1,"limit":40,"search":"","exchangeId":"","symbolId":77,)"
                                     R"("userId":41,"sortKey":"createdAt","sortBy":-1})");
}

// A SYMBOL tap opens Trades over the window with the row's exchange and symbol set before its first
// load; a row short of any of the five values, or an open order window, opens nothing at all.
TEST_F(AuditReportsTest, BulkTradeSymbolTapSetsTheTradesFilter) {
    // The complete row, from which the loop makes five more, each lacking a different key. Row 0
    // stays whole and rows 1 to 5 are the short ones.
    const Js whole = {{"bulkTradeAlertId", 1}, {"exchangeId", 1},      {"exchangeName", "NSE"},
                      {"symbolId", 1111},      {"symbolName", "ACME"}, {"symbolTitle", "ACME 25DEC"}};
    Js rows = Js::array({whole});
    for (const char* missing : {"exchangeId", "exchangeName", "symbolId", "symbolName", "symbolTitle"}) {
        Js row = whole;
        row.erase(missing);
        // The size is read before the push, so the copies get ids 2 to 6 and stay distinct from
        // the whole row's 1.
        row["bulkTradeAlertId"] = rows.size() + 1;
        rows.push_back(row);
    }
    queueReply(arBulk, arPage(1, 6, rows));
    auto* c = open<BulkTradeController>();
    ASSERT_TRUE(settled(c));
    ASSERT_EQ(c->rows.rowCount(), 6);
    const QString before = core->state().currentOpenedScreen;
    // The short rows are tapped before the whole one, because a successful tap registers the
    // Trades controller and changes the current screen, which would spoil both checks in this
    // loop.
    for (int i = 1; i < 6; ++i) {
        SCOPED_TRACE(i);
        const GridCell symbol = c->rows.cellAt(i, c->rows.columnOf("SYMBOL"));
        // Even a short row has a tap handler, so the refusal happens inside the tap and has to be
        // tested by making it.
        ASSERT_TRUE(symbol.onClickValue);
        symbol.onClickValue();
        EXPECT_EQ(core->state().currentOpenedScreen, before);
        EXPECT_FALSE(core->registry().isRegistered<SuccessTradeListController>());
    }
    const GridCell symbol = c->rows.cellAt(0, c->rows.columnOf("SYMBOL"));
    EXPECT_TRUE(symbol.isUnderlined);
    EXPECT_FALSE(c->rows.cellAt(0, c->rows.columnOf("EXCHANGE")).onClickValue);
    symbol.onClickValue();
    // Nothing is awaited between the tap and this lookup, so the filters checked below must
    // already be set when the tap returns.
    auto* trades = core->registry().find<SuccessTradeListController>();
    ASSERT_NE(trades, nullptr);
    EXPECT_EQ(core->state().currentOpenedScreen, "Trades");
    EXPECT_EQ(trades->selectedExchange().exchangeId->toInt(), 1);
    EXPECT_EQ(trades->selectedExchange().name.value_or(""), "NSE");
    EXPECT_EQ(trades->selectedSymbol().symbolId->toInt(), 1111);
    EXPECT_EQ(trades->selectedSymbol().symbolName.value_or(""), "ACME");
    EXPECT_EQ(trades->selectedSymbol().symbolTitle.value_or(""), "ACME 25DEC");
    EXPECT_TRUE(trades->searchText.isEmpty());
}

// Trade Margin opens idle; View asks with the search as typed and -1 for no exchange or "ALL";
// Clear empties the grid without a request, keeps the count and drops a reply still out.
TEST_F(AuditReportsTest, TradeMarginOpensIdleAndClearsWithoutARequest) {
    ArExports exports;
    auto* c = open<TradeMarginController>();
    // Pending events are run first, so that a load put off to the event loop would show up in the
    // checks below.
    flushEvents();
    EXPECT_FALSE(c->isViewLoading());
    EXPECT_FALSE(c->hasRows());
    EXPECT_EQ(c->totalRecord(), 0);
    EXPECT_TRUE(server().requests(arMargins).empty());

    struct Case {
        const char* name;
        std::function<void()> choose;
        const char* body;
    };
    // The cases build on one another, since nothing resets the controller between them: the third
    // still carries the " acme " typed in the second. Its blanks must stay, unlike in the Same IP
    // search.
    const Case cases[] = {
        {"nothing chosen", [] {},
         R"({"page":1,"limit":40,"search":"","sortKey":"createdAt","sortBy":-1,"exchangeId":-1})"},
        {"ALL and a search", [&] {
             c->selectedExchange.set({.exchangeId = Num::integer(-1)});
             c->searchController.set(" acme ");
         },
         R"({"page":1,"limit":40,"search":" acme ","sortKey":"createdAt","sortBy":-1,"exchangeId":-1})"},
        {"an exchange", [&] { c->selectedExchange.set({.exchangeId = Num::integer(2)}); },
         R"({"page":1,"limit":40,"search":" acme ","sortKey":"createdAt","sortBy":-1,"exchangeId":2})"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.choose();
        c->onView();
        EXPECT_TRUE(c->isViewLoading());
        ASSERT_TRUE(settled(c));
        EXPECT_EQ(bodies(arMargins).back(), k.body);
    }

    // Two pages and a count of 41 against a limit of 40 leave a next page for `handleLoadMoreRows`
    // to ask for further down.
    queueReply(arMargins, arPage(2, 41,
                                 Js::array({{{"symbolId", 9}, {"exchangeName", "MCX"}, {"symbolTitle", "GOLD"},
                                             {"tradeMargin", 10}, {"tradeMarginAmount", 12.5}}})));
    c->onView();
    ASSERT_TRUE(settled(c));
    EXPECT_EQ(cellText(c, 0, "MARGIN (%)"), "10.00");
    EXPECT_EQ(cellText(c, 0, "MARGIN (AMOUNT)"), "12.50");
    EXPECT_EQ(cellText(c, 0, "EXPIRY DATE"), "");
    c->onClickExcel();
    ASSERT_EQ(exports.excel.size(), 1u);
    EXPECT_EQ(exports.excel[0].fileName, "TradeMargin.xlsx");
    EXPECT_EQ(exports.excel[0].headers,
              (QStringList{"EXC.", "SCRIPT", "EXPIRY DATE", "MARGIN (%)", "MARGIN (AMOUNT)"}));
    EXPECT_EQ(exports.excel[0].rows[0], (QStringList{"MCX", "GOLD", "", "10", "12.5"}));

    queueReply(arMargins, arPage(2, 41, Js::array({{{"symbolId", 10}}})), "late");
    bool ended = false;
    // The expected total is one more than now, for the next page. The same number is checked again
    // after Clear, which shows that Clear added no request.
    const std::size_t asked = bodies(arMargins).size() + 1;
    c->handleLoadMoreRows([&] { ended = true; });
    EXPECT_FALSE(c->isViewLoading()) << "the grid stays during a next page";
    // The page's request must be in before Clear is checked for asking nothing more.
    ASSERT_TRUE(waitUntil([&] { return bodies(arMargins).size() == asked; }));
    c->onClear();
    // Clear has to run the completion callback of the page it overtakes, though its reply is still
    // held; otherwise the caller would go on waiting for that page.
    EXPECT_TRUE(ended);
    EXPECT_FALSE(c->isLoadRunning());
    EXPECT_EQ(bodies(arMargins).size(), asked);
    EXPECT_FALSE(c->hasRows());
    EXPECT_EQ(c->totalRecord(), 41) << "the strip keeps its count";
    EXPECT_EQ(c->searchController(), "");
    EXPECT_FALSE(c->selectedExchange().exchangeId);
    // With the late page delivered, a grid that is still empty shows the reply was dropped and not
    // added after Clear.
    server().release("late");
    ASSERT_TRUE(waitForReplies());
    EXPECT_FALSE(c->hasRows());
}

// Script Master loads as it opens; View keeps the old rows without a loading view until the reply;
// a second tap while a load runs supersedes it, never doubling the rows.
TEST_F(AuditReportsTest, ScriptMasterKeepsItsRowsUntilTheReplyAndNeverDoubles) {
    ArExports exports;
    queueReply(arMargins, arPage(1, 1, Js::array({{{"symbolId", 1}, {"symbolTitle", "OLD"}}})));
    auto* c = open<ScriptMasterController>("master1");
    EXPECT_TRUE(c->isViewLoading()) << "the first load shows the loading view";
    ASSERT_TRUE(settled(c));
    EXPECT_EQ(bodies(arMargins).size(), 1u);

    // Both loads below get this same two-row page, so a reply added to the other's rows would give
    // 4 rows. The null `tradeAttribute` and the absent expiry date must both export as empty text.
    const Js fresh = arPage(1, 2, Js::array({{{"symbolId", 2}, {"symbolTitle", "NEW"}, {"exchangeName", "NSE"},
                                              {"tradeAttribute", nullptr}, {"allowTradeValue", "Yes"}},
                                             {{"symbolId", 3}, {"symbolTitle", "NEWER"}}}));
    // Queue order decides who gets what: View takes "first" and Clear, which supersedes it, takes
    // "second".
    queueReply(arMargins, fresh, "first");
    queueReply(arMargins, fresh, "second");
    c->onView();
    EXPECT_FALSE(c->isViewLoading());
    EXPECT_EQ(cellText(c, 0, "SCRIPT"), "OLD") << "the old rows stay until the reply";
    c->selectedExchange.set({.exchangeId = Num::integer(1)});
    // Clear reloads here, unlike in Trade Margin, but without a clear-loading state. The exchange
    // set just above must be gone from the body it sends, which is why the last request carries
    // -1.
    c->onClear();
    EXPECT_FALSE(c->isClearLoading());
    EXPECT_FALSE(c->selectedExchange().exchangeId);
    // The newer reply is released ahead of the overtaken one, so the stale page comes in last and
    // has the chance to double or replace the rows.
    server().release("second");
    server().release("first");
    ASSERT_TRUE(waitForReplies());
    ASSERT_TRUE(settled(c));
    EXPECT_EQ(c->rows.rowCount(), 2);
    EXPECT_EQ(cellText(c, 0, "SCRIPT"), "NEW");
    EXPECT_EQ(bodies(arMargins).back(),
              R"({"page":1,"limit":40,"search":"","sortKey":"createdAt","sortBy":-1,"exchangeId":-1})");
    c->onClickPDF();
    ASSERT_EQ(exports.pdf.size(), 1u);
    EXPECT_EQ(exports.pdf[0].fileName, "ScriptMaster");
    EXPECT_EQ(exports.pdf[0].title, "Script Master");
    EXPECT_EQ(exports.pdf[0].headers, (QStringList{"EXCH", "SCRIPT", "EXPIRY DATE", "TRADE ATTR.", "ALLOW TRADE"}));
    EXPECT_EQ(exports.pdf[0].rows[0], (QStringList{"NSE", "NEW", "", "", "Yes"}));
}

// Position tracking: the opening body, Clear back to "End Date" and no filters, the taps' arguments,
// the exported price unrounded, and a View that drops the next page still out.
TEST_F(AuditReportsTest, PositionTrackingFiltersTapsAndExports) {
    ArOpeners openers;
    ArExports exports;
    // The second row has no user and no symbol title, which covers the blank name cell and the
    // missing tap.
    const Js rows = Js::array({{{"positionId", 1}, {"userId", 41}, {"userName", "c1"}, {"symbolId", 1111},
                                {"symbolTitle", "ACME"}, {"orderType", "buy"}, {"price", 1500.5},
                                {"positionDays", 3}, {"createdAt", "2026-12-12T04:00:00.000Z"}},
                               {{"positionId", 2}, {"symbolId", 2222}, {"orderType", "sell"}, {"price", 7}}});
    queueReply(arTracking, arPage(3, 90, rows));
    auto* c = open<UserScriptPositionTrackController>("master1");
    EXPECT_TRUE(c->isViewLoading());
    ASSERT_TRUE(settled(c));
    // Without a date picked the box shows "End Date" but `endDate` goes out empty, so the
    // placeholder must not leak into the request. The search is null here, not "".
    EXPECT_EQ(bodies(arTracking).front(),
              R"({"page":1,"limit":40,"search":null,"userId":"","symbolId":"","exchangeId":"","endDate":""})");
    EXPECT_EQ(c->endDateText(), "End Date");
    EXPECT_EQ(cellText(c, 0, "POSITION"), "BUY");
    EXPECT_EQ(cellText(c, 0, "OPEN A PRICE"), "1500.50");
    EXPECT_EQ(cellText(c, 1, "USERNAME"), "");

    // USERNAME opens the row's user; a row without one takes no tap. SYMBOL passes the filter's user.
    c->rows.cellAt(0, c->rows.columnOf("USERNAME")).onClickValue();
    ASSERT_EQ(openers.details.size(), 1u);
    EXPECT_EQ(openers.details[0].userId->toInt(), 41);
    EXPECT_FALSE(c->rows.cellAt(1, c->rows.columnOf("USERNAME")).onClickValue);
    // The first SYMBOL tap is made with no filter set and must pass no user and exchange -1. The
    // second follows the choice of user 31; row 0 belongs to user 41, so getting 31 shows that the
    // filter's user is passed and not the row's.
    c->rows.cellAt(1, c->rows.columnOf("SYMBOL")).onClickValue();
    c->selectedUser.set({.userId = Num::integer(31)});
    c->rows.cellAt(0, c->rows.columnOf("SYMBOL")).onClickValue();
    ASSERT_EQ(openers.positions.size(), 2u);
    EXPECT_EQ(openers.positions[0].symbolId->toInt(), 2222);
    EXPECT_FALSE(openers.positions[0].userId);
    EXPECT_EQ(openers.positions[0].exchangeId->toInt(), -1);
    EXPECT_EQ(openers.positions[1].symbolId->toInt(), 1111);
    EXPECT_EQ(openers.positions[1].userId->toInt(), 31);

    c->onClickExcel();
    ASSERT_EQ(exports.excel.size(), 1u);
    EXPECT_EQ(exports.excel[0].fileName, "UserScriptPositionTracking.xlsx");
    const QStringList& headers = exports.excel[0].headers;
    // The cell shows "1500.50" for this price, while the export keeps it as it was sent.
    EXPECT_EQ(exports.excel[0].rows[0][headers.indexOf("OPEN A PRICE")], "1500.5");
    c->onClickPDF();
    EXPECT_EQ(exports.pdf[0].title, "User Screen Position Tracking");

    // View during a next page: that page's reply is dropped.
    queueReply(arTracking, arPage(3, 90, Js::array({{{"positionId", 50}, {"price", 1}}})), "page2");
    c->handleLoadMoreRows();
    EXPECT_FALSE(c->isViewLoading());
    // The held page was queued first on this path and is meant for the next-page request; this
    // reply, queued after it, answers the View.
    queueReply(arTracking, arPage(1, 1, Js::array({{{"positionId", 60}, {"price", 2}}})));
    c->onView();
    ASSERT_TRUE(settled(c));
    server().release("page2");
    ASSERT_TRUE(waitForReplies());
    // One row with id 60 rules out both failures: the stale page added to the new rows, or put in
    // their place.
    ASSERT_EQ(c->rows.rowCount(), 1);
    EXPECT_EQ(c->arrTrackList()[0].positionId->toInt(), 60);

    // Clear: the To box back to its placeholder, every filter gone.
    c->endDateText.set("2026-12-10");
    // User 31 is still chosen from the taps above, so with these the Clear has a date, a user, an
    // exchange and a symbol to drop.
    c->selectedExchange.set({.exchangeId = Num::integer(1)});
    c->selectedSymbol.set({.symbolId = Num::integer(1111)});
    c->onClear();
    EXPECT_TRUE(c->isClearLoading());
    EXPECT_EQ(c->endDateText(), "End Date");
    ASSERT_TRUE(settled(c));
    EXPECT_EQ(bodies(arTracking).back(),
              R"({"page":1,"limit":40,"search":null,"userId":"","symbolId":"","exchangeId":"","endDate":""})");
}

// The Exchange pick of the position tracking clears the symbol chosen.
TEST_F(AuditReportsTest, PositionTrackingExchangePickClearsTheSymbol) {
    auto* c = open<UserScriptPositionTrackController>("master1");
    ASSERT_TRUE(settled(c));
    // The exchange list is filled by hand before the screen is built, so that the drop-down has
    // "NSE" to offer.
    core->state().dropdownLists.arrExchange = {{.exchangeId = Num::integer(1), .name = QString("NSE")}};
    UserScriptPositionTrackScreen screen;
    screen.build();
    c->selectedSymbol.set({.symbolId = Num::integer(1111), .symbolTitle = QString("ACME")});
    auto* exchange = screen.findChild<DropDownButton*>("exchangeTypeDropDown");
    ASSERT_NE(exchange, nullptr);
    exchange->openMenu();
    // The place of "NSE" is looked up rather than assumed, as the menu may list other entries. A
    // missing name gives -1, which the assertion stops before it reaches `pickListed`.
    const int nse = static_cast<int>(exchange->listedOptions().indexOf("NSE"));
    ASSERT_GE(nse, 0);
    exchange->pickListed(nse);
    EXPECT_FALSE(c->selectedSymbol().symbolId) << "a new exchange drops the symbol";
    EXPECT_EQ(c->selectedExchange().exchangeId->toInt(), 1);
    // The record is not wiped after `open`, so the one request counted is the opening load.
    EXPECT_EQ(server().requests(arTracking).size(), 1u) << "a pick loads no list";
}

// The Same IP panel: closed at opening; a radio pick loads nothing and the search label follows the
// IP / Device choice at once.
TEST_F(AuditReportsTest, SameIpPanelFollowsTheChoicesWithoutLoading) {
    auto* c = open<SameIPListController>();
    ASSERT_TRUE(settled(c));
    SameIPListScreen screen;
    screen.resize(1000, 500);
    screen.build();
    ReportFilterPanel* filter = screen.body()->filterPanel();
    ASSERT_NE(filter, nullptr);
    EXPECT_FALSE(filter->isOpen());
    EXPECT_EQ(filter->labelAt(3)->text(), "Search IP:");
    EXPECT_EQ(screen.viewButton()->text(), "Apply");
    // The opening load's request is wiped, so the check for an empty record further down covers
    // the radio picks alone.
    server().clearRequests();
    auto* device = screen.findChild<QRadioButton*>("Device");
    ASSERT_NE(device, nullptr);
    // `click` runs its handlers before it returns, so the choice and the label can be checked with
    // no wait in between.
    device->click();
    EXPECT_FALSE(c->isSearchByIP());
    EXPECT_EQ(filter->labelAt(3)->text(), "Search DeviceID:");
    screen.findChild<QRadioButton*>("User")->click();
    EXPECT_FALSE(c->isSearchByTrade());
    // Running the pending events gives a load that a pick had merely put off the chance to appear
    // in the record.
    flushEvents();
    EXPECT_TRUE(server().requests().empty());
    // Device and User are picked at this point. Clear must move the second pair back to Trade and
    // leave Device checked, and the buttons themselves have to follow, not just the controller's
    // values.
    c->onClear();
    EXPECT_TRUE(screen.findChild<QRadioButton*>("Trade")->isChecked());
    EXPECT_TRUE(screen.findChild<QRadioButton*>("Device")->isChecked());
}

}  // namespace audit_reports_test
