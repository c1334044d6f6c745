#include "ui/reports/ReportValuation.h"

#include <cmath>

#include "model/NumText.h"

namespace reportValuation {

double round2(double value) {
    if (std::isnan(value) || std::fabs(value) >= 1e21) return value;
    const double size = std::fabs(value);
    // A quote revalues positions by it, so the common sizes skip the text: below 2^40 the cents are
    // exact in a double, one exact residual (fma) tells the decimal rounding (a tie goes away from
    // zero, as in the text), and cents / 100 is the nearest double to the text, which reading it gives.
    if (value == 0) return 0.0;  // the text of -0 has no sign
    if (size < 0x1p40) {
        double cents = std::floor(size * 100);
        if (std::fma(size, 100.0, -(cents + 0.5)) >= 0) cents += 1;
        return std::copysign(cents / 100, value);
    }
    return numText::fixed2(value).toDouble();
}

double positionM2m(const std::optional<QString>& tradeType, double totalQuantity, double price, double bid,
                   double ask) {
    const bool isSell = tradeType && tradeType->compare(QStringLiteral("sell"), Qt::CaseInsensitive) == 0;
    if (isSell && totalQuantity > 0) return (price - ask) * totalQuantity;
    if (totalQuantity < 0) return (ask - price) * totalQuantity;
    return (bid - price) * totalQuantity;
}

}  // namespace reportValuation
