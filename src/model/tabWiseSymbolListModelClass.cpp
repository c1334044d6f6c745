#include "model/tabWiseSymbolListModelClass.h"

#include <string_view>

namespace tabWiseSymbolListModelClass {

using json::orNull;
using nlohmann::ordered_json;

namespace {

// The first key wins whenever it holds anything, even the empty text; only a missing or null first
// key falls back to the second.
QString textEitherKey(const json::Object& o, std::string_view first, std::string_view second) {
    return (o.has(first) ? o.text(first) : o.text(second)).value_or(QString());
}

// The server sends the expiry under either key and often leaves the first one empty. A date that
// does not read is no date; only a value that is not text fails.
std::optional<DateTime> expiryOf(const json::Object& o) {
    for (std::string_view key : {std::string_view("expiry"), std::string_view("expiryDate")}) {
        std::optional<json::Value> v = o.get(key);
        if (!v) continue;
        if (v->kind() == json::Kind::Text && v->asTextView().empty()) continue;
        return DateTime::parseIso(*o.text(key));
    }
    return std::nullopt;
}

}  // namespace

Buy Buy::fromJson(const json::Object& o) { return {o.number("orders"), o.number("price"), o.number("quantity")}; }

ordered_json Buy::toJson() const {
    return {{"orders", orNull(orders)}, {"price", orNull(price)}, {"quantity", orNull(quantity)}};
}

Depth Depth::fromJson(const json::Object& o) { return {o.list<Buy>("buy"), o.list<Buy>("sell")}; }

ordered_json Depth::toJson() const { return {{"buy", json::listToJson(buy)}, {"sell", json::listToJson(sell)}}; }

SymbolData SymbolData::fromJson(const json::Object& o) {
    SymbolData s;
    s.id = o.lenientNumber("id");
    s.userTabSymbolId = o.lenientNumber("userTabSymbolId");
    s.userTabId = o.lenientNumber("userTabId");
    s.userId = o.lenientNumber("userId");
    s.symbolId = o.lenientNumber("symbolId");
    s.symbolName = o.text("symbolName");
    s.symbolTitle = o.text("symbolTitle");
    s.exchangeId = o.lenientNumber("exchangeId");
    s.status = o.lenientNumber("status");
    s.lotSize = o.lenientNumber("lotSize");
    s.bid = o.lenientNumber("bid");
    s.ask = o.lenientNumber("ask");
    s.ch = o.lenientNumber("ch");
    s.chp = o.lenientNumber("chp");
    s.ltp = o.lenientNumber("ltp");
    s.open = o.lenientNumber("open");
    s.high = o.lenientNumber("high");
    s.low = o.lenientNumber("low");
    s.close = o.lenientNumber("close");
    s.volume = o.lenientNumber("volume");
    s.oi = o.lenientNumber("oi");
    s.tbq = o.lenientNumber("tbq");
    s.tsq = o.lenientNumber("tsq");
    s.ts = o.lenientNumber("ts");
    s.ls = o.lenientNumber("ls");
    s.strikePrice = o.lenientNumber("strikePrice");
    s.oddLotTrade = o.lenientNumber("oddLotTrade");
    s.expiry = expiryOf(o);
    s.exchange = textEitherKey(o, "exchange", "exchangeName");
    s.name = textEitherKey(o, "name", "symbolTitle");
    s.instrumentType = o.text("instrumentType");
    s.symbol = textEitherKey(o, "symbol", "symbolName");
    s.masterName = o.text("masterName");
    s.depth = o.record<Depth>("depth");
    s.tradeMargin = o.lenientNumber("tradeMargin");
    s.tradeAttribute = o.text("tradeAttribute");
    s.allowTrade = o.number("allowTrade");
    s.allowTradeValue = o.text("allowTradeValue");
    s.quantityMax = o.lenientNumber("quantityMax");
    s.lotMax = o.lenientNumber("lotMax");
    s.breakQuantity = o.lenientNumber("breakQuantity");
    s.breakUpLot = o.lenientNumber("breakUpLot");
    s.tradeSecond = o.lenientNumber("tradeSecond");
    return s;
}

ordered_json SymbolData::toJson() const {
    ordered_json out = ordered_json::object();
    out["id"] = orNull(id);
    out["userTabSymbolId"] = orNull(userTabSymbolId);
    out["userTabId"] = orNull(userTabId);
    out["userId"] = orNull(userId);
    out["symbolId"] = orNull(symbolId);
    out["symbolName"] = orNull(symbolName);
    out["symbolTitle"] = orNull(symbolTitle);
    out["masterName"] = orNull(masterName);
    out["exchangeId"] = orNull(exchangeId);
    out["status"] = orNull(status);
    out["lotSize"] = orNull(lotSize);
    out["bid"] = orNull(bid);
    out["ask"] = orNull(ask);
    out["ch"] = orNull(ch);
    out["chp"] = orNull(chp);
    out["ltp"] = orNull(ltp);
    out["open"] = orNull(open);
    out["high"] = orNull(high);
    out["low"] = orNull(low);
    out["close"] = orNull(close);
    out["volume"] = orNull(volume);
    out["oi"] = orNull(oi);
    out["tbq"] = orNull(tbq);
    out["tsq"] = orNull(tsq);
    out["ts"] = orNull(ts);
    out["ls"] = orNull(ls);
    out["strikePrice"] = orNull(strikePrice);
    out["expiry"] = expiry ? json::toJson(*expiry) : json::toJson(QString());
    out["exchange"] = json::toJson(exchange);
    out["name"] = json::toJson(name);
    out["instrumentType"] = orNull(instrumentType);
    out["symbol"] = json::toJson(symbol);
    out["depth"] = orNull(depth);
    out["oddLotTrade"] = orNull(oddLotTrade);
    out["tradeMargin"] = orNull(tradeMargin);
    out["tradeAttribute"] = orNull(tradeAttribute);
    out["allowTrade"] = orNull(allowTrade);
    out["allowTradeValue"] = orNull(allowTradeValue);
    out["quantityMax"] = orNull(quantityMax);
    out["lotMax"] = orNull(lotMax);
    out["breakQuantity"] = orNull(breakQuantity);
    out["breakUpLot"] = orNull(breakUpLot);
    out["tradeSecond"] = orNull(tradeSecond);
    return out;
}

}  // namespace tabWiseSymbolListModelClass

template struct envelope::ListReply<tabWiseSymbolListModelClass::Meta, tabWiseSymbolListModelClass::SymbolData>;
