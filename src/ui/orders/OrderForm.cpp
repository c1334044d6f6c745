/*
 * Works out how the Quantity and Lot texts of an order form follow each other and whether the
 * input may be submitted. A form picks a Rules value, feeds box edits to quantityEdited or
 * lotsChanged and writes back the texts they return. At Submit, lotCount checks that both boxes
 * agree, and inputError turns the result into a message. Nothing is stored between calls, so the
 * caller passes in the current texts, lot sizes and flags.
 */
#include "ui/orders/OrderForm.h"

#include <cmath>

#include "model/DateFormats.h"
#include "model/NumText.h"

namespace orderForm {

Rules watchRules() { return {}; }

// The "0" to "1" rewrite keeps its default and stays on for this form.
Rules modifyRules() {
    Rules r;
    r.quantityEditLotSize = LotSource::Record;
    r.lotChangeLotSize = LotSource::Record;
    r.onlyWholeLots = false;
    r.quantityText = QuantityText::Plain;
    return r;
}

Rules positionRules() {
    Rules r;
    r.zeroLotBecomesOne = false;
    r.quantityEditLotSize = LotSource::Record;
    r.lotChangeLotSize = LotSource::Quote;
    return r;
}

Rules manualRules() {
    Rules r;
    r.quantityEditLotSize = LotSource::Record;
    r.lotChangeLotSize = LotSource::Record;
    return r;
}

std::optional<double> numberIn(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> usableLotSize(const std::optional<Num>& lotSize) {
    if (!lotSize) return std::nullopt;
    const double size = lotSize->toDouble();
    if (!std::isfinite(size) || size <= 0) return std::nullopt;
    return size;
}

std::optional<QuantityOutcome> quantityEdited(const QString& quantity, const Rules& rules, const LotSizes& sizes,
                                              bool oddLots) {
    if (quantity.trimmed().isEmpty()) return std::nullopt;
    const std::optional<double> q = numberIn(quantity);
    if (!q) return std::nullopt;
    // Without a lot size there is no lot count: the quantity is refused, never divided.
    const std::optional<double> size = usableLotSize(sizes.pick(rules.quantityEditLotSize));
    if (!size) return QuantityOutcome{std::nullopt, false};
    if (oddLots) return QuantityOutcome{numText::fixed2(*q / *size), true};
    // With a lot size of 25, 75 gives "3" and is valid, while 80 leaves the Lot text alone and is
    // invalid. With odd lots, 80 gives 3.2 lots, written to two decimals. A quantity of 0 passes
    // here as "0" lots and is refused later by lotCount.
    if (std::fmod(*q, *size) == 0) return QuantityOutcome{QString::number(*q / *size, 'f', 0), true};
    return QuantityOutcome{std::nullopt, false};
}

namespace {

QString orderFormProduct(double lots, const QString& lotText, const Num& lotSize, QuantityText form) {
    const double product = lots * lotSize.toDouble();
    // For 1.5 lots of 25 the product is 37.5: Whole writes "38", Plain keeps the decimal. In Plain
    // form "2" lots of 25 gives "50".
    if (form == QuantityText::Whole) return QString::number(std::round(product), 'f', 0);
    const bool wholeLotText = !lotText.contains(u'.') && !lotText.contains(u'e', Qt::CaseInsensitive);
    if (wholeLotText && lotSize.isInteger()) return QString::number(std::llround(product));
    return numText::asReceived(Num::real(product));
}

}  // namespace

LotOutcome lotsChanged(const QString& lots, const Rules& rules, const LotSizes& sizes, bool isValidQty,
                       bool quantityHasFocus) {
    LotOutcome out;
    QString text = lots;
    // This runs before the focus test, so the "1" is put back even while the quantity has the
    // focus. Only the exact text "0" matches, and the quantity is then worked out from 1.
    if (rules.zeroLotBecomesOne && text == QStringLiteral("0")) {
        text = QStringLiteral("1");
        out.lots = text;
    }
    // While the user types a quantity, the Lot text follows it and must not write back. With odd
    // lots, 10 over a lot size of 3 shows 3.33, and 3.33 x 3 would turn the typed 10 into 9.99.
    if (quantityHasFocus) return out;
    const std::optional<double> l = numberIn(text);
    const std::optional<Num> lotSize = sizes.pick(rules.lotChangeLotSize);
    const std::optional<double> size = usableLotSize(lotSize);
    if (!l || !size) return out;
    if (rules.onlyWholeLots) {
        const bool wholeRatio = utilities::hasDecimalGreaterThanZero(numText::asReceived(Num::real(*l / *size)));
        if (!wholeRatio && !(isValidQty && utilities::hasDecimalGreaterThanZero(text))) return out;
    }
    out.quantity = orderFormProduct(*l, text.trimmed(), *lotSize, rules.quantityText);
    return out;
}

std::optional<double> lotCount(const QString& quantity, const QString& lots, const std::optional<Num>& lotSize,
                               bool oddLots) {
    const std::optional<double> q = numberIn(quantity);
    const std::optional<double> size = usableLotSize(lotSize);
    if (!q || *q <= 0 || !size) return std::nullopt;
    const double count = *q / *size;
    const std::optional<double> shown = numberIn(lots);
    if (!shown) return std::nullopt;
    if (oddLots) {
        // The Lot box shows an odd-lot count to two decimals.
        if (numText::fixed2(*shown) != numText::fixed2(count)) return std::nullopt;
        // The unrounded count is returned: 10 over 3 matches a box showing 3.33, but the order
        // carries 3.333...
        return count;
    }
    // A quantity of 75 with lot size 25 needs the Lot box to read 3; a box still showing 2 gives
    // none.
    if (std::fmod(*q, *size) != 0 || *shown != count) return std::nullopt;
    return count;
}

std::optional<QString> inputError(const QString& quantity, bool isValidQty, bool hasLotCount, const QString& price) {
    // An empty quantity has no lot count either, so it is tested first to get its own message.
    if (quantity.trimmed().isEmpty()) return enterQuantity;
    if (!isValidQty || !hasLotCount) return validQuantity;
    if (price.trimmed().isEmpty()) return enterPrice;
    return std::nullopt;
}

}  // namespace orderForm
