#include <gtest/gtest.h>

#include <QObject>
#include <memory>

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

}  // namespace opening_steps_test
