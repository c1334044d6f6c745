/*
 * Pins down what the JSON readers give for each kind of wire value: a value, nothing, or a
 * ReadError with the path of the field at fault. The tests write small documents as text, parse
 * them with a json::Parser and compare the reads with fixed answers or with a second, simpler way
 * to the same answer, such as a first-match search over the written fields or a look-up by name.
 * Helpers turn results into short strings, so one table can hold values, absences and failures.
 * Other tests cover what must outlive a parse: shared texts, values kept as text, and documents
 * whose input buffer has been released.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "model/Json.h"
#include "support/Printers.h"

namespace json_kit_test {

namespace {

// Parses `{"v": <value>}` (or `{}` for a missing key) and reads "v" with `read`.
// Returns "fails" when the read throws, otherwise what `show` renders.
template <class T>
std::string readV(const std::string& value, std::function<std::optional<T>(const json::Object&)> read,
                  std::function<std::string(const T&)> show) {
    json::Parser parser;
    const std::string doc = value.empty() ? "{}" : "{\"v\": " + value + "}";
    std::optional<json::Object> o = parser.parseObject(std::string_view(doc));
    // A text of its own, so a mistyped case shows up as a mismatch and cannot pass for "absent" or
    // "fails".
    if (!o) return "bad test input";
    try {
        std::optional<T> got = read(*o);
        return got ? show(*got) : "absent";
    } catch (const json::ReadError& e) {
        // Checked here so that each case expecting a failure also proves the path, without its
        // table having to name it.
        EXPECT_EQ(e.path(), "v") << "the error names the key";
        return "fails";
    }
}

std::string showNum(const Num& n) {
    // The kind goes in front so that 5 and 5.0 cannot pass for each other. std::to_string prints a
    // double with six decimals, so 2.45e3 shows as "real 2450.000000".
    return (n.isInteger() ? "int " + std::to_string(n.toInt()) : "real " + std::to_string(n.toDouble()));
}

struct Case {
    const char* input;  // "" means the key is missing
    const char* expected;
};

TEST(JsonKitTest, StrictKinds) {
    // These readers look up "v", the key readV writes into the document; the two have to agree or
    // each case would read as absent.
    auto integer = [](const json::Object& o) { return o.integer("v"); };
    auto number = [](const json::Object& o) { return o.number("v"); };
    auto text = [](const json::Object& o) { return o.text("v"); };
    auto boolean = [](const json::Object& o) { return o.boolean("v"); };
    auto showInt = [](const std::int64_t& i) { return std::to_string(i); };
    auto showText = [](const QString& s) { return "\"" + s.toStdString() + "\""; };
    auto showBool = [](const bool& b) { return std::string(b ? "true" : "false"); };

    // A strict integer has no fraction and no exponent, so 5.0 and 5e0 fail although they are
    // whole. -9007199254740993 is -(2^53 + 1), which a double cannot hold, so a detour through
    // double would change its last digit. 18446744073709551615 is 2^64 - 1, past the signed 64-bit
    // range, and must fail rather than wrap round to -1.
    const Case integers[] = {{"5", "5"},
                             {"-9007199254740993", "-9007199254740993"},
                             {"5.0", "fails"},
                             {"5e0", "fails"},
                             {"\"5\"", "fails"},
                             {"true", "fails"},
                             {"null", "absent"},
                             {"", "absent"},
                             {"18446744073709551615", "fails"}};
    for (const Case& c : integers) {
        SCOPED_TRACE(std::string("integer ") + c.input);
        EXPECT_EQ(readV<std::int64_t>(c.input, integer, showInt), c.expected);
    }
    const Case numbers[] = {{"5", "int 5"},
                            {"5.0", "real 5.000000"},
                            {"2.45e3", "real 2450.000000"},
                            {"-0.5", "real -0.500000"},
                            {"\"5\"", "fails"},
                            {"[]", "fails"},
                            {"null", "absent"}};
    for (const Case& c : numbers) {
        SCOPED_TRACE(std::string("number ") + c.input);
        EXPECT_EQ(readV<Num>(c.input, number, showNum), c.expected);
    }
    // The escape for U+00E9 must come out as its two UTF-8 bytes, c3 a9. An empty text is a value
    // that is there, unlike null.
    const Case texts[] = {{"\"a\\u00e9\"", "\"a\xc3\xa9\""}, {"\"\"", "\"\""}, {"5", "fails"}, {"null", "absent"}};
    for (const Case& c : texts) {
        SCOPED_TRACE(std::string("text ") + c.input);
        EXPECT_EQ(readV<QString>(c.input, text, showText), c.expected);
    }
    const Case booleans[] = {
        {"true", "true"}, {"false", "false"}, {"1", "fails"}, {"\"true\"", "fails"}, {"", "absent"}};
    for (const Case& c : booleans) {
        SCOPED_TRACE(std::string("boolean ") + c.input);
        EXPECT_EQ(readV<bool>(c.input, boolean, showBool), c.expected);
    }
}

TEST(JsonKitTest, LenientNumbersNeverFailButLenientIntegersRefuseReals) {
    auto lenient = [](const json::Object& o) { return o.lenientNumber("v"); };
    // Texts may carry spaces, a sign or a hex prefix: "-0x10" gives int -16. The kind follows the
    // way the number is written, so "25.0" and "1e3" stay real although they are whole. A text
    // must be a number from end to end, which is why "12abc" is absent and not 12, and values of
    // other kinds are absent too instead of failing.
    const Case numbers[] = {
        {"120", "int 120"},
        {"\"120\"", "int 120"},
        {"\" 12 \"", "int 12"},
        {"\"+7\"", "int 7"},
        {"\"-7\"", "int -7"},
        {"\"0x1F\"", "int 31"},
        {"\"-0x10\"", "int -16"},
        {"\"1.5\"", "real 1.500000"},
        {"\"25.0\"", "real 25.000000"},
        {"\"1e3\"", "real 1000.000000"},
        {"\".5\"", "real 0.500000"},
        {"25.0", "real 25.000000"},
        {"\"abc\"", "absent"},
        {"\"12abc\"", "absent"},
        {"\"\"", "absent"},
        {"true", "absent"},
        {"{}", "absent"},
        {"[1]", "absent"},
        {"null", "absent"},
        {"", "absent"},
    };
    for (const Case& c : numbers) {
        SCOPED_TRACE(std::string("lenient ") + c.input);
        EXPECT_EQ(readV<Num>(c.input, lenient, showNum), c.expected);
    }
    auto lenientInt = [](const json::Object& o) { return o.lenientInteger("v"); };
    auto showInt = [](const std::int64_t& i) { return std::to_string(i); };
    // Unusable input ends in two ways. What is no number at all, like "abc" or false, is absent;
    // what is a number but not an integer fails, and that takes in 25.0 as well as "NaN".
    const Case integers[] = {{"\"120\"", "120"},   {"120", "120"},        {"25.0", "fails"},  {"\"25.5\"", "fails"},
                             {"\"NaN\"", "fails"}, {"\"abc\"", "absent"}, {"false", "absent"}};
    for (const Case& c : integers) {
        SCOPED_TRACE(std::string("lenient integer ") + c.input);
        EXPECT_EQ(readV<std::int64_t>(c.input, lenientInt, showInt), c.expected);
    }
    json::Parser parser;
    auto o = parser.parseObject(std::string_view(R"({"nan": "NaN", "inf": "-Infinity"})"));
    ASSERT_TRUE(o);
    // NaN is unequal even to itself, so EXPECT_EQ could never pass here; infinity compares as
    // usual.
    EXPECT_TRUE(std::isnan(o->lenientNumber("nan")->toDouble()));
    EXPECT_EQ(o->lenientNumber("inf")->toDouble(), -std::numeric_limits<double>::infinity());
}

// A reply with no body reads as no object; its view may have no buffer at all.
TEST(JsonKitTest, AnEmptyTextIsNoObject) {
    json::Parser parser;
    EXPECT_FALSE(parser.parseObject(std::string_view()));
    EXPECT_FALSE(parser.parseObject(std::string_view("", 0)));
    EXPECT_TRUE(parser.parseObject(std::string_view("{}")));
}

TEST(JsonKitTest, DatesFailOnEmptyTextUnlessTheRecordTakesItAsAbsent) {
    json::Parser parser;
    auto o = parser.parseObject(
        std::string_view(R"({"d": "2024-03-31T20:15:00.000Z", "e": "", "bad": "31/03/2024", "n": 5})"));
    ASSERT_TRUE(o);
    ASSERT_TRUE(o->dateTime("d"));
    EXPECT_TRUE(o->dateTime("d")->isUtc());
    EXPECT_THROW(o->dateTime("e"), json::ReadError);
    // IsAbsent forgives the empty text but not a malformed one: "31/03/2024" still throws with the
    // same option.
    EXPECT_FALSE(o->dateTime("e", json::EmptyDate::IsAbsent));
    EXPECT_THROW(o->dateTime("bad", json::EmptyDate::IsAbsent), json::ReadError);
    EXPECT_THROW(o->dateTime("n"), json::ReadError);
    EXPECT_FALSE(o->dateTime("missing"));
}

struct Row {
    std::optional<std::int64_t> id;
    std::optional<QString> name;
    // The braces fill the fields by position, so the order of the reads must follow the order in
    // which id and name are declared.
    static Row fromJson(const json::Object& o) { return {o.integer("id"), o.text("name")}; }
};

TEST(JsonKitTest, ListsReadEveryRowOrFailWithThePathOfTheBadField) {
    json::Parser parser;
    auto good = parser.parseObject(std::string_view(R"({"data": [{"id": 1, "name": "a"}, {"id": 2}], "none": null})"));
    ASSERT_TRUE(good);
    const std::vector<Row> rows = good->list<Row>("data");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].id, 2);
    EXPECT_FALSE(rows[1].name);
    EXPECT_TRUE(good->list<Row>("none").empty());
    EXPECT_TRUE(good->list<Row>("missing").empty());

    struct Bad {
        const char* doc;
        const char* path;
    };
    // Rows count from zero, and the path ends at the value of the wrong kind: a bad field gives
    // "data[1].id", a row that is no object gives "data[1]", and a value that is no list gives
    // just "data".
    const Bad bad[] = {
        {R"({"data": [{"id": 1}, {"id": "2"}]})", "data[1].id"},
        {R"({"data": [{"id": 1}, 7]})", "data[1]"},
        {R"({"data": {"id": 1}})", "data"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.doc);
        auto o = parser.parseObject(std::string_view(b.doc));
        ASSERT_TRUE(o);
        try {
            o->list<Row>("data");
            // Reached when nothing was thrown; without it, a read that wrongly succeeds would pass
            // in silence.
            ADD_FAILURE() << "expected a read error";
        } catch (const json::ReadError& e) {
            EXPECT_EQ(e.path(), b.path);
        }
    }
}

// An object written field by field, and what a reader must get for each key: its first value.
struct Fields {
    // Keys in the order they are written, repeats included. A negative value is written as null,
    // and expected() hands the stored number back as it is, so null must be stored as -1 and real
    // values must be zero or more.
    std::vector<std::pair<std::string, int>> wire;

    std::string document() const {
        std::string doc = "{";
        for (const auto& [key, value] : wire) {
            // Before the first field, doc holds just the opening brace, so a size over 1 means a
            // comma is due.
            if (doc.size() > 1) doc += ", ";
            doc += "\"" + key + "\": " + (value < 0 ? std::string("null") : std::to_string(value));
        }
        return doc + "}";
    }
    // -2 for a key that is not there, -1 for null.
    int expected(const std::string& key) const {
        for (const auto& [k, value] : wire) {
            if (k == key) return value;
        }
        return -2;
    }
};

// Answers in the same codes as Fields::expected, -2 for a missing key and -1 for null. contains()
// has to be asked first because integer() gives nothing in both cases.
int readInt(const json::Object& o, const std::string& key) {
    if (!o.contains(key)) return -2;
    const std::optional<std::int64_t> got = o.integer(key);
    return got ? static_cast<int>(*got) : -1;
}

TEST(JsonKitTest, ARepeatedKeyReadsAsItsFirstValueWhateverWasReadBefore) {
    json::Parser parser;
    // "a" must read as 1 and "b" as 2 every time; 3, 5 and 6 sit behind a first value of the same
    // key and must not come out.
    const Fields f{{{"a", 1}, {"b", 2}, {"a", 3}, {"c", 4}, {"b", 5}, {"a", 6}}};
    auto o = parser.parseObject(std::string_view(f.document()));
    ASSERT_TRUE(o);
    // In wire order, so every search goes on past the first "a" and "b".
    for (const char* key : {"a", "b", "a", "c", "b", "a", "a", "c"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(o->integer(key), f.expected(key));
    }
    // The later values are never reached, from wherever the search starts.
    const std::vector<std::string> keys = {"a", "b", "c", "d"};
    std::vector<std::size_t> order = {0, 1, 2, 3, 0, 1, 2, 3};
    // next_permutation reaches every arrangement only when it starts from the sorted one. It
    // counts equal indices once, so four keys read twice each give 8! / 2^4 = 2520 different
    // orders.
    std::sort(order.begin(), order.end());
    do {
        // A new object for each order, so the first read of every order meets an object nothing
        // has been read from.
        auto fresh = parser.parseObject(std::string_view(f.document()));
        ASSERT_TRUE(fresh);
        for (std::size_t i : order) ASSERT_EQ(readInt(*fresh, keys[i]), f.expected(keys[i])) << keys[i];
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(JsonKitTest, KeysReadInAnyOrderFindTheirFields) {
    json::Parser parser;
    // Enough keys, some repeated and some null, for their 128-bit summary to mistake one for another.
    Fields f;
    // Every seventh key from k3 on (k3, k10, k17 and so on) is null, so null and missing keys are
    // both met among the reads.
    for (int i = 0; i < 60; ++i) f.wire.push_back({"k" + std::to_string(i), i % 7 == 3 ? -1 : i});
    // Writes twenty of the keys a second time with values from 100 up, which must never be read.
    // For i = 3 the key is k21 again, now with 103, while the right answer stays 21.
    for (int i = 0; i < 60; i += 3) f.wire.push_back({"k" + std::to_string(i * 7 % 60), 100 + i});
    std::vector<std::string> keys;
    for (int i = 0; i < 64; ++i) keys.push_back("k" + std::to_string(i));  // k60 and on are missing

    // A fixed seed makes the same reads come up on each run, so a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        auto o = parser.parseObject(std::string_view(f.document()));
        ASSERT_TRUE(o);
        // Runs in order, with skips, steps back and repeats, as different readers do.
        std::size_t at = random() % keys.size();
        for (int read = 0; read < 200; ++read) {
            // A quarter of the draws jump to any key, a quarter move one to three keys ahead, and
            // the other half go to the next key. The modulo wraps from k63 back to k0, so a step
            // ahead can also be a step back in the document.
            switch (random() % 4) {
                case 0:
                    at = random() % keys.size();
                    break;
                case 1:
                    at = (at + 1 + random() % 3) % keys.size();
                    break;
                default:
                    at = (at + 1) % keys.size();
                    break;
            }
            ASSERT_EQ(readInt(*o, keys[at]), f.expected(keys[at])) << keys[at];
        }
    }
}

TEST(JsonKitTest, NestedObjectsAndListItemsReadInAnyOrder) {
    json::Parser parser;
    auto o = parser.parseObject(std::string_view(
        R"({"x": 1, "inner": {"y": 2, "x": 3}, "list": [10, {"z": 1}, 12, 13], "x": 9, "after": true})"));
    ASSERT_TRUE(o);
    // Reads of the outer and the inner object alternate from here on. Both have an "x", 1 outside
    // and 3 inside, and a read of one must not disturb what the other finds.
    const json::Object inner = *o->object("inner");
    EXPECT_EQ(inner.integer("x"), 3);
    EXPECT_EQ(o->integer("x"), 1);
    EXPECT_EQ(inner.integer("y"), 2);
    EXPECT_EQ(o->boolean("after"), true);
    // Reading "after" has gone past the second outer "x", the one with 9; going back must still
    // give the first.
    EXPECT_EQ(o->integer("x"), 1);

    const json::Array list = *o->array("list");
    ASSERT_EQ(list.size(), 4u);
    // Indices go back, forward and stay put, since an item must not depend on the one read before
    // it. Index 1 is the object; the others hold 10 + i, so index 3 gives 13.
    for (std::size_t i : {3u, 0u, 2u, 2u, 1u, 3u, 0u}) {
        SCOPED_TRACE(i);
        const json::Value item = list.at(i);
        if (i == 1) {
            EXPECT_EQ(item.asObject().integer("z"), 1);
        } else {
            EXPECT_EQ(item.asInteger(), static_cast<std::int64_t>(10 + i));
        }
    }
    // One past the end throws, and the list is still usable afterwards, as the next read of its
    // last item shows.
    EXPECT_THROW(list.at(4), json::ReadError);
    EXPECT_EQ(list.at(3).asInteger(), 13);
}

// Keys of every length class the one-walk reader compares differently: short, exactly eight and
// sixteen bytes, longer than sixteen, and ones that are prefixes of others.
constexpr json::Keys<11> walkKeys{{"ch", "chp", "exchange", "exchanges", "sixteenBytesKey!", "sixteenBytesKey!!",
                                   "aKeyLongerThanSixteenBytes", "aKeyLongerThanSixteenBytez", "", "v", "x"}};

// A value kept as text, as the value it stands for; nothing for a null one.
std::optional<nlohmann::ordered_json> asJson(const json::RawValue& kept) {
    // toJson() would turn a null into the JSON value null, while any() gives nothing for it;
    // without this step the two could not be compared.
    if (kept.isNull()) return std::nullopt;
    return kept.toJson();
}

// A list read item by item as received, as one value; nothing when there is no list.
std::optional<nlohmann::ordered_json> listAsJson(const json::Object& o, const std::string& key) {
    // rawList() gives an empty list for a missing key, so array() is asked first to keep a missing
    // list apart from one written as [].
    if (!o.array(key)) return std::nullopt;
    return nlohmann::ordered_json(o.rawList(key));
}

// What a read gave, as text: the value, "absent" or "fails <path>".
template <class Read>
std::string outcome(Read read) {
    try {
        const auto got = read();
        if (!got) return "absent";
        // The branch is chosen while compiling, by the type inside the optional. Each names the
        // kind as well as the value, so a text "5" and a number 5 give different outcomes. A type
        // without a branch of its own lands in the last one and has to convert to bool.
        if constexpr (std::is_same_v<std::decay_t<decltype(*got)>, Num>) {
            return showNum(*got);
        } else if constexpr (std::is_same_v<std::decay_t<decltype(*got)>, QString>) {
            // Qt compares a null QString and an empty one as equal, so the difference is spelled
            // out in the text to make it count.
            return "text " + got->toStdString() + (got->isNull() ? " (null)" : "");
        } else if constexpr (std::is_same_v<std::decay_t<decltype(*got)>, std::string_view>) {
            return "view " + std::string(*got);
        } else if constexpr (std::is_same_v<std::decay_t<decltype(*got)>, DateTime>) {
            return "date " + got->toIso().toStdString();
        } else if constexpr (std::is_same_v<std::decay_t<decltype(*got)>, nlohmann::ordered_json>) {
            return "as received " + got->dump();
        } else if constexpr (std::is_same_v<std::decay_t<decltype(*got)>, std::vector<QString>>) {
            std::string texts = "texts";
            for (const QString& text : *got) texts += " [" + text.toStdString() + "]";
            return texts;
        } else {
            return *got ? "true" : "false";
        }
    } catch (const json::ReadError& e) {
        // With the path in the outcome, two readers agree on a failure only if they blame the same
        // field.
        return "fails " + e.path();
    }
}

TEST(JsonKitTest, FieldsReadInOneWalkWhatNamedLookUpsRead) {
    // Values of every kind, nested ones included, so the walk must step over them whole.
    const std::vector<std::string> values = {"1",           "-5",
                                             "2.5",         "18446744073709551615",
                                             "-0.0",        "\"text\"",
                                             "\"\"",        "\"chp\"",
                                             "true",        "false",
                                             "null",        "{}",
                                             "{\"ch\": 1}", "[1, {\"chp\": [2]}]",
                                             "[]",          "\" 12 \"",
                                             "\"-2.5e1\"",  "\"2024-03-05T09:15:00Z\""};
    // Keys are drawn from these eighteen, the eleven in walkKeys and seven others, so repeated,
    // missing and nearly matching keys can meet in one document.
    std::vector<std::string> pool;
    // The 11 is the number of keys in walkKeys, here and in the loop over positions below; both
    // have to change along with the table.
    for (const json::KeyText& key : std::vector<json::KeyText>(walkKeys.texts(), walkKeys.texts() + 11))
        pool.emplace_back(key.name);
    // Keys the record does not read, some close to ones it does.
    for (const char* other : {"c", "chq", "exchangf", "sixteenBytesKey?", "aKeyLongerThanSixteenBytesX", "V", "xx"})
        pool.emplace_back(other);

    std::mt19937 random(11);
    json::Parser parser;
    for (int round = 0; round < 400; ++round) {
        std::string doc = "{";
        // From 0 to 13 fields, so the empty object comes up as well.
        const int count = static_cast<int>(random() % 14);
        for (int i = 0; i < count; ++i) {
            if (i > 0) doc += ", ";
            doc += "\"" + pool[random() % pool.size()] + "\": " + values[random() % values.size()];
        }
        doc += "}";
        SCOPED_TRACE(doc);
        auto named = parser.parseObject(std::string_view(doc));
        ASSERT_TRUE(named);
        // Positions follow the order of walkKeys: 0 is "ch", 9 is "v", 10 is "x". For each
        // position the reads through f are held against the same reads by name on the parsed
        // object, whether they end in a value, in nothing or in a failure.
        const json::Fields f(*named, walkKeys);
        for (std::size_t at = 0; at < 11; ++at) {
            const std::string key(walkKeys.texts()[at].name);
            SCOPED_TRACE(key);
            EXPECT_EQ(outcome([&] { return f.number(at); }), outcome([&] { return named->number(key); }));
            EXPECT_EQ(outcome([&] { return f.text(at); }), outcome([&] { return named->text(key); }));
            // The reference is plain text(), since sharing characters between reads must not
            // change what is read.
            EXPECT_EQ(outcome([&] { return f.recurringText(at); }), outcome([&] { return named->text(key); }));
            EXPECT_EQ(outcome([&] { return f.textView(at); }), outcome([&] { return named->textView(key); }));
            EXPECT_EQ(outcome([&] { return f.boolean(at); }), outcome([&] { return named->boolean(key); }));
            EXPECT_EQ(outcome([&] { return f.lenientNumber(at); }), outcome([&] { return named->lenientNumber(key); }));
            EXPECT_EQ(outcome([&] { return f.dateTime(at); }), outcome([&] { return named->dateTime(key); }));
            EXPECT_EQ(outcome([&] { return f.dateTime(at, json::EmptyDate::IsAbsent); }),
                      outcome([&] { return named->dateTime(key, json::EmptyDate::IsAbsent); }));
            EXPECT_EQ(outcome([&] { return f.any(at); }), outcome([&] { return named->any(key); }));
            // The kept text is parsed back before it is compared. Both sides end up as dumps, so
            // number kinds and the order of keys have to match, not just the values.
            EXPECT_EQ(outcome([&] { return asJson(f.raw(at)); }), outcome([&] { return named->any(key); }));
            EXPECT_EQ(outcome([&] { return asJson(f.rawListText(at)); }),
                      outcome([&] { return listAsJson(*named, key); }));
            // Wrapped in an optional because outcome() first tests what it gets and then
            // dereferences it.
            EXPECT_EQ(outcome([&] { return std::optional(f.textList(at)); }),
                      outcome([&] { return std::optional(named->textList(key)); }));
        }
    }
}

// A record read through Fields, in a list and as a nested record.
struct Level {
    std::optional<Num> price;
    std::optional<Num> quantity;

    // A record names its keys once here, and fromFields turns each name into its position in this
    // table, so a key read there has to be listed here.
    static constexpr json::Keys<2> keys{{"price", "quantity"}};
    static Level fromFields(const json::FieldSet& f) { return {f.number(keys("price")), f.number(keys("quantity"))}; }
};

struct Book {
    std::vector<Level> levels;
    std::optional<Level> best;

    static constexpr json::Keys<2> keys{{"levels", "best"}};
    static Book fromFields(const json::FieldSet& f) {
        return {f.list<Level>(keys("levels")), f.record<Level>(keys("best"))};
    }
    // Makes a Book readable from a plain object too: it builds the Fields for its own keys and
    // hands over to fromFields, so the fields are listed and read in one place.
    static Book fromJson(const json::Object& o) { return fromFields(json::Fields(o, keys)); }
};

TEST(JsonKitTest, RecordsReadThroughFieldsFailWithThePathOfTheBadField) {
    // Level has fromFields while Row has just fromJson. Should the trait stop telling them apart,
    // the build breaks here instead of a record quietly being read another way.
    static_assert(json::ReadsFields<Level> && !json::ReadsFields<Row>);
    json::Parser parser;
    auto good = parser.parseObject(std::string_view(
        R"({"book": {"best": {"quantity": 3, "price": 1.5}, "levels": [{"price": 1}, {}, {"quantity": null, "price": 2, "price": 9}]}})"));
    ASSERT_TRUE(good);
    const std::optional<Book> book = good->record<Book>("book");
    ASSERT_TRUE(book && book->best);
    EXPECT_EQ(book->best->price, Num::real(1.5));
    EXPECT_EQ(book->best->quantity, Num::integer(3));
    ASSERT_EQ(book->levels.size(), 3u);
    EXPECT_EQ(book->levels[0].price, Num::integer(1));
    EXPECT_FALSE(book->levels[1].price);
    // The third level has "price" twice, 2 and then 9; the first value counts here as it does in
    // look-ups by name.
    EXPECT_EQ(book->levels[2].price, Num::integer(2));
    EXPECT_FALSE(book->levels[2].quantity);

    // null is no failure in either place: for a list it gives an empty one, for a nested record it
    // gives no record.
    auto empty = parser.parseObject(std::string_view(R"({"book": {"levels": null, "best": null}})"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->record<Book>("book")->levels.empty());
    EXPECT_FALSE(empty->record<Book>("book")->best);

    struct Bad {
        const char* doc;
        const char* path;
    };
    // Each level of nesting adds its part in front, so a bad price in the second row gives
    // "book.levels[1].price". The path stops at the value that has the wrong kind: the row [2] is
    // a list where an object is due, which gives "book.levels[1]" with no field after it.
    const Bad bad[] = {
        {R"({"book": {"levels": [{"price": 1}, {"price": "2"}]}})", "book.levels[1].price"},
        {R"({"book": {"levels": [{"price": 1}, [2]]}})", "book.levels[1]"},
        {R"({"book": {"levels": [7]}})", "book.levels[0]"},
        {R"({"book": {"levels": {"price": 1}}})", "book.levels"},
        {R"({"book": {"best": [1]}})", "book.best"},
        {R"({"book": {"best": {"quantity": true}}})", "book.best.quantity"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.doc);
        auto o = parser.parseObject(std::string_view(b.doc));
        ASSERT_TRUE(o);
        try {
            o->record<Book>("book");
            ADD_FAILURE() << "expected a read error";
        } catch (const json::ReadError& e) {
            EXPECT_EQ(e.path(), b.path);
        }
    }
}

TEST(JsonKitTest, RecurringTextsReadAsTextDoes) {
    json::Parser parser;
    // The last of these is the word null inside quotes, which is a text and must not read as
    // absent. The others try an empty text, characters of two and three UTF-8 bytes, and a long
    // text.
    std::vector<std::string> values = {"", "MCX", "GOLD 31DEC", "a\u00e9\u20ac", std::string(100, 'x'), "null"};
    for (int i = 0; i < 600; ++i) values.push_back("SYM" + std::to_string(i) + "FUT");
    // Twice over, so the second round meets what the first one left behind.
    for (int round = 0; round < 2; ++round) {
        for (const std::string& value : values) {
            SCOPED_TRACE(value);
            const std::string doc = "{\"v\": \"" + value + "\"}";
            auto o = parser.parseObject(std::string_view(doc));
            ASSERT_TRUE(o);
            const std::optional<QString> shared = o->recurringText("v");
            const std::optional<QString> plain = o->text("v");
            ASSERT_TRUE(shared && plain);
            EXPECT_EQ(*shared, *plain);
            // Equality alone would let a null QString pass for the empty text that opens the list.
            EXPECT_EQ(shared->isNull(), plain->isNull());
        }
    }
    auto o = parser.parseObject(std::string_view(R"({"n": null, "i": 1})"));
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->recurringText("n"));
    EXPECT_FALSE(o->recurringText("missing"));
    try {
        o->recurringText("i");
        ADD_FAILURE() << "expected a read error";
    } catch (const json::ReadError& e) {
        EXPECT_EQ(e.path(), "i");
    }
}

// A trade's texts read event after event are the characters of the first reading, also two that land
// in the same place of the table of recent texts ("Buy" and "MCX" did).
TEST(JsonKitTest, RecurringTextsOfOneRecordStayShared) {
    json::Parser parser;
    const std::vector<std::string> values = {"Buy", "MCX", "SYM1234APRFUT", "Intraday", "limit", "pending"};
    // Each call parses a new document, and its object is gone on return, so the texts handed back
    // must stand without it. The keys "a" to "f" follow the order of values, which the comparison
    // by index below relies on.
    const auto readAll = [&] {
        const auto o = parser.parseObject(std::string_view(
            R"({"a": "Buy", "b": "MCX", "c": "SYM1234APRFUT", "d": "Intraday", "e": "limit", "f": "pending"})"));
        std::vector<QString> texts;
        for (const char* key : {"a", "b", "c", "d", "e", "f"}) texts.push_back(o->recurringText(key).value());
        return texts;
    };
    const std::vector<QString> first = readAll();
    const std::vector<QString> second = readAll();
    ASSERT_EQ(first.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(values[i]);
        EXPECT_EQ(second[i], QString::fromStdString(values[i]));
        // Compares addresses, not characters: equal pointers show that the second reading took
        // over the first one's characters instead of making a copy, which the check before this
        // one cannot tell.
        EXPECT_EQ(second[i].constData(), first[i].constData());
    }
}

// Recurring texts keep their characters up to a cap, and texts read past it are the same texts. A text
// held on to stays whole after its place in the table of recent texts has gone to others.
TEST(JsonKitTest, RecurringTextsReadPastTheKeptOnesAreTheSame) {
    json::Parser parser;
    std::vector<std::pair<std::string, QString>> held;
    // Some 1.5 MB of characters that never recur, well past what is kept.
    for (int i = 0; i < 20'000; ++i) {
        // The number makes each text different. Each has 36 to 40 characters, and a QString stores
        // two bytes for each, which adds up to the size given above.
        const std::string value = "USER-" + std::to_string(i) + std::string(30, 'x');
        const std::string doc = "{\"v\": \"" + value + "\"}";
        const auto o = parser.parseObject(std::string_view(doc));
        ASSERT_TRUE(o);
        const std::optional<QString> text = o->recurringText("v");
        ASSERT_TRUE(text);
        ASSERT_EQ(*text, QString::fromStdString(value));
        // Holds 21 texts, from i = 0 to i = 19940, so early and late ones alike are checked after
        // the whole run has gone by.
        if (i % 997 == 0) held.emplace_back(value, *text);
    }
    for (const auto& [value, text] : held) EXPECT_EQ(text, QString::fromStdString(value));
    const auto o = parser.parseObject(std::string_view(R"({"v": "MCX"})"));
    ASSERT_TRUE(o);
    // After all those texts, a recurring one must still be shared: the second read gives the same
    // characters in memory, not just an equal text.
    const QString first = o->recurringText("v").value();
    const QString again = o->recurringText("v").value();
    EXPECT_EQ(again, QStringLiteral("MCX"));
    EXPECT_EQ(again.constData(), first.constData());
}

TEST(JsonKitTest, PlainListsAndValuesHeldAsReceived) {
    json::Parser parser;
    auto o = parser.parseObject(std::string_view(
        R"({"ints": [1, 2], "texts": ["a"], "raw": [{"z": 1, "a": 2.0}, "x", null], "any": {"b": [1, 1.0], "a": "t"},
            "badInts": [1, 2.5], "badTexts": ["a", 1], "notList": 3})"));
    ASSERT_TRUE(o);
    EXPECT_EQ(o->integerList("ints"), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(o->textList("texts"), (std::vector<QString>{"a"}));
    const auto raw = o->rawList("raw");
    ASSERT_EQ(raw.size(), 3u);
    // "z" stays in front of "a" and 2.0 keeps its fraction. A JSON type that sorts its keys would
    // swap the two.
    EXPECT_EQ(raw[0].dump(), R"({"z":1,"a":2.0})");
    EXPECT_EQ(o->any("any")->dump(), R"({"b":[1,1.0],"a":"t"})");
    EXPECT_FALSE(o->any("missing"));
    // One item of the wrong kind fails the whole list; it is neither left out nor rounded.
    EXPECT_THROW(o->integerList("badInts"), json::ReadError);
    EXPECT_THROW(o->textList("badTexts"), json::ReadError);
    EXPECT_THROW(o->rawList("notList"), json::ReadError);
    EXPECT_TRUE(o->rawList("missing").empty());
}

TEST(JsonKitTest, ValuesKeptAsTextComeBackAsReceived) {
    // Numbers of every kind and size, texts that need escaping, nesting, repeated keys.
    const std::vector<std::string> values = {"0",
                                             "-17",
                                             "9223372036854775807",
                                             "18446744073709551615",
                                             "2.0",
                                             "-0.0",
                                             "0.1",
                                             "123456789.0",
                                             "1e300",
                                             "-2.5e-300",
                                             "5e-324",
                                             "1.7976931348623157e308",
                                             R"("")",
                                             R"("1:5")",
                                             R"("q\"b\\s\/\n\t\u0001\u001f é 日本 😀")",
                                             "true",
                                             "false",
                                             "[]",
                                             "{}",
                                             R"([1, 2.0, "x", null, [true, {}], {"a": [null]}])",
                                             R"({"z": 1, "a": {"b": [1.5, -3]}, "z": "again", "": 0})",
                                             R"([{"exchangeId": 1, "isTurnoverWise": true, "groupId": [11]}])"};
    json::Parser parser;
    for (const std::string& value : values) {
        SCOPED_TRACE(value);
        const std::string doc = R"({"v": )" + value + "}";
        const auto o = parser.parseObject(std::string_view(doc));
        ASSERT_TRUE(o);
        const json::Fields f(*o, walkKeys);
        const json::RawValue kept = f.raw(walkKeys("v"));
        ASSERT_FALSE(kept.isNull());
        // any() is the reference, and both sides are dumped the same way. Spacing and the choice
        // of escapes in the input therefore do not matter, while number kinds, key order and the
        // handling of the repeated "z" do.
        EXPECT_EQ(kept.toJson().dump(), o->any("v")->dump());
        // Still the same once the document it came from is gone.
        const json::RawValue copy = kept;
        // The parser takes on another document while the copy is held, so a kept value still
        // leaning on the parser's memory could be caught here. The value to compare with comes
        // from a parser of its own.
        parser.parseObject(std::string_view(R"({"other": [1, 2, 3]})"));
        EXPECT_EQ(copy.toJson().dump(), json::Parser().parseObject(std::string_view(doc))->any("v")->dump());
    }
    const auto o = parser.parseObject(std::string_view(R"({"v": null, "x": [1, "a", 2.0]})"));
    ASSERT_TRUE(o);
    const json::Fields f(*o, walkKeys);
    EXPECT_TRUE(f.raw(walkKeys("v")).isNull()) << "null is kept as nothing";
    EXPECT_TRUE(f.raw(walkKeys("ch")).isNull()) << "absent too";
    EXPECT_EQ(f.raw(walkKeys("v")).toJson().dump(), "null");
    // The input has spaces after its commas; they are gone because the value is parsed and dumped
    // again, while 2.0 stays real.
    EXPECT_EQ(f.rawListText(walkKeys("x")).toJson().dump(), R"([1,"a",2.0])");
    // The same list kept through either read compares equal.
    EXPECT_EQ(f.raw(walkKeys("x")), f.rawListText(walkKeys("x")));
}

TEST(JsonKitTest, OnlyObjectsParseAsDocuments) {
    json::Parser parser;
    // The QByteArray overload gives no object, and does not throw, for a list, for text that is no
    // JSON, for an empty input and for one cut short.
    EXPECT_TRUE(parser.parseObject(QByteArray(R"({"a":1})")));
    EXPECT_FALSE(parser.parseObject(QByteArray("[1]")));
    EXPECT_FALSE(parser.parseObject(QByteArray("<html></html>")));
    EXPECT_FALSE(parser.parseObject(QByteArray("")));
    EXPECT_FALSE(parser.parseObject(QByteArray(R"({"a":)")));
}

// A large reply is parsed where it arrived; the document keeps none of its text, so the text and the
// parser's working memory may go before the records are read.
TEST(JsonKitTest, PaddedTextParsesInPlaceAndMayGoOnceParsed) {
    // In a raw string the backslashes reach the JSON parser as written, so the name has escapes to
    // decode and the decoded text differs from the bytes in the buffer.
    std::string doc = R"({"name":"caf\u00e9 \"one\"","count":42,"price":2450.0,"rows":[)";
    for (int i = 0; i < 300; ++i) doc += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i) + "}";
    doc += "]}";

    struct Filling {
        const char* name;
        std::function<void(json::PaddedText&)> fill;
    };
    const Filling fillings[] = {
        {"reserved for the whole and appended",
         [&](json::PaddedText& t) {
             t.reserve(doc.size());
             t.append(doc);
         }},
        {"grown piece by piece, odd sizes",
         [&](json::PaddedText& t) {
             // Steps of 7 bytes cut through keys, numbers and escapes; substr shortens the last
             // piece by itself.
             for (std::size_t at = 0; at < doc.size(); at += 7) t.append(std::string_view(doc).substr(at, 7));
         }},
        {"written into room asked for, less written than asked",
         [&](json::PaddedText& t) {
             for (std::size_t at = 0; at < doc.size(); at += 100) {
                 const std::size_t n = std::min<std::size_t>(100, doc.size() - at);
                 // room() hands out space and grow() makes the first n bytes of it part of the
                 // text. Asking for 250 and writing at most 100 shows that the unused rest does
                 // not end up in the text.
                 std::memcpy(t.room(250), doc.data() + at, n);
                 t.grow(n);
             }
         }},
    };
    for (const Filling& f : fillings) {
        SCOPED_TRACE(f.name);
        json::PaddedText text;
        f.fill(text);
        ASSERT_EQ(text.view(), doc);
        json::Parser parser;
        std::optional<json::Object> o = parser.parseObject(text);
        ASSERT_TRUE(o);
        // The order of steps is the test: the text is released, a block of the same size is filled
        // with other characters, the parser's workspace is dropped, and only then are the fields
        // read. Reading earlier would prove nothing about what the document still needs.
        text.release();
        EXPECT_TRUE(text.empty());
        // Whatever takes the freed memory now must not show through the document.
        std::string other(doc.size(), 'x');
        parser.dropWorkspace();
        EXPECT_EQ(o->text("name"), QString::fromUtf8("caf\u00e9 \"one\""));
        EXPECT_EQ(o->integer("count"), 42);
        EXPECT_EQ(o->number("price"), Num::real(2450));
        // If "rows" were missing, the test of rows in the loop condition would end the loop at
        // once, and the size check below would report it instead of an empty optional being
        // dereferenced.
        const std::vector<std::int64_t> ids = [&] {
            std::vector<std::int64_t> out;
            const std::optional<json::Array> rows = o->array("rows");
            for (std::size_t i = 0; rows && i < rows->size(); ++i) out.push_back(*rows->at(i).asObject().integer("id"));
            return out;
        }();
        ASSERT_EQ(ids.size(), 300u);
        EXPECT_EQ(ids.front(), 0);
        EXPECT_EQ(ids.back(), 299);
        // A parser whose workspace went parses again.
        json::PaddedText again;
        again.append(R"({"a":1})");
        ASSERT_TRUE(parser.parseObject(again));
        // The same padded text is parsed a second time, so parsing has to leave it as it was.
        EXPECT_EQ(parser.parseObject(again)->integer("a"), 1);
    }

    // What does not parse as an object from a QByteArray does not from a padded text either.
    for (const char* bad : {"", "[1]", "<html></html>", R"({"a":)"}) {
        SCOPED_TRACE(bad);
        json::PaddedText text;
        text.append(bad);
        json::Parser parser;
        EXPECT_FALSE(parser.parseObject(text));
    }
    // A text moved away leaves an empty one; the moved one parses.
    json::PaddedText from;
    from.append(R"({"k":"v"})");
    // C++ in general promises little about a moved-from object; here being empty afterwards is a
    // rule of the type, which is why from may still be asked.
    json::PaddedText to(std::move(from));
    EXPECT_TRUE(from.empty());
    json::Parser parser;
    ASSERT_TRUE(parser.parseObject(to));
    EXPECT_EQ(parser.parseObject(to)->text("k"), QStringLiteral("v"));
}

// A large reply's buffer (mapped from the system) outgrown piece by piece, as when a server announces
// less than it sends: what came stays, the bytes past it read as zeros, and it parses.
TEST(JsonKitTest, AMappedTextOutgrownKeepsItsTextAndPadding) {
    std::string doc = R"({"rows":[)";
    for (int i = 0; doc.size() < 5u * 1024 * 1024; ++i) doc += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i) + "}";
    doc += "]}";
    json::PaddedText text;
    // Reserves 1 MiB for a text of just over 5 MiB, so the buffer has to grow while it already
    // holds text.
    text.reserve(1024 * 1024);
    std::size_t sized = text.capacity();
    int grownTimes = 0;
    for (std::size_t at = 0; at < doc.size(); at += 300'000) {
        const std::size_t n = std::min<std::size_t>(300'000, doc.size() - at);
        // Asked for again on each round, because making room can replace the buffer and an earlier
        // pointer would then lead to the old one.
        char* room = text.room(n);
        // A changed capacity is taken as the sign that the buffer was outgrown. The check after
        // the loop wants this more than once, so that growing an already grown buffer is covered
        // too.
        if (text.capacity() != sized) ++grownTimes;
        sized = text.capacity();
        // Whatever the room held before is overwritten, and the padding after it must be zeros again.
        std::memset(room, 'x', n);
        std::memcpy(room, doc.data() + at, n);
        text.grow(n);
        // Looks past the end of the text on purpose: PaddedText has to keep this many zero bytes
        // behind the text after each grow().
        const std::string_view after(text.view().data() + text.size(), json::PaddedText::padding);
        ASSERT_EQ(after.find_first_not_of('\0'), std::string_view::npos) << "at " << at;
    }
    EXPECT_GT(grownTimes, 1);
    ASSERT_EQ(text.view(), doc);
    json::Parser parser;
    const std::optional<json::Object> o = parser.parseObject(text);
    ASSERT_TRUE(o);
    const std::optional<json::Array> rows = o->array("rows");
    ASSERT_TRUE(rows);
    // Ids count up from 0, so the last one is the number of rows less one. It stands at the far
    // end of the text, in the part that arrived last.
    EXPECT_EQ(*rows->at(rows->size() - 1).asObject().integer("id"), static_cast<std::int64_t>(rows->size() - 1));
}

TEST(JsonKitTest, WritersPutAbsentValuesAsNullAndKeepNumberKinds) {
    EXPECT_EQ(json::orNull(std::optional<QString>()).dump(), "null");
    // A whole real is written with its fraction, 2450.0, so it reads back as real; the integer on
    // the next line is written without one.
    EXPECT_EQ(json::orNull(std::optional<Num>(Num::real(2450))).dump(), "2450.0");
    EXPECT_EQ(json::orNull(std::optional<Num>(Num::integer(2450))).dump(), "2450");
    EXPECT_EQ(json::orNull(std::optional<std::int64_t>(7)).dump(), "7");
    // false is a value that is there; only an empty optional becomes null.
    EXPECT_EQ(json::orNull(std::optional<bool>(false)).dump(), "false");
}

}  // namespace

}  // namespace json_kit_test
