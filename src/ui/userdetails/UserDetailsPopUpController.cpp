#include "ui/userdetails/UserDetailsPopUpController.h"

void UserDetailsPopUpController::onMenuItemClecked(int index) {
    if (index < 0 || index >= tabTitles.size()) return;
    selectedTab = index;
    selectedMenuName = tabTitles.at(index);
    update();
}
