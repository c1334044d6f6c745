#include "ui/shell/ScreenRegistrations.h"

void registerTradesWindows() {}
