#pragma once

#include <QString>
#include <QStringList>

#include "core/BaseController.h"

// The controller of the user window; one is registered while that window is open. Its tab list comes
// with the user's profile, so a tab asked for before then changes nothing.
class UserDetailsPopUpController : public BaseController {
    Q_OBJECT
public:
    using BaseController::BaseController;

    QStringList tabTitles;
    int selectedTab = 0;
    QString selectedMenuName = QStringLiteral("Position");

    // Shows the tab at `index`; an index beyond the list changes nothing.
    void onMenuItemClecked(int index);
};
