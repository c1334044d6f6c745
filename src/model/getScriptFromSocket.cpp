/*
 * Turns quote stream messages into typed quotes with market depth, and back into JSON. Each type
 * has a fixed key table: fromJson wraps the object in Fields over that table and hands it to
 * fromFields, which reads values by their position in it. A message holds an optional quote, and a
 * quote points to a shared, read-only depth. copyObject then lets an existing row take over a
 * newer quote without being replaced.
 */
#include "model/getScriptFromSocket.h"

namespace getScriptFromSocket {

using json::orNull;
using nlohmann::ordered_json;

namespace {

// The index comes from the type's key table. A missing price becomes 0.0, so after reading, a
// price that was not sent looks the same as a real zero.
Num price(const json::FieldSet& f, std::size_t at) { return f.number(at).value_or(Num::real(0)); }

// Names and symbols come again with every quote of their symbol.
QString textOrEmpty(const json::FieldSet& f, std::size_t at) { return f.recurringText(at).value_or(QString()); }

// A date that does not read is no date; only a value that is not text fails.
std::optional<DateTime> lenientDate(const json::FieldSet& f, std::size_t at) {
    // The text is parsed through a view, with no QString built for it.
    std::optional<std::string_view> text = f.textView(at);
    if (!text) return std::nullopt;
    return DateTime::parseIso(*text);
}

}  // namespace

Buy Buy::fromFields(const json::FieldSet& f) {
    return {f.number(keys("orders")), f.number(keys("price")), f.number(keys("quantity"))};
}

// Only adapts the input; the field mapping lives in fromFields, so both entry points read alike.
Buy Buy::fromJson(const json::Object& o) { return fromFields(json::Fields(o, keys)); }

ordered_json Buy::toJson() const {
    return {{"orders", orNull(orders)}, {"price", orNull(price)}, {"quantity", orNull(quantity)}};
}

Depth Depth::fromFields(const json::FieldSet& f) {
    // Levels holds five entries inline; a longer side still fits but moves to the heap.
    return {f.list<Buy, Levels>(keys("buy")), f.list<Buy, Levels>(keys("sell"))};
}

Depth Depth::fromJson(const json::Object& o) { return fromFields(json::Fields(o, keys)); }

ordered_json Depth::toJson() const { return {{"buy", json::rangeToJson(buy)}, {"sell", json::rangeToJson(sell)}}; }

ScriptData ScriptData::fromJson(const json::Object& o) { return fromFields(json::Fields(o, keys)); }

// Each member is initialised straight from what reads it, in wire order, never assigned afterwards:
// copying a value just returned would wait on the stores that wrote it.
ScriptData ScriptData::fromFields(const json::FieldSet& f) {
    // A short alias for the key table; k("bid") yields the position of that key.
    constexpr const auto& k = keys;
    // Designated initialisers must follow the declaration order, and they are evaluated in that
    // order. Each one replaces the member's default, so a quote without volume ends up with none,
    // not the 0.0 of a quote made here. tickTime is not listed and stays absent.
    return {
        .bid = price(f, k("bid")),
        .ask = price(f, k("ask")),
        .ch = price(f, k("ch")),
        .chp = price(f, k("chp")),
        .ltp = price(f, k("ltp")),
        .open = price(f, k("open")),
        .high = price(f, k("high")),
        .low = price(f, k("low")),
        .close = price(f, k("close")),
        .volume = f.number(k("volume")),
        .oi = f.number(k("oi")),
        .tbq = f.number(k("tbq")),
        .tsq = f.number(k("tsq")),
        .ts = f.number(k("ts")),
        .ls = f.number(k("ls")),
        .lc = f.number(k("lc")),
        .uc = f.number(k("uc")),
        .strikePrice = f.number(k("strikePrice")),
        .expiry = lenientDate(f, k("expiry")),
        .exchange = textOrEmpty(f, k("exchange")),
        .name = textOrEmpty(f, k("name")),
        .masterName = textOrEmpty(f, k("masterName")),
        .instrumentType = textOrEmpty(f, k("instrumentType")),
        .symbol = textOrEmpty(f, k("symbol")),
        .depth = f.sharedRecord<Depth>(k("depth")),
        .ltt = lenientDate(f, k("ltt")),
    };
}

ordered_json ScriptData::toJson() const {
    // tickTime is left out on purpose of the wire format, and the prices need no null case because
    // they are plain Num values.
    ordered_json out = ordered_json::object();
    out["bid"] = json::toJson(bid);
    out["ask"] = json::toJson(ask);
    out["ch"] = json::toJson(ch);
    out["chp"] = json::toJson(chp);
    out["ltp"] = json::toJson(ltp);
    out["open"] = json::toJson(open);
    out["high"] = json::toJson(high);
    out["low"] = json::toJson(low);
    out["close"] = json::toJson(close);
    out["volume"] = orNull(volume);
    out["oi"] = orNull(oi);
    out["tbq"] = orNull(tbq);
    out["tsq"] = orNull(tsq);
    out["ts"] = orNull(ts);
    out["ls"] = orNull(ls);
    out["lc"] = orNull(lc);
    out["uc"] = orNull(uc);
    out["strikePrice"] = orNull(strikePrice);
    out["expiry"] = orNull(expiry);
    out["exchange"] = json::toJson(exchange);
    out["name"] = json::toJson(name);
    out["masterName"] = json::toJson(masterName);
    out["instrumentType"] = json::toJson(instrumentType);
    out["symbol"] = json::toJson(symbol);
    // The depth is a pointer that may be null, so it is tested before its own toJson is called.
    out["depth"] = depth ? depth->toJson() : ordered_json(nullptr);
    out["ltt"] = orNull(ltt);
    return out;
}

// Copies member by member because a whole assignment would overwrite the fields the row keeps. A
// new member has to be added here by hand, or rows will go on showing its old value.
void ScriptData::copyObject(const ScriptData& other) {
    bid = other.bid;
    ask = other.ask;
    ch = other.ch;
    chp = other.chp;
    ltp = other.ltp;
    open = other.open;
    high = other.high;
    low = other.low;
    close = other.close;
    volume = other.volume;
    oi = other.oi;
    tbq = other.tbq;
    tsq = other.tsq;
    ts = other.ts;
    ls = other.ls;
    lc = other.lc;
    uc = other.uc;
    // The expiry follows the newer quote, even when that quote has none, while the strike price is
    // left as it was.
    expiry = other.expiry;
    // Texts of one symbol are usually shared already; assigning them anyway costs two atomic counts.
    if (!exchange.isSharedWith(other.exchange)) exchange = other.exchange;
    if (!name.isSharedWith(other.name)) name = other.name;
    if (!symbol.isSharedWith(other.symbol)) symbol = other.symbol;
    // Copies only the pointer; the row's former depth is freed once no other quote holds it.
    depth = other.depth;
    tickTime = other.tickTime;
}

GetScriptFromSocket GetScriptFromSocket::fromFields(const json::FieldSet& f) {
    // Fills the first three members by position. The rest keep their defaults: no previous quote,
    // no price change meanwhile, and symbol number -1.
    return {f.boolean(keys("status")), f.text(keys("message")), f.record<ScriptData>(keys("data"))};
}

GetScriptFromSocket GetScriptFromSocket::fromJson(const json::Object& o) { return fromFields(json::Fields(o, keys)); }

ordered_json GetScriptFromSocket::toJson() const {
    // Only the three wire members are written, so the stream's own bookkeeping does not survive a
    // round trip through JSON.
    return {{"status", orNull(status)}, {"message", orNull(message)}, {"data", orNull(data)}};
}

}  // namespace getScriptFromSocket
