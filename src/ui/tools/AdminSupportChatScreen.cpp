/*
 * Builds the support chat window, where a list of conversations stands beside the open one.
 * vBuilder() fills it: its first run makes the widgets in buildContent(), and later runs copy the
 * controller's state into them. User actions go the other way, through lambdas that look the
 * controller up again and call it. Conversation rows pass through ChatConversationModel, which
 * keeps a copy, to ChatConversationDelegate, which paints them from the model's roles.
 * showAdminSupportChatPopup() registers the controller first, since building the view reads it.
 */
#include "ui/tools/AdminSupportChatScreen.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

#include "core/AppColors.h"
#include "core/TextStyles.h"
#include "model/DateFormats.h"
#include "ui/tools/ChatEntryRow.h"
#include "ui/tools/ChatMessageList.h"
#include "ui/widgets/Assets.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/WindowStack.h"

namespace {

constexpr int searchBarHeight = 50;
constexpr int avatarSize = 40;
constexpr int badgeSize = 20;
constexpr int searchMaxLength = 100;

QFrame* divider(Qt::Orientation orientation, QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(orientation == Qt::Vertical ? QFrame::VLine : QFrame::HLine);
    line->setFixedSize(orientation == Qt::Vertical ? QSize(1, QWIDGETSIZE_MAX) : QSize(QWIDGETSIZE_MAX, 1));
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(AppColors().separator.name()));
    return line;
}

// Two rows count as equal when their ids and the values a row paints are equal. A missing id
// matches only another missing id, not 0. A role that shows a further field needs that field
// compared here too, or sync() would keep the old row.
bool sameRow(const chatUserListModelClass::chatChannelData& a, const chatUserListModelClass::chatChannelData& b) {
    const auto id = [](const std::optional<Num>& n) { return n ? std::optional<std::int64_t>(n->toInt()) : std::nullopt; };
    return id(a.senderId) == id(b.senderId) && id(a.recipientId) == id(b.recipientId) &&
           a.unreadCount == b.unreadCount && a.senderUserName == b.senderUserName && a.isSelected == b.isSelected;
}

}  // namespace

// Conversation rows.

void ChatConversationModel::sync(const std::vector<chatChannelData>& rows) {
    // The four-iterator form also compares the lengths, so an added or removed row counts as a
    // change. Unchanged rows return here, because a model reset would make the view drop its state
    // and lay out again on a rebuild that changed nothing.
    if (std::equal(rows.begin(), rows.end(), rows_.begin(), rows_.end(), sameRow)) return;
    beginResetModel();
    rows_ = rows;
    endResetModel();
}

int ChatConversationModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant ChatConversationModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const chatChannelData& row = rows_[std::size_t(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case NameRole:
            return row.senderUserName.value_or(QString());
        case InitialsRole:
            return row.senderUserName ? AdminSupportChatController::getInitials(*row.senderUserName) : QString();
        case UnreadRole:
            return qlonglong(row.unreadCount.value_or(0));
        case IsSelectedRole:
            return row.isSelected;
        default:
            return {};
    }
}

QSize ChatConversationDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The 200 is used only when no item view asks; otherwise a row is as wide as the viewport, so
    // the badge lands at the list's right edge.
    int width = 200;
    if (const auto* view = qobject_cast<const QAbstractItemView*>(option.widget)) width = view->viewport()->width();
    return {width, rowHeight};
}

// Works from the model's roles alone. The avatar and the badge are placed first, and the name gets
// the room between them. The view uses the same painter for its other rows, so save() and
// restore() enclose the changes to pen, brush, font and render hint.
void ChatConversationDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const {
    const AppColors colors;
    const QRect r = option.rect;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (index.data(ChatConversationModel::IsSelectedRole).toBool()) {
        QColor tint = colors.lightBlue;
        tint.setAlphaF(0.3f);
        painter->fillRect(r, tint);
    }
    const int margin = 10;
    const QRect avatar(r.left() + margin, r.top() + (r.height() - avatarSize) / 2, avatarSize, avatarSize);
    painter->setPen(Qt::NoPen);
    painter->setBrush(colors.lightBlue);
    painter->drawEllipse(avatar);
    painter->setPen(colors.primaryBlue);
    painter->setFont(poppinsSemiBold(14));
    painter->drawText(avatar, Qt::AlignCenter, index.data(ChatConversationModel::InitialsRole).toString());

    // QRect::right() is the last pixel inside, hence the + 1. For a row from 0 to 299 the badge
    // starts at 299 - 10 - 20 + 1 = 270 and ends at 289, which leaves 10 px free.
    const QRect badge(r.right() - margin - badgeSize + 1, r.top() + (r.height() - badgeSize) / 2, badgeSize, badgeSize);
    const qlonglong unread = index.data(ChatConversationModel::UnreadRole).toLongLong();
    if (unread != 0) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(colors.primaryBlue);
        painter->drawEllipse(badge);
        painter->setPen(Qt::white);
        painter->setFont(poppinsMedium(unread > 99 ? 8 : 10));
        painter->drawText(badge, Qt::AlignCenter, QString::number(unread));
    }
    // The badge's place stays free even when no badge is drawn, so names end at the same point in
    // each row. In a 300 px row the avatar ends at 49 and the badge starts at 270, so the name box
    // starts at 60 and is 270 - 10 - 49 - 1 - 10 = 200 px wide.
    const QRect nameBox(avatar.right() + 1 + margin, r.top(), badge.left() - margin - avatar.right() - 1 - margin,
                        r.height());
    painter->setFont(poppinsMedium(13));
    painter->setPen(colors.mainText);
    const QString name = index.data(ChatConversationModel::NameRole).toString();
    painter->drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(painter->font()).elidedText(name, Qt::ElideRight, nameBox.width()));
    painter->setPen(colors.separator);
    painter->drawLine(QPoint(r.left(), r.bottom()), QPoint(r.right(), r.bottom()));
    painter->restore();
}

// The window.

AdminSupportChatScreen::AdminSupportChatScreen(QWidget* parent) : BaseView(parent) {
    setObjectName(QStringLiteral("AdminSupportChatScreen"));
    // A QWidget subclass needs this attribute to paint a style sheet background. The id selector
    // below keeps the colour off the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#AdminSupportChatScreen { background: %1; }").arg(AppColors().cardBackground.name()));
}

QString AdminSupportChatScreen::timeAgo(const DateTime& createdAt, const DateTime& now) {
    // Both days at local midnight, the message's from its own fields and today's from UTC.
    const DateTime utcNow = now.toUtc();
    const DateTime day = DateTime::fromFields(createdAt.year(), createdAt.month(), createdAt.day(), 0, 0, 0, 0, 0, false);
    const DateTime today = DateTime::fromFields(utcNow.year(), utcNow.month(), utcNow.day(), 0, 0, 0, 0, 0, false);
    // With days of 24 hours, the 14th against the 15th gives 24 and so "Yesterday", and the 13th
    // gives 48 and so the date. A day later than today gives a negative count and reads "Today".
    // The LL keeps the divisor, 3,600,000,000, in 64 bits.
    const std::int64_t hours = (today.epochMicros() - day.epochMicros()) / (3600LL * 1000 * 1000);
    if (hours < 24) return QStringLiteral("Today");
    if (hours < 48) return QStringLiteral("Yesterday");
    return utilities::shortFullDate(createdAt);
}

void AdminSupportChatScreen::vBuilder() {
    // Used unchecked in this method, so the controller must be registered before build() is
    // called.
    AdminSupportChatController* c = controller();
    // Made once: a rebuild keeps the fields' focus and caret and the lists' scroll positions.
    if (!entry_) buildContent(c);
    // Judged by allChatList and not by chatList, which fills the rows: an empty chatList alone
    // leaves the search bar and the conversation in place.
    const bool hasChats = !c->allChatList.empty();
    searchBar_->setVisible(hasChats);
    // The hint gives way while the field has the focus; the focusChanged handler in buildContent()
    // keeps that flag up to date.
    search_->label()->setText(c->searchFocusNode() ? QString() : searchHint);
    const QString openName =
        c->selectedChat ? c->selectedChat->senderUserName.value_or(QString()) : QString();
    initials_->setText(AdminSupportChatController::getInitials(openName));
    name_->setText(openName.isEmpty() ? QStringLiteral("---") : openName);
    userModel_->sync(c->chatList);

    loading_->setVisible(c->isLoading());
    conversation_->setVisible(!c->isLoading());
    pageLoading_->setVisible(c->isMessageLoading);
    noChat_->setVisible(!hasChats);
    // The parent is the box made in buildContent(). Hiding the list alone would leave the box in
    // the layout, where it would share the room with the "no chat" label.
    messages_->parentWidget()->setVisible(hasChats);
    // Comes after the visibility changes, since a hidden ChatMessageView reports no visible
    // messages.
    messages_->sync(c->messageList);
    entry_->setVisible(hasChats);
    entry_->refresh();
}

QWidget* AdminSupportChatScreen::buildSearchBar(AdminSupportChatController* c) {
    const AppColors colors;
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("userDetailViewWithSearch"));
    bar->setFixedHeight(searchBarHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(8);

    auto* icon = new QLabel;
    icon->setPixmap(assets::pixmap(assets::search, 20));
    icon->setFixedSize(20, 20);
    search_ = new CustomTextField(&c->searchController, true, false, CustomTextField::KeyboardType::text,
                                  CustomTextField::InputAction::search, searchMaxLength, searchHint,
                                  {.isNoNeededCapital = true,
                                   .isShowPrefix = false,
                                   .labelMsg = searchHint,
                                   .onChange =
                                       [this] {
                                           // The controller is looked up at each call and not
                                           // captured, so a call that finds none does nothing.
                                           if (AdminSupportChatController* now = controller()) now->searchChat();
                                       },
                                   .suffixIcon = icon},
                                  bar);
    search_->setObjectName(QStringLiteral("chatSearchField"));
    search_->label()->setFont(poppinsMedium(10));
    row->addWidget(search_, 2, Qt::AlignVCenter);
    row->addWidget(divider(Qt::Vertical, bar));

    auto* open = new QWidget(bar);
    auto* openRow = new QHBoxLayout(open);
    openRow->setContentsMargins(8, 0, 0, 0);
    openRow->setSpacing(10);
    initials_ = new QLabel(open);
    initials_->setObjectName(QStringLiteral("openChatInitials"));
    // A user name is shown as written; QLabel's automatic format could read tags in it as rich
    // text.
    initials_->setTextFormat(Qt::PlainText);
    initials_->setFixedSize(avatarSize, avatarSize);
    initials_->setAlignment(Qt::AlignCenter);
    initials_->setFont(poppinsSemiBold(14));
    initials_->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px;")
                                 .arg(colors.lightBlue.name(), colors.primaryBlue.name()));
    name_ = new QLabel(open);
    name_->setObjectName(QStringLiteral("openChatName"));
    name_->setTextFormat(Qt::PlainText);
    name_->setFont(poppinsSemiBold(14));
    name_->setStyleSheet(QStringLiteral("color: %1;").arg(colors.mainText.name()));
    openRow->addWidget(initials_);
    openRow->addWidget(name_, 1);
    row->addWidget(open, 5);
    return bar;
}

void AdminSupportChatScreen::buildContent(AdminSupportChatController* c) {
    const AppColors colors;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(popUpFunctions::headerViewContent(title, {.closeClick = [this] {
                                                            if (WindowStack* stack = WindowStack::current())
                                                                stack->close(this);
                                                        }}));
    searchBar_ = buildSearchBar(c);
    column->addWidget(searchBar_);
    column->addWidget(divider(Qt::Horizontal, this));

    auto* main = new QHBoxLayout;
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    users_ = new QListView(this);
    users_->setObjectName(QStringLiteral("userListView"));
    userModel_ = new ChatConversationModel(users_);
    users_->setModel(userModel_);
    users_->setItemDelegate(new ChatConversationDelegate(users_));
    users_->setFrameShape(QFrame::NoFrame);
    // The open row is marked through IsSelectedRole, which comes from the controller's rows, so
    // the view's own selection is off.
    users_->setSelectionMode(QAbstractItemView::NoSelection);
    users_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    users_->setUniformItemSizes(true);
    users_->setResizeMode(QListView::Adjust);
    users_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // The model copies chatList in its order, so the row number is the position in that list.
    connect(users_, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (AdminSupportChatController* now = controller()) now->selectChat(index.row());
    });
    main->addWidget(users_, 2);
    main->addWidget(divider(Qt::Vertical, this));

    const ChatArea area = chatArea(this);
    loading_ = area.loading;
    conversation_ = area.conversation;
    pageLoading_ = area.pageLoading;
    QVBoxLayout* talk = area.talk;
    noChat_ = new QLabel(noChat, conversation_);
    noChat_->setObjectName(QStringLiteral("noChatLabel"));
    noChat_->setTextFormat(Qt::PlainText);
    noChat_->setAlignment(Qt::AlignCenter);
    noChat_->setFont(poppinsMedium(20));
    noChat_->setStyleSheet(QStringLiteral("color: %1;").arg(colors.primaryBlue.name()));
    talk->addWidget(noChat_, 1);
    // The list stands at the bottom, as high as its messages.
    auto* listBox = new QWidget(conversation_);
    auto* listColumn = new QVBoxLayout(listBox);
    listColumn->setContentsMargins(0, 0, 0, 0);
    // The list takes the room up to its own height; the rest stays above it.
    listColumn->addStretch(0);
    messages_ = new ChatMessageView(maxBubbleWidth, &c->itemPositionsListener, listBox);
    // A message without a senderRole also goes to the right, since only role 4 is tested for.
    messages_->messages().setRightSide([](const chatMessageListModelClass::chatMessageData& m) {
        // A client's messages on the left, the desk's and the masters' on the right.
        return !(m.senderRole && m.senderRole->toInt() == 4);
    });
    listColumn->addWidget(messages_, 1);
    talk->addWidget(listBox, 1);
    entry_ = new ChatEntryRow(c, false, [this] {
        if (AdminSupportChatController* now = controller()) now->sendMessage();
    }, conversation_);
    talk->addWidget(entry_);
    main->addWidget(area.box, 5);
    column->addLayout(main, 1);

    connect(&c->itemScrollController, &ItemScrollController::scrollRequested, messages_,
            [this](int index, int ms) {
                // The event's message is in the controller's list; the model takes it first.
                if (AdminSupportChatController* now = controller()) messages_->sync(now->messageList);
                messages_->scrollToMessage(index, ms);
            });
    // Qt reports focus moves for the whole application, so the handler asks the field itself
    // whether it has the focus now. With `this` as context the connection ends with the screen.
    connect(qApp, &QApplication::focusChanged, this, [this] {
        if (AdminSupportChatController* now = controller()) now->searchFocusNode.set(search_->editorHasFocus());
    });
}

namespace popUpFunctions {

void showAdminSupportChatPopup() {
    // Registered before the view is built, because vBuilder() reads the controller at once.
    registerController<AdminSupportChatController>();
    auto* view = new AdminSupportChatScreen;
    view->build();
    Popup popup;
    popup.name = AdminSupportChatScreen::title;
    popup.width = Length::widthPercent(60);
    popup.height = Length::heightPercent(80);
    popup.box = {.border = true, .white = true};
    popup.tapOutsideCloses = true;
    popup.controller = typeid(AdminSupportChatController);
    // No window came up that the controller could go with, so its registration is taken back here.
    if (!showPopup(view, std::move(popup))) AppCore::current().registry().remove<AdminSupportChatController>();
}

}  // namespace popUpFunctions
