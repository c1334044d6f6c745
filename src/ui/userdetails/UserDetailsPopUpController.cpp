/*
 * Drives the window that shows one user's details: it registers a controller per tab, loads the
 * profile, runs the tabs' loads and routes menu and title-bar clicks. The table in userDetailTabs
 * says which tabs exist and in what order they register, load and go. The flow is onInit, then
 * loader, whose profile reply settles role, menus and tabs before runLoadSteps starts the loads
 * one after another. Events later ask for fresh profiles, and the footer stays grey until those
 * are in. deleteAllController ends it all; from then on, replies still under way find tearingDown_
 * set or the controller gone and change nothing.
 */
#include "ui/userdetails/UserDetailsPopUpController.h"

#include <QLoggingCategory>
#include <QPointer>

#include "core/AppColors.h"
#include "core/AppCore.h"
#include "model/NumText.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "ui/orders/PositionCells.h"
#include "ui/shell/ChangePasswordScreen.h"
#include "ui/shell/MainContainerController.h"
#include "ui/userdetails/UserDetailTabs.h"
#include "ui/users/CreateUserController.h"
#include "ui/widgets/WindowStack.h"

// Debug messages of this category are off unless logging rules turn them on, as the default
// threshold is warning.
Q_LOGGING_CATEGORY(userDetailLog, "zoliq.userdetails", QtWarningMsg)

namespace {
// Every id below `user` in the tree its profile carries.
void udpcNoteDownLine(const myUserListModelClass::UserData& user,
                      std::unordered_set<tradeEventTargets::RowKey, tradeEventTargets::RowKeyHash>& ids) {
    // The walk starts at the children, so the id of `user` itself is not added; a caller that
    // wants it inserts it first, as downLineScope does for the signed-in user.
    for (const myUserListModelClass::UserData& child : user.childeren) {
        ids.insert(tradeEventTargets::RowKey(child.userId));
        udpcNoteDownLine(child, ids);
    }
}
}  // namespace

// A null clock falls back to the system one. The hooks set here are the program's defaults; those
// that need a form, a container or the window stack look it up when they run, so a missing target
// makes them do nothing.
UserDetailsPopUpController::UserDetailsPopUpController(std::shared_ptr<TimeSource> clock)
    : clock_(clock ? std::move(clock) : TimeSource::system()) {
    hooks.changePassword = [](std::int64_t id) { popUpFunctions::showChangePasswordPopUp(id); };
    hooks.showContent = [](int content) {
        if (auto* main = AppCore::current().registry().find<MainContainerController>()) {
            main->contentIndex.set(content);
            main->update();
        }
    };
    // The object returned is the context editUser passes on for the role request; null means no
    // form is registered, and editUser then stops before asking for roles.
    hooks.startFormUse = []() -> QObject* {
        auto* form = AppCore::current().registry().find<CreateUserController>();
        return form ? form->startUse() : nullptr;
    };
    hooks.loadAdminRoles = [](QObject* context, std::function<void(RoleList)> done) {
        dropdownFunctions::callForAdminRoleList(context, std::move(done));
    };
    hooks.editUser = [](const UserData& user, const Num& parentId, RoleList roles) {
        auto* form = AppCore::current().registry().find<CreateUserController>();
        if (!form) return;
        form->userTypeList = std::move(roles);
        form->selectedUserData = user;
        form->fillUserDataForEdit(parentId, true);
    };
    hooks.closeWindow = [] {
        if (WindowStack* stack = WindowStack::current()) stack->closeKind(MainState::WindowKind::UserDetail);
    };
}

UserDetailsPopUpController::~UserDetailsPopUpController() = default;

// Tabs with registerOrder 0 do not wait for the profile. The others are registered in getUSerInfo,
// once the parent id is known.
void UserDetailsPopUpController::onInit() {
    BaseController::onInit();
    for (const userDetailTabs::Tab& tab : userDetailTabs::all())
        if (tab.registerOrder == 0) registerTab(tab);
    update();
}

void UserDetailsPopUpController::registerTab(const userDetailTabs::Tab& tab) {
    ControllerRegistry& registry = core().registry();
    // A tab already registered is left alone, so onInit, loader and each profile reply can all
    // walk the table without building a controller twice.
    if (!tab.make || registry.isRegisteredType(tab.controller)) return;
    std::unique_ptr<BaseController> made = tab.make();
    // The user id is handed over before the controller enters the registry, so userId must be set
    // before this runs for the tab to get the right one.
    if (tab.viewUser) tab.viewUser(*made, userId);
    registry.putType(tab.controller, std::move(made));
}

// ---- menus and title

QStringList UserDetailsPopUpController::menuFor(int viewedRole, int ownRole) {
    // The order here is the order of the menu indexes that onMenuItemClecked takes. For a client
    // (4) viewed by role 1, Shift Master is entry 7, the two action entries are 8 and 9, Trade
    // Margin is 10 and Pending Orders 11.
    QStringList entries{"Position", "Trades", "Group Settings", "Quantity Settings", "Brk", "Credit"};
    if (viewedRole == 4) {
        entries << "Rejection Log";
        if (ownRole == 1 || ownRole == 2) entries << "Shift Master" << editUserLabel << changePasswordLabel;
        entries << "Trade Margin";
    } else {
        entries << "User List"
                << "Rejection Log"
                << "Share Details";
        if (viewedRole == 3) entries << "Trade Margin";
    }
    entries << "Pending Orders";
    return entries;
}

// Role 1 and any value not listed share the default label.
QString UserDetailsPopUpController::roleLabel(int role) {
    switch (role) {
        case 2:
            return QStringLiteral("Admin");
        case 3:
            return QStringLiteral("Master");
        case 4:
            return QStringLiteral("Client");
        default:
            return QStringLiteral("Super Admin");
    }
}

QString UserDetailsPopUpController::title() const {
    return QStringLiteral("User Details [") + userName + QStringLiteral("] ") + roleLabel(role);
}

// Fills the menu that fits the role and empties the other. It relies on `role` being settled, so
// getUSerInfo takes the role from the profile before calling it.
void UserDetailsPopUpController::buildMenus() {
    const QStringList entries = menuFor(role, static_cast<int>(core().state().ownRole()));
    if (role == 4) {
        clientMenu = entries;
        managerMenu.clear();
    } else {
        managerMenu = entries;
        clientMenu.clear();
    }
    // Editing and changing the password are actions without a view, so menu and view indexes part
    // after them: in a client's full menu, Trade Margin is entry 10 but view 8.
    tabViews.clear();
    for (const QString& label : entries)
        if (label != editUserLabel && label != changePasswordLabel) tabViews << label;
}

// ---- loading

void UserDetailsPopUpController::loader(const Num& viewedUserId, const QString& viewedUserName, int roll, Done done) {
    // The id is set before the tabs are registered because registerTab passes it on. `done` also
    // runs when the profile could not be loaded, so a caller cannot take it as a sign of success.
    userId = viewedUserId;
    for (const userDetailTabs::Tab& tab : userDetailTabs::all())
        if (tab.registerOrder == 0) registerTab(tab);
    userName = viewedUserName;
    role = roll;
    update();
    QPointer<UserDetailsPopUpController> self(this);
    getUSerInfo([self, done](bool found) {
        if (!self || !found || self->tearingDown_) {
            if (done) done();
            return;
        }
        self->runLoadSteps(0, done);
    });
}

// Runs the loads strictly one at a time. The loop skips tabs that have nothing to load, starts the
// first that does and returns; that load's callback enters again at next + 1. With three steps of
// which the second has no controller, the callback of step 0 enters at 1, marks it ended and
// starts step 2.
void UserDetailsPopUpController::runLoadSteps(std::size_t next, Done done) {
    const std::vector<const userDetailTabs::Tab*> steps = userDetailTabs::inOrder(&userDetailTabs::Tab::loadStep);
    ControllerRegistry& registry = core().registry();
    for (; next < steps.size(); ++next) {
        const userDetailTabs::Tab& tab = *steps[next];
        BaseController* controller = registry.findType(tab.controller);
        if (!controller || !tab.load || !profile) {
            // A skipped tab counts as ended too; otherwise isTabLoading would go on reporting it
            // as loading.
            loadsEnded_.insert(tab.label);
            continue;
        }
        QPointer<UserDetailsPopUpController> self(this);
        tab.load(*controller, {userId, *profile}, [self, next, done, label = tab.label] {
            // The window went meanwhile: its tabs are gone, nothing more loads.
            if (!self || self->tearingDown_) {
                if (done) done();
                return;
            }
            // Marked before update(), so that whatever is redrawn already sees this tab as loaded.
            self->loadsEnded_.insert(label);
            self->update();
            self->runLoadSteps(next + 1, done);
        });
        return;
    }
    if (done) done();
}

void UserDetailsPopUpController::getUSerInfo(std::function<void(bool)> done) {
    update();
    // Counts the requests still out. It goes down again for failed replies as well, before the
    // reply is looked at.
    ++profileLoadsOut_;
    QPointer<UserDetailsPopUpController> self(this);
    dropdownFunctions::service().profileInfoByUserIdCall(
        userId, this, [self, done](std::optional<AllApiCallService::ViewProfileModel> reply) {
            // With the controller gone there is nothing to update, and `done` is not called.
            if (!self) return;
            UserDetailsPopUpController& c = *self;
            --c.profileLoadsOut_;
            if (!reply || !reply->isSuccess() || !reply->data || c.tearingDown_) {
                // The footer stays greyed: its balances are not known to have followed the events.
                c.profileReloads_.loadEnded();
                if (done) done(false);
                return;
            }
            c.profile = std::move(*reply->data);
            // The set is rebuilt from the new tree, so users who have left this down-line do not
            // linger in it.
            c.downLine_.clear();
            udpcNoteDownLine(*c.profile, c.downLine_);
            // A load asked before the event may have brought balances from before it.
            if (!c.profileReloads_.isWaiting()) c.profileOwed_ = false;
            c.showFooterState();
            // The role in the profile overrides the one given to loader; without one, the earlier
            // value stays.
            if (c.profile->role) c.role = static_cast<int>(c.profile->role->toInt());
            MainState& state = c.core().state();
            // -1 stands for no parent here, and deleteAllController writes the same value back.
            state.selectedUserForUserDetailPopupParentID = c.profile->parentId ? c.profile->parentId->toInt() : -1;
            ControllerRegistry& registry = c.core().registry();
            // This pass reaches the tabs that are registered already. A tab first made in the loop
            // below is not told of this load, but it is told of later ones.
            for (const userDetailTabs::Tab& tab : userDetailTabs::all())
                if (tab.profileLoaded)
                    if (BaseController* controller = registry.findType(tab.controller))
                        tab.profileLoaded(*controller, *c.profile);
            // The parent id is set first: some tabs read their edit rights as they initialise.
            for (const userDetailTabs::Tab* tab : userDetailTabs::inOrder(&userDetailTabs::Tab::registerOrder))
                c.registerTab(*tab);
            // The steps build on each other: the role decides the menus, the menus give tabViews,
            // and getSelectedIndex searches tabViews.
            c.buildMenus();
            // The selection stays; its view is found again among the new views.
            c.getSelectedIndex();
            c.update();
            emit c.profileLoaded();
            c.profileReloads_.loadEnded();
            if (done) done(true);
        });
}

// Greys the footer at once, before any request leaves. It recovers when a profile arrives with no
// further reload waiting and no positions are owed.
void UserDetailsPopUpController::followEvent() {
    profileOwed_ = true;
    showFooterState();
    // The lists an event reaches each tell the window: one ask for them all, and for the other events
    // read in the same turn, which came before the load it starts leaves.
    if (profileAskedThisTurn_) return;
    profileAskedThisTurn_ = true;
    // Lifting the mark at the end of the turn lets an event in a later turn ask again.
    turnEnd_.schedule([this] { profileAskedThisTurn_ = false; });
    profileReloads_.ask();
}

void UserDetailsPopUpController::setPositionsOwed(bool owed) {
    positionsOwed_ = owed;
    showFooterState();
}

// Both halves must be up to date: a fresh profile alone leaves the footer grey while positions are
// still owed.
void UserDetailsPopUpController::showFooterState() { footerCurrent.set(!profileOwed_ && !positionsOwed_); }

// Tells whether a user belongs below the viewed one. A client has nobody below, so the answer is
// Out even without an id. Otherwise In comes from the profile's tree, Out from the signed-in
// user's tree, and Untold means that neither knows the user.
tradeEventTargets::UserListTarget::Scope UserDetailsPopUpController::downLineScope(
    const tradeEventTargets::RowKey& user) const {
    using Scope = tradeEventTargets::UserListTarget::Scope;
    if (role == 4) return Scope::Out;
    if (user.isAbsent()) return Scope::Untold;
    if (downLine_.contains(user)) return Scope::In;
    const std::shared_ptr<UserData>& own = core().state().ownProfile;
    if (!own) return Scope::Untold;
    // The own tree is kept until ownProfile points to another object. The comparison is by
    // pointer, so a changed tree is noticed when it arrives as a new object, not when the old one
    // is altered in place.
    if (ownTreeOf_.lock() != own) {
        ownTree_.clear();
        ownTree_.insert(tradeEventTargets::RowKey(own->userId));
        udpcNoteDownLine(*own, ownTree_);
        ownTreeOf_ = own;
    }
    // Someone the signed-in user's tree places elsewhere is not of this window.
    return ownTree_.contains(user) ? Scope::Out : Scope::Untold;
}

// True from the start, even before the tab's turn in the chain has come, until runLoadSteps marks
// it ended. Unknown labels and tabs without a load step give false.
bool UserDetailsPopUpController::isTabLoading(const QString& label) const {
    const userDetailTabs::Tab* tab = userDetailTabs::byLabel(label);
    return tab && tab->load && tab->loadStep > 0 && !loadsEnded_.contains(label);
}

// ---- selection

void UserDetailsPopUpController::onMenuItemClecked(int index) {
    const QStringList& shown = menu();
    if (index < 0 || index >= shown.size()) {
        qCDebug(userDetailLog) << "menu entry" << index << "is not in the menu of" << shown.size();
        return;
    }
    // A copy, so the label stays valid even if the menus are rebuilt during the calls below.
    const QString label = shown.at(index);
    // Returns before the selection is touched: the password dialog opens over the tab that is
    // already selected.
    if (label == changePasswordLabel) {
        if (!profile || !profile->userId) {
            qCDebug(userDetailLog) << "no user id for the password change";
            return;
        }
        hooks.changePassword(profile->userId->toInt());
        return;
    }
    selectedMenuName = label;
    // The view index is sought by label, as the menu index does not match it once action entries
    // come in between.
    getSelectedIndex();
    selectedMenuIndex = index;
    update();
    updateUnSelectedView();
    updateSelectedView();
    if (const userDetailTabs::Tab* tab = userDetailTabs::byLabel(label); tab && tab->shown)
        if (BaseController* controller = core().registry().findType(tab->controller)) tab->shown(*controller);
    if (label == editUserLabel) editUser();
}

// Does nothing when the window is null, already gone, of another type or being torn down.
void UserDetailsPopUpController::selectIn(const popUpFunctions::UserWindow& window, int index) {
    auto* shown = window ? qobject_cast<UserDetailsPopUpController*>(window->data()) : nullptr;
    if (shown && !shown->isTearingDown()) shown->onMenuItemClecked(index);
}

void UserDetailsPopUpController::getSelectedIndex() {
    const int at = static_cast<int>(tabViews.indexOf(selectedMenuName));
    // An entry without a view, such as the one for editing, is not found (-1), and the view shown
    // before stays.
    if (at >= 0) selectedViewIndex = at;
}

void UserDetailsPopUpController::updateUnSelectedView() {
    update();
    ControllerRegistry& registry = core().registry();
    for (const userDetailTabs::Tab& tab : userDetailTabs::all())
        if (tab.rebuildOnSelection)
            if (BaseController* controller = registry.findType(tab.controller)) controller->update();
}

void UserDetailsPopUpController::updateSelectedView() {
    const userDetailTabs::Tab* tab = userDetailTabs::byLabel(selectedMenuName);
    if (!tab) return;
    if (BaseController* controller = core().registry().findType(tab->controller)) controller->update();
}

// Shows the form, fetches the roles, fills the form and then closes this window. If the ids or the
// form are missing it stops early and the window stays open.
void UserDetailsPopUpController::editUser() {
    // The form shows at once; it is filled once the role list is in.
    hooks.showContent(2);
    if (!profile || !profile->userId || !profile->parentId) {
        qCDebug(userDetailLog) << "the profile lacks its user id or parent id: the form stays empty";
        return;
    }
    QObject* use = hooks.startFormUse ? hooks.startFormUse() : nullptr;
    if (!use) {
        qCDebug(userDetailLog) << "no Create/Edit User form to edit the user in";
        return;
    }
    QPointer<UserDetailsPopUpController> self(this);
    hooks.loadAdminRoles(use, [self](RoleList roles) {
        if (!self || !self->profile || self->tearingDown_) return;
        // Copies, so the form is filled from values that do not depend on this controller's
        // profile staying as it is.
        const UserData user = *self->profile;
        const Num parentId = *user.parentId;
        self->hooks.editUser(user, parentId, std::move(roles));
        // The window goes with its teardown: no hidden window keeps its tabs taking quotes.
        self->hooks.closeWindow();
    });
}

// ---- title-bar buttons

bool UserDetailsPopUpController::isShowFilter() {
    // Keep, or a label without a tab, leaves the flag as the previous tab set it: going from a
    // Show tab to a Keep tab still gives true.
    if (const userDetailTabs::Tab* tab = userDetailTabs::byLabel(selectedMenuName)) {
        switch (tab->buttons) {
            case userDetailTabs::Buttons::Show:
                isFilterShown = true;
                break;
            case userDetailTabs::Buttons::Hide:
                isFilterShown = false;
                break;
            case userDetailTabs::Buttons::WhenManaged:
                isFilterShown = userDetailTabs::managesViewedUser();
                break;
            case userDetailTabs::Buttons::Keep:
                break;
        }
    }
    return isFilterShown;
}

namespace {
// `handler` is a pointer to one of Tab's callback fields, which lets filter, PDF and Excel share
// one path. A click is dropped if the tab has no such callback or its controller is not
// registered.
template <class Handler>
void udpcRoute(ControllerRegistry& registry, const QString& label, Handler handler) {
    const userDetailTabs::Tab* tab = userDetailTabs::byLabel(label);
    if (!tab || !(tab->*handler)) return;
    if (BaseController* controller = registry.findType(tab->controller)) (tab->*handler)(*controller);
}
}  // namespace

void UserDetailsPopUpController::giveClickEvent() {
    udpcRoute(core().registry(), selectedMenuName, &userDetailTabs::Tab::filter);
}

void UserDetailsPopUpController::givePDFClickEvent() {
    udpcRoute(core().registry(), selectedMenuName, &userDetailTabs::Tab::pdf);
}

void UserDetailsPopUpController::giveExcelClickEvent() {
    udpcRoute(core().registry(), selectedMenuName, &userDetailTabs::Tab::excel);
}

// ---- teardown

void UserDetailsPopUpController::deleteAllController(Done done) {
    // Callers who come while a teardown is running are queued and told when it ends; only the
    // first call starts the work.
    if (done) teardownWaiters_.push_back(std::move(done));
    if (tearingDown_) return;
    // Set before the tabs are removed, so that a load callback arriving from here on stops instead
    // of starting the next step.
    tearingDown_ = true;
    AppCore& app = core();
    app.state().selectedUserForUserDetailPopupParentID = -1;
    for (const userDetailTabs::Tab* tab : userDetailTabs::inOrder(&userDetailTabs::Tab::teardownOrder))
        app.registry().removeType(tab->controller);
    QPointer<UserDetailsPopUpController> self(this);
    // The timer's context is the application core, not this controller; `self` covers the case
    // that the controller is gone before the delay ends.
    clock_->singleShot(teardownDelayMs, &app, [self, &app] {
        if (!self) return;
        // Moved into a local first, because removing the registration destroys this controller and
        // its members, and the waiters run after that.
        std::vector<Done> waiters = std::move(self->teardownWaiters_);
        // Only this window's own registration goes; this controller ends here.
        if (app.registry().find<UserDetailsPopUpController>() == self.data())
            app.registry().remove<UserDetailsPopUpController>();
        for (Done& waiter : waiters)
            if (waiter) waiter();
    });
}

// ---- footer

QColor UserDetailsPopUpController::amountColour(double value) {
    // Zero falls through to black, as neither comparison holds.
    if (value > 0) return QColor(0xFF2173FD);
    if (value < 0) return QColor(0xFFFF0000);
    return QColor(Qt::black);
}

std::optional<UserDetailsPopUpController::Footer> UserDetailsPopUpController::footer() const {
    if (!profile) return std::nullopt;
    return footerOf(*profile, role, m2mValue(), m2mLive(), footerCurrent());
}

// Works from its arguments alone, and missing amounts count as 0. With a release P/L of 100, a
// brokerage of 20 and an M2M of 50, a client's total is 100 - 20 + 50 = 130 and any other role's
// is 170.
UserDetailsPopUpController::Footer UserDetailsPopUpController::footerOf(const UserData& p, int role, double m2m,
                                                                        bool m2mLive, bool current) {
    const auto amount = [](const std::optional<Num>& n) { return n ? n->toDouble() : 0.0; };
    const double profitLoss = amount(p.profitLoss);
    const double brokerage = amount(p.brokerageTotal);
    const QColor black(Qt::black);
    Footer footer;
    footer.first = {
        {QStringLiteral("Release PL : "), black},
        {numText::fixed2(profitLoss), amountColour(profitLoss)},
        {QStringLiteral("  | BK : ") + numText::fixed2(brokerage) + QStringLiteral(" | BAL :  ") +
             numText::fixed2(amount(p.balance)) + QStringLiteral(" | CRD : ") + numText::fixed2(amount(p.credit)) +
             QStringLiteral(" | M2M : "),
         black},
        {numText::fixed2(m2m), m2mLive ? amountColour(m2m) : QColor::fromRgba(notLiveGrey::onLight)},
    };
    // A client pays its brokerage; every other role earns it.
    const double total = role == 4 ? profitLoss - brokerage + m2m : profitLoss + brokerage + m2m;
    // The total contains the M2M, so it is greyed along with it when that is not live, while the
    // release P/L keeps its own colour.
    footer.second = {{QStringLiteral("| Total P/L : "), black},
                     {numText::fixed2(total), m2mLive ? amountColour(total) : QColor::fromRgba(notLiveGrey::onLight)}};
    // Replaces every colour chosen above, the black labels included; the figures themselves stay
    // readable and unchanged.
    if (!current) {
        for (std::vector<FooterPiece>* half : {&footer.first, &footer.second})
            for (FooterPiece& piece : *half) piece.colour = QColor::fromRgba(notLiveGrey::onLight);
    }
    return footer;
}
