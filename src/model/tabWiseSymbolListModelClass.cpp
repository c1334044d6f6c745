/*
 * Turns a watch-list symbol record from the server into a typed value and writes it back as JSON.
 * Reading starts in fromJson, which gathers the listed keys into a field set and hands it to
 * fromFields; fields with two possible keys are settled there by textEitherKey or expiryOf. That
 * choice is final: toJson writes the settled value under the first key. The depth is a nested
 * object with its own conversions. The list reply that the header declares extern is instantiated
 * at the end.
 */
#include "model/tabWiseSymbolListModelClass.h"

#include <string_view>

namespace tabWiseSymbolListModelClass {

using json::orNull;
using nlohmann::ordered_json;

namespace {

// The first key wins whenever it holds anything, even the empty text; only a missing or null first
// key falls back to the second.
QString textEitherKey(const json::FieldSet& f, std::size_t first, std::size_t second) {
    std::optional<QString> text = f.recurringText(first);
    // Runs only when the first read gave no text at all, so a present but empty "name" stays empty
    // even if "symbolTitle" is filled.
    if (!text) text = f.recurringText(second);
    return text.value_or(QString());
}

// The server sends the expiry under either key and often leaves the first one empty. A date that
// does not read is no date; only a value that is not text fails.
std::optional<DateTime> expiryOf(const json::FieldSet& f, std::size_t first, std::size_t second) {
    // The order of the two positions is the order of preference.
    for (const std::size_t at : {first, second}) {
        const std::optional<std::string_view> text = f.textView(at);
        if (!text || text->empty()) continue;
        // The first non-empty text decides. With "expiry" empty and "expiryDate" filled, the
        // second is parsed; with an unreadable "expiry", the result is no date and "expiryDate" is
        // not tried.
        return DateTime::parseIso(*text);
    }
    return std::nullopt;
}

}  // namespace

// Filled by position: the three members share one type, so a swapped pair would compile and put,
// say, the price into the quantity.
Buy Buy::fromJson(const json::Object& o) { return {o.number("orders"), o.number("price"), o.number("quantity")}; }

ordered_json Buy::toJson() const {
    return {{"orders", orNull(orders)}, {"price", orNull(price)}, {"quantity", orNull(quantity)}};
}

// Both sides are lists of Buy, so here too only the position tells the buy side from the sell
// side.
Depth Depth::fromJson(const json::Object& o) { return {o.list<Buy>("buy"), o.list<Buy>("sell")}; }

ordered_json Depth::toJson() const { return {{"buy", json::listToJson(buy)}, {"sell", json::listToJson(sell)}}; }

SymbolData SymbolData::fromJson(const json::Object& o) { return fromFields(json::Fields(o, keys)); }

// The field set must have been built with this struct's keys, because values are fetched by their
// position in that table, not by name.
SymbolData SymbolData::fromFields(const json::FieldSet& f) {
    // Turns a key name into its position in the table; a key read below therefore has to be listed
    // there.
    constexpr const auto& k = keys;
    SymbolData s;
    s.id = f.lenientNumber(k("id"));
    s.userTabSymbolId = f.lenientNumber(k("userTabSymbolId"));
    s.userTabId = f.lenientNumber(k("userTabId"));
    s.userId = f.lenientNumber(k("userId"));
    s.symbolId = f.lenientNumber(k("symbolId"));
    s.symbolName = f.recurringText(k("symbolName"));
    s.symbolTitle = f.recurringText(k("symbolTitle"));
    s.exchangeId = f.lenientNumber(k("exchangeId"));
    s.status = f.lenientNumber(k("status"));
    s.lotSize = f.lenientNumber(k("lotSize"));
    s.bid = f.lenientNumber(k("bid"));
    s.ask = f.lenientNumber(k("ask"));
    s.ch = f.lenientNumber(k("ch"));
    s.chp = f.lenientNumber(k("chp"));
    s.ltp = f.lenientNumber(k("ltp"));
    s.open = f.lenientNumber(k("open"));
    s.high = f.lenientNumber(k("high"));
    s.low = f.lenientNumber(k("low"));
    s.close = f.lenientNumber(k("close"));
    s.volume = f.lenientNumber(k("volume"));
    s.oi = f.lenientNumber(k("oi"));
    s.tbq = f.lenientNumber(k("tbq"));
    s.tsq = f.lenientNumber(k("tsq"));
    s.ts = f.lenientNumber(k("ts"));
    s.ls = f.lenientNumber(k("ls"));
    s.strikePrice = f.lenientNumber(k("strikePrice"));
    s.oddLotTrade = f.lenientNumber(k("oddLotTrade"));
    s.expiry = expiryOf(f, k("expiry"), k("expiryDate"));
    s.exchange = textEitherKey(f, k("exchange"), k("exchangeName"));
    // "symbolTitle" serves twice: it fills its own member above and stands in here when "name" is
    // missing.
    s.name = textEitherKey(f, k("name"), k("symbolTitle"));
    s.instrumentType = f.recurringText(k("instrumentType"));
    // Equality compares this text, so the fallback matters: a record with only "symbolName" equals
    // one whose "symbol" holds the same text. With neither key the text is empty, and two such
    // records compare equal.
    s.symbol = textEitherKey(f, k("symbol"), k("symbolName"));
    s.masterName = f.recurringText(k("masterName"));
    s.depth = f.record<Depth>(k("depth"));
    s.tradeMargin = f.lenientNumber(k("tradeMargin"));
    s.tradeAttribute = f.recurringText(k("tradeAttribute"));
    s.allowTrade = f.number(k("allowTrade"));
    s.allowTradeValue = f.recurringText(k("allowTradeValue"));
    s.quantityMax = f.lenientNumber(k("quantityMax"));
    s.lotMax = f.lenientNumber(k("lotMax"));
    s.breakQuantity = f.lenientNumber(k("breakQuantity"));
    s.breakUpLot = f.lenientNumber(k("breakUpLot"));
    s.tradeSecond = f.lenientNumber(k("tradeSecond"));
    return s;
}

ordered_json SymbolData::toJson() const {
    // Keys come out in the order they are assigned, which follows the key table without
    // "expiryDate" and "exchangeName".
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
    // The three settled texts are plain strings, not optionals, so a missing one goes out as empty
    // text where the optional fields go out as null.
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

// Other units see only the extern declaration, so the reply's members must be instantiated here
// for them to link.
template struct envelope::ListReply<tabWiseSymbolListModelClass::Meta, tabWiseSymbolListModelClass::SymbolData>;
