#pragma once

#include <QHash>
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
    // Sends the field's text to the open conversation, both as they are at the press; a press while a
    // send is on its way or within 300 ms of the last one sends nothing.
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
    std::optional<std::pair<QString, QString>> openSides() const override;

private:
    // The own side of every conversation: the super admin's desk for Super Admins and Admins.
    QString ownSideId() const;
    static QString conversationKey(const chatChannelData& chat);
    // A send of `typed` to that conversation was done: its box empties, if it still holds it.
    void sentIn(const QString& conversation, const QString& typed);

    // What was typed in the boxes of the conversations not open, by conversationKey.
    QHash<QString, QString> drafts_;
};
