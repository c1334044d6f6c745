#pragma once

// The openers of the market watch's own windows, shown over the main window.
namespace popUpFunctions {

// The column chooser of the watch's grid.
void showMarketColumnPopUp();
// The watch's font window.
void showFontChangePopup();
// The selected row's contract details.
void showScriptInfoPopup();
// The chart of the selected tab symbol.
void showChartPopup();
// A price alert for the selected row's contract.
void showAddAlertPopup();
// The market picture of the row the F5 key took.
void showScriptDetailPopUp();

}  // namespace popUpFunctions

class QWidget;

namespace watchWindows {

// The close button of the chart and script info windows: the script info flag down, the watch
// refreshed, and the window holding `window` closed (found in the window stack, not the top-most).
void closeSteps(QWidget* window);
// Hands the watch's menu and chart openers the windows above.
void installOpeners();

}  // namespace watchWindows
