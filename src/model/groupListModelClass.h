#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"

// The groups the server offers on an exchange, for the user form and the script quantity window.
namespace groupListModelClass {

using Meta = meta::PagedMeta;

struct groupListModelData {
    std::optional<Num> groupId;
    std::optional<QString> name;
    std::optional<Num> exchangeId;
    std::optional<QString> exchangeName;
    std::optional<nlohmann::ordered_json> groupDefault;  // as the server sent it, whatever its kind
    std::optional<QString> remark;
    std::optional<Num> status;
    std::optional<QString> updatedAt;  // shown as received, so never parsed

    // The stand-in for "no group chosen": ids and status -1, every text empty, named as the window wants.
    static groupListModelData placeholder(const QString& name = QString());

    static groupListModelData fromJson(const json::Object& o);
    // Read back, the output gives a group equal to this one in every field; the user form copies
    // picked groups so.
    nlohmann::ordered_json toJson() const;

    // What the drop-downs show; a group without a name shows as the empty text.
    QString toString() const { return name.value_or(QString()); }

    // Groups are told apart by name alone: the user form drops every group whose name repeats.
    friend bool operator==(const groupListModelData& a, const groupListModelData& b) { return a.name == b.name; }
};

using GroupListModel = envelope::ListReply<Meta, groupListModelData>;

}  // namespace groupListModelClass
