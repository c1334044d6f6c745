#include "ui/shell/ScreenRegistrations.h"

void registerSymbolWiseReports() {}
