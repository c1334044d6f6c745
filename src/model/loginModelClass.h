#pragma once

#include <QString>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"

// The sign-in reply and the signed-in user it carries.
namespace loginModelClass {

using Meta = meta::SignInMeta;

// The signed-in user; also each user of a same-IP row.
struct SignInData {
    std::optional<std::int64_t> status;
    std::optional<Num> userId;  // older servers send it as "id"
    std::optional<QString> name;
    std::optional<QString> userName;
    std::optional<QString> phone;
    std::optional<Num> credit;
    std::optional<QString> remark;
    std::optional<Num> profitAndLossSharing;
    std::optional<Num> profitAndLossSharingDownLine;
    std::optional<Num> brkSharing;
    std::optional<Num> brkSharingDownLine;
    // Lists no screen reads, written back as received (null: absent, written as an empty list).
    json::RawValue exchangeAllow;
    json::RawValue highLowBetweenTradeLimit;
    std::optional<bool> firstLogin;
    std::optional<bool> changePasswordOnFirstLogin;
    std::optional<Num> role;
    std::optional<QString> roleName;
    std::optional<Num> parentId;
    std::optional<bool> bet;
    std::optional<bool> closeOnly;
    std::optional<bool> marginSquareOff;
    std::optional<bool> freshStopLoss;
    std::optional<Num> cmpOrder;
    std::optional<QString> cmpOrderValue;
    std::optional<Num> manualOrder;
    std::optional<QString> manualOrderValue;
    std::optional<Num> addMaster;
    std::optional<QString> addMasterValue;
    std::optional<Num> modifyOrder;
    std::optional<QString> modifyOrderValue;
    std::optional<Num> autoSquareOff;
    std::optional<QString> autoSquareOffValue;
    std::optional<Num> noOfLogin;
    std::optional<QString> lastLoginTime;
    std::optional<QString> lastLogoutTime;
    json::RawValue leverage;  // any value, as received
    std::optional<Num> cutOff;
    std::optional<Num> intraday;
    std::optional<QString> intradayValue;

    // A same-IP reply holds tens of thousands: read in one walk over the keys, in wire order. "id",
    // which only older servers send instead of "userId", comes last so that it costs a current
    // reply nothing.
    static constexpr json::Keys<40> keys{{"status",
                                          "userId",
                                          "name",
                                          "userName",
                                          "phone",
                                          "credit",
                                          "remark",
                                          "profitAndLossSharing",
                                          "profitAndLossSharingDownLine",
                                          "brkSharing",
                                          "brkSharingDownLine",
                                          "exchangeAllow",
                                          "highLowBetweenTradeLimit",
                                          "firstLogin",
                                          "changePasswordOnFirstLogin",
                                          "role",
                                          "roleName",
                                          "parentId",
                                          "bet",
                                          "closeOnly",
                                          "marginSquareOff",
                                          "freshStopLoss",
                                          "cmpOrder",
                                          "cmpOrderValue",
                                          "manualOrder",
                                          "manualOrderValue",
                                          "addMaster",
                                          "addMasterValue",
                                          "modifyOrder",
                                          "modifyOrderValue",
                                          "autoSquareOff",
                                          "autoSquareOffValue",
                                          "noOfLogin",
                                          "lastLoginTime",
                                          "lastLogoutTime",
                                          "leverage",
                                          "cutOff",
                                          "intraday",
                                          "intradayValue",
                                          "id"}};
    static SignInData fromFields(const json::FieldSet& f);
    static SignInData fromJson(const json::Object& o);
    // Always under "userId", whichever key the id came from.
    nlohmann::ordered_json toJson() const;
};

using LoginModel = envelope::RecordReply<Meta, SignInData, envelope::Message::With>;

}  // namespace loginModelClass
