/*
 * Converts grid column records and the screen-title list between JSON and typed values. A column's
 * widths pass through realOf, and its selection flag is interpreted by hand because a missing flag
 * means selected. The screen list delegates each entry to ScreenTitleItem.
 */
#include "model/tableColumnsModelClass.h"

namespace tableColumnsModelClass {

using json::orNull;
using nlohmann::ordered_json;

namespace {

// Reads through Num and then converts to double; a missing number stays missing instead of
// becoming a width of 0.
std::optional<double> realOf(const json::Object& o, std::string_view key) {
    const std::optional<Num> n = o.number(key);
    return n ? std::optional<double>(n->toDouble()) : std::nullopt;
}

}  // namespace

ColumnItem ColumnItem::fromJson(const json::Object& o) {
    ColumnItem c;
    c.title = o.text("title");
    c.width = realOf(o, "width");
    c.screenId = o.integer("screenId");
    c.updatedWidth = realOf(o, "updatedWidth");
    c.columnId = o.text("columnId");
    c.position = o.integer("position");
    const std::optional<json::Value> selected = o.get("isSelected");
    // The kind is tested before asInteger, so a flag sent as the text "1" or as true simply reads
    // as not selected, as does the integer 0.
    c.isSelected = !selected || (selected->kind() == json::Kind::Integer && selected->asInteger() == 1);
    return c;
}

ordered_json ColumnItem::toJson() const {
    return {{"title", orNull(title)},
            {"width", orNull(width)},
            {"screenId", orNull(screenId)},
            {"updatedWidth", orNull(updatedWidth)},
            {"columnId", orNull(columnId)},
            {"position", orNull(position)},
            {"isSelected", isSelected ? 1 : 0}};
}

ScreenTitleItem ScreenTitleItem::fromJson(const json::Object& o) {
    ScreenTitleItem item;
    item.name = o.text("name");
    item.id = o.text("id");
    return item;
}

ordered_json ScreenTitleItem::toJson() const { return {{"name", orNull(name)}, {"id", orNull(id)}}; }

ScreenTitleModel ScreenTitleModel::fromJson(const json::Object& o) {
    ScreenTitleModel model;
    model.screen = o.list<ScreenTitleItem>("screen");
    return model;
}

ordered_json ScreenTitleModel::toJson() const { return {{"screen", json::listToJson(screen)}}; }

}  // namespace tableColumnsModelClass
