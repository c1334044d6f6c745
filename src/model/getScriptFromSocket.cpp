#include "model/getScriptFromSocket.h"

namespace getScriptFromSocket {

using json::orNull;
using nlohmann::ordered_json;

namespace {

Num price(const json::Object& o, std::string_view key) { return o.number(key).value_or(Num::real(0)); }

// Names and symbols come again with every quote of their symbol.
QString textOrEmpty(const json::Object& o, std::string_view key) { return o.recurringText(key).value_or(QString()); }

// A date that does not read is no date; only a value that is not text fails.
std::optional<DateTime> lenientDate(const json::Object& o, std::string_view key) {
    std::optional<std::string_view> text = o.textView(key);
    if (!text) return std::nullopt;
    return DateTime::parseIso(*text);
}

std::shared_ptr<const Depth> depthOf(const json::Object& o) {
    std::optional<Depth> d = o.record<Depth>("depth");
    if (!d) return nullptr;
    return std::make_shared<const Depth>(std::move(*d));
}

}  // namespace

Buy Buy::fromJson(const json::Object& o) { return {o.number("orders"), o.number("price"), o.number("quantity")}; }

ordered_json Buy::toJson() const {
    return {{"orders", orNull(orders)}, {"price", orNull(price)}, {"quantity", orNull(quantity)}};
}

Depth Depth::fromJson(const json::Object& o) { return {o.list<Buy>("buy"), o.list<Buy>("sell")}; }

ordered_json Depth::toJson() const { return {{"buy", json::listToJson(buy)}, {"sell", json::listToJson(sell)}}; }

// Each member is initialised straight from what reads it, in wire order, never assigned afterwards:
// copying a value just returned would wait on the stores that wrote it.
ScriptData ScriptData::fromJson(const json::Object& o) {
    return {
        .bid = price(o, "bid"),
        .ask = price(o, "ask"),
        .ch = price(o, "ch"),
        .chp = price(o, "chp"),
        .ltp = price(o, "ltp"),
        .open = price(o, "open"),
        .high = price(o, "high"),
        .low = price(o, "low"),
        .close = price(o, "close"),
        .volume = o.number("volume"),
        .oi = o.number("oi"),
        .tbq = o.number("tbq"),
        .tsq = o.number("tsq"),
        .ts = o.number("ts"),
        .ls = o.number("ls"),
        .lc = o.number("lc"),
        .uc = o.number("uc"),
        .strikePrice = o.number("strikePrice"),
        .expiry = lenientDate(o, "expiry"),
        .exchange = textOrEmpty(o, "exchange"),
        .name = textOrEmpty(o, "name"),
        .masterName = textOrEmpty(o, "masterName"),
        .instrumentType = textOrEmpty(o, "instrumentType"),
        .symbol = textOrEmpty(o, "symbol"),
        .depth = depthOf(o),
        .ltt = lenientDate(o, "ltt"),
    };
}

ordered_json ScriptData::toJson() const {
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
    out["depth"] = depth ? depth->toJson() : ordered_json(nullptr);
    out["ltt"] = orNull(ltt);
    return out;
}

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
    expiry = other.expiry;
    exchange = other.exchange;
    name = other.name;
    symbol = other.symbol;
    depth = other.depth;
    tickTime = other.tickTime;
}

GetScriptFromSocket GetScriptFromSocket::fromJson(const json::Object& o) {
    return {o.boolean("status"), o.text("message"), o.record<ScriptData>("data")};
}

ordered_json GetScriptFromSocket::toJson() const {
    return {{"status", orNull(status)}, {"message", orNull(message)}, {"data", orNull(data)}};
}

}  // namespace getScriptFromSocket
