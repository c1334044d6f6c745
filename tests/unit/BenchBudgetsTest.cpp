/*
 * Holds the benchmark's budget tables to one another: each path judged in time must have exactly
 * one instruction budget, and each instruction budget must belong to such a path and take off the
 * same bare parse. judgedPaths gathers the timed side from two tables, and the tests compare it
 * with the instruction table in both directions.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "../../bench/Budgets.h"

namespace bench_budgets_test {

namespace {

// Every path zoliq_bench judges in time, with the bare parse its own part is taken off (none where the
// part is counted whole), as the timed run takes it.
std::map<std::string, const char*> judgedPaths() {
    std::map<std::string, const char*> paths;
    // emplace refuses a key already there, so a path listed twice fails while its first entry
    // stays.
    for (const budgets::RatioBudget& budget : budgets::ratioBudgets)
        EXPECT_TRUE(paths.emplace(budget.name, budget.parses ? budget.base : nullptr).second)
            << budget.name << " has two ratio budgets";
    for (const char* path : budgets::judgedByTheirOwnTables)
        EXPECT_TRUE(paths.emplace(path, nullptr).second) << path << " is judged twice";
    return paths;
}

// Equal pointers cover the case of two nulls; otherwise the text is compared, since equal names
// may lie at different addresses.
bool sameBare(const char* a, const char* b) { return a == b || (a && b && std::strcmp(a, b) == 0); }

TEST(BenchBudgetsTest, EveryJudgedPathHasOneInstructionBudget) {
    std::map<std::string, int> budgetsOf;
    for (const budgets::InstructionBudget& budget : budgets::instructionBudgets) ++budgetsOf[budget.path];
    // A path without a budget reads as 0 here, so a missing one fails as a double one does.
    for (const auto& [path, bare] : judgedPaths()) EXPECT_EQ(budgetsOf[path], 1) << path;
}

TEST(BenchBudgetsTest, EveryInstructionBudgetIsAJudgedPathsTakingOffItsBareParse) {
    const std::map<std::string, const char*> judged = judgedPaths();
    for (const budgets::InstructionBudget& budget : budgets::instructionBudgets) {
        const auto path = judged.find(budget.path);
        // ASSERT, because the entry found is dereferenced next.
        ASSERT_NE(path, judged.end()) << budget.path << " is judged nowhere";
        EXPECT_TRUE(sameBare(budget.bare, path->second))
            << budget.path << " takes off " << (budget.bare ? budget.bare : "nothing")
            << " where its time budget takes off " << (path->second ? path->second : "nothing");
    }
}

TEST(BenchBudgetsTest, EveryInstructionBudgetIsSetAndCountsIterations) {
    for (const budgets::InstructionBudget& budget : budgets::instructionBudgets) {
        EXPECT_GT(budget.figure, 0) << budget.path;
        EXPECT_GT(budget.most(), budget.figure) << budget.path;
        EXPECT_GE(budget.iterations, 1) << budget.path;
    }
}

}  // namespace

}  // namespace bench_budgets_test
