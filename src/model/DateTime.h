#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

// An instant in epoch microseconds, marked UTC or local. The mark only decides which fields the
// value shows (UTC or the machine's zone at that instant); the instant itself never moves.
// Local conversions go through the C library, so a TZ change followed by tzset() takes effect at once.
class DateTime {
public:
    constexpr DateTime() = default;

    static DateTime fromEpochMicros(std::int64_t micros, bool utc);
    // Fields are expected in range. A local time the zone skips (spring forward) or repeats (fall back)
    // resolves the way mktime does.
    static DateTime fromFields(int year, int month, int day, int hour, int minute, int second, int millisecond,
                               int microsecond, bool utc);
    static DateTime now();

    // "yyyy-MM-dd", optionally followed by 'T' or ' ' and "HH:mm" or "HH:mm:ss[.f…]", then optionally
    // "Z" or an offset ±HH:MM, ±HHMM, ±HH. With a zone the result is UTC, without one local.
    static std::optional<DateTime> parseIso(QStringView text);
    // The same read from UTF-8 bytes, as a JSON reader holds them.
    static std::optional<DateTime> parseIso(std::string_view utf8);
    // The same into `out`, false when the text is not a date: for a reader that keeps the date where
    // it reads it, so that nothing is copied on the way.
    static bool parseIso(std::string_view utf8, DateTime& out);
    // "yyyy-MM-ddTHH:mm:ss.mmm", six fraction digits when there are microseconds, "Z" when UTC.
    QString toIso() const;

    constexpr std::int64_t epochMicros() const { return micros_; }
    constexpr bool isUtc() const { return utc_; }
    constexpr DateTime toLocal() const { return DateTime(micros_, false); }
    constexpr DateTime toUtc() const { return DateTime(micros_, true); }

    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    int millisecond() const;
    int microsecond() const;

    friend constexpr bool operator==(const DateTime&, const DateTime&) = default;
    // By instant alone: a UTC and a local value of one instant are equivalent, not equal.
    friend constexpr std::weak_ordering operator<=>(const DateTime& a, const DateTime& b) {
        return a.micros_ <=> b.micros_;
    }

private:
    struct Fields {
        int year, month, day, hour, minute, second, millisecond, microsecond;
    };
    Fields fields() const;

    constexpr DateTime(std::int64_t micros, bool utc) : micros_(micros), utc_(utc) {}

    std::int64_t micros_ = 0;
    bool utc_ = false;
};
