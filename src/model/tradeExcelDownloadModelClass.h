/*
 * Declares a record holding one optional URL, with its JSON conversions, and the reply type that
 * wraps a single such record along with the message metadata.
 */
#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"

// The spreadsheet of executed trades.
namespace tradeExcelDownloadModelClass {

using Meta = meta::MessageMeta;

struct Data {
    std::optional<QString> excelUrl;

    static Data fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using TradeExcelDownloadModel = envelope::RecordReply<Meta, Data>;

}  // namespace tradeExcelDownloadModelClass
