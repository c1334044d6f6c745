#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Json.h"

namespace list_slices_test {

namespace {

// A row read through the one-walk field reader, as the large lists' rows are.
struct FieldRow {
    std::optional<QString> name;
    std::optional<Num> count;
    std::optional<nlohmann::ordered_json> extra;
    static constexpr json::Keys<3> keys{{"name", "count", "extra"}};
    static FieldRow fromFields(const json::FieldSet& f) {
        return {f.text(keys("name")), f.number(keys("count")), f.any(keys("extra"))};
    }
    nlohmann::ordered_json toJson() const {
        return {{"name", json::orNull(name)}, {"count", json::orNull(count)}, {"extra", json::orNull(extra)}};
    }
};

// The same row read by name.
struct NamedRow {
    std::optional<QString> name;
    std::optional<Num> count;
    static NamedRow fromJson(const json::Object& o) { return {o.text("name"), o.number("count")}; }
    nlohmann::ordered_json toJson() const { return {{"name", json::orNull(name)}, {"count", json::orNull(count)}}; }
};

// What a read gave: every row written out, or why there were none.
struct Outcome {
    std::vector<std::string> rows;
    std::string failure;
    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
    *os << (o.failure.empty() ? "" : o.failure + " ") << o.rows.size() << " rows";
    if (!o.rows.empty())
        *os << ", first " << o.rows.front().substr(0, 100) << ", last " << o.rows.back().substr(0, 100);
}

template <class R>
Outcome written(const std::vector<R>& rows) {
    Outcome o;
    for (const R& r : rows) o.rows.push_back(r.toJson().dump());
    return o;
}

// The list read from a parse of the whole text, as a small reply is.
template <class R>
Outcome readWhole(const std::string& text) {
    json::Parser parser;
    const std::optional<json::Object> root = parser.parseObject(text);
    if (!root) return {{}, "not a JSON object"};
    try {
        return written(root->list<R>("data"));
    } catch (const json::ReadError& e) {
        return {{}, e.what()};
    }
}

// The list read a slice at a time; `cut` tells whether the text was cut at all.
template <class R>
Outcome readSliced(const std::string& text, std::size_t sliceBytes, bool& cut) {
    json::PaddedText padded;
    padded.append(text);
    json::ListSlices slices(sliceBytes);
    cut = slices.open(padded, "data");
    if (!cut) return {};
    Outcome outcome;
    if (!slices.rest()) {
        outcome.failure = "not a JSON object";
    } else {
        std::vector<R> rows;
        rows.reserve(slices.itemCount());
        try {
            if (slices.appendItems<R>(rows, "data")) {
                outcome = written(rows);
                EXPECT_EQ(rows.capacity(), slices.itemCount()) << "counted while cutting";
            } else {
                outcome.failure = "not a JSON object";
            }
        } catch (const json::ReadError& e) {
            outcome.failure = e.what();
        }
    }
    EXPECT_EQ(padded.view(), text) << "the text is left as it was";
    return outcome;
}

std::string manyRows(int n) {
    std::string rows;
    for (int i = 0; i < n; ++i) {
        if (i) rows += i % 3 ? "," : " ,\n ";
        rows += R"({"name":"row )" + std::to_string(i) + R"( \" ], } \\","count":)" + std::to_string(i) +
                R"(,"extra":{"list":[1,[2,{"x":"]"}]],"s":"{[\\\""}})";
    }
    return rows;
}

// The rows read a slice at a time are the rows a whole parse reads, whatever the text: its rows cut
// into many slices, text holding brackets, commas and escaped quotes, repeated keys, an empty list;
// a text the cut cannot follow is left to a whole parse, and a broken or unreadable row fails as it
// does there. The text is never changed.
TEST(ListSlicesTest, SlicedRowsAreTheRowsOfAWholeParse) {
    struct Case {
        const char* name;
        std::string text;
        bool cut;  // read in slices, not left to a whole parse
    };
    const std::string rows = manyRows(300);
    const Case cases[] = {
        {"many slices, texts with brackets and escapes",
         R"({"meta":{"totalCount":300},"data":[)" + rows + R"(],"statusCode":200})", true},
        {"white space everywhere", " \n{ \"data\" :\t[ " + rows + " ] , \"statusCode\" : 200 }\n ", true},
        {"the list first of repeated keys", R"({"data":[)" + rows + R"(],"data":[{"name":"late"}]})", true},
        {"an empty list", R"({"meta":{},"data":[],"statusCode":200})", true},
        {"a row that does not read", R"({"data":[)" + rows + R"(,{"name":5}]})", true},
        {"a broken row in the middle", R"({"data":[)" + manyRows(100) + R"(,{"name":"x",},)" + manyRows(100) + "]}",
         true},
        {"no list under the key", R"({"data":null,"statusCode":200})", false},
        {"no such key", R"({"rows":[{"name":"a"}]})", false},
        {"a key written with escapes", R"({"d\u0061ta":[{"name":"a"}],"data":[{"name":"b"}]})", false},
        {"not an object", "[" + rows + "]", false},
        {"cut off", R"({"data":[)" + rows, false},
        {"something after the object", R"({"data":[{"name":"a"}]} x)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::size_t sliceBytes : {std::size_t{1}, std::size_t{700}, std::size_t{1} << 20}) {
            SCOPED_TRACE(sliceBytes);
            bool cut = false;
            const Outcome fields = readSliced<FieldRow>(c.text, sliceBytes, cut);
            EXPECT_EQ(cut, c.cut);
            if (cut) {
                EXPECT_EQ(fields, readWhole<FieldRow>(c.text));
            }
            const Outcome named = readSliced<NamedRow>(c.text, sliceBytes, cut);
            if (cut) {
                EXPECT_EQ(named, readWhole<NamedRow>(c.text));
            }
        }
    }
    // A row nested about as deep as a parse allows is refused by the slices where the whole refuses it.
    for (int depth = 1018; depth <= 1024; ++depth) {
        SCOPED_TRACE(depth);
        const std::string text =
            R"({"data":[{"name":"a"},{"extra":)" + std::string(depth, '[') + std::string(depth, ']') + "}]}";
        bool cut = false;
        const Outcome sliced = readSliced<FieldRow>(text, 1, cut);
        EXPECT_TRUE(cut);
        EXPECT_EQ(sliced, readWhole<FieldRow>(text));
    }
    EXPECT_TRUE(readWhole<FieldRow>(R"({"data":[{"extra":)" + std::string(1018, '[') + std::string(1018, ']') + "}]}")
                    .failure.empty());
    EXPECT_FALSE(readWhole<FieldRow>(R"({"data":[{"extra":)" + std::string(1024, '[') + std::string(1024, ']') + "}]}")
                     .failure.empty());
    // The rows really were there to compare.
    EXPECT_EQ(readWhole<FieldRow>(cases[0].text).rows.size(), 300u);
    EXPECT_NE(readWhole<FieldRow>(cases[4].text).failure.find("data[300]"), std::string::npos);
}

// A large list read with its text given back as the read passes it: the rows are those of a whole
// parse, on Linux the text's front reads as zeros after (its pages went back; elsewhere nothing goes
// back), and a row that does not parse far into the list fails the read as it fails a whole parse.
TEST(ListSlicesTest, ALargeListGivesItsTextBackAsItIsRead) {
    const std::string rows = manyRows(50000);
    ASSERT_GT(rows.size(), 4u * 1024 * 1024);
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"every row reads", R"({"meta":{"totalCount":50000},"data":[)" + rows + R"(],"statusCode":200})"},
        {"a broken row near the end", R"({"data":[)" + rows + R"(,{"name":"x",},{"name":"y"}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json::PaddedText padded;
        padded.reserve(c.text.size());
        padded.append(c.text);
        json::ListSlices slices;
        ASSERT_TRUE(slices.open(padded, "data"));
        slices.releaseAsRead();
        ASSERT_TRUE(slices.rest());
        std::vector<FieldRow> read;
        Outcome outcome;
        try {
            if (slices.appendItems<FieldRow>(read, "data")) {
                outcome = written(read);
            } else {
                outcome.failure = "not a JSON object";
            }
        } catch (const json::ReadError& e) {
            outcome.failure = e.what();
        }
        EXPECT_EQ(outcome, readWhole<FieldRow>(c.text));
        EXPECT_EQ(padded.size(), c.text.size());
#if defined(__linux__)
        EXPECT_EQ(padded.view().substr(0, 4096), std::string(4096, '\0')) << "the front went back";
#else
        EXPECT_EQ(padded.view(), c.text) << "kept whole where pages are not given back";
#endif
    }
    EXPECT_EQ(readWhole<FieldRow>(cases[0].text).rows.size(), 50000u);
}

}  // namespace

}  // namespace list_slices_test
