#pragma once

#include <cstdint>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "model/Json.h"
#include "model/Num.h"

namespace json {

// A value of kind "any value": kept exactly as received, a flag, a number (integer or real), a text,
// or a list or object; null when absent, as records read null and absent alike. Made for records
// that hold many of them and are read in bulk (a change log of thousands of entries of a hundred such
// fields): 24 bytes, and no allocation for flags, numbers and texts of up to 22 bytes, where
// nlohmann's JSON takes 16 bytes and one or two allocations for every text.
class AnyValue {
public:
    AnyValue() noexcept { setTag(Tag::Null); }
    AnyValue(bool flag);
    AnyValue(Num number);
    AnyValue(std::string_view text);
    AnyValue(const char* text) : AnyValue(std::string_view(text)) {}
    // Any JSON value; scalars are kept as scalars.
    AnyValue(const nlohmann::ordered_json& value);
    // The value read from a document.
    static AnyValue of(const Value& value);

    AnyValue(const AnyValue& other);
    AnyValue(AnyValue&& other) noexcept {
        std::memcpy(raw_, other.raw_, sizeof raw_);
        other.setTag(Tag::Null);
    }
    AnyValue& operator=(const AnyValue& other);
    AnyValue& operator=(AnyValue&& other) noexcept {
        if (this != &other) {
            release();
            std::memcpy(raw_, other.raw_, sizeof raw_);
            other.setTag(Tag::Null);
        }
        return *this;
    }
    ~AnyValue() { release(); }

    Kind kind() const;
    bool isNull() const { return tag() == Tag::Null; }
    // Each gives nothing when the value is of another kind.
    std::optional<bool> boolean() const;
    std::optional<Num> number() const;
    std::optional<std::string_view> text() const;

    nlohmann::ordered_json toJson() const;

    // The same JSON value: 1 and 1.0 differ, as on the wire.
    friend bool operator==(const AnyValue& a, const AnyValue& b);

private:
    enum class Tag : std::uint8_t { Null, Boolean, Integer, Real, ShortText, LongText, Json };
    static constexpr std::size_t shortTextMost = 22;

    // Bytes 0-21: a short text, or a number, a flag, a pointer and a length; byte 22: a short text's
    // length; byte 23: the tag.
    void setTag(Tag t) { raw_[23] = static_cast<unsigned char>(t); }
    Tag tag() const { return static_cast<Tag>(raw_[23]); }
    template <class T>
    T load(std::size_t at) const;
    template <class T>
    void put(std::size_t at, T value);
    void setText(std::string_view text);
    void copyFrom(const AnyValue& other);
    // Inline: most values own nothing, and a log holds thousands of them.
    void release() noexcept {
        if (tag() >= Tag::LongText) releaseOwned();
        setTag(Tag::Null);
    }
    void releaseOwned() noexcept;

    alignas(8) unsigned char raw_[24];
};

}  // namespace json
