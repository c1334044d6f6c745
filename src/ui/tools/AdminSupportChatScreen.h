#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

#include <vector>

#include "model/DateTime.h"
#include "ui/tools/AdminSupportChatController.h"
#include "ui/widgets/BaseView.h"

class ChatEntryRow;
class ChatMessageView;
class CustomTextField;
class QLabel;

// The conversation rows of the admin chat, as chatList holds them.
class ChatConversationModel : public QAbstractListModel {
    Q_OBJECT
public:
    using chatChannelData = chatUserListModelClass::chatChannelData;

    enum Role {
        NameRole = Qt::UserRole + 1,  // senderUserName, empty when missing
        InitialsRole,
        UnreadRole,     // the unread count, 0 when missing
        IsSelectedRole  // the open conversation
    };

    using QAbstractListModel::QAbstractListModel;

    void sync(const std::vector<chatChannelData>& rows);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<chatChannelData> rows_;
};

// One conversation row: initials avatar, user name, unread badge, the open one tinted.
class ChatConversationDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int rowHeight = 60;
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The support chat of every role but the client's: search and open-conversation bar, the conversation
// list beside the open conversation, and the entry row.
class AdminSupportChatScreen : public BaseView<AdminSupportChatController> {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("Support");
    static inline const QString noChat = QStringLiteral("No chat available");
    static inline const QString searchHint = QStringLiteral("Search user...");
    static constexpr int maxBubbleWidth = 600;

    explicit AdminSupportChatScreen(QWidget* parent = nullptr);

    // The day label of a message created at `createdAt`, today being the UTC day of `now`: "Today",
    // "Yesterday" or the day as "dd MMMM, yyyy".
    static QString timeAgo(const DateTime& createdAt, const DateTime& now);

    QWidget* userDetailViewWithSearch() const { return searchBar_; }
    CustomTextField* searchField() const { return search_; }
    QLabel* openInitials() const { return initials_; }
    QLabel* openName() const { return name_; }
    QListView* userListView() const { return users_; }
    ChatMessageView* messageList() const { return messages_; }
    ChatEntryRow* buildEnterMessageRow() const { return entry_; }
    QLabel* noChatLabel() const { return noChat_; }
    QWidget* loadingView() const { return loading_; }
    QWidget* pageLoadingView() const { return pageLoading_; }

protected:
    void vBuilder() override;

private:
    void buildContent(AdminSupportChatController* c);
    QWidget* buildSearchBar(AdminSupportChatController* c);

    QWidget* searchBar_ = nullptr;
    CustomTextField* search_ = nullptr;
    QLabel* initials_ = nullptr;
    QLabel* name_ = nullptr;
    QListView* users_ = nullptr;
    ChatConversationModel* userModel_ = nullptr;
    QWidget* loading_ = nullptr;
    QWidget* conversation_ = nullptr;
    QWidget* pageLoading_ = nullptr;
    QLabel* noChat_ = nullptr;
    ChatMessageView* messages_ = nullptr;
    ChatEntryRow* entry_ = nullptr;
};

namespace popUpFunctions {
// The admin chat window: 60 % x 80 % of the main window, thin border, closed by a tap outside.
void showAdminSupportChatPopup();
}  // namespace popUpFunctions
