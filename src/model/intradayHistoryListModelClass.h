#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/Envelope.h"
#include "model/Json.h"
#include "model/Meta.h"
#include "model/Num.h"

// The intraday price bars of one symbol.
namespace intradayHistoryListModelClass {

using Meta = meta::MessageMeta;

// One price bar. The server capitalises the keys ("Close", "Date", ...); no other spelling is read.
struct intradayHistoryData {
    std::optional<Num> close;
    std::optional<QString> date;  // the bar's time as the server writes it, shown unparsed
    std::optional<Num> high;
    std::optional<Num> low;
    std::optional<Num> open;
    std::optional<Num> volume;

    static intradayHistoryData fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

using IntradayHistoryListModel = envelope::ListReply<Meta, intradayHistoryData>;

}  // namespace intradayHistoryListModelClass

// Compiled once, in the model library.
extern template struct envelope::ListReply<intradayHistoryListModelClass::Meta,
                                           intradayHistoryListModelClass::intradayHistoryData>;
