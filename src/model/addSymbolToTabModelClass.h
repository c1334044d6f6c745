#pragma once

#include <QString>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/Json.h"
#include "model/Meta.h"
#include "model/tabWiseSymbolListModelClass.h"

// The reply of the symbol view and of adding a symbol to, or deleting one from, a watch-list tab.
namespace addSymbolToTabModelClass {

using Meta = meta::MessageMeta;

// Differs from the envelope templates: the message is written before the status code.
struct AddSymbolListModel {
    std::optional<Meta> meta;
    std::optional<tabWiseSymbolListModelClass::SymbolData> data;
    std::optional<QString> message;  // why the server refused
    std::optional<std::int64_t> statusCode;

    bool isSuccess() const { return statusCode == 200; }

    static AddSymbolListModel fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

}  // namespace addSymbolToTabModelClass
