/*
 * Converts reply metadata between JSON objects and plain structs, one fromJson and toJson pair per
 * shape. Reading goes key by key through the typed readers of json::Object into optional members,
 * and writing passes each member through orNull into an ordered_json, which keeps the keys in the
 * order listed. The pairs share no state, so a key or member changed in one direction has to be
 * changed in the other as well.
 */
#include "model/Meta.h"

namespace meta {

using json::orNull;
using nlohmann::ordered_json;

MessageMeta MessageMeta::fromJson(const json::Object& o) { return {o.text("message")}; }

// The inner braces form a key and value pair, which makes the result an object with one member,
// not an array.
ordered_json MessageMeta::toJson() const { return {{"message", orNull(message)}}; }

PagedMeta PagedMeta::fromJson(const json::Object& o) {
    PagedMeta m;
    m.message = o.text("message");
    // Only the total goes through the lenient reader; the page counters below use the strict one.
    m.totalCount = o.lenientInteger("totalCount");
    m.currentPage = o.integer("currentPage");
    m.limit = o.integer("limit");
    m.totalPage = o.integer("totalPage");
    return m;
}

ordered_json PagedMeta::toJson() const {
    return {{"message", orNull(message)},
            {"totalCount", orNull(totalCount)},
            {"currentPage", orNull(currentPage)},
            {"limit", orNull(limit)},
            {"totalPage", orNull(totalPage)}};
}

PagedNumberMeta PagedNumberMeta::fromJson(const json::Object& o) {
    PagedNumberMeta m;
    m.message = o.text("message");
    // A Num remembers whether 20 or 20.0 arrived, a difference that a plain integer member would
    // lose.
    m.totalCount = o.lenientNumber("totalCount");
    m.currentPage = o.number("currentPage");
    m.limit = o.number("limit");
    m.totalPage = o.number("totalPage");
    return m;
}

ordered_json PagedNumberMeta::toJson() const {
    return {{"message", orNull(message)},
            {"totalCount", orNull(totalCount)},
            {"currentPage", orNull(currentPage)},
            {"limit", orNull(limit)},
            {"totalPage", orNull(totalPage)}};
}

PagedRealCountMeta PagedRealCountMeta::fromJson(const json::Object& o) {
    PagedRealCountMeta m;
    m.message = o.text("message");
    // Mixes the two shapes above: the total is a Num read leniently, the page counters are strict
    // integers.
    m.totalCount = o.lenientNumber("totalCount");
    m.currentPage = o.integer("currentPage");
    m.limit = o.integer("limit");
    m.totalPage = o.integer("totalPage");
    return m;
}

ordered_json PagedRealCountMeta::toJson() const {
    return {{"message", orNull(message)},
            {"totalCount", orNull(totalCount)},
            {"currentPage", orNull(currentPage)},
            {"limit", orNull(limit)},
            {"totalPage", orNull(totalPage)}};
}

SymbolListMeta SymbolListMeta::fromJson(const json::Object& o) {
    // The braces fill the members by position, so this order must match the struct's declaration.
    return {o.text("message"), o.lenientNumber("totalCount")};
}

ordered_json SymbolListMeta::toJson() const {
    return {{"message", orNull(message)}, {"totalCount", orNull(totalCount)}};
}

CreditListMeta CreditListMeta::fromJson(const json::Object& o) {
    // All three amounts have one type, so swapping two of them here or in the struct would still
    // compile and put the credit in place of the debit.
    return {o.text("message"), o.number("creditAmount"), o.number("debitAmount"), o.number("totalAmount")};
}

ordered_json CreditListMeta::toJson() const {
    return {{"message", orNull(message)},
            {"creditAmount", orNull(creditAmount)},
            {"debitAmount", orNull(debitAmount)},
            {"totalAmount", orNull(totalAmount)}};
}

SettlementListMeta SettlementListMeta::fromJson(const json::Object& o) {
    SettlementListMeta m;
    m.message = o.text("message");
    // Unlike the totals of the paged shapes, this count is read strictly.
    m.totalProfitCount = o.integer("totalProfitCount");
    m.currentPage = o.integer("currentPage");
    m.limit = o.integer("limit");
    m.totalPage = o.integer("totalPage");
    return m;
}

ordered_json SettlementListMeta::toJson() const {
    return {{"message", orNull(message)},
            {"totalProfitCount", orNull(totalProfitCount)},
            {"currentPage", orNull(currentPage)},
            {"limit", orNull(limit)},
            {"totalPage", orNull(totalPage)}};
}

// Both members are optional texts, so the compiler would not notice message and token changing
// places.
SignInMeta SignInMeta::fromJson(const json::Object& o) { return {o.text("message"), o.text("token")}; }

ordered_json SignInMeta::toJson() const { return {{"message", orNull(message)}, {"token", orNull(token)}}; }

}  // namespace meta
