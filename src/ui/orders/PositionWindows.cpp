#include "ui/shell/ScreenRegistrations.h"

void registerPositionWindows() {}
