#pragma once

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "model/AnyValue.h"
#include "model/DateTime.h"
#include "model/Json.h"
#include "model/Num.h"

// Records of many plain fields (the change logs have 150) read and write them from one table of
// key, kind and member instead of a hand-written line per key and direction. Values are read by the
// kit's own readers and rules, in one walk over the object.
namespace json::table {

enum class Read : std::uint8_t {
    Number,
    LenientNumber,
    Text,
    Boolean,
    DateTime,            // "" fails
    Any,                 // held as received
    RawListOrEmptyText,  // an array's items as received; "" is an empty list; any other kind fails
};

template <class R>
struct Field {
    using Member = std::variant<std::optional<Num> R::*, std::optional<QString> R::*, std::optional<bool> R::*,
                                std::optional<DateTime> R::*, AnyValue R::*, std::vector<AnyValue> R::*>;
    std::string_view key;
    Read read;
    Member member;
};

// One maker per kind, so a kind cannot be paired with a member of the wrong type.
template <class R>
constexpr Field<R> number(std::string_view key, std::optional<Num> R::*m) {
    return {key, Read::Number, m};
}
template <class R>
constexpr Field<R> lenientNumber(std::string_view key, std::optional<Num> R::*m) {
    return {key, Read::LenientNumber, m};
}
template <class R>
constexpr Field<R> text(std::string_view key, std::optional<QString> R::*m) {
    return {key, Read::Text, m};
}
template <class R>
constexpr Field<R> boolean(std::string_view key, std::optional<bool> R::*m) {
    return {key, Read::Boolean, m};
}
template <class R>
constexpr Field<R> dateTime(std::string_view key, std::optional<DateTime> R::*m) {
    return {key, Read::DateTime, m};
}
template <class R>
constexpr Field<R> any(std::string_view key, AnyValue R::*m) {
    return {key, Read::Any, m};
}
template <class R>
constexpr Field<R> rawListOrEmptyText(std::string_view key, std::vector<AnyValue> R::*m) {
    return {key, Read::RawListOrEmptyText, m};
}

// Each key once, or the table does not compile.
template <class R, std::size_t N>
consteval bool distinctKeys(const std::array<Field<R>, N>& fields) {
    for (std::size_t i = 0; i < N; ++i) {
        for (std::size_t j = i + 1; j < N; ++j) {
            if (fields[i].key == fields[j].key) return false;
        }
    }
    return true;
}

// A present value of the kind; ReadError (path empty) when it is another.
DateTime dateTimeOf(const Value& v);
std::vector<AnyValue> rawListOrEmptyTextOf(const Value& v);

// Keys are short: comparing them here is quicker than a call to memcmp.
inline bool sameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// One field's value into its member; null comes only for a value kept as received.
template <class R>
void readValue(const Field<R>& f, const Value& v, R& r) {
    switch (f.read) {
        case Read::Number:
            r.*std::get<std::optional<Num> R::*>(f.member) = v.asNumber();
            break;
        case Read::LenientNumber:
            r.*std::get<std::optional<Num> R::*>(f.member) = lenientNumberOf(v);
            break;
        case Read::Text:
            r.*std::get<std::optional<QString> R::*>(f.member) = v.asText();
            break;
        case Read::Boolean:
            r.*std::get<std::optional<bool> R::*>(f.member) = v.asBoolean();
            break;
        case Read::DateTime:
            r.*std::get<std::optional<DateTime> R::*>(f.member) = dateTimeOf(v);
            break;
        case Read::Any:
            r.*std::get<AnyValue R::*>(f.member) = AnyValue::of(v);
            break;
        case Read::RawListOrEmptyText:
            r.*std::get<std::vector<AnyValue> R::*>(f.member) = rawListOrEmptyTextOf(v);
            break;
    }
}

// Every field of the table, by the kit's rules: absent or null leaves the field empty, a value of the
// wrong kind fails naming its key, the first of repeated keys wins, other keys are ignored. One walk
// over the object in wire order: a server writes its keys in the table's order, so each field is
// nearly always the one after the last found.
template <class R, std::size_t N>
R read(const Object& o, const std::array<Field<R>, N>& fields) {
    R r;
    std::array<bool, N> seen{};
    std::size_t next = 0;
    o.forEachField([&](std::string_view key, const Value& v) {
        std::size_t at = next;
        if (at >= N || !sameKey(fields[at].key, key)) {
            at = 0;
            while (at < N && !sameKey(fields[at].key, key)) ++at;
            if (at == N) return;
        }
        next = at + 1;
        if (seen[at]) return;
        seen[at] = true;
        // A value kept as received reads null itself; other kinds leave the field empty.
        if (fields[at].read != Read::Any && v.isNull()) return;
        try {
            readValue(fields[at], v, r);
        } catch (const ReadError& e) {
            throw e.under(key);
        }
    });
    return r;
}

template <class R>
nlohmann::ordered_json writeField(const R& r, const Field<R>& f) {
    return std::visit(
        [&r](auto member) -> nlohmann::ordered_json {
            const auto& value = r.*member;
            if constexpr (requires { value.has_value(); }) {
                return orNull(value);
            } else if constexpr (requires { value.toJson(); }) {
                return value.toJson();
            } else {
                return rangeToJson(value);
            }
        },
        f.member);
}

// The places of the table's fields in the order a writer puts them: the table's own order except that
// each `moved` key comes right after its `after` key.
struct Move {
    std::string_view moved;
    std::string_view after;
};

template <class R, std::size_t N, std::size_t M>
consteval std::array<std::size_t, N> orderWith(const std::array<Field<R>, N>& fields,
                                               const std::array<Move, M>& moves) {
    auto placeOf = [&](std::string_view key) {
        for (std::size_t i = 0; i < N; ++i) {
            if (fields[i].key == key) return i;
        }
        throw "not one of the keys";
    };
    std::array<std::size_t, N> order{};
    for (std::size_t i = 0; i < N; ++i) order[i] = i;
    for (const Move& m : moves) {
        const std::size_t moved = placeOf(m.moved);
        // Out of the order, then back in after its anchor.
        std::size_t from = 0;
        while (order[from] != moved) ++from;
        for (std::size_t i = from; i + 1 < N; ++i) order[i] = order[i + 1];
        const std::size_t anchor = placeOf(m.after);
        std::size_t to = 0;
        while (order[to] != anchor) ++to;
        for (std::size_t i = N - 1; i > to + 1; --i) order[i] = order[i - 1];
        order[to + 1] = moved;
    }
    return order;
}

// The table's own order.
template <std::size_t N>
consteval std::array<std::size_t, N> tableOrder() {
    std::array<std::size_t, N> order{};
    for (std::size_t i = 0; i < N; ++i) order[i] = i;
    return order;
}

// The fields as `order` lists them (places in the table), absent values as null.
template <class R, std::size_t N>
nlohmann::ordered_json write(const R& r, const std::array<Field<R>, N>& fields,
                             const std::array<std::size_t, N>& order) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (std::size_t place : order) out[std::string(fields[place].key)] = writeField(r, fields[place]);
    return out;
}

}  // namespace json::table
