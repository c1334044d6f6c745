/*
 * Keeps two registries, screens by name and content views by index, each filled through add and
 * read through find. Adding under a key already in use replaces the earlier entry.
 */
#include "ui/shell/WindowEntries.h"

#include "core/AppCore.h"

namespace windowEntries {

namespace {
std::map<QString, Entry>& entries() {
    // Made on first use, so add works even when called during static initialisation.
    static std::map<QString, Entry> all;
    return all;
}
}  // namespace

void add(const QString& name, Entry entry) {
    const QString recorded = openScreenName(name);
    if (recorded != name && entry.open) {
        // The original callback moves into the wrapper before entry.open is overwritten, so the
        // wrapper calls the old one, not itself.
        entry.open = [recorded, open = std::move(entry.open)](const QString& title, bool tools) {
            if (AppCore::exists()) AppCore::current().state().currentOpenedScreen = recorded;
            open(title, tools);
        };
    }
    entries()[name] = std::move(entry);
}

QString openScreenName(const QString& name) {
    if (name == QLatin1String("Search User")) return QStringLiteral("User List");
    return name;
}

const Entry* find(const QString& name) {
    auto it = entries().find(name);
    return it == entries().end() ? nullptr : &it->second;
}

std::optional<std::type_index> controllerFor(const QString& name) {
    const Entry* e = find(name);
    // typeid(void) is the default and means the entry named no controller.
    if (!e || e->controller == typeid(void)) return std::nullopt;
    return e->controller;
}

}  // namespace windowEntries

namespace contentViews {

namespace {
std::map<int, Factory>& factories() {
    static std::map<int, Factory> all;
    return all;
}
}  // namespace

void add(int index, Factory factory) { factories()[index] = std::move(factory); }

Factory find(int index) {
    auto it = factories().find(index);
    // An unknown index gives an empty function, which callers must test before calling.
    return it == factories().end() ? Factory() : it->second;
}

}  // namespace contentViews
