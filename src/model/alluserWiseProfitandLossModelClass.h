#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "model/DateTime.h"
#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"
#include "model/profitLossListModelClass.h"
#include "model/tabWiseSymbolListModelClass.h"

// The profit and loss of every user of a down-line, over a period when one is asked for: realised
// profit and loss, brokerage and the account figures per user, with the open positions and their
// symbols. The report computes the live figures from quotes.
namespace alluserWiseProfitandLossModelClass {

using Meta = meta::PagedNumberMeta;

// One user row. Numbers may arrive as numeric text; one that is no number reads as none. Built by
// designated initializers (every wire field may be left out); the live figures always start at zero.
struct AllUserWiseProfitLossData {
    std::optional<Num> userId;
    std::optional<Num> parentId;
    std::optional<Num> role;
    std::optional<QString> roleName;
    std::optional<QString> userName;
    std::optional<QString> name;
    std::optional<QString> parentUserName;
    std::optional<Num> profitLoss;
    std::optional<Num> brokerageTotal;
    std::optional<DateTime> createdAt;
    std::vector<profitLossListModelClass::ChildUserDataPosition> childUserDataPosition;
    std::vector<tabWiseSymbolListModelClass::SymbolData> symbolData;
    // Live, from quotes; never on the wire.
    Num m2mTotal = Num::integer(0);
    Num netPL = Num::integer(0);
    // The account figures: read as 0 when absent or null, as none when text that is no number.
    std::optional<Num> credit;
    std::optional<Num> equity;
    std::optional<Num> marginBalance;
    std::optional<Num> usedMargin;
    std::optional<Num> freeMargin;
    std::optional<Num> marginLevel;
    std::optional<Num> tradeMarginBalance;
    std::optional<Num> userPositionTotalVolume;

    static constexpr json::Keys<20> keys{{"userId",
                                          "parentId",
                                          "role",
                                          "roleName",
                                          "userName",
                                          "name",
                                          "parentUserName",
                                          "profitLoss",
                                          "brokerageTotal",
                                          "createdAt",
                                          "childUserDataPosition",
                                          "symbolData",
                                          "credit",
                                          "equity",
                                          "marginBalance",
                                          "usedMargin",
                                          "freeMargin",
                                          "marginLevel",
                                          "tradeMarginBalance",
                                          "userPositionTotalVolume"}};
    static AllUserWiseProfitLossData fromFields(const json::FieldSet& f);
    static AllUserWiseProfitLossData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using AllUserWiseProfitAndLossModel = envelope::ListReply<Meta, AllUserWiseProfitLossData>;

}  // namespace alluserWiseProfitandLossModelClass
