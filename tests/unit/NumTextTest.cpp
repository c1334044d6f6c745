/*
 * Pins how numbers become text and how a Num becomes an integer, each through a table of inputs
 * and exact results. Four text forms are covered: the value as received, two fixed decimals, four
 * fixed decimals, and a price with at least two decimals. They differ mostly in rounding, in the
 * sign of zero and in the use of exponents. The last two tests cover toInt, first on values built
 * directly and then on values read from JSON.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "model/Json.h"
#include "model/NumText.h"
#include "support/Printers.h"

namespace num_text_test {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// NaN is not equal even to itself, so the tests compare the text or integer made from it, never
// the value.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

}  // namespace

TEST(NumTextTest, AsReceived) {
    struct Case {
        Num value;
        const char* expected;
    };
    // A real with a whole value keeps ".0", so 2450.0 stays distinct from the integer 2450. Plain
    // notation holds up to 1e20 and down to 1e-6; 1e21 and 1.5e-7 switch to an exponent and get no
    // ".0". Negative zero keeps its sign here, unlike in the fixed forms.
    const Case cases[] = {
        {Num::integer(2450), "2450"},
        {Num::integer(-7), "-7"},
        {Num::integer(0), "0"},
        {Num::integer(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        {Num::real(2450.0), "2450.0"},
        {Num::real(2.45e3), "2450.0"},
        {Num::real(1.50), "1.5"},
        {Num::real(0.1), "0.1"},
        {Num::real(0.1 + 0.2), "0.30000000000000004"},
        {Num::real(-0.5), "-0.5"},
        {Num::real(0.0), "0.0"},
        {Num::real(-0.0), "-0.0"},
        {Num::real(1e20), "100000000000000000000.0"},
        {Num::real(4.101097781069215e17), "410109778106921500.0"},  // not the exact 410109778106921472
        {Num::real(-1.25e19), "-12500000000000000000.0"},
        {Num::real(1e21), "1e+21"},
        {Num::real(-1e21), "-1e+21"},
        {Num::real(1.2345e100), "1.2345e+100"},
        {Num::real(1e-6), "0.000001"},
        {Num::real(1.5e-7), "1.5e-7"},
        {Num::real(-1.5e-7), "-1.5e-7"},
        {Num::real(5e-324), "5e-324"},
        {Num::real(kNaN), "NaN"},
        {Num::real(kInf), "Infinity"},
        {Num::real(-kInf), "-Infinity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(numText::asReceived(c.value), QString::fromUtf8(c.expected));
    }
}

TEST(NumTextTest, Fixed2RoundsTheExactBinaryValueWithTiesAwayFromZero) {
    struct Case {
        double value;
        const char* expected;
    };
    // Rounding has to look at the exact binary value, not at a scaled one. 0.125 is exactly 12.5
    // hundredths, a true tie, so it goes up to 0.13. 2.675 is stored slightly below the tie and
    // gives 2.67, yet 2.675 * 100 in double arithmetic is exactly 267.5 and would give 2.68. Near
    // 1e15 doubles are 0.125 apart, so the ties there are exact too.
    const Case cases[] = {
        // Exact ties (odd eighths).
        {0.125, "0.13"},
        {-0.125, "-0.13"},
        {0.375, "0.38"},
        {-0.875, "-0.88"},
        {1e15 + 0.125, "1000000000000000.13"},
        {-(1e15 + 0.375), "-1000000000000000.38"},
        // Decimal-looking ties that are not ties in binary.
        {1.005, "1.00"},        // 1.00499999…
        {2.675, "2.67"},        // 2.67499999…
        {0.005, "0.01"},        // 0.00500000…01
        {1234.565, "1234.57"},  // 1234.56500…05
        {0.285, "0.28"},        // 0.28499999…
        // Plain values and signs.
        {12, "12.00"},
        {-1234.5, "-1234.50"},
        {2.5, "2.50"},
        {0, "0.00"},
        {-0.0, "0.00"},
        // Below zero keeps its sign after rounding; a negative zero is no amount below zero.
        {-0.001, "-0.00"},
        {-0.004, "-0.00"},
        {-0.004999, "-0.00"},
        {-1e-300, "-0.00"},
        {0.004, "0.00"},
        {-0.006, "-0.01"},
        {1234567.891, "1234567.89"},
        // Past 2^53 every double is an integer.
        {9007199254740992.0, "9007199254740992.00"},
        {1152921504606846976.0, "1152921504606846976.00"},
        {-1e300,
         "-100000000000000005250476025520442024870446858110815915491585411551180245798890819578637137508044786404370444"
         "3"
         "832883878176942523235360430575644792184786706982848387200926575803737830233794788090059368953234970799945081"
         "119038967640880074652742780142494579258788820056842838115669472196386865459400540160.00"},
        {kNaN, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const Case& c : cases) {
        // The expected text names the failing case. A few cases share a text, such as the four
        // that give "-0.00", and the trace cannot tell those apart.
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(numText::fixed2(c.value), QString::fromUtf8(c.expected));
    }
}

TEST(NumTextTest, Fixed2OfTheLargestDoubleKeepsEveryDigit) {
    const QString text = numText::fixed2(std::numeric_limits<double>::max());
    // 309 digits before the point, then the point and two decimals: 312 characters, and one more
    // for a negative value. Anything that holds this text must have room for that.
    EXPECT_EQ(text.size(), 309 + 3);
    EXPECT_TRUE(text.startsWith(QStringLiteral("17976931348623157"))) << text.left(20).toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(".00"))) << text.right(5).toStdString();
}

TEST(NumTextTest, Fixed2OfANum) {
    struct Case {
        Num value;
        const char* expected;
    };
    // An integer is written from its own digits with ".00" added, since a double cannot hold 2^53
    // + 1 and would give 9007199254740992. Reals follow the same rounding and zero rules as plain
    // doubles.
    const Case cases[] = {
        {Num::integer(-7), "-7.00"},
        {Num::integer(9007199254740993), "9007199254740993.00"},  // 2^53 + 1: no trip through double
        {Num::real(0.125), "0.13"},
        {Num::real(2.675), "2.67"},
        {Num::real(-0.004), "-0.00"},
        {Num::real(-0.0), "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(numText::fixed2(c.value), QString::fromUtf8(c.expected));
    }
}

// Two decimals as the lists always showed, and every further decimal the server sent.
TEST(NumTextTest, APriceKeepsEveryDecimalItCameWithAndAtLeastTwo) {
    struct Case {
        Num value;
        const char* expected;
    };
    // Decimals are padded to two but never rounded away: 83.2 gives 83.20 and 83.2525 stays whole.
    // Small values are spelled out, so 1.5e-7 becomes 0.00000015 where asReceived keeps the
    // exponent. Infinity gets no decimals.
    const Case cases[] = {
        {Num::integer(990), "990.00"},
        {Num::real(990.0), "990.00"},
        {Num::real(83.2), "83.20"},
        {Num::real(83.25), "83.25"},
        {Num::real(83.2525), "83.2525"},
        {Num::real(-83.2525), "-83.2525"},
        {Num::real(0.0025), "0.0025"},
        {Num::real(1.5e-7), "0.00000015"},
        // The shortest form's digits, not the binary value's (0.1 + 0.2 is 0.30000000000000004).
        {Num::real(0.1 + 0.2), "0.30000000000000004"},
        {Num::real(-0.0), "0.00"},
        {Num::real(std::numeric_limits<double>::infinity()), "Infinity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(numText::price(c.value), QString::fromUtf8(c.expected));
    }
}

TEST(NumTextTest, Fixed4RoundsTiesAwayFromZeroAndTheRestToNearest) {
    struct Case {
        double value;
        const char* expected;
    };
    // 0.03125 is exactly 312.5 ten-thousandths, so it rounds away from zero to 0.0313. The
    // decimals are always four, even when the last is zero: 123456.78901 gives 123456.7890.
    const Case cases[] = {
        {25.0, "25.0000"},
        {-25.0, "-25.0000"},
        {0.03125, "0.0313"},     // 1/32: a true tie
        {-0.03125, "-0.0313"},
        {1.00005, "1.0001"},     // just above the tie in binary
        {1500.5, "1500.5000"},
        {-0.0, "0.0000"},
        {0.00001, "0.0000"},
        {123456.78901, "123456.7890"},
        {kNaN, "NaN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(numText::fixed4(c.value), QString::fromUtf8(c.expected));
    }
}

TEST(NumTest, ToIntConvertsEveryRealDefined) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();
    struct Case {
        Num value;
        std::int64_t expected;
    };
    // Fractions are cut toward zero, so -2.9 gives -2. NaN gives 0, and values beyond the range
    // stop at its nearest end. A plain C++ cast would be undefined for NaN and for out-of-range
    // values. The upper end is easy to get wrong: the largest integer turned into a double rounds
    // up to 2^63, so a check for "greater than" that double would let 2^63 through. 0x1.8p62 is
    // 1.5 * 2^62, or 3 * 2^61, and fits.
    const Case cases[] = {
        {Num::real(2.9), 2},
        {Num::real(-2.9), -2},
        {Num::real(-0.0), 0},
        {Num::real(kNaN), 0},
        {Num::real(-kNaN), 0},
        {Num::real(1e300), most},
        {Num::real(-1e300), least},
        {Num::real(kInf), most},
        {Num::real(-kInf), least},
        // The range's ends: 2^63 is just past it, -2^63 is its first value.
        {Num::real(0x1p63), most},
        {Num::real(-0x1p63), least},
        {Num::real(0x1.8p62), std::int64_t{3} << 61},
        {Num::integer(least), least},
        {Num::integer(most), most},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toDouble());
        EXPECT_EQ(c.value.toInt(), c.expected);
    }
}

TEST(NumTest, ServerValuesOutsideTheIntegerRangeReadDefined) {
    json::Parser parser;
    // Both 1e300 and -1e300 are valid JSON numbers far outside the 64-bit range, so reading them
    // succeeds and the limits apply only in toInt.
    const std::optional<json::Object> o =
        parser.parseObject(std::string_view(R"({"role": 1e300, "count": "NaN", "low": -1e300})"));
    ASSERT_TRUE(o.has_value());
    const std::optional<Num> role = o->number("role");
    // The count is the string "NaN", read through lenientNumber. It must still yield a Num, and
    // that Num must convert to 0.
    const std::optional<Num> count = o->lenientNumber("count");
    const std::optional<Num> low = o->number("low");
    ASSERT_TRUE(role && count && low);
    EXPECT_EQ(role->toInt(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(count->toInt(), 0);
    EXPECT_EQ(low->toInt(), std::numeric_limits<std::int64_t>::min());
}

}  // namespace num_text_test
