#include <gtest/gtest.h>

#include <QObject>
#include <memory>
#include <vector>

#include "core/OpeningSteps.h"
#include "core/TimeSource.h"
#include "support/FakeTimeSource.h"
#include "support/Wait.h"

namespace opening_steps_test {

// A window's opening steps count until they run; one whose window closed first is not waited for.
TEST(OpeningStepsTest, CountUntilTheyRunOrTheirWindowGoes) {
    const int before = openingSteps::pending();
    QObject window;
    auto closed = std::make_unique<QObject>();
    bool ran = false;
    openingSteps::schedule(*TimeSource::system(), 0, &window, [&] { ran = true; });
    openingSteps::schedule(*TimeSource::system(), 60'000, closed.get(),
                           [] { ADD_FAILURE() << "ran for a closed window"; });
    EXPECT_EQ(openingSteps::pending(), before + 2);
    closed.reset();
    EXPECT_EQ(openingSteps::pending(), before + 1);
    ASSERT_TRUE(waitUntil([&] { return ran; }));
    EXPECT_EQ(openingSteps::pending(), before);

    // On a clock the test moves, a step counts until the clock passes its time.
    FakeTimeSource clock;
    openingSteps::schedule(clock, 300, &window, [] {});
    clock.advance(299);
    EXPECT_EQ(openingSteps::pending(), before + 1);
    clock.advance(1);
    EXPECT_EQ(openingSteps::pending(), before);
}

// Moved step by step (as the window walk moves its clock), steps run in their time order, those due
// at one time together, and a step one schedules runs in its own turn.
TEST(OpeningStepsTest, OnAClockMovedToEachNextStepTheyRunInTimeOrder) {
    const int before = openingSteps::pending();
    FakeTimeSource clock;
    const DateTime start = clock.now();
    QObject window;
    std::vector<int> ran;
    openingSteps::schedule(clock, 1000, &window, [&] { ran.push_back(1000); });
    openingSteps::schedule(clock, 200, &window, [&] {
        ran.push_back(200);
        openingSteps::schedule(clock, 100, &window, [&] { ran.push_back(300); });
    });
    openingSteps::schedule(clock, 200, &window, [&] { ran.push_back(201); });

    ASSERT_TRUE(clock.runNext());
    EXPECT_EQ(ran, (std::vector<int>{200, 201}));
    EXPECT_EQ(openingSteps::pending(), before + 2);
    ASSERT_TRUE(clock.runNext());
    EXPECT_EQ(ran, (std::vector<int>{200, 201, 300}));
    ASSERT_TRUE(clock.runNext());
    EXPECT_EQ(ran, (std::vector<int>{200, 201, 300, 1000}));
    EXPECT_EQ(clock.now().epochMicros() - start.epochMicros(), 1'000'000);
    EXPECT_EQ(openingSteps::pending(), before);
    EXPECT_FALSE(clock.runNext());
}

}  // namespace opening_steps_test
