/*
 * Shows the client's support chat as a header with the partner's name, the message list and the
 * entry row. The widgets are built on the first vBuilder run, and each run then copies the
 * controller's state into them. Scrolling reports go from the list to the controller's position
 * listener, which may load an older page, while scroll requests come back through a signal. The
 * file also opens the popup and registers both support chat windows with the menu and the event
 * channel.
 */
#include "ui/tools/UserSupportChatScreen.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/AppColors.h"
#include "core/TradeEventTargets.h"
#include "net/DayFollowers.h"
#include "ui/shell/ScreenRegistrations.h"
#include "ui/shell/WindowEntries.h"
#include "ui/tools/AdminSupportChatScreen.h"
#include "ui/tools/ChatEntryRow.h"
#include "ui/tools/ChatMessageList.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/WindowStack.h"

UserSupportChatScreen::UserSupportChatScreen(QWidget* parent) : BaseView(parent) {
    setObjectName(QStringLiteral("UserSupportChatScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#UserSupportChatScreen { background: %1; }").arg(AppColors().cardBackground.name()));
}

void UserSupportChatScreen::vBuilder() {
    UserSupportChatController* c = controller();
    // entry_ doubles as the sign that the content exists: buildContent sets it, so later runs only
    // refresh the widgets.
    if (!entry_) buildContent(c);
    // The name is set again on each run because the profile or constants it comes from may not
    // have been there when the header was built. title_ is null if the header has no label of that
    // name.
    if (title_) title_->setText(c->partnerName());
    loading_->setVisible(c->isLoading());
    // Exactly one of the two is visible: the loading view until the first page's reply, then the
    // conversation. Older pages use pageLoading_ instead, so the messages stay in sight.
    conversation_->setVisible(!c->isLoading());
    pageLoading_->setVisible(c->isMessageLoading);
    messages_->sync(c->messageList);
    entry_->refresh();
}

void UserSupportChatScreen::buildContent(UserSupportChatController* c) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QWidget* header = popUpFunctions::headerViewContent(c->partnerName(), {.closeClick = [this] {
                                                            if (WindowStack* stack = WindowStack::current())
                                                                stack->close(this);
                                                        }});
    // Plain text already: the partner's name is shown as it is.
    title_ = header->findChild<QLabel*>(QStringLiteral("headerTitle"));
    column->addWidget(header);

    const ChatArea area = chatArea(this);
    loading_ = area.loading;
    conversation_ = area.conversation;
    pageLoading_ = area.pageLoading;
    QVBoxLayout* talk = area.talk;
    // The list takes the room up to its own height; the rest stays above it.
    talk->addStretch(0);
    // The view gets the address of the controller's listener, which is how the visible indexes
    // reach olderPageRule.
    messages_ = new ChatMessageView(maxBubbleWidth, &c->itemPositionsListener, conversation_);
    messages_->messages().setRightSide([](const chatMessageListModelClass::chatMessageData& m) {
        // The own messages on the right.
        const auto& profile = AppCore::current().state().ownProfile;
        // If the profile, its user id or the sender's id is absent, the message counts as the
        // partner's and goes to the left.
        return profile && profile->userId && m.senderId && m.senderId->toInt() == profile->userId->toInt();
    });
    talk->addWidget(messages_, 1);
    column->addWidget(area.box, 1);
    entry_ = new ChatEntryRow(
        c, true,
        [this] {
            // The controller is looked up at the time of the press instead of captured, so a press
            // after it is gone does nothing.
            if (UserSupportChatController* now = controller()) now->sendMessage();
        },
        this);
    auto* entryBox = new QWidget(this);
    auto* entryRow = new QVBoxLayout(entryBox);
    entryRow->setContentsMargins(8, 0, 8, 8);
    entryRow->addWidget(entry_);
    column->addWidget(entryBox);

    // The list is synced before scrolling because the request can arrive ahead of the next
    // vBuilder run. A message just put at index 0 would otherwise be missing from the view, and
    // the scroll would go to the one that was first before it. With messages_ as context, the
    // connection ends when that widget does.
    connect(&c->itemScrollController, &ItemScrollController::scrollRequested, messages_, [this](int index, int ms) {
        if (UserSupportChatController* now = controller()) messages_->sync(now->messageList);
        messages_->scrollToMessage(index, ms);
    });
}

namespace popUpFunctions {

void showUserSupportChatPopup() {
    // Registration has to precede build, because vBuilder uses the controller without a null
    // check.
    registerController<UserSupportChatController>();
    auto* view = new UserSupportChatScreen;
    view->build();
    Popup popup;
    popup.name = UserSupportChatScreen::windowName;
    popup.width = Length::px(UserSupportChatScreen::windowWidth);
    popup.height = Length::heightPercent(60);
    popup.box = {.border = true, .white = true};
    popup.tapOutsideCloses = true;
    popup.controller = typeid(UserSupportChatController);
    // With no popup shown, the controller registered above is removed again so that it does not
    // outlive the attempt.
    if (!showPopup(view, std::move(popup))) AppCore::current().registry().remove<UserSupportChatController>();
}

}  // namespace popUpFunctions

// The two support chat windows: their menu entries, the event channel's targets and openers.
void registerSupportChatWindows() {
    using tradeEventTargets::Kind;
    // The popup functions are reachable in two ways: from these menu entries and through the
    // openers set at the end, so a change to one of them affects both.
    windowEntries::add(AdminSupportChatScreen::title,
                       {[](const QString&, bool) { popUpFunctions::showAdminSupportChatPopup(); },
                        typeid(AdminSupportChatController)});
    windowEntries::add(
        UserSupportChatScreen::windowName,
        {[](const QString&, bool) { popUpFunctions::showUserSupportChatPopup(); }, typeid(UserSupportChatController)});
    // The open conversation's messages sent while the event channel was down come with its catch-up.
    dayFollowers::add<Kind::AdminSupportChat, AdminSupportChatController>(
        {.catchUp = [](AdminSupportChatController& c) { c.reloadForEvent(); }});
    // Catching up reads page 1 again and merges it, so the messages already shown and the user's
    // place stay unless the gap is wider than a page.
    dayFollowers::add<Kind::UserSupportChat, UserSupportChatController>(
        {.catchUp = [](UserSupportChatController& c) { c.reloadForEvent(); }});
    tradeEventTargets::openers().showAdminSupportChatPopup = popUpFunctions::showAdminSupportChatPopup;
    tradeEventTargets::openers().showUserSupportChatPopup = popUpFunctions::showUserSupportChatPopup;
}
