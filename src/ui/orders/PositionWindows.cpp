/*
 * Makes the Net Position window known by its title and ties its controller to net position events
 * and order outcomes.
 */
#include "net/DayFollowers.h"
#include "ui/orders/PositionController.h"
#include "ui/orders/PositionScreen.h"
#include "ui/shell/ScreenRegistrations.h"
#include "ui/shell/WindowEntries.h"
#include "ui/widgets/ReportWindow.h"

void registerPositionWindows() {
    // The typeid must name the controller type that the opener is given.
    windowEntries::add(QStringLiteral("Net Position"),
                       {[](const QString& title, bool tools) {
                            popUpFunctions::openReportWindow<PositionController, PositionScreen>(title, tools);
                        },
                        typeid(PositionController)});
    // Both callbacks run the same reloadForEvent on the controller.
    dayFollowers::add<tradeEventTargets::Kind::NetPositions, PositionController>(
        {.catchUp = [](PositionController& c) { c.reloadForEvent(); },
         .outcomes = callKinds::Touch::Orders,
         .outcomeReload = [](PositionController& c) { c.reloadForEvent(); }});
}
