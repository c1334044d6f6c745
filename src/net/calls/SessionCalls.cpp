/*
 * Sends the calls that open, feed and close a session, filling in device details from the core's
 * shared state and settings. Calls with values to send post a JSON body, and the plain reads use
 * get or postEmpty. The settings and logout calls also clear the stored own profile when their
 * answer arrives, and getScriptQuantityListCall in SettingsCalls.cpp sends nothing until that
 * profile is set again.
 */
#include "net/AllApiCallService.h"
#include "net/calls/BodyText.h"
#include "net/calls/Reads.h"
#include "net/calls/Writes.h"

// Sign-in, logout, settings, constants, the own profile, passwords, build addresses, dashboard.

using bodyText::utf8;
using nlohmann::ordered_json;

namespace {

// The own profile goes as soon as the server answers, whatever the answer.
void clearOwnProfile() { AppCore::current().state().ownProfile.reset(); }

}  // namespace

// The caller gives the name, password and server. The rest is read from state and settings at this
// moment, so the device id and public address must be in place before the call.
void AllApiCallService::signInCall(const QString& userName, const QString& password, const QString& serverName,
                                   QObject* context, Done<LoginModel> done) {
    const MainState& state = core().state();
    ordered_json body = {
        {"userName", utf8(userName)},
        {"password", utf8(password)},
        {"serverName", utf8(serverName)},
        {"deviceToken", utf8(core().settings().loginDeviceToken)},
        {"loginBy", utf8(state.computerName)},
        {"deviceId", utf8(state.deviceId)},
        {"ip", utf8(state.publicIp)},
        {"systemToken", ""},
        {"deviceType", utf8(state.computerName)},
    };
    // The body carries the password: only why it failed goes to the debug output.
    post<LoginModel>(ownSession::signIn(), std::move(body), context, std::move(done), {.logFailure = true});
}

// The token comes from settings().deviceToken, while signing in uses settings().loginDeviceToken.
void AllApiCallService::logoutCall(QObject* context, Done<CommonModel> done) {
    const MainState& state = core().state();
    ordered_json body = {
        {"deviceToken", utf8(core().settings().deviceToken)},
        {"loginBy", "Mac"},
        {"deviceId", utf8(state.deviceId)},
        {"ip", utf8(state.publicIp)},
        {"systemToken", ""},
    };
    post<CommonModel>(ownSession::signOut(), std::move(body), context, std::move(done), {.onArrival = clearOwnProfile});
}

// Anything that needs the own profile must wait for it to be loaded again after this call.
void AllApiCallService::settingsCall(QObject* context, Done<SetttingsModel> done) {
    get<SetttingsModel>(reads::settings(), context, std::move(done), {.onArrival = clearOwnProfile});
}

void AllApiCallService::getConstantCall(QObject* context, Done<ConstantListModel> done) {
    postEmpty<ConstantListModel>(reads::constants(), context, std::move(done));
}

void AllApiCallService::profileInfoCall(QObject* context, Done<ViewProfileModel> done) {
    postEmpty<ViewProfileModel>(reads::profile(), context, std::move(done));
}

// A userId of -1 means the own password. It decides endpoint and body together: -1 sends an empty
// text to changeOwnPassword, while 42 sends the number 42 to changeUserPassword.
void AllApiCallService::changePasswordCall(const QString& oldPassword, const QString& newPassword, std::int64_t userId,
                                           QObject* context, Done<ChangePasswordModel> done) {
    const bool own = userId == -1;
    // Both arms of the userId choice are wrapped in ordered_json because a text and an integer
    // have no common type.
    ordered_json body = {
        {"oldPassword", utf8(oldPassword)},
        {"newPassword", utf8(newPassword)},
        {"userId", own ? ordered_json("") : ordered_json(userId)},
        {"changePasswordOnFirstLogin", false},
    };
    post<ChangePasswordModel>(own ? writes::changeOwnPassword() : writes::changeUserPassword(), std::move(body),
                              context, std::move(done));
}

void AllApiCallService::getBuildUrlsCall(QObject* context, Done<UpdatedBuildUrlModel> done) {
    get<UpdatedBuildUrlModel>(reads::buildUrls(), context, std::move(done));
}

void AllApiCallService::getDashBoardListCall(QObject* context, Done<DashboardListModel> done) {
    get<DashboardListModel>(reads::dashboard(), context, std::move(done), {.logReplyBody = true});
}
