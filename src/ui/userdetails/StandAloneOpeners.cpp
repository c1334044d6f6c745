/*
 * Connects the pop-up openers for the profit-and-loss summary, open positions and settlement to
 * the windows that implement them, so callers go through popUpFunctions and need not include those
 * screens.
 */
#include "ui/userdetails/OpenPositionPopUpScreen.h"
#include "ui/userdetails/SettlementPopUpScreen.h"
#include "ui/userdetails/StandAloneWindow.h"
#include "ui/userdetails/UserWindowOpeners.h"
#include "ui/userdetails/UserWisePLSummaryPopUpScreen.h"

namespace standAloneWindow {

void installOpeners() {
    // The user window's opener is installed by its own area: it stays as it is.
    popUpFunctions::UserWindowOpeners openers = popUpFunctions::setUserWindowOpeners({});
    openers.plSummary = [](const popUpFunctions::PLSummaryArgs& a) {
        UserWisePLSummaryPopUpScreen::open(a.role, a.userId, a.userName, a.isFromGridRow);
    };
    openers.openPosition = [](const popUpFunctions::OpenPositionArgs& a) {
        OpenPositionPopUpScreen::open(a.symbolId, a.userId, a.exchangeId);
    };
    openers.settlement = [](const popUpFunctions::SettlementArgs& a) { SettlementPopUpScreen::open(a); };
    // Setting an empty set earlier returned the installed openers, and until this call none are
    // installed. Leaving it out would lose the other openers as well as the three added here.
    popUpFunctions::setUserWindowOpeners(std::move(openers));
}

}  // namespace standAloneWindow
