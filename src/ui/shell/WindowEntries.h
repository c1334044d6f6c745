#pragma once

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <typeindex>

class QWidget;

// The screens that open over the main window by name, as each screen's area registers them. The
// menus, the tool bar and the function keys open what is registered here; a name without a screen
// yet opens nothing. The close rule finds the controller to remove by the same name.
namespace windowEntries {

struct Entry {
    // Registers the screen's controller and opens its view through the report-window frame.
    // `tools`: the title bar's PDF, spreadsheet and filter icons.
    std::function<void(const QString& title, bool tools)> open;
    std::type_index controller = typeid(void);
};

// An entry whose window goes by another open-screen name (openScreenName) records that name when it
// opens, after the caller recorded the entry's own.
void add(const QString& name, Entry entry);
const Entry* find(const QString& name);
// The open-screen name a window records while it is open: its own, except "Search User", which is a
// view of the user list and records "User List", so the close rule removes the user list's controller
// it registered.
QString openScreenName(const QString& name);
// The controller the close rule removes for an open-screen name.
std::optional<std::type_index> controllerFor(const QString& name);

}  // namespace windowEntries

// The content views of the main window (market watch, dashboard, create-user form, notification
// settings), as each area registers them; an index without a view shows an empty area.
namespace contentViews {

using Factory = std::function<QWidget*()>;
void add(int index, Factory factory);
Factory find(int index);

}  // namespace contentViews
