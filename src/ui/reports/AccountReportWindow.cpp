#include "ui/shell/ScreenRegistrations.h"

void registerAccountReport() {}
