#pragma once

#include "ui/tools/UserSupportChatController.h"
#include "ui/widgets/BaseView.h"

class ChatEntryRow;
class ChatMessageView;
class QLabel;

// The support chat of a client: the one conversation with the partner named in the title bar, and
// the entry row, where Enter starts a new line and only the send button sends.
class UserSupportChatScreen : public BaseView<UserSupportChatController> {
    Q_OBJECT
public:
    static inline const QString windowName = QStringLiteral("User Support");
    static constexpr int windowWidth = 400;
    static constexpr int maxBubbleWidth = 300;

    explicit UserSupportChatScreen(QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    ChatMessageView* messageList() const { return messages_; }
    ChatEntryRow* buildEnterMessageRow() const { return entry_; }
    QWidget* loadingView() const { return loading_; }
    QWidget* pageLoadingView() const { return pageLoading_; }

protected:
    void vBuilder() override;

private:
    void buildContent(UserSupportChatController* c);

    QLabel* title_ = nullptr;
    QWidget* loading_ = nullptr;
    QWidget* conversation_ = nullptr;
    QWidget* pageLoading_ = nullptr;
    ChatMessageView* messages_ = nullptr;
    ChatEntryRow* entry_ = nullptr;
};

namespace popUpFunctions {
// The user chat window: 400 wide, 60 % of the main window high, thin border, closed by a tap outside.
void showUserSupportChatPopup();
}  // namespace popUpFunctions
