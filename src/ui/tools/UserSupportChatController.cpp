/*
 * Runs a chat whose partner is chosen once, in onInit, from the program's constants. The choice in
 * chatWith then decides the partner's id and name, and so the two sides of each page request and
 * the recipient of each message sent. Paging, merging and clearing the box are left to the base
 * class, which asks for the sides through openSides.
 */
#include "ui/tools/UserSupportChatController.h"

#include "core/AppCore.h"
#include "net/AllApiCallService.h"
#include "net/ApiService.h"
#include "net/DropdownFunctions.h"

void UserSupportChatController::onInit() {
    SupportChatMessages::onInit();
    isLoading.set(true);
    const auto& constants = core().state().constants;
    const bool withSuperAdmin = constants && constants->allowChatWithSuperAdmin == true;
    // Has to come before chatMessageList, which reads chatWith through partnerId; otherwise the
    // first page could be asked for with the wrong partner. Absent constants lead to the parent.
    chatWith.set(withSuperAdmin ? superAdminPartner : parentPartner);
    chatMessageList();
    // The typed text and the send button's focus both affect how the entry row looks, so a change
    // in either updates the view.
    messageController.listen(this, [this](const QString&) { update(); });
    sendFocusNode.listen(this, [this](bool) { update(); });
}

QString UserSupportChatController::partnerId() const {
    const MainState& state = core().state();
    if (chatWith() == superAdminPartner)
        return SupportChatMessages::idText(state.constants ? state.constants->superAdminId : std::nullopt);
    return SupportChatMessages::idText(state.ownProfile ? state.ownProfile->parentId : std::nullopt);
}

QString UserSupportChatController::partnerName() const {
    const MainState& state = core().state();
    if (chatWith() == superAdminPartner)
        return state.constants ? state.constants->superAdminUserName.value_or(QString()) : QString();
    return state.ownProfile ? state.ownProfile->parentUser.value_or(QString()) : QString();
}

void UserSupportChatController::chatMessageList() {
    // Dereferenced without a check because openSides of this class returns a pair in every case;
    // an unknown id becomes empty text in it. An override that can return none would need a check
    // here.
    const std::pair<QString, QString> sides = *openSides();
    loadMessagePage(sides.first, sides.second);
}

std::optional<std::pair<QString, QString>> UserSupportChatController::openSides() const {
    const auto& profile = core().state().ownProfile;
    return std::pair(partnerId(), SupportChatMessages::idText(profile ? profile->userId : std::nullopt));
}

void UserSupportChatController::sendMessage() {
    if (isSending) return;
    // Both forms are needed: for " hi " the text sent is "hi", but messageSent compares the box
    // with the untrimmed original, and comparing with "hi" would leave the box full.
    const QString typed = messageController();
    const QString text = typed.trimmed();
    if (text.isEmpty()) return;
    isSending = true;
    dropdownFunctions::service().sendChatMessageCall(
        text, partnerId(), this, [this, typed](std::optional<AllApiCallService::ChatMessageSendModel> reply) {
            // Cleared on success and failure alike, since a flag left set would block every later
            // send.
            isSending = false;
            // The message shows in the conversation, which says it was sent. A failed send keeps the text,
            // so the user can press send again; the API layer said it was not sent.
            if (reply && reply->isSuccess()) {
                ApiService::shared().leaveDoneUntold();
                messageSent(typed);
            } else {
                update();
            }
        });
}
