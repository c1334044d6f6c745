#pragma once

#include <QColor>
#include <QString>

// An amount as the live reports show it, in their cells and totals rows: 2 decimals, coloured by the
// amount as shown. One that rounds to 0.00 is zero: "0.00" in the zero colour, never "-0.00" in the
// colour of a loss.
namespace reportAmounts {

enum class Sign { below, zero, above };

// Of the amount rounded to 2 decimals; zero for a value that is not a number.
Sign sign(double amount);
// Exactly 2 decimals, "0.00" for every amount that rounds to it.
QString text(double amount);
// The totals rows: primary blue above 0, red below, black at 0.
QColor totalColour(double amount);
// The cells coloured by their sign: blue 0xFF0000FF above 0, red below, black at 0.
QColor cellColour(double amount);

}  // namespace reportAmounts
