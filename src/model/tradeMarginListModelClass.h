#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/DateTime.h"
#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"

// Symbols with their margin settings, trade timing and trade permission: the trade margin list, and
// one user's symbol margins for the user window.
namespace tradeMarginListModelClass {

using Meta = meta::PagedMeta;

// One symbol's margins. Built by designated initializers (every wire field may be left out); the
// check box always starts clear.
struct TradeMarginData {
    // Numbers may come as numeric text; one that is no number reads as none, except the two margins,
    // which read as 0.
    std::optional<Num> symbolId;
    std::optional<QString> symbolName;  // the quote stream's name
    std::optional<QString> symbolTitle;
    std::optional<Num> exchangeId;
    std::optional<QString> exchangeName;
    std::optional<DateTime> expiryDate;
    std::optional<QString> description;
    std::optional<Num> lotSize;
    std::optional<Num> tradeMargin;
    std::optional<Num> tradeTimingBy;  // a JSON number only
    std::optional<Num> tradeMarginAmount;
    std::optional<QString> tradeTimingByValue;
    std::optional<QString> tradeAttribute;
    std::optional<Num> allowTrade;
    std::optional<QString> allowTradeValue;
    std::optional<bool> modifyStatus;
    std::optional<Num> status;

    bool isSelected = false;  // the row's check box; never written

    std::optional<QString> brokerageType;
    // The user's own setting: what the margin update sends. Read, never written.
    std::optional<Num> userWiseSymbolMarginId;

    // A list holds up to 100,000 of them: read in one walk over the keys, in wire order.
    static constexpr json::Keys<19> keys{
        {"symbolId", "symbolName", "symbolTitle", "exchangeId", "exchangeName", "expiryDate", "description", "lotSize",
         "tradeMargin", "tradeTimingBy", "tradeMarginAmount", "tradeTimingByValue", "tradeAttribute", "allowTrade",
         "allowTradeValue", "modifyStatus", "status", "brokerageType", "userWiseSymbolMarginId"}};
    static TradeMarginData fromFields(const json::FieldSet& f);
    static TradeMarginData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using TradeMarginListModel = envelope::ListReply<Meta, TradeMarginData>;

}  // namespace tradeMarginListModelClass
