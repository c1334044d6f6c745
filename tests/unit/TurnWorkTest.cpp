/*
 * Checks how queued work is shared out over turns of the event loop. Numbers supplies the pieces
 * and records their order, schedule asks for a turn, and finishTurn lets one go by. The tests vary
 * the budget, the clock and the gate, then look at what was done and whether a turn is still
 * pending.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "core/TurnWork.h"
#include "support/FakeTimeSource.h"
#include "support/Wait.h"

namespace turn_work_test {

namespace {

// A queue of numbers worked off by a TurnWork, recording the order they were done in.
struct Numbers {
    std::deque<int> waiting;
    std::vector<int> done;
    // When set, each piece takes this long on the clock.
    std::shared_ptr<FakeTimeSource> clock;
    int pieceMs = 0;
    // Returning true means one piece was done and there may be more; false means the queue was
    // empty. The clock moves inside the piece, so its cost counts towards the current turn.
    TurnWork work{[this] {
        if (waiting.empty()) return false;
        if (clock) clock->advance(pieceMs);
        done.push_back(waiting.front());
        waiting.pop_front();
        return true;
    }};

    void add(std::initializer_list<int> numbers) {
        waiting.insert(waiting.end(), numbers);
        work.schedule();
    }
};

TEST(TurnWorkTest, ALonePieceRunsAtTheNextTurn) {
    Numbers n;
    n.add({1});
    EXPECT_TRUE(n.done.empty()) << "nothing runs inside the turn that brought it";
    finishTurn();
    EXPECT_EQ(n.done, std::vector<int>{1});
    EXPECT_FALSE(n.work.isPending());
}

TEST(TurnWorkTest, PastItsBudgetTheRestWaitsForTheNextTurnInOrder) {
    Numbers n;
    // Even a budget of 0 lets one piece through per turn, so the queue always moves on.
    n.work.setBudgetUs(0);
    n.add({1, 2, 3});
    n.add({4});
    finishTurn();
    EXPECT_EQ(n.done, std::vector<int>{1});
    finishTurn();
    EXPECT_EQ(n.done, (std::vector<int>{1, 2}));
    // What comes meanwhile goes behind what waits.
    n.add({5});
    finishTurn();
    finishTurn();
    finishTurn();
    EXPECT_EQ(n.done, (std::vector<int>{1, 2, 3, 4, 5}));
    finishTurn();
    EXPECT_FALSE(n.work.isPending()) << "no turn is taken once nothing is left";
}

TEST(TurnWorkTest, WithinItsBudgetATurnGoesOnUntilNothingIsLeft) {
    Numbers n;
    // A budget no turn of this test comes near.
    n.work.setBudgetUs(60'000'000);
    n.add({1, 2, 3, 4, 5});
    finishTurn();
    EXPECT_EQ(n.done, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(TurnWorkTest, ATurnEndsOnceItsTimeSliceHasGoneAndTheNextGoesOnInOrder) {
    Numbers n;
    n.clock = std::make_shared<FakeTimeSource>();
    n.pieceMs = 3;
    n.work.setClock(n.clock);
    n.work.setBudgetUs(8000);
    n.add({1, 2, 3, 4, 5, 6, 7, 8});
    finishTurn();
    // At 3, 6 and 9 ms: the piece that crosses the slice is the turn's last.
    EXPECT_EQ(n.done, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(n.work.isPending());
    finishTurn();
    EXPECT_EQ(n.done, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // Pieces 7 and 8 take 6 ms together, so this turn runs out of work before its 8 ms are over.
    finishTurn();
    EXPECT_EQ(n.done, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    finishTurn();
    EXPECT_FALSE(n.work.isPending());
}

TEST(TurnWorkTest, AClosedGateLetsATurnGoByAndTheWorkComesBackAtTheNext) {
    Numbers n;
    std::vector<bool> gates{false, false, true};
    int asked = 0;
    // The index stops at 2, so the gate stays open from the third question on, however often it is
    // asked.
    n.work.setTurnGate([&] { return gates[static_cast<std::size_t>(std::min(asked++, 2))]; });
    n.add({1, 2});
    finishTurn();
    finishTurn();
    EXPECT_TRUE(n.done.empty());
    // One question per turn: a closed gate is not asked again until the next.
    EXPECT_EQ(asked, 2);
    finishTurn();
    EXPECT_EQ(n.done, (std::vector<int>{1, 2}));
}

TEST(TurnWorkTest, CancelledOrDestroyedNothingRuns) {
    Numbers n;
    n.add({1, 2});
    // Cancelling drops the pending turn but not the queue, so a later schedule still finds both
    // numbers.
    n.work.cancel();
    finishTurn();
    EXPECT_TRUE(n.done.empty());
    n.work.schedule();
    finishTurn();
    EXPECT_EQ(n.done, (std::vector<int>{1, 2}));

    int runs = 0;
    {
        // Destroyed at the end of the block with a turn pending; that turn must not call the
        // function any more.
        TurnWork gone([&runs] {
            ++runs;
            return false;
        });
        gone.schedule();
    }
    finishTurn();
    EXPECT_EQ(runs, 0);
}

}  // namespace

}  // namespace turn_work_test
