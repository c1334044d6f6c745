#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/DateTime.h"
#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"

// The symbol master: the shared symbol list behind the symbol drop-downs and the market watch's
// symbol picker.
namespace allSymbolListModelClass {

using Meta = meta::SymbolListMeta;

// One tradable symbol. A row made here (the screens' empty symbol selection) has every field absent.
struct GlobalSymbolData {
    std::optional<Num> symbolId;
    std::optional<QString> symbolName;
    std::optional<QString> symbolTitle;  // what the drop-downs show
    std::optional<Num> exchangeId;
    std::optional<QString> exchangeName;
    std::optional<DateTime> expiryDate;
    std::optional<QString> description;
    std::optional<Num> lotSize;
    std::optional<Num> ask;
    std::optional<Num> bid;
    std::optional<Num> ch;
    std::optional<Num> chp;
    std::optional<Num> close;
    std::optional<Num> high;
    std::optional<Num> low;
    std::optional<Num> ls;
    std::optional<Num> ltp;
    std::optional<Num> oi;
    std::optional<Num> open;
    std::optional<Num> tbq;
    std::optional<Num> ts;
    std::optional<Num> tsq;
    std::optional<Num> volume;
    std::optional<Num> oddLotTrade;  // 1: lots may be fractional
    std::optional<Num> tradeMargin;
    std::optional<Num> tradeTimingBy;
    std::optional<QString> tradeTimingByValue;
    std::optional<QString> tradeAttribute;
    std::optional<Num> allowTrade;
    std::optional<QString> allowTradeValue;
    std::optional<bool> modifyStatus;
    std::optional<Num> status;
    // Set by the market watch's picker while it adds the symbol to, or removes it from, the current tab.
    bool isUpdating = false;

    static GlobalSymbolData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;

    // Rows are the same symbol when their ids are numerically equal (5 and 5.0 alike); two rows without
    // an id are the same, so the empty selection matches any id-less row.
    friend bool operator==(const GlobalSymbolData& a, const GlobalSymbolData& b);
};

using AllSymbolListModel = envelope::ListReply<Meta, GlobalSymbolData>;

}  // namespace allSymbolListModelClass

// Compiled once, in the model library.
extern template struct envelope::ListReply<allSymbolListModelClass::Meta, allSymbolListModelClass::GlobalSymbolData>;
