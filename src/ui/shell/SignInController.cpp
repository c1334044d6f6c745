/*
 * Signs the user in through a chain of calls, each started from the reply to the one before:
 * sign-in, settings, profile, constants and, where the settings ask for it, the socket. What
 * arrives is put into the shared state along the way, and the chain ends by loading the dropdown
 * lists and opening the dashboard. isLoading stays set from the first call to the end or to a
 * failure, and keeps a second attempt out meanwhile. A separate pair of methods fetches and
 * downloads an updated build, guarded by its own flag.
 */
#include "ui/shell/SignInController.h"

#include "core/AppCore.h"
#include "core/Toasts.h"
#include "net/AllApiCallService.h"
#include "net/Connectivity.h"
#include "net/DropdownFunctions.h"
#include "net/SocketService.h"

namespace {

using dropdownFunctions::service;

}  // namespace

// Coming to this window ends the earlier session's hold on the state: user and profile are cleared
// and the event channel is released. The hook is optional, so it is tested before the call.
void SignInController::onInit() {
    MainState& state = core().state();
    state.ownProfile.reset();
    state.signedInUserId.reset();
    if (const auto& release = core().sessionHooks().releaseEventChannel) release();
}

// Returns the first problem found, or a null string when both fields are filled. Spaces alone
// count as empty. The server name is not checked here.
QString SignInController::validateField() const {
    if (userNameController().trimmed().isEmpty()) return enterUserName;
    if (passwordController().trimmed().isEmpty()) return enterPassword;
    return {};
}

void SignInController::fail(const QString& errorToast) {
    isLoading.set(false);
    // Tests for null, not for empty: a refusal without a message ends the loading state and shows
    // no toast.
    if (!errorToast.isNull()) utilities::showErrorToast(errorToast, {.isFromTop = true});
}

void SignInController::callForSignIn() {
    // The button ignores taps while busy; Return in a field must not start a second sign-in either.
    if (isLoading()) return;
    if (const QString message = validateField(); !message.isEmpty()) {
        utilities::showWarningToast(message, {.isFromTop = true});
        return;
    }
    isLoading.set(true);
    core().state().isSessionExpired = false;

    service().signInCall(
        userNameController().trimmed(), passwordController().trimmed(), serverNameController().trimmed(), this,
        [this](std::optional<AllApiCallService::LoginModel> reply) {
            if (!reply) return fail(somethingWrong);
            // Looked at before the general success check, because this status leads to the update
            // offer instead of an error toast.
            if (reply->statusCode == 403) {
                fail();
                emit updateAvailable();
                return;
            }
            if (!reply->isSuccess()) return fail(reply->message.value_or(QString()));
            // All needed parts are checked before anything is stored, so an incomplete reply
            // leaves the token, the saved user and the session number as they were.
            if (!reply->data || !reply->data->userId || !reply->meta || !reply->meta->token)
                return fail(somethingWrong);

            AppCore& app = core();
            MainState& state = app.state();
            // A new session: replies still on their way for an earlier one go nowhere.
            ++state.sessionGeneration;
            state.isLoggedOut = false;
            state.isSessionExpired = false;
            if (const auto& reset = app.sessionHooks().resetWindowState) reset();
            app.credentials().setToken(*reply->meta->token);
            const Num userId = *reply->data->userId;
            // A whole number is saved as a 64-bit integer and any other as a double, so a large id
            // does not lose digits by passing through a double.
            app.store().setValue(storeKeys::userId, userId.isInteger() ? QVariant::fromValue<qint64>(userId.toInt())
                                                                       : QVariant(userId.toDouble()));
            app.store().setValue(storeKeys::userData, QString::fromStdString(reply->data->toJson().dump()));
            app.store().sync();
            state.signedInUserId = userId.toInt();
            // Copied out for the next callback, because the sign-in reply no longer exists when
            // the settings arrive.
            const std::optional<Num> role = reply->data->role;

            service().settingsCall(this, [this, role](std::optional<AllApiCallService::SetttingsModel> settings) {
                MainState& session = core().state();
                if (!settings || !settings->data) return fail(somethingWrong);
                // A reply without this part leaves the settings null, and the check below then
                // finds no restriction.
                session.serverSettings =
                    settings->data->settingData
                        ? std::make_shared<settingsModelClass::innerSettingData>(*settings->data->settingData)
                        : nullptr;
                session.isSocketConnect = settings->data->isSocketConnect;

                const auto* rules = session.serverSettings.get();
                // A missing role becomes 0, which matches neither rule. Role 4 is held back by the
                // client rule and role 3 by the master rule; role 4 with the master rule alone
                // passes.
                const std::int64_t roleId = role ? role->toInt() : 0;
                const bool restricted = rules && ((rules->restrictsClientVpn() && roleId == 4) ||
                                                  (rules->restrictsMasterVpn() && roleId == 3));
                // The connection types are asked for only when a rule applies to this role.
                if (restricted && connectivity::isVpnOrOther(connectivity::probe().connectionTypes())) {
                    session.signedInUserId.reset();
                    session.ownProfile.reset();
                    // The refused session's token must not stay usable.
                    core().credentials().clearToken();
                    isLoading.set(false);
                    utilities::showWarningToast(deactivateVpn, {.isFromTop = true});
                    session.isSessionExpired = true;
                    return;
                }
                afterSettings();
            });
        });
}

// A missing or refused profile does not end the sign-in by itself: ownProfile keeps its value and
// the chain goes on, as long as signedInUserId is still set.
void SignInController::afterSettings() {
    service().profileInfoCall(this, [this](std::optional<AllApiCallService::ViewProfileModel> profile) {
        MainState& state = core().state();
        if (profile && profile->isSuccess() && profile->data)
            state.ownProfile = std::make_shared<myUserListModelClass::UserData>(std::move(*profile->data));
        // A refused call on the way cleared the user: this sign-in is over.
        if (!state.signedInUserId) return fail();
        afterProfile();
    });
}

// No reply at all ends the sign-in, while a reply without data goes on with null constants, which
// afterConstants turns into empty lists.
void SignInController::afterProfile() {
    service().getConstantCall(this, [this](std::optional<AllApiCallService::ConstantListModel> constants) {
        if (!constants) return fail(somethingWrong);
        MainState& state = core().state();
        state.constants =
            constants->data ? std::make_shared<constantModelClass::ConstantData>(std::move(*constants->data)) : nullptr;
        state.arrSymbolNames.clear();
        if (state.isSocketConnect.value_or(false)) {
            // The result of the connection is ignored, so a socket that reports failure does not
            // keep the user out. A missing setting counts as no socket.
            SocketService::shared().connectSocket([this](bool) { afterConstants(); });
        } else {
            afterConstants();
        }
    });
}

void SignInController::afterConstants() {
    AppCore& app = core();
    MainState& state = app.state();
    if (const auto& start = app.sessionHooks().startEventChannel) start();

    SharedLists& lists = state.dropdownLists;
    lists.arrStatuslist = state.constants ? state.constants->status : std::vector<constantModelClass::AddMaster>();
    // The three lists load on while the main window opens; their context is the run, not this window.
    dropdownFunctions::getExchangeList(&app);
    dropdownFunctions::getScriptList(&app);
    dropdownFunctions::getUserList(&app);
    // Cleared without waiting for the three lists, whose loads were merely started above.
    isLoading.set(false);
    lists.arrLeverageList =
        state.constants ? state.constants->leverageList : std::vector<constantModelClass::AddMaster>();
    // Sent before the router is asked for the dashboard, and after the status and leverage lists
    // are in place, so a receiver can already read them.
    emit signedIn();
    app.router().offAllNamed(routes::dashboard);
}

// The flag stays set across both calls, the one for the addresses and the download itself, so
// another tap in between does nothing.
void SignInController::callForGetUpdateBuildUrl() {
    if (isDownloading()) return;
    isDownloading.set(true);
    service().getBuildUrlsCall(this, [this](std::optional<AllApiCallService::UpdatedBuildUrlModel> reply) {
        // Points into the reply and is valid only within this callback; the address is passed on
        // before it ends. Any gap in the reply gives null, which clears the flag and stops.
        const auto* build =
            reply && reply->isSuccess() && reply->data && reply->data->buildData ? &*reply->data->buildData : nullptr;
        if (!build || !build->macBuildUrl || !build->windowBuildUrl) {
            isDownloading.set(false);
            return;
        }
        downloadBuild(*build->macBuildUrl);
    });
}

void SignInController::downloadBuild(const QString& address) {
    service().downloadFilefromUrl(address, QStringLiteral("zip"), this, [this](std::optional<QString>) {
        isDownloading.set(false);
        emit updateFinished();
    });
}
