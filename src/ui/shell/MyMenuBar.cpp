/*
 * Builds the main window's menus in two stages. A static function first describes them as a tree
 * of plain entries, chosen by role and the manual-order permission; rebuild then turns that tree
 * into Qt menus and actions. The entries' callbacks hold the controller pointer and do their work
 * through it, through the window entries or through controllers found in the registry. The tree
 * follows the state at the moment of the build, so rebuild has to run again when the profile
 * changes. Actions are found again by their labels, escaped in the same way as when they were
 * added.
 */
#include "ui/shell/MyMenuBar.h"

#include "core/AppCore.h"
#include "core/OpeningSteps.h"
#include "core/TextStyles.h"
#include "core/TimeSource.h"
#include "ui/settings/NotificationSettingsController.h"
#include "ui/shell/DashboardController.h"
#include "ui/shell/MainContainerController.h"
#include "ui/shell/WindowEntries.h"
#include "ui/users/CreateUserController.h"
#include "ui/widgets/PopUpFunctions.h"

namespace {

// Tells whether the role is one of those listed, for entries that name the roles allowed to see
// them.
bool in(std::int64_t role, std::initializer_list<std::int64_t> roles) {
    return std::find(roles.begin(), roles.end(), role) != roles.end();
}

// A menu takes "&" as the mark of a mnemonic; labels such as "Profit & Loss" show it as written.
QString shownAsWritten(QString label) { return label.replace(QLatin1Char('&'), QLatin1String("&&")); }

}  // namespace

MyMenuBar::MyMenuBar(MainContainerController* controller, QWidget* parent) : QMenuBar(parent), controller_(controller) {
    // Keeps the menus inside the window's own row on macOS too, where Qt would otherwise move them
    // to the system's menu bar.
    setNativeMenuBar(false);
    setFont(poppinsMedium(12));
    // Uses whatever role the state holds now; the main window calls rebuild again on
    // profileChanged.
    rebuild();
}

// Produces data and touches no widget, so the menus of any role can be worked out without a menu
// bar. The callbacks keep the controller pointer, so the controller must outlive the entries and
// the actions made from them.
std::vector<MenuEntry> MyMenuBar::menusFor(MainContainerController* c, std::int64_t role, bool manualOrder) {
    // Entries outside File do nothing while a buy or sell window is open.
    auto guarded = [c](std::function<void()> f) {
        // The check sits inside the returned function and so runs at each click, not when the menu
        // is built: the same entry works again once the order window has closed.
        return [c, f = std::move(f)] {
            if (c->noOrderWindowOpen()) f();
        };
    };
    // Name and flag are captured by copy, because the callback runs long after these parameters
    // are gone. The flag is handed on to openWindow, where false means a window without the
    // title-bar icons.
    auto window = [&](const QString& name, bool tools) {
        return MenuEntry{name, {}, guarded([c, name, tools] { c->openWindow(name, tools); }), {}};
    };
    // Menu click and key press share one callback. It is not wrapped in guarded but goes straight
    // to openWithFunctionKey.
    auto fkey = [&](const QString& name, Qt::Key key, bool tools) {
        return MenuEntry{name, QKeySequence(key), [c, name, tools] { c->openWithFunctionKey(name, tools); }, {}};
    };
    // Label and opener are separate since they can differ. The opener is looked up at the click,
    // so its window may be registered after the menus were built; if none is found, the click does
    // nothing.
    auto dialog = [&](const QString& name, const QString& opener) {
        return MenuEntry{name, {}, guarded([opener] {
                             if (const windowEntries::Entry* e = windowEntries::find(opener); e && e->open)
                                 e->open(opener, false);
                         }),
                         {}};
    };

    std::vector<MenuEntry> top;
    // These entries are not wrapped in guarded, so reconnecting and logging out stay possible
    // while an order window is open.
    top.push_back({QStringLiteral("File"), {}, {}, {
        {QStringLiteral("Reconnect"), {}, [c] { c->reconnect(); }, {}},
        {QStringLiteral("About"), {}, [] {
             if (const windowEntries::Entry* e = windowEntries::find(QStringLiteral("About")); e && e->open)
                 e->open(QStringLiteral("About"), false);
         }, {}},
        {QStringLiteral("Change Password"), {}, [] {
             if (const windowEntries::Entry* e = windowEntries::find(QStringLiteral("Change Password")); e && e->open)
                 e->open(QStringLiteral("Change Password"), false);
         }, {}},
        {QStringLiteral("Logout"), {}, [c] { c->logout(); }, {}},
    }});
    // Role 4 gets no Dashboard. The entry has no children, so rebuild puts it on the bar as a
    // direct action instead of a submenu.
    if (role != 4) {
        top.push_back({QStringLiteral("Dashboard"), {}, guarded([c] {
                           // The list is loaded again if the dashboard's controller exists at this
                           // moment; the page is shown in either case.
                           if (auto* dashboard = AppCore::current().registry().find<DashboardController>())
                               dashboard->getDashboardList();
                           c->contentIndex.set(MainContainerController::Dashboard);
                           c->contentIndex.refresh();
                       }),
                       {}});
    }

    MenuEntry view{QStringLiteral("View"), {}, {}, {}};
    view.children.push_back(fkey(QStringLiteral("Pending Orders"), Qt::Key_F3, true));
    view.children.push_back(fkey(QStringLiteral("Trades"), Qt::Key_F8, true));
    view.children.push_back(fkey(QStringLiteral("Net Position"), Qt::Key_F6, true));
    view.children.push_back(window(QStringLiteral("Rejection Log"), true));
    if (in(role, {1, 2})) view.children.push_back(window(QStringLiteral("Deleted Trades"), false));
    if (role == 1) view.children.push_back(window(QStringLiteral("Manual Trades"), true));
    view.children.push_back(window(QStringLiteral("Login History"), true));
    // Role 1 has this entry in any case, role 2 only with the permission: role 2 with manualOrder
    // false does not see it, and role 3 does not see it even with true.
    if (role == 1 || (role == 2 && manualOrder)) view.children.push_back(window(QStringLiteral("Manual Order"), false));
    // push_back stores a copy, so the children must be complete by now; one added to view
    // afterwards would not reach the menu. The same holds for the menus below.
    top.push_back(view);

    if (role != 4 && role != 5) {
        MenuEntry users{QStringLiteral("Users"), {}, {}, {}};
        users.children.push_back(
            {QStringLiteral("Create User"), {}, guarded([c] { c->openCreateUser(); }), {}});
        users.children.push_back(window(QStringLiteral("User List"), true));
        users.children.push_back(window(QStringLiteral("In-Active User List"), false));
        users.children.push_back(window(QStringLiteral("Search User"), false));
        top.push_back(users);
    }

    // The conditions stand at the single entries to keep one order for all roles. Role 4, for
    // example, is left with seven entries: Trade Logs, Account Report, Trade Margin, Credit
    // History, Bill Generate, Activity Report and Intraday History. Role 5 has these and two more,
    // User wise Profit & Loss and Symbol Wise PL.
    MenuEntry report{QStringLiteral("Report"), {}, {}, {}};
    if (in(role, {1, 2})) report.children.push_back(window(QStringLiteral("Bulk Trades"), true));
    report.children.push_back(window(QStringLiteral("Trade Logs"), true));
    report.children.push_back(window(QStringLiteral("Account Report"), true));
    report.children.push_back(window(QStringLiteral("Trade Margin"), true));
    if (role != 4 && role != 5) report.children.push_back(window(QStringLiteral("Settlement"), true));
    report.children.push_back(window(QStringLiteral("Credit History"), true));
    report.children.push_back(window(QStringLiteral("Bill Generate"), true));
    if (in(role, {1, 2})) report.children.push_back(window(QStringLiteral("Bill Summery"), true));
    report.children.push_back(window(QStringLiteral("Activity Report"), true));
    if (role == 1) report.children.push_back(window(QStringLiteral("Back Office Activity Report"), true));
    if (role != 4 && role != 5) report.children.push_back(window(QStringLiteral("Profit & Loss"), true));
    if (role != 4) report.children.push_back(window(QStringLiteral("User wise Profit & Loss"), true));
    if (role != 4 && role != 5) {
        report.children.push_back(window(QStringLiteral("User Script Position Tracking"), true));
        report.children.push_back(window(QStringLiteral("Symbol Wise Position Report"), true));
    }
    if (role != 4) report.children.push_back(window(QStringLiteral("Symbol Wise PL"), true));
    report.children.push_back(window(QStringLiteral("Intraday History"), true));
    if (in(role, {1, 2})) {
        report.children.push_back(dialog(QStringLiteral("Total Volume"), QStringLiteral("Total Volume")));
        report.children.push_back(window(QStringLiteral("Same IP-Device List"), true));
    }
    top.push_back(report);

    MenuEntry tools{QStringLiteral("Tools"), {}, {}, {}};
    // Like the Tool Bar entry below, this returns to the market watch and then flips a flag in the
    // controller. The menu does not touch the bars themselves.
    tools.children.push_back({QStringLiteral("Status Bar"), {}, guarded([c] {
                                  c->contentIndex.set(MainContainerController::MarketWatch);
                                  c->isStatusBarVisible.set(!c->isStatusBarVisible());
                              }),
                              {}});
    tools.children.push_back({QStringLiteral("Tool Bar"), {}, guarded([c] {
                                  c->contentIndex.set(MainContainerController::MarketWatch);
                                  c->isToolBarVisible.set(!c->isToolBarVisible());
                              }),
                              {}});
    // The label has a plural that the opener's name lacks; the lookup goes by the second text,
    // which must match the registered name.
    tools.children.push_back(dialog(QStringLiteral("Market Timings"), QStringLiteral("Market Timing")));
    if (role != 4 && role != 5) tools.children.push_back(window(QStringLiteral("Script Master"), true));
    tools.children.push_back(window(QStringLiteral("Script Quantity"), true));
    tools.children.push_back(fkey(QStringLiteral("Notifications"), Qt::Key_F10, false));
    tools.children.push_back(dialog(QStringLiteral("Rules & Regulations"), QStringLiteral("Rules & Regulations")));
    // The label is the same for all roles, but role 4 is led to a different opener.
    tools.children.push_back(dialog(QStringLiteral("Support"), role == 4 ? QStringLiteral("User Support") : QStringLiteral("Support")));
    tools.children.push_back(dialog(QStringLiteral("Shortcuts"), QStringLiteral("Shortcuts")));
    tools.children.push_back(window(QStringLiteral("Announcement"), false));
    tools.children.push_back({QStringLiteral("Notification Alert"), {}, guarded([c] {
                                  c->contentIndex.set(MainContainerController::NotificationSettings);
                                  // The page is switched first; its controller is told about the
                                  // opening if the registry has one.
                                  if (auto* settings =
                                          AppCore::current().registry().find<NotificationSettingsController>())
                                      settings->onPanelOpened();
                              }),
                              {}});
    top.push_back(tools);
    return top;
}

void MyMenuBar::rebuild() {
    // Removes the old entries from the bar before adding the new ones, or the menus would appear
    // twice. An action got from findAction earlier should be looked up again after this.
    clear();
    const auto& profile = AppCore::current().state().ownProfile;
    const std::int64_t role = AppCore::current().state().ownRole();
    // Without a profile the permission counts as not given.
    const bool manualOrder = profile && profile->manualOrder == 1;
    for (const MenuEntry& entry : menusFor(controller_, role, manualOrder)) {
        if (entry.children.empty()) {
            QAction* leaf = addAction(shownAsWritten(entry.label));
            // The function is copied into the connection, since the entry belongs to a temporary
            // tree that is gone after the loop. An entry without an action gives a click without
            // effect.
            connect(leaf, &QAction::triggered, this, [f = entry.action] { if (f) f(); });
            continue;
        }
        QMenu* menu = addMenu(shownAsWritten(entry.label));
        menu->setFont(poppinsMedium(12));
        for (const MenuEntry& child : entry.children) add(menu, child);
    }
}

// Adds one leaf and does not look at its children, so the tree can be two levels deep: a menu and
// its entries.
void MyMenuBar::add(QMenu* menu, const MenuEntry& entry) {
    QAction* action = menu->addAction(shownAsWritten(entry.label));
    if (!entry.shortcut.isEmpty()) {
        action->setShortcut(entry.shortcut);
        // The function keys work while a window is open over the main window.
        action->setShortcutContext(Qt::ApplicationShortcut);
    }
    connect(action, &QAction::triggered, this, [f = entry.action] { if (f) f(); });
}

// Compares with the escaped label, because that is the text the action carries: "Profit & Loss" is
// looked for as "Profit && Loss". One label gives the top-level action, which may be that of a
// submenu; labels after the second are ignored.
QAction* MyMenuBar::findAction(const QStringList& path) const {
    if (path.isEmpty()) return nullptr;
    for (QAction* top : actions()) {
        if (top->text() != shownAsWritten(path.first())) continue;
        if (path.size() == 1) return top;
        if (!top->menu()) return nullptr;
        for (QAction* child : top->menu()->actions()) {
            if (child->text() == shownAsWritten(path.at(1))) return child;
        }
    }
    return nullptr;
}
