#pragma once

#include <QPointF>
#include <QString>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

#include "model/Json.h"

// The column record of every grid layout: the default column table, the stored layouts and the
// screens' column lists share it.
namespace tableColumnsModelClass {

// One grid column of a screen.
struct ColumnItem {
    std::optional<QString> title;  // names the column's cells; stored rows meet the defaults by it
    std::optional<double> width;
    std::optional<std::int64_t> position;
    std::optional<std::int64_t> screenId;
    std::optional<QString> columnId;  // "<screen id>-<column number>": key of the stored row
    std::optional<double> updatedWidth;
    // The market watch's header state: never written nor stored, reset by every read.
    QPointF dragStart;
    bool isSelected = true;
    bool isSortColumn = false;
    int sortDirection = 0;  // positive shows the up arrow

    // "isSelected" absent or null reads as selected; otherwise only the integer 1 does.
    static ColumnItem fromJson(const json::Object& o);
    // "isSelected" goes as 1 or 0; the header state is left out.
    nlohmann::ordered_json toJson() const;

    // The title; empty when there is none.
    QString toString() const { return title.value_or(QString()); }

    // The same column of the same screen: the layout and the identifiers of the stored row play no part.
    friend bool operator==(const ColumnItem& a, const ColumnItem& b) {
        return a.screenId == b.screenId && a.title == b.title;
    }
};

// One entry of the screen-title list.
struct ScreenTitleItem {
    std::optional<QString> name;
    std::optional<QString> id;

    static ScreenTitleItem fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

// The screen-title list: {"screen": [{"name": ..., "id": ...}, ...]}.
struct ScreenTitleModel {
    std::vector<ScreenTitleItem> screen;

    // "screen" absent or null reads as an empty list.
    static ScreenTitleModel fromJson(const json::Object& o);
    nlohmann::ordered_json toJson() const;
};

}  // namespace tableColumnsModelClass

namespace const_string {

// The built-in screen-title list, in its map form.
inline constexpr std::string_view screenTitles = R"({"screen":[{"name":"Login History","id":"1"}]})";

}  // namespace const_string
