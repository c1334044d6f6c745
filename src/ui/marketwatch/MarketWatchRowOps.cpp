#include "ui/marketwatch/MarketWatchController.h"
