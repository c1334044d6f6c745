/*
 * Holds the table of the user window's tabs and answers questions about the window that is up.
 * byLabel and inOrder hand out pointers into the table's vector, so a tab added later can leave
 * them dangling; the tabs have to be in place before such pointers are kept.
 */
#include "ui/userdetails/UserDetailTabs.h"

#include <algorithm>

#include "core/AppCore.h"
#include "ui/userdetails/UserDetailsPopUpController.h"

namespace userDetailTabs {

namespace {
std::vector<Tab>& udtTable() {
    static std::vector<Tab> tabs;
    return tabs;
}
}  // namespace

void add(Tab tab) {
    std::vector<Tab>& tabs = udtTable();
    const auto at = std::find_if(tabs.begin(), tabs.end(), [&](const Tab& t) { return t.label == tab.label; });
    // The replacement takes the old entry's position, so the order of the table does not change.
    if (at != tabs.end()) {
        *at = std::move(tab);
    } else {
        tabs.push_back(std::move(tab));
    }
}

const std::vector<Tab>& all() { return udtTable(); }

const Tab* byLabel(const QString& label) {
    const std::vector<Tab>& tabs = udtTable();
    const auto at = std::find_if(tabs.begin(), tabs.end(), [&](const Tab& t) { return t.label == label; });
    return at == tabs.end() ? nullptr : &*at;
}

std::vector<const Tab*> inOrder(int Tab::*order) {
    std::vector<const Tab*> placed;
    // A place of 0 leaves the tab out: places 5, 0 and 4 give the tabs of 4 and 5. Equal places
    // keep the table's order.
    for (const Tab& tab : udtTable())
        if (tab.*order > 0) placed.push_back(&tab);
    std::stable_sort(placed.begin(), placed.end(),
                     [order](const Tab* a, const Tab* b) { return a->*order < b->*order; });
    return placed;
}

bool managesViewedUser() {
    if (!AppCore::exists()) return false;
    const MainState& state = AppCore::current().state();
    const std::int64_t own = state.ownRole();
    if (own == 1 || own == 2) return true;
    const auto& profile = state.ownProfile;
    // Without a loaded profile or its user id the answer is no.
    return profile && profile->userId && profile->userId->toInt() == state.selectedUserForUserDetailPopupParentID;
}

namespace {
// The user window while it is up and not tearing down.
UserDetailsPopUpController* udtWindow() {
    if (!AppCore::exists()) return nullptr;
    ControllerRegistry& registry = AppCore::current().registry();
    if (!registry.isRegistered<UserDetailsPopUpController>()) return nullptr;
    auto* window = registry.find<UserDetailsPopUpController>();
    return window && !window->isTearingDown() ? window : nullptr;
}
}  // namespace

tradeEventTargets::UserListTarget::Scope scopeOf(const Num& viewedUser, const tradeEventTargets::RowKey& user) {
    using Scope = tradeEventTargets::UserListTarget::Scope;
    const tradeEventTargets::RowKey viewed(viewedUser);
    // The viewed user's own trades are in scope even without a window. For another user the window
    // is asked, and just while it shows this same viewed user.
    if (!user.isAbsent() && viewed == user) return Scope::In;
    const UserDetailsPopUpController* window = udtWindow();
    return window && tradeEventTargets::RowKey(window->userId) == viewed ? window->downLineScope(user) : Scope::Out;
}

void eventReachedWindow() {
    if (UserDetailsPopUpController* window = udtWindow()) window->followEvent();
}

bool isShown(const QString& label) {
    const UserDetailsPopUpController* window = udtWindow();
    return window && window->selectedMenuName == label;
}

}  // namespace userDetailTabs
