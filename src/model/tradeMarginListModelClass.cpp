#include "model/tradeMarginListModelClass.h"

namespace tradeMarginListModelClass {

using json::orNull;
using nlohmann::ordered_json;

TradeMarginData TradeMarginData::fromJson(const json::Object& o) {
    TradeMarginData m;
    m.symbolId = o.lenientNumber("symbolId");
    m.symbolName = o.text("symbolName");
    m.symbolTitle = o.text("symbolTitle");
    m.exchangeId = o.lenientNumber("exchangeId");
    m.exchangeName = o.text("exchangeName");
    m.expiryDate = o.dateTime("expiryDate");
    m.description = o.text("description");
    m.lotSize = o.lenientNumber("lotSize");
    m.tradeMargin = o.lenientNumber("tradeMargin").value_or(Num::integer(0));
    m.tradeMarginAmount = o.lenientNumber("tradeMarginAmount").value_or(Num::integer(0));
    m.tradeTimingBy = o.number("tradeTimingBy");
    m.tradeTimingByValue = o.text("tradeTimingByValue");
    m.tradeAttribute = o.text("tradeAttribute");
    m.allowTrade = o.lenientNumber("allowTrade");
    m.allowTradeValue = o.text("allowTradeValue");
    m.modifyStatus = o.boolean("modifyStatus");
    m.brokerageType = o.text("brokerageType");
    m.status = o.lenientNumber("status");
    m.userWiseSymbolMarginId = o.lenientNumber("userWiseSymbolMarginId");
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
    out["status"] = orNull(status);
    out["brokerageType"] = orNull(brokerageType);
    return out;
}

}  // namespace tradeMarginListModelClass
