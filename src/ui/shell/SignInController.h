#pragma once

#include "core/BaseController.h"

// The sign-in screen's controller.
class SignInController : public BaseController {
    Q_OBJECT
public:
    using BaseController::BaseController;

    // Opening the sign-in screen ends whatever session was left.
    void onInit() override;
};
