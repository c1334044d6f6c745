#include "model/Json.h"

#include <simdjson.h>
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>

namespace json {

namespace dom = simdjson::dom;

namespace {

// The views hold simdjson's 16-byte handles (an element, a list's or an object's iterator) as bytes,
// so that no header needs simdjson.
template <class T>
T fromBytes(const unsigned char (&raw)[16]) {
    static_assert(sizeof(T) == 16 && std::is_trivially_copyable_v<T>);
    T t;
    std::memcpy(static_cast<void*>(&t), raw, sizeof t);
    return t;
}

template <class T>
void store(unsigned char (&raw)[16], const T& t) {
    static_assert(sizeof(T) == 16 && std::is_trivially_copyable_v<T>);
    std::memcpy(raw, static_cast<const void*>(&t), sizeof t);
}

dom::element elementOf(const unsigned char (&raw)[16]) { return fromBytes<dom::element>(raw); }

using Item = dom::array::iterator;
using Field = dom::object::iterator;

// Keys are short: comparing them here is quicker than a call to memcmp.
bool sameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// One of 128 bits standing for a key, from its length and three of its bytes: cheap, and two different
// keys rarely share one.
unsigned keyBit(std::string_view key) {
    std::uint64_t h = key.size();
    if (!key.empty()) {
        h = h << 24 | std::uint64_t{static_cast<unsigned char>(key.front())} << 16 |
            std::uint64_t{static_cast<unsigned char>(key[key.size() / 2])} << 8 |
            static_cast<unsigned char>(key.back());
    }
    return static_cast<unsigned>((h * 0x9E3779B97F4A7C15u) >> 57);
}

// The keys of some fields, summed up: never says no for a key among them. Two words rather than an
// array, so they stay in registers.
struct KeyBits {
    std::uint64_t low = 0;
    std::uint64_t high = 0;

    void add(unsigned bit) {
        const std::uint64_t one = std::uint64_t{1} << (bit & 63);
        if (bit & 64) {
            high |= one;
        } else {
            low |= one;
        }
    }
    bool mayHold(unsigned bit) const { return ((bit & 64 ? high : low) >> (bit & 63)) & 1; }
};

const char* kindName(Kind k) {
    switch (k) {
        case Kind::Null:
            return "null";
        case Kind::Boolean:
            return "a boolean";
        case Kind::Integer:
            return "an integer";
        case Kind::Real:
            return "a real number";
        case Kind::Text:
            return "a text";
        case Kind::Array:
            return "a list";
        case Kind::Object:
            return "an object";
    }
    return "?";
}

[[noreturn]] void wrongKind(const char* expected, Kind got) {
    throw ReadError({}, std::string("expected ") + expected + ", got " + kindName(got));
}

bool isAscii(std::string_view s) {
    std::uint64_t high = 0;
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, s.data() + i, sizeof word);
        high |= word;
    }
    for (; i < s.size(); ++i) high |= static_cast<unsigned char>(s[i]);
    return (high & 0x8080'8080'8080'8080u) == 0;
}

// Server texts are nearly all ASCII, which reads the same as Latin-1: widened without the UTF-8
// decoder, whose set-up outweighs the work for a text of a few characters. The empty text is left to
// fromUtf8, which decides null or empty.
QString qtext(std::string_view s) {
    if (!s.empty() && isAscii(s)) return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Characters of recurring texts, kept for the life of the process. A text made over them, as a literal
// is, is copied and dropped without touching an atomic reference count, which costs more than finding
// the text: a list's rows and every event hold dozens of such texts, each copied in and dropped again.
// Kept up to a cap, so that texts that never recur cannot make it grow without end; past the cap, texts
// are shared through their reference count like any other.
class KeptTexts {
public:
    static QString keep(QString text) {
        const auto n = static_cast<std::size_t>(text.size());
        const std::lock_guard lock(state().mutex);
        State& s = state();
        if (s.used + n + 1 > cap) return text;
        if (!s.block || s.blockUsed + n + 1 > blockSize) {
            // Never freed: the blocks stay reachable from here until the process ends.
            s.blocks.push_back(std::make_unique<char16_t[]>(blockSize));
            s.block = s.blocks.back().get();
            s.blockUsed = 0;
        }
        char16_t* const at = s.block + s.blockUsed;
        std::memcpy(at, text.constData(), n * sizeof(char16_t));
        at[n] = u'\0';
        s.blockUsed += n + 1;
        s.used += n + 1;
        return QString::fromRawData(reinterpret_cast<const QChar*>(at), static_cast<qsizetype>(n));
    }

private:
    static constexpr std::size_t blockSize = 8 * 1024;  // characters
    static constexpr std::size_t cap = 64 * blockSize;  // 1 MiB in all

    struct State {
        std::mutex mutex;
        std::vector<std::unique_ptr<char16_t[]>> blocks;
        char16_t* block = nullptr;
        std::size_t blockUsed = 0;
        std::size_t used = 0;
    };
    static State& state() {
        // Left to the end of the process: texts over its characters may outlive any static.
        static State* const kept = new State;
        return *kept;
    }
};

// The texts last decoded by this thread's readers of recurring texts (an exchange, a symbol), two per
// set of a small table: an equal text shares their characters instead of being decoded and allocated
// again. Two ways a set, so that two texts of one record that fall in the same set (a trade's "Buy" and
// "MCX") do not keep evicting each other. Per thread, so no lock; the characters are kept ones (above)
// or shared by their count, and either may cross threads.
class RecentTexts {
public:
    QString text(std::string_view utf8) {
        // Empty text is left to QString, which decides null or empty; long text rarely recurs.
        if (utf8.empty() || utf8.size() > longest) return qtext(utf8);
        const std::uint64_t tag = tagOf(utf8);
        const std::size_t set = static_cast<std::size_t>(tag >> (64 - setBits));
        Slot* const ways = &slots_[set * wayCount];
        for (std::uint8_t way = 0; way < wayCount; ++way) {
            const Slot& slot = ways[way];
            if (slot.tag == tag && sameText(slot.utf8, utf8)) {
                lastUsed_[set] = way;
                return slot.text;
            }
        }
        // The way not used last makes room.
        const auto way = static_cast<std::uint8_t>(lastUsed_[set] ^ 1u);
        lastUsed_[set] = way;
        Slot& slot = ways[way];
        slot.tag = tag;
        slot.utf8.assign(utf8);
        slot.text = KeptTexts::keep(qtext(utf8));
        return slot.text;
    }

private:
    // Room for the texts of a few hundred quoted symbols (symbol, name, underlying) without
    // their evicting each other on every quote.
    static constexpr std::size_t setBits = 11;
    static constexpr std::size_t setCount = std::size_t{1} << setBits;
    static constexpr std::uint8_t wayCount = 2;
    static constexpr std::size_t longest = 64;

    static std::uint64_t load8(const char* p) {
        std::uint64_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    // From the length and the first and last eight bytes; the top bits pick the set, and all of them
    // turn most texts of a set away before their bytes are compared. A text shorter than eight bytes
    // is all in the word before the (odd, so reversible) multiplication: its tag is its identity.
    static std::uint64_t tagOf(std::string_view s) {
        std::uint64_t h = s.size();
        if (s.size() >= 8) {
            h ^= load8(s.data()) ^ std::rotl(load8(s.data() + s.size() - 8), 29);
        } else {
            for (char c : s) h = h << 8 | static_cast<unsigned char>(c);
        }
        return h * 0x9E3779B97F4A7C15u;
    }

    // `held` has the tag of `s`. Compared by words rather than through memcmp: most texts here are
    // short, and a call costs more than the comparison.
    static bool sameText(const std::string& held, std::string_view s) {
        const std::size_t n = s.size();
        if (held.size() != n) return false;
        if (n < 8) return true;
        if (load8(held.data()) != load8(s.data()) || load8(held.data() + n - 8) != load8(s.data() + n - 8))
            return false;
        return n <= 16 || std::memcmp(held.data() + 8, s.data() + 8, n - 16) == 0;
    }

    struct Slot {
        std::uint64_t tag = 0;
        std::string utf8;
        QString text;
    };
    std::array<Slot, setCount * wayCount> slots_;
    std::array<std::uint8_t, setCount> lastUsed_{};
};

std::string_view trimmed(std::string_view s) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

std::optional<std::int64_t> parseIntegerText(std::string_view s) {
    bool negative = false;
    std::string_view digits = s;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    int base = 10;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits.remove_prefix(2);
    }
    if (digits.empty()) return std::nullopt;
    std::uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (negative) {
        if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1) return std::nullopt;
        return static_cast<std::int64_t>(0 - magnitude);
    }
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

// A decimal number with optional fraction and exponent, or NaN / Infinity.
std::optional<double> parseRealText(std::string_view s) {
    if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
    if (s == "Infinity" || s == "+Infinity") return std::numeric_limits<double>::infinity();
    if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
    std::string_view body = s;
    if (!body.empty() && body.front() == '+') body.remove_prefix(1);
    if (body.empty() || body.front() == '+') return std::nullopt;
    // Only plain decimal forms: no hexadecimal floats, no "inf" or "nan" spellings.
    for (char c : body) {
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
            return std::nullopt;
    }
    double value = 0;
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != body.data() + body.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::int64_t> integerFromText(std::string_view text) { return parseIntegerText(trimmed(text)); }

std::optional<Num> numberFromText(std::string_view text) {
    const std::string_view t = trimmed(text);
    if (auto i = parseIntegerText(t)) return Num::integer(*i);
    if (auto d = parseRealText(t)) return Num::real(*d);
    return std::nullopt;
}

ReadError::ReadError(std::string path, const std::string& problem)
    : std::runtime_error(path.empty() ? problem : path + ": " + problem), path_(std::move(path)), problem_(problem) {}

ReadError ReadError::under(std::string_view key) const {
    std::string p(key);
    if (!path_.empty()) p += path_.front() == '[' ? path_ : "." + path_;
    return ReadError(std::move(p), problem_);
}

ReadError ReadError::under(std::size_t index) const {
    // Appended piece by piece: GCC 12 misreads "[" + std::string as an overlapping copy (-Wrestrict).
    std::string p(1, '[');
    p += std::to_string(index);
    p += ']';
    if (!path_.empty()) p += path_.front() == '[' ? path_ : "." + path_;
    return ReadError(std::move(p), problem_);
}

namespace {

Kind kindOf(const dom::element& e) {
    switch (e.type()) {
        case dom::element_type::NULL_VALUE:
            return Kind::Null;
        case dom::element_type::BOOL:
            return Kind::Boolean;
        case dom::element_type::INT64:
            return Kind::Integer;
        // Beyond the signed range there is no integer to hold it in: it is read as a real.
        case dom::element_type::UINT64:
            return Kind::Real;
        case dom::element_type::DOUBLE:
            return Kind::Real;
        case dom::element_type::STRING:
            return Kind::Text;
        case dom::element_type::ARRAY:
            return Kind::Array;
        case dom::element_type::OBJECT:
            return Kind::Object;
    }
    return Kind::Null;
}

}  // namespace

Kind Value::kind() const { return kindOf(elementOf(raw_)); }

std::int64_t Value::asInteger() const {
    const dom::element e = elementOf(raw_);
    if (e.type() != dom::element_type::INT64) wrongKind("an integer", kind());
    return std::int64_t(e.get_int64().value_unsafe());
}

Num Value::asNumber() const {
    const dom::element e = elementOf(raw_);
    switch (e.type()) {
        case dom::element_type::INT64:
            return Num::integer(e.get_int64().value_unsafe());
        case dom::element_type::UINT64:
            return Num::real(static_cast<double>(e.get_uint64().value_unsafe()));
        case dom::element_type::DOUBLE:
            return Num::real(e.get_double().value_unsafe());
        default:
            wrongKind("a number", kind());
    }
}

std::string_view Value::asTextView() const {
    const dom::element e = elementOf(raw_);
    if (e.type() != dom::element_type::STRING) wrongKind("a text", kind());
    return e.get_string().value_unsafe();
}

QString Value::asText() const { return qtext(asTextView()); }

bool Value::asBoolean() const {
    const dom::element e = elementOf(raw_);
    if (e.type() != dom::element_type::BOOL) wrongKind("a boolean", kind());
    return e.get_bool().value_unsafe();
}

Object Value::asObject() const {
    if (elementOf(raw_).type() != dom::element_type::OBJECT) wrongKind("an object", kind());
    return Object(*this);
}

Array Value::asArray() const {
    if (elementOf(raw_).type() != dom::element_type::ARRAY) wrongKind("a list", kind());
    return Array(*this);
}

nlohmann::ordered_json Value::toOrderedJson() const {
    const dom::element e = elementOf(raw_);
    switch (e.type()) {
        case dom::element_type::NULL_VALUE:
            return nullptr;
        case dom::element_type::BOOL:
            return e.get_bool().value_unsafe();
        case dom::element_type::INT64:
            return std::int64_t(e.get_int64().value_unsafe());
        case dom::element_type::UINT64:
            return std::uint64_t(e.get_uint64().value_unsafe());
        case dom::element_type::DOUBLE:
            return e.get_double().value_unsafe();
        case dom::element_type::STRING: {
            const std::string_view s = e.get_string().value_unsafe();
            return std::string(s);
        }
        case dom::element_type::ARRAY: {
            nlohmann::ordered_json out = nlohmann::ordered_json::array();
            // Named, so the array outlives the loop: a range-for over the temporary result reads freed memory.
            const dom::array items = e.get_array().value_unsafe();
            // Sized once: growing item by item allocates and moves again at every doubling.
            out.get_ref<nlohmann::ordered_json::array_t&>().reserve(items.size());
            for (dom::element item : items) {
                Value v;
                store(v.raw_, item);
                out.push_back(v.toOrderedJson());
            }
            return out;
        }
        case dom::element_type::OBJECT: {
            nlohmann::ordered_json out = nlohmann::ordered_json::object();
            const dom::object fields = e.get_object().value_unsafe();
            out.get_ref<nlohmann::ordered_json::object_t&>().reserve(fields.size());
            for (dom::key_value_pair field : fields) {
                Value v;
                store(v.raw_, field.value);
                // A repeated key keeps its last value, as a JSON object does.
                out[std::string(field.key)] = v.toOrderedJson();
            }
            return out;
        }
    }
    return nullptr;
}

Array::Array(const Value& value) : value_(value), cursorIndex_(0) {
    store(cursor_, elementOf(value_.raw_).get_array().value_unsafe().begin());
}

std::size_t Array::size() const { return elementOf(value_.raw_).get_array().value_unsafe().size(); }

// Inlined where the item is used at once, for the same reason as Object::locate.
[[gnu::always_inline]] inline bool Array::step(std::size_t index, Value& item) const {
    const dom::array items = elementOf(value_.raw_).get_array().value_unsafe();
    const Item end = items.end();
    Item it = items.begin();
    std::size_t at = 0;
    if (index >= cursorIndex_) {
        it = fromBytes<Item>(cursor_);
        at = cursorIndex_;
    }
    for (; at < index && it != end; ++at) ++it;
    if (it == end) return false;
    store(cursor_, it);
    cursorIndex_ = at;
    store(item.raw_, *it);
    return true;
}

Value Array::at(std::size_t index) const {
    Value v;
    if (!step(index, v)) throw ReadError("[" + std::to_string(index) + "]", "no such item");
    return v;
}

Object Array::objectAt(std::size_t index) const {
    Value v;
    if (!step(index, v)) throw ReadError("[" + std::to_string(index) + "]", "no such item");
    // Only `e` from here on: `v` stays in registers, and the view is stored straight from them.
    const dom::element e = elementOf(v.raw_);
    if (e.type() != dom::element_type::OBJECT) wrongKind("an object", kindOf(e));
    Object o;
    store(o.value_.raw_, e);
    store(o.cursor_, e.get_object().value_unsafe().begin());
    o.behind_[0] = o.behind_[1] = 0;
    return o;
}

std::optional<Num> lenientNumberOf(const Value& value) {
    switch (value.kind()) {
        case Kind::Integer:
        case Kind::Real:
            return value.asNumber();
        case Kind::Text:
            return numberFromText(value.asTextView());
        // The text form of these is never a number.
        default:
            return std::nullopt;
    }
}

inline Object::Object(const Value& value) : value_(value), behind_{0, 0} {
    store(cursor_, elementOf(value_.raw_).get_object().value_unsafe().begin());
}

// The usual case, kept small enough to be inlined into the readers below: the field at the cursor is
// the one asked for, and no field before it may have the same key.
// Inlined, `found` stays in registers: written to memory and then copied as a whole, the copy's load
// would wait on the two halves just stored.
[[gnu::always_inline]] inline bool Object::locate(std::string_view key, Value& found) const {
    const dom::object fields = elementOf(value_.raw_).get_object().value_unsafe();
    Field f = fromBytes<Field>(cursor_);
    const Field end = fields.end();
    if (f == end || !sameKey(f.key(), key)) return search(key, found);
    KeyBits behind{behind_[0], behind_[1]};
    const unsigned bit = keyBit(key);
    if (behind.mayHold(bit)) return search(key, found);
    store(found.raw_, f.value());
    behind.add(bit);
    ++f;
    const bool last = f == end;
    store(cursor_, last ? fields.begin() : f);
    behind_[0] = last ? 0 : behind.low;
    behind_[1] = last ? 0 : behind.high;
    return true;
}

bool Object::search(std::string_view key, Value& found) const {
    const dom::object fields = elementOf(value_.raw_).get_object().value_unsafe();
    const Field end = fields.end();
    const Field start = fromBytes<Field>(cursor_);
    const KeyBits behind{behind_[0], behind_[1]};

    // The search goes on after `at`; `passed` sums up the keys up to it.
    auto settle = [&](Field at, const KeyBits& passed) {
        store(found.raw_, at.value());
        ++at;
        const bool last = at == end;
        store(cursor_, last ? fields.begin() : at);
        behind_[0] = last ? 0 : passed.low;
        behind_[1] = last ? 0 : passed.high;
        return true;
    };
    // The first field named `key` before `stop`.
    auto fromFirst = [&](Field stop) {
        KeyBits passed;
        for (Field f = fields.begin(); f != stop; ++f) {
            const std::string_view k = f.key();
            passed.add(keyBit(k));
            if (sameKey(k, key)) return settle(f, passed);
        }
        return false;
    };

    KeyBits passed = behind;
    for (Field f = start; f != end; ++f) {
        const std::string_view k = f.key();
        const unsigned bit = keyBit(k);
        passed.add(bit);
        if (!sameKey(k, key)) continue;
        // The first of repeated keys wins, as with simdjson's at_key: look behind the cursor only when
        // the key may be there.
        if (behind.mayHold(bit) && fromFirst(start)) return true;
        return settle(f, passed);
    }
    return fromFirst(start);
}

// For Object::forEachField.
void Object::visitFields(void* context, void (*visit)(void*, std::string_view, const Value&)) const {
    const dom::object fields = elementOf(value_.raw_).get_object().value_unsafe();
    Value value;
    for (Field f = fields.begin(), end = fields.end(); f != end; ++f) {
        store(value.raw_, f.value());
        visit(context, f.key(), value);
    }
}

bool Object::contains(std::string_view key) const {
    Value ignored;
    return locate(key, ignored);
}

std::optional<Value> Object::get(std::string_view key) const {
    // Filled in place and returned by name: a copy of a value just written would stall on the load.
    std::optional<Value> v(std::in_place);
    if (!locate(key, *v) || elementOf(v->raw_).is_null()) v.reset();
    return v;
}

template <class F>
auto Object::field(std::string_view key, F&& read) const -> std::optional<decltype(read(std::declval<Value>()))> {
    Value v;
    if (!locate(key, v) || elementOf(v.raw_).is_null()) return std::nullopt;
    try {
        return read(v);
    } catch (const ReadError& e) {
        throw e.under(key);
    }
}

std::optional<std::int64_t> Object::integer(std::string_view key) const {
    return field(key, [](const Value& v) { return v.asInteger(); });
}

namespace {

using Tape = simdjson::internal::tape_ref;
static_assert(sizeof(Tape) == sizeof(dom::element), "an element is its place on the tape");

Tape tapeOf(const dom::element& e) { return std::bit_cast<Tape>(e); }

dom::element elementAt(const void* document, std::uint32_t place) {
    return std::bit_cast<dom::element>(Tape(static_cast<const dom::document*>(document), place));
}

// The place after the value at `place`: one word on, two for a number, or where an object's or a
// list's opening word says it ends.
std::size_t after(const std::uint64_t* tape, std::size_t place) {
    const std::uint64_t word = tape[place];
    const unsigned type = static_cast<unsigned>(word >> 56);
    if ((type | 0x20) == '{') [[unlikely]]  // '{' or '['
        return std::uint32_t(word);
    // Bit (type % 64) is set for 'd', 'l' and 'u', and for no other type of the tape.
    constexpr std::uint64_t numbers =
        std::uint64_t{1} << ('d' % 64) | std::uint64_t{1} << ('l' % 64) | std::uint64_t{1} << ('u' % 64);
    return place + 1 + ((numbers >> (type % 64)) & 1);
}

// A number that is not a plain int64_t or double: null, an integer beyond the signed range, or not
// a number at all. Kept apart so the usual path needs no stack frame.
[[gnu::noinline]] std::optional<Num> unusualNumber(const dom::element& e, std::string_view key) {
    switch (e.type()) {
        case dom::element_type::NULL_VALUE:
            return std::nullopt;
        case dom::element_type::INT64:
            return Num::integer(e.get_int64().value_unsafe());
        case dom::element_type::UINT64:
            return Num::real(static_cast<double>(e.get_uint64().value_unsafe()));
        case dom::element_type::DOUBLE:
            return Num::real(e.get_double().value_unsafe());
        default:
            throw ReadError(std::string(key), std::string("expected a number, got ") + kindName(kindOf(e)));
    }
}

// Every quote reads some forty numbers, so they are read straight off the tape (a type word, then the
// number's 64 bits) without the element's type dispatch: integer or real is picked, not branched on.
[[gnu::always_inline]] inline std::optional<Num> numberAt(const std::uint64_t* word, const dom::element& e,
                                                          std::string_view key) {
    const char type = static_cast<char>(word[0] >> 56);
    if (type == 'd' || type == 'l') [[likely]]
        return Num::fromBits(type == 'l', word[1]);
    return unusualNumber(e, key);
}

QString recentText(std::string_view utf8) {
    thread_local RecentTexts recent;
    return recent.text(utf8);
}

}  // namespace

std::optional<Num> Object::number(std::string_view key) const {
    Value v;
    if (!locate(key, v)) return std::nullopt;
    const Tape t = tapeOf(elementOf(v.raw_));
    return numberAt(t.doc->tape.get() + t.json_index, elementOf(v.raw_), key);
}

std::optional<QString> Object::text(std::string_view key) const {
    return field(key, [](const Value& v) { return v.asText(); });
}

std::optional<QString> Object::recurringText(std::string_view key) const {
    return field(key, [](const Value& v) { return recentText(v.asTextView()); });
}

std::optional<std::string_view> Object::textView(std::string_view key) const {
    return field(key, [](const Value& v) { return v.asTextView(); });
}

std::optional<bool> Object::boolean(std::string_view key) const {
    return field(key, [](const Value& v) { return v.asBoolean(); });
}

std::optional<Num> Object::lenientNumber(std::string_view key) const {
    std::optional<Value> v = get(key);
    if (!v) return std::nullopt;
    return lenientNumberOf(*v);
}

std::optional<std::int64_t> Object::lenientInteger(std::string_view key) const {
    std::optional<Num> n = lenientNumber(key);
    if (!n) return std::nullopt;
    if (!n->isInteger()) throw ReadError(std::string(key), "expected a whole number, got a real");
    return n->toInt();
}

namespace {

[[noreturn, gnu::noinline, gnu::cold]] void notADate(std::string_view key, std::string_view text) {
    throw ReadError(std::string(key), "expected an ISO-8601 date, got \"" + std::string(text) + "\"");
}

// A date field's text, already read, as a date. The date is read into the value returned (every path
// returns it, so it is the caller's): a date copied on its way out waits on the stores that wrote it.
[[gnu::always_inline]] inline std::optional<DateTime> dateOf(const std::optional<std::string_view>& text,
                                                             EmptyDate empty, std::string_view key) {
    std::optional<DateTime> date;
    if (!text || (text->empty() && empty == EmptyDate::IsAbsent)) return date;
    if (!DateTime::parseIso(*text, date.emplace())) notADate(key, *text);
    return date;
}

}  // namespace

std::optional<DateTime> Object::dateTime(std::string_view key, EmptyDate empty) const {
    return dateOf(textView(key), empty, key);
}

std::optional<nlohmann::ordered_json> Object::any(std::string_view key) const {
    std::optional<Value> v = get(key);
    if (!v) return std::nullopt;
    return v->toOrderedJson();
}

namespace {

// `e` as an object view into `out`: false when null, ReadError naming `key` when of another kind.
bool objectView(const dom::element& e, std::string_view key, unsigned char (&value)[16], unsigned char (&cursor)[16],
                std::uint64_t (&behind)[2]) {
    if (e.is_null()) return false;
    if (e.type() != dom::element_type::OBJECT)
        throw ReadError(std::string(key), std::string("expected an object, got ") + kindName(kindOf(e)));
    store(value, e);
    store(cursor, e.get_object().value_unsafe().begin());
    behind[0] = behind[1] = 0;
    return true;
}

bool arrayView(const dom::element& e, std::string_view key, unsigned char (&value)[16], unsigned char (&cursor)[16],
               std::size_t& cursorIndex) {
    if (e.is_null()) return false;
    if (e.type() != dom::element_type::ARRAY)
        throw ReadError(std::string(key), std::string("expected a list, got ") + kindName(kindOf(e)));
    store(value, e);
    store(cursor, e.get_array().value_unsafe().begin());
    cursorIndex = 0;
    return true;
}

}  // namespace

bool Object::objectAt(std::string_view key, Object& out) const {
    Value v;
    if (!locate(key, v)) return false;
    return objectView(elementOf(v.raw_), key, out.value_.raw_, out.cursor_, out.behind_);
}

bool Object::arrayAt(std::string_view key, Array& out) const {
    Value v;
    if (!locate(key, v)) return false;
    return arrayView(elementOf(v.raw_), key, out.value_.raw_, out.cursor_, out.cursorIndex_);
}

std::optional<Object> Object::object(std::string_view key) const {
    std::optional<Object> out;
    Object o;
    if (objectAt(key, o)) out = o;
    return out;
}

std::optional<Array> Object::array(std::string_view key) const {
    std::optional<Array> out;
    Array a;
    if (arrayAt(key, a)) out = a;
    return out;
}

namespace {

// Every item of the list at `key` read with `read`; absent gives an empty list, and an item that
// does not read fails naming its place.
template <class T, class F>
std::vector<T> readItems(std::optional<Array> items, std::string_view key, F read) {
    std::vector<T> out;
    if (!items) return out;
    const std::size_t n = items->size();
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        try {
            out.push_back(read(items->at(i)));
        } catch (const ReadError& e) {
            throw e.under(i).under(key);
        }
    }
    return out;
}

nlohmann::ordered_json asReceived(const Value& v) { return v.toOrderedJson(); }

}  // namespace

std::vector<nlohmann::ordered_json> Object::rawList(std::string_view key) const {
    return readItems<nlohmann::ordered_json>(array(key), key, asReceived);
}

std::vector<std::int64_t> Object::integerList(std::string_view key) const {
    return readItems<std::int64_t>(array(key), key, [](const Value& v) { return v.asInteger(); });
}

std::vector<QString> Object::textList(std::string_view key) const {
    return readItems<QString>(array(key), key, [](const Value& v) { return v.asText(); });
}

namespace {

static_assert(std::endian::native == std::endian::little, "key words are little-endian");
static_assert(simdjson::SIMDJSON_PADDING >= 24);

// Whether the document's key text at `text` (its length, then its bytes) is `want`. The words are
// loaded from the document's string buffer, which has simdjson's padding after its last text, so
// the loads stay inside it; what lies past the key is masked off.
[[gnu::always_inline]] inline bool isKey(const std::uint8_t* text, const KeyText& want) {
    std::uint64_t head;
    std::uint64_t body;
    std::memcpy(&head, text, sizeof head);
    std::memcpy(&body, text + 8, sizeof body);
    const bool same = (((head & want.masks[0]) ^ want.words[0]) | ((body & want.masks[1]) ^ want.words[1])) == 0;
    if (want.name.size() > 12) [[unlikely]] {
        std::uint64_t tail;
        std::memcpy(&tail, text + 16, sizeof tail);
        if (want.name.size() <= 20) return same && ((tail & want.masks[2]) ^ want.words[2]) == 0;
        return same && sameKey({reinterpret_cast<const char*>(text + 4), want.name.size()}, want.name);
    }
    return same;
}

// The text of the key at tape word `word`: its length, then its bytes.
const std::uint8_t* keyAt(const std::uint8_t* texts, std::uint64_t word) {
    return texts + (word & simdjson::internal::JSON_VALUE_MASK);
}

}  // namespace

// The walk reads simdjson's tape (its documented layout) rather than going through its object
// iterator: a field is a key's text word and then its value, which is one word, two for a number,
// or runs to the place its opening word names for an object or a list.
// Fields are compared with the key the record expects next (the one after the last found), then with
// the keys after it and only then with those before: a server writes its keys in one order, leaving
// some out, so the walk seldom looks back.
void FieldSet::gather(const Object& o, std::size_t count) {
    const Tape object = tapeOf(elementOf(o.value_.raw_));
    gather(Place{object.doc, static_cast<std::uint32_t>(object.json_index)}, count);
}

namespace {

// The place of the document's key `key` among the record's keys other than `next`, or `count` when it
// is none of them: a key the server left out, or one the record does not read. Kept out of the walk,
// whose loop it would crowd.
[[gnu::noinline]] std::size_t searchKey(const std::uint8_t* key, const KeyText* keys, std::size_t next,
                                        std::size_t count) {
    // The one that came instead of `next` is most likely a little further on.
    for (std::size_t at = next + 1; at < count; ++at)
        if (isKey(key, keys[at])) return at;
    for (std::size_t at = 0; at < next; ++at)
        if (isKey(key, keys[at])) return at;
    return count;
}

}  // namespace

[[gnu::always_inline]] inline void FieldSet::walk(std::uint32_t open, std::size_t count) {
    const std::uint64_t* const tape = tape_;
    const std::uint8_t* const texts = texts_;
    const KeyText* const keys = keys_;
    std::uint32_t* const places = places_;
    const std::uint32_t close = std::uint32_t(tape[open]) - 1;
    std::uint64_t found = 0;
    std::size_t next = 0;
    for (std::uint32_t i = open + 1; i < close;) {
        const std::uint8_t* key = keyAt(texts, tape[i]);
        const std::uint32_t value = i + 1;
        i = static_cast<std::uint32_t>(after(tape, value));

        // After the last key `next` is the one that matches nothing.
        std::size_t at = next;
        if (!isKey(key, keys[at])) [[unlikely]] {
            at = searchKey(key, keys, next, count);
            if (at == count) continue;
        }
        next = at + 1;
        const std::uint64_t bit = std::uint64_t{1} << at;
        if (found & bit) [[unlikely]]
            continue;  // the first of repeated keys wins
        found |= bit;
        places[at] = value;
    }
    found_ = found;
}

void FieldSet::gather(Place object, std::size_t count) {
    const auto* document = static_cast<const dom::document*>(object.document);
    document_ = document;
    tape_ = document->tape.get();
    texts_ = document->string_buf.get();
    walk(object.index, count);
}

void FieldSet::startItems(const Array& items) {
    const Tape list = tapeOf(elementOf(items.value_.raw_));
    document_ = list.doc;
    tape_ = list.doc->tape.get();
    texts_ = list.doc->string_buf.get();
    item_ = static_cast<std::uint32_t>(list.json_index + 1);
    itemsEnd_ = std::uint32_t(list.doc->tape[list.json_index]) - 1;
    found_ = 0;
}

bool FieldSet::nextItem(std::size_t count) {
    if (item_ >= itemsEnd_) return false;
    const std::uint64_t* tape = static_cast<const dom::document*>(document_)->tape.get();
    const std::uint32_t item = item_;
    if (static_cast<char>(tape[item] >> 56) != '{') wrongKind("an object", kindOf(elementAt(document_, item)));
    item_ = static_cast<std::uint32_t>(after(tape, item));
    walk(item, count);
    return true;
}

bool FieldSet::valueAt(std::size_t at, Value& out) const {
    if (!found(at)) return false;
    const dom::element e = elementAt(document_, places_[at]);
    if (e.is_null()) return false;
    store(out.raw_, e);
    return true;
}

template <class F>
auto FieldSet::field(std::size_t at, F&& read) const -> std::optional<decltype(read(std::declval<Value>()))> {
    Value v;
    if (!valueAt(at, v)) return std::nullopt;
    try {
        return read(v);
    } catch (const ReadError& e) {
        throw e.under(keys_[at].name);
    }
}

std::optional<Num> FieldSet::otherNumber(std::size_t at) const {
    return unusualNumber(elementAt(document_, places_[at]), keys_[at].name);
}

std::optional<Num> FieldSet::otherLenientNumber(std::size_t at) const {
    // Numeric text, the usual reason to be here, is read straight off the tape.
    if (found(at) && static_cast<char>(tape_[places_[at]] >> 56) == '"') return numberFromText(*textView(at));
    Value v;
    if (!valueAt(at, v)) return std::nullopt;
    return lenientNumberOf(v);
}

std::optional<DateTime> FieldSet::dateTime(std::size_t at, EmptyDate empty) const {
    return dateOf(textView(at), empty, keys_[at].name);
}

std::optional<nlohmann::ordered_json> FieldSet::any(std::size_t at) const {
    return field(at, [](const Value& v) { return v.toOrderedJson(); });
}

std::optional<std::int64_t> FieldSet::otherInteger(std::size_t at) const {
    return field(at, [](const Value& v) { return v.asInteger(); });
}

std::vector<nlohmann::ordered_json> FieldSet::rawList(std::size_t at) const {
    std::optional<Array> items;
    Array found;
    if (arrayAt(at, found)) items = found;
    return readItems<nlohmann::ordered_json>(items, keys_[at].name, asReceived);
}

namespace {

void writeRawText(std::string_view text, std::string& out) {
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            static constexpr char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[static_cast<unsigned char>(c) >> 4];
            out += hex[c & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

template <class Number>
void writeRawNumber(Number n, std::string& out) {
    char text[32];
    const char* end = std::to_chars(text, text + sizeof text, n).ptr;
    out.append(text, static_cast<std::size_t>(end - text));
}

void writeRaw(const dom::element& e, std::string& out) {
    switch (e.type()) {
        case dom::element_type::NULL_VALUE:
            out += "null";
            return;
        case dom::element_type::BOOL:
            out += e.get_bool().value_unsafe() ? "true" : "false";
            return;
        case dom::element_type::INT64:
            writeRawNumber(e.get_int64().value_unsafe(), out);
            return;
        case dom::element_type::UINT64:
            writeRawNumber(e.get_uint64().value_unsafe(), out);
            return;
        case dom::element_type::DOUBLE: {
            // The shortest text that reads back as the same double, kept a real when it looks whole.
            const std::size_t start = out.size();
            writeRawNumber(e.get_double().value_unsafe(), out);
            if (out.find_first_of(".e", start) == std::string::npos) out += ".0";
            return;
        }
        case dom::element_type::STRING:
            writeRawText(e.get_string().value_unsafe(), out);
            return;
        case dom::element_type::ARRAY: {
            out += '[';
            const dom::array items = e.get_array().value_unsafe();
            bool first = true;
            for (const dom::element item : items) {
                if (!first) out += ',';
                first = false;
                writeRaw(item, out);
            }
            out += ']';
            return;
        }
        case dom::element_type::OBJECT: {
            out += '{';
            const dom::object fields = e.get_object().value_unsafe();
            bool first = true;
            for (const dom::key_value_pair field : fields) {
                if (!first) out += ',';
                first = false;
                writeRawText(field.key, out);
                out += ':';
                writeRaw(field.value, out);
            }
            out += '}';
            return;
        }
    }
}

// The texts this thread kept lately, one a slot: an equal text is shared instead of copied again.
class RecentRawTexts {
public:
    QByteArray text(std::string_view written) {
        const std::uint64_t tag = tagOf(written);
        Slot& slot = slots_[tag % slotCount];
        if (slot.tag != tag ||
            std::string_view(slot.text.constData(), static_cast<std::size_t>(slot.text.size())) != written) {
            slot.tag = tag;
            slot.text = QByteArray(written.data(), static_cast<qsizetype>(written.size()));
        }
        return slot.text;
    }

private:
    static constexpr std::size_t slotCount = 64;
    struct Slot {
        std::uint64_t tag = 0;
        QByteArray text;
    };
    // From the length and a few of its words: equal texts always share it, and others seldom do.
    static std::uint64_t tagOf(std::string_view s) {
        std::uint64_t h = s.size();
        for (std::size_t i = 0; i + 8 <= s.size(); i += 16) {
            std::uint64_t word;
            std::memcpy(&word, s.data() + i, sizeof word);
            h = (h ^ word) * 0x9E3779B97F4A7C15u;
        }
        return h ^ (h >> 29);
    }
    std::array<Slot, slotCount> slots_;
};

// Written into a buffer the thread keeps, then copied once at its size (or not at all, when an equal
// text was kept lately): growing the kept text as it is written would allocate and free along the way.
QByteArray rawTextOf(const dom::element& e) {
    thread_local std::string buffer;
    thread_local RecentRawTexts recent;
    buffer.clear();
    writeRaw(e, buffer);
    return recent.text(buffer);
}

}  // namespace

nlohmann::ordered_json RawValue::toJson() const {
    if (text_.isEmpty()) return nullptr;
    // Read back as the reader reads any value, so it comes out as it would have from the reply.
    thread_local dom::parser parser;
    dom::element root;
    if (parser.parse(text_.constData(), static_cast<std::size_t>(text_.size())).get(root))
        return nullptr;  // written here: does not happen
    Value v;
    store(v.raw_, root);
    return v.toOrderedJson();
}

RawValue FieldSet::raw(std::size_t at) const {
    Value v;
    if (!valueAt(at, v)) return {};
    return RawValue(rawTextOf(elementOf(v.raw_)));
}

RawValue FieldSet::rawListText(std::size_t at) const {
    Array items;
    if (!arrayAt(at, items)) return {};
    return RawValue(rawTextOf(elementOf(items.value_.raw_)));
}

std::vector<QString> FieldSet::textList(std::size_t at) const {
    std::optional<Array> items;
    Array found;
    if (arrayAt(at, found)) items = found;
    return readItems<QString>(items, keys_[at].name, [](const Value& v) { return v.asText(); });
}

std::optional<QString> FieldSet::text(std::size_t at) const {
    const std::optional<std::string_view> view = textView(at);
    if (!view) return std::nullopt;
    return qtext(*view);
}

std::optional<QString> FieldSet::recurringText(std::size_t at) const {
    const std::optional<std::string_view> view = textView(at);
    if (!view) return std::nullopt;
    return recentText(*view);
}

std::optional<std::string_view> FieldSet::otherTextView(std::size_t at) const {
    return field(at, [](const Value& v) { return v.asTextView(); });
}

std::optional<bool> FieldSet::boolean(std::size_t at) const {
    return field(at, [](const Value& v) { return v.asBoolean(); });
}

bool FieldSet::objectAt(std::size_t at, Object& out) const {
    if (!found(at)) return false;
    return objectView(elementAt(document_, places_[at]), keys_[at].name, out.value_.raw_, out.cursor_, out.behind_);
}

bool FieldSet::objectAt(std::size_t at, Place& out) const {
    if (!found(at)) return false;
    const dom::element e = elementAt(document_, places_[at]);
    if (e.is_null()) return false;
    if (e.type() != dom::element_type::OBJECT)
        throw ReadError(std::string(keys_[at].name), std::string("expected an object, got ") + kindName(kindOf(e)));
    out = Place{document_, places_[at]};
    return true;
}

bool FieldSet::arrayAt(std::size_t at, Array& out) const {
    if (!found(at)) return false;
    return arrayView(elementAt(document_, places_[at]), keys_[at].name, out.value_.raw_, out.cursor_, out.cursorIndex_);
}

static_assert(PaddedText::padding >= simdjson::SIMDJSON_PADDING);

namespace {

// A large buffer's memory, the one place that asks the system for it. On Linux it is pages of its
// own: freed, they go back at once instead of staying with the allocator; it grows by moving them
// (mremap), not their bytes; and the pages a reader has passed go back early (MADV_DONTNEED), reading
// as zeros after. Elsewhere it is the heap's: it grows by a plain copy and gives nothing back until freed.
namespace largeBuffer {

#if defined(__linux__)
char* take(std::size_t bytes) {
    void* mapped = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    return static_cast<char*>(mapped);
}

void drop(char* data, std::size_t bytes) { ::munmap(data, bytes); }

char* grow(char* data, std::size_t bytes, std::size_t /*used*/, std::size_t grown) {
    void* moved = ::mremap(data, bytes, grown, MREMAP_MAYMOVE);
    if (moved == MAP_FAILED) throw std::bad_alloc();
    return static_cast<char*>(moved);
}

void giveBackBefore(char* data, std::size_t offset) {
    static const auto pageBytes = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // The buffer starts on a page.
    if (const std::size_t bytes = offset / pageBytes * pageBytes; bytes > 0) ::madvise(data, bytes, MADV_DONTNEED);
}
#else
char* take(std::size_t bytes) {
    auto* data = static_cast<char*>(std::malloc(bytes));
    if (!data) throw std::bad_alloc();
    return data;
}

void drop(char* data, std::size_t /*bytes*/) { std::free(data); }

char* grow(char* data, std::size_t /*bytes*/, std::size_t used, std::size_t grown) {
    char* copy = take(grown);
    std::memcpy(copy, data, used);
    std::free(data);
    return copy;
}

void giveBackBefore(char* /*data*/, std::size_t /*offset*/) {}
#endif

}  // namespace largeBuffer

}  // namespace

PaddedText::PaddedText(PaddedText&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

PaddedText& PaddedText::operator=(PaddedText&& other) noexcept {
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

PaddedText::~PaddedText() { release(); }

char* PaddedText::allocate(std::size_t bytes) {
    if (bytes >= mappedFrom) return largeBuffer::take(bytes);
    auto* data = static_cast<char*>(std::malloc(bytes));
    if (!data) throw std::bad_alloc();
    return data;
}

void PaddedText::free(char* data, std::size_t bytes) {
    if (!data) return;
    if (bytes >= mappedFrom) {
        largeBuffer::drop(data, bytes);
    } else {
        std::free(data);
    }
}

void PaddedText::reserve(std::size_t size) {
    if (size <= capacity_) return;
    if (isMapped()) {
        // On Linux a large buffer grows by moving its pages, not their bytes: a large reply that outgrows
        // the length it announced costs no copy of what came, and is never held twice.
        data_ = largeBuffer::grow(data_, capacity_ + padding, size_, size + padding);
        capacity_ = size;
        std::memset(data_ + size_, 0, padding);
        return;
    }
    char* grown = allocate(size + padding);
    if (size_ > 0) std::memcpy(grown, data_, size_);
    // The parser's reads past the end see zeros, not whatever the allocator left there.
    std::memset(grown + size_, 0, padding);
    free(data_, capacity_ + padding);
    data_ = grown;
    capacity_ = size;
}

char* PaddedText::room(std::size_t count) {
    if (count > capacity_ - size_) reserve(std::max(size_ + count, capacity_ + capacity_ / 2));
    return data_ + size_;
}

void PaddedText::grow(std::size_t written) {
    if (!data_) return;
    size_ += std::min(written, capacity_ - size_);
    std::memset(data_ + size_, 0, padding);
}

void PaddedText::append(std::string_view text) {
    if (text.empty()) return;
    std::memcpy(room(text.size()), text.data(), text.size());
    grow(text.size());
}

void PaddedText::releaseBefore(std::size_t offset) {
    if (isMapped()) largeBuffer::giveBackBefore(data_, std::min(offset, size_));
}

void PaddedText::release() {
    free(data_, capacity_ + padding);
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

struct Parser::Impl {
    dom::parser parser;
    // Apart from the parser, so that the parser's working memory can go while the document stays.
    dom::document document;
};

Parser::Parser() : impl_(std::make_unique<Impl>()) {}

Parser::~Parser() = default;

std::optional<Object> Parser::parsed(const char* data, std::size_t size, bool padded) {
    dom::element root;
    if (impl_->parser.parse_into_document(impl_->document, data, size, !padded).get(root)) return std::nullopt;
    if (root.type() != dom::element_type::OBJECT) return std::nullopt;
    Value v;
    store(v.raw_, root);
    return Object(v);
}

std::optional<Object> Parser::parseObject(std::string_view input) {
    // An empty view may have no buffer at all, which the parser may not be handed.
    if (input.empty()) return std::nullopt;
    return parsed(input.data(), input.size(), false);
}

std::optional<Object> Parser::parseObject(const PaddedText& input) {
    // An empty text is no JSON, and may have no buffer to parse.
    if (input.empty()) return std::nullopt;
    return parsed(input.view().data(), input.size(), true);
}

void Parser::dropWorkspace() { impl_->parser = dom::parser(); }

std::optional<Object> Parser::parseObject(const QByteArray& input) {
    return parseObject(std::string_view(input.constData(), static_cast<std::size_t>(input.size())));
}

namespace {

// The scan that cuts a large list: it finds where values begin and end and leaves checking them to
// the parser, which reads every part. A part of the text that does not scan gives up the cutting.
class Cutter {
public:
    explicit Cutter(std::string_view text) : t_(text) {}
    static constexpr std::size_t none = std::string_view::npos;

    // The byte at `i`; 0 past the end.
    char at(std::size_t i) const { return i < t_.size() ? t_[i] : '\0'; }
    std::size_t skipSpace(std::size_t i) const {
        while (i < t_.size() && (t_[i] == ' ' || t_[i] == '\n' || t_[i] == '\r' || t_[i] == '\t')) ++i;
        return i;
    }
    // Past the closing quote of the text that opens at `i`; none when it does not close.
    std::size_t skipString(std::size_t i) const {
        ++i;
        for (;;) {
            const void* quote = i < t_.size() ? std::memchr(t_.data() + i, '"', t_.size() - i) : nullptr;
            if (!quote) return none;
            const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(quote) - t_.data());
            // An odd run of backslashes before it escapes it; the opening quote ends any run.
            std::size_t run = 0;
            while (t_[end - 1 - run] == '\\') ++run;
            if (run % 2 == 0) return end + 1;
            i = end + 1;
        }
    }
    // Past the value that starts at `i`; none when it does not end or is empty.
    std::size_t skipValue(std::size_t i) const {
        const char c = at(i);
        if (c == '"') return skipString(i);
        if (c == '{' || c == '[') {
            std::size_t depth = 0;
            while (i < t_.size()) {
                const char d = t_[i];
                if (d == '"') {
                    i = skipString(i);
                    if (i == none) return none;
                    continue;
                }
                if (d == '{' || d == '[') {
                    ++depth;
                } else if ((d == '}' || d == ']') && --depth == 0) {
                    return i + 1;
                }
                ++i;
            }
            return none;
        }
        std::size_t end = i;
        while (end < t_.size() && !isEnd(t_[end])) ++end;
        return end > i ? end : none;
    }

private:
    static bool isEnd(char c) {
        return c == ',' || c == ']' || c == '}' || c == ' ' || c == '\n' || c == '\r' || c == '\t';
    }
    std::string_view t_;
};

}  // namespace

struct ListSlices::Impl {
    dom::parser parser;
    Parser rest;
};

ListSlices::ListSlices(std::size_t sliceBytes) : sliceBytes_(sliceBytes), impl_(std::make_unique<Impl>()) {}

ListSlices::~ListSlices() = default;

bool ListSlices::open(PaddedText& text, std::string_view key) {
    text_ = &text;
    slices_.clear();
    items_ = 0;
    const Cutter c(text.view());
    constexpr std::size_t none = Cutter::none;
    std::size_t i = c.skipSpace(0);
    if (c.at(i) != '{') return false;
    i = c.skipSpace(i + 1);
    bool found = false;
    if (c.at(i) == '}') return false;
    for (;;) {
        if (c.at(i) != '"') return false;
        const std::size_t keyEnd = c.skipString(i);
        if (keyEnd == none) return false;
        const std::string_view name = text.view().substr(i + 1, keyEnd - i - 2);
        // A key written with escapes might be the list's under another spelling: the whole parse
        // tells which comes first.
        if (name.find('\\') != std::string_view::npos) return false;
        i = c.skipSpace(keyEnd);
        if (c.at(i) != ':') return false;
        i = c.skipSpace(i + 1);
        if (!found && name == key) {
            // The first of repeated keys is the one read.
            if (c.at(i) != '[') return false;
            found = true;
            listOpen_ = i;
            std::size_t sliceOpen = i;
            std::size_t inSlice = 0;
            i = c.skipSpace(i + 1);
            if (c.at(i) == ']') {
                listClose_ = i;
            } else {
                for (;;) {
                    const std::size_t end = c.skipValue(i);
                    if (end == none) return false;
                    ++inSlice;
                    ++items_;
                    i = c.skipSpace(end);
                    if (c.at(i) == ']') {
                        listClose_ = i;
                        slices_.push_back({sliceOpen, i, inSlice});
                        break;
                    }
                    if (c.at(i) != ',') return false;
                    if (i - sliceOpen >= sliceBytes_) {
                        slices_.push_back({sliceOpen, i, inSlice});
                        sliceOpen = i;
                        inSlice = 0;
                    }
                    i = c.skipSpace(i + 1);
                }
            }
            i = listClose_ + 1;
        } else {
            i = c.skipValue(i);
            if (i == none) return false;
        }
        i = c.skipSpace(i);
        if (c.at(i) == ',') {
            i = c.skipSpace(i + 1);
            continue;
        }
        if (c.at(i) != '}') return false;
        break;
    }
    if (!found || c.skipSpace(i + 1) != text.size()) return false;
    std::size_t longest = 0;
    for (const Slice& s : slices_) longest = std::max(longest, s.close - s.open + 1);
    // A slice's items sit one level nearer its root than in the whole document: one level less to
    // spare, so that a slice is refused where the whole would be.
    return longest == 0 || impl_->parser.allocate(longest, simdjson::DEFAULT_MAX_DEPTH - 1) == simdjson::SUCCESS;
}

std::optional<Object> ListSlices::rest() {
    const std::string_view whole = text_->view();
    restText_.release();
    restText_.reserve(whole.size() - (listClose_ - listOpen_ - 1));
    restText_.append(whole.substr(0, listOpen_ + 1));
    restText_.append(whole.substr(listClose_));
    return impl_->rest.parseObject(restText_);
}

bool ListSlices::parseSlice(std::size_t index, Array& items) {
    const Slice& s = slices_[index];
    char* data = text_->data_;
    const char before = data[s.open];
    const char after = data[s.close];
    data[s.open] = '[';
    data[s.close] = ']';
    // The document keeps nothing of the text: the bytes go back at once.
    dom::element root;
    const bool parsed = !impl_->parser.parse(data + s.open, s.close - s.open + 1, false).get(root);
    data[s.open] = before;
    data[s.close] = after;
    if (!parsed || root.type() != dom::element_type::ARRAY) return false;
    Value v;
    store(v.raw_, root);
    items = Array(v);
    return items.size() == s.items;
}

nlohmann::ordered_json toJson(const Num& n) {
    if (n.isInteger()) return n.toInt();
    return n.toDouble();
}

nlohmann::ordered_json toJson(const QString& s) { return s.toStdString(); }

nlohmann::ordered_json toJson(const DateTime& d) { return d.toIso().toStdString(); }

}  // namespace json
