#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/DateTime.h"
#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"

// The user change log: per change of a user (status, flags, brokerage, leverage, name, phone, group,
// parent) the new and the old value, most with the server's display text beside them.
namespace userLogListModelClass {

// The server may count the log in a real.
using Meta = meta::PagedRealCountMeta;

struct UserLogData {
    std::optional<Num> logId;
    std::optional<Num> userId;
    std::optional<QString> userName;
    std::optional<Num> parentId;
    std::optional<Num> oldParentId;
    std::optional<QString> oldParentName;
    std::optional<QString> parentName;
    std::optional<Num> oldStatus;  // a JSON number only, unlike status
    std::optional<QString> oldStatusValue;
    std::optional<Num> status;
    std::optional<QString> statusValue;
    std::optional<Num> oldAutoSquareOff;
    std::optional<QString> oldAutoSquareOffValue;
    std::optional<Num> autoSquareOff;
    std::optional<QString> autoSquareOffValue;
    std::optional<bool> oldViewOnly;
    std::optional<QString> oldViewOnlyValue;
    std::optional<bool> fifteenDays;  // no old value is logged for it
    std::optional<QString> fifteenDaysValue;
    std::optional<bool> viewOnly;
    std::optional<QString> viewOnlyValue;
    std::optional<bool> oldBet;
    std::optional<QString> oldBetValue;
    std::optional<bool> bet;
    std::optional<QString> betValue;
    std::optional<bool> oldCloseOnly;
    std::optional<QString> oldCloseOnlyValue;
    std::optional<bool> closeOnly;
    std::optional<QString> closeOnlyValue;
    std::optional<bool> oldUpdatedBy;
    std::optional<Num> updatedBy;
    std::optional<QString> updatedByName;
    std::optional<QString> logStatus;  // which pair of values the entry is about
    std::optional<DateTime> createdAt;
    std::optional<Num> userWiseBrokerageId;
    std::optional<QString> exchangeName;
    std::optional<Num> symbolId;
    std::optional<QString> symbolName;
    std::optional<QString> brokerageType;
    std::optional<QString> brokerageTypeValue;
    std::optional<QString> oldName;
    std::optional<QString> name;
    std::optional<QString> oldPhone;
    std::optional<QString> phone;
    std::optional<QString> oldGroupName;
    std::optional<QString> groupName;
    std::optional<Num> oldLeverage;
    std::optional<Num> leverage;
    std::optional<Num> brokeragePrice;
    std::optional<Num> oldBrokeragePrice;

    static UserLogData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using UserLogListModel = envelope::ListReply<Meta, UserLogData>;

}  // namespace userLogListModelClass
