#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QtTest/QTest>
#include <memory>
#include <vector>

#include "core/OncePerTurn.h"
#include "support/Wait.h"

namespace once_per_turn_test {

TEST(OncePerTurnTest, ManyAsksInOneTurnRunTheLastWorkOnceAfterTheTurn) {
    OncePerTurn once;
    std::vector<int> ran;
    for (int i = 1; i <= 5; ++i) once.schedule([&ran, i] { ran.push_back(i); });
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(once.isPending());
    finishTurn();
    EXPECT_EQ(ran, std::vector<int>{5});
    EXPECT_FALSE(once.isPending());
    // Nothing is left over for a later turn, and a new ask runs again.
    finishTurn();
    EXPECT_EQ(ran, std::vector<int>{5});
    once.schedule([&ran] { ran.push_back(6); });
    finishTurn();
    EXPECT_EQ(ran, (std::vector<int>{5, 6}));
}

TEST(OncePerTurnTest, CancelDropsTheWorkUntilTheNextAsk) {
    OncePerTurn once;
    std::vector<int> ran;
    once.schedule([&ran] { ran.push_back(1); });
    once.cancel();
    EXPECT_FALSE(once.isPending());
    finishTurn();
    EXPECT_TRUE(ran.empty());

    // Asked again in the turn it was cancelled in: the new work runs, once.
    once.schedule([&ran] { ran.push_back(2); });
    once.cancel();
    once.schedule([&ran] { ran.push_back(3); });
    finishTurn();
    finishTurn();
    EXPECT_EQ(ran, std::vector<int>{3});
}

TEST(OncePerTurnTest, ADestroyedOwnerRunsNothing) {
    int runs = 0;
    {
        auto owner = std::make_unique<QObject>();
        auto* once = new OncePerTurn(owner.get());
        once->schedule([&runs] { ++runs; });
    }
    {
        auto once = std::make_unique<OncePerTurn>();
        once->schedule([&runs] { ++runs; });
    }
    finishTurn();
    EXPECT_EQ(runs, 0);
}

TEST(OncePerTurnTest, AWorkAskingAgainRunsInTheNextTurn) {
    OncePerTurn once;
    std::vector<int> ran;
    once.schedule([&] {
        ran.push_back(1);
        once.schedule([&] { ran.push_back(2); });
        EXPECT_TRUE(once.isPending());
    });
    finishTurn();
    EXPECT_EQ(ran, std::vector<int>{1});
    finishTurn();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    finishTurn();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST(OncePerTurnTest, RunsFromTheEventLoopAsWell) {
    OncePerTurn once;
    int runs = 0;
    once.schedule([&runs] { ++runs; });
    once.schedule([&runs] { ++runs; });
    EXPECT_TRUE(waitUntil([&] { return runs > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST(OncePerTurnTest, WithASpacingARunAskedForTooSoonWaitsForTheRestOfIt) {
    // Long enough that nothing here depends on the machine's speed.
    constexpr int spacingMs = 400;
    OncePerTurn once(spacingMs, nullptr);
    std::vector<int> ran;
    // Started before the first run, whose start starts the spacing: however long the machine takes
    // between the two, this clock reads at least as much as the one the spacing is counted on.
    QElapsedTimer sinceRun;
    sinceRun.start();
    // The first run is not held back.
    once.schedule([&ran] { ran.push_back(1); });
    finishTurn();
    ASSERT_EQ(ran, std::vector<int>{1});

    for (int i = 2; i <= 4; ++i) once.schedule([&ran, i] { ran.push_back(i); });
    finishTurn();
    if (sinceRun.elapsed() < spacingMs) {
        EXPECT_EQ(ran, std::vector<int>{1}) << "ran within the spacing";
    }
    EXPECT_TRUE(once.isPending());
    ASSERT_TRUE(waitUntil([&] { return ran.size() == 2; }));
    EXPECT_GE(sinceRun.elapsed(), spacingMs);
    EXPECT_EQ(ran, (std::vector<int>{1, 4})) << "only the last work asked for";

    // Cancelled while it waits: nothing runs, and a later ask still does.
    once.schedule([&ran] { ran.push_back(5); });
    once.cancel();
    // Until the spacing it waited for has passed.
    auto* spacing = once.findChild<QTimer*>();
    ASSERT_NE(spacing, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !spacing->isActive(); }));
    finishTurn();
    EXPECT_EQ(ran, (std::vector<int>{1, 4}));
    once.schedule([&ran] { ran.push_back(6); });
    ASSERT_TRUE(waitUntil([&] { return ran.size() == 3; }));
    EXPECT_EQ(ran.back(), 6);
}

}  // namespace once_per_turn_test
