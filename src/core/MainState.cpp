/*
 * Keeps the shared window flags, counts and open-screen name in step with what is reported about
 * the windows, and holds the list of quote callbacks. A window kind is mapped to the one field it
 * owns, and the change is written through that mapping; report windows have a call of their own. A
 * reset puts all of these window values back to those of no window open.
 */
#include "core/MainState.h"

#include <algorithm>

#include "model/myUserListModelClass.h"

std::int64_t MainState::ownRole() const { return ownProfile && ownProfile->role ? ownProfile->role->toInt() : 0; }

void MainState::resetWindowState() {
    isGeneralPopupOpen = false;
    isAlertPopupOpen = false;
    isUserDetailPopupOpen = false;
    isPLSummaryRowPopupOpen = false;
    isChangePasswordPopupOpen = false;
    isLeverageUpdatePopupOpen = false;
    isAccountLimitPopupOpen = false;
    isUserAccessUpdatePopupOpen = false;
    settlementPopupCount = 0;
    openPositionPopupCount = 0;
    plSummaryPopupCount = 0;
    tradeInfoPopupCount = 0;
    selectedUserForUserDetailPopupParentID = -1;
    currentOpenedScreen = marketWatchScreen;
    isAllowDialogDragEvents.set(true);
    isFileDwonloading.set(false);
    dropdownLists.resetServerLists();
}

namespace {

// The flag or count of a kind; null for kinds without one.
struct KindState {
    bool* flag = nullptr;
    int* count = nullptr;
};

KindState stateOf(MainState& s, MainState::WindowKind kind) {
    using K = MainState::WindowKind;
    switch (kind) {
        case K::ChangePassword: return {&s.isChangePasswordPopupOpen};
        case K::LeverageUpdate: return {&s.isLeverageUpdatePopupOpen};
        case K::AccountLimit: return {&s.isAccountLimitPopupOpen};
        case K::UserAccessUpdate: return {&s.isUserAccessUpdatePopupOpen};
        case K::UserDetail: return {&s.isUserDetailPopupOpen};
        case K::PLSummaryRow: return {&s.isPLSummaryRowPopupOpen};
        case K::Alert: return {&s.isAlertPopupOpen};
        case K::Settlement: return {nullptr, &s.settlementPopupCount};
        case K::OpenPosition: return {nullptr, &s.openPositionPopupCount};
        case K::PLSummary: return {nullptr, &s.plSummaryPopupCount};
        case K::TradeInfo: return {nullptr, &s.tradeInfoPopupCount};
        // A report's flag and screen name are set by reportWindowsChanged, so a change of these
        // kinds writes nothing here.
        case K::Report:
        case K::DownloadProgress:
        case K::Other: return {};
    }
    return {};
}

}  // namespace

void MainState::windowsOfKindChanged(WindowKind kind, int open) {
    const KindState k = stateOf(*this, kind);
    // With two windows of a kind open, closing one gives open = 1 and the flag stays true; it
    // falls at 0.
    if (k.flag) *k.flag = open > 0;
    if (k.count) *k.count = open;
}

void MainState::reportWindowsChanged(const std::optional<QString>& topReport) {
    isGeneralPopupOpen = topReport.has_value();
    currentOpenedScreen = topReport.value_or(marketWatchScreen);
}

int MainState::addSocketInterface(QuoteCallback callback) {
    // Handles start at 1 and are not given out again after a removal, so an old handle cannot
    // remove a newer callback.
    const int handle = ++lastSocketInterfaceHandle_;
    arrSocketInterface.push_back({handle, std::move(callback)});
    return handle;
}

void MainState::removeSocketInterface(int handle) {
    // An unknown handle matches no entry and changes nothing.
    std::erase_if(arrSocketInterface, [handle](const QuoteCallbackEntry& e) { return e.handle == handle; });
}
