/*
 * Reads and writes exchange records, hands out their row keys and defines when two records are the
 * same exchange. Reading sets up both the wire fields and the starting form state, while writing
 * leaves the form state out. Equality looks at the exchange id alone, whereas the key tells apart
 * records that were made separately.
 */
#include "model/exchangeListModelClass.h"

#include <atomic>

#include "model/NumText.h"

namespace exchangeListModelClass {

using json::orNull;
using nlohmann::ordered_json;

std::uint64_t freshRowKey() {
    static std::atomic<std::uint64_t> last{0};
    // The atomic increment gives concurrent callers different values; the first key is 1, so 0 is
    // never handed out at the start.
    return ++last;
}

ExchangeData ExchangeData::fromJson(const json::Object& o) {
    // Default construction already draws a fresh key, so reading the same exchange twice gives two
    // equal records with different keys.
    ExchangeData e;
    e.exchangeId = o.lenientNumber("exchangeId");
    e.name = o.text("name");
    e.tradeAttribute = o.text("tradeAttribute");
    e.highLowBetweenTradeLimit = o.integer("highLowBetweenTradeLimit");
    e.highLowBetweenTradeLimitValue = o.text("highLowBetweenTradeLimitValue");
    e.oddLotTrade = o.integer("oddLotTrade");
    e.oddLotTradeValue = o.text("oddLotTradeValue");
    e.brokarageType = o.text("brokerageType");
    e.autoTickSize = o.integer("autoTickSize");
    e.autoTickSizeValue = o.text("autoTickSizeValue");
    e.size = o.integer("size");
    e.orderType = o.textList("orderType");
    e.autoLotSize = o.integer("autoLotSize");
    e.autoLotSizeValue = o.text("autoLotSizeValue");
    e.status = o.integer("status");
    std::optional<bool> callPut = o.boolean("isCallPut");
    // isCallPut is a plain bool that cannot hold "absent", so a missing value ends the read with
    // an error and no record is returned.
    if (!callPut) throw json::ReadError("isCallPut", "required, got nothing");
    e.isCallPut = *callPut;
    // These optionals would otherwise start absent, which is a different state from false.
    e.isHighLowTradeSelected = false;
    e.isTurnOverSelected = false;
    e.isSymbolSelected = false;
    return e;
}

ordered_json ExchangeData::toJson() const {
    ordered_json out = ordered_json::object();
    out["exchangeId"] = exchangeId ? json::toJson(numText::asReceived(*exchangeId)) : ordered_json(nullptr);
    out["name"] = orNull(name);
    out["tradeAttribute"] = orNull(tradeAttribute);
    out["highLowBetweenTradeLimit"] = orNull(highLowBetweenTradeLimit);
    out["highLowBetweenTradeLimitValue"] = orNull(highLowBetweenTradeLimitValue);
    out["oddLotTrade"] = orNull(oddLotTrade);
    out["oddLotTradeValue"] = orNull(oddLotTradeValue);
    out["brokarageType"] = orNull(brokarageType);
    out["autoTickSize"] = orNull(autoTickSize);
    out["autoTickSizeValue"] = orNull(autoTickSizeValue);
    out["size"] = orNull(size);
    out["orderType"] = json::listToJson(orderType);
    out["autoLotSize"] = orNull(autoLotSize);
    out["autoLotSizeValue"] = orNull(autoLotSizeValue);
    out["status"] = orNull(status);
    out["isCallPut"] = isCallPut;
    return out;
}

bool operator==(const ExchangeData& a, const ExchangeData& b) {
    // With at least one id missing, the records are equal only if both are missing, and the code
    // below can dereference freely.
    if (!a.exchangeId || !b.exchangeId) return !a.exchangeId && !b.exchangeId;
    // Integers are compared as integers because a double cannot tell large neighbours apart, such
    // as 9007199254740992 and 9007199254740993. Mixed kinds fall through to the double comparison.
    if (a.exchangeId->isInteger() && b.exchangeId->isInteger()) return a.exchangeId->toInt() == b.exchangeId->toInt();
    return a.exchangeId->toDouble() == b.exchangeId->toDouble();
}

}  // namespace exchangeListModelClass
