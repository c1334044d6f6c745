#pragma once

#include <QString>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "model/DateTime.h"
#include "model/Json.h"
#include "model/Num.h"
#include "model/exchangeAllowModelClass.h"

// The user-creation form's broker record.
namespace brokerListModelClass {

// An empty stand-in the form holds as an observable value; nothing fills it, so every field stays absent.
// The fields carry the user record's names and types.
struct BrokerListModelData {
    std::optional<std::int64_t> status;
    std::optional<Num> userId;
    std::optional<QString> name;
    std::optional<QString> userName;
    std::optional<QString> phone;
    std::optional<Num> credit;
    std::optional<QString> remark;
    std::optional<Num> profitAndLossSharing;
    std::optional<Num> profitAndLossSharingDownLine;
    std::optional<Num> brkSharing;
    std::optional<Num> brkSharingDownLine;
    std::vector<exchangeAllowModelClass::ExchangeAllow> exchangeAllow;
    std::vector<nlohmann::ordered_json> highLowBetweenTradeLimit;
    std::optional<bool> firstLogin;
    std::optional<bool> changePasswordOnFirstLogin;
    std::optional<Num> role;
    std::optional<Num> parentId;
    std::optional<bool> bet;
    std::optional<bool> closeOnly;
    std::optional<bool> marginSquareOff;
    std::optional<bool> freshStopLoss;
    std::optional<std::int64_t> cmpOrder;
    std::optional<QString> cmpOrderValue;
    std::optional<std::int64_t> manualOrder;
    std::optional<QString> manualOrderValue;
    std::optional<std::int64_t> addMaster;
    std::optional<QString> addMasterValue;
    std::optional<std::int64_t> modifyOrder;
    std::optional<QString> modifyOrderValue;
    std::optional<std::int64_t> autoSquareOff;
    std::optional<QString> autoSquareOffValue;
    std::optional<std::int64_t> noOfLogin;
    std::optional<DateTime> lastLoginTime;
    std::optional<DateTime> lastLogoutTime;
    std::optional<QString> leverage;
    std::optional<std::int64_t> cutOff;
    std::optional<std::int64_t> intraday;
    std::optional<QString> intradayValue;

    // Only ever written; the two lists go out as arrays, the rest as null.
    nlohmann::ordered_json toJson() const;

    // Any two are the same, so assigning a fresh one to the form's observable is no change.
    friend bool operator==(const BrokerListModelData&, const BrokerListModelData&) { return true; }
};

}  // namespace brokerListModelClass
