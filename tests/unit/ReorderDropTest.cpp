#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/widgets/ReorderDrop.h"

namespace reorder_drop_test {

namespace {

struct DropCase {
    int from;
    int droppedAt;
    std::string expected;
};

TEST(ReorderDropTest, MovesByTheDropCountedWithTheItemInPlace) {
    const std::vector<DropCase> cases = {
        {0, 2, "BACD"},   // down: lands before the item it was dropped on
        {0, 1, "ABCD"},   // dropped on its own next slot: stays
        {3, 0, "DABC"},   // up: takes the slot it was dropped on
        {1, 1, "ABCD"},   // onto itself
        {0, 4, "BCDA"},   // below the last item
        {0, 9, "BCDA"},   // never beyond the end
        {2, -1, "ABCD"},  // no target
        {7, 0, "ABCD"},   // no such item
    };
    for (const auto& c : cases) {
        std::vector<char> items{'A', 'B', 'C', 'D'};
        reorderDrop::move(items, c.from, c.droppedAt);
        EXPECT_EQ(std::string(items.begin(), items.end()), c.expected) << c.from << " -> " << c.droppedAt;
    }
}

TEST(ReorderDropTest, ReportsWhereTheItemLanded) {
    std::vector<int> items{10, 20, 30};
    EXPECT_EQ(reorderDrop::move(items, 0, 3), 2);
    EXPECT_EQ(items.back(), 10);
    EXPECT_EQ(reorderDrop::move(items, 5, 0), -1);
    EXPECT_EQ(reorderDrop::targetIndex(0, 0, 0), -1);
}

}  // namespace

}  // namespace reorder_drop_test
