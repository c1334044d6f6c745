#include "model/userwiseBrokerageListModelClass.h"

namespace userwiseBrokerageListModelClass {

using json::orNull;
using nlohmann::ordered_json;

userWiseBrokerageData userWiseBrokerageData::fromJson(const json::Object& o) {
    userWiseBrokerageData b;
    b.userWiseExchangeId = o.integer("userWiseExchangeId");
    b.userWiseBrokerageId = o.integer("userWiseBrokerageId");
    b.exchangeId = o.integer("exchangeId");
    b.exchangeName = o.text("exchangeName");
    b.userId = o.integer("userId");
    b.userName = o.text("userName");
    b.brokerageTurnoverwise = o.text("brokerageTurnoverwise");
    b.brokerageSymbolwiseAmount = o.text("brokerageSymbolwiseAmount");
    b.brokeragePrice = o.lenientNumber("brokeragePrice");
    b.symbolId = o.integer("symbolId");
    b.symbolName = o.text("symbolName");
    b.status = o.integer("status");
    b.createdAt = o.dateTime("createdAt");
    b.updatedAt = o.dateTime("updatedAt");
    return b;
}

ordered_json userWiseBrokerageData::toJson() const {
    ordered_json out = ordered_json::object();
    out["userWiseExchangeId"] = orNull(userWiseExchangeId);
    out["userWiseBrokerageId"] = orNull(userWiseBrokerageId);
    out["exchangeId"] = orNull(exchangeId);
    out["exchangeName"] = orNull(exchangeName);
    out["userId"] = orNull(userId);
    out["userName"] = orNull(userName);
    out["brokeragePrice"] = orNull(brokeragePrice);
    out["brokerageTurnoverwise"] = orNull(brokerageTurnoverwise);
    out["brokerageSymbolwiseAmount"] = orNull(brokerageSymbolwiseAmount);
    out["status"] = orNull(status);
    out["createdAt"] = orNull(createdAt);
    out["updatedAt"] = orNull(updatedAt);
    out["symbolId"] = orNull(symbolId);
    out["symbolName"] = orNull(symbolName);
    return out;
}

}  // namespace userwiseBrokerageListModelClass
