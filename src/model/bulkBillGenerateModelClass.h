/*
 * Declares the one-field record that the envelope's record reply carries for the bulk bill
 * archive, with its conversions to and from JSON.
 */
#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"

// The archive of all bills.
namespace bulkBillGenerateModelClass {

using Meta = meta::MessageMeta;

struct Data {
    std::optional<QString> zipUrl;

    static Data fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using BulkBillGenerateModel = envelope::RecordReply<Meta, Data>;

}  // namespace bulkBillGenerateModelClass
