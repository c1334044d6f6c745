#include <gtest/gtest.h>

#include <QLabel>
#include <QtTest/QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/TradeEventTargets.h"
#include "model/NumText.h"
#include "net/ApiService.h"
#include "net/TradeEventDispatcher.h"
#include "support/Questions.h"
#include "support/SessionWindowTest.h"
#include "ui/orders/PositionController.h"
#include "ui/orders/TradeListController.h"
#include "ui/widgets/ConfirmationDialog.h"
#include "ui/widgets/FloatingDialog.h"

namespace question_targets_test {

using Js = nlohmann::json;
using myTradeListModelClass::TradeData;
using positionModelClass::positionListData;

// A question answered while "trade" events change the list it was asked over.
class QuestionTargetsFixture : public SessionWindowTest {
public:
    // The base sets up first, because the window waited for here comes from it. The targets are
    // reached through free functions and not through the fixture, so they are cleared before the
    // two controllers are added; otherwise registrations from an earlier test could remain.
    void SetUp() override {
        SessionWindowTest::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        tradeEventTargets::clear();
        tradeEventTargets::add<tradeEventTargets::Kind::NetPositions, PositionController>();
        tradeEventTargets::add<tradeEventTargets::Kind::PendingOrders, TradeListController>();
    }
    void TearDown() override {
        SessionWindowTest::TearDown();
        tradeEventTargets::clear();
    }

    // The tests check the list right after this returns, so they rely on the dispatcher having
    // applied the event by then.
    void event(const Js& body) { TradeEventDispatcher(*core).handle(QByteArray::fromStdString(body.dump())); }
    // This is also true before a request has started, so it is a useful wait only after the call
    // or click that starts one.
    bool settled() { return ApiService::shared().inFlight() == 0; }
    // Recorded bodies are held as text and parsed here, in the order the server gives them. No
    // request to the path gives an empty array, which is how the tests show that nothing was sent.
    Js bodies(const std::string& path) {
        Js out = Js::array();
        for (const Js& r : server().requests(QString::fromStdString("/api/v1/" + path)))
            out.push_back(Js::parse(r["body"].get<std::string>()));
        return out;
    }
    // A success the stand-in answers without acting on it, so the next case finds the same book.
    void queueDone(const std::string& path, const std::string& message) {
        server().queue({{"method", "POST"},
                        {"path", "/api/v1/" + path},
                        {"status", 200},
                        {"body", {{"statusCode", 200}, {"message", message}, {"meta", {{"message", message}}}}}});
    }
    ConfirmationContent* question() { return questions::onTop(stack()); }
    static QStringList texts(ConfirmationContent* dialog) { return questions::texts(dialog); }
    // `from` is the toast count taken before the click, so earlier toasts are left out; when
    // nothing was added since, the list is empty.
    QStringList toastsOf(ToastKind kind, std::size_t from) const {
        QStringList out;
        for (std::size_t i = from; i < toasts.shown.size(); ++i)
            if (toasts.shown[i].kind == kind) out << toasts.shown[i].message;
        return out;
    }

protected:
    QSize windowSize() const override { return {1366, 768}; }
};

// ---- Square Off and Roll Over act on the positions their question named

struct PositionAction {
    const char* name;
    const char* path;
    // The dialog's first text; `verb` begins its second text, and `notDone` ends the warning about
    // positions that closed meanwhile.
    QString question;
    QString verb;
    QString notDone;
    std::function<void(PositionController&)> ask;
    // The symbolIds a request names, in its order.
    std::function<std::vector<qint64>(const Js&)> sentIds;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type it prints.
void PrintTo(const PositionAction& a, std::ostream* out) { *out << a.name; }

const PositionAction positionActions[] = {
    {"SquareOff", "trade/square-off-position", PositionController::squareOffQuestion, "Square off", "not squared off",
     [](PositionController& c) { c.onSquareOffClick(); },
     [](const Js& body) {
         std::vector<qint64> ids;
         // Square-off sends one object per position, with a numeric id; get<qint64>() throws if
         // the id turns into a string.
         for (const Js& item : body["symbolData"]) ids.push_back(item["symbolId"].get<qint64>());
         return ids;
     }},
    {"RollOver", "trade/roll-over", PositionController::rollOverQuestion, "Roll over", "not rolled over",
     [](PositionController& c) { c.onRollOverClick(); },
     [](const Js& body) {
         std::vector<qint64> ids;
         // Roll-over sends a plain list of ids as strings, so each is read as text and then
         // converted.
         for (const Js& id : body["symbolId"]) ids.push_back(std::stoll(id.get<std::string>()));
         return ids;
     }},
};

// Writes the quote as JSON text and reads it back with the application's own parser, since a
// Message is made from that parser's object. Bid, ask and last price are all the same value.
SocketService::Message qtQuote(const QString& symbol, double price) {
    const QByteArray text = QByteArray::fromStdString(Js{
        {"status", true}, {"data", {{"symbol", symbol.toStdString()}, {"bid", price}, {"ask", price}, {"ltp", price}}}}
                                                          .dump());
    json::Parser parser;
    return SocketService::Message::fromJson(*parser.parseObject(text));
}

class PositionQuestionTest : public QuestionTargetsFixture, public testing::WithParamInterface<PositionAction> {
public:
    // A client of nine positions.
    PositionController* open() {
        signIn("client34");
        auto* c = core->registry().put(std::make_unique<PositionController>(clock));
        // A function that returns a value can't use ASSERT_TRUE, so a failed load is only recorded
        // here, and the caller has to check HasFailure() before using the list.
        EXPECT_TRUE(loaded(c));
        return c;
    }
    // Waits for the controller's own loading flags as well as the network, so the rows are not
    // read between a reply arriving and the controller finishing with it.
    bool loaded(PositionController* c) {
        return waitUntil(
            [&] { return !c->isApplyLoading() && !c->isClearLoading() && !c->isApiCallRunning && settled(); });
    }
    // The row's position after a trade, as the event channel sends it; closed when `closed`.
    static Js positionEvent(const positionListData& row, double quantity, double bid, double ask, bool closed) {
        // The ids are dereferenced unchecked, so the row must have a symbolId and an exchangeId; a
        // missing name or title becomes empty text. The trade id is derived from the symbol:
        // symbolId 12 gives 990012.
        const std::string name = row.symbolName.value_or(QString()).toStdString();
        return {{"trade", {{"tradeId", 990000 + row.symbolId->toInt()}, {"symbolName", name}, {"status", "executed"}}},
                {"position",
                 {{"data",
                   {{"symbolId", row.symbolId->toInt()},
                    {"exchangeId", row.exchangeId->toInt()},
                    {"symbolName", name},
                    {"symbolTitle", row.symbolTitle.value_or(QString()).toStdString()},
                    {"totalQuantity", quantity},
                    {"price", 100},
                    {"bid", bid},
                    {"ask", ask}}},
                  {"positionStatus", closed ? 1 : 0}}}};
    }
    static QString contract(const positionListData& row) { return *row.symbolTitle; }
    // Gives null once the position has left the list. Look the row up again after an event instead
    // of keeping the pointer.
    static const positionListData* rowOf(PositionController* c, qint64 id) { return c->dataSource.find(id); }
};

// Runs the whole case table once per action. Each case reloads the list, ticks the same three
// positions, asks, applies its change, clicks Yes, and compares the ids sent and the warning with
// the table.
TEST_P(PositionQuestionTest, YesActsOnTheNamedPositionsStillOpenAtTheirPricesThen) {
    const PositionAction& action = GetParam();
    PositionController* c = open();
    ASSERT_FALSE(HasFailure());
    // Three positions ticked, and one ticked only once the question is open.
    ASSERT_GE(c->arrPosition().size(), 4u);
    // These are copies because the events replace and remove rows in the live list, while the ids
    // and titles are still needed afterwards.
    const std::vector<positionListData> picked(c->arrPosition().begin(), c->arrPosition().begin() + 4);
    const positionListData a = picked[0], b = picked[1], d = picked[2], late = picked[3];
    const qint64 idA = a.symbolId->toInt(), idB = b.symbolId->toInt(), idD = d.symbolId->toInt();

    struct Case {
        const char* name;
        std::function<void()> meanwhile;
        std::vector<qint64> sent;
        QString warning;
    };
    const Case cases[] = {
        {"nothing changes", [] {}, {idA, idB, idD}, {}},
        {"an event changes a ticked position",
         [&] {
             // A quantity of -5 makes the position short, and bid and ask differ so that the price
             // check further down can tell which of them was used.
             event(positionEvent(b, -5, 123.25, 123.75, false));
             const positionListData* row = rowOf(c, idB);
             ASSERT_NE(row, nullptr);
             EXPECT_TRUE(row->isSelected) << "the replaced row keeps its tick";
             EXPECT_EQ(row->totalQuantity->toDouble(), -5);
         },
         {idA, idB, idD},
         {}},
        {"a named position leaves",
         [&] { event(positionEvent(d, 0, 0, 0, true)); },
         {idA, idB},
         contract(d) + " is no longer open: " + action.notDone},
        {"the ticks change",
         [&] {
             // Unticks the first named position and ticks a fourth. The ids expected stay the
             // three named ones, so the answer must not read the ticks again.
             c->toggleSelected(idA);
             c->toggleSelected(late.symbolId->toInt());
         },
         {idA, idB, idD},
         {}},
        {"every named position leaves",
         [&] {
             for (const positionListData* r : {&a, &b, &d}) event(positionEvent(*r, 0, 0, 0, true));
         },
         {},
         contract(a) + ", " + contract(b) + ", " + contract(d) + " are no longer open: " + action.notDone},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Reloading brings back the positions that the previous case changed or closed. It must
        // also leave the rows unticked, because the toggles below would otherwise clear the ticks.
        c->onClear();
        ASSERT_TRUE(loaded(c));
        for (const qint64 id : {idA, idB, idD}) c->toggleSelected(id);
        // Fresh prices, so that no price-age rule refuses the square-off.
        for (const positionListData& r : picked) c->listenPositionScriptFromSocket(qtQuote(*r.symbolName, 100));
        action.ask(*c);
        ConfirmationContent* dialog = question();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(texts(dialog), (QStringList{action.question, action.verb + " 3 positions: " + contract(a) + ", " +
                                                                   contract(b) + ", " + contract(d) + "?"}));
        k.meanwhile();
        // An ASSERT inside a case's lambda returns from the lambda alone, so the test has to stop
        // here itself.
        if (HasFatalFailure()) return;
        // Cleared after the change and just before the click, so a request made by loading or by
        // the change is not counted as the answer's.
        server().clearRequests();
        queueDone(action.path, "done");
        const std::size_t toastsBefore = toasts.shown.size();
        QTest::mouseClick(dialog->yesButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return settled(); }));
        const Js sent = bodies(action.path);
        if (k.sent.empty()) {
            EXPECT_TRUE(sent.empty()) << sent.dump();
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(action.sentIds(sent[0]), k.sent);
            // The price is looked at in this case alone. A body without symbolData yields an empty
            // array, so the loop then does nothing. For the short position the ask of 123.75 is
            // expected, sent as text, and not the 100 quoted before the question opened.
            const bool changed = std::string(k.name) == "an event changes a ticked position";
            for (const Js& item : sent[0].value("symbolData", Js::array())) {
                if (changed && item["symbolId"] == idB) {
                    EXPECT_EQ(item["price"], "123.75") << "a short position closes at the ask it has now";
                }
            }
        }
        EXPECT_EQ(toastsOf(ToastKind::Warning, toastsBefore),
                  k.warning.isEmpty() ? QStringList{} : QStringList{k.warning});
        // Waits out any reload the answer started, so that it can't overlap with the next case's
        // onClear().
        ASSERT_TRUE(loaded(c));
    }
}

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(BothActions, PositionQuestionTest, testing::ValuesIn(positionActions),
                         [](const testing::TestParamInfo<PositionAction>& row) { return std::string(row.param.name); });

// The question names at most three positions and counts the rest.
TEST_F(QuestionTargetsFixture, TheSquareOffQuestionNamesThreePositionsAndCountsTheRest) {
    signIn("client34");
    auto* c = core->registry().put(std::make_unique<PositionController>(clock));
    ASSERT_TRUE(waitUntil([&] { return !c->isApplyLoading() && !c->isApiCallRunning && settled(); }));
    const auto& rows = c->arrPosition();
    ASSERT_GE(rows.size(), 5u);
    // Five ticks are the three names shown plus "2 more"; with three or fewer there would be no
    // rest to count.
    for (std::size_t i = 0; i < 5; ++i) c->toggleSelected(rows[i].symbolId->toInt());
    c->onSquareOffClick();
    ConfirmationContent* dialog = question();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(texts(dialog), (QStringList{PositionController::squareOffQuestion,
                                          QStringLiteral("Square off 5 positions: %1, %2, %3 and 2 more?")
                                              .arg(*rows[0].symbolTitle, *rows[1].symbolTitle, *rows[2].symbolTitle)}));
    // Answers No, so the test ends without leaving the question open.
    QTest::mouseClick(dialog->noButton(), Qt::LeftButton);
}

// A question asked over one user's positions sends nothing once the list shows another user's.
TEST_F(QuestionTargetsFixture, YesSendsNothingOnceTheListShowsAnotherUsersPositions) {
    signIn("superadmin");
    auto* c = core->registry().put(std::make_unique<PositionController>(clock));
    // Chooses a user as the filter does, applies it, and returns whether the list finished loading
    // in time. It is called once before the question and once while it is open.
    const auto apply = [&](qint64 userId) {
        c->selectedUserType.set({.roleId = Num::integer(4), .name = QString("Client")});
        c->selectedUser.set({.userId = Num::integer(userId)});
        c->onApply();
        return waitUntil([&] { return !c->isApplyLoading() && !c->isApiCallRunning && settled(); });
    };
    ASSERT_TRUE(apply(8));  // client1
    ASSERT_FALSE(c->arrPosition().empty());
    c->isAllSelectedUpdate(true);
    c->onRollOverClick();
    ConfirmationContent* dialog = question();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(apply(52));  // client34
    // Applying the second user loads a list of its own, so the record is cleared after that and
    // before the click.
    server().clearRequests();
    const std::size_t toastsBefore = toasts.shown.size();
    QTest::mouseClick(dialog->yesButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    EXPECT_TRUE(bodies("trade/roll-over").empty());
    EXPECT_EQ(toastsOf(ToastKind::Warning, toastsBefore), QStringList{PositionController::otherUserText});
}

// ---- the ticks and the select-all box under events

TEST_F(QuestionTargetsFixture, ARowAnEventReplacesKeepsItsTickAndTheSelectAllBoxFollowsTheTicks) {
    // The steps share one list and build on each other, so their order matters. Starting with all
    // rows ticked, the box stays on through an update, goes off when a new row arrives unticked,
    // on when that row is ticked, off when the first row is unticked, and on again when that row
    // closes.
    signIn("client1");
    auto* c = core->registry().put(std::make_unique<PositionController>(clock));
    ASSERT_TRUE(waitUntil([&] { return !c->isApplyLoading() && !c->isApiCallRunning && settled(); }));
    ASSERT_GE(c->arrPosition().size(), 2u);
    const positionListData first = c->arrPosition()[0];
    const positionListData second = c->arrPosition()[1];
    positionListData opened = first;
    // An id and a name different from the copied row's make the event open a new row instead of
    // updating the first one.
    opened.symbolId = Num::integer(99901);
    opened.symbolName = QStringLiteral("NEW26DECFUT");
    // Looks the row up on each call, because an event may have replaced it; a row that is gone
    // counts as not ticked.
    const auto ticked = [&](const positionListData& r) {
        const positionListData* row = c->dataSource.find(r.symbolId->toInt());
        return row && row->isSelected;
    };
    c->isAllSelectedUpdate(true);

    struct Step {
        const char* name;
        std::function<void()> act;
        bool allSelected;
    };
    const Step steps[] = {
        {"an event changes a ticked position",
         [&] {
             event(PositionQuestionTest::positionEvent(second, 3, 10, 11, false));
             EXPECT_TRUE(ticked(second));
         },
         true},
        {"an event opens a position", [&] { event(PositionQuestionTest::positionEvent(opened, 2, 10, 11, false)); },
         false},
        {"its box is ticked", [&] { c->toggleSelected(99901); }, true},
        {"a ticked row's box is cleared", [&] { c->toggleSelected(first.symbolId->toInt()); }, false},
        {"the unticked position closes", [&] { event(PositionQuestionTest::positionEvent(first, 0, 0, 0, true)); },
         true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(c->isAllSelected(), s.allSelected);
    }
}

// ---- Cancel All cancels the orders it counted

struct CancelAllCase {
    const char* name;
    // Given the orders counted, what happens while the question is open; returns the ids that left.
    std::function<std::vector<qint64>(QuestionTargetsFixture&, const std::vector<TradeData>&)> meanwhile;
};

void PrintTo(const CancelAllCase& k, std::ostream* out) { *out << k.name; }

// Copies the row's details into a trade event under the given id and status. Passing the row's own
// id refers to that order, and another id makes a new one. The symbol name and price must be
// present, as they are dereferenced unchecked.
Js qtOrder(const TradeData& row, qint64 id, const char* status) {
    return {{"tradeId", id},
            {"symbolName", row.symbolName->toStdString()},
            {"symbolTitle", row.symbolTitle.value_or(QString()).toStdString()},
            {"tradeType", row.tradeType.value_or(QString()).toStdString()},
            {"status", status},
            {"price", row.price->toDouble()}};
}

class CancelAllQuestionTest : public QuestionTargetsFixture, public testing::WithParamInterface<CancelAllCase> {};

TEST_P(CancelAllQuestionTest, YesCancelsTheCountedOrdersStillListed) {
    signIn("client1");
    auto* c = core->registry().put(std::make_unique<TradeListController>(clock));
    ASSERT_TRUE(waitUntil([&] { return !c->isClearLoading() && settled(); }));
    // Copied before the question opens, since the events change the live list and the expected ids
    // must come from what was counted.
    std::vector<TradeData> counted(c->arrTradeList().begin(), c->arrTradeList().end());
    ASSERT_GE(counted.size(), 2u);
    // If some orders were not loaded, the copy would be smaller than the total and the expected
    // ids and counts would be wrong.
    ASSERT_EQ(c->totalRecord(), static_cast<std::int64_t>(counted.size())) << "every order is loaded";

    c->onCancelAllOrderMenu();
    ConfirmationContent* dialog = question();
    ASSERT_NE(dialog, nullptr);
    const std::vector<qint64> left = GetParam().meanwhile(*this, counted);
    server().clearRequests();
    queueDone("trade/all-cancel", "Orders cancelled");
    const std::size_t toastsBefore = toasts.shown.size();
    QTest::mouseClick(dialog->yesButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return settled(); }));

    // The ids still expected are the counted ones minus those that left, in list order. An order
    // placed while the question is open never enters this list, so sending it fails the
    // comparison.
    std::vector<std::string> expected;
    for (const TradeData& row : counted)
        if (std::find(left.begin(), left.end(), row.tradeId->toInt()) == left.end())
            expected.push_back(numText::asReceived(*row.tradeId).toStdString());
    const Js sent = bodies("trade/all-cancel");
    const auto n = static_cast<qsizetype>(counted.size());
    const auto gone = static_cast<qsizetype>(left.size());
    // With 5 orders counted and all 5 gone this reads "0 of 5 cancelled; 5 had already left the
    // list". It is expected only when nothing is left to send.
    const QString outcome =
        QStringLiteral("%1 of %2 cancelled; %3 had already left the list").arg(n - gone).arg(n).arg(gone);
    if (expected.empty()) {
        EXPECT_TRUE(sent.empty()) << sent.dump();
        EXPECT_EQ(toastsOf(ToastKind::Warning, toastsBefore), QStringList{outcome});
        return;
    }
    ASSERT_EQ(sent.size(), 1u);
    std::vector<std::string> ids;
    // Accepts ids sent as strings or as numbers: dump() turns the number 12 into the text 12,
    // whereas on a string it would add quotes.
    for (const Js& id : sent[0]["tradeId"]) ids.push_back(id.is_string() ? id.get<std::string>() : id.dump());
    EXPECT_EQ(ids, expected);
    // The server's text, then how many of the orders counted went.
    const QString sentFor = QStringLiteral("Orders cancelled. Sent for %1 of %2 orders; %3 had already left the list.")
                                .arg(n - gone)
                                .arg(n)
                                .arg(gone);
    // With nothing gone, the server's message stands alone. With 1 of 5 gone, the toast goes on
    // with "Sent for 4 of 5 orders; 1 had already left the list."
    EXPECT_EQ(toastsOf(ToastKind::Success, toastsBefore),
              QStringList{left.empty() ? QStringLiteral("Orders cancelled") : sentFor});
}

const CancelAllCase cancelAllCases[] = {
    {"AnOrderIsPlaced",
     [](QuestionTargetsFixture& t, const std::vector<TradeData>& counted) {
         // The new order borrows the first order's details under an id of its own. Nothing counted
         // has left, so the returned list is empty and every counted id is still expected.
         t.event({{"trade", qtOrder(counted[0], 990001, "pending")}});
         return std::vector<qint64>{};
     }},
    {"ACountedOrderLeaves",
     [](QuestionTargetsFixture& t, const std::vector<TradeData>& counted) {
         const qint64 id = counted[1].tradeId->toInt();
         // The same order comes back as executed, which is expected to take it off the pending
         // list.
         t.event({{"trade", qtOrder(counted[1], id, "executed")}, {"tradeStatus", 1}});
         return std::vector<qint64>{id};
     }},
    {"EveryCountedOrderLeaves",
     [](QuestionTargetsFixture& t, const std::vector<TradeData>& counted) {
         std::vector<qint64> left;
         // Walks the copied orders and not the controller's list, which shrinks as these events
         // arrive.
         for (const TradeData& row : counted) {
             left.push_back(row.tradeId->toInt());
             t.event({{"trade", qtOrder(row, left.back(), "executed")}, {"tradeStatus", 1}});
         }
         return left;
     }},
};

INSTANTIATE_TEST_SUITE_P(WhileAsked, CancelAllQuestionTest, testing::ValuesIn(cancelAllCases),
                         [](const testing::TestParamInfo<CancelAllCase>& row) { return std::string(row.param.name); });

}  // namespace question_targets_test
