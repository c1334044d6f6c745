#pragma once

#include <QString>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "model/Json.h"

// The reply envelope {"meta", "data", "statusCode"} (and "message" where a reply has one).
// Most reply records are one of these two shapes; those that differ write their own.
namespace envelope {

enum class Message { Without, With };

template <class MetaT, class DataT, Message M = Message::Without>
struct RecordReply {
    std::optional<MetaT> meta;
    std::optional<DataT> data;
    std::optional<std::int64_t> statusCode;
    std::optional<QString> message;  // read and written only by replies that carry one

    bool isSuccess() const { return statusCode == 200; }

    static RecordReply fromJson(const json::Object& o) {
        RecordReply r;
        r.meta = o.record<MetaT>("meta");
        r.data = o.record<DataT>("data");
        r.statusCode = o.integer("statusCode");
        if constexpr (M == Message::With) r.message = o.text("message");
        return r;
    }

    nlohmann::ordered_json toJson() const {
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        out["meta"] = json::orNull(meta);
        out["data"] = json::orNull(data);
        out["statusCode"] = json::orNull(statusCode);
        if constexpr (M == Message::With) out["message"] = json::orNull(message);
        return out;
    }
};

template <class MetaT, class RowT, Message M = Message::Without>
struct ListReply {
    using Row = RowT;
    // Where the rows are: a large reply is read a slice of them at a time (json::ListSlices).
    static constexpr std::string_view listKey = "data";

    std::optional<MetaT> meta;
    std::vector<RowT> data;
    std::optional<std::int64_t> statusCode;
    std::optional<QString> message;  // read and written only by replies that carry one

    bool isSuccess() const { return statusCode == 200; }

    static ListReply fromJson(const json::Object& o) {
        ListReply r;
        r.meta = o.record<MetaT>("meta");
        r.data = o.list<RowT>("data");
        r.statusCode = o.integer("statusCode");
        if constexpr (M == Message::With) r.message = o.text("message");
        return r;
    }

    nlohmann::ordered_json toJson() const {
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        out["meta"] = json::orNull(meta);
        out["data"] = json::listToJson(data);
        out["statusCode"] = json::orNull(statusCode);
        if constexpr (M == Message::With) out["message"] = json::orNull(message);
        return out;
    }
};

}  // namespace envelope
