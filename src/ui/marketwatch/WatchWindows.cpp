#include "ui/marketwatch/WatchWindows.h"

namespace popUpFunctions {

void showMarketColumnPopUp() {}
void showFontChangePopup() {}
void showScriptInfoPopup() {}
void showChartPopup() {}
void showAddAlertPopup() {}

}  // namespace popUpFunctions
