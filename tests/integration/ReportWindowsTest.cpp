#include <gtest/gtest.h>

#include <QDir>
#include <QtTest/QTest>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/ScreenIds.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "support/FakeSaveChooser.h"
#include "support/GridRecords.h"
#include "support/ScopedTimeZone.h"
#include "support/SessionTest.h"
#include "ui/grid/GridFrame.h"
#include "ui/reports/ReportExports.h"
#include "ui/reports/ReportWindows.h"

namespace report_windows_test {

using Js = nlohmann::json;
using tradeLogsModelClass::TradeLogData;

namespace {

const char* const rwTradeLogs = "/api/v1/trade/log-list";
const char* const rwLoginHistory = "/api/v1/user/login-history";
const char* const rwBills = "/api/v1/bill-figure-report";

// A page of trade logs as the server shapes it.
Js rwLogPage(int totalPage, int totalCount, std::initializer_list<int> tradeIds) {
    Js data = Js::array();
    for (int id : tradeIds) data.push_back({{"tradeId", id}, {"userName", "client1"}, {"price", id}});
    return {{"statusCode", 200}, {"meta", {{"totalPage", totalPage}, {"totalCount", totalCount}}}, {"data", data}};
}

std::vector<qint64> rwIds(GridRows<const TradeLogData> rows) {
    std::vector<qint64> ids;
    for (const TradeLogData& r : rows) ids.push_back(r.tradeId ? r.tradeId->toInt() : -1);
    return ids;
}

// The tables the exports were handed, through the exports' seam.
struct RwExports {
    struct Written {
        QString fileName;
        QString title;
        QStringList headers;
        QList<QStringList> rows;
        double pageWidth = 0;
    };
    std::vector<Written> pdf;
    std::vector<Written> excel;
    reportExports::Exporter exporter{
        [this](const QList<QStringList>& rows, const QString& fileName, const QString& title,
               const QStringList& headers, double pageWidth) {
            pdf.push_back({fileName, title, headers, rows, pageWidth});
        },
        [this](const QString& fileName, const QStringList& headers, const QList<QStringList>& rows) {
            excel.push_back({fileName, QString(), headers, rows, 0});
        }};
    RwExports() { reportExports::setExporter(&exporter); }
    ~RwExports() { reportExports::setExporter(nullptr); }
};

// A window of the frame whose Clear asks for nothing, as some later reports have it.
const reportWindows::Differences& rwQuietClear() {
    static const reportWindows::Differences d{.title = QStringLiteral("Quiet Clear"),
                                              .screenId = ScreenIds::tradeLogs,
                                              .notFoundText = QStringLiteral("none"),
                                              .clearLoads = false};
    return d;
}

class RwQuietClearController : public ReportListController<TradeLogData, qint64> {
public:
    RwQuietClearController()
        : ReportListController(rwQuietClear(), TradeLogController::tradeLogCells(), [](const TradeLogData& row) {
              return row.tradeId ? std::optional<qint64>(row.tradeId->toInt()) : std::nullopt;
          }) {}

protected:
    PageRequest listRequest() override {
        return [this](std::int64_t page, PageDone done) {
            dropdownFunctions::service().tradeLogsListCall(
                page, QString(), std::nullopt, QString(), std::nullopt, std::nullopt, this,
                [done](std::optional<AllApiCallService::TradeLogsModel> reply) {
                    done(reportWindows::pageOf(std::move(reply)));
                });
        };
    }
};

// Notes what the column layout held when the first request went out.
class RwLayoutProbe : public LoginHistoryController {
public:
    std::vector<std::size_t> columnsAtRequest;

protected:
    PageRequest listRequest() override {
        columnsAtRequest.push_back(columnList.size());
        return LoginHistoryController::listRequest();
    }
};

}  // namespace

class ReportWindowsTest : public SessionTest {
protected:
    template <class C>
    C* open(const QString& user) {
        signIn(user);
        server().clearRequests();
        C* c = core->registry().put(std::make_unique<C>());
        // The first load starts at once, under the loading view.
        EXPECT_TRUE(c->isViewLoading());
        EXPECT_TRUE(settled(c));
        return c;
    }
    std::vector<std::string> bodies(const char* path) {
        std::vector<std::string> out;
        for (const Js& r : server().requests(path)) out.push_back(r["body"].get<std::string>());
        return out;
    }
    void queueReply(const char* path, const Js& body, int status = 200, const char* hold = nullptr) {
        Js entry = {{"method", "POST"}, {"path", path}, {"status", status}, {"body", body}};
        if (hold) entry["hold"] = hold;
        server().queue(entry);
    }
    template <class C>
    bool settled(C* c) {
        return waitUntil([&] { return !c->isViewLoading() && !c->isClearLoading() && !c->isLoadRunning(); });
    }
};

// The body of every Trade Logs load, byte for byte: the first one, dates as picked (a From after the
// To unchanged), "ALL" and no choice alike as "", a chosen user by id (never for a client), and the
// blank dates after Clear.
TEST_F(ReportWindowsTest, TradeLogsSendTheFiltersAsTheyStand) {
    struct Case {
        const char* name;
        const char* user;
        std::function<void(TradeLogController&)> choose;
        const char* body;
    };
    const Case cases[] = {
        {"the first load", "admin1", [](TradeLogController&) {},
         R"({"search":"","exchangeId":"","symbolId":"","userId":null,"page":1,"limit":40,"startDate":"","endDate":""})"},
        {"dates, a From after the To", "admin1",
         [](TradeLogController& c) {
             c.startDateText.set("2026-12-10");
             c.endDateText.set("2026-12-01");
         },
         R"({"search":"","exchangeId":"","symbolId":"","userId":null,"page":1,"limit":40,)"
         R"("startDate":"2026-12-10","endDate":"2026-12-01"})"},
        {"the ALL entries", "admin1",
         [](TradeLogController& c) {
             c.selectedExchange.set({.exchangeId = Num::integer(-1)});
             c.selectedSymbol.set({.symbolId = Num::integer(-1)});
         },
         R"({"search":"","exchangeId":"","symbolId":"","userId":null,"page":1,"limit":40,"startDate":"","endDate":""})"},
        {"a user, an exchange and a symbol", "admin1",
         [](TradeLogController& c) {
             c.selectedUser.set({.userId = Num::integer(8)});
             c.selectedExchange.set({.exchangeId = Num::integer(1)});
             c.selectedSymbol.set({.symbolId = Num::integer(1111)});
         },
         R"({"search":"","exchangeId":1,"symbolId":1111,"userId":8,"page":1,"limit":40,"startDate":"","endDate":""})"},
        {"a client's chosen user", "client1",
         [](TradeLogController& c) { c.selectedUser.set({.userId = Num::integer(9)}); },
         R"({"search":"","exchangeId":"","symbolId":"","userId":null,"page":1,"limit":40,"startDate":"","endDate":""})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TradeLogController* list = open<TradeLogController>(c.user);
        EXPECT_EQ(list->startDateText(), "Start Date");
        EXPECT_EQ(list->endDateText(), "End Date");
        if (std::string(c.name) != "the first load") {
            c.choose(*list);
            list->onView();
            EXPECT_TRUE(list->isViewLoading());
            ASSERT_TRUE(settled(list));
        }
        const auto sent = bodies(rwTradeLogs);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back(), c.body);
        core->registry().removeType(typeid(TradeLogController));
    }

    // Clear: every filter gone, the date boxes blank, the search text emptied, page 1 asked again.
    TradeLogController* list = open<TradeLogController>("admin1");
    Observable<QString> search{QString("cli")};
    list->userSearchController = &search;
    list->selectedUser.set({.userId = Num::integer(8)});
    list->selectedExchange.set({.exchangeId = Num::integer(1)});
    list->startDateText.set("2026-12-01");
    list->onClear();
    EXPECT_TRUE(list->isClearLoading());
    EXPECT_FALSE(list->isViewLoading());
    EXPECT_EQ(search(), "");
    EXPECT_EQ(list->startDateText(), "");
    EXPECT_EQ(list->endDateText(), "");
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(
        bodies(rwTradeLogs).back(),
        R"({"search":"","exchangeId":"","symbolId":"","userId":null,"page":1,"limit":40,"startDate":"","endDate":""})");
    EXPECT_EQ(list->totalRecord(), list->paging.totalCount());
    EXPECT_GT(list->totalRecord(), 80) << "the demo admin has three pages and more";
}

// Paging: pages 2 and 3 then nothing; nothing while a load runs; a failed page asked again; View
// after three pages starts over with page 1 alone; a list of one page or none never pages.
TEST_F(ReportWindowsTest, TradeLogsPageByTheRules) {
    signIn("admin1");
    queueReply(rwTradeLogs, rwLogPage(3, 120, {1, 2}));
    auto* list = core->registry().put(std::make_unique<TradeLogController>());
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(list->totalRecord(), 120);

    // A failed page keeps the rows and is asked for again at the next scroll.
    queueReply(rwTradeLogs, {{"statusCode", 500}, {"message", "down"}}, 500);
    bool ended = false;
    list->handleLoadMoreRows([&] { ended = true; });
    EXPECT_TRUE(list->isLoadRunning());
    EXPECT_FALSE(list->isViewLoading()) << "the grid stays on screen during a next page";
    bool refused = false;
    list->handleLoadMoreRows([&] { refused = true; });
    EXPECT_TRUE(refused) << "no second page while one loads";
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_EQ(rwIds(list->arrTradeLogs()), (std::vector<qint64>{1, 2}));

    queueReply(rwTradeLogs, rwLogPage(3, 120, {3}));
    list->getTradeList(false, true);
    ASSERT_TRUE(settled(list));
    queueReply(rwTradeLogs, rwLogPage(3, 120, {4}));
    list->handleLoadMoreRows();
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(rwIds(list->arrTradeLogs()), (std::vector<qint64>{1, 2, 3, 4}));
    ended = false;
    list->handleLoadMoreRows([&] { ended = true; });
    EXPECT_TRUE(ended);
    std::vector<int> pages;
    for (const std::string& b : bodies(rwTradeLogs)) pages.push_back(Js::parse(b)["page"].get<int>());
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 2, 3})) << "the last page is never asked twice";

    queueReply(rwTradeLogs, rwLogPage(3, 120, {5}));
    list->onView();
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(Js::parse(bodies(rwTradeLogs).back())["page"], 1);
    EXPECT_EQ(rwIds(list->arrTradeLogs()), (std::vector<qint64>{5}));

    for (int totalPage : {0, 1}) {
        SCOPED_TRACE(totalPage);
        queueReply(rwTradeLogs, rwLogPage(totalPage, 1, {6}));
        list->onView();
        ASSERT_TRUE(settled(list));
        const std::size_t asked = bodies(rwTradeLogs).size();
        list->handleLoadMoreRows();
        EXPECT_FALSE(list->isLoadRunning());
        EXPECT_EQ(bodies(rwTradeLogs).size(), asked);
    }
}

// View and Clear supersede each other: the later tap wins and an overtaken reply is dropped; a
// failed View keeps the rows and the count shown and leaves both buttons usable.
TEST_F(ReportWindowsTest, TradeLogsDropOvertakenRepliesAndKeepRowsOnFailure) {
    signIn("admin1");
    queueReply(rwTradeLogs, rwLogPage(2, 50, {1, 2}));
    auto* list = core->registry().put(std::make_unique<TradeLogController>());
    ASSERT_TRUE(settled(list));

    queueReply(rwTradeLogs, rwLogPage(1, 1, {900}), 200, "view");
    list->onView();
    queueReply(rwTradeLogs, rwLogPage(1, 1, {901}));
    list->onClear();
    EXPECT_FALSE(list->isViewLoading()) << "the overtaken View's busy state ends at once";
    ASSERT_TRUE(settled(list));
    server().release("view");
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(rwIds(list->arrTradeLogs()), (std::vector<qint64>{901}));

    queueReply(rwTradeLogs, {{"statusCode", 500}, {"message", "down"}}, 500);
    list->onView();
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(rwIds(list->arrTradeLogs()), (std::vector<qint64>{901}));
    EXPECT_EQ(list->totalRecord(), 1);
    EXPECT_FALSE(list->isViewLoading());
    EXPECT_FALSE(list->isClearLoading());

    // A reply without its meta fails the same way.
    queueReply(rwTradeLogs, {{"statusCode", 200}, {"data", Js::array({{{"tradeId", 7}}})}});
    list->onClear();
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(rwIds(list->arrTradeLogs()), (std::vector<qint64>{901}));
}

// A Clear that asks for nothing still supersedes the load that is out: its busy state ends at once,
// its reply is dropped, and the next scroll asks for nothing.
TEST_F(ReportWindowsTest, AClearWithoutRequestDropsTheLoadStillOut) {
    signIn("admin1");
    queueReply(rwTradeLogs, rwLogPage(3, 90, {1, 2}));
    auto* list = core->registry().put(std::make_unique<RwQuietClearController>());
    ASSERT_TRUE(settled(list));

    for (const bool paging : {false, true}) {
        SCOPED_TRACE(paging ? "a next page" : "a View");
        queueReply(rwTradeLogs, rwLogPage(3, 90, {1, 2}));
        list->onView();
        ASSERT_TRUE(settled(list));
        queueReply(rwTradeLogs, rwLogPage(3, 90, {800}), 200, "late");
        const std::size_t before = bodies(rwTradeLogs).size();
        bool ended = false;
        if (paging) {
            list->handleLoadMoreRows([&] { ended = true; });
        } else {
            list->onView();
        }
        // The held request must be in the stand-in's log before Clear, or a late arrival would count
        // as a request Clear sent.
        ASSERT_TRUE(waitUntil([&] { return bodies(rwTradeLogs).size() == before + 1; }));
        const std::size_t asked = before + 1;
        list->onClear();
        EXPECT_FALSE(list->isViewLoading());
        EXPECT_FALSE(list->isLoadRunning());
        EXPECT_EQ(ended, paging) << "the grid's next-page step ends";
        EXPECT_EQ(bodies(rwTradeLogs).size(), asked);
        EXPECT_TRUE(list->rows.rows().empty());
        server().release("late");
        ASSERT_TRUE(waitForReplies());
        EXPECT_TRUE(list->rows.rows().empty()) << "the dropped reply shows nothing";
        EXPECT_EQ(list->currentPage(), 1);
    }
}

// The twelve cells from a reply: 2-decimal prices, quantities as numbers whether sent as numbers or
// numeric texts, local dates, and "" for all that is absent.
TEST_F(ReportWindowsTest, TradeLogCellTexts) {
    const ScopedTimeZone zone("Asia/Kolkata");
    signIn("admin1");
    const Js full = {{"tradeId", 1},
                     {"userName", "client1"},
                     {"userUpdatedName", "master1"},
                     {"symbolTitle", "GOLD DEC"},
                     {"oldPrice", 99.5},
                     {"price", 100},
                     {"totalQuantity", 5},
                     {"oldTotalQuantity", "7"},
                     {"orderTypeValue", "Limit"},
                     {"oldOrderTypeValue", "Market"},
                     {"exchangeName", "MCX"},
                     {"createdAt", "2026-12-01T08:10:00.000Z"},
                     {"updatedAt", "2026-12-01T08:15:30.000Z"}};
    const Js bare = {{"tradeId", 2}, {"oldOrderTypeValue", nullptr}, {"createdAt", ""}};
    queueReply(
        rwTradeLogs,
        {{"statusCode", 200}, {"meta", {{"totalPage", 1}, {"totalCount", 2}}}, {"data", Js::array({full, bare})}});
    auto* list = core->registry().put(std::make_unique<TradeLogController>());
    ASSERT_TRUE(settled(list));
    ASSERT_EQ(list->arrTradeLogs().size(), 2u);

    struct Case {
        const char* title;
        const char* full;
    };
    const Case cases[] = {
        {"U. NAME", "client1"},
        {"EXCH", "MCX"},
        {"SYMBOL", "GOLD DEC"},
        {"O. U. TYPE", "Market"},
        {"U. TYPE", "Limit"},
        {"OLD QTY", "7"},
        {"QTY", "5"},
        {"OLD PRICE", "99.50"},
        {"PRICE", "100.00"},
        {"UPDATE TIME", "01/12/2026 01:45:30 PM"},
        {"ORDER D/T", "01/12/2026 01:40:00 PM"},
        {"MODIFY BY", "master1"},
    };
    const reportWindows::Cells<TradeLogData>& cells = list->cells();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(reportWindows::textOf(cells, c.title, list->arrTradeLogs()[0]), c.full);
        EXPECT_EQ(reportWindows::textOf(cells, c.title, list->arrTradeLogs()[1]), "");
    }
    const QStringList headers = list->exportTable().headers;
    EXPECT_EQ(headers, (QStringList{"U. NAME", "EXCH", "SYMBOL", "O. U. TYPE", "U. TYPE", "OLD QTY", "QTY", "OLD PRICE",
                                    "PRICE", "UPDATE TIME", "ORDER D/T", "MODIFY BY"}));
    EXPECT_EQ(list->exportTable().rows[1], QStringList(12, QString()));
}

// Exports: the layout's titles (a hidden column too), every loaded row in load order whatever the
// grid's sort, the header row alone for an empty list, the window's names and page width; a
// cancelled save dialog writes nothing.
TEST_F(ReportWindowsTest, TradeLogExports) {
    signIn("admin1");
    core->state().exportPageWidth = 2200;
    queueReply(rwTradeLogs, rwLogPage(2, 4, {11, 33}));
    auto* list = core->registry().put(std::make_unique<TradeLogController>());
    ASSERT_TRUE(settled(list));
    queueReply(rwTradeLogs, rwLogPage(2, 4, {22}));
    list->handleLoadMoreRows();
    ASSERT_TRUE(settled(list));
    list->columnList[1].isSelected = false;  // EXCH hidden
    auto grid =
        std::unique_ptr<GridFrame>(commonWidgets::customGridTable(*list, list->rows, {.isSortingAvailable = true}));
    grid->resize(1200, 400);
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    ASSERT_TRUE(gridRecords::tapHeader(*grid, "PRICE"));
    ASSERT_TRUE(grid->isSorted());
    ASSERT_EQ(grid->sourceRow(1), 2) << "the grid shows 11, 22, 33";

    {
        RwExports written;
        list->onClickPDF();
        list->onClickExcel();
        ASSERT_EQ(written.pdf.size(), 1u);
        ASSERT_EQ(written.excel.size(), 1u);
        const RwExports::Written& pdf = written.pdf[0];
        EXPECT_EQ(pdf.fileName, "TradeLogs");
        EXPECT_EQ(pdf.title, "TradeLogs");
        EXPECT_DOUBLE_EQ(pdf.pageWidth, 2200);
        EXPECT_EQ(written.excel[0].fileName, "TradeLogs.xlsx");
        ASSERT_EQ(pdf.headers.size(), 12);
        EXPECT_EQ(pdf.headers[1], "EXCH");
        const int price = pdf.headers.indexOf("PRICE");
        QStringList prices;
        for (const QStringList& row : pdf.rows) prices.push_back(row[price]);
        EXPECT_EQ(prices, (QStringList{"11.00", "33.00", "22.00"}));
        EXPECT_EQ(written.excel[0].rows, pdf.rows);

        queueReply(rwTradeLogs, rwLogPage(0, 0, {}));
        list->onView();
        ASSERT_TRUE(settled(list));
        list->onClickExcel();
        ASSERT_EQ(written.excel.size(), 2u);
        EXPECT_EQ(written.excel[1].headers.size(), 12);
        EXPECT_TRUE(written.excel[1].rows.isEmpty());
    }

    // The real writers: a cancelled dialog writes nothing and says nothing.
    FakeSaveChooser chooser;
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    list->onClickPDF();
    list->onClickExcel();
    ASSERT_TRUE(waitUntil([&] { return chooser.asked.size() == 2; }));
    EXPECT_EQ(chooser.asked[0].suggestedName, "TradeLogs.pdf");
    EXPECT_EQ(chooser.asked[1].suggestedName, "TradeLogs.xlsx");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), before);
}

// Login History: the layout is read before the first request; the own logins while no user is
// chosen, the chosen user's after Apply, the own again after Clear; no record count.
TEST_F(ReportWindowsTest, LoginHistoryAsksForTheOwnLoginsAfterTheLayout) {
    signIn("master1");
    server().clearRequests();
    auto* list = core->registry().put(std::make_unique<RwLayoutProbe>());
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(list->columnsAtRequest, (std::vector<std::size_t>{6}));
    const qint64 own = core->state().ownProfile->userId->toInt();
    EXPECT_EQ(bodies(rwLoginHistory).back(), R"({"page":1,"limit":40,"userId":)" + std::to_string(own) + "}");
    ASSERT_TRUE(list->hasRows());

    list->selectedUser.set({.userId = Num::integer(8)});
    list->onView();
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(bodies(rwLoginHistory).back(), R"({"page":1,"limit":40,"userId":8})");
    // client1's newest login from a second device never signed out.
    bool open = false;
    for (const auto& r : list->arrLoginHistory())
        open = open || (r.userName == QString("client1") && !r.logoutDate &&
                        reportWindows::textOf(list->cells(), "LOGOUT TIME", r).isEmpty());
    EXPECT_TRUE(open);

    list->onClear();
    EXPECT_TRUE(list->isClearLoading());
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(bodies(rwLoginHistory).back(), R"({"page":1,"limit":40,"userId":)" + std::to_string(own) + "}");
}

// The grid and export headers follow the merged layout in its position order; a client's has no
// address columns; the PDF page is narrower by 5 % of the screen.
TEST_F(ReportWindowsTest, LoginHistoryHeadersAndNarrowerPdf) {
    struct Case {
        const char* user;
        QStringList headers;
    };
    const Case cases[] = {
        {"admin1", {"LOGOUT TIME", "LOGIN TIME", "USERNAME", "USER TYPE", "IP ADDRESS", "DEVICE ID"}},
        {"client1", {"LOGOUT TIME", "LOGIN TIME", "USERNAME", "USER TYPE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        LoginHistoryController* list = open<LoginHistoryController>(c.user);
        core->state().exportPageWidth = 2000;
        core->state().globalScreenSize = QSizeF(1600, 900);
        RwExports written;
        list->onClickPDF();
        list->onClickExcel();
        ASSERT_EQ(written.pdf.size(), 1u);
        EXPECT_EQ(written.pdf[0].headers, c.headers);
        EXPECT_EQ(written.excel[0].headers, c.headers);
        EXPECT_EQ(written.pdf[0].fileName, "LoginHistory");
        EXPECT_EQ(written.pdf[0].title, "Login History");
        EXPECT_EQ(written.excel[0].fileName, "LoginHistory.xlsx");
        EXPECT_DOUBLE_EQ(written.pdf[0].pageWidth, 1920);
        EXPECT_EQ(written.pdf[0].rows.size(), static_cast<qsizetype>(list->arrLoginHistory().size()));
        core->registry().removeType(typeid(LoginHistoryController));
    }
}

// Bill Summary: one request without a body, its rows taken whatever the statusCode, never a second
// page; the exports carry the parent's name and 2-decimal figures.
TEST_F(ReportWindowsTest, BillSummaryLoadsOnceWithoutABody) {
    signIn("admin1");
    const Js rows = Js::array({{{"userName", "client1"}, {"parentUserName", "master1"}, {"profitLoss", 13197.5}},
                               {{"userName", "client2"}, {"profitLoss", "-337.5"}}});
    queueReply(rwBills, {{"statusCode", 400}, {"meta", {{"message", "partial"}}}, {"data", rows}});
    server().clearRequests();
    auto* list = core->registry().put(std::make_unique<Billsummarycontroller>());
    ASSERT_TRUE(settled(list));
    const Js sent = server().requests(rwBills);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["body"], "");
    ASSERT_EQ(list->arrBillSummary().size(), 2u);
    list->handleLoadMoreRows();
    EXPECT_EQ(server().requests(rwBills).size(), 1u);

    RwExports written;
    list->onClickPDF();
    list->onClickExcel();
    ASSERT_EQ(written.pdf.size(), 1u);
    EXPECT_EQ(written.pdf[0].fileName, "BillSummary");
    EXPECT_EQ(written.pdf[0].title, "Bill Summary");
    EXPECT_EQ(written.excel[0].fileName, "BillSummary.xlsx");
    EXPECT_EQ(written.pdf[0].headers, (QStringList{"P.U. NAME", "USER NAME", "P/L"}));
    EXPECT_EQ(written.pdf[0].rows,
              (QList<QStringList>{{"master1", "client1", "13197.50"}, {"", "client2", "-337.50"}}));

    // The stand-in's own figures, and none without a reply.
    core->registry().removeType(typeid(Billsummarycontroller));
    list = core->registry().put(std::make_unique<Billsummarycontroller>());
    ASSERT_TRUE(settled(list));
    EXPECT_TRUE(list->hasRows());
    core->registry().removeType(typeid(Billsummarycontroller));
    queueReply(rwBills, {{"statusCode", 500}, {"message", "down"}}, 500);
    list = core->registry().put(std::make_unique<Billsummarycontroller>());
    ASSERT_TRUE(settled(list));
    EXPECT_FALSE(list->hasRows());
}

}  // namespace report_windows_test
