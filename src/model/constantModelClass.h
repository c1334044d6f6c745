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

// The server constants: the option lists of the drop-downs and a few session facts, fetched once
// per session and read in place by the screens.
namespace constantModelClass {

using Meta = meta::MessageMeta;

// A drop-down option whose id is text.
struct Type {
    std::optional<QString> name;
    std::optional<QString> id;

    static Type fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;

    // Drop-downs find their selection by id alone, so "ALL" (the empty id) matches any option with
    // the empty id.
    friend bool operator==(const Type& a, const Type& b) { return a.id == b.id; }
};

// A drop-down option whose id is an integer.
struct AddMaster {
    std::optional<QString> name;
    std::optional<std::int64_t> id;

    static AddMaster fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;

    // By name alone: the "ALL" entry has no id, yet must match a server "ALL" that has one.
    friend bool operator==(const AddMaster& a, const AddMaster& b) { return a.name == b.name; }
};

struct RoleDatum {
    std::optional<Num> status;
    std::optional<Num> roleId;
    std::optional<QString> name;
    std::optional<DateTime> createdAt;
    std::optional<DateTime> updatedAt;

    static RoleDatum fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

struct SettingData {
    std::optional<QString> banMessage;
    std::optional<Num> settingId;
    std::optional<QString> rulesAndRegulations;  // HTML
    std::optional<std::int64_t> status;

    static SettingData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

// The reader puts an "ALL" option first in the filter lists, so filter drop-downs offer it as they
// stand; lists that pick a real value (leverage, bill type, log type, ...) carry none.
struct ConstantData {
    std::vector<QString> tradeAttribute;
    std::vector<AddMaster> allowTrade;
    std::vector<AddMaster> symbolStatus;
    std::vector<AddMaster> tradeTimingBy;
    std::vector<Type> orderType;
    std::vector<Type> tradeType;
    std::vector<Type> productType;
    std::vector<AddMaster> highLowBetweenTradeLimit;
    std::vector<AddMaster> oddLotTrade;
    std::vector<AddMaster> autoLotTrade;
    std::vector<AddMaster> exchangeStatus;
    std::vector<Type> brockerageType;
    std::vector<AddMaster> autoTickSize;
    std::vector<AddMaster> weekDays;
    std::vector<AddMaster> cmpOrder;
    std::vector<AddMaster> manualOrder;
    std::vector<AddMaster> addMaster;
    std::vector<AddMaster> modifyOrder;
    std::vector<AddMaster> autoSquareOff;
    std::vector<AddMaster> lotWise;
    std::vector<AddMaster> allPositionClose;
    std::vector<AddMaster> intraday;
    std::vector<AddMaster> leverageList;  // the first entry is the create-user form's default
    std::vector<AddMaster> status;
    std::vector<AddMaster> userFilterType;
    std::vector<AddMaster> billType;  // never "ALL" nor "HTML"
    std::vector<Type> orderTypeFilter;
    std::vector<Type> tradeTypeFilter;
    std::optional<QString> serverName;
    std::vector<Type> tradeStatusFilter;
    std::vector<Type> manuallyTradeAddedFor;
    std::vector<Type> productTypeForAccount;
    std::vector<RoleDatum> roleData;
    std::optional<SettingData> settingData;
    std::vector<Type> instrumentType;
    std::vector<Type> userLogFilter;  // never "ALL"
    std::vector<Type> rejectedTradeStatusFilter;
    std::optional<QString> announcementBroadcastChannel;
    std::optional<QString> announcementBroadcastMasterChannel;
    std::optional<QString> announcementBroadcastClientChannel;
    std::vector<Type> historicalIntervalArray;
    std::vector<AddMaster> marginType;  // read, never written
    std::optional<Num> superAdminId;
    std::optional<bool> allowChatWithSuperAdmin;
    std::optional<QString> superAdminUserName;
    std::optional<QString> socketIoToken;  // the event channel's auth token
    std::vector<Type> backOfficeLogFilter;

    static ConstantData fromJson(const json::Object& o);
    // Written output read back gains a second "ALL" in every list that receives one.
    nlohmann::ordered_json toJson() const;
};

using ConstantListModel = envelope::RecordReply<Meta, ConstantData>;

}  // namespace constantModelClass
