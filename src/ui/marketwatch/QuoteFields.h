#pragma once

#include <cstdint>
#include <cstring>

#include "model/getScriptFromSocket.h"

// Which fields of a row's quote changed, so a grid repaints only the cells that show them.
namespace quoteFields {

enum Field : std::uint32_t {
    Bid = 1u << 0,
    Ask = 1u << 1,
    Ch = 1u << 2,
    Chp = 1u << 3,
    Ltp = 1u << 4,
    Open = 1u << 5,
    High = 1u << 6,
    Low = 1u << 7,
    Close = 1u << 8,
    Volume = 1u << 9,
    Oi = 1u << 10,
    Tbq = 1u << 11,
    Tsq = 1u << 12,
    Ts = 1u << 13,
    Ls = 1u << 14,
    Lc = 1u << 15,
    Uc = 1u << 16,
    StrikePrice = 1u << 17,
    Expiry = 1u << 18,
    Exchange = 1u << 19,
    Name = 1u << 20,
    MasterName = 1u << 21,
    InstrumentType = 1u << 22,
    Symbol = 1u << 23,
    Depth = 1u << 24,
    Ltt = 1u << 25,
    TickTime = 1u << 26,
};
using Set = std::uint32_t;
inline constexpr Set all = (1u << 27) - 1;

// The fields whose values differ; a number that came as 2450 and then as 2450.0 differs, as its
// text does. Inline: every quote of a shown symbol asks it.
inline Set changed(const getScriptFromSocket::ScriptData& a, const getScriptFromSocket::ScriptData& b) {
    // Texts of one quote and the next are mostly other copies of the same characters.
    const auto differs = [](const QString& x, const QString& y) {
        return x.size() != y.size() ||
               (x.constData() != y.constData() &&
                std::memcmp(x.constData(), y.constData(), std::size_t(x.size()) * sizeof(QChar)) != 0);
    };
    Set out = 0;
    out |= a.bid != b.bid ? Set(Bid) : 0;
    out |= a.ask != b.ask ? Set(Ask) : 0;
    out |= a.ch != b.ch ? Set(Ch) : 0;
    out |= a.chp != b.chp ? Set(Chp) : 0;
    out |= a.ltp != b.ltp ? Set(Ltp) : 0;
    out |= a.open != b.open ? Set(Open) : 0;
    out |= a.high != b.high ? Set(High) : 0;
    out |= a.low != b.low ? Set(Low) : 0;
    out |= a.close != b.close ? Set(Close) : 0;
    out |= a.volume != b.volume ? Set(Volume) : 0;
    out |= a.oi != b.oi ? Set(Oi) : 0;
    out |= a.tbq != b.tbq ? Set(Tbq) : 0;
    out |= a.tsq != b.tsq ? Set(Tsq) : 0;
    out |= a.ts != b.ts ? Set(Ts) : 0;
    out |= a.ls != b.ls ? Set(Ls) : 0;
    out |= a.lc != b.lc ? Set(Lc) : 0;
    out |= a.uc != b.uc ? Set(Uc) : 0;
    out |= a.strikePrice != b.strikePrice ? Set(StrikePrice) : 0;
    out |= a.expiry != b.expiry ? Set(Expiry) : 0;
    out |= differs(a.exchange, b.exchange) ? Set(Exchange) : 0;
    out |= differs(a.name, b.name) ? Set(Name) : 0;
    out |= differs(a.masterName, b.masterName) ? Set(MasterName) : 0;
    out |= differs(a.instrumentType, b.instrumentType) ? Set(InstrumentType) : 0;
    out |= differs(a.symbol, b.symbol) ? Set(Symbol) : 0;
    // Depths are never changed in place: another one is another depth.
    out |= a.depth != b.depth ? Set(Depth) : 0;
    out |= a.ltt != b.ltt ? Set(Ltt) : 0;
    out |= a.tickTime != b.tickTime ? Set(TickTime) : 0;
    return out;
}

}  // namespace quoteFields
