/*
 * Opens the open-position, profit-and-loss summary and settlement windows and checks their cells,
 * totals, requests, column layouts and the bookkeeping they leave in MainState. The first fixture
 * queues server replies, opens a window through popUpFunctions, waits until its state has finished
 * loading and then reads the data source by column title; quotes are pushed by hand through the
 * shared SocketService. Replies have to be queued before the window opens, since opening starts
 * the load. The second fixture signs in to the whole program to test Esc, the close button and
 * logout. Window counts and socket callbacks are shared by the open windows, so callbacks are
 * compared with the number taken before opening.
 */
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>

#include "app/AppWindow.h"
#include "app/MyApp.h"
#include "core/ScreenIds.h"
#include "core/UserDatabase.h"
#include "model/NumText.h"
#include "net/SocketService.h"
#include "support/FailedReplies.h"
#include "support/FakeProbe.h"
#include "support/FakeTimeSource.h"
#include "support/StandAloneSession.h"
#include "ui/grid/GridFrame.h"
#include "ui/grid/GridHeaderView.h"
#include "ui/grid/GridStrips.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/reports/ReportFooter.h"
#include "ui/shell/MainContainerController.h"
#include "ui/shell/MainContainerScreen.h"
#include "ui/shell/SignInScreen.h"
#include "ui/userdetails/OpenPositionPopUpScreen.h"
#include "ui/userdetails/SettlementPopUpScreen.h"
#include "ui/userdetails/UserWindowOpeners.h"
#include "ui/userdetails/UserWisePLSummaryPopUpScreen.h"
#include "ui/widgets/Assets.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/PeriodSelection.h"
#include "ui/widgets/WindowStack.h"

namespace stand_alone_windows_test {

namespace {

using Js = nlohmann::json;

// Builds a quote message as the socket would deliver it. The last price equals the bid and the
// close lies one below it; a status of false makes a message the windows have to ignore.
QByteArray quoteText(const char* symbol, double bid, double ask, bool status = true) {
    return QByteArray::fromStdString(
        Js{{"status", status},
           {"data", {{"symbol", symbol}, {"bid", bid}, {"ask", ask}, {"ltp", bid}, {"close", bid - 1}}}}
            .dump());
}

// The sign of totalQuantity gives the side: -10 is sent as a buy total of 0 and a sell total of
// 10, next to the signed value. The sharing of 25 makes OUR % a quarter of the M2M amount with its
// sign turned.
Js positionRow(int userId, const char* name, int role, double price, std::optional<double> clientCount,
               double totalQuantity, double bid, double ask) {
    Js row = {{"userId", userId},
              {"userName", name},
              {"role", role},
              {"symbolId", 7},
              {"exchangeId", 1},
              {"symbolName", "GOLD"},
              {"symbolTitle", "GOLD DEC"},
              {"exchangeName", "NSE"},
              {"buyQuantity", 1},
              {"sellQuantity", 0},
              {"quantity", 1},
              {"buyTotalQuantity", totalQuantity > 0 ? totalQuantity : 0},
              {"sellTotalQuantity", totalQuantity < 0 ? -totalQuantity : 0},
              {"totalQuantity", totalQuantity},
              {"price", price},
              {"ask", ask},
              {"bid", bid},
              {"ltp", bid},
              {"profitAndLossSharing", 25}};
    // The key is left out altogether without a count, which is a different input from a count of
    // 0.
    if (clientCount) row["clientCount"] = *clientCount;
    return row;
}

// One position inside a summary row. The trade type and the sign of the quantity are independent
// here, so a buy with a negative quantity can be built as well.
Js plPosition(int symbolId, const char* symbol, const char* tradeType, double totalQuantity, double price) {
    return {{"symbolId", symbolId},
            {"symbolName", symbol},
            {"tradeType", tradeType},
            {"totalQuantity", totalQuantity},
            {"price", price}};
}

// A client whose positions are the three ways a position is valued (one has no snapshot entry), and a
// master without positions.
Js summaryRows() {
    // Prices carry a third decimal on purpose: with 100.004 rounded to 100.00 first, a GOLD
    // position would be worth 5.00 instead of 5.04. The snapshot in symbolData holds symbol 7
    // only, so SILVER has no price at the load. The master's row lacks the position and snapshot
    // keys entirely.
    return Js::array({
        {{"userId", 41},
         {"userName", "client1"},
         {"role", 4},
         {"profitLoss", 1000},
         {"brokerageTotal", 30},
         {"childUserProfitLossTotal", 1000},
         {"childUserBrokerageTotal", 30},
         {"parentBrokerageTotal", 50},
         {"profitAndLossSharing", 90},
         {"profitAndLossSharingDownLine", 20},
         {"childUserDataPosition",
          Js::array({plPosition(7, "GOLD", "sell", 10, 100.004), plPosition(7, "GOLD", "buy", -10, 100.004),
                     plPosition(8, "SILVER", "buy", 10, 100.006)})},
         {"symbolData", Js::array({{{"id", 7}, {"bid", 101}, {"ask", 99.5}}})}},
        {{"userId", 31},
         {"userName", "master1"},
         {"role", 3},
         {"profitLoss", 0},
         {"brokerageTotal", 5},
         {"childUserProfitLossTotal", -500},
         {"childUserBrokerageTotal", 40},
         {"parentBrokerageTotal", 4},
         {"profitAndLossSharing", 10},
         {"profitAndLossSharingDownLine", 0}},
    });
}

}  // namespace

// The admin's stand-alone session, the user window's opener recorded.
class StandAloneWindowsTest : public StandAloneSession {
protected:
    // The openers can only be replaced as a set. The first call hands back a set to build on, and
    // just its userDetails entry is exchanged before it is installed again.
    void SetUp() override {
        StandAloneSession::SetUp();
        auto openers = popUpFunctions::setUserWindowOpeners({});
        openers.userDetails = [this](const popUpFunctions::UserDetailsArgs& a) { userWindows.push_back(a); };
        popUpFunctions::setUserWindowOpeners(openers);
    }
    // Windows are closed and their pending events handled while the session still exists. The
    // hooks are emptied after that, because the recorder captures this fixture and must not
    // outlive it.
    void TearDown() override {
        stack->closeAll();
        flushEvents();
        popUpFunctions::setUserWindowOpeners({});
        popUpFunctions::setSettlementPeriodSource({});
        StandAloneSession::TearDown();
    }

    // Takes the path without its /api/v1/ prefix. A test that opens several windows on one path
    // queues one reply for each of them.
    void queueReply(const std::string& path, const Js& body, int status = 200) {
        server().queue({{"method", "POST"}, {"path", "/api/v1/" + path}, {"status", status}, {"body", body}});
    }
    // Stands for a server that failed: status 500 with a bare string where the windows expect an
    // object.
    void queueNoReply(const std::string& path) { queueReply(path, "down", 500); }

    // Takes the full path, unlike queueReply. With no request logged it gives a null value, so the
    // comparison fails instead of back() being called on an empty list.
    Js lastBody(const char* path) {
        const Js sent = server().requests(path);
        return sent.empty() ? Js() : Js::parse(sent.back()["body"].get<std::string>());
    }
    MainState& state() { return core->state(); }

    // The arguments of each attempt to open a user window, in order; the recorder opens no real
    // window.
    std::vector<popUpFunctions::UserDetailsArgs> userWindows;
};

namespace {

// Finds the column by its title, so the expectations hold whatever the column order. Works for the
// models of the three windows alike.
template <class Model>
QString cell(const Model& model, int row, const QString& title) {
    return model.cellAt(row, model.columnOf(title)).text;
}

}  // namespace

// ---- open position

TEST_F(StandAloneWindowsTest, OpenPositionValuesRowsOnThePricesAsReceivedAtTheLoadAndLive) {
    // The third decimals show that prices are not rounded before the sum: a bid of 104.00 would
    // give 40.00 in the first row, and an ask of 90.00 would give 50.00 in the second.
    queueReply("symbol-position-tree/list",
               {{"data", Js::array({// price 200 over 2 clients: valued against 100, at the bid as received
                                    positionRow(31, "master1", 3, 200, 2, 10, 104.004, 105),
                                    // a client without a count, short: valued at the ask
                                    positionRow(41, "client1", 4, 95, std::nullopt, -10, 89, 90.004),
                                    // a count of 0 counts as none: no division by it
                                    positionRow(32, "master2", 3, 100, 0, 5, 101, 102)})}});
    // Forgets the session's own requests, so the body checked below can only come from this
    // window.
    server().clearRequests();
    // Opened from a report that subscribes nothing: the window joins its symbol to the stream itself.
    state().arrSymbolNames.clear();
    popUpFunctions::showOpenPositionPopUp(Num::integer(7), Num::integer(21), Num::integer(-1));
    auto* screen = top<OpenPositionPopUpScreen>();
    ASSERT_NE(screen, nullptr);
    OpenPositionPopUpScreenState& s = screen->state();
    ASSERT_TRUE(waitUntil([&] { return !s.isLoading(); }));
    // The exchange id of -1 given above goes out as an empty string, whereas a real id such as 1
    // is sent as a number.
    EXPECT_EQ(lastBody("/api/v1/symbol-position-tree/list"),
              Js::parse(R"({"search":"","userId":21,"symbolId":7,"exchangeId":""})"));
    EXPECT_EQ(screen->shown(), screen->grid());
    // A reference to the live model: the reads after a quote see the new values without fetching
    // it again.
    const auto& m = s.dataSource;
    ASSERT_EQ(m.rowCount(), 3);
    struct Expect {
        const char* m2m;
        const char* our;
    };
    // (104.004 - 100) x 10 = 40.04, OUR -10.01; (90.004 - 95) x -10 = 49.96; (101 - 100) x 5 = 5.
    const Expect atLoad[] = {{"40.04", "-10.01"}, {"49.96", "-12.49"}, {"5.00", "-1.25"}};
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(cell(m, r, "M2M AMT"), atLoad[r].m2m);
        EXPECT_EQ(cell(m, r, "OUR %"), atLoad[r].our);
    }
    EXPECT_EQ(cell(m, 0, "NET AVG PRICE"), "200.00") << "shown as sent";
    // Three rows on the same symbol join it to the stream just once.
    EXPECT_EQ(state().arrSymbolNames.names(), QStringList{"GOLD"});

    // Live: each row at its own side of the quote.
    QSignalSpy changed(&s.dataSource, &QAbstractItemModel::dataChanged);
    // The ask lies far below the bid so that a row on the wrong side stands out: the first row at
    // the ask would read (90.004 - 100) x 10 = -99.96. The first two rows keep their amounts and
    // the third becomes (104.004 - 100) x 5 = 20.02, of which a quarter is 5.005, shown as -5.01.
    SocketService::shared().dispatch(quoteText("GOLD", 104.004, 90.004));
    // Changed rows are gathered before they are announced; flushing here brings the dataChanged
    // signals at once.
    s.dataSource.flushChanges();
    const Expect live[] = {{"40.04", "-10.01"}, {"49.96", "-12.49"}, {"20.02", "-5.01"}};
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(cell(m, r, "M2M AMT"), live[r].m2m);
        EXPECT_EQ(cell(m, r, "OUR %"), live[r].our);
    }
    // Only the live cells were announced.
    ASSERT_FALSE(changed.isEmpty());
    const int first = m.columnOf("CMP");
    // The two indexes are the corners of the announced range. Taking the smallest and largest of
    // the three live columns keeps the check independent of their order in the layout.
    for (const QList<QVariant>& c : changed) {
        const int left = c[0].toModelIndex().column();
        const int right = c[1].toModelIndex().column();
        EXPECT_GE(left, std::min({first, m.columnOf("M2M AMT"), m.columnOf("OUR %")}));
        EXPECT_LE(right, std::max({first, m.columnOf("M2M AMT"), m.columnOf("OUR %")}));
    }
    // A quote that is not live, or of another symbol, changes nothing.
    SocketService::shared().dispatch(quoteText("GOLD", 1, 1, false));
    SocketService::shared().dispatch(quoteText("SILVER", 1, 1));
    EXPECT_EQ(cell(m, 0, "M2M AMT"), "40.04");
}

TEST_F(StandAloneWindowsTest, OpenPositionCellsTellClientRowsFromTheRest) {
    Js master = positionRow(31, "master1", 3, 200, 2, 10, 104, 105);
    Js client = positionRow(41, "client1", 4, 95, std::nullopt, 10, 96, 97);
    // Only the client's row carries a number of days; the two others have to show a dash.
    client["positionDays"] = 3;
    Js noCount = positionRow(32, "master2", 3, 100, std::nullopt, 5, 101, 102);
    queueReply("symbol-position-tree/list", {{"data", Js::array({master, client, noCount})}});
    popUpFunctions::showOpenPositionPopUp(Num::integer(7), Num::integer(21), Num::integer(1));
    auto* screen = top<OpenPositionPopUpScreen>();
    ASSERT_NE(screen, nullptr);
    OpenPositionPopUpScreenState& s = screen->state();
    ASSERT_TRUE(waitUntil([&] { return !s.isLoading(); }));
    const auto& m = s.dataSource;
    struct Expect {
        const char* users;
        const char* days;
        bool underlined;
    };
    // The third row separates the two rules: a master without a count shows a dash under USERS
    // like a client, yet its net quantity can still be clicked.
    const Expect rows[] = {{"2", "-", true}, {"-", "3", false}, {"-", "-", true}};
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(cell(m, r, "USERS"), rows[r].users);
        EXPECT_EQ(cell(m, r, "DAYS"), rows[r].days);
        const GridCell net = m.cellAt(r, m.columnOf("NET QTY"));
        EXPECT_EQ(net.isUnderlined, rows[r].underlined);
        // The underline and the click handler go together, so a cell never looks clickable without
        // being so.
        EXPECT_EQ(static_cast<bool>(net.onClickValue), rows[r].underlined);
        EXPECT_EQ(net.alignment, Qt::AlignCenter);
    }
    // A column the layout hides is painted empty.
    auto& layout = s.columnController.columnList;
    const auto days = std::find_if(layout.begin(), layout.end(), [](const auto& c) { return c.title == "DAYS"; });
    ASSERT_NE(days, layout.end());
    days->isSelected = false;
    // Row 1 is the one that showed 3 days before, so an empty text can only come from the hidden
    // column.
    EXPECT_TRUE(cell(m, 1, "DAYS").isEmpty());
    // A title the layout does not know counts as hidden too.
    EXPECT_TRUE(s.isHiddenTitle("NO SUCH"));
}

TEST_F(StandAloneWindowsTest, OpenPositionNestsFromNetQtyAndCountsEachWindowOnce) {
    const Js rows = Js::array({positionRow(31, "master1", 3, 200, 2, 10, 104, 105)});
    queueReply("symbol-position-tree/list", {{"data", rows}});
    // The session may hold callbacks of its own, so the counts below are relative to this number.
    const std::size_t callbacksBefore = state().arrSocketInterface.size();
    popUpFunctions::showOpenPositionPopUp(Num::integer(7), Num::integer(21), Num::integer(1));
    auto* first = top<OpenPositionPopUpScreen>();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !first->state().isLoading(); }));
    EXPECT_EQ(state().openPositionPopupCount, 1);

    queueReply("symbol-position-tree/list",
               {{"data", Js::array({positionRow(41, "client1", 4, 100, 1, 10, 104, 105)})}});
    server().clearRequests();
    const auto& m = first->state().dataSource;
    // Calls the cell's handler directly, as a click would. The next window takes its user from the
    // row, 31, and keeps the symbol and the exchange of this one.
    m.cellAt(0, m.columnOf("NET QTY")).onClickValue();
    auto* second = top<OpenPositionPopUpScreen>();
    // Makes sure that a new window lies on top; otherwise the checks below would read the first
    // window twice.
    ASSERT_NE(second, first);
    ASSERT_TRUE(waitUntil([&] { return !second->state().isLoading(); }));
    EXPECT_EQ(lastBody("/api/v1/symbol-position-tree/list"),
              Js::parse(R"({"search":"","userId":31,"symbolId":7,"exchangeId":1})"));
    EXPECT_EQ(state().openPositionPopupCount, 2);
    EXPECT_EQ(state().arrSocketInterface.size(), callbacksBefore + 2);

    stack->closeTop();
    // Closing takes back exactly what opening added: one from the count and one callback, leaving
    // those of the window underneath.
    EXPECT_EQ(state().openPositionPopupCount, 1);
    EXPECT_EQ(state().arrSocketInterface.size(), callbacksBefore + 1);
    // The first window still takes quotes.
    SocketService::shared().dispatch(quoteText("GOLD", 110, 111));
    // (110 - 100) x 10 = 100.00, with the price of 200 again divided by its 2 clients.
    EXPECT_EQ(cell(m, 0, "M2M AMT"), "100.00");
    stack->closeTop();
    EXPECT_EQ(state().openPositionPopupCount, 0);
    EXPECT_EQ(state().arrSocketInterface.size(), callbacksBefore);
}

TEST_F(StandAloneWindowsTest, OpenPositionWithoutRowsSaysSoAndItsColumnsStayPut) {
    // A failed load has to end the loading state as well, and then shows the not-found text in
    // place of the grid.
    queueNoReply("symbol-position-tree/list");
    popUpFunctions::showOpenPositionPopUp(Num::integer(7), std::nullopt, Num::integer(1));
    auto* screen = top<OpenPositionPopUpScreen>();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !screen->state().isLoading(); }));
    EXPECT_EQ(screen->shown(), screen->notFound());
    // Without a user the field is still sent, as an empty string.
    EXPECT_EQ(lastBody("/api/v1/symbol-position-tree/list")["userId"], "");

    // A drag changes neither the layout nor what is stored.
    queueReply("symbol-position-tree/list",
               {{"data", Js::array({positionRow(31, "master1", 3, 200, 2, 10, 104, 105)})}});
    popUpFunctions::showOpenPositionPopUp(Num::integer(7), Num::integer(21), Num::integer(1));
    auto* full = top<OpenPositionPopUpScreen>();
    ASSERT_TRUE(waitUntil([&] { return !full->state().isLoading(); }));
    flushEvents();
    // The order held in memory by the window's column controller, as against the stored one read
    // below.
    const auto order = [&] {
        QStringList titles;
        for (const auto& c : full->state().columnController.columnList) titles << c.title.value_or("");
        return titles;
    };
    const QStringList before = order();
    const auto positions = [&] {
        std::vector<std::pair<QString, std::int64_t>> out;
        // Read from the database on each call. A missing position becomes -1, so that it still
        // takes part in the comparison.
        for (const auto& c : core->db().readColumns(ScreenIds::openPosition))
            out.emplace_back(c.title.value_or(""), c.position.value_or(-1));
        return out;
    };
    const auto stored = positions();
    // Two empty lists would compare as equal and prove nothing.
    ASSERT_FALSE(stored.empty());
    // Moves the first column to the fourth place, as a user's drag would.
    full->grid()->header()->moveSection(0, 3);
    flushEvents();
    EXPECT_EQ(order(), before);
    EXPECT_EQ(full->grid()->shownTitles().first(), before.first()) << "the header went back";
    EXPECT_EQ(positions(), stored);
}

// ---- profit-and-loss summary

TEST_F(StandAloneWindowsTest, SummaryValuesItsRowsLikeTheReportAndFollowsOnlyTheQuotedSymbol) {
    queueReply("user-wise-profit-loss/list", {{"data", summaryRows()}});
    server().clearRequests();
    popUpFunctions::showUserWisePLSummaryPopUp(Num::integer(2), Num::integer(21), "admin1");
    auto* screen = top<UserWisePLSummaryPopUpScreen>();
    ASSERT_NE(screen, nullptr);
    UserWisePLSummaryPopUpScreenState& s = screen->state();
    ASSERT_TRUE(waitUntil([&] { return !s.isLoading(); }));
    // The window asks for one page with a limit of 1000000 rows. Of its arguments only the user
    // id, 21, goes into the request.
    EXPECT_EQ(lastBody("/api/v1/user-wise-profit-loss/list"),
              Js::parse(R"({"page":1,"limit":1000000,"search":"","userId":21})"));
    // Opened without the row flag, so it is counted as a summary window and leaves the row
    // window's flag alone.
    EXPECT_EQ(state().plSummaryPopupCount, 1);
    EXPECT_FALSE(state().isPLSummaryRowPopupOpen);
    EXPECT_TRUE(state().arrSymbolNames.contains("GOLD"));
    EXPECT_TRUE(state().arrSymbolNames.contains("SILVER"));

    const auto& m = s.dataSource;
    // The sell and the short against the ask, at the price as received: 5.04 each; the buy without a
    // snapshot entry: 0 until its quote.
    EXPECT_EQ(cell(m, 0, "M2M"), "10.08");
    EXPECT_EQ(cell(m, 0, "%"), "20.00") << "a client's down-line share";
    EXPECT_EQ(cell(m, 0, "RELEASE P/L"), "1000.00");
    // 10.08 + 1000 - 30 = 980.08, the live amount and the released one less the brokerage.
    EXPECT_EQ(cell(m, 0, "NET P/L"), "980.08") << "a client's own brokerage";
    // The share is turned round and the parent brokerage added: -(1000 + 10.08) x 20 % + 50 =
    // -152.016. For the master below it is 500 x 10 % + 4 = 54.00, positive because the down line
    // lost.
    EXPECT_EQ(cell(m, 0, "OUR"), "-152.02");
    EXPECT_EQ(m.cellAt(0, m.columnOf("OUR")).textColor, QColor(0xFFFF0000));
    EXPECT_EQ(cell(m, 1, "%"), "10.00");
    EXPECT_EQ(cell(m, 1, "RELEASE P/L"), "-500.00");
    EXPECT_EQ(cell(m, 1, "NET P/L"), "-540.00") << "a master's down-line brokerage";
    EXPECT_EQ(cell(m, 1, "OUR"), "54.00");
    EXPECT_EQ(m.cellAt(1, m.columnOf("OUR")).textColor, QColor(0xFF0000FF));
    const auto totals = [&] {
        return QStringList{numText::fixed2(s.totalBrk()), numText::fixed2(s.totalM2M()),
                           numText::fixed2(s.totalNetPL()), numText::fixed2(s.totalOurBrk()),
                           numText::fixed2(s.totalOurPL())};
    };
    // In the order of the lambda: 30 + 40 brokerage, the client's M2M alone, 980.08 - 540 net, 50
    // + 4 parent brokerage and -152.016 + 54 as our share.
    EXPECT_EQ(totals(), QStringList({"70.00", "10.08", "440.08", "54.00", "-98.02"}));

    // A quote of SILVER values only its position: (101 - 100.006) x 10 = 9.94.
    QSignalSpy changed(&s.dataSource, &GridTableModel::changesFlushed);
    SocketService::shared().dispatch(quoteText("SILVER", 101, 102));
    s.dataSource.flushChanges();
    // The 9.94 comes on top of the 10.08 that the GOLD positions already had.
    EXPECT_EQ(cell(m, 0, "M2M"), "20.02");
    EXPECT_EQ(s.dataSource.lastFlushedRows(), std::vector<int>{0}) << "the master's row is not repainted";
    // A quote of GOLD moves both positions of the row on it: (100.004 - 98) x 10 + (98 - 100.004) x -10.
    SocketService::shared().dispatch(quoteText("GOLD", 97, 98));
    // Each GOLD position is now worth 20.04, so the row reads 40.08 + 9.94 = 50.02. The bid of 97
    // plays no part. The cell can be read at once, while the totals follow a little later and are
    // waited for.
    EXPECT_EQ(cell(m, 0, "M2M"), "50.02");
    ASSERT_TRUE(waitUntil([&] { return numText::fixed2(s.totalM2M()) == "50.02"; }));
    // 50.02 + 1000 - 30 gives the client's net amount and -540 is the master's, together 480.02.
    EXPECT_EQ(numText::fixed2(s.totalNetPL()), numText::fixed2(50.02 + 1000 - 30 - 540));

    // Without quotes the live cells read 0 while the totals keep the sums.
    state().isSocketConnect = false;
    // The cells look at the connection each time they are read, so no reload is needed. The
    // master's NET P/L stood at -540.00 before, so the zeros do not come from the data.
    for (const char* title : {"M2M", "NET P/L", "OUR BRK", "OUR"}) EXPECT_EQ(cell(m, 1, title), "0.00") << title;
    // Brokerage does not depend on quotes and keeps its value.
    EXPECT_EQ(cell(m, 1, "BRK"), "40.00");
    EXPECT_EQ(numText::fixed2(s.totalOurBrk()), "54.00");
}

TEST_F(StandAloneWindowsTest, SummaryCellsFooterAndDrillDown) {
    queueReply("user-wise-profit-loss/list", {{"data", summaryRows()}});
    popUpFunctions::showUserWisePLSummaryPopUp(Num::integer(2), Num::integer(21), "admin1");
    auto* screen = top<UserWisePLSummaryPopUpScreen>();
    ASSERT_NE(screen, nullptr);
    UserWisePLSummaryPopUpScreenState& s = screen->state();
    ASSERT_TRUE(waitUntil([&] { return !s.isLoading(); }));
    // The footer is built after the load ends, so its cells are waited for before the lambda below
    // looks them up.
    ASSERT_TRUE(waitUntil([&] { return screen->body()->footer()->cellCount() == 9; }));
    flushEvents();
    EXPECT_TRUE(screen->body()->isGridShown());
    EXPECT_EQ(screen->body()->recordStrip()->totalRecord(), 2);
    const auto& layout = s.columnController.columnList;
    // Footer cells follow the order of the column layout, so the title is looked up there and its
    // index used. A title missing from the layout gives null.
    const auto footer = [&](const QString& title) {
        for (std::size_t i = 0; i < layout.size(); ++i)
            if (layout[i].title == title) return screen->body()->footer()->cell(static_cast<int>(i));
        // The cast gives both returns of the lambda the same type; a bare nullptr would not match
        // the label pointer.
        return static_cast<QLabel*>(nullptr);
    };
    ASSERT_NE(footer("USERNAME"), nullptr);
    EXPECT_EQ(footer("USERNAME")->text(), "Total");
    EXPECT_EQ(footer("RELEASE P/L")->text(), "") << "no release total";
    EXPECT_EQ(footer("OUR")->text(), "-98.02");
    EXPECT_EQ(footer("OUR BRK")->text(), "54.00");

    const auto& m = s.dataSource;
    const GridCell clientView = m.cellAt(0, m.columnOf("VIEW"));
    const GridCell masterView = m.cellAt(1, m.columnOf("VIEW"));
    // A client has nobody below it, so its VIEW cell has neither an icon nor a handler.
    EXPECT_FALSE(clientView.isImage());
    EXPECT_FALSE(static_cast<bool>(clientView.onClickImage));
    ASSERT_TRUE(masterView.isImage());
    EXPECT_EQ(masterView.strImage, assets::viewIcon);

    // The user name opens the user window on its Position tab.
    const GridCell name = m.cellAt(1, m.columnOf("USERNAME"));
    EXPECT_TRUE(name.isUnderlined);
    name.onClickValue();
    // The recorder was empty until now, so this one entry comes from the click on the name.
    ASSERT_EQ(userWindows.size(), 1u);
    EXPECT_EQ(userWindows[0].userId->toInt(), 31);
    EXPECT_EQ(userWindows[0].selectedMenuName, "Position");

    // VIEW: a further window for the master, counted as a row window only.
    queueReply("user-wise-profit-loss/list", {{"data", Js::array()}});
    server().clearRequests();
    masterView.onClickImage();
    auto* nested = top<UserWisePLSummaryPopUpScreen>();
    ASSERT_NE(nested, screen);
    ASSERT_TRUE(waitUntil([&] { return !nested->state().isLoading(); }));
    EXPECT_EQ(lastBody("/api/v1/user-wise-profit-loss/list")["userId"], 31);
    // A row window is tracked by a flag and not by the count, so the count stays at the first
    // window's 1.
    EXPECT_TRUE(state().isPLSummaryRowPopupOpen);
    EXPECT_EQ(state().plSummaryPopupCount, 1);
    flushEvents();
    EXPECT_TRUE(nested->body()->isNotFoundShown());
    EXPECT_EQ(nested->body()->notFound()->text(), "Profit and Loss not found");
    EXPECT_EQ(nested->body()->recordStrip()->totalRecord(), 0);
    stack->closeTop();
    EXPECT_FALSE(state().isPLSummaryRowPopupOpen);
    EXPECT_EQ(state().plSummaryPopupCount, 1);
}

TEST_F(StandAloneWindowsTest, SummaryWithoutAReplyKeepsItsRowsAndSubscribesNothing) {
    queueNoReply("user-wise-profit-loss/list");
    // Emptied so that a name found afterwards could only have been added by this window.
    state().arrSymbolNames.clear();
    popUpFunctions::showUserWisePLSummaryPopUp(Num::integer(3), Num::integer(31), "master1");
    auto* screen = top<UserWisePLSummaryPopUpScreen>();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !screen->state().isLoading(); }));
    flushEvents();
    EXPECT_TRUE(screen->body()->isNotFoundShown());
    EXPECT_TRUE(state().arrSymbolNames.isEmpty());
    // The totals must be zero and not undefined when no row was ever loaded.
    EXPECT_EQ(numText::fixed2(screen->state().totalOurPL()), "0.00");
}

// ---- settlement

TEST(SettlementWeekTest, WeeksRunMondayToSundayByCalendarDays) {
    // The week functions are static and depend on nothing but the given date, so a plain TEST
    // without session or server is enough.
    struct Case {
        QDate day;
        const char* monday;
        const char* sunday;
    };
    const Case cases[] = {
        {QDate(2024, 5, 15), "2024-05-13", "2024-05-19"},  // a Wednesday
        {QDate(2024, 5, 19), "2024-05-13", "2024-05-19"},  // a Sunday: six days back
        {QDate(2024, 5, 13), "2024-05-13", "2024-05-19"},  // a Monday
        {QDate(2024, 3, 31), "2024-03-25", "2024-03-31"},  // across a month end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.monday);
        EXPECT_EQ(SettlementPopUpScreenState::findFirstDateOfTheWeek(c.day).toString("yyyy-MM-dd"), c.monday);
        EXPECT_EQ(SettlementPopUpScreenState::findLastDateOfTheWeek(c.day).toString("yyyy-MM-dd"), c.sunday);
    }
}

// A status of 1 puts the amount on the profit side and 0 on the loss side. With another status, or
// none, both sides show the bare label, trailing blank included. The first argument of netText
// picks the side, true for profit.
TEST(SettlementWeekTest, TheNetAmountGoesUnderProfitOrLossByItsStatus) {
    struct Case {
        std::optional<std::int64_t> plStatus;
        const char* profit;
        const char* loss;
    };
    const Case cases[] = {
        {1, "Net Profit : 1500.50", "Net Loss "},
        {0, "Net Profit ", "Net Loss : 1500.50"},
        {2, "Net Profit ", "Net Loss "},
        {std::nullopt, "Net Profit ", "Net Loss "},
    };
    for (const Case& c : cases) {
        settelementListModelClass::SettelementData data;
        data.plStatus = c.plStatus;
        data.myPLTotal = Num::real(1500.5);
        EXPECT_EQ(SettlementPopUpScreenState::netText(true, data), c.profit);
        EXPECT_EQ(SettlementPopUpScreenState::netText(false, data), c.loss);
    }
}

// Runs the window's state on its own, without a window, against a fixed clock. The period is given
// directly instead of coming from an open report, and the request body shows which dates it led
// to.
TEST_F(StandAloneWindowsTest, SettlementTakesItsPeriodFromTheReportOrTheCurrentWeek) {
    // Wednesday 2024-05-15, local time.
    auto clock = std::make_shared<FakeTimeSource>(DateTime::fromFields(2024, 5, 15, 23, 30, 0, 0, 0, false));
    struct Case {
        const char* name;
        popUpFunctions::SettlementPeriod period;
        const char* start;
        const char* end;
    };
    // The two week entries come with an empty start box, yet the request must carry both ends of
    // the week. In the last case the boxes hold their placeholder texts, which count as no date
    // and lead back to the current week.
    const Case cases[] = {
        {"no report open", {}, "2024-05-13", "2024-05-19"},
        {"previous week", {"Previous Week \n2024-05-06 to 2024-05-12", "", "2024-05-12"}, "2024-05-06", "2024-05-12"},
        {"this week", {"This Week \n2024-05-13 to 2024-05-19", "", ""}, "2024-05-13", "2024-05-19"},
        {"custom dates kept", {"Custom Period", "2024-04-01", "2024-04-03"}, "2024-04-01", "2024-04-03"},
        {"custom without dates", {"Custom Period", "Start Date", "End Date"}, "2024-05-13", "2024-05-19"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        // A new state for each case, so no period carries over from the one before.
        SettlementPopUpScreenState s(Num::integer(31), c.period, "master1", clock);
        s.initState();
        ASSERT_TRUE(waitUntil([&] { return !s.isBusy(); }));
        EXPECT_EQ(lastBody("/api/v1/settlement/list"),
                  (Js{{"page", 1}, {"limit", 40}, {"startDate", c.start}, {"endDate", c.end}, {"userId", 31}}));
    }

    // Clear with a week entry selected: the current week, then that entry's week again.
    SettlementPopUpScreenState s(Num::integer(31), {}, "master1", clock);
    s.initState();
    ASSERT_TRUE(waitUntil([&] { return !s.isBusy(); }));
    // Entry 1 of the selection is the previous week, reckoned from the same clock as the state's:
    // 2024-05-06 to 2024-05-12.
    s.periodText.set(CommonCustomDateSelection(clock->now()).arrDateSelection[1]);
    s.onClear();
    ASSERT_TRUE(waitUntil([&] { return !s.isBusy(); }));
    // lastBody gives the latest request, so this is the entry's week; a clear that stopped at the
    // current week would show 2024-05-13.
    EXPECT_EQ(lastBody("/api/v1/settlement/list")["startDate"], "2024-05-06");
    EXPECT_EQ(lastBody("/api/v1/settlement/list")["endDate"], "2024-05-12");
    EXPECT_EQ(s.periodText(), CommonCustomDateSelection(clock->now()).arrDateSelection[1]);
}

TEST_F(StandAloneWindowsTest, SettlementShowsTheLinesAndSumsOfTheLastReply) {
    // The first line has a user and a negative brokerage, the second has no user id. Between them
    // they cover the sign rule and the line that cannot be clicked.
    const Js line = {{"userId", 41},      {"userName", "client1"}, {"displayName", "client1 (Amit)"},
                     {"profitLoss", 100}, {"brokerageTotal", -25}, {"total", 75}};
    const Js noUser = {{"displayName", "house"}, {"profitLoss", 10}, {"brokerageTotal", 5}, {"total", 5}};
    queueReply(
        "settlement/list",
        {{"statusCode", 200},
         {"data",
          {{"profit", Js::array({line, noUser})}, {"loss", Js::array()}, {"plStatus", 1}, {"myPLTotal", 1500.5}}}});
    // An empty period is what the window gets when no report is open.
    popUpFunctions::setSettlementPeriodSource([] { return popUpFunctions::SettlementPeriod{}; });
    popUpFunctions::showSettlemetPopUp(Num::integer(31), "master1 (Ravi)");
    auto* screen = top<SettlementPopUpScreen>();
    ASSERT_NE(screen, nullptr);
    SettlementPopUpScreenState& s = screen->state();
    EXPECT_EQ(stack->names().back(), "Settlement -  master1 (Ravi)");
    EXPECT_EQ(state().settlementPopupCount, 1);
    ASSERT_TRUE(waitUntil([&] { return !s.isBusy(); }));
    flushEvents();
    EXPECT_FALSE(screen->isBusyShown());
    EXPECT_TRUE(screen->isProfitGridShown());
    EXPECT_FALSE(screen->isLossGridShown());
    EXPECT_EQ(screen->lossNotFound()->text(), "Loss history not found");
    EXPECT_FALSE(screen->filterPanel()->isOpen());
    // The two panels share the window's width: nothing scrolls sideways on a 1366-wide screen.
    const auto areas = screen->findChildren<QScrollArea*>();
    ASSERT_FALSE(areas.isEmpty());
    // A maximum of 0 means that the content is no wider than its area.
    for (const QScrollArea* area : areas) EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);

    const auto& m = s.profitDataSource;
    EXPECT_EQ(cell(m, 0, "BRK"), "25.0000") << "the magnitude";
    EXPECT_EQ(cell(m, 0, "P/L"), "100.0000");
    EXPECT_EQ(m.cellAt(0, m.columnOf("P/L")).alignment, Qt::AlignRight | Qt::AlignVCenter);
    // The sums keep the signs that the cells drop: -25 + 5 = -20.00, where adding up the
    // magnitudes shown would give 30.00. The others are 100 + 10 = 110.00 and 75 + 5 = 80.00.
    const QString totals[] = {"Net Profit : 1500.50", "110.00", "-20.00", "80.00"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(screen->totalCell(true, i)->text(), totals[i]) << i;
    EXPECT_EQ(screen->totalCell(false, 0)->text(), "Net Loss ");
    EXPECT_EQ(screen->totalCell(false, 1)->text(), "0.00");

    // A user's line opens that user's settlement over this one; a line without a user opens nothing.
    EXPECT_FALSE(m.cellAt(1, m.columnOf("U. NAME")).isUnderlined);
    const GridCell name = m.cellAt(0, m.columnOf("U. NAME"));
    ASSERT_TRUE(name.isUnderlined);
    queueNoReply("settlement/list");
    name.onClickValue();
    auto* nested = top<SettlementPopUpScreen>();
    ASSERT_NE(nested, screen);
    // The title is taken from the line's display name, not from its user name.
    EXPECT_EQ(stack->names().back(), "Settlement -  client1 (Amit)");
    // Nested settlement windows add to the count; there is no separate flag as for the summary's
    // row window.
    EXPECT_EQ(state().settlementPopupCount, 2);
    // No reply: the loading ends, the failure is said, no lines are shown.
    ASSERT_TRUE(waitUntil([&] { return !nested->state().isBusy(); }));
    flushEvents();
    EXPECT_FALSE(nested->isProfitGridShown());
    ASSERT_EQ(toasts.shown.size(), 1u);
    EXPECT_EQ(toasts.shown[0].message, "Something Went Wrong.");
    stack->closeTop();
    EXPECT_EQ(state().settlementPopupCount, 1);
}

// A settlement load that failed says so: a refusal is never read as the user's lines (nor as none),
// the lines shown stay and the period boxes name their period again.
TEST_F(StandAloneWindowsTest, SettlementSaysAFailedLoadAndPutsThePeriodShownBack) {
    // The lines of the one good load. Their user name, a, is what the grid has to go on showing
    // after each failure.
    const Js shown = {
        {"statusCode", 200},
        {"data",
         {{"profit", Js::array({{{"userId", 41}, {"displayName", "a"}, {"total", 1}}})}, {"loss", Js::array()}}}};
    // Different lines sent along with a refusal: if the window read them, the grid would show b.
    const Js otherLines = {{"profit", Js::array({{{"userId", 42}, {"displayName", "b"}, {"total", 2}}})},
                           {"loss", Js::array()}};
    const FailedReply failures[] = {
        noReply(),
        refusalSaying("a refusal with lines", "Not settled", 400, otherLines),
        refusalSaying("a refusal without lines", "Not yours", 403),
    };
    queueReply("settlement/list", shown);
    popUpFunctions::setSettlementPeriodSource([] { return popUpFunctions::SettlementPeriod{}; });
    popUpFunctions::showSettlemetPopUp(Num::integer(31), "master1");
    auto* screen = top<SettlementPopUpScreen>();
    ASSERT_NE(screen, nullptr);
    SettlementPopUpScreenState& s = screen->state();
    ASSERT_TRUE(waitUntil([&] { return !s.isBusy(); }));
    const QString start = s.startDate();
    const QString end = s.endDate();
    // Taken from the window's own clock, so that the entry matches the weeks the window works out
    // itself.
    const QString previous = CommonCustomDateSelection(s.clock().now()).arrDateSelection[1];
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        // Each round asks for another period than the one shown. As every failure has to restore
        // the old one, the next round starts from the same place.
        s.periodText.set(previous);
        // Toasts of earlier rounds stay in the list, so only those after this point belong to this
        // failure.
        const std::size_t told = toasts.shown.size();
        failure.queue(server(), "/api/v1/settlement/list");
        s.onSubmit();
        ASSERT_TRUE(waitUntil([&] { return !s.isBusy(); }));
        ASSERT_TRUE(waitForReplies());
        flushEvents();
        // Without this check the dates below could be unchanged simply because the other period
        // was never asked for.
        EXPECT_NE(lastBody("/api/v1/settlement/list")["startDate"], start.toStdString()) << "the previous week asked";
        // The first load ran without a chosen period, so the box goes back to empty.
        EXPECT_EQ(s.periodText(), "") << "the period of the lines shown";
        EXPECT_EQ(s.startDate(), start);
        EXPECT_EQ(s.endDate(), end);
        EXPECT_TRUE(screen->isProfitGridShown());
        EXPECT_EQ(cell(s.profitDataSource, 0, "U. NAME"), "a");
        EXPECT_EQ(s.profitDataSource.rowCount(), 1);
        EXPECT_TRUE(saidOnce(toasts.shown, told, failure.said));
    }
}

TEST_F(StandAloneWindowsTest, SettlementFilterAndTheGridsColumnHandlers) {
    // Both sides get a line this time, so that both grids exist and their headers can be dragged.
    queueReply("settlement/list", {{"data",
                                    {{"profit", Js::array({{{"userId", 41}, {"displayName", "a"}, {"total", 1}}})},
                                     {"loss", Js::array({{{"userId", 42}, {"displayName", "b"}, {"total", -1}}})}}}});
    popUpFunctions::showSettlemetPopUp(Num::integer(31), "master1");
    auto* screen = top<SettlementPopUpScreen>();
    ASSERT_NE(screen, nullptr);
    SettlementPopUpScreenState& s = screen->state();
    ASSERT_TRUE(waitUntil([&] { return !s.isBusy(); }));
    flushEvents();

    // From and To only for a custom period.
    s.isFilterOpen = true;
    // The fields are set directly on the state, so the screen has to be told to take them up.
    s.update();
    // isVisibleTo asks whether the row would show if the screen did, so the answer does not depend
    // on the window itself being visible.
    EXPECT_FALSE(screen->fromRow()->isVisibleTo(screen));
    s.periodText.set(CommonCustomDateSelection::customPeriod);
    s.update();
    EXPECT_TRUE(screen->fromRow()->isVisibleTo(screen));

    // The loss grid: a drag changes nothing and stores nothing.
    const auto stored = [&] { return core->db().readColumns(ScreenIds::settlement); };
    const auto before = stored();
    const QString firstTitle = s.columnController.columnList.front().title.value_or("");
    screen->lossGrid()->header()->moveSection(0, 2);
    flushEvents();
    // Both grids take their columns from this one controller, so a drag in the loss grid that got
    // through would reorder the profit grid too.
    EXPECT_EQ(s.columnController.columnList.front().title, firstTitle);
    ASSERT_EQ(stored().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(stored()[i].position, before[i].position);

    // The profit grid: a move stays in the window; a resize is stored for the layout.
    screen->profitGrid()->header()->moveSection(0, 2);
    flushEvents();
    EXPECT_NE(s.columnController.columnList.front().title, firstTitle);
    // Calls the handler with a title and a width, as the header would after a resize.
    s.onProfitColumnResize("P/L", 180);
    bool found = false;
    for (const auto& c : stored())
        if (c.title == "P/L") found = c.updatedWidth == 180.0;
    EXPECT_TRUE(found);
}

// ---- the windows together

TEST_F(StandAloneWindowsTest, CountsFollowTheWindowsReallyOpenAndEachCallbackGoesOnce) {
    // One reply for each of the four windows; the summary path needs two, for the plain window and
    // the row window.
    queueReply("symbol-position-tree/list", {{"data", Js::array()}});
    queueReply("user-wise-profit-loss/list", {{"data", Js::array()}});
    queueReply("user-wise-profit-loss/list", {{"data", Js::array()}});
    queueReply("settlement/list", {{"data", Js::object()}});
    const std::size_t callbacks = state().arrSocketInterface.size();
    popUpFunctions::showOpenPositionPopUp(Num::integer(7), Num::integer(21), Num::integer(1));
    popUpFunctions::showUserWisePLSummaryPopUp(Num::integer(2), Num::integer(21), "admin1");
    // The last argument opens it as a row window: it sets the flag and leaves plSummaryPopupCount
    // at 1.
    popUpFunctions::showUserWisePLSummaryPopUp(Num::integer(3), Num::integer(31), "master1", true);
    popUpFunctions::showSettlemetPopUp(Num::integer(31), "master1");
    EXPECT_EQ(state().openPositionPopupCount, 1);
    EXPECT_EQ(state().plSummaryPopupCount, 1);
    EXPECT_TRUE(state().isPLSummaryRowPopupOpen);
    EXPECT_EQ(state().settlementPopupCount, 1);
    // The settlement window takes no quotes.
    EXPECT_EQ(state().arrSocketInterface.size(), callbacks + 3);
    ASSERT_TRUE(waitUntil([] { return true; }));

    // The close rule's order: the row window first, then settlement, open position, summary.
    const MainState::WindowKind order[] = {MainState::WindowKind::PLSummaryRow, MainState::WindowKind::Settlement,
                                           MainState::WindowKind::OpenPosition, MainState::WindowKind::PLSummary};
    // closeKind reports whether it found a window of that kind, so a count that ran ahead of the
    // real windows would show here.
    for (const auto kind : order) EXPECT_TRUE(stack->closeKind(kind));
    EXPECT_FALSE(state().isPLSummaryRowPopupOpen);
    EXPECT_EQ(state().settlementPopupCount + state().openPositionPopupCount + state().plSummaryPopupCount, 0);
    EXPECT_EQ(state().arrSocketInterface.size(), callbacks);
    flushEvents();
    // A callback left behind would now run into a destroyed window.
    SocketService::shared().dispatch(quoteText("GOLD", 1, 2));  // reaches no closed window
}

// The whole program: its close rule (Esc and close buttons) and logout.
class StandAloneWindowsAppTest : public StandInTest {
protected:
    // Signs in through the real button. A failed ASSERT in SetUp keeps the test body from running,
    // so the tests can count on a main window being there.
    void SetUp() override {
        StandInTest::SetUp();
        app = std::make_unique<MyApp>(testSettings(dir, &server()), std::make_unique<FakeProbe>());
        app->start();
        auto* screen = qobject_cast<SignInScreen*>(app->window().screen());
        ASSERT_NE(screen, nullptr);
        screen->userNameField()->setText("admin1");
        screen->passwordField()->setText("Demo@123");
        QTest::mouseClick(screen->logInButton(), Qt::LeftButton);
        ASSERT_TRUE(
            waitUntil([&] { return qobject_cast<MainContainerScreen*>(app->window().screen()); }, startUpBoundMs))
            << "the main window after signing in, for " << startUpBoundMs / 1000 << " s";
        // The new screen alone is not enough: the market watch also has to be registered and to
        // have received a width. find() gives null until then, hence the check before reading it.
        ASSERT_TRUE(waitUntil([&] {
            auto* watch = core().registry().find<MarketWatchController>();
            return watch && watch->gridWidth > 0;
        }));
    }
    void TearDown() override {
        // The focus is given up while the whole program still stands, so the widget's focus-out
        // handling does not run in the middle of its destruction.
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        app.reset();
    }
    AppCore& core() { return app->core(); }
    MainState& state() { return core().state(); }
    WindowStack& stack() { return app->window().windowStack(); }

    // Declared before app, so the settings directory outlives the program that uses it.
    QTemporaryDir dir;
    std::unique_ptr<MyApp> app;
};

// The windows are stacked as summary, open position, row window, open position. The row window is
// therefore not on top when the first Esc comes, which tells the close rule apart from simply
// closing the top one.
TEST_F(StandAloneWindowsAppTest, EscCloseButtonsAndLogoutCloseOneWindowEachAndLeaveNothingCounted) {
    auto* main = core().registry().find<MainContainerController>();
    ASSERT_NE(main, nullptr);
    auto keys = std::make_shared<FakeTimeSource>();
    // The key debouncer now waits on this clock, so a key press takes effect only when the test
    // moves the time on.
    main->setTimeSource(keys);
    const auto esc = [&] {
        const int before = stack().count();
        main->onKeyHite();
        keys->advance(main->keyDebouncer.delayMs());
        // The count is checked twice: first the wait for one window to go, then again after the
        // pending events, where a second close would show.
        ASSERT_TRUE(waitUntil([&] { return stack().count() == before - 1; }));
        flushEvents();
        EXPECT_EQ(stack().count(), before - 1) << "one window per Esc";
    };
    const std::size_t callbacks = state().arrSocketInterface.size();
    // The main window may keep windows of its own on the stack, so the count is relative.
    const int base = stack().count();
    popUpFunctions::showUserWisePLSummaryPopUp(Num::integer(2), Num::integer(21), "admin1");
    popUpFunctions::showOpenPositionPopUp(Num::integer(7), Num::integer(21), Num::integer(1));
    popUpFunctions::showUserWisePLSummaryPopUp(Num::integer(3), Num::integer(31), "master1", true);
    popUpFunctions::showOpenPositionPopUp(Num::integer(7), Num::integer(31), Num::integer(1));
    ASSERT_EQ(stack().count(), base + 4);
    EXPECT_EQ(state().openPositionPopupCount, 2);
    EXPECT_EQ(state().plSummaryPopupCount, 1);
    EXPECT_TRUE(state().isPLSummaryRowPopupOpen);
    EXPECT_EQ(state().arrSocketInterface.size(), callbacks + 4);

    // Esc: the row window first, wherever it stands, then the top-most open-position window.
    esc();
    EXPECT_FALSE(state().isPLSummaryRowPopupOpen);
    // Both open-position windows are still there, although one of them lay above the row window
    // that closed.
    EXPECT_EQ(state().openPositionPopupCount, 2);
    esc();
    EXPECT_EQ(state().openPositionPopupCount, 1);
    // Two of the four windows are gone and each took its callback along; the summary and the first
    // open-position window remain.
    EXPECT_EQ(state().arrSocketInterface.size(), callbacks + 2);

    // The close button runs the same rule: one window.
    auto* close = stack().topMost()->findChild<QToolButton*>(QStringLiteral("closeButton"));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    // The button goes through the same debouncer as the key, so the click alone closes nothing
    // until the clock moves.
    keys->advance(main->keyDebouncer.delayMs());
    ASSERT_TRUE(waitUntil([&] { return state().openPositionPopupCount == 0; }));
    EXPECT_EQ(state().plSummaryPopupCount, 1);

    // Logout closes the rest: nothing stays counted, no callback stays behind.
    popUpFunctions::showSettlemetPopUp(Num::integer(31), "master1");
    EXPECT_EQ(state().settlementPopupCount, 1);
    main->logout();
    ASSERT_TRUE(waitUntil([&] { return stack().count() == 0 || core().router().currentRoute() == routes::signIn; }));
    flushEvents();
    EXPECT_EQ(state().settlementPopupCount, 0);
    EXPECT_EQ(state().plSummaryPopupCount, 0);
    EXPECT_EQ(state().openPositionPopupCount, 0);
    // Back at the number from before the first window: Esc, the close button and logout each
    // removed the callbacks of what they closed.
    EXPECT_EQ(state().arrSocketInterface.size(), callbacks);
}

}  // namespace stand_alone_windows_test
