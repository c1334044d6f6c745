#pragma once

#include <QString>

#include "core/BaseController.h"
#include "model/Observable.h"

// The sign-in window's controller: checks the two fields, signs in, fills the session and opens the
// main window; after a 403 it offers the newer build.
class SignInController : public BaseController {
    Q_OBJECT
public:
    static inline const QString enterUserName = QStringLiteral("Please Enter User Name.");
    static inline const QString enterPassword = QStringLiteral("Please Enter Your password.");
    static inline const QString somethingWrong = QStringLiteral("Something Went Wrong.");
    static inline const QString deactivateVpn = QStringLiteral("Please deactivate VPN for use this application");

    using BaseController::BaseController;

    Observable<QString> serverNameController;
    Observable<QString> userNameController;
    Observable<QString> passwordController;
    Observable<bool> isLoading{false};
    Observable<bool> isDownloading{false};
    bool isPasswordHidden = true;

    // Opening the sign-in screen ends whatever session was left.
    void onInit() override;

    // The first failing message, or the empty text.
    QString validateField() const;
    void callForSignIn();
    void callForGetUpdateBuildUrl();

signals:
    // A 403 at sign-in: the view offers the update.
    void updateAvailable();
    // The update window's job is done.
    void updateFinished();
    void signedIn();

private:
    void fail(const QString& errorToast = {});
    void afterSettings();
    void afterProfile();
    void afterConstants();
    void downloadBuild(const QString& address);
};
