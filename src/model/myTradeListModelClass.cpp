#include "model/myTradeListModelClass.h"

namespace myTradeListModelClass {

using json::EmptyDate;
using json::orNull;
using nlohmann::ordered_json;

// Read in wire order (a braced list is evaluated in order), which is the order the reading kit
// finds fields fastest.
TradeData TradeData::fromJson(const json::Object& o) {
    return {
        .tradeId = o.lenientNumber("tradeId"),
        .userId = o.lenientNumber("userId"),
        .naOfUser = o.text("naOfUser"),
        .sequence = o.lenientNumber("sequence"),
        .userName = o.text("userName"),
        .symbolId = o.lenientNumber("symbolId"),
        .symbolName = o.recurringText("symbolName"),
        .symbolTitle = o.recurringText("symbolTitle"),
        .price = o.lenientNumber("price"),
        .quantity = o.lenientNumber("quantity"),
        .parentUserName = o.text("parentUserName"),
        .lotSize = o.lenientNumber("lotSize"),
        .totalQuantity = o.lenientNumber("totalQuantity"),
        .stopLoss = o.lenientNumber("stopLoss"),
        .total = o.lenientNumber("total"),
        .orderType = o.recurringText("orderType"),
        .orderTypeValue = o.recurringText("orderTypeValue"),
        .tradeType = o.recurringText("tradeType"),
        .tradeTypeValue = o.recurringText("tradeTypeValue"),
        .exchangeId = o.lenientNumber("exchangeId"),
        .exchangeName = o.recurringText("exchangeName"),
        .productTypeMain = o.recurringText("productTypeMain"),
        .productType = o.recurringText("productType"),
        .productTypeValue = o.recurringText("productTypeValue"),
        .brokerageAmount = o.lenientNumber("brokerageAmount"),
        .ipAddress = o.text("ipAddress"),
        .deviceId = o.text("deviceId"),
        .orderMethod = o.text("orderMethod"),
        .status = o.recurringText("status"),
        .createdAt = o.dateTime("createdAt", EmptyDate::IsAbsent),
        .updatedAt = o.dateTime("updatedAt", EmptyDate::IsAbsent),
        .executionDateTime = o.dateTime("executionDateTime", EmptyDate::IsAbsent),
        .profitLoss = o.lenientNumber("profitLoss"),
        .oddLotTrade = o.lenientNumber("oddLotTrade"),
        .referencePrice = o.lenientNumber("referencePrice"),
    };
}

ordered_json TradeData::toJson() const {
    ordered_json out = ordered_json::object();
    out["tradeId"] = orNull(tradeId);
    out["userId"] = orNull(userId);
    out["naOfUser"] = orNull(naOfUser);
    out["sequence"] = orNull(sequence);
    out["userName"] = orNull(userName);
    out["symbolId"] = orNull(symbolId);
    out["symbolName"] = orNull(symbolName);
    out["symbolTitle"] = orNull(symbolTitle);
    out["price"] = orNull(price);
    out["quantity"] = orNull(quantity);
    out["parentUserName"] = orNull(parentUserName);
    out["lotSize"] = orNull(lotSize);
    out["totalQuantity"] = orNull(totalQuantity);
    out["stopLoss"] = orNull(stopLoss);
    out["total"] = orNull(total);
    out["orderType"] = orNull(orderType);
    out["orderTypeValue"] = orNull(orderTypeValue);
    out["tradeType"] = orNull(tradeType);
    out["tradeTypeValue"] = orNull(tradeTypeValue);
    out["exchangeId"] = orNull(exchangeId);
    out["exchangeName"] = orNull(exchangeName);
    out["productTypeMain"] = orNull(productTypeMain);
    out["productType"] = orNull(productType);
    out["productTypeValue"] = orNull(productTypeValue);
    out["brokerageAmount"] = orNull(brokerageAmount);
    out["ipAddress"] = orNull(ipAddress);
    out["deviceId"] = orNull(deviceId);
    out["orderMethod"] = orNull(orderMethod);
    out["status"] = orNull(status);
    out["createdAt"] = orNull(createdAt);
    out["updatedAt"] = orNull(updatedAt);
    out["executionDateTime"] = orNull(executionDateTime);
    out["profitLoss"] = orNull(profitLoss);
    out["oddLotTrade"] = orNull(oddLotTrade);
    out["referencePrice"] = orNull(referencePrice);
    return out;
}

ordered_json LtpUpdateModel::toJson() const {
    ordered_json out = ordered_json::object();
    out["symbolId"] = orNull(symbolId);
    out["symbolTitle"] = json::toJson(symbolTitle);
    out["ltp"] = json::toJson(ltp);
    out["dateTime"] = json::toJson(dateTime);
    return out;
}

void LtpLog::note(const QString& symbol, Num ltp, const DateTime& now, std::optional<std::int64_t> symbolId) {
    const auto found = index_.constFind(symbol);
    if (found == index_.cend()) {
        index_.insert(symbol, entries_.size());
        entries_.push_back({symbolId, symbol, ltp, now});
        return;
    }
    LtpUpdateModel& entry = entries_[*found];
    // A price is a price whether it came as 2450 or 2450.0.
    if (entry.ltp.toDouble() == ltp.toDouble()) return;
    entry = {symbolId, symbol, ltp, now};
}

const LtpUpdateModel* LtpLog::find(const QString& symbol) const {
    const auto found = index_.constFind(symbol);
    return found == index_.cend() ? nullptr : &entries_[*found];
}

bool LtpLog::isStale(const QString& symbol, std::int64_t limitSeconds, const DateTime& now) const {
    const LtpUpdateModel* entry = find(symbol);
    if (!entry) return true;
    // Whole seconds: 39.9 s is 39.
    const std::int64_t seconds = (now.epochMicros() - entry->dateTime.epochMicros()) / 1'000'000;
    return seconds >= limitSeconds;
}

}  // namespace myTradeListModelClass
