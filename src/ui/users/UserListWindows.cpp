/*
 * Opens the User List, In-Active User List and Search User windows and registers them with the
 * rest of the program. The User List and Search User share one registered UserListController, so
 * their frames are kept in a list. The window stack's popupClosed signal takes a frame off that
 * list, and the controller is removed with the last one. Closing the User List for the EDIT step
 * is the exception: a flag keeps the controller then.
 */
#include "ui/users/UserListWindows.h"

#include <QPointer>
#include <algorithm>
#include <vector>

#include "core/AppCore.h"
#include "net/DayFollowers.h"
#include "ui/shell/ScreenRegistrations.h"
#include "ui/shell/WindowEntries.h"
#include "ui/users/CreateUserController.h"
#include "ui/users/InActiveUserListController.h"
#include "ui/users/InActiveUserListScreen.h"
#include "ui/users/SearchUserScreen.h"
#include "ui/users/UserListController.h"
#include "ui/users/UserListScreen.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/WindowStack.h"

namespace userListWindows {

namespace {

// A window showing the registered UserListController: the User List itself or Search User.
struct UserListFrame {
    // Used for comparing addresses when a window closes, so it still matches after `live` has
    // turned null. Calls on the window go through `live`.
    QWidget* raw = nullptr;
    QPointer<QWidget> live;
    bool isSearchUser = false;
};

std::vector<UserListFrame>& userListFrames() {
    static std::vector<UserListFrame> frames;
    return frames;
}

// Set while the EDIT step closes the User List: its controller stays for the form.
bool userListKeepOnClose = false;

// The last of these windows takes the controller with it, unless the EDIT step closes it.
void userListFrameClosed(QWidget* content) {
    auto& frames = userListFrames();
    const auto at =
        std::find_if(frames.begin(), frames.end(), [content](const UserListFrame& f) { return f.raw == content; });
    // popupClosed reports other windows of the stack too; those not listed here are ignored.
    if (at == frames.end()) return;
    // Erased before the check below, so an empty list means this was the last one. With the User
    // List and Search User both open, the first close leaves one entry and the controller stays;
    // the second close removes it.
    frames.erase(at);
    if (userListKeepOnClose || !frames.empty() || !AppCore::exists()) return;
    AppCore::current().registry().remove<UserListController>();
}

void userListWatch(QWidget* frame, bool isSearchUser) {
    if (!frame) return;
    static QPointer<WindowStack> watched;
    WindowStack* stack = WindowStack::current();
    // Connects once per stack, however many windows are opened on it. A new stack differs from the
    // remembered one and gets its own connection.
    if (stack && watched != stack) {
        watched = stack;
        QObject::connect(stack, &WindowStack::popupClosed, stack,
                         [](QWidget* content) { userListFrameClosed(content); });
    }
    userListFrames().push_back({frame, frame, isSearchUser});
}

}  // namespace

UserListController* openUserList(Icons icons) {
    UserListController* controller = popUpFunctions::registerController<UserListController>();
    // The title bar's buttons keep this guarded pointer, so a click after the controller's removal
    // does nothing.
    QPointer<UserListController> owner(controller);
    auto* screen = new UserListScreen;
    screen->build();
    popUpFunctions::GeneralOptions options;
    // FilterOnly gets the filter button alone, All adds PDF and Excel, and None gets none of the
    // three.
    if (icons != Icons::None) {
        options.isFilterAvailable = true;
        options.filterClick = [owner] {
            if (owner) owner->onCLickFilter();
        };
    }
    if (icons == Icons::All) {
        options.pdfClick = [owner] {
            if (owner) owner->onClickPDF();
        };
        options.excelClick = [owner] {
            if (owner) owner->onClickExcel();
        };
    }
    // Tracked so that closing the window can remove the controller; false marks it as the User
    // List, which closeUserListKeepingController closes.
    userListWatch(popUpFunctions::generalContainerPopup(userListTitle, screen, options), false);
    return controller;
}

InActiveUserListController* openInActiveUserList() {
    // No exports and no filter: the title bar has only its close button.
    auto* controller = popUpFunctions::registerController<InActiveUserListController>();
    auto* screen = new InActiveUserListScreen;
    screen->build();
    popUpFunctions::generalContainerPopup(inActiveTitle, screen, {.controller = typeid(InActiveUserListController)});
    return controller;
}

UserListController* openSearchUser() {
    UserListController* controller = popUpFunctions::registerController<UserListController>();
    // The close rule removes the controller registered here by this name.
    if (AppCore::exists()) AppCore::current().state().currentOpenedScreen = userListTitle;
    auto* screen = new SearchUserScreen;
    userListWatch(popUpFunctions::generalContainerPopup(searchUserTitle, screen,
                                                        {.width = popUpFunctions::Length::widthPercent(30)}),
                  true);
    return controller;
}

// True for a Search User window as well, since both kinds are in the list. A frame must still
// exist and be open on the current stack.
bool isUserListShown() {
    WindowStack* stack = WindowStack::current();
    if (!stack) return false;
    return std::any_of(userListFrames().begin(), userListFrames().end(),
                       [stack](const UserListFrame& f) { return f.live && stack->isOpen(f.live); });
}

void closeUserListKeepingController() {
    WindowStack* stack = WindowStack::current();
    if (!stack) return;
    // The frames are copied first because closing one erases its entry from userListFrames, which
    // would upset a loop over that list. Search User windows are left open.
    std::vector<QPointer<QWidget>> lists;
    for (const UserListFrame& f : userListFrames()) {
        if (!f.isSearchUser && f.live) lists.push_back(f.live);
    }
    // userListFrameClosed reads this flag. It is set around these closes alone, so a later
    // ordinary close removes the controller again.
    userListKeepOnClose = true;
    for (const QPointer<QWidget>& frame : lists) {
        // Checked again, as a frame may have been destroyed while an earlier one was closing.
        if (frame) stack->close(frame);
    }
    userListKeepOnClose = false;
}

}  // namespace userListWindows

void registerUserListWindows() {
    using namespace userListWindows;
    // An entry opened without tools has no filter or export buttons.
    windowEntries::add(userListTitle,
                       {[](const QString&, bool tools) { openUserList(tools ? Icons::All : Icons::None); },
                        typeid(UserListController)});
    windowEntries::add(inActiveTitle,
                       {[](const QString&, bool) { openInActiveUserList(); }, typeid(InActiveUserListController)});
    windowEntries::add(searchUserTitle, {[](const QString&, bool) { openSearchUser(); }, typeid(UserListController)});
    // Both lists ask to be reloaded after outcomes that touch balances or users, as either can
    // change what their rows show.
    dayFollowers::add<UserListController>({.outcomes = callKinds::Touch::Balances | callKinds::Touch::Users,
                                           .outcomeReload = [](UserListController& c) { c.reloadForEvent(); }});
    dayFollowers::add<InActiveUserListController>(
        {.outcomes = callKinds::Touch::Balances | callKinds::Touch::Users,
         .outcomeReload = [](InActiveUserListController& c) { c.reloadForEvent(); }});
    CreateUserController::userListReloadHook() = [] {
        if (!AppCore::exists()) return;
        // Updates a list that is already registered; without one there is nothing to refresh, and
        // none is created.
        if (auto* list = AppCore::current().registry().find<UserListController>()) list->updateUser();
    };
    CreateUserController::userListOpenHook() = [] {
        // The screen's name is set before the list is opened and the window kind is published
        // after it. The list comes up with its filter button but without the exports.
        if (AppCore::exists()) AppCore::current().state().currentOpenedScreen = userListTitle;
        openUserList(Icons::FilterOnly);
        if (WindowStack* stack = WindowStack::current()) stack->publish(MainState::WindowKind::Report);
    };
}
