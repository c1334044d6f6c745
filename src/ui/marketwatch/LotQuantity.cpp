#include "ui/marketwatch/LotQuantity.h"

#include <cmath>

#include "model/DateFormats.h"
#include "model/NumText.h"

namespace lotQuantity {

QString normalisedLots(const QString& lots) { return lots == QStringLiteral("0") ? QStringLiteral("1") : lots; }

std::optional<QString> quantityFor(const QString& lots, const std::optional<Num>& lotSize, bool isValidQty) {
    bool ok = false;
    const double l = lots.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(l)) return std::nullopt;
    // No division by a lot size the symbol does not have.
    if (!lotSize || lotSize->toDouble() == 0) return std::nullopt;
    const double s = lotSize->toDouble();
    const bool wholeRatio = utilities::hasDecimalGreaterThanZero(numText::asReceived(Num::real(l / s)));
    if (!wholeRatio && !(isValidQty && utilities::hasDecimalGreaterThanZero(lots))) return std::nullopt;
    return QString::number(l * s, 'f', 0);
}

}  // namespace lotQuantity
