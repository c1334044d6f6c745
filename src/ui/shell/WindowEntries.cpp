#include "ui/shell/WindowEntries.h"

namespace windowEntries {

namespace {
std::map<QString, Entry>& entries() {
    static std::map<QString, Entry> all;
    return all;
}
}  // namespace

void add(const QString& name, Entry entry) { entries()[name] = std::move(entry); }

const Entry* find(const QString& name) {
    auto it = entries().find(name);
    return it == entries().end() ? nullptr : &it->second;
}

std::optional<std::type_index> controllerFor(const QString& name) {
    const Entry* e = find(name);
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
    return it == factories().end() ? Factory() : it->second;
}

}  // namespace contentViews
