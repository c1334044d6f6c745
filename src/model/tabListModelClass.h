#pragma once

#include <QString>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"

// The user's watch-list tabs.
namespace tabListModelClass {

using Meta = meta::MessageMeta;

struct TabData {
    std::optional<Num> userTabId;  // the tab's symbols are asked for with it
    std::optional<QString> title;  // the tab's caption
    std::optional<std::int64_t> status;

    static TabData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using TabListModel = envelope::ListReply<Meta, TabData>;

}  // namespace tabListModelClass

// Compiled once, in the model library.
extern template struct envelope::ListReply<tabListModelClass::Meta, tabListModelClass::TabData>;
