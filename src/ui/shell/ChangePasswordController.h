#pragma once

#include <QString>
#include <cstdint>

#include "core/BaseController.h"
#include "model/Observable.h"

struct MainState;

// The change-password window's state: the signed-in user's own password (with the current one) or,
// for a user higher in the tree, another user's.
class ChangePasswordController : public BaseController {
    Q_OBJECT
public:
    static inline const QString enterCurrentPassword = QStringLiteral("Please Enter Your current password.");
    static inline const QString enterPassword = QStringLiteral("Please Enter Your password.");
    static inline const QString confirmPassword = QStringLiteral("Please Confirm Your Password.");
    static inline const QString passwordsDiffer = QStringLiteral("Your Password And Retype Password Doesn't Match.");
    static inline const QString changeAtFirstLogin = QStringLiteral("You need to change your password at first login.");

    using BaseController::BaseController;

    // The three fields' texts and whether each holds the keyboard focus; the view keeps both in step
    // with its fields, and lowering a focus flag takes the focus from that field.
    Observable<QString> confirmPasswordController;
    Observable<bool> confirmPasswordFocus{false};
    Observable<QString> currentPasswordController;
    Observable<bool> currentPasswordFocus{false};
    Observable<QString> newPasswordController;
    Observable<bool> newPasswordFocus{false};
    // -1: the signed-in user's own password.
    std::int64_t selectedUserId = -1;

    bool isOwnPassword() const { return selectedUserId == -1; }

    void onInit() override;

    // The message of the first failed check, or the empty text.
    QString validateField() const;
    // Save: checks, then sends; the Save button is usable again after every outcome.
    void callForChangePassword();
    // The title bar's close button: refused while the signed-in user still has to change the own
    // password at first login; otherwise the main window's close rule.
    void closeClick();
    // True while the close button refuses: the own-password window, and the profile's
    // changePasswordOnFirstLogin is not exactly false.
    bool isCloseRefused() const;

    // The signed-in user must change the password now: the main window opens the own-password
    // window at its start when this holds.
    static bool mustChangePasswordAtFirstLogin(const MainState& state);

signals:
    // A successful save: the window showing this controller closes.
    void closeRequested();
};
