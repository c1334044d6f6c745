#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "core/BaseController.h"
#include "core/TradeEventTargets.h"
#include "model/Num.h"
#include "model/myUserListModelClass.h"

class QWidget;

// The tabs of the user window. A tab is its controller, its view and one entry of this table: the
// window registers, loads, rebuilds, routes its title-bar buttons to and removes each tab's controller
// only through its entry, so a new tab touches nothing else of the window.
namespace userDetailTabs {

// What a tab's load step is handed: the viewed user and the profile the window loaded.
struct LoadArgs {
    Num userId;
    const myUserListModelClass::UserData& profile;
};
using Done = std::function<void()>;

// Whether the title bar shows its PDF, spreadsheet and filter buttons while the tab is selected.
enum class Buttons {
    Keep,  // the last answer stays
    Show,
    Hide,
    WhenManaged,  // only while the signed-in user manages the viewed user
};

struct Tab {
    // The menu label, as the menus name it.
    QString label;
    std::type_index controller = typeid(void);
    std::function<std::unique_ptr<BaseController>()> make;
    // The tab's view, built over the registered controller; the window keeps it for its whole life.
    std::function<QWidget*()> view;
    // The loader's step (4 to 15) that loads this tab after the profile; 0 for none.
    int loadStep = 0;
    // Place among the controllers the profile load registers (1 first); 0: the window registers it
    // itself when it initialises.
    int registerOrder = 0;
    // Place in the teardown (1 first).
    int teardownOrder = 0;
    // The viewed user's id, handed over when the window makes the controller, before it initialises:
    // the tab acts on that user from its start, whichever step the loader has reached.
    std::function<void(BaseController&, const Num& userId)> viewUser;
    // The window's profile load succeeded (also a later reload).
    std::function<void(BaseController&, const myUserListModelClass::UserData&)> profileLoaded;
    // Loads the registered controller; calls `done` once, whatever the outcome. Until then the window
    // shows its loading view in place of the tab's.
    std::function<void(BaseController&, const LoadArgs&, Done)> load;
    // The title-bar buttons while the tab is selected; none: the button does nothing.
    std::function<void(BaseController&)> filter;
    std::function<void(BaseController&)> pdf;
    std::function<void(BaseController&)> excel;
    Buttons buttons = Buttons::Keep;
    // Asked to rebuild after a selection change.
    bool rebuildOnSelection = true;
    // The tab was selected.
    std::function<void(BaseController&)> shown;
};

// Adds a tab, or replaces the tab of the same label.
void add(Tab tab);
const std::vector<Tab>& all();
// The tab of a menu label; nullptr for an action or a label no tab has yet.
const Tab* byLabel(const QString& label);
// The tabs with a place in `order` (loadStep, registerOrder, teardownOrder), by that place.
std::vector<const Tab*> inOrder(int Tab::*order);

// The usual entry of controller C and view V: the filter button toggles the base filter panel.
template <class C, class V>
Tab tabOf(const QString& label) {
    Tab tab;
    tab.label = label;
    tab.controller = typeid(C);
    tab.make = [] { return std::make_unique<C>(); };
    tab.view = [] {
        auto* view = new V;
        view->build();
        return view;
    };
    tab.filter = [](BaseController& c) { c.onCLickFilter(); };
    if constexpr (requires(C & c) { c.tabShown(); })
        tab.shown = [](BaseController& c) { static_cast<C&>(c).tabShown(); };
    return tab;
}

// Whether the signed-in user manages the user the window shows: the viewed user's parent is the
// signed-in user, or the signed-in user is a Super Admin or an Admin.
bool managesViewedUser();

// Whether the user window shows the tab of `label` now.
bool isShown(const QString& label);

// Whether a trade of `user` is of the scope of the user window's lists of `viewedUser`: that user's own
// or, for one who is not a client, its down-line's as the program holds it.
tradeEventTargets::UserListTarget::Scope scopeOf(const Num& viewedUser, const tradeEventTargets::RowKey& user);
// An event reached a list of the user window: the window follows it too.
void eventReachedWindow();

// A list tab that follows the event channel (tradeEventTargets::UserListTarget) for `Tab`, a
// GridListController with a public `userId` and `tabLabel`: an event that touches it loads it again
// within the bound at once while it is shown, else once it is next shown, and the window follows.
template <class Tab>
class FollowsEvents : public tradeEventTargets::UserListTarget {
public:
    Scope scopeOf(const tradeEventTargets::RowKey& user) const override {
        return userDetailTabs::scopeOf(self().userId, user);
    }
    bool showsSymbol(const tradeEventTargets::RowKey& symbolId, const QString& symbolName) const override {
        for (const auto& row : self().rows.rows()) {
            if (!symbolId.isAbsent() ? tradeEventTargets::RowKey(row.symbolId) == symbolId
                                     : !symbolName.isEmpty() && row.symbolName == symbolName)
                return true;
        }
        return false;
    }
    void loadAgainForEvent() override {
        loadAgain();
        eventReachedWindow();
    }
    // The list's load alone, within the bound: now while its tab is shown, else once it is next shown.
    void loadAgain() {
        due_ = !isShown(Tab::tabLabel);
        if (!due_) self().reloadForEvent();
    }
    bool loadIsDue() const override { return due_; }
    // The tab was selected: it loads when an event touched it while hidden.
    void tabShown() {
        if (std::exchange(due_, false)) self().reloadForEvent();
    }

private:
    const Tab& self() const { return static_cast<const Tab&>(*this); }
    Tab& self() { return static_cast<Tab&>(*this); }

    bool due_ = false;
};

}  // namespace userDetailTabs
