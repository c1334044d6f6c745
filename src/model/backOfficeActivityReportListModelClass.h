/*
 * Declares one row of the change log and the paged reply that holds such rows. The row is a plain
 * aggregate whose members mirror the wire keys by name; the matching source file ties each to its
 * key, so renaming a member means changing the table there too. Values whose type may vary are
 * held raw, while flags, dates and order types have fixed types. Most settings come as a pair, the
 * current value and an old one, and a reader has to compare the two to see what changed.
 */
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "model/AnyValue.h"
#include "model/DateTime.h"
#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"

// The back-office change log: changes to trading settings, symbols, groups and quantities, each
// with the new value and the old one. Most values are kept as the server sent them (a number, a
// text or a flag, whichever it is); the report window turns them into text.
namespace backOfficeActivityReportListModelClass {

using Meta = meta::PagedMeta;

// Built by designated initializers: every field may be named, and one left out stays empty (a value
// kept as received is then null).
struct BackOfficeActivityData {
    json::AnyValue backOfficeLogId;
    // The order within a pair varies: here the old value comes first, from exchangeName on mostly
    // the new one. Designated initializers must follow it, so oldStatus is named before status.
    json::AnyValue oldStatus;
    json::AnyValue oldStatusValue;
    json::AnyValue updatedByUserName;
    json::AnyValue updatedByName;
    json::AnyValue updatedById;
    json::AnyValue status;
    json::AnyValue statusValue;
    json::AnyValue oldName;
    json::AnyValue name;
    // Optional, so that a flag which was not sent can be told from one sent as false.
    std::optional<bool> oldHighLowSLLimitPercentage;
    std::optional<bool> highLowSLLimitPercentage;
    json::AnyValue exchangeId;
    json::AnyValue exchangeName;
    json::AnyValue oldExchangeName;
    json::AnyValue oldExchangeId;
    json::AnyValue symbolId;
    json::AnyValue symbolName;
    json::AnyValue tradeAttribute;
    json::AnyValue oldTradeAttribute;
    // A vector has no separate state for absent, so a missing list and an empty one look the same
    // here. The elements stay raw.
    std::vector<json::AnyValue> orderType;
    std::vector<json::AnyValue> oldOrderType;
    json::AnyValue highLowBetweenTradeLimit;
    json::AnyValue oldHighLowBetweenTradeLimit;
    json::AnyValue highLowBetweenTradeLimitValue;
    json::AnyValue oldHighLowBetweenTradeLimitValue;
    json::AnyValue oddLotTrade;
    json::AnyValue oldOddLotTrade;
    json::AnyValue oddLotTradeValue;
    json::AnyValue oldOddLotTradeValue;
    json::AnyValue brokerageType;
    json::AnyValue brokerageTypeValue;
    json::AnyValue oldBrokerageType;
    json::AnyValue oldBrokerageTypeValue;
    json::AnyValue brokeragePrice;
    json::AnyValue oldBrokeragePrice;
    json::AnyValue tradeMarginAmount;
    json::AnyValue oldTradeMarginAmount;
    json::AnyValue tradeMargin;
    json::AnyValue oldTradeMargin;
    json::AnyValue tradeSecond;
    json::AnyValue oldTradeSecond;
    json::AnyValue sequence;
    json::AnyValue oldSequence;
    json::AnyValue restrictAfterMarketOpenSLAndLimitMinutes;
    json::AnyValue oldRestrictAfterMarketOpenSLAndLimitMinutes;
    // The dates are parsed on reading, unlike the raw values around them, and may each be empty.
    std::optional<DateTime> expiryDate;
    std::optional<DateTime> oldExpiryDate;
    std::optional<DateTime> cutDate;
    std::optional<DateTime> oldCutDate;
    std::optional<DateTime> closeDate;
    std::optional<DateTime> oldCloseDate;
    std::optional<DateTime> launchDate;
    std::optional<DateTime> oldLaunchDate;
    // "new" is part of this setting's name and does not mark the new value; its old twin is
    // oldNewPositionSquareOffTimeLimit.
    json::AnyValue newPositionSquareOffTimeLimit;
    json::AnyValue oldNewPositionSquareOffTimeLimit;
    json::AnyValue intervalTime;
    json::AnyValue oldIntervalTime;
    json::AnyValue alertTotalQuantity;
    json::AnyValue oldAlertTotalQuantity;
    json::AnyValue masterName;
    json::AnyValue oldMasterName;
    json::AnyValue title;
    json::AnyValue oldTitle;
    json::AnyValue description;
    json::AnyValue oldDescription;
    json::AnyValue lotSize;
    json::AnyValue oldLotSize;
    json::AnyValue allowTrade;
    json::AnyValue oldAllowTrade;
    // Declared beside allowTrade, yet its key is among the last four in the table, as are those of
    // the old twin and the autoTickSizeValue pair. Moving members here does not change the JSON
    // order.
    json::AnyValue allowTradeValue;
    json::AnyValue oldAllowTradeValue;
    std::optional<bool> defaultInWatchlist;
    std::optional<bool> oldDefaultInWatchlist;
    json::AnyValue autoTickSize;
    json::AnyValue oldAutoTickSize;
    json::AnyValue autoTickSizeValue;
    json::AnyValue oldAutoTickSizeValue;
    json::AnyValue groupDefault;
    json::AnyValue oldGroupDefault;
    json::AnyValue remark;
    json::AnyValue oldRemark;
    json::AnyValue leverageId;
    json::AnyValue oldLeverageId;
    json::AnyValue updatedBy;
    json::AnyValue logStatus;
    std::optional<DateTime> createdAt;
    // From here to groupName the members have no old twin.
    json::AnyValue userName;
    json::AnyValue naOfUser;
    json::AnyValue userId;
    json::AnyValue groupId;
    json::AnyValue groupName;
    // New and old alternate again from here to the end, new first.
    json::AnyValue quantityMax;
    json::AnyValue oldQuantityMax;
    json::AnyValue lotMax;
    json::AnyValue oldLotMax;
    json::AnyValue breakQuantity;
    json::AnyValue oldBreakQuantity;
    json::AnyValue breakUpLot;
    json::AnyValue oldBreakUpLot;

    // Static and returning by value: the row is built whole from the object, with no earlier state
    // to merge.
    static BackOfficeActivityData fromJson(const json::Object& o);
    // The dates as ISO-8601 text, the order-type lists as arrays.
    nlohmann::ordered_json toJson() const;
};

using BackOfficeActivityReportListModel = envelope::ListReply<Meta, BackOfficeActivityData>;

}  // namespace backOfficeActivityReportListModelClass
