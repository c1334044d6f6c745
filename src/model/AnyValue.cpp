/*
 * Packs a JSON-like value into 24 raw bytes, the last of which is a tag that says how to read the
 * rest. Flags, numbers and short texts lie in the bytes themselves; a longer text, a list or an
 * object lies on the heap, its pointer at byte 0, and belongs to this one value. Readers check the
 * tag before they load, and copying clones what the heap holds. Releasing goes by the tag too, so
 * it must match the bytes at all times.
 */
#include "model/AnyValue.h"

#include <cstring>
#include <string>

namespace json {

namespace {

using JsonValue = nlohmann::ordered_json;

}  // namespace

template <class T>
T AnyValue::load(std::size_t at) const {
    // memcpy takes a typed value out of raw bytes without breaking the aliasing rules; T must be
    // trivially copyable and match what put stored there.
    T t;
    std::memcpy(&t, raw_ + at, sizeof t);
    return t;
}

template <class T>
void AnyValue::put(std::size_t at, T value) {
    std::memcpy(raw_ + at, &value, sizeof value);
}

AnyValue::AnyValue(bool flag) {
    put(0, flag);
    setTag(Tag::Boolean);
}

AnyValue::AnyValue(Num number) {
    if (number.isInteger()) {
        put(0, number.toInt());
        setTag(Tag::Integer);
    } else {
        put(0, number.toDouble());
        setTag(Tag::Real);
    }
}

AnyValue::AnyValue(std::string_view text) { setText(text); }

AnyValue::AnyValue(const JsonValue& value) {
    // The assignments below release the old value first, which reads the tag, so it must be set
    // before them.
    setTag(Tag::Null);
    switch (value.type()) {
        case JsonValue::value_t::boolean:
            *this = AnyValue(value.get<bool>());
            break;
        case JsonValue::value_t::number_integer:
            *this = AnyValue(Num::integer(value.get<std::int64_t>()));
            break;
        // As the reader takes it: beyond the signed range only a real can hold it.
        case JsonValue::value_t::number_unsigned:
        case JsonValue::value_t::number_float:
            *this = AnyValue(Num::real(value.get<double>()));
            break;
        case JsonValue::value_t::string:
            setText(value.get_ref<const std::string&>());
            break;
        case JsonValue::value_t::array:
        case JsonValue::value_t::object:
            put(0, new JsonValue(value));
            setTag(Tag::Json);
            break;
        default:
            break;
    }
}

AnyValue AnyValue::of(const Value& value) {
    switch (value.kind()) {
        case Kind::Boolean:
            return AnyValue(value.asBoolean());
        case Kind::Integer:
        case Kind::Real:
            return AnyValue(value.asNumber());
        case Kind::Text:
            return AnyValue(value.asTextView());
        case Kind::Array:
        case Kind::Object: {
            AnyValue out;
            out.put(0, new JsonValue(value.toOrderedJson()));
            out.setTag(Tag::Json);
            return out;
        }
        case Kind::Null:
            break;
    }
    return AnyValue();
}

// Overwrites the bytes without freeing, so it is only for an object that owns nothing yet. A text
// of 22 bytes still fits in place; one of 23 goes to the heap, with the pointer at byte 0 and the
// length at byte 8.
void AnyValue::setText(std::string_view text) {
    if (text.size() <= shortTextMost) {
        // An empty view may hold a null pointer, which memcpy must not be given even for no bytes.
        if (!text.empty()) std::memcpy(raw_, text.data(), text.size());
        raw_[22] = static_cast<unsigned char>(text.size());
        setTag(Tag::ShortText);
        return;
    }
    char* bytes = new char[text.size()];
    std::memcpy(bytes, text.data(), text.size());
    put(0, bytes);
    put(8, text.size());
    setTag(Tag::LongText);
}

// A long text or JSON needs a heap copy of its own, or two values would delete the same pointer;
// the other tags are whole in the 24 bytes.
void AnyValue::copyFrom(const AnyValue& other) {
    switch (other.tag()) {
        case Tag::LongText:
            setText(*other.text());
            break;
        case Tag::Json:
            put(0, new JsonValue(*other.load<const JsonValue*>(0)));
            setTag(Tag::Json);
            break;
        default:
            std::memcpy(raw_, other.raw_, sizeof raw_);
            break;
    }
}

// new[] goes with delete[] and new with delete. The tag is left as it was: release sets it to Null
// afterwards.
void AnyValue::releaseOwned() noexcept {
    if (tag() == Tag::LongText) {
        delete[] load<char*>(0);
    } else if (tag() == Tag::Json) {
        delete load<JsonValue*>(0);
    }
}

AnyValue::AnyValue(const AnyValue& other) {
    setTag(Tag::Null);
    copyFrom(other);
}

AnyValue& AnyValue::operator=(const AnyValue& other) {
    // The copy is made before the old value is released, so if an allocation throws this value
    // stays as it was.
    if (this != &other) *this = AnyValue(other);
    return *this;
}

Kind AnyValue::kind() const {
    switch (tag()) {
        case Tag::Boolean:
            return Kind::Boolean;
        case Tag::Integer:
            return Kind::Integer;
        case Tag::Real:
            return Kind::Real;
        case Tag::ShortText:
        case Tag::LongText:
            return Kind::Text;
        case Tag::Json:
            return load<const JsonValue*>(0)->is_array() ? Kind::Array : Kind::Object;
        case Tag::Null:
            break;
    }
    return Kind::Null;
}

std::optional<bool> AnyValue::boolean() const {
    if (tag() == Tag::Boolean) return load<bool>(0);
    return std::nullopt;
}

std::optional<Num> AnyValue::number() const {
    if (tag() == Tag::Integer) return Num::integer(load<std::int64_t>(0));
    if (tag() == Tag::Real) return Num::real(load<double>(0));
    return std::nullopt;
}

// The view points into this object or its heap text, so it must not outlive the value or a change
// to it.
std::optional<std::string_view> AnyValue::text() const {
    if (tag() == Tag::ShortText) return std::string_view(reinterpret_cast<const char*>(raw_), raw_[22]);
    if (tag() == Tag::LongText) return std::string_view(load<const char*>(0), load<std::size_t>(8));
    return std::nullopt;
}

JsonValue AnyValue::toJson() const {
    switch (tag()) {
        case Tag::Boolean:
            return load<bool>(0);
        case Tag::Integer:
            return load<std::int64_t>(0);
        case Tag::Real:
            return load<double>(0);
        case Tag::ShortText:
        case Tag::LongText:
            return std::string(*text());
        case Tag::Json:
            return *load<const JsonValue*>(0);
        case Tag::Null:
            break;
    }
    return nullptr;
}

bool operator==(const AnyValue& a, const AnyValue& b) {
    const Kind kind = a.kind();
    if (kind != b.kind()) return false;
    switch (kind) {
        case Kind::Null:
            return true;
        case Kind::Boolean:
            return a.boolean() == b.boolean();
        case Kind::Integer:
        case Kind::Real:
            return a.number() == b.number();
        case Kind::Text:
            return a.text() == b.text();
        case Kind::Array:
        case Kind::Object:
            // toJson deep-copies both sides, so this is the costly case.
            return a.toJson() == b.toJson();
    }
    return false;
}

}  // namespace json
