#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "net/HeldReplyText.h"

namespace held_reply_text_test {

// The line of large replies' text: past the cap only the first held goes on, and a reply leaving the
// line says so, so those waiting try again.
TEST(HeldReplyText, PastTheCapOnlyTheFirstHeldTakesMore) {
    auto line = std::make_shared<HeldReplyText>(100);
    int left = 0;
    line->onLeave([&] { ++left; });

    auto first = line->enter();
    auto second = line->enter();
    auto third = line->enter();
    struct Case {
        const char* name;
        std::size_t firstHolds;
        std::size_t secondHolds;
        bool firstMay, secondMay, thirdMay;
    };
    const Case cases[] = {
        {"nothing held", 0, 0, true, true, true},
        {"under the cap", 60, 39, true, true, true},
        {"at the cap", 60, 40, true, false, false},
        {"the first alone past it", 500, 0, true, false, false},
        {"a later one past it", 0, 100, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        first->hold(c.firstHolds);
        second->hold(c.secondHolds);
        EXPECT_EQ(line->held(), c.firstHolds + c.secondHolds);
        EXPECT_EQ(first->mayTake(), c.firstMay);
        EXPECT_EQ(second->mayTake(), c.secondMay);
        EXPECT_EQ(third->mayTake(), c.thirdMay);
    }

    // The first's text read: the second is first now, and takes whatever it holds.
    first->hold(90);
    second->hold(150);
    first.reset();
    EXPECT_EQ(left, 1);
    EXPECT_EQ(line->held(), 150u);
    EXPECT_TRUE(second->mayTake());
    EXPECT_FALSE(third->mayTake());
    second.reset();
    EXPECT_EQ(left, 2);
    EXPECT_EQ(line->held(), 0u);
    EXPECT_TRUE(third->mayTake());
}

// A place outlives its owner's handle on the line, as a reply's text can outlive the client.
TEST(HeldReplyText, APlaceKeepsItsLine) {
    auto line = std::make_shared<HeldReplyText>(10);
    std::shared_ptr<HeldReplyText::Place> place = line->enter();
    std::weak_ptr<HeldReplyText> watched = line;
    line.reset();
    place->hold(20);
    EXPECT_TRUE(place->mayTake());
    place.reset();
    EXPECT_TRUE(watched.expired());
}

}  // namespace held_reply_text_test
