#include "core/MainState.h"

#include <algorithm>

void MainState::resetWindowState() {
    isGeneralPopupOpen = false;
    isAlertPopupOpen = false;
    isUserDetailPopupOpen = false;
    isPLSummaryRowPopupOpen = false;
    isChangePasswordPopupOpen = false;
    isLeverageUpdatePopupOpen = false;
    isAccountLimitPopupOpen = false;
    settlementPopupCount = 0;
    openPositionPopupCount = 0;
    plSummaryPopupCount = 0;
    tradeInfoPopupCount = 0;
    currentOpenedScreen = marketWatchScreen;
    isAllowDialogDragEvents.set(true);
    isFileDwonloading.set(false);
    dropdownLists.resetServerLists();
}

int MainState::addSocketInterface(QuoteCallback callback) {
    const int handle = ++lastSocketInterfaceHandle_;
    arrSocketInterface.push_back({handle, std::move(callback)});
    return handle;
}

void MainState::removeSocketInterface(int handle) {
    std::erase_if(arrSocketInterface, [handle](const QuoteCallbackEntry& e) { return e.handle == handle; });
}
