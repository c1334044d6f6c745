#include "app/Screens.h"

#include "ui/shell/AboutUsPopUpScreen.h"
#include "ui/shell/ChangePasswordController.h"
#include "ui/shell/ChangePasswordScreen.h"
#include "ui/shell/DashboardController.h"
#include "ui/shell/DashboardScreen.h"
#include "ui/shell/MainContainerController.h"
#include "ui/shell/WindowEntries.h"

void registerScreens() {
    windowEntries::add(QStringLiteral("About"), {[](const QString&, bool) { popUpFunctions::showAboutUsPopup(); }});
    windowEntries::add(QStringLiteral("Change Password"),
                       {[](const QString&, bool) { popUpFunctions::showChangePasswordPopUp(); },
                        typeid(ChangePasswordController)});
    contentViews::add(MainContainerController::Dashboard, [] {
        auto* screen = new DashboardScreen;
        screen->build();
        return screen;
    });
}
