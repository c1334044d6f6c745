#pragma once

#include <QColor>
#include <QString>

// The text and colour of a footer total of the live reports.
namespace reportTotals {

// Exactly 2 decimals.
QString text(double total);
// Primary blue above 0, red below 0, black at 0 and for a value that is not a number.
QColor color(double total);

}  // namespace reportTotals
