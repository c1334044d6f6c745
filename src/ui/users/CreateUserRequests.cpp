/*
 * Turns what the form holds into a request body, has the form validated and sends the body through
 * one shared frame. A callFor method fills the body first, then calls runRequest with the
 * validator's message and a small function that does the sending. runRequest either shows that
 * message and stops, or turns isLoading on, sends, and turns it off when the outcome arrives. A
 * successful reply goes to succeed, which leaves the form, resets it and refreshes lists or
 * windows as the operation needs; a refused one clears the allow lists. The edit calls first need
 * a user id in selectedUserData.
 */
#include <cmath>

#include "core/MissingIds.h"
#include "core/Toasts.h"
#include "model/Json.h"
#include "model/NumText.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "net/calls/Writes.h"
#include "ui/users/CreateUserController.h"

// The six create and edit requests: their bodies, the frame they share and the steps after success.
// No body, reply or password is ever written to the debug output.

using Reply = createUserModelClass::CreateUserModel;

namespace {

// A cleared Yes/No choice goes as "no", except where a call says otherwise.
bool requestYes(const std::optional<bool>& choice) { return choice.value_or(false); }

std::optional<std::int64_t> requestInteger(const QString& text) { return wholeNumberOf(text); }

// The signed-in user's down-line minus the typed share, truncated toward zero.
std::int64_t requestDownLine(const std::optional<Num>& own, const QString& share) {
    // An own share of 80 and a typed "30.5" give 49.5, sent as 49; 10 and "12.5" give -2.5, sent
    // as -2, because trunc goes toward zero and not down. A missing own share counts as 0, so the
    // result is then the typed share negated.
    const double ownValue = own ? own->toDouble() : 0;
    const std::optional<Num> typed = json::numberFromText(share.trimmed().toStdString());
    // Text that does not read as a number counts as 0, and so does a number that is not finite:
    // infinity or NaN has no defined conversion to the integer type returned below.
    const double typedValue = typed && std::isfinite(typed->toDouble()) ? typed->toDouble() : 0;
    return static_cast<std::int64_t>(std::trunc(ownValue - typedValue));
}

}  // namespace

// An empty message means the form may be sent; any other text is shown as a warning and nothing
// goes out. send receives the completion callback and has to call it when the request ends,
// because that callback is the one place in this frame where isLoading goes off again.
void CreateUserController::runRequest(Operation operation, const QString& message,
                                      const std::function<void(std::function<void(std::optional<Reply>)>)>& send) {
    const bool client = operation == Operation::CreateClient || operation == Operation::EditClient;
    if (!message.isEmpty()) {
        // A client form that fails validation has the selectedGroupIds of its exchange rows
        // emptied here, for a create and an edit alike. Other operations leave the rows as they
        // are.
        if (client)
            for (ExchangeData& row : exchangeList) row.selectedGroupIds.clear();
        utilities::showWarningToast(message);
        return;
    }
    // Goes on before send is called, so a request that ended at once would still leave the flag
    // off afterwards.
    isLoading.set(true);
    update();
    send([this, operation](std::optional<Reply> reply) {
        // Goes off before the outcome is handled, so the resets and windows started by succeed
        // find a form that is no longer loading. With no reply at all neither branch below runs,
        // and the entries stay in place for another try.
        isLoading.set(false);
        // Every other end the API layer has told; a refusal leaves the allow lists to be chosen again.
        if (reply && reply->isSuccess()) {
            succeed(operation, *reply);
        } else if (reply) {
            clearAllowLists();
        }
        update();
    });
}

void CreateUserController::showReplyUser(const Reply& reply, bool afterEdit) {
    // A reply that names no user opens no window: it would have no user to ask anything for.
    if (!reply.data || !reply.data->userId || reply.data->userId->toDouble() < 0) return;
    const Num userId = *reply.data->userId;
    // A reply without a user name still opens the window, with an empty name; the id is the part
    // that cannot be missing.
    const QString userName = reply.data->userName.value_or(QString());
    const popUpFunctions::UserWindow window = hooks.showUserDetails(userId, userName);
    // A new user's window is asked for "Brk" at once, an edited user's a second later (the window
    // ignores either while its profile is still on its way); a window opened since is not asked.
    if (afterEdit) {
        // The window handle is captured by value because this function has long returned when the
        // delay ends. Both branches ask for the same tab index, so a change to the tab order has
        // to reach both.
        hooks.later(1000, [this, window] { hooks.selectUserDetailsTab(window, 4); });
    } else {
        hooks.selectUserDetailsTab(window, 4);
    }
}

// The reply belongs to the callback in runRequest and not to the form, so resetting the form does
// not take it away: showReplyUser can run before the reset, as for a new client, or after it, as
// for a new master.
void CreateUserController::succeed(Operation operation, const Reply& reply) {
    hooks.navigateBack();
    if (operation == Operation::EditAdmin) hooks.reloadUserList();
    switch (operation) {
        case Operation::CreateAdmin:
            resetAfterSuccess(false);
            hooks.reloadUserList();
            break;
        case Operation::CreateMaster:
            applySlDefault();
            resetAfterSuccess(false);
            showReplyUser(reply);
            break;
        case Operation::CreateClient:
            hooks.refreshSharedUserList();
            showReplyUser(reply);
            applySlDefault();
            resetAfterSuccess(true);
            hooks.reloadUserList();
            break;
        case Operation::EditAdmin:
            resetData();
            break;
        case Operation::EditMaster:
            hooks.reloadUserList();
            applySlDefault();
            resetAfterSuccess(false);
            // Dropping selectedUserData takes the form out of edit mode: the screen reads its
            // presence to choose the title and the button text and to lock the role and the user
            // name.
            selectedUserData.reset();
            hooks.backToMarketWatch();
            hooks.openUserList();
            break;
        case Operation::EditClient:
            hooks.reloadUserList();
            resetData();
            // With isFromShift set, the edited user's own window opens again over the market
            // watch, with its tab asked for later. Otherwise the edited user is dropped and the
            // user list opens.
            if (isFromShift) {
                hooks.backToMarketWatch();
                showReplyUser(reply, true);
                applySlDefault();
            } else {
                hooks.reloadUserList();
                selectedUserData.reset();
                hooks.backToMarketWatch();
                hooks.openUserList();
            }
            break;
    }
}

void CreateUserController::callForCreateAdmin() {
    AllApiCallService::NewAdmin body;
    body.name = nameController().trimmed();
    body.userName = userNameController().trimmed();
    body.password = passwordController().trimmed();
    body.phone = mobileNumberController().trimmed();
    body.role = selectedUserType().roleId ? numText::asReceived(*selectedUserType().roleId) : QString();
    // A cleared choice goes as "yes" here, unlike the neighbours that pass through requestYes. The
    // admin edit uses the same default, so the two have to change together.
    body.cancelTrade = isCancelTrade.value_or(true);
    body.cmpOrder = requestYes(isCmpOrder);
    body.manualOrder = requestYes(isManualOrder);
    body.deleteTrade = requestYes(isDeleteTrade);
    body.executePendingOrder = requestYes(isExecutePendingOrder);
    body.allowedDevices = allowedDevicesController().trimmed();
    // Handed over as the choice stands, with no fallback applied here for a cleared one.
    body.onlyView = isOnlyView;
    runRequest(Operation::CreateAdmin, validateFieldForAdmin(),
               [this, body](auto done) { dropdownFunctions::service().createAdminCall(body, this, std::move(done)); });
}

void CreateUserController::callForCreateMaster() {
    // The signed-in user's profile may be absent; both down-line values are then worked out from
    // an own share of 0.
    const UserData* own = ownProfile();
    AllApiCallService::NewMaster body;
    body.name = nameController().trimmed();
    body.userName = userNameController().trimmed();
    body.password = passwordController().trimmed();
    body.phone = mobileNumberController().trimmed();
    body.profitAndLossSharing = requestInteger(profitAndLossSharingController());
    body.brkSharing = requestInteger(brkSharingController());
    body.profitAndLossSharingDownLine =
        requestDownLine(own ? own->profitAndLossSharingDownLine : std::nullopt, profitAndLossSharingController());
    body.brkSharingDownLine = requestDownLine(own ? own->brkSharingDownLine : std::nullopt, brkSharingController());
    body.changePasswordOnFirstLogin = isChangePasswordOnFirstLogin;
    // One form flag fills both manualOrder and marketOrder, so the two cannot differ in a new
    // master's request. The same flag is sent as closeOnly for a client.
    body.manualOrder = isCloseOnlyOrMarketOrder;
    // This flag has two meanings: it is addMaster in a master's request and autoSquareOff in a
    // client's. The role on the form decides which request is built and so which meaning applies.
    body.addMaster = isAutoSquareOffOrAddMaster;
    body.modifyOrder = isModifyOrder;
    // Leverage is filled in when the chosen entry has an id; otherwise the body keeps its initial
    // value.
    if (selectedLeverage().id) body.leverage = Num::integer(*selectedLeverage().id);
    body.credit = requestInteger(creditController());
    // The role goes as the received number, or stays empty; the admin and client bodies take it as
    // text instead.
    body.role = selectedUserType().roleId;
    body.remark = remarkController().trimmed();
    body.marketOrder = isCloseOnlyOrMarketOrder;
    body.exchangeAllow = masterExchangeAllowList;
    body.highLowBetweenTradeLimit = highLowBetweenTradeLimitList;
    body.highLowSLLimitPercentage = isHighLowSLLimitPercentage;
    body.allowedDevices = allowedDevicesController().trimmed();
    body.allowChatWithSuperAdmin = isAllowChatWithSuperAdmin;
    body.maximumAllowedMasters = maximumAllowedMastersController().trimmed();
    body.maximumAllowedClients = maximumAllowedClientsController().trimmed();
    body.isRent = isRent();
    body.fifteenDays = isFifteenDays();
    body.freshLimitSL = isFreshLimitSL();
    runRequest(Operation::CreateMaster, validateFieldForMaster(),
               [this, body](auto done) { dropdownFunctions::service().createMasterCall(body, this, std::move(done)); });
}

void CreateUserController::callForCreateUser() {
    AllApiCallService::NewClient body;
    body.name = nameController().trimmed();
    body.userName = userNameController().trimmed();
    body.password = passwordController().trimmed();
    body.phone = mobileNumberController().trimmed();
    body.changePasswordOnFirstLogin = isChangePasswordOnFirstLogin;
    body.remark = remarkController().trimmed();
    body.modifyOrder = isModifyOrder;
    body.autoSquareOff = isAutoSquareOffOrAddMaster;
    if (selectedLeverage().id) body.leverage = Num::integer(*selectedLeverage().id);
    // A blank cut-off is sent as 0, and spaces alone count as blank. Other text goes through
    // requestInteger, which can give an empty value, so "blank" and "not a whole number" are not
    // the same case.
    body.cutOff = cutOffController().trimmed().isEmpty() ? 0 : requestInteger(cutOffController());
    body.closeOnly = isCloseOnlyOrMarketOrder;
    body.credit = requestInteger(creditController());
    body.role = selectedUserType().roleId ? numText::asReceived(*selectedUserType().roleId) : QString();
    body.highLowSLLimitPercentage = isHighLowSLLimitPercentage;
    // Taken straight from its own field, not worked out from the signed-in user's share as it is
    // for a master; text that gives no integer is sent as 0.
    body.brkSharingDownLine = json::integerFromText(brkSharingDownLineController().toStdString()).value_or(0);
    body.exchangeAllow = clientExchangeAllowList;
    body.highLowBetweenTradeLimit = highLowBetweenTradeLimitList;
    body.freshLimitSL = isFreshLimitSL();
    body.allowedDevices = allowedDevicesController().trimmed();
    body.fifteenDays = isFifteenDays();
    runRequest(Operation::CreateClient, validateFieldForUser(),
               [this, body](auto done) { dropdownFunctions::service().createUserCall(body, this, std::move(done)); });
}

void CreateUserController::callForEditAdmin() {
    // The id is checked before the body is filled or the form validated, so an edit without a user
    // to apply it to ends with a warning and leaves isLoading alone.
    const std::optional<Num> userId = selectedUserData ? selectedUserData->userId : std::nullopt;
    if (!userId) {
        utilities::showWarningToast(missingIds::user);
        return;
    }
    AllApiCallService::AdminEdit body;
    body.name = nameController().trimmed();
    body.userId = *userId;
    body.phone = mobileNumberController().trimmed();
    body.cmpOrder = requestYes(isCmpOrder);
    body.manualOrder = requestYes(isManualOrder);
    body.deleteTrade = requestYes(isDeleteTrade);
    body.cancelTrade = isCancelTrade.value_or(true);
    body.onlyView = isOnlyView;
    body.executePendingOrder = requestYes(isExecutePendingOrder);
    body.allowedDevices = allowedDevicesController().trimmed();
    body.password = passwordController().trimmed();
    runRequest(Operation::EditAdmin, validateFieldForAdmin(),
               [this, body](auto done) { dropdownFunctions::service().editAdminCall(body, this, std::move(done)); });
}

void CreateUserController::callForEditMaster() {
    const std::optional<Num> userId = selectedUserData ? selectedUserData->userId : std::nullopt;
    if (!userId) {
        utilities::showWarningToast(missingIds::user);
        return;
    }
    // The user name, role, sharing, credit and leverage are not filled in for a master edit,
    // though the create request sets them; a change to those fields on the form would not travel
    // with this call.
    AllApiCallService::MasterEdit body;
    body.userId = *userId;
    body.name = nameController().trimmed();
    body.phone = mobileNumberController().trimmed();
    body.addMaster = isAutoSquareOffOrAddMaster;
    body.remark = remarkController().trimmed();
    body.marketOrder = isCloseOnlyOrMarketOrder;
    body.exchangeAllow = masterExchangeAllowList;
    body.highLowBetweenTradeLimit = highLowBetweenTradeLimitList;
    body.highLowSLLimitPercentage = isHighLowSLLimitPercentage;
    body.allowedDevices = allowedDevicesController().trimmed();
    body.isRent = isRent();
    body.password = passwordController().trimmed();
    runRequest(Operation::EditMaster, validateFieldForMaster(),
               [this, body](auto done) { dropdownFunctions::service().editMasterCall(body, this, std::move(done)); });
}

void CreateUserController::callForEditUser() {
    const std::optional<Num> userId = selectedUserData ? selectedUserData->userId : std::nullopt;
    if (!userId) {
        utilities::showWarningToast(missingIds::user);
        return;
    }
    // The cut-off and leverage follow the same rules as for a new client, while credit, role and
    // the brk down-line are not filled in here.
    AllApiCallService::ClientEdit body;
    body.userId = *userId;
    body.name = nameController().trimmed();
    body.phone = mobileNumberController().trimmed();
    body.remark = remarkController().trimmed();
    body.autoSquareOff = isAutoSquareOffOrAddMaster;
    body.cutOff = cutOffController().trimmed().isEmpty() ? 0 : requestInteger(cutOffController());
    if (selectedLeverage().id) body.leverage = Num::integer(*selectedLeverage().id);
    body.highLowSLLimitPercentage = isHighLowSLLimitPercentage;
    body.highLowBetweenTradeLimit = highLowBetweenTradeLimitList;
    body.exchangeAllow = clientExchangeAllowList;
    body.allowedDevices = allowedDevicesController().trimmed();
    body.password = passwordController().trimmed();
    runRequest(Operation::EditClient, validateFieldForUser(),
               [this, body](auto done) { dropdownFunctions::service().editUserCall(body, this, std::move(done)); });
}
