#pragma once

#include <QString>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/Json.h"
#include "model/Num.h"

// The reply metadata, in every shape the server sends. Each model file names the one its reply
// uses as its own `Meta` (using Meta = PagedMeta;).
namespace meta {

struct MessageMeta {
    std::optional<QString> message;

    static MessageMeta fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

// List paging with integer counters; a total count sent as numeric text is accepted.
struct PagedMeta {
    std::optional<QString> message;
    std::optional<std::int64_t> totalCount;
    std::optional<std::int64_t> currentPage;
    std::optional<std::int64_t> limit;
    std::optional<std::int64_t> totalPage;

    static PagedMeta fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

// List paging whose counters may be reals.
struct PagedNumberMeta {
    std::optional<QString> message;
    std::optional<Num> totalCount;
    std::optional<Num> currentPage;
    std::optional<Num> limit;
    std::optional<Num> totalPage;

    static PagedNumberMeta fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

// Integer page counters with a total count that may be a real (the exchange list, the user log).
struct PagedRealCountMeta {
    std::optional<QString> message;
    std::optional<Num> totalCount;
    std::optional<std::int64_t> currentPage;
    std::optional<std::int64_t> limit;
    std::optional<std::int64_t> totalPage;

    static PagedRealCountMeta fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

struct SymbolListMeta {
    std::optional<QString> message;
    std::optional<Num> totalCount;

    static SymbolListMeta fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

struct CreditListMeta {
    std::optional<QString> message;
    std::optional<Num> creditAmount;
    std::optional<Num> debitAmount;
    std::optional<Num> totalAmount;

    static CreditListMeta fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

struct SettlementListMeta {
    std::optional<QString> message;
    std::optional<std::int64_t> totalProfitCount;
    std::optional<std::int64_t> currentPage;
    std::optional<std::int64_t> limit;
    std::optional<std::int64_t> totalPage;

    static SettlementListMeta fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

// The sign-in reply's metadata: the session token travels here.
struct SignInMeta {
    std::optional<QString> message;
    std::optional<QString> token;

    static SignInMeta fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

}  // namespace meta
