#pragma once

#include "core/BaseController.h"

// The main window's controller.
class MainContainerController : public BaseController {
    Q_OBJECT
public:
    using BaseController::BaseController;
};
