#include <gtest/gtest.h>

#include <QObject>
#include <memory>
#include <utility>
#include <vector>

#include "core/BoundedLoad.h"
#include "support/FakeTimeSource.h"
#include "support/RecordingToasts.h"

namespace bounded_load_test {

// A target (a figure) whose loads the test ends by hand, each bringing the server's figure of its start.
struct FakeTarget {
    void load() { out.push_back(bound.started()); }

    QObject context;
    std::shared_ptr<FakeTimeSource> clock = std::make_shared<FakeTimeSource>();
    int figure = 0;
    int loads = 0;
    std::vector<BoundedLoad::Load> out;
    BoundedLoad bound{&context,
                      [this] {
                          ++loads;
                          load();
                      },
                      clock};
};

TEST(BoundedLoadTest, AnEditMadeWhileALoadIsOutIsMadeAgainOnWhatThatLoadBrings) {
    FakeTarget t;
    const auto addTen = [&t] { t.bound.edit([&t] { t.figure += 10; }); };
    addTen();  // no load out: nothing kept
    t.load();
    addTen();
    t.load();
    addTen();
    EXPECT_EQ(t.figure, 30);
    // The first load's reply predates both edits; the second's only the last one.
    t.figure = 100;
    t.out[0].landed();
    EXPECT_EQ(t.figure, 120);
    t.figure = 200;
    t.out[1].landed();
    EXPECT_EQ(t.figure, 210);
    EXPECT_FALSE(t.bound.isLoading());
    // With none out the edits were let go: a later load makes none again.
    t.load();
    t.figure = 300;
    t.out[2].landed();
    EXPECT_EQ(t.figure, 300);
}

TEST(BoundedLoadTest, AnAskWaitsForTheLoadOutAndALoadDroppedWithoutAnEndEndsIt) {
    FakeTarget t;
    t.load();
    t.bound.ask();
    EXPECT_EQ(t.loads, 0) << "never over a load that is out";
    EXPECT_TRUE(t.bound.reloads().isWaiting());
    // Its completion never runs (the reply came for a session that ended).
    {
        const BoundedLoad::Load dropped = std::move(t.out.back());
        t.out.pop_back();
    }
    EXPECT_EQ(t.loads, 1) << "the ask goes once it ended";
    EXPECT_EQ(t.out.size(), 1u);
    // Within the span a second ask is gathered, then goes once.
    t.bound.ask();
    t.bound.ask();
    t.out.back().landed();
    EXPECT_EQ(t.loads, 1);
    t.clock->advance(EventReloads::spanMs);
    EXPECT_EQ(t.loads, 2);
}

TEST(BoundedLoadTest, AFailedLoadTheProgramStartedMarksTheTargetUntilOneLands) {
    const RecordingToasts toasts;
    FakeTarget t;
    t.load();
    t.out.back().failed();
    EXPECT_FALSE(t.bound.freshness().isMarked()) << "the trader's own failure is said where it was asked";
    t.bound.ask();
    ASSERT_EQ(t.loads, 1);
    t.out.back().failed();
    EXPECT_TRUE(t.bound.freshness().isMarked());
    EXPECT_EQ(toasts.shown.size(), 1u);
    t.load();
    t.out.back().landed();
    EXPECT_FALSE(t.bound.freshness().isMarked());
}

}  // namespace bounded_load_test
