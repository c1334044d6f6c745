#include <QPointer>

#include "core/AppCore.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/marketwatch/ScriptDetailPopUpScreen.h"
#include "ui/marketwatch/WatchWindows.h"
#include "ui/widgets/PopUpFunctions.h"

namespace popUpFunctions {

void showScriptDetailPopUp() {
    if (!AppCore::exists()) return;
    MarketWatchController* watch = AppCore::current().registry().find<MarketWatchController>();
    if (!watch) return;
    auto* view = new ScriptDetailPopUpScreen;
    view->build();
    Popup popup;
    popup.name = MarketWatchController::scriptDetailPopupName;
    popup.width = Length::widthPercent(45);
    popup.box = {.rounded = true, .white = true};
    popup.clearBarrier = true;
    popup.tapOutsideCloses = false;
    // The one place the window's flag and quote are put back, whichever way it goes.
    popup.onClose = [w = QPointer<MarketWatchController>(watch)] {
        if (w) w->onScriptDetailClosed();
    };
    QWidget* shown = showPopup(view, std::move(popup));
    // No window to show it in: the flag must not say it is open.
    if (!shown) {
        watch->onScriptDetailClosed();
        return;
    }
    // Opened by F5: typing picks the exchange here instead of going to the watch's type-ahead.
    focusFirstInputWhileOpen(shown);
}

}  // namespace popUpFunctions
