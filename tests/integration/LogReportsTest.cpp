#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "core/TextStyles.h"
#include "support/SessionTest.h"
#include "support/Wait.h"
#include "ui/grid/GridFrame.h"
#include "ui/grid/GridHeaderView.h"
#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportExports.h"
#include "ui/reports/ReportWindows.h"

namespace log_reports_test {

using Js = nlohmann::json;
using changeLogs::Type;

namespace {

const char* const lrCredit = "/api/v1/list-credit";
const char* const lrBackOffice = "/api/v1/back-office-log/list";
const char* const lrUserLog = "/api/v1/user-log/list";
constexpr std::int64_t lrMaster1 = 4;
constexpr std::int64_t lrClient1 = 8;
constexpr std::int64_t lrClient4 = 11;  // the demo client whose ledger opens with a debit

// The tables the exports were handed, through the exports' seam.
struct LrExports {
    struct Written {
        QString fileName;
        QString title;
        QStringList headers;
        QList<QStringList> rows;
    };
    std::vector<Written> pdf;
    std::vector<Written> excel;
    reportExports::Exporter exporter{
        [this](const QList<QStringList>& rows, const QString& fileName, const QString& title,
               const QStringList& headers, double) {
            pdf.push_back({fileName, title, headers, rows});
        },
        [this](const QString& fileName, const QStringList& headers, const QList<QStringList>& rows) {
            excel.push_back({fileName, QString(), headers, rows});
        }};
    LrExports() { reportExports::setExporter(&exporter); }
    ~LrExports() { reportExports::setExporter(nullptr); }
};

myUserListModelClass::UserData lrUser(std::int64_t id) {
    myUserListModelClass::UserData user;
    user.userId = Num::integer(id);
    return user;
}

Type lrType(const char* name, const char* id) { return Type{QString::fromLatin1(name), QString::fromLatin1(id)}; }

QStringList lrTitles(const std::vector<BaseController::ColumnItem>& layout) {
    QStringList titles;
    for (const auto& item : layout) titles << item.title.value_or(QString());
    return titles;
}

// The text and colour of a cell the grid draws, by row and column title.
template <class C>
GridCell lrCell(C& c, int row, const QString& title) {
    return c.rows.cellAt(row, c.rows.columnOf(title));
}

}  // namespace

class LogReportsTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        // The server's lists as the constants' reader leaves them: "ALL" in front of the back-office
        // types (the server sends one more), none among the user-log types.
        auto constants = std::make_shared<constantModelClass::ConstantData>();
        constants->backOfficeLogFilter = {lrType("ALL", ""), lrType("ALL", ""),
                                          lrType("Exchange Activity", "exchange_activity"),
                                          lrType("Group Activity", "group_activity")};
        constants->userLogFilter = {lrType("Edit User", "edit_user"), lrType("Status", "status")};
        core->state().constants = constants;
    }
    template <class C>
    C* open(const QString& user) {
        signIn(user);
        server().clearRequests();
        return core->registry().put(std::make_unique<C>());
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

// ---- Credit History

// The own ledger when no user is chosen (at opening and after Clear), the chosen user's after Apply;
// one request each, and the balance runs from 0, a first debit taken away like any other.
TEST_F(LogReportsTest, CreditHistoryAsksForTheChosenUserOrTheOwnOne) {
    auto* c = open<HistoryOfCreditController>("superadmin");
    // The opening load's request can reach the server late on a slow machine: let it end first.
    ASSERT_TRUE(settled(c));
    EXPECT_EQ(bodies(lrCredit), (std::vector<std::string>{R"({"userId":1})"}));
    c->selectedUser.set(lrUser(lrClient4));
    server().clearRequests();
    c->getCreditList();
    ASSERT_TRUE(settled(c));
    ASSERT_EQ(bodies(lrCredit), (std::vector<std::string>{R"({"userId":11})"}));

    // The demo ledger of that client: a debit of 75,000, then credits of 525,000 and 300,000.
    ASSERT_EQ(c->rows.rowCount(), 3);
    EXPECT_EQ(c->totalRecord(), 3) << "the strip counts the rows held";
    const QStringList balances{lrCell(*c, 0, "BALANCE").text, lrCell(*c, 1, "BALANCE").text,
                               lrCell(*c, 2, "BALANCE").text};
    EXPECT_EQ(balances, (QStringList{"-75000.00", "450000.00", "750000.00"}));
    EXPECT_EQ(lrCell(*c, 0, "AMOUNT").text, "75000.00");
    EXPECT_EQ(lrCell(*c, 0, "AMOUNT").textColor, QColor::fromRgba(0xFFFF0000));
    EXPECT_EQ(lrCell(*c, 1, "AMOUNT").textColor, QColor::fromRgba(0xFF2173FD));
    EXPECT_EQ(lrCell(*c, 0, "AMOUNT").alignment & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(lrCell(*c, 0, "BALANCE").textColor, QColor(Qt::black));
    EXPECT_EQ(lrCell(*c, 0, "TYPE").text, "debit");

    server().clearRequests();
    c->onClear();
    EXPECT_TRUE(c->isClearLoading());
    ASSERT_TRUE(settled(c));
    EXPECT_EQ(bodies(lrCredit), (std::vector<std::string>{R"({"userId":1})"}));
}

// No reply, an HTTP failure and a reply of another statusCode each keep the rows and the count and
// leave Apply and Clear usable.
TEST_F(LogReportsTest, CreditHistoryFailuresKeepTheRowsAndFreeTheButtons) {
    auto* c = open<HistoryOfCreditController>("client1");
    c->getCreditList();
    ASSERT_TRUE(settled(c));
    EXPECT_EQ(bodies(lrCredit).back(), R"({"userId":8})");
    const int held = c->rows.rowCount();
    ASSERT_GT(held, 0);

    const struct {
        const char* name;
        Js body;
        int status;
        bool clear;
    } cases[] = {
        {"statusCode 400 in a 200 reply",
         {{"statusCode", 400}, {"meta", {{"message", "no"}}}, {"data", Js::array()}},
         200,
         false},
        {"HTTP 500", {{"statusCode", 500}, {"message", "down"}}, 500, true},
        {"a reply the reader refuses", {{"statusCode", 200}, {"data", "not a list"}}, 200, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        queueReply(lrCredit, k.body, k.status);
        if (k.clear) {
            c->onClear();
        } else {
            c->onView();
        }
        ASSERT_TRUE(settled(c));
        EXPECT_FALSE(c->isViewLoading());
        EXPECT_FALSE(c->isClearLoading());
        EXPECT_EQ(c->rows.rowCount(), held);
        EXPECT_EQ(c->totalRecord(), held);
    }
}

// The exports write the layout's titles; U. NAME holds the sender while the grid shows the receiver.
TEST_F(LogReportsTest, CreditHistoryExportsNameTheSender) {
    auto* c = open<HistoryOfCreditController>("client1");
    // The load the window starts as it opens must not take the reply queued for the next one.
    ASSERT_TRUE(settled(c));
    queueReply(lrCredit, {{"statusCode", 200},
                          {"meta", {{"message", "ok"}}},
                          {"data",
                           {{{"transactionId", 1},
                             {"fromUserName", "master1"},
                             {"toUserName", "client1"},
                             {"amount", 100},
                             {"transactionType", "credit"},
                             {"comment", "Opening"}},
                            {{"transactionId", 2},
                             {"fromUserName", "client1"},
                             {"toUserName", "master1"},
                             {"amount", "30"},
                             {"transactionType", "debit"}},
                            {{"transactionId", 3}, {"transactionType", "credit"}}}}});
    c->getCreditList();
    ASSERT_TRUE(settled(c));
    ASSERT_EQ(c->rows.rowCount(), 3);
    EXPECT_EQ(lrCell(*c, 0, "U. NAME").text, "client1");
    EXPECT_EQ(lrCell(*c, 2, "AMOUNT").text, "") << "no amount, no text";

    LrExports written;
    c->onClickPDF();
    c->onClickExcel();
    ASSERT_EQ(written.pdf.size(), 1u);
    ASSERT_EQ(written.excel.size(), 1u);
    EXPECT_EQ(written.pdf[0].fileName, "CreditHistory");
    EXPECT_EQ(written.pdf[0].title, "Credit History");
    EXPECT_EQ(written.excel[0].fileName, "CreditHistory.xlsx");
    const QStringList headers{"U. NAME", "DATE TIME", "TYPE", "AMOUNT", "BALANCE", "COMMENTS"};
    EXPECT_EQ(written.excel[0].headers, headers);
    ASSERT_EQ(written.excel[0].rows.size(), 3);
    EXPECT_EQ(written.excel[0].rows[0], (QStringList{"master1", "", "credit", "100.00", "100.00", "Opening"}));
    EXPECT_EQ(written.excel[0].rows[1], (QStringList{"client1", "", "debit", "30.00", "70.00", ""}));
    EXPECT_EQ(written.excel[0].rows[2], (QStringList{"", "", "credit", "", "70.00", ""}));
}

// ---- Back Office Activity Report

// Opening asks for nothing, takes every "ALL" out of the shared list for good and selects the first
// type left.
TEST_F(LogReportsTest, BackOfficeOpensWithoutALoadOrALL) {
    auto* c = open<Backofficeactivityreportcontroller>("superadmin");
    EXPECT_TRUE(waitForReplies());
    EXPECT_TRUE(server().requests(lrBackOffice).empty());
    EXPECT_FALSE(c->hasRows());
    EXPECT_FALSE(c->isViewLoading());
    EXPECT_EQ(c->totalRecord(), 0);
    EXPECT_EQ(c->selectedLogType().id, QString("exchange_activity"));
    const auto& types = core->state().constants->backOfficeLogFilter;
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].name, QString("Exchange Activity"));
    EXPECT_EQ(types[1].name, QString("Group Activity"));
}

// The Submit body byte for byte: no dates and no user, picked dates (a From after the To as it is)
// and a user, and after Clear the blank dates and no type.
TEST_F(LogReportsTest, BackOfficeSubmitSendsTheFiltersAsTheyStand) {
    auto* c = open<Backofficeactivityreportcontroller>("superadmin");
    c->getUserLogList();
    ASSERT_TRUE(settled(c));
    c->startDateText.set("2026-12-20");
    c->endDateText.set("2026-12-01");
    c->selectedUser.set(lrUser(lrClient4));
    c->selectedLogType.set(lrType("Group Activity", "group_activity"));
    c->getUserLogList();
    ASSERT_TRUE(settled(c));
    c->onClear();
    c->getUserLogList();
    ASSERT_TRUE(settled(c));
    EXPECT_EQ(bodies(lrBackOffice),
              (std::vector<std::string>{
                  R"({"logStatus":"exchange_activity","sortKey":"createdAt","sortBy":-1,"userId":null,"page":1,)"
                  R"("limit":10000000,"startDate":"","endDate":""})",
                  R"({"logStatus":"group_activity","sortKey":"createdAt","sortBy":-1,"userId":11,"page":1,)"
                  R"("limit":10000000,"startDate":"2026-12-20","endDate":"2026-12-01"})",
                  R"({"logStatus":"","sortKey":"createdAt","sortBy":-1,"userId":null,"page":1,)"
                  R"("limit":10000000,"startDate":"","endDate":""})"}));
    // Without a type the fallback set shows whatever came.
    EXPECT_EQ(lrTitles(c->columnList),
              (QStringList{"EXCH", "SYMBOL", "CUT DATE", "OLD CUT DATE", "CREATED AT", "UPDATED BY"}));
    EXPECT_EQ(c->totalRecord(), c->rows.rowCount()) << "the strip counts the loaded rows";
}

// The columns and their cells follow the type of the last load: a drop-down change alone and a
// resize change neither; a resized width lasts until the next Submit and is never stored.
TEST_F(LogReportsTest, BackOfficeColumnsFollowTheLoadedType) {
    auto* c = open<Backofficeactivityreportcontroller>("superadmin");
    c->getUserLogList();
    ASSERT_TRUE(settled(c));
    ASSERT_GT(c->rows.rowCount(), 0) << "the demo log holds exchange changes";
    EXPECT_EQ(c->columnList.front().title, QString("NAME"));
    const int orderType = c->rows.columnOf("ORDER TYPE");
    ASSERT_GE(orderType, 0);
    QStringList shown;
    for (int row = 0; row < c->rows.rowCount(); ++row) shown << c->rows.cellAt(row, orderType).text;
    EXPECT_TRUE(shown.contains("market,limit")) << shown.join(" | ").toStdString();

    c->selectedLogType.set(lrType("Group Activity", "group_activity"));
    auto resized = std::find_if(c->columnList.begin(), c->columnList.end(),
                                [](const auto& item) { return item.title == QString("ORDER TYPE"); });
    ASSERT_NE(resized, c->columnList.end());
    resized->updatedWidth = 260;
    c->refreshView();
    EXPECT_EQ(c->loadedLogType()->id, QString("exchange_activity"));
    EXPECT_EQ(c->columnList.front().title, QString("NAME"));
    EXPECT_EQ(c->rows.cellAt(0, orderType).text, shown[0]) << "the cells keep the loaded type";
    EXPECT_EQ(c->getnewValue(*c->rows.rowAt(0)), "");

    c->getUserLogList();
    ASSERT_TRUE(settled(c));
    EXPECT_EQ(lrTitles(c->columnList),
              (QStringList{"EXCH", "OLD EXCH", "NAME", "OLD NAME", "GROUP DEFAULT", "OLD GROUP DEFAULT", "REMARK",
                           "OLD REMARK", "CREATED AT", "UPDATED BY"}));
    for (const auto& item : c->columnList) EXPECT_EQ(item.updatedWidth, item.width);
    QStringList defaults;
    for (int row = 0; row < c->rows.rowCount(); ++row) defaults << lrCell(*c, row, "GROUP DEFAULT").text;
    EXPECT_TRUE(defaults.contains("YES") && defaults.contains("NO")) << defaults.join(",").toStdString();
}

// Clear ends a Submit still out at once and asks for nothing; the late reply shows nothing. A
// failed Submit keeps the rows and their columns.
TEST_F(LogReportsTest, BackOfficeClearDropsTheSubmitStillOut) {
    auto* c = open<Backofficeactivityreportcontroller>("superadmin");
    c->getUserLogList();
    ASSERT_TRUE(settled(c));
    const int held = c->rows.rowCount();
    ASSERT_GT(held, 0);

    queueReply(lrBackOffice, {{"statusCode", 500}, {"message", "down"}}, 500);
    c->selectedLogType.set(lrType("Group Activity", "group_activity"));
    c->getUserLogList();
    ASSERT_TRUE(settled(c));
    EXPECT_EQ(c->rows.rowCount(), held);
    EXPECT_EQ(c->loadedLogType()->id, QString("exchange_activity"));
    EXPECT_EQ(c->columnList.front().title, QString("NAME"));

    queueReply(lrBackOffice, {{"statusCode", 200}, {"meta", {{"totalPage", 1}}}, {"data", {{{"backOfficeLogId", 1}}}}},
               200, "late");
    c->getUserLogList();
    ASSERT_TRUE(c->isViewLoading());
    // The held Submit has reached the stand-in: any later request would be Clear's.
    ASSERT_TRUE(waitUntil([&] { return bodies(lrBackOffice).size() == 3; }));
    c->onClear();
    EXPECT_FALSE(c->isViewLoading());
    EXPECT_FALSE(c->isLoadRunning());
    EXPECT_FALSE(c->hasRows());
    EXPECT_EQ(c->totalRecord(), 0);
    EXPECT_FALSE(c->selectedLogType().id.has_value());
    EXPECT_EQ(c->startDateText(), "");
    server().release("late");
    ASSERT_TRUE(waitForReplies());
    EXPECT_EQ(bodies(lrBackOffice).size(), 3u) << "Clear asks for nothing";
    EXPECT_FALSE(c->hasRows()) << "the dropped reply shows nothing";
}

// The window as its user sees it: the not-found text until Submit, then the type's own columns at
// their widths (the two alert quantities open wider than their least width), fixed in place.
TEST_F(LogReportsTest, BackOfficeWindowShowsTheCustomColumns) {
    auto* c = open<Backofficeactivityreportcontroller>("superadmin");
    c->selectedLogType.set(lrType("Symbol Activity", "symbol_activity"));
    BackofficeactivityreportScreen screen;
    screen.resize(1300, 600);
    screen.build();
    screen.show();
    ASSERT_TRUE(screen.body());
    EXPECT_TRUE(screen.body()->isNotFoundShown());
    EXPECT_EQ(screen.body()->notFound()->text(), "Back office activity report not found");
    EXPECT_EQ(screen.viewButton()->text(), "Submit");

    c->getUserLogList();
    ASSERT_TRUE(settled(c));
    ASSERT_TRUE(screen.body()->isGridShown());
    GridFrame* grid = screen.grid();
    QHeaderView* header = grid->view()->horizontalHeader();
    EXPECT_FALSE(header->sectionsMovable());
    const QStringList shown = grid->shownTitles();
    ASSERT_EQ(shown.size(), 40);
    EXPECT_EQ(shown.front(), "MASTER NAME");
    auto width = [&](const QString& title) { return header->sectionSize(c->rows.columnOf(title)); };
    // A column opens at its set's width, or wider where its whole title (and sort mark) needs it.
    const QFontMetrics titles(poppinsSemiBold(13));
    for (const auto& [title, least] : {std::pair<QString, int>{"MASTER NAME", 120},
                                       {"OLD DESCRIPTION", 210},
                                       {"CREATED AT", 180},
                                       {"UPDATED BY", 120},
                                       {"LOT SIZE", 80}}) {
        SCOPED_TRACE(title.toStdString());
        EXPECT_GE(width(title), least);
        const int room = width(title) - GridHeaderView::sortIconSize - 4 - 10;
        EXPECT_EQ(titles.elidedText(title, Qt::ElideRight, room), title) << "the title is not cut";
        EXPECT_LE(width(title),
                  std::max(least, titles.horizontalAdvance(title) + 1 + 10 + GridHeaderView::sortIconSize + 4));
    }
    EXPECT_EQ(width("ALERT TOTAL QUANTITY"), 190);
    EXPECT_EQ(width("OLD ALERT TOTAL QUANTITY"), 190);
}

// ---- Activity Report

// The edit_user set, the strip's count from the reply (1 when it tells none, and kept on a failure),
// and the exports over the columns shown.
TEST_F(LogReportsTest, ActivityReportCountsAndExports) {
    auto* c = open<LogHistoryController>("admin1");
    EXPECT_EQ(c->selectedLogType().id, QString("edit_user"));
    EXPECT_TRUE(server().requests(lrUserLog).empty());
    c->getUserLogList();
    ASSERT_TRUE(settled(c));
    EXPECT_EQ(bodies(lrUserLog).back(),
              R"({"logStatus":"edit_user","sortKey":"createdAt","sortBy":-1,"userId":null,"page":1,)"
              R"("limit":10000000,"startDate":"","endDate":""})");
    const QStringList editUser{"USERNAME",       "NEW EDIT USER",  "OLD EDIT USER", "NEW PHONE", "OLD PHONE",
                               "NEW GROUP NAME", "OLD GROUP NAME", "UPDATED ON",    "UPDATED BY"};
    EXPECT_EQ(lrTitles(c->columnList), editUser);
    ASSERT_GT(c->rows.rowCount(), 0);
    EXPECT_EQ(c->totalRecord(), c->rows.rowCount());

    LrExports written;
    c->onClickPDF();
    c->onClickExcel();
    ASSERT_EQ(written.pdf.size(), 1u);
    EXPECT_EQ(written.pdf[0].fileName, "LogsHistory");
    EXPECT_EQ(written.pdf[0].title, "Logs History");
    ASSERT_EQ(written.excel.size(), 1u);
    EXPECT_EQ(written.excel[0].fileName, "ActivityReport.xlsx");
    EXPECT_EQ(written.excel[0].headers, editUser);
    ASSERT_EQ(written.excel[0].rows.size(), c->rows.rowCount());
    bool phones = false;
    for (const QStringList& row : written.excel[0].rows) phones = phones || (!row[3].isEmpty() && !row[5].isEmpty());
    EXPECT_TRUE(phones) << "the phone and group columns hold the values";

    const struct {
        const char* name;
        Js body;
        int status;
        std::int64_t count;
    } cases[] = {
        {"the reply's total",
         {{"statusCode", 200}, {"meta", {{"totalPage", 1}, {"totalCount", 57}}}, {"data", Js::array()}},
         200,
         57},
        {"no total: 1", {{"statusCode", 200}, {"data", {{{"logId", 1}}, {{"logId", 2}}}}}, 200, 1},
        {"a failure keeps the count", {{"statusCode", 500}}, 500, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        queueReply(lrUserLog, k.body, k.status);
        c->getUserLogList();
        ASSERT_TRUE(settled(c));
        EXPECT_EQ(c->totalRecord(), k.count);
    }
}

}  // namespace log_reports_test
