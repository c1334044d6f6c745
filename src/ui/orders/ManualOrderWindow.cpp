/*
 * Adds the Manual Order entry to the window list and opens the form when that entry is chosen. The
 * controller is registered first, then the screen is built and handed to a popup frame.
 */
#include <QPointer>

#include "core/AppCore.h"
#include "ui/orders/ManualOrderScreen.h"
#include "ui/orders/manualOrderController.h"
#include "ui/shell/ScreenRegistrations.h"
#include "ui/shell/WindowEntries.h"
#include "ui/widgets/PopUpFunctions.h"

namespace {

// The report-window frame without its tools; closing it removes the controller.
void openManualOrderWindow(const QString& title) {
    popUpFunctions::registerController<manualOrderController>();
    auto* screen = new ManualOrderScreen;
    screen->build();
    // With no popup shown there is no closing to remove the controller, so a failed opening
    // removes it here.
    if (!popUpFunctions::generalContainerPopup(title, screen, {.controller = typeid(manualOrderController)}))
        AppCore::current().registry().remove<manualOrderController>();
}

}  // namespace

void registerManualOrderWindow() {
    windowEntries::add(ManualOrderScreen::title, {[](const QString& title, bool) { openManualOrderWindow(title); },
                                                  typeid(manualOrderController)});
}
