#pragma once

#include <bit>
#include <cstdint>
#include <limits>

// A JSON number as it arrived: an integer (no fraction, no exponent) or a real.
class Num {
public:
    constexpr Num() = default;
    static constexpr Num integer(std::int64_t value) { return Num(true, static_cast<std::uint64_t>(value)); }
    static constexpr Num real(double value) { return Num(false, std::bit_cast<std::uint64_t>(value)); }
    // From a number's 64 bits as a parser holds them: an int64_t when `isInteger`, else a double.
    static constexpr Num fromBits(bool isInteger, std::uint64_t bits) { return Num(isInteger, bits); }

    constexpr bool isInteger() const { return isInteger_; }
    constexpr bool isReal() const { return !isInteger_; }
    // The integer as received; for a real, the value truncated toward zero, NaN as 0 and a real
    // beyond the integer range as the nearest end of it (a cast of those would be undefined).
    constexpr std::int64_t toInt() const {
        if (isInteger_) return static_cast<std::int64_t>(bits_);
        const double value = std::bit_cast<double>(bits_);
        if (value != value) return 0;
        // -2^63 converts exactly; 2^63 is already one past the largest integer.
        if (value >= 0x1p63) return std::numeric_limits<std::int64_t>::max();
        if (value < -0x1p63) return std::numeric_limits<std::int64_t>::min();
        return static_cast<std::int64_t>(value);
    }
    constexpr double toDouble() const {
        return isInteger_ ? static_cast<double>(static_cast<std::int64_t>(bits_)) : std::bit_cast<double>(bits_);
    }

    // Equal when both are integers of one value, or both reals of one value: 2450 and 2450.0 differ,
    // as they do on the wire.
    friend constexpr bool operator==(const Num& a, const Num& b) {
        return a.isInteger_ == b.isInteger_ && (a.isInteger_ ? a.bits_ == b.bits_ : a.toDouble() == b.toDouble());
    }

private:
    constexpr Num(bool isInteger, std::uint64_t bits) : bits_(bits), isInteger_(isInteger) {}

    // One word and a flag rather than both forms: a quote holds some forty of these.
    std::uint64_t bits_ = 0;
    bool isInteger_ = true;
};
