#include "ui/shell/ScreenRegistrations.h"

void registerAuditTradeWindows() {}
