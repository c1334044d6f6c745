#pragma once

#include <QString>
#include <optional>

#include "model/allSymbolListModelClass.h"
#include "model/exchangeListModelClass.h"

class SuccessTradeListController;

// What an opener sets on a new Trades window before it shows.
struct TradesPresets {
    // An IP address or device id the list searches for (the same-IP and same-device list); the load
    // then covers the last 7 days.
    QString searchText;
    // The Exchange and Symbols filters (the alerts fill both; the symbol-wise P&L report only the
    // symbol, by symbolId, symbolName and symbolTitle).
    std::optional<exchangeListModelClass::ExchangeData> exchange;
    std::optional<allSymbolListModelClass::GlobalSymbolData> symbol;
    // The opener loads the list itself: the window's own first load (1 s after opening) is skipped.
    bool isFirstLoadSkipped = false;
    // Runs getTradeList with isFromClear as soon as the window is open.
    bool loadAtOnce = false;
};

// The one Trades opener: records "Trades" as the open screen, registers a new
// SuccessTradeListController with the presets and shows its window titled "Trades"; `tools` shows the
// title bar's filter, spreadsheet and PDF buttons. Closes nothing first and checks nothing. The window
// is a report window: when it closes, whichever way, its controller is removed and the open-screen
// name goes back to the report window beneath it (or "Market Watch").
// Returns the registered controller (an already registered one is kept, without the presets).
SuccessTradeListController* openTradesWindow(const TradesPresets& presets, bool tools);

// The trade-details and bulk-trade alert openers: nothing while a market-watch order window is open.
// The registered Trades controller, a kept one too, takes the presets' exchange and symbol. Returns
// whether the window opened.
bool openTradesFromAlert(const TradesPresets& presets);

// The same-IP and same-device list's opener, `ip` being the address or device id: nothing while a
// market-watch order window is open, "Trades" is the open screen or an earlier call's window is still
// to come; otherwise the open window closes and the Trades window, with all title-bar buttons, opens
// 500 ms later.
void openTradesForSameIp(const QString& ip);
// A Trades window that opener asked for has not opened yet.
bool isSameIpOpenDue();
