#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/Debouncer.h"
#include "core/TradeEventTargets.h"
#include "model/chatUserListModelClass.h"
#include "ui/tools/SupportChatMessages.h"

class TimeSource;

// The support chat of every role but the client's: the conversations the server keeps for the
// signed-in user, one of them open, a search over them, and the message entry.
class AdminSupportChatController : public SupportChatMessages, public tradeEventTargets::AdminSupportChatTarget {
    Q_OBJECT
public:
    using chatChannelData = chatUserListModelClass::chatChannelData;

    static constexpr int sendDelayMs = 300;

    // `clock`, when given, is what the send debouncer waits on (tests).
    explicit AdminSupportChatController(std::shared_ptr<TimeSource> clock = nullptr, QObject* parent = nullptr);

    Observable<QString> searchController;
    Observable<bool> searchFocusNode{false};
    bool isUserListLoading = false;
    std::int64_t userListTotalPage = 0;
    std::int64_t userListPage = 1;
    std::optional<chatChannelData> selectedChat;
    std::vector<chatChannelData> allChatList;
    std::vector<chatChannelData> chatList;
    Debouncer sendDebouncer{sendDelayMs};
    bool isSending = false;

    void onInit() override;

    // Loads the conversations once; the first one opens.
    void chatUserList();
    // The next message page of the conversation with `recipientId` (its senderId).
    void chatMessageList(const QString& recipientId);
    // Sends the field's text to the open conversation, 300 ms after the last press.
    void sendMessage();
    // The avatar letters of a user name: the first letters of its first two words.
    static QString getInitials(const QString& name);
    // A tap on the row at `index` of chatList opens that conversation (again, when it is open).
    void selectChat(int index);
    // chatList becomes the conversations whose user name holds the search text.
    void searchChat();

    // The event channel's view of the window.
    std::vector<chatChannelData>& allConversations() override { return allChatList; }
    std::vector<chatChannelData>& shownConversations() override { return chatList; }
    const chatChannelData* openConversation() const override { return selectedChat ? &*selectedChat : nullptr; }
    std::vector<chatMessageData>& messages() override { return messageList; }
    void scrollToFirstItem(int durationMs) override { itemScrollController.scrollTo(0, durationMs); }

protected:
    void loadOlderPage() override;

private:
    // The own side of every conversation: the super admin's desk for Super Admins and Admins.
    QString ownSideId() const;
};
