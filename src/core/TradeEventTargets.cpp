/*
 * Keeps the table that leads from a kind of window to its controller type and a cast to the kind's
 * interface, and builds the row keys used to match ids. findEntry goes from kind to entry, asks
 * the registry for the live controller and casts it. Each change to the table raises a version
 * number, by which a Finder knows its kept answers are stale.
 */
#include "core/TradeEventTargets.h"

#include <bit>
#include <cmath>
#include <map>

namespace tradeEventTargets {

RowKey::RowKey(const std::optional<Num>& id) {
    if (!id) return;
    if (id->isInteger()) {
        form_ = Form::Whole;
        bits_ = static_cast<std::uint64_t>(id->toInt());
        return;
    }
    // 5.0 becomes Whole with value 5, the same key as the integer 5, while 5.5 stays Real. The
    // upper bound is exclusive because 2^63 does not fit a signed 64-bit integer and the cast
    // would be undefined.
    const double value = id->toDouble();
    // A whole real is the same id as the integer (the range test also turns NaN away).
    if (value >= -0x1p63 && value < 0x1p63 && std::trunc(value) == value) {
        form_ = Form::Whole;
        bits_ = static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
        return;
    }
    form_ = Form::Real;
    // Keys compare by bits, so even a NaN key equals its own copy, which a hash lookup relies on.
    bits_ = std::bit_cast<std::uint64_t>(value);
}

std::int64_t RowKey::asInteger() const {
    if (form_ == Form::Real) return Num::fromBits(false, bits_).toInt();
    // An absent key holds zero bits, which gives the documented 0.
    return static_cast<std::int64_t>(bits_);
}

std::size_t RowKey::hash() const {
    // A 64-bit mix, so that consecutive ids spread over the buckets.
    std::uint64_t h = bits_ ^ (static_cast<std::uint64_t>(form_) << 62);
    // The form sits in the top two bits, so an absent key starts from 0 and the whole id 0 from 1
    // << 62. The shifts fold high bits into the low ones, which the multiplication alone would not
    // do.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    return static_cast<std::size_t>(h);
}

namespace {

struct Entry {
    std::type_index controller;
    Cast cast;
};

std::map<Kind, Entry>& entries() {
    static std::map<Kind, Entry> all;
    return all;
}

std::uint64_t& entriesVersion() {
    static std::uint64_t version = 0;
    return version;
}

}  // namespace

std::uint64_t tableVersion() { return entriesVersion(); }

void addEntry(Kind kind, std::type_index controller, Cast cast) {
    entries().insert_or_assign(kind, Entry{controller, cast});
    ++entriesVersion();
}

void remove(Kind kind) {
    entries().erase(kind);
    ++entriesVersion();
}

std::optional<std::type_index> controllerFor(Kind kind) {
    const auto it = entries().find(kind);
    if (it == entries().end()) return std::nullopt;
    return it->second.controller;
}

void* findEntry(Kind kind, ControllerRegistry& registry, BaseController** controller) {
    *controller = nullptr;
    const auto it = entries().find(kind);
    if (it == entries().end()) return nullptr;
    // Nothing when the type is not registered now.
    BaseController* found = registry.findType(it->second.controller);
    if (!found) return nullptr;
    *controller = found;
    // The cast goes through the concrete controller type, since the interface base may lie at
    // another address than BaseController.
    return it->second.cast(found);
}

Openers& openers() {
    static Openers all;
    return all;
}

void clear() {
    entries().clear();
    // Raised, not reset to 0: a repeated number could make a Finder take an old answer for a
    // current one.
    ++entriesVersion();
    openers() = {};
}

}  // namespace tradeEventTargets
