/*
 * Opens the market watch's pop-ups and lowers the script info flag when they close. installOpeners
 * hands four of the show functions to static members of MarketWatchController, so the watch can
 * open its windows through them. The openers build a screen and pass it to showPopup with its size
 * and closing rules. The watch controller is looked up in the registry anew each time instead of
 * being stored, so the functions that use it check for null first.
 */
#include "ui/marketwatch/WatchWindows.h"

#include <QWidget>

#include "core/AppCore.h"
#include "ui/columns/MarketColumnController.h"
#include "ui/columns/marketColumnScreen.h"
#include "ui/marketwatch/AddAlertPopUpScreen.h"
#include "ui/marketwatch/ChartPopUpScreen.h"
#include "ui/marketwatch/FontChangeController.h"
#include "ui/marketwatch/FontChangeScreen.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/ScriptInfoPopUpScreen.h"
#include "ui/widgets/PopUpFunctions.h"
#include "ui/widgets/WindowStack.h"

namespace {

// exists() is asked before current(), so a call made with no AppCore gives null instead of
// reaching for it.
MarketWatchController* watchWindowsWatch() {
    return AppCore::exists() ? AppCore::current().registry().find<MarketWatchController>() : nullptr;
}

// The script info flag has one owner: the window's close hook, whichever way it closes.
void watchWindowsScriptClosed() {
    if (MarketWatchController* watch = watchWindowsWatch()) {
        // The flag goes down before update(), so whatever refreshes on it sees the window as
        // closed.
        watch->isScriptPopupOpen = false;
        watch->update();
    }
}

}  // namespace

namespace popUpFunctions {

void showMarketColumnPopUp() {
    // A fresh chooser each time, so it starts from the watch's current order.
    AppCore::current().registry().remove<MarketColumnController>();
    // The old controller has to be removed first: registering alone would leave a chooser with its
    // earlier state in place, the very behaviour showFontChangePopup relies on.
    registerController<MarketColumnController>();
    // A tap outside does not close this window, so a stray click cannot discard a half-made column
    // choice. The controller's type is passed along with the window, which the font window leaves
    // out because its controller is to stay.
    showPopup(new marketColumnScreen, {.name = QStringLiteral("marketColumnScreen"),
                                       .width = Length::widthPercent(20),
                                       .height = Length::heightPercent(40),
                                       .box = {.border = true, .white = true},
                                       .clearBarrier = true,
                                       .tapOutsideCloses = false,
                                       .controller = std::type_index(typeid(MarketColumnController))});
}

void showFontChangePopup() {
    // Kept for the session once made, so the choices persist; the window does not remove it.
    registerController<FontChangeController>();
    // No controller entry is given here, in line with the controller outliving the window.
    showPopup(new FontChangeScreen, {.name = QStringLiteral("FontChangeScreen"),
                                     .width = Length::px(535),
                                     .height = Length::px(400),
                                     .box = {.border = true, .white = true},
                                     .tapOutsideCloses = false});
}

void showScriptInfoPopup() {
    // A tap outside closes this window without passing through closeSteps, so onClose is needed to
    // lower isScriptPopupOpen; without it the flag would stay up.
    showPopup(new MArketWatchScriptInfoPopUpScreen, {.name = MArketWatchScriptInfoPopUpScreen::popupName,
                                                     .width = Length::px(500),
                                                     .height = Length::px(480),
                                                     .box = {.white = true},
                                                     .tapOutsideCloses = true,
                                                     .onClose = watchWindowsScriptClosed});
}

void showChartPopup() {
    const MarketWatchController* watch = watchWindowsWatch();
    // A chart needs a symbol: with no row selected since the watch loaded nothing opens.
    if (!watch || !watch->selectedSymbolData) return;
    showPopup(new ChartPopUpScreen, {.name = QStringLiteral("ChartPopUpScreen"),
                                     .width = Length::widthPercent(90),
                                     .height = Length::heightPercent(80),
                                     .box = {.white = true},
                                     .tapOutsideCloses = true});
}

void showAddAlertPopup() {
    const MarketWatchController* watch = watchWindowsWatch();
    // The same condition as for the chart: without a watch or a selected tab symbol the call does
    // nothing, and no screen is created.
    if (!watch || !watch->selectedSymbolData) return;
    showPopup(new AddAlertPopUpScreen, {.name = QStringLiteral("AddAlertPopUpScreen"),
                                        .width = Length::px(300),
                                        .height = Length::px(140),
                                        .box = {.rounded = true, .white = true},
                                        .tapOutsideCloses = true});
}

}  // namespace popUpFunctions

namespace watchWindows {

// The watch and the window stack are checked separately, so a missing watch does not stop the
// window from closing.
void closeSteps(QWidget* window) {
    if (MarketWatchController* watch = watchWindowsWatch()) {
        watch->isScriptPopupOpen = false;
        watch->update();
    }
    if (WindowStack* stack = WindowStack::current()) stack->close(window);
}

// Needs to run before the watch uses its openers. Running it again only assigns the same
// functions.
void installOpeners() {
    MarketWatchController::columnChooserOpener = popUpFunctions::showMarketColumnPopUp;
    MarketWatchController::fontWindowOpener = popUpFunctions::showFontChangePopup;
    MarketWatchController::scriptInfoOpener = popUpFunctions::showScriptInfoPopup;
    MarketWatchController::chartOpener = popUpFunctions::showChartPopup;
}

}  // namespace watchWindows
