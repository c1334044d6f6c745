/*
 * Loads the exchange rows with their groups and fills the form from them. createUserEntry and init
 * clear the form, fetch the roles, load the signed-in user's exchanges and then reset for the
 * first role; fillUserDataForEdit loads exchanges first and then copies a user onto the rows by
 * role. Replies arrive later, so two guards decide whether they still count:
 * exchangeLoadGeneration_ for the rows and a QPointer to use_ for the form. The resets differ in
 * how much they clear and in whether they load the exchanges again. Groups compare by name alone,
 * which is why choices are set through loadingSetGroup.
 */
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/AppCore.h"
#include "core/MainState.h"
#include "core/Toasts.h"
#include "model/Json.h"
#include "model/NumText.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "ui/users/CreateUserController.h"

// Loading the exchanges and groups, preparing the form for a new user or from an existing one, and
// the three resets.

using Group = CreateUserController::Group;

namespace {

const QString loadingSelectGroup = QStringLiteral("Select Group");

// Puts `group` into the row's choice with every field, even when it shares the held group's name
// (groups compare by name, so a plain set would keep the old one).
void loadingSetGroup(Observable<Group>& choice, const Group& group) {
    // Compares every field through the JSON form, so an identical group sets nothing and wakes no
    // listener.
    if (choice.value().toJson() == group.toJson()) return;
    // Same name, other fields: for a held A with id 1 and a new A with id 2, the nameless step in
    // between makes the second set count as a change. Listeners see both steps.
    if (choice.value() == group) {
        Group unnamed = group;
        unnamed.name.reset();
        choice.set(unnamed);
    }
    choice.set(group);
}

// Ids as users and exchange records carry them: numbers, or numbers written as text.
std::optional<double> loadingIdValue(const nlohmann::ordered_json& id) {
    // Everything becomes a double, so 5, 5.0 and "5" compare equal. Text that is not a number
    // gives none and matches no id.
    if (id.is_number()) return id.get<double>();
    if (id.is_string()) {
        if (const std::optional<Num> n = json::numberFromText(id.get<std::string>())) return n->toDouble();
    }
    return std::nullopt;
}

// Two absent ids do not match, so records without an id are never paired with each other.
bool loadingSameId(const std::optional<Num>& a, const std::optional<Num>& b) {
    return a && b && a->toDouble() == b->toDouble();
}

QString loadingText(const std::optional<QString>& text) { return text.value_or(QString()); }

}  // namespace

// Replaces the rows, then asks for each row's groups in turn. `done` runs when the last row is
// through, but also when the load fails or a newer one overtakes it, so a caller has to check for
// itself whether the form is still its own.
void CreateUserController::getExchangeList(const Num& userId, std::function<void()> done) {
    // Each load takes a new number, and its replies compare it with the current one; this is how
    // an older load learns that it has been replaced.
    const std::uint64_t generation = ++exchangeLoadGeneration_;
    dropdownFunctions::service().getExchangeListUserWiseCall(
        userId, this, [this, generation, userId, done](std::optional<AllApiCallService::ExchangeListModel> reply) {
            const auto finish = [done] {
                if (done) done();
            };
            // A late or failed reply leaves the rows as they were.
            if (generation != exchangeLoadGeneration_ || !reply || !reply->isSuccess()) return finish();
            // The new rows replace the old ones whole, ticks and chosen groups included, so
            // filling from a user has to wait for `done`.
            exchangeList = std::move(reply->data);
            // One group request after the other; a newer load stops this loop.
            auto step = std::make_shared<std::function<void(std::size_t)>>();
            *step = [this, generation, userId, finish, weakStep = std::weak_ptr(step)](std::size_t index) {
                // The generation is tested before the index, since the list may by now belong to
                // another load. An empty list ends here at once.
                if (generation != exchangeLoadGeneration_ || index >= exchangeList.size()) return finish();
                const std::optional<Num> exchangeId = exchangeList[index].exchangeId;
                // An exchange without its id has no groups to ask for.
                if (!exchangeId) {
                    if (auto next = weakStep.lock()) (*next)(index + 1);
                    return;
                }
                callforGroupList(*exchangeId, userId,
                                 [this, generation, index, finish, weakStep](std::vector<Group> groups) {
                                     // The list may have been replaced or shortened while the
                                     // request was out, so the index is checked again before it is
                                     // used.
                                     if (generation != exchangeLoadGeneration_ || index >= exchangeList.size())
                                         return finish();
                                     exchangeList[index].exchangeGroups = std::move(groups);
                                     // Rebuilds after each exchange, so the groups appear row by
                                     // row.
                                     update();
                                     if (auto next = weakStep.lock()) (*next)(index + 1);
                                 });
            };
            // Held until the next load replaces it.
            groupLoop_ = step;
            (*step)(0);
        });
}

// Hands back a list in every case. After a failure it shows a toast and returns an empty list, so
// the loop in getExchangeList goes on to the next exchange, and that row counts as having no
// groups.
void CreateUserController::callforGroupList(const Num& exchangeId, const Num& userId,
                                            std::function<void(std::vector<Group>)> done) {
    update();
    dropdownFunctions::service().getGroupListCall(
        exchangeId, userId, this, [done](std::optional<AllApiCallService::GroupListModel> reply) {
            if (!reply) {
                utilities::showErrorToast(QStringLiteral("Something Went Wrong."));
                return done({});
            }
            if (!reply->isSuccess()) {
                utilities::showErrorToast(reply->meta ? reply->meta->message.value_or(QString()) : QString());
                return done({});
            }
            // The placeholder comes first and repeated names are dropped, the first one winning: a
            // reply of A, B, A gives "Select Group", A, B. A successful reply without groups still
            // leaves the placeholder.
            std::vector<Group> groups{Group::placeholder(loadingSelectGroup)};
            for (Group& g : reply->data)
                if (std::find(groups.begin(), groups.end(), g) == groups.end()) groups.push_back(std::move(g));
            done(std::move(groups));
        });
}

// The use is started first because init hands use_ to the role request and watches it to tell
// whether its replies are still wanted.
void CreateUserController::createUserEntry(std::function<void()> done) {
    startUse();
    init(std::move(done));
}

void CreateUserController::init(std::function<void()> done) {
    // Whatever an earlier use left (an edited user's switches, a half-filled form) goes: every Create
    // User starts as the first one did. Create mode also keeps an Update from touching a held user.
    clearToStart();
    const SharedLists& lists = AppCore::current().state().dropdownLists;
    // The first option is the default, here and in the resets; with no options loaded the current
    // choice stands.
    if (!lists.arrLeverageList.empty()) selectedLeverage.set(lists.arrLeverageList.front());
    ++leverageDropDownKey;
    applySlDefault();
    update();
    // A QPointer turns null when its object is destroyed, so the callbacks below can tell that the
    // use they were started for has ended.
    const QPointer<QObject> use(use_);
    dropdownFunctions::callForRoleList(use_, [this, use, done](dropdownFunctions::RoleList roles) {
        userTypeList = std::move(roles);
        // The role has to be set before finish runs, because the reset there shapes the group
        // lists by the chosen role. With no roles offered, a blank one is used.
        selectedUserType.set(userTypeList.empty() ? Role{} : userTypeList.front());
        update();
        const auto finish = [this, use, done] {
            // An edit begun meanwhile owns the form now.
            if (!use) return;
            isDataLoaded.set(true);
            isInitialized = true;
            update();
            // Comes after the load because it clears and reshapes the rows that have just arrived.
            resetByUserTypeDropDown();
            if (done) done();
        };
        const std::optional<Num> own = ownUserId();
        // Without a signed-in id there are no exchanges to ask for, but the form still opens.
        if (!own) return finish();
        getExchangeList(*own, finish);
    });
}

// Only the CreateUserForm part of the controller is set back to its defaults; whatever the
// controller holds beyond that base stays. Raising the generation also ends a group loop that is
// still running.
void CreateUserController::clearToStart() {
    // A load still out for an earlier use lands nowhere.
    ++exchangeLoadGeneration_;
    // The watched fields keep their listeners and tell them of the change.
    static_cast<CreateUserForm&>(*this) = CreateUserForm{};
}

// Fills only after the exchanges are loaded, since the fills tick rows in exchangeList.
// isDataLoaded stays false until then and is set even if the load failed, so the form does not
// wait for ever.
void CreateUserController::fillUserDataForEdit(std::optional<Num> ParentID, bool fromShift,
                                               std::function<void()> done) {
    isFromShift = fromShift;
    isDataLoaded.set(false);
    // Chooses whose exchanges to load: the given parent, else the selected user's parent when
    // coming from a shift, else the selected user, else the signed-in one. For user 42 with parent
    // 7 and no ParentID, a shift loads 7 and a plain edit loads 42.
    std::optional<Num> exchangesOf = ParentID;
    if (!exchangesOf && selectedUserData)
        exchangesOf = fromShift && selectedUserData->parentId ? selectedUserData->parentId : selectedUserData->userId;
    if (!exchangesOf) exchangesOf = ownUserId();
    const QPointer<QObject> use(use_);
    const auto fill = [this, use, done] {
        // The form was opened for something else meanwhile: this fill is not its.
        if (!use) return;
        if (selectedUserData) {
            // A copy, so the whole fill reads one record even if selectedUserData changes while
            // setting fields wakes listeners.
            const UserData user = *selectedUserData;
            allowedDevicesController.set(user.allowedDevices ? numText::asReceived(*user.allowedDevices) : QString());
            update();
            // A missing role becomes -1 and matches no branch; such a user gets only the allowed
            // devices filled in.
            const std::int64_t role = user.role ? user.role->toInt() : -1;
            if (role == 3)
                fillMaster(user);
            else if (role == 4)
                fillClient(user);
            else if (role == 2)
                fillAdmin(user);
        }
        hooks.later(1000, [this] {
            update();
            hooks.closeShownToast();
        });
        isDataLoaded.set(true);
        if (done) done();
    };
    // With no id at all, the fill runs straight away on the rows already there.
    if (!exchangesOf) return fill();
    getExchangeList(*exchangesOf, fill);
}

// The lookup uses a role carrying nothing but the id. A match takes the listed entry whole, so the
// choice is the same record the drop-down offers.
void CreateUserController::takeRoleOf(const UserData& user) {
    Role role;
    role.roleId = user.role;
    // Not offered to this editor: the id alone, which a save still sends.
    const auto listed = std::find(userTypeList.begin(), userTypeList.end(), role);
    selectedUserType.set(listed != userTypeList.end() ? *listed : role);
}

// Copies a role 3 user onto the form. The flags shared between roles take their master meaning
// here: addMaster goes into isAutoSquareOffOrAddMaster and marketOrder into
// isCloseOnlyOrMarketOrder.
void CreateUserController::fillMaster(const UserData& user) {
    nameController.set(loadingText(user.name));
    userNameController.set(loadingText(user.userName));
    mobileNumberController.set(loadingText(user.phone));
    // Rounds to a whole number, halves away from zero: 1500.0 gives "1500" and 1500.5 gives
    // "1501". An absent credit leaves the text empty, not "0".
    creditController.set(user.credit ? QString::number(std::llround(user.credit->toDouble())) : QString());
    remarkController.set(loadingText(user.remark));
    isAutoSquareOffOrAddMaster = user.addMaster == 1;
    isChangePasswordOnFirstLogin = user.changePasswordOnFirstLogin.value_or(false);
    takeRoleOf(user);
    isCloseOnlyOrMarketOrder = user.marketOrder == 1;
    profitAndLossSharingController.set(user.profitAndLossSharing ? numText::asReceived(*user.profitAndLossSharing)
                                                                 : QString());
    isFreshLimitSL.set(user.freshLimitSL.value().value_or(false));
    brkSharingController.set(user.brkSharing ? numText::asReceived(*user.brkSharing) : QString());
    isRent.set(user.isRent.value_or(false));
    fillHighLow(user);
    fillExchangesMaster(user);
    fillLeverage(user);
    const UserData* own = ownProfile();
    // On when either the signed-in user or the edited one has the limit; symbolWiseSLLocked holds
    // it there in the first case.
    isHighLowSLLimitPercentage =
        (own && own->highLowSLLimitPercentage.value_or(false)) || user.highLowSLLimitPercentage.value_or(false);
    update();
}

// Copies a role 4 user onto the form. The shared flag carries autoSquareOff here, where fillMaster
// puts addMaster into it.
void CreateUserController::fillClient(const UserData& user) {
    takeRoleOf(user);
    nameController.set(loadingText(user.name));
    isFifteenDays.set(user.fifteenDays.value().value_or(false));
    isFreshLimitSL.set(user.freshLimitSL.value().value_or(false));
    userNameController.set(loadingText(user.userName));
    mobileNumberController.set(loadingText(user.phone));
    QString credit = user.credit ? numText::asReceived(*user.credit) : QString();
    // Only a trailing ".0" is dropped, so 1500.0 shows as "1500" while 1500.5 keeps its fraction;
    // fillMaster rounds instead.
    if (credit.endsWith(QStringLiteral(".0"))) credit.chop(2);
    creditController.set(credit);
    remarkController.set(loadingText(user.remark));
    isAutoSquareOffOrAddMaster = user.autoSquareOff == 1;
    // An absent cut-off, or one below 1, shows as empty text, which cutOffChanged reads as no
    // cut-off.
    cutOffController.set(!user.cutOff || *user.cutOff < 1 ? QString() : QString::number(*user.cutOff));
    isChangePasswordOnFirstLogin = user.changePasswordOnFirstLogin.value_or(false);
    fillHighLow(user);
    fillExchangesClient(user);
    fillLeverage(user);
    const UserData* own = ownProfile();
    if ((own && own->highLowSLLimitPercentage.value_or(false)) || user.highLowSLLimitPercentage.value_or(false))
        isHighLowSLLimitPercentage = true;
    update();
}

// Copies a role 2 user onto the form; it touches no exchange rows, leverage or credit. Each
// permission ends up as a definite yes or no, and the fields differ in what an absent value means:
// those compared with 1 become no.
void CreateUserController::fillAdmin(const UserData& user) {
    takeRoleOf(user);
    isCmpOrder = user.cmpOrder == 1;
    isCancelTrade = user.cancelTrade != 0;  // also yes when absent
    isManualOrder = user.manualOrder == 1;
    isDeleteTrade = user.deleteTrade == 1;
    // Only a stored 0 means no; an absent value counts as yes.
    isOnlyView = !(user.onlyView && user.onlyView->toDouble() == 0);
    isExecutePendingOrder = user.executePendingOrder == 1;
    nameController.set(loadingText(user.name));
    userNameController.set(loadingText(user.userName));
    mobileNumberController.set(loadingText(user.phone));
    update();
}

// An entry may be an exchange id, an id written as text, or an exchange name, so both matches are
// tried. Marks are only ever added: a row that matches nothing keeps the mark it has.
void CreateUserController::fillHighLow(const UserData& user) {
    for (const nlohmann::ordered_json& v : user.highLowBetweenTradeLimit) {
        const std::optional<double> id = loadingIdValue(v);
        const QString text = v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString();
        for (ExchangeData& row : exchangeList) {
            const bool byId = id && row.exchangeId && row.exchangeId->toDouble() == *id;
            const bool byName = v.is_string() && row.name == text;
            if (byId || byName) row.isHighLowTradeSelected = true;
        }
    }
}

// Ticks each allowed exchange and collects its groups from the row's own list. With A (1), B (2)
// and C (3) on offer and saved ids "1" and 3, the row gets A and C. A saved id that is no longer
// offered adds nothing, yet the row stays ticked.
void CreateUserController::fillExchangesMaster(const UserData& user) {
    for (const auto& allow : user.exchangeAllow) {
        for (ExchangeData& row : exchangeList) {
            if (!loadingSameId(row.exchangeId, allow.exchangeId)) continue;
            row.isExchangeSelected = true;
            for (const Group& g : row.exchangeGroups) {
                if (!g.groupId) continue;
                const bool chosen = std::any_of(allow.groupId.begin(), allow.groupId.end(), [&g](const auto& id) {
                    const std::optional<double> value = loadingIdValue(id);
                    return value && *value == g.groupId->toDouble();
                });
                // Groups already collected are skipped, so an exchange listed twice in the record
                // does not double its groups.
                if (chosen && std::find(row.selectedGroupList.begin(), row.selectedGroupList.end(), g) ==
                                  row.selectedGroupList.end())
                    row.selectedGroupList.push_back(g);
            }
        }
    }
    selectAllWhenEveryRowTicked();
}

// A client has one group per exchange, so only the first saved id counts. The turnover and symbol
// flags come from the record, not from the rule that applyBrokerageMode uses for a fresh tick.
void CreateUserController::fillExchangesClient(const UserData& user) {
    for (const auto& allow : user.exchangeAllow) {
        if (allow.groupId.empty()) continue;  // an exchange without groups stays unticked
        const std::optional<double> first = loadingIdValue(allow.groupId.front());
        for (ExchangeData& row : exchangeList) {
            if (!loadingSameId(row.exchangeId, allow.exchangeId)) continue;
            row.isExchangeSelected = true;
            row.isTurnOverSelected = allow.isTurnoverWise;
            row.isSymbolSelected = allow.isSymbolWise;
            const auto found = std::find_if(row.exchangeGroups.begin(), row.exchangeGroups.end(), [&](const Group& g) {
                return first && g.groupId && g.groupId->toDouble() == *first;
            });
            // If the saved group is not offered, the row falls back to its first entry, which
            // after a load is the placeholder, or to a new placeholder when it has no groups. The
            // row stays ticked in each case.
            if (found != row.exchangeGroups.end())
                loadingSetGroup(*row.selectedGroup, *found);
            else if (!row.exchangeGroups.empty())
                loadingSetGroup(*row.selectedGroup, row.exchangeGroups.front());
            else
                loadingSetGroup(*row.selectedGroup, Group::placeholder(loadingSelectGroup));
        }
    }
    selectAllWhenEveryRowTicked();
}

// Matches by name. An option without a name is passed over, so it cannot pair with a user without
// leverage; when nothing matches, the current choice stands.
void CreateUserController::fillLeverage(const UserData& user) {
    const auto& options = AppCore::current().state().dropdownLists.arrLeverageList;
    const auto match = std::find_if(options.begin(), options.end(),
                                    [&user](const Option& o) { return o.name && o.name == user.leverage; });
    if (match != options.end()) selectedLeverage.set(*match);
}

void CreateUserController::takeSavedLeverage(const Num& userId, const Option& option) {
    // The save may finish after the form has moved on to another user or back to create mode; the
    // result is then dropped.
    if (!selectedUserData || selectedUserData->userId != userId) return;
    // A fill still on its way takes it from the record.
    selectedUserData->leverage = option.name;
    selectedLeverage.set(option);
    update();
}

// Only ever turns the flag on; turning it off is left to the taps and resets. An empty list counts
// as fully ticked, because all_of holds when there are no rows.
void CreateUserController::selectAllWhenEveryRowTicked() {
    if (std::all_of(exchangeList.begin(), exchangeList.end(),
                    [](const ExchangeData& r) { return r.isExchangeSelected; }))
        isSelectAllExchange.set(true);
}

// Clears what was chosen in the rows but keeps the rows and their group lists. The select-all flag
// is not touched, so callers reset it themselves.
void CreateUserController::clearRowChoices(bool keepSelectedGroupIds) {
    for (ExchangeData& row : exchangeList) {
        row.isExchangeSelected = false;
        row.isTurnOverSelected = false;
        row.isSymbolSelected = false;
        row.isHighLowTradeSelected = false;
        // A fresh blank group: the list's own entries are never edited, so their ids stay for a later save.
        loadingSetGroup(*row.selectedGroup, Group::placeholder());
        row.selectedGroupList.clear();
        if (!keepSelectedGroupIds) row.selectedGroupIds.clear();
    }
}

// Only a client's rows carry the "Select Group" entry, so the lists change shape when the role
// changes. Run it after clearRowChoices: that leaves a blank choice, which a client row needs
// replaced by its first entry.
void CreateUserController::applyGroupListRule() {
    const bool client = chosenRole() == 4;
    for (ExchangeData& row : exchangeList) {
        auto& groups = row.exchangeGroups;
        if (client) {
            const bool hasPlaceholder =
                std::any_of(groups.begin(), groups.end(), [](const Group& g) { return g.name == loadingSelectGroup; });
            // Inserted only when missing, so repeated resets do not stack placeholders. It also
            // means the list has an entry for front() below.
            if (!hasPlaceholder) groups.insert(groups.begin(), Group::placeholder(loadingSelectGroup));
            loadingSetGroup(*row.selectedGroup, groups.front());
        } else {
            // Without the placeholder a row that has no real groups becomes empty, and the row
            // taps then refuse to tick it.
            std::erase_if(groups, [](const Group& g) { return g.name == loadingSelectGroup; });
        }
    }
}

namespace {

// Covers the texts that the three resets have in common. The allowed devices and the two maximum
// fields are left out; a reset that needs them empty clears them itself.
template <class C>
void loadingClearCommonTexts(C& c) {
    for (Observable<QString>* text :
         {&c.nameController, &c.userNameController, &c.passwordController, &c.retypePasswordController,
          &c.mobileNumberController, &c.cutOffController, &c.creditController, &c.remarkController,
          &c.profitAndLossSharingController, &c.brkSharingController})
        text->set(QString());
}

}  // namespace

// For a change of role within the same use: it keeps the loaded exchanges and the allowed devices
// text, and shapes the group lists for the role chosen now. selectedUserType therefore has to be
// set before the call.
void CreateUserController::resetByUserTypeDropDown() {
    loadingClearCommonTexts(*this);
    const auto& options = AppCore::current().state().dropdownLists.arrLeverageList;
    if (!options.empty()) selectedLeverage.set(options.front());
    isAutoSquareOffOrAddMaster = false;
    isModifyOrder = false;
    isCloseOnlyOrMarketOrder = false;
    isChangePasswordOnFirstLogin = false;
    isSelectAllExchange.set(false);
    isCmpOrder.reset();
    isManualOrder.reset();
    isDeleteTrade.reset();
    isExecutePendingOrder.reset();
    // A signed-in role 3 user passes on their own fifteen-day and fresh-limit settings as the
    // starting values; an unset one counts as off. For other roles the two switches keep what they
    // had.
    if (const UserData* own = ownProfile(); own && own->role && own->role->toInt() == 3) {
        isFifteenDays.set(own->fifteenDays.value().value_or(false));
        isFreshLimitSL.set(own->freshLimitSL.value().value_or(false));
    }
    clearRowChoices(false);
    applyGroupListRule();
    highLowBetweenTradeLimitList.clear();
    update();
}

// The fuller reset: it also empties the device and maximum fields and loads the signed-in user's
// exchanges again. `done` runs after that load, or at once when there is no signed-in id.
void CreateUserController::resetData(std::function<void()> done) {
    loadingClearCommonTexts(*this);
    allowedDevicesController.set(QString());
    maximumAllowedMastersController.set(QString());
    maximumAllowedClientsController.set(QString());
    const auto& options = AppCore::current().state().dropdownLists.arrLeverageList;
    if (!options.empty()) selectedLeverage.set(options.front());
    isAutoSquareOffOrAddMaster = false;
    isModifyOrder = false;
    isCloseOnlyOrMarketOrder = false;
    isChangePasswordOnFirstLogin = false;
    isAllowChatWithSuperAdmin = false;
    isSelectAllExchange.set(false);
    isCmpOrder.reset();
    isManualOrder.reset();
    isDeleteTrade.reset();
    isCancelTrade.reset();
    isExecutePendingOrder.reset();
    isOnlyView.reset();
    // The present rows are cleared before the reload, so old choices do not show while it is out
    // and do not survive if it fails.
    clearRowChoices(false);
    applyGroupListRule();
    clearAllowLists();
    const std::optional<Num> own = ownUserId();
    if (!own) {
        update();
        if (done) done();
        return;
    }
    getExchangeList(*own, [this, done] {
        update();
        if (done) done();
    });
}

// Clears the form for the next user without a new load: the rows and their group lists stay as
// they are. It does not call update() itself.
void CreateUserController::resetAfterSuccess(bool afterClientCreate) {
    loadingClearCommonTexts(*this);
    allowedDevicesController.set(QString());
    const auto& options = AppCore::current().state().dropdownLists.arrLeverageList;
    if (!options.empty()) selectedLeverage.set(options.front());
    isAutoSquareOffOrAddMaster = false;
    isModifyOrder = false;
    isCloseOnlyOrMarketOrder = false;
    isChangePasswordOnFirstLogin = false;
    isCmpOrder.reset();
    isManualOrder.reset();
    isDeleteTrade.reset();
    isExecutePendingOrder.reset();
    for (ExchangeData& row : exchangeList) {
        row.isExchangeSelected = false;
        row.isTurnOverSelected = false;
        row.isSymbolSelected = false;
        row.isHighLowTradeSelected = false;
        loadingSetGroup(*row.selectedGroup, Group::placeholder());
        row.selectedGroupList.clear();
        // The stored group ids are dropped only after a client was created; otherwise they stay
        // with the row.
        if (afterClientCreate) row.selectedGroupIds.clear();
    }
    clearAllowLists();
}
