/*
 * Describes one group assignment as a record whose fields can each be unset, and the paged list
 * reply that carries such records. fromJson builds a record from an object and toJson gives the
 * object back, so an unset field stays distinct from zero, false or an empty text.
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

// The groups assigned to one user, exchange by exchange, for the user window's group settings tab.
namespace groupSettingListModelClass {

using Meta = meta::PagedMeta;

struct GroupSettingData {
    std::optional<Num> assignGroupId;
    std::optional<Num> groupId;
    std::optional<QString> groupName;
    std::optional<Num> exchangeId;
    std::optional<QString> exchangeName;
    std::optional<Num> userId;
    std::optional<QString> naOfUser;  // the user's name
    std::optional<QString> userName;
    // A number and not a bool, as is onlySquareOff: a set optional may still hold 0, so look at
    // the value.
    std::optional<Num> autoSquareOff;
    std::optional<Num> onlySquareOff;
    std::optional<Num> credit;
    std::optional<Num> margin;
    // Three states: unset, false and true. Testing the optional itself is true even when it holds
    // false.
    std::optional<bool> isTurnoverWise;
    std::optional<bool> isSymbolWise;
    std::optional<Num> status;
    std::optional<DateTime> createdAt;
    std::optional<DateTime> updatedAt;

    static GroupSettingData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using GroupSettingListModel = envelope::ListReply<Meta, GroupSettingData>;

}  // namespace groupSettingListModelClass
