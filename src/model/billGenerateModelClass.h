#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"

// One user's bill for a period, in the form the bill type asks for.
namespace billGenerateModelClass {

using Meta = meta::MessageMeta;

struct BillGenerateData {
    std::optional<QString> pdfUrl;
    std::optional<QString> excelUrl;
    std::optional<QString> htmlUrl;
    std::optional<QString> html;

    static BillGenerateData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using BillGenerateModel = envelope::RecordReply<Meta, BillGenerateData, envelope::Message::With>;

}  // namespace billGenerateModelClass
