#include "ui/shell/ScreenRegistrations.h"

void registerManualOrderWindow() {}
