#include "ui/tools/AdminSupportChatController.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <algorithm>

#include "core/AppCore.h"
#include "net/AllApiCallService.h"
#include "net/ApiService.h"
#include "net/DropdownFunctions.h"

namespace {

// One conversation: the same sender and recipient, as the event channel matches its rows.
bool sameConversation(const AdminSupportChatController::chatChannelData& a,
                      const AdminSupportChatController::chatChannelData& b) {
    using tradeEventTargets::RowKey;
    return RowKey(a.senderId) == RowKey(b.senderId) && RowKey(a.recipientId) == RowKey(b.recipientId);
}

}  // namespace

AdminSupportChatController::AdminSupportChatController(std::shared_ptr<TimeSource> clock, QObject* parent)
    : SupportChatMessages(parent) {
    isLoading.set(true);
    if (clock) sendDebouncer.setTimeSource(std::move(clock));
}

void AdminSupportChatController::onInit() {
    SupportChatMessages::onInit();
    chatUserList();
    // The send button's colour and glow follow the text and the focus.
    searchFocusNode.listen(this, [this](bool) { update(); });
    messageController.listen(this, [this](const QString&) { update(); });
    sendFocusNode.listen(this, [this](bool) { update(); });
}

QString AdminSupportChatController::ownSideId() const {
    const MainState& state = core().state();
    const std::int64_t role = state.ownRole();
    if (role == 1 || role == 2)
        return SupportChatMessages::idText(state.constants ? state.constants->superAdminId : std::nullopt);
    return SupportChatMessages::idText(state.ownProfile ? state.ownProfile->userId : std::nullopt);
}

void AdminSupportChatController::chatUserList() {
    if (isUserListLoading) return;
    isLoading.set(true);
    isUserListLoading = true;
    update();
    dropdownFunctions::service().chatUserListCall(
        userListPage, this, [this](std::optional<AllApiCallService::ChatUserListModel> reply) {
            isUserListLoading = false;
            if (!reply || !reply->meta || !reply->meta->totalPage) {
                // Nothing to place: the lists keep what they hold (rows the event channel pushed).
                isLoading.set(false);
                update();
                return;
            }
            for (const chatChannelData& row : reply->data) {
                // A conversation the event channel brought while the list loaded stays as it came.
                const bool held = std::any_of(allChatList.begin(), allChatList.end(),
                                              [&](const chatChannelData& all) { return sameConversation(all, row); });
                if (held) continue;
                chatList.push_back(row);
                allChatList.push_back(row);
            }
            if (allChatList.empty()) {
                isLoading.set(false);
            } else {
                chatChannelData& open = allChatList.front();
                open.isSelected = true;
                open.unreadCount = 0;
                // A search may have hidden the row since it was pushed: it is found by its ids.
                for (chatChannelData& row : chatList) {
                    if (sameConversation(row, open)) {
                        row = open;
                    } else {
                        row.isSelected = false;
                    }
                }
                selectedChat = open;
                chatMessageList(SupportChatMessages::idText(selectedChat->senderId));
            }
            userListTotalPage = *reply->meta->totalPage;
            if (userListTotalPage >= userListPage) ++userListPage;
            update();
        });
}

void AdminSupportChatController::chatMessageList(const QString& recipientId) {
    loadMessagePage(recipientId, ownSideId());
}

void AdminSupportChatController::loadOlderPage() {
    if (selectedChat) chatMessageList(SupportChatMessages::idText(selectedChat->senderId));
}

std::optional<std::pair<QString, QString>> AdminSupportChatController::openSides() const {
    if (!selectedChat) return std::nullopt;
    return std::pair(SupportChatMessages::idText(selectedChat->senderId), ownSideId());
}

QString AdminSupportChatController::conversationKey(const chatChannelData& chat) {
    return SupportChatMessages::idText(chat.senderId) + QLatin1Char(':') +
           SupportChatMessages::idText(chat.recipientId);
}

void AdminSupportChatController::sendMessage() {
    // A second press while a send is on its way, or within the delay of the last one, sends nothing.
    if (isSending || sendDebouncer.isPending()) return;
    if (!selectedChat) return;
    // The text and the conversation of the press: a click on another conversation right after it
    // neither moves the message nor loses it.
    const QString typed = messageController();
    const QString text = typed.trimmed();
    // A blank message is never sent.
    if (text.isEmpty()) return;
    sendDebouncer.run([] {});
    const QString conversation = conversationKey(*selectedChat);
    isSending = true;
    update();
    dropdownFunctions::service().sendChatMessageCall(
        text, SupportChatMessages::idText(selectedChat->senderId), this,
        [this, typed, conversation](std::optional<AllApiCallService::ChatMessageSendModel> reply) {
            isSending = false;
            // The message itself comes back over the event channel, which says it was sent. A failed send
            // keeps the text in its conversation's box; the API layer said it was not sent.
            if (reply && reply->isSuccess()) {
                ApiService::shared().leaveDoneUntold();
                sentIn(conversation, typed);
            } else {
                update();
            }
        });
}

void AdminSupportChatController::sentIn(const QString& conversation, const QString& typed) {
    if (selectedChat && conversationKey(*selectedChat) == conversation) {
        messageSent(typed);
        return;
    }
    // Its box is not shown: its draft goes, unless typed on since.
    if (drafts_.value(conversation) == typed) drafts_.remove(conversation);
    update();
}

QString AdminSupportChatController::getInitials(const QString& name) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = name.trimmed().split(blanks, Qt::SkipEmptyParts);
    QString initials;
    for (qsizetype i = 0; i < words.size() && i < 2; ++i) {
        // The first whole character as the reader sees it: an emoji is two code units, an accent
        // may follow its letter.
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, words[i]);
        const qsizetype end = characters.toNextBoundary();
        initials += words[i].left(end > 0 ? end : 1);
    }
    return initials;
}

void AdminSupportChatController::selectChat(int index) {
    if (index < 0 || std::size_t(index) >= chatList.size()) return;
    for (chatChannelData& row : chatList) row.isSelected = false;
    chatChannelData& row = chatList[std::size_t(index)];
    row.isSelected = true;
    row.unreadCount = 0;
    // allChatList holds the same conversation as a row of its own.
    for (chatChannelData& all : allChatList) {
        const bool same = sameConversation(all, row);
        all.isSelected = same;
        if (same) all.unreadCount = 0;
    }
    // Each conversation keeps what was typed in its box, sent or not.
    if (selectedChat) {
        const QString key = conversationKey(*selectedChat);
        if (messageController().isEmpty()) {
            drafts_.remove(key);
        } else {
            drafts_.insert(key, messageController());
        }
    }
    selectedChat = row;
    messageController.set(drafts_.take(conversationKey(row)));
    startNewConversation();
    isLoading.set(true);
    chatMessageList(SupportChatMessages::idText(row.senderId));
    update();
}

void AdminSupportChatController::searchChat() {
    const QString text = searchController().toLower();
    chatList.clear();
    for (const chatChannelData& row : allChatList) {
        if (row.senderUserName.value_or(QString()).toLower().contains(text)) chatList.push_back(row);
    }
    update();
}
