/*
 * Registers how windows and content views are made. A window entry pairs a title with an opener
 * and, where given, the type of the controller behind it; a content view pairs a
 * MainContainerController value with a function that makes a screen. Day followers name, per
 * controller type, what to run to catch up and which call outcomes lead to a reload. MyApp calls
 * registerScreens in its constructor, before any route is shown, so the code here must not count
 * on a route's controllers existing yet.
 */
#include "app/Screens.h"

#include "net/DayFollowers.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/MarketWatchScreen.h"
#include "ui/marketwatch/WatchWindows.h"
#include "ui/orders/TradeListController.h"
#include "ui/orders/TradeListScreen.h"
#include "ui/reports/ProfitAndLossScreen.h"
#include "ui/reports/UserWiseProfitAndLossScreen.h"
#include "ui/settings/NotificationSettingsScreen.h"
#include "ui/shell/AboutUsPopUpScreen.h"
#include "ui/shell/ChangePasswordController.h"
#include "ui/shell/ChangePasswordScreen.h"
#include "ui/shell/DashboardController.h"
#include "ui/shell/DashboardScreen.h"
#include "ui/shell/MainContainerController.h"
#include "ui/shell/ScreenRegistrations.h"
#include "ui/shell/WindowEntries.h"
#include "ui/userdetails/StandAloneWindow.h"
#include "ui/users/CreateUserScreen.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/ReportWindow.h"

using popUpFunctions::openReportWindow;

void registerScreens() {
    watchWindows::installOpeners();
    // The pop-up needs neither the title nor the tools flag, and the entry names no controller
    // type.
    windowEntries::add(QStringLiteral("About"), {[](const QString&, bool) { popUpFunctions::showAboutUsPopup(); }});
    windowEntries::add(
        QStringLiteral("Change Password"),
        {[](const QString&, bool) { popUpFunctions::showChangePasswordPopUp(); }, typeid(ChangePasswordController)});
    // The typeid must name the same controller as the opener's first template argument; the
    // compiler does not check that they agree. Naming the type creates no controller.
    windowEntries::add(
        QStringLiteral("Pending Orders"),
        {[](const QString& title, bool tools) { openReportWindow<TradeListController, TradeListScreen>(title, tools); },
         typeid(TradeListController)});
    // Catching up and the reload after an outcome marked Orders both end in reloadForEvent, so a
    // change to that method affects both.
    dayFollowers::add<tradeEventTargets::Kind::PendingOrders, TradeListController>(
        {.catchUp = [](TradeListController& c) { c.reloadForEvent(); },
         .outcomes = callKinds::Touch::Orders,
         .outcomeReload = [](TradeListController& c) { c.reloadForEvent(); }});
    windowEntries::add(QStringLiteral("Profit & Loss"),
                       {[](const QString& title, bool tools) {
                            openReportWindow<ProfitAndLossController, ProfitAndLossScreen>(title, tools);
                        },
                        typeid(ProfitAndLossController)});
    windowEntries::add(QStringLiteral("User wise Profit & Loss"),
                       {[](const QString& title, bool tools) {
                            openReportWindow<userWiseProfitAndLossController, userWiseProfitAndLossScreen>(title,
                                                                                                           tools);
                        },
                        typeid(userWiseProfitAndLossController)});
    // From here on the areas add their own windows, so their controllers and screens need not be
    // named here.
    registerTradesWindows();
    registerAuditTradeWindows();
    registerPositionWindows();
    registerManualOrderWindow();
    registerSymbolWiseReports();
    registerAccountReport();
    registerUserListWindows();
    registerSupportChatWindows();
    registerToolsWindows();
    registerReportWindows();
    registerUserDetailWindows();
    standAloneWindow::installOpeners();
    registerTradeAlertWindows();
    // The own profile holds the margin an order uses, and the balances the events keep.
    dayFollowers::add<MainContainerController>(
        {.catchUp = [](MainContainerController& c) { c.reloadOwnProfile(); },
         .outcomes = callKinds::Touch::Orders | callKinds::Touch::Balances,
         .outcomeReload = [](MainContainerController& c) { c.reloadOwnProfile(); }});
    // Names no catchUp, which therefore keeps its default; only outcomes marked WatchRows are
    // given a reload.
    dayFollowers::add<MarketWatchController>(
        {.outcomes = callKinds::Touch::WatchRows,
         .outcomeReload = [](MarketWatchController& c) { c.getSymbolListTabWise(); }});
    // Each call makes a new screen without passing a parent, so the receiver has to take it over.
    // build() is a separate step after construction and must come before the return, as nothing
    // here calls it later.
    contentViews::add(MainContainerController::MarketWatch, [] {
        auto* screen = new MarketWatchScreen;
        screen->build();
        return screen;
    });
    contentViews::add(MainContainerController::Dashboard, [] {
        auto* screen = new DashboardScreen;
        screen->build();
        return screen;
    });
    // The form's state is kept by CreateUserController, which the dashboard route registers, and
    // not by the screen made here.
    contentViews::add(MainContainerController::CreateUser, [] {
        auto* screen = new CreateUserScreen;
        screen->build();
        return screen;
    });
    contentViews::add(MainContainerController::NotificationSettings, [] {
        auto* screen = new NotificationSettingsScreen;
        screen->build();
        return screen;
    });
}
