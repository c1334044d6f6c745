/*
 * Turns account forms into JSON request bodies and posts them, handing each result to the caller's
 * done callback. A method builds its body in one expression, with the small helpers of the unnamed
 * namespace deciding how switches, typed numbers and passwords look in JSON, then moves it into
 * post. The three create methods share one call and the three edit methods another, so only the
 * body tells an admin, a master and a client apart. Edits, access switches and leverage changes
 * also name the user's record in the call options. The access switch alone goes through
 * postLoggingAccountReply, which reads the reply here.
 */
#include <QLoggingCategory>
#include <cmath>
#include <type_traits>

#include "core/WritesInFlight.h"
#include "model/createUserModelClass.h"
#include "model/exchangeAllowModelClass.h"
#include "model/shiftMasterModelClass.h"
#include "net/AllApiCallService.h"
#include "net/calls/BodyText.h"
#include "net/calls/IdRules.h"
#include "net/calls/Writes.h"

// Creating and editing admins, masters and clients, their access switches, account limits, leverage,
// and moving a client under another master. The create and edit bodies carry passwords: none of them
// is ever logged.

Q_LOGGING_CATEGORY(accountsLog, "zoliq.accounts", QtWarningMsg)

using bodyText::utf8;
using nlohmann::ordered_json;

// Inside the member functions below, CreateUserModel means the name declared in AllApiCallService.
// The build stops here if that ever becomes a different type from the one the model header
// defines, and the next line holds the same rule for the shift reply.
static_assert(std::is_same_v<AllApiCallService::CreateUserModel, createUserModelClass::CreateUserModel>);
static_assert(std::is_same_v<AllApiCallService::ShiftMasterModelModel, shiftMasterModelClass::ShiftMasterModelModel>);

namespace {

// A permission switch goes as the integer 1 or 0.
int accountFlag(bool on) { return on ? 1 : 0; }

// The view-only choice: "1", "0", or "" when none was made.
ordered_json accountTextFlag(const std::optional<bool>& on) {
    // No choice becomes an empty JSON string, not null and not a missing key, so the body has the
    // key in all three cases.
    if (!on) return "";
    return *on ? "1" : "0";
}

// A typed count goes as the number written, integer or real; 0 when it is not a number JSON can carry.
ordered_json accountNumberFromText(const QString& text) {
    // "5" goes as the integer 5 and "2.5" as the real 2.5, while "abc" goes as 0. The caller
    // cannot tell a typed 0 from text that did not parse.
    const std::optional<Num> n = json::numberFromText(text.toStdString());
    // An infinite or NaN real has no JSON form and the library would write it as null, so it is
    // turned into 0 here. Integers skip the finiteness test.
    if (!n || (n->isReal() && !std::isfinite(n->toDouble()))) return 0;
    return json::toJson(*n);
}

// The role typed as text goes as an integer, or null when it is not one.
ordered_json accountIntegerOrNull(const QString& text) {
    // "3" goes as the number 3, without quotes. Unlike accountNumberFromText, text that does not
    // parse gives null, so it stays distinct from a role of 0.
    if (std::optional<std::int64_t> n = json::integerFromText(text.toStdString())) return *n;
    return nullptr;
}

// An empty password keeps the old one: the key is left out.
void addAccountPassword(ordered_json& body, const QString& password) {
    // Runs after the rest of the body is built because a braced list cannot leave a key out by
    // condition. The text is not trimmed, so a password of blanks counts as one and is sent.
    if (!password.isEmpty()) body["password"] = utf8(password);
}

// As the common contract, with the decoded reply object written to the debug output before it is read.
template <class R>
void postLoggingAccountReply(const callKinds::Call& call, ordered_json body, QObject* context,
                             AllApiCallService::Done<R> done, ApiService::CallOptions options = {}) {
    // The callback holds its own path and done, because call is only a reference and this function
    // may have returned by the time the reply comes.
    ApiService::shared().send(
        ApiService::Method::Post, call, std::move(body), context,
        [path = call.path(), done = std::move(done)](const json::Object* root) {
            // Stays empty when there is no reply object or when it cannot be read, so done sees
            // both failures as the same empty value.
            std::optional<R> reply;
            if (root) {
                // Logged ahead of fromJson so that a reply which fails to read can still be looked
                // at. The category starts at warning level, so unless debug is switched on for it
                // the macro skips the whole statement and the reply is not dumped to text.
                qCDebug(accountsLog).noquote()
                    << path << "reply" << QString::fromStdString(root->toOrderedJson().dump());
                // Only a ReadError is turned into an empty reply; another kind of exception would
                // pass through and done would not be called.
                try {
                    reply = R::fromJson(*root);
                } catch (const json::ReadError& e) {
                    qCWarning(accountsLog) << "unreadable reply of" << path << ":" << e.what();
                }
            }
            // Outside both branches, so that the caller hears back after a missing or unreadable
            // reply as well as after a good one.
            done(std::move(reply));
        },
        std::move(options));
}

}  // namespace

void AllApiCallService::createAdminCall(const NewAdmin& admin, QObject* context, Done<CreateUserModel> done) {
    // The list becomes a JSON object only because each entry is a pair whose first part is a
    // string. One entry of another shape would turn the whole body into an array. Role goes as
    // text here, whereas createUserCall converts it to an integer or null.
    ordered_json body = {
        {"name", utf8(admin.name)},
        {"userName", utf8(admin.userName)},
        {"password", utf8(admin.password)},
        {"phone", utf8(admin.phone)},
        {"role", utf8(admin.role)},
        {"cancelTrade", accountFlag(admin.cancelTrade)},
        {"cmpOrder", accountFlag(admin.cmpOrder)},
        {"manualOrder", accountFlag(admin.manualOrder)},
        {"deleteTrade", accountFlag(admin.deleteTrade)},
        {"executePendingOrder", accountFlag(admin.executePendingOrder)},
        {"allowedDevices", utf8(admin.allowedDevices)},
        {"onlyView", accountTextFlag(admin.onlyView)},
    };
    // No record is named in the options, as the account has no user id yet; the edit calls name
    // theirs.
    post<CreateUserModel>(writes::userCreate(), std::move(body), context, std::move(done));
}

void AllApiCallService::createMasterCall(const NewMaster& master, QObject* context, Done<CreateUserModel> done) {
    // The form of a value differs by key and must be kept. Switches wrapped in accountFlag go as 1
    // or 0, while members such as isRent and freshLimitSL are passed as they are held. The typed
    // allowedDevices becomes a number, so "3" goes as 3 here but as "3" in editMasterCall.
    ordered_json body = {
        {"name", utf8(master.name)},
        {"userName", utf8(master.userName)},
        {"password", utf8(master.password)},
        {"phone", utf8(master.phone)},
        {"profitAndLossSharing", json::orNull(master.profitAndLossSharing)},
        {"brkSharing", json::orNull(master.brkSharing)},
        {"profitAndLossSharingDownLine", json::orNull(master.profitAndLossSharingDownLine)},
        {"brkSharingDownLine", json::orNull(master.brkSharingDownLine)},
        {"changePasswordOnFirstLogin", master.changePasswordOnFirstLogin},
        {"manualOrder", accountFlag(master.manualOrder)},
        {"addMaster", accountFlag(master.addMaster)},
        {"modifyOrder", accountFlag(master.modifyOrder)},
        {"leverage", json::orNull(master.leverage)},
        {"credit", json::orNull(master.credit)},
        {"role", json::orNull(master.role)},
        {"remark", utf8(master.remark)},
        {"marketOrder", accountFlag(master.marketOrder)},
        {"exchangeAllow", json::rangeToJson(master.exchangeAllow)},
        {"highLowBetweenTradeLimit", idRules::idTexts(master.highLowBetweenTradeLimit)},
        {"highLowSLLimitPercentage", master.highLowSLLimitPercentage},
        {"allowedDevices", accountNumberFromText(master.allowedDevices)},
        {"allowChatWithSuperAdmin", master.allowChatWithSuperAdmin},
        {"maximumAllowedMasters", accountNumberFromText(master.maximumAllowedMasters)},
        {"maximumAllowedClients", accountNumberFromText(master.maximumAllowedClients)},
        {"isRent", master.isRent},
        {"fifteenDays", master.fifteenDays},
        {"freshLimitSL", master.freshLimitSL},
    };
    post<CreateUserModel>(writes::userCreate(), std::move(body), context, std::move(done));
}

void AllApiCallService::createUserCall(const NewClient& client, QObject* context, Done<CreateUserModel> done) {
    // The client's role arrives as typed text and goes as an integer or null. Intraday is a fixed
    // 0 that no member of NewClient can change, and allowedDevices stays text, unlike in
    // createMasterCall.
    ordered_json body = {
        {"name", utf8(client.name)},
        {"userName", utf8(client.userName)},
        {"password", utf8(client.password)},
        {"phone", utf8(client.phone)},
        {"changePasswordOnFirstLogin", client.changePasswordOnFirstLogin},
        {"remark", utf8(client.remark)},
        {"modifyOrder", accountFlag(client.modifyOrder)},
        {"autoSquareOff", accountFlag(client.autoSquareOff)},
        {"leverage", json::orNull(client.leverage)},
        {"cutOff", json::orNull(client.cutOff)},
        {"closeOnly", client.closeOnly},
        {"credit", json::orNull(client.credit)},
        {"role", accountIntegerOrNull(client.role)},
        {"highLowSLLimitPercentage", client.highLowSLLimitPercentage},
        {"brkSharingDownLine", json::orNull(client.brkSharingDownLine)},
        {"intraday", 0},
        {"exchangeAllow", json::rangeToJson(client.exchangeAllow)},
        {"highLowBetweenTradeLimit", idRules::idTexts(client.highLowBetweenTradeLimit)},
        {"freshLimitSL", client.freshLimitSL},
        {"allowedDevices", utf8(client.allowedDevices)},
        {"fifteenDays", client.fifteenDays},
    };
    post<CreateUserModel>(writes::userCreate(), std::move(body), context, std::move(done));
}

void AllApiCallService::editAdminCall(const AdminEdit& admin, QObject* context, Done<CreateUserModel> done) {
    // The account is picked by userId, and neither userName nor role is in the body, so this call
    // sends no change to them.
    ordered_json body = {
        {"name", utf8(admin.name)},
        {"userId", json::toJson(admin.userId)},
        {"phone", utf8(admin.phone)},
        {"cmpOrder", accountFlag(admin.cmpOrder)},
        {"manualOrder", accountFlag(admin.manualOrder)},
        {"deleteTrade", accountFlag(admin.deleteTrade)},
        {"cancelTrade", accountFlag(admin.cancelTrade)},
        {"onlyView", accountTextFlag(admin.onlyView)},
        {"executePendingOrder", accountFlag(admin.executePendingOrder)},
        {"allowedDevices", utf8(admin.allowedDevices)},
    };
    addAccountPassword(body, admin.password);
    // The record is taken from admin.userId and not from body, because body is moved away in the
    // same argument list and must not be read there.
    post<CreateUserModel>(writes::userEdit(), std::move(body), context, std::move(done),
                          {.records = {writeRecords::user(admin.userId)}});
}

void AllApiCallService::editMasterCall(const MasterEdit& master, QObject* context, Done<CreateUserModel> done) {
    // Carries fewer keys than createMasterCall: the sharing figures, credit, leverage and role are
    // not sent. Leverage has its own call, updateLeverageCall.
    ordered_json body = {
        {"userId", json::toJson(master.userId)},
        {"name", utf8(master.name)},
        {"phone", utf8(master.phone)},
        {"addMaster", accountFlag(master.addMaster)},
        {"remark", utf8(master.remark)},
        {"marketOrder", accountFlag(master.marketOrder)},
        {"exchangeAllow", json::rangeToJson(master.exchangeAllow)},
        {"highLowBetweenTradeLimit", idRules::idTexts(master.highLowBetweenTradeLimit)},
        {"highLowSLLimitPercentage", master.highLowSLLimitPercentage},
        {"allowedDevices", utf8(master.allowedDevices)},
        {"isRent", master.isRent},
    };
    addAccountPassword(body, master.password);
    post<CreateUserModel>(writes::userEdit(), std::move(body), context, std::move(done),
                          {.records = {writeRecords::user(master.userId)}});
}

void AllApiCallService::editUserCall(const ClientEdit& client, QObject* context, Done<CreateUserModel> done) {
    // Credit, role, modifyOrder and closeOnly are sent when a client is created but not here, so a
    // new value for them needs another call.
    ordered_json body = {
        {"userId", json::toJson(client.userId)},
        {"name", utf8(client.name)},
        {"phone", utf8(client.phone)},
        {"remark", utf8(client.remark)},
        {"autoSquareOff", accountFlag(client.autoSquareOff)},
        {"cutOff", json::orNull(client.cutOff)},
        {"leverage", json::orNull(client.leverage)},
        {"highLowSLLimitPercentage", client.highLowSLLimitPercentage},
        {"highLowBetweenTradeLimit", idRules::idTexts(client.highLowBetweenTradeLimit)},
        {"exchangeAllow", json::rangeToJson(client.exchangeAllow)},
        {"allowedDevices", utf8(client.allowedDevices)},
    };
    // Must come before the post below, which moves the body away.
    addAccountPassword(body, client.password);
    post<CreateUserModel>(writes::userEdit(), std::move(body), context, std::move(done),
                          {.records = {writeRecords::user(client.userId)}});
}

void AllApiCallService::userChangeStatusCall(const nlohmann::ordered_json& body, QObject* context,
                                             Done<CommonModel> done) {
    // An access switch: the user's id, one key and the key's name. No password here.
    qCDebug(accountsLog).noquote() << "user/change-status" << QString::fromStdString(body.dump());
    // The body is copied into the call, so reading userId from it in the same argument list is
    // sound in whatever order the arguments are evaluated. The body must be a JSON object, or
    // value() throws; if it has no userId, the record is built from null.
    postLoggingAccountReply<CommonModel>(writes::userChangeStatus(), body, context, std::move(done),
                                         {.records = {writeRecords::user(body.value("userId", ordered_json()))}});
}

void AllApiCallService::updateAccountLimitCall(const QString& maximumAllowedClients,
                                               const QString& maximumAllowedMasters, const Num& userId,
                                               QObject* context, Done<CommonModel> done) {
    // Both limits go as the text typed, with no parsing: "10" is sent as "10", while
    // createMasterCall sends the number 10 under the same keys.
    ordered_json body = {
        {"maximumAllowedClients", utf8(maximumAllowedClients)},
        {"maximumAllowedMasters", utf8(maximumAllowedMasters)},
        {"userId", json::toJson(userId)},
    };
    post<CommonModel>(writes::userLimit(), std::move(body), context, std::move(done));
}

void AllApiCallService::updateLeverageCall(std::int64_t leverage, const Num& userId, QObject* context,
                                           Done<CommonModel> done) {
    // The nested braces build the two-key object in place. Leverage is a plain integer here, so
    // this call cannot send null for it as the create and edit bodies can.
    post<CommonModel>(writes::userLeverage(), {{"leverage", leverage}, {"userId", json::toJson(userId)}}, context,
                      std::move(done), {.records = {writeRecords::user(userId)}});
}

void AllApiCallService::shiftMasterCall(const QString& newMasterId, const Num& userId, QObject* context,
                                        Done<ShiftMasterModelModel> done) {
    // The two ids take different forms: the client's goes through json::toJson, the new master's
    // as the text given, unchecked here.
    post<ShiftMasterModelModel>(writes::userShift(),
                                {{"userId", json::toJson(userId)}, {"newMasterId", utf8(newMasterId)}}, context,
                                std::move(done));
}
