#include "ui/shell/SignInScreen.h"

#include "core/AppColors.h"

SignInScreen::SignInScreen(SignInController* controller, QWidget* parent) : QWidget(parent), controller_(controller) {
    setObjectName(QStringLiteral("SignInScreen"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#SignInScreen { background: %1; }").arg(AppColors().cardBackground.name()));
}
