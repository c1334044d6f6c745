/*
 * Follows a quote from the stream to the windows that show it. Text given to dispatch() reaches
 * its listeners within the call, while text given to receive() waits for a later turn of the event
 * loop and is merged with other quotes for its symbol. Callbacks held by the application state
 * hear a message first, then the controllers found in the registry, each through the listen method
 * attached for its type. The receivers write to one shared log, and a hook run from inside listen
 * lets a test open or close a window in the middle of a message. SetUp empties the log and the
 * hooks and builds a new core before it attaches any receiver.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <functional>
#include <map>

#include "core/AppCore.h"
#include "net/SocketService.h"
#include "support/FakeTimeSource.h"
#include "support/Printers.h"
#include "support/TestSettings.h"
#include "support/Wait.h"

namespace quote_dispatch_test {

namespace {

using Message = SocketService::Message;

// One log for all receivers and callbacks, so it records the order between them and not just who
// was reached.
std::vector<std::string> heard;
// What a receiver does once it has heard a quote (closing a window, say), by its number.
std::map<int, std::function<void()>> afterHearing;

// The number makes each receiver a type of its own. The registry looks controllers up by type, so
// several of them can be registered side by side.
template <int N>
class Receiver : public BaseController {
public:
    void listen(Message m) {
        heard.push_back("receiver " + std::to_string(N));
        // The message is stored and changed before the hook runs, because the hook may remove this
        // very controller from the registry.
        last = std::move(m);
        // Receivers own their copy: changing it must not reach the others.
        if (last->data) last->data->symbol = "changed by " + QString::number(N);
        if (auto then = afterHearing.find(N); then != afterHearing.end()) then->second();
    }
    // Empty until a message arrives, so a test can tell whether this particular object was
    // reached, which the shared log cannot show.
    std::optional<Message> last;
};

class QuoteDispatchTest : public testing::Test {
protected:
    void SetUp() override {
        heard.clear();
        afterHearing.clear();
        core = std::make_unique<AppCore>(testSettings(dir));
        stream = &SocketService::shared();
        // The order here is 3, 1, 12, 7, while the tests expect 1, 3, 7, 12. What is heard
        // therefore cannot simply follow the order of attaching.
        stream->attachReceiver(QuoteReceiver::MarketWatch, &Receiver<3>::listen);
        stream->attachReceiver(QuoteReceiver::ClientAccountReport, &Receiver<1>::listen);
        stream->attachReceiver(QuoteReceiver::SymbolWisePL, &Receiver<12>::listen);
        stream->attachReceiver(QuoteReceiver::ProfitAndLoss, &Receiver<7>::listen);
    }

    // Members are destroyed in reverse order, so the directory outlives the core whose settings
    // are made from it.
    QTemporaryDir dir;
    std::unique_ptr<AppCore> core;
    SocketService* stream = nullptr;
};

// This quote has no volume, so tests that tell messages apart by number use numbered() instead.
const char* quote = R"({"status": true, "data": {"symbol": "GOLD", "bid": 10.5}})";

TEST_F(QuoteDispatchTest, CallbacksFirstThenRegisteredReceiversInTheirOrder) {
    // Registered as 12, 3, 1, the reverse of the order expected below, so the order of
    // registration is ruled out as well.
    core->registry().put(std::make_unique<Receiver<12>>());
    core->registry().put(std::make_unique<Receiver<3>>());
    core->registry().put(std::make_unique<Receiver<1>>());
    const int handle = core->state().addSocketInterface([](const Message& m) {
        heard.push_back("callback " + m.data->symbol.toStdString());
    });

    stream->dispatch(QString(quote));
    EXPECT_EQ(heard, (std::vector<std::string>{"callback GOLD", "receiver 1", "receiver 3", "receiver 12"}));
    // Receiver 1 was reached first and overwrote the symbol in its message. Receiver 3 still holds
    // only its own change, and the bid in 12 is untouched.
    EXPECT_EQ(core->registry().find<Receiver<3>>()->last->data->symbol, "changed by 3");
    EXPECT_EQ(core->registry().find<Receiver<12>>()->last->data->bid, Num::real(10.5));

    // Opening a window adds its receiver for the next message; closing it takes it away.
    heard.clear();
    core->state().removeSocketInterface(handle);
    core->registry().put(std::make_unique<Receiver<7>>());
    core->registry().remove<Receiver<1>>();
    stream->dispatch(QString(quote));
    // Receiver 7 was registered last and is still heard between 3 and 12.
    EXPECT_EQ(heard, (std::vector<std::string>{"receiver 3", "receiver 7", "receiver 12"}));
}

TEST_F(QuoteDispatchTest, AMessageThatDoesNotReadReachesNobody) {
    core->registry().put(std::make_unique<Receiver<3>>());
    // One field of the wrong kind is enough to refuse the whole message. The good quote after the
    // loop shows that the receiver could be reached all along, so the empty log means something.
    for (const char* bad : {"not json", "[1,2]", R"({"status": "yes"})", R"({"data": {"bid": "10"}})"}) {
        SCOPED_TRACE(bad);
        stream->dispatch(QString(bad));
        EXPECT_TRUE(heard.empty());
    }
    stream->dispatch(QString(quote));
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(QuoteDispatchTest, AReceiverWithoutItsScreenCostsNothing) {
    // Both halves of the link are needed. First the method is attached but no controller is
    // registered, then the controller is there but its method has been detached.
    stream->dispatch(QString(quote));
    EXPECT_TRUE(heard.empty());
    stream->detachReceiver(QuoteReceiver::MarketWatch);
    core->registry().put(std::make_unique<Receiver<3>>());
    stream->dispatch(QString(quote));
    EXPECT_TRUE(heard.empty());
}

TEST_F(QuoteDispatchTest, AControllerRemovedDuringAMessageHearsNoMoreOfIt) {
    core->registry().put(std::make_unique<Receiver<1>>());
    core->registry().put(std::make_unique<Receiver<3>>());
    // A QPointer turns null when its object is destroyed, so the test can check further down that
    // the removed controller was still alive when the message passed it by.
    QPointer<Receiver<12>> later = core->registry().put(std::make_unique<Receiver<12>>());
    // A first message, so every controller has been reached once already.
    stream->dispatch(QString(quote));
    // The first message filled this, so it has to be emptied for the check below to say anything
    // about the second.
    later->last.reset();

    // The first receiver closes a later one's window, the second its own.
    heard.clear();
    // Receiver 1 runs before 12 and takes it away while the message is still on its way. Receiver
    // 3 removes itself from within its own listen call.
    afterHearing[1] = [this] { core->registry().remove<Receiver<12>>(); };
    afterHearing[3] = [this] { core->registry().remove<Receiver<3>>(); };
    stream->dispatch(QString(quote));
    EXPECT_EQ(heard, (std::vector<std::string>{"receiver 1", "receiver 3"}));
    ASSERT_FALSE(later.isNull()) << "deleted later, so a stale pointer would still be called";
    EXPECT_FALSE(later->last);

    heard.clear();
    // The hooks are still set, so receiver 1 asks again for the removal of 12, which is no longer
    // registered.
    stream->dispatch(QString(quote));
    EXPECT_EQ(heard, (std::vector<std::string>{"receiver 1"}));
}

TEST_F(QuoteDispatchTest, AControllerRegisteredDuringAMessageHearsFromTheNextOne) {
    core->registry().put(std::make_unique<Receiver<1>>());
    // Receiver 7 comes after 1 in the order, so a lookup made late in the same message would find
    // it. It must be left out of that message even so.
    afterHearing[1] = [this] { core->registry().put(std::make_unique<Receiver<7>>()); };
    stream->dispatch(QString(quote));
    EXPECT_EQ(heard, (std::vector<std::string>{"receiver 1"}));

    heard.clear();
    stream->dispatch(QString(quote));
    EXPECT_EQ(heard, (std::vector<std::string>{"receiver 1", "receiver 7"}));
}

TEST_F(QuoteDispatchTest, AScreenOpenedAgainIsReachedAsItsNewController) {
    Receiver<3>* first = core->registry().put(std::make_unique<Receiver<3>>());
    stream->dispatch(QString(quote));
    EXPECT_TRUE(first->last);

    // The quote sent while no screen is open adds nothing to the log, so after three messages the
    // log holds two entries. What the first controller heard is checked before its removal, while
    // the pointer is sure to be valid.
    core->registry().remove<Receiver<3>>();
    stream->dispatch(QString(quote));
    EXPECT_EQ(heard, (std::vector<std::string>{"receiver 3"}));

    Receiver<3>* second = core->registry().put(std::make_unique<Receiver<3>>());
    stream->dispatch(QString(quote));
    EXPECT_EQ(heard, (std::vector<std::string>{"receiver 3", "receiver 3"}));
    EXPECT_TRUE(second->last);
}

TEST_F(QuoteDispatchTest, ALazyControllerIsCreatedByTheFirstQuoteThatReads) {
    int created = 0;
    // The builder counts its calls: none for text that does not read, one for the first good
    // quote, and none for the second, which finds the controller already made.
    core->registry().lazyPut<Receiver<3>>([&] {
        ++created;
        return std::make_unique<Receiver<3>>();
    });
    stream->dispatch(QString("not json"));
    EXPECT_EQ(created, 0);
    stream->dispatch(QString(quote));
    stream->dispatch(QString(quote));
    EXPECT_EQ(created, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"receiver 3", "receiver 3"}));
}

TEST_F(QuoteDispatchTest, AReceiverAttachedLaterIsReachedFromTheNextMessage) {
    // SetUp attaches nothing for receiver 9, so registering its controller is not enough to be
    // heard.
    core->registry().put(std::make_unique<Receiver<9>>());
    stream->dispatch(QString(quote));
    EXPECT_TRUE(heard.empty());
    stream->attachReceiver(QuoteReceiver::PositionPopUp, &Receiver<9>::listen);
    stream->dispatch(QString(quote));
    EXPECT_EQ(heard, (std::vector<std::string>{"receiver 9"}));
}

QString numbered(const char* symbol, int volume, double ltp, const char* status = "true") {
    // The two strings are filled in by one call, and the volume and price then take the lowest
    // markers left, %3 and %4. The status goes in without quotes so that it reads as a boolean.
    return QStringLiteral(R"({"status": %1, "data": {"symbol": "%2", "volume": %3, "ltp": %4}})")
        .arg(QLatin1String(status), QLatin1String(symbol))
        .arg(volume)
        .arg(ltp);
}

// What a receiver heard, a line a message: its number, and the number of the quote it brings as the
// previous one.
std::vector<std::string> heardBy(const std::vector<Message>& messages) {
    std::vector<std::string> lines;
    for (const Message& m : messages) {
        // The data and the volume are read unchecked, so each message passed in must carry both.
        std::string line = m.data->symbol.toStdString() + " #" + std::to_string(m.data->volume->toInt());
        if (m.previousData) line += " after #" + std::to_string(m.previousData->volume->toInt());
        if (m.ltpChangedMeanwhile) line += " moved";
        if (!m.isLive()) line += " not live";
        lines.push_back(line);
    }
    return lines;
}

TEST_F(QuoteDispatchTest, QuotesReceivedInOneTurnReachEveryReceiverMergedInTheNext) {
    core->registry().put(std::make_unique<Receiver<3>>());
    core->registry().put(std::make_unique<Receiver<7>>());
    std::vector<Message> byCallback;
    core->state().addSocketInterface([&byCallback](const Message& m) { byCallback.push_back(m); });

    // The GOLD prices run 100, 101, 100: #3 replaces #1 and #4 replaces #3, which makes two
    // merged, and the move is kept although the price came back. #5 is not live, so it waits
    // behind #4 instead of replacing it. The unreadable text is the one dropped.
    stream->receive(numbered("GOLD", 1, 100));
    stream->receive(numbered("SILVER", 2, 50));
    stream->receive(numbered("GOLD", 3, 101));
    stream->receive(QStringLiteral("not json"));
    stream->receive(numbered("GOLD", 4, 100));
    stream->receive(numbered("GOLD", 5, 99, "false"));
    EXPECT_TRUE(heard.empty()) << "nothing reaches a receiver in the turn the quotes came in";

    ASSERT_TRUE(waitUntil([&] { return byCallback.size() == 3; }));
    const std::vector<std::string> expected{"GOLD #4 after #3 moved", "GOLD #5 not live", "SILVER #2"};
    EXPECT_EQ(heardBy(byCallback), expected);
    // Both receivers get one message before either gets the next, so three messages make six
    // entries in pairs.
    EXPECT_EQ(heard, (std::vector<std::string>{"receiver 3", "receiver 7", "receiver 3", "receiver 7", "receiver 3",
                                               "receiver 7"}));
    EXPECT_EQ(stream->backlogCounts().merged, 2u);
    EXPECT_EQ(stream->backlogCounts().dropped, 1u);
}

TEST_F(QuoteDispatchTest, ALoneQuoteArrivesAtTheNextTurnAndABacklogIsHandedOutABudgetATurn) {
    Receiver<3>* watch = core->registry().put(std::make_unique<Receiver<3>>());
    stream->receive(numbered("GOLD", 1, 100));
    finishTurn();
    ASSERT_EQ(heard.size(), 1u) << "a quiet market waits no longer than the turn";

    heard.clear();
    // With no budget at all a turn still hands out one message, so the three symbols below need
    // three turns.
    stream->turnWork().setBudgetUs(0);
    stream->receive(numbered("GOLD", 2, 100));
    stream->receive(numbered("SILVER", 3, 50));
    stream->receive(numbered("CRUDE", 4, 70));
    finishTurn();
    EXPECT_EQ(heard.size(), 1u);
    // What comes meanwhile merges with what still waits.
    stream->receive(numbered("CRUDE", 5, 71));
    finishTurn();
    finishTurn();
    EXPECT_EQ(heard.size(), 3u);
    // CRUDE went out last, as #5 with #4 merged into it, which is why it brings a previous quote.
    EXPECT_EQ(watch->last->data->volume, Num::integer(5));
    EXPECT_TRUE(watch->last->previousData);

    // A message handed to the receivers at once comes after what waited, never before it.
    heard.clear();
    stream->receive(numbered("GOLD", 6, 100));
    // The waiting #6 is not heard as a message of its own, either during this call or in the turn
    // that follows.
    stream->dispatch(numbered("GOLD", 7, 101));
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(watch->last->data->volume, Num::integer(7));
    finishTurn();
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(QuoteDispatchTest, ABacklogIsHandedOutATimeSliceATurnLongestWaitingFirst) {
    Receiver<3>* watch = core->registry().put(std::make_unique<Receiver<3>>());
    std::vector<Message> byCallback;
    core->state().addSocketInterface([&byCallback](const Message& m) { byCallback.push_back(m); });
    // Each quote takes its receivers 3 ms (a long list's rows).
    auto clock = std::make_shared<FakeTimeSource>();
    // The slice is measured on a clock that moves only when the test moves it, so the number of
    // quotes in a turn does not depend on the speed of the machine.
    stream->turnWork().setClock(clock);
    afterHearing[3] = [clock] { clock->advance(3); };
    // This rounds up, because a quote begun within the slice is finished. A slice of 8000 us, for
    // example, would give (8 + 2) / 3 = 3 quotes, begun at 0, 3 and 6 ms.
    const int perTurn = (SocketService::turnSliceUs / 1000 + 2) / 3;

    // The quotes are numbered from 1, so the symbol at index i carries number i + 1.
    const std::vector<const char*> symbols{"S0", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9"};
    int number = 0;
    for (const char* symbol : symbols) stream->receive(numbered(symbol, ++number, 100));
    finishTurn();
    ASSERT_EQ(byCallback.size(), static_cast<std::size_t>(perTurn)) << "a turn ends once its slice has gone";
    // The symbol at perTurn + 1 has to exist and still be waiting. It is not the next in line
    // either, so the merge below must keep a place in the middle of the queue.
    ASSERT_LT(perTurn + 1, static_cast<int>(symbols.size()));

    // A quote for a symbol still waiting merges into its place; one handed out already queues behind.
    const int later = perTurn + 1;
    stream->receive(numbered(symbols[static_cast<std::size_t>(later)], 100, 101));
    // S0 went out in the first turn, so this quote has nothing to merge with. It comes last, with
    // no previous quote and no move, although its price went from 100 to 102.
    stream->receive(numbered("S0", 200, 102));
    // The number of turns is left open. What each one must keep to is the limit, and the last may
    // hand out fewer.
    while (stream->turnWork().isPending()) {
        const std::size_t before = byCallback.size();
        finishTurn();
        ASSERT_LE(byCallback.size() - before, static_cast<std::size_t>(perTurn));
    }

    std::vector<std::string> expected;
    // With three quotes a turn, the changed symbol would be S4, and its line would read S4 #100
    // after #5 moved.
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        std::string line = std::string(symbols[i]) + " #" + std::to_string(i + 1);
        if (static_cast<int>(i) == later)
            line = std::string(symbols[i]) + " #100 after #" + std::to_string(i + 1) + " moved";
        expected.push_back(line);
    }
    expected.push_back("S0 #200");
    EXPECT_EQ(heardBy(byCallback), expected);
    EXPECT_EQ(watch->last->data->volume, Num::integer(200));
    EXPECT_EQ(heard.size(), symbols.size() + 1) << "every receiver hears every symbol's newest state";
}

// Messages of about 1 KB, as the stream sends them with depth, over ten symbols, that together fill
// the socket's read buffer.
std::vector<QString> aReadBufferOfQuotes(int firstNumber) {
    const QString padding(900, QLatin1Char('x'));
    std::vector<QString> texts;
    qint64 bytes = 0;
    // The text is plain ASCII, so its length in characters is also its length in bytes. The loop
    // stops with the message that reaches the buffer size.
    for (int n = firstNumber; bytes < SocketService::readChunkBytes; ++n) {
        const QString symbol = QStringLiteral("S%1").arg(n % 10);
        texts.push_back(QStringLiteral(R"({"status": true, "message": "%1", "data": {"symbol": "%2", "volume": %3}})")
                            .arg(padding, symbol)
                            .arg(n));
        bytes += texts.back().size();
    }
    return texts;
}

TEST_F(QuoteDispatchTest, AReadBufferHandedOverWholeHoldsTheQuotesBackWhileMoreOfTheBacklogComes) {
    core->registry().put(std::make_unique<Receiver<3>>());
    for (const QString& text : aReadBufferOfQuotes(1)) stream->receive(text);
    finishTurn();
    EXPECT_TRUE(heard.empty()) << "more is most likely on its way: it merges with what waits";

    // S1 is already among the ten symbols waiting, so this quote merges and must not cause an
    // eleventh update.
    stream->receive(numbered("S1", 1'000'000, 100));
    ASSERT_TRUE(waitUntil([&] { return heard.size() == 10; }));
    // One more turn shows that nothing is handed out twice or late.
    finishTurn();
    EXPECT_EQ(heard.size(), 10u) << "one update a symbol for the whole backlog";
}

TEST_F(QuoteDispatchTest, ABacklogThatKeepsComingIsStillHandedOutNowAndThen) {
    core->registry().put(std::make_unique<Receiver<3>>());
    // A read buffer every turn, as long as the backlog lasts (no other event runs in between): what
    // was read is shown after a while all the same.
    QElapsedTimer clock;
    clock.start();
    int turns = 0;
    // The time limit makes the test fail instead of running forever if nothing is ever handed out.
    // Adding 1000 keeps the last digit, so each round starts again at S1 and covers the same
    // symbols.
    for (int number = 1; heard.empty() && clock.elapsed() < 20000; number += 1000, ++turns) {
        for (const QString& text : aReadBufferOfQuotes(number)) stream->receive(text);
        finishTurn();
        // Only the first turn is sure to be silent. How many more follow depends on real time, so
        // they are not checked.
        if (turns == 0) {
            EXPECT_TRUE(heard.empty());
        }
    }
    EXPECT_FALSE(heard.empty());
}

TEST(QuoteSubscriptionTest, MessagesAreCompactJsonInListOrder) {
    // A quotation mark inside a symbol has to be escaped, and an empty list still yields the key
    // with an empty array.
    EXPECT_EQ(SocketService::symbolsMessage({"GOLD", "NIFTY 50", "A\"B"}), R"({"symbols":["GOLD","NIFTY 50","A\"B"]})");
    EXPECT_EQ(SocketService::symbolsMessage({}), R"({"symbols":[]})");
}

}  // namespace

}  // namespace quote_dispatch_test
