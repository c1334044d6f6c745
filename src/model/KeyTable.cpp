/*
 * Holds the table's two readers that check a value's form themselves; their errors start with an
 * empty path, to which read() adds the key.
 */
#include "model/KeyTable.h"

namespace json::table {

DateTime dateTimeOf(const Value& v) {
    const std::string_view text = v.asTextView();
    const std::optional<DateTime> d = DateTime::parseIso(text);
    if (!d) throw ReadError({}, "expected an ISO-8601 date, got \"" + std::string(text) + "\"");
    return *d;
}

std::vector<AnyValue> rawListOrEmptyTextOf(const Value& v) {
    std::vector<AnyValue> out;
    const Kind kind = v.kind();
    // Only a text of length zero counts as an empty list; " " goes on to the throw.
    if (kind == Kind::Text && v.asTextView().empty()) return out;
    if (kind != Kind::Array) throw ReadError({}, "expected a list or the empty text");
    const Array items = v.asArray();
    const std::size_t n = items.size();
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) out.push_back(AnyValue::of(items.at(i)));
    return out;
}

}  // namespace json::table
