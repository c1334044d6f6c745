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

// The reply of creating or editing an admin, master or client.
namespace createUserModelClass {

// The created or edited user, in short form.
struct Data {
    std::optional<Num> status;
    std::optional<Num> userId;
    std::optional<QString> name;
    std::optional<QString> userName;
    std::optional<QString> phone;
    std::optional<QString> city;
    std::optional<Num> credit;
    std::optional<QString> remark;
    std::optional<Num> profitAndLossSharing;
    std::optional<Num> brkSharing;
    std::vector<nlohmann::ordered_json> exchangeAllow;  // held as sent, not read as permissions
    std::vector<nlohmann::ordered_json> highLowBetweenTradeLimit;
    std::optional<bool> firstLogin;
    std::optional<bool> changePasswordOnFirstLogin;
    std::optional<Num> role;
    std::optional<Num> parentId;

    static Data fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using Meta = meta::MessageMeta;
// The top-level message is what the form shows when the server refuses.
using CreateUserModel = envelope::RecordReply<Meta, Data, envelope::Message::With>;

}  // namespace createUserModelClass

// Compiled once, in the model library.
extern template struct envelope::RecordReply<createUserModelClass::Meta, createUserModelClass::Data,
                                             envelope::Message::With>;
