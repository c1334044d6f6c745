/*
 * Shows the dashboard over the local test server and reads names, amounts, colours and the loading
 * and empty views back from its widgets. The fixture signs in and keeps the token; start() then
 * registers the controller, which sends its first request at once, and builds the screen. A reply
 * meant for that first load must therefore be queued before start(), and one for a reload before
 * getDashboardList(). settle() waits until the replies have been handled, after which shownList()
 * collects one list by its card title and kind. The tests together hold the screen to the newest
 * successful load: failures and overtaken replies leave its lists alone.
 */
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>
#include <limits>

#include "core/AppCore.h"
#include "net/AllApiCallService.h"
#include "net/ApiService.h"
#include "support/RecordingToasts.h"
#include "support/TestServer.h"
#include "support/TestSettings.h"
#include "support/Wait.h"
#include "ui/shell/DashboardController.h"
#include "ui/shell/DashboardScreen.h"
#include "ui/shell/MainContainerController.h"
#include "ui/widgets/PopUpFunctions.h"

namespace dashboard_test {

namespace {

using S = AllApiCallService;
using nlohmann::json;

constexpr const char* listPath = "/api/v1/dashboard-data/list";
const QColor blue(0xFF2173FD);
const QColor red(0xFFFF0000);
const QColor grey(0xFFEBECED);

// One list as the screen shows it.
struct Shown {
    // Tells a list that is missing from the screen from one that is there without rows; both have
    // no names.
    bool found = false;
    QStringList names;
    QStringList amounts;
    std::vector<QColor> colours;
    std::vector<QColor> grounds;
    QString emptyText;  // the empty view's text, when shown
};

// Finds the widgets by object name and by the cardTitle and kind properties, so these are part of
// what the screen must keep. A row adds one entry to each of the four collections or, when a cell
// is missing, to none, so their indexes stay in step. The search does not stop at the first match:
// a leftover list of the same card and kind would show up as extra names.
Shown shownList(const QWidget* screen, const QString& card, const QString& kind) {
    Shown shown;
    for (QWidget* list : screen->findChildren<QWidget*>(QStringLiteral("dashboardList"))) {
        if (list->property("cardTitle").toString() != card || list->property("kind").toString() != kind) continue;
        shown.found = true;
        for (QWidget* row : list->findChildren<QWidget*>(QStringLiteral("dashboardRow"))) {
            auto* name = row->findChild<QLabel*>(QStringLiteral("nameCell"));
            auto* amount = row->findChild<QLabel*>(QStringLiteral("amountCell"));
            if (!name || !amount) continue;
            shown.names << name->text();
            shown.amounts << amount->text();
            shown.colours.push_back(amount->palette().color(QPalette::WindowText));
            shown.grounds.push_back(row->property("ground").value<QColor>());
        }
        if (auto* empty = list->findChild<QLabel*>(QStringLiteral("emptyViewText"))) shown.emptyText = empty->text();
    }
    return shown;
}

// Tests for presence and not visibility, so the screen has to remove the loading view when it is
// done; hiding it would not be enough.
bool showsLoading(const QWidget* screen) {
    return screen->findChild<QWidget*>(QStringLiteral("loadingView")) != nullptr;
}

// A reply with one row per list, named after its list; `drop` leaves that list out and `emptied`
// sends it as [].
json oneRowEach(const std::string& drop = {}, const std::string& emptied = {}) {
    json data = json::object();
    // The sign of the amounts does not follow the list: the six user lists hold 1.5 even where
    // they are losses, and the two symbol lists hold -2 even for profit. A screen that sorted rows
    // by sign instead of by key would be caught.
    const char* userLists[] = {"top5ProfitUser",           "top5LossUser",
                               "top5ProfitMaster",         "top5LossMaster",
                               "top5WeekWiseProfitMaster", "top5WeekWiseLossMaster"};
    for (const char* key : userLists)
        data[key] = json::array({{{"totalProfitLoss", 1.5}, {"userName", key}, {"userId", 3}}});
    for (const char* key : {"top5ProfitSymbol", "top5LossSymbol"})
        data[key] = json::array({{{"totalProfitLoss", -2}, {"symbolTitle", key}, {"symbolId", "7"}}});
    // An empty name means that no list is changed. Erasing the key and sending an empty array are
    // different replies, which the screen must show alike.
    if (!drop.empty()) data.erase(drop);
    if (!emptied.empty()) data[emptied] = json::array();
    return {{"method", "GET"},
            {"path", listPath},
            {"body", {{"meta", {{"message", "ok"}}}, {"data", data}, {"statusCode", 200}}}};
}

class DashboardTest : public StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        Settings settings = testSettings(dir, &server());
        // Short, so that a request without an answer ends soon, but longer than the 600 ms delay
        // used for the overtaken reply, which has to arrive and not time out.
        settings.restTimeoutMs = 1000;
        core = std::make_unique<AppCore>(settings);
        core->router().addRoute(routes::signIn, nullptr);
        core->router().addRoute(routes::dashboard, nullptr);
        core->router().offAllNamed(routes::dashboard);
        bool done = false;
        // done is set whether or not a token came, so a refused sign-in shows up in the token
        // check below and not as a wait that ran out.
        calls.signInCall("admin1", "Demo@123", "", &context, [&](std::optional<S::LoginModel> login) {
            if (login && login->meta && login->meta->token) core->credentials().setToken(*login->meta->token);
            done = true;
        });
        ASSERT_TRUE(waitUntil([&] { return done; }));
        ASSERT_TRUE(core->credentials().token().has_value());
    }

    void TearDown() override {
        // The screen is a child of host and is also held by its own pointer. Deleting it first
        // takes it off the host's child list, so the host does not delete it a second time. The
        // core goes last because the widgets work on its controllers.
        screen.reset();
        host.reset();
        core.reset();
    }

    // Registers the controller (which loads at once) and shows the dashboard over it.
    DashboardController* start() {
        DashboardController* c = popUpFunctions::registerController<DashboardController>();
        // Inside a plain window, as in the main window, so its size limits stay its own.
        host = std::make_unique<QWidget>();
        host->resize(1280, 800);
        screen = std::make_unique<DashboardScreen>(host.get());
        screen->setGeometry(10, 40, 1260, 700);
        host->show();
        screen->build();
        return c;
    }

    // Both conditions are needed: the controller can stop loading while an overtaken request is
    // still open. The events are handled afterwards so that the widgets have caught up before they
    // are read.
    void settle(DashboardController* c) {
        ASSERT_TRUE(waitUntil([&] { return ApiService::shared().inFlight() == 0 && !c->isLoading(); }));
        flushEvents();
    }

    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    std::unique_ptr<QWidget> host;
    std::unique_ptr<DashboardScreen> screen;
    RecordingToasts toasts;
    S calls;
    QObject context;
};

TEST(DashboardAmounts, TwoDecimalsNoGroupingColouredBySign) {
    struct Case {
        std::optional<Num> amount;
        const char* text;
        // Taken from the value itself and not from its rounded text: -0.004 reads "-0.00" and is
        // red, while -0.0 is not below zero, so it is blue and loses its sign.
        QColor colour;
    };
    // 0.125 is exact in binary and so a true tie, which must go up to 0.13 and not to the even
    // 0.12. 9007199254740993 is 2^53 + 1, which a double cannot hold, so an integer has to be
    // written without passing through one. A missing amount and a NaN give empty text in the
    // default blue.
    const Case cases[] = {
        {Num::real(1234.5), "1234.50", blue},
        {Num::integer(-12), "-12.00", red},
        {Num::integer(0), "0.00", blue},
        {Num::real(0.0), "0.00", blue},
        {Num::real(-0.5), "-0.50", red},
        {Num::real(-0.004), "-0.00", red},
        {Num::real(-0.0), "0.00", blue},
        {Num::real(1234567.891), "1234567.89", blue},
        {Num::real(0.125), "0.13", blue},
        {Num::integer(9007199254740993), "9007199254740993.00", blue},
        {std::nullopt, "", blue},
        {Num::real(std::numeric_limits<double>::quiet_NaN()), "", blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DashboardScreen::amountText(c.amount), QString(c.text));
        EXPECT_EQ(DashboardScreen::amountColor(c.amount), c.colour);
    }
}

TEST_F(DashboardTest, TheStartLoadsTheEightListsOnce) {
    DashboardController* c = start();
    // Read before any events are handled, so the load must have begun during registration and the
    // screen must show it as soon as it is built.
    EXPECT_TRUE(c->isLoading());
    EXPECT_TRUE(showsLoading(screen.get()));
    settle(c);
    EXPECT_FALSE(showsLoading(screen.get()));
    const auto log = server().requests(listPath);
    // A single request brings the lists of all four cards.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].value("method", ""), "GET");
    // The fallback "x" makes the check strict: the logged body has to be there and be empty, as a
    // missing one would give "x".
    EXPECT_EQ(log[0].value("body", "x"), "");

    struct Case {
        const char* card;
        const char* kind;
        QStringList names;
        QStringList amounts;
    };
    // The largest amount by size comes first in both kinds, so losses start with the most negative
    // one. The masters' lists have two rows, which shows that fewer than five are not filled up.
    const Case cases[] = {
        {"Top Users",
         "PROFIT",
         {"client7", "client1", "client9", "client11", "client3"},
         {"27640.30", "18250.75", "11095.80", "8420.65", "4375.50"}},
        {"Top Users",
         "LOSS",
         {"client6", "client4", "client10", "client2", "client8"},
         {"-96500.60", "-38920.00", "-21785.40", "-12480.25", "-5320.15"}},
        {"Top Symbols",
         "PROFIT",
         {"GOLD FEB", "BANKNIFTY FEB", "CRUDEOIL FEB", "NATURALGAS FEB", "HDFCBANK FEB"},
         {"48250.50", "18990.35", "12875.20", "5420.90", "3310.45"}},
        {"Top Symbols",
         "LOSS",
         {"SILVER MAR", "NIFTY FEB", "RELIANCE FEB", "COPPER FEB", "TCS FEB"},
         {"-31540.75", "-22410.60", "-8765.40", "-4120.15", "-2950.80"}},
        {"Top Masters", "PROFIT", {"master3", "master1"}, {"33415.95", "10146.00"}},
        {"Top Masters", "LOSS", {"master2", "master4"}, {"-133210.15", "-13364.75"}},
        {"Top Week Wise Masters", "PROFIT", {"master3", "master1"}, {"21980.40", "9875.25"}},
        {"Top Week Wise Masters", "LOSS", {"master2", "master4"}, {"-14210.35", "-6045.80"}},
    };
    for (const Case& want : cases) {
        SCOPED_TRACE(std::string(want.card) + " " + want.kind);
        const Shown shown = shownList(screen.get(), want.card, want.kind);
        ASSERT_TRUE(shown.found);
        EXPECT_EQ(shown.names, want.names);
        EXPECT_EQ(shown.amounts, want.amounts);
        EXPECT_TRUE(shown.emptyText.isEmpty());
        // The kind can stand for the sign here because the seeded profits are above zero and the
        // losses below it.
        const QColor colour = QString(want.kind) == "LOSS" ? red : blue;
        for (std::size_t i = 0; i < shown.colours.size(); ++i) {
            EXPECT_EQ(shown.colours[i], colour) << i;
            // The grounds alternate from white within each list: row 0 is white, row 1 grey, row 2
            // white again.
            EXPECT_EQ(shown.grounds[i], i % 2 == 0 ? QColor(Qt::white) : grey) << i;
        }
    }
    EXPECT_TRUE(toasts.shown.empty());
}

TEST_F(DashboardTest, AnEmptyOrAbsentListShowsDataNotFoundAndTheOthersShow) {
    struct Case {
        const char* name;
        json reply;
    };
    const Case cases[] = {{"empty", oneRowEach({}, "top5LossSymbol")}, {"absent", oneRowEach("top5LossSymbol")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Queued before start(), as registering the controller sends the request that should take
        // this reply.
        server().queue(c.reply);
        DashboardController* controller = start();
        settle(controller);
        for (int card = 0; card < 4; ++card) {
            for (const char* kind : {"PROFIT", "LOSS"}) {
                const QString title = DashboardScreen::cardTitles[card];
                const Shown shown = shownList(screen.get(), title, kind);
                ASSERT_TRUE(shown.found);
                if (title == "Top Symbols" && QString(kind) == "LOSS") {
                    EXPECT_TRUE(shown.names.isEmpty());
                    EXPECT_EQ(shown.emptyText, QString("Data not found"));
                } else {
                    EXPECT_EQ(shown.names.size(), 1) << title.toStdString() << " " << kind;
                    EXPECT_TRUE(shown.emptyText.isEmpty());
                }
            }
        }
        // The row stays in the list its key names and the amount keeps its sign, so a profit list
        // can show -2.00 and a loss list 1.50.
        EXPECT_EQ(shownList(screen.get(), "Top Symbols", "PROFIT").names, QStringList{"top5ProfitSymbol"});
        EXPECT_EQ(shownList(screen.get(), "Top Symbols", "PROFIT").amounts, QStringList{"-2.00"});
        EXPECT_EQ(shownList(screen.get(), "Top Masters", "LOSS").amounts, QStringList{"1.50"});
        // The controller is removed so that the next case starts with a new one and its own first
        // load.
        core->registry().remove<DashboardController>();
        // start() replaces the host, which would delete the child screen while this pointer still
        // held it, so the screen has to go first.
        screen.reset();
    }
}

TEST_F(DashboardTest, AFailedReloadKeepsTheEarlierListsEndsLoadingAndSaysSo) {
    // Four ways to fail: an HTTP error, an HTTP success whose body refuses with statusCode 400, a
    // page that is not JSON, and no answer until the timeout. Only the refusal brings words of its
    // own, taken from meta; the others share the general text.
    const struct {
        json failure;
        const char* said;
    } failures[] = {
        {{{"status", 500}, {"body", "down"}, {"contentType", "text/plain"}}, "Something Went Wrong."},
        {{{"status", 200}, {"body", {{"meta", {{"message", "no"}}}, {"data", nullptr}, {"statusCode", 400}}}}, "no"},
        {{{"status", 200}, {"body", "<html/>"}, {"contentType", "text/html"}}, "Something Went Wrong."},
        {{{"noAnswer", true}}, "Something Went Wrong."},
    };
    DashboardController* c = start();
    settle(c);
    const Shown before = shownList(screen.get(), "Top Users", "PROFIT");
    ASSERT_EQ(before.names.size(), 5);
    for (const auto& [failure, said] : failures) {
        SCOPED_TRACE(failure.dump());
        // The toasts are not cleared between the cases, so this count is what shows that a failure
        // is told exactly once.
        const std::size_t told = toasts.shown.size();
        json queued = failure;
        queued["method"] = "GET";
        queued["path"] = listPath;
        server().queue(queued);
        c->getDashboardList();
        // The loading view comes up within the call even though earlier lists are there to show.
        EXPECT_TRUE(showsLoading(screen.get()));
        settle(c);
        EXPECT_FALSE(showsLoading(screen.get()));
        EXPECT_EQ(shownList(screen.get(), "Top Users", "PROFIT").names, before.names);
        EXPECT_EQ(shownList(screen.get(), "Top Week Wise Masters", "LOSS").names.size(), 2);
        ASSERT_EQ(toasts.shown.size(), told + 1);
        EXPECT_EQ(toasts.shown.back().kind, ToastKind::Error);
        EXPECT_EQ(toasts.shown.back().message, QString(said));
    }
}

TEST_F(DashboardTest, WithoutAnySuccessfulLoadEveryListIsEmpty) {
    server().queue(
        {{"method", "GET"}, {"path", listPath}, {"status", 500}, {"body", "down"}, {"contentType", "text/plain"}});
    DashboardController* c = start();
    settle(c);
    // A failed first load leaves the data unset and not filled with empty lists, so the screen has
    // to build its empty views without any data.
    EXPECT_FALSE(c->dashboardData.has_value());
    int lists = 0;
    for (const QString& card : DashboardScreen::cardTitles) {
        for (const char* kind : {"PROFIT", "LOSS"}) {
            const Shown shown = shownList(screen.get(), card, kind);
            EXPECT_TRUE(shown.names.isEmpty());
            EXPECT_EQ(shown.emptyText, QString("Data not found"));
            // Counting the lists found proves that two kinds on each of four cards are still laid
            // out when there is nothing to put in them.
            lists += shown.found ? 1 : 0;
        }
    }
    EXPECT_EQ(lists, 8);
}

TEST_F(DashboardTest, AReplyOvertakenByANewerLoadIsDropped) {
    DashboardController* c = start();
    settle(c);
    json older = oneRowEach();
    // The delay lets the newer reply, queued without one, arrive first. It stays below the request
    // timeout, so the older reply really comes in and has to be dropped.
    older["delayMs"] = 600;
    older["body"]["data"]["top5ProfitUser"][0]["userName"] = "older";
    json newer = oneRowEach();
    newer["body"]["data"]["top5ProfitUser"][0]["userName"] = "newer";
    server().queue(older);
    server().queue(newer);
    c->getDashboardList();
    // The second request must reach the stand-in after the first, so each takes its own reply.
    ASSERT_TRUE(waitUntil([&] { return server().requests(listPath).size() == 2; }));
    c->getDashboardList();
    // Loading must end with the newer reply, without waiting for the older one that is still open.
    ASSERT_TRUE(waitUntil([&] { return !c->isLoading(); }));
    EXPECT_EQ(shownList(screen.get(), "Top Users", "PROFIT").names, QStringList{"newer"});
    // This wait also covers the delayed reply, so the check below shows that its arrival changed
    // nothing. The three requests are the first load and the two reloads.
    settle(c);
    EXPECT_EQ(server().requests(listPath).size(), 3u);
    EXPECT_EQ(shownList(screen.get(), "Top Users", "PROFIT").names, QStringList{"newer"});
    EXPECT_FALSE(c->isLoading());
}

TEST_F(DashboardTest, TheCloseButtonBringsTheMarketWatchBackAndRemovesNothing) {
    DashboardController* c = start();
    settle(c);
    auto* main = popUpFunctions::registerController<MainContainerController>();
    // Set to the dashboard first, so that the index found after the click can only come from the
    // button.
    main->contentIndex.set(MainContainerController::Dashboard);
    auto* close = screen->findChild<QToolButton*>(QStringLiteral("closeButton"));
    ASSERT_NE(close, nullptr);
    // The click is delivered within this call, so its effect can be read on the next line without
    // waiting.
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(main->contentIndex(), MainContainerController::MarketWatch);
    // The same controller must still be registered and its rows still shown: closing only changes
    // which content is in front.
    EXPECT_EQ(core->registry().find<DashboardController>(), c);
    EXPECT_EQ(shownList(screen.get(), "Top Users", "PROFIT").names.size(), 5);
    // TearDown names no controllers, so the one this test added is removed here while the core
    // still exists.
    core->registry().remove<MainContainerController>();
}

}  // namespace

}  // namespace dashboard_test
