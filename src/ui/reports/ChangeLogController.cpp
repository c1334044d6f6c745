/*
 * Turns values kept as received into grid text, and type names into capitals, for the change-log
 * columns.
 */
#include "ui/reports/ChangeLogController.h"

#include "model/NumText.h"

namespace changeLogs {

QString anyText(const json::AnyValue& value) {
    switch (value.kind()) {
        case json::Kind::Null:
            return {};
        case json::Kind::Boolean:
            return *value.boolean() ? QStringLiteral("true") : QStringLiteral("false");
        default:
            break;
    }
    // Null and flags have returned by here; what is neither number nor text falls through to its
    // JSON dump.
    if (const std::optional<Num> n = value.number()) return numText::asReceived(*n);
    if (const std::optional<std::string_view> t = value.text())
        return QString::fromUtf8(t->data(), static_cast<qsizetype>(t->size()));
    return QString::fromStdString(value.toJson().dump());
}

QString upperName(const Type& type) { return type.name.value_or(QString()).toUpper(); }

}  // namespace changeLogs
