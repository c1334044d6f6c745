/*
 * Declares the sign-in widget with read access to its parts. The parts are made once in the
 * constructor and stay null when it gets no controller, so callers of the getters must allow for
 * that.
 */
#pragma once

#include <QPointer>
#include <QWidget>

class CustomButton;
class CustomTextField;
class QLabel;
class SignInController;

// The sign-in window: user name, password, Log In; in the fixed 400 x 490 window.
class SignInScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int windowWidth = 400;
    // The button heights are worked out from this value too, so changing it resizes them.
    static constexpr int windowHeight = 490;

    explicit SignInScreen(SignInController* controller, QWidget* parent = nullptr);

    CustomTextField* userNameField() const { return userName_; }
    CustomTextField* passwordField() const { return password_; }
    CustomButton* logInButton() const { return logIn_; }
    QWidget* updateWindow() const { return updateWindow_; }
    QLabel* environmentLabel() const { return environment_; }

    // The update window over the sign-in window (after a 403).
    void showUpdateBuildPopup();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void flipPasswordVisibility();

    SignInController* controller_;
    CustomTextField* userName_ = nullptr;
    CustomTextField* password_ = nullptr;
    CustomButton* logIn_ = nullptr;
    QLabel* environment_ = nullptr;
    // Sits inside the password field's suffix; set by suffix().
    QLabel* eye_ = nullptr;
    // Becomes null by itself when the popup is deleted.
    QPointer<QWidget> updateWindow_;
    bool focusGiven_ = false;
};
