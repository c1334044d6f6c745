#include <gtest/gtest.h>

#include "core/Debouncer.h"
#include "support/Wait.h"

namespace debouncer_test {

TEST(DebouncerTest, ABurstRunsOnlyTheLastActionOnceAfterTheDelay) {
    Debouncer debouncer(60);
    std::vector<int> ran;
    for (int i = 1; i <= 3; ++i) {
        debouncer.run([&ran, i] { ran.push_back(i); });
        QTest::qWait(20);
    }
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(waitUntil([&] { return !ran.empty(); }, 1000));
    QTest::qWait(120);
    EXPECT_EQ(ran, std::vector<int>{3});
    EXPECT_FALSE(debouncer.isPending());
}

TEST(DebouncerTest, CancelDropsThePendingAction) {
    Debouncer debouncer(30);
    bool ran = false;
    debouncer.run([&] { ran = true; });
    debouncer.cancel();
    QTest::qWait(80);
    EXPECT_FALSE(ran);
}

}  // namespace debouncer_test
