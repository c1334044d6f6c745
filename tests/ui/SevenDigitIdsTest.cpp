/*
 * Sends two adds and then two deletes from the watch list with neighbouring seven-digit ids,
 * holding the replies, and checks that both requests go out with their ids intact.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/SecondPress.h"
#include "ui/marketwatch/MarketWatchController.h"

namespace seven_digit_ids_test {

using namespace second_press;

class SevenDigitIdsTest : public SecondPressFixture {};

// Two ids that differ only past their sixth digit are two records: the second one's add or removal
// goes out while the first is on its way, each with its own id.
TEST_F(SevenDigitIdsTest, TheWatchTabsAddAndDeleteTellSevenDigitIdsApart) {
    MarketWatchController* watch = loadedWatch();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(waitUntil([&] { return settled(); }));
    struct Case {
        const char* name;
        const char* path;
        const char* key;
        std::function<void(const Num&)> press;
    };
    const Case cases[] = {
        {"add", "/api/v1/user/post-user-tab-wise-symbols", "symbolId",
         [watch](const Num& id) { watch->addSymbolToTab(id); }},
        {"delete", "/api/v1/user/delete-user-tab-symbol", "userTabSymbolId",
         [watch](const Num& id) { watch->deleteSymbolFromTab(id); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().clearRequests();
        // One reply for each press. Both carry the same tag, so a single release lets them go
        // together.
        for (int i = 0; i < 2; ++i)
            server().queue({{"method", "POST"},
                            {"path", c.path},
                            {"status", 400},
                            {"body", {{"statusCode", 400}, {"message", "held"}, {"meta", {{"message", "held"}}}}},
                            {"hold", "ids"}});
        // Written with six significant digits, both ids would read 1.23457e+06, and the second
        // press would be taken for a repeat of the first.
        c.press(Num::integer(1234567));
        c.press(Num::integer(1234568));
        // Has to hold before the release: both requests must be out while neither has been
        // answered.
        EXPECT_TRUE(waitUntil([&] { return sent(c.path) == 2; })) << sent(c.path) << " sent";
        server().release("ids");
        ASSERT_TRUE(waitUntil([&] { return settled(); }));
        const Js log = server().requests(c.path);
        ASSERT_EQ(log.size(), 2u);
        // The body is logged as text, so it is parsed before the id is compared as a number.
        EXPECT_EQ(Js::parse(log[0]["body"].get<std::string>())[c.key], 1234567);
        EXPECT_EQ(Js::parse(log[1]["body"].get<std::string>())[c.key], 1234568);
    }
}

}  // namespace seven_digit_ids_test
