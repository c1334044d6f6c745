/*
 * Picks the price at which a position would be closed and writes a symbol request as JSON.
 */
#include "model/symbolRequestModelClass.h"

#include "model/Json.h"
#include "model/NumText.h"

namespace symbolRequestModelClass {

using json::orNull;

// A short position is bought back at the ask; a long one is sold at the bid. A quantity of -5
// takes the ask, 5 the bid, and zero also the bid.
QString SymbolRequestData::closingPrice(const Num& totalQuantity, const Num& ask, const Num& bid) {
    const bool isShort = totalQuantity.isInteger() ? totalQuantity.toInt() < 0 : totalQuantity.toDouble() < 0;
    return numText::fixed2(isShort ? ask : bid);
}

nlohmann::ordered_json SymbolRequestData::toJson() const {
    return {{"exchangeId", orNull(exchangeId)}, {"symbolId", orNull(symbolId)}, {"price", orNull(price)}};
}

}  // namespace symbolRequestModelClass
