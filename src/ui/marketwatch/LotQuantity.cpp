/*
 * Turns an edit of the lot box into lot and quantity text, leaving the arithmetic to the order
 * form's lotsChanged() and passing on only its quantity.
 */
#include "ui/marketwatch/LotQuantity.h"

#include "ui/orders/OrderForm.h"

namespace lotQuantity {

QString normalisedLots(const QString& lots) { return lots == QStringLiteral("0") ? QStringLiteral("1") : lots; }

std::optional<QString> quantityFor(const QString& lots, const std::optional<Num>& lotSize, bool isValidQty) {
    orderForm::Rules rules = orderForm::watchRules();
    // The "0" rewrite is the caller's first step.
    rules.zeroLotBecomesOne = false;
    return orderForm::lotsChanged(lots, rules, {lotSize, std::nullopt}, isValidQty, false).quantity;
}

}  // namespace lotQuantity
