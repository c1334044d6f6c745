#pragma once

#include "model/myUserListModelClass.h"

// The account-limit, leverage and access pop-ups opened from a user list row. Each opener takes its
// own copy of the row's record: the list may grow or reload while the pop-up is open.
namespace popUpFunctions {

void showAccountLimitPopUp(const myUserListModelClass::UserData& user);
void showLeverageUpdatePopUp(const myUserListModelClass::UserData& user);
void showUserAccessUpdatePopUp(const myUserListModelClass::UserData& user);

}  // namespace popUpFunctions
