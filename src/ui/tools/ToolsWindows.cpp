/*
 * Ties the titles of the Tools windows to the functions that open them, mostly together with the
 * controller type behind the window. Registering creates no window: the list windows get their
 * controller and screen from twOpenList when their entry runs, while the others go through their
 * own popup functions. It also installs the opener through which tradeEventTargets can show an
 * announcement.
 */
#include "core/TradeEventTargets.h"
#include "ui/shell/ScreenRegistrations.h"
#include "ui/shell/WindowEntries.h"
#include "ui/tools/AnnouncementPopUpScreen.h"
#include "ui/tools/MarketTimingScreen.h"
#include "ui/tools/MessageListScreens.h"
#include "ui/tools/RulesPopUpScreen.h"
#include "ui/tools/ScriptQuantityScreen.h"
#include "ui/tools/ShortcutScreen.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/ReportWindow.h"

namespace {

// A list window of the Tools menu: its new controller and its screen in the report-window frame,
// whose title bar has only the close button.
template <class C, class Screen>
void twOpenList(const QString& title) {
    // The controller goes in first so that the screen can find it while it is being built.
    popUpFunctions::registerController<C>();
    auto* screen = new Screen;
    screen->build();
    popUpFunctions::generalContainerPopup(title, screen, {.controller = typeid(C)});
}

}  // namespace

void registerToolsWindows() {
    windowEntries::add(AnnouncementlistScreen::title,
                       {[](const QString& title, bool) { twOpenList<AnnouncementListController, AnnouncementlistScreen>(title); },
                        typeid(AnnouncementListController)});
    windowEntries::add(MessagesScreen::title,
                       {[](const QString& title, bool) { twOpenList<MessagesController, MessagesScreen>(title); },
                        typeid(MessagesController)});
    // The title passed in is ignored, since the popup takes its name from the same
    // ShortcutScreen::title.
    windowEntries::add(ShortcutScreen::title,
                       {[](const QString&, bool) { popUpFunctions::showAppShortcutPopup(); }, typeid(ShortcutController)});
    // This entry names no controller type, unlike the others here.
    windowEntries::add(RulesPopUpScreen::title, {[](const QString&, bool) { popUpFunctions::showRulesPopup(); }});
    tradeEventTargets::openers().showAnnouncementPopup = [](const QString& text) {
        popUpFunctions::showAnnouncementPopup(text);
    };
    // Title and type come from the report's description, and this is the one entry that passes the
    // tools flag on to its window.
    windowEntries::add(reportWindows::scriptQuantity().title,
                       {[](const QString& title, bool tools) {
                            popUpFunctions::openReportWindow<ScriptQuantityController, ScriptQuantityScreen>(title,
                                                                                                             tools);
                        },
                        typeid(ScriptQuantityController)});
    windowEntries::add(
        MarketTimingScreen::title,
        {[](const QString&, bool) { popUpFunctions::showMarketTimingPopup(); }, typeid(MarketTimingController)});
}
