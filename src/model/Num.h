#pragma once

#include <cstdint>

// A JSON number as it arrived: an integer (no fraction, no exponent) or a real.
class Num {
public:
    constexpr Num() = default;
    static constexpr Num integer(std::int64_t value) { return Num(true, value, static_cast<double>(value)); }
    static constexpr Num real(double value) { return Num(false, 0, value); }

    constexpr bool isInteger() const { return isInteger_; }
    constexpr bool isReal() const { return !isInteger_; }
    // The integer as received; for a real, the value truncated toward zero.
    constexpr std::int64_t toInt() const { return isInteger_ ? int_ : static_cast<std::int64_t>(real_); }
    constexpr double toDouble() const { return real_; }

    // Equal when both are integers of one value, or both reals of one value: 2450 and 2450.0 differ,
    // as they do on the wire.
    friend constexpr bool operator==(const Num& a, const Num& b) {
        return a.isInteger_ == b.isInteger_ && (a.isInteger_ ? a.int_ == b.int_ : a.real_ == b.real_);
    }

private:
    constexpr Num(bool isInteger, std::int64_t i, double d) : isInteger_(isInteger), int_(i), real_(d) {}

    bool isInteger_ = true;
    std::int64_t int_ = 0;
    double real_ = 0;
};
