#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <array>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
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
    friend class FieldSet;
    friend class ListSlices;
    friend class RawValue;
    alignas(8) unsigned char raw_[16];
};

// A value held as compact JSON text, for records read in bulk that never read the value but write it
// back: a same-IP reply holds tens of thousands of users, each with lists no screen shows. The text is
// written again from the parsed value, not copied from the reply: key order, repeated keys and integer
// versus real stay as received, a real comes out in the shortest text that reads back as the same
// double (".0" added when it looks whole) and texts are escaped anew. It takes one allocation at most,
// shared by the equal texts a reader met lately (users of one reply mostly hold the same lists), where
// a parsed form takes one for every list, object and text in it. Null when the value was absent or
// null.
class RawValue {
public:
    RawValue() = default;
    bool isNull() const { return text_.isEmpty(); }
    // The value as a reader of any value makes it (key order, integer versus real and repeated keys
    // as received); null when null.
    nlohmann::ordered_json toJson() const;
    std::string_view text() const { return {text_.constData(), static_cast<std::size_t>(text_.size())}; }

    friend bool operator==(const RawValue& a, const RawValue& b) { return a.text_ == b.text_; }

private:
    friend class FieldSet;
    explicit RawValue(QByteArray text) : text_(std::move(text)) {}
    QByteArray text_;
};

class Array {
public:
    std::size_t size() const;
    Value at(std::size_t index) const;

private:
    friend class Value;
    friend class Object;
    friend class FieldSet;
    friend class ListSlices;
    Array() = default;
    explicit Array(const Value& value);
    // The item as an object; throws ReadError (path empty) when it is another kind.
    Object objectAt(std::size_t index) const;
    // Every item read as an R; an item that is not an object or does not read fails, naming its place
    // under `key`.
    template <class R, class List = std::vector<R>>
    List records(std::string_view key) const;
    // The same, appended to `rows`, the first item named as item `firstIndex` of the list.
    template <class R, class List>
    void appendRecords(List& rows, std::size_t firstIndex, std::string_view key) const;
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
// The same, else a decimal number (fraction, exponent, NaN, Infinity) as a real.
std::optional<Num> numberFromText(std::string_view text);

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
        Array items;
        if (!arrayAt(key, items)) return {};
        return items.records<R>(key);
    }

    // Items copied as received.
    std::vector<nlohmann::ordered_json> rawList(std::string_view key) const;
    std::vector<std::int64_t> integerList(std::string_view key) const;
    std::vector<QString> textList(std::string_view key) const;

    nlohmann::ordered_json toOrderedJson() const { return value_.toOrderedJson(); }

    // Every field in wire order, null or not, as (key, value): for readers of more keys than Fields
    // takes (a key table), which place each field themselves. Repeated keys come as often as they are
    // written.
    template <class F>
    void forEachField(F&& visit) const {
        visitFields(const_cast<void*>(static_cast<const void*>(&visit)),
                    [](void* f, std::string_view key, const Value& value) {
                        (*static_cast<std::remove_reference_t<F>*>(f))(key, value);
                    });
    }

private:
    friend class Value;
    friend class Array;
    friend class Parser;
    friend class FieldSet;
    Object() = default;
    explicit Object(const Value& value);
    // The object or list under `key` into `out`; false when absent or null, ReadError naming the key
    // when of another kind. Filling a view in place spares a copy of one just made.
    bool objectAt(std::string_view key, Object& out) const;
    bool arrayAt(std::string_view key, Array& out) const;
    // Reads `key` with `read`, naming the key in any error.
    template <class F>
    auto field(std::string_view key, F&& read) const -> std::optional<decltype(read(std::declval<Value>()))>;
    void visitFields(void* context, void (*visit)(void*, std::string_view, const Value&)) const;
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

// A key as Fields compares it with a key of the document, held there as a 4-byte length and then
// its bytes: the first eight of those as one word (length and four bytes), the next sixteen as two,
// each with the mask of what counts in it, so that most keys compare in a word or two.
struct KeyText {
    std::string_view name;
    std::uint64_t words[3] = {0, 0, 0};  // little-endian
    std::uint64_t masks[3] = {0, 0, 0};

    consteval explicit KeyText(std::string_view key) : name(key) {
        words[0] = key.size() & 0xFFFFFFFFu;
        masks[0] = 0xFFFFFFFFu;
        for (std::size_t i = 0; i < key.size() && i < 20; ++i) {
            const std::size_t byte = i + 4;
            words[byte / 8] |= std::uint64_t{static_cast<unsigned char>(key[i])} << (8 * (byte % 8));
            masks[byte / 8] |= std::uint64_t{0xFF} << (8 * (byte % 8));
        }
    }
    // Matches no key: a length no text has.
    static consteval KeyText none() {
        KeyText k("");
        k.words[0] = 0xFFFFFFFFu;
        return k;
    }
};

// The keys a record reads through Fields, in the order the server writes them.
template <std::size_t N>
class Keys {
    static_assert(N <= 64, "one bit of a word per key");

public:
    consteval Keys(const std::array<std::string_view, N>& names) : Keys(names, std::make_index_sequence<N>()) {}

    // A key's place in the list; naming one that is not there does not compile.
    consteval std::size_t operator()(std::string_view key) const {
        for (std::size_t i = 0; i < N; ++i) {
            if (texts_[i].name == key) return i;
        }
        throw "not one of the keys";
    }

    // N of them and then one that matches no key.
    const KeyText* texts() const { return texts_.data(); }

private:
    template <std::size_t... I>
    consteval Keys(const std::array<std::string_view, N>& names, std::index_sequence<I...>)
        : texts_{KeyText(names[I])..., KeyText::none()} {
        for (std::size_t i = 0; i < N; ++i) {
            for (std::size_t j = i + 1; j < N; ++j) {
                if (names[i] == names[j]) throw "a key listed twice";
            }
        }
    }

    std::array<KeyText, N + 1> texts_;
};

// The fields of one object that a record reads, all found in one walk in wire order instead of one
// search per key: for records read in bulk, a quote and its depth levels, the rows of a positions reply.
// A field is asked for by its place in the record's Keys. The rules are Object's: absent or null is
// nothing, a value of the wrong kind fails naming its key, and the first of repeated keys wins.
class FieldSet {
public:
    FieldSet(const FieldSet&) = delete;
    FieldSet& operator=(const FieldSet&) = delete;

    // Inline: a quote reads some forty numbers. The document's tape holds a type word ('l' an int64_t,
    // 'd' a double) followed by the number's 64 bits; anything else goes the long way.
    std::optional<Num> number(std::size_t at) const {
        if (!found(at)) return std::nullopt;
        const std::uint64_t* word = tape_ + places_[at];
        const char type = static_cast<char>(word[0] >> 56);
        if (type == 'd' || type == 'l') [[likely]]
            return Num::fromBits(type == 'l', word[1]);
        return otherNumber(at);
    }
    // A JSON number held as a real: the integer 250 becomes 250.0; numeric text fails.
    std::optional<double> real(std::size_t at) const {
        const std::optional<Num> n = number(at);
        if (!n) return std::nullopt;
        return n->toDouble();
    }
    // A JSON integer; a real fails. Inline for the usual case: lists read several a row.
    std::optional<std::int64_t> integer(std::size_t at) const {
        if (!found(at)) return std::nullopt;
        const std::uint64_t* word = tape_ + places_[at];
        if (static_cast<char>(word[0] >> 56) == 'l') [[likely]]
            return static_cast<std::int64_t>(word[1]);
        return otherInteger(at);
    }
    std::optional<QString> text(std::size_t at) const;
    // See Object::recurringText.
    std::optional<QString> recurringText(std::size_t at) const;
    // Inline too: a quote reads seven texts. A text's tape word holds where its length (four bytes)
    // and then its bytes lie in the document's texts.
    std::optional<std::string_view> textView(std::size_t at) const {
        if (!found(at)) return std::nullopt;
        const std::uint64_t word = tape_[places_[at]];
        if (static_cast<char>(word >> 56) == '"') [[likely]] {
            const std::uint8_t* text = texts_ + (word & 0x00FF'FFFF'FFFF'FFFFu);
            std::uint32_t length;
            std::memcpy(&length, text, sizeof length);
            return std::string_view(reinterpret_cast<const char*>(text + sizeof length), length);
        }
        return otherTextView(at);
    }
    std::optional<bool> boolean(std::size_t at) const;
    // See Object::lenientNumber; a JSON number, the usual case, is taken inline.
    std::optional<Num> lenientNumber(std::size_t at) const {
        if (!found(at)) return std::nullopt;
        const std::uint64_t* word = tape_ + places_[at];
        const char type = static_cast<char>(word[0] >> 56);
        if (type == 'd' || type == 'l') [[likely]]
            return Num::fromBits(type == 'l', word[1]);
        return otherLenientNumber(at);
    }
    std::optional<DateTime> dateTime(std::size_t at, EmptyDate empty = EmptyDate::Fails) const;
    // Held exactly as received.
    std::optional<nlohmann::ordered_json> any(std::size_t at) const;
    // See Object::rawList.
    std::vector<nlohmann::ordered_json> rawList(std::size_t at) const;
    // As a RawValue; null when absent or null.
    RawValue raw(std::size_t at) const;
    // A list as a RawValue: null when absent or null, and another kind fails.
    RawValue rawListText(std::size_t at) const;
    // See Object::textList.
    std::vector<QString> textList(std::size_t at) const;

    template <class R>
    std::optional<R> record(std::size_t at) const;

    // Into a std::vector, or another list type with reserve and emplace_back.
    template <class R, class List = std::vector<R>>
    List list(std::size_t at) const {
        Array items;
        if (!arrayAt(at, items)) return {};
        return items.records<R, List>(keys_[at].name);
    }

    // A record shared by whoever holds it, made in its place.
    template <class R>
    std::shared_ptr<const R> sharedRecord(std::size_t at) const;

    // Where an object starts in its document.
    struct Place {
        const void* document;
        std::uint32_t index;
    };

protected:
    FieldSet(const KeyText* keys, std::uint32_t* places) : keys_(keys), places_(places) {}
    void gather(const Object& o, std::size_t count);
    void gather(Place object, std::size_t count);
    // The items of a list, read one after another by nextItem.
    void startItems(const Array& items);
    // Gathers the next item, which must be an object (ReadError, path empty, if not); false past the end.
    bool nextItem(std::size_t count);

private:
    bool found(std::size_t at) const { return (found_ >> at) & 1; }
    // The fields of the object opening at tape word `open`.
    void walk(std::uint32_t open, std::size_t count);
    std::optional<Num> otherNumber(std::size_t at) const;
    std::optional<std::int64_t> otherInteger(std::size_t at) const;
    std::optional<Num> otherLenientNumber(std::size_t at) const;
    std::optional<std::string_view> otherTextView(std::size_t at) const;
    // The field's value when found and not null.
    bool valueAt(std::size_t at, Value& out) const;
    template <class F>
    auto field(std::size_t at, F&& read) const -> std::optional<decltype(read(std::declval<Value>()))>;
    bool objectAt(std::size_t at, Object& out) const;
    bool objectAt(std::size_t at, Place& out) const;
    bool arrayAt(std::size_t at, Array& out) const;

    const KeyText* keys_;
    std::uint32_t* places_;  // each found field's value: its place in the document
    const void* document_ = nullptr;
    const std::uint64_t* tape_ = nullptr;  // the document's
    const std::uint8_t* texts_ = nullptr;
    std::uint64_t found_ = 0;  // bit i: keys_[i] was found
    std::uint32_t item_ = 0;   // the next item of a list walk, and the list's end
    std::uint32_t itemsEnd_ = 0;
};

template <std::size_t N>
class Fields : public FieldSet {
public:
    Fields(const Object& o, const Keys<N>& keys) : FieldSet(keys.texts(), places_) { gather(o, N); }
    Fields(Place object, const Keys<N>& keys) : FieldSet(keys.texts(), places_) { gather(object, N); }
    // Empty until next() reads the first item of `items`.
    Fields(const Array& items, const Keys<N>& keys) : FieldSet(keys.texts(), places_) { startItems(items); }

    bool next() { return nextItem(N); }

private:
    std::uint32_t places_[N];  // only those found are written
};

// A record read from its fields in one walk: it names its `keys` and reads them in `fromFields`.
// The kit reads such records, in lists above all, without making an object view for each.
template <class R>
concept ReadsFields = requires(const FieldSet& f) {
    R::keys.texts();
    { R::fromFields(f) } -> std::same_as<R>;
};

template <class R>
struct ReadFieldsInPlace {
    const FieldSet& fields;
    operator R() const { return R::fromFields(fields); }
};

template <class R>
std::optional<R> FieldSet::record(std::size_t at) const {
    std::optional<R> out;
    if constexpr (ReadsFields<R>) {
        Place place;
        if (!objectAt(at, place)) return out;
        try {
            const Fields inner(place, R::keys);
            out.emplace(ReadFieldsInPlace<R>{inner});
        } catch (const ReadError& e) {
            throw e.under(keys_[at].name);
        }
    } else {
        Object o;
        if (!objectAt(at, o)) return out;
        try {
            out.emplace(ReadInPlace<R>{o});
        } catch (const ReadError& e) {
            throw e.under(keys_[at].name);
        }
    }
    return out;
}

template <class R>
std::shared_ptr<const R> FieldSet::sharedRecord(std::size_t at) const {
    static_assert(ReadsFields<R>);
    Place place;
    if (!objectAt(at, place)) return nullptr;
    try {
        const Fields inner(place, R::keys);
        return std::make_shared<const R>(ReadFieldsInPlace<R>{inner});
    } catch (const ReadError& e) {
        throw e.under(keys_[at].name);
    }
}

template <class R, class List>
List Array::records(std::string_view key) const {
    List rows;
    rows.reserve(static_cast<decltype(rows.size())>(size()));
    appendRecords<R>(rows, 0, key);
    return rows;
}

template <class R, class List>
void Array::appendRecords(List& rows, std::size_t firstIndex, std::string_view key) const {
    if constexpr (ReadsFields<R>) {
        Fields item(*this, R::keys);
        std::size_t i = 0;
        try {
            for (; item.next(); ++i) rows.emplace_back(ReadFieldsInPlace<R>{item});
        } catch (const ReadError& e) {
            throw e.under(firstIndex + i).under(key);
        }
    } else {
        const std::size_t n = size();
        for (std::size_t i = 0; i < n; ++i) {
            try {
                const Object item = objectAt(i);
                rows.emplace_back(ReadInPlace<R>{item});
            } catch (const ReadError& e) {
                throw e.under(firstIndex + i).under(key);
            }
        }
    }
}

// A document's text with room after it for the parser's wide reads, so it is parsed where it lies
// instead of in a padded copy: for a large reply, which is then held once. The parsed document keeps
// nothing of the text, so it may be released as soon as it is parsed.
class PaddedText {
public:
    // What the parser may read past the text.
    static constexpr std::size_t padding = 64;

    PaddedText() = default;
    PaddedText(PaddedText&& other) noexcept;
    PaddedText& operator=(PaddedText&& other) noexcept;
    PaddedText(const PaddedText&) = delete;
    PaddedText& operator=(const PaddedText&) = delete;
    ~PaddedText();

    // Makes room for `size` bytes in all, so appending up to that size moves nothing.
    void reserve(std::size_t size);
    // Room for `count` more bytes at the end: write them there, then count those written with grow().
    char* room(std::size_t count);
    void grow(std::size_t written);
    void append(std::string_view text);

    std::size_t size() const { return size_; }
    // What it can hold without moving: the size of the one buffer it has.
    std::size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    std::string_view view() const { return {data_, size_}; }
    // Frees the buffer; the text is empty after.
    void release();
    // Gives the whole pages before `offset` back to the system, a large buffer's only (a small one
    // keeps them) and on Linux only (elsewhere the text stays whole): a large text read from its front
    // holds only what is left to read. They read as zeros after; the size stays.
    void releaseBefore(std::size_t offset);

private:
    friend class ListSlices;
    // A buffer of this size or more is, on Linux, mapped from the system rather than taken from the heap,
    // so that its release gives the memory back at once instead of leaving it with the allocator.
    static constexpr std::size_t mappedFrom = 1024 * 1024;

    static char* allocate(std::size_t bytes);
    bool isMapped() const { return data_ && capacity_ + padding >= mappedFrom; }
    static void free(char* data, std::size_t bytes);

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;  // without the padding
};

// A large reply whose root object holds its rows in one list, read a slice of rows at a time: the
// rest of the object and each slice of the list are parsed on their own, each where it lies in the
// text (the two bytes around a slice are made its brackets while it is parsed, then put back). No
// parsed form of the whole list is ever held: reading needs the text and about one slice more, where
// a parse of the whole needs some three times the text. Not for two threads at once.
class ListSlices {
public:
    explicit ListSlices(std::size_t sliceBytes = 1024 * 1024);
    ~ListSlices();
    ListSlices(const ListSlices&) = delete;
    ListSlices& operator=(const ListSlices&) = delete;

    // Finds the list under `key` in the root object of `text` and cuts it into slices; false when the
    // text is not an object with such a list (or not JSON): read it whole then. The text stays as it
    // is, and must outlast this.
    bool open(PaddedText& text, std::string_view key);
    // The root object with that list empty; nothing when it is not JSON. Valid while this lives.
    std::optional<Object> rest();
    // The list's items, as counted while cutting.
    std::size_t itemCount() const { return items_; }
    // Every item of the list read as an R, appended to `rows` in order; false when a slice does not
    // parse into the items counted (read it whole then). ReadError names the item under `key`.
    template <class R, class List>
    bool appendItems(List& rows, std::string_view key);
    // From now on the text's pages before the slice being read go back to the system as the read
    // passes them (PaddedText::releaseBefore), so a large list is not held as text and rows at once.
    // The text is not whole after: a false from appendItems then means the list does not read (a
    // slice that does not parse does not in the whole either).
    void releaseAsRead() { releasesRead_ = true; }

private:
    struct Slice {
        std::size_t open;   // the '[' or ',' before its first item
        std::size_t close;  // the ',' or ']' after its last one
        std::size_t items;
    };
    // Parses slice `index` into `items`; false when it is not a list of its items.
    bool parseSlice(std::size_t index, Array& items);

    std::size_t sliceBytes_;
    PaddedText* text_ = nullptr;
    std::size_t listOpen_ = 0;
    std::size_t listClose_ = 0;
    std::size_t items_ = 0;
    bool releasesRead_ = false;
    std::vector<Slice> slices_;
    PaddedText restText_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

template <class R, class List>
bool ListSlices::appendItems(List& rows, std::string_view key) {
    std::size_t first = 0;
    for (std::size_t i = 0; i < slices_.size(); ++i) {
        Array items;
        if (!parseSlice(i, items)) return false;
        items.appendRecords<R>(rows, first, key);
        first += slices_[i].items;
        // The next slice's opening byte is written while it is parsed: its page stays.
        if (releasesRead_) text_->releaseBefore(i + 1 < slices_.size() ? slices_[i + 1].open : listClose_);
    }
    return true;
}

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
    // The same, read in place.
    std::optional<Object> parseObject(const PaddedText& input);
    // Frees the working memory of parsing while keeping the parsed document: for a one-off parse of a
    // large text, whose document is then read once. The next parse allocates it again.
    void dropWorkspace();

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
    // `padded`: the input has PaddedText::padding readable bytes after it.
    std::optional<Object> parsed(const char* data, std::size_t size, bool padded);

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
template <class Rows>
nlohmann::ordered_json rangeToJson(const Rows& rows) {
    using R = std::decay_t<decltype(*std::begin(rows))>;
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

template <class R>
nlohmann::ordered_json listToJson(const std::vector<R>& rows) {
    return rangeToJson(rows);
}

}  // namespace json
