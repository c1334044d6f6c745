#pragma once

#include <QKeySequence>
#include <QMenuBar>
#include <QString>

#include <functional>
#include <vector>

class MainContainerController;

// One node of the menu tree: a submenu when it has children, else a leaf with its action.
struct MenuEntry {
    QString label;
    QKeySequence shortcut;
    std::function<void()> action;
    std::vector<MenuEntry> children;
};

// The main window's menus, by the signed-in user's role.
class MyMenuBar : public QMenuBar {
    Q_OBJECT
public:
    explicit MyMenuBar(MainContainerController* controller, QWidget* parent = nullptr);

    // The tree for a role (and the admin's manual-order permission).
    static std::vector<MenuEntry> menusFor(MainContainerController* controller, std::int64_t role, bool manualOrder);

    // Builds the menus again (the role may have arrived with the profile).
    void rebuild();

    // The action of a leaf by its labels' path, e.g. {"Report", "Profit & Loss"}; nullptr when absent.
    QAction* findAction(const QStringList& path) const;

private:
    void add(QMenu* menu, const MenuEntry& entry);

    MainContainerController* controller_;
};
