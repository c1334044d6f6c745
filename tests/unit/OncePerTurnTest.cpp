#include <gtest/gtest.h>

#include <QObject>
#include <memory>
#include <vector>

#include "core/OncePerTurn.h"
#include "support/Wait.h"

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
    EXPECT_TRUE(waitUntil([&] { return runs > 0; }, 1000));
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}
