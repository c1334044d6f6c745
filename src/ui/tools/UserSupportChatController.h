#pragma once

#include <QString>
#include <cstdint>

#include "core/TradeEventTargets.h"
#include "ui/tools/SupportChatMessages.h"

// The support chat of a client (and of a master who opens it from a new-message toast): one
// conversation, with the parent or with the super admin, fixed when the window opens.
class UserSupportChatController : public SupportChatMessages, public tradeEventTargets::UserSupportChatTarget {
    Q_OBJECT
public:
    using SupportChatMessages::SupportChatMessages;

    // parentPartner or superAdminPartner.
    Observable<std::int64_t> chatWith{parentPartner};
    bool isSending = false;

    void onInit() override;

    // The next message page of the conversation.
    void chatMessageList();
    // Sends the field's text to the partner at once; a press while a send is on its way sends nothing.
    void sendMessage();
    // The partner's user name, empty when unknown.
    QString partnerName() const;

    std::int64_t chatPartner() const override { return chatWith(); }
    std::vector<chatMessageData>& messages() override { return messageList; }
    void scrollToFirstItem(int durationMs) override { itemScrollController.scrollTo(0, durationMs); }

protected:
    void loadOlderPage() override { chatMessageList(); }
    std::optional<std::pair<QString, QString>> openSides() const override;

private:
    QString partnerId() const;
};
