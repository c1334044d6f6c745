#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

namespace json {

// Parses JSON replies; one instance is reused for many documents.
class Parser {
public:
    Parser();
    ~Parser();
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    // The text member `key` of a JSON object; absent when the input is not an object or the member
    // is missing or not a text.
    std::optional<QString> textMember(const QByteArray& input, const char* key);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace json
