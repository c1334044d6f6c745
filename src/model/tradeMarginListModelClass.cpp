/*
 * Converts a symbol's margin and trading settings between JSON and a typed record. fromJson
 * gathers the listed keys into a field set, and fromFields picks each value from it by position.
 * The two margin figures default to zero; other absent values are left to the optional members and
 * written as null.
 */
#include "model/tradeMarginListModelClass.h"

namespace tradeMarginListModelClass {

using json::orNull;
using nlohmann::ordered_json;

TradeMarginData TradeMarginData::fromJson(const json::Object& o) { return fromFields(json::Fields(o, keys)); }

// Expects a field set built with this struct's own keys, since the positions below come from that
// table.
TradeMarginData TradeMarginData::fromFields(const json::FieldSet& f) {
    constexpr const auto& k = keys;
    TradeMarginData m;
    m.symbolId = f.lenientNumber(k("symbolId"));
    m.symbolName = f.text(k("symbolName"));
    m.symbolTitle = f.text(k("symbolTitle"));
    m.exchangeId = f.lenientNumber(k("exchangeId"));
    m.exchangeName = f.recurringText(k("exchangeName"));
    m.expiryDate = f.dateTime(k("expiryDate"));
    m.description = f.recurringText(k("description"));
    m.lotSize = f.lenientNumber(k("lotSize"));
    // A missing margin becomes 0 instead of staying empty, so toJson then writes 0, not null, and
    // a reader of the output cannot tell the two cases apart. The amount below follows the same
    // rule.
    m.tradeMargin = f.lenientNumber(k("tradeMargin")).value_or(Num::integer(0));
    m.tradeMarginAmount = f.lenientNumber(k("tradeMarginAmount")).value_or(Num::integer(0));
    m.tradeTimingBy = f.number(k("tradeTimingBy"));
    m.tradeTimingByValue = f.recurringText(k("tradeTimingByValue"));
    m.tradeAttribute = f.recurringText(k("tradeAttribute"));
    m.allowTrade = f.lenientNumber(k("allowTrade"));
    m.allowTradeValue = f.recurringText(k("allowTradeValue"));
    m.modifyStatus = f.boolean(k("modifyStatus"));
    m.brokerageType = f.recurringText(k("brokerageType"));
    m.status = f.lenientNumber(k("status"));
    // This identifier is for use in memory: toJson does not write it.
    m.userWiseSymbolMarginId = f.lenientNumber(k("userWiseSymbolMarginId"));
    return m;
}

ordered_json TradeMarginData::toJson() const {
    ordered_json out = ordered_json::object();
    out["symbolId"] = orNull(symbolId);
    out["symbolName"] = orNull(symbolName);
    out["symbolTitle"] = orNull(symbolTitle);
    out["exchangeId"] = orNull(exchangeId);
    out["exchangeName"] = orNull(exchangeName);
    out["expiryDate"] = orNull(expiryDate);
    out["description"] = orNull(description);
    out["lotSize"] = orNull(lotSize);
    out["tradeMargin"] = orNull(tradeMargin);
    out["tradeMarginAmount"] = orNull(tradeMarginAmount);
    out["tradeTimingBy"] = orNull(tradeTimingBy);
    out["tradeTimingByValue"] = orNull(tradeTimingByValue);
    out["tradeAttribute"] = orNull(tradeAttribute);
    out["allowTrade"] = orNull(allowTrade);
    out["allowTradeValue"] = orNull(allowTradeValue);
    out["modifyStatus"] = orNull(modifyStatus);
    // Written before the brokerage type although it is read after it; the assignment order here
    // sets the order of the output.
    out["status"] = orNull(status);
    out["brokerageType"] = orNull(brokerageType);
    return out;
}

}  // namespace tradeMarginListModelClass
