/*
 * Checks the JSON text an optional numeric id turns into under three rules for what counts as
 * empty, and that lists of ids stay texts. Answers are compared as dumped text, so 7 and 7.0 are
 * different results.
 */
#include <gtest/gtest.h>

#include "net/calls/IdRules.h"

namespace id_rules_test {

namespace {

using idRules::Empty;
using idRules::idFor;

TEST(IdRulesTest, AllAndNoneByRule) {
    struct Case {
        std::optional<Num> id;
        Empty rule;
        const char* wire;
    };
    // The rules part ways at -1 and at a missing id. MinusOne empties -1 but writes a missing id
    // as null, MinusOneOrNone empties both, and None keeps -1 and empties the missing id.
    const Case cases[] = {
        {Num::integer(-1), Empty::MinusOne, R"("")"},
        {Num::real(-1.0), Empty::MinusOne, R"("")"},
        {std::nullopt, Empty::MinusOne, "null"},
        {Num::integer(7), Empty::MinusOne, "7"},
        {Num::integer(0), Empty::MinusOne, "0"},
        {Num::integer(-2), Empty::MinusOne, "-2"},

        {Num::integer(-1), Empty::MinusOneOrNone, R"("")"},
        {Num::real(-1.0), Empty::MinusOneOrNone, R"("")"},
        {std::nullopt, Empty::MinusOneOrNone, R"("")"},
        {Num::integer(7), Empty::MinusOneOrNone, "7"},
        {Num::real(7.5), Empty::MinusOneOrNone, "7.5"},

        {Num::integer(-1), Empty::None, "-1"},
        {Num::real(-1.0), Empty::None, "-1.0"},
        {std::nullopt, Empty::None, R"("")"},
        {Num::integer(7), Empty::None, "7"},
        {Num::real(7.0), Empty::None, "7.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rule " << static_cast<int>(c.rule) << ", id "
                                        << (c.id ? std::to_string(c.id->toDouble()) : "none"));
        EXPECT_EQ(idFor(c.id, c.rule).dump(), c.wire);
    }
}

TEST(IdRulesTest, IdListsGoAsTexts) {
    EXPECT_EQ(idRules::idTexts({}).dump(), "[]");
    EXPECT_EQ(idRules::idTexts({"1101", "", "x"}).dump(), R"(["1101","","x"])");
}

}  // namespace

}  // namespace id_rules_test
