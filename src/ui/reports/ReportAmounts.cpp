#include "ui/reports/ReportAmounts.h"

#include <cmath>

#include "model/NumText.h"

namespace reportAmounts {

Sign sign(double amount) {
    if (std::isnan(amount)) return Sign::zero;
    // Below half a cent rounds to 0.00. No double lies between 0.005 and the double nearest to it
    // (which is just above), so this matches the text's rounding exactly.
    if (std::fabs(amount) < 0.005) return Sign::zero;
    return amount > 0 ? Sign::above : Sign::below;
}

QString text(double amount) {
    if (!std::isnan(amount) && sign(amount) == Sign::zero) return QStringLiteral("0.00");
    return numText::fixed2(amount);
}

namespace {

QColor bySign(double amount, QRgb above) {
    switch (sign(amount)) {
        case Sign::above:
            return QColor(above);
        case Sign::below:
            return QColor(0xFFFF0000);
        case Sign::zero:
            break;
    }
    return QColor(0xFF000000);
}

}  // namespace

QColor totalColour(double amount) { return bySign(amount, 0xFF2173FD); }

QColor cellColour(double amount) { return bySign(amount, 0xFF0000FF); }

}  // namespace reportAmounts
