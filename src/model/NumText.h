#pragma once

#include <QString>

#include "model/Num.h"

// The two text forms of numbers used on screen and in exports.
namespace numText {

// As the back end sent it: an integer in plain digits; a real in its shortest round-trip form, always
// with a point or an exponent ("2450.0", "1.5", "1e+21", "1.5e-7"), "NaN", "Infinity", "-Infinity".
QString asReceived(const Num& n);

// Two decimals, the exact binary value rounded to nearest, ties away from zero. A value below zero
// keeps its sign even when it rounds to zero (-0.004 -> "-0.00"); a negative zero shows as "0.00".
QString fixed2(double value);
// An integer prints exactly, even past 2^53.
QString fixed2(const Num& n);
// The same with four decimals (ties, value = j/32 with j odd, away from zero).
QString fixed4(double value);
// A price: two decimals, or every decimal of its received form where it has more, so no digit the
// server sent is dropped ("990.00", "83.20", "83.2525").
QString price(const Num& n);

}  // namespace numText
