/*
 * Registers each audit list window twice, once under its title so it can be opened and once as a
 * follower that reloads its list on order outcomes.
 */
#include "net/DayFollowers.h"
#include "ui/orders/AuditTradeListController.h"
#include "ui/orders/AuditTradeListScreen.h"
#include "ui/shell/ScreenRegistrations.h"
#include "ui/shell/WindowEntries.h"
#include "ui/widgets/ReportWindow.h"

namespace {

template <class C, class Screen>
void atwAdd(const auditTradeLists::Differences& d) {
    // The opener keeps d by reference, so d must outlive the entry; passing a temporary would
    // leave it dangling. Buttons need both flags: tools true with d.tools false opens without
    // them.
    windowEntries::add(d.title, {[&d](const QString& title, bool tools) {
                                     // The Deleted Trades window never has title-bar buttons.
                                     popUpFunctions::openReportWindow<C, Screen>(title, tools && d.tools);
                                 },
                                 typeid(C)});
    dayFollowers::add<C>({.outcomes = callKinds::Touch::Orders, .outcomeReload = [](C& c) { c.reloadForEvent(); }});
}

}  // namespace

void registerAuditTradeWindows() {
    atwAdd<ManualTradesController, ManualTradesScreen>(auditTradeLists::manualTrades());
    atwAdd<DeletedTeadesController, DeletedTeadesScreen>(auditTradeLists::deletedTrades());
    atwAdd<RejectionLogController, RejectionLogScreen>(auditTradeLists::rejectionLog());
}
