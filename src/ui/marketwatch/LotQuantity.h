#pragma once

#include <QString>
#include <optional>

#include "model/Num.h"

// The order window's lot box drives its quantity box.
namespace lotQuantity {

// The lot box's text after an edit: "0" becomes "1", anything else stays.
QString normalisedLots(const QString& lots);

// The quantity text the lots give, or none to leave the quantity as it is: with L the lots and S the
// lot size, L x S without decimals when L / S is whole, or when the quantity is valid and the lot text
// is whole. Lots that do not read as a number, and a zero or absent lot size, give none.
std::optional<QString> quantityFor(const QString& lots, const std::optional<Num>& lotSize, bool isValidQty);

}  // namespace lotQuantity
