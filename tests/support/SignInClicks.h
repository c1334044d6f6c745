#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QtTest/QTest>

#include "app/AppWindow.h"
#include "ui/shell/SignInScreen.h"
#include "ui/widgets/CustomButton.h"
#include "ui/widgets/CustomTextField.h"

// Signs in as a demo user the way the trader does: the name and the demo password typed on the sign-in
// screen shown, then Log In pressed. What follows is the caller's to wait for.
inline void clickSignIn(AppWindow& window, const QString& user) {
    auto* screen = qobject_cast<SignInScreen*>(window.screen());
    ASSERT_NE(screen, nullptr);
    screen->userNameField()->setText(user);
    screen->passwordField()->setText("Demo@123");
    QTest::mouseClick(screen->logInButton(), Qt::LeftButton);
}
