/*
 * Checks the functions that turn a DateTime into date and time texts, plus one helper for decimal
 * texts. Each table row pairs a formatting function with a value and the expected text, and
 * check() applies the one to the other. Values carry a UTC or a local mark, and the formats differ
 * in whether they first convert a UTC value to the process zone, so the expected texts depend on
 * the zone in force while a row runs.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "model/DateFormats.h"
#include "model/DateTime.h"
#include "support/Printers.h"
#include "support/ScopedTimeZone.h"

namespace date_formats_test {

namespace {

using Format = QString (*)(const DateTime&);

// TZ for one test; the test main pins Asia/Kolkata, which comes back afterwards.
struct Case {
    const char* name;
    // A plain function pointer, so a format in these tables must take one const DateTime& and
    // return a QString.
    Format format;
    DateTime value;
    const char* expected;
};

// Adds the function name and the value in ISO form to a failure, since whole tables call this from
// a single line.
void check(const Case& c) {
    SCOPED_TRACE(std::string(c.name) + " of " + c.value.toIso().toStdString());
    EXPECT_EQ(c.format(c.value), QString::fromUtf8(c.expected));
}

// The zeros are milliseconds and microseconds; true says the fields are UTC.
DateTime utcAt(int y, int mo, int d, int h, int mi, int s) {
    return DateTime::fromFields(y, mo, d, h, mi, s, 0, 0, true);
}
// With false the fields are read in the process zone in force at the call.
DateTime localAt(int y, int mo, int d, int h, int mi, int s) {
    return DateTime::fromFields(y, mo, d, h, mi, s, 0, 0, false);
}

}  // namespace

// The name for the trace and the function, from one token so they cannot disagree.
#define FORMAT(f) #f, &utilities::f

TEST(DateFormatsTest, UtcValueInKolkata) {
    // 20:15 UTC is 01:45 the next day at UTC+05:30.
    const DateTime utc = utcAt(2024, 3, 31, 20, 15, 0);
    // shortFullDateTimeTrade and shortFullDate print the value's own UTC fields and so stay on 31
    // March; the other five convert to local time first.
    const Case cases[] = {
        {FORMAT(serverFormatDateTime), utc, "2024-04-01 01:45:00"},
        {FORMAT(shortDateForBackend), utc, "2024-04-01"},
        {FORMAT(shortFullDateTime), utc, "01/04/2024 01:45:00 AM"},
        {FORMAT(shortFullDateTimeTrade), utc, "31/03/2024 08:15:00 PM"},
        {FORMAT(shortTime), utc, "01:45 AM"},
        {FORMAT(shortDate), utc, "01/04/2024"},
        {FORMAT(shortFullDate), utc, "31 March, 2024"},
    };
    for (const Case& c : cases) check(c);
}

TEST(DateFormatsTest, LocalValuePrintsItsOwnFieldsEverywhere) {
    // Already local, so converting makes no difference and the seven formats agree on 5 September,
    // 14:07:09.
    const DateTime local = localAt(2024, 9, 5, 14, 7, 9);
    const Case cases[] = {
        {FORMAT(serverFormatDateTime), local, "2024-09-05 14:07:09"},
        {FORMAT(shortDateForBackend), local, "2024-09-05"},
        {FORMAT(shortFullDateTime), local, "05/09/2024 02:07:09 PM"},
        {FORMAT(shortFullDateTimeTrade), local, "05/09/2024 02:07:09 PM"},
        {FORMAT(shortTime), local, "02:07 PM"},
        {FORMAT(shortDate), local, "05/09/2024"},
        {FORMAT(shortFullDate), local, "05 September, 2024"},
    };
    for (const Case& c : cases) check(c);
}

TEST(DateFormatsTest, MidnightAndNoonOnBothClocks) {
    const DateTime midnight = localAt(2024, 1, 5, 0, 0, 0);
    const DateTime noon = localAt(2024, 1, 5, 12, 0, 0);
    const DateTime utcMidnight = utcAt(2024, 1, 5, 0, 0, 0);
    // On the 12-hour clock hours 0 and 12 both print as 12, told apart by AM and PM. The last row
    // has to stay midnight; a conversion to Kolkata time would print 05:30:00 AM.
    const Case cases[] = {
        {FORMAT(shortFullDateTime), midnight, "05/01/2024 12:00:00 AM"},
        {FORMAT(shortFullDateTime), noon, "05/01/2024 12:00:00 PM"},
        {FORMAT(serverFormatDateTime), midnight, "2024-01-05 00:00:00"},
        {FORMAT(serverFormatDateTime), noon, "2024-01-05 12:00:00"},
        {FORMAT(shortTime), midnight, "12:00 AM"},
        {FORMAT(shortTime), noon, "12:00 PM"},
        {FORMAT(shortFullDateTimeTrade), utcMidnight, "05/01/2024 12:00:00 AM"},
    };
    for (const Case& c : cases) check(c);
}

TEST(DateFormatsTest, LocalConversionFollowsTheZoneAcrossDaylightSaving) {
    // Must be in place before check() runs, because the conversion uses the current zone: 06:30 -
    // 5 hours = 01:30, but 07:30 - 4 hours = 03:30.
    ScopedTimeZone zone("America/New_York");
    // Clocks went from 02:00 EST (UTC-5) to 03:00 EDT (UTC-4) on 10 March 2024.
    const Case cases[] = {
        {FORMAT(serverFormatDateTime), utcAt(2024, 3, 10, 6, 30, 0), "2024-03-10 01:30:00"},
        {FORMAT(serverFormatDateTime), utcAt(2024, 3, 10, 7, 30, 0), "2024-03-10 03:30:00"},
        {FORMAT(shortFullDateTime), utcAt(2024, 3, 10, 7, 30, 0), "10/03/2024 03:30:00 AM"},
    };
    for (const Case& c : cases) check(c);
}

TEST(DateFormatsTest, HasDecimalGreaterThanZeroIsTrueForWholeNumbers) {
    struct WholeCase {
        const char* text;
        bool whole;
    };
    // True means that the part between the first point and the next holds nothing but zeros, or is
    // empty or missing. So "1.0.5" looks at "0" and is true, "1.2.3" looks at "2" and is false,
    // and "0e5" or "-0" after the point is not all zeros.
    const WholeCase cases[] = {
        {"12", true},      {"12.", true},     {"12.000", true},
        {"0.0", true},     {"-3.00", true},   {"1.0000000000000000000000000", true},
        {"", true},        {".", true},       {"1.0.5", true},  // only the digits after the first point count
        {"12.5", false},   {"12.05", false},  {"1.2.3", false},
        {"12.0e5", false}, {"12.abc", false}, {"12.-0", false},
    };
    for (const WholeCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(utilities::hasDecimalGreaterThanZero(QString::fromUtf8(c.text)), c.whole);
    }
}
#undef FORMAT

}  // namespace date_formats_test
