#include <gtest/gtest.h>

#include "core/Debouncer.h"
#include "support/Wait.h"

namespace debouncer_test {

TEST(DebouncerTest, ABurstRunsOnlyTheLastActionOnceAfterTheDelay) {
    Debouncer debouncer(60);
    std::vector<int> ran;
    for (int i = 1; i <= 3; ++i) debouncer.run([&ran, i] { ran.push_back(i); });
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(waitUntil([&] { return !ran.empty(); }));
    // Nothing is left that could run a second action.
    flushEvents();
    EXPECT_EQ(ran, std::vector<int>{3});
    EXPECT_FALSE(debouncer.isPending());
}

TEST(DebouncerTest, CancelDropsThePendingAction) {
    Debouncer debouncer(30);
    bool ran = false;
    debouncer.run([&] { ran = true; });
    debouncer.cancel();
    // No wait is left that could run it.
    EXPECT_FALSE(debouncer.isPending());
    flushEvents();
    EXPECT_FALSE(ran);
}

}  // namespace debouncer_test
