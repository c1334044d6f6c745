#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/DateTime.h"
#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"

// The announcements, page by page.
namespace announcementListModelClass {

using Meta = meta::PagedMeta;

struct AnnouncementData {
    std::optional<Num> id;
    std::optional<Num> role;  // a role id
    std::optional<QString> roleName;
    // Always a text, on one line: absent or null reads as "", any other value as its text form with
    // each carriage return and then each line feed turned into a blank.
    QString announcement;
    std::optional<QString> createdByName;
    std::optional<Num> status;
    std::optional<DateTime> createdAt;
    std::optional<DateTime> updatedAt;

    static AnnouncementData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using AnnouncementListModel = envelope::ListReply<Meta, AnnouncementData>;

}  // namespace announcementListModelClass

// Compiled once, in the model library.
extern template struct envelope::ListReply<announcementListModelClass::Meta,
                                           announcementListModelClass::AnnouncementData>;
