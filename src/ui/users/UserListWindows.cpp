#include "ui/shell/ScreenRegistrations.h"

void registerUserListWindows() {}
