/*
 * Runs the net position list against a test server: it signs a user in, creates a
 * PositionController in the session's registry and checks its rows, its toasts and the requests
 * the server recorded. Server replies are queued before the call that fetches them, and some are
 * delayed or held so that a filter change, a trade event or a reconnect lands while a list is
 * loading. Prices arrive as quote messages, and a fake clock shared with the controller decides
 * how old they are. Later fixtures build on the first one, adding trade events sent through the
 * event channel or handed straight to its dispatcher, and a real grid on screen.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/AppColors.h"
#include "core/MissingIds.h"
#include "core/TradeEventTargets.h"
#include "core/WritesInFlight.h"
#include "model/NumText.h"
#include "net/TradeEventDispatcher.h"
#include "support/FakeTimeSource.h"
#include "support/GridRecords.h"
#include "support/LiveEventChannel.h"
#include "support/SessionTest.h"
#include "ui/grid/GridFrame.h"
#include "ui/orders/PositionCells.h"
#include "ui/orders/PositionController.h"
#include "ui/orders/PositionScreen.h"
#include "ui/orders/PositionTotalsRow.h"
#include "ui/orders/PositionValuation.h"
#include "ui/orders/SuccessTradeListController.h"
#include "ui/userdetails/UserWindowOpeners.h"

namespace positions_test {

using Js = nlohmann::json;
using positionModelClass::positionListData;

namespace {

// Writes the quote as JSON text and reads it back through the parser, so the message is built from
// parsed data as a received one would be. The parser is a local, so the message has to be made
// before the function returns.
SocketService::Message piQuote(const QString& symbol, double bid, double ask, double ltp) {
    const QByteArray text = QByteArray::fromStdString(
        Js{{"status", true}, {"data", {{"symbol", symbol.toStdString()}, {"bid", bid}, {"ask", ask}, {"ltp", ltp}}}}
            .dump());
    json::Parser parser;
    return SocketService::Message::fromJson(*parser.parseObject(text));
}

}  // namespace

// Base of the other fixtures here. It pairs a signed-in session with a controller that runs on a
// clock the test moves by hand.
class PositionsTest : public SessionTest {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        // Starts at the real time, so times taken from it are plausible next to the server's.
        // Tests then move it with advance() instead of sleeping.
        clock = std::make_shared<FakeTimeSource>(DateTime::now());
    }

    // Clears the recorded requests after signing in and before creating the controller, so the
    // controller's own first load is request number one for position/list. The counts of 2 and 3
    // in the tests below rely on this. The registry takes ownership, and the returned pointer is
    // only borrowed.
    PositionController* open(const QString& user) {
        signIn(user);
        server().clearRequests();
        auto* c = core->registry().put(std::make_unique<PositionController>(clock));
        // Waits on both flags: isApplyLoading covers the filter's load and isApiCallRunning the
        // request itself. A test that went on after only one of them could still have its rows
        // replaced under it.
        EXPECT_TRUE(waitUntil([&] { return !c->isApplyLoading() && !c->isApiCallRunning; }));
        return c;
    }
    // The server keeps each request body as a string inside its record, so it is parsed a second
    // time here. The result keeps the order of the recorded requests, so index 0 is the oldest
    // since the last clearRequests().
    Js bodies(const char* path) {
        Js out = Js::array();
        for (const Js& r : server().requests(QString("/api/v1/") + path))
            out.push_back(Js::parse(r["body"].get<std::string>()));
        return out;
    }
    // Queues one reply to a POST on that path, and has to be called before the request it answers.
    // The delay is written into the entry only when it is above zero.
    void queueReply(const std::string& path, const Js& body, int status = 200, int delayMs = 0) {
        Js entry = {{"method", "POST"}, {"path", "/api/v1/" + path}, {"status", status}, {"body", body}};
        if (delayMs > 0) entry["delayMs"] = delayMs;
        server().queue(entry);
    }
    // Reads the profile of whoever is signed in at that moment, so it needs a sign-in first, and
    // its result changes when another user signs in.
    qint64 profileId() const { return core->state().ownProfile->userId->toInt(); }
    // Returns a pointer into the controller's own rows, or null when no row matches. It is good
    // only until the list is reloaded or changed, so tests copy out the ids and names they need
    // later.
    const positionListData* rowWhere(PositionController* c, const std::function<bool(const positionListData&)>& pred) {
        const auto& rows = c->arrPosition();
        const auto at = std::find_if(rows.begin(), rows.end(), pred);
        return at == rows.end() ? nullptr : &*at;
    }

    std::shared_ptr<FakeTimeSource> clock;
};

TEST_F(PositionsTest, FirstLoadValuesTheClientsOpenPositionsIncludingAFiveSecondContract) {
    PositionController* c = open("client1");
    ASSERT_EQ(server().requests("/api/v1/position/list").size(), 1u);
    // Compared as exact text, so the order of the keys, the empty strings for unset filters and
    // the null symbolId are all part of what is checked.
    EXPECT_EQ(server().requests("/api/v1/position/list")[0]["body"],
              R"({"page":1,"limit":200000,"search":"","userId":"","exchangeId":"","symbolId":null})");
    EXPECT_FALSE(c->isFilterApplied);
    EXPECT_TRUE(c->hasDataSource());
    ASSERT_FALSE(c->arrPosition().empty());
    // Long and short rows, on more than one exchange, and one on a contract with a 5-second price rule.
    EXPECT_TRUE(rowWhere(c, [](const auto& r) { return r.totalQuantity && r.totalQuantity->toDouble() > 0; }));
    EXPECT_TRUE(rowWhere(c, [](const auto& r) { return r.totalQuantity && r.totalQuantity->toDouble() < 0; }));
    EXPECT_TRUE(rowWhere(c, [](const auto& r) { return r.tradeSecond && r.tradeSecond->toInt() == 5; }));
    QStringList exchanges;
    for (const auto& r : c->arrPosition()) exchanges << r.exchangeName.value_or(QString());
    exchanges.removeDuplicates();
    EXPECT_GT(exchanges.size(), 1);
    // Every row is valued from the reply's prices, and the totals are their sum.
    double sum = 0;
    for (const auto& r : c->arrPosition()) {
        // The row is valued again on a copy, leaving the controller's list as it was. A row that
        // had been stored without being valued would show a different M2M here.
        positionListData again = r;
        positionValuation::valueRow(again);
        EXPECT_EQ(numText::fixed2(again.m2m), numText::fixed2(r.m2m));
        sum += r.m2m.toDouble();
    }
    // The sum adds the rows' own m2m strings as numbers, so the total has to agree with the
    // figures in the cells and not with separately rounded ones.
    EXPECT_DOUBLE_EQ(c->totalM2M(), sum);
    // The names joined the subscription list.
    EXPECT_TRUE(core->state().arrSymbolNames.contains(*c->arrPosition().front().symbolName));
    // A client's check boxes always show.
    EXPECT_FALSE(c->isHiddenTitle("checkBox"));
}

TEST_F(PositionsTest, AdministratorsSeeSharingAndUsersAndTheRoleList) {
    PositionController* c = open("admin1");
    ASSERT_FALSE(c->arrPosition().empty());
    EXPECT_TRUE(rowWhere(c, [](const auto& r) {
        return r.profitAndLossSharing && r.profitAndLossSharing->toDouble() > 0 && r.positionUsers;
    }));
    // open() waits only for the position load, and the role list is a separate reply, so it needs
    // its own wait.
    ASSERT_TRUE(waitUntil([&] { return !c->arrUserType.empty(); }));
    EXPECT_TRUE(std::any_of(c->arrUserType.begin(), c->arrUserType.end(),
                            [](const auto& r) { return r.roleId && r.roleId->toInt() == 4; }));
    // Without a client chosen there is no single account to act for, so the check boxes stay
    // hidden. AnAdministratorActsForTheUserOfTheLastApply shows them appearing after an Apply for
    // a client.
    EXPECT_TRUE(c->isHiddenTitle("checkBox"));
}

TEST_F(PositionsTest, AnApplyDuringARunningLoadIsSentWhenItEndsAndItsReplyDropped) {
    PositionController* c = open("admin1");
    // A well-formed reply with a symbol found nowhere else, so if the late reply were ever put in
    // the list the row would give it away.
    const Js stale = {{"statusCode", 200},
                      {"meta", {{"message", "ok"}}},
                      {"data", Js::array({{{"symbolId", 999001}, {"symbolName", "STALE"}}})}};
    // The half second of delay keeps this load in flight while onApply() is called. With an
    // immediate reply the Apply could find nothing running and the case would not be reached.
    queueReply("position/list", stale, 200, 500);
    c->getPositionList(true, true);
    EXPECT_TRUE(c->isApiCallRunning);
    c->selectedExchange.set({.exchangeId = Num::integer(-1), .name = QString("ALL")});
    c->onApply();
    EXPECT_TRUE(c->isApplyLoading());
    EXPECT_TRUE(c->isClearLoading());
    // All three flags are waited for, because the first reply may end while the Apply it held up
    // still has to be sent and answered.
    ASSERT_TRUE(waitUntil([&] { return !c->isApplyLoading() && !c->isClearLoading() && !c->isApiCallRunning; }));
    const Js sent = bodies("position/list");
    ASSERT_EQ(sent.size(), 3u);  // the first load, the running one, and the newest filter's
    EXPECT_EQ(sent[1]["exchangeId"], "");
    EXPECT_EQ(sent[2]["exchangeId"], "");  // "ALL" goes empty, yet counts as a filter
    EXPECT_TRUE(c->isFilterApplied);
    EXPECT_FALSE(rowWhere(c, [](const auto& r) { return r.symbolName == QString("STALE"); }));
    EXPECT_FALSE(c->arrPosition().empty());

    // A failed load ends every busy flag and keeps the rows.
    const std::size_t kept = c->arrPosition().size();
    queueReply("position/list", {{"statusCode", 500}, {"message", "down"}}, 500);
    c->getPositionList(false, true);
    ASSERT_TRUE(waitUntil([&] { return !c->isApplyLoading() && !c->isApiCallRunning; }));
    EXPECT_EQ(c->arrPosition().size(), kept);
}

TEST_F(PositionsTest, SquareOffSendsTickedRowsAtTheirClosingPriceAndReloads) {
    PositionController* c = open("client1");
    const positionListData* timed =
        rowWhere(c, [](const auto& r) { return r.tradeSecond && r.tradeSecond->toInt() == 5; });
    const positionListData* untimed =
        rowWhere(c, [](const auto& r) { return r.tradeSecond && r.tradeSecond->toInt() == 0; });
    ASSERT_TRUE(timed && untimed);
    // The ids and the name are copied now because the square-off ends in a reload, which replaces
    // the rows that both pointers refer to.
    const qint64 timedId = timed->symbolId->toInt();
    const qint64 untimedId = untimed->symbolId->toInt();
    const QString timedName = *timed->symbolName;
    // Ticking all and then none leaves a known empty selection, so the two toggles below tick
    // exactly the two rows expected in the request.
    c->isAllSelectedUpdate(true);
    c->isAllSelectedUpdate(false);
    c->toggleSelected(untimedId);
    c->toggleSelected(timedId);

    // A price that last moved four whole seconds ago still counts.
    c->listenPositionScriptFromSocket(piQuote(timedName, 101.5, 101.5, 101.5));
    // 4900 ms counts as 4 whole seconds, which is inside this contract's limit of 5.
    clock->advance(4900);
    c->squareOff();
    ASSERT_TRUE(waitUntil([&] { return bodies("trade/square-off-position").size() == 1; }));
    const Js body = bodies("trade/square-off-position")[0];
    EXPECT_EQ(body["userId"], profileId());
    ASSERT_EQ(body["symbolData"].size(), 2u);
    for (const Js& item : body["symbolData"]) {
        EXPECT_TRUE(item["price"].is_string());
        EXPECT_TRUE(item["symbolId"].is_number());
        // Only the timed row has a price set by the test. The other row's price comes from the
        // server's list, so just its type is checked.
        if (item["symbolId"] == timedId) {
            EXPECT_EQ(item["price"], "101.50");
        }
    }
    EXPECT_EQ(body["ipAddress"], "203.0.113.5");
    // 200: toast, the list reloads (isFromClear) and the select-all box is cleared.
    ASSERT_TRUE(waitUntil([&] { return !toasts.shown.empty(); }));
    EXPECT_EQ(toasts.shown.back().kind, ToastKind::Success);
    // Two requests: the first load made in open() and the reload after the square-off.
    ASSERT_TRUE(waitUntil([&] { return bodies("position/list").size() == 2 && !c->isApplyLoading(); }));
    EXPECT_FALSE(c->isAllSelected());
    // Looked up by the copied id in the reloaded rows, which shows that the position is gone from
    // the server's list and not merely unticked.
    EXPECT_FALSE(rowWhere(c, [&](const auto& r) { return r.symbolId && r.symbolId->toInt() == timedId; }));
}

TEST_F(PositionsTest, AnAdministratorActsForTheUserOfTheLastApply) {
    signIn("client1");
    // The client is signed in first only to learn its id. open() then signs in the administrator,
    // after which profileId() would give the administrator's id.
    const qint64 client = profileId();
    PositionController* c = open("admin1");
    c->selectedUserType.set({.roleId = Num::integer(4), .name = QString("Client")});
    c->selectedUser.set({.userId = Num::integer(client)});
    c->onApply();
    ASSERT_TRUE(waitUntil([&] { return !c->isApplyLoading() && !c->isApiCallRunning; }));
    EXPECT_EQ(bodies("position/list").back()["userId"], client);
    EXPECT_FALSE(c->isHiddenTitle("checkBox"));
    ASSERT_FALSE(c->arrPosition().empty());
    const positionListData* untimed =
        rowWhere(c, [](const auto& r) { return r.tradeSecond && r.tradeSecond->toInt() == 0; });
    ASSERT_TRUE(untimed);
    const qint64 symbolId = untimed->symbolId->toInt();
    c->toggleSelected(symbolId);
    // A user chosen after the Apply does not change whose rows are acted on.
    c->selectedUser.set({.userId = Num::integer(client + 1000)});

    // A refusal shows the server's message and keeps the list.
    queueReply("trade/roll-over", {{"statusCode", 400}, {"message", "No next expiry"}}, 400);
    c->rollOver();
    ASSERT_TRUE(waitUntil([&] { return !toasts.shown.empty(); }));
    EXPECT_EQ(toasts.shown.back().kind, ToastKind::Error);
    EXPECT_EQ(toasts.shown.back().message, "No next expiry");
    // The tick has to outlast the refusal: the square-off below ticks nothing itself and sends
    // this same row.
    EXPECT_TRUE(rowWhere(c, [](const auto& r) { return r.isSelected; }));
    Js body = bodies("trade/roll-over").back();
    EXPECT_EQ(body["userId"], client);
    // Roll-over sends the ids as strings in an array, while square-off sends each symbolId as a
    // number, as the check on symbolData below shows.
    EXPECT_EQ(body["symbolId"], Js::array({std::to_string(symbolId)}));

    c->squareOff();
    ASSERT_TRUE(waitUntil([&] { return bodies("trade/square-off-position").size() == 1; }));
    body = bodies("trade/square-off-position")[0];
    EXPECT_EQ(body["userId"], client);
    EXPECT_EQ(body["symbolData"][0]["symbolId"], symbolId);
}

// NET QTY opens the symbol's positions of the user whose rows are shown, not of one typed in the filter
// box since.
TEST_F(PositionsTest, NetQuantityOpensThePositionsOfTheUserOfTheRowsShown) {
    std::vector<popUpFunctions::OpenPositionArgs> opened;
    popUpFunctions::UserWindowOpeners openers;
    // Records the arguments in place of opening a window, so the test can read which user and
    // symbol were asked for.
    openers.openPosition = [&](const popUpFunctions::OpenPositionArgs& a) { opened.push_back(a); };
    popUpFunctions::setUserWindowOpeners(openers);
    signIn("client1");
    const qint64 client = profileId();
    PositionController* c = open("master1");
    c->selectedUserType.set({.roleId = Num::integer(4), .name = QString("Client")});
    c->selectedUser.set({.userId = Num::integer(client)});
    c->onApply();
    ASSERT_TRUE(waitUntil([&] { return !c->isApplyLoading() && !c->isApiCallRunning; }));
    ASSERT_FALSE(c->arrPosition().empty());
    const qint64 symbolId = c->arrPosition().front().symbolId->toInt();
    // Changes the filter box without an Apply. The rows on screen still belong to the applied
    // client, and the popup has to follow the rows.
    c->selectedUser.set({.userId = Num::integer(client + 1)});
    c->openPositionPopup(symbolId);
    ASSERT_EQ(opened.size(), 1u);
    ASSERT_TRUE(opened[0].userId.has_value());
    EXPECT_EQ(opened[0].userId->toInt(), client);
    EXPECT_EQ(opened[0].symbolId->toInt(), symbolId);
    popUpFunctions::setUserWindowOpeners({});
}

// Delete Trade and Roll Over refuse a row without its id, as the other actions on many rows do: nothing
// is sent.
TEST_F(PositionsTest, DeleteTradeAndRollOverRefuseARowWithoutItsId) {
    PositionController* positions = open("superadmin");
    auto* trades = core->registry().put(std::make_unique<SuccessTradeListController>(QString(), clock));
    // Lets the first loads of both controllers finish, so none of their requests or toasts can
    // land inside a case.
    ASSERT_TRUE(waitForReplies());
    // One refused action: the path that must stay unused, the call itself, and the warning that
    // call has to show.
    struct Case {
        const char* path;
        std::function<void()> act;
        QString warning;
    };
    const Case cases[] = {
        {"trade/roll-over", [&] { positions->rollOverPosition({PositionController::SymbolRequestData{}}); },
         missingIds::position},
        {"trade/delete", [&] { trades->deleteTrade({myTradeListModelClass::TradeData{}}); }, missingIds::order},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        toasts.shown.clear();
        server().clearRequests();
        c.act();
        // Gives a request sent by mistake time to be recorded. Checking for an empty list straight
        // after the call could pass too early.
        ASSERT_TRUE(waitForReplies());
        EXPECT_TRUE(server().requests(QString("/api/v1/") + c.path).empty());
        ASSERT_EQ(toasts.shown.size(), 1u);
        EXPECT_EQ(toasts.shown[0].kind, ToastKind::Warning);
        EXPECT_EQ(toasts.shown[0].message, c.warning);
        EXPECT_TRUE(WritesInFlight::shared().isEmpty()) << "nothing is held busy";
    }
}

// A position valued on a price from before the quote stream was lost is not live once it is back: its
// CMP, M2M and OUR % are greyed and it is neither squared off nor rolled over, until its symbol's next
// quote or the list's own load since the stream came back, which the reconnect asks for.
TEST_F(PositionsTest, AfterAReconnectAPositionIsNotLiveUntilItsQuoteOrTheListsLoad) {
    // With a price of 100 and a quantity of 10, a bid of 110 values the row at (110 - 100) x 10 =
    // 100. Both rows have tradeSecond 0, so no limit in seconds on a price's age explains a
    // refusal later on.
    const auto row = [](std::int64_t symbolId, const char* name, double bid) {
        return Js{{"symbolId", symbolId}, {"symbolName", name},    {"symbolTitle", name},
                  {"exchangeId", 1},      {"exchangeName", "NSE"}, {"totalQuantity", 10},
                  {"quantity", 10},       {"price", 100},          {"bid", bid},
                  {"ask", bid + 1},       {"tradeSecond", 0}};
    };
    const auto list = [&](double bid) {
        return Js{{"statusCode", 200},
                  {"meta", {{"message", "ok"}}},
                  {"data", Js::array({row(99101, "PLQUIET", bid), row(99102, "PLTICKS", bid)})}};
    };
    // Queued before open(), so the controller's very first load takes these two rows instead of
    // the client's usual ones.
    queueReply("position/list", list(110));
    PositionController* c = open("client1");
    ASSERT_EQ(c->arrPosition().size(), 2u);
    PositionScreen screen;
    screen.build();
    // Reads the total from the label's style sheet, since that row is made of widgets and not of
    // data source cells. A missing row or cell counts as not greyed.
    const auto totalGreyed = [&] {
        QLabel* cell = screen.totalsRow() ? screen.totalsRow()->cellOf("M2M AMT") : nullptr;
        return cell && cell->styleSheet().contains(QColor::fromRgba(notLiveGrey::onLight).name());
    };
    SocketService& stream = SocketService::shared();
    stream.connectSocket();
    ASSERT_TRUE(waitUntil([&] { return core->state().isMarketSocketConnected(); }));
    // Puts the reconnect delay on the fake clock, so advancing by delayMs() brings the stream back
    // without a real wait.
    stream.bouncer().setTimeSource(clock);
    const int cmp = static_cast<int>(c->dataSource.columnTitles().indexOf("CMP"));
    const int m2m = static_cast<int>(c->dataSource.columnTitles().indexOf("M2M AMT"));
    ASSERT_GE(cmp, 0);
    ASSERT_GE(m2m, 0);
    // Finds the row by name on each call, because a load may replace or reorder the rows. Gives -1
    // when the symbol is not listed.
    const auto at = [&](const char* name) {
        for (int i = 0; i < c->dataSource.rowCount(); ++i)
            if (c->arrPosition()[static_cast<std::size_t>(i)].symbolName == QString(name)) return i;
        return -1;
    };
    // Needs both the CMP and the M2M cell to be grey. A symbol that is not listed also gives
    // false, which is why the row's presence is asserted before the final checks that it is no
    // longer grey.
    const auto greyed = [&](const char* name) {
        const int i = at(name);
        return i >= 0 && c->dataSource.cellAt(i, cmp).textColor == QColor::fromRgba(notLiveGrey::onLight) &&
               c->dataSource.cellAt(i, m2m).textColor == QColor::fromRgba(notLiveGrey::onLight);
    };
    // Hands the raw bytes to the stream itself instead of calling the controller, so the quote
    // takes the stream's own route to the row.
    const auto quote = [&](const char* name, double bid) {
        stream.dispatch(QByteArray::fromStdString(
            Js{{"status", true}, {"data", {{"symbol", name}, {"bid", bid}, {"ask", bid + 1}, {"ltp", bid}}}}.dump()));
    };
    EXPECT_FALSE(greyed("PLQUIET"));
    EXPECT_FALSE(greyed("PLTICKS"));

    // The reload the reconnect asks for is kept back until the test lets it go.
    server().queue({{"method", "POST"},
                    {"path", "/api/v1/position/list"},
                    {"status", 200},
                    {"body", list(120)},
                    {"hold", "positions after reconnect"}});
    server().dropQuotes("terminate");
    ASSERT_TRUE(waitUntil([&] { return !core->state().isMarketSocketConnected(); }));
    EXPECT_TRUE(greyed("PLQUIET"));
    EXPECT_TRUE(greyed("PLTICKS"));
    EXPECT_TRUE(waitUntil(totalGreyed)) << "the M2M total is made of those prices";
    // Moves the clock by the whole delay the bouncer currently asks for, so the reconnect falls
    // due.
    clock->advance(stream.bouncer().delayMs());
    ASSERT_TRUE(waitUntil([&] { return core->state().isMarketSocketConnected(); }));
    ASSERT_TRUE(waitUntil([&] { return bodies("position/list").size() == 2; })) << "the stream back loads the list";
    EXPECT_TRUE(greyed("PLQUIET")) << "back, with no quote of it since";

    // Only this symbol gets a quote, so the other row shows that being live is decided row by row
    // and not by the connection as a whole.
    quote("PLTICKS", 130);
    EXPECT_FALSE(greyed("PLTICKS"));
    EXPECT_TRUE(greyed("PLQUIET"));

    // Ticked alone or with a live one, the quiet position refuses both actions, sending nothing.
    c->isAllSelectedUpdate(true);
    server().clearRequests();
    using Act = void (PositionController::*)();
    // The toast is checked right after the call with no wait: the refusal is made before anything
    // is sent. Clearing the toasts each time keeps the two actions apart.
    for (const Act act : std::initializer_list<Act>{&PositionController::squareOff, &PositionController::rollOver}) {
        toasts.shown.clear();
        (c->*act)();
        ASSERT_EQ(toasts.shown.size(), 1u);
        EXPECT_EQ(toasts.shown.back().message, PositionController::invalidServerTime);
    }
    // Shows that the refusals came while the row still had its old price. Had the reply already
    // arrived, the quiet row would count as live again.
    ASSERT_TRUE(c->isApiCallRunning) << "the list's load is still held";

    // The name is the one given as "hold" when the reply was queued, and it picks out which held
    // reply to let go.
    server().release(QStringLiteral("positions after reconnect"));
    ASSERT_TRUE(waitUntil([&] { return !c->isApiCallRunning; }));
    ASSERT_GE(at("PLQUIET"), 0);
    EXPECT_FALSE(greyed("PLQUIET")) << "its price came with the load";
    EXPECT_FALSE(greyed("PLTICKS"));
    EXPECT_TRUE(waitUntil([&] { return !totalGreyed(); }));
    EXPECT_EQ(c->arrPosition()[static_cast<std::size_t>(at("PLQUIET"))].bid.value_or(Num()).toDouble(), 120.0);
    EXPECT_TRUE(c->arrPosition()[static_cast<std::size_t>(at("PLQUIET"))].isSelected) << "the load keeps the ticks";
    toasts.shown.clear();
    // The same selection that was refused above now goes through, since each ticked row has a
    // price from after the reconnect.
    c->squareOff();
    ASSERT_TRUE(waitUntil([&] { return bodies("trade/square-off-position").size() == 1; }));
    // Sent after the refusals, it came alone: they sent nothing.
    EXPECT_TRUE(bodies("trade/roll-over").empty());
}

// The Net Position window as the event channel's target while a new list of it loads: the stand-in
// holds the list's reply back while events come in.
class PositionsDuringLoadTest
    : public DuringLoadFixture<PositionsTest, tradeEventTargets::Kind::NetPositions, PositionController> {
protected:
    // A row with just the fields needed to list and value it. Long rows are valued at the bid and
    // short ones at the ask: position(99002, -20, 50, 45, 46) gives (46 - 50) x -20 = 80.
    static Js position(std::int64_t symbolId, double quantity, double price, double bid, double ask) {
        return {{"symbolId", symbolId},
                {"symbolName", "SYM" + std::to_string(symbolId)},
                {"totalQuantity", quantity},
                {"price", price},
                {"bid", bid},
                {"ask", ask}};
    }
    // A "trade" event with a position part; the trade part is what lets the position part apply.
    static Js withTrade(const Js& part) {
        return {{"trade", {{"tradeId", 1}, {"status", "executed"}}}, {"position", part}};
    }
};

TEST_F(PositionsDuringLoadTest, EventsDuringAnApplyAreMadeAgainOnTheRowsOfItsReply) {
    PositionController* c = open("client1");
    ASSERT_TRUE(channel->start(server()));
    const Js rows = Js::array(
        {position(99001, 10, 100, 110, 111), position(99002, -20, 50, 45, 46), position(99003, 5, 20, 22, 23)});
    // Queued before onApply(), so the Apply's request is the one held. The rows in it are from
    // before the events, which is what makes replaying them necessary.
    queueHeldList("position/list", {{"statusCode", 200}, {"meta", {{"message", "ok"}}}, {"data", rows}});
    c->onApply();
    // The events are handled while the reply is held. Each one touches a different symbol, so the
    // final rows show the effect of opening, changing, closing and removing separately.
    ASSERT_TRUE(channel->push(server(), "client1",
                              {
                                  withTrade({{"data", position(99004, 2, 300, 310, 311)}}),  // opened
                                  withTrade({{"data", position(99002, -10, 50, 45, 46)}}),   // changed
                                  withTrade({{"data", position(99001, 0, 100, 110, 111)},    // closed
                                             {"positionStatus", 1}}),
                                  withTrade({{"symbolId", 99003}}),  // gone
                              },
                              toasts));
    ASSERT_TRUE(c->isApplyLoading()) << "the events came while the list loaded";
    releaseList();
    ASSERT_TRUE(waitUntil([&] { return !c->isApplyLoading(); }, LiveEventChannel::waitMs));

    // The reply in place of the rows, then what happened since, each position once.
    std::vector<std::string> shown;
    // Turns each row into text such as "99002x-10", so one comparison checks ids, quantities,
    // order and duplicates. The reply holds 99001, 99002 and 99003: 99004 goes in front, 99002
    // moves from -20 to -10, and 99001 and 99003 leave.
    for (const positionListData& r : c->arrPosition())
        shown.push_back(numText::asReceived(*r.symbolId).toStdString() + "x" +
                        numText::asReceived(*r.totalQuantity).toStdString());
    EXPECT_EQ(shown, (std::vector<std::string>{"99004x2", "99002x-10"}));
    // Each row valued from its own prices: (310 - 300) x 2 and, short, (46 - 50) x -10.
    EXPECT_NEAR(c->totalM2M(), 60, 1e-9);
}

// A position the list shown leaves out but the list loading takes comes in when that list does: its
// symbol joins the quote stream with it, whatever other window subscribed it or not.
TEST_F(PositionsDuringLoadTest, APositionTheNewListTakesFromAnEventJoinsTheQuoteStream) {
    PositionController* c = open("client1");
    ASSERT_TRUE(channel->start(server()));
    // Takes the row by value, so the exchange is added to a copy.
    const auto ofExchange = [](Js row, std::int64_t exchangeId) {
        row["exchangeId"] = exchangeId;
        return row;
    };
    const Js ok = {{"statusCode", 200}, {"meta", {{"message", "ok"}}}};
    Js firstList = ok;
    // The shown list is filtered to exchange 1, so the event for exchange 2 further down does not
    // belong in it.
    firstList["data"] = Js::array({ofExchange(position(99001, 10, 100, 110, 111), 1)});
    queueReply("position/list", firstList);
    c->selectedExchange.set({.exchangeId = Num::integer(1)});
    c->onApply();
    ASSERT_TRUE(waitUntil([&] { return !c->isApplyLoading(); }));
    ASSERT_TRUE(c->isFilterApplied);

    Js everyExchange = ok;
    everyExchange["data"] = Js::array({ofExchange(position(99001, 10, 100, 110, 111), 1)});
    queueHeldList("position/list", everyExchange);
    // Empties the exchange filter. The list now loading takes positions of exchange 2 while the
    // one on screen still does not.
    c->selectedExchange.set({});
    c->onApply();
    ASSERT_TRUE(channel->push(server(), "client1",
                              {withTrade({{"data", ofExchange(position(99004, 2, 300, 310, 311), 2)}})}, toasts));
    ASSERT_TRUE(c->isApplyLoading()) << "the event came while the list loaded";
    EXPECT_FALSE(c->hasPosition(tradeEventTargets::RowKey(Num::integer(99004)))) << "exchange 1 is shown";
    releaseList();
    ASSERT_TRUE(waitUntil([&] { return !c->isApplyLoading(); }, LiveEventChannel::waitMs));

    ASSERT_TRUE(c->hasPosition(tradeEventTargets::RowKey(Num::integer(99004))));
    // The held reply holds only 99001, so this name can have come in only with the event's
    // position.
    EXPECT_TRUE(core->state().arrSymbolNames.contains("SYM99004"));
}

// The Net Position window's grid on screen over client1's positions; "trade" events reach it
// through the event channel's handler, as the channel hands them over.
class PositionsGridTest : public PositionsTest {
protected:
    // Clears the targets before adding the controller, so an event is not also handed to a target
    // left over from another test.
    void SetUp() override {
        PositionsTest::SetUp();
        tradeEventTargets::clear();
        tradeEventTargets::add<tradeEventTargets::Kind::NetPositions, PositionController>();
    }
    // The window is destroyed before the base teardown runs, while the session its grid and
    // controller belong to is still up.
    void TearDown() override {
        screen.reset();
        PositionsTest::TearDown();
        tradeEventTargets::clear();
    }
    // Builds a dispatcher for each event and gives it the text directly, so no event channel has
    // to be connected.
    void event(const Js& body) { TradeEventDispatcher(*core).handle(QByteArray::fromStdString(body.dump())); }
    // An executed trade of the row's symbol with the row's position after it.
    static Js positionEvent(const positionListData& row, double quantity, int positionStatus) {
        const qint64 symbolId = row.symbolId->toInt();
        const std::string name = row.symbolName.value_or(QString()).toStdString();
        return {{"trade", {{"tradeId", 990000 + symbolId}, {"symbolName", name}, {"status", "executed"}}},
                {"position",
                 {{"data",
                   {{"symbolId", symbolId},
                    {"symbolName", name},
                    {"symbolTitle", row.symbolTitle.value_or(QString()).toStdString()},
                    {"exchangeName", row.exchangeName.value_or(QString()).toStdString()},
                    {"totalQuantity", quantity},
                    {"price", 100}}},
                  {"positionStatus", positionStatus}}}};
    }
    // Includes isClearLoading, which open() does not wait for, because these cases reload through
    // onClear() as well as onApply().
    bool settled(PositionController* c) {
        return waitUntil([&] { return !c->isApplyLoading() && !c->isClearLoading() && !c->isApiCallRunning; });
    }

    std::unique_ptr<PositionScreen> screen;
};

TEST_F(PositionsGridTest, TheTappedPositionStaysSelectedUntilItLeavesTheList) {
    PositionController* c = open("client1");
    screen = std::make_unique<PositionScreen>();
    screen->resize(1200, 500);
    screen->build();
    screen->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    c->update();
    GridFrame& grid = *screen->grid();

    // `above` is the list's first position when the case starts; `it` the next one the square-off
    // takes without a quote of its own. The square-off, which closes one for good, comes last.
    struct Case {
        const char* name;
        std::function<void(const positionListData& above, const positionListData& it)> change;
        bool stays;
    };
    const Case cases[] = {
        {"a position opened above it",
         [&](const positionListData& above, const positionListData&) {
             // Copies a real row for its exchange and title, then gives it an id and name of its
             // own so that it is added as a new position instead of replacing `above`.
             positionListData opened = above;
             opened.symbolId = Num::integer(99901);
             opened.symbolName = QStringLiteral("NEW26DECFUT");
             event(positionEvent(opened, 10, 0));
         },
         true},
        {"its position changes (the event replaces its row)",
         [&](const positionListData&, const positionListData& it) { event(positionEvent(it, 7, 0)); }, true},
        {"the position above it is closed",
         [&](const positionListData& above, const positionListData&) { event(positionEvent(above, 0, 1)); }, true},
        {"its position is closed",
         [&](const positionListData&, const positionListData& it) { event(positionEvent(it, 0, 1)); }, false},
        {"Apply reloads the list",
         [&](const positionListData&, const positionListData&) {
             c->onApply();
             ASSERT_TRUE(settled(c));
         },
         true},
        {"Clear reloads the list",
         [&](const positionListData&, const positionListData&) {
             c->onClear();
             ASSERT_TRUE(settled(c));
         },
         true},
        {"a header tap sorts the list",
         [&](const positionListData&, const positionListData&) { ASSERT_TRUE(gridRecords::tapHeader(grid, "SYMBOL")); },
         true},
        {"Square off squares it off",
         [&](const positionListData&, const positionListData& it) {
             c->toggleSelected(it.symbolId->toInt());
             c->squareOff();
             ASSERT_TRUE(waitUntil([&] { return bodies("trade/square-off-position").size() == 1; }));
             // The count is 1 and not 2 here, because the requests are cleared after the Clear at
             // the start of each case.
             ASSERT_TRUE(waitUntil([&] { return bodies("position/list").size() == 1 && !c->isApiCallRunning; }));
             ASSERT_TRUE(settled(c));
         },
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Reloads the server's list, which undoes what the previous case's events did to the rows.
        // The events changed only the client's list, so every case starts from the same positions
        // until the square-off.
        c->onClear();
        ASSERT_TRUE(settled(c));
        const auto& rows = c->arrPosition();
        ASSERT_GE(rows.size(), 3u);
        // Copied, as is `it` below, because the change may replace or reorder the rows while its
        // events are still being built from them.
        const positionListData above = rows[0];
        // Searches between the first and the last row, so there is a row on either side of the one
        // tapped. With five rows, indexes 1 to 3 are tried, and the end of that range means none
        // was found.
        const auto next = std::find_if(rows.begin() + 1, rows.end() - 1, [](const positionListData& r) {
            return !r.tradeSecond || r.tradeSecond->toInt() == 0;
        });
        ASSERT_NE(next, rows.end() - 1);
        const positionListData it = *next;
        // The row is followed by its symbol id and not by its index, since most of these changes
        // can move it.
        const qint64 key = it.symbolId->toInt();
        ASSERT_TRUE(gridRecords::tap(grid, key, "SYMBOL"));
        ASSERT_EQ(gridRecords::highlighted(grid), key);
        server().clearRequests();

        k.change(above, it);
        // An ASSERT inside a lambda leaves only that lambda, so the failure has to be checked here
        // to stop the test.
        if (HasFatalFailure()) return;
        EXPECT_EQ(gridRecords::highlighted(grid), k.stays ? std::optional(key) : std::nullopt);
        if (k.stays) {
            // The highlight in the grid and the selected row in the data source are checked
            // separately: the first is what the user sees, the second what the actions work on.
            ASSERT_NE(c->dataSource.selectedRow(), nullptr);
            EXPECT_EQ(c->dataSource.selectedRow()->symbolId, it.symbolId);
        } else {
            EXPECT_EQ(c->dataSource.selectedRow(), nullptr);
            EXPECT_FALSE(c->prepareOrderWindow(true)) << "F1 has no position to trade";
        }
    }
}

}  // namespace positions_test
