#pragma once

#include <QString>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "model/DateTime.h"
#include "model/Envelope.h"
#include "model/Json.h"
#include "model/LiveQuote.h"
#include "model/Meta.h"
#include "model/Num.h"
#include "model/SymbolIds.h"

// Orders and trades, pending or executed, as trade/list and the event channel deliver them, and the
// last-price log that refuses orders on a symbol whose price has stopped moving.
namespace myTradeListModelClass {

using Meta = meta::PagedMeta;

// One order or trade. Built by designated initializers (every wire field may be left out); whatever
// the wire fields, the live state below starts fresh.
struct TradeData {
    std::optional<Num> tradeId;
    std::optional<Num> userId;
    std::optional<QString> naOfUser;
    std::optional<Num> sequence;
    std::optional<QString> userName;
    std::optional<Num> symbolId;
    std::optional<QString> symbolName;  // quotes find the row by it
    std::optional<QString> symbolTitle;
    std::optional<Num> price;
    std::optional<Num> quantity;
    std::optional<QString> parentUserName;
    std::optional<Num> lotSize;
    std::optional<Num> totalQuantity;
    std::optional<Num> stopLoss;
    std::optional<Num> total;
    std::optional<QString> orderType;
    std::optional<QString> orderTypeValue;
    std::optional<QString> tradeType;  // "buy" or "sell"
    std::optional<QString> tradeTypeValue;
    std::optional<Num> exchangeId;
    std::optional<QString> exchangeName;
    std::optional<QString> productTypeMain;
    std::optional<QString> productType;
    std::optional<QString> productTypeValue;
    std::optional<Num> brokerageAmount;
    std::optional<QString> ipAddress;
    std::optional<QString> deviceId;
    std::optional<QString> orderMethod;
    std::optional<QString> status;
    // "" arrives for a date not set yet.
    std::optional<DateTime> createdAt;
    std::optional<DateTime> updatedAt;
    std::optional<DateTime> executionDateTime;
    std::optional<Num> profitLoss;
    std::optional<Num> oddLotTrade;
    std::optional<Num> referencePrice;

    // Live state, never on the wire.
    LiveQuote scriptData;
    bool isSelected = false;

    // Lists and every "trade" event hold these: read in one walk over the keys, in wire order.
    static constexpr json::Keys<35> keys{{"tradeId",         "userId",          "naOfUser",       "sequence",
                                          "userName",        "symbolId",        "symbolName",     "symbolTitle",
                                          "price",           "quantity",        "parentUserName", "lotSize",
                                          "totalQuantity",   "stopLoss",        "total",          "orderType",
                                          "orderTypeValue",  "tradeType",       "tradeTypeValue", "exchangeId",
                                          "exchangeName",    "productTypeMain", "productType",    "productTypeValue",
                                          "brokerageAmount", "ipAddress",       "deviceId",       "orderMethod",
                                          "status",          "createdAt",       "updatedAt",      "executionDateTime",
                                          "profitLoss",      "oddLotTrade",     "referencePrice"}};

    // Server numbers may arrive as numeric text; every other field must have its JSON kind.
    // The side of the row's last quote it trades at (the ask for a buy, the bid otherwise); 0.0 before
    // any quote.
    double currentPrice() const;

    static TradeData fromFields(const json::FieldSet& f);
    static TradeData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using MyTradeListModel = envelope::ListReply<Meta, TradeData>;

// When a symbol's last traded price was first seen at its current value. Local, never read.
struct LtpUpdateModel {
    std::optional<std::int64_t> symbolId;  // -1 in the market watch's log
    QString symbolTitle;                   // the quote's symbol name
    Num ltp;
    DateTime dateTime;

    nlohmann::ordered_json toJson() const;
};

// One screen's last-price log: at most one entry per symbol, in the order symbols were first seen.
class LtpLog {
public:
    // A live quote's last price, seen at `now`: a symbol's first entry is appended, a new price
    // replaces the entry in place, and the same price (2450 and 2450.0 alike) keeps the entry and its
    // time, so an entry's time is when the price last changed. `changedMeanwhile`: the quote stands
    // for several whose price moved among them, so the price changed now even when it is back where
    // the entry has it.
    void note(const QString& symbol, Num ltp, const DateTime& now, std::optional<std::int64_t> symbolId = std::nullopt,
              bool changedMeanwhile = false);

    const LtpUpdateModel* find(const QString& symbol) const;
    const std::vector<LtpUpdateModel>& entries() const { return entries_; }

    // Orders on `symbol` are refused when there is no entry for it, or when the whole seconds since
    // the price last changed reach `limitSeconds`.
    bool isStale(const QString& symbol, std::int64_t limitSeconds, const DateTime& now) const;
    // The rule of a symbol's tradeSecond, for every window that trades it: no check while it is absent
    // or 0; otherwise isStale with tradeSecond rounded up to whole seconds, since whole elapsed seconds
    // reach 0.5 only at 1 (truncating it would switch the check off).
    bool refusesOrder(const QString& symbol, const std::optional<Num>& tradeSecond, const DateTime& now) const;

private:
    std::vector<LtpUpdateModel> entries_;
    // A quote finds its entry without a scan.
    symbolIds::FirstRows index_;
};

}  // namespace myTradeListModelClass
