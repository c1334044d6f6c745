#include "app/Pages.h"

#include "app/AppWindow.h"
#include "core/AppCore.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/MarketWatchKeys.h"
#include "ui/orders/PositionKeys.h"
#include "ui/shell/MainContainerController.h"
#include "ui/shell/MainContainerScreen.h"
#include "ui/shell/SignInController.h"
#include "ui/shell/SignInScreen.h"
#include "ui/settings/NotificationSettingsController.h"
#include "ui/users/CreateUserController.h"

namespace Pages {

std::vector<Page> pages() {
    return {
        {
            routes::signIn,
            [](RouteScope& scope) { scope.put(std::make_unique<SignInController>()); },
            [](AppCore& core) { return new SignInScreen(core.registry().find<SignInController>()); },
            [](AppWindow& window) {
                window.useFixedSize({SignInScreen::windowWidth, SignInScreen::windowHeight});
                // Every way back to sign-in (start, logout, forced logout) puts the small window in the
                // middle again, not where the main window's corner was.
                window.centreLater(AppCore::current().settings().windowCentreDelayMs);
            },
        },
        {
            routes::dashboard,
            [](RouteScope& scope) {
                scope.put(std::make_unique<MarketWatchController>());
                scope.lazyPut<MainContainerController>([] {
                    auto main = std::make_unique<MainContainerController>();
                    marketWatchKeys::attach(*main);
                    positionKeys::attach(*main);
                    return main;
                });
                // The create/edit user form's state lives as long as the main window.
                scope.put(std::make_unique<CreateUserController>());
                // The notification switches load once per main window and stay with it.
                scope.put(std::make_unique<NotificationSettingsController>());
            },
            [](AppCore& core) { return new MainContainerScreen(core.registry().find<MainContainerController>()); },
            [](AppWindow& window) { window.useMainWindowSize(); },
        },
    };
}

}  // namespace Pages
