#pragma once

#include "core/BaseController.h"

// The market watch's controller. The main window and its menus read whether a buy or sell window
// is open; the watch itself fills in the rest.
class MarketWatchController : public BaseController {
    Q_OBJECT
public:
    using BaseController::BaseController;

    static constexpr int noOrderWindow = -1;
    // -1 when no order window is open, 1 buy, 2 sell.
    int orderWindowState = noOrderWindow;
};
