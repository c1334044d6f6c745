/*
 * Connects the create/edit user form to the windows around it and prepares what Save sends. The
 * constructor fills the hooks with calls to the real windows, and startUse gives each use of the
 * form its own context object. On Save, the exchange rows are turned into the allow lists and the
 * high-low list, and then one of six requests is chosen. A create goes by the role in the
 * drop-down, an edit by the role the edited user holds.
 */
#include "ui/users/CreateUserController.h"

#include <algorithm>

#include "core/AppCore.h"
#include "core/MainState.h"
#include "core/MissingIds.h"
#include "core/OpeningSteps.h"
#include "core/TimeSource.h"
#include "core/Toasts.h"
#include "model/NumText.h"
#include "net/DropdownFunctions.h"
#include "ui/shell/MainContainerController.h"
#include "ui/shell/WindowEntries.h"
#include "ui/userdetails/UserDetailsPopUpController.h"
#include "ui/userdetails/UserWindowOpeners.h"
#include "ui/widgets/WindowStack.h"

std::function<void()>& CreateUserController::userListReloadHook() {
    static std::function<void()> hook;
    return hook;
}

std::function<void()>& CreateUserController::userListOpenHook() {
    static std::function<void()> hook;
    return hook;
}

// use_ gets a context at once, so there is one even before the first startUse.
CreateUserController::CreateUserController() : use_(new QObject(this)) {
    hooks.navigateBack = [] {
        if (WindowStack* stack = WindowStack::current()) stack->closeTop();
    };
    hooks.closeShownToast = [] { utilities::closeShownToast(); };
    // Counted as the form's own steps, so whoever waits for the windows to settle waits for them too.
    hooks.later = [this](int ms, std::function<void()> step) {
        openingSteps::schedule(*TimeSource::system(), ms, this, std::move(step));
    };
    hooks.refreshSharedUserList = [this] { dropdownFunctions::getUserList(this); };
    hooks.showUserDetails = [](const Num& userId, const QString& userName) {
        return popUpFunctions::showUserDetailsPopUp(userId, userName);
    };
    hooks.selectUserDetailsTab = [](const popUpFunctions::UserWindow& window, int tab) {
        UserDetailsPopUpController::selectIn(window, tab);
    };
    hooks.reloadUserList = [] {
        // The static hook is read at each call, so a reload installed after this controller was
        // built still takes effect.
        if (const auto& reload = userListReloadHook()) reload();
    };
    hooks.openUserList = [] {
        if (const auto& open = userListOpenHook()) {
            open();
            return;
        }
        // As the Users menu opens it; without a User List screen yet this opens nothing.
        const QString title = QStringLiteral("User List");
        const windowEntries::Entry* entry = windowEntries::find(title);
        // Checked before the screen name changes, so an opening that cannot happen leaves
        // currentOpenedScreen as it was.
        if (!entry || !entry->open) return;
        AppCore::current().state().currentOpenedScreen = windowEntries::openScreenName(title);
        entry->open(title, true);
    };
    hooks.backToMarketWatch = [] {
        AppCore& core = AppCore::current();
        core.state().currentOpenedScreen = MainState::marketWatchScreen;
        // Without a registered main container, the screen name is all that changes.
        if (auto* main = core.registry().find<MainContainerController>()) {
            main->contentIndex.set(MainContainerController::MarketWatch);
            main->update();
        }
    };
}

CreateUserController::~CreateUserController() = default;

QObject* CreateUserController::startUse() {
    // Deleted at once and not later, so the old use's pending steps are dropped before the new use
    // begins. A step running in that context would delete it from under itself by calling this.
    delete use_;
    use_ = new QObject(this);
    emit useStarted();
    return use_;
}

void CreateUserController::onInit() {
    BaseController::onInit();
    // The partnership lines of the form follow the typing.
    for (Observable<QString>* text :
         {&profitAndLossSharingController, &brkSharingController, &brkSharingDownLineController})
        text->listen(this, [this](const QString&) { update(); });
}

// None when no role is chosen; it then equals none of the role numbers that onSavePressed compares
// it with.
std::optional<std::int64_t> CreateUserController::chosenRole() const {
    const auto& roleId = selectedUserType().roleId;
    if (!roleId) return std::nullopt;
    return roleId->toInt();
}

// Null while no profile is held, so callers test the pointer before reading it.
const myUserListModelClass::UserData* CreateUserController::ownProfile() const {
    return AppCore::current().state().ownProfile.get();
}

// The profile's id comes first; a missing profile, or one without an id, falls back to the id kept
// from sign-in.
std::optional<Num> CreateUserController::ownUserId() const {
    if (const UserData* own = ownProfile(); own && own->userId) return own->userId;
    const auto& id = AppCore::current().state().signedInUserId;
    return id ? std::optional<Num>(Num::integer(*id)) : std::nullopt;
}

// Can switch the flag on but does not switch it off, so a choice already made stays when the
// profile lacks the setting.
void CreateUserController::applySlDefault() {
    if (const UserData* own = ownProfile(); own && own->highLowSLLimitPercentage.value_or(false))
        isHighLowSLLimitPercentage = true;
}

void CreateUserController::clearAllowLists() {
    masterExchangeAllowList.clear();
    clientExchangeAllowList.clear();
    highLowBetweenTradeLimitList.clear();
}

void CreateUserController::onSavePressed() {
    // A save is out: the press neither sends nor touches the form.
    if (isLoading()) return;
    // The lists are rebuilt on every accepted press; without this, a second try after a failed
    // save would send each exchange twice.
    clearAllowLists();
    // Also a precondition for the high-low loop further down, which dereferences exchangeId
    // without a check of its own.
    const bool tickedWithoutId = std::any_of(exchangeList.begin(), exchangeList.end(), [](const ExchangeData& row) {
        return !row.exchangeId && (row.isExchangeSelected || row.isHighLowTradeSelected.value_or(false));
    });
    if (tickedWithoutId) {
        utilities::showWarningToast(missingIds::exchange);
        return;
    }
    const std::optional<std::int64_t> role = chosenRole();
    for (ExchangeData& row : exchangeList) {
        // Done before the test for a ticked exchange, so unticked rows get fresh group ids too.
        row.selectedGroupIds.clear();
        // Skips a group without an id and one already in the list, comparing ids in their JSON
        // form.
        const auto addId = [&row](const Group& g) {
            if (!g.groupId) return;
            const nlohmann::ordered_json id = json::toJson(*g.groupId);
            if (std::find(row.selectedGroupIds.begin(), row.selectedGroupIds.end(), id) == row.selectedGroupIds.end())
                row.selectedGroupIds.push_back(id);
        };
        const Group& chosen = row.selectedGroup.value();
        // A chosen group whose exchange id is -1 counts as no choice; one without an exchange id
        // counts as real.
        const bool chosenIsReal = !(chosen.exchangeId && chosen.exchangeId->toInt() == -1);
        // Groups are matched by name and added in the order of exchangeGroups. With groups A (id
        // 1), B (2) and C (3), C and A ticked and A also chosen, A is added by its tick, its
        // second add is ignored, and the result is 1, 3.
        for (const Group& g : row.exchangeGroups) {
            const bool ticked = std::any_of(row.selectedGroupList.begin(), row.selectedGroupList.end(),
                                            [&g](const Group& s) { return s.name == g.name; });
            if (ticked) addId(g);
            if (g.name == chosen.name && chosenIsReal) addId(g);
        }
        if (!row.isExchangeSelected) continue;
        // Every role other than 3, and no role at all, fills the client list.
        if (role == 3) {
            masterExchangeAllowList.push_back({row.exchangeId, row.selectedGroupIds});
        } else {
            clientExchangeAllowList.push_back({row.exchangeId, row.isTurnOverSelected.value_or(false),
                                               row.isSymbolSelected.value_or(false), row.selectedGroupIds});
        }
    }
    // Independent of the exchange tick: a row ticked for high-low alone is listed here though it
    // is in neither allow list.
    for (const ExchangeData& row : exchangeList) {
        if (!row.isHighLowTradeSelected.value_or(false)) continue;
        highLowBetweenTradeLimitList << numText::asReceived(*row.exchangeId);
    }
    update();
    if (!selectedUserData) {
        if (role == 3)
            callForCreateMaster();
        else if (role == 4)
            callForCreateUser();
        else if (role == 2)
            callForCreateAdmin();
    } else {
        // An edited user without a role becomes -1, which matches no branch, so nothing is sent.
        const std::int64_t held = selectedUserData->role ? selectedUserData->role->toInt() : -1;
        if (held == 3)
            callForEditMaster();
        else if (held == 4)
            callForEditUser();
        else if (held == 2)
            callForEditAdmin();
    }
    update();
}
