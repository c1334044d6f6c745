#pragma once

#include <QString>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/DateTime.h"
#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"

// One user's brokerage settings, per exchange (user-wise-exchange/list) or per symbol
// (user-wise-brokerage/list), for the user window's brokerage tab.
namespace userwiseBrokerageListModelClass {

using Meta = meta::PagedMeta;

// Ids, status and texts must come in their own JSON kinds; only the price may be numeric text.
struct userWiseBrokerageData {
    std::optional<std::int64_t> userWiseExchangeId;   // the per-exchange setting
    std::optional<std::int64_t> userWiseBrokerageId;  // the per-symbol setting
    std::optional<std::int64_t> exchangeId;
    std::optional<QString> exchangeName;
    std::optional<std::int64_t> userId;
    std::optional<QString> userName;
    std::optional<QString> brokerageTurnoverwise;  // a text on the wire, not a number
    std::optional<QString> brokerageSymbolwiseAmount;
    std::optional<Num> brokeragePrice;
    std::optional<std::int64_t> symbolId;
    std::optional<QString> symbolName;
    std::optional<std::int64_t> status;
    std::optional<DateTime> createdAt;
    std::optional<DateTime> updatedAt;

    bool isRowSelected = false;  // the row's check box; never written

    // A list holds up to a million rows: read in one walk over the keys, in the order the list sends them.
    static constexpr json::Keys<14> keys{{"userWiseExchangeId", "userWiseBrokerageId", "exchangeId", "exchangeName",
                                          "userId", "userName", "brokerageTurnoverwise", "brokerageSymbolwiseAmount",
                                          "brokeragePrice", "symbolId", "symbolName", "status", "createdAt",
                                          "updatedAt"}};
    static userWiseBrokerageData fromFields(const json::FieldSet& f);
    static userWiseBrokerageData fromJson(const json::Object& o);
    // The server's own key order, which is not the order above: the price before the two brokerage
    // texts and the symbol last.
    nlohmann::ordered_json toJson() const;
};

using UserWiseBrokerageListModel = envelope::ListReply<Meta, userWiseBrokerageData>;

}  // namespace userwiseBrokerageListModelClass
