#pragma once

#include <QString>

class UserListController;
class InActiveUserListController;

// The user-list windows' openers. The User List's windows (and Search User, a view of the same
// controller) remove the registered UserListController when the last of them closes, unless the
// EDIT step closed it to move the user into the form.
namespace userListWindows {

inline const QString userListTitle = QStringLiteral("User List");
inline const QString inActiveTitle = QStringLiteral("In-Active User List");
inline const QString searchUserTitle = QStringLiteral("Search User");

// Which title-bar icons the User List window gets and what they do.
enum class Icons {
    All,         // Users > User List: PDF, spreadsheet and filter
    None,        // the tool bar: none (the filter panel is open at start and cannot be reopened)
    FilterOnly,  // the create/edit form: the filter works, PDF and spreadsheet do nothing
};

UserListController* openUserList(Icons icons);
InActiveUserListController* openInActiveUserList();
// Registers a UserListController (its start-up runs, unseen) and opens the Search User window.
UserListController* openSearchUser();

// Whether a User List or Search User window shows the registered UserListController.
bool isUserListShown();
// Closes the User List windows, leaving their controller registered and the open-screen name
// "User List".
void closeUserListKeepingController();

}  // namespace userListWindows
