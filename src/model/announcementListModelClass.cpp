/*
 * Reads announcement rows and writes them back, flattening the announcement itself to a single
 * line of text on the way in. Whatever JSON type it arrives as, it is first given a text form and
 * then stripped of line breaks. The original breaks are not kept, so writing a row back yields the
 * flattened text.
 */
#include "model/announcementListModelClass.h"

#include "model/NumText.h"

namespace announcementListModelClass {

using json::orNull;
using nlohmann::ordered_json;

namespace {

// A text as it is; a number as received; true or false; an object or a list as compact JSON.
QString textForm(const json::Value& v) {
    switch (v.kind()) {
        case json::Kind::Text:
            return v.asText();
        case json::Kind::Integer:
        case json::Kind::Real:
            return numText::asReceived(v.asNumber());
        case json::Kind::Boolean:
            return v.asBoolean() ? QStringLiteral("true") : QStringLiteral("false");
        case json::Kind::Null:
            return {};
        case json::Kind::Array:
        case json::Kind::Object:
            break;
    }
    // Only lists and objects get here. dump without arguments adds no indentation or line breaks,
    // and it escapes line breaks inside nested strings.
    return QString::fromStdString(v.toOrderedJson().dump());
}

// The list shows each announcement on one line.
QString oneLine(const std::optional<json::Value>& v) {
    if (!v) return {};
    QString text = textForm(*v);
    // Characters are replaced one for one, so a carriage return followed by a line feed leaves two
    // blanks.
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

}  // namespace

AnnouncementData AnnouncementData::fromJson(const json::Object& o) {
    AnnouncementData a;
    a.id = o.lenientNumber("id");
    a.role = o.lenientNumber("role");
    a.roleName = o.text("roleName");
    // Fetches the raw value rather than a text, so that a number, flag or list reaches textForm
    // with its type intact.
    a.announcement = oneLine(o.get("announcement"));
    a.createdByName = o.text("createdByName");
    a.status = o.lenientNumber("status");
    a.createdAt = o.dateTime("createdAt");
    a.updatedAt = o.dateTime("updatedAt");
    return a;
}

ordered_json AnnouncementData::toJson() const {
    ordered_json out = ordered_json::object();
    out["id"] = orNull(id);
    out["role"] = orNull(role);
    out["roleName"] = orNull(roleName);
    // This member is not optional, so an announcement that was missing is written as an empty
    // text.
    out["announcement"] = json::toJson(announcement);
    out["createdByName"] = orNull(createdByName);
    out["status"] = orNull(status);
    out["createdAt"] = orNull(createdAt);
    out["updatedAt"] = orNull(updatedAt);
    return out;
}

}  // namespace announcementListModelClass

// Supplies the one instantiation that the header's extern template declaration promises to other
// units.
template struct envelope::ListReply<announcementListModelClass::Meta, announcementListModelClass::AnnouncementData>;
