#pragma once

#include <QString>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "model/DateTime.h"
#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"

// The symbols of one watch-list tab, as the server describes them: identities, trading limits and a
// snapshot of the quote.
namespace tabWiseSymbolListModelClass {

using Meta = meta::MessageMeta;

// One depth level (either side). Same JSON as the quote's level, but a type of its own.
struct Buy {
    std::optional<Num> orders;
    std::optional<Num> price;
    std::optional<Num> quantity;

    static Buy fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

struct Depth {
    std::vector<Buy> buy;
    std::vector<Buy> sell;

    static Depth fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

// Numbers arrive as JSON numbers or numeric text and are read leniently; four fields fall back to a
// second key when the first is missing.
struct SymbolData {
    std::optional<Num> id;
    std::optional<Num> userTabSymbolId;  // the tab entry; deleting the symbol from the tab sends it
    std::optional<Num> userTabId;
    std::optional<Num> userId;
    std::optional<Num> symbolId;
    std::optional<QString> symbolName;
    std::optional<QString> symbolTitle;
    std::optional<Num> exchangeId;
    std::optional<Num> status;
    std::optional<Num> lotSize;
    std::optional<Num> bid;
    std::optional<Num> ask;
    std::optional<Num> ch;
    std::optional<Num> chp;
    std::optional<Num> ltp;
    std::optional<Num> open;
    std::optional<Num> high;
    std::optional<Num> low;
    std::optional<Num> close;
    std::optional<Num> volume;
    std::optional<Num> oi;
    std::optional<Num> tbq;
    std::optional<Num> tsq;
    std::optional<Num> ts;
    std::optional<Num> ls;
    std::optional<Num> strikePrice;
    std::optional<Num> oddLotTrade;
    std::optional<DateTime> expiry;  // "expiry", else "expiryDate"
    QString exchange;                // "exchange", else "exchangeName"
    QString name;                    // "name", else "symbolTitle"
    std::optional<QString> instrumentType;
    QString symbol;  // "symbol", else "symbolName"; the key quotes are matched by
    std::optional<QString> masterName;
    std::optional<Depth> depth;
    std::optional<Num> tradeMargin;
    std::optional<QString> tradeAttribute;
    std::optional<Num> allowTrade;
    std::optional<QString> allowTradeValue;
    std::optional<Num> quantityMax;
    std::optional<Num> lotMax;
    std::optional<Num> breakQuantity;
    std::optional<Num> breakUpLot;
    // Seconds a quote may stay unchanged before the order window refuses to trade on it; 0 is no limit.
    std::optional<Num> tradeSecond;

    // Read in one walk over the keys, in the order the server writes them: the profit-and-loss replies
    // carry thousands of these. Both keys of each pair with a fallback are listed.
    static constexpr json::Keys<45> keys{{"id",
                                          "userTabSymbolId",
                                          "userTabId",
                                          "userId",
                                          "symbolId",
                                          "symbolName",
                                          "symbolTitle",
                                          "masterName",
                                          "exchangeId",
                                          "status",
                                          "lotSize",
                                          "bid",
                                          "ask",
                                          "ch",
                                          "chp",
                                          "ltp",
                                          "open",
                                          "high",
                                          "low",
                                          "close",
                                          "volume",
                                          "oi",
                                          "tbq",
                                          "tsq",
                                          "ts",
                                          "ls",
                                          "strikePrice",
                                          "expiry",
                                          "expiryDate",
                                          "exchange",
                                          "exchangeName",
                                          "name",
                                          "instrumentType",
                                          "symbol",
                                          "depth",
                                          "oddLotTrade",
                                          "tradeMargin",
                                          "tradeAttribute",
                                          "allowTrade",
                                          "allowTradeValue",
                                          "quantityMax",
                                          "lotMax",
                                          "breakQuantity",
                                          "breakUpLot",
                                          "tradeSecond"}};
    static SymbolData fromFields(const json::FieldSet& f);
    static SymbolData fromJson(const json::Object& o);
    // The market watch turns a symbol into a quote row by reading this output as a quote, so the
    // expiry goes out as the empty text (never null) when there is none.
    nlohmann::ordered_json toJson() const;

    // Symbols are the same when their symbol texts are.
    friend bool operator==(const SymbolData& a, const SymbolData& b) { return a.symbol == b.symbol; }
};

using TabWiseSymbolListModel = envelope::ListReply<Meta, SymbolData>;

}  // namespace tabWiseSymbolListModelClass

// Compiled once, in the model library.
extern template struct envelope::ListReply<tabWiseSymbolListModelClass::Meta, tabWiseSymbolListModelClass::SymbolData>;
