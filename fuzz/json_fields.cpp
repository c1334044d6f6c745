// The one-walk field reader against the general object reader: for every key of a fixed table and
// every way of reading it, both give the same value or both fail with the same error.

#include <cstdlib>
#include <functional>
#include <string>

#include "FuzzEntry.h"
#include "model/Json.h"

namespace json_fields_fuzz {

namespace {

// A key's position here is the index the field reader is asked for, so the count must stay in step
// with the loop in the target. Besides ordinary names there is a key of 36 bytes and one with
// non-ASCII letters.
constexpr json::Keys<10> fieldKeys{{"bid", "ask", "symbol", "ltp", "expiry", "status", "data",
                                    "a-key-of-more-than-twenty-four-bytes", "", "\xC3\xA9t\xC3\xA9"}};

// Two NaN results count as agreement; with plain equality they would abort although both readers
// gave the same answer.
bool sameNumber(const Num& a, const Num& b) {
    if (a == b) return true;
    const double x = a.toDouble();
    const double y = b.toDouble();
    return a.isReal() && b.isReal() && x != x && y != y;  // NaN, which equals nothing
}
// Being no template, this overload wins for Num, so optional numbers also get the NaN rule.
bool same(const Num& a, const Num& b) { return sameNumber(a, b); }
template <class T>
bool same(const T& a, const T& b) {
    return a == b;
}
// Absent matches only absent; present values go back through overload resolution.
template <class T>
bool same(const std::optional<T>& a, const std::optional<T>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || same(*a, *b);
}

// The outcome of one read: its value, or the error's text.
template <class T>
struct Outcome {
    std::optional<T> value;
    std::optional<std::string> error;
};

// Turns a read into data that can be compared. With both members empty, the key was absent without
// an error.
template <class F>
auto attempt(F&& read) -> Outcome<typename decltype(read())::value_type> {
    try {
        return {read(), std::nullopt};
    } catch (const json::ReadError& e) {
        return {std::nullopt, std::string(e.what())};
    }
}

// Errors are compared first, so one side failing alone aborts, as do two different messages.
template <class A, class B>
void expectSame(A&& byObject, B&& byFields) {
    const auto a = attempt(byObject);
    const auto b = attempt(byFields);
    if (a.error != b.error) std::abort();
    if (!a.error && !same(a.value, b.value)) std::abort();
}

}  // namespace

ZOLIQ_FUZZ_TARGET(json_fields) {
    static json::Parser parser;
    const std::optional<json::Object> root =
        parser.parseObject(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!root) return 0;
    // Built once per object, then asked for all ten keys in nine ways: 90 comparisons for each
    // input that parses.
    const json::Fields fields(*root, fieldKeys);
    for (std::size_t at = 0; at < 10; ++at) {
        const std::string_view key = fieldKeys.texts()[at].name;
        expectSame([&] { return root->number(key); }, [&] { return fields.number(at); });
        expectSame([&] { return root->text(key); }, [&] { return fields.text(at); });
        expectSame([&] { return root->recurringText(key); }, [&] { return fields.recurringText(at); });
        expectSame([&] { return root->textView(key); }, [&] { return fields.textView(at); });
        expectSame([&] { return root->boolean(key); }, [&] { return fields.boolean(at); });
        expectSame([&] { return root->lenientNumber(key); }, [&] { return fields.lenientNumber(at); });
        expectSame([&] { return root->dateTime(key); }, [&] { return fields.dateTime(at); });
        expectSame([&] { return root->dateTime(key, json::EmptyDate::IsAbsent); },
                   [&] { return fields.dateTime(at, json::EmptyDate::IsAbsent); });
        expectSame([&] { return root->any(key); }, [&] { return fields.any(at); });
    }
    return 0;
}

}  // namespace json_fields_fuzz
