/*
 * Converts trades between JSON and TradeData, and keeps the per-symbol log of last prices that
 * decides whether an order is refused. Reading goes through one field set built from the static
 * key table; writing puts each wire field back under the same key. In the log, note() is the only
 * writer, while refusesOrder() asks isStale(), which asks find(). entries_ and index_ act as one
 * structure, the index giving a symbol's row in the vector, so they must grow together. The time
 * is passed in by the caller; no clock is read here.
 */
#include "model/myTradeListModelClass.h"

#include <cmath>

namespace myTradeListModelClass {

using json::EmptyDate;
using json::orNull;
using nlohmann::ordered_json;

// Read in wire order (a braced list is evaluated in order), which is the order the reading kit
// finds fields fastest. Texts that recur from row to row and event to event (a symbol, an order type,
// and a user's names, address, device and desk) share their characters with the last equal one read.
double TradeData::currentPrice() const {
    const auto& quote = scriptData.value();
    // An absent tradeType compares unequal to "buy", so such a row is priced at the bid, as is one
    // whose text differs in case.
    return (tradeType == QLatin1String("buy") ? quote.ask : quote.bid).toDouble();
}

TradeData TradeData::fromJson(const json::Object& o) { return fromFields(json::Fields(o, keys)); }

// Designated initializers must follow the member order of TradeData, so a new field needs its
// matching place in the struct and in this list, plus an entry in the key table, whose count of 35
// rises with it. scriptData and isSelected are left to their defaults.
TradeData TradeData::fromFields(const json::FieldSet& f) {
    constexpr const auto& k = keys;
    return {
        .tradeId = f.lenientNumber(k("tradeId")),
        .userId = f.lenientNumber(k("userId")),
        .naOfUser = f.recurringText(k("naOfUser")),
        .sequence = f.lenientNumber(k("sequence")),
        .userName = f.recurringText(k("userName")),
        .symbolId = f.lenientNumber(k("symbolId")),
        .symbolName = f.recurringText(k("symbolName")),
        .symbolTitle = f.recurringText(k("symbolTitle")),
        .price = f.lenientNumber(k("price")),
        .quantity = f.lenientNumber(k("quantity")),
        .parentUserName = f.recurringText(k("parentUserName")),
        .lotSize = f.lenientNumber(k("lotSize")),
        .totalQuantity = f.lenientNumber(k("totalQuantity")),
        .stopLoss = f.lenientNumber(k("stopLoss")),
        .total = f.lenientNumber(k("total")),
        .orderType = f.recurringText(k("orderType")),
        .orderTypeValue = f.recurringText(k("orderTypeValue")),
        .tradeType = f.recurringText(k("tradeType")),
        .tradeTypeValue = f.recurringText(k("tradeTypeValue")),
        .exchangeId = f.lenientNumber(k("exchangeId")),
        .exchangeName = f.recurringText(k("exchangeName")),
        .productTypeMain = f.recurringText(k("productTypeMain")),
        .productType = f.recurringText(k("productType")),
        .productTypeValue = f.recurringText(k("productTypeValue")),
        .brokerageAmount = f.lenientNumber(k("brokerageAmount")),
        .ipAddress = f.recurringText(k("ipAddress")),
        .deviceId = f.recurringText(k("deviceId")),
        .orderMethod = f.recurringText(k("orderMethod")),
        .status = f.recurringText(k("status")),
        .createdAt = f.dateTime(k("createdAt"), EmptyDate::IsAbsent),
        .updatedAt = f.dateTime(k("updatedAt"), EmptyDate::IsAbsent),
        .executionDateTime = f.dateTime(k("executionDateTime"), EmptyDate::IsAbsent),
        .profitLoss = f.lenientNumber(k("profitLoss")),
        .oddLotTrade = f.lenientNumber(k("oddLotTrade")),
        .referencePrice = f.lenientNumber(k("referencePrice")),
    };
}

ordered_json TradeData::toJson() const {
    // ordered_json keeps insertion order, so the order of these assignments is the order of the
    // keys in the output.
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

void LtpLog::note(const QString& symbol, Num ltp, const DateTime& now, std::optional<std::int64_t> symbolId,
                  bool changedMeanwhile) {
    const int at = index_.find(symbol);
    if (at < 0) {
        // Indexed before the append, while size() is still the row the new entry will take: 0 for
        // the first symbol, 2 for the third. After the push it would point one past the entry.
        index_.noteIfFirst(symbol, static_cast<int>(entries_.size()));
        entries_.push_back({symbolId, symbol, ltp, now});
        return;
    }
    LtpUpdateModel& entry = entries_[static_cast<std::size_t>(at)];
    // A price is a price whether it came as 2450 or 2450.0.
    if (!changedMeanwhile && entry.ltp.toDouble() == ltp.toDouble()) return;
    // With 2450 logged at 10:00:00, a plain 2450 at 10:00:05 has returned above, leaving the time
    // and the stored symbolId alone; with changedMeanwhile it lands here and the time becomes
    // 10:00:05. The row stays the same, so index_ needs no update.
    entry = {symbolId, symbol, ltp, now};
}

const LtpUpdateModel* LtpLog::find(const QString& symbol) const {
    const int at = index_.find(symbol);
    // The pointer leads into entries_, and noting a new symbol can reallocate that vector, so use
    // it before the next note().
    return at < 0 ? nullptr : &entries_[static_cast<std::size_t>(at)];
}

bool LtpLog::isStale(const QString& symbol, std::int64_t limitSeconds, const DateTime& now) const {
    const LtpUpdateModel* entry = find(symbol);
    if (!entry) return true;
    // Whole seconds: 39.9 s is 39.
    const std::int64_t seconds = (now.epochMicros() - entry->dateTime.epochMicros()) / 1'000'000;
    // With a limit of 40, 39.9 s counts as 39 and is still fresh, while 40.0 s is stale. A limit
    // of 0 would make even a price noted this instant stale, so refusesOrder filters 0 out first.
    return seconds >= limitSeconds;
}

bool LtpLog::refusesOrder(const QString& symbol, const std::optional<Num>& tradeSecond, const DateTime& now) const {
    if (!tradeSecond) return false;
    if (tradeSecond->isInteger()) {
        const std::int64_t limit = tradeSecond->toInt();
        return limit != 0 && isStale(symbol, limit, now);
    }
    const double limit = tradeSecond->toDouble();
    // A limit that is no number limits nothing.
    if (limit == 0 || std::isnan(limit)) return false;
    // Num's conversion saturates where a cast would be undefined.
    return isStale(symbol, Num::real(std::ceil(limit)).toInt(), now);
}

}  // namespace myTradeListModelClass
