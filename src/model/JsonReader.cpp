/*
 * Reads one text member from a JSON object through simdjson's DOM, with every failure along the
 * way ending in an empty optional.
 */
#include "model/JsonReader.h"

#include <simdjson.h>

namespace json {

struct Parser::Impl {
    simdjson::dom::parser parser;
};

Parser::Parser() : impl_(std::make_unique<Impl>()) {}

Parser::~Parser() = default;

std::optional<QString> Parser::textMember(const QByteArray& input, const char* key) {
    simdjson::dom::element root;
    if (impl_->parser.parse(input.constData(), static_cast<size_t>(input.size())).get(root)) return std::nullopt;
    simdjson::dom::object object;
    if (root.get_object().get(object)) return std::nullopt;
    std::string_view text;
    if (object[key].get_string().get(text)) return std::nullopt;
    // The view points into the parser's buffers, which the next parse overwrites, hence the copy.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace json
