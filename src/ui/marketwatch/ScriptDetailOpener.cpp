#include "ui/marketwatch/WatchWindows.h"

namespace popUpFunctions {

void showScriptDetailPopUp() {}

}  // namespace popUpFunctions
