#include "ui/users/UserAccessUpdatePopUpController.h"

#include <QPointer>
#include <QSet>
#include <functional>

#include "core/AppCore.h"
#include "core/MissingIds.h"
#include "core/Toasts.h"
#include "core/WritesInFlight.h"
#include "model/Json.h"
#include "net/AllApiCallService.h"
#include "net/ApiService.h"
#include "net/DropdownFunctions.h"
#include "net/calls/Writes.h"
#include "ui/users/UserPopUpCommon.h"

namespace {

using UserData = myUserListModelClass::UserData;
using ordered_json = nlohmann::ordered_json;

// The plain on/off keys and where the record keeps them.
std::optional<bool> UserData::*accessBoolField(const QString& key) {
    if (key == QLatin1String("bet")) return &UserData::bet;
    if (key == QLatin1String("closeOnly")) return &UserData::closeOnly;
    if (key == QLatin1String("viewOnly")) return &UserData::viewOnly;
    if (key == QLatin1String("allowChatWithSuperAdmin")) return &UserData::allowChatWithSuperAdmin;
    return nullptr;
}

myUserListModelClass::ObservableFlag UserData::*accessFlagField(const QString& key) {
    if (key == QLatin1String("fifteenDays")) return &UserData::fifteenDays;
    if (key == QLatin1String("freshLimitSL")) return &UserData::freshLimitSL;
    return nullptr;
}

const QString accessStatusKey = QStringLiteral("status");
constexpr std::int64_t accessActive = 1;
constexpr std::int64_t accessInActive = 2;

// The value the server holds of a user's access key: the User List's row takes it, and a user now active
// leaves the In-Active User List.
void tellUserLists(const std::optional<Num>& userId, const QString& key, const ordered_json& value) {
    userPopUps::patchUserListRow(
        userId, [key, value](UserData& row) { UserAccessUpdatePopUpController::setField(row, key, value); });
    if (key == accessStatusKey && value.is_number_integer() && value.get<std::int64_t>() == accessActive)
        userPopUps::userActivated(userId);
}

// Loads the user in the run's context, whatever window is open: its values not known settle on what
// the server holds. `done` gets the record (none when the load failed) and the keys that were not known.
void loadUserAccess(const Num& userId, std::function<void(const UserData*, const QSet<QString>&)> done) {
    AppCore& core = AppCore::current();
    dropdownFunctions::service().profileInfoByUserIdCall(
        userId, &core, [userId, done = std::move(done)](std::optional<AllApiCallService::ViewProfileModel> reply) {
            const UserData* loaded = reply && reply->isSuccess() && reply->data ? &*reply->data : nullptr;
            userPopUps::AccessNotKnown& notKnown = userPopUps::AccessNotKnown::of(AppCore::current());
            const QSet<QString> wereNotKnown = notKnown.keys(userId);
            if (loaded) notKnown.settle(userId, *loaded);
            if (done) done(loaded, wereNotKnown);
        });
}

}  // namespace

std::vector<UserAccessUpdatePopUpController::Switch> UserAccessUpdatePopUpController::switchesFor(
    std::optional<std::int64_t> role) {
    const bool admin = role == 2;
    const bool master = role == 3;
    const bool client = role == 4;
    std::vector<Switch> rows{{QStringLiteral("BET : "), QStringLiteral("bet")},
                             {QStringLiteral("CLOSE ONLY : "), QStringLiteral("closeOnly")}};
    if (!admin) rows.push_back({QStringLiteral("VIEW ONLY : "), QStringLiteral("viewOnly")});
    rows.push_back({QStringLiteral("STATUS : "), accessStatusKey});
    if (master)
        rows.push_back({QStringLiteral("Allow chat with super admin : "), QStringLiteral("allowChatWithSuperAdmin")});
    if (master || client) {
        rows.push_back({QStringLiteral("Position Cut 15 Days : "), QStringLiteral("fifteenDays")});
        rows.push_back({QStringLiteral("Fresh Limit SL : "), QStringLiteral("freshLimitSL")});
    }
    return rows;
}

std::vector<UserAccessUpdatePopUpController::Switch> UserAccessUpdatePopUpController::switches() const {
    return switchesFor(userData.role ? std::optional<std::int64_t>(userData.role->toInt()) : std::nullopt);
}

ordered_json UserAccessUpdatePopUpController::fieldOf(const UserData& user, const QString& key) {
    if (key == accessStatusKey) return user.status ? ordered_json(*user.status) : ordered_json(nullptr);
    if (auto plain = accessBoolField(key)) return (user.*plain) ? ordered_json(*(user.*plain)) : ordered_json(nullptr);
    if (auto observed = accessFlagField(key)) {
        const std::optional<bool> value = (user.*observed).value();
        return value ? ordered_json(*value) : ordered_json(nullptr);
    }
    return nullptr;
}

void UserAccessUpdatePopUpController::setField(UserData& user, const QString& key, const ordered_json& value) {
    if (key == accessStatusKey) {
        user.status = value.is_number_integer() ? std::optional<std::int64_t>(value.get<std::int64_t>()) : std::nullopt;
    } else if (auto plain = accessBoolField(key)) {
        user.*plain = value.is_boolean() ? std::optional<bool>(value.get<bool>()) : std::nullopt;
    } else if (auto observed = accessFlagField(key)) {
        myUserListModelClass::ObservableFlag& flag = user.*observed;
        if (!value.is_boolean()) {
            flag = {};
        } else if (flag) {
            // The switch views watch stays the same one.
            flag->set(value.get<bool>());
        } else {
            flag = myUserListModelClass::ObservableFlag(value.get<bool>());
        }
    }
}

bool UserAccessUpdatePopUpController::isOn(const QString& key) const {
    const ordered_json value = fieldOf(userData, key);
    if (key == accessStatusKey) return value.is_number_integer() && value.get<std::int64_t>() == accessActive;
    return value.is_boolean() && value.get<bool>();
}

void UserAccessUpdatePopUpController::onInit() {
    BaseController::onInit();
    // How the switches look follows the user's writes on their way and its values not known.
    connect(&core().writesInFlight(), &WritesInFlight::changed, this, [this] { update(); });
    connect(&userPopUps::AccessNotKnown::of(core()), &userPopUps::AccessNotKnown::changed, this,
            [this](const QString& record) {
                if (userData.userId && record == writeRecords::user(*userData.userId)) update();
            });
}

bool UserAccessUpdatePopUpController::isUserBusy() const {
    return userData.userId && core().writesInFlight().isBusy(writeRecords::user(*userData.userId));
}

bool UserAccessUpdatePopUpController::isNotKnown(const QString& key) const {
    return userData.userId && userPopUps::AccessNotKnown::of(core()).isMarked(*userData.userId, key);
}

void UserAccessUpdatePopUpController::updateUserStatus(const QString& key, bool on) {
    if (!userData.userId) {
        utilities::showWarningToast(missingIds::user);
        // The switch shows the record again.
        update();
        return;
    }
    // Takes no flip until the user loaded (its switch is disabled meanwhile).
    if (isNotKnown(key)) {
        update();
        return;
    }
    // Off is sent as in-active, and the record keeps what was sent.
    const ordered_json sent =
        key == accessStatusKey ? ordered_json(on ? accessActive : accessInActive) : ordered_json(on);
    ordered_json body;
    body["userId"] = json::toJson(*userData.userId);
    body[key.toStdString()] = sent;
    body["logStatus"] = key.toStdString();
    QPointer<UserAccessUpdatePopUpController> self(this);
    // One write on a user at a time, from any window: the record stays and the switch shows it again;
    // the API layer refuses the flip and says why.
    if (isUserBusy()) {
        update();
        dropdownFunctions::service().userChangeStatusCall(body, this,
                                                          [self](std::optional<AllApiCallService::CommonModel>) {
                                                              if (self) self->update();
                                                          });
        return;
    }
    const ordered_json previous = fieldOf(userData, key);
    setField(userData, key, sent);
    ++pending_[key];
    // The flip whose value this one replaces: a revert hands the switch back to it.
    const std::uint64_t replaced = latestFlip_[key];
    const std::uint64_t flipId = ++flipCount_;
    latestFlip_[key] = flipId;
    update();

    const Num userId = *userData.userId;
    // The reply may come after the pop-up closed: the User List is still told of an accepted flip, and
    // of a value no longer known.
    dropdownFunctions::service().userChangeStatusCall(
        body, &core(),
        [self, key, sent, previous, userId, flipId, replaced](std::optional<AllApiCallService::CommonModel> reply) {
            const std::optional<ApiService::WriteOutcome> outcome = ApiService::shared().writeOutcome();
            // A 200 whose record does not read was carried out all the same. Every other end the API
            // layer has told.
            const bool accepted = reply ? reply->isSuccess() : outcome == ApiService::WriteOutcome::Done;
            if (outcome == ApiService::WriteOutcome::Unknown) {
                // The server may hold either value: not known, until the user loads.
                userPopUps::AccessNotKnown::of(AppCore::current()).mark(userId, key);
                if (self) {
                    self->showHeldValue(key, userId);
                } else {
                    loadUserAccess(userId, {});
                }
                return;
            }
            if (!self) {
                if (accepted) tellUserLists(userId, key, sent);
                return;
            }
            // Only while the switch still shows this flip: a later flip of the same switch stands on its own.
            if (!accepted && self->latestFlip_[key] == flipId) {
                setField(self->userData, key, previous);
                self->latestFlip_[key] = replaced;
            }
            self->flipEnded(key, userId);
        });
}

void UserAccessUpdatePopUpController::showHeldValue(const QString& key, const Num& userId) {
    QPointer<UserAccessUpdatePopUpController> self(this);
    loadUserAccess(userId, [self, key, userId](const UserData* loaded, const QSet<QString>& wereNotKnown) {
        if (!self) return;
        if (loaded) self->takeLoaded(*loaded, wereNotKnown);
        self->flipEnded(key, userId);
    });
}

void UserAccessUpdatePopUpController::loadAgain() {
    if (loadingAgain_ || !userData.userId) return;
    loadingAgain_ = true;
    update();
    QPointer<UserAccessUpdatePopUpController> self(this);
    loadUserAccess(*userData.userId, [self](const UserData* loaded, const QSet<QString>& wereNotKnown) {
        if (!self) return;
        self->loadingAgain_ = false;
        if (loaded) {
            self->takeLoaded(*loaded, wereNotKnown);
        } else {
            utilities::showErrorToast(loadFailedText);
        }
        self->update();
    });
}

void UserAccessUpdatePopUpController::takeLoaded(const UserData& loaded, const QSet<QString>& keys) {
    for (const QString& key : keys) {
        const ordered_json held = fieldOf(loaded, key);
        if (!held.is_null() && !isNotKnown(key)) setField(userData, key, held);
    }
    update();
}

void UserAccessUpdatePopUpController::flipEnded(const QString& key, const std::optional<Num>& userId) {
    if (--pending_[key] == 0 && !isNotKnown(key)) {
        const ordered_json settled = fieldOf(userData, key);
        if (!settled.is_null()) tellUserLists(userId, key, settled);
    }
    update();
}
