/*
 * Builds the User List screen and the menu that opens from its ACTION cells. The screen creates
 * its widgets the first time vBuilder runs; later runs just copy the controller's state into them.
 * The menu waits for the controller's actionMenuRequested signal, makes one button per item and
 * hands the choice back with the user id. An event filter on the whole application closes it when
 * a tap lands elsewhere.
 */
#include "ui/users/UserListScreen.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/grid/GridFrame.h"
#include "ui/reports/ReportBody.h"
#include "ui/reports/ReportFilterPanel.h"
#include "ui/reports/ReportFilterRows.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"
#include "ui/widgets/DropDownButton.h"
#include "ui/widgets/DropDowns.h"
#include "ui/widgets/WindowStack.h"

namespace {

// The floating window holding `screen` (title bar included), or the screen when it is not in one.
QWidget* userListWindowFrame(QWidget* screen) {
    // `frame` trails one step behind `up`, so on reaching the PopupLayer it is the layer's direct
    // child that holds the screen. Without a layer the screen itself is returned, not its topmost
    // parent.
    QWidget* frame = screen;
    for (QWidget* up = screen->parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<PopupLayer*>(up)) return frame;
        frame = up;
    }
    return screen;
}

}  // namespace

UserActionMenu::UserActionMenu(QWidget* screen, UserRowsController& controller)
    : QObject(screen), screen_(screen), controller_(&controller) {
    connect(&controller, &UserRowsController::actionMenuRequested, this, [this](qint64 userId) {
        // The signal carries no position, so the cursor's is used, turned from global into window
        // coordinates as show expects.
        QWidget* window = screen_->window();
        show(userId, window->mapFromGlobal(QCursor::pos()));
    });
    // Installed on the application because a tap outside the menu may land on any widget.
    qApp->installEventFilter(this);
}

UserActionMenu::~UserActionMenu() { qApp->removeEventFilter(this); }

void UserActionMenu::show(qint64 userId, QPoint windowPosition) {
    menu_.show(screen_->window(), windowPosition,
               [this, userId](QWidget* window, QPoint at) { return build(window, at, userId); });
}

QWidget* UserActionMenu::build(QWidget* window, QPoint position, qint64 userId) {
    // No menu is made when the controller is gone or when the row has left the list, which gives
    // an empty set of items.
    if (!controller_) return nullptr;
    const std::vector<UserRowsController::MenuItem> items = controller_->actionMenu(userId);
    if (items.empty()) return nullptr;
    auto* menu = new QWidget(window);
    menu->setObjectName(QStringLiteral("UserActionMenu"));
    menu->setAttribute(Qt::WA_StyledBackground);
    menu->setStyleSheet(
        QStringLiteral("#UserActionMenu { background: white; border: 1px solid #9B9BAD; }"
                       "QPushButton { text-align: left; border: none; padding: 6px 12px; }"
                       "QPushButton:hover { background: #EBECED; }"));
    auto* list = new QVBoxLayout(menu);
    list->setContentsMargins(0, 4, 0, 4);
    list->setSpacing(0);
    // The controller can be removed while the menu is open, so the buttons hold a guarded pointer
    // and check it on a click.
    QPointer<UserRowsController> owner = controller_;
    for (const UserRowsController::MenuItem& item : items) {
        auto* button = new QPushButton(item.text, menu);
        button->setObjectName(item.text);
        connect(button, &QPushButton::clicked, button, [owner, userId, value = item.value] {
            // The menu is taken away first, so it isn't still up when the choice opens a window.
            ContextMenuController::removeAny();
            if (owner) owner->onActionMenu(userId, value);
        });
        list->addWidget(button);
    }
    // The menu sits in no layout of the window, so it has to be sized to its buttons and placed by
    // hand.
    menu->adjustSize();
    menu->move(position);
    return menu;
}

bool UserActionMenu::eventFilter(QObject* watched, QEvent* event) {
    // This filter sees the events of the whole application, so the cheap check for an open menu
    // comes first.
    if (menu_.isShown() && ContextMenuController::isTapOutsideMenu(watched, event, userListWindowFrame(screen_)))
        menu_.remove();
    // The event is passed on, so the tap that closes the menu can still act on the widget under
    // it.
    return QObject::eventFilter(watched, event);
}

UserListScreen::UserListScreen(QWidget* parent) : BaseView<UserListController>(parent) {}

void UserListScreen::make(UserListController& c) {
    auto* filter = reportFilterRows::panel(c);
    // The drop-down asks for the roles through a function, so it can read a list that was loaded
    // after this point. It gets an empty list once the controller is gone.
    const QPointer<UserListController> roles(&c);
    filter->addField(
        QStringLiteral("User Type:"),
        dropdownFunctions::userTypeDropDown(
            c.selectedUserType, [roles] { return roles ? roles->userTypeList : dropdownFunctions::RoleList(); }, 150));
    filter->addField(QStringLiteral("User Status:"), dropdownFunctions::statusListDropDown(c.selectedStatus));
    search_ = new CustomTextField(&c.searchController, true, false, CustomTextField::KeyboardType::text,
                                  CustomTextField::InputAction::search, 100, QString(), {.onDoneClick = [] {}});
    search_->setObjectName(QStringLiteral("userListSearch"));
    search_->setFixedWidth(150);
    filter->addField(QStringLiteral("Search:"), search_);
    const ReportFilterPanel::ApplyClear buttons = reportFilterRows::addViewClear(*filter, c);
    view_ = buttons.apply;
    clear_ = buttons.clear;

    grid_ = commonWidgets::customGridTable(c, c.rows, {.isSortingAvailable = true});
    body_ = new ReportBody(filter, nullptr, grid_, UserListController::notFoundText, {});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body_);
    menu_ = new UserActionMenu(this, c);
}

void UserListScreen::vBuilder() {
    UserListController* c = controller();
    // body_ doubles as the sign that make has run; the filter panel and both buttons used below
    // exist from then on.
    if (!body_) make(*c);
    body_->filterPanel()->setOpen(c->isFilterOpen());
    // Either kind of load makes the body busy, while each button shows loading just for its own.
    const bool busy = c->isLoading() || c->isClearLoading();
    body_->show(busy, !c->userList().empty(), c->totalRecord());
    view_->setLoading(c->isLoading());
    clear_->setLoading(c->isClearLoading());
}
