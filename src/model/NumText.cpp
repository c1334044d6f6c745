#include "model/NumText.h"

#include <QtGlobal>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <system_error>

namespace numText {

namespace {

std::optional<QString> nonFinite(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-Infinity") : QStringLiteral("Infinity");
    return std::nullopt;
}

// The digits of the shortest form that reads back as a finite value, and the power of ten of the first.
struct Shortest {
    char digits[24];
    int count = 0;
    int exponent = 0;
};

Shortest shortest(double value) {
    Shortest s;
    char scientific[32];
    const auto [scientificEnd, ec] =
        std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific);
    Q_ASSERT(ec == std::errc());
    const char* e = std::find(scientific, scientificEnd, 'e');
    std::from_chars(e + (e[1] == '+' ? 2 : 1), scientificEnd, s.exponent);  // from_chars takes no '+'
    for (const char* p = scientific; p != e; ++p) {
        if (*p >= '0' && *p <= '9') s.digits[s.count++] = *p;
    }
    return s;
}

}  // namespace

QString asReceived(const Num& n) {
    if (n.isInteger()) return QString::number(n.toInt());
    const double value = n.toDouble();
    if (auto text = nonFinite(value)) return *text;

    // The shortest scientific form gives the digits that identify the double; they are laid out here
    // because to_chars' fixed form prints the exact binary integer instead (410109778106921472, where
    // the received form is 410109778106921500).
    const Shortest s = shortest(value);
    const char* digits = s.digits;
    const int count = s.count;
    const int exponent = s.exponent;

    char out[48];
    char* o = out;
    if (std::signbit(value)) *o++ = '-';
    if (exponent >= 21 || exponent < -6) {
        // Exponent form below 1e-6 and from 1e21 on, its exponent signed and unpadded ("1.5e-7").
        *o++ = digits[0];
        if (count > 1) {
            *o++ = '.';
            o = std::copy(digits + 1, digits + count, o);
        }
        *o++ = 'e';
        *o++ = exponent < 0 ? '-' : '+';
        o = std::to_chars(o, out + sizeof out, std::abs(exponent)).ptr;
    } else if (exponent < 0) {
        *o++ = '0';
        *o++ = '.';
        o = std::fill_n(o, -exponent - 1, '0');
        o = std::copy(digits, digits + count, o);
    } else if (exponent + 1 >= count) {
        o = std::copy(digits, digits + count, o);
        o = std::fill_n(o, exponent + 1 - count, '0');
        *o++ = '.';
        *o++ = '0';
    } else {
        o = std::copy(digits, digits + exponent + 1, o);
        *o++ = '.';
        o = std::copy(digits + exponent + 1, digits + count, o);
    }
    return QString::fromLatin1(out, o - out);
}

QString fixed2(double value) {
    if (auto text = nonFinite(value)) return *text;

    // A tie at two decimals needs value = k/100 + 1/200 exactly, which binary can only hold when
    // value = j/8 with j odd. Those are rounded here in integers; to_chars rounds the rest correctly.
    const double eighths = value * 8;
    if (std::fabs(eighths) < 0x1p53 && eighths == std::trunc(eighths)) {
        const auto j = static_cast<std::int64_t>(eighths);
        if (j % 2 != 0) {
            // value * 100 = 25j / 2 with 25j odd: half a cent away from zero.
            const std::int64_t cents = std::llabs((25 * j + (j > 0 ? 1 : -1)) / 2);
            char out[32];
            char* o = out;
            if (j < 0) *o++ = '-';
            // The point and two decimals always fit after the whole part (at most 16 digits here),
            // whatever to_chars returns.
            const auto whole = std::to_chars(o, out + sizeof out - 3, cents / 100);
            Q_ASSERT(whole.ec == std::errc());
            o = whole.ptr;
            *o++ = '.';
            *o++ = static_cast<char>('0' + cents % 100 / 10);
            *o++ = static_cast<char>('0' + cents % 10);
            return QString::fromLatin1(out, o - out);
        }
    }

    // Up to 309 integer digits for the largest doubles.
    char buffer[330];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    Q_ASSERT(ec == std::errc());
    // A negative zero is no amount below zero: it shows as "0.00". A true negative that rounds to
    // zero keeps its sign ("-0.00"), so the text agrees with the red of a negative amount.
    const char* begin = buffer;
    if (value == 0 && *begin == '-') ++begin;
    return QString::fromLatin1(begin, end - begin);
}

QString fixed4(double value) {
    if (auto text = nonFinite(value)) return *text;
    // A tie at four decimals is value = j/32 with j odd (20000 = 2^5 x 625); rounded here in integers.
    const double parts = value * 32;
    if (std::fabs(parts) < 0x1p48 && parts == std::trunc(parts)) {
        const auto j = static_cast<std::int64_t>(parts);
        if (j % 2 != 0) {
            const std::int64_t units = std::llabs((625 * j + (j > 0 ? 1 : -1)) / 2);
            const QString fraction = QStringLiteral("%1").arg(units % 10000, 4, 10, QLatin1Char('0'));
            return (j < 0 ? QStringLiteral("-") : QString()) + QString::number(units / 10000) + QLatin1Char('.') +
                   fraction;
        }
    }
    char buffer[340];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    Q_ASSERT(ec == std::errc());
    const char* begin = buffer;
    if (value == 0 && *begin == '-') ++begin;
    return QString::fromLatin1(begin, end - begin);
}

QString fixed2(const Num& n) {
    if (n.isInteger()) return QString::number(n.toInt()) + QLatin1StringView(".00");
    return fixed2(n.toDouble());
}

QString price(const Num& n) {
    if (n.isInteger()) return fixed2(n);
    const double value = n.toDouble();
    if (nonFinite(value)) return fixed2(value);
    const Shortest s = shortest(value);
    const int decimals = s.count - 1 - s.exponent;
    if (decimals <= 2) return fixed2(value);
    // The exact value rounded to as many decimals as its shortest form has gives that form's digits.
    // A value of many decimals has a small whole part, so they fit.
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    Q_ASSERT(ec == std::errc());
    return QString::fromLatin1(buffer, end - buffer);
}

}  // namespace numText
