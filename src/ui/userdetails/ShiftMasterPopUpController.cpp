/*
 * Moves a user under another master and then opens that user in the edit form. getUserList()
 * supplies the candidates, and onShiftMaster() checks the pick before shiftMaster() sends it. A
 * confirmed shift leads to getUSerInfo(), which reads the profile again and passes it to
 * handOver(). That last step closes the window this controller belongs to, so it works from copies
 * and reaches the outside through the hooks. isShiftLoading spans the shift and the profile read,
 * and each way out of them has to clear it.
 */
#include "ui/userdetails/ShiftMasterPopUpController.h"

#include <QLoggingCategory>
#include <QPointer>

#include "core/AppCore.h"
#include "core/Toasts.h"
#include "model/shiftMasterModelClass.h"
#include "net/AllApiCallService.h"
#include "net/ApiService.h"
#include "net/DropdownFunctions.h"
#include "net/calls/Writes.h"
#include "ui/shell/MainContainerController.h"
#include "ui/users/CreateUserController.h"
#include "ui/widgets/WindowStack.h"

Q_LOGGING_CATEGORY(shiftMasterLog, "zoliq.userdetails.shift", QtWarningMsg)

namespace {
// Null without an AppCore or a registered form. The hooks call this each time they run instead of
// keeping the pointer, because the form can come or go between the awaited steps.
CreateUserController* smpForm() {
    return AppCore::exists() ? AppCore::current().registry().find<CreateUserController>() : nullptr;
}
}  // namespace

// The default hooks capture nothing, in particular not this controller, so copies of them stay
// usable after it is destroyed.
ShiftMasterPopUpController::ShiftMasterPopUpController() {
    hooks.showContent = [](int content) {
        if (auto* main = AppCore::current().registry().find<MainContainerController>()) main->contentIndex.set(content);
    };
    hooks.rebuildMain = [] {
        if (auto* main = AppCore::current().registry().find<MainContainerController>()) main->update();
    };
    hooks.loadAdminRoles = [](QObject* context, std::function<void(RoleList)> done) {
        dropdownFunctions::callForAdminRoleList(context, std::move(done));
    };
    hooks.closeWindow = [] {
        if (WindowStack* stack = WindowStack::current()) stack->closeKind(MainState::WindowKind::UserDetail);
    };
    hooks.startFormUse = []() -> QObject* {
        CreateUserController* form = smpForm();
        return form ? form->startUse() : nullptr;
    };
    hooks.holdUser = [](const UserData& user, RoleList roles) {
        if (auto* form = smpForm()) {
            form->userTypeList = std::move(roles);
            form->selectedUserData = user;
        }
    };
    // Without a form the callback is dropped, and the steps waiting on it do not run.
    hooks.getExchangeList = [](const Num& parentId, Done done) {
        if (auto* form = smpForm()) form->getExchangeList(parentId, std::move(done));
    };
    hooks.fillUserDataForEdit = [] {
        if (auto* form = smpForm()) form->fillUserDataForEdit(std::nullopt, true);
    };
}

ShiftMasterPopUpController::~ShiftMasterPopUpController() = default;

void ShiftMasterPopUpController::getUserList(const QString& text, std::function<void(std::vector<UserData>)> shown) {
    // Each search takes the next number and its reply must still match it. If searches 4 and 5 are
    // both out, the reply to 4 finds 5 in searchGeneration_ and is dropped, even when it arrives
    // last.
    const std::uint64_t generation = ++searchGeneration_;
    QPointer<ShiftMasterPopUpController> self(this);
    dropdownFunctions::service().getMyUserListByKeywordCall(
        nlohmann::ordered_json(masterRole), text, this,
        [self, generation, shown](std::optional<AllApiCallService::UserListModel> reply) {
            if (!self || generation != self->searchGeneration_) return;
            // A failure offers an empty list but leaves arrUserList as the last successful search
            // filled it.
            if (!reply || !reply->isSuccess()) {
                if (shown) shown({});
                return;
            }
            self->arrUserList = std::move(reply->data);
            if (shown) shown(self->arrUserList);
        });
}

void ShiftMasterPopUpController::onShiftMaster() {
    // The pick counts as made once it carries a user id; a default UserData without one brings up
    // the warning.
    if (!selectedMaster().userId) {
        utilities::showWarningToast(noMasterText);
        return;
    }
    shiftMaster();
}

void ShiftMasterPopUpController::shiftMaster() {
    // Whatever presses it (the button, a key), one shift at a time.
    if (isShiftLoading()) return;
    // The method is public and can be called without onShiftMaster(), so it checks the pick
    // itself, here without a toast.
    const std::optional<Num> master = selectedMaster().userId;
    if (!master) return;
    // Set before the request goes out, so a second press is turned away at once. On success the
    // flag stays set until getUSerInfo() has ended.
    isShiftLoading.set(true);
    update();
    QPointer<ShiftMasterPopUpController> self(this);
    dropdownFunctions::service().shiftMasterCall(
        QString::number(master->toInt()), userId, this,
        [self](std::optional<AllApiCallService::ShiftMasterModelModel> reply) {
            if (!self) return;
            ShiftMasterPopUpController& c = *self;
            const auto release = [&c] {
                c.isShiftLoading.set(false);
                c.update();
            };
            // The API layer tells every end.
            if (!reply || !reply->isSuccess()) {
                release();
                return;
            }
            const std::optional<QString> metaMessage = reply->meta ? reply->meta->message : std::nullopt;
            // Success needs an explicit true: a reply without data, or with any other status,
            // counts as not shifted.
            if (!reply->data || reply->data->shiftingStatus != true) {
                // The server answered but did not move the user: not a success to report, nor silence.
                release();
                ApiService::shared().leaveDoneUntold();
                // A message of blanks only would show an empty toast, so it is replaced by
                // notShiftedText.
                const bool said = metaMessage && !metaMessage->trimmed().isEmpty();
                utilities::showWarningToast(said ? *metaMessage : notShiftedText);
                return;
            }
            // The flag is deliberately not released on this path, which keeps the button busy
            // during the profile read.
            c.getUSerInfo();
        });
}

void ShiftMasterPopUpController::getUSerInfo() {
    QPointer<ShiftMasterPopUpController> self(this);
    dropdownFunctions::service().profileInfoByUserIdCall(
        userId, this, [self](std::optional<AllApiCallService::ViewProfileModel> reply) {
            if (!self) return;
            ShiftMasterPopUpController& c = *self;
            // The shift itself is already done at this point. A failed read only ends the loading
            // state: userInfo keeps its old value, the window stays open and no hand-over takes
            // place.
            if (!reply || !reply->isSuccess() || !reply->data) {
                c.isShiftLoading.set(false);
                c.update();
                return;
            }
            c.userInfo.set(*reply->data);
            // The flag is cleared and the view updated before the hand-over, because handOver()
            // may lead to this controller's destruction and nothing here may touch it afterwards.
            c.isShiftLoading.set(false);
            c.update();
            c.handOver(c.userInfo());
        });
}

void ShiftMasterPopUpController::handOver(const UserData& profile) {
    // The callbacks below capture this copy and not the controller, since closeWindow() takes the
    // tab away while later steps are still to run.
    Hooks steps = hooks;
    steps.showContent(2);
    // The awaited steps run in the context of the form's use for this edit: the window's teardown
    // removes this tab meanwhile, and another use of the form drops them.
    QObject* form = steps.startFormUse ? steps.startFormUse() : nullptr;
    // The main content has already been switched by now, but the user window is still open, as
    // closeWindow() runs only once the roles have arrived.
    if (!form) {
        qCDebug(shiftMasterLog) << "no Create/Edit User form to hand the shifted user to";
        return;
    }
    const QPointer<QObject> use(form);
    // profile refers to the value held in userInfo. The capture copies it, so it survives the
    // closing of the window.
    steps.loadAdminRoles(form, [steps, profile, use](RoleList roles) {
        steps.closeWindow();
        steps.holdUser(profile, std::move(roles));
        // Exchanges are requested by parent id. Without one, the fill and the rebuild run directly
        // instead of waiting for an exchange reply.
        if (!profile.parentId) {
            qCDebug(shiftMasterLog) << "the shifted user has no parent id: the form is filled without exchanges";
            steps.fillUserDataForEdit();
            steps.rebuildMain();
            return;
        }
        steps.getExchangeList(*profile.parentId, [steps, use] {
            // The pointer is null once the form's use for this edit has ended. Filling then would
            // overwrite what the form holds for its next use.
            if (!use) return;
            steps.fillUserDataForEdit();
            steps.rebuildMain();
        });
    });
}
