#pragma once

#include <QWidget>

class SignInController;

// The sign-in screen, in the fixed 400 x 490 sign-in window.
class SignInScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int windowWidth = 400;
    static constexpr int windowHeight = 490;

    explicit SignInScreen(SignInController* controller, QWidget* parent = nullptr);

private:
    SignInController* controller_;
};
