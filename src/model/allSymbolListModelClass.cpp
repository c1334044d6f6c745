/*
 * Reads symbol rows from JSON, writes them back and decides when two rows are the same symbol.
 * Reading and writing are separate hand-kept lists over the same keys, so a new field needs a line
 * in both. Equality looks at the id alone: two rows with different prices or names still match.
 * The list envelope around the rows is instantiated at the end.
 */
#include "model/allSymbolListModelClass.h"

namespace allSymbolListModelClass {

using json::orNull;
using nlohmann::ordered_json;

GlobalSymbolData GlobalSymbolData::fromJson(const json::Object& o) {
    GlobalSymbolData s;
    s.symbolId = o.number("symbolId");
    s.symbolName = o.text("symbolName");
    s.symbolTitle = o.text("symbolTitle");
    s.exchangeId = o.number("exchangeId");
    s.exchangeName = o.text("exchangeName");
    s.expiryDate = o.dateTime("expiryDate");
    s.description = o.text("description");
    // Sizes and quotes go through the lenient reader, which also takes numbers sent as text; ids,
    // status and the allow and timing codes use the plain one.
    s.lotSize = o.lenientNumber("lotSize");
    s.ask = o.lenientNumber("ask");
    s.bid = o.lenientNumber("bid");
    s.ch = o.lenientNumber("ch");
    s.chp = o.lenientNumber("chp");
    s.close = o.lenientNumber("close");
    s.high = o.lenientNumber("high");
    s.low = o.lenientNumber("low");
    s.ls = o.lenientNumber("ls");
    s.ltp = o.lenientNumber("ltp");
    s.oi = o.lenientNumber("oi");
    s.open = o.lenientNumber("open");
    s.tbq = o.lenientNumber("tbq");
    s.ts = o.lenientNumber("ts");
    s.tsq = o.lenientNumber("tsq");
    s.volume = o.lenientNumber("volume");
    s.oddLotTrade = o.number("oddLotTrade");
    s.tradeMargin = o.lenientNumber("tradeMargin");
    s.tradeTimingBy = o.number("tradeTimingBy");
    s.tradeTimingByValue = o.text("tradeTimingByValue");
    s.tradeAttribute = o.text("tradeAttribute");
    s.allowTrade = o.number("allowTrade");
    s.allowTradeValue = o.text("allowTradeValue");
    s.modifyStatus = o.boolean("modifyStatus");
    s.status = o.number("status");
    return s;
}

ordered_json GlobalSymbolData::toJson() const {
    // An ordered object keeps insertion order, so the sequence of assignments below is the key
    // order of the output. isUpdating is left out here and in fromJson, so it is false again after
    // a round trip.
    ordered_json out = ordered_json::object();
    out["symbolId"] = orNull(symbolId);
    out["symbolName"] = orNull(symbolName);
    out["symbolTitle"] = orNull(symbolTitle);
    out["exchangeId"] = orNull(exchangeId);
    out["exchangeName"] = orNull(exchangeName);
    out["expiryDate"] = orNull(expiryDate);
    out["description"] = orNull(description);
    out["lotSize"] = orNull(lotSize);
    out["ask"] = orNull(ask);
    out["bid"] = orNull(bid);
    out["ch"] = orNull(ch);
    out["chp"] = orNull(chp);
    out["close"] = orNull(close);
    out["high"] = orNull(high);
    out["low"] = orNull(low);
    out["ls"] = orNull(ls);
    out["ltp"] = orNull(ltp);
    out["oi"] = orNull(oi);
    out["open"] = orNull(open);
    out["tbq"] = orNull(tbq);
    out["ts"] = orNull(ts);
    out["tsq"] = orNull(tsq);
    out["volume"] = orNull(volume);
    out["oddLotTrade"] = orNull(oddLotTrade);
    out["tradeMargin"] = orNull(tradeMargin);
    out["tradeTimingBy"] = orNull(tradeTimingBy);
    out["tradeTimingByValue"] = orNull(tradeTimingByValue);
    out["tradeAttribute"] = orNull(tradeAttribute);
    out["allowTrade"] = orNull(allowTrade);
    out["allowTradeValue"] = orNull(allowTradeValue);
    out["modifyStatus"] = orNull(modifyStatus);
    out["status"] = orNull(status);
    return out;
}

bool operator==(const GlobalSymbolData& a, const GlobalSymbolData& b) {
    // Guards the dereferences below: past this line both ids are there. An id of 5 against no id
    // gives false.
    if (!a.symbolId || !b.symbolId) return !a.symbolId && !b.symbolId;
    // Integers are compared as integers because a double cannot hold each one above 2^53:
    // 9007199254740992 and 9007199254740993 would come out equal as doubles.
    if (a.symbolId->isInteger() && b.symbolId->isInteger()) return a.symbolId->toInt() == b.symbolId->toInt();
    return a.symbolId->toDouble() == b.symbolId->toDouble();
}

}  // namespace allSymbolListModelClass

// Pairs with the extern template in the header, which stops other units from instantiating the
// envelope; without this line its members would be undefined at link time. It stands outside the
// namespace because an explicit instantiation must sit in one that encloses the template.
template struct envelope::ListReply<allSymbolListModelClass::Meta, allSymbolListModelClass::GlobalSymbolData>;
