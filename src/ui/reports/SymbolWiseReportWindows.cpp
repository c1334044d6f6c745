/*
 * Registers the two symbol-wise report windows under their titles, each entry pairing a function
 * that opens the window with the typeid of its controller.
 */
#include "ui/reports/SymbolWisePLScreen.h"
#include "ui/reports/SymbolWisePositionReportScreen.h"
#include "ui/shell/ScreenRegistrations.h"
#include "ui/shell/WindowEntries.h"
#include "ui/widgets/ReportWindow.h"

void registerSymbolWiseReports() {
    windowEntries::add(
        QStringLiteral("Symbol Wise Position Report"),
        {[](const QString& title, bool tools) {
             // No window is made at registration; the controller and the screen come into play
             // when the entry is called.
             popUpFunctions::openReportWindow<SymbolWisePositionReportController, SymbolWisePositionReportScreen>(
                 title, tools);
         },
         typeid(SymbolWisePositionReportController)});
    windowEntries::add(QStringLiteral("Symbol Wise PL"),
                       {[](const QString& title, bool tools) {
                            popUpFunctions::openReportWindow<SymbolWisePLController, SymbolWisePLScreen>(title, tools);
                        },
                        typeid(SymbolWisePLController)});
}
