/*
 * Finds a user by keyword and shows the users below that user as a tree. The state object holds
 * the data and sends the requests; the screen passes taps and typing to it and redraws on its
 * signals. Typing fetches options, picking one sets the selected user, and Search loads the tree
 * for that user. Clear, like the first opening, loads it with no user chosen. Tree and options
 * each have a counter that makes replies to outdated requests fall away.
 */
#include "ui/users/SearchUserScreen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Toasts.h"
#include "net/AllApiCallService.h"
#include "net/DropdownFunctions.h"
#include "ui/grid/FilterBoxes.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/Dialogs.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/WindowStack.h"

using myUserListModelClass::UserData;

namespace {
constexpr int searchUserMaxChars = 64;
constexpr int searchUserOptionsHeight = 200;
constexpr int searchUserIndent = 20;

// The main window's size, which the picker and buttons are measured against.
QSize searchUserHostSize() {
    // Without a host window a fixed size stands in, so the percent widths still have something to
    // be measured against.
    if (WindowStack* stack = WindowStack::current(); stack && stack->host()) return stack->host()->size();
    return QSize(1280, 800);
}
}  // namespace

SearchUserState::SearchUserState(QObject* parent) : QObject(parent) {}

void SearchUserState::getData() {
    // Each load takes the next number. If load 2 starts before the reply to load 1, that reply
    // finds 2 in the counter and is dropped, and the spinner stays until load 2 ends.
    const std::uint64_t generation = ++treeGeneration_;
    isLoading = true;
    emit treeChanged();
    dropdownFunctions::service().getUserListTreeCall(
        selectedUser().userId, this,
        [this, generation, asked = selectedUser()](std::optional<AllApiCallService::UserListModel> reply) {
            // A newer load owns the tree now; this reply would show it twice.
            if (generation != treeGeneration_) return;
            // The tree shown stays until a new one comes: no reply, or one that says it failed, leaves
            // it, and the picker names its user again. A reply that says nothing of its status is read
            // for its users.
            const bool loaded = reply && (!reply->statusCode || reply->isSuccess());
            // The user asked for is remembered with the tree, because the picker may name someone
            // else by the time the reply comes. Before any tree has loaded there is no such user,
            // and a failure leaves the picker as it is.
            if (loaded) {
                userTreeList = std::move(reply->data);
                shownUser_ = asked;
            } else if (shownUser_) {
                selectedUser.set(*shownUser_);
                emit pickerTextChanged(shownUser_->userName.value_or(QString()));
            }
            // Must be cleared before the signal, since the screen reads it there to choose between
            // spinner and tree.
            isLoading = false;
            emit treeChanged();
            if (!loaded) listLoads::sayFailed(reply);
        });
}

void SearchUserState::onTextChanged(const QString& text) {
    // Counted up before the length test, so that shortening the text to one character also
    // discards the reply still due for the longer text. One character sends no request; an empty
    // text does.
    const std::uint64_t generation = ++optionsGeneration_;
    if (text.size() == 1) return;
    dropdownFunctions::service().getGlobalUserListByKeywordCall(
        searchRoleId, text, this, [this, generation](std::optional<AllApiCallService::UserListModel> reply) {
            // Options of an older text never replace those of the text shown now.
            if (generation != optionsGeneration_) return;
            if (reply && reply->isSuccess()) {
                searchResultList = std::move(reply->data);
            } else {
                // A failed search empties the options, which hides the list rather than leaving
                // names that belong to another text.
                searchResultList.clear();
            }
            emit optionsChanged();
        });
}

void SearchUserState::pick(int index) {
    // The list widget gives -1 for an item it does not know, so both ends are checked.
    if (index < 0 || static_cast<std::size_t>(index) >= searchResultList.size()) return;
    // Has to be a copy: the list it comes from is cleared two steps later.
    const UserData user = searchResultList[static_cast<std::size_t>(index)];
    // Drops a keyword reply still on its way, which would otherwise open the option list again
    // after the pick.
    ++optionsGeneration_;
    searchResultList.clear();
    emit optionsChanged();
    selectedUser.set(user);
    emit pickerTextChanged(user.userName.value_or(QString()));
}

// Works from the picked user, not from the text: typing alone leaves the selected user unchanged,
// and with none picked only the warning shows.
void SearchUserState::onSearch() {
    if (!selectedUser().userId) {
        utilities::showWarningToast(pleaseSelect);
        return;
    }
    getData();
}

// Loads the tree again with no user id. Should that load fail, getData puts the user of the tree
// still shown back into the picker.
void SearchUserState::onClear() {
    selectedUser.set(UserData{});
    ++optionsGeneration_;
    searchResultList.clear();
    emit optionsChanged();
    emit pickerTextChanged(QString());
    getData();
}

// The widgets and connections must be complete before the first load at the end, because getData
// signals at once and showTree then uses the stack and the tree.
SearchUserScreen::SearchUserScreen(QWidget* parent) : QWidget(parent), state_(new SearchUserState(this)) {
    const QSize host = searchUserHostSize();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 10, 0, 0);
    column->setSpacing(10);

    auto* top = new QHBoxLayout;
    top->setSpacing(20);
    top->addStretch();
    picker_ =
        new CustomTextField(&pickerText_, true, false, CustomTextField::KeyboardType::text,
                            CustomTextField::InputAction::search, searchUserMaxChars, QStringLiteral("Search User"));
    picker_->setObjectName(QStringLiteral("searchUserPicker"));
    picker_->setFixedHeight(30);
    picker_->setFixedWidth(popUpFunctions::Length::widthPercent(18).resolve(host));
    top->addWidget(picker_);
    auto* search = new CustomButton(QColor(0xFF2173FD), false, [this] { state_->onSearch(); }, QColor(0xFFA2C4FE),
                                    Qt::white, 14, QStringLiteral("Search"), {.buttonHeight = 30, .focusKey = true});
    auto* clear =
        new CustomButton(Qt::white, false, [this] { state_->onClear(); }, QColor(0xFFA2C4FE), QColor(0xFF2173FD), 14,
                         QStringLiteral("Clear"), {.buttonHeight = 30, .focusKey = true});
    search->setObjectName(QStringLiteral("searchUserSearch"));
    clear->setObjectName(QStringLiteral("searchUserClear"));
    search->setFixedHeight(30);
    clear->setFixedHeight(30);
    // Four percent of a 1280 wide window is about 51, so the minimum of 60 applies there; the
    // percentage takes over above 1500.
    search->setFixedWidth(std::max(60, popUpFunctions::Length::widthPercent(4).resolve(host)));
    clear->setFixedWidth(std::max(60, popUpFunctions::Length::widthPercent(4).resolve(host)));
    search_ = search;
    clear_ = clear;
    top->addWidget(search);
    top->addWidget(clear);
    top->addStretch();
    column->addLayout(top);

    stack_ = new QStackedWidget(this);
    spinner_ = utilities::displayIndicator();
    auto* notFound = new QLabel(QStringLiteral("Users not found"));
    notFound->setAlignment(Qt::AlignCenter);
    notFound->setTextFormat(Qt::PlainText);
    notFound_ = notFound;
    tree_ = new QTreeWidget;
    tree_->setObjectName(QStringLiteral("searchUserTree"));
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setIndentation(searchUserIndent);
    tree_->setAnimated(true);
    // The tree is for reading only: rows open at their arrow, not by a double click, and take
    // neither selection nor focus.
    tree_->setExpandsOnDoubleClick(false);
    tree_->setSelectionMode(QAbstractItemView::NoSelection);
    tree_->setFocusPolicy(Qt::NoFocus);
    stack_->addWidget(spinner_);
    stack_->addWidget(tree_);
    stack_->addWidget(notFound_);
    column->addWidget(stack_, 1);
    auto* bottom = new QWidget;
    bottom->setFixedHeight(popUpFunctions::Length::heightPercent(2).resolve(host));
    column->addWidget(bottom);

    // A child of the screen but in no layout, so it can float over the tree; showOptions places it
    // each time.
    options_ = new QListWidget(this);
    options_->setObjectName(QStringLiteral("searchUserOptions"));
    options_->setFixedHeight(searchUserOptionsHeight);
    options_->hide();
    connect(options_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { state_->pick(options_->row(item)); });

    pickerText_.listen(this, [this](const QString& text) {
        if (!settingText_) state_->onTextChanged(text);
    });
    connect(state_, &SearchUserState::pickerTextChanged, this, [this](const QString& text) {
        // Setting the text from code must not count as typing. Without the flag, a pick would send
        // its own name as a new keyword and bring the options back. It covers both the field and
        // the observable, as either may report the change.
        settingText_ = true;
        picker_->setText(text);
        pickerText_.set(text);
        settingText_ = false;
    });
    connect(state_, &SearchUserState::treeChanged, this, [this] { showTree(); });
    connect(state_, &SearchUserState::optionsChanged, this, [this] { showOptions(); });
    state_->getData();
}

// Gives "demo (Master)"; a missing name or role leaves its place empty, as in "demo ()".
QString SearchUserScreen::rowText(const UserData& user) {
    return user.userName.value_or(QString()) + QStringLiteral(" (") + user.roleName.value_or(QString()) +
           QStringLiteral(")");
}

// Calls itself for each user's children, so the tree can be of any depth. A null parent means the
// top level.
void SearchUserScreen::addRows(QTreeWidgetItem* parent, const std::vector<UserData>& users) {
    for (const UserData& user : users) {
        // Giving the parent or the tree to the constructor inserts the item and hands over its
        // ownership.
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
        item->setText(0, rowText(user));
        item->setChildIndicatorPolicy(user.childeren.empty() ? QTreeWidgetItem::DontShowIndicator
                                                             : QTreeWidgetItem::ShowIndicator);
        addRows(item, user.childeren);
    }
}

// Rebuilds all rows at each signal, so rows the user had opened are closed again.
void SearchUserScreen::showTree() {
    tree_->clear();
    addRows(nullptr, state_->userTreeList);
    tree_->collapseAll();
    // Loading comes before the empty test, so "Users not found" appears only after a load has
    // ended.
    QWidget* shown = state_->isLoading              ? spinner_
                     : state_->userTreeList.empty() ? notFound_
                                                    : static_cast<QWidget*>(tree_);
    stack_->setCurrentWidget(shown);
}

void SearchUserScreen::showOptions() {
    options_->clear();
    // Rows must keep the order of searchResultList and skip none, since a click passes its row
    // number to pick as the index into that list.
    for (const UserData& user : state_->searchResultList) options_->addItem(user.userName.value_or(QString()));
    if (state_->searchResultList.empty()) {
        options_->hide();
        return;
    }
    // The picker's lower left corner in the screen's own coordinates, worked out at each showing
    // because the centred row moves when the window is resized.
    const QPoint under = picker_->mapTo(this, QPoint(0, picker_->height()));
    options_->setGeometry(under.x(), under.y(), picker_->width(), searchUserOptionsHeight);
    options_->show();
    // Brings the list in front of the stack, which shares its parent and would otherwise be able
    // to cover it.
    options_->raise();
}

bool SearchUserScreen::isBusyShown() const { return stack_->currentWidget() == spinner_; }
bool SearchUserScreen::isNotFoundShown() const { return stack_->currentWidget() == notFound_; }
bool SearchUserScreen::isTreeShown() const { return stack_->currentWidget() == tree_; }
