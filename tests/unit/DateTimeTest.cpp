/*
 * Checks DateTime, an instant in microseconds since 1970 with a mark that says UTC or local. The
 * tests go from instants to calendar fields and back, compare values, and read and write ISO text.
 * The mark decides which fields are shown and takes part in equality, but it does not move the
 * instant. Text is read from a QString or from UTF-8 bytes, and the results must agree. Local
 * results depend on the process zone: Asia/Kolkata, unless a test sets another with
 * ScopedTimeZone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "model/DateTime.h"
#include "support/Printers.h"
#include "support/ScopedTimeZone.h"

// Found by argument-dependent lookup, so beside DateTime in the global namespace.
static void PrintTo(const DateTime& d, std::ostream* os) { *os << d.toIso().toStdString(); }

namespace date_time_test {

namespace {

// Epoch values are in microseconds, so a count of seconds is multiplied by this.
constexpr std::int64_t kSecond = 1'000'000;

// TZ for one test; the test main pins Asia/Kolkata, which comes back afterwards.
struct Fields {
    // In the order fromFields takes them, with milliseconds and microseconds apart, so 250'001
    // microseconds is 250 and 1.
    int year, month, day, hour, minute, second, millisecond, microsecond;
};

// EXPECT rather than ASSERT, so one wrong field does not hide the others.
void expectFields(const DateTime& d, const Fields& f) {
    EXPECT_EQ(d.year(), f.year);
    EXPECT_EQ(d.month(), f.month);
    EXPECT_EQ(d.day(), f.day);
    EXPECT_EQ(d.hour(), f.hour);
    EXPECT_EQ(d.minute(), f.minute);
    EXPECT_EQ(d.second(), f.second);
    EXPECT_EQ(d.millisecond(), f.millisecond);
    EXPECT_EQ(d.microsecond(), f.microsecond);
}

// us is the whole part below a second and is split here: 123'456 becomes 123 milliseconds and 456
// microseconds. It has to stay below 1'000'000 to keep the milliseconds under 1000.
DateTime utcAt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int us = 0) {
    return DateTime::fromFields(y, mo, d, h, mi, s, us / 1000, us % 1000, true);
}

}  // namespace

TEST(DateTimeTest, UtcFieldsMatchKnownEpochs) {
    struct Case {
        std::int64_t micros;
        Fields fields;
    };
    // Instants before 1970 must round down, not towards zero: -1 is the last microsecond of 31
    // December 1969. The 2000 and 1900 rows test the century rule for leap years, as 2000 had a 29
    // February and 1900 went from 28 February to 1 March.
    const Case cases[] = {
        {0, {1970, 1, 1, 0, 0, 0, 0, 0}},
        {-1, {1969, 12, 31, 23, 59, 59, 999, 999}},
        {1711916100 * kSecond + 250'001, {2024, 3, 31, 20, 15, 0, 250, 1}},
        {951825600 * kSecond, {2000, 2, 29, 12, 0, 0, 0, 0}},
        {-2203891200 * kSecond, {1900, 3, 1, 0, 0, 0, 0, 0}},
        {4133980799 * kSecond, {2100, 12, 31, 23, 59, 59, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.micros);
        const DateTime d = DateTime::fromEpochMicros(c.micros, true);
        expectFields(d, c.fields);
        const Fields& f = c.fields;
        // The way back from the fields must give the same count, for the negative ones as well.
        EXPECT_EQ(
            DateTime::fromFields(f.year, f.month, f.day, f.hour, f.minute, f.second, f.millisecond, f.microsecond, true)
                .epochMicros(),
            c.micros);
    }
}

TEST(DateTimeTest, LocalFieldsAreTheMachineZonesAndTheMarkNeverMovesTheInstant) {
    const DateTime utc = utcAt(2024, 3, 31, 20, 15, 0, 123'456);
    // toLocal changes the mark and with it the fields that are read, 20:15 + 05:30 = 01:45 the
    // next day; epochMicros stays as it was.
    const DateTime local = utc.toLocal();
    EXPECT_FALSE(local.isUtc());
    EXPECT_EQ(local.epochMicros(), utc.epochMicros());
    expectFields(local, {2024, 4, 1, 1, 45, 0, 123, 456});
    EXPECT_EQ(local.toUtc(), utc);

    // The same wall clock given as local fields, so the 05:30 is taken off again to reach the UTC
    // instant.
    const DateTime fromLocalFields = DateTime::fromFields(2024, 4, 1, 1, 45, 0, 123, 456, false);
    EXPECT_FALSE(fromLocalFields.isUtc());
    EXPECT_EQ(fromLocalFields.epochMicros(), utc.epochMicros());
}

TEST(DateTimeTest, EqualityNeedsTheSameMarkOrderingOnlyTheInstant) {
    const DateTime utc = utcAt(2024, 3, 31, 20, 15);
    const DateTime local = utc.toLocal();
    // Same instant, different marks: == says no while <=> says equal. An ordered container would
    // therefore take the two as one key, and to ask whether two values are the same moment one has
    // to compare epochMicros or use <=>.
    EXPECT_NE(utc, local);
    EXPECT_FALSE(utc < local);
    EXPECT_FALSE(local < utc);
    EXPECT_TRUE(std::is_eq(utc <=> local));
    // Marked local on purpose of the comparison with a UTC value: the single microsecond decides
    // the order, not the mark.
    const DateTime oneMicroLater = DateTime::fromEpochMicros(utc.epochMicros() + 1, false);
    EXPECT_LT(utc, oneMicroLater);
    EXPECT_GT(oneMicroLater, utc);
}

// Reading is strict: the whole text must match, with two-digit months and days, a real calendar
// date and no spaces around it. A fraction may have one to nine digits; those past the sixth are
// dropped, not rounded, so .123456789 gives 123'456 microseconds, and ten digits fail. A zone
// needs a time before it, so "2024-03-31Z" fails.
TEST(DateTimeTest, ParseIso) {
    struct Case {
        const char* text;
        std::optional<DateTime> expected;
    };
    // For text without a zone, which must come back marked local. The row gives the instant in
    // UTC, so "2024-03-31", midnight in Kolkata, is written as 18:30 on 30 March.
    const auto local = [](const DateTime& instant) { return std::optional(instant.toLocal()); };
    // For text with Z or an offset, which must come back marked UTC. The offset is taken off:
    // 01:45 at +05:30 is 20:15 the day before, and 12:15 at -0800 is 20:15 the same day.
    const auto utc = [](const DateTime& instant) { return std::optional(instant); };
    // Local texts are read in Asia/Kolkata, UTC+05:30.
    const Case cases[] = {
        {"2024-03-31", local(utcAt(2024, 3, 30, 18, 30))},
        {"2024-02-29", local(utcAt(2024, 2, 28, 18, 30))},
        {"2024-03-31T20:15", local(utcAt(2024, 3, 31, 14, 45))},
        {"2024-03-31 20:15:30", local(utcAt(2024, 3, 31, 14, 45, 30))},
        {"2024-03-31T20:15:30.5", local(utcAt(2024, 3, 31, 14, 45, 30, 500'000))},
        {"2024-03-31T20:15:30Z", utc(utcAt(2024, 3, 31, 20, 15, 30))},
        {"2024-03-31 20:15:30z", utc(utcAt(2024, 3, 31, 20, 15, 30))},
        {"2024-03-31T20:15Z", utc(utcAt(2024, 3, 31, 20, 15))},
        {"2024-03-31T20:15:30.123Z", utc(utcAt(2024, 3, 31, 20, 15, 30, 123'000))},
        {"2024-03-31T20:15:30.000001Z", utc(utcAt(2024, 3, 31, 20, 15, 30, 1))},
        {"2024-03-31T20:15:30.123456789Z", utc(utcAt(2024, 3, 31, 20, 15, 30, 123'456))},
        {"2024-04-01T01:45:00+05:30", utc(utcAt(2024, 3, 31, 20, 15))},
        {"2024-03-31T12:15:00-0800", utc(utcAt(2024, 3, 31, 20, 15))},
        {"2024-04-01T01:15:00+05", utc(utcAt(2024, 3, 31, 20, 15))},
        {"2024-03-31T23:30:00-01:00", utc(utcAt(2024, 4, 1, 0, 30))},
        // The servers' usual form, and texts of its length that only look like it.
        {"2024-02-29T23:59:59.999Z", utc(utcAt(2024, 2, 29, 23, 59, 59, 999'000))},
        {"1999-12-31T00:00:00.001Z", utc(utcAt(1999, 12, 31, 0, 0, 0, 1'000))},
        {"2024-03-31T20:15:30.123z", utc(utcAt(2024, 3, 31, 20, 15, 30, 123'000))},
        {"2024-04-01T01:45:30+05:30", utc(utcAt(2024, 3, 31, 20, 15, 30))},
        {"2024-04-01T01:45:30.1+0530", utc(utcAt(2024, 3, 31, 20, 15, 30, 100'000))},
        {"2023-02-29T00:00:00.000Z", std::nullopt},
        {"2024-04-31T00:00:00.000Z", std::nullopt},
        {"2024-13-31T20:15:30.123Z", std::nullopt},
        {"2024-00-31T20:15:30.123Z", std::nullopt},
        {"2024-03-31T24:00:00.000Z", std::nullopt},
        {"2024-03-31T20:60:00.000Z", std::nullopt},
        {"2024-03-31T20:15:60.000Z", std::nullopt},
        {"2024-03-31T20:15:30.1a3Z", std::nullopt},
        {"2024-03-31T20:15:3 .123Z", std::nullopt},
        {"2024/03/31T20:15:30.123Z", std::nullopt},
        {"2024-03-31T20:15:30.123+", std::nullopt},

        {"", std::nullopt},
        {"garbage", std::nullopt},
        {"2024-13-01", std::nullopt},
        {"2024-00-10", std::nullopt},
        {"2024-02-30", std::nullopt},
        {"2023-02-29", std::nullopt},
        {"2024-04-31", std::nullopt},
        {"2024-3-31", std::nullopt},
        {"2024-03-31T25:00", std::nullopt},
        {"2024-03-31T20:60", std::nullopt},
        {"2024-03-31T20:15:60", std::nullopt},
        {"2024-03-31T20", std::nullopt},
        {"2024-03-31T", std::nullopt},
        {"2024-03-31Z", std::nullopt},
        {"2024-03-31T20:15:30.", std::nullopt},
        {"2024-03-31T20:15:30.1234567891Z", std::nullopt},
        {"2024-03-31T20:15:30+5", std::nullopt},
        {"2024-03-31T20:15:30+05:3", std::nullopt},
        {"2024-03-31T20:15:30+053", std::nullopt},
        {"2024-03-31T20:15:30+24:00", std::nullopt},
        {"2024-03-31T20:15:30ZZ", std::nullopt},
        {" 2024-03-31", std::nullopt},
        {"2024-03-31 ", std::nullopt},
        {"2024-03-31T20:15:30Z ", std::nullopt},
        // An offset that carries the instant out of four-digit years: no text could write it back.
        {"9999-12-31T23:53-15", std::nullopt},
        {"0000-01-01T00:30+05:30", std::nullopt},
        {"9999-12-31T23:59:59+00:00", utc(utcAt(9999, 12, 31, 23, 59, 59))},
        {"0000-01-01T05:30+05:30", utc(utcAt(0, 1, 1, 0, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<DateTime> parsed = DateTime::parseIso(QString::fromUtf8(c.text));
        // Read from the UTF-8 bytes, as the JSON reader does, it is the same.
        EXPECT_EQ(DateTime::parseIso(std::string_view(c.text)), parsed);
        // Ends the test on a mismatch, since the lines below dereference both values.
        ASSERT_EQ(parsed.has_value(), c.expected.has_value());
        if (!parsed) continue;
        // Mark and instant are checked one by one, so a failure tells which of them is off.
        EXPECT_EQ(parsed->isUtc(), c.expected->isUtc());
        EXPECT_EQ(parsed->epochMicros(), c.expected->epochMicros());
    }
}

TEST(DateTimeTest, TextThatIsNotAsciiIsNoDateInEitherEncoding) {
    // A no-break space, full-width digits, a zero-width space, a hyphen that is not ASCII.
    const char* const texts[] = {"2024-03-31\xC2\xA0", "\xEF\xBC\x92\xEF\xBC\x90\xEF\xBC\x92\xEF\xBC\x94-03-31",
                                 "2024-03-31T20:15:30\xE2\x80\x8BZ", "2024\u201003-31"};
    // Each text goes in as UTF-16, where a no-break space is one unit, and as UTF-8, where it is
    // two bytes. Neither reader may skip it as a blank or take a full-width digit for a digit.
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(DateTime::parseIso(QString::fromUtf8(text)));
        EXPECT_FALSE(DateTime::parseIso(std::string_view(text)));
    }
    // The length 11 keeps the zero byte in the string; without it the constructor would stop after
    // ten characters and leave a valid date.
    const std::string withNul("2024-03-31\0", 11);
    EXPECT_FALSE(DateTime::parseIso(std::string_view(withNul)));
    // Equality includes the mark, so both encodings must agree on the instant and on UTC for a
    // text with a fraction and an offset.
    EXPECT_EQ(DateTime::parseIso(std::string_view("2024-03-31T20:15:30.5+05:30")),
              DateTime::parseIso(u"2024-03-31T20:15:30.5+05:30"));
}

// The servers' own form ("2024-03-31T20:15:07.250Z") has a reader of its own for UTF-8: every text one
// character away from it reads as the general reader reads it, through both forms of the call.
TEST(DateTimeTest, TheServersFormReadsAsTheGeneralReaderDoes) {
    // One base is a leap day, so a changed digit can also make the date impossible: 2024-02-29
    // with 3 as its fourth character is 2023-02-29, which both readers must refuse.
    for (const std::string base :
         {"2024-03-31T20:15:07.250Z", "2024-02-29T23:59:59.999Z", "1999-12-01T00:00:00.000Z"}) {
        // Runs one past the last index: each of the 24 positions takes 256 byte values, and the
        // extra round tests the unchanged base, which makes 24 * 256 + 1 = 6145 texts for each
        // base.
        for (std::size_t at = 0; at <= base.size(); ++at) {
            for (int c = 0; c < 256; ++c) {
                std::string text = base;
                if (at < base.size()) {
                    text[at] = static_cast<char>(c);
                } else if (c > 0) {
                    break;  // the base itself, once
                }
                SCOPED_TRACE(testing::Message() << base << " with byte " << c << " at " << at);
                // Latin-1 turns each byte into exactly one character, so the text keeps its length
                // and the changed byte its place, where UTF-8 decoding would replace a stray byte
                // above 127. The size is passed so that a zero byte does not end the text.
                const std::optional<DateTime> general =
                    DateTime::parseIso(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
                EXPECT_EQ(DateTime::parseIso(std::string_view(text)), general);
                DateTime read;
                // This form returns whether it could read the text and puts the value in read,
                // which is looked at only after success.
                ASSERT_EQ(DateTime::parseIso(std::string_view(text), read), general.has_value());
                if (general) {
                    EXPECT_EQ(read.epochMicros(), general->epochMicros());
                    EXPECT_EQ(read.isUtc(), general->isUtc());
                }
            }
        }
    }
}

TEST(DateTimeTest, ToIsoRoundTrips) {
    struct Case {
        DateTime value;
        const char* text;
    };
    // Three fraction digits are expected when the microseconds make whole milliseconds, else six
    // with leading zeros: 90'500 gives .090500. UTC values end in Z and local ones have no suffix.
    const DateTime instant = utcAt(2024, 3, 31, 20, 15, 7);
    const Case cases[] = {
        {instant, "2024-03-31T20:15:07.000Z"},
        {DateTime::fromEpochMicros(instant.epochMicros() + 250'000, true), "2024-03-31T20:15:07.250Z"},
        {DateTime::fromEpochMicros(instant.epochMicros() + 250'001, true), "2024-03-31T20:15:07.250001Z"},
        {DateTime::fromEpochMicros(instant.epochMicros() + 7, true), "2024-03-31T20:15:07.000007Z"},
        {instant.toLocal(), "2024-04-01T01:45:07.000"},
        {DateTime::fromEpochMicros(instant.epochMicros() + 90'500, false), "2024-04-01T01:45:07.090500"},
        {DateTime::fromEpochMicros(-1, true), "1969-12-31T23:59:59.999999Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value.toIso(), QString::fromUtf8(c.text));
        // Equality also compares the mark, so this shows that the Z, or its absence, brings it
        // back. A local text returns to the same instant because the zone does not change in
        // between.
        EXPECT_EQ(DateTime::parseIso(c.value.toIso()), c.value);
    }
}

TEST(DateTimeTest, LocalTimeFollowsDaylightSavingChanges) {
    // Has to come before the local conversions below, as toLocal, fromFields and parseIso follow
    // the zone in force when they are called.
    ScopedTimeZone zone("America/New_York");
    // Clocks went from 02:00 EST (UTC-5) to 03:00 EDT (UTC-4) on 10 March 2024.
    struct Case {
        DateTime utc;
        Fields local;
    };
    // The offset depends on the instant: 06:30 - 5 hours = 01:30, but 07:30 - 4 hours = 03:30, and
    // 04:59:59 - 5 hours falls on the day before. No row uses a local time from 02:00 up to 03:00,
    // which was skipped that day, so each set of fields names one instant.
    const Case cases[] = {
        {utcAt(2024, 3, 10, 6, 30), {2024, 3, 10, 1, 30, 0, 0, 0}},
        {utcAt(2024, 3, 10, 7, 30), {2024, 3, 10, 3, 30, 0, 0, 0}},
        {utcAt(2024, 3, 10, 4, 59, 59, 999'999), {2024, 3, 9, 23, 59, 59, 999, 999}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utc.toIso().toStdString());
        expectFields(c.utc.toLocal(), c.local);
        const Fields& f = c.local;
        // The way back has to find the offset from the wall clock alone: 03:30 is already daylight
        // time, so 03:30 + 4 hours = 07:30 UTC.
        EXPECT_EQ(DateTime::fromFields(f.year, f.month, f.day, f.hour, f.minute, f.second, f.millisecond, f.microsecond,
                                       false)
                      .epochMicros(),
                  c.utc.epochMicros());
    }
    // Text without a zone follows the changed zone as well; in Kolkata the same text would mean
    // 22:00 UTC on 9 March.
    EXPECT_EQ(DateTime::parseIso(u"2024-03-10T03:30:00"), utcAt(2024, 3, 10, 7, 30).toLocal());
}

}  // namespace date_time_test
