/*
 * Registers an opener for each report window under its title, together with the type of its
 * controller. No window is built here: the openers are lambdas that create the screen when they
 * are run, with the title and tools flag they are given. Windows described by a Differences go
 * through one shared helper, while Total Volume, Settlement and Bill Generate add their entries
 * directly because they open in their own ways.
 */
#include "ui/reports/ReportWindows.h"

#include "ui/reports/TotalVolumeScreen.h"
#include "ui/reports/AuditReportScreens.h"
#include "ui/reports/BillGenerateScreen.h"
#include "ui/reports/SettlementScreen.h"

#include "ui/shell/ScreenRegistrations.h"
#include "ui/shell/WindowEntries.h"
#include "ui/widgets/ReportWindow.h"

namespace {

// The opener keeps a reference to `d`, not a copy, so `d` has to outlive the registered entry;
// passing a temporary would leave the lambda dangling. The last argument is the negated filter
// flag: a window with a filter panel passes false.
template <class C, class Screen>
void rwAdd(const reportWindows::Differences& d) {
    windowEntries::add(d.title, {[&d](const QString& title, bool tools) {
                                     popUpFunctions::openReportWindow<C, Screen>(title, tools, !d.filter);
                                 },
                                 typeid(C)});
}

}  // namespace

void registerReportWindows() {
    rwAdd<TradeLogController, TradeLogScreen>(reportWindows::tradeLogs());
    rwAdd<LoginHistoryController, LoginHistoryScreen>(reportWindows::loginHistory());
    rwAdd<Billsummarycontroller, BillSummaryScreen>(reportWindows::billSummary());
    rwAdd<Intradayhistorycontroller, IntradayhistoryScreen>(reportWindows::intradayHistory());
    // The popup takes neither title nor tools flag, so this opener ignores both.
    windowEntries::add(TotalVolumeScreen::title, {[](const QString&, bool) { popUpFunctions::showTotalVolumePopup(); },
                                                  typeid(TotalVolumeController)});
    rwAdd<HistoryOfCreditController, HistoryOfCreditScreen>(reportWindows::creditHistory());
    rwAdd<Backofficeactivityreportcontroller, BackofficeactivityreportScreen>(
        reportWindows::backOfficeActivityReport());
    rwAdd<LogHistoryController, LogHistoryScreen>(reportWindows::activityReport());
    rwAdd<SameIPListController, SameIPListScreen>(reportWindows::sameIpList());
    rwAdd<BulkTradeController, BulkTradeScreen>(reportWindows::bulkTrades());
    rwAdd<TradeMarginController, TradeMarginScreen>(reportWindows::tradeMargin());
    rwAdd<ScriptMasterController, ScriptMasterScreen>(reportWindows::scriptMaster());
    rwAdd<UserScriptPositionTrackController, UserScriptPositionTrackScreen>(
        reportWindows::userScriptPositionTracking());
    // No Differences is passed here, so the title is spelled out and openReportWindow's third
    // argument keeps its default.
    windowEntries::add(QStringLiteral("Settlement"), {[](const QString& title, bool tools) {
                                                   popUpFunctions::openReportWindow<SettlementController,
                                                                                    SettlementScreen>(title, tools);
                                                 },
                                                 typeid(SettlementController)});
    windowEntries::add(QStringLiteral("Bill Generate"), {[](const QString& title, bool tools) {
                                                             billGenerateWindow::open(title, tools);
                                                         },
                                                         typeid(BillGenerateController)});
}
