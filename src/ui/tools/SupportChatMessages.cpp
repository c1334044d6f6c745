/*
 * Keeps one newest-first message list that grows at both ends: older pages are appended as the
 * user scrolls, and a fresh copy of page 1 is merged in at the front. Each request remembers the
 * conversation number it was made under, and startNewConversation raises that number, so replies
 * for a conversation let go are dropped. Ids filter out messages that arrive twice, which lets
 * both kinds of load overlap.
 */
#include "ui/tools/SupportChatMessages.h"

#include <algorithm>
#include <iterator>

#include "core/TradeEventTargets.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"

SupportChatMessages::SupportChatMessages(QObject* parent) : BaseController(parent) {
    itemPositionsListener.attach([this](const std::vector<int>& visible) { olderPageRule(visible); });
}

// With 20 messages loaded and a margin of 10, the next page is asked for once the first reported
// index is 10 or more. A short last page stops further requests, and a load under way blocks a
// second one for the same page.
void SupportChatMessages::olderPageRule(const std::vector<int>& visible) {
    if (visible.empty()) return;
    // Signed on purpose: with 5 messages loaded the threshold is -5, which would wrap to a huge
    // number in size_t.
    const auto loaded = static_cast<std::int64_t>(messageList.size());
    if (visible.front() >= loaded - olderPageMargin && !isMessageLoading && isLastPageFull) {
        loadOlderPage();
        update();
    }
}

void SupportChatMessages::startNewConversation() {
    ++conversation_;
    messageList.clear();
    messagePage = 1;
    messageTotalPage = 0;
    isLastPageFull = false;
}

void SupportChatMessages::loadMessagePage(const QString& recipientId, const QString& senderId) {
    isMessageLoading = true;
    update();
    const std::int64_t page = messagePage;
    dropdownFunctions::service().chatMessageListCall(
        page, recipientId, senderId, this,
        [this, conversation = conversation_,
         out = newestLoads_.started()](std::optional<AllApiCallService::ChatMessageListModel> reply) mutable {
            // Another conversation opened meanwhile: its own load is running and owns the flags.
            if (conversation != conversation_) return;
            isLoading.set(false);
            isMessageLoading = false;
            // Without its paging the page cannot be placed: it is asked for again on the next scroll.
            if (!reply || !reply->meta || !reply->meta->totalPage) {
                out.failed();
                update();
                return;
            }
            isLastPageFull = reply->data.size() >= std::size_t(pageSize);
            // The server pages by offset: a message pushed meanwhile moves the page onto one shown.
            for (chatMessageData& message : reply->data)
                if (!holdsMessage(message.chatSupportId)) messageList.push_back(std::move(message));
            messageTotalPage = *reply->meta->totalPage;
            // With 3 pages in total, the reply to page 3 moves messagePage to 4. If page 3 was
            // full, page 4 is still asked for; its empty reply clears isLastPageFull, and
            // messagePage stays at 4 because 3 is below it.
            if (messageTotalPage >= messagePage) ++messagePage;
            out.landed();
            update();
        });
}

// Leaves isMessageLoading alone, so it can run beside an older-page load without showing the
// loading view or clearing that load's flag. A failed reply leaves the list as it was.
void SupportChatMessages::loadNewest() {
    const std::optional<std::pair<QString, QString>> sides = openSides();
    if (!sides) return;
    dropdownFunctions::service().chatMessageListCall(
        1, sides->first, sides->second, this,
        [this, conversation = conversation_,
         out = newestLoads_.started()](std::optional<AllApiCallService::ChatMessageListModel> reply) mutable {
            if (conversation != conversation_) return;
            if (!reply || !reply->meta || !reply->meta->totalPage) {
                out.failed();
                return;
            }
            mergeNewest(std::move(reply->data), *reply->meta->totalPage);
            out.landed();
            update();
        });
}

// With 20 messages shown and 3 new ones, page 1 brings 3 unknown and 17 known: the 3 go on top,
// making 23. A full page with no known message means others may lie between it and the list, so
// the list is replaced instead of joined with a hole in it.
void SupportChatMessages::mergeNewest(std::vector<chatMessageData> page, std::int64_t totalPage) {
    const bool reachesShown = std::any_of(page.begin(), page.end(), [this](const chatMessageData& message) {
        return holdsMessage(message.chatSupportId);
    });
    if (!reachesShown && page.size() >= std::size_t(pageSize) && !messageList.empty()) {
        // An older page still out belonged to the list let go.
        startNewConversation();
        // The older page's reply now fails the conversation check before it reaches the line that
        // clears this flag. Left set, it would keep olderPageRule from loading again.
        isMessageLoading = false;
        isLastPageFull = true;
        messageTotalPage = totalPage;
        // Page 1 is already in hand, so scrolling continues with page 2.
        messagePage = 2;
        messageList = std::move(page);
        return;
    }
    std::vector<chatMessageData> fresh;
    for (chatMessageData& message : page)
        if (!holdsMessage(message.chatSupportId)) fresh.push_back(std::move(message));
    // The pages after it move down by as many: the next older page may bring some again, never skip one.
    messageList.insert(messageList.begin(), std::make_move_iterator(fresh.begin()),
                       std::make_move_iterator(fresh.end()));
}

bool SupportChatMessages::holdsMessage(const std::optional<Num>& chatSupportId) const {
    // A message without an id cannot be matched, so both loads add it even if it is a repeat.
    if (!chatSupportId) return false;
    const tradeEventTargets::RowKey id(chatSupportId);
    return std::any_of(messageList.begin(), messageList.end(), [&](const chatMessageData& message) {
        return tradeEventTargets::RowKey(message.chatSupportId) == id;
    });
}

void SupportChatMessages::messageSent(const QString& typed) {
    // If "hello" was sent and the box now reads "hello there", the newer text stays and only the
    // view is updated.
    if (messageController() != typed) {
        update();
        return;
    }
    messageController.set(QString());
    // With the flag already up, its value would not change, so it is refreshed to ask for the
    // focus once more.
    if (messageFocusNode()) {
        messageFocusNode.refresh();
    } else {
        messageFocusNode.set(true);
    }
    update();
}
