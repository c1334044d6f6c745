#include "ui/users/UserAccessUpdatePopUpController.h"

#include <QPointer>

#include "core/AppCore.h"
#include "core/MissingIds.h"
#include "core/Toasts.h"
#include "model/Json.h"
#include "net/AllApiCallService.h"
#include "net/ApiService.h"
#include "net/DropdownFunctions.h"
#include "net/WritesInFlight.h"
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

void UserAccessUpdatePopUpController::updateUserStatus(const QString& key, bool on) {
    if (!userData.userId) {
        utilities::showWarningToast(missingIds::user);
        // The switch shows the record again.
        update();
        return;
    }
    // One write on a user at a time, from any window: the switch shows the record again.
    if (WritesInFlight::shared().isBusy(writeRecords::user(*userData.userId))) {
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
    const ordered_json previous = fieldOf(userData, key);
    setField(userData, key, sent);
    ++pending_[key];
    // The flip whose value this one replaces: a revert hands the switch back to it.
    const std::uint64_t replaced = latestFlip_[key];
    const std::uint64_t flipId = ++flipCount_;
    latestFlip_[key] = flipId;
    update();

    const std::optional<Num> userId = userData.userId;
    QPointer<UserAccessUpdatePopUpController> self(this);
    // The reply may come after the pop-up closed: the User List is still told of an accepted flip.
    dropdownFunctions::service().userChangeStatusCall(
        body, &core(),
        [self, key, sent, previous, userId, flipId, replaced](std::optional<AllApiCallService::CommonModel> reply) {
            const bool accepted = reply && reply->isSuccess();
            if (!self) {
                if (accepted) userPopUps::patchUserListRow(userId, [&](UserData& row) { setField(row, key, sent); });
                return;
            }
            if (!reply && ApiService::shared().outcomeUnknown()) {
                // The server may hold either value: the switch shows the one it holds, loaded again.
                self->showHeldValue(key, userId, flipId, previous, replaced);
                return;
            }
            if (!accepted) {
                // Only while the switch still shows this flip: a later flip of the same switch
                // stands on its own.
                if (self->latestFlip_[key] == flipId) {
                    setField(self->userData, key, previous);
                    self->latestFlip_[key] = replaced;
                }
                const bool refused = reply && !reply->message.value_or(QString()).isEmpty();
                if (refused) {
                    utilities::showErrorToast(*reply->message);
                } else {
                    ApiService::shared().showNoReplyToast(userPopUps::somethingWentWrong);
                }
            }
            self->flipEnded(key, userId);
        });
}

void UserAccessUpdatePopUpController::showHeldValue(const QString& key, const std::optional<Num>& userId,
                                                    std::uint64_t flipId, const ordered_json& previous,
                                                    std::uint64_t replaced) {
    QPointer<UserAccessUpdatePopUpController> self(this);
    dropdownFunctions::service().profileInfoByUserIdCall(
        *userId, this,
        [self, key, userId, flipId, previous, replaced](std::optional<AllApiCallService::ViewProfileModel> reply) {
            if (!self) return;
            // A later flip of the same switch stands on its own.
            if (self->latestFlip_[key] == flipId) {
                const ordered_json held =
                    reply && reply->isSuccess() && reply->data ? fieldOf(*reply->data, key) : ordered_json(nullptr);
                if (!held.is_null()) {
                    setField(self->userData, key, held);
                } else {
                    // Not loaded: the value it had before the flip.
                    setField(self->userData, key, previous);
                    self->latestFlip_[key] = replaced;
                }
            }
            self->flipEnded(key, userId);
        });
}

void UserAccessUpdatePopUpController::flipEnded(const QString& key, const std::optional<Num>& userId) {
    if (--pending_[key] == 0) {
        const ordered_json settled = fieldOf(userData, key);
        if (!settled.is_null())
            userPopUps::patchUserListRow(userId, [&](UserData& row) { setField(row, key, settled); });
    }
    update();
}
