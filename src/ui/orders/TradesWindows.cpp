/*
 * Opens the Trades window for its different callers and registers how it is opened and reloaded
 * elsewhere in the program. Each opener ends in openTradesWindow, which registers the controller
 * before it creates the screen and shows the popup. The alert opener and the same-IP opener add
 * their own conditions first. The same-IP opener also waits on a named timer owned by AppCore, and
 * that timer is the only record that a window is still to come.
 */
#include "ui/orders/TradesWindows.h"

#include <QPointer>
#include <QTimer>

#include "core/AppCore.h"
#include "core/ScreenIds.h"
#include "net/DayFollowers.h"
#include "ui/marketwatch/MarketWatchController.h"
#include "ui/orders/SuccessTradeListController.h"
#include "ui/orders/SuccessTradeListScreen.h"
#include "ui/shell/ScreenRegistrations.h"
#include "ui/shell/WindowEntries.h"
#include "ui/widgets/PopUpFunctions.h"

namespace {

constexpr int twReopenDelayMs = 500;
// isSameIpOpenDue finds the waiting timer by this object name, so the setter and the search must
// use the same text.
const QString twReopenTimer = QStringLiteral("sameIpReopen");

// Without a registered market-watch controller there can be no order window, and the answer is
// false.
bool twOrderWindowOpen() {
    auto* watch = AppCore::current().registry().find<MarketWatchController>();
    return watch && watch->orderWindowType != MarketWatchController::noOrderWindow;
}

}  // namespace

SuccessTradeListController* openTradesWindow(const TradesPresets& presets, bool tools) {
    AppCore& app = AppCore::current();
    app.state().currentOpenedScreen = ScreenTitles::trades;
    // This has to be read before registerController runs; afterwards a controller is registered in
    // either case and a new one could not be told from a kept one.
    const bool fresh = !app.registry().isRegistered<SuccessTradeListController>();
    // The presets are in place before onInit runs, so the delayed first load sees them.
    auto made = std::make_unique<SuccessTradeListController>(presets.searchText);
    made->isFirstLoadSkipped = presets.isFirstLoadSkipped;
    if (presets.exchange) made->selectedExchange.set(*presets.exchange);
    if (presets.symbol) made->selectedSymbol.set(*presets.symbol);
    SuccessTradeListController* controller =
        popUpFunctions::registerController<SuccessTradeListController>(std::move(made));
    // The title-bar callbacks can outlive the controller, so each checks this guarded pointer
    // before it calls.
    QPointer<SuccessTradeListController> owner(controller);
    auto* screen = new SuccessTradeListScreen;
    screen->build();
    popUpFunctions::generalContainerPopup(ScreenTitles::trades, screen,
                                          {.excelClick =
                                               [owner] {
                                                   if (owner) owner->onClickExcel();
                                               },
                                           .filterClick =
                                               [owner] {
                                                   if (owner) owner->onCLickFilter();
                                               },
                                           .pdfClick =
                                               [owner] {
                                                   if (owner) owner->onClickPDF();
                                               },
                                           .isFilterAvailable = tools,
                                           .controller = typeid(SuccessTradeListController)});
    // Only a newly registered controller loads here; a kept one holds its rows and did not receive
    // these presets.
    if (fresh && presets.loadAtOnce) controller->getTradeList(true);
    return controller;
}

// The window opens without the title bar's tools. For a new controller the two filters are simply
// set a second time to the same values.
bool openTradesFromAlert(const TradesPresets& presets) {
    if (twOrderWindowOpen()) return false;
    SuccessTradeListController* controller = openTradesWindow(presets, false);
    // A Trades window already open keeps its controller, which takes the alert's filters too (its
    // rows stay until its next load).
    if (presets.exchange) controller->selectedExchange.set(*presets.exchange);
    if (presets.symbol) controller->selectedSymbol.set(*presets.symbol);
    return true;
}

void openTradesForSameIp(const QString& ip) {
    // A second tap before the window came opens nothing more.
    if (twOrderWindowOpen() || isSameIpOpenDue()) return;
    AppCore& app = AppCore::current();
    if (app.state().currentOpenedScreen == ScreenTitles::trades) return;
    // The open popup closes now, before the wait starts, so the new window does not come up on top
    // of it.
    if (app.state().isGeneralPopupOpen) popUpFunctions::runCloseRule();
    // A timer of the run's own, so whether the window is still to come can be told.
    auto* due = new QTimer(&app);
    due->setObjectName(twReopenTimer);
    due->setSingleShot(true);
    // The timer is its own context and a child of AppCore, so nothing fires once the core is gone.
    // The text is captured by value because the caller's string may not last until then.
    QObject::connect(due, &QTimer::timeout, due, [due, ip] {
        due->deleteLater();
        openTradesWindow({.searchText = ip}, true);
    });
    due->start(twReopenDelayMs);
}

bool isSameIpOpenDue() {
    for (const QTimer* due : AppCore::current().findChildren<QTimer*>(twReopenTimer, Qt::FindDirectChildrenOnly))
        if (due->isActive()) return true;
    return false;
}

void registerTradesWindows() {
    // An entry opened by its title starts with empty presets: no search text, no filters, and the
    // window's own first load stays on.
    windowEntries::add(ScreenTitles::trades, {[](const QString&, bool tools) { openTradesWindow({}, tools); },
                                              typeid(SuccessTradeListController)});
    // Both hooks lead to reloadForEvent, so catching up and the outcome of an order call refresh
    // the list in the same way.
    dayFollowers::add<tradeEventTargets::Kind::Trades, SuccessTradeListController>(
        {.catchUp = [](SuccessTradeListController& c) { c.reloadForEvent(); },
         .outcomes = callKinds::Touch::Orders,
         .outcomeReload = [](SuccessTradeListController& c) { c.reloadForEvent(); }});
}
