#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/BaseController.h"
#include "core/BoundedLoad.h"
#include "model/Observable.h"
#include "model/chatMessageListModelClass.h"

// Scrolls a chat's message list to an item; the view showing the list carries it out.
class ItemScrollController : public QObject {
    Q_OBJECT
public:
    void scrollTo(int index, int durationMs) { emit scrollRequested(index, durationMs); }

signals:
    void scrollRequested(int index, int durationMs);
};

// Hears which message items the list shows, in the list's own order (its top row first).
class ItemPositionsListener {
public:
    void attach(std::function<void(const std::vector<int>&)> listener) { listener_ = std::move(listener); }
    void report(const std::vector<int>& visible) {
        if (listener_) listener_(visible);
    }

private:
    std::function<void(const std::vector<int>&)> listener_;
};

// What the two support chats share: the message entry, and the open conversation's messages loaded a
// page of 20 at a time, newest first, with the older page asked for while the user scrolls towards
// the oldest loaded message.
class SupportChatMessages : public BaseController {
    Q_OBJECT
public:
    using chatMessageData = chatMessageListModelClass::chatMessageData;

    static constexpr int pageSize = 20;
    // The older page is asked for once the list shows a message this near the oldest loaded one.
    static constexpr int olderPageMargin = 10;
    // The loading view above the messages while a page loads.
    static constexpr int pageLoadingHeight = 50;

    explicit SupportChatMessages(QObject* parent = nullptr);

    // The message field's and the send button's keyboard focus; the view keeps them in step, and
    // raising a flag gives that widget the focus.
    Observable<bool> messageFocusNode{false};
    Observable<bool> sendFocusNode{false};
    Observable<QString> messageController;
    ItemScrollController itemScrollController;
    ItemPositionsListener itemPositionsListener;

    // Index 0 is the newest message.
    std::vector<chatMessageData> messageList;
    bool isMessageLoading = false;
    bool isLastPageFull = false;
    std::int64_t messageTotalPage = 0;
    std::int64_t messagePage = 1;

    // An id as the chat calls send it: decimal digits, empty when absent.
    static QString idText(const std::optional<Num>& id) { return id ? QString::number(id->toInt()) : QString(); }

    // The older-page rule, over the visible items the list reports (its top row first).
    void olderPageRule(const std::vector<int>& visible);
    // The open conversation's newest page again, for the messages the event channel missed, within its
    // bound: the messages not shown go on top and the trader's place stays.
    void reloadForEvent() { newestLoads_.ask(); }
    BoundedLoad& newestLoads() { return newestLoads_; }
    // Whether a message of that id is shown; never for a message without one.
    bool holdsMessage(const std::optional<Num>& chatSupportId) const;

protected:
    // Loads `messagePage` of the conversation between the two sides. A reply for a conversation
    // that is no longer open (see startNewConversation) is dropped.
    void loadMessagePage(const QString& recipientId, const QString& senderId);
    // Forgets the messages and the paging of the conversation that was open: its replies still out
    // are dropped when they come.
    void startNewConversation();
    // The open conversation's next page, as the older-page rule asks for it.
    virtual void loadOlderPage() = 0;
    // The open conversation's two sides as its pages are asked for (recipient, sender); none while no
    // conversation is open.
    virtual std::optional<std::pair<QString, QString>> openSides() const = 0;
    // After the box's text `typed` went out: empties the box and gives it the focus, unless the box
    // holds another text by now (typed since: it stays).
    void messageSent(const QString& typed);

private:
    void loadNewest();
    // Page 1 again, newest first: the messages not shown go on top. When it holds none of those shown the
    // gap is wider than a page, and the conversation starts again from it.
    void mergeNewest(std::vector<chatMessageData> page, std::int64_t totalPage);

    std::uint64_t conversation_ = 0;
    BoundedLoad newestLoads_{this, [this] { loadNewest(); }};
};
