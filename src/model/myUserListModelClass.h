#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "model/Observable.h"
#include "model/DateTime.h"
#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"
#include "model/exchangeAllowModelClass.h"

// The users of the brokerage's user tree and the user list reply.
namespace myUserListModelClass {

// An on/off switch that views watch, owned by one record. A copied record gets a switch of its own,
// holding the same value and no listeners, so flipping one never flips the other; a moved record keeps
// the very switch its views watch. A record made here has none.
class ObservableFlag {
public:
    ObservableFlag() = default;
    explicit ObservableFlag(bool value) : flag_(std::make_unique<Observable<bool>>(value)) {}
    ObservableFlag(const ObservableFlag& other)
        : flag_(other.flag_ ? std::make_unique<Observable<bool>>(other.flag_->value()) : nullptr) {}
    ObservableFlag& operator=(const ObservableFlag& other) {
        if (this != &other) *this = ObservableFlag(other);
        return *this;
    }
    ObservableFlag(ObservableFlag&&) noexcept = default;
    ObservableFlag& operator=(ObservableFlag&&) noexcept = default;

    explicit operator bool() const { return flag_ != nullptr; }
    Observable<bool>* get() const { return flag_.get(); }
    Observable<bool>* operator->() const { return flag_.get(); }
    Observable<bool>& operator*() const { return *flag_; }
    std::optional<bool> value() const { return flag_ ? std::optional<bool>(flag_->value()) : std::nullopt; }

private:
    std::unique_ptr<Observable<bool>> flag_;
};

// One group assignment of a user.
struct AssignGroupDatum {
    std::optional<Num> id;
    std::optional<Num> groupId;
    std::optional<Num> userId;
    std::optional<Num> exchangeId;
    std::optional<std::int64_t> autoSquareOff;
    std::optional<std::int64_t> onlySquareOff;
    std::optional<bool> isTurnoverWise;
    std::optional<bool> isSymbolWise;
    std::optional<std::int64_t> status;
    std::optional<std::int64_t> v;
    std::optional<DateTime> createdAt;
    std::optional<DateTime> updatedAt;

    static AssignGroupDatum fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

// One user with balances, permissions and, to any depth, the users below it. Lists read from the
// server are empty when the server sends none; the two switches exist once the record is read.
struct UserData {
    std::optional<std::int64_t> status;  // 1 active, 2 in-active
    std::optional<Num> userId;
    std::optional<QString> name;
    std::optional<QString> userName;
    std::optional<QString> phone;
    std::optional<Num> credit;
    std::optional<Num> initialCredit;
    std::optional<Num> balance;
    std::optional<Num> tradeMarginBalance;
    std::optional<Num> marginBalance;
    std::optional<QString> remark;
    std::optional<Num> profitAndLossSharing;
    std::optional<Num> profitAndLossSharingDownLine;
    std::optional<Num> brkSharing;
    std::optional<Num> brkSharingDownLine;
    std::vector<exchangeAllowModelClass::ExchangeAllow> exchangeAllow;
    std::vector<AssignGroupDatum> assignGroupData;
    std::vector<nlohmann::ordered_json> highLowBetweenTradeLimit;  // exchange ids or names, as the server lists them
    std::optional<bool> firstLogin;
    std::optional<bool> changePasswordOnFirstLogin;
    std::optional<Num> role;  // 1 Super Admin, 2 Admin, 3 Master, 4 Client, 5 server-named
    std::optional<QString> roleName;
    std::optional<Num> parentId;
    std::optional<QString> parentUser;
    std::optional<bool> bet;
    std::optional<bool> closeOnly;
    ObservableFlag fifteenDays;
    std::optional<bool> marginSquareOff;
    std::optional<bool> freshStopLoss;
    // Permissions 1/0, each beside the text the server shows for it.
    std::optional<std::int64_t> cmpOrder;
    std::optional<QString> cmpOrderValue;
    std::optional<std::int64_t> manualOrder;
    std::optional<QString> manualOrderValue;
    std::optional<std::int64_t> marketOrder;
    std::optional<QString> marketOrderValue;
    std::optional<std::int64_t> addMaster;
    std::optional<QString> addMasterValue;
    std::optional<std::int64_t> modifyOrder;
    std::optional<QString> modifyOrderValue;
    std::optional<std::int64_t> executePendingOrder;
    std::optional<QString> executePendingOrderValue;
    std::optional<std::int64_t> deleteTrade;
    std::optional<QString> deleteTradeValue;
    std::optional<std::int64_t> cancelTrade;
    std::optional<QString> cancelTradeValue;
    std::optional<std::int64_t> autoSquareOff;
    std::optional<QString> autoSquareOffValue;
    std::optional<std::int64_t> noOfLogin;
    std::optional<DateTime> lastLoginTime;
    std::optional<DateTime> lastLogoutTime;
    std::optional<QString> leverage;
    std::optional<std::int64_t> cutOff;
    std::optional<std::int64_t> intraday;
    std::optional<QString> intradayValue;
    std::optional<DateTime> createdAt;
    std::optional<QString> ipAddress;
    std::optional<QString> deviceToken;
    std::optional<QString> deviceId;
    std::optional<QString> deviceType;
    std::optional<Num> profitLoss;
    std::optional<Num> brokerageTotal;
    ObservableFlag freshLimitSL;
    std::optional<bool> viewOnly;
    std::optional<Num> onlyView;
    std::optional<Num> ourProfitAndLossSharing;
    std::optional<Num> ourBrkSharing;
    std::optional<Num> allowedDevices;
    std::optional<bool> highLowSLLimitPercentage;
    std::vector<UserData> childeren;  // key "children"
    std::optional<bool> allowChatWithSuperAdmin;
    std::optional<Num> maximumAllowedMasters;
    std::optional<Num> maximumAllowedClients;
    std::optional<bool> isRent;

    static UserData fromJson(const json::Object& o);
    // Leaves out the sub-users and isRent.
    nlohmann::ordered_json toJson() const;

    // One user is one user id, compared by value (7 equals 7.0), whatever else differs.
    friend bool operator==(const UserData& a, const UserData& b);
};

using Meta = meta::PagedMeta;
using UserListModel = envelope::ListReply<Meta, UserData>;

}  // namespace myUserListModelClass

// Compiled once, in the model library.
extern template struct envelope::ListReply<myUserListModelClass::Meta, myUserListModelClass::UserData>;
