/*
 * Adds the Account Report entry to the window registry, joining a callback that opens the report
 * window on demand with the type of the controller behind it.
 */
#include "ui/reports/ClientAccountReportScreen.h"
#include "ui/shell/ScreenRegistrations.h"
#include "ui/shell/WindowEntries.h"
#include "ui/widgets/ReportWindow.h"

void registerAccountReport() {
    windowEntries::add(QStringLiteral("Account Report"),
                       {[](const QString& title, bool tools) {
                            popUpFunctions::openReportWindow<ClientAccountReportController, ClientAccountReportScreen>(
                                title, tools);
                        },
                        typeid(ClientAccountReportController)});
}
