#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "model/DateTime.h"
#include "model/Num.h"

// The reading kit: every record reads server JSON through these views and nothing else.
// Reading rules: a missing key and a JSON null are the same, absent. A present value of the wrong
// kind throws ReadError naming the key, so one bad field fails the whole reply.
namespace json {

class ReadError : public std::runtime_error {
public:
    ReadError(std::string path, const std::string& problem);
    // Where it went wrong, from the outermost record: "data[3].price".
    const std::string& path() const { return path_; }
    ReadError under(std::string_view key) const;
    ReadError under(std::size_t index) const;

private:
    std::string path_;
    std::string problem_;
};

enum class Kind { Null, Boolean, Integer, Real, Text, Array, Object };

class Object;
class Array;

// A view of one value inside a parsed document; valid until its parser parses again.
class Value {
public:
    Kind kind() const;
    bool isNull() const { return kind() == Kind::Null; }

    // Each throws ReadError (path empty) when the value is of another kind.
    std::int64_t asInteger() const;
    Num asNumber() const;
    QString asText() const;
    std::string_view asTextView() const;
    bool asBoolean() const;
    Object asObject() const;
    Array asArray() const;

    // The value as written by nlohmann, keeping key order and integer versus real.
    nlohmann::ordered_json toOrderedJson() const;

private:
    friend class Object;
    friend class Array;
    friend class Parser;
    alignas(8) unsigned char raw_[16];
};

class Array {
public:
    std::size_t size() const;
    Value at(std::size_t index) const;

private:
    friend class Value;
    friend class Object;
    Array() = default;
    explicit Array(const Value& value);
    // The item as an object; throws ReadError (path empty) when it is another kind.
    Object objectAt(std::size_t index) const;
    // Item `index` into `item`; false past the end.
    bool step(std::size_t index, Value& item) const;

    Value value_;
    // Items are read in order: a walk goes on from the last item reached (a simdjson array iterator at
    // `cursorIndex_`) instead of from the first. Like an object view, not for two threads at once.
    alignas(8) mutable unsigned char cursor_[16];
    mutable std::size_t cursorIndex_;
};

// Becomes an R by reading `object`: given to emplace, the R is built in its place instead of being moved
// there (a move of a record just written stalls on loading what it stored).
template <class R>
struct ReadInPlace {
    const Object& object;
    operator R() const { return R::fromJson(object); }
};

// An optionally signed decimal integer, or a 0x hexadecimal one, white space around it ignored.
std::optional<std::int64_t> integerFromText(std::string_view text);

// Lenient reading of a value that may be a number or numeric text; never fails.
std::optional<Num> lenientNumberOf(const Value& value);

enum class EmptyDate {
    Fails,     // "" is not a date: the record fails
    IsAbsent,  // "" reads as no date
};

class Object {
public:
    // The key is present, even when its value is null.
    bool contains(std::string_view key) const;
    // Present and not null.
    bool has(std::string_view key) const { return get(key).has_value(); }
    // The value, or nothing when absent or null.
    std::optional<Value> get(std::string_view key) const;

    std::optional<std::int64_t> integer(std::string_view key) const;
    std::optional<Num> number(std::string_view key) const;
    std::optional<QString> text(std::string_view key) const;
    // The same as text, for a text that recurs from document to document (an exchange, a symbol): it
    // may share its characters with an equal text read before instead of being allocated again.
    std::optional<QString> recurringText(std::string_view key) const;
    // The text's UTF-8 bytes, valid as long as the document.
    std::optional<std::string_view> textView(std::string_view key) const;
    std::optional<bool> boolean(std::string_view key) const;
    // A JSON number as is; numeric text (decimal or 0x integer, else a real) as its number;
    // anything else nothing. Never fails.
    std::optional<Num> lenientNumber(std::string_view key) const;
    // A lenient number that must be whole: a real, or text holding one, fails.
    std::optional<std::int64_t> lenientInteger(std::string_view key) const;
    std::optional<DateTime> dateTime(std::string_view key, EmptyDate empty = EmptyDate::Fails) const;
    // Held exactly as received.
    std::optional<nlohmann::ordered_json> any(std::string_view key) const;
    std::optional<Object> object(std::string_view key) const;
    // An array: absent gives an empty one; another kind fails.
    std::optional<Array> array(std::string_view key) const;

    template <class R>
    std::optional<R> record(std::string_view key) const {
        std::optional<R> out;
        Object o;
        if (!objectAt(key, o)) return out;
        try {
            out.emplace(ReadInPlace<R>{o});
        } catch (const ReadError& e) {
            throw e.under(key);
        }
        return out;
    }

    // Absent gives an empty list; a non-array, or an item that is not an object or does not read, fails.
    template <class R>
    std::vector<R> list(std::string_view key) const {
        std::vector<R> rows;
        Array items;
        if (!arrayAt(key, items)) return rows;
        const std::size_t n = items.size();
        rows.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            try {
                const Object item = items.objectAt(i);
                rows.emplace_back(ReadInPlace<R>{item});
            } catch (const ReadError& e) {
                throw e.under(i).under(key);
            }
        }
        return rows;
    }

    // Items copied as received.
    std::vector<nlohmann::ordered_json> rawList(std::string_view key) const;
    std::vector<std::int64_t> integerList(std::string_view key) const;
    std::vector<QString> textList(std::string_view key) const;

    nlohmann::ordered_json toOrderedJson() const { return value_.toOrderedJson(); }

private:
    friend class Value;
    friend class Array;
    friend class Parser;
    Object() = default;
    explicit Object(const Value& value);
    // The object or list under `key` into `out`; false when absent or null, ReadError naming the key
    // when of another kind. Filling a view in place spares a copy of one just made.
    bool objectAt(std::string_view key, Object& out) const;
    bool arrayAt(std::string_view key, Array& out) const;
    // Reads `key` with `read`, naming the key in any error.
    template <class F>
    auto field(std::string_view key, F&& read) const -> std::optional<decltype(read(std::declval<Value>()))>;
    // The first field named `key`, null or not, into `found`; false when there is none.
    bool locate(std::string_view key, Value& found) const;
    // The same when the field at the cursor is not the answer.
    bool search(std::string_view key, Value& found) const;

    Value value_;
    // Records ask for their keys in wire order, so a search starts at the field after the last one
    // found (a simdjson object iterator) and wraps round. `behind_` sums up the keys before that field
    // in 128 bits, so a repeated key behind it, which must win, is noticed without looking back.
    // Searching changes these, so one object view is not to be read from two threads at once.
    alignas(8) mutable unsigned char cursor_[16];
    mutable std::uint64_t behind_[2];
};

// Parses documents; reuse one instance (its buffers grow once). A parsed document and every view
// into it stay valid until the next parse.
class Parser {
public:
    Parser();
    ~Parser();
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    // The document's root object; nothing when the input is not JSON or its root is not an object.
    std::optional<Object> parseObject(const QByteArray& input);
    std::optional<Object> parseObject(std::string_view input);

    // Reads a whole record from `input`; nothing when the input does not parse or the record
    // fails to read. `error`, when given, receives why.
    template <class R>
    std::optional<R> read(const QByteArray& input, std::string* error = nullptr) {
        std::optional<Object> root = parseObject(input);
        if (!root) {
            if (error) *error = "not a JSON object";
            return std::nullopt;
        }
        try {
            return R::fromJson(*root);
        } catch (const ReadError& e) {
            if (error) *error = e.what();
            return std::nullopt;
        }
    }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Writing helpers: absent values go out as null.
template <class T>
nlohmann::ordered_json orNull(const std::optional<T>& value);

nlohmann::ordered_json toJson(const Num& n);
nlohmann::ordered_json toJson(const QString& s);
nlohmann::ordered_json toJson(const DateTime& d);
inline nlohmann::ordered_json toJson(const nlohmann::ordered_json& v) { return v; }

template <class T>
nlohmann::ordered_json orNull(const std::optional<T>& value) {
    if (!value) return nullptr;
    if constexpr (requires(const T& t) { t.toJson(); }) {
        return value->toJson();
    } else if constexpr (std::is_arithmetic_v<T>) {
        return *value;
    } else {
        return toJson(*value);
    }
}

// A list written through its rows' writers, in order.
template <class R>
nlohmann::ordered_json listToJson(const std::vector<R>& rows) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const R& row : rows) {
        if constexpr (requires(const R& r) { r.toJson(); }) {
            out.push_back(row.toJson());
        } else if constexpr (std::is_arithmetic_v<R>) {
            out.push_back(row);
        } else {
            out.push_back(toJson(row));
        }
    }
    return out;
}

}  // namespace json
