#include <gtest/gtest.h>

#include <QLabel>
#include <QTableView>
#include <QtTest/QTest>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/UserDatabase.h"
#include "model/DateFormats.h"
#include "net/ApiService.h"
#include "support/FailedReplies.h"
#include "support/FakeTimeSource.h"
#include "support/SessionTest.h"
#include "ui/grid/GridFrame.h"
#include "ui/grid/GridSortModel.h"
#include "ui/grid/GridStrips.h"
#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportExports.h"
#include "ui/reports/SettlementScreen.h"
#include "ui/userdetails/UserWindowOpeners.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/FilterDateBox.h"
#include "ui/widgets/PeriodSelection.h"

namespace settlement_report_test {

using Js = nlohmann::json;

namespace {

const char* const srPath = "/api/v1/settlement/list";

DateTime srAt(int year, int month, int day, int hour = 10) {
    return DateTime::fromFields(year, month, day, hour, 0, 0, 0, 0, false);
}

Js srLine(std::optional<int> userId, const char* name, std::optional<double> pl, std::optional<double> brk,
          std::optional<double> total) {
    Js line = {{"displayName", name}};
    if (userId) line["userId"] = *userId;
    if (pl) line["profitLoss"] = *pl;
    if (brk) line["brokerageTotal"] = *brk;
    if (total) line["total"] = *total;
    return line;
}

Js srReply(Js profit, Js loss, Js extra = Js::object()) {
    Js data = {{"profit", std::move(profit)}, {"loss", std::move(loss)}};
    data.update(extra);
    return {{"statusCode", 200}, {"meta", {{"message", "ok"}}}, {"data", data}};
}

// The two-table exports as the seam receives them.
struct SrExports {
    struct Written {
        QString fileName;
        QStringList headers;
        QList<QStringList> profit;
        QList<QStringList> loss;
        double pageWidth = 0;
    };
    std::vector<Written> pdf;
    std::vector<Written> excel;
    reportExports::Exporter exporter{
        {},
        {},
        [this](const QList<QStringList>& profit, const QList<QStringList>& loss, const QStringList& headers,
               double width) { pdf.push_back({QString(), headers, profit, loss, width}); },
        [this](const QString& fileName, const QStringList& headers, const QList<QStringList>& profit,
               const QList<QStringList>& loss) { excel.push_back({fileName, headers, profit, loss, 0}); }};
    SrExports() { reportExports::setExporter(&exporter); }
    ~SrExports() { reportExports::setExporter(nullptr); }
};

}  // namespace

// The signed-in admin on Wednesday 16 December 2026, with the report's view in a shown host.
class SettlementReportTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        signIn("admin1");
        initUserDatabase(*core, 1);
        auto openers = popUpFunctions::setUserWindowOpeners({});
        openers.settlement = [this](const popUpFunctions::SettlementArgs& a) { opened.push_back(a); };
        popUpFunctions::setUserWindowOpeners(openers);
        server().clearRequests();
    }
    void TearDown() override {
        host.reset();
        if (core->registry().isRegistered<SettlementController>()) core->registry().remove<SettlementController>();
        popUpFunctions::setUserWindowOpeners({});
        SessionTest::TearDown();
    }

    // Opens the report; with `reply` that is the first load's answer.
    SettlementController* open(const Js& reply = Js()) {
        if (!reply.is_null()) queueReply(reply);
        c = core->registry().put(std::make_unique<SettlementController>(clock));
        host = std::make_unique<QWidget>();
        host->resize(1366, 640);
        screen = new SettlementScreen(host.get());
        screen->resize(1366, 640);
        screen->build();
        host->show();
        EXPECT_TRUE(c->isInitialLoading());
        EXPECT_TRUE(screen->body()->isBusyShown());
        EXPECT_TRUE(settled());
        return c;
    }
    bool settled() {
        return waitUntil([&] { return !c->isBusy(); }) && waitUntil([&] { return ApiService::shared().inFlight() == 0; });
    }
    void queueReply(const Js& body, const char* hold = nullptr) {
        Js entry = {{"method", "POST"}, {"path", srPath}, {"status", 200}, {"body", body}};
        if (hold) entry["hold"] = hold;
        server().queue(entry);
    }
    Js bodies() {
        Js out = Js::array();
        for (const Js& r : server().requests(srPath)) out.push_back(Js::parse(r["body"].get<std::string>()));
        return out;
    }
    std::pair<std::string, std::string> lastDates() {
        const Js b = bodies();
        if (b.empty()) return {};
        return {b.back()["startDate"].get<std::string>(), b.back()["endDate"].get<std::string>()};
    }
    QString cell(bool profit, int row, const char* title) {
        const SettlementDatasource& m = profit ? c->profitDataSource : c->lossDataSource;
        return m.cellAt(row, m.columnOf(title)).text;
    }
    QStringList totals(bool profit) {
        QStringList out;
        for (int i = 0; i < 4; ++i) out.push_back(screen->totalCell(profit, i)->text());
        return out;
    }

    std::shared_ptr<FakeTimeSource> clock = std::make_shared<FakeTimeSource>(srAt(2026, 12, 16));
    SettlementController* c = nullptr;
    std::unique_ptr<QWidget> host;
    SettlementScreen* screen = nullptr;
    std::vector<popUpFunctions::SettlementArgs> opened;
};

// Monday to Sunday of the week holding a day, counted on calendar days, and the To calendar's last
// day (the previous week's Sunday for every role but the super admin).
TEST_F(SettlementReportTest, WeeksRunMondayToSunday) {
    struct Case {
        DateTime now;
        const char* monday;
        const char* sunday;
        const char* lastWeekEnd;
        const char* previousWeek;
    };
    const Case cases[] = {
        {srAt(2026, 12, 16), "2026-12-14", "2026-12-20", "2026-12-13", "Previous Week \n2026-12-07 to 2026-12-13"},
        {srAt(2026, 12, 14, 0), "2026-12-14", "2026-12-20", "2026-12-13", "Previous Week \n2026-12-07 to 2026-12-13"},
        {srAt(2026, 12, 20, 23), "2026-12-14", "2026-12-20", "2026-12-13", "Previous Week \n2026-12-07 to 2026-12-13"},
        {srAt(2027, 1, 1), "2026-12-28", "2027-01-03", "2026-12-27", "Previous Week \n2026-12-21 to 2026-12-27"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.monday);
        const QDate day(k.now.year(), k.now.month(), k.now.day());
        EXPECT_EQ(SettlementController::findFirstDateOfTheWeek(day).toString("yyyy-MM-dd"), k.monday);
        EXPECT_EQ(SettlementController::findLastDateOfTheWeek(day).toString("yyyy-MM-dd"), k.sunday);
        SettlementController fresh(std::make_shared<FakeTimeSource>(k.now));
        EXPECT_EQ(utilities::shortDateForBackend(fresh.lastWeekEndDate), k.lastWeekEnd);
        EXPECT_EQ(fresh.lastWeekEndDate.hour(), k.now.hour()) << "the time of day stays";
        EXPECT_EQ(utilities::shortDateForBackend(fresh.toMaxDate()), k.lastWeekEnd) << "admin1 is no super admin";
        const QStringList texts = CommonCustomDateSelection(k.now).arrDateSelection;
        ASSERT_EQ(texts.size(), 3);
        EXPECT_EQ(texts[0], QString("This Week \n%1 to %2").arg(k.monday, k.sunday));
        EXPECT_EQ(texts[1], k.previousWeek);
        EXPECT_EQ(texts[2], "Custom Period");
    }
}

// Opening asks for this week at once, byte for byte, shows "Select Period", and hands the settlement
// windows the report's period while it is open (and nothing once it closed).
TEST_F(SettlementReportTest, OpeningLoadsThisWeek) {
    open();
    const Js sent = server().requests(srPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["body"].get<std::string>(),
              R"({"page":1,"limit":40,"startDate":"2026-12-14","endDate":"2026-12-20","userId":null})");
    EXPECT_EQ(c->selectedPeriod(), "");
    EXPECT_FALSE(screen->fromBox()->isVisible()) << "From and To only for a custom period";
    EXPECT_FALSE(screen->body()->recordStrip()->isRecordDisplay());

    c->selectedPeriod.set(CommonCustomDateSelection::customPeriod);
    c->update();
    EXPECT_TRUE(screen->fromBox()->isVisible());
    EXPECT_TRUE(screen->toBox()->isVisible());
    popUpFunctions::showSettlemetPopUp(Num::integer(41), "client1 (Amit)");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].period.period, "Custom Period");
    EXPECT_EQ(opened[0].period.startDate, "2026-12-14");
    EXPECT_EQ(opened[0].period.endDate, "2026-12-20");

    core->registry().remove<SettlementController>();
    popUpFunctions::showSettlemetPopUp(Num::integer(41), "client1 (Amit)");
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].period.startDate, "") << "the closed report is no period source";
}

// Submit takes a week entry's dates; Clear goes back to this week, but a chosen week entry still
// names the dates, and with "Custom Period" the current week is asked for.
TEST_F(SettlementReportTest, SubmitAndClearTakeTheDatesFromThePeriod) {
    open();
    const QString previous = CommonCustomDateSelection(clock->now()).arrDateSelection[1];
    c->selectedPeriod.set(previous);
    c->onSubmit();
    EXPECT_TRUE(c->isSubmitLoading());
    EXPECT_TRUE(screen->submitButton()->isLoading());
    ASSERT_TRUE(settled());
    EXPECT_EQ(lastDates(), std::make_pair(std::string("2026-12-07"), std::string("2026-12-13")));
    EXPECT_EQ(c->startDateText(), "2026-12-07");

    c->onClear();
    EXPECT_TRUE(c->isClearLoading());
    ASSERT_TRUE(settled());
    EXPECT_EQ(lastDates(), std::make_pair(std::string("2026-12-07"), std::string("2026-12-13")));
    EXPECT_EQ(c->selectedPeriod(), previous) << "Clear keeps the period";

    c->selectedPeriod.set(CommonCustomDateSelection::customPeriod);
    c->onFromPicked(srAt(2026, 11, 2, 0));
    c->onToPicked(srAt(2026, 11, 8, 0));
    c->onSubmit();
    ASSERT_TRUE(settled());
    EXPECT_EQ(lastDates(), std::make_pair(std::string("2026-11-02"), std::string("2026-11-08")));
    c->onClear();
    ASSERT_TRUE(settled());
    EXPECT_EQ(lastDates(), std::make_pair(std::string("2026-12-14"), std::string("2026-12-20")));
    EXPECT_EQ(bodies().size(), 5u);
}

// The totals line: the net figure on the side plStatus names (none without one), the sums with
// 4 decimals, the brokerage as its magnitude in the cells and with its sign in the sums; an absent
// figure is an empty cell that counts 0; an empty side shows its text over a totals line of zeros.
TEST_F(SettlementReportTest, TotalsFollowPlStatusAndKeepTheBrokerageSign) {
    struct Case {
        const char* name;
        Js extra;
        const char* profitNet;
        const char* lossNet;
    };
    const Case cases[] = {
        {"a profit", {{"plStatus", 1}, {"myPLTotal", 1250.5}}, "Net Profit : 1250.5000", "Net Loss "},
        {"a loss", {{"plStatus", 0}, {"myPLTotal", 1250.5}}, "Net Profit ", "Net Loss : 1250.5000"},
        {"no status", {{"myPLTotal", 1250.5}}, "Net Profit ", "Net Loss "},
        {"a status without its figure", {{"plStatus", 1}}, "Net Profit ", "Net Loss "},
    };
    const Js profit = Js::array({srLine(41, "client1 (Amit)", 100, -25, 75), srLine(42, "client2 (Ravi)", 50.25, 5, std::nullopt)});
    bool first = true;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        queueReply(srReply(profit, Js::array(), k.extra));
        if (first) {
            open();
            first = false;
        } else {
            c->onSubmit();
            ASSERT_TRUE(settled());
        }
        EXPECT_EQ(totals(true), QStringList({k.profitNet, "150.2500", "-20.0000", "75.0000"}));
        EXPECT_EQ(totals(false), QStringList({k.lossNet, "0.0000", "0.0000", "0.0000"}));
        EXPECT_EQ(cell(true, 0, "BRK"), "25.0000");
        EXPECT_EQ(cell(true, 1, "BRK"), "5.0000");
        EXPECT_EQ(cell(true, 1, "TOTAL"), "") << "an absent figure";
        EXPECT_TRUE(screen->isGridShown(true));
        EXPECT_FALSE(screen->isGridShown(false));
        EXPECT_EQ(screen->notFound(false)->text(), "Loss history not found");
        EXPECT_TRUE(screen->totalCell(false, 1)->isVisible()) << "the totals line stays under an empty grid";
    }
    // Absent data: both lists empty, no net figure.
    server().queue({{"method", "POST"}, {"path", srPath}, {"body", {{"statusCode", 200}}}});
    c->onSubmit();
    ASSERT_TRUE(settled());
    EXPECT_EQ(totals(true), QStringList({"Net Profit ", "0.0000", "0.0000", "0.0000"}));
    EXPECT_EQ(screen->notFound(true)->text(), "Profit history not found");
    EXPECT_FALSE(screen->isGridShown(true));
}

// After sorting by name, a tap on the first row shown opens the settlement of the user on that row
// (not of the first record), with the report's period; a row without a user opens nothing.
TEST_F(SettlementReportTest, ANameTapAfterSortingOpensThatRowsUser) {
    open(srReply(Js::array({srLine(41, "zeta (Z)", 1, 0, 1), srLine(42, "alpha (A)", 2, 0, 2),
                            srLine(std::nullopt, "house", 3, 0, 3)}),
                 Js::array()));
    GridFrame* grid = screen->profitGrid();
    const int nameColumn = c->profitDataSource.columnOf("U. NAME");
    ASSERT_GE(nameColumn, 0);
    ASSERT_NE(grid->sortModel(), nullptr);
    grid->sortModel()->sortBy(nameColumn, Qt::AscendingOrder);
    flushEvents();
    ASSERT_TRUE(grid->isSorted());
    ASSERT_EQ(grid->sourceRow(0), 1) << "alpha first";

    QTableView* view = grid->view();
    const auto tap = [&](int viewRow) {
        const QRect r = view->visualRect(view->model()->index(viewRow, nameColumn));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 12, r.center().y()));
        flushEvents();
    };
    tap(0);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].userId, Num::integer(42));
    EXPECT_EQ(opened[0].displayName, "alpha (A)");
    EXPECT_EQ(opened[0].period.startDate, "2026-12-14");
    tap(1);  // "house": no user
    tap(2);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].userId, Num::integer(41));
}

// A load that failed (no reply, or a refusal) says so, keeps the lines and sums shown and puts the
// period boxes back to the period of those lines: its dates never stand over another period's figures.
TEST_F(SettlementReportTest, AFailedLoadSaysSoAndPutsThePeriodOfTheLinesShownBack) {
    const FailedReply failures[] = {
        noReply(),
        refusalSaying("a refusal", "Week not settled"),
        refusalSaying("a refusal with lines", "Week not settled", 400,
                      {{"profit", Js::array({srLine(60, "other", 1, 0, 1)})}, {"loss", Js::array()}}),
    };
    open(srReply(Js::array({srLine(41, "client1 (Amit)", 10, -1, 9)}), Js::array(),
                 {{"plStatus", 1}, {"myPLTotal", 9}}));
    const QStringList before = totals(true);
    const QString previous = CommonCustomDateSelection(clock->now()).arrDateSelection[1];
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        c->selectedPeriod.set(previous);
        const std::size_t told = toasts.shown.size();
        failure.queue(server(), srPath);
        c->onSubmit();
        ASSERT_TRUE(settled());
        EXPECT_EQ(lastDates(), std::make_pair(std::string("2026-12-07"), std::string("2026-12-13")));
        EXPECT_EQ(c->selectedPeriod(), "") << "the period of the lines shown";
        EXPECT_EQ(c->startDateText(), "2026-12-14");
        EXPECT_EQ(c->endDateText(), "2026-12-20");
        EXPECT_EQ(totals(true), before);
        EXPECT_EQ(cell(true, 0, "U. NAME"), "client1 (Amit)");
        EXPECT_TRUE(saidOnce(toasts.shown, told, failure.said));
    }
}

// A load without a reply ends its busy state and changes nothing, and so does a refused one, which
// shows its message; a reply overtaken by a later load is dropped, and the later load took the busy
// state from the one it overtook.
TEST_F(SettlementReportTest, AFailedOrOvertakenLoadChangesNothing) {
    open(srReply(Js::array({srLine(41, "client1 (Amit)", 10, -1, 9)}), Js::array(), {{"plStatus", 1}, {"myPLTotal", 9}}));
    const QStringList before = totals(true);
    server().queue({{"method", "POST"}, {"path", srPath}, {"status", 500}, {"body", "down"}});
    c->onSubmit();
    ASSERT_TRUE(settled());
    EXPECT_FALSE(c->isSubmitLoading());
    EXPECT_FALSE(screen->body()->isBusyShown());
    EXPECT_EQ(totals(true), before);
    EXPECT_EQ(cell(true, 0, "U. NAME"), "client1 (Amit)");
    EXPECT_TRUE(screen->submitButton()->isEnabled());

    // A refusal keeps the lists and sums and says why.
    queueReply({{"meta", {{"message", "Week not settled"}}}, {"data", nullptr}, {"statusCode", 400}});
    c->onSubmit();
    ASSERT_TRUE(settled());
    EXPECT_EQ(totals(true), before);
    EXPECT_EQ(cell(true, 0, "U. NAME"), "client1 (Amit)");
    EXPECT_EQ(c->arrProfit.size(), 1u);
    ASSERT_EQ(toasts.shown.size(), 2u);
    EXPECT_EQ(toasts.shown[0].message, "Something Went Wrong.");
    EXPECT_EQ(toasts.shown[1].kind, ToastKind::Error);
    EXPECT_EQ(toasts.shown[1].message, "Week not settled");

    queueReply(srReply(Js::array({srLine(50, "old", 1, 0, 1)}), Js::array()), "old");
    c->onSubmit();
    ASSERT_TRUE(waitUntil([&] { return server().requests(srPath).size() == 4u; }));
    c->onSubmit();  // ignored while its own load runs
    EXPECT_EQ(server().requests(srPath).size(), 4u);
    queueReply(srReply(Js::array({srLine(60, "new", 2, 0, 2)}), Js::array()));
    c->onClear();
    EXPECT_FALSE(c->isSubmitLoading()) << "the overtaken load is no longer busy";
    EXPECT_TRUE(c->isClearLoading());
    ASSERT_TRUE(waitUntil([&] { return !c->isBusy(); }));
    EXPECT_EQ(cell(true, 0, "U. NAME"), "new");
    server().release("old");
    ASSERT_TRUE(waitUntil([&] { return ApiService::shared().inFlight() == 0; }));
    flushEvents();
    EXPECT_EQ(cell(true, 0, "U. NAME"), "new");
    EXPECT_EQ(c->arrProfit.size(), 1u);
}

// Both exports: the layout's titles, both lists in load order (never the grid's sorting), numbers
// with 2 decimals and the brokerage with its sign; the PDF on the shared export width, the workbook
// as "Settlement.xlsx".
TEST_F(SettlementReportTest, ExportsCarryBothListsThroughTheSeam) {
    SrExports exports;
    open(srReply(Js::array({srLine(41, "zeta (Z)", 100.126, -25.5, 74.626), srLine(42, "alpha (A)", 1, std::nullopt, 1)}),
                 Js::array({srLine(43, "loser (L)", -40, 2.5, -42.5)})));
    screen->profitGrid()->sortModel()->sortBy(c->profitDataSource.columnOf("U. NAME"), Qt::AscendingOrder);
    c->onClickPDF();
    c->onClickExcel();
    ASSERT_EQ(exports.pdf.size(), 1u);
    ASSERT_EQ(exports.excel.size(), 1u);
    const QStringList headers{"U. NAME", "P/L", "BRK", "TOTAL"};
    const QList<QStringList> profit{{"zeta (Z)", "100.13", "-25.50", "74.63"}, {"alpha (A)", "1.00", "", "1.00"}};
    const QList<QStringList> loss{{"loser (L)", "-40.00", "2.50", "-42.50"}};
    for (const auto* w : {&exports.pdf[0], &exports.excel[0]}) {
        EXPECT_EQ(w->headers, headers);
        EXPECT_EQ(w->profit, profit);
        EXPECT_EQ(w->loss, loss);
    }
    EXPECT_EQ(exports.pdf[0].pageWidth, core->state().exportPageWidth);
    EXPECT_EQ(exports.excel[0].fileName, "Settlement.xlsx");
}

}  // namespace settlement_report_test
