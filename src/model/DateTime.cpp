/*
 * Keeps a moment as microseconds since 1970, with a flag that says whether its fields are shown in
 * UTC or in the machine's zone. fromFields turns fields into microseconds and fields turns them
 * back, by day arithmetic for UTC and through the C library for local time. For UTF-8, parseIso
 * first tries a fast reader of one fixed 24-character form, and what that refuses goes to readIso,
 * a cursor-based reader that takes other forms too. Both readers check the ranges before they
 * build a date, since fromFields checks nothing.
 */
#include "model/DateTime.h"

#include <chrono>
#include <cstring>
#include <ctime>

namespace {

constexpr std::int64_t kMicrosPerSecond = 1'000'000;
constexpr std::int64_t kSecondsPerDay = 86'400;

// Rounds down where / rounds toward zero, so moments before 1970 fall in the earlier day:
// floorDiv(-1, 86400) is -1, not 0, and the remainder left for a positive `b` is never negative.
constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Proleptic Gregorian day numbers (H. Hinnant's algorithms), so UTC needs no library call.
constexpr std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // The year is counted from March, so a leap day comes last and shifts no other month.
    // 1970-01-01 becomes year 1969, that is era 4, year 369 of the era and day 306 of that year,
    // which gives 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Civil {
    std::int64_t year;
    int month;
    int day;
};

// The inverse of daysFromCivil. Day 0 gives era 4, day 135080 of it, year 369 and day 306; mp is
// then 10, counted from March, so the month is January and the year goes up by one to 1970.
constexpr Civil civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    // Taking out the leap days first leaves years of 365 days to divide by. The last term keeps
    // the final day of an era, 146096, in year 399 instead of 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (m <= 2), m, d};
}

constexpr bool isLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

constexpr int daysInMonth(int y, int m) {
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

// A strict left-to-right reader of ASCII digits and marks, over UTF-16 or UTF-8: the forms read are
// all ASCII, and neither encoding has an ASCII unit inside a character that is not ASCII.
template <class Text>
class Cursor {
public:
    explicit Cursor(Text text) : text_(text) {}

    bool atEnd() const { return pos_ == static_cast<qsizetype>(text_.size()); }
    // The end reads as NUL, which is neither a digit nor a mark, so take and digits fail there
    // without a check of their own.
    char16_t peek() const { return atEnd() ? u'\0' : unit(text_[pos_]); }
    bool take(char16_t c) {
        if (peek() != c) return false;
        ++pos_;
        return true;
    }
    static bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
    // Needs exactly `count` digits. On failure `out` is untouched but the position may have moved,
    // so the caller has to give up instead of trying another form.
    bool digits(int count, int& out) {
        int value = 0;
        for (int i = 0; i < count; ++i) {
            if (!isDigit(peek())) return false;
            value = value * 10 + (peek() - u'0');
            ++pos_;
        }
        out = value;
        return true;
    }
    // One or more digits read as microseconds; digits past the sixth are dropped, not rounded.
    bool fraction(int& micros) {
        if (!isDigit(peek())) return false;
        int value = 0;
        int count = 0;
        for (; isDigit(peek()); ++pos_, ++count) {
            if (count < 6) value = value * 10 + (peek() - u'0');
        }
        // Ten digits or more are refused. Shorter fractions are scaled up: "5" becomes 500000,
        // while "1234567" has already been cut to 123456.
        if (count > 9) return false;
        for (int i = count; i < 6; ++i) value *= 10;
        micros = value;
        return true;
    }

private:
    static char16_t unit(QChar c) { return c.unicode(); }
    static char16_t unit(char c) { return static_cast<unsigned char>(c); }

    Text text_;
    qsizetype pos_ = 0;
};

// The date is required, the time and the zone are optional: "2024-04-01" alone is midnight local
// time. A text without a zone is local; with Z or an offset the result is UTC.
template <class Text>
std::optional<DateTime> readIso(Text text) {
    Cursor<Text> in(text);
    int year = 0, month = 0, day = 0;
    if (!in.digits(4, year) || !in.take(u'-') || !in.digits(2, month) || !in.take(u'-') || !in.digits(2, day))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return std::nullopt;

    int hour = 0, minute = 0, second = 0, micros = 0;
    bool hasZone = false;
    int offsetSeconds = 0;
    if (in.take(u'T') || in.take(u' ')) {
        if (!in.digits(2, hour) || !in.take(u':') || !in.digits(2, minute)) return std::nullopt;
        if (in.take(u':')) {
            if (!in.digits(2, second)) return std::nullopt;
            if (in.take(u'.') && !in.fraction(micros)) return std::nullopt;
        }
        if (hour > 23 || minute > 59 || second > 59) return std::nullopt;

        if (in.take(u'Z') || in.take(u'z')) {
            hasZone = true;
        } else if (in.peek() == u'+' || in.peek() == u'-') {
            const int sign = in.take(u'-') ? -1 : 1;
            if (sign > 0) in.take(u'+');
            // "+02", "+0200" and "+02:00" all give 7200 seconds.
            int offsetHours = 0, offsetMinutes = 0;
            if (!in.digits(2, offsetHours)) return std::nullopt;
            if (in.take(u':')) {
                if (!in.digits(2, offsetMinutes)) return std::nullopt;
            } else if (!in.atEnd() && !in.digits(2, offsetMinutes)) {
                return std::nullopt;
            }
            if (offsetHours > 23 || offsetMinutes > 59) return std::nullopt;
            hasZone = true;
            offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
        }
    }
    if (!in.atEnd()) return std::nullopt;

    if (!hasZone)
        return DateTime::fromFields(year, month, day, hour, minute, second, micros / 1000, micros % 1000, false);
    const DateTime asIfUtc =
        DateTime::fromFields(year, month, day, hour, minute, second, micros / 1000, micros % 1000, true);
    // A zone with a positive offset is ahead of UTC, so the offset is subtracted: 01:00+02:00 on 1
    // January is 23:00Z on 31 December.
    const std::int64_t instant = asIfUtc.epochMicros() - std::int64_t{offsetSeconds} * kMicrosPerSecond;
    // An offset can carry the instant out of four-digit years, which no date text can hold.
    static const std::int64_t first = daysFromCivil(0, 1, 1) * kSecondsPerDay * kMicrosPerSecond;
    static const std::int64_t end = daysFromCivil(10000, 1, 1) * kSecondsPerDay * kMicrosPerSecond;
    if (instant < first || instant >= end) return std::nullopt;
    return DateTime::fromEpochMicros(instant, true);
}

// The sign goes before the zeros, so -5 at width 4 is "-0005"; a number longer than the width is
// not cut.
void appendPadded(QString& out, std::int64_t value, int width) {
    if (value < 0) {
        out += u'-';
        value = -value;
    }
    const QString digits = QString::number(value);
    for (qsizetype i = digits.size(); i < width; ++i) out += u'0';
    out += digits;
}

}  // namespace

DateTime DateTime::fromEpochMicros(std::int64_t micros, bool utc) { return DateTime(micros, utc); }

DateTime DateTime::fromFields(int year, int month, int day, int hour, int minute, int second, int millisecond,
                              int microsecond, bool utc) {
    const std::int64_t subsecond = std::int64_t{millisecond} * 1000 + microsecond;
    std::int64_t seconds = 0;
    if (utc) {
        seconds = daysFromCivil(year, month, day) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
    } else {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
        // -1 lets the C library decide whether daylight saving applies at that time.
        t.tm_isdst = -1;
        seconds = std::mktime(&t);
    }
    return DateTime(seconds * kMicrosPerSecond + subsecond, utc);
}

DateTime DateTime::now() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return DateTime(std::chrono::floor<std::chrono::microseconds>(since).count(), false);
}

DateTime::Fields DateTime::fields() const {
    // With micros_ at -1 this gives second -1 and subsecond 999999, which is 23:59:59.999999 on
    // 1969-12-31 in UTC.
    const std::int64_t seconds = floorDiv(micros_, kMicrosPerSecond);
    const int subsecond = static_cast<int>(micros_ - seconds * kMicrosPerSecond);
    if (!utc_) {
        const std::time_t t = static_cast<std::time_t>(seconds);
        std::tm local{};
        if (localtime_r(&t, &local)) {
            return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,    local.tm_hour,
                    local.tm_min,         local.tm_sec,     subsecond / 1000, subsecond % 1000};
        }
        // Only out of the C library's year range; UTC fields are the closest honest answer there.
    }
    const std::int64_t days = floorDiv(seconds, kSecondsPerDay);
    const int secondOfDay = static_cast<int>(seconds - days * kSecondsPerDay);
    const Civil c = civilFromDays(days);
    return {static_cast<int>(c.year), c.month,          c.day,           secondOfDay / 3600, secondOfDay / 60 % 60,
            secondOfDay % 60,         subsecond / 1000, subsecond % 1000};
}

// Each getter works out the full set of fields and keeps one; toIso, which needs them all, calls
// fields once instead.
int DateTime::year() const { return fields().year; }
int DateTime::month() const { return fields().month; }
int DateTime::day() const { return fields().day; }
int DateTime::hour() const { return fields().hour; }
int DateTime::minute() const { return fields().minute; }
int DateTime::second() const { return fields().second; }
int DateTime::millisecond() const { return fields().millisecond; }
int DateTime::microsecond() const { return fields().microsecond; }

std::optional<DateTime> DateTime::parseIso(QStringView text) { return readIso(text); }

namespace {

// The form the servers write, "2026-12-31T09:15:00.000Z", read at fixed places: quotes carry two, and
// a trade event six. The text is read as three words of eight characters ("2026-12-", "31T09:15",
// ":00.000Z"): each word's marks are compared at once, and so are its digits, since a digit XOR '0' is
// below 10, which adding 0x76 leaves below 0x80.
bool readUsualIso(std::string_view t, DateTime& out) {
    if (t.size() != 24) return false;
    constexpr std::uint64_t zeros = 0x3030'3030'3030'3030u;
    constexpr std::uint64_t tens = 0x7676'7676'7676'7676u;
    constexpr std::uint64_t tops = 0x8080'8080'8080'8080u;
    // Place 0 of a word is its lowest byte, as on little-endian machines; the masks and the shifts
    // below both count on this.
    constexpr std::uint64_t markMasks[3] = {0xFF00'00FF'0000'0000u, 0x0000'FF00'00FF'0000u, 0xFF00'0000'FF00'00FFu};
    constexpr std::uint64_t marks[3] = {0x2D00'002D'0000'0000u,   // '-' at 4 and 7
                                        0x0000'3A00'0054'0000u,   // 'T' at 10, ':' at 13
                                        0x5A00'0000'2E00'003Au};  // ':' at 16, '.' at 19, 'Z' at 23
    std::uint64_t digits[3];
    bool wrong = false;
    for (int i = 0; i < 3; ++i) {
        std::uint64_t word;
        std::memcpy(&word, t.data() + 8 * i, sizeof word);
        wrong |= (word & markMasks[i]) != marks[i];
        digits[i] = (word ^ zeros) & ~markMasks[i];
        // '7' gives 7, and 7 + 0x76 = 0x7D passes; ':' gives 0x0A, and the sum 0x80 fails. A byte
        // of 0x8A or more wraps past 0xFF in the sum, so its own top bit is tested too.
        wrong |= (((digits[i] + tens) | digits[i]) & tops) != 0;
    }
    if (wrong) return false;
    // The digit at place `at` of the text.
    const auto digit = [&](int at) { return static_cast<int>((digits[at / 8] >> (8 * (at % 8))) & 0xFF); };
    // Place 11 is byte 3 of word 1: in the form above, the digits 0 and 9 there give hour 9.
    const auto two = [&](int at) { return digit(at) * 10 + digit(at + 1); };
    const int year = two(0) * 100 + two(2);
    const int month = two(5);
    const int day = two(8);
    const int hour = two(11);
    const int minute = two(14);
    const int second = two(17);
    const int millisecond = digit(20) * 100 + two(21);
    if ((month < 1) | (month > 12) | (day < 1) | (hour > 23) | (minute > 59) | (second > 59)) return false;
    // Has to follow the month check, because daysInMonth indexes its table by month.
    if (day > daysInMonth(year, month)) return false;
    out = DateTime::fromFields(year, month, day, hour, minute, second, millisecond, 0, true);
    return true;
}

}  // namespace

// `out` is written only on success, whichever reader takes the text.
bool DateTime::parseIso(std::string_view utf8, DateTime& out) {
    if (readUsualIso(utf8, out)) return true;
    const std::optional<DateTime> other = readIso(utf8);
    if (other) out = *other;
    return other.has_value();
}

std::optional<DateTime> DateTime::parseIso(std::string_view utf8) {
    std::optional<DateTime> date(std::in_place);
    if (!parseIso(utf8, *date)) date.reset();
    return date;
}

QString DateTime::toIso() const {
    const Fields f = fields();
    QString out;
    out.reserve(27);
    appendPadded(out, f.year, 4);
    out += u'-';
    appendPadded(out, f.month, 2);
    out += u'-';
    appendPadded(out, f.day, 2);
    out += u'T';
    appendPadded(out, f.hour, 2);
    out += u':';
    appendPadded(out, f.minute, 2);
    out += u':';
    appendPadded(out, f.second, 2);
    out += u'.';
    // Three places when there are no odd microseconds, otherwise six: 7 milliseconds and 5
    // microseconds give "007005".
    if (f.microsecond == 0) {
        appendPadded(out, f.millisecond, 3);
    } else {
        appendPadded(out, f.millisecond * 1000 + f.microsecond, 6);
    }
    // Local time carries no zone mark, so parseIso reads it back as local.
    if (utc_) out += u'Z';
    return out;
}
