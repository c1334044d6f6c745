/*
 * Describes one sign-in as a record of optional fields, and the paged list reply that holds such
 * records. fromJson fills the record from one object, and toJson writes it out again under the
 * same keys.
 */
#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/DateTime.h"
#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"

// A user's sign-ins, page by page.
namespace loginHistoryModelClass {

using Meta = meta::PagedMeta;

struct LoginHistoryData {
    std::optional<Num> loginHistoryId;
    std::optional<Num> userId;
    std::optional<QString> loginBy;
    std::optional<QString> deviceToken;
    std::optional<QString> deviceId;
    std::optional<QString> systemToken;
    std::optional<QString> ip;
    // Either may arrive as "", meaning no date.
    std::optional<DateTime> loginDate;
    // Check that it is set before use: a record can hold a loginDate and no logoutDate.
    std::optional<DateTime> logoutDate;
    std::optional<QString> userName;
    std::optional<QString> name;
    std::optional<QString> city;
    std::optional<QString> country;
    std::optional<QString> role;  // the role's name

    static LoginHistoryData fromJson(const json::Object& o);
    // Writes the device and system tokens and the IP address in full, so a printed or stored copy
    // of the output holds them too.
    nlohmann::ordered_json toJson() const;
};

using LoginHistoryModel = envelope::ListReply<Meta, LoginHistoryData>;

}  // namespace loginHistoryModelClass
